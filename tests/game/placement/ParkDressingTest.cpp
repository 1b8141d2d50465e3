// The default park's dressing on the started game: recorded and restored positions, vegetation
// and street furniture by mode and option, the station's light-mapped materials, the park's
// set-up per mode and the new coasters' pieces, counters and buffer piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioManager.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/InputManager.h"
#include "engine/material/Texture.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/VegetationSettings.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/track/Coaster.h"
#include "game/bridge/LibraryRequest.h"
#include "game/core/Options.h"
#include "game/play/PlayMode.h"
#include "game/track/TrackPiece.h"
#include "sys/os/Text.h"
#include "sys/sound/OpenAlDevice.h"
#include "sys/sound/SoundDevice.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/engine/proceduralgardens/TreeFixture.h"
#include "tests/game/GameFixture.h"
#include "tests/game/TrackLookFixture.h"

namespace {

using Zelta::zeIInstance;

class ParkDressing : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        TrackLookTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hasData) GTEST_SKIP() << "no data folder";
        game = Start();
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
        ASSERT_NE(meshes, nullptr);
    }
    void TearDown() override {
        for (zeGame::zeTrackPiece*& piece : inspect ? inspect->StationOpenings() : openingsNone) {
            delete piece;
            piece = nullptr;
        }
        if (auto* trees = Zelta::ProceduralGardens::zeProceduralGardensManager::PeekInstance()) trees->Shutdown();
        TrackLookTest::TearDown();
    }

    // A static mesh of the node marker's model with `count` shown instances.
    std::vector<zeIInstance*> Mesh(const std::wstring& name, int count) {
        Zelta::Mesh::zeIStaticMesh* mesh =
            meshes->CreateStaticMesh(name, L"Models\\Node.stm", L"Track Node Normal Material", nullptr, 0, nullptr);
        return Instances(mesh, name, count);
    }
    std::vector<zeIInstance*> Billboard(const std::wstring& name, int count) {
        return Instances(meshes->CreateBillboard(name, L"Track Node Normal Material", nullptr, 0, nullptr), name, count);
    }
    // A procedural tree whose instances are named as the park's are: "<lower-case name> #<n>".
    std::vector<zeIInstance*> Tree(const std::wstring& name, int first, int count) {
        auto* trees = Zelta::ProceduralGardens::zeProceduralGardensManager::GetInstance();
        if (!treesReady) {
            trees->Init();
            Zelta::GetMaterialManager()->CreateMaterial(L"Bark", Zelta::zeMaterialDescription{}, 0, 0, 0, nullptr);
            treesReady = true;
        }
        Zelta::zeIEntity* tree = trees->CreateBranch(name, &definition.tree, L"Bark", L"", &settings, 0, nullptr);
        std::vector<zeIInstance*> made;
        if (!tree) return made;
        for (int i = 0; i < count; ++i) {
            const std::wstring instance = sys::os::AsciiLower(name) + L" #" + std::to_wstring(first + i);
            made.push_back(tree->CreateInstance(instance, {static_cast<float>(i), 0, 0}, {1, 1, 1}, {0, 0, 0}, 0));
        }
        return made;
    }
    static std::vector<zeIInstance*> Instances(Zelta::zeIEntity* entity, const std::wstring& name, int count) {
        std::vector<zeIInstance*> made;
        if (!entity) return made;
        for (int i = 0; i < count; ++i) {
            zeIInstance* instance = entity->CreateInstance(name + L" " + std::to_wstring(i),
                                                           {static_cast<float>(10 * i), 5, 0}, {1, 1, 1}, {0, 0, 0}, 0);
            instance->SetInitialVisible(1);
            instance->SetVisible(1);
            made.push_back(instance);
        }
        return made;
    }
    static bool Shown(zeIInstance* instance) { return instance->GetVisible() && instance->GetInitialVisible(); }
    static bool Hidden(zeIInstance* instance) { return !instance->GetVisible() && !instance->GetInitialVisible(); }

    // A path coaster from a one-item list, as the new-path command makes it.
    zeGame::zeCoaster* PlacePath(std::vector<Zelta::zeTrainFile>& items) {
        items.assign(1, Zelta::zeTrainFile(L"Models\\Path.cvntrn"));
        items[0].m_Settings.m_TrackStyle = -1;
        items[0].m_Settings.m_PathSettings.m_PartFlags = 0x1;
        const zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&items)};
        const std::size_t before = game->GetCoasterCount();
        EXPECT_EQ(game->PlaceCoasterItem(reinterpret_cast<std::intptr_t>(&request)), 1);
        return game->GetCoasterCount() == before + 1 ? game->GetCoasters().back() : nullptr;
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    Zelta::Mesh::zeMeshManager* meshes = nullptr;
    Zelta::ProceduralGardens::trees::Definition definition;
    Zelta::ProceduralGardens::zeVegetationSettings settings;
    bool treesReady = false;
    std::array<zeGame::zeTrackPiece*, 8> openingsNone{};
};

