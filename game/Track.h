#pragma once
// The track goal of a stage: built-in track pieces the player links to, with their supports. The
// pieces are flagged as stage pieces and belong to a coaster's list as well, which deletes them
// once the goal has let go of them; the supports are the goal's.
#include <vector>

#include "game/Game.h"
#include "game/ObjectiveInstance.h"

class zeGame::zeTrack : public zeGame::zeObjectiveInstance {
public:
    zeTrack() = default;

    std::vector<zeTrackPiece*> m_TrackPieces;
    std::vector<zeSupportPiece*> m_SupportPieces;
};
