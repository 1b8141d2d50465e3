/*
 * Layers three fixtures: MaterialTestBase handles folders and the shutdown of the managers, and
 * MaterialRecordingTest and MaterialGLTest each add a device. A derived SetUp runs the base first
 * and then makes its device, which Start hands to the root before initialising the material
 * manager. TearDown runs the base first as well, so the managers let go of their resources before
 * the device is released. UseOwnFolder has to come before Write, and before Start if Init is to
 * read from that folder.
 */
#pragma once
// Material tests: the engine fixture with the material, mesh and vegetation managers, a device
// handed to the root (recording, or GL on an off-screen context for pixel probes), and a start
// folder of our own where a test needs files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/light/LightManager.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/material/Texture.h"
#include "engine/mesh/MeshManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/FileIO.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {

using Manager = ::Zelta::Material::zeMaterialManager;

// A DDS image of one colour (B, G, R, A bytes), 2-D or a volume.
inline std::vector<std::uint8_t> MakeDds(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 1,
                                         const std::uint8_t bgra[4] = nullptr) {
    sys::gfx::Image image;
    const auto kind = depth > 1 ? sys::gfx::ImageKind::Volume : sys::gfx::ImageKind::Texture2D;
    // EXPECT is used because ASSERT needs a function returning void; a failed step is recorded and
    // the function goes on.
    EXPECT_TRUE(image.Allocate(kind, sys::gfx::D3DFMT_A8R8G8B8, width, height, depth, 1));
    static constexpr std::uint8_t kGrey[4] = {128, 128, 128, 255};
    const std::uint8_t* texel = bgra ? bgra : kGrey;
    auto& data = image.levels[0].data;
    // Repeats the four bytes over the whole level, slices included; a null bgra gives opaque grey.
    for (size_t i = 0; i < data.size(); ++i) data[i] = texel[i % 4];
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(sys::gfx::DdsCodec::Write(image, bytes));
    return bytes;
}

class MaterialTestBase : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previousStart = sys::os::StartFolder();
        if (const char* data = std::getenv("ZELTA_DATA_DIR")) sys::os::SetStartFolder(data);
    }
    void TearDown() override {
        // PeekInstance gives null instead of building a manager, so one that a test never used or
        // already shut down is passed over.
        if (auto* m = Manager::PeekInstance()) m->Shutdown();
        if (auto* m = Mesh::zeMeshManager::PeekInstance()) m->Shutdown();
        if (auto* m = ProceduralGardens::zeProceduralGardensManager::PeekInstance()) m->Shutdown();
        // Materials with light-map or shadow bindings bring the light manager up.
        if (auto* m = Light::zeLightManager::PeekInstance()) m->Shutdown();
        EngineTest::TearDown();
        sys::os::SetStartFolder(previousStart);
        // Only a test that called UseOwnFolder has a folder to remove. The working directory is
        // left first, and the error_code forms keep a failed removal from throwing out of
        // TearDown.
        if (!folder.empty()) {
            std::error_code ec;
            std::filesystem::current_path(previousCurrent, ec);
            std::filesystem::remove_all(folder, ec);
        }
    }

    // The root with the device, then the material manager initialised.
    zeIMaterialManager* Start(sys::gfx::IDevice* device) {
        // The device goes to the root before Init, because Init loads the built-in shaders and
        // reports an error when no device is set.
        GetZeltaPlatform()->SetDevice(device);
        GetZelta()->SetWidth(64);
        GetZelta()->SetHeight(64);
        zeIMaterialManager* manager = GetMaterialManager();
        manager->Init();
        return manager;
    }

    // A fresh start folder (and working folder) for files a test writes; the blank texture is
    // there unless asked otherwise.
    std::filesystem::path UseOwnFolder(bool withBlank = true) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id keep tests running at the same time out of each other's
        // folders; anything left under the same name is removed first.
        folder = std::filesystem::temp_directory_path() / ("zelta_material_" + std::string(info->test_suite_name()) +
                                                           "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Textures");
        // Taken before the change below. A second call in the same test would record the test's
        // own folder here, so call this once.
        previousCurrent = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        sys::os::SetStartFolder(folder);
        if (withBlank) Write("Textures/blank_normal.dds", MakeDds(4, 4));
        return folder;
    }
    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        const auto path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(sys::os::SaveFileAtomic(path, bytes));
    }
    void WriteText(const std::string& relative, const std::string& text) {
        Write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    std::filesystem::path folder;
    std::filesystem::path previousCurrent;
    std::filesystem::path previousStart;
};

// Calls and constants, no pixels.
class MaterialRecordingTest : public MaterialTestBase {
protected:
    void SetUp() override {
        MaterialTestBase::SetUp();
        device = new sys::gfx::RecordingDevice();
    }
    void TearDown() override {
        MaterialTestBase::TearDown();
        if (device) device->Release();
    }
    std::vector<float> VertexConstant(std::uint32_t reg) {
        std::vector<float> v(4);
        device->GetVertexShaderConstantF(reg, v.data(), 1);
        return v;
    }
    std::vector<float> PixelConstant(std::uint32_t reg) {
        std::vector<float> v(4);
        device->GetPixelShaderConstantF(reg, v.data(), 1);
        return v;
    }
    // GetTexture adds a reference, given back at once; the pointer is for comparing and stays
    // alive only through the binding or another owner. Null means the stage is empty.
    sys::gfx::IBaseTexture* Bound(std::uint32_t stage) {
        sys::gfx::IBaseTexture* texture = nullptr;
        device->GetTexture(stage, &texture);
        if (texture) texture->Release();
        return texture;
    }

    sys::gfx::RecordingDevice* device = nullptr;
};

// A GL device on an off-screen context, 64 x 64.
class MaterialGLTest : public MaterialTestBase {
protected:
    static constexpr std::uint32_t kSize = 64;

    // One context serves all tests of a suite, while each test gets a device of its own.
    static void SetUpTestSuite() { provider = std::make_unique<sys::gfx::EglContextProvider>(kSize, kSize); }
    static void TearDownTestSuite() { provider.reset(); }

    void SetUp() override {
        MaterialTestBase::SetUp();
        ASSERT_TRUE(provider->IsValid()) << "no off-screen GL context";
        sys::gfx::PresentParameters pp;
        pp.BackBufferWidth = pp.BackBufferHeight = kSize;
        pp.BackBufferFormat = sys::gfx::D3DFMT_A8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = sys::gfx::D3DFMT_D24S8;
        ASSERT_EQ(sys::gfx::GLDevice::Create(provider.get(), &pp, &device), S_OK);
    }
    void TearDown() override {
        MaterialTestBase::TearDown();
        // Google Test runs TearDown even when SetUp failed, so the device may never have been
        // made.
        if (device) {
            // A count other than zero means that something still holds the device after the
            // managers have shut down.
            EXPECT_EQ(device->Release(), 0u);
        }
    }

    inline static std::unique_ptr<sys::gfx::EglContextProvider> provider;
    sys::gfx::IDevice* device = nullptr;
};

}  // namespace Zelta::testing
