// The play mode's objectives on a stage scene built here: named static meshes of one cube, real
// ODE bodies and the GUI manager's fonts; level files written inline.
#include <gtest/gtest.h>
#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioManager.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/gui/Font.h"
#include "engine/gui/Radar.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshFile.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "engine/physics/PhysicsPlatform.h"
#include "game/play/Arrow.h"
#include "game/play/Breakout.h"
#include "game/core/Game.h"
#include "game/play/Generic.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveFactories.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/ObjectiveHUD.h"
#include "game/play/ObjectiveInstance.h"
#include "game/core/Placement.h"
#include "game/play/PlayMode.h"
#include "game/ride/Ride.h"
#include "game/play/StageFactories.h"
#include "game/play/Token.h"
#include "game/play/Track.h"
#include "sys/math/Math.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Random.h"
#include "sys/sound/OpenAlDevice.h"
#include "sys/sound/SoundDevice.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/engine/gui/GUIFixture.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::Vec3;
using Zelta::zeIInstance;

// Compares component by component, so a failure names the axis that is off. The tolerance bounds
// each axis by itself, not the distance between the points, and a tolerance of 0 asks for equal
// values, as the glow check in the token layouts does.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Asks ODE itself whether the body's geometry takes part in collisions, through the platform
// object behind the engine's interface. A null body, one of another class and one without a
// platform object all give false, so a false answer alone does not show that a body exists.
bool BodyEnabled(Zelta::zeIPhysics* body) {
    auto* physics = dynamic_cast<Zelta::Physics::zePhysics*>(body);
    return physics && physics->Platform() && dGeomIsEnabled(physics->Platform()->GetGeometry());
}

