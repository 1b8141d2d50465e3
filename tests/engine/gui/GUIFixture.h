#pragma once
// GUI tests: the engine test fixture with a start folder of the test's own, into which the tests
// write small page and menu files, the root initialised (its stop watch gives the frame time)
// and the GUI manager made and initialised.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/framework/InputManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Menu.h"
#include "engine/gui/Page.h"
#include "engine/material/MaterialManager.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshManager.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {

class GUITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("zelta_gui_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(folder);
        root = Root::GetInstance();
        device = new sys::gfx::RecordingDevice();
        auto* platform = dynamic_cast<ZeltaPlatform*>(root);
        platform->SetDevice(device);
        platform->SetWidth(1280);
        platform->SetHeight(1024);
        root->Initialise();
        Frame(0.0);  // the stop watch's first tick
        gui = GUI::zeGUIManager::GetInstance();
        gui->Init();
    }
    void TearDown() override {
        if (auto* m = GUI::zeGUIManager::PeekInstance()) m->Shutdown();
        if (auto* m = Input::zeInputManager::PeekInstance()) m->Shutdown();
        if (auto* m = Material::zeMaterialManager::PeekInstance()) m->Shutdown();
        // Fonts and numbers in the scene make their meshes there.
        if (auto* m = Mesh::zeMeshManager::PeekInstance()) m->Shutdown();
        EngineTest::TearDown();
        device->Release();
        sys::os::SetStartFolder(previousStart);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Writes a file under the start folder ("GameMenu/Help/Help.xml").
    void Write(const std::string& relative, const std::string& text) {
        const auto path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A page file whose Description and EntityList hold the given elements.
    void WritePage(const std::string& relative, const std::string& description, const std::string& entities = "") {
        Write(relative, "<Page><Description>" + description + "</Description><EntityList>" + entities +
                            "</EntityList></Page>");
    }
    // One frame of the given length: the root's stop watch takes it on render.
    void Frame(double seconds) {
        clock.AdvanceSeconds(seconds);
        root->Render();
    }

    std::filesystem::path folder, previousStart;
    Root* root = nullptr;
    sys::gfx::RecordingDevice* device = nullptr;
    GUI::zeGUIManager* gui = nullptr;
};

// A display widget of the kind `Interface` that only has a name: what the manager lists, finds
// and destroys before the real widgets arrive.
template <class Interface>
class NamedWidget final : public Interface, public zeProcess {
public:
    explicit NamedWidget(const zeIParameters* descriptor) : zeProcess(descriptor) {}
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return 0; }
    zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    zeIInstance* GetInstance(std::int32_t) override { return nullptr; }
    zeIInstance* CreateInstance(const std::wstring&, const Vec3&, const Vec3&, const Vec3&, std::int32_t) override {
        return nullptr;
    }
    int DeleteInstance(zeIInstance*) override { return 1; }
    float GetDrawDistance() override { return 0; }
    int SetDrawDistance(float) override { return 1; }
    std::int32_t GetMeshGroupCount() override { return 0; }
    Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t) override { return nullptr; }
    int IntersectRay(zeIInstance*) override { return 1; }
};

}  // namespace Zelta::testing
