// The joint-target picking of one idle pass on the recording device: 200 box items with two
// child boxes each, the cursor ray crossing ten of them, beside a plain loop doing the same
// ray-box tests and the crossed boxes' ray-triangle tests on flat arrays.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "BenchEngine.h"
#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/builder/PartPicking.h"
#include "game/builder/SceneryBuilder.h"
#include "sys/math/Math.h"

namespace {

using Zelta::Vec3;

constexpr int kItems = 200;
constexpr int kCrossed = 10;

// Item i stands on the ray (+x from the origin) for i < 10, else off it; its children stand above.
Vec3 ItemPosition(int i) {
    return i < kCrossed ? Vec3(100.0f + 50.0f * static_cast<float>(i), 0, 0)
                        : Vec3(50.0f * static_cast<float>(i), 0, 500.0f + 10.0f * static_cast<float>(i % 7));
}

struct PickWorld {
    PickWorld() {
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        builder = std::make_unique<zeSceneryBuilder>();
        builder->CreateShapeObjects();
        box = builder->GetBuilderState().m_ObjectLists[BuilderState::kSquare][0].m_pMesh;
        auto* desc = new Zelta::MeshDesc();
        desc->m_Mesh = box;
        desc->AddPart().m_JointList.push_back(std::make_unique<Zelta::PhysicsJoint>());
        desc->m_PartList[0]->m_SelectedJoint = 0;
        desc->m_SelectedPart = 0;
        scene->meshDescs.push_back(desc);
        scene->SetCurrentMeshDesc(0);
        for (int i = 0; i < kItems; ++i) {
            auto* item = new Zelta::SceneItem();
            item->m_MeshDescIndex = 0;
            Zelta::zeIInstance* instance = Make(ItemPosition(i));
            for (int c = 1; c <= 2; ++c) {
                Zelta::zeIInstance* child = Make(ItemPosition(i) + Vec3(0, 100.0f * static_cast<float>(c), 0));
                instance->AddChildInstance(child);
                children.push_back(child);
            }
            item->m_Objects->m_Instance = instance;
            scene->items.push_back(item);
        }
        scene->selectedItem = kItems - 1;
    }
    ~PickWorld() {
        for (Zelta::SceneItem* item : scene->items) item->m_Objects->m_Instance = nullptr;
        scene->meshDescs[0]->m_Mesh = nullptr;
        builder.reset();
        Zelta::g_SceneTable = nullptr;
        Zelta::ReleaseSceneRecord(scene);
    }
    Zelta::zeIInstance* Make(const Vec3& at) {
        Zelta::zeIInstance* instance = box->CreateInstance(L"Bench Pick", at, Vec3(10, 10, 10), Vec3(0, 0, 0), 1);
        instance->UpdateTransform();
        boxes.push_back(*instance->GetBoundingBox());
        return instance;
    }
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    std::unique_ptr<zeSceneryBuilder> builder;
    Zelta::Mesh::zeIStaticMesh* box = nullptr;
    std::vector<Zelta::zeIInstance*> children;
    std::vector<Zelta::BoundingBox> boxes;
};

const zeView::zeCursorRay kRay = zeView::CursorRay(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), 1.0f, 0.5f, 0.5f);

void BM_PartPicking(benchmark::State& state) {
    BenchEngine engine;
    PickWorld world;
    std::uint8_t picking = 1;
    for (auto _ : state) benchmark::DoNotOptimize(UpdatePartPickingWith(kRay, false, true, picking));
    zePartPickHit hit;
    if (!FindJointTargetPart(*world.scene, kRay, hit)) state.SkipWithError("the ray met nothing");
    state.SetItemsProcessed(state.iterations() * kItems * 3);
}
BENCHMARK(BM_PartPicking)->Unit(benchmark::kMicrosecond);

// The floor: the same 600 boxes tested against the segment, and each crossed box's twelve
// triangles against the ray, from flat arrays.
void BM_PartPickingFloor(benchmark::State& state) {
    BenchEngine engine;
    PickWorld world;
    const std::vector<Zelta::BoundingBox> boxes = world.boxes;
    const Vec3 origin = kRay.origin, direction = kRay.end - kRay.origin;
    static constexpr std::array<std::array<int, 3>, 12> kFaces{{{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5},
                                                               {0, 5, 1}, {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4},
                                                               {1, 5, 7}, {1, 7, 3}}};
    for (auto _ : state) {
        float best = 1000000.0f;
        for (const Zelta::BoundingBox& b : boxes) {
            float along = 0.0f;
            if (!sys::math::IntersectBox(b.min, b.max, origin, direction, &along)) continue;
            if (!sys::math::BoxContainsPoint(b, kRay.end) && sys::math::IntersectBox(b.min, b.max, kRay.end, direction, &along))
                continue;
            std::array<Vec3, 8> corners;
            for (int k = 0; k < 8; ++k)
                corners[static_cast<std::size_t>(k)] =
                    Vec3((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z);
            for (const auto& f : kFaces) {
                float u = 0.0f, v = 0.0f, t = 0.0f;
                if (sys::math::IntersectTriangle(corners[static_cast<std::size_t>(f[0])],
                                                 corners[static_cast<std::size_t>(f[1])],
                                                 corners[static_cast<std::size_t>(f[2])], origin, direction, &u, &v, &t) &&
                    t * 10000.0f < best)
                    best = t * 10000.0f;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kItems * 3);
}
BENCHMARK(BM_PartPickingFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
