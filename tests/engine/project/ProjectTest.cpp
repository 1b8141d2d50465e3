// The project manager, the project's table and first-scene accessors, and its loading screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Creator.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/gui/GUIManager.h"
#include "engine/project/DescProject.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/AudioAttachment.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/proceduralgardens/TreeDefinition.h"
#include "sys/gfx/RecordingDevice.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {
namespace {

using Project::zeIProject;
using Project::zeProject;
using Project::zeProjectManager;

// The root and the manager as the application starts them.
class ProjectTest : public EngineTest {
protected:
    // The base fixture comes first, then the root, then the manager, which is initialised against
    // a running root. The sink is cleared last so that a test sees only the messages it causes
    // itself.
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        root->Initialise();
        manager = zeProjectManager::GetInstance();
        ASSERT_EQ(manager->Init(), 1);
        sink.Clear();
    }
    void TearDown() override {
        // PeekInstance is used because GetInstance would make a new manager for a test that has
        // already shut its own down. The manager goes before the base fixture takes down what lies
        // beneath it.
        if (auto* m = zeProjectManager::PeekInstance()) m->Shutdown();
        EngineTest::TearDown();
    }
    // Makes the project at once, since the next to last argument, the deferral, is 0. The result
    // is null when no project was made, because dynamic_cast passes a null pointer through. The
    // manager keeps ownership.
    zeProject* Create(const std::wstring& name, const std::wstring& file = L"") {
        return dynamic_cast<zeProject*>(manager->CreateProject(name, file, nullptr, {}, {}, {}, 0, nullptr));
    }
    // Lists the names in registry order, so that comparing with a vector checks both which
    // projects remain and that their order was kept.
    std::vector<std::wstring> ProjectNames() const {
        std::vector<std::wstring> names;
        for (zeIProcess* p : manager->GetProjects()) names.push_back(p->GetName());
        return names;
    }
    Root* root = nullptr;
    zeProjectManager* manager = nullptr;
};

TEST_F(ProjectTest, InitRegistersThePageTheClassAndTheManager) {
    auto* statistics = Statistics::zeStatisticsManager::GetInstance();
    bool page = false;
    // The search goes through every page and looks at the type, so the test does not depend on
    // where in the list the manager's page was added.
    for (size_t i = 0; i < statistics->GetStatisticsCount(); ++i)
        page |= dynamic_cast<zeProjectManager::zeProjectStatistics*>(statistics->GetStatistics(i)) != nullptr;
    EXPECT_TRUE(page);
    EXPECT_EQ(Project::GetProjectManager(), manager);
    EXPECT_EQ(manager->GetName(), L"ProjectManager");

    zeProject* project = Create(L"Untitled");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(manager->FindProject(L"Untitled"), project);
    EXPECT_EQ(manager->FindProject(L"Other"), nullptr);

    // Deferred: nothing until the root's next frame.
    EXPECT_EQ(manager->CreateProject(L"Later", L"", nullptr, {}, {}, {}, 1, nullptr), nullptr);
    EXPECT_EQ(manager->FindProject(L"Later"), nullptr);
    // The deferred request is carried out here. Until this call the creation has returned null and
    // a search by name finds nothing, so callers cannot use the project in the same frame.
    root->Update();
    EXPECT_NE(manager->FindProject(L"Later"), nullptr);

    // A process of another class in the registry is no project.
    Project::zeDescProject record;
    // The name and the list are the ones a project would use, and only the class differs.
    // FindProject must therefore check the type of an entry as well as its name.
    record.m_Name = L"Plain";
    // CreateProcess finds the class by this string, so the creator has to be registered before the
    // call below. The const_cast there is needed because GetProjects gives only a const view of
    // the list.
    root->RegisterCreator(L"zeProcess", std::make_unique<zeProcessCreator<zeProcess>>());
    ASSERT_NE(root->CreateProcess(L"zeProcess", &record, nullptr, const_cast<zeProcessList*>(&manager->GetProjects())),
              nullptr);
    EXPECT_EQ(manager->FindProject(L"Plain"), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{});
}

