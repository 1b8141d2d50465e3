#include "game/ObjectiveGroup.h"

#include "game/Objective.h"

zeGame::zeObjectiveGroup::zeObjectiveGroup(std::vector<zeObjective*> first, std::vector<zeObjective*> second,
                                           const std::array<std::uint8_t, 3>& flags,
                                           const std::array<std::int32_t, 5>& values)
    : m_First(std::move(first)), m_Second(std::move(second)), m_Flags(flags), m_Values(values) {}

zeGame::zeObjectiveGroup::~zeObjectiveGroup() {
    for (zeObjective* objective : m_First) delete objective;
    for (zeObjective* objective : m_Second) delete objective;
}
