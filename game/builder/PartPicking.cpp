/*
 * Finds the part that the cursor's ray meets first among the current scene's placed objects and,
 * on a new press, stores it as the current joint's target. UpdatePartPicking reads the pad and
 * camera and hands a ray and button state to UpdatePartPickingWith, which refills the shared
 * highlight globals and asks FindJointTargetPart for the candidate. Both of these resolve the
 * selection through Context, so they work on the same joint. A binding ends with a rebuild of the
 * selected description, so the new target must be in the record before that call.
 */
#include "game/builder/PartPicking.h"

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/framework/VirtualPad.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/core/CurrentScene.h"
#include "game/editing/ViewPickQuery.h"

namespace {

constexpr int kLeftButton = 19;
// Starting bound of the nearest search. The comparison is strict, so a part at this distance or
// farther is not taken.
constexpr float kFarthest = 1000000.0f;

// A part number is an element index in the instance's first group. A missing instance, an empty
// group list or an index outside the group gives null, so callers can pass stored indices
// unchecked.
Zelta::zeIElement* PartElement(Zelta::zeIInstance* instance, std::int32_t part) {
    if (!instance || part < 0) return nullptr;
    Zelta::zeIGroup* group = instance->GetGroupCount() > 0 ? instance->GetGroup(0) : nullptr;
    if (!group || part >= group->GetElementCount()) return nullptr;
    return group->GetElement(part);
}

// The selected item, description, part and joint the picking works for; null when one is missing.
struct PickContext {
    Zelta::MeshDesc* desc = nullptr;
    Zelta::MeshPart* part = nullptr;
    Zelta::PhysicsJoint* joint = nullptr;
};

// Each stored index is checked before it is used, and the result is filled only after the last
// check. With a selected joint of -1, for example, the description and part come back null as
// well, not half set.
PickContext Context(const Zelta::SceneRecord& scene) {
    PickContext c;
    if (scene.selectedItem < 0 || scene.selectedItem >= scene.GetItemCount()) return c;
    const std::int32_t d = scene.GetCurrentMeshDesc();
    if (d < 0 || d >= scene.GetMeshDescCount() || !scene.meshDescs[static_cast<std::size_t>(d)]) return c;
    Zelta::MeshDesc* desc = scene.meshDescs[static_cast<std::size_t>(d)];
    if (desc->m_SelectedPart < 0 || desc->m_SelectedPart >= desc->GetPartCount()) return c;
    Zelta::MeshPart* part = desc->m_PartList[static_cast<std::size_t>(desc->m_SelectedPart)].get();
    if (!part || part->m_SelectedJoint < 0 || part->m_SelectedJoint >= static_cast<std::int32_t>(part->m_JointList.size()))
        return c;
    c = {desc, part, part->m_JointList[static_cast<std::size_t>(part->m_SelectedJoint)].get()};
    // An empty joint slot clears the other two pointers too, which lets callers test the joint
    // alone.
    if (!c.joint) c = {};
    return c;
}

}  // namespace

