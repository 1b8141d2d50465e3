/*
 * Reads the body and places the camera before applying motion, so the camera shows the body as it
 * was before this frame's forces. Within the motion step the ground sets the normal, the frame
 * leans to it and is steered, and only then does it become the body's rotation and drive
 * direction.
 */
#include "engine/framework/ControllerCar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/framework/VirtualPad.h"
#include "engine/physics/Physics.h"

namespace Zelta::Input {

namespace {
constexpr const char* kFile = "..\\..\\Source\\Controller\\Car\\ControllerCar";
}

int zeControllerCar::RegisterEvents(zeIEventManager* manager) {
    zeController::RegisterEvents(manager);
    m_PickEventManager = manager;
    return 1;
}

int zeControllerCar::Update() {
    if (!m_Active) return 1;
    zeController::Update();
    ReadBody();
    if (!UpdateCamera()) return ShowEngineErrorAt(kFile, 104);
    if (!UpdateMotion()) return ShowEngineErrorAt(kFile, 110);
    return 1;
}

int zeControllerCar::UpdateMotion() {
    if (!m_LinkedObject) return 1;
    const float f = FrameFactor();
    const zeVirtualPad& pad = Pad();
    m_Grounded = 0;
    // Full forward (0, 1) gives 50 * 0.76 = 38, half forward 50 * 0.26 * 0.5 = 6.5.
    const float m =
        std::max(std::sqrt(pad.m_LeftStickX * pad.m_LeftStickX + pad.m_LeftStickY * pad.m_LeftStickY) - 0.24f, 0.0f);
    m_Speed = 50.0f * m * pad.m_LeftStickY;

    GroundFollowing(m_LinkedObject->GetPosition(), 0.1f, 0.3f);
    GroundClamp();
    BodyFrame(f);

    const Vec3 v = m_LinkedObject->GetLinearVelocity();
    // Steering is full from a horizontal speed of 40; at 10, k is 0.25.
    const float k = std::min(std::sqrt(v.x * v.x + v.z * v.z) / 40.0f, 1.0f);
    Steer(k);

    OrientBody(m_BodyDirection, m_BodyUp);
    if (m_Speed != 0)
        m_LinkedObject->AddForce(m_BodyDirection.x * m_Speed, m_BodyDirection.y * m_Speed, m_BodyDirection.z * m_Speed);
    Drag();
    return 1;
}

}  // namespace Zelta::Input
