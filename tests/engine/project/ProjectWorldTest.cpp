// The default world on the recording device: the real quad-tree, terrain, light, material and mesh
// managers (stand-in materials and static meshes, as for the scenery), recording fakes for the
// managers that have no engine yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/RenderStateManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/material/TexturePlatform.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/ProjectWorld.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "engine/water/WaterManager.h"
#include "tests/engine/project/SceneryFixture.h"
#include "tests/engine/terrain/TerrainFixture.h"

namespace Zelta::testing::scenery {
namespace {

// Side of the square height map in texels. It sizes the image written in SetUp, the grid of
// pending heights and the row arithmetic in the clamping test, so these must change together. The
// four quad-tree levels expected of the first world go with this size too.
constexpr std::uint32_t kGrid = 33;
// The scenery fixture's "World 1" exists already; these tests build a world of their own.
constexpr const wchar_t* kWorld = L"Park World";

// A process that notes the event manager it registered on.
class FakeWindProcess final : public ProceduralGardens::zeIWind, public zeProcess {
public:
    explicit FakeWindProcess(std::wstring name) { m_Name = std::move(name); }
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() const override { return 0; }
    ProceduralGardens::zeIWindInstance* GetInstance(std::int32_t) const override { return nullptr; }
    // Notes the last manager passed in. The first test compares it with the world's own event
    // manager, so a wind registered on another world would show up there.
    int RegisterEvents(zeIEventManager* manager) override {
        registeredOn = manager;
        return 1;
    }
    zeIEventManager* registeredOn = nullptr;
};

// Only FindWind and the winds list carry behaviour; the other calls answer 1 or null so that world
// building can go on.
class WindsFake final : public zeIProceduralGardensManager {
public:
    const std::wstring& GetName() const override { return m_Name; }
    int Init() override { return 1; }
    int Update(std::uint32_t) override { return 1; }
    int Render(const std::wstring&) override { return 1; }
    int RenderShadow(int) override { return 1; }
    int RenderObjectMap(const void*) override { return 1; }
    int RenderReflection(std::uint32_t) override { return 1; }
    int RenderRefraction(std::uint32_t) override { return 1; }
    std::uint8_t GetFlag() const override { return 1; }
    int SetFlag(std::uint8_t) override { return 1; }
    int LoadWorld(const std::wstring&) override { return 1; }
    int Reset(const std::wstring&) override { return 1; }
    int Shutdown() override { return 1; }
    ProceduralGardens::zeIBranch* FindBranch(const std::wstring&) override { return nullptr; }
    ProceduralGardens::zeIBranch* CreateBranch(const std::wstring&, zeTreeDesc*, const std::wstring&,
                                               const std::wstring&, ProceduralGardens::zeVegetationSettings*, int,
                                               zeIEventManager*, const std::vector<std::wstring>&) override {
        return nullptr;
    }
    int DeleteBranch(ProceduralGardens::zeIBranch*, int) override { return 1; }
    // Hands out a raw pointer that stays owned by winds. A name that was erased from the list
    // gives null, which is how a test makes a wind absent from the world.
    ProceduralGardens::zeIWind* FindWind(const std::wstring& name) override {
        for (auto& wind : winds)
            if (wind->GetName() == name) return wind.get();
        return nullptr;
    }
    int SetValue(ProceduralGardens::zeIWind*) override { return 1; }
    ProceduralGardens::zeIWind* GetValue() override { return nullptr; }

