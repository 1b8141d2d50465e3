// Generic props: a physics prop's bodies and collision proxies follow its placement's scale.
#include "game/play/Generic.h"

#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsCylinder.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/quadtree/QuadTree.h"
#include "game/play/PlayMode.h"
#include "game/rideprops/RidePropParts.h"

using Zelta::Vec3;

// The lists are taken by value and moved in. The order of the sizes matters, since
// ScalePropCollision reads them with one running index. The placed instances and bodies start
// empty.
zeGame::zeGeneric::zeGeneric(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*> bodies,
                             std::vector<Zelta::zeIPhysicsBox*> boxes,
                             std::vector<Zelta::zeIPhysicsCylinder*> cylinders, std::vector<Vec3> sizes,
                             Zelta::zeIEntity* entity, std::int32_t shape, std::int32_t physics, Proxies proxies)
    : zeObjectiveInstance(main, std::move(bodies)),
      m_Entity(entity),
      m_Boxes(std::move(boxes)),
      m_Cylinders(std::move(cylinders)),
      m_Sizes(std::move(sizes)),
      m_Shape(shape),
      m_Physics(physics),
      m_Proxies(std::move(proxies)) {}

int zeGame::zeGeneric::OnHit(Zelta::zeIPhysics* other) {
    // The base class decides whether the hit counts; a refused one earns nothing and makes no
    // sound.
    if (!zeObjectiveInstance::OnHit(other)) return 0;
    m_Points += static_cast<float>(ScoredPoints());
    PlayGameSound(3);
    return 1;
}

namespace {
Zelta::zeIElement* FirstElement(Zelta::zeIInstance* instance) { return PartElement(instance); }

// A mesh proxy's collision takes the placement's scale: the element's vertices scaled, given to
// the body when both hold the same number.
void RebuildScaledCollision(Zelta::zeIElement* element, Zelta::zeIPhysics* body, const Vec3& scale) {
    // The cast gives null for a missing body as well as for one of another shape, so one test
    // covers both.
    auto* mesh = dynamic_cast<Zelta::zeIPhysicsMesh*>(body);
    if (!element || !mesh || !element->GetVertexOutput() || element->GetVertexCount() != mesh->GetVertexCount())
        return;
    // Scaling has to come first, because the body is then handed the element's output vertices,
    // starting at the first one's x.
    element->ScaleVertices(scale.x, scale.y, scale.z);
    mesh->SetVertices(&element->GetVertexOutput()->x);
}
}  // namespace

void PlaceFirstPartOffset(Zelta::zeIEntity* entity, Zelta::zeIInstance* instance, const Vec3& scale) {
    Vec3 offset;
    if (Zelta::zeIElement* element = FirstElement(instance))
        if (FirstPartOffset(entity, offset)) {
            // The offset scales per axis: (0, 2, 0) at scale (1, 3, 1) becomes (0, 6, 0).
            const Vec3 e = Zelta::Vec3Modulate(offset, scale);
            element->SetInitialPosition(e.x, e.y, e.z);
        }
}

// Sizes and poses are worked out from the stored values and not from the current ones, so repeated
// resets at scale 2 give twice the stored size and do not build up.
void ScalePropCollision(const zeGame::zePlacement& placement, std::vector<Zelta::zeIPhysicsBox*>& boxes,
                        std::vector<Zelta::zeIPhysicsCylinder*>& cylinders, const std::vector<Vec3>& sizes,
                        zeGame::zeGeneric::Proxies& proxies) {
    const Vec3& s = placement.m_Triple;
    // One index runs through boxes and then cylinders: with two boxes, the first cylinder reads
    // sizes[2]. A null body still uses up its slot.
    std::size_t k = 0;
    for (Zelta::zeIPhysicsBox* box : boxes) {
        // A body without a stored size counts as a unit one and so takes the bare scale.
        const Vec3 base = k < sizes.size() ? sizes[k] : Vec3{1, 1, 1};
        ++k;
        if (box) box->SetSize(base.x * s.x, base.y * s.y, base.z * s.z);
    }
    for (Zelta::zeIPhysicsCylinder* cylinder : cylinders) {
        const Vec3 base = k < sizes.size() ? sizes[k] : Vec3{1, 1, 1};
        ++k;
        // A cylinder has two sizes, so the z scale has no effect on it.
        if (cylinder) cylinder->SetSize(base.x * s.x, base.y * s.y);
    }
    // Proxies in body order: boxes, cylinders, meshes.
    std::size_t i = 0;
    // The index runs on across the three lists and advances before the null test, so a missing
    // proxy does not shift the ones after it. With two boxes and one cylinder, the first mesh
    // proxy reads entry 3 of each stored list.
    for (int kind = 0; kind < 3; ++kind) {
        const auto& list = kind == 0 ? proxies.boxes : kind == 1 ? proxies.cylinders : proxies.meshes;
        for (Zelta::zeIInstance* proxy : list) {
            const std::size_t at = i++;
            if (!proxy || at >= proxies.positions.size() || at >= proxies.rotations.size() ||
                at >= proxies.scales.size() || at >= proxies.elementPositions.size())
                continue;
            Vec3 position, angles;
            PlacePropPart(placement, proxies.rotations[at], proxies.positions[at], position, angles);
            const Vec3 scale = Zelta::Vec3Modulate(proxies.scales[at], s);
            proxy->SetInitialPosition(position.x, position.y, position.z);
            proxy->SetInitialRotation(angles.x, angles.y, angles.z);
            proxy->SetInitialScale(scale.x, scale.y, scale.z);
            if (Zelta::zeIElement* element = FirstElement(proxy)) {
                // The element's offset takes the placement's scale alone, without the proxy's own
                // stored scale.
                const Vec3 e = Zelta::Vec3Modulate(proxies.elementPositions[at], s);
                element->SetInitialPosition(e.x, e.y, e.z);
            }
            // The body list may be shorter than the proxies; a proxy without a body is still
            // placed and reset.
            Zelta::zeIPhysics* body = at < proxies.bodies.size() ? proxies.bodies[at] : nullptr;
            if (kind == 0) {
                if (auto* box = dynamic_cast<Zelta::zeIPhysicsBox*>(body)) box->SetSize(scale.x, scale.y, scale.z);
            } else if (kind == 1) {
                if (auto* cylinder = dynamic_cast<Zelta::zeIPhysicsCylinder*>(body))
                    cylinder->SetSize(scale.x, scale.y);
            } else {
                RebuildScaledCollision(FirstElement(proxy), body, s);
            }
            // Reset comes last so that the proxy takes up the initial pose and scale set above.
            proxy->Reset(0);
        }
    }
}

