// Pieces the ride props share.
#include "game/rideprops/RidePropParts.h"

#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/gui/Radar.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/physics/Physics.h"
#include "engine/quadtree/QuadTree.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveInstance.h"
#include "game/play/PlayMode.h"
#include "game/play/StageFactories.h"

using Zelta::Vec3;

// Gives the ride props null-tolerant handling of scene instances: reaching elements and offsets,
// showing, placing and resetting lists, keeping the radar blip, and making the objective. Placing
// writes initial values only, which a reset then applies, so ResetRideInstances has to run after
// PlaceAtPosition. CreateRideObjective links the objective back into its instances, and RenewBlip
// does nothing for an instance without that link.
Zelta::zeIElement* PartElement(Zelta::zeIInstance* instance, int index) {
    Zelta::zeIGroup* group = instance ? instance->GetGroup(0) : nullptr;
    return group && index >= 0 && index < group->GetElementCount() ? group->GetElement(index) : nullptr;
}

// Test the returned pointer, not `out`, to learn whether there is an offset: a null entity, one
// that is no mesh, or a mesh without a group, data or part gives null and leaves `out` untouched.
const Vec3* FirstPartOffset(Zelta::zeIEntity* entity, Vec3& out) {
    auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(entity);
    Zelta::Mesh::zeIMeshGroup* group = mesh && mesh->GetMeshGroupCount() > 0 ? mesh->GetMeshGroup(0) : nullptr;
    Zelta::Mesh::zeIMeshData* data = group ? group->GetMeshData() : nullptr;
    return data && data->GetPartCount() > 0 ? data->GetPartPosition(&out, 0) : nullptr;
}

float WrapAngle(float angle) {
    if (angle >= kTwoPi) return angle - kTwoPi;
    if (angle < 0.0f) return angle + kTwoPi;
    return angle;
}

void RenewBlip(const zeGame::zeObjectiveInstance& self, Zelta::zeIInstance* instance) {
    const zeGame::zeObjective* objective = self.m_Objective;
    // Only the first instance of an objective passes, so a ride with several instances renews one
    // blip however many of them are reset.
    if (!g_HUDRadar || !instance || !objective || !objective->m_Counted || objective->m_Instances.empty() ||
        objective->m_Instances.front() != &self)
        return;
    g_HUDRadar->RemoveBlip(instance);
    g_HUDRadar->AddBlip(instance, 0);
}

void RemoveBlip(Zelta::zeIInstance* instance) {
    if (g_HUDRadar && instance) g_HUDRadar->RemoveBlip(instance);
}

void ShowInstances(const std::vector<Zelta::zeIInstance*>& instances, int visible) {
    for (Zelta::zeIInstance* instance : instances)
        if (instance) {
            instance->SetVisible(visible);
            instance->SetInitialVisible(visible);
        }
}

void ResetInstances(const std::vector<Zelta::zeIInstance*>& instances, Zelta::SPT::zeIQuadTree* world, bool replace) {
    for (Zelta::zeIInstance* instance : instances) {
        if (!instance) continue;
        instance->Reset(0);
        // Has to follow the reset, which can move the instance away from the tree node it was in.
        if (replace && world) world->VerifyNodePlacement(instance);
    }
}

void PlaceAtPosition(std::span<const std::vector<Zelta::zeIInstance*>> lists, const Vec3& p) {
    for (const std::vector<Zelta::zeIInstance*>& list : lists)
        for (Zelta::zeIInstance* instance : list)
            if (instance) instance->SetInitialPosition(p.x, p.y, p.z);
}

void ResetRideInstances(const std::vector<Zelta::zeIInstance*>& parts, const std::vector<Zelta::zeIPhysics*>& bodies,
                        std::span<const std::vector<Zelta::zeIInstance*>> lists, Zelta::SPT::zeIQuadTree* world) {
    // The parts go back first because the bodies follow them; updating the bodies earlier would
    // leave them at the old pose.
    ResetInstances(parts, nullptr, false);
    for (Zelta::zeIPhysics* body : bodies)
        if (body) body->Update(0);
    for (const std::vector<Zelta::zeIInstance*>& list : lists) ResetInstances(list, nullptr, false);
    // This second pass runs after the bodies' update and is the one that re-places the parts;
    // lists after the first are reset but not re-placed.
    ResetInstances(parts, world, true);
    // An empty span has no front, hence the check.
    if (!lists.empty()) ResetInstances(lists.front(), world, true);
}

void SetAngles(Zelta::zeINode* node, const Vec3& angles) {
    if (!node) return;
    Vec3 direction, up;
    Zelta::AnglesToDirection(angles, direction, up);
    node->SetDirection(direction.x, direction.y, direction.z);
    node->SetUp(up.x, up.y, up.z);
}

zeGame::zeObjective* CreateRideObjective(const std::wstring& name, std::vector<zeGame::zeObjectiveInstance*> instances,
                                         std::int32_t stage) {
    auto* objective = new zeGame::zeObjective(name, std::move(instances), 1500, 500, stage);
    // Walks the objective's own list because the parameter has already been moved from.
    for (zeGame::zeObjectiveInstance* instance : objective->m_Instances)
        if (instance) instance->m_Objective = objective;
    return objective;
}

void ReportMissingRidePart(zeGame& game, const std::wstring& ride, const std::wstring& part) {
    zeGame::zeStageFactories& factories = game.GetStageFactories();
    factories.ReportOnce(L"Ride \"" + ride + L"\" of level file \"" + factories.m_LevelFile +
                             L"\" left out: the scene has no part \"" + part + L"\"",
                         true);
}
