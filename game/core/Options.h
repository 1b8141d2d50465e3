#pragma once
// The play options, kept in the player profile and applied by the play mode.
#include <array>
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "game/core/Game.h"

class zeGame::zeOptions {
public:
    virtual ~zeOptions() = default;

    // Middle gray of the HDR styles: 0 measures no luminance.
    static constexpr float kMiddleGrayOff = 0.007f;
    static constexpr float kMiddleGrayOn = 1.5f;

    float m_Value1 = 1.0f;
    // The three colours tint, with alpha 1.0: the rail and rail-bridge textures, the support
    // texture, the tie and tie-bridge textures.
    Zelta::Vec3 m_TrackColour{1.0f, 0.0f, 0.0f};
    Zelta::Vec3 m_SupportColour{1.0f, 1.0f, 1.0f};
    Zelta::Vec3 m_BridgeColour{1.0f, 0.0f, 0.0f};
    std::array<float, 3> m_Values{0.3f, 1.0f, 1.0f};
    std::array<std::uint8_t, 14> m_Flags{1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<float, 10> m_Floats{};
    std::int32_t m_HdrStyle = 0;
};
