// The dark rides' shared phases, reset and showing.
#include "game/rideprops/DarkRide.h"

#include <cmath>

#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/quadtree/QuadTree.h"
#include "game/rideprops/RidePropParts.h"
#include "sys/math/Math.h"

using Zelta::Vec3;

namespace {
// With a base speed of 0.01 and a frame factor of 1, a rate of 4 moves a phase by 0.04 radians per
// frame. A negative rate circles the other way.
struct PhaseMotion {
    float rate;   // times the frame's base step
    float bound;  // a swing's; 0 for a circling phase
};
// An eighth of π, 22.5 degrees.
constexpr float kEighth = 0.3926991f;
// Rows are matched to the Phase enum by position, so a new phase needs its row at the same place.
// A row left out at the end would be zero and its phase would stand still.
constexpr PhaseMotion kMotions[zeGame::zeDarkRide::kPhaseCount] = {
    {-5.0f, 0.0f},   {30.0f, 0.15707964f}, {-3.0f, 0.0f},   {4.0f, kEighth}, {2.0f, kEighth},
    {2.0f, kEighth}, {20.0f, 0.0f},        {4.0f, kEighth}, {0.5f, kEighth}, {8.0f, 0.7853982f}};
}  // namespace

zeGame::zeDarkRide::zeDarkRide(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*> bodies,
                               std::vector<Zelta::zeIEntity*> parts)
    : zeObjectiveInstance(main, std::move(bodies)), m_Parts(std::move(parts)) {
    // The member initialiser leaves these at 0, which would start every swing falling. The scale
    // is set to 1 because World multiplies each anchor by its x part, even before a placement has
    // arrived.
    m_Rising.fill(1);
    m_Placement.m_Triple = {1.0f, 1.0f, 1.0f};
}

// Advances all phases before posing, so every animal in a frame is posed from the same step. A
// hidden ride keeps its phases where they are. The vehicle is not used.
int zeGame::zeDarkRide::Animate(Zelta::zeINode*) {
    if (!m_MainInstance || !m_MainInstance->GetVisible()) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    const float s = m_BaseSpeed * (root ? root->GetFrameFactor() : 1.0f);
    for (std::size_t i = 0; i < kPhaseCount; ++i) {
        const PhaseMotion& motion = kMotions[i];
        float& phase = m_Phases[i];
        if (motion.bound == 0.0f) {
            phase = WrapAngle(phase + motion.rate * s);
        } else if (m_Rising[i]) {
            // The bound reverses the swing but does not clamp it. With steps of 0.04, kSwingA
            // reaches 0.40 on the tenth frame, passes 0.3927 and turns, so the next value is 0.36.
            phase += motion.rate * s;
            if (phase >= motion.bound) m_Rising[i] = 0;
        } else {
            phase -= motion.rate * s;
            if (phase <= -motion.bound) m_Rising[i] = 1;
        }
    }
    Pose();
    return 1;
}

// A part or index out of range gives null, which Stand skips, so a mesh with fewer instances than
// a pose expects does no harm to the rest.
Zelta::zeIInstance* zeGame::zeDarkRide::Part(std::size_t part, int index) const {
    Zelta::zeIEntity* entity = part < m_Parts.size() ? m_Parts[part] : nullptr;
    return entity && index >= 0 && index < entity->GetInstanceCount() ? entity->GetInstance(index) : nullptr;
}

// Scales, turns by the placement's yaw alone, then moves; moving first would swing the placement's
// position about the origin. With scale 2, yaw 0 and placement (10, 0, 0), the local point (1, 0,
// 0) comes out at (12, 0, 0).
Vec3 zeGame::zeDarkRide::World(const Vec3& local) const {
    sys::math::Mat4 turn;
    sys::math::MatrixRotationYawPitchRoll(&turn, m_Placement.m_Rotation.x, 0.0f, 0.0f);
    Vec3 p = local * m_Placement.m_Triple.x;
    Zelta::Vec3TransformNormal(p, turn);
    return p + m_Placement.m_Position;
}