TEST_F(ProjectTest, WithoutARecordTheProjectSaysSoAndIsNotMade) {
    // The cast gives the null a record pointer type for the call. The project reports the missing
    // record itself, the caller gets null, and no half-made entry may stay in the registry.
    EXPECT_EQ(root->CreateProcess(L"zeProject", static_cast<const zeIParameters*>(nullptr), nullptr,
                                  const_cast<zeProcessList*>(&manager->GetProjects())),
              nullptr);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Project constructor error"});
    EXPECT_TRUE(manager->GetProjects().empty());
}

// Loading a world queues the projects of the root's current world only, keeping the others in
// order; a reset empties the registry at once and keeps the manager subscribed; shutting down
// deletes the manager, and the next access makes a new one.
TEST_F(ProjectTest, LoadWorldResetAndShutdown) {
    // A project belongs to the world that is current when it is made. Switching between the calls
    // gives the order a1, b1, a2, b2, so the removal has to pick entries from between others.
    root->SetWorldName(L"A");
    Create(L"a1");
    root->SetWorldName(L"B");
    Create(L"b1");
    root->SetWorldName(L"A");
    Create(L"a2");
    root->SetWorldName(L"B");
    Create(L"b2");
    root->SetWorldName(L"A");
    // The world emptied is the root's current one, A, and not the one named in the argument. The
    // call reports success while all four projects are still listed, and Update then removes a1
    // and a2.
    EXPECT_EQ(manager->LoadWorld(L""), 1);
    EXPECT_EQ(ProjectNames().size(), 4u);  // queued, not yet gone
    root->Update();
    EXPECT_EQ(ProjectNames(), (std::vector<std::wstring>{L"b1", L"b2"}));

    root->Reset();  // reaches the manager's subscription
    EXPECT_TRUE(ProjectNames().empty());
    // Creating a project between the two resets shows that the manager still works after the
    // first, and gives the second something to remove.
    Create(L"again");
    EXPECT_EQ(manager->Reset(0), 1);
    EXPECT_TRUE(ProjectNames().empty());

    Create(L"last");
    EXPECT_EQ(manager->Shutdown(), 1);
    EXPECT_EQ(zeProjectManager::PeekInstance(), nullptr);
    EXPECT_EQ(Project::GetProjectManager(), nullptr);
    // The manager pointer is dangling after Shutdown, so the test goes through GetInstance.
    // TearDown finds the instance made here and shuts it down in turn.
    EXPECT_TRUE(zeProjectManager::GetInstance()->GetProjects().empty());
}

