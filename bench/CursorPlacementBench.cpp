// The pending placement on the recording device: one pending-drag frame of an object held with
// Ctrl (pick pass and path-edge search) over 2,000 items and 50 paths of 40 pieces beside the same
// frame over 20 items and one path; the path-edge search of FindSnapTarget over those 2,000
// segments beside the same ten-point sample tests on flat arrays; and placing a library bench and
// deleting one in a scene of 2,000 items beside a scene of 20.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchGame.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/InputManagerPlatform.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/SceneItem.h"
#include "engine/project/TrainFile.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/bridge/LibraryRequest.h"
#include "game/core/Placement.h"
#include "game/editing/SceneItemSelection.h"
#include "game/track/Coaster.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

class zeGameInspector {
public:
    explicit zeGameInspector(zeGame& game) : g(game) {}
    std::vector<zeGame::zeCoaster*>& Coasters() { return g.m_CoasterList; }
    std::vector<zeGame::zeTrackPreset*>& Presets() { return g.m_TrackPresets; }
    std::int32_t& CurrentCoaster() { return g.m_CurrentCoaster; }
    std::uint8_t& EditingEnabled() { return g.m_EditingEnabled; }
    std::uint8_t& SupportEditing() { return g.m_SupportEditing; }
    Zelta::Vec2& PlaceCursor() { return g.m_PlaceCursor; }
    std::int32_t& PlaceDelayFrames() { return g.m_PlaceDelayFrames; }
    std::vector<Zelta::SceneItem*>& PendingItems() { return g.m_PendingItems; }

private:
    zeGame& g;
};

namespace {

using Zelta::Vec3;

// The started editor game with `paths` paths of `pieces` straight 30-unit pieces, side by side
// 100 apart, a scene of `items` items of which the first is held pending, and Ctrl down with the
// cursor over the first path's middle.
class Park {
public:
    Park(int paths, int pieces, int items) {
        sys::input::SetInputSource(&keys);
        keys.SetKeys({sys::input::VK_CONTROL});
        Zelta::g_AppActive = 1;
        zeGame::RegisterCreator();
        Zelta::Spline::GetSplineManager()->Init();
        scene = new Zelta::SceneRecord();
        for (int i = 0; i < items; ++i) scene->items.push_back(new Zelta::SceneItem());
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        game = StartEditorGame();
        inspect = std::make_unique<zeGameInspector>(*game);
        inspect->Presets().push_back(
            new zeGame::zeTrackPreset({new zeGame::zeTrackNode(Vec3(0, 0, 0), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0),
                                       new zeGame::zeTrackNode(Vec3(0, 0, 30), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0)},
                                      0));
        const std::int32_t preset = static_cast<std::int32_t>(inspect->Presets().size()) - 1;
        for (int c = 0; c < paths; ++c) {
            auto* coaster = new zeGame::zeCoaster();
            coaster->m_Settings.m_TrackStyle = -1;
            inspect->Coasters().push_back(coaster);
            inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
            zeGame::zePlacement placement;
            placement.m_Position = Vec3(100.0f * c, 20, 0);
            for (int i = 0; i < pieces; ++i)
                game->AddTrackPiece(L"Path " + std::to_wstring(c) + L" " + std::to_wstring(i), preset, 0, 0,
                                    i == 0 ? &placement : nullptr, 0, i == 0 ? 1 : 0, nullptr);
        }
        game->SelectTrackPiece(nullptr, 1, 1);
        if (inspect->SupportEditing()) game->ToggleSupportEditing();
        inspect->EditingEnabled() = 1;
        g_MouseOutsideView = 0;
        game->AddToPlacementSelection(reinterpret_cast<std::intptr_t>(scene->items[0]));
        input = Zelta::Input::zeInputManager::GetInstance();
        pad = input->GetPadState(0);
        pad->m_MouseX = pad->m_MouseY = 0.5f;
        camera = game->GetEditorCamera();
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        // Straight down over the first path, a little beside its line.
        camera->SetPosition(8, 1000, 15.0f * pieces);
        const Vec3 down(0, 1.5707963f, 0);
        camera->SetRotation(&down);
        at = Vec3(8, 20, 15.0f * pieces);
    }
    ~Park() {
        if (game) Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        delete Zelta::Input::zeInputManager::PeekInstance();
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        Zelta::g_SceneTable = nullptr;
        Zelta::ReleaseSceneRecord(scene);
        sys::input::SetInputSource(nullptr);
    }
    Park(const Park&) = delete;
    Park& operator=(const Park&) = delete;

    // One hover frame: the cursor steps back and forth by a hair.
    void Frame() {
        flip = !flip;
        pad->m_PreviousMouseX = pad->m_MouseX;
        pad->m_MouseX = flip ? 0.5f : 0.5001f;
        game->UpdateObjectManipulation();
    }

