/*
 * Walks a character by computing its position from box picks and imposing it on the physics body,
 * whose velocities and force are cleared so that none carries over. Each frame places the camera,
 * turns the look, then moves along the resulting direction. Motion first tries the step and one
 * slide along a wall, then looks for a floor, and falls if there is none.
 */
#include "engine/framework/ControllerFirstPerson.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/EngineError.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/ControllerMath.h"
#include "engine/framework/VirtualPad.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/terrain/Terrain.h"

namespace Zelta::Input {

namespace {

constexpr const char* kFile = "..\\..\\Source\\Controller\\FirstPerson\\ControllerFirstPerson";
constexpr float kHalfPi = 1.5707964f;

}  // namespace

zeControllerFirstPerson::zeControllerFirstPerson(const zeIParameters* descriptor) : zeController(descriptor) {
    if (!IsConstructed() || !m_LinkedObject) return;
    m_Position = m_LinkedObject->GetPosition();
    m_Position.y -= BoxHeight() / 2.0f;
    const Mat4 rotation = m_LinkedObject->GetRotation();
    m_Direction = {0, 0, 1};
    m_Up = {0, 1, 0};
    Vec3TransformNormal(m_Direction, rotation);
    Vec3TransformNormal(m_Up, rotation);
    // Starting the look at the body's facing keeps UpdateLook from swinging the view in the first
    // frames.
    m_LookDirection = m_Direction;
}

float zeControllerFirstPerson::BoxHeight() {
    auto* box = dynamic_cast<zeIPhysicsBox*>(m_LinkedObject);
    // The cast gives null for a missing body or another shape; the height is then 0 and the camera
    // sits at m_Position itself.
    return box ? box->GetSize().z : 0.0f;
}

int zeControllerFirstPerson::RegisterEvents(zeIEventManager* manager) {
    zeController::RegisterEvents(manager);
    m_PickEventManager = manager;
    return 1;
}

int zeControllerFirstPerson::Update() {
    if (!m_Active) return 1;
    zeController::Update();
    if (!UpdateCamera()) return ShowEngineErrorAt(kFile, 107);
    if (!UpdateLook()) return ShowEngineErrorAt(kFile, 110);
    if (!UpdateMotion()) return ShowEngineErrorAt(kFile, 113);
    return 1;
}

int zeControllerFirstPerson::UpdateScreenPoint() { return ScreenPointStep(kFile, 355); }

int zeControllerFirstPerson::UpdateCamera() {
    zeICamera* camera = CurrentCamera();
    if (!camera) return 1;
    const Vec3 eye = m_Position + m_Up * BoxHeight();
    camera->SetPosition(eye.x, eye.y, eye.z);
    camera->SetDirection(m_Direction.x, m_Direction.y, m_Direction.z);
    camera->SetUp(m_Up.x, m_Up.y, m_Up.z);
    return 1;
}

int zeControllerFirstPerson::UpdateLook() {
    const zeVirtualPad& pad = Pad();
    if (pad.m_LeftStickX != 0) m_LookDirection = Turned(m_LookDirection, m_Up, pad.m_LeftStickX * 0.1f * FrameFactor());
    // The facing closes 30 percent of the gap per call and would never quite arrive, so a step
    // below 0.0001 snaps it to the target.
    const Vec3 d = (m_LookDirection - m_Direction) * 0.3f;
    if (sys::math::Vec3Length(d) < 0.0001f)
        m_Direction = m_LookDirection;
    else
        m_Direction += d;
    m_MoveDirection = m_Direction;
    return 1;
}

const zePickResult* zeControllerFirstPerson::BoxPick(const Vec3& start, const Vec3& end, const BoundingBox& box) {
    auto& root = *::Zelta::Zelta::GetInstance();
    root.SetPickResult(zePickResult{});
    root.SetPickMode(3);
    root.SetPickBoxUsed(1);
    root.SetPickRay(zePickRay{start, end});
    root.SetPickBox(box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
    if (m_PickEventManager) m_PickEventManager->Dispatch(ZE_EVENT_PICK);
    // The box applies to this one query; left on, the flag would still be set during the ray picks
    // made through the same root.
    root.SetPickBoxUsed(0);
    return root.GetPickResult();
}

void zeControllerFirstPerson::StopBox() {
    if (!m_LinkedObject) return;
    m_LinkedObject->SetLinearVelocity(0, 0, 0);
    m_LinkedObject->SetForce(0, 0, 0);
    m_LinkedObject->SetAngularVelocity(0, 0, 0);
}

int zeControllerFirstPerson::UpdateMotion() {
    if (!m_LinkedObject) return 1;
    const float f = FrameFactor();
    const zeVirtualPad& pad = Pad();
    m_Grounded = 0;
    m_TargetSpeed = pad.m_LeftStickY * 10.0f;
    // From 0 towards 10 the speed goes 3, then 5.1, and snaps once the step is below 0.01.
    const float e = (m_TargetSpeed - m_Speed) * 0.3f;
    if (std::fabs(e) < 0.01f)
        m_Speed = m_TargetSpeed;
    else
        m_Speed += e;
    Vec3 p = m_Position;

    if (m_Speed != 0) {
        float step = m_Speed * 0.2f * f;
        Vec3 a = m_MoveDirection;
        bool moved = false;
        // The first pass tries the wanted direction, the second the slide computed from the first
        // hit.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Vec3 along = Normalized(a - m_GroundNormal * Vec3Dot(a, m_GroundNormal));
            const Vec3 q = p + along * step;
            // The second box is one percent smaller, which helps it pass along the wall that the
            // first one touched.
            const float r = attempt == 0 ? 1.1f : 1.1f * 0.99f;
            // The tested box begins 4 above the target, so lower obstacles do not block here; the
            // floor pick below can lift the walker onto them.
            const zePickResult hit = *BoxPick(p, q, {{q.x - r, q.y + 4.0f, q.z - r}, {q.x + r, q.y + 6.0f, q.z + r}});
            if (hit.hit != 1) {
                p = q;
                if (attempt == 1) m_MoveDirection = a;
                moved = true;
                break;
            }
            const Vec3 n = Normalized(Vec3{hit.normal.x, 0, hit.normal.z});
            const Vec3 m = Normalized(Vec3{along.x, 0, along.z});
            float power = std::fabs(Vec3Dot(m, n));
            // Only a nearly head-on approach is braked: at 45 degrees the power is about 0.004 and
            // k 0.996, while straight on k is 0. Below 0.2, within roughly 9.5 degrees of the
            // normal, the walker stops.
            for (int i = 0; i < 4; ++i) power *= power;  // the sixteenth power
            const float k = 1.0f - power;
            m_LastSlideFactor = k;
            step *= k;
            if (k < 0.2f) break;
            m_Speed *= k;
            // The sign tells which way along the wall the motion leans. Heading 37 degrees against
            // a normal at 180 gives -143, so the normal is turned by -90 to heading 90. Wrapping
            // keeps the sign right across the half turn.
            const float difference = WrapPi(std::atan2(m.x, m.z) - std::atan2(n.x, n.z));
            a = Normalized(Turned(n, Vec3{0, 1, 0}, difference >= 0 ? kHalfPi : -kHalfPi));
        }
        if (!moved) {
            m_Speed = 0;
            StopBox();
        }
    }

    const zePickResult floor = *BoxPick({p.x, p.y + 5.0f, p.z}, {p.x, p.y - 4.0f, p.z},
                                        {{p.x - 1.1f, p.y - 4.0f, p.z - 1.1f}, {p.x + 1.1f, p.y + 5.0f, p.z + 1.1f}});
    // Terrain is asked only when the pick finds nothing; a floor hit too far below means falling.
    if (floor.hit == 1) {
        // The 0.1 margin holds the walker on slight descents: at 10, a floor at 9.95 catches it,
        // one at 9.8 does not.
        if (floor.position.y + 0.1f > p.y) {
            p.y = floor.position.y;
            m_Grounded = 1;
        }
    } else if (m_HeightSource) {
        float ground = 0, second = 0;
        if (m_HeightSource->GetHeightAt(&ground, &second, p.x, p.z, 0) == 1 && ground + 0.1f > p.y) {
            p.y = ground;
            m_Grounded = 1;
        }
    }

    if (m_Grounded) {
        m_FallSpeed = 0;
    } else {
        // The fall speed builds up until a landing resets it: with a frame factor of 1 the drops
        // are one, two, then three times gravity.
        m_FallSpeed += ::Zelta::Zelta::GetInstance()->GetGravity() * f;
        p.y -= f * m_FallSpeed;
    }

    m_Position = p;
    m_LinkedObject->SetPosition(p.x, p.y, p.z);
    StopBox();
    OrientBody(m_Direction, m_Up);
    return 1;
}

}  // namespace Zelta::Input
