#pragma once
// A child of a path catalogue item: its offset and angles (radians). Owns nothing.
#include "engine/core/MathHelpers.h"
#include "game/core/Game.h"

class zeGame::zeChildCoaster {
public:
    virtual ~zeChildCoaster() = default;

    Zelta::Vec3 m_OffsetPosition{};
    float m_OffsetYaw = 0.0f;
    float m_OffsetPitch = 0.0f;
    float m_OffsetRoll = 0.0f;
};
