/*
 * Selects and deletes the current scene's items and mesh descriptions, and keeps the builder
 * state, the dialogs and stored references in step. Deleting an item releases its engine objects
 * and then runs FreeItemAt, which closes the gap in the list and renumbers joint targets. Deleting
 * a description runs DeleteMeshOf, which removes children before their parent and ends in
 * RenumberReferences, because other records name descriptions by position or by identifier.
 * Positions shift after each removal, so loops and saved indexes must allow for that.
 */
#include "game/editing/SceneItemSelection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/quadtree/SPTManager.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/core/CurrentScene.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"

namespace {

using Zelta::MeshDesc;
using Zelta::SceneItem;
using Zelta::SceneRecord;

// Rejects -1, which stands for "none" throughout, along with indexes past the end.
template <class List>
bool InRange(std::int32_t index, const List& list) {
    return index >= 0 && index < static_cast<std::int32_t>(list.size());
}

// Tested on a lower-cased copy: the stored name keeps its letters.
bool IsObjectMapItem(const SceneItem& item) {
    // The marking may stand anywhere in the name. DeleteSelectedSceneItems and DeleteSceneItem
    // pass over such items, and RemoveObjectMapItems takes nothing else.
    return sys::os::AsciiLower(item.m_Name).find(L"(object map)") != std::wstring::npos;
}

void RefreshMeshPage() {
    zeIEditorServices* editor = GetEditorServices();
    if (!editor) return;
    const std::int32_t page = editor->GetMeshPage();
    if (page >= 0 && page <= 3) editor->ReinitMeshDialog();
}

void RefreshBuilderMotionPivot() {
    if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) builder->RefreshBuilderDialog();
    if (zeIToolWindows* tools = GetToolWindows()) {
        tools->RefreshMotionDialog();
        tools->RefreshPivotDialog();
    }
}

// Returns the builder to a neutral transform with scale 1 and nothing selected. The dialogs are
// refreshed even when there are no builder tools.
void ResetBuilderTransform() {
    if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) {
        BuilderState& state = builder->GetBuilderState();
        state.m_Position = {0, 0, 0};
        state.m_Scale = {1, 1, 1};
        state.m_Rotation = {0, 0, 0};
        state.m_SelectedMesh = state.m_SelectedPart = state.m_SelectedItem = -1;
    }
    RefreshBuilderMotionPivot();
}

// Adds to the selection without clearing it. The index must be in range and name a non-null item;
// a missing description is tolerated and only skips the description's part.
void SelectItem(SceneRecord& scene, std::int32_t index) {
    SceneItem* item = scene.items[static_cast<std::size_t>(index)];
    scene.SetItemSelected(*item, 1);
    scene.selectedItem = index;
    if (InRange(item->m_MeshDescIndex, scene.meshDescs) &&
        scene.meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)]) {
        scene.meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)]->m_Selected = 1;
        scene.SetCurrentMeshDesc(item->m_MeshDescIndex);
    }
}

std::int32_t LastSelectedItem(const SceneRecord& scene) {
    // The list holds exactly the flagged items: with none, no walk through thousands of items.
    if (scene.selectedItems.empty()) return -1;
    // Walking from the end makes the last selected item win. Callers run this after deletions,
    // when the index they had may name another item.
    for (std::int32_t i = scene.GetItemCount() - 1; i >= 0; --i)
        if (scene.items[static_cast<std::size_t>(i)] && scene.items[static_cast<std::size_t>(i)]->Selected() == 1)
            return i;
    return -1;
}

// Releases the item's engine objects through the builder tools, or straight from the scene's quad
// tree in a game without the editor (a deleted item's instance left there would be drawn after
// its mesh went); negative when that fails. The item's objects leave its description's list
// whether or not the tools did it.
int ReleaseItemObjects(SceneRecord& scene, SceneItem& item) {
    // Must run before FreeItemAt, since it needs the item and its objects alive. On failure the
    // description's list is left as it was, and the callers stop before freeing the item.
    int result = 0;
    if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools())
        result = builder->ReleaseSceneItemObject(item.m_Objects.get());
    else if (item.m_Objects)
        Zelta::Project::ReleaseInstanceObjects(item.m_Objects.get(), 1, Zelta::SPT::FindSceneQuadTree());
    if (result < 0) return result;
    if (InRange(item.m_MeshDescIndex, scene.meshDescs))
        if (MeshDesc* desc = scene.meshDescs[static_cast<std::size_t>(item.m_MeshDescIndex)])
            desc->RemoveInstanceObjects(item.m_Objects.get());
    return result;
}

