// Loading an object file of 200 descriptions, each with an embedded texture of its own, into a
// scene that already holds 5,000 descriptions and 5,000 textures, beside loading the same file into
// an empty scene: names and paths are looked up through maps, so the two should stay within 2x of
// each other. The descriptions are bound to the terrain and the target project's filter flag is
// cleared, so the scenery makes no entity of them and the merge itself is what is measured.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/framework/EngineManagers.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/DescProject.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/Heap.h"
#include "sys/os/StartFolder.h"

namespace {

constexpr int kLoaded = 200;
constexpr int kExisting = 5000;

[[maybe_unused]] const bool kHeapPolicy = (sys::os::RetainFreedHeapMemory(), true);

std::unique_ptr<Zelta::Project::zeProject> MakeProject(const std::wstring& name) {
    Zelta::Project::zeDescProject record;
    record.m_Name = name;
    auto project = std::make_unique<Zelta::Project::zeProject>(&record);
    project->AppendScene();
    return project;
}

// A 4 x 4 uncompressed TGA of one grey.
std::vector<char> SmallTga() {
    std::vector<char> bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 0x28};
    bytes.resize(bytes.size() + 4 * 4 * 4, static_cast<char>(0x80));
    return bytes;
}

// The engine as the application starts it, on a recording device; the file written once into a
// folder of its own.
class Engine {
    BenchEngine engine;  // first: started before the rest, shut down after it

public:
    Engine() {
        Zelta::GetMaterialManager()->MarkBaseTextures();
        WriteFile();
    }
    ~Engine() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::wstring path;

private:
    void WriteFile() {
        folder = std::filesystem::temp_directory_path() / ("zelta_object_file_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::vector<char> image = SmallTga();
        auto source = MakeProject(L"Source");
        Zelta::SceneRecord& scene = *source->GetFirstScene();
        for (int i = 0; i < kLoaded; ++i) {
            const std::filesystem::path file = folder / ("loaded" + std::to_string(i) + ".tga");
            std::ofstream(file, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
            auto* texture = new Zelta::SceneTexture();
            texture->m_Path = file.wstring();
            texture->m_Custom = 1;
            scene.textures.push_back(texture);
            auto* desc = new Zelta::MeshDesc();
            desc->m_Name = L"Loaded " + std::to_wstring(i);
            desc->m_Kind = Zelta::MeshDesc::kBillboard;
            desc->m_AutoInstancing = 1;
            desc->AddRenderPass().m_Textures = {i, -1, -1, -1};
            desc->AddPart().m_FilePath = L"Models\\Loaded.x";
            scene.meshDescs.push_back(desc);
        }
        // No current description beyond the selected ones.
        scene.SetImageValue(Zelta::SceneRecord::kCurrentMeshDescOffset, -1);
        Zelta::g_ExportOptions.bytes[1] = 1;
        path = (folder / "bench.cvnscn").wstring();
        if (source->SaveObjectFile(path, nullptr, 0, 0, 0) != 0) std::abort();
        Zelta::g_ExportOptions = {};
    }

    std::filesystem::path folder;
};

Engine& GetEngine() {
    static Engine engine;
    return engine;
}

// A scene of `existing` descriptions and textures, none of whose names or paths the file holds.
std::unique_ptr<Zelta::Project::zeProject> Target(int existing) {
    auto project = MakeProject(L"Untitled");
    project->ClearThemeFlag2();
    Zelta::SceneRecord& scene = *project->GetFirstScene();
    for (int i = 0; i < existing; ++i) {
        auto* desc = new Zelta::MeshDesc();
        desc->m_Name = L"Existing " + std::to_wstring(i);
        desc->m_Kind = Zelta::MeshDesc::kBones;
        scene.meshDescs.push_back(desc);
        auto* texture = new Zelta::SceneTexture();
        texture->m_Path = L"Textures\\Existing\\" + std::to_wstring(i) + L".tga";
        scene.textures.push_back(texture);
    }
    return project;
}

// Takes the loaded records out again, and the engine textures made for them.
void Unload(Zelta::SceneRecord& scene, int existing) {
    while (static_cast<int>(scene.meshDescs.size()) > existing) {
        delete scene.meshDescs.back();
        scene.meshDescs.pop_back();
    }
    while (static_cast<int>(scene.textures.size()) > existing) {
        delete scene.textures.back();
        scene.textures.pop_back();
    }
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    while (materials->GetTextureCount() > materials->GetBaseTextureCount())
        materials->DeleteTexture(materials->GetTexture(materials->GetBaseTextureCount()), 0);
}

void Load(benchmark::State& state, int existing) {
    Engine& engine = GetEngine();
    auto project = Target(existing);
    Zelta::SceneRecord& scene = *project->GetFirstScene();
    for (auto _ : state) {
        if (project->LoadObjectFile(engine.path, nullptr, 0, nullptr, nullptr, nullptr, nullptr) != 1 ||
            static_cast<int>(scene.meshDescs.size()) != existing + kLoaded) {
            state.SkipWithError("the file was not merged");
            break;
        }
        state.PauseTiming();
        Unload(scene, existing);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLoaded);
}

void BM_LoadObjectFileIntoEmptyScene(benchmark::State& state) { Load(state, 0); }
BENCHMARK(BM_LoadObjectFileIntoEmptyScene)->Unit(benchmark::kMillisecond);

void BM_LoadObjectFileIntoSceneOf5000(benchmark::State& state) { Load(state, kExisting); }
BENCHMARK(BM_LoadObjectFileIntoSceneOf5000)->Unit(benchmark::kMillisecond);

}  // namespace
