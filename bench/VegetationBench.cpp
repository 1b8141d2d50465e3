// Growing a tree's three levels of detail from one recording, against copying the bytes the
// growth produces; placing and sampling 100 trees of 10 kinds again, against rewriting the same
// bytes; and the whole per-frame wind pass of 100 trees' bark and leaves (bend and sway, placement,
// leaf positions, the skeleton and leaf position streams), against rewriting the bytes it rewrites.
// A counting allocator shows that the per-frame passes allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "engine/proceduralgardens/BranchDescNode.h"
#include "engine/proceduralgardens/BranchGrowth.h"
#include "engine/proceduralgardens/LeafDesc.h"
#include "engine/proceduralgardens/MeshDataBranch.h"
#include "engine/proceduralgardens/MeshDataLeaf.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "engine/proceduralgardens/VegetationSettings.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindInstance.h"

namespace {

using namespace Zelta;
using namespace Zelta::ProceduralGardens;

// A trunk with a tip level, whorls of side branches and leaves on them; `kind` varies it.
struct SampleTree {
    zeTreeDesc tree;
    zeBranchDescNode trunk, side, tip;
    zeLeafDesc leaves;

    explicit SampleTree(int kind = 0) {
        trunk.m_TrunkLength = 8.0f + static_cast<float>(kind);
        trunk.m_RadiusRatio = 0.05f;
        trunk.m_TaperMin = 0.7f;
        trunk.m_TaperMax = 0.8f;
        trunk.m_SegmentCount = 8;
        trunk.m_SideCount = 8;
        trunk.m_Taper = 1;
        side.m_FirstSpawnMin = 0.2f;
        side.m_FirstSpawnMax = 0.3f;
        side.m_SpacingMin = 1.0f;
        side.m_SpacingMax = 1.5f;
        side.m_BranchesMin = 2;
        side.m_BranchesMax = 4;
        side.m_LengthMin = 0.3f;
        side.m_LengthMax = 0.5f;
        side.m_RadiusRatio = 0.03f;
        side.m_AdvancePhase = 1;
        side.m_HiddenSpawnIndex = -1;
        side.m_FrameMode = 2;
        side.m_SegmentCount = 5;
        side.m_SideCount = 6;
        side.m_AngleRanges = {0.3f, 0.0f, 1.0f, 0.6f, 0.2f, -0.2f, 0.2f, -0.2f, 0.1f, -0.1f, 0.1f, -0.1f};
        leaves.m_FirstLeafMin = 0.5f;
        leaves.m_FirstLeafMax = 1.0f;
        leaves.m_SpacingMin = 0.5f;
        leaves.m_SpacingMax = 0.7f;
        leaves.m_LeavesMin = 2;
        leaves.m_LeavesMax = 4;
        leaves.m_LeafSize = 1.5f;
        side.m_Leaf = &leaves;
        tip.m_BranchesMin = tip.m_BranchesMax = 1;
        tip.m_LengthMin = tip.m_LengthMax = 0.4f;
        tip.m_SegmentCount = 5;
        tip.m_SideCount = 6;
        tip.m_SideChild = &side;
        trunk.m_SideChild = &side;
        trunk.m_Continuation = &tip;
        tree.m_Root = &trunk;
    }
    ~SampleTree() {
        trunk.m_SideChild = trunk.m_Continuation = tip.m_SideChild = nullptr;
        side.m_Leaf = nullptr;
        tree.m_Root = nullptr;
    }
};

std::size_t Bytes(const zeBranchGrowth& growth) {
    std::size_t bytes = growth.GetLeafPlacements().size() * sizeof(zeLeafPlacement);
    for (const zeBranchNode& node : growth.GetNodes())
        bytes += sizeof(zeBranchNode) + node.samples.size() * sizeof(zeBranchPathSample);
    return bytes;
}

void BM_GrowThreeLevels(benchmark::State& state) {
    SampleTree sample;
    std::size_t bytes = 0;
    for (auto _ : state) {
        zeRandomStreams recording;
        bytes = 0;
        for (std::int32_t level = 1; level <= 3; ++level) {
            zeBranchGrowth growth(level, false, recording);
            benchmark::DoNotOptimize(growth.Grow(sample.tree));
            bytes += Bytes(growth);
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GrowThreeLevels)->Unit(benchmark::kMillisecond);

// The floor: allocating and copying as many bytes as the three levels hold.
void BM_GrowThreeLevelsFloor(benchmark::State& state) {
    SampleTree sample;
    zeRandomStreams recording;
    std::size_t bytes = 0;
    for (std::int32_t level = 1; level <= 3; ++level) {
        zeBranchGrowth growth(level, false, recording);
        growth.Grow(sample.tree);
        bytes += Bytes(growth);
    }
    const std::vector<unsigned char> source(bytes, 1);
    for (auto _ : state) {
        std::vector<unsigned char> copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GrowThreeLevelsFloor)->Unit(benchmark::kMillisecond);

struct Forest {
    std::vector<std::unique_ptr<SampleTree>> kinds;
    std::vector<zeRandomStreams> recordings;
    std::vector<std::unique_ptr<zeBranchGrowth>> trees;
    std::size_t bytes = 0;

    Forest() {
        recordings.resize(100);
        for (int k = 0; k < 10; ++k) kinds.push_back(std::make_unique<SampleTree>(k));
        for (int t = 0; t < 100; ++t) {
            trees.push_back(std::make_unique<zeBranchGrowth>(1, false, recordings[static_cast<std::size_t>(t)]));
            trees.back()->Grow(kinds[static_cast<std::size_t>(t % 10)]->tree);
            for (const zeBranchNode& node : trees.back()->GetNodes())
                bytes += sizeof(Vec3) * 2 + sizeof(zeBranchFrame) + node.samples.size() * sizeof(zeBranchPathSample);
        }
    }
};

void BM_PlaceAndSampleForest(benchmark::State& state) {
    Forest forest;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        for (auto& tree : forest.trees) tree->PlaceNodes(0, 0);
        allocations += AllocationCount() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["bytes"] = static_cast<double>(forest.bytes);
}
BENCHMARK(BM_PlaceAndSampleForest)->Unit(benchmark::kMillisecond);

// The floor: rewriting as many bytes as the placement rewrites.
void BM_PlaceAndSampleForestFloor(benchmark::State& state) {
    Forest forest;
    std::vector<unsigned char> source(forest.bytes, 1), target(forest.bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(forest.bytes);
}
BENCHMARK(BM_PlaceAndSampleForestFloor)->Unit(benchmark::kMillisecond);

// A wind of 18 strands of fixed headings and speeds.
class SteadyWind : public zeIWind {
public:
    struct Strand : zeIWindInstance {
        std::wstring name = L"strand";
        float direction = 0.0f, speed = 0.0f;
        const std::wstring& GetName() const override { return name; }
        float GetDirection() const override { return direction; }
        float GetTilt() const override { return 0.1f; }
        float GetSpeed() const override { return speed; }
    };
    explicit SteadyWind(float speed) : strands(18) {
        for (std::size_t i = 0; i < strands.size(); ++i) {
            strands[i].direction = 0.35f * static_cast<float>(i);
            strands[i].speed = speed * (0.5f + 0.05f * static_cast<float>(i));
        }
    }
    const std::wstring& GetName() const override { return name; }
    std::int32_t GetInstanceCount() const override { return static_cast<std::int32_t>(strands.size()); }
    zeIWindInstance* GetInstance(std::int32_t index) const override {
        return const_cast<Strand*>(&strands[static_cast<std::size_t>(index)]);
    }
    std::wstring name = L"steady";
    std::vector<Strand> strands;
};

// 100 trees of 10 kinds as the entity draws them: each kind's bark and leaves at its three levels
// of detail, grown on the engine as the entity grows them. The wind bends a level once a frame
// for all trees of its kind, so the trees themselves add no wind work.
struct WindyForest {
    BenchEngine engine;
    std::vector<std::unique_ptr<SampleTree>> kinds;
    zeVegetationSettings settings;
    SteadyWind bend{20.0f}, sway{8.0f}, turbulence{1.5f};
    std::vector<zeMeshDataBranch*> bark;
    std::vector<zeMeshDataLeaf*> leaves;
    std::size_t bytes = 0;

    WindyForest() {
        zeProceduralGardensManager* manager = zeProceduralGardensManager::GetInstance();
        for (int k = 0; k < 10; ++k) kinds.push_back(std::make_unique<SampleTree>(k));
        for (int t = 0; t < 30; ++t) {
            const int kind = t / 3, level = t % 3 + 1;
            const std::wstring name = L"Forest " + std::to_wstring(kind) + L" " + std::to_wstring(level) + L" MD";
            std::vector<zeGrowthItem> items{{name, {}, &kinds[static_cast<std::size_t>(kind)]->tree, &settings, nullptr}};
            if (level == 1) manager->ClearRandomStreams();
            auto* b = dynamic_cast<zeMeshDataBranch*>(
                manager->CreateMeshDataBranch(name, items, static_cast<float>(level), 0.0f, 0, nullptr));
            if (!b) continue;
            auto& part = b->GetPart(0);
            part.bend = &bend;
            part.sway = &sway;
            part.turbulence = &turbulence;
            items[0].placements = b->GetLeafPlacements(0);
            auto* l = dynamic_cast<zeMeshDataLeaf*>(
                manager->CreateMeshDataLeaf(name, items, static_cast<float>(level), 0.0f, 0, nullptr));
            if (!l) continue;
            bark.push_back(b);
            leaves.push_back(l);
            for (const zeBranchNode& node : part.growth->GetNodes())
                bytes += sizeof(Vec3) * 2 + sizeof(zeBranchFrame) + node.samples.size() * sizeof(zeBranchPathSample);
            bytes += static_cast<std::size_t>(b->GetTotalVertices()) * sizeof(zeBranchSkeletonVertex);
            bytes += static_cast<std::size_t>(l->GetTotalVertices()) * sizeof(zeLeafPositionVertex);
        }
    }
};

void BM_WindFrameForest(benchmark::State& state) {
    WindyForest forest;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        for (std::size_t t = 0; t < forest.bark.size(); ++t) {
            forest.bark[t]->UpdateWind();
            forest.leaves[t]->UpdateWind();
        }
        allocations += AllocationCount() - before;
    }
    state.counters["levels"] = static_cast<double>(forest.bark.size());
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["bytes"] = static_cast<double>(forest.bytes);
}
BENCHMARK(BM_WindFrameForest)->Unit(benchmark::kMillisecond);

// The floor: rewriting as many bytes as the wind frame rewrites.
void BM_WindFrameForestFloor(benchmark::State& state) {
    std::size_t bytes = 0;
    {
        WindyForest forest;
        bytes = forest.bytes;
    }
    std::vector<unsigned char> source(bytes, 1), target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WindFrameForestFloor)->Unit(benchmark::kMillisecond);

}  // namespace