    std::wstring m_Name = L"ProceduralGardensManager";
    std::vector<std::unique_ptr<FakeWindProcess>> winds;
};

// The sounds list holds what exists now, while files and users are logs that only grow: destroying
// a sound leaves its entries there. Entry n of both logs belongs to the nth CreateSound call.
class SoundsFake final : public Audio::zeIAudioManager {
public:
    Audio::zeISound* FindSound(const std::wstring& name) override {
        for (auto& sound : sounds)
            if (sound->GetName() == name) return sound.get();
        return nullptr;
    }
    Audio::zeISound* CreateSound(const std::wstring& name, const std::wstring& file, const void* user, int,
                                 zeIEventManager*) override {
        files.push_back(file);
        users.push_back(user);
        // The sound sits behind a unique_ptr, so the returned address stays valid when the vector
        // grows and moves its elements.
        return sounds.emplace_back(std::make_unique<FakeSound>(name)).get();
    }
    // Matches by address, not by name. A pointer that is not in the list removes nothing, and the
    // answer is 1 all the same.
    int DestroySound(Audio::zeISound* sound, int) override {
        std::erase_if(sounds, [&](const auto& s) { return s.get() == sound; });
        return 1;
    }
    std::vector<std::unique_ptr<FakeSound>> sounds;
    std::vector<std::wstring> files;
    std::vector<const void*> users;
};

class FakeWater final : public Water::zeIWater {
public:
    Water::zeWaterData* GetData() override { return data; }
    // Keeps the caller's pointer without copying or owning the record, so a test can compare
    // addresses to see which scene's record is in use.
    int SetData(Water::zeWaterData* record) override {
        data = record;
        return 1;
    }
    Water::zeWaterData* data = nullptr;
};

// Holds at most one water. FindWater finds it under the scene water name only, whatever name it
// was created with, and a further CreateWater would destroy the first and add another entry to
// created. The length of that log thus tells reuse from making anew.
class WaterFake final : public Water::zeIWaterManager {
public:
    Water::zeIWater* FindWater(const std::wstring& name) override {
        return water && name == Water::kSceneWaterName ? water.get() : nullptr;
    }
    Water::zeIWater* CreateWater(const std::wstring& name, Water::zeWaterData* data, int,
                                 zeIEventManager* events) override {
        created.push_back(name);
        registeredOn = events;
        water = std::make_unique<FakeWater>();
        water->data = data;
        return water.get();
    }
    std::unique_ptr<FakeWater> water;
    std::vector<std::wstring> created;
    zeIEventManager* registeredOn = nullptr;
};

class GUIFake final : public GUI::zeIGUIManager {
public:
    const std::wstring& GetCurrentPageFile() override { return page; }
    int Update(const void*) override { return 1; }
    int RenderGUI(std::uint32_t) override { return 1; }
    // Null until CreateRadar has run, and null again once a test resets the radar member.
    // CreateRadar ignores the name it is given, so the lookup rests on the literal here.
    GUI::zeIRadar* FindRadar(const std::wstring& name) override {
        return radar && name == L"Radar" ? radar.get() : nullptr;
    }
    GUI::zeIRadar* CreateRadar(const std::wstring&, const std::wstring& map, const std::wstring& blip,
                               const std::wstring&, std::int32_t, zeIEventManager*) override {
        materials = {map, blip};
        radar = std::make_unique<RadarFake>();
        return radar.get();
    }
    std::wstring page;
    std::unique_ptr<RadarFake> radar;
    std::vector<std::wstring> materials;
};

struct ProgressRecorder {
    int Record(std::int32_t value) {
        values.push_back(value);
        return 1;
    }
    std::vector<std::int32_t> values;
};

// Clears the whole slot first, so a short path leaves no tail of a longer one behind it. At most
// 255 characters are copied and longer text is cut without notice.
void SetSlot(EnvironmentRecord& environment, std::size_t slot, const std::wstring& text) {
    std::memset(environment.textureSlots[slot], 0, sizeof environment.textureSlots[slot]);
    for (std::size_t i = 0; i < text.size() && i < 255; ++i)
        environment.textureSlots[slot][i] = static_cast<char16_t>(text[i]);
}

// Holds two projects that share one world: the base fixture's project builds it through Build, and
// second dresses it through Dress under the same world name. The fakes are members whose addresses
// go into the global service slots, so they must outlive every call made through those slots.
class ProjectWorldTest : public SceneryTest {
protected:
    // The base set-up runs first because the later steps use the project, scene and folder it
    // provides. The sink is cleared last, so a test starts without what the set-up put into it.
    void SetUp() override {
        SceneryTest::SetUp();
        if (folder.empty()) UseOwnFolder();
        zeServiceSlot<zeIProceduralGardensManager>::Register(&winds);
        zeServiceSlot<Audio::zeIAudioManager>::Register(&sounds);
        zeServiceSlot<Water::zeIWaterManager>::Register(&waters);
        zeServiceSlot<GUI::zeIGUIManager>::Register(&gui);
        for (const wchar_t* name :
             {ProceduralGardens::kWindGrass, ProceduralGardens::kWindTreeTurbulence, ProceduralGardens::kWindTreeBend})
            winds.winds.push_back(std::make_unique<FakeWindProcess>(name));
        ASSERT_EQ(SPT::zeSPTManager::GetInstance()->Init(), 1);
        ASSERT_EQ(Terrain::zeTerrainManager::GetInstance()->Init(), 1);
        // The callback is bound to the progress member by address, which is why TearDown empties
        // it before anything else.
        g_ProgressCallback = zeCallback<std::int32_t>::Make<&ProgressRecorder::Record>(&progress);
        // A flat image: each of the 33 by 33 texels is grey 10, so heights that come from the
        // image differ from the 20 and 99 used as pending heights.
        Write("Textures/Terrain/Heightmap.dds",
              TerrainImage(kGrid, kGrid, [](std::uint32_t, std::uint32_t) { return Grey(10); }));
        DescribeGameLevel(*scene);
        sink.Clear();
    }
    // Order matters. g_RenderScene may point into the second project's scene, so it is cleared
    // before that project goes, and the project is destroyed while the terrain and quad-tree
    // managers have not yet been shut down. The terrain manager goes before the quad-tree manager,
    // as its patches stand in the tree's cells.
    void TearDown() override {
        g_ProgressCallback = {};
        g_RenderScene = nullptr;
        second.reset();
        if (auto* m = Terrain::zeTerrainManager::PeekInstance()) m->Shutdown();
        if (auto* m = SPT::zeSPTManager::PeekInstance()) m->Shutdown();
        zeServiceSlot<GUI::zeIGUIManager>::Register(nullptr);
        zeServiceSlot<Water::zeIWaterManager>::Register(nullptr);
        SceneryTest::TearDown();
    }

