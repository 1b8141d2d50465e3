// The mesh pane's "Render" page on scene records: passes, shader presets, textures, blending, the
// alpha threshold and colours, with the builder tools recorded and the real material manager.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/material/MaterialManager.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/MeshRenderPage.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/os/ErrorSink.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/MeshSceneFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::MeshDesc;
using RenderPass = Zelta::MeshDesc::RenderPass;

class RenderPage : public meshtest::MeshSceneTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        MeshSceneTest::SetUp();
        materials = Start(device);
    }
    void Textures(std::initializer_list<const wchar_t*> paths) {
        for (const wchar_t* path : paths) {
            auto* texture = new Zelta::SceneTexture();
            texture->m_Path = path;
            scene.textures.push_back(texture);
        }
    }
    RenderPass& Pass(MeshDesc& desc, std::size_t n) { return *desc.m_RenderPasses[n]; }

    Zelta::zeIMaterialManager* materials = nullptr;
};

const std::vector<std::string> kRebuilt0{"release objects 0", "recreate 0"};

TEST_F(RenderPage, PassesAreListedWithTheAddEntry) {
    MeshDesc& desc = Desc(L"a");
    EXPECT_EQ(PassListEntries(desc), (std::vector<std::wstring>{L"       ---  Pass 1  ---", L"<Add Render Pass>"}));
    desc.AddRenderPass();
    EXPECT_EQ(PassListEntries(desc)[1], L"       ---  Pass 2  ---");
    EXPECT_EQ(PassListEntries(desc).size(), 3u);
}