// The registry deletion the managers share: by world name (all for an empty name), at once or
// through the root's queue, the rest kept in order.
TEST_F(ProjectTest, DestroyProcessesByWorld) {
    // The cases cover a matching world both at once and deferred, the empty name that removes
    // everything, and a world with no projects, which must leave all four in place.
    const struct {
        const wchar_t* world;
        int deferred;
        std::vector<std::wstring> left;
    } cases[] = {
        {L"A", 0, {L"b1", L"b2"}},
        {L"A", 1, {L"b1", L"b2"}},
        {L"", 0, {}},
        {L"C", 1, {L"a1", L"b1", L"a2", L"b2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.deferred << " " << std::string(c.world, c.world + std::wcslen(c.world)));
        // Empties the registry of what the previous case left, so that each case starts from the
        // same four projects.
        manager->Reset(0);
        for (const wchar_t* name : {L"a1", L"b1", L"a2", L"b2"}) {
            // The first letter of the name decides the world, so a1 and a2 land in A, and b1 and
            // b2 in B.
            root->SetWorldName(name[0] == L'a' ? L"A" : L"B");
            Create(name);
        }
        zeProcessList& registry = const_cast<zeProcessList&>(manager->GetProjects());
        DestroyProcesses(registry, c.world, c.deferred);
        // Only the deferred cases need a frame. Without one, the immediate cases show that the
        // entries are gone as soon as DestroyProcesses returns.
        if (c.deferred) root->Update();
        EXPECT_EQ(ProjectNames(), c.left);
    }
}

// A project holds the table the game and the editor reach through g_SceneTable: empty until a
// file is read. Until park files can be read, a file to open leaves the one scene the reader
// makes first and says the file was not read.
TEST_F(ProjectTest, TheTableStartsEmptyAndAFileGivesItsFirstScene) {
    zeProject* empty = Create(L"Empty");
    ASSERT_NE(empty, nullptr);
    const SceneTable* table = empty->GetSceneTable();
    EXPECT_EQ(table->count, 0);
    // The current index is 0 even when there are no scenes, so it does not prove that a scene
    // exists. Check count, or test the scene pointer for null, before using it.
    EXPECT_EQ(table->current, 0);
    for (SceneRecord* scene : table->scenes) EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(empty->GetFirstScene(), nullptr);
    // With no first scene there is no record to hand out, so the accessor returns null. No error
    // is logged for that or for a project made without a file.
    EXPECT_EQ(empty->GetWaterRecord(), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{});

    zeProject* park = Create(L"Untitled", L"Tropical/Default.ttl");
    ASSERT_NE(park, nullptr);
    // No such file here: the failed load names it and leaves the one scene it makes.
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"The park file Tropical/Default.ttl was not read: it does not exist."});
    // The global points into a table owned by the project. It does not keep the project alive, so
    // it may be used only while the project exists.
    g_SceneTable = park->GetSceneTable();
    ASSERT_EQ(g_SceneTable->count, 1);
    ASSERT_NE(g_SceneTable->CurrentSlot(), nullptr);
    // CurrentSlot returns the address of a slot in the table, not the scene itself, hence the
    // extra dereference. The current index is 0, so the slot holds the first scene.
    EXPECT_EQ(*g_SceneTable->CurrentSlot(), park->GetFirstScene());
    // Cleared before the manager deletes the project, since the global would otherwise point at
    // freed memory in later tests.
    g_SceneTable = nullptr;
}

TEST_F(ProjectTest, AppendedScenesAreMadeAsTheReaderMakesThem) {
    zeProject* project = Create(L"Untitled");
    ASSERT_NE(project, nullptr);
    SceneRecord* scene = project->AppendScene();
    ASSERT_NE(scene, nullptr);
    // The indices start at -1 because 0 is a valid position in a list.
    EXPECT_EQ(scene->currentMaterial, -1);
    EXPECT_EQ(scene->tailIndex2, -1);
    EXPECT_EQ(scene->tailIndex3, -1);
    EXPECT_TRUE(scene->meshDescs.empty() && scene->items.empty() && scene->textures.empty() &&
                scene->materials.empty() && scene->treeDefinitions.empty() && scene->emitterDescriptions.empty());
    // The main block is left null while the environment, water and terrain records are made along
    // with the scene. Code that uses the main block must allow for its absence.
    EXPECT_EQ(scene->mainBlock, nullptr);
    ASSERT_NE(scene->environment, nullptr);
    const Vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(project->GetLightDirection(), Vec3(0, 0, 0));
    for (const Vec4& colour : {project->GetLightColour(), project->GetAmbientColour(), project->GetFogColour(),
                               project->GetColour2()})
        EXPECT_EQ(colour, white);
    // A new scene already has a water record, but it is switched off. A non-null record therefore
    // does not mean that the scene shows water.
    ASSERT_NE(scene->water, nullptr);
    EXPECT_EQ(project->GetWaterRecord(), scene->water);
    EXPECT_EQ(scene->water->m_Enabled, 0);
    ASSERT_NE(scene->terrainSettings, nullptr);
    EXPECT_EQ(scene->terrainSettings->m_Scale, Vec3(1000, 0, 1000));

    // Twenty at the most.
    for (int i = 1; i < 20; ++i) EXPECT_NE(project->AppendScene(), nullptr);
    // One scene was appended above and the loop adds nineteen, which fills the table. The next
    // request returns null and leaves the count at 20, so callers must check the result.
    EXPECT_EQ(project->AppendScene(), nullptr);
    EXPECT_EQ(project->GetSceneTable()->count, 20);
}

