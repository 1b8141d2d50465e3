#pragma once
// One stage: the places its objective instances can stand and its goals and props, both in file
// order and both owned (the objective instances are the game's).
#include <array>
#include <cstdint>
#include <vector>

#include "game/core/Game.h"

class zeGame::zeObjectiveGroup {
public:
    // flags: newly unlocked, random placement, no final piece; values: stage value, time limit,
    // the three target scores.
    zeObjectiveGroup(std::vector<zePlacement*> placements, std::vector<zeObjective*> objectives,
                     const std::array<std::uint8_t, 3>& flags, const std::array<std::int32_t, 5>& values);
    zeObjectiveGroup(const zeObjectiveGroup&) = delete;
    zeObjectiveGroup& operator=(const zeObjectiveGroup&) = delete;
    // Deletes the placements, then the objectives.
    virtual ~zeObjectiveGroup();

    std::vector<zePlacement*> m_Placements;
    std::vector<zeObjective*> m_Objectives;
    std::uint8_t m_Completed = 0;
    // Set on every stage but the first when loaded; cleared once the stage is found playable.
    std::uint8_t m_NewlyUnlocked;
    // Instances take free placements at random instead of in order.
    std::uint8_t m_RandomPlacement;
    // No track goal closes the coaster.
    std::uint8_t m_NoFinalPiece;
    std::int32_t m_StageValue;
    std::int32_t m_TimeLimit;  // seconds
    // The first decides whether the stage counts as finished.
    std::array<std::int32_t, 3> m_TargetScores;
    std::int32_t m_BestScore = 0;
};
