// Supports on the recording device over a 257 x 257 height field. The changed-piece pass over a
// 100-piece wood coaster (every piece re-shaped, its supports generated), beside the floor of
// building as many set-20 primitives straight through the mesh manager at the same spots; a piece
// appended to a wood coaster of 10 and of 1,000 pieces carrying their generated supports, and its
// supports generated, beside the floor of building that piece's spline, loft and instance and its
// supports' primitives straight through the managers holding the same coaster; and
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
#include "BenchTerrain.h"
#include "engine/core/Instance.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/InputManagerPlatform.h"
#include "engine/framework/VirtualPad.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "engine/terrain/Terrain.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/PlayMode.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "game/track/TrackStyle.h"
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
    std::vector<std::int32_t>& TrackPaletteCodes() { return g.m_TrackPaletteCodes; }
    const std::vector<zeGame::zeTrackStyle*>& Styles() { return g.m_TrackStyles; }

private:
    zeGame& g;
};

namespace {

using Zelta::Vec3;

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

    // Centred on z = 0 unless `startZ` says where it starts.
    zeGame::zeCoaster* AddCoaster(std::int32_t style, int pieces, float x, const float* startZ = nullptr) {
        auto* coaster = new zeGame::zeCoaster();
        coaster->m_Settings.m_TrackStyle = style;
        inspect->Coasters().push_back(coaster);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(x, 120, startZ ? *startZ : -1.5f * static_cast<float>(pieces) * 10.0f);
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
    BenchHeightField terrain;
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

// A wood coaster of `pieces` pieces with the supports the changed-piece pass generates under each,
// its last piece selected, so that the palette's piece is appended after it. Every coaster ends at
// the same spot, so that the appended piece and its supports are the same whatever the length.
class WoodCoaster {
public:
    static constexpr float kEnd = 150.0f;
    explicit WoodCoaster(int pieces) {
        const float start = kEnd - 30.0f * static_cast<float>(pieces);
        coaster = park.AddCoaster(6, pieces, 0.0f, &start);
        park.inspect->TrackPaletteCodes() = {park.preset};
        park.game->RebuildChangedSupports(true, false);
        park.game->SelectTrackPiece(coaster->m_TrackPieceList.back(), 1, 1);
    }
    // The palette's piece after the last, and the next changed-piece pass: the new piece is lofted
    // again and its supports generated. Kept whole, so that a profile shows the timed work apart.
    [[gnu::noinline]] void Append() {
        park.game->AppendTrackPiece(0);
        park.game->RebuildChangedSupports(false, false);
    }
    // The appended piece goes again with its supports; the last piece is selected again.
    void Remove() { park.game->RemoveTrackPiece(nullptr, 1); }
    // The cylinders of the supports from `from` on.
    std::size_t NewCylinders(std::size_t from) const {
        std::size_t cylinders = 0;
        for (std::size_t s = from; s < coaster->m_SupportPieceList.size(); ++s)
            for (const Zelta::Mesh::zePrimitiveDesc* group : coaster->m_SupportPieceList[s]->m_PrimitiveDesc->m_Groups)
                cylinders += group->shapes.size();
        return cylinders;
    }

    Park park;
    zeGame::zeCoaster* coaster = nullptr;
};

void BM_AppendPieceWithSupports(benchmark::State& state) {
    WoodCoaster wood(static_cast<int>(state.range(0)));
    const std::size_t pieces = wood.coaster->m_TrackPieceList.size();
    const std::size_t supports = wood.coaster->m_SupportPieceList.size();
    for (auto _ : state) {
        wood.Append();
        state.PauseTiming();
        if (wood.coaster->m_TrackPieceList.size() != pieces + 1) {
            state.SkipWithError("no piece was appended");
            break;
        }
        state.counters["new supports"] = static_cast<double>(wood.coaster->m_SupportPieceList.size() - supports);
        state.counters["cylinders"] = static_cast<double>(wood.NewCylinders(supports));
        wood.Remove();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["supports"] = static_cast<double>(supports);
}
BENCHMARK(BM_AppendPieceWithSupports)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor: the appended piece's spline, loft and instance and its supports' primitives and
// instances, made straight through the managers, which hold the same coaster and supports.
void BM_AppendPieceWithSupportsFloor(benchmark::State& state) {
    WoodCoaster wood(static_cast<int>(state.range(0)));
    // Where one append puts the piece and its supports, and their shapes.
    const std::size_t before = wood.coaster->m_SupportPieceList.size();
    wood.Append();
    Zelta::Spline::zeISpline* appended = wood.coaster->m_TrackPieceList.back()->m_SegmentSpline;
    const Vec3 start = appended->GetNode(0)->GetPosition(), end = appended->GetNode(1)->GetPosition();
    struct Spot {
        Vec3 at, rotation;
        std::vector<const Zelta::Mesh::zePrimitiveDesc*> groups;
    };
    std::vector<Spot> spots;
    for (std::size_t s = before; s < wood.coaster->m_SupportPieceList.size(); ++s) {
        const zeGame::zeSupportPiece& support = *wood.coaster->m_SupportPieceList[s];
        const auto* data =
            dynamic_cast<const Zelta::Mesh::zePrimitiveMeshData*>(support.m_Primitive->GetMeshGroup(0)->GetMeshData());
        Spot spot{data->GetPosition(), data->GetRotation(), {}};
        for (const Zelta::Mesh::zePrimitiveDesc* group : support.m_PrimitiveDesc->m_Groups)
            spot.groups.push_back(group);
        spots.push_back(std::move(spot));
    }
    std::vector<std::unique_ptr<Zelta::Mesh::zePrimitiveDesc>> descs;
    std::vector<std::vector<Zelta::Mesh::zePrimitiveDesc*>> parts;
    for (const Spot& spot : spots) {
        parts.emplace_back();
        for (const Zelta::Mesh::zePrimitiveDesc* group : spot.groups) {
            std::vector<Zelta::Mesh::zePrimitiveDataDesc*> shapes;
            for (auto* shape : group->shapes)
                shapes.push_back(new Zelta::Mesh::zeCylinderDesc(*dynamic_cast<Zelta::Mesh::zeCylinderDesc*>(shape)));
            descs.push_back(std::make_unique<Zelta::Mesh::zePrimitiveDesc>(group->name, shapes, group->levels,
                                                                           group->materialName, group->uvKind));
            parts.back().push_back(descs.back().get());
        }
    }
    wood.Remove();

    const zeGame::zeTrackLoftDesc& loftDesc = *wood.park.inspect->Styles()[6]->m_LoftDescs[0];
    auto* splines = Zelta::Spline::GetSplineManager();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    const Vec3 zero(0, 0, 0);
    int serial = 0;
    for (auto _ : state) {
        const std::wstring name = L"Floor " + std::to_wstring(serial++);
        Zelta::Spline::zeISpline* spline = splines->CreateSpline(name + L" Spline", &zero, &zero, 0, nullptr);
        spline->CreateNode(L"0", &start, &zero, 21, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
        spline->CreateNode(L"1", &end, &zero, 21, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
        spline->Build();
        Zelta::Mesh::zeILoft* loft = meshes->CreateLoftParts(name, spline->GetName(), loftDesc.m_LoftDescs, 0, nullptr);
        Zelta::zeIInstance* instance = loft->CreateInstance(name + L" Instance", zero, Vec3(1, 1, 1), zero, 0);
        std::vector<Zelta::Mesh::zeIPrimitive*> made;
        for (std::size_t s = 0; s < spots.size(); ++s) {
            const std::wstring base = name + L" Support " + std::to_wstring(s);
            made.push_back(meshes->CreatePrimitiveParts(base, spots[s].at, spots[s].rotation, parts[s], nullptr, 0,
                                                        nullptr, &wood.park.terrain));
            made.back()->CreateInstance(base + L" Instance", zero, Vec3(1, 1, 1), zero, 0);
        }
        state.PauseTiming();
        for (Zelta::Mesh::zeIPrimitive* primitive : made) meshes->DeletePrimitive(primitive, 0);
        loft->DeleteInstance(instance);
        meshes->DeleteLoft(loft, 0);
        splines->DeleteSpline(spline, 0);
        state.ResumeTiming();
    }
    for (auto& desc : descs)
        for (auto* shape : desc->shapes) delete shape;
    state.counters["new supports"] = static_cast<double>(spots.size());
    std::size_t cylinders = 0;
    for (const auto& desc : descs) cylinders += desc->shapes.size();
    state.counters["cylinders"] = static_cast<double>(cylinders);
}
BENCHMARK(BM_AppendPieceWithSupportsFloor)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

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