// The values the engine names in a scene's stored image, at their offsets.
TEST(SceneRecordImage, NamedValuesAtTheirOffsets) {
    // The two stored versions differ by 16 bytes, 27736 against 27720. A change to either constant
    // would break the reading of stored scenes, so it stops the build here.
    static_assert(SceneRecord::kImageSize == 27736 && SceneRecord::kImageSizeVersion1 == 27720);
    SceneRecord scene;
    const struct {
        std::size_t offset;
        std::int32_t value;
    } fields[] = {{0, 3}, {16, 9}, {20, 41}};
    // The values are put straight into the raw image, past any setter, so the getters are checked
    // against the stored layout itself. Distinct numbers make a getter that reads the wrong offset
    // fail.
    for (const auto& f : fields) std::memcpy(scene.image.data() + f.offset, &f.value, 4);
    EXPECT_EQ(scene.GetRadarMapTexture(), 3);
    EXPECT_EQ(scene.GetRadarBlipTexture(), 9);
    EXPECT_EQ(scene.GetCurrentMeshDesc(), 41);
    // A record built on its own has no water attached, unlike one made by AppendScene, and the
    // height then falls back to 0.
    EXPECT_EQ(scene.GetWaterHeight(), 0.0f);  // no water record
}

// Every environment accessor acts on the first scene, whatever the current scene is.
TEST_F(ProjectTest, EnvironmentAccessorsUseTheFirstScene) {
    zeProject* project = Create(L"Untitled");
    ASSERT_NE(project, nullptr);
    SceneRecord* first = project->AppendScene();
    SceneRecord* second = project->AppendScene();
    // Makes the second scene current, so that an accessor following the current index would change
    // the wrong record and fail the checks below.
    project->GetSceneTable()->current = 1;

    project->SetLightDirection(0.5f, -1.0f, 0.25f);
    // Colours are set from three components and read back as four, with the last one always 1 in
    // the expected values.
    project->SetLightColour({0.1f, 0.2f, 0.3f});
    project->SetAmbientColour({0.4f, 0.5f, 0.6f});
    project->SetFogColour({0.7f, 0.8f, 0.9f});
    project->SetColour2({0.25f, 0.5f, 0.75f});
    // The range is read back as start, end, a factor and 0. The expected factor depends on the end
    // alone: 1 / (501 - 1) = 1/500, with the start of 10 playing no part.
    project->SetFogRange(10.0f, 501.0f);
    const struct {
        Vec4 got, expected;
    } cases[] = {
        {Vec4(project->GetLightDirection().x, project->GetLightDirection().y, project->GetLightDirection().z, 0),
         Vec4(0.5f, -1.0f, 0.25f, 0)},
        {project->GetLightColour(), Vec4(0.1f, 0.2f, 0.3f, 1.0f)},
        {project->GetAmbientColour(), Vec4(0.4f, 0.5f, 0.6f, 1.0f)},
        {project->GetFogColour(), Vec4(0.7f, 0.8f, 0.9f, 1.0f)},
        {project->GetColour2(), Vec4(0.25f, 0.5f, 0.75f, 1.0f)},
        {project->GetFogRange(), Vec4(10.0f, 501.0f, 1.0f / 500.0f, 0.0f)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].got, cases[i].expected);
    }
    EXPECT_EQ(first->environment->fogEnd, 501.0f);
    // The second scene keeps its initial values, which shows that the setters wrote to the first
    // scene only.
    EXPECT_EQ(second->environment->fogEnd, 0.0f);
    EXPECT_EQ(second->environment->lightColour[0], 1.0f);

    // An end of 1 makes the divisor 1 - 1 = 0, and the factor becomes infinite. The setter does
    // not reject or clamp such a range, so whoever uses the factor has to expect it.
    project->SetFogRange(0.0f, 1.0f);
    EXPECT_TRUE(std::isinf(project->GetFogRange().z));
}