// Outside the editor every other instance of the trunks and of every tree kind (not only the
// default ones) goes; in the editor all of them. Grass and lamp billboards go in every mode, and
// showing brings everything back.
TEST_F(ParkDressing, VegetationReducedByModeAndShownAgain) {
    const std::vector<zeIInstance*> trunks = Mesh(L"Trunk1", 5);
    const std::vector<zeIInstance*> ferns = Tree(L"Fern", 1, 3);
    const std::vector<zeIInstance*> grass = Billboard(L"Grass", 2);
    const std::vector<zeIInstance*> lamps = Billboard(L"LampLF", 2);
    ASSERT_EQ(trunks.size(), 5u);
    ASSERT_EQ(ferns.size(), 3u);
    for (zeIInstance* fern : ferns) {
        fern->SetInitialVisible(1);
        fern->SetVisible(1);
    }
    const struct {
        std::int32_t mode;
        std::vector<bool> trunkHidden, fernHidden;
    } cases[] = {
        {zeGame::kModeCampaign, {true, false, true, false, true}, {true, false, true}},
        {zeGame::kModeFreeRide, {true, false, true, false, true}, {true, false, true}},
        {zeGame::kModeEditor, {true, true, true, true, true}, {true, true, true}},
    };
    for (const auto& c : cases) {
        inspect->ApplicationMode() = c.mode;
        EXPECT_EQ(game->ReduceDefaultVegetation(), 1);
        for (std::size_t i = 0; i < trunks.size(); ++i)
            EXPECT_TRUE(c.trunkHidden[i] ? Hidden(trunks[i]) : Shown(trunks[i])) << c.mode << " trunk " << i;
        for (std::size_t i = 0; i < ferns.size(); ++i)
            EXPECT_TRUE(c.fernHidden[i] ? Hidden(ferns[i]) : Shown(ferns[i])) << c.mode << " fern " << i;
        for (zeIInstance* instance : grass) EXPECT_TRUE(Hidden(instance)) << c.mode;
        for (zeIInstance* instance : lamps) EXPECT_TRUE(Hidden(instance)) << c.mode;

        EXPECT_EQ(game->ShowDefaultVegetation(), 1);
        for (const auto* list : {&trunks, &ferns, &grass, &lamps})
            for (zeIInstance* instance : *list) EXPECT_TRUE(Shown(instance)) << c.mode;
    }
    EXPECT_TRUE(Errors().empty()) << sys::os::WideToUtf8(Errors().empty() ? L"" : Errors().front());
}

