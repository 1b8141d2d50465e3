#pragma once
// A controller cue: thirty-one values.
#include <array>
#include <cstdint>

#include "game/core/Game.h"

class zeGame::zeControllerCue {
public:
    virtual ~zeControllerCue() = default;

    std::array<std::int32_t, 31> m_Values{};
};