// Fixture for the objective tests. It gives a bare game its own event hub, a physics manager and
// one cube model on disk, and sets the process-wide score, radar and ride globals to known values,
// since the objectives report through those globals. Frames pass only when a test calls Tick() or
// dispatches events itself, so a test decides exactly how often the handlers on the hub run.
class PlayObjectives : public Zelta::testing::GUITest {
protected:
    void SetUp() override {
        // The base fixture goes first: the temporary folder, the root and the GUI used below come
        // from it. The error sink is set right after it, so that what the managers and factories
        // report from here on is recorded.
        GUITest::SetUp();
        sys::os::SetErrorSink(&sink);
        Zelta::GetMaterialManager()->Init();
        Zelta::GetMeshManager()->Init();
        physics = Zelta::Physics::zePhysicsManager::GetInstance();
        physics->Init();
        // The bits of i choose the corner: bit 0 gives the sign of x, bit 1 of y and bit 2 of z.
        // Corner 5, binary 101, is therefore (1, -1, 1). The triangle indices below rely on this
        // numbering.
        for (int i = 0; i < 8; ++i) {
            Zelta::Mesh::zeMeshVertex v;
            v.position = {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
            cube.vertices.push_back(v);
        }
        // Twelve triangles, two for each face, in the order z = -1, z = +1, y = -1, y = +1, x =
        // -1, x = +1. The first six indices use corners 0 to 3, which all have bit 2 clear and so
        // lie on z = -1.
        cube.indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5, 2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
        std::filesystem::create_directories(folder / "Models");
        // The file must be on disk before any test calls Mesh(), which loads it by this path. The
        // fatal assertion stops the test here instead of letting every later mesh fail.
        ASSERT_TRUE(cube.Save(folder / "Models" / "Cube.stm"));
        Zelta::GetMaterialManager()->CreateMaterial(L"Cube Material", Zelta::zeMaterialDescription{}, 0, 0, 0, nullptr);
        Zelta::GetMaterialManager()->CreateMaterial(L"Popup Points Material", Zelta::zeMaterialDescription{}, 0, 0, 0,
                                                    nullptr);
        Write("Common/Textures/TrebuchetData.dat", std::string(256, '\x10'));
        game = std::make_unique<zeGame>();
        // The game's world hub is the fixture's own event manager, so popups, arrows and token
        // groups that join the world get their frames from Tick() and from nowhere else.
        zeGameInspector(*game).WorldEvents() = &events;
        zeGameInspector(*game).ApplicationMode() = zeGame::kModeCampaign;
        // These globals outlive the game object, so a value left by an earlier test would leak
        // into this one. The multiplier starts at 1 because points are multiplied by it: a
        // leftover 3 would turn a goal's 500 points into 1500.
        g_PointsMultiplier = 1.0f;
        g_CompletedObjectives = 0;
        g_RidePoints = 0;
        g_TrackRide = 0;
        g_HUDRadar = nullptr;
        g_RideStartFlags.fill(0);
        // A fixed seed makes the random draws, such as a popup's start position, the same on every
        // run.
        sys::os::SRand(7);
    }
    void TearDown() override {
        // Processes still waiting to join the world's hub join while they live.
        events.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        // The stages are cleared while the game, its hub and the managers still exist. Only then
        // is the game destroyed, and the physics manager is shut down after both, because the
        // objectives hold bodies that it made.
        if (game) game->ClearStages();
        game.reset();
        g_HUDRadar = nullptr;
        g_PointsMultiplier = 1.0f;
        g_RideStartFlags.fill(0);
        g_SupportBlockers.clear();
        if (auto* m = Zelta::Physics::zePhysicsManager::PeekInstance()) m->Shutdown();
        // The sink is a member of this fixture, so it is detached before the fixture goes away.
        // Otherwise the global would keep pointing at a destroyed object.
        sys::os::SetErrorSink(nullptr);
        GUITest::TearDown();
    }
    // Makes a mesh called `name` from the shared cube file, with instances named "name #0", "name
    // #1" and so on. The names matter: the prop tests make bodies called "<instance name>
    // PhysicsBox 0 0", and the factory finds meshes, instances and bodies by name alone. If the
    // mesh is not made, the expectation fails, no instance is tried and null is returned.
    Zelta::Mesh::zeIStaticMesh* Mesh(const std::wstring& name, int instances = 0) {
        Zelta::Mesh::zeIStaticMesh* mesh =
            Zelta::GetMeshManager()->CreateStaticMesh(name, L"Models\\Cube.stm", L"Cube Material", nullptr, 0, nullptr);
        EXPECT_NE(mesh, nullptr);
        for (int i = 0; mesh && i < instances; ++i)
            mesh->CreateInstance(name + L" #" + std::to_wstring(i), {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
        return mesh;
    }
    // A body owned by the physics manager, with a size per axis. Prop tests call this before the
    // factory runs, because the factory looks for existing bodies and is handed none.
    Zelta::zeIPhysicsBox* Box(const std::wstring& name, std::uint8_t dynamic, const Vec3& size = {1, 1, 1}) {
        return physics->CreateBox(name, size, 1.0f, dynamic, nullptr, 0, nullptr);
    }
    // Runs one frame of the world's per-frame handlers.
    void Tick() {
        // Housekeeping comes first because it lets waiting processes join the hub. An object made
        // since the last frame is then already reached by the update that follows in the same
        // Tick().
        events.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        events.Dispatch(Zelta::ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    }
    std::vector<zeGame::zeObjectiveInstance*>& Instances() { return game->GetObjectiveInstances(); }
    // What the factories said: the scene's own load reports (shaders, textures and meshes this
    // small scene lacks) left out.
    std::vector<std::wstring> Reported() const {
        std::vector<std::wstring> out;
        // The filter looks for the phrase anywhere in the text, so the scene's load reports drop
        // out and the rest keep the order in which they came. Tests can therefore compare the
        // result with an exact list.
        for (const std::wstring& text : sink.Texts())
            if (text.find(L"did not load") == std::wstring::npos) out.push_back(text);
        return out;
    }

    // The nodes `tree` holds after the calls it saw: insertions less removals.
    static std::multiset<Zelta::zeINode*> Held(const spies::QuadTreeSpy& tree) {
        // A multiset keeps duplicates: a node inserted twice and removed once is still held once.
        // Removals are applied after all insertions, so the result is the final balance and says
        // nothing about the order of the calls.
        std::multiset<Zelta::zeINode*> held(tree.inserted.begin(), tree.inserted.end());
        for (Zelta::zeINode* node : tree.removed) {
            auto at = held.find(node);
            EXPECT_NE(at, held.end()) << "removed without being held";
            // Erasing by iterator takes out a single copy. Erasing by value would drop every copy
            // of the node and hide a double insertion.
            if (at != held.end()) held.erase(at);
        }
        return held;
    }

    Zelta::Mesh::zeStaticMeshFile cube;
    sys::os::RecordingErrorSink sink;
    // Declared before `game`, so it is also destroyed after it. The game keeps a pointer to this
    // hub.
    Zelta::zeEventManager events;
    Zelta::Physics::zePhysicsManager* physics = nullptr;
    std::unique_ptr<zeGame> game;
};

// ---- Objective instances ----

TEST_F(PlayObjectives, AHitCountsOnlyForTheTrainsKinematicBodyAndOnce) {
    // Three bodies that differ in one property at a time: this one has the right category but is
    // not kinematic, `train` has both, and `other` is kinematic in another category. Only the pair
    // of category 1 and kinematic may count as a hit.
    Zelta::zeIPhysicsBox* dynamicBody = Box(L"Dynamic", 1);
    Zelta::zeIPhysicsBox* train = Box(L"Train", 1);
    Zelta::zeIPhysicsBox* other = Box(L"Other", 1);
    dynamicBody->SetCategoryBits(1);
    train->SetCategoryBits(1);
    train->SetKinematic(1);
    other->SetCategoryBits(2);
    other->SetKinematic(1);
    zeGame::zeObjective objective(L"Prop", {}, 500, 1000, 0);
    zeGame::zeObjectiveInstance prop;
    prop.m_Objective = &objective;
    // All rows act on the same prop, in order, so `completed` is a running total: 0, 0, 0, 1, 1.
    // The last row depends on the row before it having completed the prop, so the rows cannot be
    // reordered freely.
    struct Case {
        const char* name;
        Zelta::zeIPhysics* body;
        int hits;  // contact points in one step
        int result;
        int completed;
    } cases[] = {{"null body", nullptr, 1, 0, 0},
                 {"another category", other, 1, 0, 0},
                 {"a dynamic body", dynamicBody, 1, 0, 0},
                 {"the train, four contact points", train, 4, 1, 1},
                 {"the train again", train, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One physics step can report several contact points for one collision. With four, the
        // first call returns 1 and the other three return 0, so the global counter rises by one
        // and not by four.
        int first = prop.OnHit(c.body);
        for (int i = 1; i < c.hits; ++i) EXPECT_EQ(prop.OnHit(c.body), 0);
        EXPECT_EQ(first, c.result);
        EXPECT_EQ(g_CompletedObjectives, c.completed);
        EXPECT_EQ(prop.m_Done, c.completed);
        EXPECT_EQ(objective.m_Done, c.completed);
    }
}

TEST_F(PlayObjectives, ATokenHitEarnsPointsTimesTheMultiplierTheBaseNone) {
    Zelta::zeIPhysicsBox* train = Box(L"Train", 1);
    train->SetCategoryBits(1);
    train->SetKinematic(1);
    // A multiplier other than 1 shows that it is applied: 500 points times 3 gives the 1500
    // expected of the token.
    g_PointsMultiplier = 3.0f;
    zeGame::zeObjective objective(L"TokenGem", {}, 500, 1000, 0);
    zeGame::zeToken token(nullptr, nullptr, 0, 3, nullptr);
    zeGame::zeObjectiveInstance base;
    // Both instances share one objective, so the difference in points comes from the instance
    // classes alone. Each hit returns 1, yet only the token stores points.
    token.m_Objective = base.m_Objective = &objective;
    EXPECT_EQ(token.OnHit(train), 1);
    EXPECT_EQ(base.OnHit(train), 1);
    EXPECT_EQ(token.m_Points, 1500.0f);
    EXPECT_EQ(base.m_Points, 0.0f);
}

TEST_F(PlayObjectives, ResetMovesTheMainInstanceAndItsChildrenToThePlacementWithoutItsScale) {
    Zelta::Mesh::zeIStaticMesh* mesh = Mesh(L"Prop", 3);
    zeIInstance* main = mesh->GetInstance(0);
    // The relation is set from both sides, the child in the parent's list and the parent on the
    // child, since neither call is relied on to do the other's part.
    for (int i : {1, 2}) {
        main->AddChildInstance(mesh->GetInstance(i));
        mesh->GetInstance(i)->SetParent(main);
    }
    zeGame::zeObjectiveInstance prop(main, {});
    // Done and points are set by hand first, so the zeros checked at the end must come from
    // Reset().
    prop.m_Done = 1;
    prop.m_Points = 700.0f;
    zeGame::zePlacement placement;
    placement.m_Position = {10, 20, 30};
    placement.m_Rotation = {0.5f, 0.25f, 0.125f};
    placement.m_Triple = {4, 4, 4};
    // The tree argument may be null, in which case only the placement is applied. Position and
    // rotation reach the main instance and both children as their start values, while the
    // placement's triple of 4 is ignored and the start scale stays 1.
    EXPECT_EQ(prop.Reset(nullptr, &placement), 1);
    for (int i : {0, 1, 2}) {
        zeIInstance* instance = mesh->GetInstance(i);
        ExpectNear(*instance->GetInitialPosition(), placement.m_Position);
        ExpectNear(*instance->GetInitialRotation(), placement.m_Rotation);
        ExpectNear(*instance->GetInitialScale(), {1, 1, 1});
    }
    EXPECT_EQ(prop.m_Done, 0);
    EXPECT_EQ(prop.m_Points, 0.0f);
}

TEST_F(PlayObjectives, AHiddenObjectiveHidesMainInstancesAndDisablesBodiesNotChildren) {
    Zelta::Mesh::zeIStaticMesh* mesh = Mesh(L"Prop", 2);
    zeIInstance* main = mesh->GetInstance(0);
    zeIInstance* child = mesh->GetInstance(1);
    main->AddChildInstance(child);
    child->SetParent(main);
    // The child starts hidden on purpose. In the second pass, where the objective is shown again,
    // code that also wrote the children's start visibility would turn this 0 into 1.
    child->SetInitialVisible(0);
    Zelta::zeIPhysicsBox* body = Box(L"Prop PhysicsBox 0 0", 1);
    zeGame::zeObjectiveInstance prop(main, {body});
    zeGame::zeObjective objective(L"Prop", {&prop}, 500, 1000, 0);
    // Hidden first, then shown, on the same objects, so both changes are exercised. The second
    // pass also shows that a disabled body is enabled again.
    for (int hidden : {1, 0}) {
        SCOPED_TRACE(hidden);
        objective.m_Hidden = static_cast<std::uint8_t>(hidden);
        objective.ShowInstances();
        EXPECT_EQ(main->GetVisible(), !hidden);
        EXPECT_EQ(main->GetInitialVisible(), !hidden);
        EXPECT_EQ(BodyEnabled(body), !hidden);
        // The child follows its parent's visibility as any attached instance does; its own start
        // visibility stays as it was.
        EXPECT_EQ(child->GetInitialVisible(), 0);
    }
}

// Hand-computed: a part turned a quarter about y, offset (1, 0, 0), under a placement at (10, 0, 0)
// turned a quarter about y with scale 2; and a rolled part under an unturned placement.
TEST_F(PlayObjectives, APropPartTakesItsFrameThenThePlacements) {
    // First row: the offset (1, 0, 0) is scaled by 2 to (2, 0, 0), turned a quarter about y to (0,
    // 0, -2) and moved by (10, 0, 0) to (10, 0, -2). The part's own turn does not move its offset;
    // it only adds to the heading, a quarter plus a quarter giving pi. Second row: (0, 5, 0) plus
    // (0, 0, 3) gives (0, 5, 3), and the roll of 0.5 passes through unchanged.
    const float q = 1.5707964f;
    struct Case {
        const char* name;
        Vec3 position, rotation, scale, localAngles, offset;
        Vec3 expectedPosition, expectedAngles;
    } cases[] = {
        {"turned twice", {10, 0, 0}, {q, 0, 0}, {2, 2, 2}, {q, 0, 0}, {1, 0, 0}, {10, 0, -2}, {3.1415927f, 0, 0}},
        {"rolled", {0, 5, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0.5f}, {0, 0, 3}, {0, 5, 3}, {0, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeGame::zePlacement placement;
        placement.m_Position = c.position;
        placement.m_Rotation = c.rotation;
        placement.m_Triple = c.scale;
        Vec3 position, angles;
        PlacePropPart(placement, c.localAngles, c.offset, position, angles);
        ExpectNear(position, c.expectedPosition);
        // Yaw pi and -pi are one heading.
        EXPECT_NEAR(std::cos(angles.x), std::cos(c.expectedAngles.x), 1e-4f);
        EXPECT_NEAR(std::sin(angles.x), std::sin(c.expectedAngles.x), 1e-4f);
        EXPECT_NEAR(angles.y, c.expectedAngles.y, 1e-4f);
        EXPECT_NEAR(angles.z, c.expectedAngles.z, 1e-4f);
    }
}

// ---- Popups and counters ----

TEST_F(PlayObjectives, APopupDriftsUpAndResetsOnlyBelowTheScreensTop) {
    // The objective is owned by the unique pointer below, while `goal` and `popup` are plain
    // pointers into what the factory built. The test drives the popup by calling Update() directly
    // and never ticks the hub, so each case moves it exactly once.
    zeGame::zeObjective* objective = CreateTrackGoal(*game, L"Goal", 5, 0, 0);
    ASSERT_NE(objective, nullptr);
    std::unique_ptr<zeGame::zeObjective> owned(objective);
    auto* goal = dynamic_cast<zeGame::zeTrack*>(objective->m_Instances.front());
    ASSERT_NE(goal, nullptr);
    zeGame::zeObjectiveHUD* popup = goal->m_Popup;
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->m_PopupInstance, nullptr);
    ASSERT_NE(popup->m_Font, nullptr);

    // Reset of an unshown popup changes nothing.
    popup->m_PopupInstance->SetPosition(600, 300, 0);
    popup->Reset();
    ExpectNear(popup->m_PopupInstance->GetPosition(), {600, 300, 0});

    // The goal is worth 500 points, so a multiplier of 2 makes the popup's text "1000": it shows
    // the points earned, not the objective's base value.
    g_PointsMultiplier = 2.0f;
    EXPECT_EQ(goal->Complete(), 1);
    EXPECT_EQ(popup->m_Font->GetText(), L"1000");
    EXPECT_EQ(popup->m_Shown, 1);
    // A frame factor of 1 makes one update move the popup by the full 10 units that the expected
    // positions below assume.
    root->SetFrameFactor(1.0f);
    // The limit applies after the step of 10 and is strict: -150 becomes -160 and stays, -190
    // becomes exactly -200 and still stays, and -190.5 becomes -200.5, which is past the limit and
    // sends the popup back to its start.
    struct Case {
        float y;  // before the frame
        bool resets;
    } cases[] = {{-150.0f, false}, {-190.0f, false}, {-190.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        popup->m_Shown = 1;
        popup->m_PopupInstance->SetPosition(600, c.y, 0);
        // The generator is seeded, one number is drawn to learn it, and the same seed is set
        // again. Update() then draws that same number, so the random start can be computed exactly
        // instead of only checked against a range.
        sys::os::SRand(11);
        const int r = sys::os::Rand();
        sys::os::SRand(11);
        EXPECT_EQ(popup->Update(0), 1);
        if (c.resets) {
            // The start lies around x = 640: a draw of 0 gives 540 and a draw of 32767 gives
            // 739.8, because the factor 0.999 keeps the result just under 740. The start height is
            // fixed at 512.
            const float x = static_cast<float>(640.0 + (r / 32767.0 * 0.999 * 200.0 - 100.0));
            ExpectNear(popup->m_PopupInstance->GetPosition(), {x, 512, 0});
            EXPECT_EQ(popup->m_Shown, 0);
        } else {
            ExpectNear(popup->m_PopupInstance->GetPosition(), {600, c.y - 10, 0});
            EXPECT_EQ(popup->m_Shown, 1);
        }
    }
}

TEST_F(PlayObjectives, ResetScoreCountersZeroesTheRideAndSetsTheMultiplier) {
    // Values other than the defaults, so each check shows a real change. The multiplier goes back
    // to 1 and not to 0, since a zero would wipe out every score of the next ride.
    g_CompletedObjectives = 3;
    g_RidePoints = 1500;
    g_PointsMultiplier = 3.0f;
    EXPECT_EQ(ResetScoreCounters(), 1);
    EXPECT_EQ(g_CompletedObjectives, 0);
    EXPECT_EQ(g_RidePoints, 0);
    EXPECT_EQ(g_PointsMultiplier, 1.0f);
}

// The game's sounds on the loopback device: a moving track-goal popup asks for the level-up sound
// (entry 1) on every frame, a token group's popup never; a token hit asks for the hit (entry 3).
TEST_F(PlayObjectives, ATrackGoalPopupSoundsWhileMovingATokenPopupNever) {
    // The order of this list is what the test relies on: AddGameSound() appends, so "levelup.wav"
    // becomes entry 1 and "SMLEXPL1.wav" entry 3, the two entries asked about below.
    const std::vector<std::wstring> files = {L"Common\\Audio\\03_instructions.wav", L"Common\\Audio\\levelup.wav",
                                             L"Common\\Audio\\Explosion\\explosion_small.wav",
                                             L"Common\\Audio\\Explosion\\SMLEXPL1.wav"};
    for (const std::wstring& file : files) {
        // Copying wide characters to bytes one by one is enough because these names are plain
        // ASCII. The separators are changed to forward slashes so that the files land in real
        // subfolders.
        std::string relative(file.begin(), file.end());
        std::replace(relative.begin(), relative.end(), '\\', '/');
        Write(relative, Zelta::testing::MakeWave({}));
    }
    // The opener is replaced before the audio manager starts, so Init() opens the loopback device
    // and needs no sound hardware. The previous opener is kept and put back at the end of the
    // test.
    auto previousOpener = sys::sound::SetDeviceOpener(
        [] { return std::unique_ptr<sys::sound::ISoundDevice>(sys::sound::OpenAlDevice::OpenLoopback(44100)); });
    Zelta::Audio::zeAudioManager::GetInstance()->Init();
    // The sounds stay off the world's hub, whose frames would hand their requests on.
    zeGameInspector(*game).WorldEvents() = nullptr;
    g_GameSounds.clear();
    for (const std::wstring& file : files) ASSERT_EQ(game->AddGameSound(file), 1);
    // The hub returns before the popups are made: they have to join it, or Tick() would not move
    // them.
    zeGameInspector(*game).WorldEvents() = &events;
    ASSERT_EQ(g_GameSounds.size(), 4u);
    // A sound request is a flag on the sound's element that stays set until something clears it.
    // The test reads the flag with this helper and resets all entries with the next one, so no
    // audio has to be played or listened to.
    auto requested = [](std::size_t entry) { return GameSoundElement(g_GameSounds[entry])->GetPlayRequest(); };
    auto clear = [] {
        for (Zelta::Audio::zeISoundInstance* sound : g_GameSounds) GameSoundElement(sound)->SetPlayRequest(0);
    };

    Mesh(L"TokenGem");
    std::unique_ptr<zeGame::zeObjective> goalObjective(CreateTrackGoal(*game, L"Goal", 5, 0, 0));
    std::unique_ptr<zeGame::zeObjective> tokenObjective(CreateToken(L"Gems", {}, *game, 0, 0));
    auto* goal = dynamic_cast<zeGame::zeTrack*>(goalObjective->m_Instances.front());
    auto* group = dynamic_cast<zeGame::zeToken*>(tokenObjective->m_Instances.front());
    ASSERT_TRUE(goal && goal->m_Popup && group && group->m_Popup);
    Zelta::zeIPhysicsBox* train = Box(L"Train", 1);
    train->SetCategoryBits(1);
    train->SetKinematic(1);

    // The hit asks for entry 3 straight away and shows the token popup, while entry 1 stays
    // unrequested although a popup is now on screen.
    EXPECT_EQ(group->OnHit(train), 1);
    EXPECT_EQ(requested(3), 1);
    EXPECT_EQ(requested(1), 0);
    EXPECT_EQ(group->m_Popup->m_Shown, 1);
    EXPECT_EQ(goal->Complete(), 1);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // Cleared at the start of each frame, so a request found after Tick() was made during that
        // frame and is not left over from an earlier one.
        clear();
        const float goalY = goal->m_Popup->m_PopupInstance->GetPosition().y;
        const float tokenY = group->m_Popup->m_PopupInstance->GetPosition().y;
        Tick();
        EXPECT_LT(goal->m_Popup->m_PopupInstance->GetPosition().y, goalY);
        EXPECT_LT(group->m_Popup->m_PopupInstance->GetPosition().y, tokenY);
        EXPECT_EQ(requested(1), 1);
        // Tick() moves both popups, so the request for entry 1 cannot be put down to one of them.
        // Clearing the flags and updating the token popup alone separates the two: it moves
        // without asking for the sound.
        clear();
        group->m_Popup->Update(0);
        EXPECT_EQ(requested(1), 0);
    }
    // A popup at rest asks for nothing.
    goal->m_Popup->Reset();
    clear();
    Tick();
    EXPECT_EQ(requested(1), 0);

    // The list holds pointers to sounds that the audio manager made, so it is emptied before the
    // manager shuts down.
    g_GameSounds.clear();
    Zelta::Audio::zeAudioManager::GetInstance()->Shutdown();
    sys::sound::SetDeviceOpener(std::move(previousOpener));
}

// ---- Goals and props ----

TEST_F(PlayObjectives, ATrackGoalScoresOnceAndRadarGoalsNever) {
    // The radar is made once and remembered. Each case then switches it on or off by setting the
    // global pointer, which is what the goals look at.
    game->CreateRadar();
    Zelta::GUI::zeIRadar* radar = g_HUDRadar;
    ASSERT_NE(radar, nullptr);
    // Codes 0, 48 and 53 earn nothing while a radar exists. Code 5 scores with or without one, and
    // code 48 scores again once the radar is gone, so both the code and the radar decide.
    struct Case {
        std::int32_t code;
        bool radar;
        bool scores;
    } cases[] = {{5, false, true}, {5, true, true},   {0, true, false}, {48, true, false},
                 {53, true, false}, {48, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.radar ? " radar" : ""));
        g_HUDRadar = c.radar ? radar : nullptr;
        g_CompletedObjectives = 0;
        g_RidePoints = 0;
        g_PointsMultiplier = 3.0f;
        std::unique_ptr<zeGame::zeObjective> objective(CreateTrackGoal(*game, L"Goal", c.code, 0, 0));
        auto* goal = dynamic_cast<zeGame::zeTrack*>(objective->m_Instances.front());
        // Completing twice succeeds both times but pays once: with a multiplier of 3 the ride
        // holds 500 * 3 = 1500 points, not 3000. The goal's own flag is set even when nothing is
        // scored; the objective's flag, the counters and the popup follow `scores`.
        EXPECT_EQ(goal->Complete(), 1);
        EXPECT_EQ(goal->Complete(), 1);
        EXPECT_EQ(goal->m_Done, 1);
        EXPECT_EQ(objective->m_Done, c.scores);
        EXPECT_EQ(g_RidePoints, c.scores ? 1500 : 0);
        EXPECT_EQ(g_CompletedObjectives, c.scores ? 1 : 0);
        EXPECT_EQ(goal->m_Popup->m_Shown, c.scores);
    }
}

TEST_F(PlayObjectives, ATokenGroupIsDoneOnceEveryTokenAndGlowIsHidden) {
    Zelta::Mesh::zeIStaticMesh* gem = Mesh(L"TokenGem");
    Zelta::Mesh::zeIStaticMesh* glow = Mesh(L"TokenGemGlow");
    // Only the exact name "FerrusInit" sets the ride flag. The second row is longer by one
    // character and the third lacks the first letter, so a comparison by prefix or by partial
    // match would fail here.
    struct Case {
        const wchar_t* secondName;
        bool flag;
    } cases[] = {{L"FerrusInit", true}, {L"FerrusInit2", false}, {L"errusInit", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.secondName, c.secondName + std::wcslen(c.secondName)));
        g_RideStartFlags.fill(0);
        g_CompletedObjectives = 0;
        zeGame::zeToken group(nullptr, gem, 7, 3, glow);
        zeGame::zeObjective objective(L"TokenGem", {&group}, 500, 1000, 0);
        objective.m_Counted = 1;
        objective.m_SecondName = c.secondName;
        group.m_Objective = &objective;
        // Three tokens but only two glows: the lists may differ in length, and the check for a
        // finished group must walk each one by its own size.
        for (int i = 0; i < 3; ++i) group.m_Tokens.push_back(gem->CreateInstance(L"Token", {0, 0, 0}, {1, 1, 1}, {}, 0));
        for (int i = 0; i < 2; ++i)
            group.m_Glows.push_back(glow->CreateInstance(L"TokenGlow", {0, 0, 0}, {1, 1, 1}, {}, 0));
        // After these three lines tokens 0 and 1 and glow 0 are hidden, so the first Update() must
        // leave the group open. Hiding glow 1 and token 2 then removes the last visible pieces,
        // and the next Update() completes it.
        group.m_Tokens[0]->SetVisible(0);
        group.m_Glows[0]->SetVisible(0);
        group.m_Tokens[1]->SetVisible(0);
        group.Update(0);
        EXPECT_EQ(group.m_Done, 0);  // glow 2 still shows
        group.m_Glows[1]->SetVisible(0);
        group.m_Tokens[2]->SetVisible(0);  // token 3 has no glow
        group.Update(0);
        EXPECT_EQ(group.m_Done, 1);
        EXPECT_EQ(objective.m_Done, 1);
        EXPECT_EQ(g_CompletedObjectives, 1);
        EXPECT_EQ(g_RideStartFlags[4], c.flag);
        // The gem and glow meshes are shared by all cases, so each case takes its instances back
        // before its local group goes out of scope.
        group.DeleteInstances(nullptr);
    }
}

TEST_F(PlayObjectives, ATestRideResetLeavesCollectedTokensHidden) {
    Zelta::Mesh::zeIStaticMesh* gem = Mesh(L"TokenGem");
    zeGame::zeToken group(nullptr, gem, 7, 3, nullptr);
    group.m_Tokens.push_back(gem->CreateInstance(L"Token", {0, 0, 0}, {1, 1, 1}, {}, 0));
    // With g_TrackRide at 1 the reset leaves a hidden token hidden; with 0 it shows it again. The
    // token is hidden anew at the start of each pass, so the passes do not depend on each other.
    for (int ride : {1, 0}) {
        SCOPED_TRACE(ride);
        group.m_Tokens[0]->SetVisible(0);
        g_TrackRide = ride;
        group.Reset(nullptr, nullptr);
        EXPECT_EQ(group.m_Tokens[0]->GetVisible(), !ride);
    }
    group.DeleteInstances(nullptr);
    EXPECT_EQ(gem->GetInstanceCount(), 0);
}

TEST_F(PlayObjectives, ArrowsSpinAndTheHelpBlockerGrowsWithDistance) {
    Zelta::Mesh::zeIStaticMesh* mesh = Mesh(L"ArrowObjective");
    // The help arrow's size depends on its distance from the current camera. The camera stands at
    // the origin and the arrows lie on the z axis, so an arrow's z coordinate is its distance.
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    cameras->Init();
    Zelta::zeICamera* camera = cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1, 1000, 1, 1, 0, nullptr);
    cameras->SetCurrentCamera(camera);
    const float f = root->GetFrameFactor();
    // The help arrow's scale is 0.5 at distance 5 and 1.5 at 500, and it is still 1.5 at 900, so
    // growth has stopped by then. Its y scale is 0.7 of the others: 0.5 * 0.7 = 0.35 and 1.5 * 0.7
    // = 1.05. Kind 12 grows and spins only under the name "HelpArrow"; as "SupportBlocker" it does
    // neither. Kind 11 spins at half the speed, and kind 6 makes no instance at all.
    struct Case {
        std::int32_t kind;
        const wchar_t* secondName;
        float distance;
        float spin;
        Vec3 scale;
    } cases[] = {{12, L"HelpArrow", 5, 0.1f, {0.5f, 0.35f, 0.5f}},
                 {12, L"HelpArrow", 500, 0.1f, {1.5f, 1.05f, 1.5f}},
                 {12, L"HelpArrow", 900, 0.1f, {1.5f, 1.05f, 1.5f}},
                 {11, L"Arrow", 300, 0.05f, {1, 1, 1}},
                 {12, L"SupportBlocker", 300, 0.0f, {1, 1, 1}},
                 {6, L"Arrow", 300, 0.0f, {1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.distance);
        zeGame::zeArrow arrow(mesh, c.kind, game.get());
        zeGame::zeObjective objective(L"ArrowObjective", {&arrow}, 500, 1000, 0);
        objective.m_SecondName = c.secondName;
        arrow.m_Objective = &objective;
        arrow.m_Placement.m_Position = {0, 0, c.distance};
        arrow.CreateInstance(nullptr);
        ASSERT_EQ(arrow.m_Arrows.size(), c.kind == 6 ? 0u : 1u);
        if (arrow.m_Arrows.empty()) continue;
        arrow.m_Arrows[0]->SetVisible(1);
        arrow.Update(0);
        // The spin of one update is the table's rate times the frame factor, which is read from
        // the root because this test does not set it.
        EXPECT_NEAR(arrow.m_Spin.x, c.spin * f, 1e-6f);
        ExpectNear(*arrow.m_Arrows[0]->GetScale(), c.scale, 1e-4f);
        arrow.DeleteInstances(nullptr);
    }
    // Once every arrow has taken its instances back, the global list of support blockers must hold
    // nothing from this test, although one row made such a blocker.
    EXPECT_TRUE(g_SupportBlockers.empty());
    cameras->Shutdown();
}

TEST_F(PlayObjectives, APhysicsPropScalesItsBodiesAndProxyOffsets) {
    Mesh(L"Crate", 1);
    Zelta::Mesh::zeIStaticMesh* proxyMesh = Mesh(L"CrateBoxCollision01", 1);
    zeIInstance* proxy = proxyMesh->GetInstance(0);
    // The proxy is moved before the factory runs, so (3, 1, 0) is taken up as its offset from the
    // prop.
    proxy->SetPosition(3, 1, 0);
    Box(L"Crate #0 PhysicsBox 0 0", 0, {2, 3, 4});
    Box(L"CrateBoxCollision01 #0 PhysicsBox 0 0", 0, {1, 1, 1});
    std::unique_ptr<zeGame::zeObjective> objective(CreatePhysicsProp(L"Crate", 2, *game, {}));
    ASSERT_NE(objective, nullptr);
    auto* prop = dynamic_cast<zeGame::zeGeneric*>(objective->m_Instances.front());
    ASSERT_NE(prop, nullptr);
    ASSERT_EQ(prop->m_Boxes.size(), 1u);
    zeGame::zePlacement placement;
    // Unequal factors show that scaling works per axis. With x doubled, the prop's box goes from
    // (2, 3, 4) to (4, 3, 4), the proxy's offset from (3, 1, 0) to (6, 1, 0) and the proxy's box
    // from (1, 1, 1) to (2, 1, 1).
    placement.m_Triple = {2, 1, 1};
    prop->Reset(nullptr, &placement);
    ExpectNear(prop->m_Boxes[0]->GetSize(), {4, 3, 4});
    ExpectNear(*proxy->GetInitialPosition(), {6, 1, 0});
    auto* proxyBody = dynamic_cast<Zelta::zeIPhysicsBox*>(prop->m_Proxies.bodies.at(0));
    ASSERT_NE(proxyBody, nullptr);
    ExpectNear(proxyBody->GetSize(), {2, 1, 1});
}

// The first element of the prop takes its model part's offset at the placement's scale, and a
// mesh proxy's collision is rebuilt from its element's vertices at that scale.
TEST_F(PlayObjectives, APhysicsPropScalesItsPartOffsetAndRebuildsItsMeshCollision) {
    Zelta::MeshDesc description;
    // The offset belongs to the model's part description and not to the instance. Reset() has to
    // multiply it by the placement's scale: (1, 2, 3) times (2, 1, 3) gives the (2, 2, 9) expected
    // below.
    description.AddPart().m_Offset = {1, 2, 3};
    Zelta::Mesh::zeIStaticMesh* mesh = Zelta::GetMeshManager()->CreateStaticMesh(L"Cart", L"Models\\Cube.stm",
                                                                                 L"Cube Material", &description, 0,
                                                                                 nullptr);
    ASSERT_NE(mesh, nullptr);
    zeIInstance* main = mesh->CreateInstance(L"Cart #0", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    zeIInstance* proxy = Mesh(L"CartMeshCollision01", 1)->GetInstance(0);
    Zelta::zeIElement* element = proxy->GetGroup(0)->GetElement(0);
    // The element is pointed at the cube's own vertices, because the collision is rebuilt from
    // what the element holds. The array is a fixture member, so it stays valid for the whole test.
    element->SetVertexArray(cube.vertices.data(), static_cast<int>(cube.vertices.size()),
                            sizeof(Zelta::Mesh::zeMeshVertex));
    Zelta::zeIPhysicsMesh* body =
        physics->CreateMesh(L"CartMeshCollision01 #0 PhysicsMesh 0 0", &element->GetVertexOutput()->x,
                            static_cast<std::int32_t>(cube.vertices.size()), cube.indices.data(),
                            static_cast<std::int32_t>(cube.indices.size()), 1.0f, 0, element, 0, nullptr);
    ASSERT_NE(body, nullptr);
    std::unique_ptr<zeGame::zeObjective> objective(CreatePhysicsProp(L"Cart", 1, *game, {}));
    ASSERT_NE(objective, nullptr);
    auto* prop = dynamic_cast<zeGame::zeGeneric*>(objective->m_Instances.front());
    ASSERT_NE(prop, nullptr);
    ASSERT_EQ(prop->m_Proxies.meshes.size(), 1u);

    zeGame::zePlacement placement;
    placement.m_Triple = {2, 1, 3};
    prop->Reset(nullptr, &placement);
    ExpectNear(*main->GetGroup(0)->GetElement(0)->GetInitialPosition(), {2, 2, 9});
    const std::vector<float>& vertices = dynamic_cast<Zelta::Physics::zePhysicsMesh*>(body)->GetVertices();
    // Three floats for each vertex, with nothing in between. This is asserted first because the
    // loop below indexes up to 3 * i + 2.
    ASSERT_EQ(vertices.size(), 3 * cube.vertices.size());
    // Scaling comes before the exchange of axes, so the z factor of 3 ends up in the second float.
    // Corner 6, at (-1, 1, 1), is expected as (-2, 3, 1).
    for (std::size_t i = 0; i < cube.vertices.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec3& p = cube.vertices[i].position;
        // The simulation's axes: y and z exchanged.
        ExpectNear({vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]}, {p.x * 2, p.z * 3, p.y});
    }
    // Without a placement nothing is rescaled.
    prop->Reset(nullptr, nullptr);
    // Vertex 0 has x = -1, so the value stays at -2. Scaling the already scaled vertices a second
    // time would have given -4.
    EXPECT_NEAR(vertices[0], cube.vertices[0].position.x * 2, 1e-6f);
}

// No level file reaches the wall's factory; the stage record it is made for is the one being
// loaded. A hit only sounds: the wall is done in its frame once none of its pieces shows, and only
// while the game had its vehicle when the wall was made.
TEST_F(PlayObjectives, TheBreakableWallFallsOnceNoPieceShows) {
    Zelta::Mesh::zeIStaticMesh* wallMesh = Mesh(L"Wall");
    Zelta::zeIPhysicsBox* train = Box(L"Train", 1);
    train->SetCategoryBits(1);
    train->SetKinematic(1);
    Zelta::zeINode* vehicle = root->CreateNode(L"Glider");
    struct Case {
        const char* name;
        Zelta::zeINode* vehicle;
        bool falls;
    } cases[] = {{"with the vehicle", vehicle, true}, {"without", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_CompletedObjectives = 0;
        g_PointsMultiplier = 2.0f;
        // Set before the factory is called: the wall takes note of the vehicle when it is made, so
        // a later change would not alter the outcome of the case.
        zeGameInspector(*game).GliderNode() = c.vehicle;
        // The wall expects the record of the stage being loaded to be last in the list and takes
        // the list's size as its level. Each case adds a record, so the expected level is read
        // from the list instead of being a fixed number.
        game->GetObjectiveGroups().push_back(new zeGame::zeObjectiveGroup({}, {}, {0, 0, 0}, {0, 0, 0, 0, 0}));
        std::unique_ptr<zeGame::zeObjective> objective(game->GetStageFactories().CreateBreakout(*game));
        ASSERT_NE(objective, nullptr);
        auto* wall = dynamic_cast<zeGame::zeBreakout*>(objective->m_Instances.front());
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(Instances().back(), wall);
        EXPECT_EQ(wall->m_Objective, objective.get());
        // The cast brings the mesh to the entity type that the wall stores, so that both sides of
        // the comparison are pointers to the same base.
        EXPECT_EQ(wall->m_WallEntity, static_cast<Zelta::zeIEntity*>(wallMesh));
        EXPECT_EQ(wall->m_Level, static_cast<std::int32_t>(game->GetObjectiveGroups().size()));
        EXPECT_EQ(objective->m_Name, L"Breakout");
        EXPECT_EQ(objective->m_Points, 2000);
        EXPECT_EQ(objective->m_Hidden, 1);
        EXPECT_EQ(objective->m_Counted, 1);
        for (int i = 0; i < 2; ++i)
            wall->m_Walls.push_back(wallMesh->CreateInstance(L"Wall", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0));

        // The train's hit is accepted and a null body is refused, but neither completes the wall
        // nor raises the counter.
        EXPECT_EQ(wall->OnHit(train), 1);
        EXPECT_EQ(wall->OnHit(nullptr), 0);
        EXPECT_EQ(wall->m_Done, 0);
        EXPECT_EQ(g_CompletedObjectives, 0);
        wall->m_Walls[0]->SetVisible(0);
        // One of the two pieces still shows, so this frame must not complete the wall.
        Tick();
        EXPECT_EQ(wall->m_Done, 0);
        wall->m_Walls[1]->SetVisible(0);
        // The first frame with both pieces hidden completes the wall and the second one must not
        // count it again: the counter stays at 1 and the points at 2000 * 2 = 4000. Without a
        // vehicle both frames change nothing.
        Tick();
        Tick();
        EXPECT_EQ(wall->m_Done, c.falls);
        EXPECT_EQ(objective->m_Done, c.falls);
        EXPECT_EQ(g_CompletedObjectives, c.falls ? 1 : 0);
        EXPECT_EQ(wall->m_Points, c.falls ? 4000.0f : 0.0f);
        // A fallen wall refuses further hits, while the wall made without a vehicle is still
        // standing and goes on accepting them.
        EXPECT_EQ(wall->OnHit(train), c.falls ? 0 : 1);

        // The tree comes in only after the pieces were made, so the spy records just what Reset()
        // and DeleteInstances() do. The reset shows both pieces again and re-files them in list
        // order; taking them back removes both from the tree and from the mesh.
        spies::QuadTreeSpy tree;
        EXPECT_EQ(wall->Reset(&tree, nullptr), 1);
        EXPECT_EQ(wall->m_Done, 0);
        EXPECT_EQ(wall->m_Points, 0.0f);
        for (zeIInstance* piece : wall->m_Walls) EXPECT_EQ(piece->GetVisible(), 1);
        EXPECT_EQ(tree.refiled, (std::vector<Zelta::zeINode*>{wall->m_Walls[0], wall->m_Walls[1]}));
        EXPECT_EQ(wall->DeleteInstances(&tree), 1);
        EXPECT_EQ(tree.removed.size(), 2u);
        EXPECT_TRUE(wall->m_Walls.empty());
        EXPECT_EQ(wallMesh->GetInstanceCount(), 0);
    }
    zeGameInspector(*game).GliderNode() = nullptr;
}

// ---- Factories ----

TEST_F(PlayObjectives, TwoLevelFilesShareATokenGroupOwnedByTheLaterFile) {
    Mesh(L"TokenGem");
    Mesh(L"TokenGemGlow");
    zeGame::zeStageFactories& f = game->GetStageFactories();
    std::vector<std::unique_ptr<zeGame::zeObjective>> owned;
    // The level list passed to the factory holds the objectives already made for the same file.
    // Its length tells the factory which token item of that file this is.
    auto make = [&](const zeGame::zeStageFactories::LevelList& level, std::int32_t pattern) {
        owned.emplace_back(f.CreateToken(L"Gems", level, *game, pattern, 0));
        return owned.back().get();
    };
    // An empty list starts a new file. `first` and `later` are therefore the first token items of
    // two files and share an instance, and the two second items share another: four objectives on
    // two instances.
    zeGame::zeObjective* first = make({}, 4);
    zeGame::zeObjective* firstSecond = make({first}, 4);
    zeGame::zeObjective* later = make({}, 4);
    zeGame::zeObjective* laterSecond = make({later}, 4);
    ASSERT_EQ(Instances().size(), 2u);
    EXPECT_EQ(later->m_Instances.front(), first->m_Instances.front());
    EXPECT_EQ(laterSecond->m_Instances.front(), firstSecond->m_Instances.front());
    EXPECT_NE(first->m_Instances.front(), firstSecond->m_Instances.front());
    // The shared instance points back to the objective made last, so points and completion go to
    // the later file's objective.
    EXPECT_EQ(first->m_Instances.front()->m_Objective, later);
    EXPECT_EQ(later->m_Name, L"TokenGem");
    EXPECT_EQ(later->m_SecondName, L"Gems");
    EXPECT_EQ(later->m_Counted, 1);
    EXPECT_EQ(later->m_Hidden, 0);
    // One popup per new group, numbered across the game.
    ASSERT_EQ(game->GetScorePopups().size(), 2u);
    // Numbering starts at 0, so the second popup's font has the number 1. Finding it shows that
    // the count runs over the whole game and does not restart with each file.
    EXPECT_NE(Zelta::GUI::zeGUIManager::GetInstance()->FindFont(L"Popup Points 1"), nullptr);
    EXPECT_TRUE(Reported().empty());
    EXPECT_TRUE(sink.notices.empty());
}

TEST_F(PlayObjectives, ArrowsTakeTheirMeshByItemNameAndGoalsTheirCountedFlagByMode) {
    Zelta::Mesh::zeIStaticMesh* arrowMesh = Mesh(L"ArrowObjective");
    Zelta::Mesh::zeIStaticMesh* destructible = Mesh(L"DestructibleObjective");
    zeGame::zeStageFactories& f = game->GetStageFactories();
    // The item named "HelpArrow" gets the arrow mesh and the other name gets the destructible one.
    // Both rows use kind 11, so the name alone makes the choice.
    struct ArrowCase {
        const wchar_t* item;
        Zelta::Mesh::zeIStaticMesh* mesh;
    } arrows[] = {{L"HelpArrow", arrowMesh}, {L"Arrow", destructible}};
    for (const ArrowCase& c : arrows) {
        std::unique_ptr<zeGame::zeObjective> objective(f.CreateArrow(c.item, 11, *game, {}));
        auto* arrow = dynamic_cast<zeGame::zeArrow*>(objective->m_Instances.front());
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->m_ArrowEntity, static_cast<Zelta::zeIEntity*>(c.mesh));
        EXPECT_EQ(objective->m_SecondName, c.item);
    }
    // Codes 0, 48 and 53 are left out of the count in the Campaign only. The same code 48 counts
    // in Racing and code 0 counts in Free Ride, while code 5 counts in the Campaign too. The
    // points are 500 in every row.
    struct GoalCase {
        std::int32_t mode, code;
        std::uint8_t counted;
    } goals[] = {{zeGame::kModeCampaign, 0, 0},  {zeGame::kModeCampaign, 48, 0}, {zeGame::kModeCampaign, 53, 0},
                 {zeGame::kModeCampaign, 5, 1},  {zeGame::kModeRacing, 48, 1},   {zeGame::kModeFreeRide, 0, 1}};
    for (const GoalCase& c : goals) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.code);
        zeGameInspector(*game).ApplicationMode() = c.mode;
        std::unique_ptr<zeGame::zeObjective> objective(f.CreateTrackGoal(*game, L"Goal", c.code, 0, 0));
        EXPECT_EQ(objective->m_Counted, c.counted);
        EXPECT_EQ(objective->m_Points, 500);
    }
    // Popups count across goals and tokens.
    EXPECT_EQ(game->GetScorePopups().size(), 6u);
    EXPECT_NE(Zelta::GUI::zeGUIManager::GetInstance()->FindFont(L"Popup Points 0"), nullptr);
}

TEST_F(PlayObjectives, PhysicsPropsShareTheirProxiesByInstance) {
    // The proxies are divided evenly among the mesh's two instances: 6 / 2 = 3 each, and 5 / 2
    // rounds down to 2, which leaves the fifth proxy unused.
    struct Case {
        int proxies;
        int per;
    } cases[] = {{6, 3}, {5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxies);
        // The number of proxies is part of the name, so the second case gets meshes and bodies of
        // its own instead of finding those of the first.
        const std::wstring name = L"Barrel" + std::to_wstring(c.proxies);
        Zelta::Mesh::zeIStaticMesh* mesh = Mesh(name, 2);
        Zelta::Mesh::zeIStaticMesh* boxes = Mesh(name + L"BoxCollision01", c.proxies);
        for (int i = 0; i < c.proxies; ++i) Box(name + L"BoxCollision01 #" + std::to_wstring(i) + L" PhysicsBox 0 0", 0);
        Mesh(name + L"MeshCollision01", 2);
        Mesh(name + L"MeshCollision02", 2);
        Mesh(name + L"MeshCollision04", 2);  // after a gap: never looked up
        // Only the first main instance gets a body of its own, which is why the checks on bodies
        // below look at `a` and not at `b`.
        Box(name + L" #0 PhysicsBox 0 0", 1);
        std::unique_ptr<zeGame::zeObjective> first(CreatePhysicsProp(name, 3, *game, {}));
        // Passing the first objective as the level so far makes the factory move on to the next
        // main instance, and with it to the next block of proxies, which starts at index `per`.
        std::unique_ptr<zeGame::zeObjective> second(CreatePhysicsProp(name, 3, *game, {first.get()}));
        ASSERT_TRUE(first && second);
        auto* a = dynamic_cast<zeGame::zeGeneric*>(first->m_Instances.front());
        auto* b = dynamic_cast<zeGame::zeGeneric*>(second->m_Instances.front());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->m_MainInstance, mesh->GetInstance(0));
        EXPECT_EQ(b->m_MainInstance, mesh->GetInstance(1));
        ASSERT_EQ(a->m_Proxies.boxes.size(), static_cast<std::size_t>(c.per));
        ASSERT_EQ(b->m_Proxies.boxes.size(), static_cast<std::size_t>(c.per));
        EXPECT_EQ(a->m_Proxies.boxes.front(), boxes->GetInstance(0));
        EXPECT_EQ(b->m_Proxies.boxes.front(), boxes->GetInstance(c.per));
        EXPECT_EQ(a->m_Proxies.meshes.size(), 2u);  // one of each of the first two mesh proxies
        EXPECT_EQ(first->m_Hidden, 1);
        EXPECT_EQ(first->m_FurtherValue, 3);
        EXPECT_EQ(a->m_MainInstance->GetVisible(), 0);
        // One body of the prop's own and one for each box proxy. The mesh proxies add none, as no
        // mesh bodies were made for them here.
        ASSERT_EQ(a->m_PhysicsBodies.size(), static_cast<std::size_t>(1 + c.per));
        // The prop starts hidden, so each of its bodies has to be disabled as well. An enabled one
        // would be an obstacle that nobody can see.
        for (Zelta::zeIPhysics* body : a->m_PhysicsBodies) {
            EXPECT_EQ(body->GetCategoryBits(), 3u);
            EXPECT_EQ(body->GetCollideBits(), 4u);
            EXPECT_FALSE(BodyEnabled(body));
        }
        for (zeIInstance* proxy : a->m_Proxies.boxes) EXPECT_EQ(proxy->GetVisible(), 0);
    }
}

TEST_F(PlayObjectives, AnItemWithoutItsMeshIsDroppedWithOneMessage) {
    zeGame::zeStageFactories& f = game->GetStageFactories();
    // The file name is set so that the notice can say which level the missing item belongs to.
    f.m_LevelFile = L"Tropical/MI/Stage1.lvl";
    // Three requests for the same missing mesh, through two different factories, must leave a
    // single notice. All of them return null, so there is no objective to own.
    EXPECT_EQ(f.CreatePhysicsProp(L"Crat", 1, *game, {}), nullptr);
    EXPECT_EQ(f.CreatePhysicsProp(L"Crat", 1, *game, {}), nullptr);
    EXPECT_EQ(f.CreateSimpleProp(*game, L"Crat", 0, 0), nullptr);
    // A notice, not a box: the stage goes on without the item.
    EXPECT_TRUE(Reported().empty());
    ASSERT_EQ(sink.notices.size(), 1u);
    EXPECT_NE(sink.notices[0].find(L"Crat"), std::wstring::npos);
    EXPECT_NE(sink.notices[0].find(L"Stage1.lvl"), std::wstring::npos);
    // A missing token mesh keeps the objective without geometry, said once.
    sink.Clear();
    std::unique_ptr<zeGame::zeObjective> a(f.CreateToken(L"Gems", {}, *game, 0, 1));
    std::unique_ptr<zeGame::zeObjective> b(f.CreateToken(L"Gems", {}, *game, 0, 1));
    ASSERT_TRUE(a && b);
    auto* group = dynamic_cast<zeGame::zeToken*>(a->m_Instances.front());
    // Building the formation without a mesh must be harmless: the group stays empty and nothing is
    // made.
    BuildTokenPattern(*group, nullptr);
    EXPECT_TRUE(group->m_Tokens.empty());
    EXPECT_EQ(sink.notices.size(), 2u);  // the ticket and its glow
}

TEST_F(PlayObjectives, ProxiesWithTheirTurnOrScaleOnTheElementAreReportedOncePerLoad) {
    // Two props with the same mistakes, so that repeated reports would show up: four messages
    // would mean one pair per prop, while two mean one pair for the whole load.
    for (const wchar_t* name : {L"Pot", L"Pan"}) {
        Mesh(name, 1);
        Zelta::Mesh::zeIStaticMesh* proxies = Mesh(std::wstring(name) + L"BoxCollision01", 1);
        Zelta::zeIElement* element = proxies->GetInstance(0)->GetGroup(0)->GetElement(0);
        // The turn and the scale are put on the proxy's element, one level below the instance, and
        // that is the arrangement the factory reports.
        element->SetInitialRotation(0.5f, 0, 0);
        element->SetInitialScale(2, 2, 2);
    }
    zeGame::zeStageFactories& f = game->GetStageFactories();
    std::unique_ptr<zeGame::zeObjective> a(f.CreatePhysicsProp(L"Pot", 1, *game, {}));
    std::unique_ptr<zeGame::zeObjective> b(f.CreatePhysicsProp(L"Pan", 1, *game, {}));
    // The order counts too, the turn before the scale, and the texts must match letter for letter.
    EXPECT_EQ(Reported(), (std::vector<std::wstring>{L"Euler error", L"Sclae error"}));
}

// ---- Token layouts ----

TEST_F(PlayObjectives, TokenFormationsLandWhereTheirPatternsSay) {
    Zelta::Mesh::zeIStaticMesh* gem = Mesh(L"TokenGem");
    Zelta::Mesh::zeIStaticMesh* glow = Mesh(L"TokenGemGlow");
    // Each row builds a whole formation, checks the number of tokens and then the position of one
    // of them. Pattern 12 spaces ten tokens 0.62831855 apart, a tenth of a full turn, on radius
    // 23: token 9 lies at about (18.6, 100, -13.5). In pattern 30 token 29 stands 50 above token
    // 14. Numbers without a formation, among them -3 and 33, give a single token at the group's
    // origin.
    struct Case {
        std::int32_t pattern;
        Vec3 rotation;
        bool glows;
        std::size_t count;
        std::size_t index;
        Vec3 at;
    } cases[] = {{0, {0.7f, 0.2f, 0.1f}, true, 5, 0, {0, 10, -20}},
                 {0, {0.7f, 0.2f, 0.1f}, true, 5, 4, {0, 10, 20}},
                 {1, {0, 0, 0}, true, 10, 0, {0, 75, 0}},
                 {1, {0, 0, 0}, true, 10, 5, {0, 25, 0}},
                 {12, {0, 0, 0}, false, 10, 9, {23 * std::cos(9 * 0.62831855f), 100, 23 * std::sin(9 * 0.62831855f)}},
                 {4, {0, 0, 0}, true, 5, 1, {-10, 10, 0}},
                 {5, {0, 0, 0}, true, 1, 0, {0, 0, 0}},
                 {6, {0, 0, 0}, true, 1, 0, {0, 0, 0}},
                 {8, {0, 0, 0}, true, 1, 0, {0, 0, 0}},
                 {13, {0, 0, 0}, true, 1, 0, {0, 0, 0}},
                 {14, {0, 0, 0}, true, 1, 0, {0, 0, 0}},
                 {33, {0, 0, 0}, true, 1, 0, {0, 0, 0}},
                 {-3, {0, 0, 0}, true, 1, 0, {0, 0, 0}},
                 {28, {0, 0, 0}, true, 43, 0, {227.1f, 45, -37.1f}},
                 {28, {0, 0, 0}, true, 43, 1, {213.4f, 45, -41.0f}},
                 {28, {0, 0, 0}, true, 43, 42, {-322.2f, 45, -431.6f}},
                 {29, {0, 0, 0}, true, 54, 53, {252.2f, 45, -14.2f}},
                 {30, {0, 0, 0}, true, 30, 29, {439.6f, 95, -699.5f}},
                 {30, {0, 0, 0}, true, 30, 14, {439.6f, 45, -699.5f}},
                 {31, {0, 0, 0}, true, 35, 1, {-211.6f, 45, 540.7f}},
                 {32, {0, 0, 0}, true, 38, 37, {228.1f, 45, 1028.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " #" << c.index);
        zeGame::zeToken group(nullptr, gem, c.pattern, 3, c.glows ? glow : nullptr);
        // Only pattern 0 is given a turned placement. Its tokens are still expected on the
        // unturned z axis, so the builder does not apply the rotation to them.
        group.m_Placement.m_Rotation = c.rotation;
        EXPECT_EQ(BuildTokenPattern(group, nullptr), 1);
        ASSERT_EQ(group.m_Tokens.size(), c.count);
        EXPECT_EQ(group.m_Glows.size(), c.glows ? c.count : 0u);
        // The wider tolerance leaves room for rounding in coordinates of several hundred units.
        ExpectNear(group.m_Tokens[c.index]->GetPosition(), c.at, 2e-3f);
        for (std::size_t i = 0; i < group.m_Glows.size(); ++i)
            ExpectNear(group.m_Glows[i]->GetPosition(), group.m_Tokens[i]->GetPosition(), 0.0f);
        group.DeleteInstances(nullptr);
    }
}

// ---- Radar ----

TEST_F(PlayObjectives, OnlyTheCampaignMakesTheRadarAndAnExistingOneIsKept) {
    // In these modes the call still returns 1: not needing a radar is no failure, and the global
    // pointer stays null.
    for (std::int32_t mode : {zeGame::kModeRacing, zeGame::kModeFreeRide, zeGame::kModeEditor}) {
        zeGameInspector(*game).ApplicationMode() = mode;
        EXPECT_EQ(game->CreateRadar(), 1);
        EXPECT_EQ(g_HUDRadar, nullptr);
    }
    zeGameInspector(*game).ApplicationMode() = zeGame::kModeCampaign;
    game->CreateRadar();
    ASSERT_NE(g_HUDRadar, nullptr);
    Zelta::GUI::zeIRadar* radar = g_HUDRadar;
    // One instance now and one again after the second call below, which shows that a repeated
    // start neither replaces the radar nor adds to it.
    EXPECT_EQ(radar->GetInstanceCount(), 1);
    zeIInstance* instance = radar->FindInstance(L"Radar Instance");
    ASSERT_NE(instance, nullptr);
    // Made at scale 30; the widget's disc is the unit disc at half that.
    ExpectNear(*instance->GetScale(), {15, 15, 15});
    auto* material = Zelta::GetMaterialManager()->FindMaterial(L"Radar Blip 2 Material");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetZEnable(), 0u);
    EXPECT_EQ(material->GetSrcBlend(), 5u);
    EXPECT_EQ(material->GetDestBlend(), 6u);
    // A second start on the same scene keeps the radar and its one instance.
    game->CreateRadar();
    EXPECT_EQ(g_HUDRadar, radar);
    EXPECT_EQ(radar->GetInstanceCount(), 1);
    EXPECT_EQ(game->UpdatePlayInstances(), 1);
}

// Racing has no radar to drive: the radar instance's update runs in the other modes only.
TEST_F(PlayObjectives, TheRadarIsDrivenInEveryModeButRacing) {
    game->CreateRadar();
    ASSERT_NE(g_HUDRadar, nullptr);
    zeIInstance* instance = g_HUDRadar->FindInstance(L"Radar Instance");
    ASSERT_NE(instance, nullptr);
    // A small process that counts its calls. It hangs on the radar instance's own hub, so a call
    // proves that the instance was driven in that frame.
    struct Counter : Zelta::zeProcess {
        int OnUpdate(std::uint32_t) { return ++calls, 1; }
        int calls = 0;
    } counter;
    Zelta::zeIEventManager* hub = instance->GetEventManager();
    // Registered without an end to its lifetime, so the same entry serves all four modes.
    hub->RegisterEvent(Zelta::ZE_EVENT_UPDATE, Zelta::zeDelegate::Make<&Counter::OnUpdate>(&counter), &counter, 0,
                       Zelta::kUnlimitedLifetime, 0.0f, -1, true);
    // The registration takes effect with housekeeping. Without this dispatch the first mode could
    // be counted before the counter is on the hub.
    hub->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    struct Case {
        std::int32_t mode;
        int calls;
    } cases[] = {{zeGame::kModeCampaign, 1}, {zeGame::kModeRacing, 0}, {zeGame::kModeFreeRide, 1},
                 {zeGame::kModeEditor, 1}};
    // The radar made under the Campaign stays in place while the mode changes, so a count of 0 in
    // Racing comes from the mode and not from a missing radar.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        zeGameInspector(*game).ApplicationMode() = c.mode;
        counter.calls = 0;
        EXPECT_EQ(game->UpdatePlayInstances(), 1);
        EXPECT_EQ(counter.calls, c.calls);
    }
    // The counter is a local object and the hub outlives it, so its entries are taken off before
    // it goes out of scope. Otherwise the hub would keep a delegate to a dead object.
    counter.ReleaseEventEntries();
}

