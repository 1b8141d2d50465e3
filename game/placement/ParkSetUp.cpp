// Setting the park up for the mode the game runs in.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "game/core/Game.h"
#include "game/core/Options.h"
#include "game/play/PlayMode.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"

// Picks which of the four station openings, 0 to 3, a mode uses. Racing and free ride have fixed
// sides, while campaign falls through to the choice by stage. The editor's -1 means no opening and
// must never reach the pair indexing in SetUpParkForMode.
std::int32_t zeGame::StationOpeningFor(std::int32_t mode, std::int32_t stage) {
    switch (mode) {
        case kModeRacing: return 0;
        case kModeFreeRide: return 1;
        case kModeEditor: return -1;
        default: break;
    }
    struct StageSide {
        std::int32_t stage, side;
    };
    // Holds each stage from 2 to 30 once, grouped by side, so the order of the rows does not
    // matter to the search. Stage 1 is left to the formula below, which gives 0.
    static constexpr std::array<StageSide, 29> kStages{{
        {2, 0},  {9, 0},  {11, 0}, {12, 0}, {15, 0}, {19, 0}, {20, 0}, {22, 0}, {23, 0}, {25, 0},
        {28, 0}, {4, 1},  {5, 1},  {8, 1},  {14, 1}, {21, 1}, {27, 1}, {30, 1}, {3, 2},  {7, 2},
        {13, 2}, {16, 2}, {17, 2}, {18, 2}, {24, 2}, {6, 3},  {10, 3}, {26, 3}, {29, 3},
    }};
    for (const StageSide& row : kStages)
        if (row.stage == stage) return row.side;
    // Stages past the table cycle through the first three sides; anything that is no side (stage 0
    // and below) opens West.
    const std::int32_t side = (stage - 1) % 3;
    // Stage 32 gives 31 % 3 = 1 and stage 33 gives 2, while stage 31 gives 0. Stage 0 gives -1,
    // since the remainder keeps the sign, and is turned into 0 here.
    return side >= 1 && side <= 3 ? side : 0;
}

namespace {

// A station piece shows or hides its own instance and the first list of each of its entities;
// the initial visibility stays as the start made it.
void ShowPiece(zeGame::zeTrackPiece* piece, int shown) {
    if (!piece) return;
    if (piece->m_MeshInstance) piece->m_MeshInstance->SetVisible(shown);
    for (zeGame::zeTrackPieceEntity* entity : piece->m_Entities)
        if (entity)
            for (Zelta::zeINode* node : entity->m_List1)
                if (node) node->SetVisible(shown);
}

// Clears only the initial visibility of the thirteen trees. They are found by name, so the text
// must match the names PlacePerimeterTrees gives them; a number with no tree is skipped.
void HidePerimeterTrees() {
    Zelta::zeIProceduralGardensManager* trees = Zelta::PeekProceduralGardensManager();
    Zelta::zeIEntity* perimeter = trees ? trees->FindBranch(L"PerimeterTree") : nullptr;
    if (!perimeter) return;
    for (int number = 1506; number <= 1518; ++number)
        if (Zelta::zeIInstance* tree = perimeter->FindInstance(L"perimetertree #" + std::to_wstring(number)))
            tree->SetInitialVisible(0);
}

}  // namespace

int zeGame::SetUpParkForMode() {
    // Has to come before the mode's own steps: it shows every branch instance, which would bring
    // back the perimeter trees hidden further down.
    if (m_Options && m_Options->m_Flags[0]) ShowDefaultVegetation();
    zeCoaster* current = m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size())
                             ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                             : nullptr;
    const std::int32_t side = StationOpeningFor(m_ApplicationMode, g_StageNumber);
    switch (m_ApplicationMode) {
        case kModeRacing:
        case kModeCampaign:
        case kModeFreeRide: {
            if (m_ApplicationMode == kModeRacing) RestoreDefaultSceneryPositions();
            else m_LinkDistance = 10.0f;
            // Hiding every opening first leaves at most the chosen pair visible, whichever one an
            // earlier set-up showed.
            for (zeTrackPiece* piece : m_StationOpenings) ShowPiece(piece, 0);
            // Without a current coaster the pieces are only hidden: there is no list to put a pair in.
            if (current) {
                auto& pieces = current->m_TrackPieceList;
                // The opening pair occupies the front two places of the list, so they are emptied
                // before the new pair goes in; a shorter list just runs empty.
                for (int k = 0; k < 2 && !pieces.empty(); ++k) pieces.erase(pieces.begin());
                m_StationOpening = side;
                // Each side owns two neighbouring entries: side 2 uses 4 and 5. The modes that get
                // here have sides 0 to 3, so the index stays within 0 to 7.
                zeTrackPiece* first = m_StationOpenings[static_cast<std::size_t>(2 * side)];
                zeTrackPiece* second = m_StationOpenings[static_cast<std::size_t>(2 * side + 1)];
                // A pair the start did not make leaves the list without one.
                if (first && second) {
                    pieces.insert(pieces.begin(), {first, second});
                    ShowPiece(first, 1);
                    ShowPiece(second, 1);
                }
            }
            if (m_ApplicationMode == kModeRacing) HidePerimeterTrees();
            else m_CameraFlag = 0;
            break;
        }
        case kModeEditor: {
            auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
            if (Zelta::zeIEntity* grass = meshes ? meshes->FindBillboard(L"Grass2") : nullptr) {
                const std::int32_t count = grass->GetInstanceCount();
                for (std::int32_t i = 0; i < count; ++i)
                    if (Zelta::zeIInstance* instance = grass->GetInstance(i)) {
                        instance->SetVisible(0);
                        instance->SetInitialVisible(0);
                    }
            }
            // Moves back only instances whose positions PrepareDefaultScenery recorded; with
            // nothing recorded, nothing moves.
            RestoreDefaultSceneryPositions();
            HidePerimeterTrees();
            break;
        }
        default: break;
    }
    for (zeCoaster* coaster : m_CoasterList) {
        if (!coaster) continue;
        // Worked out after the switch because exchanging the pair can change the list's length.
        // Four pieces give 3, and an empty list gives -1.
        coaster->m_LastTrackPiece = static_cast<std::int32_t>(coaster->m_TrackPieceList.size()) - 1;
        HandSplinesToFollowers(*coaster);
    }
    m_ParkSetUpDone = 1;
    return 1;
}
