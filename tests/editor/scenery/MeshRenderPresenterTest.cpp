// What the mesh pane's "Render" page shows, read from scene records without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/scenery/MeshRenderPresenter.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/MeshRenderPage.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "tests/game/MeshSceneFixture.h"

namespace {

using Zelta::MeshDesc;

class RenderPresenter : public meshtest::MeshSceneTest<> {
protected:
    void SetUp() override {
        MeshSceneTest::SetUp();
        for (const wchar_t* path : {L"textures\\grass.dds", L"textures/rock.tga", L"sand.dds"}) {
            auto* texture = new Zelta::SceneTexture();
            texture->m_Path = path;
            scene.textures.push_back(texture);
        }
    }
    void TearDown() override {
        for (Zelta::SceneTexture* texture : scene.textures) texture->m_Preview = nullptr;  // not a real preview
        MeshSceneTest::TearDown();
    }
    MeshDesc& Desc(std::int32_t kind = MeshDesc::kStaticMesh) {
        EXPECT_EQ(AddMeshDescription(presets, 1, L"a", 0, 1, -1, -1, L"Models\\Box.x"), 0);
        scene.meshDescs.back()->m_Kind = kind;
        return *scene.meshDescs.back();
    }
    MeshDesc::RenderPass& Pass(MeshDesc& desc) { return *desc.m_RenderPasses[0]; }
};

TEST_F(RenderPresenter, NoDescriptionShowsEverythingCleared) {
    const RenderPageState state = ReadRenderPage();
    EXPECT_FALSE(state.filled);
    EXPECT_FALSE(state.passChoice);
    EXPECT_TRUE(state.passes.empty());
    for (const auto& slot : state.textures) EXPECT_FALSE(slot.enabled);
    EXPECT_FALSE(state.blend);
    EXPECT_FALSE(state.alphaTest);
    EXPECT_TRUE(state.blendEntries.empty());
    EXPECT_TRUE(state.threshold.empty());
}

// A description made by the editor: its passes, the presets of its kind, the two textures its
// preset uses, blending and alpha test as stored.
TEST_F(RenderPresenter, TheCurrentPassIsShown) {
    MeshDesc& desc = Desc();
    desc.AddRenderPass();
    const RenderPageState state = ReadRenderPage();
    ASSERT_TRUE(state.filled);
    EXPECT_TRUE(state.passChoice);
    EXPECT_EQ(state.passes, (std::vector<std::wstring>{L"       ---  Pass 1  ---", L"       ---  Pass 2  ---",
                                                       L"<Add Render Pass>"}));
    EXPECT_EQ(state.currentPass, 0);
    ASSERT_EQ(state.shaders.size(), 13u);
    EXPECT_EQ(state.shaders[2], L"Bump 2");
    EXPECT_EQ(state.shader, 2);
    const std::vector<std::wstring> textures{L"grass.dds", L"rock.tga", L"sand.dds", L"No Texture"};
    EXPECT_TRUE(state.textures[0].enabled);
    EXPECT_EQ(state.textures[0].entries, textures);
    EXPECT_EQ(state.textures[0].selected, 0);
    EXPECT_EQ(state.textures[1].selected, 1);
    EXPECT_FALSE(state.textures[2].enabled);
    EXPECT_TRUE(state.textures[2].entries.empty());
    EXPECT_TRUE(state.blend);
    EXPECT_TRUE(state.alphaTest);
    EXPECT_EQ(state.blendEntries.size(), 13u);
    EXPECT_EQ(state.blendEntries.front(), L"Zero");
    EXPECT_EQ(state.blendEntries.back(), L"BothInvSrcAlpha");
    EXPECT_EQ(state.sourceBlend, 4);
    EXPECT_EQ(state.destinationBlend, 5);
    EXPECT_EQ(state.threshold, L"64");
    EXPECT_EQ(state.colours[0], (SwatchColour{255, 255, 255}));
}

// Each kind lists its own presets; the shader list selects the pass's preset.
TEST_F(RenderPresenter, EachKindListsItsPresets) {
    const struct {
        std::int32_t kind;
        std::size_t count;
        const wchar_t* first;
    } cases[] = {
        {MeshDesc::kStaticMesh, 13, L"Bump 1"},
        {MeshDesc::kBillboard, 5, L"Tex 1, Dir 1"},
        {MeshDesc::kVegetation, 3, L"Tex 1, Dir 1"},
        {MeshDesc::kVegetationBillboard, 1, L"Tex 1, Dir 1 B, Omni 5 V, Atn V, Prj Shdw, Spec"},
        {MeshDesc::kBones, 1, L"Tex 1, Omni 7 U, Atn V, Occl+Map Shdw, Spec"},
    };
    for (const auto& c : cases) {
        const std::vector<std::wstring> names = ShaderPresetNames(c.kind);
        ASSERT_EQ(names.size(), c.count) << c.kind;
        EXPECT_EQ(names[0], c.first);
    }
    MeshDesc& desc = Desc(MeshDesc::kBones);
    Pass(desc).m_PresetIndex = 0;
    EXPECT_EQ(ReadRenderPage().shader, 0);
    Pass(desc).m_PresetIndex = 2;  // past the kind's presets
    EXPECT_EQ(ReadRenderPage().shader, -1);
    EXPECT_TRUE(ShaderPresetNames(5).empty());
}

// Stored blend values 1 .. 13 select entries 0 .. 12, others none; the lists stay empty while
// blending is off, and the threshold shows only with the alpha test on.
TEST_F(RenderPresenter, BlendAndThresholdFollowTheirSwitches) {
    MeshDesc& desc = Desc();
    const struct { std::int32_t value, entry; } cases[] = {{1, 0}, {7, 6}, {13, 12}, {0, -1}, {14, -1}, {-3, -1}};
    for (const auto& c : cases) {
        Pass(desc).m_SrcBlend = c.value;
        Pass(desc).m_DestBlend = c.value;
        const RenderPageState state = ReadRenderPage();
        EXPECT_EQ(state.sourceBlend, c.entry) << c.value;
        EXPECT_EQ(state.destinationBlend, c.entry) << c.value;
    }
    Pass(desc).m_AlphaBlendEnable = 0;
    Pass(desc).m_AlphaTestEnable = 0;
    const RenderPageState off = ReadRenderPage();
    EXPECT_TRUE(off.blendEntries.empty());
    EXPECT_EQ(off.sourceBlend, -1);
    EXPECT_TRUE(off.threshold.empty());
    EXPECT_TRUE(off.filled);
}

// "No Texture" for -1; an index past the scene's textures selects nothing; previews only for set
// slots the pass uses.
TEST_F(RenderPresenter, TextureSlotsAndPreviews) {
    MeshDesc& desc = Desc();
    int previews[3] = {};
    for (std::size_t i = 0; i < 3; ++i) scene.textures[i]->m_Preview = &previews[i];
    Pass(desc).m_TextureCount = 4;
    Pass(desc).m_Textures = {2, -1, 9, 0};
    RenderPageState state = ReadRenderPage();
    EXPECT_EQ(state.textures[0].selected, 2);
    EXPECT_EQ(state.textures[0].preview, &previews[2]);
    EXPECT_EQ(state.textures[1].selected, 3);  // "No Texture"
    EXPECT_EQ(state.textures[1].preview, nullptr);
    EXPECT_EQ(state.textures[2].selected, -1);
    EXPECT_EQ(state.textures[2].preview, nullptr);
    EXPECT_EQ(state.textures[3].preview, &previews[0]);
    Pass(desc).m_TextureCount = 1;
    state = ReadRenderPage();
    EXPECT_NE(state.textures[0].preview, nullptr);
    EXPECT_EQ(state.textures[3].preview, nullptr);
    EXPECT_FALSE(state.textures[3].enabled);
}

// A pass source other than -1 takes only the pass and shader lists away.
TEST_F(RenderPresenter, APassSourceHidesOnlyThePassAndShaderChoice) {
    MeshDesc& desc = Desc();
    desc.m_Value852 = 3;
    const RenderPageState state = ReadRenderPage();
    EXPECT_TRUE(state.filled);
    EXPECT_FALSE(state.passChoice);
    EXPECT_TRUE(state.passes.empty());
    EXPECT_TRUE(state.shaders.empty());
    EXPECT_TRUE(state.textures[0].enabled);
    EXPECT_EQ(state.textures[0].selected, 0);
    EXPECT_TRUE(state.blend);
    EXPECT_EQ(state.threshold, L"64");
}

// Without passes the pass list still offers "<Add Render Pass>"; nothing else is enabled.
TEST_F(RenderPresenter, ADescriptionWithoutPassesCanTakeOne) {
    MeshDesc& desc = Desc();
    desc.m_RenderPasses.clear();
    const RenderPageState state = ReadRenderPage();
    EXPECT_FALSE(state.filled);
    EXPECT_TRUE(state.passChoice);
    EXPECT_EQ(state.passes, (std::vector<std::wstring>{L"<Add Render Pass>"}));
    EXPECT_EQ(state.currentPass, -1);
}

}  // namespace
