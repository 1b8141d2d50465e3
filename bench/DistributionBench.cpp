// Distributing two groups along a 1,000-unit path every 2 units and across one cross-section
// (mode 1, every 2 units over 10), on a first run that creates the instances and on a rerun that
// reuses them, beside a floor of as many step lookups by distance and by fraction as the run
// makes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/project/EntityGroup.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"

using namespace Zelta;
using namespace Zelta::Spline;

namespace {

// Times entity distribution on one scene that is built on first use and shared by all the
// benchmarks here. The scene wires a path, a cross-section shape and two groups into one
// description, and both groups draw their instances from the same entity, which owns them. Each
// distribution benchmark therefore empties that entity when it is done, so the next starts without
// leftovers. The floor benchmark only reads the two splines.
constexpr int kPathNodes = 11;  // 100 units apart
constexpr float kSpacing = 2.0f;

// Makes plain instances and keeps them.
class PlainEntity : public zeIEntity {
public:
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(instances.size()); }
    zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    zeIInstance* GetInstance(std::int32_t index) override { return instances[static_cast<size_t>(index)].get(); }
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t) override {
        // The arguments change order here: position comes second in this call but last in the
        // zeInstance constructor. Each instance has its own heap allocation, so returned pointers
        // stay valid while the vector grows.
        instances.push_back(std::make_unique<zeInstance>(name, scale, rotation, 1, position));
        return instances.back().get();
    }
    // Nothing is removed here; instances go only when a benchmark clears the vector.
    int DeleteInstance(zeIInstance*) override { return 0; }

    std::vector<std::unique_ptr<zeInstance>> instances;

private:
    std::wstring m_Name = L"Plain";
};

// The description and its groups hold raw pointers to other members, so a copied Scene would still
// point into the original.
struct Scene {
    Scene() {
        zeSplineManager* manager = zeSplineManager::GetInstance();
        static bool initialised = false;
        if (!initialised) initialised = manager->Init() == 1;
        const Vec3 zero{0, 0, 0};
        path = dynamic_cast<zeSpline*>(manager->CreateSpline(L"Bench Path", &zero, &zero, 0, nullptr));
        for (int i = 0; i < kPathNodes; ++i) {
            // The path weaves in x by at most 10 units while z runs from 0 to 1,000; i = 3 gives x
            // of about 9.97 at z = 300. The curve is thus slightly longer than 1,000.
            const Vec3 p{10.0f * std::sin(0.5f * i), 0.0f, 100.0f * i};
            path->CreateNode(std::to_wstring(i), &p, &zero, 20, 30.0f, 30.0f, 0, 0, 0, 0, nullptr);
        }
        path->Build();
        // A quarter turn in radians, since the shape's nodes run along x, from -5 to 5, rather
        // than along z like the path's.
        const Vec3 sideways{1.5707964f, 0, 0};
        shape = manager->CreateSpline(L"Bench Shape", &zero, &zero, 0, nullptr);
        for (int i = 0; i < 3; ++i) {
            const Vec3 p{-5.0f + 5.0f * i, 0.0f, 0.0f};
            shape->CreateNode(std::to_wstring(i), &p, &sideways, 10, 1.0f, 1.0f, 0, 0, 0, 0, nullptr);
        }
        shape->Build();
        section = std::make_unique<Mesh::zeCrossSectionDesc>(L"Bench Section", shape, 0.0f);
        for (zeEntityGroup* group : {&lamps, &posts}) {
            group->Entities = {&entity};
            description.Groups.push_back(group);
        }
        posts.OffsetMin = {0, 0, -0.5f};
        posts.OffsetMax = {0, 0, 0.5f};
        description.Mode = 1;
        description.CrossSections = {section.get()};
        // Equal minimum and maximum leave the spacing no range to vary in.
        description.SpacingMin = description.SpacingMax = {kSpacing, 0, kSpacing};
    }

    zeSpline* path = nullptr;
    zeISpline* shape = nullptr;
    std::unique_ptr<Mesh::zeCrossSectionDesc> section;
    PlainEntity entity;
    zeEntityGroup lamps{L"Lamps"}, posts{L"Posts"};
    zeDistributeEntityDesc description{L"Bench"};
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_DistributeFirstRun(benchmark::State& state) {
    Scene& scene = TheScene();
    std::int64_t instances = 0;
    for (auto _ : state) {
        // A new empty list each iteration hands the run no earlier instances to reuse.
        std::vector<zeINode*> placed;
        scene.path->DistributeEntities(&scene.description, &placed, nullptr, nullptr);
        instances = static_cast<std::int64_t>(placed.size());
        state.PauseTiming();
        // Cleared with the timer paused, after the count is taken; the pointers in placed dangle
        // from here but are not read again.
        scene.entity.instances.clear();
        state.ResumeTiming();
    }
    state.counters["instances"] = static_cast<double>(instances);
}
BENCHMARK(BM_DistributeFirstRun)->Unit(benchmark::kMillisecond);

void BM_DistributeReuse(benchmark::State& state) {
    Scene& scene = TheScene();
    std::vector<zeINode*> placed;
    // This untimed run fills placed, and the timed runs pass the same list back in.
    scene.path->DistributeEntities(&scene.description, &placed, nullptr, nullptr);
    for (auto _ : state) {
        scene.path->DistributeEntities(&scene.description, &placed, nullptr, nullptr);
        benchmark::DoNotOptimize(placed.data());
    }
    state.counters["instances"] = static_cast<double>(placed.size());
    scene.entity.instances.clear();
}
BENCHMARK(BM_DistributeReuse)->Unit(benchmark::kMillisecond);

// The lookups the run cannot do without: one step by distance per path point and one shape step
// by fraction per group at every point across.
void BM_DistributeFloorLookups(benchmark::State& state) {
    Scene& scene = TheScene();
    const float length = scene.path->GetLength();
    const float across = scene.shape->GetLength();
    zeSplineStep step;
    for (auto _ : state) {
        for (float d = 0.0f; d <= length; d += kSpacing) {
            scene.path->GetStepAtDistance(&step, d);
            benchmark::DoNotOptimize(step.position);
            // With a shape 10 units long, h takes 0, 2, 4, 6, 8 and 10, so the fractions run from
            // 0 to 1 and two groups make 12 lookups per path point.
            for (float h = 0.0f; h <= across; h += kSpacing)
                for (size_t g = 0; g < scene.description.Groups.size(); ++g) {
                    scene.shape->GetStepAtFraction(&step, h / across);
                    benchmark::DoNotOptimize(step.position);
                }
        }
    }
}
BENCHMARK(BM_DistributeFloorLookups)->Unit(benchmark::kMillisecond);

}  // namespace
