// The game's side of the editor: the handlers of the editor's callbacks, the library panes'
// binding and the per-frame picking. Every handler of a game that has not started does nothing.
#include "game/bridge/EditorBridge.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/gui/Page.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticMeshData.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/ObjectExport.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"
#include "engine/terrain/TerrainManager.h"
#include "game/bridge/EditorArguments.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/LibraryFolder.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/core/CurrentScene.h"
#include "game/editing/SceneItemSelection.h"
#include "game/placement/Station.h"
#include "game/placement/Terrain.h"
#include "game/placement/Veg.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace {

// A callback argument is an integer that carries a pointer. The cast is unchecked, so a handler
// must name exactly the type its caller passes; a zero argument becomes null, which the handlers
// test before use.
template <class T>
T* Argument(std::intptr_t argument) {
    return reinterpret_cast<T*>(argument);
}

// Runs a writer (its answer 0 written, else E_FAIL or "nothing to write") and answers as a
// handler: 1 only when the file was written. A failed write is reported with the file's name and
// the cause of this save alone: a writer that failed before saving leaves none.
template <class Write>
std::int32_t Written(const std::wstring& path, Write&& write) {
    Zelta::zeIFileManager* files = Zelta::File::zeFileManager::GetInstance();
    // Has to come before the writer runs, or an older failure would be named as the cause below.
    if (files) files->ForgetSaveFailure();
    const int writerResult = write();
    if (writerResult == 0) return 1;
    // A result of 1 means there was nothing to write: no message appears, yet the answer is still
    // 0, so the editor does not take the file for written.
    if (writerResult != 1) {
        const std::wstring cause = files && !files->LastSaveFailure().empty()
                                       ? files->LastSaveFailure()
                                       : std::wstring(L"it could not be written in full or put in place");
        sys::os::ShowError(sys::os::FileNamePart(path) + L" could not be saved: " + cause + L".", L"Zelta Error");
    }
    return 0;
}

}  // namespace

// Brings g_TextInputActive, which IsKeyDown obeys, in line with the window that has the keyboard.
// The flag is cleared first and set again only for a text box. If some other window has the focus,
// a navigation key being pressed moves it to the view.
int ReclaimViewFocus() {
    // Without an editor nothing knows the focus; the flag stays as it was set.
    zeIEditorServices* editor = GetEditorServices();
    if (!editor) return 1;
    g_TextInputActive = 0;
    switch (editor->GetKeyboardFocus()) {
        case zeIEditorServices::KeyboardFocus::View: return 1;
        // Returning here keeps the key check below away from text boxes, so typing a W does not
        // pull the focus out of the field.
        case zeIEditorServices::KeyboardFocus::TextBox: g_TextInputActive = 1; return 1;
        case zeIEditorServices::KeyboardFocus::Other: break;
    }
    // A navigation key pressed over another window hands the keyboard back to the view.
    static constexpr int kNavigationKeys[] = {'W', 'E', 'Q', 'C', 'A', 'S', 'D', sys::input::VK_LEFT,
                                              sys::input::VK_RIGHT, sys::input::VK_UP, sys::input::VK_DOWN, 'Z', 'X',
                                              sys::input::VK_OEM_PLUS, sys::input::VK_OEM_MINUS};
    // Asks the input source directly, because IsKeyDown would also test whether the application is
    // active. One pressed key is enough.
    for (const int key : kNavigationKeys)
        if (sys::input::GetInputSource().GetAsyncKeyState(key) != 0) {
            editor->FocusView();
            return 1;
        }
    return 1;
}
// Pausing stores each page's two flags in its list entry and then zeroes them; resuming writes the
// stored values back. The calls must alternate: a second pause in a row would store the zeros, and
// the resume after it would leave the pages switched off.
int PauseEntityList(zeGame* game, std::int32_t pause) {
    if (!game) return 1;
    for (zeGame::zeEntityListEntry& entry : game->GetEntityList()) {
        if (!entry.page) continue;
        if (pause) {
            entry.alwaysTick = entry.page->GetAlwaysTick();
            entry.alwaysRender = entry.page->GetAlwaysRender();
            entry.page->SetAlwaysTick(0);
            entry.page->SetAlwaysRender(0);
        } else {
            entry.page->SetAlwaysTick(entry.alwaysTick);
            entry.page->SetAlwaysRender(entry.alwaysRender);
        }
    }
    return 1;
}

