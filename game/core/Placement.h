#pragma once
// Where a play-mode object stands: position, rotation and a third triple. Owns nothing.
#include "engine/core/MathHelpers.h"
#include "game/core/Game.h"

class zeGame::zePlacement {
public:
    zePlacement() = default;
    zePlacement(const zePlacement&) = default;
    zePlacement& operator=(const zePlacement&) = default;
    virtual ~zePlacement() = default;

    void Reset() { *this = zePlacement(); }

    Zelta::Vec3 m_Position{};
    Zelta::Vec3 m_Rotation{};
    Zelta::Vec3 m_Triple{};
};
