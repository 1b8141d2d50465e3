/*
 * Turns engine events into calls on the HDR object and passes each frame step on to the object's
 * own listeners. RegisterEvents subscribes the four handlers at an outside manager; each handler
 * then dispatches through the event manager that the object itself inherits.
 */
#include "engine/light/HDR.h"

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"

namespace Zelta::Light {

zeHDR::zeHDR() { m_Name = L"HDR"; }

// The derived part is already destroyed when this runs, so a shutdown listener that calls back
// reaches none of its overrides.
zeHDR::~zeHDR() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zeHDR::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeHDR::BeginScene() {
    Dispatch(ZE_EVENT_HDR_BEGIN);
    return 1;
}

int zeHDR::EndScene() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeHDR::Reset() {
    Dispatch(ZE_EVENT_RESET);
    return 1;
}

int zeHDR::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    // The handlers are virtual: a subscription made here reaches the device part's overrides.
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeIHDR::Update>(static_cast<zeIHDR*>(this)), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_HDR_BEGIN, zeDelegate::Make<&zeIHDR::BeginScene>(static_cast<zeIHDR*>(this)), this,
                           0, kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeIHDR::EndScene>(static_cast<zeIHDR*>(this)), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RESET, zeDelegate::Make<&zeIHDR::Reset>(static_cast<zeIHDR*>(this)), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

}  // namespace Zelta::Light
