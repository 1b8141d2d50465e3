#pragma once
// Light tests: the material fixture's folder, devices and managers, plus the light manager
// (shut down first), a current camera, the falloff texture the light map loads, and a scripted
// keyboard for the debug dumps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/RenderStateManager.h"
#include "engine/light/DescDirectional.h"
#include "engine/light/DirectionalPlatform.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LightMapPlatform.h"
#include "engine/light/Point.h"
#include "sys/gfx/ImageIO.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {

using LightManager = ::Zelta::Light::zeLightManagerPlatform;

// A process that counts the dispatches it subscribed to.
class Counter : public zeProcess {
public:
    void Count(std::uint32_t) { ++count; }
    void Subscribe(zeIEventManager* manager, zeEventMask mask) {
        manager->RegisterEvent(mask, zeDelegate::Make<&Counter::Count>(this), this, 0, kUnlimitedLifetime, 0.0f, -1,
                               true);
        manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
    int count = 0;
};

// A 4 x 4 image of one grey level (colour and alpha) as a TGA file.
inline std::vector<std::uint8_t> MakeTga(std::uint8_t level) {
    sys::gfx::Image image;
    EXPECT_TRUE(image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 4, 4, 1, 1));
    for (auto& byte : image.levels[0].data) byte = level;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(sys::gfx::ImageIO::Save(image, sys::gfx::ImageFileFormat::Tga, bytes));
    return bytes;
}

template <class Base>
class LightTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        sys::input::SetInputSource(&input);
    }
    void TearDown() override {
        if (auto* m = ::Zelta::Light::zeLightManager::PeekInstance()) m->Shutdown();
        sys::input::SetInputSource(nullptr);
        Base::TearDown();
    }

    // Own folder with a white falloff texture, the root on the device, the material manager,
    // a current camera at `eye` and the light manager initialised.
    LightManager* StartLights(sys::gfx::IDevice* device, Vec3 eye = {0, 100, 0}) {
        this->UseOwnFolder();
        this->Write("Textures/attenuation.tga", MakeTga(255));
        // The material manager's built-in shaders that load from the data folder.
        if (const char* data = std::getenv("ZELTA_DATA_DIR")) {
            std::error_code ec;
            std::filesystem::copy(std::filesystem::path(data) / "Media", this->folder / "Media",
                                  std::filesystem::copy_options::recursive, ec);
        }
        this->Start(device);
        zeICameraManager* cameras = Camera::zeCameraManager::GetInstance();
        cameras->Init();
        camera =
            cameras->CreateCamera(L"Camera 1", eye, Vec3{0, 0, 0}, 1.0f, 10000.0f, 1.0471976f, 1.3333334f, 0, nullptr);
        cameras->SetCurrentCamera(camera);
        LightManager* lights = ::Zelta::Light::GetLightManager();
        lights->Init();
        return lights;
    }

    zeIRenderStateManager* States() { return RenderState::zeRenderStateManager::GetInstance(); }

    sys::input::ScriptedInput input;
    zeICamera* camera = nullptr;
};

}  // namespace Zelta::testing
