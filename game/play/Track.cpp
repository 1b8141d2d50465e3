// The track goal's reset and completion; its linking is the real-time building's.
#include "game/play/Track.h"

#include "engine/core/Instance.h"
#include "engine/gui/Radar.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveHUD.h"
#include "game/play/PlayMode.h"
#include "game/track/TrackPiece.h"

// Keeps a track goal's score and its marks on screen in step as the goal is reset and reached.
// Complete marks the goal done, adds its points to the ride totals and takes its radar blip away;
// Reset clears the points and brings blip and highlight colour back. Both find the blip through
// the first piece's mesh instance. The done flag outlives a Reset and blocks scoring until it is
// cleared.
zeGame::zeTrack::zeTrack(zeObjectiveHUD* popup, std::wstring name, std::int32_t pieceCode, std::int32_t trackStyle,
                         std::int32_t supportConfiguration)
    : m_Name(std::move(name)), m_PieceCode(pieceCode), m_TrackStyle(trackStyle),
      m_SupportConfiguration(supportConfiguration) {
    m_Popup = popup;
    m_Placement.m_Triple = {1.0f, 1.0f, 1.0f};
}

namespace {
Zelta::zeIInstance* FirstPieceInstance(const std::vector<zeGame::zeTrackPiece*>& pieces) {
    return pieces.empty() || !pieces.front() ? nullptr : pieces.front()->m_MeshInstance;
}
bool Unscored(std::int32_t code) { return code == 0 || code == 48 || code == 53; }
}  // namespace

int zeGame::zeTrack::Reset(Zelta::SPT::zeIQuadTree*, const zePlacement*) {
    if (m_Popup) m_Popup->Reset();
    m_Points = 0.0f;
    if (g_HUDRadar && m_Objective && !m_Objective->m_Instances.empty() && m_Objective->m_Instances.front() == this)
        if (Zelta::zeIInstance* first = FirstPieceInstance(m_TrackPieces)) {
            g_HUDRadar->RemoveBlip(first);
            g_HUDRadar->AddBlip(first, 0);
        }
    // TryLinkTrack repaints highlighted pieces in the track colour from the options, so the blue
    // has to be put back here.
    if (m_Highlighted)
        for (zeTrackPiece* piece : m_TrackPieces)
            if (piece && piece->m_MeshInstance) piece->m_MeshInstance->SetColour(0.0f, 0.0f, 1.0f, 1.0f);
    return 1;
}

int zeGame::zeTrack::Complete() {
    if (m_Done) return 1;
    // Set ahead of the unscored exit, so a second call changes nothing even if the first gave no
    // points. That exit leaves the objective's own done flag and the blip as they were.
    m_Done = 1;
    if (g_HUDRadar && Unscored(m_PieceCode)) return 1;
    const std::int32_t points = ScoredPoints();
    if (m_Objective) m_Objective->m_Done = 1;
    ++g_CompletedObjectives;
    g_RidePoints += points;
    ActivatePopup(&points);
    if (g_HUDRadar)
        if (Zelta::zeIInstance* first = FirstPieceInstance(m_TrackPieces)) g_HUDRadar->RemoveBlip(first);
    return 1;
}
