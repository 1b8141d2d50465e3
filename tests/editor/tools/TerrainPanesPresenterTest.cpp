// The terrain properties, forming and textures panes without a window, on a recording engine:
// the clamps of every grid item, the height scale's rescale and whole-terrain refresh (and what
// is left of it while building or without a "Terrain"), the placement switches with their saved
// extent, and the texture slots' previews, replacements and scene synchronisation.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <string>
#include <vector>

#include "editor/tools/TerrainFormingPresenter.h"
#include "editor/tools/TerrainPropertiesPresenter.h"
#include "editor/tools/TerrainTexturesPresenter.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/tools/TerrainToolFakes.h"

namespace {

using Zelta::TerrainSettingsRecord;
using Zelta::Vec3;

// A 257 x 129 grid, 10 units a step: 2560 x 1280.
TerrainExtent Grid() { return {257, 129, Vec3{10, 2, 10}}; }

// The four fields take 12 + 12 + 4 + 20 = 48 bytes, which is the stretch from offset 16 through 63
// that a whole-terrain brush must have cleared.
bool ZeroFrom16To63(const TerrainSettingsRecord& r) {
    return r.m_Position == Vec3{0, 0, 0} && r.m_CursorPoint == Vec3{0, 0, 0} && r.m_PreviewRotation == 0 &&
           r.m_Reserved44 == std::array<std::uint8_t, 20>{};
}

// A dynamic brush (placement 2) in which each field that a switch to Fixed clears or replaces
// holds a value of its own, so that both the clearing and the later restore can be seen.
TerrainSettingsRecord Dynamic() {
    TerrainSettingsRecord r;
    r.m_Placement = 2;
    r.m_Position = {5, 6, 7};
    r.m_CursorPoint = {8, 9, 10};
    r.m_PreviewRotation = 0.5f;
    r.m_Reserved44[3] = 9;
    r.m_Scale = {300, 0, 200};
    r.m_BaseScale = {300, 0, 200};
    return r;
}

// ---- Terrain properties

TEST(TerrainProperties, EachItemIsClampedStoredAndHandedOver) {
    // An edit goes through OnChanged into the engine's brush and is read back through Values().
    // The column for the index is needed because an item's data code is not used as its place in
    // that array.
    struct Case {
        std::int32_t data;
        long typed;
        std::size_t shown;  // index in Values()
        long stored;
    };
    // The height scale is held to 1 to 1000 and so cannot reach zero; the angles are held to 0 to
    // 360.
    const Case cases[] = {
        {TerrainPropertiesPresenter::kHeightScale, 0, 1, 1},
        {TerrainPropertiesPresenter::kHeightScale, 5000, 1, 1000},
        {TerrainPropertiesPresenter::kHeightScale, 510, 1, 510},
        {TerrainPropertiesPresenter::kGrassAngle, -10, 2, 0},
        {TerrainPropertiesPresenter::kDirtAngle, 400, 3, 360},
        {TerrainPropertiesPresenter::kCliffAngle, 90, 4, 90},
        {TerrainPropertiesPresenter::kGroundScale, 15, 0, 10},  // shown only: an edit changes nothing
    };
    for (const Case& c : cases) {
        RecordingTerrainTools engine;
        engine.terrain = Grid();
        TerrainPropertiesPresenter tool{engine};
        tool.OnChanged(c.data, c.typed);
        EXPECT_EQ(tool.Values()[c.shown], c.stored) << c.data << " " << c.typed;
        // The ground scale is read from the brush but not written: typing 15 leaves the default 10
        // and must not reach the engine at all.
        if (c.data == TerrainPropertiesPresenter::kGroundScale) {
            EXPECT_TRUE(engine.calls.empty());
            continue;
        }
        ASSERT_FALSE(engine.handed.empty()) << c.data;
        // Only the first handover is compared, since a height scale edit on a terrain hands over a
        // second, altered copy after it.
        EXPECT_EQ(std::memcmp(&engine.handed.front(), &engine.brush, sizeof engine.brush), 0)
            << "the brush itself goes first";
    }
}

TEST(TerrainProperties, AHeightScaleRescalesTheMeshAndRefreshesTheWholeTerrain) {
    RecordingTerrainTools engine;
    engine.terrain = Grid();
    engine.brush = Dynamic();
    engine.brush.m_Construction = 3;
    const TerrainSettingsRecord before = engine.brush;
    TerrainPropertiesPresenter tool{engine};
    tool.OnChanged(TerrainPropertiesPresenter::kHeightScale, 510);
    // The order is checked as well as the calls. The brush goes over and the mesh is rescaled
    // first; the remaining four calls are the refresh that RebuildTerrain makes, as the next test
    // shows by calling it alone.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"set brush", "scale 10 2", "edit flag 0", "edit flag 1",
                                                      "set brush", "quad tree flag"}));
    ASSERT_EQ(engine.handed.size(), 2u);
    // The second handover is a throwaway copy made to cover the whole terrain: (257 - 1) * 10 =
    // 2560 by (129 - 1) * 10 = 1280, with construction 0 and the refresh-only mark set.
    const TerrainSettingsRecord& copy = engine.handed[1];
    EXPECT_EQ(copy.m_Construction, 0);
    EXPECT_TRUE(ZeroFrom16To63(copy));
    EXPECT_EQ(copy.m_Scale, (Vec3{2560, 0, 1280}));
    EXPECT_EQ(copy.m_BaseScale, (Vec3{2560, 0, 1280}));
    EXPECT_EQ(copy.m_RefreshOnly, 1);
    EXPECT_EQ(copy.m_HeightScale, 510.0f);
    // The brush keeps all but the new height scale.
    TerrainSettingsRecord expected = before;
    expected.m_HeightScale = 510;
    // The overrides must stay in the copy. Written into the brush itself, they would lose the
    // user's construction 3 and the 300 by 200 extent.
    EXPECT_EQ(std::memcmp(&engine.brush, &expected, sizeof expected), 0);
}