// The key state is read only while the application is active and no text box has the keyboard, so
// text typed into a field does not act as a command in the view. The text flag is as fresh as the
// last ReclaimViewFocus call.
bool IsKeyDown(int virtualKey) {
    return Zelta::g_AppActive && !g_TextInputActive && sys::input::GetInputSource().GetAsyncKeyState(virtualKey) != 0;
}

// Deselects the track piece and the support piece and withdraws the pending coaster, for which -1
// means none. Callers pass false when the brush and lights must outlive this step: CancelPlacement
// puts them away later itself, and SelectTerrainItem goes on to load the brush.
int zeGame::SwitchToolsOff(bool brushAndLights) {
    SelectTrackPiece(nullptr, 1, 1);
    SelectSupportPiece(nullptr, 1);
    m_PendingCoaster = -1;
    if (brushAndLights) PutBrushAndLightsAway();
    return 1;
}

// Works only when there are tool windows, since they hold the brush record. The record is changed
// in place through the reference and then handed to the terrain manager, if there is one. The
// light markers are reset only while the light tool is in mode 1.
void zeGame::PutBrushAndLightsAway() {
    if (zeIToolWindows* tools = GetToolWindows()) {
        Zelta::TerrainSettingsRecord& brush = tools->TerrainBrush();
        brush.m_Placement = 0;
        if (auto* terrains = Zelta::Terrain::zeTerrainManager::PeekInstance()) terrains->SetBrush(brush);
        if (tools->GetLightToolMode() == 1) tools->ResetLightMarkers();
    }
}

// Ends the running tool and placement. The scene is marked as modified even if nothing was
// pending. SetTerrainBinding calls this before it turns painting on.
int zeGame::CancelPlacement() {
    g_SceneModified = 1;
    if (CurrentScene()) ClearSceneSelection(1);
    // False, because the brush and lights are put away as the last step, after the pending objects
    // are gone.
    SwitchToolsOff(false);
    // The pending objects go: they were never placed. (The selection was cleared above, so
    // deleting "the selected items" would keep them.)
    DropPendingPlacement();
    PutBrushAndLightsAway();
    return 1;
}

// Drops the references to a description that is about to go. It must still be in the scene's list
// when this runs, because catalogue and library entries know it only by its index there. Trains
// are all checked; after that the search goes through stations, vegetation and library files in
// this order and ends at the first entry that uses the description.
std::int32_t zeGame::OnMeshDescRemoved(std::intptr_t argument) {
    auto* desc = Argument<Zelta::MeshDesc>(argument);
    if (!m_Started || !desc) return 1;
    if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) builder->GetBuilderState().m_SelectedPart = -1;
    // A train that used the description as a car mesh no longer does.
    for (zeCoaster* coaster : m_CoasterList)
        if (coaster)
            for (Zelta::MeshDesc** car :
                 {&coaster->m_Settings.m_Car1Mesh, &coaster->m_Settings.m_Car2Mesh, &coaster->m_Settings.m_Car3Mesh})
                if (*car == desc) *car = nullptr;
    // The catalogue entry whose models include it loads them again at its next placement.
    const Zelta::SceneRecord* scene = CurrentScene();
    // Turns each mesh's index back into a description and compares pointers. The range check comes
    // first because an index may be negative or lie past the end of the scene's list.
    auto names = [scene, desc](const std::vector<zeXMLMesh>& meshes) {
        for (const zeXMLMesh& mesh : meshes) {
            const std::int32_t index = mesh.MeshDescIndex();
            if (scene && index >= 0 && index < scene->GetMeshDescCount() &&
                scene->meshDescs[static_cast<std::size_t>(index)] == desc)
                return true;
        }
        return false;
    };
    for (zeStation* station : m_StationList)
        if (station && names(station->m_Meshes)) {
            // Clearing the flag is all that is needed here; the entry itself stays in the
            // catalogue.
            station->m_Loaded = 0;
            return 1;
        }
    for (zeVeg* veg : m_VegList)
        if (veg && names(veg->m_Meshes)) {
            veg->m_Loaded = 0;
            return 1;
        }
    // Then the library items, a pane's own files before those of its sub-folders.
    std::int32_t index = -1;
    if (scene)
        if (const auto at = std::find(scene->meshDescs.begin(), scene->meshDescs.end(), desc);
            at != scene->meshDescs.end())
            index = static_cast<std::int32_t>(at - scene->meshDescs.begin());
    zeIEditorServices* editor = GetEditorServices();
    // Library files list their descriptions by index, so without a position in the scene there is
    // nothing to compare.
    if (index < 0 || !editor) return 1;
    // A lambda cannot name itself, so it receives itself as the first parameter in order to
    // descend into sub-folders. It answers true as soon as one file has been marked, which stops
    // the whole search; a missing folder counts as no match.
    auto unload = [index](auto& self, LibraryFolder* folder) -> bool {
        if (!folder) return false;
        for (Zelta::zeTrainFile& file : folder->files)
            if (std::find(file.m_MeshDescList.begin(), file.m_MeshDescList.end(), index) != file.m_MeshDescList.end()) {
                file.m_Loaded = 0;
                return true;
            }
        for (LibraryFolder& sub : folder->subFolders)
            if (self(self, &sub)) return true;
        return false;
    };
    for (std::int32_t entry = 0; entry < zeIEditorServices::kLibraryEntryCount; ++entry)
        if (unload(unload, editor->GetLibraryTree(entry)) || unload(unload, editor->GetLibraryList(entry))) return 1;
    return 1;
}

