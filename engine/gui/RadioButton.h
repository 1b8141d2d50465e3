/*
 * Declares the radio button's interface, its descriptor and the class behind them. The descriptor
 * carries the name into the constructor; options are then added in index order, and a change of
 * value reaches them at the next UpdateOptions, which Update runs.
 */
#pragma once
// A group of options of which one is chosen: its value's whole part names the option shown
// Selected, every other option shows Default.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/gui/Control.h"

namespace Zelta::GUI {

class zeIRadioButton : public zeIControl {
public:
    virtual zeIEventManager* GetHighlightedEvents() = 0;
    virtual zeIEventManager* GetSelectedEvents() = 0;
    virtual float GetValue() = 0;
    virtual int SetValue(float value) = 0;
    virtual int AddOption(zeIControl* control) = 0;
    // Null outside the options.
    virtual zeIControl* GetOption(std::int32_t index) = 0;
    virtual std::int32_t GetOptionCount() = 0;
};

// The constructor recognises this type by dynamic_cast, so another descriptor type is refused.
struct zeDescRadioButton final : zeIParameters {
    std::wstring m_Name;

    explicit zeDescRadioButton(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

class zeRadioButton final : public zeIRadioButton, public zeProcess, public zeEventManager {
public:
    // Holds a borrowed control. Destroying the radio button frees this wrapper and leaves the
    // control alone, so the control must outlive its use here.
    class zeRadioButtonControl {
    public:
        explicit zeRadioButtonControl(zeIControl* control) : m_Control(control) {}
        virtual ~zeRadioButtonControl() = default;
        zeIControl* m_Control;  // not owned
    };

    explicit zeRadioButton(const zeIParameters* descriptor);
    ~zeRadioButton() override;

    const std::wstring& GetName() const override { return m_Name; }
    const std::wstring& GetControlName() const override { return m_Name; }
    int RegisterEvents(zeIEventManager* manager) override;
    int Update();
    int Render();
    std::int32_t GetState() override { return m_State; }
    std::int32_t GetPreviousState() override { return m_PreviousState; }
    int SetState(std::int32_t state) override;
    zeIEventManager* GetHighlightedEvents() override { return &m_Highlighted; }
    zeIEventManager* GetSelectedEvents() override { return &m_Selected; }
    float GetValue() override { return m_Value; }
    // Stores the value unchecked and touches no option; one outside the options simply leaves none
    // selected.
    int SetValue(float value) override {
        m_Value = value;
        return 1;
    }
    int AddOption(zeIControl* control) override;
    zeIControl* GetOption(std::int32_t index) override;
    std::int32_t GetOptionCount() override { return static_cast<std::int32_t>(m_Options.size()); }
    // The chosen option Selected, the others Default.
    int UpdateOptions();

private:
    // Null for a state other than the three known ones, in which case Update and Render send
    // nothing.
    zeIEventManager* CurrentHub();

    // Hubs for two of the states; the Default state uses the inherited event manager, so the
    // object itself is the third hub.
    zeEventManager m_Highlighted, m_Selected;
    std::int32_t m_State = 0, m_PreviousState = 0;
    float m_Value = 0;
    // The position in this list is the index that the value and GetOption refer to.
    std::vector<std::unique_ptr<zeRadioButtonControl>> m_Options;
};

}  // namespace Zelta::GUI