TEST(TerrainProperties, WhileBuildingOrWithoutATerrainOnlyTheEditedFlagIsReset) {
    struct Case {
        std::int32_t mode;
        bool terrain;
        std::vector<std::string> calls;
    };
    // Modes 1 and 2 stop the rebuild right after the flag is cleared, even with a terrain, while
    // mode 3 runs it through. The last row stops at the same point for want of a terrain.
    const Case cases[] = {
        {1, true, {"edit flag 0"}},
        {2, true, {"edit flag 0"}},
        {3, true, {"edit flag 0", "edit flag 1", "set brush", "quad tree flag"}},
        {0, false, {"edit flag 0"}},
    };
    for (const Case& c : cases) {
        RecordingTerrainTools engine;
        engine.builderMode = c.mode;
        if (c.terrain) engine.terrain = Grid();
        TerrainPropertiesPresenter tool{engine};
        // Called directly, so that the recorded list holds the rebuild's calls without the brush
        // handover and rescale that an edit puts before them.
        tool.RebuildTerrain();
        EXPECT_EQ(engine.calls, c.calls) << c.mode << " " << c.terrain;
        engine.calls.clear();
        // A height-scale edit still hands the brush over and rescales what there is.
        tool.OnChanged(TerrainPropertiesPresenter::kHeightScale, 100);
        EXPECT_EQ(engine.calls.front(), "set brush");
        EXPECT_EQ(engine.brush.m_HeightScale, 100.0f);
    }
}

// Values() reads the engine's brush on every call and keeps no copy, so a brush replaced from
// elsewhere shows at once. Fractions are cut off: 12.9 shows 12 and 700.5 shows 700.
TEST(TerrainProperties, EveryRefreshShowsTheBrushAsItIsNow) {
    RecordingTerrainTools engine;
    TerrainPropertiesPresenter tool{engine};
    EXPECT_EQ(tool.Values(), (std::array<long, 5>{10, 255, 0, 45, 120}));
    // Another park's brush.
    engine.brush.m_GroundScale = 12.9f;
    engine.brush.m_HeightScale = 700.5f;
    engine.brush.m_CliffAngle = 80;
    EXPECT_EQ(tool.Values(), (std::array<long, 5>{12, 700, 0, 45, 80}));
}

// ---- Terrain forming

