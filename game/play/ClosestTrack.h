#pragma once
// One link candidate of a frame: an unfinished track goal near the glider.
#include <cstdint>

#include "game/core/Game.h"

class zeGame::zeClosestTrack {
public:
    float m_Distance = 0.0f;
    zeTrack* m_Track = nullptr;     // not owned
    std::int32_t m_Objective = -1;  // the track's objective's index in the stage
};