// A reference by index or identifier after `deleted` left: equal becomes -1, greater moves down one.
std::int32_t Renumbered(std::int32_t reference, std::int32_t deleted) {
    // With 3 deleted, 3 becomes -1, 5 becomes 4 and 2 stays. A reference of -1 also stays, since
    // it is never greater than a valid index.
    if (reference == deleted) return -1;
    return reference > deleted ? reference - 1 : reference;
}

// Frees the item and takes it out of the list at `index`. Joints name their target item by index:
// a joint to the freed item joins nothing, later ones move down with their items.
void FreeItemAt(SceneRecord& scene, std::size_t index) {
    // The selection list holds pointers to items, so the item is forgotten there before it is
    // freed.
    scene.ForgetSelectedItem(scene.items[index]);
    delete scene.items[index];
    // The following items move down one place, so a caller's loop must look at the same index
    // again instead of advancing.
    scene.items.erase(scene.items.begin() + static_cast<std::ptrdiff_t>(index));
    for (MeshDesc* desc : scene.meshDescs)
        if (desc)
            for (auto& part : desc->m_PartList)
                for (auto& joint : part->m_JointList)
                    if (joint) joint->m_TargetItem = Renumbered(joint->m_TargetItem, static_cast<std::int32_t>(index));
}

// Copying the bytes reads the value at offsets that need not be aligned for an integer.
std::int32_t GetInt(const std::uint8_t* bytes) {
    std::int32_t v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}
void SetInt(std::uint8_t* bytes, std::int32_t v) { std::memcpy(bytes, &v, sizeof v); }

void RenumberBytes(std::uint8_t* bytes, std::int32_t deleted) { SetInt(bytes, Renumbered(GetInt(bytes), deleted)); }

constexpr std::size_t kBindingReferenceOffset = 100;
constexpr std::int32_t kDescriptionProcessKind = 105;
constexpr std::size_t kDescriptionProcessReferenceOffset = 4;

