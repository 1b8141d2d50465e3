#pragma once
// A small scene as the mesh pane's pages and presenters read it: slot 1 of the scene table, current,
// with the builder tools recorded into a log and the editor services spy registered. TearDown frees
// what the tests and the pages put into the scene. Base lets a fixture that needs another test base
// (the material manager's) stack on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/ServiceSpies.h"

namespace meshtest {

template <class Base = ::testing::Test>
class MeshSceneTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        table.scenes[1] = &scene;
        table.count = 2;
        table.current = 1;
        Zelta::g_SceneTable = &table;
        editor.builderTools = &builder;
    }
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        for (Zelta::SceneItem* item : scene.items) delete item;
        scene.items.clear();
        for (Zelta::MeshDesc* desc : scene.meshDescs) FreeMeshDesc(desc);
        scene.meshDescs.clear();
        for (auto* material : scene.materials) delete material;
        scene.materials.clear();
        for (Zelta::SceneTexture* texture : scene.textures) delete texture;
        scene.textures.clear();
        Base::TearDown();
    }
    // A description of `kind` on the box model; selected.
    Zelta::MeshDesc& Desc(const wchar_t* name, std::int32_t kind = Zelta::MeshDesc::kStaticMesh) {
        EXPECT_EQ(AddMeshDescription(presets, 1, name, 0, -1, -1, -1, L"Models\\Box.x"), 0);
        scene.meshDescs.back()->m_Kind = kind;
        return *scene.meshDescs.back();
    }

    Zelta::SceneTable table;
    Zelta::SceneRecord scene;
    ShaderPresetTable presets;
    std::vector<std::string> log;
    spies::BuilderToolsSpy builder{&log};
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> editorService{&editor};
};

}  // namespace meshtest
