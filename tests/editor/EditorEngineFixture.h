#pragma once
// The editor's logic on a fake machine: the framework's recording desktop and capability table
// (FrameworkFixture.h), a manual clock, a recording device made as the editor makes its own, and
// the root and its managers shut down after every test.
#include <gtest/gtest.h>

#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/Clock.h"
#include "tests/engine/framework/FrameworkFixture.h"

namespace editortest {

using Root = Zelta::Zelta;

// The device as the editor's frame makes it: 1 x 1, no depth, immediate, on the view.
inline sys::gfx::RecordingDevice* MakeEditorDevice() {
    sys::gfx::PresentParameters pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 1;
    pp.BackBufferFormat = sys::gfx::D3DFMT_UNKNOWN;
    pp.EnableAutoDepthStencil = false;
    pp.PresentationInterval = sys::gfx::D3DPRESENT_INTERVAL_IMMEDIATE;
    auto* device = new sys::gfx::RecordingDevice(pp);
    device->SetCreationSettings({0, sys::gfx::D3DDEVTYPE_HAL, nullptr, sys::gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING});
    return device;
}

// A drawable that only counts its presents.
class TargetSpy : public sys::gfx::IWindowTarget {
public:
    bool MakeCurrent() override { return true; }
    void GetSize(std::uint32_t& width, std::uint32_t& height) const override {
        width = 800;
        height = 600;
    }
    void SwapBuffers() override { ++swaps; }
    void RequestClose() override { ++closeRequests; }
    int swaps = 0, closeRequests = 0;
};

class EditorEngineTest : public Zelta::testing::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        sys::os::SetClock(&clock);
    }
    void TearDown() override {
        if (Root* root = Root::PeekInstance()) root->Shutdown();
        if (auto* m = Zelta::Camera::zeCameraManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::RenderState::zeRenderStateManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::File::zeFileManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::Statistics::zeStatisticsManager::PeekInstance()) m->Shutdown();
        Zelta::g_Options = Zelta::EditorOptions{};
        sys::os::SetClock(nullptr);
        FrameworkTest::TearDown();
    }

    sys::os::ManualClock clock{1000000, 0};
};

}  // namespace editortest
