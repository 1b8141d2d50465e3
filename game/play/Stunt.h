#pragma once
// A stunt of the play mode: seven values.
#include <array>
#include <cstdint>

#include "game/core/Game.h"

class zeGame::zeStunt {
public:
    virtual ~zeStunt() = default;

    std::array<std::int32_t, 7> m_Values{};
};
