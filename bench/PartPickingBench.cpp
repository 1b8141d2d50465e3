// The joint-target picking of one idle pass on the recording device: 200 box items with two
// child boxes each, the cursor ray crossing ten of them, beside a plain loop doing the same
// ray-box tests and the crossed boxes' ray-triangle tests on flat arrays. Allocations per pick are
// reported beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshData.h"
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
    // Items 0 to 9 stand on the ray at x = 100, 150 and so on to 550. The others keep at least 500
    // off it in z: item 10 is at (500, 0, 530), since 10 % 7 = 3.
    return i < kCrossed ? Vec3(100.0f + 50.0f * static_cast<float>(i), 0, 0)
                        : Vec3(50.0f * static_cast<float>(i), 0, 500.0f + 10.0f * static_cast<float>(i % 7));
}

// The scene both benchmarks pick in. It needs a running engine, so each declares its BenchEngine
// first and the world is torn down before it. The scene table is published through a global, so
// only one such world may live at a time.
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
                // The children stand 100 and 200 above their item, so the ray along y = 0 passes
                // below them and the boxes it crosses are the items' own.
                Zelta::zeIInstance* child = Make(ItemPosition(i) + Vec3(0, 100.0f * static_cast<float>(c), 0));
                instance->AddChildInstance(child);
                children.push_back(child);
            }
            item->m_Objects->m_Instance = instance;
            scene->items.push_back(item);
        }
        scene->selectedItem = kItems - 1;
    }
    // The scene only borrows its instances and the mesh, which come from the builder's shapes.
    // Those pointers are cleared first, so that neither the items nor the description still name
    // them when the builder goes and ReleaseSceneRecord takes the records apart.
    ~PickWorld() {
        for (Zelta::SceneItem* item : scene->items) item->m_Objects->m_Instance = nullptr;
        scene->meshDescs[0]->m_Mesh = nullptr;
        builder.reset();
        Zelta::g_SceneTable = nullptr;
        Zelta::ReleaseSceneRecord(scene);
    }
    Zelta::zeIInstance* Make(const Vec3& at) {
        Zelta::zeIInstance* instance = box->CreateInstance(L"Bench Pick", at, Vec3(10, 10, 10), Vec3(0, 0, 0), 1);
        // Must come before the copies below: the floor works from this box and matrix, which would
        // otherwise be those of an instance not yet placed. Both lists grow together, item i at 3i
        // and its children at 3i + 1 and 3i + 2, 600 entries in all.
        instance->UpdateTransform();
        boxes.push_back(*instance->GetBoundingBox());
        worlds.push_back(*instance->GetGroup(0)->GetElement(0)->GetWorldMatrix());
        return instance;
    }
    // The triangles the mesh's pick tests: those of the level before the coarsest.
    const Zelta::Mesh::zeIStaticMeshData* PickedLevel() const {
        auto* group = dynamic_cast<Zelta::Mesh::zeStaticMeshGroup*>(box->GetMeshGroup(0));
        // With four levels this picks level 2; with a single one, max keeps it at level 0 instead
        // of -1.
        return dynamic_cast<const Zelta::Mesh::zeIStaticMeshData*>(
            group->GetLevelMeshData(std::max(group->GetLevelCount() - 2, 0)));
    }
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    std::unique_ptr<zeSceneryBuilder> builder;
    Zelta::Mesh::zeIStaticMesh* box = nullptr;
    std::vector<Zelta::zeIInstance*> children;
    std::vector<Zelta::BoundingBox> boxes;
    std::vector<Zelta::Mat4> worlds;
};

const zeView::zeCursorRay kRay = zeView::CursorRay(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), 1.0f, 0.5f, 0.5f);

void BM_PartPicking(benchmark::State& state) {
    BenchEngine engine;
    PickWorld world;
    std::uint8_t picking = 1;
    const std::size_t before = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(UpdatePartPickingWith(kRay, false, true, picking));
    const std::size_t allocations = AllocationCount() - before;
    zePartPickHit hit;
    // Checked once after the loop: a pick that meets nothing would have no triangle to settle on,
    // and its time would say little.
    if (!FindJointTargetPart(*world.scene, kRay, hit)) state.SkipWithError("the ray met nothing");
    state.SetItemsProcessed(state.iterations() * kItems * 3);
    // The counter is left out when allocations are not being counted, and max keeps a run without
    // iterations from dividing by zero.
    if (AllocationCounting())
        state.counters["allocs_per_pick"] =
            static_cast<double>(allocations) /
            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_PartPicking)->Unit(benchmark::kMicrosecond);