TEST_F(ParkDressing, StreetFurnitureOffThenOnShowsEveryPiece) {
    std::vector<zeIInstance*> all;
    for (const wchar_t* name : {L"RailsColor", L"Hydrant", L"StreetLamp", L"Bench", L"TrashCan"}) {
        const std::vector<zeIInstance*> made = Mesh(name, 2);
        all.insert(all.end(), made.begin(), made.end());
    }
    // Trash cans missing from a theme are passed over.
    meshes->DeleteStaticMesh(meshes->FindStaticMesh(L"TrashCan"), 0);
    all.resize(all.size() - 2);
    const std::vector<zeIInstance*> other = Mesh(L"Fountain", 1);
    EXPECT_EQ(game->ShowStreetFurniture(0), 1);
    for (zeIInstance* instance : all) EXPECT_TRUE(Hidden(instance));
    EXPECT_TRUE(Shown(other[0]));
    EXPECT_EQ(game->ShowStreetFurniture(7), 1);
    for (zeIInstance* instance : all) EXPECT_TRUE(Shown(instance));
    EXPECT_TRUE(Errors().empty());
}

// The options dress the park: byte 1 the street furniture and the trees' switch, byte 0 all the
// vegetation or the reduced park with the trees stilled.
TEST_F(ParkDressing, OptionsShowFurnitureAndVegetationDetail) {
    const std::vector<zeIInstance*> benches = Mesh(L"Bench", 2);
    const std::vector<zeIInstance*> trunks = Mesh(L"Trunk1", 2);
    const std::vector<zeIInstance*> grass = Billboard(L"Grass", 1);
    Tree(L"Fern", 1, 1);
    auto* trees = Zelta::ProceduralGardens::zeProceduralGardensManager::PeekInstance();
    ASSERT_NE(trees, nullptr);
    const struct {
        std::uint8_t detail, furniture;
        bool benchesShown, trunksShown;
        std::uint8_t treesFlag;
    } cases[] = {{1, 1, true, true, 1}, {1, 0, false, true, 0}, {0, 1, true, false, 0}, {0, 0, false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.detail) << " " << int(c.furniture));
        inspect->Options().m_Flags[0] = c.detail;
        inspect->Options().m_Flags[1] = c.furniture;
        trees->SetFlag(7);
        EXPECT_EQ(game->ApplyOptions(), 1);
        for (zeIInstance* bench : benches) EXPECT_TRUE(c.benchesShown ? Shown(bench) : Hidden(bench));
        // The editor reduces every trunk.
        for (zeIInstance* trunk : trunks) EXPECT_TRUE(c.trunksShown ? Shown(trunk) : Hidden(trunk));
        EXPECT_TRUE(c.trunksShown ? Shown(grass[0]) : Hidden(grass[0]));
        EXPECT_EQ(trees->GetFlag(), c.treesFlag);
    }
    inspect->Options().m_Flags[0] = inspect->Options().m_Flags[1] = 1;
    EXPECT_TRUE(Errors().empty());
}