// Removes what still points to an item before it goes: the picked object, the pending placement
// and the track piece it is attached to. The track search stops at the first piece that lists the
// item.
std::int32_t zeGame::DetachSceneItem(std::intptr_t argument) {
    auto* item = Argument<Zelta::SceneItem>(argument);
    if (!m_Started || !item) return 1;
    // Its instance goes with it: a later bolt must not find another object at that address.
    if (item->m_Objects && m_PickedObject == item->m_Objects->m_Instance) m_PickedObject = nullptr;
    // A pending placement no longer moves it.
    if (std::find(m_PendingItems.begin(), m_PendingItems.end(), item) != m_PendingItems.end()) {
        // AddToPlacementSelection fills the two pending lists in step, so the item leaves one and
        // its object leaves the other.
        std::erase(m_PendingItems, item);
        std::erase(m_PendingObjects, item->m_Objects.get());
    }
    for (zeCoaster* coaster : m_CoasterList) {
        if (!coaster) continue;
        auto& track = coaster->m_TrackPieceList;
        // Counts by index because undoing an attachment also changes the piece before the one
        // found.
        for (std::size_t k = 0; k < track.size(); ++k) {
            zeTrackPiece* piece = track[k];
            if (!piece || std::find(piece->m_AttachedItems.begin(), piece->m_AttachedItems.end(), item) ==
                              piece->m_AttachedItems.end())
                continue;
            // The attachment is undone as a whole: the piece lets go of all its attached items,
            // not just this one.
            piece->m_AttachedItems.clear();
            piece->ClearAttachment();
            // The link is kept on the preceding piece: for a match at k = 3 it is track[2] that is
            // unlinked. The first piece has none before it.
            if (k > 0 && track[k - 1]) track[k - 1]->m_LinkedPiece = nullptr;
            return 1;
        }
    }
    return 1;
}

std::int32_t zeGame::OnLightPaneShown(std::intptr_t) { return 1; }

// The argument here is the palette number itself, not a pointer.
std::int32_t zeGame::AddTrackPieceFromPalette(std::intptr_t thumbnail) {
    if (!m_Started) return 1;
    // Needs a valid current coaster whose style is not -1, the value that marks a path. The index
    // is checked before the list is read, and a null entry counts as no coaster; in each of these
    // cases the user gets the notice instead.
    const bool rideTrack = !m_CoasterList.empty() && m_CurrentCoaster >= 0 &&
                           m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size()) &&
                           m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)] &&
                           m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]->m_Settings.m_TrackStyle != -1;
    if (rideTrack)
        AppendTrackPiece(static_cast<std::int32_t>(thumbnail));
    else
        sys::os::ShowNoticeBox(L"Please select a coaster track node");
    return 1;
}

std::int32_t zeGame::AddSupportPieceFromPalette(std::intptr_t thumbnail) {
    if (m_Started) AddSupportPiece(static_cast<std::int32_t>(thumbnail));
    return 1;
}

std::int32_t zeGame::OnTrackPaneFocus(std::intptr_t) {
    if (!m_Started) return 1;
    // Forced to 1 so that the toggle starts from the same state whichever kind of editing was on
    // before.
    m_SupportEditing = 1;
    ToggleSupportEditing();
    UpdateNodeDialog();
    return 1;
}

