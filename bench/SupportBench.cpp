// Supports on the recording device over a 257 x 257 height field. The changed-piece pass over a
// 100-piece wood coaster (every piece re-shaped, its supports generated), beside the floor of
// building as many set-20 primitives straight through the mesh manager at the same spots; and
// one probed support in a park of 2000 pieces, beside a plain loop of the same line-box tests
// over a flat array of boxes; a drag of one selected support among 10 coasters of 200 supports
// beside the same among one coaster of 20.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchGame.h"
#include "engine/core/Instance.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/InputManagerPlatform.h"
#include "engine/framework/VirtualPad.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/SplineManager.h"
#include "engine/terrain/Terrain.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/PlayMode.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "sys/math/Math.h"

// The game's state as the benchmarks set it up.
class zeGameInspector {
public:
    explicit zeGameInspector(zeGame& game) : g(game) {}
    std::vector<zeGame::zeCoaster*>& Coasters() { return g.m_CoasterList; }
    std::vector<zeGame::zeTrackPreset*>& Presets() { return g.m_TrackPresets; }
    std::int32_t& CurrentCoaster() { return g.m_CurrentCoaster; }
    Zelta::zeITerrain*& Terrain() { return g.m_Terrain; }
    const std::vector<zeGame::zeSupportPrimitiveDesc*>& Sets() { return g.m_SupportPrimitiveSets; }
    std::uint8_t& EditingEnabled() { return g.m_EditingEnabled; }
    std::uint8_t& SupportEditing() { return g.m_SupportEditing; }

private:
    zeGame& g;
};

namespace {

using Zelta::Vec3;

// 257 x 257 heights 4 apart, rolling; rays are walked down a unit at a time.
class HeightField : public Zelta::zeITerrain {
public:
    static constexpr int kSide = 257;
    static constexpr float kSpacing = 4.0f;
    HeightField() : m_Heights(kSide * kSide) {
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                m_Heights[static_cast<std::size_t>(z * kSide + x)] =
                    20.0f + 10.0f * std::sin(static_cast<float>(x) * 0.05f) * std::cos(static_cast<float>(z) * 0.07f);
    }
    float Height(float x, float z) const {
        const float gx = std::clamp(x / kSpacing + kSide / 2, 0.0f, kSide - 1.001f);
        const float gz = std::clamp(z / kSpacing + kSide / 2, 0.0f, kSide - 1.001f);
        const int ix = static_cast<int>(gx), iz = static_cast<int>(gz);
        const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
        auto at = [&](int a, int b) { return m_Heights[static_cast<std::size_t>(b * kSide + a)]; };
        const float top = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * fx;
        const float bottom = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * fx;
        return top + (bottom - top) * fz;
    }
    int GetHeightAt(float* h, float* slope, float x, float z, Vec3*) override {
        if (h) *h = Height(x, z);
        if (slope) *slope = 0.0f;
        return 1;
    }
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay& ray) override {
        result->hit = 0;
        const Vec3 d = ray.end - ray.start;
        const float length = sys::math::Vec3Length(d);
        for (float t = 0.0f; t <= length; t += 1.0f) {
            const Vec3 p = ray.start + d * (t / length);
            if (p.y > Height(p.x, p.z)) continue;
            result->hit = 1;
            result->position = Vec3(p.x, Height(p.x, p.z), p.z);
            break;
        }
        return result;
    }

private:
    std::vector<float> m_Heights;
};

// The started game with coasters of straight 30-unit pieces along +z at height 120.
class Park {
public:
    Park() {
        zeGame::RegisterCreator();
        Zelta::Spline::GetSplineManager()->Init();
        game = StartEditorGame();
        inspect = std::make_unique<zeGameInspector>(*game);
        inspect->Terrain() = &terrain;
        inspect->Presets().push_back(
            new zeGame::zeTrackPreset({new zeGame::zeTrackNode(Vec3(0, 0, 0), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0),
                                       new zeGame::zeTrackNode(Vec3(0, 0, 30), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0)},
                                      0));
        preset = static_cast<std::int32_t>(inspect->Presets().size()) - 1;
    }
    ~Park() {
        inspect->Terrain() = nullptr;
        if (game) Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        // The scene the game opened goes with the engine; the next park's game must not clear it.
        Zelta::g_SceneTable = nullptr;
    }
    Park(const Park&) = delete;
    Park& operator=(const Park&) = delete;