void zeGame::zeDarkRide::Stand(std::size_t part, int index, const Vec3& anchor, const Vec3& angles) const {
    Zelta::zeIInstance* instance = Part(part, index);
    if (!instance) return;
    const Vec3 at = World(anchor);
    const Vec3& r = m_Placement.m_Rotation;
    instance->SetPosition(at.x, at.y, at.z);
    SetAngles(instance, {r.x + angles.x, r.y + angles.y, r.z + angles.z});
}

// All three share one phase and swing in unison; only their anchors and fixed yaws differ.
void zeGame::zeDarkRide::PoseMonkeys(std::size_t part) const {
    const float a = m_Phases[kSwingA];
    Stand(part, 0, {-64.435f, 27.662f, 15.236f}, {0.0f, 0.0f, a});
    Stand(part, 1, {23.571f, 24.046f, -59.854f}, {160.0f * Zelta::kDegreesToRadians, 0.0f, a});
    Stand(part, 2, {45.976f, 32.062f, -23.438f}, {120.0f * Zelta::kDegreesToRadians, 0.0f, a});
}

void zeGame::zeDarkRide::PoseTurtles(std::size_t part) const {
    const float t = m_Phases[kTurn], d = m_Phases[kSwingD];
    // The middle turtle gets 2π - t and so turns against the other two, while all three rock by
    // the same d.
    Stand(part, 0, {20.993f, 5.447f, -27.528f}, {t, d, 0.0f});
    Stand(part, 1, {25.874f, 7.447f, -35.241f}, {kTwoPi - t, d, 0.0f});
    Stand(part, 2, {31.782f, 7.447f, -29.138f}, {t, d, 0.0f});
}

int zeGame::zeDarkRide::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    if (placement)
        for (Zelta::zeIEntity* entity : m_Parts) {
            Vec3 offset;
            if (!entity || !FirstPartOffset(entity, offset)) continue;
            // The offset is scaled axis by axis: (2, 0, 4) under a scale of (1, 1, 0.5) becomes
            // (2, 0, 2). Entities that yield no offset keep their initial element positions.
            const Vec3 at = Zelta::Vec3Modulate(offset, placement->m_Triple);
            for (std::int32_t i = 0; i < entity->GetInstanceCount(); ++i)
                if (Zelta::zeIElement* element = PartElement(entity->GetInstance(i)))
                    element->SetInitialPosition(at.x, at.y, at.z);
        }
    // Poses with the old phases and the old placement. The phases are cleared only afterwards, so
    // the step taken here does not carry over into the restarted ride.
    Animate(nullptr);
    m_BaseSpeed = 0.01f;
    m_Phases.fill(0.0f);
    m_Rising.fill(1);
    zeObjectiveInstance::Reset(world, placement);
    // Without a placement the last copy stays, and the animals go on being posed under it.
    if (placement) m_Placement = *placement;
    for (Zelta::zeIEntity* entity : m_Parts)
        for (std::int32_t i = 0; entity && i < entity->GetInstanceCount(); ++i) {
            Zelta::zeIInstance* instance = entity->GetInstance(i);
            if (!instance) continue;
            if (placement) {
                const Vec3 &p = placement->m_Position, &r = placement->m_Rotation, &s = placement->m_Triple;
                instance->SetInitialPosition(p.x, p.y, p.z);
                instance->SetInitialRotation(r.x, r.y, r.z);
                instance->SetInitialScale(s.x, s.y, s.z);
            }
            // The initial pose has to be set before this reset, and the quadtree check comes after
            // it so that the tree sees the instance where it now stands.
            instance->Reset(0);
            if (world) world->VerifyNodePlacement(instance);
        }
    RenewBlip(*this, m_MainInstance);
    return 1;
}

int zeGame::zeDarkRide::Show(bool hide) {
    const int visible = hide ? 0 : 1;
    for (Zelta::zeIEntity* entity : m_Parts)
        for (std::int32_t i = 0; entity && i < entity->GetInstanceCount(); ++i)
            if (Zelta::zeIInstance* instance = entity->GetInstance(i)) {
                instance->SetVisible(visible);
                // The initial visibility is changed along with the current one, so the two agree.
                instance->SetInitialVisible(visible);
            }
    return zeObjectiveInstance::Show(hide);
}
