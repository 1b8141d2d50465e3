// The scenery builder on the recording device: the preview fit (32 turns and box queries for each
// of 50 clipboard objects) beside a plain loop turning the same 1,600 boxes from flat arrays; and
// one hover frame of the builder's placement (the pick under the cursor and the grid snap's probe
// of a new cell) over the started editor game with 2,000 built items beside the same on 20.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchEngine.h"
#include "BenchGame.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/InputManagerPlatform.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorCallbackHolders.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/EditorToolState.h"
#include "game/builder/SceneryBuilder.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"

// Two builder jobs are timed here: fitting the preview around a full clipboard, and placing an
// object under a moving cursor. PreviewWorld needs only a scene table and a builder, whose
// clipboard it fills with boxes of growing width before FitPreview is called. HoverPark starts the
// whole game, commits one box through the builder, copies its scene item into a grid and then
// moves the mouse between two points; BuilderEditor, registered in the service slot, is how the
// game reaches the builder. Both worlds put raw pointers in globals or slots, so their teardown
// order matters.
class zeGameInspector {
public:
    explicit zeGameInspector(zeGame& game) : g(game) {}
    std::uint8_t& SnapToGrid() { return g.m_SnapToGrid; }
    Zelta::zeITerrain* Terrain() { return g.m_Terrain; }

private:
    zeGame& g;
};