std::int32_t zeGame::OnSupportPaneFocus(std::intptr_t) {
    if (!m_Started) return 1;
    // The counterpart of OnTrackPaneFocus: the toggle starts from 0 here.
    m_SupportEditing = 0;
    ToggleSupportEditing();
    return 1;
}

// Node, property, command, file and path handlers that the scene lifecycle, editor command,
// node and path command and train and scenery file work fill in.

std::int32_t zeGame::SetTransformMode(std::intptr_t mode) {
    // The range is checked on the full-width value before it is narrowed. Any other mode is
    // ignored and the current one stays.
    if (m_Started && mode >= 0 && mode <= 2) m_TransformMode = static_cast<std::int32_t>(mode);
    return 1;
}

// Tells how many mesh groups, counted from the first, take the terrain mark. Ride track has one at
// most; a path has one for each surface or verge candidate whose bit is set, limited by the groups
// present. With partFlags 0x9, candidates 0 and 1 match bit 0x1 and candidate 6 matches 0x8,
// giving 3; with a partCount of 2 the loop stops at 2.
std::int32_t zeGame::TerrainFlagParts(std::int32_t partFlags, bool path, std::int32_t partCount) {
    if (partCount <= 0) return 0;
    if (!path) return 1;
    // Cross-section candidates 0 to 7 and the part bits they need; the walls (2 to 5) never
    // clear the terrain, so only the surface pair and the two verges take entity parts.
    static constexpr std::int32_t kCandidateBits[8] = {0x1, 0x1, 0x2, 0x2, 0x4, 0x4, 0x8, 0x10};
    std::int32_t count = 0;
    for (std::int32_t candidate = 0; candidate < 8 && count < partCount; ++candidate) {
        if (candidate >= 2 && candidate <= 5) continue;
        if (partFlags & kCandidateBits[candidate]) ++count;
    }
    return count;
}

// Takes two kinds of request: 3 starts painting and leaves all bindings alone, while 0 to 2 become
// the binding of every selected scene item and track piece. Anything else is ignored before the
// scene is marked as modified.
std::int32_t zeGame::SetTerrainBinding(std::intptr_t argument) {
    if (!m_Started) return 1;
    const auto binding = static_cast<std::int32_t>(argument);
    if (binding == 3) {
        // The running placement ends before painting starts. The cursor is changed only if
        // painting was off, so a repeated request does not set it again.
        CancelPlacement();
        if (!m_PaintActive)
            if (zeIToolWindows* tools = GetToolWindows()) tools->UsePaintCursor();
        m_PaintActive = m_PaintColour = 1;
        return 1;
    }
    if (binding < 0 || binding > 2) return 1;
    g_SceneModified = 1;
    // Only binding 2 sets the mark; 0 and 1 clear it, so going from 2 back to 1 also undoes the
    // earlier mark.
    const std::uint8_t raise = binding == 2 ? 1 : 0;
    if (Zelta::SceneRecord* scene = CurrentScene())
        for (Zelta::SceneItem* item : scene->items)
            if (item && item->Selected() == 1 && item->m_Objects) {
                item->m_Objects->m_TerrainBinding = binding;
                SetInstanceMeshFlag(item->m_Objects.get(), item->m_Objects->m_Instance, raise);
            }
    for (zeCoaster* coaster : m_CoasterList) {
        if (!coaster) continue;
        // The piece's own coaster says whether its loft is a path's.
        const bool path = coaster->m_Settings.m_TrackStyle == -1;
        for (zeTrackPiece* piece : coaster->m_SelectTrackPieceList) {
            if (!piece) continue;
            piece->m_TerrainBinding = binding;
            const auto& lofts = piece->m_Loft.m_LoftDescs;
            // The first loft description speaks for the piece; without one no part bits are set,
            // which gives a path no parts to mark.
            const std::int32_t flags = lofts.empty() || !lofts[0] ? 0 : lofts[0]->m_PartFlags;
            auto* mesh = piece->m_TrackMesh;
            // A missing mesh counts as 0 groups and so yields 0 parts, which is what keeps the
            // loop below from using the null pointer.
            const std::int32_t parts = TerrainFlagParts(flags, path, mesh ? mesh->GetMeshGroupCount() : 0);
            for (std::int32_t part = 0; part < parts; ++part)
                if (Zelta::Mesh::zeIMeshGroup* group = mesh->GetMeshGroup(part))
                    if (auto* data = dynamic_cast<Zelta::Mesh::zeIStaticMeshData*>(group->GetMeshData()))
                        data->SetMark(raise);
            // Binding 0 adds nothing to the terrain bounds, nor does a piece without a mesh
            // instance.
            if (binding != 0 && piece->m_MeshInstance) AddInstanceToTerrainBounds(piece->m_MeshInstance);
        }
    }
    // Runs once, after all selected pieces have their new binding, rather than for each piece.
    RebuildChangedSupports(false, false);
    return 1;
}

