// One GUI frame of 100 picture instances of four quads each on the recording device (each
// instance's render event queues it, then the GUI pass draws the queue), beside issuing the same
// constant uploads and draws straight to the device.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Picture.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"
#include "sys/gfx/RecordingDevice.h"

namespace {

// Times one GUI frame two ways on the same engine setup, so the engine's own cost per picture can
// be read as the gap between them. Each benchmark builds a GUIEngine, which brings up the device,
// the managers and the material, and takes them down when the benchmark returns. Each pass clears
// the recorded draws first, so the "draws" counter read after the loop is the count for the last
// frame.
constexpr int kInstances = 100, kQuads = 4;

// The device and the screen size are set before Initialise and the managers' Init calls, so
// anything those create finds them in place. Keep that order when adding a manager.
struct GUIEngine {
    GUIEngine() {
        device = new sys::gfx::RecordingDevice();
        // Keeps call logging out of the timed loops; the draws are still recorded, since both
        // counters read them.
        device->logCalls = false;
        Zelta::GetZeltaPlatform()->SetDevice(device);
        Zelta::GetZelta()->SetWidth(1280);
        Zelta::GetZelta()->SetHeight(1024);
        Zelta::Zelta::GetInstance()->Initialise();
        Zelta::GetMaterialManager()->Init();
        Zelta::GetMeshManager()->Init();
        gui = Zelta::GUI::zeGUIManager::GetInstance();
        gui->Init();
        // Both benchmarks name this material in CreatePicture, so it is made here first.
        Zelta::GetMaterialManager()->CreateMaterialTextures(L"Bench Material", {}, L"Billboard Vertex Shader Screen Space",
                                                            L"Billboard Pixel Shader Screen Space", 0, 0, 0, nullptr);
    }
    ~GUIEngine() {
        gui->Shutdown();
        Zelta::Mesh::zeMeshManager::GetInstance()->Shutdown();
        Zelta::Material::zeMaterialManager::GetInstance()->Shutdown();
        Zelta::GetZelta()->Shutdown();
        // The constructor does not set up these four managers itself, so each pointer is tested
        // before use.
        if (auto* m = Zelta::Camera::zeCameraManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::RenderState::zeRenderStateManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::File::zeFileManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::Statistics::zeStatisticsManager::PeekInstance()) m->Shutdown();
        // Gives up the reference that came with `new`, after the managers that were using the
        // device have shut down.
        device->Release();
    }
    sys::gfx::RecordingDevice* device = nullptr;
    Zelta::GUI::zeGUIManager* gui = nullptr;
};

void BM_PictureFrame(benchmark::State& state) {
    GUIEngine engine;
    Zelta::GUI::zeIPicture* picture = engine.gui->CreatePicture(L"Bench", L"Bench Material", 0, nullptr);
    std::vector<Zelta::zeInstance*> instances;
    // The instances stand side by side, 10 wide and 10 apart, from x = 0 to x = 990, inside the
    // 1280 width. The vector only borrows them; nothing here deletes them.
    for (int i = 0; i < kInstances; ++i)
        instances.push_back(dynamic_cast<Zelta::zeInstance*>(picture->CreateInstance(
            L"I" + std::to_wstring(i), {float(i * 10), 100, 0}, {10, 10, 0}, {0, 0, 0}, kQuads)));
    for (auto _ : state) {
        engine.device->draws.clear();
        engine.device->BeginScene();
        for (Zelta::zeInstance* instance : instances) instance->Dispatch(Zelta::ZE_EVENT_RENDER);
        engine.gui->RenderGUI(0);
        engine.device->EndScene();
        benchmark::DoNotOptimize(engine.device->draws.size());
    }
    state.counters["draws"] = static_cast<double>(engine.device->draws.size());
}
BENCHMARK(BM_PictureFrame);

// The floor: the geometry bound once, then per quad the three constant uploads and the draw.
void BM_PictureFrameBaseline(benchmark::State& state) {
    GUIEngine engine;
    // The returned picture is not needed: the call is made for the mesh data that is then looked
    // up as "Bench MD".
    engine.gui->CreatePicture(L"Bench", L"Bench Material", 0, nullptr);
    auto* data = dynamic_cast<Zelta::Mesh::zeBillboardMeshDataPlatform*>(
        Zelta::GetMeshManager()->FindBillboardMeshData(L"Bench MD"));
    // Every quad gets these same values, so working out positions and texture cells is not part of
    // the floor.
    const float position[4] = {10, 100, 1, 0}, size[4] = {10, 10, 1, 1}, cell[4] = {0, 0, 1, 1};
    for (auto _ : state) {
        engine.device->draws.clear();
        engine.device->BeginScene();
        data->Prepare(0);
        for (int i = 0; i < kInstances * kQuads; ++i) {
            engine.device->SetVertexShaderConstantF(Zelta::kRegBillboardOffsets, position, 1);
            engine.device->SetVertexShaderConstantF(Zelta::kRegBillboardScales, size, 1);
            engine.device->SetVertexShaderConstantF(Zelta::kRegBillboardTexValues, cell, 1);
            // One quad: 4 vertices and 2 triangles, read from index 0. The loop issues 100 × 4 =
            // 400 of these a frame.
            engine.device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        }
        engine.device->EndScene();
        benchmark::DoNotOptimize(engine.device->draws.size());
    }
    state.counters["draws"] = static_cast<double>(engine.device->draws.size());
}
BENCHMARK(BM_PictureFrameBaseline);

}  // namespace
