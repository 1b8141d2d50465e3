// The node markers of coasters and supports: which marker each node shows for the mode and its
// selection, and the arrows that grow while a node is selected and shrink back after.
#include <algorithm>

#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/spline/FollowSpline.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"

namespace {

void Show(Zelta::zeIInstance* marker, int visible) {
    if (marker) marker->SetVisible(visible);
}

// Normal, selected, locked and arrow in that order.
void ShowMarkers(const std::array<Zelta::zeIInstance*, 4>& markers, int normal, int selected, int locked, int arrow) {
    Show(markers[zeGame::kMarkerNormal], normal);
    Show(markers[zeGame::kMarkerSelected], selected);
    Show(markers[zeGame::kMarkerLocked], locked);
    Show(markers[zeGame::kMarkerArrow], arrow);
}

// The marker of a selection state (1 selected, 2 locked, any other normal), with the arrow.
void ShowStateMarker(const std::array<Zelta::zeIInstance*, 4>& markers, std::int32_t state) {
    ShowMarkers(markers, 0, 0, 0, 0);
    Show(markers[state == 1 ? zeGame::kMarkerSelected : state == 2 ? zeGame::kMarkerLocked : zeGame::kMarkerNormal], 1);
    Show(markers[zeGame::kMarkerArrow], 1);
}

// Grows (step > 0) or shrinks the arrow by `step` on each axis, within the full and resting
// sizes; true when it shrank past its resting size.
bool StepArrow(Zelta::zeIInstance* arrow, float step) {
    if (!arrow) return false;
    Zelta::Vec3 s = *arrow->GetScale();
    s = {s.x + step, s.y + step, s.z + step};
    bool rested = false;
    if (step > 0 && s.x > zeGame::kArrowFullSize)
        s = {zeGame::kArrowFullSize, zeGame::kArrowFullSize, zeGame::kArrowFullSize};
    if (step <= 0 && s.x < zeGame::kArrowRestSize) {
        s = {zeGame::kArrowRestSize, zeGame::kArrowRestSize, zeGame::kArrowRestSize};
        rested = true;
    }
    arrow->SetScale(s.x, s.y, s.z);
    return rested;
}

// Takes each shrunk node off the list of shrinking arrows (its first entry); one that is not there
// is reported with the fixed text and passed over.
template <class Node>
void RemoveShrunk(std::vector<Node*>& unselected, const std::vector<Node*>& shrunk, const wchar_t* missing) {
    for (Node* node : shrunk) {
        const auto it = std::find(unselected.begin(), unselected.end(), node);
        if (it == unselected.end()) {
            sys::os::ShowError(missing, L"Zelta Error");
            continue;
        }
        unselected.erase(it);
    }
}

}  // namespace

int zeGame::ToggleSupportEditing() {
    m_SupportEditing = !m_SupportEditing;
    // Back on the track, the editor shows the piece nodes from the second piece on; the play
    // modes, whose track begins at the station opening, from the third.
    const std::size_t firstPiece = m_ApplicationMode == kModeEditor ? 1 : 2;
    for (zeCoaster* coaster : m_CoasterList) {
        if (!coaster) continue;
        if (m_SupportEditing) {
            ShowMarkers(coaster->m_StartMarkers, 0, 0, 0, 0);
            for (zeTrackPiece* piece : coaster->m_TrackPieceList)
                if (piece) ShowMarkers(piece->m_Markers, 0, 0, 0, 0);
            for (zeSupportPiece* support : coaster->m_SupportPieceList)
                if (support) ShowStateMarker(support->m_Markers, support->m_MarkerState);
            Show(coaster->m_SupportPlacementNode, 1);
            Show(coaster->m_SupportPlacementArrow, 1);
            if (coaster->m_RideFollower) {
                coaster->m_RideFollower->SetSpeed(0.0f);
                coaster->m_RideFollower->Update(0);
            }
        } else {
            for (zeSupportPiece* support : coaster->m_SupportPieceList)
                if (support) ShowMarkers(support->m_Markers, 0, 0, 0, 0);
            Show(coaster->m_SupportPlacementNode, 0);
            Show(coaster->m_SupportPlacementArrow, 0);
            ShowStateMarker(coaster->m_StartMarkers, coaster->m_MarkerState);
            for (std::size_t i = firstPiece; i < coaster->m_TrackPieceList.size(); ++i) {
                zeTrackPiece* piece = coaster->m_TrackPieceList[i];
                if (!piece) continue;
                if (piece->m_Bolted)
                    ShowMarkers(piece->m_Markers, 0, 0, 1, 0);
                else
                    ShowStateMarker(piece->m_Markers, piece->m_MarkerState);
            }
        }
    }
    return 1;
}

int zeGame::RemoveShrunkPieces(std::vector<zeTrackPiece*>& unselected, const std::vector<zeTrackPiece*>& shrunk) {
    RemoveShrunk(unselected, shrunk, L"Unable to find instance to in m_CoasterList[h].m_UnselectTrackPieceList");
    return 1;
}

int zeGame::RemoveShrunkSupports(std::vector<zeSupportPiece*>& unselected, const std::vector<zeSupportPiece*>& shrunk) {
    RemoveShrunk(unselected, shrunk, L"Unable to find instance to in m_CoasterList[h].m_UnselectSupportPieceList");
    return 1;
}

int zeGame::UpdateNodeMarkers() {
    const float k = 0.1f * Zelta::Zelta::GetInstance()->GetFrameFactor();
    for (zeCoaster* coaster : m_CoasterList) {
        if (!coaster) continue;
        if (!coaster->m_SelectTrackPieceList.empty()) {
            if (coaster->m_MarkerState == 1)
                ShowMarkers(coaster->m_StartMarkers, 0, 1, 0, 1);
            else
                ShowMarkers(coaster->m_StartMarkers, 1, 0, 0, 1);
        }
        StepArrow(coaster->m_StartMarkers[kMarkerArrow], coaster->m_MarkerState == 1 ? k : -k);
    }
    for (zeCoaster* coaster : m_CoasterList) {
        if (!coaster) continue;
        for (zeTrackPiece* piece : coaster->m_SelectTrackPieceList) {
            if (!piece) continue;
            if (piece->m_Bolted)
                ShowMarkers(piece->m_Markers, 0, 0, 1, 0);
            else if (piece->m_MarkerState == 1)
                ShowMarkers(piece->m_Markers, 0, 1, 0, 1);
            else
                ShowMarkers(piece->m_Markers, 0, 0, 1, 1);
            StepArrow(piece->m_Markers[kMarkerArrow], k);
        }
        std::vector<zeTrackPiece*> shrunk;
        const bool hasSelection = !coaster->m_SelectTrackPieceList.empty();
        for (zeTrackPiece* piece : coaster->m_UnselectTrackPieceList) {
            if (!piece) continue;
            if (hasSelection) {
                if (piece->m_Bolted)
                    ShowMarkers(piece->m_Markers, 0, 0, 1, 0);
                else
                    ShowMarkers(piece->m_Markers, 1, 0, 0, 1);
            }
            if (StepArrow(piece->m_Markers[kMarkerArrow], -k)) shrunk.push_back(piece);
        }
        RemoveShrunkPieces(coaster->m_UnselectTrackPieceList, shrunk);
    }
    return 1;
}