// Runs after the description has left the list; `index` is its old position and `deletedId` its
// identifier. The two must not be mixed up. After deleting position 2 with identifier 7, a child
// list of 1, 2, 4 becomes 1, 3, and an identifier of 9 becomes 8.
void RenumberReferences(SceneRecord& scene, std::int32_t index, std::int32_t deletedId) {
    for (MeshDesc* desc : scene.meshDescs) {
        if (!desc) continue;
        // Identifiers close up just as positions do, and the references to them are lowered by the
        // same rule, so both sides still match.
        if (desc->m_Id > deletedId) --desc->m_Id;
        // The deleted child is erased before the others are lowered. In the other order, with
        // index 2, child 3 would become 2 and be erased as well.
        std::erase(desc->m_ChildList, index);
        for (std::int32_t& child : desc->m_ChildList)
            if (child > index) --child;
        // Children of the deleted description get parent -1 and so count as roots from now on.
        desc->m_ParentIndex = Renumbered(desc->m_ParentIndex, index);
    }
    for (SceneItem* item : scene.items) {
        if (!item) continue;
        // An item that used the deleted description stays in the scene, with -1 for both its
        // description index and identifier.
        item->m_MeshDescIndex = Renumbered(item->m_MeshDescIndex, index);
        item->m_MeshDescId = Renumbered(item->m_MeshDescId, deletedId);
    }
    for (Zelta::CompoundMeshRecord* compound : scene.compoundMeshes) {
        if (!compound) continue;
        // Members are erased before the rest are lowered, for the same reason as in the child
        // lists.
        std::erase_if(compound->m_Members, [index](const auto& m) { return m.meshDescIndex == index; });
        for (auto& member : compound->m_Members)
            if (member.meshDescIndex > index) --member.meshDescIndex;
    }

    // References by identifier.
    if (scene.record996) {
        for (auto* entry : scene.record996->listA)
            if (entry) RenumberBytes(entry->bytes.data() + kBindingReferenceOffset, deletedId);
        for (auto* entry : scene.record996->listB)
            if (entry) RenumberBytes(entry->bytes.data() + kBindingReferenceOffset, deletedId);
        for (auto* entry : scene.record996->listC)
            if (entry) RenumberBytes(entry->bytes.data() + kBindingReferenceOffset, deletedId);
    }
    for (Zelta::SceneKindedItem* process : scene.kindedItems) {
        // The tail is read as holding a reference only for this one kind; other kinds are left
        // untouched.
        if (!process ||
            GetInt(process->head.bytes.data() + Zelta::SceneKindedItem::kKindOffset) != kDescriptionProcessKind)
            continue;
        // Four bytes are read from offset 4, so a tail shorter than 8 bytes is skipped.
        if (process->tail.size() >= kDescriptionProcessReferenceOffset + 4)
            RenumberBytes(process->tail.data() + kDescriptionProcessReferenceOffset, deletedId);
    }
    for (Zelta::EmitterDescriptionRecord* emitter : scene.emitterDescriptions)
        if (emitter) emitter->m_ParticleMesh = Renumbered(emitter->m_ParticleMesh, deletedId);
    for (MeshDesc* desc : scene.meshDescs) {
        if (!desc) continue;
        for (auto& part : desc->m_PartList) {
            // Emitters in a part refer by identifier, while the joints of the same part refer by
            // index, hence the different second arguments.
            for (auto& emitter : part->m_EmitterList)
                emitter->m_CollisionFilter = Renumbered(emitter->m_CollisionFilter, deletedId);
            // Joints name their target description by index.
            for (auto& joint : part->m_JointList)
                if (joint) joint->m_TargetDescription = Renumbered(joint->m_TargetDescription, index);
        }
    }
}

// `inProgress` holds the descriptions whose deletion is under way further up, so that a child
// list naming one of them (a damaged file) cannot recurse for ever.
HRESULT DeleteMeshOf(SceneRecord& scene, MeshDesc* desc, std::uint8_t release, std::uint8_t keepIfUsed,
                     std::vector<MeshDesc*>& inProgress) {
    // Children go first, then the description itself. While they go, `desc` is still in the
    // scene's list, so RenumberReferences also corrects the child list being walked here.
    inProgress.push_back(desc);
    for (std::size_t p = 0; p < desc->m_ChildList.size();) {
        const std::int32_t childIndex = desc->m_ChildList[p];
        MeshDesc* child =
            InRange(childIndex, scene.meshDescs) ? scene.meshDescs[static_cast<std::size_t>(childIndex)] : nullptr;
        // Vegetation billboards, entries that name no description and descriptions already being
        // deleted are stepped over and stay in the list.
        if (!child || child->m_Kind == MeshDesc::kVegetationBillboard ||
            std::find(inProgress.begin(), inProgress.end(), child) != inProgress.end()) {
            ++p;
            continue;
        }
        // A child may survive because items still use it and `keepIfUsed` is set. The list then
        // keeps its size, and the walk has to step past that child.
        const std::size_t before = desc->m_ChildList.size();
        if (FAILED(DeleteMeshOf(scene, child, release, keepIfUsed, inProgress))) return E_FAIL;
        // A deleted child left the list; the entry now at p is the next one.
        if (desc->m_ChildList.size() == before) ++p;
    }
    inProgress.pop_back();

    // The position is looked up only now, because deleting children may have moved this
    // description down.
    const auto it = std::find(scene.meshDescs.begin(), scene.meshDescs.end(), desc);
    if (it == scene.meshDescs.end()) {
        sys::os::ShowMessage({L"WARNING - Mesh not found during delete", L"Warning", sys::os::MessageIcon::Warning,
                              sys::os::MessageButtons::Ok});
        return S_OK;
    }
    const auto index = static_cast<std::int32_t>(it - scene.meshDescs.begin());
    // A description in use is kept and still counts as success. Its unused children have already
    // gone by this point.
    if (keepIfUsed)
        for (const SceneItem* item : scene.items)
            if (item && item->m_MeshDescIndex == index) return S_OK;
    // The mesh is released before anything is freed here, so a failure leaves this description in
    // place, though children deleted earlier are gone.
    if (release)
        if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools())
            if (builder->ReleaseMeshDescriptionMesh(index) < 0) return E_FAIL;

    // The identifier is saved because it is needed after the description has been freed.
    const std::int32_t deletedId = desc->m_Id;
    // The builder tools get the pointer while it is still valid. The entry is then erased before
    // renumbering, which would otherwise walk into freed memory.
    if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) builder->ForgetMeshDescription(desc);
    FreeMeshDesc(desc);
    scene.meshDescs.erase(scene.meshDescs.begin() + index);
    RenumberReferences(scene, index, deletedId);

    scene.selectedItem = -1;
    std::int32_t current = -1;
    // Earlier indexes are stale now, so the current description is found afresh: the last one
    // still flagged as selected, or -1 if none is.
    for (std::int32_t i = scene.GetMeshDescCount() - 1; i >= 0 && current == -1; --i)
        if (scene.meshDescs[static_cast<std::size_t>(i)] &&
            scene.meshDescs[static_cast<std::size_t>(i)]->m_Selected == 1)
            current = i;
    scene.SetCurrentMeshDesc(current);
    if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) builder->GetBuilderState().m_SelectedMesh = -1;
    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
    return S_OK;
}

