#pragma once
// A play-mode objective. Its instances belong to the play mode; what resetting and showing them
// does is the objective kind's.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Game.h"

namespace Zelta {
class zeIWorld;
}  // namespace Zelta

class zeGame::zeObjective {
public:
    zeObjective(std::wstring name, std::int32_t value1, std::int32_t value2, std::int32_t value3)
        : m_Name(std::move(name)), m_Value2(value1), m_Value3(value2), m_Value6(value3) {}
    zeObjective(const zeObjective&) = delete;
    zeObjective& operator=(const zeObjective&) = delete;
    virtual ~zeObjective() = default;

    virtual void ResetInstances(Zelta::zeIWorld* /*world*/) {}
    virtual void ShowInstances() {}

    std::wstring m_Name;
    std::vector<zeObjectiveInstance*> m_Instances;  // not owned
    std::int32_t m_Value1 = 256;
    std::int32_t m_Value2;
    std::int32_t m_Value3;
    std::int32_t m_Value4 = 50;
    std::int32_t m_Value5 = 0;
    std::int32_t m_Value6;
    std::wstring m_Text;
    std::uint8_t m_Visible = 0;  // shown again when a ride ends
};
