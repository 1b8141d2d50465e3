// Refreshing a one-part box description with 50 placed items on the started editor game and the
// recording device (RefreshMeshDescription: the items' objects and the mesh released, then the
// mesh and the items' objects built again through the scenery builder), beside the same release
// and rebuild made straight through the project, the quad tree and the world.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchEngine.h"
#include "BenchGame.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/ThemeScenery.h"
#include "engine/quadtree/SPTManager.h"
#include "game/bridge/EditorCallbackHolders.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/EditorToolState.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"

namespace {

// A park object starts the engine and the game, adds the description and its items as records, and
// has the builder make their objects. Each benchmark builds its own park, then repeats a release
// and rebuild on it: one through the single lifecycle call, the other by making the steps itself.
// The lifecycle call is given only an index and reaches the builder through the registered editor
// service, so that service must be in place while it runs. The scene table and the game world are
// globals, which the park clears when it goes.
constexpr int kItems = 50;

// The editor as the lifecycle reaches it: the builder tools only.
class RefreshEditor : public zeIEditorServices {
public:
    // Borrows the tools without owning them; the park unregisters this object before it destroys
    // the builder.
    explicit RefreshEditor(zeISceneryBuilderTools* tools) : m_Tools(tools) {}
    EditorCallbackHolders* GetCallbackHolders() override { return &m_Holders; }
    const EditorToolState* GetToolState() override { return &m_ToolState; }
    // From here to the builder tools the answers are fixed and change nothing, so no dialog or
    // progress work done through this service enters the timing.
    void RefreshToolDialogs() override {}
    std::int32_t BeginProgress(std::int32_t) override { return 0; }
    std::int32_t SetProgress(std::int32_t) override { return 0; }
    std::int32_t EndProgress(std::int32_t) override { return 0; }
    void ShowProperties(const Zelta::zeCoasterSettings*) override {}
    void SetNodePosition(float, float, float) override {}
    Zelta::zePathSettings* GetPathSettings() override { return nullptr; }
    std::int32_t GetMeshPage() override { return -1; }
    void ReinitMeshDialog() override {}
    bool IsPartPicking() override { return false; }
    zeISceneryBuilderTools* GetSceneryBuilderTools() override { return m_Tools; }

private:
    zeISceneryBuilderTools* m_Tools;
    EditorCallbackHolders m_Holders;
    EditorToolState m_ToolState;
};

// The started game with one box description and its 50 items built.
class RefreshPark {
public:
    // Each early return leaves ready false, which the benchmarks test before they touch the other
    // members.
    RefreshPark() {
        zeGame::RegisterCreator();
        game = StartEditorGame();
        if (!game || !Zelta::g_SceneTable) return;
        builder = std::make_unique<zeSceneryBuilder>();
        editor = std::make_unique<RefreshEditor>(builder.get());
        // Registered before any description or object is built, and taken back first in the
        // destructor, since the slot is given a bare pointer.
        Zelta::zeServiceSlot<zeIEditorServices>::Register(editor.get());
        const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
        scene = Zelta::g_SceneTable->scenes[sceneIndex];
        const ShaderPresetTable presets;
        // Zero is the result taken as success; the new description is then the last in the scene,
        // which is where the index below comes from.
        if (AddMeshDescription(presets, sceneIndex, L"Refresh Box", 0, -1, -1, -1, L"Models\\BoxUnit.stm") != 0) return;
        index = scene->GetMeshDescCount() - 1;
        desc = scene->meshDescs[static_cast<std::size_t>(index)];
        for (int i = 0; i < kItems; ++i) {
            auto* item = new Zelta::SceneItem();
            item->m_MeshDescIndex = index;
            // An item names its description both by index and by id, so the two must be set from
            // the same description.
            item->m_MeshDescId = desc->m_Id;
            item->m_Name = L"Refresh Box #" + std::to_wstring(i);
            // Ten items to a row, 10 units apart: item 23 stands at x = 30, z = 20, and the 50
            // items fill five rows.
            item->m_Position = Zelta::Vec3(10.0f * static_cast<float>(i % 10), 0.0f, 10.0f * static_cast<float>(i / 10));
            item->m_Scale = Zelta::Vec3(1, 1, 1);
            // The scene and the park list the same pointer; the park uses its list to reach the
            // items and does not delete them.
            scene->items.push_back(item);
            items.push_back(item);
        }
        // The item records are complete by now, so this one call can build the mesh and the
        // objects of the items that use it.
        builder->RecreateMeshDescriptionObjects(index);
        // The last item stands for them all: if it has an instance, the build is taken to have
        // reached the end of the list.
        ready = desc->m_Mesh != nullptr && items.back()->m_Objects->m_Instance != nullptr;
    }
    // The service is withdrawn before the game process and the builder go, so the slot does not
    // outlive what it leads to. The globals are set to null so that the next park in the same run
    // cannot mistake an old table for its own.
    ~RefreshPark() {
        Zelta::zeServiceSlot<zeIEditorServices>::Register(nullptr);
        if (game) Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        builder.reset();
        Zelta::g_SceneTable = nullptr;
        Zelta::g_GameWorld = nullptr;
    }
    // A copy would share the raw pointers and run the same process-wide teardown twice.
    RefreshPark(const RefreshPark&) = delete;
    RefreshPark& operator=(const RefreshPark&) = delete;

