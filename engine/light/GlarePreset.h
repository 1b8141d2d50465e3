#pragma once
// Glare presets and the star patterns they name: the built-in tables that shape the HDR chain's
// bloom and star streaks, the star tint colours, and the copy helpers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sys/math/Math.h"
#include "sys/os/Result.h"

namespace Zelta::Light {

inline constexpr std::size_t kGlareNameMax = 255;
inline constexpr int kStarPatternCount = 6;
inline constexpr int kGlarePresetCount = 12;
inline constexpr int kStarTintCount = 8;

struct StarStreak {
    std::int32_t passes = 0;
    float stepLength = 0.0f;
    float falloff = 0.0f;
    float angle = 0.0f;  // radians
};

struct StarPattern {
    std::wstring name;  // at most kGlareNameMax characters
    std::int32_t streakCount = 0;
    std::vector<StarStreak> streaks;  // streakCount entries
    float angle = 0.0f;               // radians
    std::uint8_t flag = 0;            // carried, not read by the chain
};

struct GlarePreset {
    std::wstring name;  // at most kGlareNameMax characters
    float glareAmount = 0.0f;
    float bloomAmount = 0.0f;
    float extra1 = 0.0f;
    float extra2 = 0.0f;
    float starAmount = 0.0f;
    float starAngle = 0.0f;  // radians
    float tintAmount = 0.0f;
    float extra3 = 0.0f;
    float extra4 = 0.0f;
    float extra5 = 0.0f;
    StarPattern star;

    // Bloom and star streaks are drawn only when the glare amount and their own are above 0.
    bool DrawsBloom() const { return glareAmount > 0.0f && bloomAmount > 0.0f; }
    bool DrawsStar() const { return glareAmount > 0.0f && starAmount > 0.0f; }
};

// Every streak gets the passes, step length and falloff; streak i the angle 360/streaks * i
// degrees. The name is cut at kGlareNameMax characters.
void InitStarPattern(StarPattern& pattern, const std::wstring& name, std::int32_t streaks, std::int32_t passes,
                     float stepLength, float falloff, float angle, std::uint8_t flag);
// Eight streaks 45 degrees apart, even ones with the first falloff, odd ones with the second.
void InitEightStreakStar(StarPattern& pattern, const std::wstring& name, float stepLength, float falloffEven,
                         float falloffOdd, float angle);
HRESULT CopyStarPattern(StarPattern& destination, const StarPattern& source);
HRESULT CopyGlarePreset(GlarePreset& destination, const GlarePreset& source);

// The built-in tables, built once before use and freed at exit. Null while not built.
HRESULT BuildStarPatterns();
HRESULT BuildGlarePresets();  // builds the star patterns first when needed
void ReleaseGlarePresets();
const StarPattern* StarPatterns();  // kStarPatternCount entries
const GlarePreset* GlarePresets();  // kGlarePresetCount entries
const std::array<sys::math::Vec4, kStarTintCount>& StarTintColours();

}  // namespace Zelta::Light
