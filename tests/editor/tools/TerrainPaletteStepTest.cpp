// What a "Maps" click does after the game has chosen the height map: the fixed extent over the
// whole "Terrain", the dynamic extent given back, the brush handed over whole, the forming hook.
#include <gtest/gtest.h>

#include <vector>

#include "editor/tools/TerrainPaletteStep.h"
#include "sys/os/BinaryWriter.h"

namespace {

using Zelta::TerrainSettingsRecord;

std::vector<std::uint8_t> Image(const TerrainSettingsRecord& record) {
    sys::os::BinaryWriter writer;
    record.Write(writer);
    return writer.Bytes();
}

struct Recorder {
    std::vector<TerrainSettingsRecord> brushes;
    int hooks = 0;
    TerrainPaletteSeams Seams(std::optional<TerrainExtent> terrain) {
        TerrainPaletteSeams seams;
        seams.terrain = [terrain] { return terrain; };
        seams.setBrush = [this](const TerrainSettingsRecord& brush) { brushes.push_back(brush); };
        seams.formingHook = [this] { ++hooks; };
        return seams;
    }
};

const TerrainExtent kTerrain{65, 33, {10, 2, 20}};

TEST(TerrainPaletteStep, FixedCoversTheWholeTerrain) {
    TerrainSettingsRecord brush;
    brush.m_Placement = 1;
    brush.m_Position = {5, 6, 7};
    brush.m_CursorPoint = {1, 2, 3};
    brush.m_PreviewRotation = 0.5f;
    brush.m_Reserved44.fill(9);
    brush.m_Step = -3;
    Recorder recorder;
    ApplyTerrainPaletteChoice(brush, TerrainSettingsRecord{}, recorder.Seams(kTerrain));
    EXPECT_EQ(brush.m_Scale, (Zelta::Vec3{640, 0, 640}));
    EXPECT_EQ(brush.m_BaseScale, brush.m_Scale);
    EXPECT_EQ(brush.m_Position, (Zelta::Vec3{0, 0, 0}));
    EXPECT_EQ(brush.m_CursorPoint, (Zelta::Vec3{0, 0, 0}));
    EXPECT_EQ(brush.m_PreviewRotation, 0);
    EXPECT_EQ(brush.m_Reserved44, (std::array<std::uint8_t, 20>{}));
    EXPECT_EQ(brush.m_Step, -3);  // the rest is the game's
    ASSERT_EQ(recorder.brushes.size(), 1u);
    EXPECT_EQ(Image(recorder.brushes[0]), Image(brush));  // all 136 bytes
    EXPECT_EQ(Image(brush).size(), 136u);
    EXPECT_EQ(recorder.hooks, 1);
}

// Dynamic -> Fixed -> Dynamic: the game saves the dynamic brush whole when a fixed map is chosen,
// and the dynamic extent comes back from it.
TEST(TerrainPaletteStep, DynamicGetsItsExtentBack) {
    TerrainSettingsRecord brush, saved;
    brush.m_Placement = 2;
    brush.m_Scale = brush.m_BaseScale = {300, 0, 200};
    brush.m_Position = {40, 0, 50};
    Recorder recorder;
    const TerrainPaletteSeams seams = recorder.Seams(kTerrain);

    saved = brush;  // the game, choosing a fixed map
    brush.m_Placement = 1;
    ApplyTerrainPaletteChoice(brush, saved, seams);
    EXPECT_EQ(brush.m_Scale, (Zelta::Vec3{640, 0, 640}));

    brush.m_Placement = 2;  // the game, choosing a dynamic map
    ApplyTerrainPaletteChoice(brush, saved, seams);
    EXPECT_EQ(brush.m_Scale, (Zelta::Vec3{300, 0, 200}));
    EXPECT_EQ(brush.m_BaseScale, (Zelta::Vec3{300, 0, 200}));
    EXPECT_EQ(brush.m_Position, (Zelta::Vec3{40, 0, 50}));
    EXPECT_EQ(recorder.brushes.size(), 2u);
    EXPECT_EQ(recorder.hooks, 2);
}

// Without a "Terrain" the fixed brush keeps its extent and is still handed over.
TEST(TerrainPaletteStep, FixedWithoutATerrainKeepsTheExtent) {
    TerrainSettingsRecord brush;
    brush.m_Placement = 1;
    brush.m_Scale = {123, 0, 456};
    brush.m_Position = {1, 2, 3};
    Recorder recorder;
    ApplyTerrainPaletteChoice(brush, TerrainSettingsRecord{}, recorder.Seams(std::nullopt));
    EXPECT_EQ(brush.m_Scale, (Zelta::Vec3{123, 0, 456}));
    EXPECT_EQ(brush.m_Position, (Zelta::Vec3{1, 2, 3}));
    EXPECT_EQ(recorder.brushes.size(), 1u);
    EXPECT_EQ(recorder.hooks, 1);
    // No engine terrain manager in this process: the scene has no terrain either.
    EXPECT_FALSE(SceneTerrainExtent().has_value());
}

}  // namespace
