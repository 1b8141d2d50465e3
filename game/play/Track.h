#pragma once
// The track goal of a stage: built-in track pieces the player links to, with their supports. The
// pieces are flagged as stage pieces and belong to a coaster's list as well, which deletes them
// once the goal has let go of them; the supports are the goal's.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/ObjectiveInstance.h"

class zeGame::zeTrack : public zeGame::zeObjectiveInstance {
public:
    // The piece code of the station entrance's goal, where a stage's track begins.
    static constexpr std::int32_t kStationEntrance = 60;

    zeTrack() = default;
    // Takes the popup.
    zeTrack(zeObjectiveHUD* popup, std::wstring name, std::int32_t pieceCode, std::int32_t trackStyle,
            std::int32_t supportConfiguration);

    // The popup back and no points; the done flag stays (the stage code clears it). With a radar
    // the first piece's blip is shown again. Returns 1.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    int Show(bool) override { return 1; }
    // The player's track reached the goal: scores once (goals 0, 48 and 53 never while a radar
    // shows). Returns 1.
    virtual int Complete();
    // The supports of this goal's pieces on `game`'s current coaster, spaced by the goal's support
    // configuration, else every 30 units with kinds from ChooseSupportKind. Returns 1.
    int PlaceSupports(zeGame& game);

    std::wstring m_Name;
    std::int32_t m_PieceCode = -1;
    std::int32_t m_TrackStyle = 0;
    zePlacement m_Placement;
    std::vector<zeTrackPiece*> m_TrackPieces;
    std::vector<zeSupportPiece*> m_SupportPieces;
    std::int32_t m_SupportConfiguration = 0;
    std::uint8_t m_Highlighted = 0;
};
