// The Ferris ride's frame, reset and showing.
#include "game/rideprops/Ferris.h"

#include <cmath>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/physics/Physics.h"
#include "engine/quadtree/QuadTree.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/PlayMode.h"
#include "game/rideprops/RidePropParts.h"
#include "sys/math/Math.h"

using Zelta::Vec3;

namespace {
// Runs a wheel whose gondola bodies are carried round its rim, and an optional ring of targets to
// collect. Reset stands the parts and targets from a placement; after that Animate runs once a
// frame, first collecting targets, then posing wheel, gondolas and riders from m_WheelAngle. OnHit
// and the collecting of the last target both earn points and raise m_WheelSpeed, which Reset puts
// back to 0.01. While the main instance is hidden, Animate returns before doing any of this.
constexpr float kWheelRaise = 68.126f;
constexpr std::size_t kFerrisStart = 4;  // "FerrusInit"
}  // namespace

zeGame::zeFerris::zeFerris(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*> gondolas,
                           std::vector<Zelta::zeIPhysics*> wheelBodies, Instances targets,
                           Zelta::zeIInstance* wheelPart, Zelta::zeIInstance* basePart, std::array<Instances, 4> riders,
                           Zelta::zeINode* vehicle)
    : zeObjectiveInstance(main, std::move(gondolas)),
      m_WheelBodies(std::move(wheelBodies)),
      m_Targets(std::move(targets)),
      m_WheelPart(wheelPart),
      m_BasePart(basePart),
      m_Riders(std::move(riders)),
      m_Vehicle(vehicle) {}

int zeGame::zeFerris::OnHit(Zelta::zeIPhysics* other) {
    // Points and the faster turn depend on the base class accepting the hit, but the return value
    // is 1 either way.
    if (zeObjectiveInstance::OnHit(other)) {
        m_Points += static_cast<float>(ScoredPoints());
        m_WheelSpeed = 0.05f;
    }
    return 1;
}

int zeGame::zeFerris::Animate(Zelta::zeINode* vehicle) {
    if (!m_MainInstance || !m_MainInstance->GetVisible()) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    const float f = root ? root->GetFrameFactor() : 1.0f;

    if (!m_Done && !m_Targets.empty() && vehicle) {
        // Assumes completion, then each target still showing clears the flag again, so it stays 1
        // only once the last target is hidden. That keeps the block from running again and earning
        // the points twice.
        m_Done = 1;
        const Vec3 at = vehicle->GetPosition();
        for (Zelta::zeIInstance* target : m_Targets)
            if (target && sys::math::Vec3Length(target->GetPosition() - at) < 10.0f) target->SetVisible(0);
        // One spin serves the whole ring, so the targets turn in step.
        m_TargetSpin.x += f * 0.1f;
        for (Zelta::zeIInstance* target : m_Targets)
            if (target && target->GetVisible()) {
                SetAngles(target, m_TargetSpin);
                m_Done = 0;
            }
        if (m_Done) {
            if (m_Objective) m_Objective->m_Done = 1;
            ++g_CompletedObjectives;
            m_Points += static_cast<float>(ScoredPoints());
            m_WheelSpeed = 0.05f;
            // The blip taken away is that of the objective's first instance, which need not be
            // this wheel.
            if (m_Objective && !m_Objective->m_Instances.empty() && m_Objective->m_Instances.front())
                RemoveBlip(m_Objective->m_Instances.front()->m_MainInstance);
        }
    }

    const float h = m_WheelAngle;
    // Two unit vectors at right angles in the XY plane, so the wheel turns about Z. At angle 0
    // they are +X and +Y.
    const Vec3 direction{std::cos(h), std::sin(h), 0.0f}, up{-std::sin(h), std::cos(h), 0.0f};
    for (Zelta::zeIInstance* wheel : {m_MainInstance, m_WheelPart})
        if (wheel) {
            wheel->SetDirection(direction.x, direction.y, direction.z);
            wheel->SetUp(up.x, up.y, up.z);
        }

    Zelta::zeIElement* hub = PartElement(m_MainInstance);
    const Vec3 H = hub ? hub->GetPosition() : m_MainInstance->GetPosition();
    Zelta::zeIGroup* group = m_MainInstance->GetGroup(0);
    const int n = group ? group->GetElementCount() : 0;
    float a = h;
    for (int k = 1; k < n; ++k) {
        // Gondolas sit π/4 apart, eight to a full rim. Element 0 is skipped as the hub, so element
        // k uses body k - 1. At wheel angle 0, k = 3 gives 90° and a height of H.y + 56.156 -
        // 3.085 = H.y + 53.071.
        a = static_cast<float>(k - 1) * 0.78539819f + h;
        // A scene may give fewer bodies than gondolas.
        const std::size_t body = static_cast<std::size_t>(k - 1);
        Zelta::zeIPhysics* gondola = body < m_PhysicsBodies.size() ? m_PhysicsBodies[body] : nullptr;
        if (!gondola) continue;
        gondola->SetPosition(H.x + 56.156f * std::cos(a), H.y + 56.156f * std::sin(a) - 3.085f, H.z);
        // The pose is set outright each frame, so velocity and force are cleared to keep the
        // simulation from adding motion of its own.
        gondola->SetLinearVelocity(0, 0, 0);
        gondola->SetForce(0, 0, 0);
        gondola->SetAngularVelocity(0, 0, 0);
    }

    // The angle steps after the posing, so the new angle first shows on the next frame.
    if (g_RideStartFlags[kFerrisStart]) m_WheelAngle = WrapAngle(m_WheelAngle + m_WheelSpeed * f);

    bool riders = false;
    for (const Instances& list : m_Riders) riders = riders || !list.empty();
    if (riders) {
        sys::math::Mat4 view, frame;
        // `a` still holds the last gondola's angle from the loop above, or the wheel's own angle
        // if there are no gondolas. The inverted view matrix then maps points given relative to
        // the hub into the world.
        sys::math::MatrixLookAtLH(&view, H, H + Vec3{std::cos(a), std::sin(a), 0.0f}, up);
        sys::math::MatrixInverse(&frame, nullptr, view);
        for (const Instances& list : m_Riders)
            for (Zelta::zeIInstance* rider : list) {
                if (!rider || !rider->GetInitialPosition()) continue;
                // Works on a copy: the initial position is the rider's fixed offset from the hub,
                // and writing the result back would add up the turn frame after frame.
                Vec3 p = *rider->GetInitialPosition();
                Zelta::Vec3TransformCoord(p, frame);
                rider->SetPosition(p.x, p.y, p.z);
                rider->SetScale(10.0f, 10.0f, 10.0f);
            }
    }
    return 1;
}

