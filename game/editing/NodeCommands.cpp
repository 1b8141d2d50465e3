// The node pane's and node dialog's commands on the selected node: the circuit, the piece type,
// turns, handles, the node's position, hiding pieces, and the accelerator and brake.
#include <cstddef>

#include "engine/core/Instance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorArguments.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"

namespace {

// What codes 4 to 9 act on: the first selected piece in track order, else the last one selected,
// taken as the first of the track; with its index. Null without a selection.
zeGame::zeTrackPiece* NodePiece(const zeGame::zeCoaster& coaster, std::size_t& index) {
    for (std::size_t j = 0; j < coaster.m_TrackPieceList.size(); ++j)
        if (coaster.m_TrackPieceList[j] && coaster.m_TrackPieceList[j]->m_MarkerState == 1) {
            index = j;
            return coaster.m_TrackPieceList[j];
        }
    index = 0;
    return coaster.m_SelectTrackPieceList.empty() ? nullptr : coaster.m_SelectTrackPieceList.back();
}

void SetBlockValue(zeGame::zeTrackBlock& block, std::int32_t value, std::int32_t slot) {
    std::int32_t* values[] = {&block.m_Direction, &block.m_Strength, &block.m_SpeedLimit, &block.m_FirstEntry,
                              &block.m_LastEntry};
    *values[slot] = value;
}

}  // namespace

std::int32_t zeGame::OnNodeCommand(std::intptr_t nodeCommand) {
    const auto* record = reinterpret_cast<const NodeCommandRecord*>(nodeCommand);
    if (!record) return 1;
    const auto code = static_cast<std::int32_t>(record->code);
    const float x = record->x;
    MakeSelectedCoasterCurrent();
    zeTrackPiece* selected = FindSelectedTrackPiece();
    zeCoaster* current = m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size())
                             ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                             : nullptr;

    // Codes 4 to 9 need a selected node on the current coaster.
    std::size_t nodeIndex = 0;
    zeTrackPiece* node = current ? NodePiece(*current, nodeIndex) : nullptr;
    switch (code) {
        case 0:
            if (current) SetTrackClosed(current->m_ClosedCircuit ? 0 : 1);
            break;
        case 1:
        case 2:
        case 3:
            RebuildSelectedPieces(code - 1);
            break;
        case 4:
        case 40:
            if (node) m_NodeTurn.x += x;
            break;
        case 5:
        case 50:
            if (node) m_NodeTurn.y += x;
            break;
        case 6:
        case 60:
            if (node) m_NodeTurn.z += x;
            break;
        case 7:
            if (node && node->m_SegmentSpline) {
                if (Zelta::Spline::zeISplineNode* end = node->m_SegmentSpline->GetNode(1)) end->SetInHandleLength(x * 200.0f);
                RebuildChangedSupports(false, false);
            }
            break;
        case 8:
            if (node && nodeIndex + 1 < current->m_TrackPieceList.size()) {
                zeTrackPiece* next = current->m_TrackPieceList[nodeIndex + 1];
                if (next && next->m_SegmentSpline)
                    if (Zelta::Spline::zeISplineNode* start = next->m_SegmentSpline->GetNode(0))
                        start->SetOutHandleLength(x * 200.0f);
                RebuildChangedSupports(false, false);
            }
            break;
        case 9:
            if (node) {
                m_PendingStart = Zelta::Vec3(record->x, record->y, record->z);
                m_PendingStartSet = 1;
            }
            break;
        case 11:
            // The pieces' own geometry and what was spread along them go; the pieces stay.
            for (zeCoaster* coaster : m_CoasterList) {
                if (!coaster) continue;
                for (zeTrackPiece* piece : coaster->m_SelectTrackPieceList) {
                    if (!piece) continue;
                    if (piece->m_MeshInstance) piece->m_MeshInstance->SetVisible(0);
                    piece->m_Hidden = 1;
                    ReleaseTrackPieceEntities(*piece, coaster->m_Settings.m_TrackStyle);
                }
            }
            break;
        case 12:
            RebuildSelectedPieces(6);
            break;
        default:
            if (!selected) break;
            if (code == 13) selected->m_Accelerator.m_Enabled = x != 0.0f;
            if (code >= 14 && code <= 18) SetBlockValue(selected->m_Accelerator, static_cast<std::int32_t>(x), code - 14);
            if (code == 19) selected->m_Brake.m_Enabled = x != 0.0f;
            if (code >= 20 && code <= 24) SetBlockValue(selected->m_Brake, static_cast<std::int32_t>(x), code - 20);
            break;
    }
    return 1;
}

int zeGame::RebuildSelectedPieces(std::int32_t style) {
    if (!m_EditingEnabled || m_SupportEditing || m_EditingBlocked) return 1;
    for (std::size_t i = 0; i < m_CoasterList.size(); ++i) {
        zeCoaster* coaster = m_CoasterList[i];
        if (!coaster) continue;
        // A rebuild replaces the piece in this list, so it is walked by position.
        for (std::size_t k = 0; k < coaster->m_SelectTrackPieceList.size(); ++k) {
            zeTrackPiece* piece = coaster->m_SelectTrackPieceList[k];
            if (!piece) continue;
            RebuildTrackPiece(static_cast<std::int32_t>(i), style == 6 ? piece->m_Preset : style, piece, 0,
                              style == 6 ? 1 : 0, coaster->m_Settings.m_TrackStyle);
        }
    }
    RebuildChangedSupports(false, false);
    return 1;
}