std::int32_t zeGame::BoltSelection(std::intptr_t argument) {
    if (!m_Started) return 1;
    // Any non-zero argument bolts, and the stored value is always 0 or 1.
    const std::uint8_t bolted = argument != 0 ? 1 : 0;
    g_SceneModified = 1;
    if (Zelta::SceneRecord* scene = CurrentScene())
        for (Zelta::SceneItem* item : scene->items)
            if (item && item->Selected() == 1) item->m_Bolted = bolted;
    for (zeCoaster* coaster : m_CoasterList)
        if (coaster)
            for (zeTrackPiece* piece : coaster->m_SelectTrackPieceList)
                if (piece) piece->m_Bolted = bolted;
    return 1;
}

// The code packs two choices into one number. Codes 0 to 2 bolt and 3 to 5 unbolt; within each
// group of three the first covers items and pieces, the second items only and the third pieces
// only. Code 4 therefore gives bolted = 0, items true and pieces false: it unbolts the scene items
// and leaves the track alone. Unlike BoltSelection this ignores the selection.
std::int32_t zeGame::SetBoltAll(std::intptr_t argument) {
    if (!m_Started || argument < 0 || argument > 5) return 1;
    const auto code = static_cast<std::int32_t>(argument);
    const std::uint8_t bolted = code < 3 ? 1 : 0;
    const bool items = code != 2 && code != 5;
    const bool pieces = code != 1 && code != 4;
    g_SceneModified = 1;
    if (Zelta::SceneRecord* scene = CurrentScene(); scene && items)
        for (Zelta::SceneItem* item : scene->items)
            if (item) item->m_Bolted = bolted;
    if (pieces)
        for (zeCoaster* coaster : m_CoasterList)
            if (coaster)
                for (zeTrackPiece* piece : coaster->m_TrackPieceList)
                    if (piece) piece->m_Bolted = bolted;
    return 1;
}

// Has an effect only during a ride. The mode is stored even if the camera manager or the camera is
// missing; only the switch of camera is then left out.
std::int32_t zeGame::SetRideCameraMode(std::intptr_t mode) {
    if (!m_Started || !m_Riding) return 1;
    auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance();
    switch (mode) {
        case 0:
            // The requested mode is left alone here, so the last choice between the two ride modes
            // survives a change to the editor camera.
            m_CameraMode = m_SecondCameraMode;
            if (cameras && m_EditorCamera) cameras->SetCurrentCamera(m_EditorCamera);
            break;
        case 1:
            m_RequestedCameraMode = m_CameraMode = 1;
            if (cameras && m_RideCamera) cameras->SetCurrentCamera(m_RideCamera);
            break;
        case 2:
            // Argument 2 stands for camera mode 0, not 2. Both ride modes use the same camera and
            // differ only in the stored mode.
            m_RequestedCameraMode = m_CameraMode = 0;
            if (cameras && m_RideCamera) cameras->SetCurrentCamera(m_RideCamera);
            break;
        default: break;
    }
    return 1;
}

// Paths arrive NUL-terminated and are taken whole, whatever their length. The writing handlers
// answer 1 only when the file was written, so that the editor never counts a failed save as done.
std::int32_t zeGame::SaveProjectFile(std::intptr_t argument) {
    const auto* path = Argument<const wchar_t>(argument);
    if (!m_Started || !path || !m_Project) return 0;
    const std::wstring file(path);
    // Tested on a lower-cased copy, so the extension counts in any letter case, while the file is
    // written under the path as given.
    const bool park = sys::os::AsciiLower(file).ends_with(L".cvnprk");
    // SavePark answers 1 for success, but Written reads 1 as nothing to write and 0 as done, so
    // the result is translated. Every other answer becomes E_FAIL and is reported to the user.
    return Written(file,
                   [&] { return m_Project->SavePark(file, park ? 1 : 0) == 1 ? 0 : static_cast<int>(0x80004005u); });
}

