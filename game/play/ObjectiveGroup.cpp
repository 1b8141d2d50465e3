/*
 * Stores one stage's placements, objectives, flags and values, and frees both lists on
 * destruction.
 */
#include "game/play/ObjectiveGroup.h"

#include "game/core/Placement.h"
#include "game/play/Objective.h"

zeGame::zeObjectiveGroup::zeObjectiveGroup(std::vector<zePlacement*> placements, std::vector<zeObjective*> objectives,
                                           const std::array<std::uint8_t, 3>& flags,
                                           const std::array<std::int32_t, 5>& values)
    : m_Placements(std::move(placements)),
      m_Objectives(std::move(objectives)),
      m_NewlyUnlocked(flags[0]),
      m_RandomPlacement(flags[1]),
      m_NoFinalPiece(flags[2]),
      m_StageValue(values[0]),
      m_TimeLimit(values[1]),
      m_TargetScores{values[2], values[3], values[4]} {}

// Objectives do not delete their instances, which therefore outlive the group. Their m_Objective
// must be set again before it is used. Null entries are harmless to delete.
zeGame::zeObjectiveGroup::~zeObjectiveGroup() {
    for (zePlacement* placement : m_Placements) delete placement;
    for (zeObjective* objective : m_Objectives) delete objective;
}
