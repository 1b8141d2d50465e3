// The glare tables, star colours and samples, and the sample sets of the HDR chain, against
// worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/light/GlarePreset.h"
#include "engine/light/HDRPlatform.h"
#include "engine/light/HDRSamples.h"

namespace Zelta::Light {
namespace {

using sys::math::Vec2;
using sys::math::Vec4;

TEST(GlarePresetTest, StarPatternsHoldTheirRows) {
    const StarPattern* p = StarPatterns();
    ASSERT_NE(p, nullptr);
    struct Row {
        const wchar_t* name;
        int streaks;
        float falloff, angle;
        std::uint8_t flag;
    };
    // Pattern angles are in radians; the snowCross row is turned by 20 degrees, 0.3490658.
    const Row rows[kStarPatternCount] = {{L"Disable", 0, 0.0f, 0.0f, 0},      {L"Cross", 4, 0.85f, 0.0f, 1},
                                         {L"CrossFilter", 4, 0.95f, 0.0f, 1}, {L"snowCross", 6, 0.96f, 0.3490658f, 1},
                                         {L"Vertical", 2, 0.96f, 0.0f, 0},    {L"SunnyCross", 8, 0.95f, 0.0f, 0}};
    for (int i = 0; i < kStarPatternCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].name, rows[i].name);
        ASSERT_EQ(p[i].streakCount, rows[i].streaks);
        // The stored count and the length of the streak list must agree. A mismatch ends the test
        // here, before the checks further down index into the streaks.
        ASSERT_EQ(p[i].streaks.size(), static_cast<std::size_t>(rows[i].streaks));
        EXPECT_NEAR(p[i].angle, rows[i].angle, 1e-6f);
        EXPECT_EQ(p[i].flag, rows[i].flag);
        for (const StarStreak& s : p[i].streaks) {
            EXPECT_EQ(s.passes, 3);
            EXPECT_EQ(s.stepLength, 1.0f);
        }
    }
    // Streak angles: 360 / count degrees apart.
    EXPECT_NEAR(p[1].streaks[1].angle, 1.5707963f, 1e-6f);
    // Six streaks are 60 degrees apart, so the third stands at 120 degrees, 2.0943951 in radians.
    EXPECT_NEAR(p[3].streaks[2].angle, 2.0943951f, 1e-6f);
    EXPECT_NEAR(p[4].streaks[1].angle, 3.1415927f, 1e-6f);
    // The eight-streak star alternates its falloff, 45 degrees apart.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(p[5].streaks[i].falloff, i % 2 == 0 ? 0.95f : 0.88f) << i;
        EXPECT_NEAR(p[5].streaks[i].angle, 0.7853982f * static_cast<float>(i), 1e-5f) << i;
    }
}

TEST(GlarePresetTest, GlarePresetsHoldTheirRowsAndCopyTheirStar) {
    const GlarePreset* g = GlarePresets();
    ASSERT_NE(g, nullptr);
    struct Row {
        const wchar_t* name;
        float glare, bloom, star, starAngle, tint;
        int starIndex;
    };
    // The last column is an index into StarPatterns(), so reordering the star table breaks these
    // rows. Star angles are radians, rounded to six decimals: 0.436332 is 25 degrees and 1.22173
    // is 70.
    const Row rows[kGlarePresetCount] = {
        {L"Disable", 0, 0, 0, 0, 0.5f, 0},
        {L"Camera", 1.5f, 1.2f, 1.0f, 0, 0.5f, 1},
        {L"Natural Bloom", 1.5f, 1.2f, 0, 0, 0, 0},
        {L"Cheap Lens Camera", 1.25f, 2.0f, 2.0f, 0, 0.5f, 1},
        {L"Cross Screen Filter", 1.0f, 2.0f, 1.5f, 0.436332f, 0.5f, 2},
        {L"Spectral Cross Filter", 1.0f, 2.0f, 1.8f, 1.22173f, 1.5f, 2},
        {L"Snow Cross Filter", 1.0f, 2.0f, 1.5f, 0.174533f, 0.5f, 3},
        {L"Spectral Snow Cross", 1.0f, 2.0f, 1.8f, 0.698132f, 1.5f, 3},
        {L"Sunny Cross Filter", 1.0f, 2.0f, 1.5f, 0, 0.5f, 5},
        {L"Spectral Sunny Cross", 1.0f, 2.0f, 1.8f, 0.785398f, 1.5f, 5},
        {L"Cine Camera Vertical Slits", 1.0f, 2.0f, 1.0f, 1.570796f, 0.5f, 4},
        {L"Cine Camera Horizontal Slits", 1.0f, 2.0f, 1.0f, 0, 0.5f, 4},
    };
    for (int i = 0; i < kGlarePresetCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g[i].name, rows[i].name);
        EXPECT_EQ(g[i].glareAmount, rows[i].glare);
        EXPECT_EQ(g[i].bloomAmount, rows[i].bloom);
        EXPECT_EQ(g[i].starAmount, rows[i].star);
        EXPECT_NEAR(g[i].starAngle, rows[i].starAngle, 1e-6f);
        EXPECT_EQ(g[i].tintAmount, rows[i].tint);
        // The preset holds its own star, so it is matched by name and streak count against the
        // pattern it was taken from.
        EXPECT_EQ(g[i].star.name, StarPatterns()[rows[i].starIndex].name);
        EXPECT_EQ(g[i].star.streaks.size(), StarPatterns()[rows[i].starIndex].streaks.size());
    }
    // The carried values of two rows.
    EXPECT_EQ(g[0].extra2, 0.01f);
    EXPECT_EQ(g[3].extra1, 1.5f);
    EXPECT_EQ(g[3].extra2, 0.05f);
    EXPECT_EQ(g[3].extra3, 0.18f);
    EXPECT_EQ(g[3].extra4, 0.95f);
    EXPECT_EQ(g[3].extra5, 1.0f);
    // What the chain draws of them.
    EXPECT_FALSE(g[0].DrawsBloom());
    EXPECT_FALSE(g[0].DrawsStar());
    // Natural Bloom has glare and bloom amounts, but its star amount is 0 and its pattern has no
    // streaks, so it draws bloom and no star.
    EXPECT_TRUE(g[2].DrawsBloom());
    EXPECT_FALSE(g[2].DrawsStar());
    EXPECT_TRUE(g[4].DrawsStar());
}

