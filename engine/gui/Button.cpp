/*
 * Runs a menu button that owns four event hubs, itself being the default one, and forwards update
 * and render to the hub of its current look. RegisterEvents hooks Update and Render to an outer
 * manager, and both ask CurrentHub where to dispatch. Content on the other hubs stays idle until
 * the state or enabled flag changes.
 */
#include "engine/gui/Button.h"

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"

namespace Zelta::GUI {

zeButton::zeButton(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescButton*>(descriptor);
    if (!record) {
        ShowEngineError(L"StopWatch constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
}

zeButton::~zeButton() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_Highlighted.Dispatch(ZE_EVENT_SHUTDOWN);
    m_Selected.Dispatch(ZE_EVENT_SHUTDOWN);
    m_Disabled.Dispatch(ZE_EVENT_SHUTDOWN);
}

int zeButton::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeButton::Update>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeButton::Render>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    return 1;
}

zeIEventManager* zeButton::CurrentHub() {
    // Disabled outranks the state: a selected button that is disabled shows its disabled look, and
    // m_State survives for when it is enabled again.
    if (!m_Enabled) return &m_Disabled;
    switch (m_State) {
        case kControlDefault: return this;
        case kControlHighlighted: return &m_Highlighted;
        case kControlSelected: return &m_Selected;
        default: return nullptr;
    }
}

int zeButton::Update() {
    if (zeIEventManager* hub = CurrentHub()) hub->Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeButton::Render() {
    if (zeIEventManager* hub = CurrentHub()) hub->Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeButton::SetState(std::int32_t state) {
    // Setting the same state twice makes both values equal: after 0, 1, 1 the previous state is 1,
    // not 0.
    m_PreviousState = m_State;
    m_State = state;
    return 1;
}

}  // namespace Zelta::GUI
