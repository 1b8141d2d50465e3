/*
 * Lists the scene items that use the current mesh description and edits the selected one. Entries,
 * selected position and selection are derived from the same index list, so a row number means the
 * same item in each, as long as the scene does not change between the calls. Edits look up the
 * selected item afresh and store scale as a factor and rotation in radians, while the fields show
 * per cent and degrees. A transform is written to the item first and then passed on to its engine
 * instance and that instance's children.
 */
#include "game/builder/MeshInstancesPage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "game/builder/MeshSourcePage.h"
#include "game/core/CurrentScene.h"
#include "game/editing/SceneItemSelection.h"

namespace {

// Typed angles are multiplied by this and shown angles divided by it, so both directions must keep
// using the same value.
constexpr double kDegreesToRadians = 0.017453292;
constexpr double kMaxDegrees = 359.9;

float& Component(Zelta::Vec3& v, std::int32_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Called after each change of position, scale or orientation, so that the tree can check where the
// instance is filed. Without a scene tree it does nothing.
void Verify(Zelta::zeIInstance& instance) {
    if (Zelta::SPT::zeIQuadTree* tree = Zelta::SPT::FindSceneQuadTree()) tree->VerifyNodePlacement(&instance);
}

}  // namespace

std::vector<std::int32_t> InstanceItemIndices(const Zelta::SceneRecord& scene) {
    std::vector<std::int32_t> indices;
    const std::int32_t d = scene.GetCurrentMeshDesc();
    if (d < 0) return indices;
    for (std::int32_t i = 0; i < scene.GetItemCount(); ++i) {
        const Zelta::SceneItem* item = scene.items[static_cast<std::size_t>(i)];
        if (item && item->m_MeshDescIndex == d) indices.push_back(i);
    }
    return indices;
}

std::vector<std::wstring> InstanceEntries(const Zelta::SceneRecord& scene) {
    std::vector<std::wstring> entries;
    // The items need no null check here, because InstanceItemIndices leaves empty slots out.
    for (const std::int32_t i : InstanceItemIndices(scene)) entries.push_back(scene.items[static_cast<std::size_t>(i)]->m_Name);
    entries.emplace_back(kNoInstanceEntry);
    return entries;
}

std::int32_t SelectedInstancePosition(const Zelta::SceneRecord& scene) {
    const std::vector<std::int32_t> indices = InstanceItemIndices(scene);
    // An item that is not in the list makes find return the end, and the distance is then the
    // count. With indices 2, 5, 9, selected item 5 gives 1 and -1 gives 3, the row of the none
    // entry.
    const auto at = std::find(indices.begin(), indices.end(), scene.selectedItem);
    return static_cast<std::int32_t>(at - indices.begin());
}

Zelta::SceneItem* InstancesPageItem() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || scene->selectedItem < 0 || scene->selectedItem >= scene->GetItemCount()) return nullptr;
    Zelta::SceneItem* item = scene->items[static_cast<std::size_t>(scene->selectedItem)];
    return item && item->m_MeshDescIndex == scene->GetCurrentMeshDesc() ? item : nullptr;
}

bool SelectInstance(std::int32_t position, bool ctrl) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !SourcePageDescription() || position < 0) return false;
    const std::vector<std::int32_t> indices = InstanceItemIndices(*scene);
    // A position equal to the count is valid and means the none entry. With three items, 0 to 2
    // select an item, 3 selects none and 4 is refused.
    if (position > static_cast<std::int32_t>(indices.size())) return false;
    const std::int32_t item =
        position < static_cast<std::int32_t>(indices.size()) ? indices[static_cast<std::size_t>(position)] : -1;
    // Leaving before the clear keeps a multiple selection intact when the current row is chosen
    // again.
    if (item == scene->selectedItem) return false;
    // The description index is read before the clear and set again after it, so the page stays on
    // the same description whatever the clear does to it.
    const std::int32_t d = scene->GetCurrentMeshDesc();
    if (!ctrl) ClearSceneSelection(1);
    scene->SetCurrentMeshDesc(d);
    scene->meshDescs[static_cast<std::size_t>(d)]->m_Selected = 1;
    scene->selectedItem = item;
    if (item >= 0) scene->SetItemSelected(*scene->items[static_cast<std::size_t>(item)], 1);
    return true;
}

bool RenameInstance(const std::wstring& typed) {
    Zelta::SceneItem* item = InstancesPageItem();
    if (!item) return false;
    item->m_Name = CutEntryName(typed);
    return true;
}