    BenchEngine engine;  // first: started before the rest, shut down after it
    zeGame* game = nullptr;
    std::unique_ptr<zeSceneryBuilder> builder;
    std::unique_ptr<RefreshEditor> editor;
    Zelta::SceneRecord* scene = nullptr;
    Zelta::MeshDesc* desc = nullptr;
    std::int32_t index = -1;
    std::vector<Zelta::SceneItem*> items;
    bool ready = false;
};

void BM_RefreshMeshDescription(benchmark::State& state) {
    RefreshPark park;
    if (!park.ready) {
        state.SkipWithError("the editor game did not start with the box description");
        return;
    }
    for (auto _ : state) RefreshMeshDescription(park.index);
    // Checked once after the loop, so the check costs no measured time. It reads the same
    // description and item records, as a refresh replaces their objects and not the records.
    if (!park.desc->m_Mesh || !park.items.back()->m_Objects->m_Instance) state.SkipWithError("nothing was rebuilt");
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RefreshMeshDescription)->Unit(benchmark::kMillisecond);

// The floor: the items' objects released, the entity deleted and built, the items' objects built
// again, with one housekeeping dispatch after the mesh and one after the items.
void BM_RefreshMeshDescriptionFloor(benchmark::State& state) {
    RefreshPark park;
    auto* manager = dynamic_cast<Zelta::Project::zeProjectManager*>(Zelta::Project::GetProjectManager());
    // The last project in the list is used; with no manager or an empty list the pointer stays
    // null and the benchmark is skipped.
    auto* project = manager && !manager->GetProjects().empty()
                        ? dynamic_cast<Zelta::Project::zeIProject*>(manager->GetProjects().back())
                        : nullptr;
    Zelta::zeIWorld* world = Zelta::GetZelta()->FindWorld(L"World 1");
    // The global world stands in when no world is registered under that name.
    if (!world) world = Zelta::g_GameWorld;
    auto* events = dynamic_cast<Zelta::zeIEventManager*>(world);
    Zelta::SPT::zeIQuadTree* tree = Zelta::SPT::FindSceneQuadTree();
    if (!park.ready || !project || !events) {
        state.SkipWithError("the editor game did not start with the box description");
        return;
    }
    for (auto _ : state) {
        // Release runs from the items to the mesh and the rebuild from the mesh to the items, so
        // items are placed only once their mesh exists again.
        for (Zelta::SceneItem* item : park.items) Zelta::Project::ReleaseInstanceObjects(item->m_Objects.get(), 1, tree);
        Zelta::Project::ReleaseMeshDescriptionEntity(park.desc, project->GetObjectList());
        project->PopulateScenery(Zelta::g_GameWorld, park.scene, park.desc, park.index);
        events->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        for (Zelta::SceneItem* item : park.items)
            project->PopulateThemeScenery(events, park.desc, item, park.scene, tree, item->m_Objects.get(), nullptr, 0, 0,
                                          nullptr, nullptr, 0);
        events->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    // Counts 50 items a pass, as the other benchmark does, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RefreshMeshDescriptionFloor)->Unit(benchmark::kMillisecond);

}  // namespace
