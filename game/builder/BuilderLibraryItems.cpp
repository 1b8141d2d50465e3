// A library item taken into the scenery builder while it places objects: the item's models become
// the builder's object list 6, a train's wheels fitted to the current coaster's track.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Process.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/TrainFile.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/LibraryRequest.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/BuilderState.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/editing/SceneItemSelection.h"
#include "game/track/Coaster.h"
#include "game/track/TrackStyle.h"
#include "sys/os/Text.h"

namespace {

// Part types as the builder numbers them, from 1. The range test in NameTrainParts needs the axle
// and the four wheels to stay consecutive.
constexpr std::int32_t kAxel = 3, kWheelTop = 4, kWheelBottom = 5, kWheelOuter = 6, kWheelInner = 7;

// A train whose parts carry one of these in a name is built for the other side: its offsets mirror.
bool Mirrored(const std::vector<Zelta::MeshDesc*>& descs) {
    for (const Zelta::MeshDesc* desc : descs) {
        if (!desc) continue;
        // Lowered first, so the marks match in either case. One matching description mirrors the
        // whole train.
        const std::wstring name = sys::os::AsciiLower(desc->m_Name);
        for (const wchar_t* mark : {L"_wor", L"_wir", L"_axr"})
            if (name.find(mark) != std::wstring::npos) return true;
    }
    return false;
}

// Null for a missing instance or an index past its groups, which callers test for. The index must
// not be negative.
Zelta::zeIGroup* Group(Zelta::zeIInstance* instance, int index) {
    return instance && index < instance->GetGroupCount() ? instance->GetGroup(index) : nullptr;
}

// The mesh must be the one that created the instance. A null world skips the event step, which
// suits instances that were never registered as processes.
void DeleteInstance(Zelta::zeIEntity* mesh, Zelta::zeIInstance* instance, Zelta::zeIEventManager* world) {
    if (!mesh || !instance) return;
    if (world)
        if (auto* process = dynamic_cast<Zelta::zeIProcess*>(instance)) {
            // Carried out at the next housekeeping, which must not find the instance gone.
            world->ReleaseProcessEvents(process);
            world->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        }
    mesh->DeleteInstance(instance);
}

}  // namespace

void zeGame::RefreshModelPanes(bool resetMotion) {
    zeIEditorServices* editor = GetEditorServices();
    if (!editor) return;
    if (resetMotion) editor->ResetMotionPane();
    editor->RefreshCarMeshLists();
    editor->RefreshToolDialogs();
}

