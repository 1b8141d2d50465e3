// A frame of 200 emitters of 100 live particles each, against a plain loop over flat arrays doing
// the same arithmetic (motion, spin, scale, fade, colour and the R3·R2·R1·S·M2·T matrix); and grid
// searches (an open diagonal, an enclosed goal that exhausts the 5000-position cap) against a loop
// visiting as many positions. A counting allocator shows that a frame allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "engine/ai/AIManager.h"
#include "engine/ai/FollowPath.h"
#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/EventManager.h"
#include "engine/core/Node.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/particle/ParticleEmitter.h"
#include "engine/particle/ParticleManager.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"

namespace {

using namespace Zelta;

// 20,000 particles a frame, the figure by which all three frame benchmarks work out their time per
// particle.
constexpr int kEmitters = 200;
constexpr int kParticles = 100;

class BenchMesh final : public zeIEntity {
public:
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(instances.size()); }
    zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    zeIInstance* GetInstance(std::int32_t i) override { return instances[static_cast<size_t>(i)].get(); }
    // value is the number of elements wanted; each gets a unit box about its centre. The instances
    // are held by unique_ptr, so the pointer returned stays good when the vector grows.
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t value) override {
        auto instance = std::make_unique<zeInstance>(name, scale, rotation, 1, position);
        zeIGroup* group = instance->CreateGroup(name + L" Group 0");
        const BoundingBox box{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
        for (std::int32_t i = 0; i < value; ++i)
            group->CreateElement(name + L" " + std::to_wstring(i), {0, 0, 0}, {0, 0, 0}, box, {0, 0, 0}, {1, 1, 1},
                                 {0, 0, 0});
        instances.push_back(std::move(instance));
        return instances.back().get();
    }
    int DeleteInstance(zeIInstance*) override { return 1; }
    std::vector<std::unique_ptr<zeInstance>> instances;

private:
    std::wstring m_Name = L"spark";
};