TEST_F(ProjectTest, TreeDefinitionsAndEmitterDescriptionsComeFromTheFirstSceneOnly) {
    zeProject* project = Create(L"Untitled");
    ASSERT_NE(project, nullptr);
    SceneRecord* first = project->AppendScene();
    SceneRecord* second = project->AppendScene();
    // The helpers return raw pointers that nothing in the test deletes. Once they are placed in a
    // scene's list they belong to that scene and go with the project.
    auto tree = [](const wchar_t* name) {
        auto* t = new zeTreeDesc();
        t->m_Name = name;
        return t;
    };
    auto emitter = [](const wchar_t* name) {
        auto* e = new EmitterDescriptionRecord();
        e->m_Name = name;
        return e;
    };
    first->treeDefinitions = {tree(L"Palm"), tree(L"Oak")};
    second->treeDefinitions = {tree(L"Pine")};
    first->emitterDescriptions = {emitter(L"Smoke")};
    second->emitterDescriptions = {emitter(L"Sparks")};
    // The second scene is made current although its entries must stay unfound. Pine and Sparks
    // exist in the project, but the search does not reach past the first scene.
    project->GetSceneTable()->current = 1;
    EXPECT_EQ(project->FindTreeDefinition(L"Oak"), first->treeDefinitions[1]);
    EXPECT_EQ(project->FindTreeDefinition(L"Pine"), nullptr);
    // Names are compared exactly, so a difference in case alone is a miss and gives null.
    EXPECT_EQ(project->FindTreeDefinition(L"oak"), nullptr);
    EXPECT_EQ(project->FindEmitterDescription(L"Smoke"), first->emitterDescriptions[0]);
    EXPECT_EQ(project->FindEmitterDescription(L"Sparks"), nullptr);
}

TEST_F(ProjectTest, ThemeFlagsAndTheMainBlock) {
    zeProject* project = Create(L"Untitled");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetThemeFlag1(), 1);
    EXPECT_EQ(project->GetThemeFlag2(), 1);
    // The 1 returned by a clearing call is its result, not the flag's value. Each call clears its
    // own flag and leaves the other as it was.
    EXPECT_EQ(project->ClearThemeFlag1(), 1);
    EXPECT_EQ(project->GetThemeFlag1(), 0);
    EXPECT_EQ(project->GetThemeFlag2(), 1);
    EXPECT_EQ(project->ClearThemeFlag2(), 1);
    EXPECT_EQ(project->GetThemeFlag2(), 0);

    EXPECT_EQ(project->ClearMainBlock(), 1);  // no scene: nothing to do
    SceneRecord* scene = project->AppendScene();
    // The scene takes ownership of the block. ClearMainBlock has to set the pointer to null as
    // well as free the memory, or deleting the scene later would free it a second time.
    scene->mainBlock = new RawRecord<10320>();
    EXPECT_EQ(project->ClearMainBlock(), 1);  // freed: the sanitizer build sees a leak otherwise
    EXPECT_EQ(scene->mainBlock, nullptr);
}

// Counts the texture previews given back.
struct PreviewReleases {
    // Stores the handle and not just a count, so that the test can tell which previews were
    // released, how often and in what order.
    int Release(void* handle) {
        released.push_back(handle);
        return 1;
    }
    std::vector<void*> released;
};