std::int32_t zeGame::ExportCustomScenery(std::intptr_t argument) {
    const auto* path = Argument<const wchar_t>(argument);
    if (!m_Started || !path || !m_Project) return 0;
    // The scenery, station and train exports share this writer. Scenery passes neither settings
    // nor a position, a station adds its position and a train its coaster settings.
    return Written(path, [&] { return m_Project->SaveObjectFile(path, nullptr, 0.0f, 0.0f, 0.0f); });
}

// Lets a temporary export collect the selection and asks whether it found anything; no file is
// written. Without a project or a first scene the answer is false.
bool zeGame::HasSelectionToExport() const {
    const Zelta::SceneRecord* scene = m_Project ? m_Project->GetFirstScene() : nullptr;
    if (!scene) return false;
    Zelta::zeObjectExport selection(*scene);
    selection.CollectSelection();
    return !selection.IsEmpty();
}

std::int32_t zeGame::ExportStation(std::intptr_t argument) {
    const auto* record = Argument<const StationExportRecord>(argument);
    if (!m_Started || !record || !record->path || !m_Project) return 0;
    return Written(record->path,
                   [&] { return m_Project->SaveObjectFile(record->path, nullptr, record->x, record->y, record->z); });
}

// Chooses what goes into the file through the selection: it clears the scene's selection and then
// marks the descriptions of the first train's cars. The earlier selection is not brought back
// afterwards. Without a valid current coaster it answers 0 and shows no message.
std::int32_t zeGame::ExportTrain(std::intptr_t argument) {
    const auto* path = Argument<const wchar_t>(argument);
    if (!m_Started || !path || !m_Project || m_CurrentCoaster < 0 ||
        m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        return 0;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    Zelta::SceneRecord* scene = CurrentScene();
    if (scene) ClearSceneSelection(0);
    // The cars' top-level descriptions go into the file.
    if (scene && !coaster.m_TrainList.empty() && coaster.m_TrainList[0])
        for (Zelta::SceneItem* item : coaster.m_TrainList[0]->m_CarObjects)
            if (item && item->m_MeshDescIndex >= 0 && item->m_MeshDescIndex < scene->GetMeshDescCount())
                if (Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)];
                    desc && desc->m_ParentIndex == -1)
                    desc->m_Selected = 1;
    // For a path, the first piece's settings are copied into the coaster's own. This must precede
    // the write, which is given the coaster's settings, and the coaster keeps the copied values.
    if (coaster.m_Settings.m_TrackStyle == -1 && !coaster.m_TrackPieceList.empty() && coaster.m_TrackPieceList[0])
        coaster.m_Settings.m_PathSettings = coaster.m_TrackPieceList[0]->m_PathSettings;
    return Written(path, [&] { return m_Project->SaveObjectFile(path, &coaster.m_Settings, 0.0f, 0.0f, 0.0f); });
}

std::int32_t zeGame::ExportMaterial(std::intptr_t argument) {
    const auto* path = Argument<const wchar_t>(argument);
    if (!m_Started || !path || !m_Project) return 0;
    return Written(path, [&] { return m_Project->SaveMaterialFile(path); });
}

std::int32_t zeGame::ExportEnvironment(std::intptr_t argument) {
    const auto* path = Argument<const wchar_t>(argument);
    if (!m_Started || !path || !m_Project) return 0;
    return Written(path, [&] { return m_Project->SaveEnvironmentFile(path); });
}

// Answers 1 if the current coaster has a selected node, otherwise shows the notice and answers 0.
// Before the game has started it answers 1 without a notice.
std::int32_t zeGame::CheckCoasterSelected(std::intptr_t) {
    if (!m_Started) return 1;
    if (m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size()))
        if (const zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]) {
            // The start node's selection is read from whether its selected marker is visible,
            // while that of a piece is read from its marker state.
            Zelta::zeIInstance* startSelected = coaster->m_StartMarkers[kMarkerSelected];
            if (startSelected && startSelected->GetVisible()) return 1;
            for (const zeTrackPiece* piece : coaster->m_TrackPieceList)
                if (piece && piece->m_MarkerState == 1) return 1;
        }
    sys::os::ShowNoticeBox(L"Please select a coaster node");
    return 0;
}

std::int32_t zeGame::OnEnvironmentChanged(std::intptr_t flag) {
    // Only 0 and 1 are accepted; any other flag leaves the setting as it is.
    if (m_Started && (flag == 0 || flag == 1)) m_HDRMeasureLuminance = static_cast<std::int32_t>(flag);
    return 1;
}