TEST(TerrainForming, NumbersAreClampedToTheirRanges) {
    struct Case {
        std::int32_t data;
        long typed;
        long TerrainFormingPresenter::View::*shown;
        long stored;
    };
    using V = TerrainFormingPresenter::View;
    // The step is the one signed number here, held to -100 to 100; the extents are held to 0 to
    // 10000, minimum and maximum to 0 to 255.
    const Case cases[] = {
        {TerrainFormingPresenter::kScaleX, 20000, &V::scaleX, 10000},
        {TerrainFormingPresenter::kScaleZ, -5, &V::scaleZ, 0},
        {TerrainFormingPresenter::kStep, -100, &V::step, -100},
        {TerrainFormingPresenter::kStep, -150, &V::step, -100},
        {TerrainFormingPresenter::kStep, 300, &V::step, 100},
        {TerrainFormingPresenter::kMin, -20, &V::minimum, 0},
        {TerrainFormingPresenter::kMax, -1, &V::maximum, 0},
        {TerrainFormingPresenter::kMax, 999, &V::maximum, 255},
    };
    for (const Case& c : cases) {
        RecordingTerrainTools engine;
        // The grid has no item for y, so a 7 there reveals an edit that rebuilds the whole vector
        // instead of changing one component.
        engine.brush.m_Scale = {400, 7, 500};
        TerrainFormingPresenter tool{engine};
        tool.OnNumber(c.data, c.typed);
        EXPECT_EQ(tool.Values().*c.shown, c.stored) << c.data << " " << c.typed;
        EXPECT_EQ(engine.brush.m_Scale.y, 7.0f) << "y kept";
        EXPECT_EQ(engine.brush.m_BaseScale, (Vec3{1000, 0, 1000})) << "the base scale is not the grid's";
        // A number edit hands the brush over once and triggers no mesh rescale or terrain refresh,
        // unlike the height scale in the properties pane.
        EXPECT_EQ(engine.calls, (std::vector<std::string>{"set brush"}));
    }
}

TEST(TerrainForming, DynamicFixedDynamicRestoresTheExtentAndFixedTwiceKeepsTheSavedOne) {
    RecordingTerrainTools engine;
    engine.terrain = Grid();
    engine.brush = Dynamic();
    TerrainFormingPresenter tool{engine};

    // Leaving Dynamic saves the brush before its position fields are cleared and its extent
    // replaced by the terrain's 2560 by 1280. The later switch back depends on that save.
    tool.OnText(TerrainFormingPresenter::kPlacement, L"Fixed");
    EXPECT_EQ(engine.brush.m_Placement, 1);
    EXPECT_TRUE(ZeroFrom16To63(engine.brush));
    EXPECT_EQ(engine.brush.m_Scale, (Vec3{2560, 0, 1280}));
    EXPECT_EQ(engine.brush.m_BaseScale, (Vec3{2560, 0, 1280}));
    EXPECT_EQ(tool.Values().placement, std::optional<std::wstring>(L"Fixed"));
    EXPECT_EQ(tool.Values().scaleX, 2560);

    // Choosing Fixed again must not save: the brush now holds the terrain's extent, and storing it
    // would overwrite the 300 by 200 that Dynamic has to bring back.
    tool.OnText(TerrainFormingPresenter::kPlacement, L"Fixed");
    EXPECT_EQ(engine.saved.m_Scale, (Vec3{300, 0, 200})) << "the second Fixed saves nothing";

    // The way back takes the position, cursor point and reserved bytes from the saved brush as
    // well as the two scales.
    tool.OnText(TerrainFormingPresenter::kPlacement, L"Dynamic");
    EXPECT_EQ(engine.brush.m_Placement, 2);
    EXPECT_EQ(engine.brush.m_Position, (Vec3{5, 6, 7}));
    EXPECT_EQ(engine.brush.m_CursorPoint, (Vec3{8, 9, 10}));
    EXPECT_EQ(engine.brush.m_Reserved44[3], 9);
    EXPECT_EQ(engine.brush.m_Scale, (Vec3{300, 0, 200}));
    EXPECT_EQ(engine.brush.m_BaseScale, (Vec3{300, 0, 200}));
    // Three choices give three handovers, so the repeated Fixed still goes to the engine although
    // it saves nothing.
    EXPECT_EQ(engine.calls, (std::vector<std::string>(3, "set brush")));
}

TEST(TerrainForming, FixedWithoutATerrainKeepsTheExtentButStillHandsTheBrushOver) {
    RecordingTerrainTools engine;
    engine.brush = Dynamic();
    TerrainFormingPresenter tool{engine};
    // The extent is computed from the terrain's grid; with none to measure, the placement still
    // changes and the old extent stays.
    tool.OnText(TerrainFormingPresenter::kPlacement, L"Fixed");
    EXPECT_EQ(engine.brush.m_Placement, 1);
    EXPECT_EQ(engine.brush.m_Scale, (Vec3{300, 0, 200}));
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"set brush"}));
}