// A project holding one of every record a scene can hold, nested lists and all, frees each of
// them exactly once when it goes: the sanitizer build reports a leak or a second free.
TEST_F(ProjectTest, DeletingTheProjectFreesEveryRecordOnce) {
    PreviewReleases previews;
    // The global callback keeps a pointer to this local object. It must be in place before the
    // project is deleted, because that is when the previews are given back.
    g_TexturePreviewCallbacks.release = zeCallback<void*>::Make<&PreviewReleases::Release>(&previews);
    zeProject* project = Create(L"Untitled");
    ASSERT_NE(project, nullptr);
    // Two scenes are filled alike, so that a clean-up which stops after the first scene would leak
    // the second one's records.
    for (int n = 0; n < 2; ++n) {
        SceneRecord* scene = project->AppendScene();
        ASSERT_NE(scene, nullptr);
        // The three lists inside hold raw pointers of their own, so freeing the outer record is
        // not enough: the contents of each list must be freed too.
        scene->record996 = new SceneRecord996();
        scene->record996->listA.push_back(new RawRecord<200>());
        scene->record996->listB.push_back(new RawRecord<200>());
        scene->record996->listC.push_back(new RawRecord<192>());
        auto* item = new SceneKindedItem();
        item->tail.resize(364);
        item->tailList.push_back(new RawRecord<188>());
        scene->kindedItems.push_back(item);
        auto* record = new SceneRecord1180();
        record->first.push_back(new RawRecord<204>());
        record->second.push_back(new RawRecord<208>());
        scene->records1180.push_back(record);
        scene->emitterDescriptions.push_back(new EmitterDescriptionRecord());
        scene->records716.push_back(new RawRecord<716>());
        scene->records1808.push_back(new RawRecord<1808>());
        auto* texture = new SceneTexture();
        // The address of the recorder serves as a handle because nothing reads through it. It only
        // has to be non-null, so that the texture counts as having a preview.
        texture->m_Preview = &previews;  // any handle: only passed back
        scene->textures.push_back(texture);
        scene->textures.push_back(new SceneTexture());  // no preview: nothing to give back

        auto* desc = new MeshDesc();
        // Passes, parts and attachments are held by unique_ptr and go with the mesh, whereas the
        // mesh itself enters the scene's list as a raw pointer that the scene has to delete.
        desc->m_RenderPasses.push_back(std::make_unique<MaterialDescriptionRecord>());
        desc->m_Keyframes.resize(2);
        auto part = std::make_unique<MeshPart>();
        part->m_EmitterList.push_back(std::make_unique<EmitterAttachment>());
        part->m_LightList.push_back(std::make_unique<zeSceneLight>());
        part->m_AudioList.push_back(std::make_unique<AudioAttachment>());
        part->m_JointList.push_back(std::make_unique<PhysicsJoint>());
        part->m_ValueList = {1, 2};
        // Every level of the part gets one triangle, three vertices with the indices 0, 1 and 2,
        // so that no level's buffers are empty when the part is freed.
        for (auto& level : part->m_Levels) {
            level.vertices.resize(3);
            level.indices = {0, 1, 2};
        }
        desc->m_PartList.push_back(std::move(part));
        scene->meshDescs.push_back(desc);

        auto* placed = new SceneItem();
        placed->m_Values = {7, 8};
        scene->items.push_back(placed);

        auto* tree = new zeTreeDesc();
        // The tree has a node on each kind of link: a side child, a continuation and a leaf, with
        // another leaf under the continuation. Freeing it must follow all of them downwards, five
        // objects counting the root.
        tree->m_Root = new zeBranchDescNode();
        tree->m_Root->m_SideChild = new zeBranchDescNode();
        tree->m_Root->m_Continuation = new zeBranchDescNode();
        tree->m_Root->m_Continuation->m_Leaf = new zeLeafDesc();
        tree->m_Root->m_Leaf = new zeLeafDesc();
        scene->treeDefinitions.push_back(tree);

        scene->audioElements.push_back(new AudioDescriptionRecord());
        scene->block584 = new RawRecord<584>();
        scene->mainBlock = new RawRecord<10320>();
        scene->records284.push_back(new RawRecord<284>());
        scene->materials.push_back(new MaterialDescriptionRecord());
        auto* compound = new CompoundMeshRecord();
        compound->m_Members.push_back({-1, -1});
        scene->compoundMeshes.push_back(compound);
        scene->lights.push_back(new zeSceneLight());
        // These records belong to the project and not to the scene, in an array with one place per
        // scene index.
        project->m_SceneParkRecords[n] = new RawRecord<144>();
    }
    project->m_ParkListRecords[0] = new RawRecord<356>();
    // The count has to agree with the number of array entries filled, here one.
    project->m_ParkListCount = 1;
    project->m_PendingHeights.assign(4, 1.0f);

    // The 0 asks for deletion at once, so the releases can be checked on the next line without
    // running a frame. The project pointer must not be used after this.
    EXPECT_EQ(manager->DeleteProject(project, 0), 1);
    // Each scene has one texture with a preview and one without, so two scenes give exactly two
    // releases. A texture without a preview must not call back with null.
    EXPECT_EQ(previews.released, (std::vector<void*>{&previews, &previews}));
    // The recorder is about to go out of scope, so the callback that points to it is removed
    // first.
    g_TexturePreviewCallbacks = {};
}

