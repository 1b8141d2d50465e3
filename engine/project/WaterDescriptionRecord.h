#pragma once
// A scene's water: whether the surface is on, its height, animation and scale, which
// reflections and refractions it shows and its two fog colours. The scene owns it; the water
// surface keeps a pointer to it (zeIWater::GetData) and reads it every frame, and the water
// pane writes into it, so edits show at once. Park files store it as a 3372-byte image; only
// the fields named here are used, the other bytes round-trip unchanged.
//
// The water and the game hold it as Water::zeWaterData, declared there without its fields; this
// is that type.
#include <array>
#include <cstddef>
#include <cstdint>

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta::Water {

// A new record is all zero (water off), as the park reader leaves one before filling it.
struct zeWaterData {
    static constexpr std::size_t kImageSize = 3372;

    std::int32_t m_Enabled = 0;  // 0: 1 draws the surface and its passes ("Enabled")
    std::array<std::uint8_t, 3104> m_Reserved4{};
    float m_HeightLevel = 0;           // 3108: world y of the surface ("Height Level")
    float m_WaterSpeed = 0;            // 3112: seconds for all bump frames ("Water Speed")
    float m_BumpTimeScale = 0;         // 3116: multiplies the frame time of the bump animation
    std::int32_t m_ReflectMeshes = 0;  // 3120: 1 renders the scene into the reflection ("Reflect Mesh")
    float m_ReflectScale = 0;          // 3124 ("Reflect Scale")
    std::int32_t m_RefractMeshes = 0;  // 3128: 1 renders the scene into the refraction ("Refract Mesh")
    float m_RefractScale = 0;          // 3132 ("Refract Scale")
    std::int32_t m_ReflectSun = 0;     // 3136: 1 uses the fixed sun direction ("Reflect Sun")
    float m_SunBrightness = 0;         // 3140 ("Sun Brightness")
    std::int32_t m_ReflectSky = 0;     // 3144: not read by the water ("Reflect Sky")
    float m_FresnelAmount = 0;         // 3148: the Fresnel bump scale ("Fresnel Amt")
    std::array<std::uint8_t, 100> m_Reserved3152{};
    std::array<float, 3> m_SurfaceFogColour{};  // 3252: red, green, blue, 0 … 255 ("Surface Fog")
    std::array<float, 3> m_WaterFogColour{};    // 3264: red, green, blue, 0 … 1 ("Water Fog")
    std::array<std::uint8_t, 4> m_Reserved3276{};
    float m_WaterScale = 0;  // 3280 ("Water Scale")
    // 3284, 3288: the surface's shader takes them with m_WaterScale as one vector.
    std::array<float, 2> m_WaterScaleMore{};
    std::array<std::uint8_t, 80> m_Reserved3292{};

    // False (and the record unchanged) when fewer than 3372 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
};

// Whether the record holds no look at all (no bumps, scale, strengths or tints), as a new scene's
// does: a surface drawn from it would be black.
bool HasNoLook(const zeWaterData& water);
// A look to start from: moving bumps, reflection and refraction, the sun's glint and blue-green
// tints. The height and "Enabled" stay as they are.
void SetStartingLook(zeWaterData& water);

// The image's layout; the codec writes field by field, never the struct.
static_assert(offsetof(zeWaterData, m_Reserved4) == 4);
static_assert(offsetof(zeWaterData, m_HeightLevel) == 3108);
static_assert(offsetof(zeWaterData, m_ReflectMeshes) == 3120);
static_assert(offsetof(zeWaterData, m_FresnelAmount) == 3148);
static_assert(offsetof(zeWaterData, m_Reserved3152) == 3152);
static_assert(offsetof(zeWaterData, m_SurfaceFogColour) == 3252);
static_assert(offsetof(zeWaterData, m_WaterFogColour) == 3264);
static_assert(offsetof(zeWaterData, m_Reserved3276) == 3276);
static_assert(offsetof(zeWaterData, m_WaterScale) == 3280);
static_assert(offsetof(zeWaterData, m_WaterScaleMore) == 3284);
static_assert(offsetof(zeWaterData, m_Reserved3292) == 3292);
static_assert(sizeof(zeWaterData) == zeWaterData::kImageSize);

}  // namespace Zelta::Water

namespace Zelta {

// The name the scene and its tools know the record by.
using WaterDescriptionRecord = Water::zeWaterData;

}  // namespace Zelta