    // Fills a scene with what a first world needs: a height map in entry 0 of the main block,
    // ground textures, a light, one sound and no radar. The main block is allocated here and
    // handed to the scene, so calling this twice on one scene would lose the first block.
    void DescribeGameLevel(SceneRecord& s) {
        s.mainBlock = new RawRecord<10320>();
        s.SetMainBlockEntry(0, L"Textures\\Terrain\\Heightmap.dds");
        // The numbering in the file names starts at 1 while t starts at 0: t = 0 gives Ground1.dds
        // and t = 11 gives Ground12.dds.
        for (std::int32_t t = 0; t < SceneRecord::kTerrainTextureCount; ++t)
            s.SetMainBlockEntry(SceneRecord::kFirstTerrainTexture + t, L"Ground" + std::to_wstring(t + 1) + L".dds");
        EnvironmentRecord& e = *s.environment;
        // A direction of length one, since 0.36 + 0.64 = 1. The first test finds the sun at a
        // thousand times this vector.
        e.lightDirection[0] = 0.6f;
        e.lightDirection[1] = 0.8f;
        e.lightDirection[2] = 0.0f;
        e.lightColour[0] = 1.0f;
        e.lightColour[1] = 0.5f;
        e.lightColour[2] = 0.25f;
        // The two radar texture indices lie 16 bytes apart in the scene image, the map's first and
        // the blip's second. With -1 in both, no radar is made.
        s.SetImageValue(SceneRecord::kRadarOffset, -1);
        s.SetImageValue(SceneRecord::kRadarOffset + 16, -1);
        AddSound(s, L"Sounds\\wind.wav");
    }
    // The record has to be pushed before the name is set, because the name goes to the last index,
    // which is the sound count less one.
    static void AddSound(SceneRecord& s, const std::wstring& file) {
        s.audioElements.push_back(new AudioDescriptionRecord());
        s.SetSoundFileName(s.GetSoundCount() - 1, file);
    }
    // Writes a small real image to disk and adds a matching texture record, so the path can be
    // loaded. The record keeps its backslashes while the file is written with forward slashes.
    // Narrowing takes one char per wide character, so paths must be plain ASCII.
    SceneTexture* AddTexture(SceneRecord& s, const std::wstring& path) {
        std::string narrow(path.begin(), path.end());
        std::replace(narrow.begin(), narrow.end(), '\\', '/');
        Write(narrow, MakeDds(4, 4));
        auto* texture = new SceneTexture();
        texture->m_Path = path;
        s.textures.push_back(texture);
        return texture;
    }
    // A second project's scene with the sky textures of every slot.
    SceneRecord* SecondScene(std::int32_t skyMode = 0) {
        // Assigning here destroys the previous second project, so scene pointers taken from an
        // earlier call are dead afterwards.
        second = MakeProject(L"");
        SceneRecord* s = second->GetFirstScene();
        s->SetImageValue(SceneRecord::kRadarOffset, -1);
        // Slot 1 is left out, so texture index and slot number differ: textures[0] is sky0.dds,
        // but textures[1] is sky2.dds. The radar test relies on this order.
        for (std::size_t slot : {0u, 2u, 3u, 4u, 5u, 6u, 7u}) {
            const std::wstring path = L"Textures\\Skies\\sky" + std::to_wstring(slot) + L".dds";
            AddTexture(*s, path);
            SetSlot(*s->environment, slot, path);
        }
        s->environment->skyMode = skyMode;
        AddSound(*s, L"Sounds\\birds.wav");
        return s;
    }
    zeIWorld* Build(const std::wstring& name = kWorld) { return project->CreateWorld(name, L"World #1"); }
    // Uses the name of the world that Build made, so that after a Build this is the second call
    // for that world and takes the dressing path. Without a Build before it, no such world would
    // exist yet.
    zeIWorld* Dress(std::int32_t skyMode = 0) {
        SecondScene(skyMode);
        return second->CreateWorld(kWorld, L"Video #1");
    }
    static zeITerrain* SceneTerrain() {
        return Terrain::zeTerrainManager::GetInstance()->FindTerrain(Terrain::kSceneTerrainName);
    }
    // Asks for index 0, 1, 2 and so on until the manager gives null, so the result is the count as
    // long as the indices have no gaps.
    static std::int32_t CountDirectionals() {
        std::int32_t n = 0;
        while (Light::GetLightManager()->GetDirectional(n)) ++n;
        return n;
    }

