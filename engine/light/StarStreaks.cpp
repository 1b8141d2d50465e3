/*
 * Draws the star part of the glare: the source image is smeared along each streak's direction in
 * several passes, and the finished streaks are averaged into star texture 0. BuildStarStreaks
 * drives the work, taking one colour table from ComputeStarColours and asking ComputeStarSamples
 * for fresh offsets and weights before every pass. Star textures 1 and 2 hold intermediate passes,
 * and those from 4 on hold one finished streak each.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/FrameDevice.h"
#include "engine/light/HDRPlatform.h"
#include "sys/gfx/Effect.h"
#include "sys/gfx/Texture.h"

namespace Zelta::Light {

using namespace sys::gfx;
using sys::math::Vec2;
using sys::math::Vec4;

namespace {

constexpr float kPi = 3.14159265f;

Vec4 Lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }

}  // namespace

// Row k moves the tints towards white by (k + 1) / kStarColourPasses, so the last row is plain
// white. tintAmount then blends from white at 0 to that row's colours at 1.
StarColourTable ComputeStarColours(float tintAmount) {
    StarColourTable table;
    const Vec4 white(0.63f, 0.63f, 0.63f, 0.0f);
    const auto& tint = StarTintColours();
    for (int k = 0; k < kStarColourPasses; ++k) {
        const float ratio = static_cast<float>(k + 1) / static_cast<float>(kStarColourPasses);
        for (int s = 0; s < kStarTintCount; ++s) {
            const Vec4 c1 = Lerp(tint[s], white, ratio);
            table[k][s] = Lerp(white, c1, tintAmount);
        }
    }
    return table;
}

int ComputeStarSamples(const StarColourTable& colours, int passes, int pass, float falloff, float scale, float stepU,
                       float stepV, Vec2 offsets[kMaxSamples], Vec4 weights[kMaxSamples]) {
    // Rows are read backwards: with 3 passes, pass 0 uses row 2 and pass 2 uses row 0, the most
    // strongly tinted. A row outside the table gives zero weights.
    const int row = passes - 1 - pass;
    // The arrays are reused from pass to pass and the caller sends kMaxSamples offsets, so entries
    // past the tint count must be zeroed as well.
    for (int i = 0; i < kMaxSamples; ++i) {
        offsets[i] = Vec2();
        weights[i] = Vec4();
    }
    for (int i = 0; i < kStarTintCount; ++i) {
        // Sample 0 has a factor of 1 and later ones fade by powers: a falloff of 0.9 at scale 1
        // gives 0.81 for sample 2. The pass factor below is 0.5, 1, 1.5 and so on.
        const float lum = std::pow(falloff, scale * static_cast<float>(i));
        const Vec4 colour = (row >= 0 && row < kStarColourPasses) ? colours[row][i] : Vec4();
        weights[i] = colour * (lum * static_cast<float>(pass + 1) * 0.5f);
        offsets[i] = Vec2(stepU * static_cast<float>(i), stepV * static_cast<float>(i));
        // Samples that would leave the texture contribute nothing.
        if (std::fabs(offsets[i].x) >= 0.9f || std::fabs(offsets[i].y) >= 0.9f) {
            offsets[i] = Vec2();
            weights[i] = Vec4();
        }
    }
    return kStarTintCount;
}

HRESULT BuildStarStreaks(zeHDRPlatform* hdr) {
    if (!hdr) return E_INVALIDARG;
    IDevice* device = FrameDevice(hdr->m_NoDeviceWarning);
    if (!device || !hdr->m_Effect || !hdr->HasSurfaces()) return E_FAIL;
    Effect* effect = hdr->m_Effect.get();
    ITexture* const* stars = hdr->m_apTexStar;

    // Holds the first failure seen in the clear or the draws; later draws still run after one
    // fails.
    HRESULT result = S_OK;
    {
        ISurface* surface = nullptr;
        if (SUCCEEDED(stars[0]->GetSurfaceLevel(0, &surface))) {
            // Cleared ahead of the early returns below, so a preset without a star leaves black
            // here instead of earlier streaks.
            result = device->ColorFill(surface, nullptr, 0);
            surface->Release();
        }
    }
    const GlarePreset& glare = hdr->m_Glare;
    if (!glare.DrawsStar()) return result;
    const StarPattern& pattern = glare.star;
    // Streaks beyond the eight finished-streak textures have nowhere to go.
    const int streakCount = std::min<int>(std::min<int>(pattern.streakCount, static_cast<int>(pattern.streaks.size())),
                                          zeHDRPlatform::kStarTextureCount - 4);
    if (streakCount <= 0) return result;

    const StarColourTable colours = ComputeStarColours(glare.tintAmount);
    const Rect sourceRect = TextureRect(hdr->m_TexStarSource);
    const float srcW = static_cast<float>(sourceRect.right), srcH = static_cast<float>(sourceRect.bottom);

    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const float baseAngle = glare.starAngle + pattern.angle;

    Vec2 offsets[kMaxSamples];
    Vec4 weights[kMaxSamples];
    for (int d = 0; d < streakCount; ++d) {
        const StarStreak& streak = pattern.streaks[d];
        const float a = baseAngle + streak.angle;
        // Steps are in texture coordinates, hence the division by the source size. Angle 0 steps
        // along v alone, by stepLength texels.
        float stepU = std::sin(a) / srcW * streak.stepLength;
        float stepV = std::cos(a) / srcH * streak.stepLength;
        // The constants come to about 159.3 over width plus height, so a larger source fades less
        // per sample.
        float scale = (std::atan(kPi / 8.0f) + 0.1f) * 280.0f / (srcW + srcH) * 1.2f;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        ITexture* source = hdr->m_TexStarSource;
        int work = 1;
        for (int p = 0; p < streak.passes; ++p) {
            // With 3 passes the route is source to 1, 1 to 2, then 2 to 4 + d. A streak with a
            // single pass goes straight to its finished texture.
            ITexture* dest = (p == streak.passes - 1) ? stars[4 + d] : stars[work];
            ComputeStarSamples(colours, streak.passes, p, streak.falloff, scale, stepU, stepV, offsets, weights);
            hdr->SetSampleOffsets(offsets, kMaxSamples);
            effect->SetVectorArray("g_avSampleWeights", weights, kStarTintCount);
            device->SetTexture(0, source);
            device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            const HRESULT hr = hdr->RenderInto(dest, "Star", CoordRect{}, nullptr);
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
            // Must be taken before work advances: the next pass reads what this one wrote and
            // draws into the other work texture.
            source = stars[work];
            // Step and scale grow together so the fade stays the same function of distance: sample
            // 1 of the next pass lies where sample 8 of this one would, with the same power of
            // falloff.
            stepU *= 8.0f;
            stepV *= 8.0f;
            scale *= 8.0f;
            work = work == 2 ? 1 : work + 1;
        }
    }

    // Merge the finished streaks into star texture 0.
    Vec4 mergeWeights[kMaxSamples];
    for (int i = 0; i < streakCount; ++i) {
        // Equal weights that sum to 1 make the merge an average: four streaks weigh 0.25 each.
        const float w = 1.0f / static_cast<float>(streakCount);
        mergeWeights[i] = Vec4(w, w, w, w);
        device->SetTexture(static_cast<std::uint32_t>(i), stars[4 + i]);
        device->SetSamplerState(static_cast<std::uint32_t>(i), D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(static_cast<std::uint32_t>(i), D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    effect->SetVectorArray("g_avSampleWeights", mergeWeights, static_cast<std::uint32_t>(streakCount));
    char technique[32];
    // The technique is chosen by the number of textures it reads, such as MergeTextures_6 for six
    // streaks.
    std::snprintf(technique, sizeof technique, "MergeTextures_%d", streakCount);
    const HRESULT hr = hdr->RenderInto(stars[0], technique, CoordRect{}, nullptr);
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    // Unbound so that these textures are not still set as inputs when they next become render
    // targets.
    for (int i = 0; i < streakCount; ++i) device->SetTexture(static_cast<std::uint32_t>(i), nullptr);
    return result;
}

}  // namespace Zelta::Light
