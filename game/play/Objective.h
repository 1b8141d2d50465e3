#pragma once
// A play-mode objective: a goal or prop of one stage with the instances that stand for it. Its
// instances belong to the game's list of objective instances; what resetting and showing them does
// is the objective kind's.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"

namespace Zelta {
class zeIWorld;
}  // namespace Zelta

class zeGame::zeObjective {
public:
    zeObjective(std::wstring name, std::vector<zeObjectiveInstance*> instances, std::int32_t points,
                std::int32_t secondValue, std::int32_t furtherValue)
        : m_Name(std::move(name)),
          m_Instances(std::move(instances)),
          m_Points(points),
          m_SecondValue(secondValue),
          m_FurtherValue(furtherValue) {}
    zeObjective(const zeObjective&) = delete;
    zeObjective& operator=(const zeObjective&) = delete;
    virtual ~zeObjective() = default;

    // Resets each instance, in list order, without a placement, into the game's scene quad tree.
    virtual void ResetInstances(Zelta::zeIWorld* world);
    // Shows the instances, or hides them (bodies disabled) while the hidden flag is set.
    virtual void ShowInstances();

    std::wstring m_Name;
    std::vector<zeObjectiveInstance*> m_Instances;  // not owned
    std::uint8_t m_Done = 0;
    // Set until the stage that holds the objective is unlocked.
    std::uint8_t m_Hidden = 1;
    std::int32_t m_Points;
    std::int32_t m_SecondValue;
    std::int32_t m_ThirdValue = 50;
    // A completed token group of a counted objective counts as a completed objective; the
    // editor's stage count is the number of counted objectives.
    std::uint8_t m_Counted = 0;
    std::int32_t m_FurtherValue;
    // "HelpArrow" marks the help arrow's objective.
    std::wstring m_SecondName;
};