// Logs into the recording device's call list, so that its calls and the device's interleave.
class LoadingScreenSpy : public Project::zeILoadingScreen {
public:
    explicit LoadingScreenSpy(std::vector<std::string>& log) : m_Log(log) {}
    int Update(std::int32_t value) override {
        m_Log.push_back("screen update " + std::to_string(value));
        return 1;
    }
    int Render(std::int32_t value) override {
        m_Log.push_back("screen render " + std::to_string(value));
        return 1;
    }

private:
    std::vector<std::string>& m_Log;
};

class GUISpy : public GUI::zeIGUIManager {
public:
    explicit GUISpy(std::vector<std::string>& log) : m_Log(log) {}
    const std::wstring& GetCurrentPageFile() override { return m_Page; }
    // Logs whether the pointer was null, so that the expected list also checks the argument the
    // loading screen passes.
    int Update(const void* unused) override {
        m_Log.push_back(unused ? "gui update ?" : "gui update null");
        return 1;
    }
    int RenderGUI(std::uint32_t value) override {
        m_Log.push_back("gui render " + std::to_string(value));
        return 1;
    }

private:
    std::vector<std::string>& m_Log;
    std::wstring m_Page;
};

// Derives from zeProcess so that it can be given as the owner of an event subscription. Its entry
// in the log shows where in the frame the render states are run.
class StatesProbe : public zeProcess {
public:
    explicit StatesProbe(std::vector<std::string>& log) : m_Log(log) {}
    void OnRender() { m_Log.push_back("states render"); }

private:
    std::vector<std::string>& m_Log;
};