    BenchEngine engine;
    sys::input::ScriptedInput keys;
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    Zelta::Input::zeInputManager* input = nullptr;
    Zelta::zeVirtualPad* pad = nullptr;
    Zelta::zeICamera* camera = nullptr;
    Vec3 at;
    bool flip = false;
};

void BM_PendingDragFrame(benchmark::State& state) {
    const bool large = state.range(0) != 0;
    Park park(large ? 50 : 1, 40, large ? 2000 : 20);
    park.Frame();
    for (auto _ : state) park.Frame();
}
BENCHMARK(BM_PendingDragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FindSnapTargetEdges(benchmark::State& state) {
    Park park(50, 40, 20);
    // Beside the last path, so that every other path's boxes are passed over and one is searched.
    const Vec3 at(100.0f * 49 + 8.0f, 20.0f, 600.0f);
    for (auto _ : state) {
        Vec3 point, direction;
        benchmark::DoNotOptimize(park.game->FindSnapTarget(point, direction, nullptr, at));
    }
}
BENCHMARK(BM_FindSnapTargetEdges)->Unit(benchmark::kMicrosecond);

// The same search's arithmetic on flat arrays: per segment a box test on x and z, and for the one
// that contains the point the ten coarse sample distances.
void BM_FindSnapTargetEdgesBaseline(benchmark::State& state) {
    Park park(50, 40, 20);
    struct Segment {
        float minX, minZ, maxX, maxZ;
        Vec3 samples[10];
    };
    std::vector<Segment> segments;
    for (zeGame::zeCoaster* coaster : park.inspect->Coasters())
        for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) {
            Segment s{};
            if (Zelta::zeIInstance* loft = piece->m_MeshInstance) {
                const Zelta::BoundingBox& box = *loft->GetBoundingBox();
                s = {box.min.x, box.min.z, box.max.x, box.max.z, {}};
            }
            Zelta::Spline::zeISplineNode* node = piece->m_SegmentSpline ? piece->m_SegmentSpline->GetNode(0) : nullptr;
            const std::int32_t steps = node ? node->GetStepCount() : 0;
            for (int k = 0; k < 10 && steps >= 10; ++k) s.samples[k] = node->GetStep(k * (steps / 10) + steps / 20)->position;
            segments.push_back(s);
        }
    const Vec3 at(100.0f * 49 + 8.0f, 20.0f, 600.0f);
    for (auto _ : state) {
        int near = 0;
        for (const Segment& s : segments) {
            if (at.x < s.minX || at.x > s.maxX || at.z < s.minZ || at.z > s.maxZ) continue;
            for (const Vec3& p : s.samples) near += std::hypot(p.x - at.x, p.z - at.z) < 50.0f ? 1 : 0;
        }
        benchmark::DoNotOptimize(near);
    }
}
BENCHMARK(BM_FindSnapTargetEdgesBaseline)->Unit(benchmark::kMicrosecond);

// The started editor game's own scene holding `items` library benches, each placed as a click in
// the view places it: the library's click handler called again with the same item.
class BenchScene {
public:
    explicit BenchScene(std::size_t items) {
        zeGame::RegisterCreator();
        Zelta::Spline::GetSplineManager()->Init();
        game = StartEditorGame();
        inspect = std::make_unique<zeGameInspector>(*game);
        files.emplace_back(L"System\\Architectural\\Architectural1\\Bench.cvnscn");
        files.back().m_Name = L"Bench";
        scene = Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current] : nullptr;
        first = scene ? scene->items.size() : 0;
        while (scene && scene->items.size() < items) Place();
    }
    ~BenchScene() {
        if (game) Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        Zelta::g_SceneTable = nullptr;
    }
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;

    // One more bench: the one at the cursor stays where it is and a new one follows the cursor.
    void Place() {
        inspect->PlaceDelayFrames() = 0;
        zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&files)};
        game->PlaceCustomScenery(reinterpret_cast<std::intptr_t>(&request));
    }
    // The oldest bench placed after the scene's own items.
    void DeleteOne() { DeleteSceneItem(scene->items[first]); }

    BenchEngine engine;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    std::vector<Zelta::zeTrainFile> files;
    Zelta::SceneRecord* scene = nullptr;
    std::size_t first = 0;
};

// One placement and one deletion an iteration, so that the scene keeps its size.
void BM_PlaceAndDeleteItem(benchmark::State& state) {
    BenchScene park(static_cast<std::size_t>(state.range(0)));
    if (!park.scene || park.scene->items.size() < static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("no scene");
        return;
    }
    for (auto _ : state) {
        park.Place();
        park.DeleteOne();
    }
    state.counters["items"] = static_cast<double>(park.scene->items.size());
}
BENCHMARK(BM_PlaceAndDeleteItem)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
