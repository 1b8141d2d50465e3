/*
 * Declares the slider's interface, its descriptor and the class behind them. The descriptor fixes
 * the travel on both axes, dials are added afterwards with their own start positions, and one
 * shared value then moves them together.
 */
#pragma once
// A slider whose dials travel over its bar as its value goes from 0 to 1; while it has the focus
// the pad's left and right move it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/gui/Control.h"

namespace Zelta {
class zeIInstance;
}

namespace Zelta::GUI {

class zeISlider : public zeIControl {
public:
    virtual float GetValue() = 0;
    virtual int SetValue(float value) = 0;
    virtual zeIEventManager* GetHighlightedEvents() = 0;
    virtual zeIEventManager* GetSelectedEvents() = 0;
};

// Carries the distance a dial covers on each axis between the values 0 and 1, not an end position.
struct zeDescSlider final : zeIParameters {
    std::wstring m_Name;
    float m_TravelX = 0, m_TravelY = 0;

    zeDescSlider(std::wstring name, float travelX, float travelY)
        : m_Name(std::move(name)), m_TravelX(travelX), m_TravelY(travelY) {}
    const std::wstring& GetName() const override { return m_Name; }
};

class zeSlider final : public zeISlider, public zeProcess, public zeEventManager {
public:
    // Pairs a borrowed instance with its start. The start stays fixed while the instance moves, so
    // positions are worked out afresh and errors do not add up over frames.
    class zeDial {
    public:
        zeDial(zeIInstance* instance, float startX, float startY)
            : m_Instance(instance), m_StartX(startX), m_StartY(startY) {}
        virtual ~zeDial() = default;
        zeIInstance* m_Instance;  // not owned
        float m_StartX, m_StartY;
    };

    explicit zeSlider(const zeIParameters* descriptor);
    ~zeSlider() override;

    const std::wstring& GetName() const override { return m_Name; }
    const std::wstring& GetControlName() const override { return m_Name; }
    int RegisterEvents(zeIEventManager* manager) override;
    int Update();
    int Render();
    std::int32_t GetState() override { return m_State; }
    std::int32_t GetPreviousState() override { return m_PreviousState; }
    int SetState(std::int32_t state) override;
    float GetValue() override { return m_Value; }
    // Stores the value, then runs the dial step (which applies left or right held now).
    int SetValue(float value) override;
    zeIEventManager* GetHighlightedEvents() override { return &m_Highlighted; }
    zeIEventManager* GetSelectedEvents() override { return &m_Selected; }
    // The start is where the dial sits at value 0. A null instance is kept and counted, but
    // skipped when dials are placed.
    int AddDial(zeIInstance* instance, float startX, float startY);
    std::int32_t GetDialCount() const { return static_cast<std::int32_t>(m_Dials.size()); }
    float GetBarWidth() const { return m_BarWidth; }
    float GetBarHeight() const { return m_BarHeight; }

private:
    // Reads the pad, limits the value to 0 to 1 and places the dials, in that order. Two calls in
    // one frame apply a held button twice.
    int StepDials();

    // Copied from the descriptor's travel; StepDials multiplies them by the value.
    float m_BarWidth = 0, m_BarHeight = 0;
    zeEventManager m_Highlighted, m_Selected;
    std::int32_t m_State = 0, m_PreviousState = 0;
    std::vector<std::unique_ptr<zeDial>> m_Dials;
    // Starts halfway, though dials show it only after the first StepDials.
    float m_Value = 0.5f;
};

}  // namespace Zelta::GUI
