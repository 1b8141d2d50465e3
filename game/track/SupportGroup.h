#pragma once
// A group of primitive indices of the support building tables.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"

class zeGame::zeSupportGroup {
public:
    zeSupportGroup() = default;
    explicit zeSupportGroup(std::vector<std::int32_t> primitives) : m_Primitives(std::move(primitives)) {}
    virtual ~zeSupportGroup() = default;

    std::vector<std::int32_t> m_Primitives;
};