// The options tint the five track textures (the first colour the rails and rail bridges, the
// second the supports, the third the ties and tie bridges, each opaque) and set the glider's turn
// gain, the master volume and the input's invert flag.
TEST_F(ParkDressing, OptionsTintTheTrackAndSetTheManagers) {
    using Colour = std::array<float, 4>;
    auto colourOf = [this](std::size_t which) {
        Zelta::zeITexture* texture = game->GetColourTexture(which);
        EXPECT_NE(texture, nullptr) << which;
        const float* c = texture ? texture->GetColour() : nullptr;
        return c ? Colour{c[0], c[1], c[2], c[3]} : Colour{};
    };
    // Without the application's window the game's start makes no glider controller.
    Zelta::Input::zeInputManager* input = Zelta::Input::GetInputManager();
    if (!input->IsInitialised()) input->Init();
    inspect->GliderController() = dynamic_cast<Zelta::zeIControllerGlider*>(
        input->CreateControllerGlider(L"Options Glider", 0, game->GetGliderNode(), nullptr, 0, nullptr));
    auto* glider = dynamic_cast<Zelta::zeIController*>(inspect->GliderController());
    ASSERT_NE(glider, nullptr);
    const struct {
        Zelta::Vec3 first, second, third;
        float gain, volume;
        std::uint8_t invert;
    } cases[] = {{{0, 0, 1}, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, 0.7f, 0.25f, 1},
                 {{1, 0, 0}, {1, 1, 1}, {1, 0, 0}, 0.3f, 1.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        zeGame::zeOptions& options = inspect->Options();
        options.m_TrackColour = c.first;
        options.m_SupportColour = c.second;
        options.m_BridgeColour = c.third;
        options.m_Values = {c.gain, c.volume, 0.9f};
        options.m_Flags[2] = c.invert;
        EXPECT_EQ(game->ApplyOptions(), 1);
        const Colour first{c.first.x, c.first.y, c.first.z, 1}, second{c.second.x, c.second.y, c.second.z, 1},
            third{c.third.x, c.third.y, c.third.z, 1};
        EXPECT_EQ(colourOf(zeGame::kRailTexture), first);
        EXPECT_EQ(colourOf(zeGame::kRailBridgeTexture), first);
        EXPECT_EQ(colourOf(zeGame::kSupportTexture), second);
        EXPECT_EQ(colourOf(zeGame::kTieTexture), third);
        EXPECT_EQ(colourOf(zeGame::kTieBridgeTexture), third);
        EXPECT_EQ(glider->GetTurnGain(), c.gain);
        EXPECT_EQ(Zelta::Audio::zeAudioManager::GetInstance()->GetMasterVolume(), c.volume);
        EXPECT_EQ(input->GetInputFlag(), c.invert != 0);
    }
    inspect->GliderController() = nullptr;
    EXPECT_TRUE(Errors().empty());
}

// In the editor the static shadow map follows the detail switch, reloaded only when the switch
// really changed since it was last applied; the play modes leave it alone. Without the textures
// the options colour nothing and nothing fails.
TEST_F(ParkDressing, ShadowMapReloadedOnlyWhenDetailChanges) {
    Write("shadow_1_LispSM_Tropical.dds", Zelta::testing::MakeDds(8, 8));
    Write("shadow_1_LispSM_Blank.dds", Zelta::testing::MakeDds(4, 4));
    Write("shadow_start.dds", Zelta::testing::MakeDds(2, 2));
    Zelta::zeITexture* shadow = Zelta::GetMaterialManager()->CreateTextureFromFile(
        L"Static Shadow Depth Map", L"shadow_start.dds", -1, nullptr, 0, 0, nullptr);
    ASSERT_NE(shadow, nullptr);
    ASSERT_EQ(inspect->ShadowOptionApplied(), 1);
    const struct {
        std::int32_t mode;
        std::uint8_t detail;
        std::uint32_t width;  // 2 unchanged, 4 blank, 8 tropical
    } steps[] = {{zeGame::kModeEditor, 1, 2}, {zeGame::kModeEditor, 0, 4}, {zeGame::kModeEditor, 0, 4},
                 {zeGame::kModeCampaign, 1, 4}, {zeGame::kModeEditor, 1, 8}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.mode << " " << int(step.detail));
        inspect->ApplicationMode() = step.mode;
        inspect->Options().m_Flags[0] = step.detail;
        // A different size tells a reload.
        EXPECT_EQ(game->ApplyOptions(), 1);
        EXPECT_EQ(shadow->GetWidth(), step.width);
    }
    inspect->ApplicationMode() = zeGame::kModeEditor;
    inspect->Options().m_Flags[0] = 1;

    const auto textures = inspect->ColourTextures();
    inspect->ColourTextures() = {};
    EXPECT_EQ(game->ApplyOptions(), 1);
    inspect->ColourTextures() = textures;
    EXPECT_TRUE(Errors().empty());
}

// An event manager that records the processes given to it.
class ProcessRecorder : public Zelta::zeEventManager {
public:
    int AddProcess(Zelta::zeIProcess* process) override {
        added.push_back(process);
        return 1;
    }
    std::vector<Zelta::zeIProcess*> added;
};