    WindsFake winds;
    SoundsFake sounds;
    WaterFake waters;
    GUIFake gui;
    ProgressRecorder progress;
    std::unique_ptr<Project::zeProject> second;
};

TEST_F(ProjectWorldTest, FirstCallBuildsTheDefaultWorldWithoutSky) {
    zeIWorld* built = Build();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(GetZelta()->FindWorld(kWorld), built);
    auto* events = dynamic_cast<zeIEventManager*>(built);

    auto* tree = dynamic_cast<SPT::zeQuadTree*>(SPT::FindSceneQuadTree());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetLevels(), 4);

    Light::zeIDirectional* sun = Light::GetLightManager()->FindDirectional(L"Sun");
    ASSERT_NE(sun, nullptr);
    const Vec4 colour = sun->GetColour();
    // The scene gives three colour components; the fourth, 1, is added when the light is made.
    EXPECT_EQ(colour, (Vec4{1.0f, 0.5f, 0.25f, 1.0f}));
    zeIInstance* sunInstance = sun->FindInstance(L"Sun Instance");
    ASSERT_NE(sunInstance, nullptr);
    // The light direction times 1000: 0.6 becomes 600 and 0.8 becomes 800. The up vector checked
    // next is at right angles to it.
    EXPECT_EQ(sunInstance->GetPosition(), (Vec3{600.0f, 800.0f, 0.0f}));
    EXPECT_EQ(*sunInstance->GetUp(), (Vec3{0, 0, 1}));

    for (const auto& wind : winds.winds) EXPECT_EQ(wind->registeredOn, events) << wind->GetName();
    ASSERT_EQ(sounds.files, std::vector<std::wstring>{L"Sounds\\wind.wav"});
    // The user pointer is the scene's own audio record, not a copy, so the record must live as
    // long as the sound.
    EXPECT_EQ(sounds.users[0], scene->audioElements[0]);

    StandInMaterial* terrainMaterial = MaterialNamed(L"Terrain Material");
    ASSERT_NE(terrainMaterial, nullptr);
    ASSERT_EQ(terrainMaterial->m_Textures.size(), 12u);
    EXPECT_EQ(terrainMaterial->m_Textures[0], L"Ground1.dds");
    EXPECT_EQ(terrainMaterial->m_Textures[11], L"Ground12.dds");
    EXPECT_EQ(terrainMaterial->m_VertexShader, L"Terrain Vertex Shader");

    zeITerrain* terrain = SceneTerrain();
    ASSERT_NE(terrain, nullptr);
    ASSERT_GT(terrain->GetInstanceCount(), 0);
    // Each terrain patch must have a cell in the scene's quad-tree; a patch that was created but
    // not inserted would fail here with its index.
    for (std::int32_t i = 0; i < terrain->GetInstanceCount(); ++i)
        EXPECT_NE(tree->FindNodeCell(terrain->GetInstance(i)), nullptr) << "patch " << i;

    EXPECT_EQ(waters.created, std::vector<std::wstring>{L"Water Level 1"});
    EXPECT_EQ(waters.registeredOn, events);
    EXPECT_EQ(GetMeshManager()->FindStaticMesh(L"Sky"), nullptr);
    EXPECT_EQ(GetMeshManager()->FindStaticMesh(L"Sky Side 4"), nullptr);
    EXPECT_EQ(project->GetRadar(), nullptr);
    EXPECT_EQ(g_RenderScene, scene);

