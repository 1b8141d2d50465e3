#pragma once
// The sample sets and texture-coordinate mapping of the HDR chain: where a pass reads its source
// texels and how much each one weighs. W and H are texture sizes in texels.
#include <cstdint>

#include "sys/gfx/Types.h"
#include "sys/math/Math.h"
#include "sys/os/Result.h"

namespace sys::gfx {
class ITexture;
}

namespace Zelta::Light {

// Texture coordinates (left, top, right, bottom) a full-target quad takes.
struct CoordRect {
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
};

inline constexpr int kMaxSamples = 16;

float Gaussian(float x, float y, float rho);
// (0, 0, width, height) of level 0; an empty rectangle without a texture.
sys::gfx::Rect TextureRect(sys::gfx::ITexture* texture);
// The coordinates that map sourceRect of source onto destRect of dest when the quad covers all of
// dest (either rectangle may be null: the whole texture). E_INVALIDARG without coords or dest.
HRESULT SourceToDestCoords(CoordRect* coords, sys::gfx::ITexture* dest, sys::gfx::ITexture* source,
                           const sys::gfx::Rect* sourceRect, const sys::gfx::Rect* destRect);
// A rectangle grown (positive) or shrunk (negative) by d on every side.
sys::gfx::Rect InflateRect(sys::gfx::Rect rect, std::int32_t d);

// Offsets are float2 pairs (u, v); arrays take kMaxSamples entries.
void ComputeDownScale4x4Offsets(std::uint32_t width, std::uint32_t height, sys::math::Vec2 offsets[kMaxSamples]);
void ComputeDownScale2x2Offsets(std::uint32_t width, std::uint32_t height, sys::math::Vec2 offsets[kMaxSamples]);
// 13 samples within two texels' Manhattan distance, weights normalised and scaled by multiplier.
void ComputeGaussBlur5x5Samples(std::uint32_t width, std::uint32_t height, float multiplier,
                                sys::math::Vec2 offsets[kMaxSamples], sys::math::Vec4 weights[kMaxSamples]);
// 15 one-dimensional samples (offsets in texels of size), centre first, then +1..+7, then -1..-7.
void ComputeBloomSamples(std::uint32_t size, float deviation, float multiplier, float offsets[kMaxSamples],
                         sys::math::Vec4 weights[kMaxSamples]);

}  // namespace Zelta::Light
