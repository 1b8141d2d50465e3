// The scenery builder's preview fit on the recording device: 32 turns and box queries for each of
// 50 clipboard objects, beside a plain loop turning the same 1,600 boxes from flat arrays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchEngine.h"
#include "engine/core/Instance.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/mesh/static/StaticMesh.h"
#include "game/SceneryBuilder.h"

namespace {

using Zelta::Vec3;

constexpr int kObjects = 50;
constexpr int kTurns = 32;
constexpr float kTwoPi = 6.2831855f;

struct PreviewWorld {
    PreviewWorld() {
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        builder = std::make_unique<zeSceneryBuilder>();
        builder->CreateShapeObjects();
        BuilderState& state = builder->GetBuilderState();
        Zelta::zeIEntity* box = state.m_ObjectLists[BuilderState::kSquare][0].m_pMesh;
        for (int i = 0; i < kObjects; ++i) {
            EditorInstanceRecord record;
            record.m_pInstance = box->CreateInstance(L"Bench Preview", Vec3(static_cast<float>(i), 0, 0),
                                                     Vec3(1.0f + 0.1f * static_cast<float>(i), 2, 1), Vec3(0, 0, 0), 0);
            state.m_ObjectLists[BuilderState::kClipboard].push_back(record);
        }
        state.m_CurrentList = BuilderState::kClipboard;
    }
    ~PreviewWorld() {
        builder->GetBuilderState().m_ObjectLists[BuilderState::kClipboard].clear();
        builder.reset();
        Zelta::g_SceneTable = nullptr;
        Zelta::ReleaseSceneRecord(scene);
    }
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    std::unique_ptr<zeSceneryBuilder> builder;
};

void BM_PreviewFit(benchmark::State& state) {
    BenchEngine engine;
    PreviewWorld world;
    float low = 0.0f, high = 0.0f;
    for (auto _ : state) benchmark::DoNotOptimize(world.builder->FitPreview(low, high));
    state.SetItemsProcessed(state.iterations() * kObjects * kTurns);
}
BENCHMARK(BM_PreviewFit)->Unit(benchmark::kMicrosecond);

// The floor: the same boxes' eight corners turned 32 ways and their extents taken, from flat arrays.
void BM_PreviewFitFloor(benchmark::State& state) {
    std::vector<Vec3> low(kObjects), high(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        const float sx = 0.5f * (1.0f + 0.1f * static_cast<float>(i));
        low[static_cast<std::size_t>(i)] = Vec3(-sx, -1, -0.5f);
        high[static_cast<std::size_t>(i)] = Vec3(sx, 1, 0.5f);
    }
    for (auto _ : state) {
        float width = 0.0f, height = 0.0f;
        for (int i = 0; i < kObjects; ++i) {
            const Vec3 a = low[static_cast<std::size_t>(i)], b = high[static_cast<std::size_t>(i)];
            for (int t = 0; t < kTurns; ++t) {
                const float angle = static_cast<float>(t) * 0.03125f * kTwoPi;
                const float c = std::cos(angle), s = std::sin(angle);
                float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
                for (int k = 0; k < 8; ++k) {
                    const float x = (k & 1) ? b.x : a.x, z = (k & 4) ? b.z : a.z;
                    const float rx = x * c + z * s, rz = -x * s + z * c;
                    minX = std::min(minX, rx);
                    maxX = std::max(maxX, rx);
                    minZ = std::min(minZ, rz);
                    maxZ = std::max(maxZ, rz);
                }
                width = std::max({width, maxX - minX, maxZ - minZ});
                height = std::max(height, b.y - a.y);
            }
        }
        benchmark::DoNotOptimize(1.3f * std::max(0.75f * width, height));
    }
    state.SetItemsProcessed(state.iterations() * kObjects * kTurns);
}
BENCHMARK(BM_PreviewFitFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
