// Laying a path, fence or wall of the path catalogue: a path model starts a new path; any other
// item appends its sections to the current path, dresses the selected node with its meshes and
// branches its child paths off the node.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/ToolWindows.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/editing/SceneItemSelection.h"
#include "game/placement/Path.h"
#include "game/placement/XMLPath.h"
#include "game/track/Coaster.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"

namespace {

using Zelta::Vec3;

// The item names that stand for the built-in path models, in model order.
constexpr std::wstring_view kModelNames[] = {L"Basic Path",     L"Path With Fence", L"Path With SW",
                                             L"Path With Fence and SW", L"Fence Straight", L"Fence Curve",
                                             L"Wall Straight",  L"Wall Curve"};
// The plain section that lengthens a path, by its position in the catalogue.
constexpr std::intptr_t kPlainSection = 14;
// How far an intersection's node sits back from the end of a section of this loft width.
constexpr float kIntersectionReach = 85.0f;

// The position found here is the model number that goes on to CreatePathFromModel, so the order of
// kModelNames matters as much as its spelling: "Fence Straight" gives 4. The match is exact, case
// included, and any other name gives -1, which sends the item down the section route instead.
std::int32_t ModelOf(const std::wstring& name) {
    for (std::size_t i = 0; i < std::size(kModelNames); ++i)
        if (name == kModelNames[i]) return static_cast<std::int32_t>(i);
    return -1;
}

// The track palette code a catalogue piece appends; -1 for a name that appends nothing.
std::int32_t PaletteCodeOf(const std::wstring& name) {
    if (name == L"Straight2") return 4;
    if (name == L"Straight") return 20;
    if (name == L"Left") return 5;
    if (name == L"Right") return 6;
    return -1;
}


}  // namespace

void zeGame::NewPathFromModel(std::int32_t model) {
    if (CurrentScene()) ClearSceneSelection(1);
    CreatePathFromModel(model);
    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
}