    // The render event copies the rendered scene's lighting into the render states.
    scene->environment->lightDirection[1] = -0.25f;
    // The direction was changed after the world was built, so -0.25 can only arrive if the handler
    // reads the scene at the time of the event instead of keeping values from creation.
    events->Dispatch(ZE_EVENT_RENDER);
    EXPECT_FLOAT_EQ(RenderState::zeRenderStateManager::GetInstance()->GetLightDirection()->y, -0.25f);
}

// The project names what a scene holds for the mesh pane: its AI process descriptions (a name that
// fills its whole field and one with a surrogate pair kept whole), its tree definitions and the
// winds that stand in the world; a dressed world names its own scene's.
TEST_F(ProjectWorldTest, TheWorldNamesTheScenesAIProcessesVegetationAndWinds) {
    // Writes the record as raw little-endian bytes: two per UTF-16 unit for the name, then four
    // for the kind. The letter ä (0x00E4) becomes E4 00, and kind 105 becomes 69 00 00 00 in hex.
    const auto addProcess = [](SceneRecord& s, const std::u16string& name, std::int32_t kind) {
        auto* process = new SceneKindedItem();
        std::uint8_t* bytes = process->head.bytes.data();
        for (std::size_t i = 0; i < name.size(); ++i) {
            bytes[2 * i] = static_cast<std::uint8_t>(name[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
        }
        for (std::size_t b = 0; b < 4; ++b)
            bytes[SceneKindedItem::kKindOffset + b] = static_cast<std::uint8_t>(kind >> (8 * b));
        s.kindedItems.push_back(process);
    };
    addProcess(*scene, u"Patrol", 100);
    addProcess(*scene, u"Gu\u00E4rd \U0001F600", 105);
    // The name takes every unit up to the kind, 52 in all, and leaves no room for a terminator. A
    // reader that looked only for a zero would run on into the kind, whose first unit 103 reads as
    // the letter g.
    addProcess(*scene, std::u16string(SceneKindedItem::kKindOffset / 2, u'x'), 103);
    for (const wchar_t* name : {L"Trees\\Palm.tre", L"Trees\\Oak.tre"}) {
        auto* tree = new zeTreeDesc();
        tree->m_Name = name;
        scene->treeDefinitions.push_back(tree);
    }
    // Only the winds that stand are named.
    winds.winds.erase(winds.winds.begin() + 1);

    ASSERT_NE(Build(), nullptr);
    EXPECT_EQ(scene->aiProcessNames,
              (std::vector<std::wstring>{L"Patrol", L"Gu\u00E4rd \U0001F600", std::wstring(52, L'x')}));
    EXPECT_EQ(scene->vegetationNames, (std::vector<std::wstring>{L"Trees\\Palm.tre", L"Trees\\Oak.tre"}));
    // SetUp registers three winds in the order grass, turbulence, bend. The erased element was the
    // second, so turbulence is missing here.
    EXPECT_EQ(scene->windNames,
              (std::vector<std::wstring>{ProceduralGardens::kWindGrass, ProceduralGardens::kWindTreeBend}));

    // The second scene has no processes or trees of its own, so lists left over from the first
    // scene would show. The winds come from the manager instead, so the same two are named again.
    Dress();
    const SceneRecord* dressed = second->GetFirstScene();
    EXPECT_TRUE(dressed->aiProcessNames.empty());
    EXPECT_TRUE(dressed->vegetationNames.empty());
    EXPECT_EQ(dressed->windNames.size(), 2u);
}

TEST_F(ProjectWorldTest, SecondCallDressesTheWorldWithItsSky) {
    Build();
    // Terrain, tree and light count are noted before the second call and compared at the end,
    // which proves that dressing reuses these parts.
    zeITerrain* terrain = SceneTerrain();
    auto* tree = SPT::FindSceneQuadTree();
    const std::int32_t directionals = CountDirectionals();
    zeIWorld* again = Dress();
    SceneRecord* dressed = second->GetFirstScene();
    ASSERT_EQ(again, GetZelta()->FindWorld(kWorld));

    std::vector<std::wstring> names;
    for (Mesh::zeIStaticMesh* mesh : second->GetWorldObjects()) names.push_back(mesh->GetName());
    // The comparison is of whole vectors, so the order of the seven sky meshes counts as well as
    // their names: the sides and top come first and the dome, Sky, last.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Sky Side 4", L"Sky Side 2", L"Sky Side 1", L"Sky Side 3", L"Sky Top",
                                                L"Sky Side 5", L"Sky"}));
    for (Mesh::zeIStaticMesh* mesh : second->GetWorldObjects()) {
        EXPECT_FLOAT_EQ(mesh->GetDrawDistance(), 100000.0f);
        EXPECT_NE(MaterialNamed(mesh->GetName() + L" Material"), nullptr) << mesh->GetName();
    }
    auto* side =
        dynamic_cast<Material::zeTexturePlatform*>(GetMaterialManager()->FindTexture(L"Textures\\Skies\\sky2.dds"));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetMipFilter(), 1u);
    Mesh::zeIStaticMesh* box = GetMeshManager()->FindStaticMesh(L"Sky Side 4");
    ASSERT_NE(box, nullptr);
    zeIInstance* boxInstance = box->FindInstance(L"Sky Side 4 Instance");
    ASSERT_NE(boxInstance, nullptr);
    // The box is lowered by half its scale: 50000 / 2 = 25000.
    EXPECT_EQ(boxInstance->GetPosition(), (Vec3{0, -25000, 0}));
    EXPECT_EQ(*boxInstance->GetScale(), (Vec3{50000, 50000, 50000}));

    float r = 0, g = 0, b = 0, a = 0;
    GetZelta()->GetClearColor(r, g, b, a);
    EXPECT_EQ((Vec4{r, g, b, a}), (Vec4{0.5f, 0.5f, 0.5f, 1.0f}));
    ASSERT_NE(waters.water, nullptr);
    // The existing water was found and given the dressed scene's record. A single entry in created
    // shows that no second water was made for it.
    EXPECT_EQ(waters.water->data, dressed->water);
    EXPECT_EQ(waters.created.size(), 1u);

    EXPECT_EQ(SceneTerrain(), terrain);
    EXPECT_EQ(SPT::FindSceneQuadTree(), tree);
    EXPECT_EQ(SPT::zeSPTManager::GetInstance()->GetQuadTrees().size(), 1u);
    EXPECT_EQ(CountDirectionals(), directionals);
    EXPECT_EQ(g_RenderScene, dressed);
}

