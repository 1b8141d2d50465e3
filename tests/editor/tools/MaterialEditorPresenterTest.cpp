// The material editor without a window, on a recording engine: new descriptions and their names,
// renames, the refreshed lists, the threshold's limits, preset choices, changes reaching the
// engine material and the matching first passes, "Put To Selected", "Get From Selected", the
// default scene's descriptions and the preview's material.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/MaterialEditorPresenter.h"
#include "editor/tools/TextureLibraryPresenter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/SceneRecordBuilders.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/tools/MaterialToolFakes.h"

namespace {

using Zelta::MaterialDescriptionRecord;
using Zelta::MeshDesc;

// Engine meshes are only compared, never used: distinct addresses stand for them.
Zelta::zeIEntity* MeshToken(int n) { return reinterpret_cast<Zelta::zeIEntity*>(static_cast<std::uintptr_t>(0x1000 * n)); }

// The fixture publishes a table with one empty scene through g_SceneTable, which is how the
// presenter and AddSceneTexture find the scene, since neither is handed it. gtest builds a new
// fixture object for each test, so the presenter's name counter and the spy's records start
// afresh. Tests fill the scene with Textures and Desc, call the presenter, then compare the scene,
// the view and the engine spy.
class MaterialEditor : public ::testing::Test {
protected:
    void SetUp() override {
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
    }
    // Withdraws the table before freeing what the scene holds. One test also calls this by hand
    // halfway through; the run that gtest makes afterwards is harmless because Clear leaves the
    // lists empty.
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        Clear(scene);
    }
    // The lists hold raw pointers, so their objects are deleted here and the lists emptied to keep
    // a second call from deleting them twice. Other fields, such as currentMaterial, keep their
    // values. It takes the scene as an argument because one test also has to empty a scene of its
    // own.
    static void Clear(Zelta::SceneRecord& s) {
        for (Zelta::SceneTexture* texture : s.textures) delete texture;
        for (MaterialDescriptionRecord* material : s.materials) delete material;
        for (MeshDesc* desc : s.meshDescs) delete desc;
        for (Zelta::SceneItem* item : s.items) delete item;
        s.textures.clear();
        s.materials.clear();
        s.meshDescs.clear();
        s.items.clear();
    }
    // The number in each path lets a test tell from the path which texture was used. The engine is
    // later expected to receive these paths in lower case: "Textures\T0.dds" arrives as
    // "textures\t0.dds".
    void Textures(int count) {
        for (int i = 0; i < count; ++i) AddSceneTexture(L"Textures\\T" + std::to_wstring(i) + L".dds", 0, L"");
    }
    // The scene owns the new description and Clear deletes it. The returned reference stays valid
    // while more are added, because the list stores pointers. One render pass is added at once,
    // since the tests read m_RenderPasses[0] without checking.
    MeshDesc& Desc(const std::wstring& material, std::int32_t kind = MeshDesc::kStaticMesh) {
        auto* desc = new MeshDesc();
        desc->m_MaterialName = material;
        desc->m_Kind = kind;
        desc->m_Selected = 0;
        desc->AddRenderPass();
        scene.meshDescs.push_back(desc);
        return *desc;
    }
    // Needs a current description: with currentMaterial at -1 the cast gives a huge index and the
    // access is undefined.
    MaterialDescriptionRecord& Current() { return *scene.materials[static_cast<std::size_t>(scene.currentMaterial)]; }
    // Uses the scene's index in the engine's list, which matches only while each description of
    // the scene has made one engine material in the same order.
    material_test::MaterialSpy& CurrentSpy() { return *engine.materials[static_cast<std::size_t>(scene.currentMaterial)]; }

    Zelta::SceneTable table;
    Zelta::SceneRecord scene;
    material_test::EngineSpy engine;
    sys::os::RecordingErrorSink sink;
    // Members are built in the order of declaration and destroyed in reverse, so the sink outlives
    // the scope that refers to it, and the engine outlives the presenter built on it. Keep this
    // order.
    sys::os::ScopedErrorSink scopedSink{sink};
    MaterialEditorPresenter tool{engine};
};

