#pragma once
// Water tests: the material fixtures (recording or off-screen GL device, a start folder of the
// test's own) with bump frames of a known pattern, the water programs of the data folder, a probe
// camera and the water manager initialised.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/water/WaterManager.h"
#include "engine/water/WaterPlatform.h"
#include "engine/water/WaterSurface.h"
#include "sys/os/FileIO.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {

using Water::zeWaterData;
using Water::zeWaterManager;

// Frame n's file: every byte a function of its offset and n, so a misplaced texel shows.
inline std::vector<std::uint8_t> BumpBytes(int n, std::size_t size = Water::kBumpFileBytes) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 256 + n * 7);
    return bytes;
}

// Settings that turn everything on, water at y = 0.
inline zeWaterData WaterSettings() {
    zeWaterData d;
    d.m_Enabled = 1;
    d.m_HeightLevel = 0.0f;
    d.m_WaterSpeed = 1.7f;
    d.m_BumpTimeScale = 1.0f;
    d.m_ReflectMeshes = 1;
    d.m_ReflectScale = 0.02f;
    d.m_RefractMeshes = 1;
    d.m_RefractScale = 0.03f;
    d.m_ReflectSun = 1;
    d.m_SunBrightness = 0.6f;
    d.m_FresnelAmount = 0.05f;
    d.m_SurfaceFogColour = {40.0f, 90.0f, 120.0f};
    d.m_WaterFogColour = {0.1f, 0.3f, 0.4f};
    d.m_WaterScale = 8.0f;
    d.m_WaterScaleMore = {6.0f, 0.25f};
    return d;
}

template <class Base>
class WaterTestBase : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        this->Start(this->device);
        ::Zelta::Zelta::GetInstance()->Initialise();
        this->UseOwnFolder();
        for (int n = 0; n < Water::kBumpFrameCount; ++n) WriteBump(n, BumpBytes(n));
        CopyDataFile("Media/Shaders/Water.vso");
        CopyDataFile("Media/Shaders/Water.pso");
        Water::SetBumpClock(0.0f);
        auto* cameras = Camera::zeCameraManager::GetInstance();
        camera = cameras->CreateCamera(L"Probe", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0f, 1.0f, 0, nullptr);
        ASSERT_NE(camera, nullptr);
        cameras->SetCurrentCamera(camera);
        this->sink.Clear();
    }
    void TearDown() override {
        if (auto* m = zeWaterManager::PeekInstance()) m->Shutdown();
        Base::TearDown();
    }

    void WriteBump(int n, const std::vector<std::uint8_t>& bytes) {
        this->Write("Textures/BumpData/" + std::to_string(n) + ".bum", bytes);
    }
    void CopyDataFile(const std::string& relative) {
        const char* data = std::getenv("ZELTA_DATA_DIR");
        ASSERT_NE(data, nullptr) << "ZELTA_DATA_DIR names the built data folder";
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(sys::os::ReadWholeFile(std::filesystem::path(data) / relative, bytes)) << relative;
        this->Write(relative, bytes);
    }
    // The manager initialised as the application starts it.
    zeWaterManager* StartManager() {
        zeWaterManager* manager = zeWaterManager::GetInstance();
        EXPECT_EQ(manager->Init(), 1);
        return manager;
    }
    // Places the probe camera at `eye` looking at `target` with a square 60-degree lens.
    void Look(const Vec3& eye, const Vec3& target) {
        camera->SetPosition(eye.x, eye.y, eye.z);
        const Vec3 d = target - eye;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        camera->SetDirection(d.x / length, d.y / length, d.z / length);
        sys::math::MatrixLookAtLH(&view, eye, target, {0, 1, 0});
        sys::math::MatrixPerspectiveFovLH(&projection, Water::kWaterFieldOfView, 1.0f, 0.5f, 1000.0f);
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);
    }

    zeICamera* camera = nullptr;
    Mat4 view, projection;
};

using WaterRecordingTest = WaterTestBase<MaterialRecordingTest>;
using WaterGLTest = WaterTestBase<MaterialGLTest>;

}  // namespace Zelta::testing
