/*
 * Builds a group that takes over two lists of objectives and deletes them with itself.
 */
#include "game/ObjectiveGroup.h"

#include "game/Objective.h"

zeGame::zeObjectiveGroup::zeObjectiveGroup(std::vector<zeObjective*> first, std::vector<zeObjective*> second,
                                           const std::array<std::uint8_t, 3>& flags,
                                           const std::array<std::int32_t, 5>& values)
    : m_First(std::move(first)),
      m_Second(std::move(second)),
      m_NewlyUnlocked(flags[0]),
      m_RandomPlacement(flags[1]),
      m_NoFinalPiece(flags[2]),
      m_StageValue(values[0]),
      m_TimeLimit(values[1]),
      m_TargetScores{values[2], values[3], values[4]} {}

zeGame::zeObjectiveGroup::~zeObjectiveGroup() {
    // An objective may stand only once across both lists, or it would be deleted twice; a null
    // entry does no harm.
    for (zeObjective* objective : m_First) delete objective;
    for (zeObjective* objective : m_Second) delete objective;
}