const EditorCallbackHolders* Holders() {
    zeIEditorServices* editor = GetEditorServices();
    return editor ? editor->GetCallbackHolders() : nullptr;
}

// Passes the item's address to the editor's callback, so it has to run before the item is freed.
// Without an editor nothing happens.
void NotifyItemDeleted(SceneItem* item) {
    if (const EditorCallbackHolders* h = Holders())
        CallHolder(h->meshSceneItemDeleted, reinterpret_cast<std::intptr_t>(item));
}

}  // namespace

// Adds a description, and optionally an item and a part, to the selection without clearing what
// was selected. Passing -1 for the item or the part means none. All arguments are checked before
// the first change, so a bad one leaves the scene untouched; the result is 0 either way.
std::int32_t SelectSceneItem(std::int32_t item, std::int32_t descIndex, std::int32_t partIndex) {
    SceneRecord* scene = CurrentScene();
    if (!scene || !InRange(descIndex, scene->meshDescs) || (item != -1 && !InRange(item, scene->items))) return 0;
    MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(descIndex)];
    if (!desc || (partIndex != -1 && !InRange(partIndex, desc->m_PartList))) return 0;
    SceneItem* selected = item >= 0 ? scene->items[static_cast<std::size_t>(item)] : nullptr;
    if (item >= 0 && !selected) return 0;

    g_SceneModified = 1;
    if (selected) scene->SetItemSelected(*selected, 1);
    scene->selectedItem = item;
    desc->m_Selected = 1;
    scene->SetCurrentMeshDesc(descIndex);
    Zelta::MeshPart* part = partIndex >= 0 ? desc->m_PartList[static_cast<std::size_t>(partIndex)].get() : nullptr;
    if (part) {
        part->m_Selected = 1;
        part->m_LinkMark = 0;
    }
    desc->m_SelectedPart = partIndex;

    // The builder and the palette follow only a full choice of item and part; with either missing
    // they keep their earlier values.
    if (selected && part) {
        if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) {
            BuilderState& state = builder->GetBuilderState();
            // The part's offset is added to the item's position: an offset of 2 on an item at 10
            // gives 12. The item's own rotation and scale do not enter.
            const Zelta::Vec3 position(part->m_Offset.x + selected->m_Position.x,
                                       part->m_Offset.y + selected->m_Position.y,
                                       part->m_Offset.z + selected->m_Position.z);
            // Parts store degrees, while the builder state works in radians.
            const Zelta::Vec3 rotation(part->m_Rotation.x * Zelta::kDegreesToRadians,
                                       part->m_Rotation.y * Zelta::kDegreesToRadians,
                                       part->m_Rotation.z * Zelta::kDegreesToRadians);
            // The reference copies receive the same values, so the builder starts with no
            // difference between the two sets.
            state.m_Position = state.m_PositionRef = position;
            state.m_Scale = state.m_ScaleRef = part->m_Scale;
            state.m_Rotation = state.m_RotationRef = rotation;
            state.m_TextureScale[0] = part->m_Tiling[0];
            state.m_TextureScale[1] = part->m_Tiling[1];
            state.m_SelectedMesh = descIndex;
            state.m_SelectedPart = partIndex;
            state.m_SelectedItem = item;
            // The scene material whose engine material the description's mesh draws with.
            Zelta::zeIMaterial* drawn = nullptr;
            if (auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(desc->m_Mesh))
                if (mesh->GetMeshGroupCount() > 0)
                    if (Zelta::Mesh::zeIMeshGroup* group = mesh->GetMeshGroup(0)) drawn = group->GetMaterial();
            // Index 0 remains when the mesh has no group or when its material is not among the
            // scene's.
            state.m_MaterialIndex = 0;
            for (std::size_t i = 0; drawn && i < scene->materials.size(); ++i)
                if (scene->materials[i] && scene->materials[i]->m_Material == drawn) {
                    state.m_MaterialIndex = static_cast<std::int32_t>(i);
                    break;
                }
        }
        RefreshBuilderMotionPivot();
        if (zeIToolWindows* tools = GetToolWindows()) {
            EditorToolState& choices = tools->ToolChoices();
            // An item without engine objects counts as having terrain binding 0.
            const std::int32_t binding = selected->m_Objects ? selected->m_Objects->m_TerrainBinding : 0;
            if (binding != choices.terrainBinding) {
                choices.terrainBinding = binding;
                tools->RedrawEditPalette();
            }
            if (selected->m_Bolted != choices.boltState) {
                choices.boltState = selected->m_Bolted;
                tools->RedrawEditPalette();
            }
        }
    }

    // The light dialog lists the description's part lights; the last part says whether one of
    // them is selected.
    scene->partLights.clear();
    for (const auto& p : desc->m_PartList) {
        // The list borrows the lights; the parts still own them. The pointers hold only as long as
        // this description and its lights exist.
        for (const auto& light : p->m_LightList) scene->partLights.push_back(light.get());
        scene->selectedLight = p->m_LightList.empty() ? -1 : 0;
    }
    if (zeIToolWindows* tools = GetToolWindows()) tools->RefreshLightDialog();
    RefreshMeshPage();
    return 0;
}

