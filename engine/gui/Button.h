#pragma once
// A push or toggle button of a menu page: one hub per look (default, highlighted, selected,
// disabled), of which only the one matching its state is updated and drawn.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/gui/Control.h"

namespace Zelta::GUI {

class zeIButton : public zeIControl {
public:
    virtual zeIEventManager* GetHighlightedEvents() = 0;
    virtual zeIEventManager* GetSelectedEvents() = 0;
    virtual zeIEventManager* GetDisabledEvents() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual int SetCount(std::int32_t count) = 0;
    virtual std::uint8_t IsEnabled() = 0;
    virtual int SetEnabled(std::uint8_t enabled) = 0;
};

struct zeDescButton final : zeIParameters {
    std::wstring m_Name;

    explicit zeDescButton(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

class zeButton final : public zeIButton, public zeProcess, public zeEventManager {
public:
    explicit zeButton(const zeIParameters* descriptor);
    ~zeButton() override;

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
    zeIEventManager* GetDisabledEvents() override { return &m_Disabled; }
    std::int32_t GetCount() override { return m_Count; }
    int SetCount(std::int32_t count) override {
        m_Count = count;
        return 1;
    }
    std::uint8_t IsEnabled() override { return m_Enabled; }
    int SetEnabled(std::uint8_t enabled) override {
        m_Enabled = enabled;
        return 1;
    }
    // The hub of the current look; null for a state that has none.
    zeIEventManager* CurrentHub();

private:
    zeEventManager m_Highlighted, m_Selected, m_Disabled;
    std::int32_t m_State = 0, m_PreviousState = 0, m_Count = 0;
    std::uint8_t m_Enabled = 1;
};

}  // namespace Zelta::GUI