// The instances of goals and props enter the scene's quad tree when they are built and leave it
// when they are taken back; a reset only re-files them.
TEST_F(PlayObjectives, BuiltInstancesEnterTheQuadTreeAndTakenBackOnesLeaveIt) {
    Zelta::Mesh::zeIStaticMesh* gem = Mesh(L"TokenGem");
    Zelta::Mesh::zeIStaticMesh* glow = Mesh(L"TokenGemGlow");
    Zelta::Mesh::zeIStaticMesh* arrowMesh = Mesh(L"ArrowObjective");
    Zelta::Mesh::zeIStaticMesh* crate = Mesh(L"Crate");
    zeGame::zeToken tokens(nullptr, gem, 0, 3, glow);
    zeGame::zeArrow marker(arrowMesh, 11, game.get());
    zeGame::zeArrow blocker(arrowMesh, 12, game.get());
    zeGame::zeArrow idle(arrowMesh, 6, game.get());
    zeGame::zeGeneric prop(nullptr, {}, {}, {}, {}, crate, 7, 1, {});
    // Building, listing, resetting and taking back are stored as functions, so the same four
    // checks run over classes whose methods have different names and arguments.
    struct Case {
        const char* name;
        std::function<void(Zelta::SPT::zeIQuadTree*)> build;
        std::function<std::vector<zeIInstance*>()> instances;
        std::function<void(Zelta::SPT::zeIQuadTree*)> reset, takeBack;
        Zelta::Mesh::zeIStaticMesh* mesh;
    } cases[] = {
        {"token group", [&](auto* w) { BuildTokenPattern(tokens, w); },
         [&] {
             // Tokens and glows are separate lists, but both belong in the tree, so they are
             // compared as one.
             std::vector<zeIInstance*> all = tokens.m_Tokens;
             all.insert(all.end(), tokens.m_Glows.begin(), tokens.m_Glows.end());
             return all;
         },
         [&](auto* w) { tokens.Reset(w, nullptr); }, [&](auto* w) { tokens.DeleteInstances(w); }, gem},
        {"marker arrow", [&](auto* w) { marker.CreateInstance(w); }, [&] { return marker.m_Arrows; },
         [&](auto* w) { marker.Reset(w, nullptr); }, [&](auto* w) { marker.DeleteInstances(w); }, arrowMesh},
        {"support blocker", [&](auto* w) { blocker.CreateInstance(w); }, [&] { return blocker.m_Arrows; },
         [&](auto* w) { blocker.Reset(w, nullptr); }, [&](auto* w) { blocker.DeleteInstances(w); }, arrowMesh},
        {"arrow of another kind", [&](auto* w) { idle.CreateInstance(w); }, [&] { return idle.m_Arrows; },
         [&](auto* w) { idle.Reset(w, nullptr); }, [&](auto* w) { idle.DeleteInstances(w); }, arrowMesh},
        // The stage placement files a simple prop's pieces itself.
        {"simple prop",
         [&](auto* w) {
             prop.m_PlacedInstances.push_back(crate->CreateInstance(L"Generic", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0));
             w->InsertNode(prop.m_PlacedInstances.back());
         },
         [&] { return prop.m_PlacedInstances; }, [&](auto* w) { prop.Reset(w, nullptr); },
         [&](auto* w) { prop.DeleteInstances(w); }, crate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case, so its balance starts empty and holds only this case's nodes.
        spies::QuadTreeSpy tree;
        c.build(&tree);
        // A copy, taken before the object gives its instances back and empties its own list.
        const std::vector<zeIInstance*> built = c.instances();
        EXPECT_EQ(Held(tree), std::multiset<Zelta::zeINode*>(built.begin(), built.end()));
        // The arrow of kind 6 builds nothing; every other case must build something, or the
        // comparisons would pass on empty sets.
        EXPECT_EQ(built.empty(), std::string(c.name) == "arrow of another kind");
        c.reset(&tree);
        // The balance must be the same as before the reset. A reset that inserted its nodes again
        // would leave each of them in the tree twice.
        EXPECT_EQ(Held(tree), std::multiset<Zelta::zeINode*>(built.begin(), built.end()));
        c.takeBack(&tree);
        EXPECT_TRUE(Held(tree).empty());
        EXPECT_TRUE(c.instances().empty());
        // Three of the cases share the arrow mesh, so each must leave it without instances for the
        // next one to be judged fairly.
        EXPECT_EQ(c.mesh->GetInstanceCount(), 0);
    }
    g_SupportBlockers.clear();
}

// ---- Lifetime ----

TEST_F(PlayObjectives, NoHandlerOfAClearedStageRunsAfterwards) {
    Mesh(L"TokenGem");
    Mesh(L"ArrowObjective");
    zeGame::zeStageFactories& f = game->GetStageFactories();
    // No unique pointer owns these objectives, unlike in the tests above: they go into the stage
    // record below, and ClearStages() disposes of the stage.
    std::vector<zeGame::zeObjective*> objectives{f.CreateToken(L"Gems", {}, *game, 0, 0),
                                                 f.CreateArrow(L"HelpArrow", 11, *game, {})};
    game->GetObjectiveGroups().push_back(new zeGame::zeObjectiveGroup({}, objectives, {0, 0, 0}, {0, 0, 0, 0, 0}));
    // The first frame lets the handlers join the hub and the second runs them once more, so they
    // are live when the stage is cleared.
    Tick();
    Tick();
    EXPECT_EQ(game->ClearStages(), 1);
    EXPECT_TRUE(Instances().empty());
    // Nothing is asserted after these two frames. A handler still on the hub would run on an
    // object of the cleared stage, so getting through them is the check.
    Tick();
    Tick();
}

}  // namespace