int zeGame::zeGeneric::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    if (m_Shape == -1) {
        // The initial scale is set ahead of the base class's reset, so it is in place when that
        // runs.
        if (placement && m_MainInstance) {
            const Vec3& s = placement->m_Triple;
            m_MainInstance->SetInitialScale(s.x, s.y, s.z);
        }
        zeObjectiveInstance::Reset(world, placement);
        if (placement) PlaceFirstPartOffset(m_Entity, m_MainInstance, placement->m_Triple);
    }
    if (placement) {
        const Vec3& s = placement->m_Triple;
        const Vec3& r = placement->m_Rotation;
        // Only turn and scale come from the placement here; the initial positions of the placed
        // instances are left as they are.
        for (Zelta::zeIInstance* instance : m_PlacedInstances)
            if (instance) {
                instance->SetInitialRotation(r.x, r.y, r.z);
                instance->SetInitialScale(s.x, s.y, s.z);
            }
        ScalePropCollision(*placement, m_Boxes, m_Cylinders, m_Sizes, m_Proxies);
    }
    for (Zelta::zeIInstance* instance : m_PlacedInstances)
        if (instance) {
            instance->SetVisible(1);
            instance->Reset(0);
            if (world) world->VerifyNodePlacement(instance);
        }
    // ScalePropCollision may have moved the proxies, so their places in the tree are checked once
    // they are reset.
    if (world)
        for (const auto* list : {&m_Proxies.boxes, &m_Proxies.cylinders, &m_Proxies.meshes})
            for (Zelta::zeIInstance* proxy : *list)
                if (proxy) world->VerifyNodePlacement(proxy);
    for (Zelta::zeIPhysicsBox* body : m_PlacedBodies)
        if (body) RestBody(body);
    m_Points = 0.0f;
    m_Done = 0;
    return 1;
}

int zeGame::zeGeneric::Show(bool hide) {
    // The flag means hide, so true makes the proxies invisible. They follow it for both sorts of
    // prop.
    for (const auto* list : {&m_Proxies.boxes, &m_Proxies.cylinders, &m_Proxies.meshes})
        for (Zelta::zeIInstance* proxy : *list)
            if (proxy) proxy->SetVisible(hide ? 0 : 1);
    if (m_Shape == -1) zeObjectiveInstance::Show(hide);
    return 1;
}

int zeGame::zeGeneric::DeleteInstances(Zelta::SPT::zeIQuadTree* world) {
    // A physics prop's main instance and bodies came from outside through the constructor, so they
    // are not deleted here.
    if (m_Shape == -1) return 1;
    for (Zelta::zeIInstance* instance : m_PlacedInstances) {
        if (!instance) continue;
        RemoveBlip(instance);
        if (world) world->RemoveNode(instance);
        if (m_Entity) m_Entity->DeleteInstance(instance);
    }
    m_PlacedInstances.clear();
    // The bodies go back through their manager. The list is cleared even without one, so a second
    // call finds nothing to delete.
    if (Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager())
        for (Zelta::zeIPhysicsBox* body : m_PlacedBodies)
            if (body) physics->DestroyBox(body, 0);
    m_PlacedBodies.clear();
    return 1;
}
