#pragma once
// The game started on the material, light, mesh and spline managers, in a folder holding the
// generated data of the track's look, on a recording device or an off-screen GL one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/framework/InputManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/spline/SplineManager.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "tests/engine/light/LightFixture.h"
#include "tests/game/GameFixture.h"

namespace tracklook {

using Zelta::testing::Root;

// A creator of one class that records what it was given and refuses the names in
// `refused`, as a manager that cannot make them would.
template <class T>
class RefusingCreator : public Zelta::zeICreator<Zelta::zeIProcess> {
public:
    explicit RefusingCreator(std::set<std::wstring> refused, std::vector<std::wstring>* asked,
                             std::function<void(const Zelta::zeIParameters*)> seen = {})
        : m_Refused(std::move(refused)), m_Asked(asked), m_Seen(std::move(seen)) {}
    Zelta::zeIProcess* Create(const Zelta::zeIParameters* descriptor) override {
        const std::wstring name = descriptor ? descriptor->GetName() : std::wstring();
        if (m_Asked) m_Asked->push_back(name);
        if (m_Seen) m_Seen(descriptor);
        if (m_Refused.count(name)) return nullptr;
        return m_Real.Create(descriptor);
    }

private:
    std::set<std::wstring> m_Refused;
    std::vector<std::wstring>* m_Asked;
    std::function<void(const Zelta::zeIParameters*)> m_Seen;
    Zelta::zeProcessCreator<T> m_Real;
};

template <class Base>
class TrackLookTest : public Zelta::testing::LightTest<Base> {
protected:
    void SetUp() override {
        Zelta::testing::LightTest<Base>::SetUp();
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
        documents = std::make_unique<gametest::TemporaryDocuments>("track-look");
        Root::GetInstance()->Initialise();
        // Before the managers: the first creator of a class name is the one kept.
        RegisterCreators();
        lights = this->StartLights(this->device);
        ASSERT_NE(lights, nullptr);
        // The light manager's debug keys bring the input manager up; without the application's
        // window it cannot capture the mouse, which the game's start does.
        if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) input->Shutdown();
        // Before the mesh manager, whose own materials load some of the same textures.
        hasData = CopyData();
        ASSERT_EQ(Zelta::Mesh::zeMeshManager::GetInstance()->Init(), 1);
        ASSERT_EQ(Zelta::Spline::GetSplineManager()->Init(), 1);
        zeGame::RegisterCreator();
        this->sink.Clear();
    }
    void TearDown() override {
        if (auto* game = Root::GetInstance()->FindProcess(L"Game Instance"))
            Root::GetInstance()->DeleteProcess(game, 0);
        if (auto* s = Zelta::Spline::zeSplineManager::PeekInstance()) s->Shutdown();
        if (auto* m = Zelta::Mesh::zeMeshManager::PeekInstance()) m->Shutdown();
        if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) input->Shutdown();
        Zelta::testing::LightTest<Base>::TearDown();
        documents.reset();
    }
    virtual void RegisterCreators() {}
    // The generated folders of the data the track's look reads; false without a data folder.
    bool CopyData() {
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!data) return false;
        for (const char* folder : {"Textures", "Models", "Common", "Paths", "Tropical", "Kids"}) {
            std::error_code ec;
            std::filesystem::copy(
                std::filesystem::path(data) / folder, this->folder / folder,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, ec);
        }
        return true;
    }
    zeGame* Start(const std::wstring& theme = L"Tropical") {
        auto record = std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{theme, L"Editor"});
        Root* root = Root::GetInstance();
        root->CreateProcess(L"Game", std::move(record), 1, root->GetEventManager());
        root->Update();
        return dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance"));
    }

    Zelta::testing::LightManager* lights = nullptr;
    bool hasData = false;
    std::unique_ptr<gametest::TemporaryDocuments> documents;
};

}  // namespace tracklook
