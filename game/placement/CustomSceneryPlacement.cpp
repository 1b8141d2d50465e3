// A click on an object library's item: its file loaded into the scene once, then its objects left
// pending at the cursor, or attached to a path node (stations and path structures), or handed to
// the path-object tool or the scenery builder.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/TrainFile.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/LibraryFolder.h"
#include "game/bridge/LibraryRequest.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/BuilderState.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/editing/SceneItemSelection.h"
#include "game/track/Coaster.h"
#include "game/track/TrackBlock.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"

namespace {

using Zelta::Vec3;
using Files = std::vector<Zelta::zeTrainFile>;

// The library entries this placement tells apart (zeIEditorServices' order).
constexpr std::int32_t kTrainLibrary = 0, kFlatRides = 2, kLightLibrary = 3, kParticlesLibrary1 = 4,
                       kBuildSetLibrary1 = 6, kFirstArchitectural = 10, kLastArchitectural = 14,
                       kPathObjectsLibrary = 15, kPathStructureLibrary = 16;

// Lists are matched by address, not by content, so a request must carry a pointer to the very
// vector inside the folder tree; a copy with equal items would not be found. Subfolders are
// searched recursively, and a null folder holds nothing.
bool HoldsFiles(const LibraryFolder* folder, const Files* files) {
    if (!folder) return false;
    if (&folder->files == files) return true;
    return std::any_of(folder->subFolders.begin(), folder->subFolders.end(),
                       [&](const LibraryFolder& sub) { return HoldsFiles(&sub, files); });
}

// The library entry whose System or Custom folders hold the list; -1 for none.
std::int32_t LibraryOf(const Files* files) {
    zeIEditorServices* editor = GetEditorServices();
    if (!editor || !files) return -1;
    // Entries are tried from 0 up to and including the station entry, and the first one whose
    // folders hold the list wins.
    for (std::int32_t entry = 0; entry <= zeIEditorServices::kStationLibraryEntry; ++entry)
        if (HoldsFiles(editor->GetLibraryTree(entry), files) || HoldsFiles(editor->GetLibraryList(entry), files))
            return entry;
    return -1;
}

// The path-object tool's kind for a library's items; 0 for libraries it does not take.
std::int32_t PathObjectToolKind(std::int32_t entry) {
    switch (entry) {
        case kPathObjectsLibrary: return 1;
        case kLightLibrary: return 2;
        case kParticlesLibrary1: return 3;
        case kBuildSetLibrary1: return 4;
        default: return 0;
    }
}

// Libraries whose objects are placed once per click; the others stamp a further copy.
bool EndsOnSecondClick(std::int32_t entry) {
    // Placing on the second click ends the placement for trains, flat rides and entries 10 to 14.
    // For the rest, including -1 for an unknown list, the second click also starts another copy.
    return entry == kTrainLibrary || entry == kFlatRides ||
           (entry >= kFirstArchitectural && entry <= kLastArchitectural);
}

}  // namespace

// Returns true when the path-object pane is visible, even if there are no tool windows to update.
// With no preset selected (a negative selection) the kind and name pick one; otherwise only the
// name is replaced and toolKind has no effect.
bool HandToPathObjectTool(std::int32_t toolKind, const std::wstring& name) {
    zeIEditorServices* editor = GetEditorServices();
    if (!editor || !editor->IsPathObjectPaneVisible()) return false;
    if (zeIToolWindows* tools = GetToolWindows()) {
        if (tools->PathObjectSelection() < 0)
            tools->SelectPathObjectPreset(toolKind, name);
        else
            tools->SetPathObjectName(name);
    }
    return true;
}