// Each way out returns 1, so the result does not tell a caller whether anything was laid; refusals
// show up as notices. The order is: sections onto the current path, child paths off the selected
// node, meshes onto that node, then links and supports. The later steps depend on the node that
// the earlier ones leave selected.
std::int32_t zeGame::PlacePathPiece(std::intptr_t item) {
    if (item < 0 || item >= static_cast<std::intptr_t>(m_PathList.size()) || !m_PathList[static_cast<std::size_t>(item)]) {
        // The flag limits the notice to one showing, as a missing item could otherwise report
        // itself on each click.
        if (!m_PathSectionMissingReported) {
            m_PathSectionMissingReported = 1;
            sys::os::ShowNotice(L"Path catalogue item " + std::to_wstring(item) + L" is missing");
        }
        return 1;
    }
    zePath& path = *m_PathList[static_cast<std::size_t>(item)];
    const std::int32_t model = ModelOf(path.m_Name);
    const bool build = path.m_Name == L"Build";
    // Read again at the very end, where it puts the pending state back to -2. A model name returns
    // just below, so of the names that set it here only "Build" gets that far. "Build" also keeps
    // the pending rotation, which any other item resets.
    m_PathModelPending = model >= 0 || build ? 1 : 0;
    if (!build) m_PendingRotation = Vec3(0, 0, 0);
    if (model >= 0) {
        NewPathFromModel(model);
        return 1;
    }
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        return 1;
    // Held as an index because creating child paths moves m_CurrentCoaster. The index serves to
    // read the coaster again after calls that may change the list, and to make it current again at
    // the end.
    const std::int32_t coasterIndex = m_CurrentCoaster;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(coasterIndex)];
    if (!coaster->m_TrackPieceList.empty()) {
        zeTrackPiece* last = coaster->m_TrackPieceList.back();
        // The end of the path is selected before anything is appended. An item with meshes is
        // refused when that last piece already carries objects, so two dressed nodes need a plain
        // section between them.
        SelectTrackPiece(last, 1, 0);
        if (last && !last->m_AttachedItems.empty() && !path.m_Meshes.empty()) {
            sys::os::ShowNoticeBox(L"Please separate path objects with at least 1 path section");
            return 1;
        }
    }

    // Each section takes the path pane's settings less the parts it disables.
    zeIEditorServices* editor = GetEditorServices();
    Zelta::zePathSettings* pane = editor ? editor->GetPathSettings() : nullptr;
    // The pane's settings are edited in place for one section at a time, so each way out of the
    // loop body has to write this copy back. Without that, the parts one section disables would
    // stay off for the next section and in the pane.
    const Zelta::zePathSettings saved = pane ? *pane : Zelta::zePathSettings();
    for (const zeXMLPath& entry : path.m_Paths) {
        if (pane) {
            bool skip = false;
            // With pane flags 0x7 and a section mask of 0x5, the flags go to 0x3 and then 0x2, and
            // the section is laid with that part alone. With flags 0x5 and the same mask they go
            // to 0x1, and removing the last bit would leave 0, so the section is skipped.
            for (const std::int32_t bit : {0x4, 0x2, 0x1, 0x8, 0x10}) {
                if (!(entry.m_PartMask & bit)) continue;
                // A section with no part left would be nothing at all.
                if ((pane->m_PartFlags & ~bit) == 0) {
                    skip = true;
                    break;
                }
                pane->m_PartFlags &= ~bit;
            }
            if (skip) {
                *pane = saved;
                continue;
            }
        }
        const std::int32_t code = PaletteCodeOf(entry.m_Name);
        if (code >= 0) AppendTrackPiece(code);
        // Appending may change the coaster's pieces, so coaster and last piece are both read
        // afresh. A name without a palette code appends nothing, and the settings below then fall
        // on the piece that was already last.
        coaster = m_CoasterList[static_cast<std::size_t>(coasterIndex)];
        zeTrackPiece* last = coaster->m_TrackPieceList.empty() ? nullptr : coaster->m_TrackPieceList.back();
        if (!last) {
            if (pane) *pane = saved;
            continue;
        }
        if (entry.m_PartMask & zeTrackPiece::kIntersection) {
            // The crossing's node comes back so that its far side meets the end of the section.
            const float width =
                last->m_Loft.m_LoftDescs.empty() || !last->m_Loft.m_LoftDescs[0] ? 0.0f : last->m_Loft.m_LoftDescs[0]->m_Width;
            Zelta::zeIInstance* marker = last->m_Markers[kMarkerNormal];
            Vec3 direction(0, 0, 1);
            if (marker)
                if (const Vec3* d = marker->GetDirection()) direction = *d;
            // The shift is kept level, so the node does not change height on a slope. A width of
            // 85 leaves it in place, 100 moves it 15 forward along the path and 60 moves it 25
            // back.
            direction.y = 0.0f;
            sys::math::Vec3Normalize(&direction, direction);
            const Vec3 at = MarkerPosition(marker) + direction * (width - kIntersectionReach);
            for (Zelta::zeIInstance* m : last->m_Markers)
                if (m) m->SetPosition(at.x, at.y, at.z);
            // Markers, start point and the far end of the segment's spline describe the same spot
            // and have to move together. The two handles facing each other across the segment are
            // set to zero length, as they were shaped for the old end position.
            last->m_StartPoint = at;
            if (Zelta::Spline::zeISpline* spline = last->m_SegmentSpline) {
                if (Zelta::Spline::zeISplineNode* start = spline->GetNode(0)) start->SetOutHandleLength(0.0f);
                if (Zelta::Spline::zeISplineNode* end = spline->GetNode(1)) {
                    end->SetPosition(at.x, at.y, at.z);
                    end->SetInHandleLength(0.0f);
                }
            }
            // The markers have changed position, so their place in the scene's quadtree is checked
            // again.
            if (m_SceneRoot)
                for (Zelta::zeIInstance* m : last->m_Markers)
                    if (m) m_SceneRoot->VerifyNodePlacement(m);
        }
        // The mask has to be on the piece before the rebuild, which works from the piece it is
        // given. Afterwards the last piece is taken from the list again rather than trusting the
        // old pointer.
        last->m_PartMask = entry.m_PartMask;
        if (entry.m_PartMask & (zeTrackPiece::kIntersection | zeTrackPiece::kMeshHolder)) {
            RebuildTrackPiece(coasterIndex, last->m_Preset, last, last->m_Hidden, last->m_Alternate,
                              coaster->m_Settings.m_TrackStyle);
            last = coaster->m_TrackPieceList.back();
        }
        if (!path.m_Meshes.empty() && last) {
            // The item's own meshes take the place of the section's surface, so the section stays
            // in the track but is not drawn, neither now nor in its initial state.
            last->m_Hidden = 1;
            if (last->m_MeshInstance) {
                last->m_MeshInstance->SetVisible(0);
                last->m_MeshInstance->SetInitialVisible(0);
            }
        }
        if (pane) *pane = saved;
    }

    zeTrackPiece* node = SelectedNodeOfCurrentCoaster();
    if (!node) {
        sys::os::ShowNoticeBox(L"Please select a track node");
        return 1;
    }
    if (!node->m_AttachedItems.empty()) {
        sys::os::ShowNoticeBox(L"A Path already exists in this location");
        return 1;
    }

    // Child paths start at the node; their places follow from the item's child offsets once the
    // node's attached objects are updated.
    for (std::size_t c = 0; c < path.m_Children.size(); ++c) {
        // One basic path, model 0, is made for each child offset. The new path is expected to be
        // the current coaster afterwards; the comparison with the parent below catches the case
        // where it is not, which would otherwise join the path to itself.
        NewPathFromModel(0);
        m_PendingCoaster = -1;
        if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size())) continue;
        zeCoaster* child = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
        if (!child || child == coaster || child->m_TrackPieceList.empty() || !child->m_TrackPieceList.front()) continue;
        zeTrackPiece* first = child->m_TrackPieceList.front();
        Vec3 at = MarkerPosition(first->m_Markers[kMarkerNormal]);
        at.y = -1.0f;
        for (Zelta::zeIInstance* m : first->m_Markers)
            if (m) m->SetPosition(at.x, at.y, at.z);
        first->m_StartPoint = at;
        child->m_Joined = 1;
        // The link runs both ways: the node keeps the child's index in the coaster list, and the
        // child's first piece points back to the node. Settings are copied to both the child and
        // its first piece before the rebuild.
        node->m_JoinedCoasters.push_back(m_CurrentCoaster);
        first->m_LinkedPiece = node;
        if (pane) {
            child->m_Settings.m_PathSettings = *pane;
            first->m_PathSettings = *pane;
        }
        RebuildTrackPiece(m_CurrentCoaster, first->m_Preset, first, 0, 0, child->m_Settings.m_TrackStyle);
    }
    if (m_CurrentCoaster != coasterIndex) {
        m_CurrentCoaster = coasterIndex;
        AttachRideCameras();
    }

    if (zeIToolWindows* tools = GetToolWindows()) tools->ToolChoices().transformMode = 0;
    SetTransformMode(0);
    if (!path.m_Loaded) LoadCatalogueMeshes(path.m_Loaded, path.m_Meshes);
    const std::vector<Zelta::SceneItem*> dressing =
        DressNode(*node, path.m_Meshes, path.m_OffsetPosition, path.m_OffsetAngles);
    // A path's own objects cast no shadows, as a train's parts do not.
    if (const Zelta::SceneRecord* scene = CurrentScene())
        for (const Zelta::SceneItem* placed : dressing) {
            if (placed->m_MeshDescIndex < 0 || placed->m_MeshDescIndex >= scene->GetMeshDescCount()) continue;
            const Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(placed->m_MeshDescIndex)];
            // Shadows are switched off on the first group of the description's mesh, which other
            // items with the same description index share.
            if (auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(desc ? desc->m_Mesh : nullptr);
                mesh && mesh->GetMeshGroupCount() > 0)
                if (auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0)))
                    group->SetShadows(0);
        }

    coaster = m_CoasterList[static_cast<std::size_t>(coasterIndex)];
    const bool dressed = !node->m_AttachedItems.empty() || !node->m_JoinedCoasters.empty();
    // A dressed node remembers the catalogue index of its item, and -1 marks a node that received
    // neither objects nor child paths.
    node->m_StationIndex = dressed ? static_cast<std::int32_t>(item) : -1;
    node->m_AttachmentKind = 1;
    const auto& track = coaster->m_TrackPieceList;
    std::size_t nodeIndex = 0;
    while (nodeIndex < track.size() && track[nodeIndex] != node) ++nodeIndex;
    // The piece before the node is linked to it as well. If the search ran off the end, nodeIndex
    // equals the list's size and this is left out.
    if (dressed && nodeIndex > 0 && nodeIndex < track.size()) track[nodeIndex - 1]->m_LinkedPiece = node;
    if (editor) editor->RefreshToolDialogs();
    UpdateAttachedObjects(node);
    SelectTrackPiece(node, 1, 0);
    if (nodeIndex > 0 && nodeIndex < track.size()) SelectTrackPiece(track[nodeIndex - 1], 0, 0);
    const std::int32_t pending = m_PendingCoaster;
    // The supports are rebuilt with the pending state at -2, and the former value returns straight
    // after. The node is then selected again so that it ends up as the selection.
    m_PendingCoaster = -2;
    RebuildChangedSupports(false, false);
    m_PendingCoaster = pending;
    SelectTrackPiece(node, 1, 0);
    if (m_PathModelPending) m_PendingCoaster = -2;
    // These three items are followed by a plain section. The call is made last, when the state
    // above is settled, and goes one level deep because 14 is not among the three.
    if (item == 8 || item == 9 || item == 10) PlacePathPiece(kPlainSection);
    return 1;
}
