// The array rides' shared frame: their parts, placement copy and collision, reset and shown
// together, and placed every frame by the ride's own poses.
#include "game/rideprops/GenericArray.h"

#include <cmath>

#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/gui/Radar.h"
#include "engine/physics/Physics.h"
#include "engine/quadtree/QuadTree.h"
#include "game/play/Objective.h"
#include "game/play/PlayMode.h"

using Zelta::Vec3;

// Holds what the array rides share: resetting their parts, showing or hiding them with their
// collision proxies, and placing them every frame. A subclass supplies Advance, which steps its
// angles, and Place, which turns those angles and the stored placement into poses through
// PlacePart and FollowPart. Reset ends with Place, so a subclass has to set its start angles
// before calling it. The first part instance is also the main instance, and hiding it stops both
// the angles and the placing.
zeGame::zeGenericArray::zeGenericArray(std::vector<Zelta::zeIEntity*> parts,
                                       std::vector<Zelta::zeIInstance*> partInstances,
                                       std::vector<Zelta::zeIPhysics*> bodies, CollisionList collision,
                                       std::size_t startFlag)
    : zeObjectiveInstance(partInstances.empty() ? nullptr : partInstances.front(), std::move(bodies)),
      m_Parts(std::move(parts)),
      m_PartInstances(std::move(partInstances)),
      m_Collision(std::move(collision)),
      m_StartFlag(startFlag) {}

int zeGame::zeGenericArray::OnHit(Zelta::zeIPhysics* other) {
    // A hit the base class turns down returns 0, with no points and no sound.
    if (!zeObjectiveInstance::OnHit(other)) return 0;
    m_Points += static_cast<float>(ScoredPoints());
    PlayGameSound(3);
    return 1;
}

namespace {
// Calls `f` for each box, cylinder and mesh proxy of all records. Null records and null proxies
// are passed over, so `f` need not test its argument.
template <class F>
void ForEachProxy(const zeGame::zeGenericArray::CollisionList& collision, F f) {
    for (const auto& data : collision)
        if (data)
            for (const auto* list : {&data->m_Proxies.boxes, &data->m_Proxies.cylinders, &data->m_Proxies.meshes})
                for (Zelta::zeIInstance* proxy : *list)
                    if (proxy) f(proxy);
}
}  // namespace

int zeGame::zeGenericArray::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    // The scale is written ahead of the base reset, so that reset already finds the new one on the
    // main instance.
    if (placement && m_MainInstance) {
        const Vec3& s = placement->m_Triple;
        m_MainInstance->SetInitialScale(s.x, s.y, s.z);
    }
    zeObjectiveInstance::Reset(world, placement);
    if (placement) {
        const Vec3& p = placement->m_Position;
        const Vec3& r = placement->m_Rotation;
        const Vec3& s = placement->m_Triple;
        PlaceFirstPartOffset(m_Parts.empty() ? nullptr : m_Parts.front(), m_MainInstance, s);
        // Place reads this copy on later frames, when the caller's placement may be gone. A reset
        // without a placement skips this block, and the ride returns to the last copy.
        m_Placement.m_Position = p;
        m_Placement.m_Rotation = r;
        m_Placement.m_Triple = s;
        for (Zelta::zeIInstance* instance : m_PartInstances)
            if (instance) {
                instance->SetInitialPosition(p.x, p.y, p.z);
                instance->SetInitialRotation(r.x, r.y, r.z);
                instance->SetInitialScale(s.x, s.y, s.z);
            }
        for (const auto& data : m_Collision)
            if (data) ScalePropCollision(*placement, data->m_Boxes, data->m_Cylinders, data->m_Sizes, data->m_Proxies);
    }
    for (Zelta::zeIInstance* instance : m_PartInstances)
        if (instance) {
            instance->Reset(0);
            if (world) world->VerifyNodePlacement(instance);
        }
    if (world) ForEachProxy(m_Collision, [&](Zelta::zeIInstance* proxy) { world->VerifyNodePlacement(proxy); });
    for (Zelta::zeIPhysics* body : m_PhysicsBodies)
        if (body) RestBody(body);
    m_Points = 0.0f;
    m_Done = 0;
    // Only the objective's first ride renews the blip, so several rides of one objective do not
    // each add one. Removing it first keeps a repeated reset from adding a second.
    if (g_HUDRadar && m_MainInstance && m_Objective && m_Objective->m_Counted && !m_Objective->m_Instances.empty() &&
        m_Objective->m_Instances.front() == this) {
        g_HUDRadar->RemoveBlip(m_MainInstance);
        g_HUDRadar->AddBlip(m_MainInstance, 0);
    }
    // The reset instances stand at the placement itself; the ride's start pose is where they belong.
    Place();
    return 1;
}

