// Appending a palette piece on the recording device to coasters of 10, 100 and 1000 pieces with
// none or 200 supports, beside the floor of building the same piece's spline, loft and instance
// straight through the managers holding the same coaster. Each appended piece is removed again outside the timing, so the
// coaster keeps its length and the append always follows a selected last piece.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchGame.h"
#include "engine/core/Instance.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "game/track/TrackStyle.h"

// The game's state as the benchmarks set it up.
class zeGameInspector {
public:
    explicit zeGameInspector(zeGame& game) : g(game) {}
    std::vector<zeGame::zeCoaster*>& Coasters() { return g.m_CoasterList; }
    std::vector<zeGame::zeTrackPreset*>& Presets() { return g.m_TrackPresets; }
    std::vector<std::int32_t>& TrackPaletteCodes() { return g.m_TrackPaletteCodes; }
    std::int32_t& CurrentCoaster() { return g.m_CurrentCoaster; }

private:
    zeGame& g;
};

namespace {

using Zelta::Vec3;

// The started editor game with one styled coaster of straight 30-unit pieces at height 120, its
// ride follower and `supports` supports spread over all but its last piece.
class Track {
public:
    Track(int pieces, int supports) {
        zeGame::RegisterCreator();
        Zelta::Spline::GetSplineManager()->Init();
        game = StartEditorGame();
        inspect = std::make_unique<zeGameInspector>(*game);
        inspect->Presets().push_back(
            new zeGame::zeTrackPreset({new zeGame::zeTrackNode(Vec3(0, 0, 0), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0),
                                       new zeGame::zeTrackNode(Vec3(0, 0, 30), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0)},
                                      0));
        preset = static_cast<std::int32_t>(inspect->Presets().size()) - 1;
        inspect->TrackPaletteCodes() = {preset};
        coaster = new zeGame::zeCoaster();
        coaster->m_Settings.m_TrackStyle = 0;
        inspect->Coasters().push_back(coaster);
        // The game opened its scene with a coaster of its own: ours is the last.
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(0, 120, 0);
        // The first piece brings the coaster's start markers, as a coaster from the catalogue has.
        for (int i = 0; i < pieces; ++i)
            game->AddTrackPiece(L"Piece " + std::to_wstring(i), preset, 0, 0, i == 0 ? &placement : nullptr, 0,
                                i == 0 ? 1 : 0, nullptr);
        Zelta::Spline::zeSplineList splines;
        for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) splines.push_back(piece->m_SegmentSpline);
        auto* manager = Zelta::Spline::GetSplineManager();
        coaster->m_RideFollower = manager->CreateFollowSpline(L"Ride Follower", splines, {}, 0, 0, 0, 0, nullptr);
        for (int s = 0; s < supports; ++s) {
            Zelta::Spline::zeIFollowSpline* follower = manager->CreateFollowSpline(
                L"Support Follower " + std::to_wstring(s), splines, {}, s % (pieces - 1), 0, 0, 0, nullptr);
            coaster->m_SupportPieceList.push_back(
                new zeGame::zeSupportPiece(nullptr, nullptr, {}, 0, follower, {}, nullptr, 0.0f));
        }
    }
    ~Track() {
        if (game) Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        // The scene the game opened goes with the engine; the next track's game must not clear it.
        Zelta::g_SceneTable = nullptr;
    }
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    BenchEngine engine;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    zeGame::zeCoaster* coaster = nullptr;
    std::int32_t preset = 0;
};

void BM_AppendTrackPiece(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        track.game->AppendTrackPiece(0);
        state.PauseTiming();
        track.game->RemoveTrackPiece(nullptr, 1);
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(track.coaster->m_TrackPieceList.size());
}
BENCHMARK(BM_AppendTrackPiece)
    ->ArgsProduct({{10, 100, 1000}, {0, 200}})
    ->Unit(benchmark::kMicrosecond);

// The floor: the same piece's spline, loft and instance made straight through the managers, which
// hold the same coaster.
void BM_AppendTrackPieceFloor(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const zeGame::zeTrackLoftDesc& loftDesc = *track.game->GetTrackStyles()[0]->m_LoftDescs[0];
    auto* splines = Zelta::Spline::GetSplineManager();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    const Vec3 zero(0, 0, 0), start(0, 120, 0), end(0, 120, 30);
    int serial = 0;
    for (auto _ : state) {
        const std::wstring name = L"Floor " + std::to_wstring(serial++);
        Zelta::Spline::zeISpline* spline = splines->CreateSpline(name + L" Spline", &zero, &zero, 0, nullptr);
        spline->CreateNode(L"0", &start, &zero, 21, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
        spline->CreateNode(L"1", &end, &zero, 21, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
        spline->Build();
        Zelta::Mesh::zeILoft* loft = meshes->CreateLoftParts(name, spline->GetName(), loftDesc.m_LoftDescs, 0, nullptr);
        Zelta::zeIInstance* instance = loft->CreateInstance(name + L" Instance", zero, Vec3(1, 1, 1), zero, 0);
        state.PauseTiming();
        loft->DeleteInstance(instance);
        meshes->DeleteLoft(loft, 0);
        splines->DeleteSpline(spline, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppendTrackPieceFloor)
    ->ArgsProduct({{10, 100, 1000}, {0, 200}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
