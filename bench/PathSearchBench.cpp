// The path-finding grid's search for one entity: a short open route beside a long one that must
// go round a wall of obstacles, in one run, with the allocations each search makes (none: the
// search storage is the manager's own).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "engine/ai/AIManager.h"
#include "engine/ai/FollowPath.h"
#include "engine/ai/PathGrid.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"

namespace {

using Zelta::Vec3;
using namespace Zelta::AI;

Vec3 Centre(int column, int row) { return {CellCentreX(column), 0.0f, CellCentreZ(row)}; }

// From column 100 to `to` along row 128; with `wall`, a wall of obstacle cells across the way
// from row 125 to row 131 that the route must go round.
void Search(benchmark::State& state, int to, bool wall) {
    zeAIManager* ai = zeAIManager::GetInstance();
    ai->ClearGrid();
    if (wall)
        for (int row = 125; row <= 131; ++row) {
            const Vec3 cell = Centre(150, row);
            ai->MarkObstacle(nullptr, &cell, 0, 7, 0);
        }
    zeFollowPathSettings settings;
    auto node = std::make_unique<Zelta::zeInstance>(L"walker", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(100, 128));
    auto* entity = dynamic_cast<zeFollowPath*>(ai->CreateFollowPath(L"walker", &settings, node.get(), nullptr, 0, nullptr));
    const Vec3 from = Centre(100, 128), goal = Centre(to, 128);
    int answer = 0;
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        answer = ai->FindRoute(*entity, from, goal, 1);
        benchmark::DoNotOptimize(answer);
    }
    state.counters["found"] = answer == kRouteFound ? 1 : 0;
    state.counters["allocations per search"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    ai->DestroyFollowPath(entity, 0);
}

void BM_ShortOpenRoute(benchmark::State& state) { Search(state, 120, false); }
void BM_LongRouteRoundAWall(benchmark::State& state) { Search(state, 200, true); }

BENCHMARK(BM_ShortOpenRoute);
BENCHMARK(BM_LongRouteRoundAWall);

}  // namespace