TEST(TerrainForming, ConstructionNamesMapToTheirCodesAndOthersChangeNothing) {
    RecordingTerrainTools engine;
    TerrainFormingPresenter tool{engine};
    const std::pair<const wchar_t*, std::int32_t> cases[] = {{L"Absolute", 0}, {L"Relative", 1}, {L"Level", 2},
                                                             {L"Smooth", 3},   {L"smooth", 3},   {L"", 3}};
    // The rows share one presenter and depend on their order: "Smooth" sets 3, and the two rows
    // after it must leave that 3 alone. Matching is exact, so "smooth" counts as unknown.
    for (const auto& [text, code] : cases) {
        tool.OnText(TerrainFormingPresenter::kConstruction, text);
        EXPECT_EQ(engine.brush.m_Construction, code) << sys::os::WideToUtf8(text);
    }
    tool.OnText(TerrainFormingPresenter::kPlacement, L"Sideways");
    EXPECT_EQ(engine.brush.m_Placement, 0);
    // Placement 0 has no text of its own, so the view carries an empty optional instead of a
    // made-up name.
    EXPECT_FALSE(tool.Values().placement.has_value()) << "no brush: the item keeps what it shows";
    EXPECT_EQ(tool.Values().construction, std::optional<std::wstring>(L"Smooth"));
}

// ---- Terrain textures

class TerrainTextures : public ::testing::Test {
protected:
    // The block is attached before the entries are written, as they are stored in it. Each file's
    // number becomes its preview width, 16 plus the slot, so a width tells which slot's picture
    // was loaded: 24 means slot 8. Slots from 4 up also get an engine texture that a reload can
    // find by name.
    void SetUp() override {
        scene.mainBlock = &block;
        for (std::int32_t slot = 0; slot < TerrainTexturesPresenter::kSlotCount; ++slot) {
            const std::wstring path = L"Textures\\Ground\\slot" + std::to_wstring(slot) + L".dds";
            scene.SetMainBlockEntry(slot, path);
            engine.files[path] = 16 + static_cast<std::uint32_t>(slot);
            if (slot >= 4) engine.textures.insert(path);
        }
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
    }
    // The global and the scene point at members of this fixture, so both are cleared before those
    // members are destroyed; a stale table pointer would reach into the next test.
    void TearDown() override {
        scene.mainBlock = nullptr;
        Zelta::g_SceneTable = nullptr;
    }

    Zelta::RawRecord<10320> block;
    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
    RecordingTerrainTools engine;
    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scopedSink{sink};
    // Members are built in order and destroyed in reverse, so the tool, which is given the engine,
    // has to come after it. It is also built before SetUp runs, when there is no scene table yet,
    // so loading has to wait for InitDialog.
    TerrainTexturesPresenter tool{engine};
};

TEST_F(TerrainTextures, TheFirstRefreshLoadsEverySlotAndTheRadiosSelectFourToFifteen) {
    tool.InitDialog();
    // The main block's twenty paths.
    EXPECT_EQ(engine.reads.size(), 20u);
    EXPECT_EQ(tool.CheckedSlot(), std::optional<std::int32_t>(8));
    ASSERT_NE(tool.SelectedPreview(), nullptr);
    EXPECT_EQ(tool.SelectedPreview()->info.width, 24u);
    tool.InitDialog();
    EXPECT_EQ(engine.reads.size(), 20u) << "loaded once";
    // These slots have previews but no radio button. 3 and 16 lie just outside the range of 4 to
    // 15, and choosing them leaves slot 8 selected.
    for (std::int32_t slot : {3, 16, 19}) {
        tool.OnSlot(slot);
        EXPECT_EQ(tool.SelectedSlot(), 8) << slot;
    }
    tool.OnSlot(15);
    EXPECT_EQ(tool.CheckedSlot(), std::optional<std::int32_t>(15));
    EXPECT_EQ(tool.SelectedPreview()->info.width, 31u);
}

