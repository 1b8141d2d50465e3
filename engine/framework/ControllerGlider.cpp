/*
 * Flies the node by turning a stored direction and up vector from the pad, levelling the resulting
 * angles and then moving the node forward. m_Direction and m_Up carry over between updates, so
 * each turn builds on the last one and not on what the node displays. The constructor seeds them
 * from the node, and Update picks either StraightFlight, which reads no pad, or FlightStep. The
 * bank is laid on copies of the vectors just before they reach the node, so it does not bend the
 * flight path.
 */
#include "engine/framework/ControllerGlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/core/Node.h"
#include "engine/framework/ControllerMath.h"
#include "engine/framework/DescControllerGlider.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/VirtualPad.h"

namespace Zelta::Input {

namespace {

// Miles per hour to feet per thirtieth of a second.
constexpr float kSpeedToStep = 1.4666667f / 30.0f;
constexpr float kHalfPi = 1.5707964f;

}  // namespace

// A base construction that already failed is left alone. A null descriptor or one of another type
// fails the cast, is reported and marks the construction failed.
zeControllerGlider::zeControllerGlider(const zeIParameters* descriptor) : zeController(descriptor) {
    if (!IsConstructed()) return;
    const auto* record = dynamic_cast<const zeDescControllerGlider*>(descriptor);
    if (!record) {
        ShowEngineError(L"Controller constructor error");
        MarkConstructionFailed();
        return;
    }
    m_GliderNode = record->m_GliderNode;
    // A null node is allowed: both flight steps then return 1 without moving anything.
    if (m_GliderNode) {
        m_Position = m_GliderNode->GetPosition();
        m_Direction = *m_GliderNode->GetDirection();
        m_Up = *m_GliderNode->GetUp();
        DeriveAngles();
    }
}

int zeControllerGlider::SetGliderNode(zeINode* node) {
    m_GliderNode = node;
    return 1;
}

int zeControllerGlider::SetStraight(bool straight) {
    m_Straight = straight ? 1 : 0;
    return 1;
}

int zeControllerGlider::Update() {
    if (!m_Active) return 1;
    zeController::Update();
    if (m_Straight) return StraightFlight();
    if (!FlightStep()) return ShowEngineErrorAt("..\\..\\Source\\Controller\\Glider\\ControllerGlider", 81);
    return 1;
}

int zeControllerGlider::StraightFlight() {
    if (!m_GliderNode) return 1;
    // At a speed of 60 and a frame factor of 1 the node moves 60 * 0.0489, about 2.93 units.
    const Vec3 position = m_GliderNode->GetPosition() + m_Direction * (m_Speed * kSpeedToStep * FrameFactor());
    m_GliderNode->SetPosition(position.x, position.y, position.z);
    m_GliderNode->SetDirection(m_Direction.x, m_Direction.y, m_Direction.z);
    m_GliderNode->SetUp(m_Up.x, m_Up.y, m_Up.z);
    return 1;
}

int zeControllerGlider::FlightStep() {
    if (!m_GliderNode) return 1;
    const zeVirtualPad& pad = Pad();
    // Slow motion cuts the step to a third, but g doubles below, so yaw and pitch keep about two
    // thirds of their rate while roll drops to a third.
    const float t = FrameFactor() * (m_SlowMotion ? 0.333f : 1.0f);
    // Only the turning is capped at 70; the forward step uses the full speed.
    const float s = std::min(m_Speed, 70.0f);
    const float g = (m_TurnGain * 0.5f + 0.5f) * (m_SlowMotion ? 2.0f : 1.0f);
    const float k = t * 0.01f;

    float yaw, pitch;
    if (DeviceKind() == kInputDeviceController) {
        // Half pi minus acos is asin, which softens small deflections and still reaches 1 at full
        // stick: 0.5 becomes 0.333. The clamp keeps acos within its domain.
        yaw = (kHalfPi - std::acos(std::clamp(pad.m_LeftStickX, -1.0f, 1.0f))) / kHalfPi * k;
        pitch = (kHalfPi - std::acos(std::clamp(pad.m_LeftStickY, -1.0f, 1.0f))) / kHalfPi * k;
    } else {
        yaw = pad.m_LeftStickX * k;
        pitch = pad.m_LeftStickY * k;
    }
    float roll = 0;
    // Both triggers together give no roll.
    if (pad.m_LeftTrigger != 0 && pad.m_RightTrigger == 0) {
        roll = pad.m_LeftTrigger * 0.001f * k;
        if (pad.m_LeftStickY <= 0) roll = -roll;
    } else if (pad.m_RightTrigger != 0 && pad.m_LeftTrigger == 0) {
        roll = pad.m_RightTrigger * 0.001f * k;
        if (pad.m_LeftStickY > 0) roll = -roll;
    }
    yaw *= g * s * 0.2f;
    pitch *= g * s * 0.2f;
    roll *= s * 0.2f;
    if (pad.m_Buttons[3]) pitch = 0;
    // A stick at Y 0.6 and X 0.2 counts as pure pitch, so slight sideways drift does not turn the
    // glider.
    if (std::fabs(pad.m_LeftStickY) > 0.5f && std::fabs(pad.m_LeftStickX) < 0.3f) yaw = 0;

    m_Direction = Normalized(Turned(m_Direction, Vec3{0, 1, 0}, yaw));
    m_Up = Normalized(Turned(m_Up, Vec3{0, 1, 0}, yaw));
    // The right axis is built after the yaw, so that the pitch acts in the new heading.
    const Vec3 right = Normalized(Cross(m_Up, m_Direction));
    m_Direction = Normalized(Turned(m_Direction, right, pitch));
    m_Up = Normalized(Turned(m_Up, right, pitch));
    m_Up = Turned(m_Up, m_Direction, roll);

    if (pitch != 0 && std::fabs(yaw) < 0.3f) {
        const Vec3 p = m_GliderNode->GetPosition() + right * pitch;
        m_GliderNode->SetPosition(p.x, p.y, p.z);
    }

    DirectionToAngles(m_Direction, m_Up, m_Angles);
    const bool noRollInput =
        pad.m_LeftStickY == 0 && pad.m_LeftTrigger == 0 && pad.m_RightTrigger == 0 && pad.m_Buttons[3] == 0;
    // A roll of 0.5 loses 0.05 when t is 1; no update levels by more than 0.1.
    if (noRollInput) m_Angles.z += std::clamp(WrapPi(0.0f - m_Angles.z) * t * 0.1f, -0.1f, 0.1f);
    if (pad.m_LeftStickY == 0 && pad.m_Buttons[3] == 0)
        m_Angles.y += std::clamp(WrapPi(0.0f - m_Angles.y) * t * 0.1f, -0.1f, 0.1f);
    AnglesToDirection(m_Angles, m_Direction, m_Up);

    m_Position = m_GliderNode->GetPosition() + m_Direction * (m_Speed * kSpeedToStep * t);

    // The bank covers a quarter of its gap per unit of t: from 0 towards 70 the first step is
    // 17.5, shown as 0.175 of extra roll.
    m_Bank += (pad.m_LeftStickX * s - m_Bank) * t * 0.25f;
    Vec3 displayDirection = m_Direction, displayUp = m_Up;
    if (m_Bank != 0) {
        Vec3 angles;
        DirectionToAngles(displayDirection, displayUp, angles);
        angles.z += m_Bank * 0.01f;
        AnglesToDirection(angles, displayDirection, displayUp);
    }
    m_GliderNode->SetPosition(m_Position.x, m_Position.y, m_Position.z);
    m_GliderNode->SetDirection(displayDirection.x, displayDirection.y, displayDirection.z);
    m_GliderNode->SetUp(displayUp.x, displayUp.y, displayUp.z);
    return 1;
}

}  // namespace Zelta::Input