std::int32_t zeGame::OnSceneryBuilderShown(std::intptr_t) {
    // True, so the terrain brush and the light markers are put away along with the selected
    // pieces.
    if (m_Started) SwitchToolsOff(true);
    return 1;
}

std::int32_t zeGame::ClearPlacementSelection(std::intptr_t) {
    if (!m_Started) return 1;
    // Only the pointers are forgotten: the items stay in the scene. CancelPlacement is the call
    // that also drops the objects themselves.
    m_PendingObjects.clear();
    m_PendingItems.clear();
    return 1;
}

// Makes an item that already exists part of the pending placement. Since it does not come from a
// library, the library index is set to -1 and the library data to null. Each call adds one more
// item, so a fresh set begins with ClearPlacementSelection.
std::int32_t zeGame::AddToPlacementSelection(std::intptr_t argument) {
    auto* item = Argument<Zelta::SceneItem>(argument);
    if (!m_Started || !item) return 1;
    m_SelectionLock = 1;
    m_PendingLibraryIndex = -1;
    // Added even when the item has no objects, so that equal positions in the two lists belong to
    // the same item. The list holds a plain pointer and the item remains the owner, which is why
    // DetachSceneItem has to remove it.
    m_PendingObjects.push_back(item->m_Objects.get());
    m_PendingItems.push_back(item);
    m_PendingLibraryKind = 4;
    m_PendingLibraryData = nullptr;
    if (item->m_Objects && item->m_Objects->m_Instance) item->m_Objects->m_Instance->SetMode(1);
    return 1;
}

// Loads the terrain brush from the clicked catalogue entry. A bad index or an empty entry is
// turned away before anything changes. After that the scene selection is cleared and the other
// tools are switched off, and this stands even if the image then fails to load.
std::int32_t zeGame::SelectTerrainItem(std::intptr_t argument) {
    const auto* record = Argument<const TerrainPaletteRecord>(argument);
    if (!m_Started || !record || record->index < 0 ||
        record->index >= static_cast<std::int32_t>(m_TerrainList.size()) ||
        !m_TerrainList[static_cast<std::size_t>(record->index)])
        return 1;
    zeTerrain& entry = *m_TerrainList[static_cast<std::size_t>(record->index)];
    if (CurrentScene()) ClearSceneSelection(1);
    SwitchToolsOff(false);
    zeIEditorServices* editor = GetEditorServices();
    zeIToolWindows* tools = GetToolWindows();
    // The transform mode is reset in two places, in the tool windows' own choices and through the
    // editor's callback, so that the two agree.
    if (tools) tools->ToolChoices().transformMode = 0;
    if (editor && editor->GetCallbackHolders()) CallHolder(editor->GetCallbackHolders()->setTransformMode, 0);

    // The image is loaded at the first click and kept in the entry. The loaded flag is set only
    // after success, so a failed load is tried again at the next click.
    if (!entry.m_Loaded) {
        auto* materials = Zelta::Material::zeMaterialManager::PeekInstance();
        Zelta::zeITexture* texture =
            materials ? materials->CreateTextureFromFile(entry.m_FileName, entry.m_FileName, -1, nullptr, 0, 0, nullptr)
                      : nullptr;
        // Without its image the item cannot stamp anything: the brush stays as it was.
        if (!texture) return 1;
        texture->SetClamp(1);
        entry.m_Texture = texture;
        entry.m_Loaded = 1;
    }
    if (!tools) return 1;
    Zelta::TerrainSettingsRecord& brush = tools->TerrainBrush();
    // The brush is saved only on the change from a dynamic entry to a fixed one, and before the
    // lines below overwrite it. Going from one fixed entry to another leaves the saved copy
    // untouched.
    if (brush.m_Placement == zeTerrain::kDynamic && entry.m_Placement == zeTerrain::kFixed)
        tools->SavedTerrainBrush() = brush;
    brush.m_HeightMap = entry.m_Texture;
    brush.m_Placement = entry.m_Placement;
    brush.m_Construction = entry.m_Construction;
    brush.m_Step = entry.m_Step;
    return 1;
}

// For callbacks that need no action: it answers 1, as the other handlers do when they have nothing
// to do.
std::int32_t zeGame::IgnoreCallback(std::intptr_t) { return 1; }
