#pragma once
// One goal or prop of a play-mode stage, belonging to one objective. Kinds of goal and prop
// derive from it; the game deletes them through this base.
#include <cstdint>

#include "engine/core/Process.h"
#include "game/Game.h"

namespace Zelta {
class zeIInstance;
}  // namespace Zelta

class zeGame::zeObjectiveInstance : public Zelta::zeProcess {
public:
    zeObjectiveInstance() = default;

    std::uint8_t m_Done = 0;
    zeObjective* m_Objective = nullptr;            // not owned
    Zelta::zeIInstance* m_MainInstance = nullptr;  // not owned; null for goals with their own instances
    float m_Points = 0.0f;                         // earned since the last reset
};