const std::vector<std::wstring> kSoundFiles = {
    L"Common\\Audio\\03_instructions.wav", L"Common\\Audio\\levelup.wav",
    L"Common\\Audio\\Explosion\\explosion_small.wav", L"Common\\Audio\\Explosion\\SMLEXPL1.wav",
    L"Common\\Audio\\02_ram_appearL.wav", L"Common\\Audio\\Camera16071.wav"};

// Each sound is made from its file and named after it, heard from 10000 away, and handed to the
// world's event manager; the missing fifth keeps its empty slot, so the others keep their indices.
// Playing a slot asks its element to play; an empty or absent slot does nothing.
TEST_F(ParkDressing, GameSoundsInOrderOnTheWorldEvents) {
    const std::string wave = Zelta::testing::MakeWave({});
    for (std::size_t i = 0; i < kSoundFiles.size(); ++i) {
        std::string relative = sys::os::WideToUtf8(kSoundFiles[i]);
        std::replace(relative.begin(), relative.end(), '\\', '/');
        std::error_code ec;
        std::filesystem::remove(folder / relative, ec);
        if (i != 4) Write(relative, std::vector<std::uint8_t>(wave.begin(), wave.end()));
    }
    auto previousOpener = sys::sound::SetDeviceOpener(
        [] { return std::unique_ptr<sys::sound::ISoundDevice>(sys::sound::OpenAlDevice::OpenLoopback(44100)); });
    ProcessRecorder world;
    Zelta::zeIEventManager* previousWorld = inspect->WorldEvents();
    inspect->WorldEvents() = &world;
    g_GameSounds.clear();
    for (const std::wstring& file : kSoundFiles) EXPECT_EQ(game->AddGameSound(file), 1);

    ASSERT_EQ(g_GameSounds.size(), 6u);
    std::vector<Zelta::zeIProcess*> expected;
    for (std::size_t i = 0; i < g_GameSounds.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 4) {
            EXPECT_EQ(g_GameSounds[i], nullptr);
            continue;
        }
        auto* instance = dynamic_cast<Zelta::zeIInstance*>(g_GameSounds[i]);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetName(), kSoundFiles[i] + L" Instance");
        Zelta::Audio::zeISoundElement* element = GameSoundElement(g_GameSounds[i]);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetMinDistance(), 10000.0f);
        EXPECT_EQ(element->GetMaxDistance(), 10000.0f);
        EXPECT_EQ(element->GetPlayRequest(), 0);
        expected.push_back(dynamic_cast<Zelta::zeIProcess*>(instance));
    }
    EXPECT_EQ(world.added, expected);

    EXPECT_EQ(PlayGameSound(1), 1);
    EXPECT_EQ(PlayGameSound(4), 1);
    EXPECT_EQ(PlayGameSound(6), 1);
    for (std::size_t i : {0u, 1u, 2u})
        EXPECT_EQ(GameSoundElement(g_GameSounds[i])->GetPlayRequest(), i == 1 ? 1 : 0) << i;
    EXPECT_TRUE(Errors().empty());

    g_GameSounds.clear();
    inspect->WorldEvents() = previousWorld;
    sys::sound::SetDeviceOpener(std::move(previousOpener));
}

