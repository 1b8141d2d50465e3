/*
 * Drives the tank's physics body through one frame: the body is read first, then come the camera,
 * the move direction, the motion and the screen point, in that order. UpdateMotion adds forces for
 * driving, jumping, boosting and hopping, and afterwards turns the body with Steer and OrientBody.
 * The lean values, the boost meter and the jump and hop timers are kept in the base class and
 * carry over between frames. A step that returns 0 ends the update with an error.
 */
#include "engine/framework/ControllerHoverTank.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/core/Zelta.h"
#include "engine/framework/ControllerMath.h"
#include "engine/framework/VirtualPad.h"
#include "engine/physics/Physics.h"
#include "sys/input/SystemInput.h"

namespace Zelta::Input {

namespace {

constexpr const char* kFile = "..\\..\\Source\\Controller\\HoverTank\\ControllerHoverTank";
constexpr float kPitchLean = 0.19634955f;   // π/16
constexpr float kRollLean = 0.09817477f;    // π/32
constexpr float kRollLean2 = 0.049087387f;  // π/64

bool KeyDown(int key) { return sys::input::GetInputSource().GetAsyncKeyState(key) != 0; }

}  // namespace

int zeControllerHoverTank::RegisterEvents(zeIEventManager* manager) {
    zeController::RegisterEvents(manager);
    m_PickEventManager = manager;
    return 1;
}

int zeControllerHoverTank::Update() {
    if (!m_Active) return 1;
    zeController::Update();
    ReadBody();
    if (!UpdateCamera()) return ShowEngineErrorAt(kFile, 107);
    if (!UpdateMoveDirection()) return ShowEngineErrorAt(kFile, 110);
    if (!UpdateMotion()) return ShowEngineErrorAt(kFile, 113);
    if (!UpdateScreenPoint()) return ShowEngineErrorAt(kFile, 116);
    return 1;
}

int zeControllerHoverTank::UpdateScreenPoint() { return ScreenPointStep(kFile, 289); }

int zeControllerHoverTank::UpdateMotion() {
    if (!m_LinkedObject) return 1;
    const float f = FrameFactor();
    const zeVirtualPad& pad = Pad();
    auto& root = *::Zelta::Zelta::GetInstance();
    // Cleared before the ground calls, so that contact from the last frame cannot start a jump or
    // hop in this one.
    m_Grounded = 0;
    // Stick lengths up to 0.24 are a dead zone. Beyond it the force grows from zero: a length of
    // 0.74 gives 0.5 and a speed of 50.
    const float m =
        std::max(std::sqrt(pad.m_LeftStickX * pad.m_LeftStickX + pad.m_LeftStickY * pad.m_LeftStickY) - 0.24f, 0.0f);
    m_Speed = 100.0f * m;

    GroundFollowing(m_LinkedObject->GetPosition(), 0.1f, 0.3f);
    GroundClamp();
    if (m_Speed != 0)
        m_LinkedObject->AddForce(m_MoveDirection.x * m_Speed, m_MoveDirection.y * m_Speed, m_MoveDirection.z * m_Speed);
    Drag();

    const float now = root.GetTime();
    // Holding E on the ground starts an upward push that lasts up to one second. The latch clears
    // only on release, so holding the key on does not start a second jump.
    if (KeyDown('E')) {
        if (m_JumpLatch && now - m_JumpTime < 1.0f) m_LinkedObject->AddForce(0, 20.0f, 0);
        if (!m_JumpLatch && m_Grounded) {
            m_JumpTime = now;
            m_JumpLatch = 1;
        }
    } else {
        m_JumpLatch = 0;
    }

    // Per frame, not scaled by the frame factor.
    if (!KeyDown('Q')) {
        // An empty meter refills in about 300 frames and a full one drains in about 150. Holding Q
        // on an empty meter neither boosts nor refills.
        m_BoostMeter = std::min(m_BoostMeter + 0.0033333334f, 1.0f);
    } else if (m_BoostMeter > 0) {
        m_BoostMeter = std::max(m_BoostMeter - 0.006666667f, 0.0f);
        m_LinkedObject->AddForce(m_MoveDirection.x * 40.0f, m_MoveDirection.y * 40.0f, m_MoveDirection.z * 40.0f);
    }

    if (m_Grounded) {
        // On the ground the upward push switches on and off every half second; leaving the ground
        // restarts the cycle in the off state.
        if (now - m_HopTime >= 0.5f) {
            m_HopState = m_HopState ? 0 : 1;
            m_HopTime = now;
        }
        if (m_HopState) m_LinkedObject->AddForce(0, 1.0f, 0);
    } else {
        m_HopState = 0;
        m_HopTime = now;
    }

    BodyFrame(f);
    Steer(1.0f);

    const float maximum = f * 0.01f;
    const float height = static_cast<float>(root.GetHeight());
    const Vec3 right = Normalized(Cross(m_BodyUp, m_BodyDirection));
    ApproachValue(m_PitchLeans[0], m_PitchLeanRates[0],
                  std::clamp(ShapedStick(pad.m_LeftStickY) * kPitchLean, -kPitchLean, kPitchLean), f * 0.00025f,
                  maximum);
    Vec3 look = Turned(m_BodyDirection, right, -m_PitchLeans[0]);
    // At a height of 1080 and a lean of π/32, half the limit, this adds 270 to the screen point
    // before UpdateScreenPoint runs.
    m_ScreenPoint.y += height * 0.5f * m_PitchLeans[0] / kPitchLean;
    const float second = m_MouseAimY ? -m_EdgeY : ShapedStick(pad.m_RightStickY);
    ApproachValue(m_PitchLeans[1], m_PitchLeanRates[1], std::clamp(second * kPitchLean, -kPitchLean, kPitchLean),
                  f * 0.00025f, maximum);
    // The second pitch lean is applied on top of the first, so the two targets together can reach
    // π/8.
    look = Turned(look, right, -m_PitchLeans[1]);
    ApproachValue(m_RollLeans[0], m_RollLeanRates[0],
                  std::clamp(ShapedStick(pad.m_LeftStickX) * kRollLean, -kRollLean, kRollLean), f * 0.0005f, maximum);
    Vec3 leanUp = Turned(m_BodyUp, m_BodyDirection, m_RollLeans[0]);
    ApproachValue(m_RollLeans[1], m_RollLeanRates[1],
                  std::clamp(ShapedStick(pad.m_RightStickX) * kRollLean2, -kRollLean2, kRollLean2), f * 0.00025f,
                  maximum);
    // This roll runs against the first one, so both sticks pushed fully the same way aim for π/32
    // minus π/64.
    leanUp = Turned(leanUp, m_BodyDirection, -m_RollLeans[1]);

    OrientBody(look, leanUp);
    return 1;
}

}  // namespace Zelta::Input