TEST(GlarePresetTest, NamesAreCutAndCopiesAreDeep) {
    StarPattern p;
    InitStarPattern(p, std::wstring(300, L'x'), 4, 3, 1.0f, 0.9f, 0.0f, 1);
    // A name of 300 characters is shortened to the limit rather than refused.
    EXPECT_EQ(p.name.size(), kGlareNameMax);

    GlarePreset a, b;
    ASSERT_EQ(CopyGlarePreset(a, GlarePresets()[8]), S_OK);
    ASSERT_EQ(CopyGlarePreset(b, a), S_OK);
    b.star.streaks[0].falloff = 0.5f;
    // Writing to b must not reach a. With a shared streak list this would read 0.5 instead of the
    // 0.95 that came from the Sunny Cross preset.
    EXPECT_EQ(a.star.streaks[0].falloff, 0.95f);
    // Copying onto itself keeps everything.
    ASSERT_EQ(CopyGlarePreset(a, a), S_OK);
    EXPECT_EQ(a.star.streaks.size(), 8u);
    // A copy replaces the destination's streaks entirely.
    ASSERT_EQ(CopyStarPattern(a.star, StarPatterns()[4]), S_OK);
    EXPECT_EQ(a.star.streakCount, 2);
    // The list shrinks from 8 streaks to 2; leftovers would make it disagree with streakCount.
    EXPECT_EQ(a.star.streaks.size(), 2u);
}

TEST(GlarePresetTest, StarColoursFadeTowardsWhiteByPass) {
    // Tint amount 0: white everywhere; 1: the tint faded by (k + 1) / 3.
    const StarColourTable plain = ComputeStarColours(0.0f);
    // White is 0.63 in this table, not 1. With no tint each pass and sample has that value.
    for (const auto& row : plain)
        for (const Vec4& c : row) EXPECT_FLOAT_EQ(c.x, 0.63f);
    const StarColourTable full = ComputeStarColours(1.0f);
    // Sample 2 is (1.0, 0.2, 0.2): pass 0 goes a third of the way to white, pass 2 all of it.
    EXPECT_NEAR(full[0][2].x, 1.0f + (0.63f - 1.0f) / 3.0f, 1e-6f);
    EXPECT_NEAR(full[0][2].y, 0.2f + (0.63f - 0.2f) / 3.0f, 1e-6f);
    EXPECT_NEAR(full[2][2].x, 0.63f, 1e-6f);
    const StarColourTable half = ComputeStarColours(0.5f);
    // The pass fade comes first and the tint amount second: blue 1.0 fades to 0.8767, then half of
    // its distance from 0.63 is kept, giving 0.7533.
    EXPECT_NEAR(half[0][4].z, 0.63f + (1.0f + (0.63f - 1.0f) / 3.0f - 0.63f) * 0.5f, 1e-6f);
}