// Returns 1 whatever happens. An index outside the list, such as the negative load-only form,
// returns before any tool or selection is touched. Otherwise the tools are put away, the item is
// loaded if needed, and its descriptions go to NameTrainParts.
std::int32_t zeGame::AddLibraryItemToBuilder(std::intptr_t argument) {
    const auto* request = reinterpret_cast<const zeLibraryRequest*>(argument);
    auto* items = request ? reinterpret_cast<std::vector<Zelta::zeTrainFile>*>(request->items) : nullptr;
    if (!items || request->index < 0 || request->index >= static_cast<std::int32_t>(items->size())) return 1;
    Zelta::zeTrainFile& item = (*items)[static_cast<std::size_t>(request->index)];
    Zelta::SceneRecord* scene = CurrentScene();
    if (scene) ClearSceneSelection(1);
    SelectSupportPiece(nullptr, 1);
    m_PendingCoaster = -1;
    PutBrushAndLightsAway();
    // The transform mode is held both in the tool choices and in the game, so the two are reset
    // together.
    if (zeIToolWindows* tools = GetToolWindows()) tools->ToolChoices().transformMode = 0;
    m_TransformMode = 0;

    // Loading has to come before the description list is read below; an item already loaded is
    // reused as it stands.
    if (!item.m_Loaded) {
        LoadCoasterItem(item);
        RefreshModelPanes(scene != nullptr);
    }
    // A file that gave no descriptions leaves the builder as it was: only the tools were reset.
    std::vector<Zelta::MeshDesc*> descs;
    // The item stores indices into the current scene's descriptions. Those outside the scene's
    // range are dropped, and a null entry can still get through, so later code tests each pointer.
    if (scene)
        for (const std::int32_t index : item.m_MeshDescList)
            if (index >= 0 && index < scene->GetMeshDescCount())
                descs.push_back(scene->meshDescs[static_cast<std::size_t>(index)]);
    zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
    if (descs.empty() || !builder) {
        if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
        return 1;
    }

    // A train rides the current coaster's train preview on its track style's wheel fit.
    Zelta::Spline::zeIFollowSpline* follower = nullptr;
    // These stay 0 when the coaster has no valid track style, while the follower may still be set.
    // Anything that is not a train keeps a null follower and is not carried along the preview.
    float clearance = 0.0f, offset = 0.0f;
    if (descs.front() && descs.front()->m_Usage == 1 && m_CurrentCoaster >= 0 &&
        m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size()))
        if (const zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]) {
            follower = coaster->m_ExtraFollower;
            const std::int32_t style = coaster->m_Settings.m_TrackStyle;
            if (style >= 0 && style < static_cast<std::int32_t>(m_TrackStyles.size()))
                if (const zeTrackStyle* track = m_TrackStyles[static_cast<std::size_t>(style)]) {
                    clearance = track->m_WheelClearance;
                    offset = track->m_WheelOffset;
                }
        }
    // The objects must be in the list before the dialog is switched to it and re-initialised.
    NameTrainParts(descs, *builder, follower, clearance, offset);
    if (scene) {
        builder->SelectShape(BuilderState::kLoadedObjects);
        builder->ReinitBuilderDialog();
    }
    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
    return 1;
}