int zeGame::zeFerris::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    m_WheelAngle = 0.0f;
    // Poses the wheel at angle 0. The null vehicle keeps targets from being collected, but a set
    // start flag still steps the angle, which is why it is cleared once more below.
    Animate(nullptr);
    m_WheelAngle = 0.0f;
    m_WheelSpeed = 0.01f;

    // The caller's placement stays as it was, so a second reset stands where the first did.
    zePlacement at;
    if (placement) {
        at = *placement;
        // Replaces the placement's yaw for the base, wheel, targets and main instance alike; pitch
        // and roll are kept.
        at.m_Rotation.x = 1.5707964f;
        const Vec3& p = at.m_Position;
        const Vec3& r = at.m_Rotation;
        if (m_BasePart) {
            m_BasePart->SetInitialPosition(p.x, p.y, p.z);
            m_BasePart->SetInitialRotation(r.x, r.y, r.z);
        }
        if (m_WheelPart) {
            m_WheelPart->SetInitialPosition(p.x, p.y + kWheelRaise, p.z);
            m_WheelPart->SetInitialRotation(r.x, r.y, r.z);
        }
    }
    ResetInstances({m_WheelPart, m_BasePart}, nullptr, false);
    for (Zelta::zeIPhysics* body : m_WheelBodies)
        if (body) body->Update(0);
    if (world)
        for (Zelta::zeIInstance* part : {m_WheelPart, m_BasePart})
            if (part) world->VerifyNodePlacement(part);

    const std::size_t n = m_Targets.size();
    for (std::size_t i = 0; i < n; ++i) {
        Zelta::zeIInstance* target = m_Targets[i];
        // Without a placement the targets keep their earlier initial positions and are still reset
        // below.
        if (!target || !placement) continue;
        // Spreads the targets evenly round a circle of radius 25, centred 60 above the placement.
        // With four targets, number 0 stands on top at p.y + 85 and number 1 at p.x + 25, p.y +
        // 60.
        const float t = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        const Vec3& p = at.m_Position;
        target->SetInitialPosition(p.x + 25.0f * std::sin(t), p.y + 60.0f + 25.0f * std::cos(t), p.z + 20.0f);
        target->SetInitialRotation(at.m_Rotation.x, at.m_Rotation.y, at.m_Rotation.z);
    }
    ResetInstances(m_Targets, world, true);

    // Raised only now, because the base, wheel part and targets above all count from the ground
    // height; the main instance needs the wheel's height.
    if (placement) at.m_Position.y += kWheelRaise;
    zeObjectiveInstance::Reset(world, placement ? &at : nullptr);
    RenewBlip(*this, m_MainInstance);
    return 1;
}

int zeGame::zeFerris::Show(bool hide) {
    const int visible = hide ? 0 : 1;
    for (Zelta::zeIPhysics* body : m_WheelBodies)
        if (body) body->SetPhysicsEnabled(visible);
    ShowInstances(m_Targets, visible);
    ShowInstances({m_WheelPart, m_BasePart}, visible);
    for (const Instances& list : m_Riders) ShowInstances(list, visible);
    return zeObjectiveInstance::Show(hide);
}
