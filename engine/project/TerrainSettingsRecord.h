#pragma once
// The terrain brush: which height map is stamped where and how, and the scales and angles the
// terrain is built and shaded with. Park files store it as a 136-byte image; the editor's
// dialogs, the game's terrain editing and the terrain manager each hold one.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

class zeITexture;

struct TerrainSettingsRecord {
    static constexpr std::size_t kImageSize = 136;

    std::int32_t m_Placement = 0;     // 0: 0 no brush, 1 "Fixed" (whole terrain), 2 "Dynamic" (at the cursor)
    std::int32_t m_Construction = 1;  // 4: 0 "Absolute", 1 "Relative", 2 "Level", 3 "Smooth"
    std::int32_t m_Reserved8 = -1;    // 8: never read
    // 12: not owned. The image keeps 4 bytes of zero here; a read record has none, and whoever
    // restores one sets it before the brush is used.
    zeITexture* m_HeightMap = nullptr;
    Vec3 m_Position{0, 0, 0};                     // 16: brush centre; y is Level's target height
    Vec3 m_CursorPoint{0, 0, 0};                  // 28: the unsnapped point under the cursor
    float m_PreviewRotation = 0;                  // 40: radians about the vertical, for the brush preview only
    std::array<std::uint8_t, 20> m_Reserved44{};  // 44 … 63
    Vec3 m_Scale{1000, 0, 1000};                  // 64: extent in world units (y not read)
    Vec3 m_BaseScale{1000, 0, 1000};              // 76
    float m_Step = 1;                             // 88
    float m_MinHeight = 0;                        // 92
    float m_MaxHeight = 255;                      // 96
    float m_GroundScale = 10;                     // 100: world units per grid step
    float m_HeightScale = 255;                    // 104: world height of grey level 255
    float m_GrassAngle = 0;                       // 108, degrees
    float m_DirtAngle = 45;                       // 112
    float m_CliffAngle = 120;                     // 116
    std::array<float, 2> m_HeightThresholds{10000, 10000};  // 120: heights for the terrain shading
    float m_SmoothTolerance = 1;                            // 128
    // Requests, set only in a copy handed to the terrain manager, which clears each once acted on:
    // 132 apply the brush, 133 bind the terrain to the placed objects under the brush.
    std::uint8_t m_Apply = 0;
    std::uint8_t m_RefreshOnly = 0;
    std::array<std::uint8_t, 2> m_Padding{};  // 134

    // False (and the record unchanged) when fewer than 136 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