// The first description of a scene is "Default Material" and does not raise the counter. Two in
// the first scene bring it to 1; in the second scene the first leaves it there and the next
// becomes "# 2".
TEST_F(MaterialEditor, NewDescriptionsAreNamedFromACounterThatOutlivesTheScene) {
    Textures(2);
    tool.InitDialog();
    EXPECT_EQ(tool.GetView().materials, std::vector<std::wstring>{L"<Add Material Description>"});
    EXPECT_FALSE(tool.GetView().shaderEnabled);
    // The entry that adds a description comes last in the list, so its position moves: 0 while the
    // scene has none, 1 once there is one.
    tool.OnMaterialChoice(0);
    tool.OnMaterialChoice(1);
    ASSERT_EQ(scene.materials.size(), 2u);
    EXPECT_EQ(scene.materials[0]->m_Name, L"Default Material");
    EXPECT_EQ(scene.materials[1]->m_Name, L"Material Description # 1");
    EXPECT_EQ(tool.DescriptionCounter(), 1);
    for (const MaterialDescriptionRecord* d : scene.materials) {
        EXPECT_EQ(d->m_PresetIndex, 2);
        EXPECT_EQ(d->m_Kind, 10);
        EXPECT_EQ(d->m_TextureCount, 2);
        // The first two slots take the scene's first two textures, and -1 marks a slot without
        // one.
        EXPECT_EQ(d->m_Textures, (std::array<std::int32_t, 4>{0, 1, -1, -1}));
        EXPECT_EQ(d->m_SrcBlend, 5);
        EXPECT_EQ(d->m_DestBlend, 6);
        EXPECT_EQ(d->m_AlphaBlendEnable, 0);
        EXPECT_EQ(d->m_AlphaTestEnable, 0);
        EXPECT_NE(d->m_Material, nullptr);
    }
    EXPECT_EQ(engine.created[1], (material_test::EngineSpy::Created{L"Material Description # 1", L"textures\\t0.dds",
                                                                     L"textures\\t1.dds"}));
    EXPECT_EQ(scene.currentMaterial, 1);
    EXPECT_EQ(tool.GetView().materialSelection, 1);

    // Another scene: the counter goes on; its first description is again "Default Material".
    Zelta::SceneRecord second;
    // The presenter is not rebuilt or told of the change, so it has to look the scene up in the
    // table on each call.
    table.scenes[0] = &second;
    tool.AddMaterialDescription(0);
    tool.AddMaterialDescription(0);
    EXPECT_EQ(second.materials[0]->m_Name, L"Default Material");
    EXPECT_EQ(second.materials[1]->m_Name, L"Material Description # 2");
    // Without textures the missing ones are none.
    EXPECT_EQ(second.materials[0]->m_Textures, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(engine.created.back().texture1, L"");
    // The second scene is a local: it must leave the table before it goes out of scope, and
    // TearDown clears only the fixture's own scene, so its descriptions are freed here.
    table.scenes[0] = &scene;
    Clear(second);
}

TEST_F(MaterialEditor, ARenameReachesExactlyTheMeshDescriptionsOfTheOldName) {
    Textures(2);
    tool.AddNamedMaterialDescription(0, L"Stone", 0, 1);
    Desc(L"Stone");
    // The comparison is by whole name and by case, so "stone" and "Stone Wall" keep their names
    // while the first and last descriptions change.
    Desc(L"stone");
    Desc(L"Stone Wall");
    Desc(L"Stone");
    tool.InitDialog();
    tool.OnMaterialRename(L"Granite");
    EXPECT_EQ(Current().m_Name, L"Granite");
    EXPECT_EQ(tool.GetView().materials[0], L"Granite");
    const std::vector<std::wstring> names{scene.meshDescs[0]->m_MaterialName, scene.meshDescs[1]->m_MaterialName,
                                          scene.meshDescs[2]->m_MaterialName, scene.meshDescs[3]->m_MaterialName};
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Granite", L"stone", L"Stone Wall", L"Granite"}));
    // A longer name is cut rather than refused: 60 characters leave 49.
    tool.OnMaterialRename(std::wstring(60, L'x'));
    EXPECT_EQ(Current().m_Name.size(), 49u);
}

TEST_F(MaterialEditor, RefreshesKeepThirteenBlendEntriesWhileBlendingAndNoneOtherwise) {
    Textures(2);
    tool.AddMaterialDescription(0);
    // Repeated refreshes show that the lists are rebuilt and not appended to; appending would give
    // 39 entries after three rounds with blending on.
    for (int i = 0; i < 3; ++i) tool.InitDialog();
    EXPECT_TRUE(tool.GetView().sourceBlends.empty());
    EXPECT_FALSE(tool.GetView().blendEnabled);
    tool.OnAlphaSwitches(true, false);
    for (int i = 0; i < 3; ++i) tool.InitDialog();
    EXPECT_EQ(tool.GetView().sourceBlends.size(), 13u);
    EXPECT_EQ(tool.GetView().destBlends.size(), 13u);
    // Blend values start at 1 and list positions at 0, so the stored 5 and 6 select positions 4
    // and 5. The last value with a name is therefore 13, at position 12.
    EXPECT_EQ(tool.GetView().sourceSelection, 4);
    EXPECT_EQ(tool.GetView().destSelection, 5);
    EXPECT_EQ(tool.GetView().sourceBlends[12], L"BothInvSrcAlpha");
    Current().m_SrcBlend = 14;  // outside the names: no selection
    tool.InitDialog();
    EXPECT_EQ(tool.GetView().sourceSelection, -1);
}

TEST_F(MaterialEditor, TheThresholdIsHeldToZeroToAHundred) {
    Textures(2);
    tool.AddMaterialDescription(0);
    Desc(L"Default Material");
    tool.OnAlphaSwitches(false, true);
    // Text that is not a number counts as 0, and numbers are limited to 0 to 100 before they are
    // stored. Each result must reach the description, the engine material and the matching first
    // pass. The last row leaves 100 in place, which the step checks below start from.
    const struct {
        const wchar_t* text;
        std::int32_t stored;
    } kCases[] = {{L"250", 100}, {L"-5", 0}, {L"64", 64}, {L"abc", 0}, {L"100", 100}};
    for (const auto& c : kCases) {
        tool.OnThresholdText(c.text);
        EXPECT_EQ(Current().m_AlphaRef, c.stored) << c.text;
        EXPECT_EQ(CurrentSpy().alphaRef, static_cast<std::uint32_t>(c.stored)) << c.text;
        EXPECT_EQ(scene.meshDescs[0]->m_RenderPasses[0]->m_AlphaRef, c.stored) << c.text;
    }
    // The sign is reversed: -1 raises the value and 1 lowers it, within the same limits. The step
    // only returns the new text. After "1" is returned below, the description still holds 0, so
    // storing is left to OnThresholdText.
    EXPECT_EQ(tool.StepThreshold(-1), L"100");  // up at the top
    tool.OnThresholdText(L"0");
    EXPECT_EQ(tool.StepThreshold(1), L"0");  // down at the bottom
    EXPECT_EQ(tool.StepThreshold(-1), L"1");
    // While the dialog refreshes, the edit's own notification changes nothing.
    {
        // The scope lasts until the closing brace, and "50" is ignored only while it lives.
        DialogRefreshScope refreshing;
        tool.OnThresholdText(L"50");
    }
    EXPECT_EQ(Current().m_AlphaRef, 0);
}

TEST_F(MaterialEditor, UnlitClearsTexturesTwoToFourAndTheMatchingPassesFollowThePreset) {
    Textures(4);
    tool.AddMaterialDescription(0);
    // A new description has two textures, so four are set by hand to make the clearing of the
    // later slots visible.
    Current().m_TextureCount = 4;
    Current().m_Textures = {0, 1, 2, 3};
    MeshDesc& matching = Desc(L"Default Material");
    matching.m_RenderPasses[0]->m_Textures = {0, 1, 2, 3};
    MeshDesc& other = Desc(L"Other");
    tool.InitDialog();
    tool.OnShaderChoice(1);  // "Unlit"
    EXPECT_EQ(Current().m_Textures, (std::array<std::int32_t, 4>{0, -1, -1, -1}));
    EXPECT_EQ(Current().m_Kind, 9);
    EXPECT_EQ(Current().m_TextureCount, 1);
    EXPECT_EQ(tool.GetView().textureEnabled, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(tool.GetView().shaderSelection, 1);
    const MaterialDescriptionRecord& pass = *matching.m_RenderPasses[0];
    EXPECT_EQ(pass.m_Kind, 9);
    EXPECT_EQ(pass.m_ShaderValue3, 0);
    EXPECT_EQ(pass.m_TextureCount, 1);
    EXPECT_EQ(pass.m_PresetIndex, 1);
    EXPECT_EQ(pass.m_Textures, (std::array<std::int32_t, 4>{0, -1, -1, -1}));
    // The description with another material name keeps preset 2, the one its pass started with.
    EXPECT_EQ(other.m_RenderPasses[0]->m_PresetIndex, 2);
}

TEST_F(MaterialEditor, ChangesReachTheEngineMaterialAndEveryMatchingFirstPass) {
    Textures(3);
    tool.AddMaterialDescription(0);
    MeshDesc& a = Desc(L"Default Material");
    MeshDesc& b = Desc(L"Default Material");
    // The second pass is there to show that changes stop at the first.
    b.AddRenderPass();
    MeshDesc& other = Desc(L"Other");
    tool.InitDialog();
    // Textures: position 3 of a three-texture list is "No Texture", which leaves slot 2 alone.
    tool.OnTextureChoice({2, 3, -1, -1});
    // The description's second slot goes from 1 to -1, yet the engine gets a single stage call,
    // for slot 0: choosing "No Texture" changes the record without a call to the engine material.
    EXPECT_EQ(Current().m_Textures, (std::array<std::int32_t, 4>{2, -1, -1, -1}));
    ASSERT_EQ(engine.stages.size(), 1u);
    EXPECT_EQ(engine.stages[0], (material_test::EngineSpy::Stage{Current().m_Material, 0, L"textures\\t2.dds"}));
    EXPECT_EQ(a.m_RenderPasses[0]->m_Textures, (std::array<std::int32_t, 4>{2, -1, -1, -1}));
    // With three textures at positions 0 to 2, "No Texture" stands at position 3.
    EXPECT_EQ(tool.GetView().textureSelection[1], 3);
    // Blend, alpha and colours.
    tool.OnAlphaSwitches(true, true);
    // List positions become blend values by adding one: 1 gives 2 and 12 gives 13.
    tool.OnBlendChoice(1, 12);
    // The recording sink answers in place of the colour dialog, so each answer must be queued
    // before the swatch call that takes it. The channels are divided by 255, so 51 becomes 0.2; an
    // empty answer means no colour was picked.
    sink.colourAnswers.push_back(sys::os::Colour{255, 0, 51});
    tool.OnColourSwatch(1);
    sink.colourAnswers.push_back(std::nullopt);
    tool.OnColourSwatch(2);
    EXPECT_EQ(sink.colourRequests[0], (sys::os::Colour{0, 0, 0}));
    const material_test::MaterialSpy& spy = CurrentSpy();
    EXPECT_EQ(spy.alphaBlend, 1u);
    EXPECT_EQ(spy.alphaTest, 1u);
    EXPECT_EQ(spy.srcBlend, 2u);
    EXPECT_EQ(spy.destBlend, 13u);
    EXPECT_FLOAT_EQ(spy.colours[1].x, 1.0f);
    EXPECT_FLOAT_EQ(spy.colours[1].z, 0.2f);
    EXPECT_FLOAT_EQ(spy.colours[1].w, 1.0f);
    EXPECT_EQ(tool.GetView().swatches[1], (SwatchColour{255, 0, 51}));
    for (const MeshDesc* desc : {&a, &b}) {
        const MaterialDescriptionRecord& pass = *desc->m_RenderPasses[0];
        EXPECT_EQ(pass.m_AlphaBlendEnable, 1);
        EXPECT_EQ(pass.m_AlphaTestEnable, 1);
        EXPECT_EQ(pass.m_SrcBlend, 2);
        EXPECT_EQ(pass.m_DestBlend, 13);
        EXPECT_FLOAT_EQ(pass.m_Colours[1].z, 0.2f);
    }
    EXPECT_EQ(b.m_RenderPasses[1]->m_SrcBlend, 5);  // only the first pass
    EXPECT_EQ(other.m_RenderPasses[0]->m_AlphaBlendEnable, 0);
    EXPECT_EQ(other.m_RenderPasses[0]->m_Textures[0], -1);
    EXPECT_FLOAT_EQ(other.m_RenderPasses[0]->m_Colours[1].z, 1.0f);
}

TEST_F(MaterialEditor, IndicesOutsideTheTextureListShowNoTextureAndAreNeverUsed) {
    Textures(2);
    tool.AddMaterialDescription(0);
    // With two textures the valid indices are 0 and 1, so 7 lies above the range and -3 below it.
    // Both select position 2, "No Texture", and yield no thumbnail.
    Current().m_Textures = {7, -3, -1, -1};
    tool.InitDialog();
    EXPECT_EQ(tool.GetView().textureSelection[0], 2);
    EXPECT_EQ(tool.GetView().textureSelection[1], 2);
    EXPECT_TRUE(tool.Thumbnails().empty());
    // Here -1 means that a list has no selection, and none of the four may lead to an engine call.
    tool.OnTextureChoice({-1, -1, -1, -1});
    EXPECT_TRUE(engine.stages.empty());
}

TEST_F(MaterialEditor, PutToSelectedGathersEachDescriptionOnceInAscendingOrder) {
    Textures(2);
    // The texture indices are swapped and kind 12 differs from the 10 of a new description, so the
    // checks below can tell copied values from starting ones.
    tool.AddNamedMaterialDescription(0, L"Gold", 1, 0);
    Current().m_Kind = 12;
    Current().m_AlphaRef = 40;
    Current().m_Colours[2] = {0.5f, 0.25f, 0.125f, 1.0f};
    MeshDesc& d0 = Desc(L"x");                       // a selected item's description
    MeshDesc& d1 = Desc(L"x", MeshDesc::kBillboard);  // item, picked part and the selected description
    MeshDesc& d2 = Desc(L"x", MeshDesc::kBones);      // reached by an item, but of another kind
    MeshDesc& d3 = Desc(L"x");                       // picked part of the link-group mark only
    MeshDesc& d4 = Desc(L"x");                       // nothing reaches it
    d0.m_Mesh = MeshToken(1);
    d1.m_Mesh = MeshToken(2);
    d1.m_Selected = 1;
    d1.AddPart().m_Selected = 1;
    d3.m_Selected = 1;
    Zelta::MeshPart& marked = d3.AddPart();
    marked.m_Selected = 1;
    marked.m_LinkMark = Zelta::MeshPart::kLinkGroupMark;
    // Description 1 is reached by two items, by its picked part and as the current description,
    // and it comes before 0 here. The engine must still see 0 and then 1, once each.
    for (std::int32_t index : {1, 0, 2, 1}) {
        auto* item = new Zelta::SceneItem();
        item->m_MeshDescIndex = index;
        scene.items.push_back(item);
        scene.SetItemSelected(*item, 1);
    }
    scene.SetCurrentMeshDesc(1);
    tool.PutToSelected();
    EXPECT_EQ(engine.meshMaterials, (std::vector<std::pair<Zelta::zeIEntity*, Zelta::zeIMaterial*>>{
                                        {MeshToken(1), Current().m_Material}, {MeshToken(2), Current().m_Material}}));
    for (const MeshDesc* desc : {&d0, &d1}) {
        EXPECT_EQ(desc->m_MaterialName, L"Gold");
        EXPECT_EQ(desc->m_RenderPasses[0]->m_Kind, 12);
        EXPECT_EQ(desc->m_RenderPasses[0]->m_Textures, (std::array<std::int32_t, 4>{1, 0, -1, -1}));
        EXPECT_EQ(desc->m_RenderPasses[0]->m_AlphaRef, 40);
        EXPECT_FLOAT_EQ(desc->m_RenderPasses[0]->m_Colours[2].y, 0.25f);
    }
    for (const MeshDesc* desc : {&d2, &d3, &d4}) EXPECT_EQ(desc->m_MaterialName, L"x");
    // Without a selected description nothing happens.
    scene.SetCurrentMeshDesc(-1);
    d4.m_MaterialName = L"y";
    // Selected items are a way of their own to reach descriptions, so they have to go as well
    // before the call can find nothing.
    for (Zelta::SceneItem* item : scene.items) delete item;
    scene.items.clear();
    tool.PutToSelected();
    // Still the two assignments of the first call.
    EXPECT_EQ(engine.meshMaterials.size(), 2u);
}

TEST_F(MaterialEditor, GetFromSelectedFindsTheDescriptionOfTheMeshsMaterial) {
    Textures(2);
    tool.AddMaterialDescription(0);
    tool.AddMaterialDescription(0);
    tool.AddMaterialDescription(0);
    Zelta::zeIMaterial* second = scene.materials[1]->m_Material;
    Zelta::zeIMaterial* third = scene.materials[2]->m_Material;
    MeshDesc& leaves = Desc(L"", MeshDesc::kVegetationBillboard);
    MeshDesc& box = Desc(L"");
    MeshDesc& bare = Desc(L"", MeshDesc::kVegetationBillboard);
    leaves.m_Mesh = MeshToken(1);
    box.m_Mesh = MeshToken(2);
    bare.m_Mesh = MeshToken(3);
    // The two groups carry different materials, so reading the wrong one would show. A vegetation
    // billboard is looked up by group 1, which gives description 1; the box is looked up by group
    // 0, which gives 2.
    engine.meshGroups[{MeshToken(1), 0}] = third;
    engine.meshGroups[{MeshToken(1), 1}] = second;
    engine.meshGroups[{MeshToken(2), 0}] = third;
    engine.meshGroups[{MeshToken(3), 0}] = second;  // kind 7 without group 1
    // The last two rows find no material, one for lack of group 1 and one for lack of a selected
    // description, and the current material stays as it was.
    const struct {
        std::int32_t desc;
        std::int32_t before, after;
    } kCases[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 0}, {-1, 0, 0}};
    for (const auto& c : kCases) {
        scene.currentMaterial = c.before;
        scene.SetCurrentMeshDesc(c.desc);
        tool.GetFromSelected();
        EXPECT_EQ(scene.currentMaterial, c.after) << c.desc;
    }
}

TEST_F(MaterialEditor, DefaultMaterialsTakeTheIndicesTheirTexturesGot) {
    TextureLibraryPresenter::AddDefaultTextures();
    tool.AddDefaultMaterials();
    const struct {
        const wchar_t* name;
        std::int32_t texture1, texture2;
    } kRows[] = {
        {L"Default Material", 0, 1},        {L"Path Material", 2, 3},         {L"Path Wall Material", 4, 5},
        {L"Path Wall Top Material", 6, 7},  {L"Path Fence Material", 8, 1},   {L"Path Fence Top Material", 0, 1},
        {L"Path Sidewalk Material", 9, 10}, {L"Grass Entrance Material", 11, 1},
    };
    ASSERT_EQ(scene.materials.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(scene.materials[i]->m_Name, kRows[i].name);
        EXPECT_EQ(scene.materials[i]->m_Textures[0], kRows[i].texture1) << kRows[i].name;
        EXPECT_EQ(scene.materials[i]->m_Textures[1], kRows[i].texture2) << kRows[i].name;
    }
    const MaterialDescriptionRecord& fence = *scene.materials[4];
    // Values 5 and 6 are the same source and destination blends a new description gets; 64 is the
    // alpha reference, which the engine material must receive too.
    EXPECT_EQ(fence.GetPassValues(), (std::array<std::int32_t, 5>{1, 5, 6, 1, 64}));
    EXPECT_EQ(engine.materials[4]->alphaRef, 64u);
    EXPECT_EQ(engine.materials[4]->alphaTest, 1u);
    EXPECT_EQ(engine.materials[3]->sets, 0);
    // Descriptions added under a given name leave the counter alone, even after eight of them.
    EXPECT_EQ(tool.DescriptionCounter(), 0);

    // A scene that already held textures: the defaults follow them, and so do the indices; one
    // with 25 receives the first seven textures only, so the later rows have none.
    TearDown();
    // Needed before any texture is added, because TearDown has withdrawn the table. The presenter
    // stays the same object.
    SetUp();
    Textures(25);
    TextureLibraryPresenter::AddDefaultTextures();
    tool.AddDefaultMaterials();
    ASSERT_EQ(scene.materials.size(), 8u);
    // Each index from the table above moves up by 25. The seven textures that fit take 25 to 31,
    // so 6 becomes 31 while 7 and 11 have no texture and give -1; the last row's second index, 1,
    // becomes 26.
    EXPECT_EQ(scene.materials[0]->m_Textures[0], 25);
    EXPECT_EQ(scene.materials[1]->m_Textures[1], 28);
    EXPECT_EQ(scene.materials[3]->m_Textures[0], 31);
    EXPECT_EQ(scene.materials[3]->m_Textures[1], -1);
    EXPECT_EQ(scene.materials[7]->m_Textures[0], -1);
    EXPECT_EQ(scene.materials[7]->m_Textures[1], 26);
}

TEST_F(MaterialEditor, ThePreviewShowsTheCurrentDescriptionElseTheFirst) {
    Textures(2);
    tool.ResetPreviewMaterials();
    EXPECT_EQ(engine.previewMaterial, nullptr);
    tool.AddMaterialDescription(0);
    tool.AddMaterialDescription(0);
    scene.currentObjectMapList = 3;
    tool.ResetPreviewMaterials();
    // The reset takes the first description and clears the current object map list, while
    // InitDialog then shows the current description, here the second.
    EXPECT_EQ(engine.previewMaterial, scene.materials[0]->m_Material);
    EXPECT_EQ(scene.currentObjectMapList, -1);
    tool.InitDialog();
    EXPECT_EQ(engine.previewMaterial, scene.materials[1]->m_Material);
    scene.currentMaterial = -1;
    tool.InitDialog();
    EXPECT_EQ(engine.previewMaterial, scene.materials[0]->m_Material);
}

TEST_F(MaterialEditor, ThumbnailsAreTheUsedTexturesUpToTheCount) {
    Textures(3);
    int previews[3];
    for (int i = 0; i < 3; ++i) scene.textures[static_cast<std::size_t>(i)]->m_Preview = &previews[i];
    tool.AddMaterialDescription(0);
    Current().m_TextureCount = 3;
    // The count of 3 leaves out slot 3, and slot 1 holds no texture, so slots 0 and 2 remain,
    // showing textures 2 and 0.
    Current().m_Textures = {2, -1, 0, 1};
    const std::vector<MaterialEditorPresenter::Thumbnail> thumbnails = tool.Thumbnails();
    ASSERT_EQ(thumbnails.size(), 2u);
    EXPECT_EQ(thumbnails[0].slot, 0);
    EXPECT_EQ(thumbnails[0].preview, &previews[2]);
    EXPECT_EQ(thumbnails[1].slot, 2);
    // Positions are looked up by slot and not by place in the result: the second thumbnail belongs
    // to slot 2.
    EXPECT_EQ(MaterialEditorPresenter::kThumbnailX[thumbnails[1].slot], 5);
    EXPECT_EQ(MaterialEditorPresenter::kThumbnailX[1], 120);
    // The previews are addresses of local integers that end with this body, while the textures
    // live until TearDown, so the pointers are dropped first.
    for (Zelta::SceneTexture* texture : scene.textures) texture->m_Preview = nullptr;
}

}  // namespace