int zeGame::zeGenericArray::Show(bool hide) {
    const int visible = hide ? 0 : 1;
    for (Zelta::zeIInstance* instance : m_PartInstances)
        if (instance) {
            // Initial and current visibility are set together so the two agree after each call.
            instance->SetInitialVisible(visible);
            instance->SetVisible(visible);
        }
    ForEachProxy(m_Collision, [&](Zelta::zeIInstance* proxy) {
        proxy->SetInitialVisible(visible);
        proxy->SetVisible(visible);
    });
    return zeObjectiveInstance::Show(hide);
}

int zeGame::zeGenericArray::Animate(std::uint32_t) {
    if (!m_MainInstance || !m_MainInstance->GetVisible()) return 1;
    // A start flag index past the end of the flags counts as not started: the ride is still
    // placed, but its angles stand.
    if (m_StartFlag < g_RideStartFlags.size() && g_RideStartFlags[m_StartFlag]) {
        Zelta::IZelta* root = Zelta::GetZelta();
        // With speed 0.01 and a frame factor of 2 the step is 0.02, which a subclass scales
        // further; the dinosaur ride's 4 makes it 0.08 radians. Without a root the factor is 1.
        Advance(m_Speed * (root ? root->GetFrameFactor() : 1.0f));
    }
    Place();
    return 1;
}

// Writes only the current position and orientation, leaving the initial ones for Reset. An index
// past the list or a null instance is ignored, so subclasses can place parts without checking the
// scene.
void zeGame::zeGenericArray::PlacePart(std::size_t part, const Vec3& position, const Vec3& angles) {
    Zelta::zeIInstance* instance = part < m_PartInstances.size() ? m_PartInstances[part] : nullptr;
    if (!instance) return;
    Vec3 direction, up;
    Zelta::AnglesToDirection(angles, direction, up);
    instance->SetPosition(position.x, position.y, position.z);
    instance->SetDirection(direction.x, direction.y, direction.z);
    instance->SetUp(up.x, up.y, up.z);
}

// Copies the world pose of the first element in the part's group 0 onto the body. If the body, the
// element or one of its world vectors is missing, the body is left exactly as it was.
void zeGame::zeGenericArray::FollowPart(std::size_t body, std::size_t part) {
    Zelta::zeIPhysics* follower = body < m_PhysicsBodies.size() ? m_PhysicsBodies[body] : nullptr;
    Zelta::zeIInstance* instance = part < m_PartInstances.size() ? m_PartInstances[part] : nullptr;
    Zelta::zeIGroup* group = instance ? instance->GetGroup(0) : nullptr;
    Zelta::zeIElement* element = group && group->GetElementCount() > 0 ? group->GetElement(0) : nullptr;
    if (!follower || !element || !element->GetWorldPosition() || !element->GetWorldDirection() ||
        !element->GetWorldUp())
        return;
    const Vec3 at = *element->GetWorldPosition(), direction = *element->GetWorldDirection(),
               up = *element->GetWorldUp();
    follower->SetPosition(at.x, at.y, at.z);
    follower->SetDirection(direction.x, direction.y, direction.z);
    follower->SetUp(up.x, up.y, up.z);
    // Cleared so that the body does not drift away from the part between two placings.
    follower->SetLinearVelocity(0, 0, 0);
    follower->SetForce(0, 0, 0);
    follower->SetAngularVelocity(0, 0, 0);
}

// Wrapping keeps the angle small, so small steps are not lost to float rounding. fmod keeps the
// sign: 6.25 + 0.1 gives about 0.067, and -6.25 - 0.1 about -0.067.
float zeGame::zeGenericArray::Turn(float angle, float by) { return std::fmod(angle + by, 6.2831855f); }

// The turn is about the origin, so callers turn an offset first and add the ride's position
// afterwards.
Vec3 zeGame::zeGenericArray::Turned(const Vec3& axis, float angle, const Vec3& point) {
    Zelta::Mat4 turn;
    Zelta::MatrixRotationAxis(turn, axis, angle);
    Vec3 out = point;
    Zelta::Vec3TransformCoord(out, turn);
    return out;
}
