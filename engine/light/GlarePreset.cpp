/*
 * Builds the star pattern and glare preset tables on first request and keeps them until they are
 * released. GlarePresets leads to BuildGlarePresets, which first has the star patterns built, then
 * fills each preset from its row and copies in the pattern the row points to. Both tables sit in
 * one static holder and are stored there only when complete, so a failed build leaves null and the
 * next request tries again.
 */
#include "engine/light/GlarePreset.h"

#include <memory>
#include <new>

namespace Zelta::Light {

namespace {

// The tables live from the first build to ReleaseGlarePresets (at exit at the latest).
struct GlareTables {
    std::unique_ptr<StarPattern[]> starPatterns;
    std::unique_ptr<GlarePreset[]> glarePresets;
};

// A function-local static is created on first use, so the tables can be requested during the
// start-up of other static objects.
GlareTables& Tables() {
    static GlareTables tables;
    return tables;
}

constexpr float kDegreesToRadians = 0.017453292f;

std::wstring CutName(const std::wstring& name) {
    return name.size() > kGlareNameMax ? name.substr(0, kGlareNameMax) : name;
}

// starIndex is a position in the table of BuildStarPatterns, and starAngle is in radians, hence
// the conversions in the rows.
struct GlareRow {
    const wchar_t* name;
    float glare, bloom, extra1, extra2, star;
    int starIndex;
    float starAngle, tint, extra3, extra4, extra5;
};

// A row's position is its index in GlarePresets. Keep the row count equal to kGlarePresetCount: a
// shorter list still compiles but leaves rows with a null name, which cannot become a string. The
// first row has a glare amount of 0, so it draws neither bloom nor star; "Natural Bloom" has only
// its star amount at 0 and still blooms.
constexpr GlareRow kGlareRows[kGlarePresetCount] = {
    {L"Disable", 0.0f, 0.0f, 0.0f, 0.01f, 0.0f, 0, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f},
    {L"Camera", 1.5f, 1.2f, 1.0f, 0.0f, 1.0f, 1, 0.0f, 0.5f, 0.25f, 0.9f, 1.0f},
    {L"Natural Bloom", 1.5f, 1.2f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 0.4f, 0.85f, 0.5f},
    {L"Cheap Lens Camera", 1.25f, 2.0f, 1.5f, 0.05f, 2.0f, 1, 0.0f, 0.5f, 0.18f, 0.95f, 1.0f},
    {L"Cross Screen Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 2, 25.0f * kDegreesToRadians, 0.5f, 0.2f, 0.93f, 1.0f},
    {L"Spectral Cross Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 2, 70.0f * kDegreesToRadians, 1.5f, 0.2f, 0.93f, 1.0f},
    {L"Snow Cross Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 3, 10.0f * kDegreesToRadians, 0.5f, 0.2f, 0.93f, 1.0f},
    {L"Spectral Snow Cross", 1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 3, 40.0f * kDegreesToRadians, 1.5f, 0.2f, 0.93f, 1.0f},
    {L"Sunny Cross Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 5, 0.0f, 0.5f, 0.2f, 0.93f, 1.0f},
    {L"Spectral Sunny Cross", 1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 5, 45.0f * kDegreesToRadians, 1.5f, 0.2f, 0.93f, 1.0f},
    {L"Cine Camera Vertical Slits", 1.0f, 2.0f, 1.5f, 0.0f, 1.0f, 4, 90.0f * kDegreesToRadians, 0.5f, 0.2f, 0.93f,
     1.0f},
    {L"Cine Camera Horizontal Slits", 1.0f, 2.0f, 1.5f, 0.0f, 1.0f, 4, 0.0f, 0.5f, 0.2f, 0.93f, 1.0f},
};

void InitGlarePreset(GlarePreset& preset, const GlareRow& row, const StarPattern* patterns) {
    preset.name = CutName(row.name);
    preset.glareAmount = row.glare;
    preset.bloomAmount = row.bloom;
    preset.extra1 = row.extra1;
    preset.extra2 = row.extra2;
    preset.starAmount = row.star;
    preset.starAngle = row.starAngle;
    preset.tintAmount = row.tint;
    preset.extra3 = row.extra3;
    preset.extra4 = row.extra4;
    preset.extra5 = row.extra5;
    // The preset gets its own copy of the pattern, so it doesn't depend on the pattern table
    // afterwards.
    CopyStarPattern(preset.star, patterns[row.starIndex]);
}

}  // namespace

void InitStarPattern(StarPattern& pattern, const std::wstring& name, std::int32_t streaks, std::int32_t passes,
                     float stepLength, float falloff, float angle, std::uint8_t flag) {
    pattern.name = CutName(name);
    pattern.angle = angle;
    pattern.flag = flag;
    // A count of zero or less gives no streaks, and the loop with its division by the count is
    // never entered.
    pattern.streakCount = streaks > 0 ? streaks : 0;
    pattern.streaks.assign(static_cast<std::size_t>(pattern.streakCount), StarStreak{});
    for (std::int32_t i = 0; i < pattern.streakCount; ++i) {
        StarStreak& s = pattern.streaks[i];
        s.passes = passes;
        s.stepLength = stepLength;
        s.falloff = falloff;
        // Spreads the streaks evenly over the circle: four of them lie at 0, 90, 180 and 270
        // degrees, stored in radians. The pattern's own angle is kept apart and not added.
        s.angle = 360.0f / static_cast<float>(streaks) * kDegreesToRadians * static_cast<float>(i);
    }
}

void InitEightStreakStar(StarPattern& pattern, const std::wstring& name, float stepLength, float falloffEven,
                         float falloffOdd, float angle) {
    // Has to come first, as it sizes the streak list the loop writes to. The loop then sets the
    // alternating falloff: for "SunnyCross", 0.95 at 0, 90, 180 and 270 degrees and 0.88 on the
    // diagonals between.
    InitStarPattern(pattern, name, 8, 3, stepLength, falloffEven, angle, 0);
    for (std::int32_t i = 0; i < 8; ++i) {
        pattern.streaks[i].falloff = (i % 2 == 0) ? falloffEven : falloffOdd;
        pattern.streaks[i].angle = 45.0f * kDegreesToRadians * static_cast<float>(i);
    }
}

HRESULT CopyStarPattern(StarPattern& destination, const StarPattern& source) {
    // Without this check, copying a pattern onto itself would clear the streaks before they are
    // read.
    if (&destination == &source) return S_OK;
    destination.streaks.clear();
    destination.streaks.shrink_to_fit();
    destination.name = source.name;
    destination.streakCount = source.streakCount;
    destination.angle = source.angle;
    destination.flag = source.flag;
    try {
        destination.streaks = source.streaks;
    } catch (const std::bad_alloc&) {
        // The streak list is empty at this point, so the count goes to 0 to keep the two in
        // agreement.
        destination.streakCount = 0;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// If the star copy runs out of memory, the other fields already hold the source's values and the
// star has no streaks.
HRESULT CopyGlarePreset(GlarePreset& destination, const GlarePreset& source) {
    if (&destination == &source) return S_OK;
    destination.name = source.name;
    destination.glareAmount = source.glareAmount;
    destination.bloomAmount = source.bloomAmount;
    destination.extra1 = source.extra1;
    destination.extra2 = source.extra2;
    destination.starAmount = source.starAmount;
    destination.starAngle = source.starAngle;
    destination.tintAmount = source.tintAmount;
    destination.extra3 = source.extra3;
    destination.extra4 = source.extra4;
    destination.extra5 = source.extra5;
    return CopyStarPattern(destination.star, source.star);
}

HRESULT BuildStarPatterns() {
    GlareTables& tables = Tables();
    if (tables.starPatterns) return S_OK;
    // The nothrow form reports a failed array allocation as null; the names and streak lists
    // allocate by themselves and throw, which the try block turns into the same result.
    std::unique_ptr<StarPattern[]> patterns(new (std::nothrow) StarPattern[kStarPatternCount]);
    if (!patterns) return E_OUTOFMEMORY;
    try {
        InitStarPattern(patterns[0], L"Disable", 0, 0, 0.0f, 0.0f, 0.0f, 0);
        InitStarPattern(patterns[1], L"Cross", 4, 3, 1.0f, 0.85f, 0.0f, 1);
        InitStarPattern(patterns[2], L"CrossFilter", 4, 3, 1.0f, 0.95f, 0.0f, 1);
        InitStarPattern(patterns[3], L"snowCross", 6, 3, 1.0f, 0.96f, 20.0f * kDegreesToRadians, 1);
        InitStarPattern(patterns[4], L"Vertical", 2, 3, 1.0f, 0.96f, 0.0f, 0);
        InitEightStreakStar(patterns[5], L"SunnyCross", 1.0f, 0.95f, 0.88f, 0.0f);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Published last, so a build that fails halfway frees its local array and leaves the table
    // null.
    tables.starPatterns = std::move(patterns);
    return S_OK;
}

HRESULT BuildGlarePresets() {
    GlareTables& tables = Tables();
    if (tables.glarePresets) return S_OK;
    // The rows copy from the pattern table, so it must exist first. It stays built even if the
    // presets then fail.
    if (const HRESULT hr = BuildStarPatterns(); FAILED(hr)) return hr;
    std::unique_ptr<GlarePreset[]> presets(new (std::nothrow) GlarePreset[kGlarePresetCount]);
    if (!presets) return E_OUTOFMEMORY;
    try {
        for (int i = 0; i < kGlarePresetCount; ++i)
            InitGlarePreset(presets[i], kGlareRows[i], tables.starPatterns.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    tables.glarePresets = std::move(presets);
    return S_OK;
}

// Pointers handed out earlier by StarPatterns or GlarePresets dangle after this; the next request
// builds new tables. The order of the two resets is free, since presets hold copies.
void ReleaseGlarePresets() {
    Tables().glarePresets.reset();
    Tables().starPatterns.reset();
}

const StarPattern* StarPatterns() {
    // The result code is dropped here; a failed build shows as a null return, which callers have
    // to check for.
    BuildStarPatterns();
    return Tables().starPatterns.get();
}

const GlarePreset* GlarePresets() {
    BuildGlarePresets();
    return Tables().glarePresets.get();
}

// Constant data outside the two tables, so the reference stays valid after ReleaseGlarePresets.
const std::array<sys::math::Vec4, kStarTintCount>& StarTintColours() {
    static const std::array<sys::math::Vec4, kStarTintCount> colours = {{
        {0.5f, 0.5f, 0.5f, 0.0f},
        {0.8f, 0.3f, 0.3f, 0.0f},
        {1.0f, 0.2f, 0.2f, 0.0f},
        {0.5f, 0.2f, 0.6f, 0.0f},
        {0.2f, 0.2f, 1.0f, 0.0f},
        {0.2f, 0.3f, 0.7f, 0.0f},
        {0.2f, 0.6f, 0.2f, 0.0f},
        {0.3f, 0.5f, 0.3f, 0.0f},
    }};
    return colours;
}

}  // namespace Zelta::Light