namespace {

using Zelta::Vec3;

// 50 objects at 32 turns make the 1,600 boxes that both fit benchmarks count as items per
// iteration.
constexpr int kObjects = 50;
constexpr int kTurns = 32;
constexpr float kTwoPi = 6.2831855f;

struct PreviewWorld {
    PreviewWorld() {
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        builder = std::make_unique<zeSceneryBuilder>();
        // Fills the shape lists, so it has to run before the first entry of the square list is
        // read below.
        builder->CreateShapeObjects();
        BuilderState& state = builder->GetBuilderState();
        Zelta::zeIEntity* box = state.m_ObjectLists[BuilderState::kSquare][0].m_pMesh;
        for (int i = 0; i < kObjects; ++i) {
            EditorInstanceRecord record;
            // The boxes grow in x by 0.1 each, from 1.0 up to 5.9 for the last, with 2 in y and 1
            // in z. The floor builds its boxes from the same numbers.
            record.m_pInstance = box->CreateInstance(L"Bench Preview", Vec3(static_cast<float>(i), 0, 0),
                                                     Vec3(1.0f + 0.1f * static_cast<float>(i), 2, 1), Vec3(0, 0, 0), 0);
            state.m_ObjectLists[BuilderState::kClipboard].push_back(record);
        }
        // FitPreview is not told which list to measure, so the clipboard has to be made the
        // current one.
        state.m_CurrentList = BuilderState::kClipboard;
    }
    ~PreviewWorld() {
        // The clipboard's records are dropped before the builder, so its destructor does not meet
        // them. The record is released last, once the builder is gone and the global no longer
        // leads to it.
        builder->GetBuilderState().m_ObjectLists[BuilderState::kClipboard].clear();
        builder.reset();
        Zelta::g_SceneTable = nullptr;
        Zelta::ReleaseSceneRecord(scene);
    }
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    std::unique_ptr<zeSceneryBuilder> builder;
};

void BM_PreviewFit(benchmark::State& state) {
    BenchEngine engine;
    PreviewWorld world;
    float low = 0.0f, high = 0.0f;
    for (auto _ : state) benchmark::DoNotOptimize(world.builder->FitPreview(low, high));
    // Items are counted as box turns, so the rate can be set directly against the floor's.
    state.SetItemsProcessed(state.iterations() * kObjects * kTurns);
}
BENCHMARK(BM_PreviewFit)->Unit(benchmark::kMicrosecond);

// The floor: the same boxes' eight corners turned 32 ways and their extents taken, from flat arrays.
void BM_PreviewFitFloor(benchmark::State& state) {
    std::vector<Vec3> low(kObjects), high(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        // Half the width, as the box is centred on the origin: object 10 is 2 units wide, so sx is
        // 1. The object's own position is left out because it does not change the extents.
        const float sx = 0.5f * (1.0f + 0.1f * static_cast<float>(i));
        low[static_cast<std::size_t>(i)] = Vec3(-sx, -1, -0.5f);
        high[static_cast<std::size_t>(i)] = Vec3(sx, 1, 0.5f);
    }
    for (auto _ : state) {
        float width = 0.0f, height = 0.0f;
        for (int i = 0; i < kObjects; ++i) {
            const Vec3 a = low[static_cast<std::size_t>(i)], b = high[static_cast<std::size_t>(i)];
            for (int t = 0; t < kTurns; ++t) {
                // 0.03125 is 1 / 32, so the turns are evenly spaced over the circle: t = 8 gives a
                // quarter turn.
                const float angle = static_cast<float>(t) * 0.03125f * kTwoPi;
                const float c = std::cos(angle), s = std::sin(angle);
                // The limits start inside out, so that the first corner replaces all four of them.
                float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
                for (int k = 0; k < 8; ++k) {
                    // Bit 0 of k picks the x side and bit 2 the z side, so k = 5 takes b.x and
                    // b.z. Bit 1 would pick y, which a turn about the vertical axis leaves alone,
                    // so each ground corner comes up twice among the eight.
                    const float x = (k & 1) ? b.x : a.x, z = (k & 4) ? b.z : a.z;
                    const float rx = x * c + z * s, rz = -x * s + z * c;
                    minX = std::min(minX, rx);
                    maxX = std::max(maxX, rx);
                    minZ = std::min(minZ, rz);
                    maxZ = std::max(maxZ, rz);
                }
                // Keeps the largest x or z extent over all objects and turns. A box can be widest
                // part way round: the last one, 5.9 by 1, reaches about 5.98 at 11.25 degrees.
                width = std::max({width, maxX - minX, maxZ - minZ});
                height = std::max(height, b.y - a.y);
            }
        }
        // The larger of three quarters of the width and the height decides the result. Here 0.75 *
        // 5.98 is about 4.49, more than the height of 2, so the value is about 5.83.
        benchmark::DoNotOptimize(1.3f * std::max(0.75f * width, height));
    }
    state.SetItemsProcessed(state.iterations() * kObjects * kTurns);
}
BENCHMARK(BM_PreviewFitFloor)->Unit(benchmark::kMicrosecond);

// The editor's side as the builder's placement asks for it: only the builder.
class BuilderEditor : public zeIEditorServices {
public:
    explicit BuilderEditor(zeISceneryBuilderTools* tools) : m_Tools(tools) {}
    EditorCallbackHolders* GetCallbackHolders() override { return &m_Holders; }
    const EditorToolState* GetToolState() override { return &m_Tools2; }
    void RefreshToolDialogs() override {}
    std::int32_t BeginProgress(std::int32_t) override { return 0; }
    std::int32_t SetProgress(std::int32_t) override { return 0; }
    std::int32_t EndProgress(std::int32_t) override { return 0; }
    void ShowProperties(const Zelta::zeCoasterSettings*) override {}
    void SetNodePosition(float, float, float) override {}
    Zelta::zePathSettings* GetPathSettings() override { return nullptr; }
    std::int32_t GetMeshPage() override { return 0; }
    void ReinitMeshDialog() override {}
    bool IsPartPicking() override { return false; }
    zeISceneryBuilderTools* GetSceneryBuilderTools() override { return m_Tools; }

private:
    // Not owned: the builder has to outlive its use through this object.
    zeISceneryBuilderTools* m_Tools;
    EditorCallbackHolders m_Holders;
    EditorToolState m_Tools2;
};

// The started editor game with `items` items of one committed box description, 20 apart on a
// square grid around the cursor's point; the builder places (mode 1) with grid snapping on, and
// the cursor steps between two cells, so that every frame probes a new one.
class HoverPark {
public:
    explicit HoverPark(int items) {
        // The scripted input is installed before the game starts. The source is a plain pointer to
        // a member, so the destructor sets it back to null.
        sys::input::SetInputSource(&keys);
        Zelta::g_AppActive = 1;
        g_TextInputActive = 0;
        g_MouseOutsideView = 0;
        zeGame::RegisterCreator();
        game = StartEditorGame();
        // If the game, scene table or terrain is not there, the object is left half built with
        // ready false and pad null. Frame must not be called then; the destructor copes with the
        // null builder.
        if (!game || !Zelta::g_SceneTable || !zeGameInspector(*game).Terrain()) return;
        builder = std::make_unique<zeSceneryBuilder>();
        editor = std::make_unique<BuilderEditor>(builder.get());
        // The editor is registered before InitDialog and the button press, so the service is there
        // if they ask for it. The slot does not own it.
        Zelta::zeServiceSlot<zeIEditorServices>::Register(editor.get());
        builder->InitDialog();
        Zelta::SceneRecord* scene = Zelta::g_SceneTable->scenes[0];
        // One object is added, the place button pressed, its position set and the result
        // committed, in that order. The committed item ends up last in the scene's list, where the
        // next lines read it.
        builder->AddSceneryObject(0);
        builder->OnBuilderButton(zeSceneryBuilder::kPlaceButton);
        BuilderState& state = builder->GetBuilderState();
        state.m_Position = state.m_PositionRef = Vec3(40, 0, 60);
        builder->CommitObjects();
        const std::int32_t desc = scene->items.back()->m_MeshDescIndex;
        // The smallest square that holds all the items: 20 give a side of 5, and 2,000 give 45.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(items))));
        // Refers to the item itself and not to its slot in the list, so it stays good while the
        // pushes below make the list grow.
        const Zelta::SceneItem& first = *scene->items.back();
        for (int i = 1; i < items; ++i) {
            auto* item = new Zelta::SceneItem();
            item->m_MeshDescId = first.m_MeshDescId;
            item->m_Scale = first.m_Scale;
            item->m_Kind = first.m_Kind;
            item->m_Name = first.m_Name;
            // The column is i % side and the row i / side, both shifted by half the side to centre
            // the grid. With 20 items, item 7 is column 2, row 1, which gives x = 40 and z = 40.
            item->m_Position = Vec3(40.0f + 20.0f * static_cast<float>(i % side - side / 2), 0.0f,
                                    60.0f + 20.0f * static_cast<float>(i / side - side / 2));
            item->m_MeshDescIndex = desc;
            scene->items.push_back(item);
        }
        // The copies were put straight into the scene's list. As they share one mesh description,
        // a single rebuild after the last push covers them all.
        builder->RecreateMeshDescriptionObjects(desc);
        zeGameInspector(*game).SnapToGrid() = 1;
        Zelta::zeICamera* camera = game->GetEditorCamera();
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        // The camera stands 1,000 units above the grid's centre and is turned a quarter turn to
        // look straight down.
        camera->SetPosition(40.0f, 1000.0f, 60.0f);
        const Vec3 down(0.0f, 1.5707963f, 0.0f);
        camera->SetRotation(&down);
        pad = Zelta::Input::zeInputManager::GetInstance()->GetPadState(0);
        pad->m_MouseX = pad->m_MouseY = 0.5f;
        // Set last, so it is true only when every step above has run.
        ready = true;
    }
    // The service slot is cleared first, before the editor it points at can go. The builder's
    // objects are then cleared while the game still exists, and the builder itself is destroyed
    // after the game.
    ~HoverPark() {
        Zelta::zeServiceSlot<zeIEditorServices>::Register(nullptr);
        if (builder) builder->ClearObjects();
        if (game) Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        builder.reset();
        delete Zelta::Input::zeInputManager::PeekInstance();
        Zelta::g_SceneTable = nullptr;
        Zelta::g_GameWorld = nullptr;
        sys::input::SetInputSource(nullptr);
    }
    HoverPark(const HoverPark&) = delete;
    HoverPark& operator=(const HoverPark&) = delete;