TEST_F(ProjectWorldTest, DomeSwitchChoosesBoxOrDome) {
    struct Case {
        std::int32_t skyMode;
        int boxVisible, domeVisible;
    };
    Build();
    // Mode 0 shows the box, and modes 1 and 7 both show the dome, so the switch tests for non-zero
    // and not for 1.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{7, 0, 1}}) {
        SCOPED_TRACE(c.skyMode);
        Dress(c.skyMode);
        for (Mesh::zeIStaticMesh* mesh : second->GetWorldObjects()) {
            zeIInstance* instance = mesh->FindInstance(mesh->GetName() + L" Instance");
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(instance->GetVisible(), mesh->GetName() == L"Sky" ? c.domeVisible : c.boxVisible)
                << mesh->GetName();
        }
        // Takes the sky meshes away before the next round, where Dress replaces the project that
        // made them.
        second->DeleteWorld(kWorld);
    }
}

TEST_F(ProjectWorldTest, WaterSwitchesFollowTheDressedScene) {
    Build();
    SceneRecord* s = SecondScene();
    s->water->m_Enabled = 1;
    // The value 2 reads back as off while 1 reads back as on, so these mesh switches compare with
    // 1 and do not accept just any non-zero value.
    s->water->m_ReflectMeshes = 2;
    s->water->m_RefractMeshes = 1;
    second->CreateWorld(kWorld, L"Video #1");
    EXPECT_EQ(GetZelta()->IsWaterEffects(), 1);
    EXPECT_EQ(GetZelta()->IsReflectMeshes(), 0);
    EXPECT_EQ(GetZelta()->IsRefractMeshes(), 1);
}

TEST_F(ProjectWorldTest, ProgressCountsTexturesThenDescriptions) {
    for (int t = 0; t < 4; ++t) AddTexture(*scene, L"Textures\\t" + std::to_wstring(t) + L".dds");
    for (int d = 0; d < 4; ++d) AddDesc(L"Nothing" + std::to_wstring(d), 0);
    Build();
    // The four textures report 0, 5, 10 and 15. The four descriptions report 25 + 12.5 × d cut to
    // a whole number: 25, 37, 50 and 62. That leaves one more 25 between the two groups, hence the
    // repeated value.
    EXPECT_EQ(progress.values, (std::vector<std::int32_t>{0, 5, 10, 15, 25, 25, 37, 50, 62}));
    for (int t = 0; t < 4; ++t)
        EXPECT_NE(GetMaterialManager()->FindTexture(L"Textures\\t" + std::to_wstring(t) + L".dds"), nullptr);
}

// Three ways to lack a height map: no block at all, an empty name, and a name whose file does not
// exist. In each the world and its sun are still made, but neither terrain nor terrain material.
TEST_F(ProjectWorldTest, SceneWithoutUsableHeightMapHasNoTerrain) {
    struct Case {
        const char* what;
        bool block;
        const wchar_t* heightMap;
    };
    for (const Case& c : {Case{"no main block", false, L""}, Case{"empty entry 0", true, L""},
                          Case{"missing file", true, L"Textures\\Terrain\\Missing.dds"}}) {
        SCOPED_TRACE(c.what);
        // Replacing the project destroys the old scene, so the scene pointer and the global scene
        // table must both be fetched again before anything uses them.
        project = MakeProject(L"");
        scene = project->GetFirstScene();
        g_SceneTable = project->GetSceneTable();
        DescribeGameLevel(*scene);
        if (!c.block) {
            // Nulled right after the delete, so that neither the world builder nor the scene
            // itself meets a dangling block.
            delete scene->mainBlock;
            scene->mainBlock = nullptr;
        } else {
            scene->SetMainBlockEntry(0, c.heightMap);
        }
        // Each case gets a world name of its own, such as "Park World-" and "Park World+", so
        // every round is a first call. A repeated name would take the dressing path and test
        // something else.
        ASSERT_NE(Build(kWorld + std::wstring(c.heightMap) + (c.block ? L"+" : L"-")), nullptr);
        EXPECT_EQ(MaterialNamed(L"Terrain Material"), nullptr);
        EXPECT_EQ(SceneTerrain(), nullptr);
        ASSERT_NE(Light::GetLightManager()->FindDirectional(L"Sun"), nullptr);
    }
}