// A frame of the loading screen between the steps of a long load: the screen and the menus
// update, then a frame is drawn (twice for the two eyes of stereo output); at most one every
// 0.01 s, and none without a loading screen.
TEST_F(ProjectTest, TheLoadingScreenDrawsAtMostOneFrameInAHundredth) {
    auto* device = new sys::gfx::RecordingDevice();
    dynamic_cast<IZeltaPlatform*>(root)->SetDevice(device);
    // The spies share the device's own list, which puts their calls and the device's in one
    // sequence. The reference is valid only until the device is released at the end.
    std::vector<std::string>& log = device->calls;
    GUISpy gui(log);
    // The slot holds a pointer to an object on the stack, so it has to be set back to null before
    // this test returns.
    zeServiceSlot<GUI::zeIGUIManager>::Register(&gui);
    LoadingScreenSpy screen(log);
    auto* states = RenderState::zeRenderStateManager::GetInstance();
    StatesProbe probe(log);
    states->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&StatesProbe::OnRender>(&probe), &probe, 0,
                          kUnlimitedLifetime, 0.0f, -1, true);
    states->Dispatch(ZE_EVENT_HOUSEKEEPING);

    // Keeps the log entries that start with one of the given texts, in their original order.
    // Comparing only the start allows for arguments after a call's name, and the break stops an
    // entry from being added twice.
    const auto only = [&log](std::initializer_list<const char*> kept) {
        std::vector<std::string> out;
        for (const std::string& call : log)
            for (const char* k : kept)
                if (call == k || call.rfind(k, 0) == 0) {
                    out.push_back(call);
                    break;
                }
        return out;
    };
    const std::initializer_list<const char*> kept = {"screen", "gui", "states", "Clear", "BeginScene", "EndScene",
                                                     "Present"};
    // One frame in order: both updates come before the drawing begins, and the screen, the render
    // states and the menus are drawn between BeginScene and EndScene.
    const std::vector<std::string> mono = {"screen update 0", "gui update null", "Clear",        "BeginScene",
                                           "screen render 0", "states render",   "gui render 0", "EndScene",
                                           "Present"};

    // The start updates both, then does not draw: no time has passed since it began.
    auto record = std::make_unique<Project::zeDescProject>();
    record->m_Name = L"Loading";
    // The screen is a stack object that the project only refers to, so it must stay alive until
    // the project has been deleted.
    record->m_LoadingScreen = &screen;
    auto* project = dynamic_cast<zeProject*>(
        root->CreateProcess(L"zeProject", std::move(record), 0, nullptr, const_cast<zeProcessList*>(&manager->GetProjects())));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(only(kept), (std::vector<std::string>{"screen update 0", "gui update null"}));

    // A skipped call does not restart the wait. After the frame at 0.02 s, 0.005 s is too soon,
    // but the next 0.006 s brings the total since that frame to 0.011 s, and a frame is drawn.
    const struct {
        double wait;
        bool stereo;
        bool drawn;
    } cases[] = {{0.02, false, true}, {0.005, false, false}, {0.006, false, true}, {0.05, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wait << " " << c.stereo);
        // Cleared for each case so that the comparison sees one call's work only. A call made too
        // soon must leave nothing at all, not even the updates, and still returns 1.
        log.clear();
        root->SetStereoEnabled(c.stereo ? 1 : 0);
        clock.AdvanceSeconds(c.wait);
        EXPECT_EQ(project->RefreshLoadingScreen(), 1);
        std::vector<std::string> expected;
        if (c.drawn) {
            expected = mono;
            // Position 7 in the list is EndScene, so the second eye's three draws go in just
            // before it. The updates, the clear and the present happen once for both eyes.
            if (c.stereo)
                expected.insert(expected.begin() + 7, {"screen render 0", "states render", "gui render 0"});
        }
        EXPECT_EQ(only(kept), expected);
    }
    EXPECT_EQ(root->GetStereoEye(), 2);

    // Without a loading screen nothing is drawn, however long it has been.
    zeProject* plain = Create(L"Plain");
    // Clears whatever making the project may have logged, so that only the refresh is judged.
    log.clear();
    // A whole second is a hundred times the interval, so the missing screen is the only reason
    // left for drawing nothing.
    clock.AdvanceSeconds(1.0);
    EXPECT_EQ(plain->RefreshLoadingScreen(), 1);
    EXPECT_TRUE(only(kept).empty());

    root->SetStereoEnabled(0);
    zeServiceSlot<GUI::zeIGUIManager>::Register(nullptr);
    // The manager goes first because its projects still refer to the loading screen, and the root
    // follows so that it gives up its hold on the device.
    manager->Shutdown();
    root->Shutdown();
    // A count of 0 shows that the test's reference was the last one. Anything higher would mean
    // that some part of the engine still holds the device after the shutdown.
    EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
}  // namespace Zelta::testing