// Two hundred emitters on one record, one mesh and one carrier element, each stepped once before
// any timing. The picking benchmark builds it too, but takes only its record and linked element
// and times emitters of its own.
struct Scene {
    Scene() {
        carrier = std::make_unique<zeInstance>(L"carrier", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
        linked =
            carrier->CreateGroup(L"g")->CreateElement(L"e", {0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
        // Nothing here updates the carrier, so the element's world and collection positions are
        // written directly.
        linked->SetWorldPosition(0, 50, 0);
        linked->SetCollectionPosition(0, 50, 0);
        record.m_MaxParticles = kParticles;
        record.m_ParticlesPerBurst = kParticles;
        record.m_BurstCount = 1;
        record.m_Termination = 0;
        record.m_Placement = 0;
        record.m_Gravity = 1;
        // A tiny step towards a far target keeps the scale changing, so the scaling work recurs
        // from frame to frame instead of ending early. The floor uses the same two numbers: from 1
        // to 100 by 0.001 is about 99,000 frames.
        record.m_ScaleIncrement = 0.001f;
        record.m_ScaleTarget = 100.0f;
        record.m_FadeOutMode = 3;
        record.m_FadeOutStartMin = record.m_FadeOutStartMax = 1000.0f;
        record.m_FadeOutEndMin = record.m_FadeOutEndMax = 2000.0f;
        auto* manager = Particle::zeParticleManager::GetInstance();
        for (int k = 0; k < kEmitters; ++k) {
            auto* e = dynamic_cast<Particle::zeParticleEmitter*>(
                manager->CreateEmitter(L"emitter " + std::to_wstring(k), &record, &mesh, linked, 0, -1, 1, 0, nullptr));
            // The first update is made here, so that the burst and what it allocates fall outside
            // the timed frames.
            e->Update(1.0f / 30);
            emitters.push_back(e);
        }
    }
    // The emitters were handed the record, the mesh and the linked element, so the particle
    // manager is shut down first, while all three still exist; then goes the carrier that holds
    // the element, then the engine root. Each manager is only peeked at, and passed over if there
    // is none.
    ~Scene() {
        if (auto* m = Particle::zeParticleManager::PeekInstance()) m->Shutdown();
        carrier.reset();
        if (auto* root = ::Zelta::Zelta::PeekInstance()) root->Shutdown();
    }
    EmitterDescriptionRecord record;
    BenchMesh mesh;
    std::unique_ptr<zeInstance> carrier;
    zeIElement* linked = nullptr;
    std::vector<Particle::zeParticleEmitter*> emitters;
};

// One part whose description makes every particle ask the pick event along its step.
class PickingMesh final : public Mesh::zeIMesh, public Mesh::zeIMeshGroup, public Mesh::zeIMeshData {
public:
    PickingMesh() {
        desc.AddPart().m_CollisionFlags = 4;
        box = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    }
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return inner.GetInstanceCount(); }
    zeIInstance* FindInstance(const std::wstring& name) override { return inner.FindInstance(name); }
    zeIInstance* GetInstance(std::int32_t i) override { return inner.GetInstance(i); }
    // Instances are made and owned by the inner BenchMesh, so the picking benchmark works on the
    // same kind of elements as the plain frame.
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t value) override {
        return inner.CreateInstance(name, position, scale, rotation, value);
    }
    int DeleteInstance(zeIInstance*) override { return 1; }
    float GetDrawDistance() override { return 0; }
    int SetDrawDistance(float) override { return 1; }
    std::int32_t GetMeshGroupCount() override { return 1; }
    // Mesh, group and mesh data are one object: going from the mesh to its group and on to its
    // data comes back here, and the counts of one group, one part and one copy keep such a walk to
    // a single step.
    Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t) override { return this; }
    int IntersectRay(zeIInstance*) override { return 1; }
    zeIMaterial* GetMaterial() override { return nullptr; }
    Mesh::zeIMeshData* GetMeshData() override { return this; }
    std::int32_t IsValid() const override { return 1; }
    std::int32_t GetPartCount() const override { return 1; }
    // 8 vertices and 12 triangles are the counts of a plain box; no vertex data stands behind
    // them.
    std::int32_t GetPartVertexCount(std::int32_t) const override { return 8; }
    std::int32_t GetPartTriangleCount(std::int32_t, std::int32_t) const override { return 12; }
    std::int32_t GetCopyCount() const override { return 1; }
    const BoundingBox* GetBoundingBox() const override { return &box; }
    const BoundingBox* GetPartBoundingBox(std::int32_t) const override { return &box; }
    std::int32_t GetGridMode() const override { return 0; }
    std::int32_t GetCopiesX() const override { return 1; }
    std::int32_t GetCopiesY() const override { return 1; }
    std::int32_t GetSectionsX() const override { return 1; }
    std::int32_t GetSectionsY() const override { return 1; }
    const Vec3* GetPartCentre(std::int32_t) const override { return &centre; }
    Vec3* GetPartPosition(Vec3* out, std::int32_t) const override { return *out = centre, out; }
    int Update() override { return 1; }
    MeshDesc* GetMeshDescription() const override { return const_cast<MeshDesc*>(&desc); }
    std::int32_t GetPartValue0(std::int32_t) const override { return 0; }
    int SetPartValue0(std::int32_t, std::int32_t) override { return 1; }
    float GetPartValue1(std::int32_t) const override { return 0; }
    int SetPartValue1(std::int32_t, float) override { return 1; }
    float GetPartValue2(std::int32_t) const override { return 0; }
    int SetPartValue2(std::int32_t, float) override { return 1; }
    std::int32_t GetListCount() const override { return 0; }
    int UpdateList() override { return 1; }
    void* GetListEntry(std::int32_t) const override { return nullptr; }
    int SetIntValue(std::int32_t) override { return 1; }
    std::int32_t GetIntValue() const override { return -1; }

    BenchMesh inner;
    MeshDesc desc;
    BoundingBox box;
    Vec3 centre{0, 0, 0};

private:
    std::wstring m_Name = L"picking spark";
};