TEST_F(ProjectWorldTest, NoRenderTerrainTakesDummiesAndMakesNoPatches) {
    // Must be set before Build, because the choice of textures and patches is made while the world
    // is built.
    Terrain::zeTerrainManager::GetInstance()->SetNoRender(1);
    Build();
    StandInMaterial* material = MaterialNamed(L"Terrain Material");
    ASSERT_NE(material, nullptr);
    const std::wstring dummy = L"Textures/dummy.dds";
    // Positions 0, 1, 4, 8 and 9 take the dummy. Positions 6 and 7 repeat Ground3 and Ground4, so
    // Ground7 and Ground8 do not appear at all.
    EXPECT_EQ(material->m_Textures, (std::vector<std::wstring>{dummy, dummy, L"Ground3.dds", L"Ground4.dds", dummy,
                                                               L"Ground6.dds", L"Ground3.dds", L"Ground4.dds", dummy,
                                                               dummy, L"Ground11.dds", L"Ground12.dds"}));
    ASSERT_NE(SceneTerrain(), nullptr);
    // The terrain object itself still exists in this mode; it just has no patches.
    EXPECT_EQ(SceneTerrain()->GetInstanceCount(), 0);
}

TEST_F(ProjectWorldTest, PendingHeightsAreClampedIntoTheImageAndKeptInTheGrid) {
    struct Case {
        float height;
        std::uint8_t texel;
    };
    // Width and depth must equal the size of the height map image, or the pending heights are
    // dropped, as the next test shows.
    project->m_PendingWidth = project->m_PendingDepth = static_cast<std::int32_t>(kGrid);
    project->m_PendingHeights.assign(kGrid * kGrid, 20.0f);
    // Each height is paired with its byte in the image. Values are clamped to 0 to 255 and cut,
    // not rounded: 300.7 gives 255, -1.5 gives 0 and 100.9 gives 100.
    const std::vector<Case> cases{{300.7f, 255}, {-1.5f, 0}, {100.9f, 100}, {255.0f, 255}, {0.4f, 0}};
    // A stride of 7 puts the cases at 0, 7, 14, 21 and 28, all in the first row of 33, with the
    // filler height 20 between them.
    for (std::size_t i = 0; i < cases.size(); ++i) project->m_PendingHeights[i * 7] = cases[i].height;
    Build();

    EXPECT_TRUE(project->m_PendingHeights.empty());
    zeITerrainMeshData* data = SceneTerrain()->GetTerrainMeshData();
    ASSERT_NE(data, nullptr);
    std::uint8_t* texels = nullptr;
    std::int32_t pitch = 0;
    ASSERT_TRUE(data->LockHeightMap(&texels, &pitch));
    ASSERT_NE(texels, nullptr);
    const std::uint32_t bytes = data->GetHeightMapTexelBytes();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].height);
        const std::size_t index = i * 7;
        // The grid keeps the height as it was given, 300.7 included; only the image texel is
        // limited to a byte.
        EXPECT_EQ(data->GetHeights()[index], cases[i].height);
        // Rows are stepped by the pitch from the lock, which may be larger than the width times
        // the texel size. Index 28 gives row 0, column 28.
        const std::uint8_t* texel = texels + (index / kGrid) * pitch + (index % kGrid) * bytes;
        EXPECT_EQ(texel[0], cases[i].texel);
        // With four-byte texels the height is repeated in the third byte and the fourth is full;
        // other formats are checked on their first byte alone.
        if (bytes == 4) {
            EXPECT_EQ(texel[2], cases[i].texel);
            EXPECT_EQ(texel[3], 255);
        }
    }
    data->UnlockHeightMap();
}

TEST_F(ProjectWorldTest, PendingHeightsOfAnotherSizeAreDropped) {
    project->m_PendingWidth = 4;
    project->m_PendingDepth = 4;
    project->m_PendingHeights.assign(16, 99.0f);
    Build();
    // Heights that do not fit are used up as well: list and width are reset, so they cannot be
    // applied to a later world by accident.
    EXPECT_TRUE(project->m_PendingHeights.empty());
    EXPECT_EQ(project->m_PendingWidth, 0);
    const float* heights = SceneTerrain()->GetTerrainMeshData()->GetHeights();
    ASSERT_NE(heights, nullptr);
    EXPECT_NE(heights[0], 99.0f);
}

TEST_F(ProjectWorldTest, RadarNeedsBothTextureIndices) {
    struct Case {
        std::int32_t map, blip;
        bool made;
    };
    Build();
    // Only the last pair yields a radar. The first two lack one index each, and 9 lies past the
    // seven textures that SecondScene adds.
    for (const Case& c : {Case{-1, 1, false}, Case{0, -1, false}, Case{0, 9, false}, Case{0, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.map) + " " + std::to_string(c.blip));
        // Drops the radar of the round before, since FindRadar would otherwise still return it.
        gui.radar.reset();
        SceneRecord* s = SecondScene();
        s->SetImageValue(SceneRecord::kRadarOffset, c.map);
        s->SetImageValue(SceneRecord::kRadarOffset + 16, c.blip);
        second->CreateWorld(kWorld, L"Video #1");
        EXPECT_EQ(second->GetRadar() != nullptr, c.made);
        EXPECT_EQ(second->GetRadarInstance() != nullptr, c.made);
        if (c.made) {
            StandInMaterial* blip = MaterialNamed(L"Radar Blip Material");
            ASSERT_NE(blip, nullptr);
            EXPECT_EQ(blip->m_Textures, std::vector<std::wstring>{s->textures[1]->m_Path});
            EXPECT_EQ(blip->m_SrcBlend, 5u);
            EXPECT_EQ(blip->m_DestBlend, 6u);
            EXPECT_EQ(blip->m_ZEnable, 0u);
        }
        second->DeleteWorld(kWorld);
    }
}