// Without a complete selection the search still runs; only the exclusions tied to the joint and
// its own part fall away. `hit` is written only for a candidate that passes every filter, so it
// keeps its old content when the result is false.
bool FindJointTargetPart(const Zelta::SceneRecord& scene, const zeView::zeCursorRay& ray, zePartPickHit& hit) {
    const PickContext context = Context(scene);
    const Zelta::PhysicsJoint* joint = context.joint;
    float best = kFarthest;
    bool found = false;
    auto test = [&](std::int32_t item, Zelta::zeIInstance* node, std::int32_t ownDesc) {
        Zelta::zePickResult picked;
        if (!zeView::QueryInstance(node, ray, picked)) return;
        const float distance = zeView::Distance(picked.position, ray.origin);
        // Written as a negation so that a distance that is not a number is rejected as well.
        if (!(distance < best)) return;
        // A child's description is the first whose mesh the child shows.
        std::int32_t d = ownDesc;
        // Children arrive with -1 and are looked up by mesh, preferring the entity that owns the
        // node over the picked object.
        if (d < 0) {
            auto* concrete = dynamic_cast<Zelta::zeInstance*>(node);
            Zelta::zeIEntity* owner = concrete ? concrete->GetOwnerEntity() : nullptr;
            d = zeView::DescOfMesh(scene, owner ? owner : picked.object);
        }
        if (d < 0 || d >= scene.GetMeshDescCount() || !scene.meshDescs[static_cast<std::size_t>(d)]) return;
        if (scene.meshDescs[static_cast<std::size_t>(d)]->m_Hidden == 1) return;
        const std::int32_t j = picked.part;
        if (joint && d == joint->m_TargetDescription && j == joint->m_TargetPart) return;
        // The joint's own part is barred on the selected item only; another item placed from the
        // same description does not fail this test.
        if (context.desc && item == scene.selectedItem && d == scene.GetCurrentMeshDesc() &&
            j == context.desc->m_SelectedPart)
            return;
        Zelta::zeIElement* element = PartElement(node, j);
        if (!element) return;
        // The bound moves only here, after all filters. If one node's excluded part lies at 5 and
        // another node's valid part at 8, the valid one still wins.
        best = distance;
        hit = {item, d, j, distance, element};
        found = true;
    };
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        const Zelta::SceneItem* item = scene.items[i];
        if (!item || !item->m_Objects || !item->m_Objects->m_Instance) continue;
        Zelta::zeIInstance* instance = item->m_Objects->m_Instance;
        const auto index = static_cast<std::int32_t>(i);
        // The box test stays in this loop: nearly every node fails it, and only a pass costs the
        // engine's query.
        if (zeView::BoxMeetsSegment(instance, ray)) test(index, instance, item->m_MeshDescIndex);
        // Children are tested even when the parent's box was missed, and a hit on one is reported
        // under the parent's item index.
        for (int k = 0; k < instance->GetChildInstanceCount(); ++k) {
            Zelta::zeIInstance* child = instance->GetChildInstance(k);
            if (zeView::BoxMeetsSegment(child, ray)) test(index, child, -1);
        }
    }
    return found;
}

std::int32_t UpdatePartPickingWith(const zeView::zeCursorRay& ray, bool pressed, bool overView, std::uint8_t& picking) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 0;
    const PickContext context = Context(*scene);
    if (!context.joint) return 0;

    // Both highlights are emptied before the search, so a ray that meets nothing leaves no hover
    // part behind.
    g_pHoverPart = nullptr;
    g_JointTargetParts.clear();
    for (const auto& joint : context.part->m_JointList) {
        // A target counts only when description, part and item are all set; -1 in one of them
        // marks the joint as unbound.
        if (!joint || joint->m_TargetDescription == -1 || joint->m_TargetPart == -1 || joint->m_TargetItem == -1) continue;
        if (joint->m_TargetItem < 0 || joint->m_TargetItem >= scene->GetItemCount()) continue;
        const Zelta::SceneItem* target = scene->items[static_cast<std::size_t>(joint->m_TargetItem)];
        if (!target || !target->m_Objects) continue;
        if (Zelta::zeIElement* element = PartElement(target->m_Objects->m_Instance, joint->m_TargetPart))
            g_JointTargetParts.push_back(element);
    }

    zePartPickHit hit;
    if (!FindJointTargetPart(*scene, ray, hit)) return 0;
    // Set before the press is looked at, so the outline follows the cursor without a click.
    g_pHoverPart = hit.element;
    if (!pressed || !overView) return 0;
    context.joint->m_TargetDescription = hit.desc;
    context.joint->m_TargetPart = hit.part;
    context.joint->m_TargetItem = hit.item;
    // The hover pointer is dropped before the refresh, because the rebuild may release the element
    // it points to.
    g_pHoverPart = nullptr;
    picking = 0;
    RefreshMeshDescription(scene->GetCurrentMeshDesc());
    return 1;
}

std::int32_t UpdatePartPicking(std::uint8_t& picking) {
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    const Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
    auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance();
    zeView::zeCursorRay ray;
    if (!pad || !zeView::ViewRay(cameras ? cameras->GetCurrentCamera() : nullptr, *pad, ray)) return 1;
    // Only the change from up to down counts: previous 0 and current 1 is a press, while 1 and 1
    // is a held button and binds nothing.
    const bool pressed = pad->m_Buttons[kLeftButton] != 0 && pad->m_PreviousButtons[kLeftButton] == 0;
    UpdatePartPickingWith(ray, pressed, Zelta::g_MouseOverView != 0, picking);
    return 1;
}