TEST(GlarePresetTest, StarSamplesFallOffAndDropWhatLeavesTheTexture) {
    const StarColourTable colours = ComputeStarColours(0.0f);  // 0.63 everywhere
    Vec2 offsets[kMaxSamples];
    Vec4 weights[kMaxSamples];
    // Pass 1 of 3: weight = 0.63 * falloff^(scale * i) * 2 * 0.5.
    ComputeStarSamples(colours, 3, 1, 0.9f, 2.0f, 0.01f, -0.02f, offsets, weights);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The trailing factors 2 * 0.5 cancel out in this pass. Sample 1 weighs 0.63 * 0.81 =
        // 0.5103 and sample 0 the full 0.63.
        EXPECT_NEAR(weights[i].x, 0.63f * std::pow(0.9f, 2.0f * static_cast<float>(i)), 1e-6f);
        EXPECT_NEAR(offsets[i].x, 0.01f * static_cast<float>(i), 1e-7f);
        EXPECT_NEAR(offsets[i].y, -0.02f * static_cast<float>(i), 1e-7f);
    }
    // A streak pass uses eight samples, and the entry after them has to be zero.
    EXPECT_EQ(weights[8].x, 0.0f);
    // Steps of 0.15: samples from 6 on reach 0.9 and contribute nothing.
    ComputeStarSamples(colours, 3, 0, 0.9f, 1.0f, 0.0f, 0.15f, offsets, weights);
    // Sample 5 lies at 5 * 0.15 = 0.75, still short of the limit.
    EXPECT_GT(weights[5].x, 0.0f);
    for (int i : {6, 7}) {
        EXPECT_EQ(weights[i].x, 0.0f) << i;
        EXPECT_EQ(offsets[i].y, 0.0f) << i;
    }
}

TEST(HDRSamplesTest, SampleSetsAgainstWorkedValues) {
    Vec2 offsets[kMaxSamples];
    Vec4 weights[kMaxSamples];
    ComputeDownScale4x4Offsets(16, 8, offsets);
    // Offsets are (x - 1.5) / width and (y - 1.5) / height, row by row, so the 4 x 4 block is
    // centred on the pixel. Index 7 is row 1, column 3.
    EXPECT_FLOAT_EQ(offsets[0].x, -1.5f / 16);
    EXPECT_FLOAT_EQ(offsets[0].y, -1.5f / 8);
    EXPECT_FLOAT_EQ(offsets[7].x, 1.5f / 16);  // x 3, y 1
    EXPECT_FLOAT_EQ(offsets[7].y, -0.5f / 8);
    ComputeDownScale2x2Offsets(4, 2, offsets);
    // The same scheme with a centre of 0.5: index 3 is x 1, y 1.
    EXPECT_FLOAT_EQ(offsets[3].x, 0.5f / 4);
    EXPECT_FLOAT_EQ(offsets[3].y, 0.5f / 2);

    ComputeGaussBlur5x5Samples(10, 20, 2.0f, offsets, weights);
    float sum = 0.0f;
    // The 13 samples are the cells of the 5 x 5 grid with |x| + |y| of at most 2: 1 + 3 + 5 + 3 +
    // 1. Their weights are normalised and then scaled, so they add up to the 2.0 passed in.
    for (int i = 0; i < 13; ++i) sum += weights[i].x;
    EXPECT_NEAR(sum, 2.0f, 1e-5f);
    // Outer loop over x: the first sample is (-2, 0), the centre is the seventh.
    EXPECT_FLOAT_EQ(offsets[0].x, -0.2f);
    EXPECT_FLOAT_EQ(offsets[0].y, 0.0f);
    EXPECT_FLOAT_EQ(offsets[6].x, 0.0f);
    EXPECT_FLOAT_EQ(offsets[6].y, 0.0f);
    // The normalisation cancels in the ratio. At distance 2 with a deviation of 1 the Gaussian is
    // exp(-4 / 2), so the centre weighs exp(2) times as much.
    EXPECT_NEAR(weights[6].x / weights[0].x, std::exp(2.0f), 1e-4f);

    float bloomOffsets[kMaxSamples];
    ComputeBloomSamples(8, 3.0f, 2.0f, bloomOffsets, weights);
    // The peak of a Gaussian of deviation 3 times the multiplier 2, about 0.266.
    EXPECT_NEAR(weights[0].x, 2.0f / std::sqrt(2.0f * 3.14159265f * 9.0f), 1e-6f);
    EXPECT_EQ(weights[0].w, 1.0f);
    EXPECT_FLOAT_EQ(bloomOffsets[3], 3.0f / 8);
    // Entry 10 mirrors entry 3 on the negative side (10 - 7 = 3), with the same weight.
    EXPECT_FLOAT_EQ(bloomOffsets[10], -3.0f / 8);
    EXPECT_EQ(weights[10].x, weights[3].x);
    // Seven steps from the centre the exponent is -7 * 7 / (2 * 3 * 3) = -49 / 18.
    EXPECT_NEAR(weights[7].x, 2.0f * std::exp(-49.0f / 18.0f) / std::sqrt(2.0f * 3.14159265f * 9.0f), 1e-6f);
}

}  // namespace
}  // namespace Zelta::Light