TEST_F(ProjectWorldTest, DeleteWorldTakesTheSceneAwayAndKeepsTheWorld) {
    Build();
    zeIMaterialManager* materials = GetMaterialManager();
    // Counts taken with just the first scene loaded. They serve below as an upper limit for the
    // base counts that DeleteWorld returns to.
    const std::int32_t materialCount = materials->GetMaterialCount();
    const std::int32_t textureCount = materials->GetTextureCount();
    SecondScene();
    // The description, like the items below, is allocated here and handed over to the scene's
    // lists. It is the first one pushed, so the items refer to it by index 0.
    MeshDesc& desc = *new MeshDesc();
    desc.m_Name = L"Tower";
    desc.m_Kind = MeshDesc::kStaticMesh;
    desc.AddPart().m_FilePath = L"Models\\Static\\Tower.stm";
    SceneRecord* s = second->GetFirstScene();
    s->meshDescs.push_back(&desc);
    for (int i = 0; i < 2; ++i) {
        auto* item = new SceneItem();
        item->m_Name = L"Tower " + std::to_wstring(i);
        item->m_Scale = {1, 1, 1};
        item->m_Kind = SceneItem::kPlaced;
        item->m_MeshDescIndex = 0;
        s->items.push_back(item);
    }
    // The global table must name the second scene before CreateWorld runs, as the first project's
    // table was current until now.
    g_SceneTable = second->GetSceneTable();
    second->CreateWorld(kWorld, L"Video #1");
    auto* tower = dynamic_cast<StandInStaticMesh*>(GetMeshManager()->FindStaticMesh(L"Tower"));
    ASSERT_NE(tower, nullptr);
    // Two placed items that share one description give one mesh with two instances.
    EXPECT_EQ(tower->GetInstanceCount(), 2);
    ASSERT_NE(sounds.FindSound(L"Sounds\\birds.wav"), nullptr);

    // An unknown world name gives null and must leave the scene's objects alone.
    EXPECT_EQ(second->DeleteWorld(L"World 9"), nullptr);
    EXPECT_NE(GetMeshManager()->FindStaticMesh(L"Tower"), nullptr);

    // The world is returned and stays registered, although the scene's meshes, sounds, materials
    // and textures are gone.
    EXPECT_EQ(second->DeleteWorld(kWorld), GetZelta()->FindWorld(kWorld));
    EXPECT_EQ(GetMeshManager()->FindStaticMesh(L"Tower"), nullptr);
    EXPECT_EQ(GetMeshManager()->FindStaticMesh(L"Sky"), nullptr);
    EXPECT_EQ(GetMeshManager()->FindStaticMesh(L"Sky Side 4"), nullptr);
    EXPECT_TRUE(second->GetWorldObjects().empty());
    EXPECT_EQ(sounds.FindSound(L"Sounds\\birds.wav"), nullptr);
    EXPECT_EQ(materials->GetMaterialCount(), materials->GetBaseMaterialCount());
    EXPECT_EQ(materials->GetTextureCount(), materials->GetBaseTextureCount());
    EXPECT_LE(materials->GetBaseMaterialCount(), materialCount);
    EXPECT_LE(materials->GetBaseTextureCount(), textureCount);
    // The items outlive their instances, so their pointers must be cleared or they would refer to
    // deleted objects.
    for (SceneItem* item : s->items) EXPECT_EQ(item->m_Objects->m_Instance, nullptr);
    // The records keep no pointer to the materials just deleted; the next CreateWorld makes them anew.
    ASSERT_FALSE(s->materials.empty());
    for (MaterialDescriptionRecord* record : s->materials) EXPECT_EQ(record->m_Material, nullptr);
    // Nothing reads the closed scene's lighting any more.
    EXPECT_EQ(g_RenderScene, nullptr);
    // The table is switched back before the second project is destroyed, so it does not point into
    // freed memory.
    g_SceneTable = project->GetSceneTable();
    second.reset();
    // The render handler is still registered on the surviving world. Dispatching after the scene
    // has been freed exercises the path where no scene is set for rendering.
    dynamic_cast<zeIEventManager*>(GetZelta()->FindWorld(kWorld))->Dispatch(ZE_EVENT_RENDER);
    // The lasting parts stay for the next scene.
    EXPECT_NE(SceneTerrain(), nullptr);
    EXPECT_NE(SPT::FindSceneQuadTree(), nullptr);
    EXPECT_NE(Light::GetLightManager()->FindDirectional(L"Sun"), nullptr);
}

}  // namespace
}  // namespace Zelta::testing::scenery