// Rebuilds the loaded-object list in three steps: drop the old instances, create a preview and a
// world instance for each usable description while measuring them, then shift the pivots. The
// caller passes the track style's wheel clearance as c and its wheel offset as g. Returns 1 on
// every path.
int zeGame::NameTrainParts(const std::vector<Zelta::MeshDesc*>& descs, zeISceneryBuilderTools& builder,
                           Zelta::Spline::zeIFollowSpline* follower, float c, float g) {
    if (!CurrentScene()) return 1;
    BuilderState& state = builder.GetBuilderState();
    // Kept before being overwritten, because the old follower must release the old instances
    // further down.
    Zelta::Spline::zeIFollowSpline* previous = state.m_TrainFollower;
    state.m_TrainFollower = follower;
    // An inverted box, so the first measured corner replaces both ends.
    Zelta::Vec3 low(1000000.0f, 1000000.0f, 1000000.0f), high(-1000000.0f, -1000000.0f, -1000000.0f);
    bool rebuilt = false;

    // The first description without a parent stands for the whole item: its usage decides whether
    // this is a train, and its mesh and first part decide the wheel fit.
    const auto top = std::find_if(descs.begin(), descs.end(),
                                  [](const Zelta::MeshDesc* desc) { return desc && desc->m_ParentIndex == -1; });
    if (top == descs.end()) return 1;
    const Zelta::MeshDesc& head = **top;
    const bool train = head.m_Usage == 1;

    // The wheels' and axles' offset from the car, by the part type of the car's first part.
    float dx = 0.0f, dy = 0.0f;
    if (train) {
        float hx = 0.0f, hy = 0.0f;
        if (auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(head.m_Mesh); mesh && mesh->GetMeshGroupCount() > 0)
            if (Zelta::Mesh::zeIMeshGroup* group = mesh->GetMeshGroup(0))
                if (Zelta::Mesh::zeIMeshData* data = group->GetMeshData())
                    if (const Zelta::BoundingBox* box = data->GetBoundingBox()) {
                        // Half the car part's width and height, reduced to 80 percent: a box 1
                        // unit high gives 0.4. Without a mesh or box both stay 0, and only the
                        // clearance and offset count.
                        hx = (box->max.x - box->min.x) * 0.5f * 0.8f;
                        hy = (box->max.y - box->min.y) * 0.5f * 0.8f;
                    }
        const std::int32_t type = head.m_PartList.empty() ? 0 : head.m_PartList.front()->m_PartType;
        // With hy 0.4, c 0.1 and g 0.5, an unmirrored top wheel gets dx -0.5 and dy 0.5, and a
        // bottom wheel dy -0.5. Outer and inner wheels keep dy 0 and add or subtract hx + c on top
        // of this sideways offset. Other part types are not shifted.
        if (type >= kAxel && type <= kWheelInner) dx = Mirrored(descs) ? g : -g;
        if (type == kWheelTop) dy = hy + c;
        if (type == kWheelBottom) dy = -(hy + c);
        if (type == kWheelOuter) dx += hx + c;
        if (type == kWheelInner) dx -= hx + c;
    }

    // The list is taken by reference below, so the outer vector must reach its full size first.
    if (state.m_ObjectLists.size() < static_cast<std::size_t>(BuilderState::kListCount))
        state.m_ObjectLists.resize(BuilderState::kListCount);
    std::vector<EditorInstanceRecord>& list = state.m_ObjectLists[BuilderState::kLoadedObjects];
    Zelta::Spline::zeFollowerList followers;
    const Zelta::Vec3 zero(0, 0, 0), one(1, 1, 1);
    for (Zelta::MeshDesc* desc : descs) {
        // Skipping descriptions without parts also keeps the part count used as a divisor below
        // from being zero.
        if (!desc || desc->m_PartList.empty() || !desc->m_Mesh) continue;
        // The old objects go only once a usable description turns up, so an item with none leaves
        // the list as it was.
        if (!rebuilt) {
            // The preview follow spline carried the old objects: it lets them go before they do,
            // when it still belongs to a coaster of the scene.
            if (previous)
                for (const zeCoaster* coaster : m_CoasterList)
                    if (coaster && coaster->m_ExtraFollower == previous) {
                        previous->SetFollowers({});
                        break;
                    }
            for (EditorInstanceRecord& record : list) {
                // The record's mesh pointer is null when the mesh was not a static one, so the
                // source description's mesh is the fallback.
                Zelta::zeIEntity* mesh = record.m_pMesh ? record.m_pMesh
                                                        : (record.m_SourceDesc ? record.m_SourceDesc->m_Mesh : nullptr);
                DeleteInstance(mesh, record.m_pInstance, m_WorldEvents);
                DeleteInstance(mesh, record.m_pInstance2, m_WorldEvents);
            }
            list.clear();
            rebuilt = true;
        }
        // Each description gets two instances: the preview one is later centred on the origin, and
        // the world one is measured, registered for events and carried by the follower.
        Zelta::zeIInstance* preview = desc->m_Mesh->CreateInstance(L"Square Preview Instance", zero, one, zero, 0);
        Zelta::zeIInstance* world = desc->m_Mesh->CreateInstance(L"Square Preview Instance", zero, one, zero, 0);
        if (!preview || !world) {
            // Neither instance has been registered yet, so no event manager is passed. The call
            // ignores whichever of the two is null.
            DeleteInstance(desc->m_Mesh, preview, nullptr);
            DeleteInstance(desc->m_Mesh, world, nullptr);
            continue;
        }
        preview->UpdateTransform();
        world->UpdateTransform();
        EditorInstanceRecord record;
        record.m_MaterialIndex = -1;
        record.m_pMesh = dynamic_cast<Zelta::Mesh::zeIStaticMesh*>(desc->m_Mesh);
        record.m_pInstance = preview;
        record.m_pInstance2 = world;
        record.m_ObjectType = 0;
        record.m_PartType = EditorInstanceRecord::kFrame;
        record.m_SourceDesc = desc;
        list.push_back(record);

        const std::size_t parts = desc->m_PartList.size();
        for (int gi = 0; gi < preview->GetGroupCount(); ++gi) {
            Zelta::zeIGroup* previewGroup = preview->GetGroup(gi);
            Zelta::zeIGroup* worldGroup = Group(world, gi);
            if (!previewGroup) continue;
            for (int k = 0; k < previewGroup->GetElementCount(); ++k) {
                // Parts repeat when a group has more elements than the description has parts: with
                // 3 parts, element 4 takes part 1.
                const Zelta::MeshPart& part = *desc->m_PartList[static_cast<std::size_t>(k) % parts];
                for (Zelta::zeIGroup* group : {previewGroup, worldGroup}) {
                    // The world instance may have fewer groups or elements than the preview, whose
                    // counts drive these loops.
                    if (!group || k >= group->GetElementCount()) continue;
                    Zelta::zeIElement* element = group->GetElement(k);
                    element->SetPair(part.m_Tiling[0], part.m_Tiling[1]);
                    element->SetColour(part.m_Colour.x, part.m_Colour.y, part.m_Colour.z, part.m_Colour.w);
                }
            }
        }
        if (follower) {
            // Made only when there is a spline to receive it; the whole list is handed over after
            // the loop.
            auto* record = new Zelta::Spline::zeFollowSplineInstance();
            record->target = world;
            followers.push_back(record);
        }
        // Only the first group is measured, and no further than the part count. This happens
        // before the wheel offsets are applied, so they do not affect the centring.
        if (Zelta::zeIGroup* group = Group(world, 0))
            for (int k = 0; k < std::min(static_cast<int>(parts), group->GetElementCount()); ++k)
                if (const Zelta::BoundingBox* box = group->GetElement(k)->GetWorldBoundingBox())
                    for (const Zelta::Vec3& corner : {box->min, box->max}) {
                        low = {std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z)};
                        high = {std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z)};
                    }
        // Only the world instance is registered, and only if it is a process. Housekeeping is
        // dispatched at once, as it is when an instance is released.
        if (m_WorldEvents) {
            if (auto* process = dynamic_cast<Zelta::zeIProcess*>(world)) m_WorldEvents->AddProcess(process);
            m_WorldEvents->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        }
    }
    if (follower) {
        // Set in one call after the loop, so the spline gets every new instance together. The list
        // is empty if no description was usable.
        follower->SetFollowers(followers);
        follower->Update(0);
    }
    // Nothing was measured, so the box is still inverted, and the list holds old objects whose
    // pivots must not be shifted again.
    if (!rebuilt) return 1;

    // The preview stands centred on the builder's origin with its lowest point at height 0.
    const float cx = low.x + (high.x - low.x) / 2.0f, cz = low.z + (high.z - low.z) / 2.0f;
    for (EditorInstanceRecord& record : list) {
        Zelta::zeIGroup* world = Group(record.m_pInstance2, 0);
        Zelta::zeIGroup* preview = Group(record.m_pInstance, 0);
        for (int k = 0; world && k < world->GetElementCount(); ++k) {
            // The wheel fit goes on the world instance alone, while the centring goes on the
            // preview alone. Both add to the current pivot, so they may run only once on each new
            // instance.
            if (train) {
                Zelta::zeIElement* element = world->GetElement(k);
                const Zelta::Vec3 at = *element->GetPivotOffset();
                element->SetPivotOffset(at.x + dx, at.y + dy, at.z);
            }
            if (preview && k < preview->GetElementCount()) {
                Zelta::zeIElement* element = preview->GetElement(k);
                const Zelta::Vec3 at = *element->GetPivotOffset();
                element->SetPivotOffset(at.x - cx, at.y - low.y, at.z - cz);
            }
        }
    }
    // Outside the two placing modes the new objects are kept but hidden. While placing, the
    // current list is selected again and the state's transform is put on its objects.
    if (state.m_Mode != BuilderState::kPlace && state.m_Mode != BuilderState::kPlaceThenEdit) {
        for (EditorInstanceRecord& record : list)
            for (Zelta::zeIInstance* instance : {record.m_pInstance, record.m_pInstance2})
                if (instance) instance->SetVisible(0);
    } else {
        builder.SelectShape(state.m_CurrentList);
        builder.ApplyObjectTransforms();
    }
    return 1;
}