    zeGame::zeCoaster* AddCoaster(std::int32_t style, int pieces, float x) {
        auto* coaster = new zeGame::zeCoaster();
        coaster->m_Settings.m_TrackStyle = style;
        inspect->Coasters().push_back(coaster);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(x, 120, -1.5f * static_cast<float>(pieces) * 10.0f);
        for (int i = 0; i < pieces; ++i)
            game->AddTrackPiece(L"Piece " + std::to_wstring(i), preset, 0, 0, i == 0 ? &placement : nullptr, 0, 0,
                                nullptr);
        nodes.push_back(std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1),
                                                            Vec3(0, 0, 0), 0, Vec3(0, 0, 0)));
        auto* follower = new Zelta::Spline::zeFollowSplineInstance();
        follower->target = nodes.back().get();
        coaster->m_PlacementNodeFollower = follower;
        coaster->m_SupportPlacementNode = nodes.back().get();
        Zelta::Spline::zeSplineList splines;
        for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) splines.push_back(piece->m_SegmentSpline);
        coaster->m_RideFollower = Zelta::Spline::GetSplineManager()->CreateFollowSpline(
            L"Ride Follower " + std::to_wstring(inspect->Coasters().size()), splines, {follower}, 0, 0, 0, 0, nullptr);
        return coaster;
    }

    BenchEngine engine;
    HeightField terrain;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    std::int32_t preset = 0;
    std::vector<std::unique_ptr<Zelta::zeInstance>> nodes;
};

void BM_GenerateWoodCoasterSupports(benchmark::State& state) {
    Park park;
    zeGame::zeCoaster* coaster = park.AddCoaster(6, 100, 0.0f);
    for (auto _ : state) park.game->RebuildChangedSupports(true, false);
    state.counters["supports"] = static_cast<double>(coaster->m_SupportPieceList.size());
}
BENCHMARK(BM_GenerateWoodCoasterSupports)->Unit(benchmark::kMillisecond);

// The floor: the same set-20 cylinders (with their lattice) built as primitives at the same
// spots straight through the mesh manager.
void BM_GenerateWoodCoasterSupportsFloor(benchmark::State& state) {
    Park park;
    zeGame::zeCoaster* coaster = park.AddCoaster(6, 100, 0.0f);
    // The game may have opened its scene with a coaster of its own: ours is the last.
    const auto index = static_cast<std::int32_t>(park.inspect->Coasters().size()) - 1;
    for (std::int32_t j = 0; j < 100; ++j) park.game->RebuildTrackPieceSupports(index, j);
    struct Spot {
        Vec3 at;
        const Zelta::Mesh::zePrimitiveDesc* group;
    };
    std::vector<Spot> spots;
    for (zeGame::zeSupportPiece* support : coaster->m_SupportPieceList)
        spots.push_back(
            {support->m_Markers[zeGame::kMarkerNormal]->GetPosition(), support->m_PrimitiveDesc->m_Groups[0]});
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    std::size_t cylinders = 0;
    for (auto _ : state) {
        std::vector<Zelta::Mesh::zeIPrimitive*> made;
        std::vector<std::unique_ptr<Zelta::Mesh::zePrimitiveDesc>> descs;
        cylinders = 0;
        for (std::size_t s = 0; s < spots.size(); ++s) {
            const Zelta::Mesh::zePrimitiveDesc& group = *spots[s].group;
            std::vector<Zelta::Mesh::zePrimitiveDataDesc*> shapes;
            for (auto* shape : group.shapes)
                shapes.push_back(new Zelta::Mesh::zeCylinderDesc(*dynamic_cast<Zelta::Mesh::zeCylinderDesc*>(shape)));
            cylinders += shapes.size();
            descs.push_back(std::make_unique<Zelta::Mesh::zePrimitiveDesc>(group.name, shapes, group.levels,
                                                                           group.materialName, group.uvKind));
            std::vector<Zelta::Mesh::zePrimitiveDesc*> parts{descs.back().get()};
            made.push_back(meshes->CreatePrimitiveParts(L"Floor " + std::to_wstring(s), spots[s].at, Vec3(0, 0, 0),
                                                        parts, nullptr, 0, nullptr));
        }
        for (Zelta::Mesh::zeIPrimitive* primitive : made)
            if (primitive) meshes->DeletePrimitive(primitive, 0);
        for (auto& desc : descs)
            for (auto* shape : desc->shapes) delete shape;
    }
    state.counters["cylinders"] = static_cast<double>(cylinders);
}
BENCHMARK(BM_GenerateWoodCoasterSupportsFloor)->Unit(benchmark::kMillisecond);

