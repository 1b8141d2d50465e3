/*
 * Runs a slider: the state decides which hub gets updates and renders, and StepDials turns pad
 * input into a value and the value into dial positions. StepDials is reached from a highlighted
 * update and from SetValue, so dials move at those two points.
 */
#include "engine/gui/Slider.h"

#include <algorithm>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/Page.h"

namespace Zelta::GUI {

namespace {
// Indices into the pad's button array.
constexpr int kPadRight = 5, kPadLeft = 6;
// Value per second: crossing the full range from 0 to 1 takes two seconds.
constexpr float kTravelPerSecond = 0.5f;
}  // namespace

zeSlider::zeSlider(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescSlider*>(descriptor);
    if (!record) {
        ShowEngineError(L"StopWatch constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_BarWidth = record->m_TravelX;
    m_BarHeight = record->m_TravelY;
}

zeSlider::~zeSlider() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_Highlighted.Dispatch(ZE_EVENT_SHUTDOWN);
    m_Selected.Dispatch(ZE_EVENT_SHUTDOWN);
}

int zeSlider::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeSlider::Update>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeSlider::Render>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    return 1;
}

int zeSlider::Update() {
    switch (m_State) {
        case kControlDefault: Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING); break;
        case kControlHighlighted:
            // Dials move before the event goes out, so listeners see the new value and positions.
            StepDials();
            m_Highlighted.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
            break;
        case kControlSelected: m_Highlighted.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING); break;
        default: break;
    }
    return 1;
}

int zeSlider::Render() {
    if (m_State == kControlDefault)
        Dispatch(ZE_EVENT_RENDER);
    else if (m_State == kControlHighlighted || m_State == kControlSelected)
        m_Highlighted.Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeSlider::SetState(std::int32_t state) {
    m_PreviousState = m_State;
    m_State = state;
    return 1;
}

int zeSlider::SetValue(float value) {
    m_Value = value;
    return StepDials();
}

// Adding a dial does not move it; it is placed at the next StepDials.
int zeSlider::AddDial(zeIInstance* instance, float startX, float startY) {
    m_Dials.push_back(std::make_unique<zeDial>(instance, startX, startY));
    return 1;
}

// Without an input manager or pad the value keeps still, but the dials are placed all the same.
int zeSlider::StepDials() {
    Input::zeInputManager* input = Input::zeInputManager::PeekInstance();
    if (zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr) {
        const float dt = ClampedFrameTime();
        // A frame of 0.1 seconds adds 0.05. With both buttons held the steps cancel, except at the
        // upper end, where right is capped at 1 first and left then brings it to 0.95.
        if (pad->m_Buttons[kPadRight]) m_Value = std::min(m_Value + dt * kTravelPerSecond, 1.0f);
        if (pad->m_Buttons[kPadLeft]) m_Value = std::max(m_Value - dt * kTravelPerSecond, 0.0f);
    }
    // Needed for values from SetValue, which stores its argument unchecked: 1.7 becomes 1.
    m_Value = std::clamp(m_Value, 0.0f, 1.0f);
    // A start of 100 and a width of 200 put a dial at 150 for the value 0.25. One value drives
    // both axes, so a travel of 0 on one of them gives a straight horizontal or vertical slide.
    for (const auto& dial : m_Dials)
        if (dial->m_Instance)
            dial->m_Instance->SetInitialPosition(dial->m_StartX + m_Value * m_BarWidth,
                                                 dial->m_StartY + m_Value * m_BarHeight, -51.0f);
    return 1;
}

}  // namespace Zelta::GUI