// Positions are recorded type by type at the start and put back later, each to its own instance;
// an instance added since has no recorded place and stays.
TEST_F(ParkDressing, RestoredPositionsAreTheRecordedOnes) {
    const std::vector<zeIInstance*> lamps = Mesh(L"Lamp", 2);
    const std::vector<zeIInstance*> trunks = Mesh(L"Trunk1", 3);
    const std::vector<zeIInstance*> lampLF = Billboard(L"LampLF", 2);
    const std::vector<zeIInstance*> trees = Tree(L"SmallTree", 1, 2);
    const std::vector<zeIInstance*> launch = Billboard(L"TSLaunchLF", 1);
    // A first park's positions, then the park standing now: only the latter is recorded.
    trunks[1]->SetInitialPosition(300, 300, 300);
    EXPECT_EQ(game->PrepareDefaultScenery(), 1);
    trunks[1]->SetInitialPosition(10, 5, 0);
    EXPECT_EQ(game->PrepareDefaultScenery(), 1);
    EXPECT_EQ(inspect->MeshPositions().size(), 5u);
    EXPECT_EQ(inspect->TreePositions().size(), 2u);
    EXPECT_EQ(inspect->LampLFPositions().size(), 2u);
    EXPECT_EQ(inspect->TSLaunchLFPositions().size(), 1u);
    // A theme without "TSLF2" records none for it.
    EXPECT_TRUE(inspect->TSLF2Positions().empty());

    std::vector<zeIInstance*> moved = {lamps[1], trunks[0], trunks[1], trunks[2], lampLF[1], trees[1]};
    std::vector<Zelta::Vec3> before;
    for (zeIInstance* instance : moved) {
        before.push_back(*instance->GetInitialPosition());
        instance->SetInitialPosition(-500, -500, -500);
    }
    zeIInstance* added = meshes->FindStaticMesh(L"Trunk1")->CreateInstance(L"Trunk1 added", {7, 7, 7}, {1, 1, 1},
                                                                          {0, 0, 0}, 0);
    EXPECT_EQ(game->RestoreDefaultSceneryPositions(), 1);
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const Zelta::Vec3 at = *moved[i]->GetInitialPosition();
        EXPECT_EQ(at.x, before[i].x) << i;
        EXPECT_EQ(at.y, before[i].y) << i;
        EXPECT_EQ(at.z, before[i].z) << i;
    }
    EXPECT_EQ(added->GetInitialPosition()->x, 7.0f);
}

// The 27 light-mapped station materials come only in the racing and editor modes, their maps
// taken from the theme's folder except the shared flat normal map.
TEST_F(ParkDressing, StationMaterialsOnlyInRacingAndEditor) {
    auto* materials = Zelta::Material::zeMaterialManager::PeekInstance();
    ASSERT_NE(materials, nullptr);
    const auto& rows = zeGame::LightMappedMaterials();
    // The editor's start made them.
    for (const auto& row : rows) EXPECT_NE(materials->FindMaterial(row.name), nullptr) << sys::os::WideToUtf8(row.name);
    EXPECT_NE(materials->FindTexture(L"Tropical\\Textures\\walkwayb.tga"), nullptr);
    EXPECT_NE(materials->FindTexture(L"Tropical\\Textures\\TSStuccoN.tga"), nullptr);
    EXPECT_NE(materials->FindTexture(L"Textures\\blank_normal.tga"), nullptr);
    EXPECT_EQ(materials->FindTexture(L"\\Textures\\walkwayb.tga"), nullptr);
    EXPECT_TRUE(Errors().empty()) << sys::os::WideToUtf8(Errors().empty() ? L"" : Errors().front());

    const struct {
        std::int32_t mode;
        bool made;
    } cases[] = {{zeGame::kModeCampaign, false}, {zeGame::kModeFreeRide, false}, {zeGame::kModeRacing, true}};
    for (const auto& c : cases) {
        for (const auto& row : rows)
            if (Zelta::zeIMaterial* material = materials->FindMaterial(row.name)) materials->DeleteMaterial(material, 0);
        inspect->ApplicationMode() = c.mode;
        EXPECT_EQ(game->PrepareDefaultScenery(), 1);
        for (const auto& row : rows)
            EXPECT_EQ(materials->FindMaterial(row.name) != nullptr, c.made) << c.mode << sys::os::WideToUtf8(row.name);
    }
}