// The floor: the same 600 boxes tested against the segment; for each crossed box the segment
// carried into the model's frame by the inverse of its world matrix, the model's triangles tested
// there, and a triangle nearer than the best carried to the world for its facing test, point and
// normal. All from flat arrays.
void BM_PartPickingFloor(benchmark::State& state) {
    BenchEngine engine;
    PickWorld world;
    const std::vector<Zelta::BoundingBox> boxes = world.boxes;
    const std::vector<Zelta::Mat4> worlds = world.worlds;
    const Zelta::Mesh::zeIStaticMeshData* level = world.PickedLevel();
    std::vector<Vec3> corners;
    for (int v = 0; v < level->GetPartVertexCount(0); ++v)
        corners.push_back(level->GetPartVertices(0)[v].position);
    const std::vector<std::uint16_t> indices(
        level->GetPartIndices(0), level->GetPartIndices(0) + 3 * level->GetPartTriangleCount(0));
    // The box tests take the whole segment, the triangle tests its unit direction, so that a
    // triangle's distance is in world units and can be held against reach.
    const Vec3 origin = kRay.origin, segment = kRay.end - kRay.origin;
    const float reach = sys::math::Vec3Length(segment);
    Vec3 direction;
    sys::math::Vec3Normalize(&direction, segment);
    Vec3 point, normal;
    for (auto _ : state) {
        float best = 1000000.0f;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Zelta::BoundingBox& b = boxes[i];
            float along = 0.0f;
            if (!sys::math::IntersectBox(b.min, b.max, origin, segment, &along)) continue;
            // The first test follows the ray beyond the segment's end, so a second one starts at
            // the end: a box still met from there lies past it, unless it holds the end itself.
            // With a segment from 0 to 1000, a box at 1500 is dropped and one spanning 995 to 1005
            // is kept.
            if (!sys::math::BoxContainsPoint(b, kRay.end) &&
                sys::math::IntersectBox(b.min, b.max, kRay.end, segment, &along))
                continue;
            Zelta::Mat4 inverse;
            if (!sys::math::MatrixInverseAffine(&inverse, nullptr, worlds[i])) continue;
            // step is not normalised again, so distances stay in world units whatever the box's
            // scale. At scale 10 it is 0.1 long: a face 95 units off in the world is 9.5 off in
            // the model, and 9.5 / 0.1 gives 95 back.
            Vec3 start, step;
            sys::math::Vec3TransformCoord(&start, origin, inverse);
            sys::math::Vec3TransformNormal(&step, direction, inverse);
            for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
                const Vec3 &p0 = corners[indices[t]], &p1 = corners[indices[t + 1]],
                           &p2 = corners[indices[t + 2]];
                float u = 0.0f, v = 0.0f, distance = 0.0f;
                if (!sys::math::IntersectTriangle(p0, p1, p2, start, step, &u, &v, &distance) ||
                    distance > reach || distance >= best)
                    continue;
                Vec3 a, e1, e2, n;
                sys::math::Vec3TransformCoord(&a, p0, worlds[i]);
                sys::math::Vec3TransformNormal(&e1, p1 - p0, worlds[i]);
                sys::math::Vec3TransformNormal(&e2, p2 - p0, worlds[i]);
                sys::math::Vec3Cross(&n, e1, e2);
                // A triangle seen from behind or edge-on is dropped before best is lowered;
                // otherwise it could hide a front face farther on.
                if (sys::math::Vec3Dot(n, direction) >= 0.0f) continue;
                best = distance;
                // u and v were found in the model's frame but hold here too, since an affine map
                // keeps barycentric coordinates.
                point = a + u * e1 + v * e2;
                sys::math::Vec3Normalize(&normal, n);
            }
        }
        benchmark::DoNotOptimize(best);
        benchmark::DoNotOptimize(point);
        benchmark::DoNotOptimize(normal);
    }
    zePartPickHit hit;
    // The ray runs along +x from the origin, so the x of the met point is its distance, and the
    // floor's answer can be checked against the pick's.
    if (!FindJointTargetPart(*world.scene, kRay, hit) || std::fabs(hit.distance - point.x) > 0.01f)
        state.SkipWithError("the floor met another triangle than the pick");
    state.SetItemsProcessed(state.iterations() * kItems * 3);
}
BENCHMARK(BM_PartPickingFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
