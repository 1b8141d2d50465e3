/*
 * Translates between the engine's terrain brush and the rows of the forming grid. Values() turns
 * the brush into whole numbers and option names, while OnNumber() and OnText() take an edited row
 * back. Both handlers change the engine's brush in place through the reference from Brush(), then
 * pass it to SetBrush(). Switching placement also saves or restores the brush extent through
 * SavedDynamic().
 */
#include "editor/tools/TerrainFormingPresenter.h"

#include <algorithm>

#include "editor/tools/TerrainToolEngine.h"

namespace {

// The order carries meaning: a placement is stored as index + 1 (Fixed 1, Dynamic 2), a
// construction as the index itself (Absolute 0 to Smooth 3).
const std::array<const wchar_t*, 2> kPlacements{L"Fixed", L"Dynamic"};
const std::array<const wchar_t*, 4> kConstructions{L"Absolute", L"Relative", L"Level", L"Smooth"};

// Drops the fraction towards zero, so 12.7 gives 12 and -3.9 gives -3. The result must fit 16
// bits.
long Whole(float v) { return static_cast<long>(static_cast<std::int16_t>(v)); }

}  // namespace

const std::vector<GridItemSpec>& TerrainFormingPresenter::Items() {
    static const std::wstring signedDigits = L"-0123456789.", digits = L"0123456789.";
    static const std::vector<GridItemSpec> items{
        {L"",
         L"Placement Mode",
         L"Specifies the type of height map placement",
         kPlacement,
         GridItemKind::Options,
         0,
         0,
         L"",
         {kPlacements.begin(), kPlacements.end()}},
        {L"",
         L"Construction Mode",
         L"Specifies the terrain construction method",
         kConstruction,
         GridItemKind::Options,
         0,
         0,
         L"",
         {kConstructions.begin(), kConstructions.end()}},
        {L"", L"Step", L"Set Step", kStep, GridItemKind::Number, -100, 100, signedDigits, {}},
        {L"", L"Min", L"Set Min Height", kMin, GridItemKind::Number, 0, 255, signedDigits, {}},
        {L"", L"Max", L"Set Max Height", kMax, GridItemKind::Number, 0, 255, signedDigits, {}},
        {L"", L"Scale X", L"Set Scale X", kScaleX, GridItemKind::Number, 0, 10000, digits, {}},
        {L"", L"Scale Z", L"Set Scale Z", kScaleZ, GridItemKind::Number, 0, 10000, digits, {}},
    };
    return items;
}

TerrainFormingPresenter::View TerrainFormingPresenter::Values() const {
    const Zelta::TerrainSettingsRecord& b = m_Engine.Brush();
    View view;
    // Placement 2 gives index 1, "Dynamic"; a value such as 0 or 3 leaves the optional empty
    // instead of indexing outside the array.
    if (b.m_Placement == 1 || b.m_Placement == 2)
        view.placement = kPlacements[static_cast<std::size_t>(b.m_Placement - 1)];
    if (b.m_Construction >= 0 && b.m_Construction <= 3)
        view.construction = kConstructions[static_cast<std::size_t>(b.m_Construction)];
    view.step = Whole(b.m_Step);
    view.minimum = Whole(b.m_MinHeight);
    view.maximum = Whole(b.m_MaxHeight);
    view.scaleX = Whole(b.m_Scale.x);
    view.scaleZ = Whole(b.m_Scale.z);
    return view;
}

// Stores the value clamped to the row's range, so 300 for kMax becomes 255. An unknown id returns
// before SetBrush().
void TerrainFormingPresenter::OnNumber(std::int32_t data, long value) {
    Zelta::TerrainSettingsRecord& brush = m_Engine.Brush();
    switch (data) {
        case kScaleX: brush.m_Scale.x = static_cast<float>(std::clamp(value, 0L, 10000L)); break;
        case kScaleZ: brush.m_Scale.z = static_cast<float>(std::clamp(value, 0L, 10000L)); break;
        case kStep: brush.m_Step = static_cast<float>(std::clamp(value, -100L, 100L)); break;
        case kMin: brush.m_MinHeight = static_cast<float>(std::clamp(value, 0L, 255L)); break;
        case kMax: brush.m_MaxHeight = static_cast<float>(std::clamp(value, 0L, 255L)); break;
        default: return;
    }
    m_Engine.SetBrush(brush);
}

void TerrainFormingPresenter::OnText(std::int32_t data, const std::wstring& text) {
    Zelta::TerrainSettingsRecord& brush = m_Engine.Brush();
    if (data == kPlacement) {
        if (text == L"Fixed") {
            // Saves only when leaving Dynamic, and before FixTerrainExtent() overwrites the
            // extent. Without the test, choosing Fixed twice would replace the saved extent with
            // the fixed one.
            if (brush.m_Placement == 2) m_Engine.SavedDynamic() = brush;
            brush.m_Placement = 1;
            FixTerrainExtent(brush, m_Engine.Terrain());
        } else if (text == L"Dynamic") {
            brush.m_Placement = 2;
            // Only the extent comes back; step, height bounds and construction keep what was set
            // while Fixed.
            TakeSavedExtent(brush, m_Engine.SavedDynamic());
        }
    } else if (data == kConstruction) {
        // Compares the characters, not the pointers. An unknown name leaves the construction as it
        // was, though the brush is still sent.
        const auto* found = std::find_if(kConstructions.begin(), kConstructions.end(),
                                         [&](const wchar_t* name) { return text == name; });
        if (found != kConstructions.end())
            brush.m_Construction = static_cast<std::int32_t>(found - kConstructions.begin());
    } else {
        return;
    }
    m_Engine.SetBrush(brush);
}
