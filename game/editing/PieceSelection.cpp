// Which track and support pieces are selected, and what the node, path and Properties panes are
// told when that changes.
#include <algorithm>

#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/ToolWindows.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"

namespace {

// Turns the degrees from DirectionToAnglesDegrees back into the radians the node dialog holds.
constexpr float kDegreesPerRadian = 57.2957763671875f;
// The dialog shows the handles multiplied by 100 of half their length.
constexpr float kHandleScale = 200.0f;
// What the node dialog shows while no ride node is selected.
constexpr float kNoNodeValue = 0.5f;

// A missing marker counts as hidden, so a coaster without start markers reads as one whose track
// display is off.
bool Visible(Zelta::zeIInstance* marker) { return marker && marker->GetVisible() != 0; }
void Show(Zelta::zeIInstance* marker, int visible) {
    if (marker) marker->SetVisible(visible);
}

template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Removes one entry at most and leaves the list alone when the item is absent. Callers rely on
// that, because a piece may already have left its unselected list.
template <class T>
void EraseFirst(std::vector<T*>& list, const T* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// Rebuilds one coaster's selected list for an exclusive selection of `keep`: locked entries and
// `keep` stay in order, every other entry goes to state 0 on the unselected list.
template <class Piece>
void KeepOnly(std::vector<Piece*>& selected, std::vector<Piece*>& unselected, const Piece* keep) {
    // The survivors are gathered apart, so nothing is erased from the list while it is being
    // walked. Null entries are dropped and reach neither list.
    std::vector<Piece*> stayed;
    for (Piece* piece : selected) {
        if (!piece) continue;
        // State 2 is a locked piece and outlives an exclusive selection. With `keep` null only the
        // locked pieces stay, which is how a selection is cleared.
        if (piece == keep || piece->m_MarkerState == 2) {
            stayed.push_back(piece);
        } else {
            piece->m_MarkerState = 0;
            unselected.push_back(piece);
        }
    }
    selected = std::move(stayed);
}

}  // namespace

// Marks the piece, moves it to its owner's selected list, makes that coaster current, then brings
// the palette, the marker display and the dialogs into line. A null piece with `exclusive` set
// empties the selection except for locked pieces. The result is 1 on every path.
int zeGame::SelectTrackPiece(zeTrackPiece* piece, std::uint8_t exclusive, std::uint8_t hideMarkers) {
    g_SceneModified = 1;
    zeCoaster* owner = nullptr;
    std::int32_t ownerIndex = -1;
    // The search stops at the first coaster whose track holds the piece. Without an owner the
    // piece still gets state 1 below, but no list and no current coaster changes for it.
    for (std::size_t c = 0; piece && c < m_CoasterList.size() && !owner; ++c)
        if (m_CoasterList[c] && Contains(m_CoasterList[c]->m_TrackPieceList, piece)) {
            owner = m_CoasterList[c];
            ownerIndex = static_cast<std::int32_t>(c);
        }
    // Coaster marks are cleared as well, so picking a piece exclusively also ends the selection of
    // a whole coaster that MakeSelectedCoasterCurrent looks for.
    if (exclusive)
        for (zeCoaster* coaster : m_CoasterList)
            if (coaster) coaster->m_MarkerState = 0;
    // A locked piece keeps state 2; writing 1 here would unlock it and let the next exclusive
    // selection drop it.
    if (piece && piece->m_MarkerState != 2) piece->m_MarkerState = 1;
    if (exclusive)
        for (zeCoaster* coaster : m_CoasterList)
            if (coaster) KeepOnly(coaster->m_SelectTrackPieceList, coaster->m_UnselectTrackPieceList, piece);
    if (owner) {
        // KeepOnly may have left the piece in the list, so it is added only when absent. Erasing
        // it from the unselected list then keeps it on one side only.
        if (!Contains(owner->m_SelectTrackPieceList, piece)) owner->m_SelectTrackPieceList.push_back(piece);
        EraseFirst(owner->m_UnselectTrackPieceList, piece);
        // The ride cameras are attached again only when the owner differs from the current
        // coaster, and the new index is stored before that call.
        if (ownerIndex != m_CurrentCoaster) {
            m_CurrentCoaster = ownerIndex;
            AttachRideCameras();
        }
    }

    // The track display check: with the first coaster's markers hidden the view shows supports or
    // nothing, and a selection brings the track markers back.
    auto showTrackIfHidden = [this] {
        if (m_CoasterList.empty() || !m_CoasterList[0]) return;
        // The first coaster stands for all of them. One visible marker of the two, normal or
        // selected, is enough to count the track as shown.
        const auto& markers = m_CoasterList[0]->m_StartMarkers;
        if (!Visible(markers[kMarkerNormal]) && !Visible(markers[kMarkerSelected])) {
            // The flag is forced to 1 so that the toggle starts from support editing whatever the
            // flag held before.
            m_SupportEditing = 1;
            ToggleSupportEditing();
        }
    };
    zeIToolWindows* tools = GetToolWindows();
    if (piece) {
        if (tools) {
            EditorToolState& choices = tools->ToolChoices();
            // Each choice is compared first, so selecting a piece with the same binding and bolt
            // state causes no redraw of the palette.
            if (piece->m_TerrainBinding != choices.terrainBinding) {
                choices.terrainBinding = piece->m_TerrainBinding;
                tools->RedrawEditPalette();
            }
            if (piece->m_Bolted != choices.boltState) {
                choices.boltState = piece->m_Bolted;
                tools->RedrawEditPalette();
            }
        }
        showTrackIfHidden();
    } else {
        // With nothing selected the bolt choice falls back to 0, while the terrain binding choice
        // keeps its last value.
        if (tools && tools->ToolChoices().boltState) {
            tools->ToolChoices().boltState = 0;
            tools->RedrawEditPalette();
        }
        // Without a piece there are three outcomes: a non-exclusive call may bring the track
        // markers back, an exclusive one with `hideMarkers` hides them if they show, and any other
        // exclusive call leaves the display as it is.
        if (!exclusive) {
            showTrackIfHidden();
        } else if (hideMarkers && !m_CoasterList.empty() && m_CoasterList[0] &&
                   (Visible(m_CoasterList[0]->m_StartMarkers[kMarkerNormal]) ||
                    Visible(m_CoasterList[0]->m_StartMarkers[kMarkerSelected]))) {
            // Start markers and piece markers of every coaster go together. The test on the first
            // coaster in showTrackIfHidden depends on them being hidden as one, and it brings them
            // back at the next selection.
            for (zeCoaster* coaster : m_CoasterList) {
                if (!coaster) continue;
                for (Zelta::zeIInstance* marker : coaster->m_StartMarkers) Show(marker, 0);
                for (zeTrackPiece* p : coaster->m_TrackPieceList)
                    if (p)
                        for (Zelta::zeIInstance* marker : p->m_Markers) Show(marker, 0);
            }
        }
    }
    // The dialogs come last because SelectedNode reads the marker states, the selected lists and
    // the current coaster that were settled above.
    if (m_EditingEnabled) {
        UpdatePathDialog();
        UpdateNodeDialog();
    }
    return 1;
}

// The support counterpart of SelectTrackPiece, with the same handling of lists and locked pieces.
// It leaves the current coaster, the coaster marks, the palette choices and the dialogs untouched.
int zeGame::SelectSupportPiece(zeSupportPiece* support, std::uint8_t exclusive) {
    g_SceneModified = 1;
    zeCoaster* owner = nullptr;
    for (zeCoaster* coaster : m_CoasterList)
        // From the end, where a support just built stands.
        if (support && coaster &&
            std::find(coaster->m_SupportPieceList.rbegin(), coaster->m_SupportPieceList.rend(), support) !=
                coaster->m_SupportPieceList.rend()) {
            owner = coaster;
            break;
        }
    if (support && support->m_MarkerState != 2) support->m_MarkerState = 1;
    // A null support with `exclusive` set sends every support that is not locked back to the
    // unselected lists.
    if (exclusive)
        for (zeCoaster* coaster : m_CoasterList)
            if (coaster) KeepOnly(coaster->m_SelectSupportPieceList, coaster->m_UnselectSupportPieceList, support);
    if (owner) {
        if (!Contains(owner->m_SelectSupportPieceList, support)) owner->m_SelectSupportPieceList.push_back(support);
        EraseFirst(owner->m_UnselectSupportPieceList, support);
    }
    return 1;
}

// Searches all coasters in list order and each track from its start, whichever coaster is current.
// Only state 1 counts, so a locked piece is not returned here, although SelectedNode can fall back
// to one.
zeGame::zeTrackPiece* zeGame::FindSelectedTrackPiece() {
    for (zeCoaster* coaster : m_CoasterList)
        if (coaster)
            for (zeTrackPiece* piece : coaster->m_TrackPieceList)
                if (piece && piece->m_MarkerState == 1) return piece;
    return nullptr;
}

// The current coaster's selected node: the first piece in state 1 in track order, else the
// latest entry of its selected list (a locked piece). Its index in the track comes with it.
static zeGame::zeTrackPiece* SelectedNode(const std::vector<zeGame::zeCoaster*>& coasters, std::int32_t current,
                                          zeGame::zeCoaster** coasterOut, std::size_t* indexOut) {
    // The current index may be out of range. On each null return the two outputs stay unwritten,
    // so callers test the node before they use the coaster.
    if (current < 0 || current >= static_cast<std::int32_t>(coasters.size())) return nullptr;
    zeGame::zeCoaster* coaster = coasters[static_cast<std::size_t>(current)];
    if (!coaster || coaster->m_SelectTrackPieceList.empty()) return nullptr;
    zeGame::zeTrackPiece* node = coaster->m_SelectTrackPieceList.back();
    const auto& track = coaster->m_TrackPieceList;
    for (zeGame::zeTrackPiece* piece : track)
        if (piece && piece->m_MarkerState == 1) {
            node = piece;
            break;
        }
    if (!node) return nullptr;
    // If the node is not in the track, the index equals the track's size. UpdateNodeDialog copes
    // with that: with 5 pieces and index 5, its test 6 < 5 fails and no next piece is read.
    const auto it = std::find(track.begin(), track.end(), node);
    *coasterOut = coaster;
    *indexOut = static_cast<std::size_t>(it - track.begin());
    return node;
}

// Fills the node dialog from the selected node's normal marker and from the splines on both sides
// of it. It also writes the marker's direction and up vector back into the piece, so it does more
// than display.
int zeGame::UpdateNodeDialog() {
    if (m_CoasterList.empty()) return 1;
    zeIToolWindows* tools = GetToolWindows();
    zeIEditorServices* editor = GetEditorServices();
    if (!tools || !editor) return 1;
    NodeDialogValues& dialog = tools->NodeDialog();
    zeCoaster* coaster = nullptr;
    std::size_t index = 0;
    zeTrackPiece* node = SelectedNode(m_CoasterList, m_CurrentCoaster, &coaster, &index);
    Zelta::zeIInstance* marker = node ? node->m_Markers[kMarkerNormal] : nullptr;
    // A track style of -1 belongs to UpdatePathDialog, so the node dialog is disabled for it. The
    // coaster is read last, as it is set only when a node was found.
    if (!node || !marker || coaster->m_Settings.m_TrackStyle == -1) {
        dialog.enabled = 0;
        tools->RefreshNodeDialog();
        editor->SetNodePosition(0, 0, 0);
        for (float* value : {&dialog.yaw, &dialog.pitch, &dialog.roll, &dialog.outHandle, &dialog.inHandle}) {
            *value = kNoNodeValue;
            tools->RefreshNodeDialog();
        }
        return 1;
    }
    dialog.enabled = 1;
    tools->RefreshNodeDialog();
    // The position shown is that of the marker, not a value stored in the piece.
    const Zelta::Vec3 position = marker->GetPosition();
    dialog.position = position;
    editor->SetNodePosition(position.x, position.y, position.z);
    dialog.accelerator = node->m_Accelerator;
    tools->RefreshNodeBlocks();
    dialog.brake = node->m_Brake;
    tools->RefreshNodeBlocks();

    // The piece takes its orientation from the marker before the angles are computed, so the
    // dialog and the piece agree.
    node->m_Direction = *marker->GetDirection();
    node->m_Up = *marker->GetUp();
    Zelta::Vec3 degrees;
    Zelta::DirectionToAnglesDegrees(node->m_Direction, node->m_Up, degrees);
    // Yaw, pitch and roll come from x, y and z in that order. An angle of 90 degrees is stored as
    // 90 / 57.29578, about 1.5708.
    for (auto [value, angle] :
         {std::pair{&dialog.yaw, degrees.x}, {&dialog.pitch, degrees.y}, {&dialog.roll, degrees.z}}) {
        *value = angle / kDegreesPerRadian;
        tools->RefreshNodeDialog();
    }
    // The piece's own spline ends at this node, so the in handle of its node 1 feeds the dialog's
    // outHandle. A length of 50 gives 50 / 200 = 0.25, shown as 25.
    if (node->m_SegmentSpline)
        if (Zelta::Spline::zeISplineNode* end = node->m_SegmentSpline->GetNode(1)) {
            dialog.outHandle = end->GetInHandleLength() / kHandleScale;
            tools->RefreshNodeDialog();
        }
    const auto& track = coaster->m_TrackPieceList;
    // The other handle belongs to the next piece, whose spline starts here. The last piece has no
    // next one, and the dialog then keeps its earlier inHandle value.
    if (index + 1 < track.size() && track[index + 1] && track[index + 1]->m_SegmentSpline)
        if (Zelta::Spline::zeISplineNode* start = track[index + 1]->m_SegmentSpline->GetNode(0)) {
            dialog.inHandle = start->GetOutHandleLength() / kHandleScale;
            tools->RefreshNodeDialog();
        }
    return 1;
}

// The reverse of UpdateNodeDialog: the path pane is enabled only when the current coaster's track
// style is -1 and a node is selected.
int zeGame::UpdatePathDialog() {
    if (m_CoasterList.empty()) return 1;
    zeIToolWindows* tools = GetToolWindows();
    if (!tools) return 1;
    zeCoaster* coaster = nullptr;
    std::size_t index = 0;
    zeTrackPiece* node = SelectedNode(m_CoasterList, m_CurrentCoaster, &coaster, &index);
    if (node && coaster->m_Settings.m_TrackStyle == -1) {
        Zelta::zePathSettings& settings = tools->PathDialogSettings();
        settings = node->m_PathSettings;
        const auto& lofts = node->m_Loft.m_LoftDescs;
        // The settings are a copy in the pane, so the piece is not changed here. If the first loft
        // has either bit of 0x18, both are set in the copy: flags of 0x08 in the loft add 0x18 to
        // the pane.
        if (!lofts.empty() && lofts[0] && (lofts[0]->m_PartFlags & 0x18)) settings.m_PartFlags |= 0x18;
        tools->PathObjectSelection() = -1;
        // The enabling refresh runs only on the change from 0 to 1. The two refreshes after it run
        // each time, because another node may have been selected while the pane was open.
        if (tools->PathDialogEnabled() == 0) {
            tools->PathDialogEnabled() = 1;
            tools->RefreshPathDialog();
        }
        tools->RefreshPathPropertiesDialog();
        tools->RefreshPathObjectDialog();
        return 1;
    }
    // Without a path node the object choice is reset on each call, but the dialogs are refreshed
    // only when the pane was still enabled.
    tools->PathObjectSelection() = -1;
    if (tools->PathDialogEnabled() == 1) {
        tools->PathDialogEnabled() = 0;
        tools->RefreshPathDialog();
        tools->RefreshPathPropertiesDialog();
        tools->RefreshPathObjectDialog();
    }
    return 1;
}

// Shows page 1 while a coaster is selected and page 0 otherwise. The selected coaster becomes
// current even when there are no tool windows, since that call comes before the test.
int zeGame::SyncPropertiesPane() {
    zeCoaster* coaster = MakeSelectedCoasterCurrent();
    zeIToolWindows* tools = GetToolWindows();
    if (!tools) return 1;
    if (coaster) {
        // The settings are copied and refreshed before page 1 appears. While page 1 is already
        // open, the pane's values are left alone.
        if (tools->GetPropertiesPage() != 1) {
            tools->PropertiesSettings() = coaster->m_Settings;
            tools->RefreshPropertyValues();
            tools->ShowPropertiesPage(1);
        }
    } else if (tools->GetPropertiesPage() != 0) {
        tools->ShowPropertiesPage(0);
    }
    return 1;
}

// The first coaster in state 1 wins. If there is none, the current index stays as it was and null
// is returned.
zeGame::zeCoaster* zeGame::MakeSelectedCoasterCurrent() {
    for (std::size_t c = 0; c < m_CoasterList.size(); ++c)
        if (m_CoasterList[c] && m_CoasterList[c]->m_MarkerState == 1) {
            m_CurrentCoaster = static_cast<std::int32_t>(c);
            AttachRideCameras();
            return m_CoasterList[c];
        }
    return nullptr;
}
