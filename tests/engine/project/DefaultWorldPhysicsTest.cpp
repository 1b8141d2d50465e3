// The default world on the real simulation: the engine started as the application starts it, the
// game level's ground and an editor scene whose hover-tank item (a dynamic box of physics kind
// 102) is dropped above the ground. The frame with the item resting is saved as
// "DefaultWorldPhysics.png" among the test outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/World.h"
#include "engine/framework/Controller.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/DescProject.h"
#include "engine/project/ElementObject.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/Project.h"
#include "engine/project/ProjectWorld.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/os/Text.h"
#include "tests/engine/project/DefaultWorldFixture.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"
#include "tools/samplescene/SampleScene.h"

namespace Zelta::testing {
namespace {

// Where the item is dropped, across the ground from the towers.
constexpr float kDropX = -60.0f, kDropZ = -60.0f;
constexpr float kDropHeight = 12.0f;  // above the ground
constexpr int kItemMode = 2;          // the item's mode that gives its box a hover-tank controller

class DefaultWorldPhysicsTest : public DefaultWorldFixture {
protected:
    // The probe's place and view; the hover tank's controller takes the current camera along.
    void AimCamera() {
        camera->SetPosition(kEye.x, kEye.y, kEye.z);
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);
    }
    // The editor scene: the towers and, with `crate`, the dropped item.
    void Dress(bool crate, float dropY) {
        SampleScene::DefaultSceneOptions options;
        options.firstItem = {0.0f, 60.0f, -60.0f};
        options.spacing = 60.0f;
        options.itemScale = 12.0f;
        editorScene = MakeProject(L"Untitled");
        SceneRecord* scene = SampleScene::AppendDefaultScene(*editorScene, options);
        ASSERT_NE(scene, nullptr);
        if (crate) {
            std::int32_t texture = -1;
            for (std::size_t i = 0; i < scene->textures.size(); ++i)
                if (scene->textures[i]->m_Path == SampleScene::kTowerTexture) texture = static_cast<std::int32_t>(i);
            MeshDesc& desc = SampleScene::AddTowerDescription(*scene, texture, false, {}, {}, 0.0f);
            desc.m_Name = L"Crate";
            desc.m_Value852 = Project::kPhysicsDynamicBox;
            desc.m_PartList[0]->m_Weight = static_cast<float>(Project::kPhysicsDynamicBox);
            SceneItem& item =
                SampleScene::AddItem(*scene, scene->GetMeshDescCount() - 1, L"Crate #1", {kDropX, dropY, kDropZ});
            item.m_Kind = kItemMode;
            item.m_Scale = {8.0f, 8.0f, 8.0f};
            crateItem = &item;
        }
        g_SceneTable = editorScene->GetSceneTable();
        ASSERT_EQ(editorScene->CreateWorld(L"World 1", L"Video #1"), world);
    }
    zeIPhysics* CrateBody() const {
        if (!crateItem || !crateItem->m_Objects) return nullptr;
        for (zeIOwnedObject* owned : crateItem->m_Objects->m_ElementObjects)
            if (auto* record = dynamic_cast<zeElementObject*>(owned); record && !record->m_Physics.empty())
                return record->m_Physics[0];
        return nullptr;
    }

    SceneItem* crateItem = nullptr;
};

TEST_F(DefaultWorldPhysicsTest, ADroppedHoverTankItemSettlesOnTheGroundAndIsDrawnThere) {
    zeITerrain* terrain = Terrain::FindSceneTerrain();
    ASSERT_NE(terrain, nullptr);
    float ground = 0, slope = 0;
    ASSERT_EQ(terrain->GetHeightAt(&ground, &slope, kDropX, kDropZ), 1);

    Dress(true, ground + kDropHeight);
    zeIPhysics* body = CrateBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->IsDynamic(), 1);
    ASSERT_EQ(Input::GetInputManager()->GetControllerList()->size(), 1u) << "the hover tank";
    // The box stands round the element's centre, above the item's place.
    const float start = body->GetPosition().y;
    EXPECT_GE(start, ground + kDropHeight);

    // 3 simulated seconds at the fixed 0.05 s step.
    std::vector<float> heights;
    for (int frame = 0; frame < 60; ++frame) {
        Update();
        heights.push_back(body->GetPosition().y);
    }
    const Vec3 rest = body->GetPosition();
    EXPECT_LT(rest.y, start - 5.0f) << "it fell";
    // It hovers over the ground, as its controller holds it, and never sank into it.
    EXPECT_GT(rest.y, ground + 1.0f);
    EXPECT_LT(rest.y, ground + 10.0f);
    EXPECT_GT(*std::min_element(heights.begin(), heights.end()), ground);
    // Settled: the last half second moves it by a hair.
    for (std::size_t i = heights.size() - 10; i < heights.size(); ++i) EXPECT_NEAR(heights[i], rest.y, 0.1f) << i;
    EXPECT_NEAR(rest.x, kDropX, 1.0f);
    EXPECT_NEAR(rest.z, kDropZ, 1.0f);

    // Held where it rests while it is drawn: the simulation paused, the controller still.
    GetPhysicsManager()->SetPaused(1);
    for (zeIProcess* process : *Input::GetInputManager()->GetControllerList())
        if (auto* controller = dynamic_cast<zeIController*>(process)) controller->SetActive(false);
    AimCamera();
    const std::vector<std::uint32_t> with = Frame();
    Save("DefaultWorldPhysics.png");
    EXPECT_NEAR(body->GetPosition().y, rest.y, 1e-4f);

    // The same view without the item: where it rests, the frame differs.
    editorScene->DeleteWorld(L"World 1");
    editorScene.reset();
    crateItem = nullptr;
    Dress(false, 0.0f);
    AimCamera();
    const std::vector<std::uint32_t> without = Frame();
    const std::size_t at = PixelOf(rest);
    EXPECT_NE(with[at], without[at]) << "the item is drawn where its body rests";
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : sys::os::WideToUtf8(errors[0]));
}

}  // namespace
}  // namespace Zelta::testing
