// Converting a model of 2,000 meshes into an empty scene beside converting it into a scene that
// already holds 2,000 descriptions and textures: name conflicts, level partners and textures are
// found through maps, so the ratio of the two stays near 1.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/ModelImport.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/gfx/Types.h"

namespace {

// A generated model is imported again and again into one scene record, which starts either empty
// or filled with as many descriptions and textures as the model has meshes. The importer finds the
// scene through the global table, so the table is set up before the first import and withdrawn at
// the end. After each pass the scene is cut back to its starting size outside the timing, so no
// pass sees what an earlier one added.
constexpr int kMeshes = 2000;

// Answers at once with a default conflict choice and reports each file as absent, so neither a
// user nor the disk affects the timing.
struct NoHost : IModelImportHost {
    ModelImportConflict AskConflict(const std::wstring&) override { return {}; }
    bool FileExists(const std::wstring&) override { return false; }
};

sys::gfx::SkinnedModel MakeModel() {
    sys::gfx::SkinnedModel model;
    // The root frame at index 0, parent of all the others; mesh i therefore hangs from frame i +
    // 1.
    model.frames.emplace_back();
    for (int i = 0; i < kMeshes; ++i) {
        sys::gfx::ModelFrame frame;
        // Every fourth mesh has a second level, named after it.
        frame.name = i % 4 == 0   ? L"part" + std::to_wstring(i) + L"_lod1"
                     : i % 4 == 1 ? L"part" + std::to_wstring(i - 1) + L"_lod2"
                                  : L"mesh" + std::to_wstring(i);
        frame.parent = 0;
        frame.meshes.push_back(static_cast<std::uint32_t>(i));
        model.frames.push_back(frame);
        sys::gfx::SkinnedMesh mesh;
        mesh.mesh.layout = sys::gfx::VertexLayout::Mesh60();
        mesh.mesh.vertexCount = 3;
        mesh.mesh.vertices.assign(3 * 60, 0);
        mesh.mesh.indices = {0, 1, 2};
        sys::gfx::MeshMaterial material;
        material.textureFileName = L"tex" + std::to_wstring(i) + L".png";
        mesh.mesh.materials.push_back(material);
        model.meshes.push_back(std::move(mesh));
    }
    return model;
}

// Relies on imports appending: entries before the kept counts are the starting ones. The vectors
// hold raw pointers, so the rest are freed before the resize drops them. Items all go, since the
// scene starts with none.
void Clear(Zelta::SceneRecord& scene, std::size_t keepDescs, std::size_t keepTextures) {
    for (std::size_t i = keepDescs; i < scene.meshDescs.size(); ++i) FreeMeshDesc(scene.meshDescs[i]);
    scene.meshDescs.resize(keepDescs);
    for (auto* item : scene.items) delete item;
    scene.items.clear();
    for (std::size_t i = keepTextures; i < scene.textures.size(); ++i) delete scene.textures[i];
    scene.textures.resize(keepTextures);
}

void Import(benchmark::State& state, bool full) {
    const sys::gfx::SkinnedModel model = MakeModel();
    Zelta::SceneTable table;
    Zelta::SceneRecord scene;
    table.scenes[0] = &scene;
    table.count = 1;
    Zelta::g_SceneTable = &table;
    ShaderPresetTable presets;
    if (full)
        for (int i = 0; i < kMeshes; ++i) {
            AddMeshDescription(presets, 0, (L"existing" + std::to_wstring(i)).c_str(), -1, -1, -1, -1, L"x");
            AddSceneTexture(L"/textures/old" + std::to_wstring(i) + L".png", 0, L"/data");
        }
    // Taken after the optional filling, so these are the sizes each pass returns to.
    const std::size_t descs = scene.meshDescs.size(), textures = scene.textures.size();
    NoHost host;
    ModelImportOptions options;
    options.bytes = {0, 1, 0, 0, 0, 0, 0};
    for (auto _ : state) {
        // A new importer each pass, so whatever it sets up for the scene is timed as well.
        ModelImport import(presets, host, L"/data");
        ModelImportResult result;
        import.Import(model, L"/models", 0, options, false, result);
        benchmark::DoNotOptimize(result.placedItems.data());
        state.PauseTiming();
        Clear(scene, descs, textures);
        state.ResumeTiming();
    }
    // Frees the starting entries too, before the local scene and table go out of scope.
    Clear(scene, 0, 0);
    Zelta::g_SceneTable = nullptr;
}

void BM_ImportIntoEmptyScene(benchmark::State& state) { Import(state, false); }
void BM_ImportIntoFullScene(benchmark::State& state) { Import(state, true); }

}  // namespace

BENCHMARK(BM_ImportIntoEmptyScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoFullScene)->Unit(benchmark::kMillisecond);
