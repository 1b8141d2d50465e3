/*
 * Keeps the engine running for as long as one object lives. The constructor swaps the process-wide
 * start folder and hands the platform a device before the root initialises; the destructor shuts
 * the engine down, lets the device go and puts the old folder back last. Engine and folder are
 * shared state, so two of these objects must not overlap.
 */
#pragma once
// The engine started as the application starts it, on a recording device over the sample data,
// and shut down in order when it goes.
#include <cstdlib>
#include <filesystem>

#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/framework/EngineManagers.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/StartFolder.h"

class BenchEngine {
public:
    BenchEngine() {
        previous = sys::os::StartFolder();
        // The environment variable wins over the folder compiled in, so a run can use other data
        // without a rebuild.
        if (const char* data = std::getenv("ZELTA_DATA_DIR"))
            sys::os::SetStartFolder(data);
        else
            sys::os::SetStartFolder(ZELTA_BENCH_DATA_DIR);
        device = new sys::gfx::RecordingDevice();
        device->logCalls = false;
        Zelta::GetZeltaPlatform()->SetDevice(device);
        Zelta::Zelta::GetInstance()->Initialise();
        Zelta::Framework::CreateEngineManagers();
        Zelta::Framework::RegisterManagerEvents();
    }
    ~BenchEngine() {
        Zelta::Framework::DestroyEngineManagers();
        Zelta::GetZelta()->Shutdown();
        // A manager whose PeekInstance gives null is skipped. The device is released after these
        // shutdowns, not before.
        if (auto* m = Zelta::Camera::zeCameraManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::RenderState::zeRenderStateManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::File::zeFileManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::Statistics::zeStatisticsManager::PeekInstance()) m->Shutdown();
        device->Release();
        sys::os::SetStartFolder(previous);
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    std::filesystem::path previous;
    sys::gfx::RecordingDevice* device = nullptr;
};