TEST_F(TerrainTextures, LoadNewTextureReloadsTheSlotsTextureInPlace) {
    tool.InitDialog();
    tool.OnSlot(9);
    engine.files[L"Textures\\New\\rock.tga"] = 64;
    const std::wstring root = sys::os::PathToWide(sys::os::StartFolder());
    // The dialog answers with a full path that mixes both kinds of slash. The start folder has to
    // be cut off, because scene entries and engine names are relative to it.
    sink.fileAnswers = {root + L"/Textures\\New\\rock.tga"};
    tool.OnLoadNewTexture();
    ASSERT_EQ(sink.fileRequests.size(), 1u);
    EXPECT_EQ(sink.fileRequests[0].title, L"Open Texture File");
    EXPECT_EQ(sink.fileRequests[0].filterPattern, L"*.tga;*.dds");
    EXPECT_TRUE(std::filesystem::path(sink.fileRequests[0].folder).is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(sink.fileRequests[0].folder));
    // Each pair holds the name the engine texture has now and the file to load into it. The old
    // name is what finds the texture, so it must still be known when the reload is asked for.
    EXPECT_EQ(engine.reloads, (std::vector<std::pair<std::wstring, std::wstring>>{
                                  {L"Textures\\Ground\\slot9.dds", L"Textures\\New\\rock.tga"}}));
    EXPECT_EQ(scene.GetMainBlockEntry(9), L"Textures\\New\\rock.tga");
    EXPECT_EQ(tool.SlotName(9), L"Textures\\New\\rock.tga");
    EXPECT_EQ(tool.SelectedPreview()->info.width, 64u);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(TerrainTextures, ATargaThatFailsFallsBackToItsDdsSibling) {
    tool.InitDialog();
    engine.files[L"Textures\\New\\grass.dds"] = 32;
    // No grass.tga is registered, so reading it fails and the .dds beside it supplies the preview.
    // The scene entry keeps the .tga name, and the fallback causes no second reload.
    tool.ReplaceTexture(L"Textures\\New\\grass.tga");
    EXPECT_EQ(scene.GetMainBlockEntry(8), L"Textures\\New\\grass.tga");
    ASSERT_NE(tool.SelectedPreview(), nullptr);
    EXPECT_EQ(tool.SelectedPreview()->info.width, 32u) << "the DDS preview";
    EXPECT_EQ(engine.reloads.size(), 1u);
}

TEST_F(TerrainTextures, WhatCannotBeLoadedChangesNothing) {
    tool.InitDialog();
    struct Case {
        const char* what;
        std::optional<std::wstring> answer;
        bool knownTexture;
        std::size_t messages;
    };
    // The second row fails without a message because the texture to be replaced is gone from the
    // engine, though the chosen file is readable. The last path is 9 + 260 + 4 = 273 characters,
    // over the limit of 255.
    const Case cases[] = {
        {"cancel", std::nullopt, true, 0},
        {"unknown engine texture", L"Textures\\Ground\\slot4.dds", false, 0},
        {"unreadable file", L"Textures\\broken.tga", true, 1},
        {"path over 255 characters", L"Textures\\" + std::wstring(260, L'a') + L".tga", true, 1},
    };
    for (const Case& c : cases) {
        sink.messages.clear();
        sink.fileAnswers = {c.answer};
        if (!c.knownTexture) engine.textures.erase(L"Textures\\Ground\\slot8.dds");
        tool.OnLoadNewTexture();
        EXPECT_EQ(sink.messages.size(), c.messages) << c.what;
        // A failed load must leave reload list, scene entry, slot name and preview alone together;
        // changing some of them would make the pane disagree with the scene.
        EXPECT_TRUE(engine.reloads.empty()) << c.what;
        EXPECT_EQ(scene.GetMainBlockEntry(8), L"Textures\\Ground\\slot8.dds") << c.what;
        EXPECT_EQ(tool.SlotName(8), L"Textures\\Ground\\slot8.dds") << c.what;
        EXPECT_EQ(tool.SelectedPreview()->info.width, 24u) << c.what;
        // Puts back what the second row removed, so that the later rows fail for their own reason.
        // Inserting a name that is already there changes nothing.
        engine.textures.insert(L"Textures\\Ground\\slot8.dds");
    }
}

TEST_F(TerrainTextures, SyncReloadsTheLayerSlotsThatDifferButNotInLetterCaseOnly) {
    tool.InitDialog();
    // Paths are compared without regard to letter case, so this entry still names the loaded file
    // and causes no reload.
    scene.SetMainBlockEntry(9, L"TEXTURES\\ground\\SLOT9.DDS");
    scene.SetMainBlockEntry(2, L"Textures\\Other\\two.dds");
    scene.SetMainBlockEntry(12, L"Textures\\Other\\twelve.dds");
    scene.SetMainBlockEntry(13, L"");                              // a park without the slot
    scene.SetMainBlockEntry(14, L"Textures\\Other\\missing.dds");  // a file that does not decode
    scene.SetMainBlockEntry(19, L"Textures\\Other\\nineteen.dds");
    engine.files[L"Textures\\Other\\twelve.dds"] = 40;
    engine.files[L"Textures\\Other\\nineteen.dds"] = 41;
    tool.SyncTextureSlots();
    // Out of six changed entries two lead to a reload, in slot order. Slot 19 is among them:
    // syncing reaches past the slots that the radio buttons offer.
    EXPECT_EQ(engine.reloads, (std::vector<std::pair<std::wstring, std::wstring>>{
                                  {L"Textures\\Ground\\slot12.dds", L"Textures\\Other\\twelve.dds"},
                                  {L"Textures\\Ground\\slot19.dds", L"Textures\\Other\\nineteen.dds"}}));
    EXPECT_EQ(tool.SlotName(19), L"Textures\\Other\\nineteen.dds");
    EXPECT_EQ(tool.Preview(19)->info.width, 41u);
    EXPECT_EQ(tool.SlotName(9), L"Textures\\Ground\\slot9.dds");
    EXPECT_EQ(tool.SlotName(2), L"Textures\\Ground\\slot2.dds") << "slots 0 to 3 are not synced";
    EXPECT_EQ(tool.Preview(12)->info.width, 40u);
    EXPECT_EQ(tool.SlotName(13), L"Textures\\Ground\\slot13.dds") << "an empty path blanks nothing";
    EXPECT_EQ(tool.SlotName(14), L"Textures\\Ground\\slot14.dds");
    // A file that cannot be read keeps the slot's earlier state, name and picture both: 16 + 14 =
    // 30.
    EXPECT_EQ(tool.Preview(14)->info.width, 30u);
}

// A texture loaded into slot 4 goes with its scene. The next scene leaves the slot empty and its
// layer texture has the name a fresh scene gives it; a park opened after it names the loaded file
// again, which is loaded into that texture rather than taken as already there.
TEST_F(TerrainTextures, ALoadedTextureComesBackAfterTheSceneItWentWith) {
    tool.InitDialog();
    tool.OnSlot(4);
    engine.files[L"Textures\\New\\sand.tga"] = 50;
    tool.ReplaceTexture(L"Textures\\New\\sand.tga");
    ASSERT_EQ(tool.SlotName(4), L"Textures\\New\\sand.tga");

    engine.textures.erase(L"Textures\\New\\sand.tga");  // closed with its scene
    engine.textures.insert(L"Textures\\Fresh\\layer4.tga");
    scene.SetMainBlockEntry(4, L"");
    tool.SyncTextureSlots();
    // Clears the record of the first load, so that the list checked below holds just what the
    // reopened path causes.
    engine.reloads.clear();

    scene.SetMainBlockEntry(4, L"Textures\\New\\sand.tga");
    tool.SyncTextureSlots();
    // Comparing the new path with a remembered name would find them equal and skip the load,
    // although that texture went with its scene. The reload has to go to the name the layer
    // texture has now.
    EXPECT_EQ(engine.reloads, (std::vector<std::pair<std::wstring, std::wstring>>{
                                  {L"Textures\\Fresh\\layer4.tga", L"Textures\\New\\sand.tga"}}));
    EXPECT_EQ(tool.SlotName(4), L"Textures\\New\\sand.tga");
    EXPECT_EQ(tool.Preview(4)->info.width, 50u);
}

TEST_F(TerrainTextures, WithoutASceneTableNothingLoads) {
    Zelta::g_SceneTable = nullptr;
    // An answer is queued so that a dialog opened by mistake would have something to return; the
    // empty request list shows that the tool stops before asking. InitDialog still returns 1 with
    // nothing loaded.
    sink.fileAnswers = {L"Textures\\x.dds"};
    EXPECT_EQ(tool.InitDialog(), 1);
    tool.OnLoadNewTexture();
    tool.SyncTextureSlots();
    EXPECT_TRUE(engine.reads.empty());
    EXPECT_TRUE(sink.fileRequests.empty());
}

}  // namespace
