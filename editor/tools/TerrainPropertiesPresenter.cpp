/*
 * Offers the terrain's scales and slope angles as grid rows and carries edits back to the engine.
 * An angle edit only updates and sends the brush, while a height scale edit also rescales the
 * terrain and runs RebuildTerrain(). Items() and Values() must list the same settings in the same
 * order, because the dialog pairs them by index.
 */
#include "editor/tools/TerrainPropertiesPresenter.h"

#include <algorithm>

#include "editor/tools/TerrainToolEngine.h"

const std::vector<GridItemSpec>& TerrainPropertiesPresenter::Items() {
    static const std::wstring digits = L"0123456789.";
    static const std::vector<GridItemSpec> items{
        {L"", L"Ground Scale", L"Set Ground Scale", kGroundScale, GridItemKind::Number, 1, 20, digits, {}},
        {L"", L"Height Scale", L"Set Height Scale", kHeightScale, GridItemKind::Number, 1, 1000, digits, {}},
        {L"", L"Grass Angle", L"Set Grass Angle", kGrassAngle, GridItemKind::Number, 0, 360, digits, {}},
        {L"", L"Dirt Angle", L"Set Dirt Angle", kDirtAngle, GridItemKind::Number, 0, 360, digits, {}},
        {L"", L"Cliff Angle", L"Set Cliff Angle", kCliffAngle, GridItemKind::Number, 0, 360, digits, {}},
    };
    return items;
}

std::array<long, 5> TerrainPropertiesPresenter::Values() const {
    const Zelta::TerrainSettingsRecord& b = m_Engine.Brush();
    // Cuts the fraction off, so 45.9 shows as 45; the value must fit 16 bits.
    const auto whole = [](float v) { return static_cast<long>(static_cast<std::int16_t>(v)); };
    return {whole(b.m_GroundScale), whole(b.m_HeightScale), whole(b.m_GrassAngle), whole(b.m_DirtAngle),
            whole(b.m_CliffAngle)};
}

void TerrainPropertiesPresenter::OnChanged(std::int32_t data, long value) {
    Zelta::TerrainSettingsRecord& brush = m_Engine.Brush();
    switch (data) {
        case kHeightScale:
            // Never below 1: an entry of 0 is stored as 1, and 1500 as 1000.
            brush.m_HeightScale = static_cast<float>(std::clamp(value, 1L, 1000L));
            m_Engine.SetBrush(brush);
            m_Engine.ScaleTerrain(brush.m_GroundScale, brush.m_HeightScale);
            RebuildTerrain();
            return;
        case kGrassAngle:
        case kDirtAngle:
        case kCliffAngle: {
            // A reference to the chosen field itself, so the clamped assignment below lands in the
            // engine's brush.
            float& angle = data == kGrassAngle  ? brush.m_GrassAngle
                           : data == kDirtAngle ? brush.m_DirtAngle
                                                : brush.m_CliffAngle;
            angle = static_cast<float>(std::clamp(value, 0L, 360L));
            m_Engine.SetBrush(brush);
            return;
        }
        default:
            // "Ground Scale" is shown only: the terrain keeps the scale it was built with.
            return;
    }
}

// Sends a brush covering the whole terrain with the edit flag on. In builder modes 1 and 2, or
// without a terrain, it stops early and leaves the flag at 0.
void TerrainPropertiesPresenter::RebuildTerrain() {
    m_Engine.SetTerrainEditFlag(0);
    const std::int32_t mode = m_Engine.BuilderMode();
    if (mode == 1 || mode == 2) return;
    const std::optional<TerrainExtent> terrain = m_Engine.Terrain();
    if (!terrain) return;
    // Works on a copy so that the construction and extent set below are not written into the
    // record Brush() refers to.
    Zelta::TerrainSettingsRecord copy = m_Engine.Brush();
    copy.m_Construction = 0;
    FixTerrainExtent(copy, terrain);
    const float ex = (terrain->columns - 1) * terrain->scale.x;
    const float ez = (terrain->rows - 1) * terrain->scale.z;
    // m exceeds the longer side by 40, so both minimums return the sides themselves: 256 by 128
    // gives m = 296 and a scale of 256, 0, 128.
    const float m = std::max(ex, ez) + 40.0f;
    copy.m_Scale = {std::min(m, ex), 0, std::min(m, ez)};
    copy.m_BaseScale = copy.m_Scale;
    m_Engine.SetTerrainEditFlag(1);
    copy.m_RefreshOnly = 1;
    m_Engine.SetBrush(copy);
    m_Engine.MarkQuadTree();
}