// Walks all items once and applies the mode to each. Hits go through SelectItem, so the last one
// selected ends up as the scene's selected item.
std::int32_t SelectSceneItems(std::int32_t mode, const std::wstring& name) {
    SceneRecord* scene = CurrentScene();
    if (!scene) return 0;
    // Holding Control adds to the existing selection. Otherwise everything is cleared first,
    // including the builder transform.
    if (!IsKeyDown(sys::input::VK_CONTROL)) ClearSceneSelection(1);
    g_SceneModified = 1;
    for (std::int32_t i = 0; i < scene->GetItemCount(); ++i) {
        SceneItem* item = scene->items[static_cast<std::size_t>(i)];
        if (!item) continue;
        switch (mode) {
            case kSelectByName:
                // The match is on the start of the name and respects case; an empty name matches
                // every item.
                if (item->m_Name.starts_with(name)) SelectItem(*scene, i);
                break;
            case kSelectInvert:
                if (item->Selected() == 1) {
                    scene->SetItemSelected(*item, 0);
                    // The scene's selected item and current description are given up only if they
                    // are the ones being unselected here.
                    if (scene->selectedItem == i) scene->selectedItem = -1;
                    if (InRange(item->m_MeshDescIndex, scene->meshDescs)) {
                        if (scene->GetCurrentMeshDesc() == item->m_MeshDescIndex) scene->SetCurrentMeshDesc(-1);
                        if (MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)])
                            desc->m_Selected = 0;
                    }
                } else {
                    SelectItem(*scene, i);
                }
                break;
            case kSelectAll: SelectItem(*scene, i); break;
            default: break;
        }
    }
    RefreshMeshPage();
    return 0;
}