// A new pass takes preset 0 of the description's kind (kind code = kind - 2) and starts without
// textures, blending or alpha test; it becomes current and the description is rebuilt.
TEST_F(RenderPage, ANewPassTakesPresetZeroOfItsKind) {
    const struct {
        std::int32_t kind;
        std::array<std::int32_t, 4> values;
    } cases[] = {
        {MeshDesc::kStaticMesh, {3, -1, 5, 2}}, {MeshDesc::kBillboard, {7, -1, 0, 1}},
        {MeshDesc::kVegetation, {8, -1, 0, 1}}, {MeshDesc::kVegetationBillboard, {4, -1, 5, 2}},
        {MeshDesc::kBones, {5, -1, 5, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        for (MeshDesc* d : scene.meshDescs) FreeMeshDesc(d);
        scene.meshDescs.clear();
        MeshDesc& desc = Desc(L"a", c.kind);
        log.clear();
        ASSERT_TRUE(SelectRenderPass(1));
        ASSERT_EQ(desc.m_RenderPasses.size(), 2u);
        EXPECT_EQ(desc.m_CurrentPass, 1);
        const RenderPass& pass = Pass(desc, 1);
        EXPECT_EQ(pass.m_PresetIndex, 0);
        EXPECT_EQ((std::array{pass.m_Kind, pass.m_ShaderValue2, pass.m_ShaderValue3, pass.m_TextureCount}), c.values);
        EXPECT_EQ(pass.m_Textures, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
        EXPECT_EQ(pass.GetPassValues(), (std::array<std::int32_t, 5>{0, 5, 6, 0, 0}));
        for (const auto& colour : pass.m_Colours) EXPECT_EQ(colour.x + colour.y + colour.z + colour.w, 4.0f);
        EXPECT_EQ(log, kRebuilt0);
    }
}

// Ten passes take no more; choosing the current pass changes nothing; another existing pass only
// becomes current.
TEST_F(RenderPage, TenPassesTakeNoMore) {
    MeshDesc& desc = Desc(L"a");
    for (std::int32_t n = 1; n < 10; ++n) ASSERT_TRUE(SelectRenderPass(n));
    ASSERT_EQ(desc.m_RenderPasses.size(), 10u);
    log.clear();
    EXPECT_FALSE(SelectRenderPass(10));
    EXPECT_EQ(desc.m_RenderPasses.size(), 10u);
    EXPECT_EQ(desc.m_CurrentPass, 9);
    EXPECT_FALSE(SelectRenderPass(9));
    EXPECT_TRUE(SelectRenderPass(3));
    EXPECT_EQ(desc.m_CurrentPass, 3);
    EXPECT_FALSE(SelectRenderPass(12));
    EXPECT_TRUE(log.empty());
}

// A preset with fewer textures clears the slots past its count.
TEST_F(RenderPage, APresetClearsTheTexturesItDoesNotUse) {
    const struct {
        std::int32_t preset;
        std::int32_t count;
        std::array<std::int32_t, 4> textures;
    } cases[] = {
        {1, 1, {0, -1, -1, -1}},  // "Unlit"
        {4, 3, {0, 1, 2, -1}},    // "Bumped With Cubic Refl"
        {3, 2, {0, 1, -1, -1}},   // "Bump 3"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        for (MeshDesc* d : scene.meshDescs) FreeMeshDesc(d);
        scene.meshDescs.clear();
        MeshDesc& desc = Desc(L"a");
        Pass(desc, 0).m_Textures = {0, 1, 2, 3};
        log.clear();
        EXPECT_TRUE(ChooseShaderPreset(c.preset));
        EXPECT_EQ(Pass(desc, 0).m_PresetIndex, c.preset);
        EXPECT_EQ(Pass(desc, 0).m_TextureCount, c.count);
        EXPECT_EQ(Pass(desc, 0).m_Textures, c.textures);
        EXPECT_EQ(log, kRebuilt0);
    }
}

// Every selected description with the current pass takes the preset, each of its own kind and each
// rebuilt; when the first already has it, the choice ends there and the others keep theirs.
TEST_F(RenderPage, ASelectedGroupTakesThePresetUnlessTheFirstHasIt) {
    MeshDesc& a = Desc(L"a");
    MeshDesc& b = Desc(L"b", MeshDesc::kBillboard);
    MeshDesc& c = Desc(L"c");
    c.m_Selected = 0;
    scene.SetCurrentMeshDesc(0);
    log.clear();
    EXPECT_TRUE(ChooseShaderPreset(1));
    EXPECT_EQ(Pass(a, 0).m_PresetIndex, 1);
    EXPECT_EQ(Pass(a, 0).m_Kind, 9);  // "Unlit"
    EXPECT_EQ(Pass(b, 0).m_PresetIndex, 1);
    EXPECT_EQ(Pass(b, 0).m_Kind, 22);  // the billboards' "Tex 1, Dir 1 B, Light Map"
    EXPECT_EQ(Pass(c, 0).m_PresetIndex, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"release objects 0", "recreate 0", "release objects 1", "recreate 1"}));
    EXPECT_EQ(scene.GetCurrentMeshDesc(), 0);

    // The first already uses preset 1: b keeps its preset 3.
    SetRenderPassMaterial(Pass(b, 0), 3, presets, 1);
    log.clear();
    EXPECT_FALSE(ChooseShaderPreset(1));
    EXPECT_EQ(Pass(b, 0).m_PresetIndex, 3);
    EXPECT_TRUE(log.empty());

    // Pass 2 of a: b has one pass and is passed over.
    ASSERT_TRUE(SelectRenderPass(1));
    log.clear();
    EXPECT_TRUE(ChooseShaderPreset(2));
    EXPECT_EQ(Pass(a, 1).m_PresetIndex, 2);
    EXPECT_EQ(Pass(b, 0).m_PresetIndex, 3);
    EXPECT_EQ(log, kRebuilt0);
}

// A texture choice stores the lists' selections ("No Texture", after the scene's textures, is -1)
// for the slots the pass uses, deletes the description's engine material so that it is made again,
// and rebuilds.
TEST_F(RenderPage, ATextureChoiceDropsTheMaterialAndRebuilds) {
    Textures({L"textures\\grass.dds", L"textures\\rock.dds", L"textures\\sand.dds"});
    MeshDesc& desc = Desc(L"a");
    Pass(desc, 0).m_Textures = {0, 0, 2, 2};
    ASSERT_NE(materials->CreateMaterialTexture(L"a Material", L"", L"", L"", 0, 0, 0, nullptr), nullptr);
    ASSERT_NE(materials->CreateMaterialTexture(L"b Material", L"", L"", L"", 0, 0, 0, nullptr), nullptr);
    log.clear();
    EXPECT_TRUE(SetPassTextures({1, 3, 0, 0}));  // the pass uses two slots
    EXPECT_EQ(Pass(desc, 0).m_Textures, (std::array<std::int32_t, 4>{1, -1, 2, 2}));
    EXPECT_EQ(materials->FindMaterial(L"a Material"), nullptr);
    EXPECT_NE(materials->FindMaterial(L"b Material"), nullptr);
    EXPECT_EQ(log, kRebuilt0);

    // Without a material, and with a list showing no selection or a position past "No Texture".
    log.clear();
    EXPECT_TRUE(SetPassTextures({-1, 7, 0, 0}));
    EXPECT_EQ(Pass(desc, 0).m_Textures, (std::array<std::int32_t, 4>{1, -1, 2, 2}));
    EXPECT_EQ(log, kRebuilt0);
}

// Blend list entries 0 .. 12 store values 1 .. 13; a list without a selection keeps its value.
TEST_F(RenderPage, BlendEntriesRoundTrip) {
    MeshDesc& desc = Desc(L"a");
    ASSERT_EQ(BlendNames().size(), 13u);
    EXPECT_STREQ(BlendNames()[4], L"SrcAlpha");
    for (std::int32_t entry = 0; entry < 13; ++entry) {
        log.clear();
        EXPECT_TRUE(SetPassBlend(entry, 12 - entry));
        EXPECT_EQ(Pass(desc, 0).m_SrcBlend, entry + 1);
        EXPECT_EQ(Pass(desc, 0).m_DestBlend, 13 - entry);
        EXPECT_EQ(log, kRebuilt0);
    }
    EXPECT_TRUE(SetPassBlend(-1, 13));
    EXPECT_EQ(Pass(desc, 0).m_SrcBlend, 13);
    EXPECT_EQ(Pass(desc, 0).m_DestBlend, 1);
}

TEST_F(RenderPage, SwitchesStoreBothBoxes) {
    MeshDesc& desc = Desc(L"a");
    const std::array<std::array<bool, 2>, 4> cases{{{false, false}, {true, false}, {false, true}, {true, true}}};
    for (const auto& c : cases) {
        log.clear();
        EXPECT_TRUE(SetPassSwitches(c[0], c[1]));
        EXPECT_EQ(Pass(desc, 0).m_AlphaBlendEnable, c[0] ? 1 : 0);
        EXPECT_EQ(Pass(desc, 0).m_AlphaTestEnable, c[1] ? 1 : 0);
        EXPECT_EQ(log, kRebuilt0);
    }
}

// Typed thresholds are held to 0 .. 100; the arrows step by one and stop at the ends.
TEST_F(RenderPage, TheThresholdIsHeldToAHundred) {
    MeshDesc& desc = Desc(L"a");
    const struct {
        std::int64_t typed;
        std::int32_t stored;
    } typed[] = {{250, 100}, {-5, 0}, {64, 64}, {100, 100}, {0, 0}, {5'000'000'000LL, 100}};
    for (const auto& c : typed) {
        EXPECT_TRUE(SetAlphaThreshold(c.typed));
        EXPECT_EQ(Pass(desc, 0).m_AlphaRef, c.stored) << c.typed;
    }
    const struct {
        std::int32_t value, delta, stepped;
    } steps[] = {{0, 1, 0}, {1, 1, 0}, {100, -1, 100}, {50, -1, 51}, {50, 1, 49}};
    for (const auto& c : steps) {
        Pass(desc, 0).m_AlphaRef = c.value;
        EXPECT_EQ(StepAlphaThreshold(c.delta), c.stepped) << c.value << " " << c.delta;
    }
}

// The colour dialog starts from black; the picked colour is stored / 255 with alpha kept, and the
// engine objects are not rebuilt.
TEST_F(RenderPage, APickedColourIsStoredWithoutARebuild) {
    MeshDesc& desc = Desc(L"a");
    Pass(desc, 0).m_Colours[1].w = 0.5f;
    sink.colourAnswers = {sys::os::Colour{255, 51, 0}, std::nullopt};
    log.clear();
    EXPECT_TRUE(PickPassColour(1));
    ASSERT_EQ(sink.colourRequests.size(), 1u);
    EXPECT_EQ(sink.colourRequests[0], (sys::os::Colour{0, 0, 0}));
    const auto& colour = Pass(desc, 0).m_Colours[1];
    EXPECT_FLOAT_EQ(colour.x, 1.0f);
    EXPECT_FLOAT_EQ(colour.y, 0.2f);
    EXPECT_FLOAT_EQ(colour.z, 0.0f);
    EXPECT_FLOAT_EQ(colour.w, 0.5f);
    EXPECT_EQ(Pass(desc, 0).m_Colours[0].x, 1.0f);
    EXPECT_TRUE(log.empty());

    EXPECT_FALSE(PickPassColour(1));  // cancelled
    EXPECT_FLOAT_EQ(Pass(desc, 0).m_Colours[1].y, 0.2f);
    EXPECT_FALSE(PickPassColour(3));
}

// Without a scene, a selected description or a current pass every operation does nothing.
TEST_F(RenderPage, NothingHappensWithoutADescriptionOrPass) {
    MeshDesc& desc = Desc(L"a");
    const auto all = [] {
        // In this order: an added pass would be current for the calls after it.
        return std::array<bool, 8>{
            ChooseShaderPreset(1), SetPassTextures({0, 0, 0, 0}), SetPassBlend(0, 0), SetPassSwitches(true, true),
            SetAlphaThreshold(5),  StepAlphaThreshold(1) >= 0,    PickPassColour(0),  SelectRenderPass(1)};
    };
    const std::array<bool, 8> none{};
    scene.SetCurrentMeshDesc(-1);
    EXPECT_EQ(all(), none);
    scene.SetCurrentMeshDesc(0);
    desc.m_CurrentPass = 4;  // past the passes
    auto without = all();
    EXPECT_TRUE(without[7]);  // the add entry still takes a pass
    without[7] = false;
    EXPECT_EQ(without, none) << "with a current pass outside the list";
    Zelta::g_SceneTable = nullptr;
    EXPECT_EQ(all(), none);
    Zelta::g_SceneTable = &table;
    EXPECT_EQ(Pass(desc, 0).m_PresetIndex, 2);
    EXPECT_TRUE(sink.colourRequests.empty());
}

}  // namespace