// A box in the quad tree that the ray walk reaches and that answers nothing.
class TreeBox final : public zeINode, public zeEventManager {
public:
    explicit TreeBox(const BoundingBox& b) : box(b) {}
    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int) override { return 1; }
    // The box is its own event manager and registers no handler, so an event sent to it finds
    // nobody to answer.
    zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &box; }
    Vec3 GetPosition() override { return (box.min + box.max) * 0.5f; }
    int SetPosition(float, float, float) override { return 1; }
    Vec3* GetDirection() override { return &m_Axis; }
    int SetDirection(float, float, float) override { return 1; }
    Vec3* GetUp() override { return &m_Axis; }
    int SetUp(float, float, float) override { return 1; }
    Vec3* GetScale() override { return &m_Axis; }
    int SetScale(float, float, float) override { return 1; }
    int GetVisible() override { return 1; }
    int SetVisible(int) override { return 1; }
    int GetEnabled() override { return 1; }
    int SetEnabled(int) override { return 1; }
    Vec3 GetLocalPosition() override { return {}; }
    int SetLocalPosition(float, float, float) override { return 1; }
    BoundingBox box;

private:
    std::wstring m_Name = L"box";
    Vec3 m_Axis{0, 1, 0};
};

void BM_ParticleFrame(benchmark::State& state) {
    Scene scene;
    std::size_t allocations = 0;
    for (auto _ : state) {
        // The count is read right around the updates, so allocations made by the benchmark loop
        // itself do not enter.
        const std::size_t before = AllocationCount();
        for (auto* e : scene.emitters) e->Update(1.0f / 30);
        allocations += AllocationCount() - before;
    }
    state.counters["particles"] = kEmitters * kParticles;
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // Inverted, the rate becomes time per particle: a frame of 2 ms over 20,000 particles gives
    // 100 ns.
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(kEmitters * kParticles),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond);

// The same frame with every particle asking a quad tree of 100 boxes along its step; reported.
void BM_ParticleFramePicking(benchmark::State& state) {
    zeEventManager world;
    auto* spt = SPT::zeSPTManager::GetInstance();
    spt->Init();
    SPT::zeIQuadTree* tree = spt->CreateQuadTree(L"QuadTree Level 1", 4, 10240, 10240, 0, 0, 0, &world);
    std::vector<std::unique_ptr<TreeBox>> boxes;
    // Ten by ten boxes, 40 apart from -200 to 160 in x and z, each 10 wide and 100 high. Box 55 is
    // centred on x = 0 and z = 0, so the linked element at (0, 50, 0) stands inside it.
    for (int k = 0; k < 100; ++k) {
        const float x = static_cast<float>(k % 10) * 40.0f - 200.0f, z = static_cast<float>(k / 10) * 40.0f - 200.0f;
        boxes.push_back(std::make_unique<TreeBox>(BoundingBox{{x - 5, 0, z - 5}, {x + 5, 100, z + 5}}));
        tree->InsertNode(boxes.back().get());
    }
    world.Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Declared before the scene and so destroyed after it: the scene's destructor shuts the
    // particle manager down while this mesh still exists.
    PickingMesh mesh;
    Scene scene;
    std::vector<Particle::zeParticleEmitter*> emitters;
    auto* manager = Particle::zeParticleManager::GetInstance();
    for (int k = 0; k < kEmitters; ++k) {
        auto* e = dynamic_cast<Particle::zeParticleEmitter*>(manager->CreateEmitter(
            L"picking " + std::to_wstring(k), &scene.record, &mesh, scene.linked, 0, -1, 1, 0, nullptr));
        // The emitters join the same world the tree was created on, which is how a particle's pick
        // comes to the boxes. This is done before the first update, so that step can already ask.
        e->RegisterEvents(&world);
        e->Update(1.0f / 30);
        emitters.push_back(e);
    }
    world.Dispatch(ZE_EVENT_HOUSEKEEPING);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        for (auto* e : emitters) e->Update(1.0f / 30);
        allocations += AllocationCount() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(kEmitters * kParticles),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The order matters: the boxes leave the tree while both still exist, the emitters' manager is
    // reset while the world they registered with still stands, and the tree's manager is shut down
    // after both.
    for (auto& box : boxes) tree->RemoveNode(box.get());
    manager->Reset();
    spt->Shutdown();
}
BENCHMARK(BM_ParticleFramePicking)->Unit(benchmark::kMillisecond);

// The same arithmetic over flat arrays.
struct Flat {
    // Everything one particle needs lies in one record, so the loop reaches it without following a
    // pointer or making a virtual call.
    Vec3 position, direction{0, 0, 1}, scale{1, 1, 1}, axis[3];
    float fall = 0, speed = 0.3f, angle[3]{}, rate[3]{0.01f, 0.02f, 0.03f}, age = 0, alpha = 1;
    Vec3 colour{1, 1, 1};
    Mat4 second, world;
};

