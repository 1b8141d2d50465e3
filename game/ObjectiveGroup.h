#pragma once
// A group of objectives: both lists are owned.
#include <array>
#include <cstdint>
#include <vector>

#include "game/Game.h"

class zeGame::zeObjectiveGroup {
public:
    // flags: newly unlocked, random placement, no final piece; values: stage value, time limit,
    // the three target scores.
    zeObjectiveGroup(std::vector<zeObjective*> first, std::vector<zeObjective*> second,
                     const std::array<std::uint8_t, 3>& flags, const std::array<std::int32_t, 5>& values);
    zeObjectiveGroup(const zeObjectiveGroup&) = delete;
    zeObjectiveGroup& operator=(const zeObjectiveGroup&) = delete;
    // Deletes the objectives of the first list, then of the second.
    virtual ~zeObjectiveGroup();

    std::vector<zeObjective*> m_First;
    std::vector<zeObjective*> m_Second;
    std::uint8_t m_Completed = 0;
    // Set on every stage but the first when loaded; cleared once the stage is found playable.
    std::uint8_t m_NewlyUnlocked;
    std::uint8_t m_RandomPlacement;
    std::uint8_t m_NoFinalPiece;
    std::int32_t m_StageValue;
    std::int32_t m_TimeLimit;  // seconds
    // The first decides whether the stage counts as finished.
    std::array<std::int32_t, 3> m_TargetScores;
    std::int32_t m_BestScore = 0;
};
