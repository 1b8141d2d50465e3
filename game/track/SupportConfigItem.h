#pragma once
// One primitive of a support configuration and its length.
#include <cstdint>

#include "game/core/Game.h"

class zeGame::zeSupportConfigItem {
public:
    zeSupportConfigItem() = default;
    zeSupportConfigItem(std::int32_t primitive, float length) : m_Primitive(primitive), m_Length(length) {}
    virtual ~zeSupportConfigItem() = default;

    std::int32_t m_Primitive = 0;
    float m_Length = 0.0f;
};