// Twenty coasters of a hundred pieces, side by side; a support of set 9 whose first leg passes
// every track and then meets a blocker, so that nothing is built: the probes alone.
void BM_ProbedSupportInAPark(benchmark::State& state) {
    Park park;
    for (int c = 0; c < 20; ++c) park.AddCoaster(0, 100, -400.0f + 40.0f * static_cast<float>(c));
    zeGame::zeCoaster* coaster = park.inspect->Coasters().back();
    Zelta::zeInstance blocker(L"Blocker", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
    blocker.SetBoundingBox({{550, 0, -50}, {650, 50, 50}});
    g_SupportBlockers = {&blocker};
    zeGame::zePlacement placement;
    placement.m_Position = Vec3(600.0f, 200.0f, 0.0f);
    for (auto _ : state) park.game->BuildSupports(9, nullptr, L"Probed", 0, &placement, 1, -1, -1);
    g_SupportBlockers.clear();
    state.counters["supports"] = static_cast<double>(coaster->m_SupportPieceList.size());
}
BENCHMARK(BM_ProbedSupportInAPark)->Unit(benchmark::kMicrosecond);

// The baseline: the same line-box test of one leg against 2000 boxes in a flat array.
void BM_ProbedSupportInAParkFloor(benchmark::State& state) {
    std::vector<Zelta::BoundingBox> boxes;
    for (int c = 0; c < 20; ++c)
        for (int p = 0; p < 100; ++p) {
            const float x = -400.0f + 40.0f * static_cast<float>(c), z = -1500.0f + 30.0f * static_cast<float>(p);
            boxes.push_back({{x - 5, 115, z}, {x + 5, 125, z + 30}});
        }
    const Vec3 leg(610, 195.8f, 0);
    for (auto _ : state) {
        int hits = 0;
        for (const Zelta::BoundingBox& box : boxes)
            hits += sys::math::IntersectLineBox(box.min, box.max, leg, Vec3(0, -1, 0)) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ProbedSupportInAParkFloor)->Unit(benchmark::kMicrosecond);


// One selected support dragged back and forth along its track, a step a frame, among range(0)
// coasters of range(1) supports each (the first one's middle support is the one selected).
void DragOneSupport(benchmark::State& state) {
    Park park;
    const int coasters = static_cast<int>(state.range(0)), supports = static_cast<int>(state.range(1));
    zeGame::zeCoaster* first = nullptr;
    std::int32_t firstIndex = 0;
    for (int c = 0; c < coasters; ++c) {
        const float x = 40.0f * static_cast<float>(c);
        zeGame::zeCoaster* coaster = park.AddCoaster(0, 100, x);
        if (!first) {
            first = coaster;
            firstIndex = park.inspect->CurrentCoaster();
        }
        for (int i = 0; i < supports; ++i) {
            zeGame::zePlacement placement;
            placement.m_Position = Vec3(x, 120.0f, -1450.0f + 2900.0f * static_cast<float>(i) / supports);
            park.game->BuildSupports(0, nullptr, L"Dragged " + std::to_wstring(i), 0, &placement, 0, -1, -1);
        }
        if (static_cast<int>(coaster->m_SupportPieceList.size()) != supports) {
            state.SkipWithError("a support was not built");
            return;
        }
    }
    park.inspect->CurrentCoaster() = firstIndex;
    zeGame::zeSupportPiece* selected = first->m_SupportPieceList[static_cast<std::size_t>(supports / 2)];
    park.game->SelectSupportPiece(selected, 1);
    park.inspect->EditingEnabled() = 1;
    park.inspect->SupportEditing() = 1;
    g_MouseOutsideView = 0;
    auto* input = Zelta::Input::zeInputManager::GetInstance();
    if (!input->IsInitialised()) input->Init();
    Zelta::zeVirtualPad* pad = input->GetPadState(0);
    if (!pad) {
        state.SkipWithError("no pad");
        return;
    }
    pad->m_MouseX = pad->m_MouseY = 0.5f;
    pad->m_Buttons[19] = 1;
    park.game->UpdateSupportManipulation();  // the press frame
    // Measured on the support's follower: the park has no marker meshes here.
    const float from = selected->m_Follower ? selected->m_Follower->GetDistance() : 0.0f;
    pad->m_MouseY = 0.49f;
    park.game->UpdateSupportManipulation();
    if (!selected->m_Follower || selected->m_Follower->GetDistance() == from) {
        state.SkipWithError("the support does not move");
    } else {
        int step = 0;
        for (auto _ : state) {
            pad->m_MouseY = (step++ & 1) ? 0.49f : 0.5f;
            park.game->UpdateSupportManipulation();
        }
    }
    park.inspect->SupportEditing() = 0;
}

void BM_DragOneSupport(benchmark::State& state) {
    DragOneSupport(state);
    // After the game, which lets go of its controllers first.
    delete Zelta::Input::zeInputManager::PeekInstance();
}
BENCHMARK(BM_DragOneSupport)->Args({1, 20})->Args({10, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