// The argument is a zeLibraryRequest pointer carried as an integer. Its index also encodes the
// type of request: below zero only loads, 0 to 9999 is an ordinary click, and 10000 or more asks
// for the scenery builder. Each path returns 1 except the handoff to AddLibraryItemToBuilder,
// whose result is passed on.
std::int32_t zeGame::PlaceCustomScenery(std::intptr_t libraryRequest) {
    auto* request = reinterpret_cast<zeLibraryRequest*>(libraryRequest);
    if (!request) return 1;
    auto* files = reinterpret_cast<Files*>(request->items);
    // The delay holds back repeated clicks; a load-only request is no click, and a path binding
    // its objects right after a click must still get its item.
    if (request->index >= 0) {
        if (m_PlaceDelayFrames > 0) return 1;
        m_PlaceDelayFrames = 3;
    }

    zeIEditorServices* editor = GetEditorServices();
    zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
    if (request->index >= 10000) {
        // The offset is taken off in the request itself, so an index of 10004 becomes 4 for the
        // builder, for the code below and for the owner of the request.
        request->index -= 10000;
        const Zelta::SceneRecord* scene = CurrentScene();
        // Without a visible builder pane, or a scene with a current compound mesh, there is
        // nothing to add the item to. The user is asked first, and any answer but Yes ends the
        // click before anything is loaded.
        if (!editor || !editor->IsBuilderPaneVisible() || !scene || scene->currentCompoundMesh < 0) {
            const sys::os::MessageResult answer =
                sys::os::ShowMessage({L"Create New Custom Scenery?", L"Custom Scenery", sys::os::MessageIcon::Question,
                                      sys::os::MessageButtons::YesNo});
            if (answer != sys::os::MessageResult::Yes) return 1;
            OnEditorCommand(9);
        } else if (builder && builder->GetBuilderState().m_Mode != BuilderState::kPlace) {
            builder->PressBuilderButton(1035);
        }
    }
    if (builder) {
        // The mode is read after the steps above, since they may have changed it. The test covers
        // ordinary clicks too: while the builder is in either placing mode it takes the item and
        // nothing below runs.
        const std::int32_t mode = builder->GetBuilderState().m_Mode;
        if (mode == BuilderState::kPlace || mode == BuilderState::kPlaceThenEdit)
            return AddLibraryItemToBuilder(libraryRequest);
    }

    const bool loadOnly = request->index < 0;
    // Load-only requests store item n as -1 - n, so that item 0 can be expressed as well: -1 means
    // item 0 and -4 means item 3. The result cannot be negative, so only the upper bound needs a
    // check.
    const std::int32_t itemIndex = loadOnly ? -1 - request->index : request->index;
    if (!files || itemIndex >= static_cast<std::int32_t>(files->size())) return 1;
    // This is a reference into the folder's own vector, so nothing called below may add to or
    // remove from that list while the item is in use.
    Zelta::zeTrainFile& item = (*files)[static_cast<std::size_t>(itemIndex)];
    const std::int32_t library = LibraryOf(files);

    if (!loadOnly)
        if (const std::int32_t toolKind = PathObjectToolKind(library);
            toolKind != 0 && editor && editor->IsPathObjectPaneVisible()) {
            // The tool needs only the item's name, so the file is not loaded here. Clearing the
            // delay lets the next click through at once.
            m_PlaceDelayFrames = 0;
            HandToPathObjectTool(toolKind, item.m_Name);
            return 1;
        }

    // Stations and structures stand at a node of the current path: the selected first node while
    // it is bare, otherwise a node appended for them.
    const std::int32_t attachment = loadOnly ? -1
                                             : (library == zeIEditorServices::kStationLibraryEntry ? 0
                                                : library == kPathStructureLibrary                 ? 1
                                                                                                   : -1);
    // Attachment is 0 for a station, 1 for a path structure and -1 for everything else. The node
    // stays null for -1, and the code below tests it to choose between attaching an object and
    // leaving it pending.
    zeTrackPiece* node = nullptr;
    if (attachment >= 0) {
        if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
            !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
            return 1;
        zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
        const auto selected = std::find_if(coaster->m_TrackPieceList.begin(), coaster->m_TrackPieceList.end(),
                                           [](const zeTrackPiece* p) { return p && p->m_MarkerState == 1; });
        // The selected piece is reused only if it is the first in the list and has nothing
        // attached. A station may use it whichever item was clicked, a structure only with item 0;
        // structure item 3 gets an appended node even when the first one is bare.
        if (selected != coaster->m_TrackPieceList.end() && selected == coaster->m_TrackPieceList.begin() &&
            (*selected)->m_AttachedItems.empty() && (attachment == 0 || itemIndex == 0)) {
            node = *selected;
        } else {
            PlacePathPiece(14);
            // The coaster is looked up again because placing a piece may change the current
            // coaster or the list. The last piece in the list is then taken as the node.
            coaster = m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size())
                          ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                          : nullptr;
            if (coaster && !coaster->m_TrackPieceList.empty()) node = coaster->m_TrackPieceList.back();
        }
        if (!node) return 1;
    }

    // A repeat is a click on the same index of the same list, compared by address, as the one now
    // pending. It keeps the pending rotation and scale, so the next copy starts out like the last;
    // any other request drops the pending objects and resets both.
    const bool repeat = m_PendingLibraryKind == 1 && request->index == m_PendingLibraryIndex &&
                        static_cast<void*>(files) == m_PendingLibraryData;
    if (!m_PendingObjects.empty() && !repeat) DropPendingPlacement();
    if (!repeat) {
        m_SelectionLock = 0;
        m_PendingRotation = m_PendingRotationSum = Vec3(0, 0, 0);
        // Lights start at three times their size, all other items at 1.
        const float scale = library == kLightLibrary ? 3.0f : 1.0f;
        m_PendingScale = m_PendingScaleSum = Vec3(scale, scale, scale);
        m_PendingLibraryData = nullptr;
    }

    // Tools off; an attachment keeps the node it was given selected.
    if (CurrentScene()) ClearSceneSelection(1);
    if (!loadOnly && attachment < 0) SelectTrackPiece(nullptr, 1, 1);
    SelectSupportPiece(nullptr, 1);
    m_PendingCoaster = -1;
    PutBrushAndLightsAway();
    Zelta::SceneRecord* scene = CurrentScene();
    if (zeIToolWindows* tools = GetToolWindows()) tools->ToolChoices().transformMode = 0;
    SetTransformMode(0);

    // Loading must come before the mesh list is read below. A load-only request has done its main
    // work here, as it creates no objects.
    if (!item.m_Loaded) {
        LoadCoasterItem(item, false);
        RefreshModelPanes(true);
    }

    std::vector<Zelta::SceneItem*> attached;
    // Decides whether this request makes new objects. With none pending it does. With some
    // pending, the click puts them down: clearing the lists drops only raw pointers, and the items
    // stay in the scene. Most libraries then go on to make the next copy, while those in
    // EndsOnSecondClick stop.
    const bool createObjects = [&] {
        if (loadOnly || !scene) return false;
        // This test comes before the lists are cleared, so a click while the pending position is
        // below zero height leaves the objects pending.
        if (m_PendingPosition.y < 0.0f && !m_PendingObjects.empty()) return false;
        if (!m_PendingObjects.empty()) {
            m_PendingObjects.clear();
            m_PendingItems.clear();
            if (EndsOnSecondClick(library)) return false;
        }
        return true;
    }();
    if (createObjects) {
        // Lights get binding 0, other items the binding from the tool state, or 2 when there is no
        // such state. A value of 2 also turns the mesh flag on further down.
        const std::int32_t binding = library == kLightLibrary           ? 0
                                     : editor && editor->GetToolState() ? editor->GetToolState()->terrainBinding
                                                                        : 2;
        const std::size_t count = item.m_MeshDescList.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A lone mesh is placed whatever its flag. With several, each needs a nonzero flag and
            // a missing flag counts as zero: three meshes with flags {1, 0} place only the first.
            if (count > 1 && (i >= item.m_PlaceFlags.size() || !item.m_PlaceFlags[i])) continue;
            const std::int32_t descIndex = item.m_MeshDescList[i];
            // An index this scene's list does not hold (an item loaded into another scene) is
            // never used.
            if (descIndex < 0 || descIndex >= scene->GetMeshDescCount()) continue;
            Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(descIndex)];
            if (!desc) continue;
            scene->SetCurrentMeshDesc(descIndex);
            // A mesh with a parent gets no scene item of its own, though it has already been made
            // the current mesh by then.
            if (desc->m_ParentIndex >= 0) continue;

            auto* sceneItem = new Zelta::SceneItem();
            sceneItem->m_MeshDescId = desc->m_Id;
            sceneItem->m_Position = m_PendingPosition;
            sceneItem->m_Scale = m_PendingScale;
            sceneItem->m_Rotation = m_PendingRotation;
            sceneItem->m_Kind = Zelta::SceneItem::kPlaced;
            // The name is built from the item count before the new item is added, so this has to
            // stay ahead of the push_back.
            sceneItem->m_Name = SceneItemName(desc->m_Name, scene->items.size());
            sceneItem->m_MeshDescIndex = descIndex;
            sceneItem->m_LinkGroup = 0;
            sceneItem->m_LinkId = -1;
            sceneItem->m_Bolted = 0;
            scene->items.push_back(sceneItem);
            scene->SetItemSelected(*sceneItem, 1);
            // The selection is an index, so it can be set only once the item is at the end of the
            // list.
            scene->selectedItem = scene->GetItemCount() - 1;

            // An attached item drops the pending transform and takes the node's. This must happen
            // before PopulateThemeScenery is given the item.
            if (node) {
                Zelta::zeIInstance* marker = node->m_Markers[kMarkerNormal];
                Vec3 at = MarkerPosition(marker);
                at.y = TerrainHeightAt(at);
                Vec3 direction(0, 0, 1);
                if (marker)
                    if (const Vec3* d = marker->GetDirection()) direction = *d;
                // The vertical part is removed before normalising, so the object turns with the
                // path but does not tilt on a slope. Without a marker direction it faces (0, 0,
                // 1).
                direction.y = 0.0f;
                sys::math::Vec3Normalize(&direction, direction);
                Vec3 rotation;
                Zelta::DirectionToAngles(direction, Vec3(0, 1, 0), rotation);
                sceneItem->m_Position = at;
                sceneItem->m_Rotation = rotation;
                sceneItem->m_Scale = Vec3(1, 1, 1);
                sceneItem->m_Kind = Zelta::SceneItem::kAttachedToNode;
            }

            Zelta::zeIInstance* instance =
                m_Project
                    ? m_Project->PopulateThemeScenery(m_WorldEvents, desc, sceneItem, scene, m_SceneRoot,
                                                      sceneItem->m_Objects.get(), nullptr, 0, 0, nullptr, nullptr, 0)
                    : nullptr;

            if (node) {
                // The node records which item stands on it and lists every scene item made for it.
                // A filled m_AttachedItems is what keeps a later station or structure from reusing
                // this node.
                node->m_StationIndex = itemIndex;
                node->m_AttachmentKind = attachment;
                node->m_AttachedItems.push_back(sceneItem);
                node->m_AttachmentValues = item.m_StationOffset;
                attached.push_back(sceneItem);
                if (attachment == 0) {
                    // Only stations set the node's accelerator and brake. Both cover entries 1 to
                    // 1000; the accelerator works forwards with a speed limit of 150, the brake in
                    // both directions with a limit of 5.
                    node->m_Accelerator.m_Enabled = 1;
                    node->m_Accelerator.m_Direction = zeTrackBlock::kForwards;
                    node->m_Accelerator.m_Strength = 10;
                    node->m_Accelerator.m_SpeedLimit = 150;
                    node->m_Accelerator.m_FirstEntry = 1;
                    node->m_Accelerator.m_LastEntry = 1000;
                    node->m_Brake.m_Enabled = 1;
                    node->m_Brake.m_Direction = zeTrackBlock::kBothDirections;
                    node->m_Brake.m_Strength = 25;
                    node->m_Brake.m_SpeedLimit = 5;
                    node->m_Brake.m_FirstEntry = 1;
                    node->m_Brake.m_LastEntry = 1000;
                }
            }

            const bool pad = desc->m_Usage == 2 || desc->m_Usage == 3;
            if (pad) {
                // Tiling follows the scale in whole steps and is at least 1: a scale of 2.7 gives
                // 2 and 0.4 gives 1. The pair goes both to the first element of the instance and
                // to the first part of the mesh description.
                const float nx = std::max(1.0f, std::trunc(sceneItem->m_Scale.x));
                const float nz = std::max(1.0f, std::trunc(sceneItem->m_Scale.z));
                if (instance && instance->GetGroupCount() > 0)
                    if (Zelta::zeIGroup* group = instance->GetGroup(0); group && group->GetElementCount() > 0)
                        if (Zelta::zeIElement* element = group->GetElement(0)) element->SetPair(nx, nz);
                if (!desc->m_PartList.empty() && desc->m_PartList.front())
                    desc->m_PartList.front()->m_Tiling = {nx, nz};
            }

            // Read before this object joins the list, so it is false for the first object of a
            // click and true for the further meshes of the same item. Only those further meshes
            // move the camera focus.
            const bool pendingBefore = !m_PendingObjects.empty();
            if (pendingBefore) {
                m_FocusTarget = m_PendingPosition;
                m_OrbitPivot = m_PendingPosition;
                m_HasFocusTarget = 1;
                if (Zelta::zeICamera* camera = ActiveCamera()) {
                    const Vec3 d = camera->GetPosition() - m_PendingPosition;
                    // The orbit distance is the camera's distance to the pending position, capped
                    // at 2000: an offset of (300, 400, 0) gives 500.
                    m_CameraDistance = std::min(2000.0f, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
                }
            }
            if (!node) {
                m_SelectionLock = 1;
                // Index, kind and list are stored together because the repeat test on the next
                // click compares all three.
                m_PendingLibraryIndex = request->index;
                m_PendingObjects.push_back(sceneItem->m_Objects.get());
                m_PendingItems.push_back(sceneItem);
                m_PendingLibraryKind = 1;
                m_PendingLibraryData = files;
            }

            // The flag is saved around the next calls and put back for the first object, so
            // creating it leaves the flag as it was. Further meshes keep whatever those calls set.
            const std::uint8_t boundsDirty = m_TerrainBoundsDirty;
            sceneItem->m_Objects->m_TerrainBinding = binding;
            SetInstanceMeshFlag(sceneItem->m_Objects.get(), instance, binding == 2 ? 1 : 0);
            if (!pendingBefore) m_TerrainBoundsDirty = boundsDirty;

            if (zeIToolWindows* tools = GetToolWindows()) tools->RedrawEditPalette();
            if (instance) instance->SetMode(pad ? 0 : 1);
            if (editor) editor->ResetMotionPane();

            // These are raw pointers borrowed from the parts' own light lists. They are refilled
            // for each mesh placed, so after the loop they belong to the last one.
            scene->partLights.clear();
            for (const auto& part : desc->m_PartList)
                if (part)
                    for (const auto& light : part->m_LightList) scene->partLights.push_back(light.get());
            scene->selectedLight =
                !desc->m_PartList.empty() && desc->m_PartList.back() && !desc->m_PartList.back()->m_LightList.empty()
                    ? 0
                    : -1;
            if (zeIToolWindows* tools = GetToolWindows()) tools->RefreshLightDialog();
        }
        BoltPlacedObject();
    }

    if (editor) editor->RefreshToolDialogs();

    if (node) {
        UpdateAttachedObjects(node);
        SelectTrackPiece(node, 1, 0);
        // The node came from the current coaster, so the index must still point at that coaster
        // here.
        zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
        const auto at = std::find(coaster.m_TrackPieceList.begin(), coaster.m_TrackPieceList.end(), node);
        // Excluding the first position keeps at - 1 inside the list; a node at the start has no
        // piece before it.
        if (at != coaster.m_TrackPieceList.begin() && at != coaster.m_TrackPieceList.end())
            SelectTrackPiece(*(at - 1), 0, 0);
        RebuildChangedSupports(false, false);
        // The node is selected again because the call for the piece before it came in between; the
        // rebuild below works on the selection.
        SelectTrackPiece(node, 1, 0);
        if (attachment == 0 && coaster.m_Settings.m_TrackStyle == 6) RebuildSelectedPieces(2);
        if (m_WorldEvents) {
            m_WorldEvents->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
            m_WorldEvents->Dispatch(0x80);
        }
    }
    return 1;
}

// Sets the bolted mark, which new items start without. The picked instance is traced back to its
// scene item, and only meshes of usage 2 or 3 are marked; the search ends at the first match
// either way. A picked track piece is marked without any such condition.
int zeGame::BoltPlacedObject() {
    if (m_PickedObject)
        if (Zelta::SceneRecord* scene = CurrentScene())
            for (Zelta::SceneItem* item : scene->items) {
                if (!item || !item->m_Objects || item->m_Objects->m_Instance != m_PickedObject) continue;
                const std::int32_t d = item->m_MeshDescIndex;
                // An index outside the scene's list gives a null description, and the item is then
                // left unmarked.
                const Zelta::MeshDesc* desc =
                    d >= 0 && d < scene->GetMeshDescCount() ? scene->meshDescs[static_cast<std::size_t>(d)] : nullptr;
                if (desc && (desc->m_Usage == 2 || desc->m_Usage == 3)) item->m_Bolted = 1;
                break;
            }
    if (m_PickedPiece) m_PickedPiece->m_Bolted = 1;
    return 1;
}
