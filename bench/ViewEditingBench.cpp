// Editing in the view on the recording device: an idle editing frame over 20 coasters of 100
// pieces and 500 scene items beside a loop reading every marker's position once; a click's tests
// over 2,000 markers beside the same ray-sphere tests in a plain loop; dragging one node of a
// 2,000-piece coaster beside the same drag on a 20-piece one.
#include <benchmark/benchmark.h>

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
#include "engine/project/InstanceObjects.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/spline/SplineManager.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/track/Coaster.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"

// The game's state as the benchmarks set it up.
class zeGameInspector {
public:
    explicit zeGameInspector(zeGame& game) : g(game) {}
    std::vector<zeGame::zeCoaster*>& Coasters() { return g.m_CoasterList; }
    std::vector<zeGame::zeTrackPreset*>& Presets() { return g.m_TrackPresets; }
    std::int32_t& CurrentCoaster() { return g.m_CurrentCoaster; }
    std::uint8_t& EditingEnabled() { return g.m_EditingEnabled; }
    std::uint8_t& RectActive() { return g.m_RectActive; }
    std::uint8_t& SupportEditing() { return g.m_SupportEditing; }
    std::int32_t& TransformMode() { return g.m_TransformMode; }

private:
    zeGame& g;
};

namespace {

using Zelta::Vec3;
constexpr int kLeft = 19;

// The started editor game with `coasters` styled coasters of `pieces` straight 30-unit pieces,
// side by side 100 apart at height 120, and a scene of `items` items; the camera looks along +z
// from behind them and the cursor rests at the view's centre.
class Park {
public:
    Park(int coasters, int pieces, int items) {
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
        for (int c = 0; c < coasters; ++c) {
            auto* coaster = new zeGame::zeCoaster();
            coaster->m_Settings.m_TrackStyle = 0;
            inspect->Coasters().push_back(coaster);
            inspect->CurrentCoaster() = c;
            zeGame::zePlacement placement;
            placement.m_Position = Vec3(100.0f * c, 120, 0);
            for (int i = 0; i < pieces; ++i)
                game->AddTrackPiece(L"Piece " + std::to_wstring(c) + L" " + std::to_wstring(i), preset, 0, 0,
                                    i == 0 ? &placement : nullptr, 0, i == 0 ? 1 : 0, nullptr);
        }
        game->SelectTrackPiece(nullptr, 1, 1);
        // Clearing with every marker hidden switched to support editing: back to the track's nodes.
        if (inspect->SupportEditing()) game->ToggleSupportEditing();
        inspect->EditingEnabled() = 1;
        g_MouseOutsideView = 0;  // the start's frame found no mouse over the view
        input = Zelta::Input::zeInputManager::GetInstance();
        pad = input->GetPadState(0);
        pad->m_MouseX = pad->m_MouseY = 0.5f;
        camera = game->GetEditorCamera();
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        camera->SetPosition(0, 500, -1000);
        const Vec3 up(0, -1.5f, 0);  // looking up, away from every marker
        camera->SetRotation(&up);
    }
    ~Park() {
        if (game) Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        delete Zelta::Input::zeInputManager::PeekInstance();
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        Zelta::g_SceneTable = nullptr;
        Zelta::ReleaseSceneRecord(scene);
    }
    Park(const Park&) = delete;
    Park& operator=(const Park&) = delete;

    std::vector<Zelta::zeIInstance*> Markers() const {
        std::vector<Zelta::zeIInstance*> markers;
        for (zeGame::zeCoaster* coaster : inspect->Coasters())
            for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList)
                markers.push_back(piece->m_Markers[zeGame::kMarkerNormal]);
        return markers;
    }
    void Frame() {
        game->UpdatePicking();
        game->UpdateCoasterEditing();
        game->UpdatePieceManipulation();
    }

    BenchEngine engine;
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    Zelta::Input::zeInputManager* input = nullptr;
    Zelta::zeVirtualPad* pad = nullptr;
    Zelta::zeICamera* camera = nullptr;
};

