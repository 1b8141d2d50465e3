#pragma once
// A piece's accelerator or brake: it acts while first entry <= the piece's entry counter < last
// entry. Copied and stored whole, 400 reserved bytes included.
#include <array>
#include <cstdint>

#include "game/core/Game.h"

class zeGame::zeTrackBlock {
public:
    static constexpr std::int32_t kForwards = 0;
    static constexpr std::int32_t kBackwards = 1;
    static constexpr std::int32_t kBothDirections = 2;

    zeTrackBlock() = default;
    zeTrackBlock(std::int32_t strength, std::int32_t speedLimit) : m_Strength(strength), m_SpeedLimit(speedLimit) {}
    zeTrackBlock(const zeTrackBlock&) = default;
    zeTrackBlock& operator=(const zeTrackBlock&) = default;
    virtual ~zeTrackBlock() = default;

    std::uint8_t m_Enabled = 0;
    std::int32_t m_Direction = kForwards;
    std::int32_t m_Strength = 25;     // torque, or brake pressure
    std::int32_t m_SpeedLimit = 150;  // maximum speed, or target speed
    std::int32_t m_FirstEntry = 1;
    std::int32_t m_LastEntry = 1000;
    std::array<std::uint8_t, 400> m_Reserved{};
};
