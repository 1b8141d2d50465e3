/*
 * Moves the current camera once per update so that it keeps to the linked node. CameraStep starts
 * from the camera's present position, lets the follow kind work out position, direction and up,
 * keeps the camera from sinking below the probed height and then writes the whole pose at once.
 * m_CameraAngles is the state carried between updates: in manual mode the left stick adds to it,
 * and in a non-manual orbit it eases towards the wanted pose. Without a linked node or a current
 * camera nothing moves and the step still succeeds.
 */
#include "engine/framework/ControllerLinkedNode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/EngineError.h"
#include "engine/core/Node.h"
#include "engine/framework/ControllerMath.h"
#include "engine/framework/DescControllerLinkedNode.h"
#include "engine/framework/VirtualPad.h"

namespace Zelta::Input {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPitchUpLimit = 0.3926991f;  // π/8
// This is half pi less 0.1, so the orbit stops short of looking straight up or down, where the
// direction has no horizontal part left.
constexpr float kOrbitPitchLimit = 1.4707963f;

bool AnyZero(const Vec3& v) { return v.x == 0 || v.y == 0 || v.z == 0; }

}  // namespace

zeControllerLinkedNode::zeControllerLinkedNode(const zeIParameters* descriptor) : zeController(descriptor) {
    const auto* record = dynamic_cast<const zeDescControllerLinkedNode*>(descriptor);
    if (!IsConstructed()) return;
    if (!record) {
        ShowEngineError(L"Controller constructor error");
        MarkConstructionFailed();
        return;
    }
    m_FollowKind = record->m_FollowKind;
    m_LinkedNode = record->m_Node;
    m_Offset = record->m_Offset;
    m_CameraAngles = record->m_Angles;
    // Both sets start from the same record angles. The camera angles then change as the live pose,
    // while the orbit angles hold the pose wanted relative to the node.
    m_OrbitAngles = record->m_Angles;
}

int zeControllerLinkedNode::SetDistance(float distance) {
    m_Distance = distance;
    return 1;
}
int zeControllerLinkedNode::SetLinkedNode(zeINode* node) {
    m_LinkedNode = node;
    return 1;
}
int zeControllerLinkedNode::SetCameraAngles(float yaw, float pitch, float roll) {
    m_CameraAngles = {yaw, pitch, roll};
    return 1;
}
int zeControllerLinkedNode::SetMode(int manual) {
    m_Manual = static_cast<std::uint8_t>(manual);
    return 1;
}
int zeControllerLinkedNode::SetOrbitAngles(float yaw, float pitch, float roll) {
    m_OrbitAngles = {yaw, pitch, roll};
    return 1;
}
int zeControllerLinkedNode::SetAngleFollow(float yaw, float pitch, float roll) {
    m_AngleFollow = {yaw, pitch, roll};
    return 1;
}
int zeControllerLinkedNode::SetPositionFollow(float x, float y, float z) {
    m_PositionFollow = {x, y, z};
    return 1;
}

int zeControllerLinkedNode::Update() {
    if (!m_Active) return 1;
    zeController::Update();
    if (!CameraStep()) return ShowEngineErrorAt("..\\..\\Source\\Controller\\LinkedNode\\ControllerLinkedNode", 81);
    return 1;
}

void zeControllerLinkedNode::RideAlong(float f, Vec3& position, Vec3& direction, Vec3& up) {
    const zeVirtualPad& pad = Pad();
    if (m_Manual) {
        m_CameraAngles.x = std::clamp(m_CameraAngles.x + f * 0.1f * pad.m_LeftStickX, -kHalfPi, kHalfPi);
        // A full stick adds 0.1 per unit of f, so from 0 the upper limit is reached on the fourth
        // update when f is 1.
        m_CameraAngles.y = std::clamp(m_CameraAngles.y + f * 0.1f * pad.m_LeftStickY, -kHalfPi, kPitchUpLimit);
    }
    direction = *m_LinkedNode->GetDirection();
    up = *m_LinkedNode->GetUp();
    // The position is settled before the manual look, which therefore turns the view on the spot
    // and does not swing the camera around the node.
    position = m_LinkedNode->GetPosition() + direction * m_Offset.z + up * m_Offset.y;
    if (m_Manual) {
        direction = Turned(direction, up, m_CameraAngles.x);
        // The right axis comes from the direction already turned by the yaw, so that the pitch
        // tilts the new view. The up vector takes the same tilt to stay square to it.
        const Vec3 right = Normalized(Cross(up, direction));
        direction = Turned(direction, right, m_CameraAngles.y);
        up = Turned(up, right, m_CameraAngles.y);
    }
}