void BM_ParticleFrameFloor(benchmark::State& state) {
    std::vector<Flat> flat(static_cast<size_t>(kEmitters * kParticles));
    for (auto& p : flat) {
        p.axis[0] = {0.577f, 0.577f, 0.577f};
        p.axis[1] = {0.707f, 0, -0.707f};
        p.axis[2] = {0.408f, -0.816f, 0.408f};
        MatrixIdentity(p.second);
    }
    const float f = 1.0f, g = 0.035748888f, twoPi = 6.2831853f;
    for (auto _ : state) {
        for (auto& p : flat) {
            p.age += 1.0f / 30;
            // The fall speed grows first and moves the particle in the same frame. After three
            // frames y is -(1 + 2 + 3) * g, about -0.214.
            p.fall += g * f;
            p.position.y -= p.fall * f;
            p.position.x += p.speed * f * p.direction.x;
            p.position.z += p.speed * f * p.direction.z;
            for (int k = 0; k < 3; ++k) {
                p.angle[k] += p.rate[k] * f;
                // One subtraction is enough: the fastest rate adds 0.03 a frame, far less than a
                // full turn, so the angle is back below twoPi at once.
                if (p.angle[k] >= twoPi) p.angle[k] -= twoPi;
            }
            // x stands for all three axes, and min stops the growth at 100. At 0.001 a frame from
            // 1 that takes some 99,000 frames, so a shorter run takes this branch each time.
            if (p.scale.x != 100.0f) p.scale = Vec3(1, 1, 1) * std::min(100.0f, p.scale.x + 0.001f * f);
            // At 1/30 a frame the age reaches 1000 after about 30,000 frames. Until then alpha is
            // 1 and the colour keeps its value, though the product is still computed.
            p.alpha = p.age <= 1000.0f ? 1.0f : 0.0f;
            p.colour = p.colour * p.alpha;
            Mat4 r[3], s, t;
            for (int k = 0; k < 3; ++k) MatrixRotationAxis(r[k], p.axis[k], p.angle[k]);
            MatrixScaling(s, p.scale);
            MatrixTranslation(t, p.position);
            // second is the identity here, yet it is multiplied all the same, so that each
            // particle costs five matrix products. The translation comes last, so that rotation
            // and scale act about the particle's own centre and leave its position alone.
            p.world = r[2] * r[1] * r[0] * s * p.second * t;
            benchmark::DoNotOptimize(p.world);
        }
    }
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(kEmitters * kParticles),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleFrameFloor)->Unit(benchmark::kMillisecond);

Vec3 Centre(int column, int row) { return {AI::CellCentreX(column), 0.0f, AI::CellCentreZ(row)}; }

