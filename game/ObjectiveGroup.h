#pragma once
// A group of objectives: both lists are owned.
#include <array>
#include <cstdint>
#include <vector>

#include "game/Game.h"

class zeGame::zeObjectiveGroup {
public:
    zeObjectiveGroup(std::vector<zeObjective*> first, std::vector<zeObjective*> second,
                     const std::array<std::uint8_t, 3>& flags, const std::array<std::int32_t, 5>& values);
    zeObjectiveGroup(const zeObjectiveGroup&) = delete;
    zeObjectiveGroup& operator=(const zeObjectiveGroup&) = delete;
    // Deletes the objectives of the first list, then of the second.
    virtual ~zeObjectiveGroup();

    std::vector<zeObjective*> m_First;
    std::vector<zeObjective*> m_Second;
    std::uint8_t m_Completed = 0;
    std::array<std::uint8_t, 3> m_Flags;
    std::array<std::int32_t, 5> m_Values;
    std::int32_t m_Value = 0;
};