// The editor hides "Grass2" for good and sets thirteen perimeter trees to vanish at their next
// reset; a coaster of one piece has its placement follower stopped.
TEST_F(ParkDressing, EditorSetUpHidesGrass2AndPerimeterTrees) {
    const std::vector<zeIInstance*> grass = Billboard(L"Grass2", 3);
    const std::vector<zeIInstance*> perimeter = Tree(L"PerimeterTree", 1505, 15);
    ASSERT_EQ(perimeter.size(), 15u);
    for (zeIInstance* tree : perimeter) {
        tree->SetInitialVisible(1);
        tree->SetVisible(1);
    }
    std::vector<Zelta::zeTrainFile> items;
    zeGame::zeCoaster* path = PlacePath(items);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->m_TrackPieceList.size(), 1u);
    ASSERT_NE(path->m_RideFollower, nullptr);
    path->m_RideFollower->SetSpeed(4.0f);
    inspect->ParkSetUpDone() = 0;

    EXPECT_EQ(game->SetUpParkForMode(), 1);
    for (zeIInstance* instance : grass) EXPECT_TRUE(Hidden(instance));
    for (std::size_t i = 0; i < perimeter.size(); ++i) {
        const bool named = i >= 1 && i <= 13;  // "#1506" to "#1518"
        EXPECT_EQ(perimeter[i]->GetInitialVisible(), named ? 0 : 1) << 1505 + i;
        EXPECT_EQ(perimeter[i]->GetVisible(), 1) << 1505 + i;
    }
    EXPECT_EQ(path->m_RideFollower->GetSpeed(), 0.0f);
    EXPECT_EQ(path->m_LastTrackPiece, 0);
    EXPECT_EQ(inspect->ParkSetUpDone(), 1);
    EXPECT_TRUE(Errors().empty()) << sys::os::WideToUtf8(Errors().empty() ? L"" : Errors().front());
}

