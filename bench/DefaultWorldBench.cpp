// Dressing the world for a scene of 2,000 placed towers of one static-mesh description and taking
// it away again (zeProject::CreateWorld, then DeleteWorld), beside the same mesh, material and
// instances made and removed through the mesh manager and the quad tree directly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/framework/EngineManagers.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/DescProject.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/Project.h"
#include "engine/project/ProjectWorld.h"
#include "engine/project/SceneTable.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/Heap.h"
#include "sys/os/StartFolder.h"
#include "tools/samplescene/SampleScene.h"

namespace {

constexpr int kItems = 2000;
constexpr float kSpacing = 4.0f;

[[maybe_unused]] const bool kHeapPolicy = (sys::os::RetainFreedHeapMemory(), true);

std::unique_ptr<Zelta::Project::zeProject> MakeProject(const std::wstring& name) {
    Zelta::Project::zeDescProject record;
    record.m_Name = name;
    return std::make_unique<Zelta::Project::zeProject>(&record);
}

Zelta::Vec3 ItemPosition(int i) {
    return {-2000.0f + kSpacing * static_cast<float>(i % 1000), 20.0f, -100.0f + 50.0f * static_cast<float>(i / 1000)};
}

// The engine started as the application starts it on a recording device, with the game level's
// world built once and the material manager's base marked after it, as the game does.
class Engine {
    BenchEngine engine;  // first: started before the rest, shut down after it

public:
    Engine() {
        gameLevel = MakeProject(L"Game Level");
        Zelta::SampleScene::AppendGameLevelScene(*gameLevel);
        Zelta::g_SceneTable = gameLevel->GetSceneTable();
        gameLevel->CreateWorld(L"World 1", L"World #1");
        Zelta::GetMaterialManager()->MarkBaseTextures();
        Zelta::GetMaterialManager()->MarkBaseMaterials();
    }
    ~Engine() {
        Zelta::g_SceneTable = nullptr;
        Zelta::g_RenderScene = nullptr;
        gameLevel.reset();
    }

    std::unique_ptr<Zelta::Project::zeProject> gameLevel;
};

Engine& GetEngine() {
    static Engine engine;
    return engine;
}

std::unique_ptr<Zelta::Project::zeProject> TowerScene() {
    auto project = MakeProject(L"Untitled");
    Zelta::SampleScene::DefaultSceneOptions options;
    options.items = 0;
    options.pointLight = false;
    Zelta::SceneRecord* scene = Zelta::SampleScene::AppendDefaultScene(*project, options);
    for (int i = 0; i < kItems; ++i)
        Zelta::SampleScene::AddItem(*scene, 0, L"Tower #" + std::to_wstring(i + 1), ItemPosition(i));
    return project;
}

void BM_CreateAndDeleteWorld(benchmark::State& state) {
    GetEngine();
    for (auto _ : state) {
        state.PauseTiming();
        auto project = TowerScene();
        Zelta::g_SceneTable = project->GetSceneTable();
        state.ResumeTiming();
        benchmark::DoNotOptimize(project->CreateWorld(L"World 1", L"Video #1"));
        project->DeleteWorld(L"World 1");
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_CreateAndDeleteWorld)->Unit(benchmark::kMillisecond);

// The tower's material, mesh and instances, each instance placed in the scene's quad tree, then
// all of it removed again.
void BM_CreateAndDeleteInstancesBaseline(benchmark::State& state) {
    GetEngine();
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    Zelta::zeIMeshManager* meshes = Zelta::GetMeshManager();
    Zelta::SPT::zeIQuadTree* tree = Zelta::SPT::FindSceneQuadTree();
    std::vector<Zelta::zeIInstance*> instances;
    instances.reserve(kItems);
    // The shaders and textures the project would give the tower.
    std::vector<std::wstring> textures;
    std::wstring vertexShader, pixelShader;
    {
        auto project = TowerScene();
        Zelta::SceneRecord& scene = *project->GetFirstScene();
        Zelta::GetMeshDescriptionShaders(scene.meshDescs[0], 0, textures, vertexShader, pixelShader, scene);
    }
    for (auto _ : state) {
        materials->CreateMaterialTextures(L"Tower Material", textures, vertexShader, pixelShader, 1, 1, 0, nullptr);
        Zelta::Mesh::zeIStaticMesh* mesh = meshes->CreateStaticMesh(
            Zelta::SampleScene::kTowerName, Zelta::SampleScene::kTowerModel, L"Tower Material", nullptr, 0, nullptr);
        for (int i = 0; i < kItems; ++i) {
            Zelta::zeIInstance* instance = mesh->CreateInstance(L"Tower #" + std::to_wstring(i + 1) + L" Instance",
                                                                ItemPosition(i), {1, 1, 1}, {0, 0, 0}, 0);
            instance->UpdateTransform();
            tree->InsertNode(instance);
            instances.push_back(instance);
        }
        for (Zelta::zeIInstance* instance : instances) {
            tree->RemoveNode(instance);
            mesh->DeleteInstance(instance);
        }
        instances.clear();
        meshes->DeleteStaticMesh(mesh, 0);
        while (materials->GetMaterialCount() > materials->GetBaseMaterialCount())
            materials->DeleteMaterial(materials->GetMaterial(materials->GetBaseMaterialCount()), 0);
        while (materials->GetTextureCount() > materials->GetBaseTextureCount())
            materials->DeleteTexture(materials->GetTexture(materials->GetBaseTextureCount()), 0);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_CreateAndDeleteInstancesBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
