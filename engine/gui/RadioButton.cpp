/*
 * Runs a radio button: its state picks the event hub that receives updates and renders, while its
 * value separately picks the selected option. RegisterEvents ties Update and Render to a manager,
 * whose events then drive both.
 */
#include "engine/gui/RadioButton.h"

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"

namespace Zelta::GUI {

// A null descriptor also fails the cast and takes the error path, which leaves the name empty.
zeRadioButton::zeRadioButton(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescRadioButton*>(descriptor);
    if (!record) {
        ShowEngineError(L"StopWatch constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
}

zeRadioButton::~zeRadioButton() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_Highlighted.Dispatch(ZE_EVENT_SHUTDOWN);
    m_Selected.Dispatch(ZE_EVENT_SHUTDOWN);
}

int zeRadioButton::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeRadioButton::Update>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeRadioButton::Render>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

zeIEventManager* zeRadioButton::CurrentHub() {
    switch (m_State) {
        case kControlDefault: return this;
        case kControlHighlighted: return &m_Highlighted;
        case kControlSelected: return &m_Selected;
        default: return nullptr;
    }
}

// Options get their states before the hub's listeners run, so those listeners see the current
// choice.
int zeRadioButton::Update() {
    UpdateOptions();
    if (zeIEventManager* hub = CurrentHub()) hub->Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeRadioButton::Render() {
    if (zeIEventManager* hub = CurrentHub()) hub->Dispatch(ZE_EVENT_RENDER);
    return 1;
}

// Setting the same state twice makes the previous state equal to the current one.
int zeRadioButton::SetState(std::int32_t state) {
    m_PreviousState = m_State;
    m_State = state;
    return 1;
}

// A null control is stored too: it keeps its index and UpdateOptions passes over it.
int zeRadioButton::AddOption(zeIControl* control) {
    m_Options.push_back(std::make_unique<zeRadioButtonControl>(control));
    return 1;
}

zeIControl* zeRadioButton::GetOption(std::int32_t index) {
    if (index < 0 || index >= GetOptionCount()) return nullptr;
    return m_Options[static_cast<std::size_t>(index)]->m_Control;
}

int zeRadioButton::UpdateOptions() {
    // The cast drops the fraction, so 1.9 chooses option 1. With three options, 3.0 matches none
    // and they all show Default.
    const auto chosen = static_cast<std::int32_t>(m_Value);
    for (std::int32_t i = 0; i < GetOptionCount(); ++i)
        if (zeIControl* option = m_Options[static_cast<std::size_t>(i)]->m_Control)
            option->SetState(i == chosen ? kControlSelected : kControlDefault);
    return 1;
}

}  // namespace Zelta::GUI