// The play modes put the chosen pair of station pieces in front of the current coaster in place
// of its first two; without a current coaster the pieces are only hidden.
TEST_F(ParkDressing, PlayModesPutTheOpeningPairInFront) {
    auto& openings = inspect->StationOpenings();
    for (std::size_t i = 0; i < openings.size(); ++i)
        openings[i] = new zeGame::zeTrackPiece(nullptr, nullptr, nullptr, {}, {}, 0, 0, 0);
    zeGame::zeTrackPiece a(nullptr, nullptr, nullptr, {}, {}, 0, 0, 0), b(nullptr, nullptr, nullptr, {}, {}, 0, 0, 0),
        rest(nullptr, nullptr, nullptr, {}, {}, 0, 0, 0);
    auto* coaster = new zeGame::zeCoaster();
    inspect->Coasters().push_back(coaster);
    const std::int32_t saved = g_StageNumber;
    const struct {
        std::int32_t mode, stage, side;
        float link;
    } cases[] = {{zeGame::kModeCampaign, 9, 0, 10.0f},  {zeGame::kModeCampaign, 29, 3, 10.0f},
                 {zeGame::kModeCampaign, 32, 1, 10.0f}, {zeGame::kModeCampaign, 0, 0, 10.0f},
                 {zeGame::kModeFreeRide, 29, 1, 10.0f}, {zeGame::kModeRacing, 29, 0, 30.0f}};
    for (const auto& c : cases) {
        coaster->m_TrackPieceList = {&a, &b, &rest};
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        inspect->ApplicationMode() = c.mode;
        inspect->LinkDistance() = 30.0f;
        inspect->CameraFlag() = 1;
        g_StageNumber = c.stage;
        EXPECT_EQ(game->SetUpParkForMode(), 1);
        EXPECT_EQ(inspect->StationOpening(), c.side) << c.mode << " " << c.stage;
        const std::vector<zeGame::zeTrackPiece*> expected = {openings[static_cast<std::size_t>(2 * c.side)],
                                                             openings[static_cast<std::size_t>(2 * c.side + 1)], &rest};
        EXPECT_EQ(coaster->m_TrackPieceList, expected) << c.mode << " " << c.stage;
        EXPECT_EQ(coaster->m_LastTrackPiece, 2);
        EXPECT_EQ(inspect->LinkDistance(), c.link);
        EXPECT_EQ(inspect->CameraFlag(), c.mode == zeGame::kModeRacing ? 1 : 0);
    }
    // No current coaster: nothing is put anywhere.
    coaster->m_TrackPieceList = {&a, &b};
    inspect->CurrentCoaster() = -1;
    inspect->ApplicationMode() = zeGame::kModeCampaign;
    EXPECT_EQ(game->SetUpParkForMode(), 1);
    EXPECT_EQ(coaster->m_TrackPieceList, (std::vector<zeGame::zeTrackPiece*>{&a, &b}));
    g_StageNumber = saved;
    coaster->m_TrackPieceList.clear();
    inspect->Coasters().pop_back();
    delete coaster;
    inspect->CurrentCoaster() = -1;
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// With the counters at 6 and 2 the opening piece and the train follower take 7, the placement
// follower 3; the hidden buffer piece is made once and kept in no list; the coaster data
// reader's call makes no piece and no train follower, yet the counters grow.
TEST_F(ParkDressing, CoasterItemNamesBufferPieceAndReaderCalls) {
    auto* splines = Zelta::Spline::GetSplineManager();
    inspect->TrackPieceCounter() = 6;
    inspect->SupportPieceCounter() = 2;
    std::vector<Zelta::zeTrainFile> items;
    zeGame::zeCoaster* first = PlacePath(items);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(inspect->TrackPieceCounter(), 7);
    EXPECT_EQ(inspect->SupportPieceCounter(), 3);
    ASSERT_EQ(first->m_TrackPieceList.size(), 1u);
    ASSERT_NE(first->m_TrackPieceList[0]->m_SegmentSpline, nullptr);
    EXPECT_EQ(first->m_TrackPieceList[0]->m_SegmentSpline->GetName(), L"Track Piece Opening West 7 Segement 0 Spline");
    EXPECT_EQ(splines->FindFollowSpline(L"Custom Trainb Follow Spline 7"), first->m_ExtraFollower);
    EXPECT_NE(first->m_ExtraFollower, nullptr);
    EXPECT_EQ(splines->FindFollowSpline(L"Support Placement Node Follow Spline 3"), first->m_RideFollower);
    EXPECT_NE(first->m_RideFollower, nullptr);

    zeGame::zeTrackPiece* buffer = inspect->RideCameraRig();
    ASSERT_NE(buffer, nullptr);
    ASSERT_NE(buffer->m_SegmentSpline, nullptr);
    EXPECT_EQ(buffer->m_SegmentSpline->GetName(), L"Track Piece Buffer Segement 0 Spline");
    if (buffer->m_MeshInstance) {
        EXPECT_EQ(buffer->m_MeshInstance->GetVisible(), 0);
    }
    for (zeIInstance* marker : buffer->m_Markers) {
        if (marker) {
            EXPECT_EQ(marker->GetVisible(), 0);
        }
    }

    std::vector<Zelta::zeTrainFile> more;
    PlacePath(more);
    game->m_InteractivePlacement = 0;
    std::vector<Zelta::zeTrainFile> read;
    zeGame::zeCoaster* fromReader = PlacePath(read);
    game->m_InteractivePlacement = 1;
    ASSERT_NE(fromReader, nullptr);
    EXPECT_TRUE(fromReader->m_TrackPieceList.empty());
    EXPECT_EQ(fromReader->m_LastTrackPiece, -1);
    EXPECT_EQ(fromReader->m_ExtraFollower, nullptr);
    EXPECT_NE(fromReader->m_RideFollower, nullptr);
    EXPECT_EQ(inspect->TrackPieceCounter(), 9);
    EXPECT_EQ(inspect->SupportPieceCounter(), 5);

    // The same buffer piece throughout, in none of the coasters' lists.
    EXPECT_EQ(inspect->RideCameraRig(), buffer);
    for (const zeGame::zeCoaster* coaster : game->GetCoasters())
        EXPECT_EQ(std::count(coaster->m_TrackPieceList.begin(), coaster->m_TrackPieceList.end(), buffer), 0);
    EXPECT_TRUE(Errors().empty()) << sys::os::WideToUtf8(Errors().empty() ? L"" : Errors().front());
}

}  // namespace