    // One hover frame, the cursor 30 units on from the last one.
    void Frame() {
        // The first call leaves the mouse at 0.5, the second moves it to 0.53, and they alternate
        // from there. The old position is saved before it is replaced, so the pad shows a real
        // movement.
        flip = !flip;
        pad->m_PreviousMouseX = pad->m_MouseX;
        pad->m_MouseX = flip ? 0.5f : 0.53f;
        game->UpdateBuilderPlacement();
    }
    float Height() { return builder->GetBuilderState().m_Position.y; }

    BenchEngine engine;
    sys::input::ScriptedInput keys;
    zeGame* game = nullptr;
    std::unique_ptr<zeSceneryBuilder> builder;
    std::unique_ptr<BuilderEditor> editor;
    Zelta::zeVirtualPad* pad = nullptr;
    bool ready = false;
    bool flip = false;
};

void BM_BuilderHoverFrame(benchmark::State& state) {
    HoverPark park(static_cast<int>(state.range(0)));
    if (!park.ready) {
        state.SkipWithError("the editor game did not start with its terrain");
        return;
    }
    // Two untimed frames visit both cursor positions, so that first-time work at either one stays
    // out of the measurement.
    park.Frame();
    park.Frame();
    // A height below -1,000 is taken to mean that the pick hit neither ground nor item, in which
    // case the timing would not be of a real hover.
    if (park.Height() < -1000.0f) state.SkipWithError("the cursor is over nothing");
    for (auto _ : state) park.Frame();
    state.counters["items"] = static_cast<double>(state.range(0));
}
// The second run has 100 times the items of the first, so comparing the two shows how far a hover
// frame depends on the size of the scene.
BENCHMARK(BM_BuilderHoverFrame)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
}  // namespace
