#pragma once
// The started editor game over the real engine: the managers on the off-screen GL device, the game
// level's world with its terrain and quad tree, the default scene and its default path, and the
// sample catalogues read from the data folder (ZELTA_DATA_DIR; skipped without it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/project/SceneTable.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/game/GameFixture.h"

namespace gametest {

class EditorWorldTest : public Zelta::testing::MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!data) GTEST_SKIP() << "no data folder";
        documents = std::make_unique<TemporaryDocuments>("editor-world");
        std::error_code ec;
        previousCurrent = std::filesystem::current_path(ec);
        std::filesystem::current_path(data, ec);
        ASSERT_FALSE(ec);
        Zelta::GetZeltaPlatform()->SetDevice(device);
        Zelta::GetZelta()->SetWidth(kSize);
        Zelta::GetZelta()->SetHeight(kSize);
        Root::GetInstance()->Initialise();
        zeGame::RegisterCreator();
        ASSERT_EQ(Zelta::Framework::CreateEngineManagers(), 1);
        ASSERT_EQ(Zelta::Framework::RegisterManagerEvents(), 1);
        // Without the application's window the mouse cannot be captured, which the game's start does.
        if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) input->Shutdown();
        auto record = std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{L"Tropical", L"Editor"});
        Root::GetInstance()->CreateProcess(L"Game", std::move(record), 1, Root::GetInstance()->GetEventManager());
        Root::GetInstance()->Update();
        game = dynamic_cast<zeGame*>(Root::GetInstance()->FindProcess(L"Game Instance"));
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        ASSERT_NE(inspect->Terrain(), nullptr) << "the game level's terrain";
        ASSERT_NE(inspect->SceneRoot(), nullptr) << "the game level's quad tree";
        ASSERT_EQ(inspect->Coasters().size(), 1u) << "the default path";
        ASSERT_GE(inspect->PathList().size(), 15u) << "the sample path catalogue";
        sink.Clear();
    }
    void TearDown() override {
        inspect.reset();
        if (game) Root::GetInstance()->DeleteProcess(game, 0);
        game = nullptr;
        Zelta::Framework::DestroyEngineManagers();
        Zelta::g_SceneTable = nullptr;
        Zelta::g_GameWorld = nullptr;
        MaterialGLTest::TearDown();
        documents.reset();
        if (!previousCurrent.empty()) {
            std::error_code ec;
            std::filesystem::current_path(previousCurrent, ec);
        }
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    std::filesystem::path previousCurrent;
    std::unique_ptr<TemporaryDocuments> documents;
};

}  // namespace gametest
