#pragma once
// The result of a closest-track query.
#include <array>
#include <cstdint>

#include "game/Game.h"

class zeGame::zeClosestTrack {
public:
    virtual ~zeClosestTrack() = default;

    std::array<std::int32_t, 3> m_Values{};
};