// Clears the flags on items, descriptions and parts along with the scene's current indexes. With
// `resetBuilder` at 0 the builder transform and its dialogs stay as they are.
std::int32_t ClearSceneSelection(std::uint8_t resetBuilder) {
    SceneRecord* scene = CurrentScene();
    if (!scene) return 0;
    g_SceneModified = 1;
    scene->ClearItemSelection();
    scene->selectedItem = -1;
    for (MeshDesc* desc : scene->meshDescs) {
        if (!desc) continue;
        desc->m_Selected = 0;
        for (auto& part : desc->m_PartList) part->m_Selected = 0;
    }
    scene->SetCurrentMeshDesc(-1);
    if (resetBuilder) ResetBuilderTransform();
    return 0;
}

// Deletes the selected items except object map items. The index advances only past items that
// stay, because FreeItemAt moves the next one into the same place.
HRESULT DeleteSelectedSceneItems() {
    SceneRecord* scene = CurrentScene();
    if (!scene) return S_OK;
    for (std::size_t i = 0; i < scene->items.size();) {
        SceneItem* item = scene->items[i];
        if (!item || item->Selected() != 1 || IsObjectMapItem(*item)) {
            ++i;
            continue;
        }
        // The first compound mesh that has the item's description as a member goes too.
        // DeleteCompoundMesh works on the current index, so that is set first; the item list is
        // not touched by it.
        for (std::size_t c = 0; c < scene->compoundMeshes.size(); ++c)
            if (scene->compoundMeshes[c] && scene->compoundMeshes[c]->FindMember(item->m_MeshDescIndex)) {
                scene->currentCompoundMesh = static_cast<std::int32_t>(c);
                DeleteCompoundMesh();
                break;
            }
        // The order matters: the callback and the release both need the living item, and
        // FreeItemAt destroys it.
        NotifyItemDeleted(item);
        // A failure stops the loop midway. Items handled before it stay deleted, and the selected
        // index is not worked out again.
        if (ReleaseItemObjects(*scene, *item) < 0) return E_FAIL;
        FreeItemAt(*scene, i);
    }
    scene->selectedItem = LastSelectedItem(*scene);
    ResetBuilderTransform();
    if (zeIEditorServices* editor = GetEditorServices(); editor && editor->GetMeshPage() == 3)
        editor->ReinitMeshDialog();
    return S_OK;
}

// Removes only object map items, either those of one description or, with -1, all of them. Nothing
// happens unless the scene has a valid current description, and no deletion callback is sent.
HRESULT RemoveObjectMapItems(std::int32_t meshIndex) {
    SceneRecord* scene = CurrentScene();
    if (!scene || !InRange(scene->GetCurrentMeshDesc(), scene->meshDescs)) return S_OK;
    if (MeshDesc* current = scene->meshDescs[static_cast<std::size_t>(scene->GetCurrentMeshDesc())])
        current->m_Selected = 1;
    for (std::size_t i = 0; i < scene->items.size();) {
        SceneItem* item = scene->items[i];
        if (!item || !IsObjectMapItem(*item) || (meshIndex != -1 && item->m_MeshDescIndex != meshIndex)) {
            ++i;
            continue;
        }
        if (ReleaseItemObjects(*scene, *item) < 0) return E_FAIL;
        FreeItemAt(*scene, i);
    }
    return S_OK;
}