void BM_IdleEditingFrame(benchmark::State& state) {
    Park park(20, 100, 500);
    for (auto _ : state) park.Frame();
}
BENCHMARK(BM_IdleEditingFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleEditingFrameBaseline(benchmark::State& state) {
    Park park(20, 100, 500);
    const std::vector<Zelta::zeIInstance*> markers = park.Markers();
    for (auto _ : state) {
        Vec3 sum(0, 0, 0);
        for (Zelta::zeIInstance* marker : markers) sum = sum + marker->GetPosition();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_IdleEditingFrameBaseline)->Unit(benchmark::kMicrosecond);

// A click that meets none of the 2,000 markers (so it starts a rectangle, dropped again).
void BM_ClickOverMarkers(benchmark::State& state) {
    Park park(20, 100, 0);
    for (auto _ : state) {
        park.pad->m_PreviousButtons[kLeft] = 0;
        park.pad->m_Buttons[kLeft] = 1;
        park.game->UpdateCoasterEditing();
        park.inspect->RectActive() = 0;
    }
}
BENCHMARK(BM_ClickOverMarkers)->Unit(benchmark::kMicrosecond);

void BM_ClickOverMarkersBaseline(benchmark::State& state) {
    Park park(20, 100, 0);
    const std::vector<Zelta::zeIInstance*> markers = park.Markers();
    const Vec3 origin = park.camera->GetPosition();
    const Vec3 direction = *park.camera->GetDirection() * 10000.0f;
    for (auto _ : state) {
        int hits = 0;
        for (Zelta::zeIInstance* marker : markers) {
            float along = 0.0f;
            hits += sys::math::IntersectSphere(marker->GetPosition(), 10.0f, origin, direction, &along) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ClickOverMarkersBaseline)->Unit(benchmark::kMicrosecond);

// The same tests reaching the markers as the game stores them: coaster by coaster, piece by piece.
void BM_ClickOverMarkersBaselineByPiece(benchmark::State& state) {
    Park park(20, 100, 0);
    const Vec3 origin = park.camera->GetPosition();
    const Vec3 direction = *park.camera->GetDirection() * 10000.0f;
    for (auto _ : state) {
        int hits = 0;
        for (zeGame::zeCoaster* coaster : park.inspect->Coasters())
            for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) {
                float along = 0.0f;
                hits += sys::math::IntersectSphere(piece->m_Markers[zeGame::kMarkerNormal]->GetPosition(), 10.0f,
                                                   origin, direction, &along)
                            ? 1
                            : 0;
            }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ClickOverMarkersBaselineByPiece)->Unit(benchmark::kMicrosecond);

// One selected node of a coaster of range(0) pieces dragged back and forth, one step a frame.
void BM_DragOneNode(benchmark::State& state) {
    Park park(1, static_cast<int>(state.range(0)), 0);
    zeGame::zeCoaster* coaster = park.inspect->Coasters()[0];
    park.game->SelectTrackPiece(coaster->m_TrackPieceList[coaster->m_TrackPieceList.size() / 2], 1, 1);
    park.pad->m_Buttons[kLeft] = 1;
    park.game->UpdatePieceManipulation();  // the press frame
    int step = 0;
    for (auto _ : state) {
        park.pad->m_MouseX = (step++ & 1) ? 0.5f : 0.51f;
        park.game->UpdatePieceManipulation();
    }
}
BENCHMARK(BM_DragOneNode)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One selected node of a coaster of range(0) pieces turned by the mouse, up and down a step a frame.
void BM_TurnOneNode(benchmark::State& state) {
    Park park(1, static_cast<int>(state.range(0)), 0);
    zeGame::zeCoaster* coaster = park.inspect->Coasters()[0];
    park.inspect->TransformMode() = 1;
    park.game->SelectTrackPiece(coaster->m_TrackPieceList[coaster->m_TrackPieceList.size() / 2], 1, 1);
    park.pad->m_Buttons[kLeft] = 1;
    park.game->UpdatePieceManipulation();  // the press frame
    int step = 0;
    for (auto _ : state) {
        park.pad->m_MouseY = (step++ & 1) ? 0.5f : 0.51f;
        park.game->UpdatePieceManipulation();
    }
}
BENCHMARK(BM_TurnOneNode)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One selected item among range(0) placed items dragged back and forth, one step a frame.
void BM_DragOneItem(benchmark::State& state) {
    Park park(0, 0, static_cast<int>(state.range(0)));
    std::vector<std::unique_ptr<Zelta::zeInstance>> instances;
    for (std::size_t i = 0; i < park.scene->items.size(); ++i) {
        instances.push_back(std::make_unique<Zelta::zeInstance>(L"Item " + std::to_wstring(i), Vec3(1, 1, 1),
                                                                Vec3(0, 0, 0), 1, Vec3(10.0f * i, 20, 500)));
        park.scene->items[i]->m_Objects->m_Instance = instances.back().get();
    }
    // Filed as placed items are, so that a move refiles them.
    Zelta::SPT::zeIQuadTree* tree = Zelta::SPT::FindSceneQuadTree();
    if (tree)
        for (const auto& instance : instances) tree->InsertNode(instance.get());
    Zelta::g_SceneTable = &park.table;  // whatever table the start left current
    Zelta::SceneItem* selected = park.scene->items[park.scene->items.size() / 2];
    park.scene->SetItemSelected(*selected, 1);
    const Vec3 from = selected->m_Objects->m_Instance->GetPosition();
    park.pad->m_Buttons[kLeft] = 1;
    park.game->UpdateObjectManipulation();  // the press frame
    park.pad->m_MouseX = 0.51f;
    park.game->UpdateObjectManipulation();
    if (selected->m_Objects->m_Instance->GetPosition() == from) {
        state.SkipWithError("the item does not move");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        park.pad->m_MouseX = (step++ & 1) ? 0.51f : 0.5f;
        park.game->UpdateObjectManipulation();
    }
    if (tree)
        for (const auto& instance : instances) tree->RemoveNode(instance.get());
    for (Zelta::SceneItem* item : park.scene->items) item->m_Objects->m_Instance = nullptr;
}
BENCHMARK(BM_DragOneItem)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