double InstanceFieldValue(const Zelta::SceneItem& item, InstanceField field) {
    const auto f = static_cast<std::int32_t>(field);
    if (f < 3) return f == 0 ? item.m_Position.x : f == 1 ? item.m_Position.y : item.m_Position.z;
    // Scale is stored as a factor, so 1.0 shows as 100 and 0.25 as 25.
    if (f < 6) return 100.0 * (f == 3 ? item.m_Scale.x : f == 4 ? item.m_Scale.y : item.m_Scale.z);
    if (f < 9) return (f == 6 ? item.m_Rotation.x : f == 7 ? item.m_Rotation.y : item.m_Rotation.z) / kDegreesToRadians;
    return 0.0;
}

const char* InstanceFieldFormat(InstanceField field) { return field < InstanceField::ScaleX ? "%5.1f" : "%3.1f"; }

double StepInstanceField(const Zelta::SceneItem& item, InstanceField field, std::int32_t delta) {
    const double shown = InstanceFieldValue(item, field);
    // Nothing is written to the item here. The click's delta is subtracted, so up (-1) takes 5.0
    // to 5.1.
    if (field < InstanceField::ScaleX) return shown - delta * 0.1;
    // The step is made on the stored factor: 100 % up is 1.0 + 0.001, shown as 100.1. The floor of
    // 0.001 is the same 0.1 % that SetInstanceTransform enforces.
    if (field < InstanceField::Yaw) return std::max(shown / 100.0 - delta * 0.001, 0.001) * 100.0;
    // Angles stop at the ends and do not wrap: 359.9 stepped up stays 359.9, and 0 stepped down
    // stays 0.
    return std::clamp(shown - delta * 0.1, 0.0, kMaxDegrees);
}

void ApplyItemPlacement(Zelta::zeIInstance& instance, const Zelta::Vec3& position, const Zelta::Vec3& scale,
                        const Zelta::Vec3& rotation) {
    // Children first: they hang under this instance and take the same placement.
    for (int c = 0; c < instance.GetChildInstanceCount(); ++c)
        if (Zelta::zeIInstance* child = instance.GetChildInstance(c)) ApplyItemPlacement(*child, position, scale, rotation);
    instance.SetPosition(position.x, position.y, position.z);
    instance.SetInitialPosition(position.x, position.y, position.z);
    Verify(instance);
    instance.SetScale(scale.x, scale.y, scale.z);
    instance.SetInitialScale(scale.x, scale.y, scale.z);
    Verify(instance);
    // The project's and the instances' own convention, so that a reset or a rebuild turns the
    // instance the same way.
    Zelta::Vec3 direction, up, angles;
    // The rotation is turned into a direction and an up vector for the live orientation. The
    // initial angles are then derived back from those two vectors, so they may differ from the
    // angles passed in while describing the same orientation.
    Zelta::AnglesToDirection(rotation, direction, up);
    instance.SetDirection(direction.x, direction.y, direction.z);
    instance.SetUp(up.x, up.y, up.z);
    Zelta::DirectionToAngles(direction, up, angles);
    instance.SetInitialRotation(angles.x, angles.y, angles.z);
    Verify(instance);
}

bool SetInstanceTransform(const std::array<std::wstring, 9>& typed) {
    Zelta::SceneItem* item = InstancesPageItem();
    if (!item) return false;
    // The typed texts are grouped by kind, so one axis reads entries a, 3 + a and 6 + a. For
    // example, scale "250" is stored as 2.5 and "0" as 0.001, and angle "400" is held to 359.9 and
    // stored as about 6.281.
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        const auto a = static_cast<std::size_t>(axis);
        Component(item->m_Position, axis) = static_cast<float>(ReadFieldNumber(typed[a]));
        Component(item->m_Scale, axis) = static_cast<float>(std::max(ReadFieldNumber(typed[3 + a]), 0.1) / 100.0);
        Component(item->m_Rotation, axis) =
            static_cast<float>(std::clamp(ReadFieldNumber(typed[6 + a]), 0.0, kMaxDegrees) * kDegreesToRadians);
    }
    // An item without an engine instance still keeps the new values, and the call still succeeds.
    if (item->m_Objects && item->m_Objects->m_Instance)
        ApplyItemPlacement(*item->m_Objects->m_Instance, item->m_Position, item->m_Scale, item->m_Rotation);
    return true;
}

bool SetInstanceTrait(std::int32_t trait) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::SceneItem* item = InstancesPageItem();
    if (!scene || !item || trait < kTraitFriendly || trait > kTraitNone) return false;
    // Any player in the scene is demoted, whichever description it uses. This must come before the
    // assignment below, since the loop also visits the selected item and would otherwise take the
    // new trait away again.
    if (trait == kTraitPlayer)
        for (Zelta::SceneItem* other : scene->items)
            if (other && other->m_Kind == kTraitPlayer) other->m_Kind = kTraitNone;
    item->m_Kind = trait;
    return true;
}