// Deletes one item given by pointer. After success the pointer must not be used again if the item
// was in the scene's list, since FreeItemAt has freed it.
HRESULT DeleteSceneItem(SceneItem* item) {
    SceneRecord* scene = CurrentScene();
    if (!scene || !item || IsObjectMapItem(*item)) return S_OK;
    if (const EditorCallbackHolders* h = Holders())
        CallHolder(h->sceneItemRemoved, reinterpret_cast<std::intptr_t>(item));
    if (ReleaseItemObjects(*scene, *item) < 0) return E_FAIL;
    const auto it = std::find(scene->items.begin(), scene->items.end(), item);
    if (it != scene->items.end()) FreeItemAt(*scene, static_cast<std::size_t>(it - scene->items.begin()));
    scene->selectedItem = LastSelectedItem(*scene);
    return S_OK;
}

// Works in two passes, first the items of every selected description, then the descriptions
// themselves. The order is needed because DeleteMesh is told to keep descriptions that items still
// use.
HRESULT DeleteMeshWithItems() {
    SceneRecord* scene = CurrentScene();
    if (!scene || !InRange(scene->GetCurrentMeshDesc(), scene->meshDescs)) return S_OK;
    for (std::int32_t d = 0; d < scene->GetMeshDescCount(); ++d) {
        MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(d)];
        if (!desc || desc->m_Selected != 1) continue;
        for (std::size_t i = 0; i < scene->items.size();) {
            SceneItem* item = scene->items[i];
            // Removing items does not move descriptions, so `d` stays valid through the inner
            // loop. Object map items are taken here as well.
            if (!item || item->m_MeshDescIndex != d) {
                ++i;
                continue;
            }
            NotifyItemDeleted(item);
            if (ReleaseItemObjects(*scene, *item) < 0) return E_FAIL;
            FreeItemAt(*scene, i);
        }
    }
    // Roots are gathered as pointers because each deletion shifts the indexes. A selected
    // description that has a parent is not a root and goes only along with that parent.
    std::vector<MeshDesc*> roots;
    for (MeshDesc* desc : scene->meshDescs)
        if (desc && desc->m_ParentIndex == -1 && desc->m_Selected == 1) roots.push_back(desc);
    for (MeshDesc* desc : roots) {
        // A damaged child list may have taken an earlier root with it.
        if (std::find(scene->meshDescs.begin(), scene->meshDescs.end(), desc) == scene->meshDescs.end()) continue;
        if (const EditorCallbackHolders* h = Holders())
            CallHolder(h->meshItemDeleted, reinterpret_cast<std::intptr_t>(desc));
        // A child that items still use survives its root, and its parent index becomes -1 through
        // RenumberReferences.
        if (FAILED(DeleteMesh(desc, 1, 1))) return E_FAIL;
    }
    return S_OK;
}

// Starts the recursion with an empty list of deletions under way. With no scene or no description
// there is nothing to do, and that counts as success.
HRESULT DeleteMesh(MeshDesc* desc, std::uint8_t release, std::uint8_t keepIfUsed) {
    SceneRecord* scene = CurrentScene();
    if (!scene || !desc) return S_OK;
    std::vector<MeshDesc*> inProgress;
    return DeleteMeshOf(*scene, desc, release, keepIfUsed, inProgress);
}

// Deletes the compound mesh at the scene's current index and returns 1 whatever happens, so
// callers cannot tell from the result whether one was deleted.
std::int32_t DeleteCompoundMesh() {
    SceneRecord* scene = CurrentScene();
    if (!scene || scene->currentCompoundMesh == -1) return 1;
    if (!InRange(scene->currentCompoundMesh, scene->compoundMeshes)) {
        sys::os::ShowError(L"Unable to find CompoundMesh to delete", L"Zelta Error");
    } else {
        const auto index = static_cast<std::size_t>(scene->currentCompoundMesh);
        delete scene->compoundMeshes[index];
        scene->compoundMeshes.erase(scene->compoundMeshes.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // After a deletion in the middle the same index names the next compound mesh. Deleting index 2
    // of 3 leaves 2 entries, so the index moves to 1; deleting the only one gives -1.
    if (!InRange(scene->currentCompoundMesh, scene->compoundMeshes))
        scene->currentCompoundMesh = static_cast<std::int32_t>(scene->compoundMeshes.size()) - 1;
    if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) builder->RefreshBuilderDialog();
    return 1;
}
