// The default world as the application starts it, off screen: the engine's managers, a probe camera
// above the game level's hill looking north and a little down, and the game level's world. Tests
// dress it with an editor scene of their own and read frames back.
#pragma once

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
#include "engine/framework/EngineManagers.h"
#include "engine/project/DescProject.h"
#include "engine/project/Project.h"
#include "engine/project/SceneTable.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"
#include "tools/samplescene/SampleScene.h"

namespace Zelta::testing {

class DefaultWorldFixture : public MaterialGLTest {
protected:
    // Above the hill's south slope, looking north and a little down.
    inline static const Vec3 kEye{0.0f, 140.0f, -260.0f};
    inline static const Vec3 kTarget{0.0f, 70.0f, 0.0f};

    void SetUp() override {
        MaterialGLTest::SetUp();
        GetZeltaPlatform()->SetDevice(device);
        GetZelta()->SetWidth(kSize);
        GetZelta()->SetHeight(kSize);
        Root::GetInstance()->Initialise();
        ASSERT_EQ(Framework::CreateEngineManagers(), 1);
        ASSERT_EQ(Framework::RegisterManagerEvents(), 1);

        auto* cameras = Camera::zeCameraManager::GetInstance();
        camera = cameras->CreateCamera(L"Probe", kEye, {0, 0, 0}, 1.0f, 100000.0f, 1.0f, 1.0f, 0, nullptr);
        ASSERT_NE(camera, nullptr);
        cameras->SetCurrentCamera(camera);
        sys::math::MatrixLookAtLH(&view, kEye, kTarget, {0, 1, 0});
        sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100000.0f);
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);

        gameLevel = MakeProject(L"Game Level");
        ASSERT_NE(SampleScene::AppendGameLevelScene(*gameLevel), nullptr);
        g_SceneTable = gameLevel->GetSceneTable();
        world = gameLevel->CreateWorld(L"World 1", L"World #1");
        ASSERT_NE(world, nullptr);
        // As the game does once its level stands: what scenes make lies above these.
        GetMaterialManager()->MarkBaseTextures();
        GetMaterialManager()->MarkBaseMaterials();
        sink.Clear();
    }
    void TearDown() override {
        CloseScene();
        g_SceneTable = nullptr;
        g_RenderScene = nullptr;
        gameLevel.reset();
        Framework::DestroyEngineManagers();
        MaterialGLTest::TearDown();
    }

    static std::unique_ptr<Project::zeProject> MakeProject(const std::wstring& name) {
        Project::zeDescProject record;
        record.m_Name = name;
        return std::make_unique<Project::zeProject>(&record);
    }
    // As closing a scene does: its world part goes, the table is the game level's again.
    void CloseScene() {
        if (!editorScene) return;
        editorScene->DeleteWorld(L"World 1");
        g_SceneTable = gameLevel ? gameLevel->GetSceneTable() : nullptr;
        editorScene.reset();
    }

    // One engine frame's update: the world's objects, then the managers.
    void Update() {
        dynamic_cast<zeIEventManager*>(world)->Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        GetZelta()->Update();
    }
    // Two frames (the first settles the quad tree's cull), the second read back.
    std::vector<std::uint32_t> Frame() {
        const auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        for (int frame = 0; frame < 2; ++frame) {
            Update();
            float r = 0, g = 0, b = 0, a = 0;
            GetZelta()->GetClearColor(r, g, b, a);
            device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER,
                          sys::gfx::D3DCOLOR_ARGB(byte(a), byte(r), byte(g), byte(b)), 1.0f, 0);
            device->BeginScene();
            dynamic_cast<zeIEventManager*>(world)->Dispatch(ZE_EVENT_RENDER);
            GetZelta()->Render();
            device->EndScene();
        }
        return sys::gfx::testing::ReadBackBufferPixels(device);
    }
    // The back buffer as a PNG among the test outputs.
    void Save(const std::string& name) {
        std::filesystem::path folder = std::filesystem::current_path() / "test_outputs";
        if (const char* set = std::getenv("ZELTA_TEST_OUTPUT_DIR")) folder = set;
        std::filesystem::create_directories(folder);
        sys::gfx::ISurface* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        EXPECT_EQ(sys::gfx::TextureLoader::SaveSurfaceToFile(folder / name, sys::gfx::ImageFileFormat::Png, back), S_OK);
        back->Release();
    }
    // The index of the pixel a world point falls on.
    std::size_t PixelOf(const Vec3& point) const {
        Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, projection);
        Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, point, viewProjection);
        const auto x = static_cast<std::uint32_t>((clip.x + 1.0f) * 0.5f * kSize);
        const auto y = static_cast<std::uint32_t>((1.0f - clip.y) * 0.5f * kSize);
        EXPECT_LT(x, kSize);
        EXPECT_LT(y, kSize);
        return std::min(y, kSize - 1) * kSize + std::min(x, kSize - 1);
    }

    Mat4 view, projection;
    zeICamera* camera = nullptr;
    zeIWorld* world = nullptr;
    std::unique_ptr<Project::zeProject> gameLevel;
    std::unique_ptr<Project::zeProject> editorScene;
};

}  // namespace Zelta::testing
