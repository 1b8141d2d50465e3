/*
 * Works out where a full-target quad reads its source and with what weights. The size of a
 * texture's level 0 feeds the rectangle and coordinate mapping, while the sample builders take
 * plain sizes and fill arrays owned by the caller. Two of them build on the same Gaussian, one
 * normalising its weights and the other using them raw. Nothing is kept between calls.
 */
#include "engine/light/HDRSamples.h"

#include <cmath>

#include "sys/gfx/Texture.h"

namespace Zelta::Light {

using sys::math::Vec2;
using sys::math::Vec4;

namespace {

constexpr float kPi = 3.14159265f;

// Leaves w and h untouched on failure, so callers must test the result before dividing by them.
bool LevelSize(sys::gfx::ITexture* texture, float& w, float& h) {
    sys::gfx::SurfaceDesc desc;
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc))) return false;
    w = static_cast<float>(desc.Width);
    h = static_cast<float>(desc.Height);
    return true;
}

}  // namespace

// The exponent takes two dimensions but the leading factor is the one-dimensional one. That factor
// cancels in the 5x5 blur, which divides by its total, and counts directly in the bloom weights.
float Gaussian(float x, float y, float rho) {
    return std::exp(-(x * x + y * y) / (2.0f * rho * rho)) / std::sqrt(2.0f * kPi * rho * rho);
}

sys::gfx::Rect TextureRect(sys::gfx::ITexture* texture) {
    float w = 0.0f, h = 0.0f;
    if (!LevelSize(texture, w, h)) return {};
    return {0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

sys::gfx::Rect InflateRect(sys::gfx::Rect rect, std::int32_t d) {
    return {rect.left - d, rect.top - d, rect.right + d, rect.bottom + d};
}

HRESULT SourceToDestCoords(CoordRect* coords, sys::gfx::ITexture* dest, sys::gfx::ITexture* source,
                           const sys::gfx::Rect* sourceRect, const sys::gfx::Rect* destRect) {
    if (!coords || !dest) return E_INVALIDARG;
    *coords = CoordRect{};
    float w = 0.0f, h = 0.0f;
    // Insets the unit square by the source margins: on a 64-texel width, a rectangle from 8 to 56
    // gives left 0.125 and right 0.875. An unreadable source skips this step and still ends in
    // S_OK.
    if (sourceRect && LevelSize(source, w, h)) {
        coords->left += static_cast<float>(sourceRect->left) / w;
        coords->top += static_cast<float>(sourceRect->top) / h;
        coords->right -= (w - static_cast<float>(sourceRect->right)) / w;
        coords->bottom -= (h - static_cast<float>(sourceRect->bottom)) / h;
    }
    // Reuses w and h for the destination's size and moves the edges the other way, so a
    // destination rectangle inside the target pushes the coordinates beyond the source range.
    if (destRect && LevelSize(dest, w, h)) {
        coords->left -= static_cast<float>(destRect->left) / w;
        coords->top -= static_cast<float>(destRect->top) / h;
        coords->right += (w - static_cast<float>(destRect->right)) / w;
        coords->bottom += (h - static_cast<float>(destRect->bottom)) / h;
    }
    return S_OK;
}

// Offsets sit symmetrically at -1.5, -0.5, 0.5 and 1.5 texels; with width 8 the u values are
// -0.1875, -0.0625, 0.0625 and 0.1875. All 16 entries are filled, and both sizes must be non-zero.
void ComputeDownScale4x4Offsets(std::uint32_t width, std::uint32_t height, Vec2 offsets[kMaxSamples]) {
    const float tu = 1.0f / static_cast<float>(width), tv = 1.0f / static_cast<float>(height);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            offsets[4 * y + x] = Vec2((static_cast<float>(x) - 1.5f) * tu, (static_cast<float>(y) - 1.5f) * tv);
}

// Writes four entries, half a texel either side of the centre, and leaves the other twelve as the
// caller had them.
void ComputeDownScale2x2Offsets(std::uint32_t width, std::uint32_t height, Vec2 offsets[kMaxSamples]) {
    const float tu = 1.0f / static_cast<float>(width), tv = 1.0f / static_cast<float>(height);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            offsets[2 * y + x] = Vec2((static_cast<float>(x) - 0.5f) * tu, (static_cast<float>(y) - 0.5f) * tv);
}

void ComputeGaussBlur5x5Samples(std::uint32_t width, std::uint32_t height, float multiplier, Vec2 offsets[kMaxSamples],
                                Vec4 weights[kMaxSamples]) {
    const float tu = 1.0f / static_cast<float>(width), tv = 1.0f / static_cast<float>(height);
    float total = 0.0f;
    int index = 0;
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            // Drops the corners of the 5x5 square: the columns keep 1, 3, 5, 3 and 1 samples, 13
            // in all, which fits kMaxSamples.
            if (std::abs(x) + std::abs(y) > 2) continue;
            offsets[index] = Vec2(static_cast<float>(x) * tu, static_cast<float>(y) * tv);
            const float g = Gaussian(static_cast<float>(x), static_cast<float>(y), 1.0f);
            weights[index] = Vec4(g, g, g, g);
            total += g;
            ++index;
        }
    }
    // Dividing by the total makes the weights add up to multiplier, whatever was lost with the
    // corners.
    for (int i = 0; i < index; ++i) {
        const Vec4 w = weights[i];
        weights[i] = Vec4(w.x / total * multiplier, w.y / total * multiplier, w.z / total * multiplier,
                          w.w / total * multiplier);
    }
}

// Weights are not normalised, so their sum depends on deviation, which must be non-zero. Alpha
// stays 1 in each sample, untouched by multiplier.
void ComputeBloomSamples(std::uint32_t size, float deviation, float multiplier, float offsets[kMaxSamples],
                         Vec4 weights[kMaxSamples]) {
    const float texel = 1.0f / static_cast<float>(size);
    float g = multiplier * Gaussian(0.0f, 0.0f, deviation);
    offsets[0] = 0.0f;
    weights[0] = Vec4(g, g, g, 1.0f);
    for (int i = 1; i < 8; ++i) {
        g = multiplier * Gaussian(static_cast<float>(i), 0.0f, deviation);
        offsets[i] = static_cast<float>(i) * texel;
        weights[i] = Vec4(g, g, g, 1.0f);
    }
    // Mirrors the positive side: entry 8 negates entry 1 and entry 14 negates entry 7. Entry 15 is
    // not written.
    for (int i = 8; i < 15; ++i) {
        offsets[i] = -offsets[i - 7];
        weights[i] = weights[i - 7];
    }
}

}  // namespace Zelta::Light
