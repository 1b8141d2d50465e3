// The material editor's preview on the EGL device over the started editor game: one UpdatePreview
// tick (fit, frame, read-back to rows) beside one 800 x 600 off-screen frame of the default world,
// timed in the same run. Counters: "ratio" (tick over frame, at most 0.25) and
// "allocationsPerTick" (heap allocations of a tick after the first, 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/material/MaterialManager.h"
#include "game/builder/MaterialPreview.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/Surface.h"
#include "sys/os/StartFolder.h"

namespace {

// One world object brings up the platform, the root, the managers and the game on a single device,
// and the benchmark then alternates a world frame with a preview tick on it, adding up the time of
// each apart. Setup can stop at a failed step, so the benchmark runs only once the ready flag is
// set, and the destructor takes down just what was reached. Both sides share the device and the
// root, so the ratio compares work done under the same conditions.
constexpr std::uint32_t kWidth = 800, kHeight = 600;

// Holds process-wide state for its lifetime: the working directory is moved to the data folder and
// put back on destruction.
struct PreviewWorld {
    PreviewWorld() : provider(kWidth, kHeight) {
        const char* data = std::getenv("ZELTA_DATA_DIR");
        // The environment variable wins over the folder compiled in.
        const std::filesystem::path folder = data ? data : ZELTA_BENCH_DATA_DIR;
        // Saved ahead of the early returns below, so the destructor has a directory to restore on
        // those paths too.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        sys::os::SetStartFolder(folder);
        // Returning here leaves device, root and game null and ready false; the destructor tests
        // those pointers before using them.
        if (!provider.IsValid()) return;
        sys::gfx::PresentParameters pp;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = sys::gfx::D3DFMT_A8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = sys::gfx::D3DFMT_D24S8;
        if (sys::gfx::GLDevice::Create(&provider, &pp, &device) != S_OK) return;
        Zelta::GetZeltaPlatform()->SetDevice(device);
        root = Zelta::Zelta::GetInstance();
        root->SetWidth(kWidth);
        root->SetHeight(kHeight);
        root->Initialise();
        zeGame::RegisterCreator();
        Zelta::Framework::CreateEngineManagers();
        Zelta::Framework::RegisterManagerEvents();
        if (auto* input = Zelta::Input::zeInputManager::PeekInstance()) input->Shutdown();
        root->CreateProcess(L"Game",
                            std::make_unique<zeDescGame>(L"Game Instance",
                                                         std::vector<std::wstring>{L"Tropical", L"Editor"}),
                            1, root->GetEventManager());
        root->Update();
        // The lookup uses the instance name given to the descriptor above. If nothing is found, or
        // the process is of another type, the cast gives null and ready stays false.
        game = dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance"));
        const Zelta::zeMaterialDescription description(L"Textures\\DefaultDiffuse.tga", L"Textures\\DefaultNormal.tga",
                                                       L"Bumped Vertex Shader", L"Bumped Pixel Shader");
        Zelta::zeIMaterial* material =
            Zelta::GetMaterialManager()->CreateMaterial(L"Bench Preview Material", description, 1, 1, 0, nullptr);
        preview = std::make_unique<zeMaterialPreview>();
        // Build is tried only with a game present, and 1 is the result taken as success.
        ready = game && preview->Build(material) == 1;
    }
    // Order matters: the preview and the read-back surface go while their device still lives, the
    // game process goes before the managers and the root, and the device is released after them
    // all. A null root means the managers were never created, so that whole block is skipped.
    ~PreviewWorld() {
        preview.reset();
        sys::gfx::SafeRelease(copy);
        if (game) root->DeleteProcess(game, 0);
        if (root) {
            Zelta::Framework::DestroyEngineManagers();
            root->Shutdown();
            if (auto* m = Zelta::Camera::zeCameraManager::PeekInstance()) m->Shutdown();
            if (auto* m = Zelta::RenderState::zeRenderStateManager::PeekInstance()) m->Shutdown();
            if (auto* m = Zelta::File::zeFileManager::PeekInstance()) m->Shutdown();
            if (auto* m = Zelta::Statistics::zeStatisticsManager::PeekInstance()) m->Shutdown();
        }
        if (device) device->Release();
        std::filesystem::current_path(previous);
    }

    // As the view draws a frame, read back as the preview's picture is.
    void Frame() {
        // The target is cleared to opaque black and the depth to its far value. The root's update
        // that follows is part of the frame's timed cost.
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        root->Update();
        device->BeginScene();
        root->Render();
        device->EndScene();
        sys::gfx::ISurface* back = nullptr;
        if (SUCCEEDED(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
            // Made on the first call and kept, so the untimed warm-up frame pays for it. Size and
            // format repeat those of the back buffer, as the read-back needs matching surfaces.
            if (!copy) device->CreateOffscreenPlainSurface(kWidth, kHeight, sys::gfx::D3DFMT_A8R8G8B8,
                                                           sys::gfx::D3DPOOL_SYSTEMMEM, &copy);
            if (copy) device->GetRenderTargetData(back, copy);
            back->Release();
        }
    }

    // Declared first and so destroyed last, after the destructor body has released the device
    // created over it.
    sys::gfx::EglContextProvider provider;
    sys::gfx::IDevice* device = nullptr;
    sys::gfx::ISurface* copy = nullptr;
    Zelta::Zelta* root = nullptr;
    zeGame* game = nullptr;
    std::unique_ptr<zeMaterialPreview> preview;
    std::filesystem::path previous;
    bool ready = false;
};

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_PreviewTickAgainstWorldFrame(benchmark::State& state) {
    PreviewWorld world;
    if (!world.ready) {
        state.SkipWithError("no off-screen device or no started game");
        return;
    }
    // The first tick and frame make what later ones reuse.
    world.preview->UpdatePreview(false);
    world.Frame();
    double tick = 0.0, frame = 0.0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        world.Frame();
        frame += Seconds(start);
        // Read after the frame and again after the tick, so the frame's own allocations are not
        // charged to the tick.
        const std::size_t before = AllocationCount();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(world.preview->UpdatePreview(false));
        tick += Seconds(start);
        allocations += AllocationCount() - before;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["tick_ms"] = 1000.0 * tick / n;
    state.counters["frame_ms"] = 1000.0 * frame / n;
    // The totals are divided directly, as the iteration count would cancel out; the test avoids
    // dividing by zero.
    state.counters["ratio"] = frame > 0.0 ? tick / frame : 0.0;
    state.counters["allocationsPerTick"] = static_cast<double>(allocations) / n;
}
// The time the library reports covers a frame and a tick together; the split is only in the
// counters.
BENCHMARK(BM_PreviewTickAgainstWorldFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