void zeControllerLinkedNode::Orbit(float f, Vec3& position, Vec3& direction, Vec3& up) {
    const zeVirtualPad& pad = Pad();
    // Kept for the axes that do not follow the node.
    const Vec3 previous = position;
    if (m_Manual) {
        m_CameraAngles.x = WrapTwoPi(m_CameraAngles.x + f * 0.1f * pad.m_LeftStickX);
        m_CameraAngles.y =
            std::clamp(m_CameraAngles.y + f * 0.1f * pad.m_LeftStickY, -kOrbitPitchLimit, kOrbitPitchLimit);
    } else {
        // A single zero in m_AngleFollow turns on right-stick steering and scales the node's own
        // angles by the factors. With the default of 1, 1, 1 the node's frame is used as it is.
        const bool steer = AnyZero(m_AngleFollow);
        if (steer) {
            m_OrbitAngles.y = std::clamp(m_OrbitAngles.y + f * 0.1f * pad.m_RightStickY, 0.0f, kOrbitPitchLimit);
            // The yaw chases stick X times half pi by at most 0.1 an update, so a full stick from
            // 0 takes 16 updates to arrive.
            const float d = std::clamp(pad.m_RightStickX * kHalfPi - m_OrbitAngles.x, -0.1f, 0.1f);
            m_OrbitAngles.x += d;
            // Letting the stick go drops the yaw to 0 at once, while the pitch stays where it was.
            if (std::fabs(pad.m_RightStickX) < 0.001f && std::fabs(pad.m_RightStickY) < 0.001f) m_OrbitAngles.x = 0;
        }
        AnglesToDirection(m_OrbitAngles, direction, up);
        Vec3 frameDirection = *m_LinkedNode->GetDirection(), frameUp = *m_LinkedNode->GetUp();
        if (steer) {
            Vec3 nodeAngles;
            DirectionToAngles(frameDirection, frameUp, nodeAngles);
            nodeAngles = {nodeAngles.x * m_AngleFollow.x, nodeAngles.y * m_AngleFollow.y,
                          nodeAngles.z * m_AngleFollow.z};
            AnglesToDirection(nodeAngles, frameDirection, frameUp);
        }
        const Mat4 frame = InverseLookAt(frameDirection, frameUp);
        const float nodeY = m_LinkedNode->GetDirection()->y;
        // A node facing almost straight up or down gives no dependable heading, so the orbit
        // angles are then used in world axes.
        if (nodeY > -0.99f && nodeY < 0.99f) {
            Vec3TransformNormal(direction, frame);
            Vec3TransformNormal(up, frame);
        }
        Vec3 target;
        DirectionToAngles(direction, up, target);
        target.x = WrapTwoPi(target.x);
        target.y = WrapTwoPi(target.y);
        // WrapPi takes the shorter way round: from 6.2 to a target of 0.1 the gap of -6.1 becomes
        // about 0.18, and a tenth of that is added per unit of f.
        m_CameraAngles.x = WrapTwoPi(m_CameraAngles.x + WrapPi(target.x - m_CameraAngles.x) * f * 0.1f);
        m_CameraAngles.y += WrapPi(target.y - m_CameraAngles.y) * f * 0.1f;
    }
    AnglesToDirection(m_CameraAngles, direction, up);
    const Vec3 target =
        m_LinkedNode->GetPosition() + *m_LinkedNode->GetDirection() * m_Offset.z + *m_LinkedNode->GetUp() * m_Offset.y;
    // Backing off along the view direction puts the target straight ahead at m_Distance.
    position = target - direction * m_Distance;
    // An axis set to exactly 0 keeps the camera's old coordinate; any other value follows in full,
    // so 0.5 acts like 1.
    if (m_PositionFollow.x == 0) position.x = previous.x;
    if (m_PositionFollow.y == 0) position.y = previous.y;
    if (m_PositionFollow.z == 0) position.z = previous.z;

    // The floor is at least 35. Lifting the camera spoils its aim, so the direction is rebuilt
    // towards the target and the up vector from a level side axis. The angles are stored back so
    // that the next update goes on from the lifted pose.
    const float floor = std::max(HeightProbe(position.x, position.y, position.z), 35.0f);
    if (position.y < floor) {
        position.y = floor;
        direction = Normalized(target - position);
        const Vec3 horizontal = Normalized(Vec3{direction.x, 0, direction.z});
        up = Cross(direction, Turned(horizontal, Vec3{0, 1, 0}, kHalfPi));
        DirectionToAngles(direction, up, m_CameraAngles);
    }
}

int zeControllerLinkedNode::CameraStep() {
    if (!m_LinkedNode) return 1;
    zeICamera* camera = CurrentCamera();
    if (!camera) return 1;
    const float f = FrameFactor();
    Vec3 position = camera->GetPosition(), direction, up;
    if (m_FollowKind == 0) {
        RideAlong(f, position, direction, up);
    } else if (m_FollowKind == 1) {
        Orbit(f, position, direction, up);
    } else {
        direction = *m_LinkedNode->GetDirection();
        up = *m_LinkedNode->GetUp();
        position = m_LinkedNode->GetPosition() + direction * m_Offset.z + up * m_Offset.y;
    }
    // Orbit has made its own height check and re-aimed; the other kinds are only lifted and keep
    // their direction.
    if (m_FollowKind != 1) {
        const float h = HeightProbe(position.x, position.y, position.z);
        if (position.y < h) position.y = h;
    }
    camera->SetPosition(position.x, position.y, position.z);
    camera->SetRotation(&m_CameraAngles);
    camera->SetDirection(direction.x, direction.y, direction.z);
    camera->SetUp(up.x, up.y, up.z);
    return 1;
}

}  // namespace Zelta::Input
