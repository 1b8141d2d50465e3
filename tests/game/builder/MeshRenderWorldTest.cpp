// The mesh pane's "Render" page on the started editor game: a picked colour reaches the engine
// material of the description at the next rebuild that makes the material again.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/MeshRenderPage.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/Game.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

class MeshRenderWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        builder = std::make_unique<zeSceneryBuilder>();
        editor.builderTools = builder.get();
        service = std::make_unique<spies::ScopedService<zeIEditorServices>>(&editor);
        sink.Clear();
    }
    void TearDown() override {
        service.reset();
        builder.reset();
        EditorWorldTest::TearDown();
    }
    std::unique_ptr<zeSceneryBuilder> builder;
    spies::EditorServicesSpy editor;
    std::unique_ptr<spies::ScopedService<zeIEditorServices>> service;
};

Zelta::Vec4 Colour1(const wchar_t* material) {
    Zelta::Vec4 colour{-1, -1, -1, -1};
    if (Zelta::zeIMaterial* found = Zelta::GetMaterialManager()->FindMaterial(material)) found->GetColour1(&colour);
    return colour;
}

// The page changes only the record; a texture choice drops the engine material, and the rebuild
// makes it again with the new colour.
TEST_F(MeshRenderWorld, APickedColourReachesTheEngineAtTheNextRebuild) {
    Zelta::SceneRecord& scene = *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    const ShaderPresetTable presets;
    ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Colour Box", 0, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
    const std::int32_t d = scene.GetMeshDescCount() - 1;
    auto* item = new Zelta::SceneItem();
    item->m_MeshDescIndex = d;
    item->m_MeshDescId = scene.meshDescs[static_cast<std::size_t>(d)]->m_Id;
    item->m_Name = L"Colour Box #0";
    item->m_Scale = Zelta::Vec3(1, 1, 1);
    scene.items.push_back(item);
    ASSERT_EQ(builder->RecreateMeshDescriptionObjects(d), 0);
    scene.SetCurrentMeshDesc(d);
    const Zelta::Vec4 white = Colour1(L"Colour Box Material");
    ASSERT_EQ(white.x + white.y + white.z, 3.0f) << "the description's material was made";

    sink.colourAnswers = {sys::os::Colour{255, 0, 0}};
    ASSERT_TRUE(PickPassColour(0));
    EXPECT_EQ(Colour1(L"Colour Box Material").y, 1.0f) << "no rebuild yet";

    ASSERT_TRUE(SetPassTextures({0, 0, 0, 0}));
    const Zelta::Vec4 red = Colour1(L"Colour Box Material");
    EXPECT_EQ(red.x, 1.0f);
    EXPECT_EQ(red.y, 0.0f);
    EXPECT_EQ(red.z, 0.0f);
    EXPECT_EQ(scene.GetCurrentMeshDesc(), d);
}

}  // namespace