// 0: an open diagonal; 1: a goal walled in, which exhausts the cap.
void BM_PathSearch(benchmark::State& state) {
    auto* ai = AI::zeAIManager::GetInstance();
    AI::zeFollowPathSettings settings;
    zeInstance node(L"node", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(150, 100));
    auto* entity = dynamic_cast<AI::zeFollowPath*>(ai->CreateFollowPath(L"e", &settings, &node, nullptr, 0, nullptr));
    // The wall is the edge of a square from column 195 to 205 and row 95 to 105, with the goal
    // (200, 100) in the middle and the start outside at column 150. Four marks for each of 11
    // steps make 44 marks on 40 cells, the corners being marked twice.
    if (state.range(0) == 1)
        for (int k = -5; k <= 5; ++k)
            for (const AI::zeCell c : {AI::zeCell{200 + k, 95}, AI::zeCell{200 + k, 105}, AI::zeCell{195, 100 + k},
                                       AI::zeCell{205, 100 + k}}) {
                const Vec3 p = Centre(c.column, c.row);
                ai->MarkObstacle(nullptr, &p, 0, 6, 0);
            }
    const Vec3 start = state.range(0) == 1 ? Centre(150, 100) : Centre(10, 10);
    const Vec3 goal = state.range(0) == 1 ? Centre(200, 100) : Centre(240, 240);
    std::size_t allocations = 0;
    int answer = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        answer = ai->FindRoute(*entity, start, goal, 1);
        allocations += AllocationCount() - before;
    }
    state.counters["answer"] = answer;
    // A total over all iterations, unlike the per-frame averages above: 0 means that not one
    // search allocated.
    state.counters["allocations"] = static_cast<double>(allocations);
    // Shut down while node, on which the entity was created, still exists.
    ai->Shutdown();
    if (auto* root = ::Zelta::Zelta::PeekInstance()) root->Shutdown();
}
BENCHMARK(BM_PathSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Twenty entities on a ring each planning across it to the opposite side, through each other's
// reservations: searches, path building and reservation grids; reported.
void BM_CrossingPlans(benchmark::State& state) {
    auto* ai = AI::zeAIManager::GetInstance();
    AI::zeFollowPathSettings settings;
    settings.lengthValue = 1000;
    constexpr int kEntities = 20;
    std::vector<std::unique_ptr<zeInstance>> nodes;
    std::vector<AI::zeFollowPath*> entities;
    std::vector<Vec3> goals;
    for (int k = 0; k < kEntities; ++k) {
        // The entities stand on a circle of radius 40 cells about column 200, row 120, and each
        // goal is the place mirrored through that centre. Entity 0 stands at (240, 120) and goes
        // to 400 - 240 = 160, 240 - 120 = 120; entity 5 goes from (200, 160) to (200, 80).
        const float a = 6.2831853f * static_cast<float>(k) / kEntities;
        const int c = 200 + static_cast<int>(std::lround(40.0f * std::cos(a)));
        const int r = 120 + static_cast<int>(std::lround(40.0f * std::sin(a)));
        // Held by pointer, so that a node keeps its address while the vector grows: the entity
        // made below is given that address.
        nodes.push_back(std::make_unique<zeInstance>(L"n", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Centre(c, r)));
        nodes.back()->SetDirection(-std::cos(a), 0, -std::sin(a));
        entities.push_back(dynamic_cast<AI::zeFollowPath*>(ai->CreateFollowPath(
            L"crosser " + std::to_wstring(k), &settings, nodes.back().get(), nullptr, 0, nullptr)));
        entities.back()->SetEnabled(0);
        goals.push_back(Centre(400 - c, 240 - r));
    }
    int planned = 0;
    for (auto _ : state) {
        // Started again in each pass, so the counter shows the sum of the twenty answers of the
        // last pass, not of the whole run.
        planned = 0;
        for (int k = 0; k < kEntities; ++k)
            planned += entities[static_cast<size_t>(k)]->PlanTo(goals[static_cast<size_t>(k)]);
    }
    state.counters["planned"] = planned;
    ai->Shutdown();
    if (auto* root = ::Zelta::Zelta::PeekInstance()) root->Shutdown();
}
BENCHMARK(BM_CrossingPlans)->Unit(benchmark::kMillisecond);

// Visiting 5000 positions reading both layers and computing the estimate.
void BM_PathSearchFloor(benchmark::State& state) {
    // Both layers are all zero, so no position is skipped below and the estimate is computed for
    // each of the 5000.
    std::vector<std::uint16_t> a(AI::kGridCells, 0), b(AI::kGridCells, 0);
    std::vector<float> estimate(AI::kGridCells, 0);
    for (auto _ : state) {
        int visited = 0;
        // Positions come in runs of nine: 555 full runs make 4995, and the last run stops after
        // five more. The inner loop needs its own check for that; without it 5004 would be
        // visited.
        for (int cell = 0; visited < 5000; cell += 9)
            for (int k = 0; k < 9 && visited < 5000; ++k, ++visited) {
                const int i = (cell + k) % AI::kGridCells;
                const int c = i % AI::kGridColumns, r = i / AI::kGridColumns;
                if (a[static_cast<size_t>(i)] != 0 || b[static_cast<size_t>(i)] != 0) continue;
                // The distance is taken to (240, 240), the goal of the open-diagonal search.
                const float dc = static_cast<float>(240 - c), dr = static_cast<float>(240 - r);
                estimate[static_cast<size_t>(i)] = std::sqrt(dc * dc + dr * dr) + static_cast<float>(k);
            }
        benchmark::DoNotOptimize(estimate.data());
    }
}
BENCHMARK(BM_PathSearchFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
