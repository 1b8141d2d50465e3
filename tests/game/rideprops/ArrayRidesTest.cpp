// The array rides on a stage scene built here: every part a static mesh of one cube, with real ODE
// bodies named after the part instances; frames stepped through the world's update event.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "game/core/Game.h"
#include "game/play/Objective.h"
#include "game/play/PlayMode.h"
#include "game/play/StageFactories.h"
#include "game/rideprops/ArrayRideFactories.h"
#include "game/rideprops/Carousel.h"
#include "game/rideprops/Condor.h"
#include "game/rideprops/Dino.h"
#include "game/rideprops/FerrisWheel.h"
#include "game/rideprops/Seamonster.h"
#include "game/rideprops/Windmill.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Random.h"
#include "tests/engine/gui/GUIFixture.h"
#include "tests/game/GameFixture.h"
#include "tests/game/RideCube.h"

namespace {

using Zelta::Vec3;
using Zelta::zeIInstance;
using LevelList = zeGame::zeStageFactories::LevelList;
constexpr float kPi = 3.1415927f;

// The axes are compared one by one, so a failure names the component that is off. The reported
// line is the one in here, which is why the loops below add a SCOPED_TRACE to tell their cases
// apart.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The (yaw, pitch, roll) an instance was turned to.
Vec3 AnglesOf(zeIInstance* instance) {
    // Works back from the direction and up vectors the instance holds, so a test sees the pose
    // that was really set and not the angles a ride meant to set.
    Vec3 angles{};
    Zelta::DirectionToAngles(*instance->GetDirection(), *instance->GetUp(), angles);
    return angles;
}

// A ride's part names, as its factory asks the scene for them.
std::vector<std::wstring> Numbered(const std::wstring& stem, int from, int to, bool twoDigits) {
    std::vector<std::wstring> names;
    // Both ends are included and only numbers below 10 are padded: ("DinoPole", 1, 6, true) gives
    // DinoPole01 to DinoPole06, while ("CondorCar", 1, 4, false) gives CondorCar1 to CondorCar4.
    for (int i = from; i <= to; ++i) names.push_back(stem + (twoDigits && i < 10 ? L"0" : L"") + std::to_wstring(i));
    return names;
}
// Joins the lists in the order given. That order counts: the first name is checked as the ride's
// main part, and some tests pick parts by their place.
std::vector<std::wstring> Names(std::initializer_list<std::vector<std::wstring>> lists) {
    std::vector<std::wstring> out;
    for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
    return out;
}

// One ride as the tests need it: the factory under test, the meshes its scene must hold, main part
// first, and the ride's place in g_RideStartFlags. The flag number is not the ride's place in
// Rides(): the windmill is entry 3 but has flag 5.
struct RideKind {
    const char* name;
    zeGame::zeObjective* (*factory)(std::int32_t, const LevelList&, zeGame&);
    std::vector<std::wstring> parts;
    std::size_t flag;
};

// Tests pick rides by position (0 dino, 2 balloon wheel, 4 carousel, 5 condor), so a new ride
// belongs at the end. The list is built on the first call and shared from then on.
const std::vector<RideKind>& Rides() {
    static const std::vector<RideKind> rides = {
        {"dino", CreateDino,
         Names({{L"DinoBase01"}, Numbered(L"DinoPole", 1, 6, true), Numbered(L"DinoDino", 1, 6, true)}), 0},
        {"sea monster", CreateSeamonster,
         Names({{L"SeamonsterHead", L"SeamonsterPupil_R", L"SeamonsterPupil_L"},
                Numbered(L"SeamonsterArm", 1, 8, false),
                Numbered(L"SeamonsterHand", 1, 8, false),
                Numbered(L"SeamonsterShip", 1, 8, false),
                Numbered(L"SeamonsterSail", 1, 8, false)}),
         8},
        {"balloon wheel", CreateFerrisWheel2, Names({{L"FW", L"FWStar01"}, Numbered(L"FWBalloon", 1, 8, true)}), 2},
        {"windmill", CreateWindmill, {L"WM", L"WindmillFan01"}, 5},
        {"carousel",
         CreateCarousel,
         {L"CarouselBaseConcrete", L"Carousel", L"CarouselHorse1", L"CarouselHorse2", L"CarouselTurnCenter1",
          L"CarouselTurnCenter2", L"CarouselTurnRail", L"CarouselTurnStairs"},
         1},
        {"condor", CreateCondor,
         Names({{L"Condor", L"CondorPipes", L"CondorTop", L"CondorPart", L"CondorSpinner"},
                Numbered(L"CondorCar", 1, 4, false)}),
         3},
    };
    return rides;
}

// Sets up the engine managers, a game whose world events are the fixture's own, and helpers that
// build a scene, run a factory and step frames. The usual order is Scene, then Box for parts that
// need bodies, then Make, Show(false) and Reset; Build does this for a ride without bodies.
class ArrayRides : public Zelta::testing::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        // Installed before the managers start, so that messages from their Init are recorded as
        // well.
        sys::os::SetErrorSink(&sink);
        Zelta::GetMaterialManager()->Init();
        Zelta::GetMeshManager()->Init();
        physics = Zelta::Physics::zePhysicsManager::GetInstance();
        physics->Init();
        ridetest::SaveCube(folder);
        // A fatal failure inside SaveCube only leaves that helper, so it has to be asked for here.
        // Returning now leaves game null, which TearDown allows for.
        if (HasFatalFailure()) return;
        // Scene gives this material's name to each mesh it makes, so it has to exist before the
        // first call.
        Zelta::GetMaterialManager()->CreateMaterial(L"Cube Material", Zelta::zeMaterialDescription{}, 0, 0, 0, nullptr);
        game = std::make_unique<zeGame>();
        // Tick dispatches on this manager. Unless the game uses the same one, the rides would
        // never hear of a frame.
        zeGameInspector(*game).WorldEvents() = &events;
        // The flags are global and outlive a test; one left set would let a ride step its angles
        // in tests that set them by hand.
        g_RideStartFlags.fill(0);
        g_HUDRadar = nullptr;
        // With a factor other than 1, an angle step that left the frame factor out would miss the
        // expected value.
        root->SetFrameFactor(1.5f);
        // A fixed seed makes the windmills' random start angles the same on each run, so the check
        // that two of them differ cannot fail by chance.
        sys::os::SRand(7);
    }
    void TearDown() override {
        events.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        // The objectives belong to the fixture but point at ride instances the game lists, so they
        // are freed while the game is still there.
        objectives.clear();
        if (game) game->ClearStages();
        game.reset();
        g_RideStartFlags.fill(0);
        if (auto* m = Zelta::Physics::zePhysicsManager::PeekInstance()) m->Shutdown();
        // The sink is a member of this fixture, so the global pointer to it has to be dropped
        // before the fixture is destroyed.
        sys::os::SetErrorSink(nullptr);
        GUITest::TearDown();
    }
    // The part meshes of a ride, `instances` each, every instance named "<mesh> #<i>".
    void Scene(const std::vector<std::wstring>& parts, int instances = 1) {
        for (const std::wstring& name : parts) {
            // The meshes share one cube file and differ only in name, which is what the ride
            // factories look for.
            Zelta::Mesh::zeIStaticMesh* mesh = Zelta::GetMeshManager()->CreateStaticMesh(
                name, L"Models\\Cube.stm", L"Cube Material", nullptr, 0, nullptr);
            // On failure this returns from Scene alone; the calling test goes on with the
            // remaining meshes missing.
            ASSERT_NE(mesh, nullptr);
            for (int i = 0; i < instances; ++i)
                mesh->CreateInstance(name + L" #" + std::to_wstring(i), {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
        }
    }
    // There is no check for a missing mesh, so the name must have gone through Scene first, with
    // more than `index` instances.
    zeIInstance* Part(const std::wstring& mesh, int index = 0) {
        return Zelta::GetMeshManager()->FindStaticMesh(mesh)->GetInstance(index);
    }
    // The name ties a body to its part and takes the form "<mesh> #<i> PhysicsBox 0 0". Call this
    // before Make: the tests read the ride's list of bodies straight after the factory returns.
    Zelta::zeIPhysicsBox* Box(const std::wstring& name, const Vec3& size = {1, 1, 1}, std::uint8_t dynamic = 0) {
        return physics->CreateBox(name, size, 1.0f, dynamic, nullptr, 0, nullptr);
    }
    // Takes ownership of what the factory returns and hands back a plain pointer, good until
    // TearDown. With the default empty `level`, a call stands for the first item of a level file.
    zeGame::zeObjective* Make(const RideKind& ride, std::int32_t stage = 1, const LevelList& level = {}) {
        objectives.emplace_back(ride.factory(stage, level, *game));
        return objectives.back().get();
    }
    // Returns null after recording a failure, so callers must assert on the result before using
    // it. Callers pass a temporary from At, so the ride can use the placement's address only
    // during Reset and has to keep a copy.
    template <class Ride>
    Ride* Build(const RideKind& ride, const zeGame::zePlacement& placement) {
        Scene(ride.parts);
        zeGame::zeObjective* objective = Make(ride);
        EXPECT_NE(objective, nullptr);
        if (!objective) return nullptr;
        auto* built = dynamic_cast<Ride*>(objective->m_Instances.front());
        EXPECT_NE(built, nullptr);
        if (!built) return nullptr;
        // The argument means hide: false brings the ride out, after the factory has left its parts
        // hidden.
        built->Show(false);
        built->Reset(nullptr, &placement);
        return built;
    }
    // One frame as the rides see it: the housekeeping event, then the update event.
    void Tick() {
        events.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        events.Dispatch(Zelta::ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    }
    static zeGame::zePlacement At(const Vec3& position, const Vec3& scale = {1, 1, 1}, const Vec3& rotation = {}) {
        zeGame::zePlacement placement;
        placement.m_Position = position;
        placement.m_Rotation = rotation;
        // The scale travels in m_Triple.
        placement.m_Triple = scale;
        return placement;
    }

    // A placement held by the fixture, for a reset.
    const zeGame::zePlacement* Placed(const Vec3& position, const Vec3& scale = {1, 1, 1}) {
        // There is a single held placement, and each call overwrites it. A pointer from an earlier
        // call then shows the new values, so use each one before asking for the next.
        placed = At(position, scale);
        return &placed;
    }

    zeGame::zePlacement placed;
    sys::os::RecordingErrorSink sink;
    Zelta::zeEventManager events;
    Zelta::Physics::zePhysicsManager* physics = nullptr;
    std::unique_ptr<zeGame> game;
    std::vector<std::unique_ptr<zeGame::zeObjective>> objectives;
};

// ---- Poses ----

// Neighbouring arms bob in opposite phase; the arms' radii and height keep their size whatever
// the placement's scale.
TEST_F(ArrayRides, DinosaursSwingOnArmsInOppositePhase) {
    // The placement is off the origin and scaled by 2, so an arm length that took the scale would
    // show up as a wrong position.
    const Vec3 p{100, 5, -20};
    auto* dino = Build<zeGame::zeDino>(Rides()[0], At(p, {2, 2, 2}));
    ASSERT_NE(dino, nullptr);
    struct Case {
        float turn, bob;
        // The lifts are (1 - sin bob) * pi / 8 for arm 2 and (1 + sin bob) * pi / 8 for arm 3. At
        // bob pi / 2 that is 0 and pi / 4, at bob 0 both are pi / 8, and their sum stays pi / 4.
        float lift2, lift3;  // arms 2 and 3
    } cases[] = {{0.0f, kPi / 2, 0.0f, kPi / 4},
                 {0.7f, 0.0f, kPi / 8, kPi / 8},
                 {2.0f, 3 * kPi / 2, kPi / 4, 0.0f},
                 {-1.0f, 1.0f, (1 - std::sin(1.0f)) * kPi / 8, (1 + std::sin(1.0f)) * kPi / 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " bob " << c.bob);
        dino->m_Turn = c.turn;
        dino->m_Bob = c.bob;
        // The start flags are all 0 here, so Animate poses the ride from the angles just set and
        // does not step them first.
        dino->Animate(0);
        EXPECT_NEAR(AnglesOf(Part(L"DinoPole02")).y, c.lift2, 1e-4f);
        EXPECT_NEAR(AnglesOf(Part(L"DinoPole03")).y, c.lift3, 1e-4f);
        // Dinosaur 3 rides arm 3 at seat 2 pi / 3.
        const float around = 2 * kPi / 3 + kPi / 2 - c.turn;
        // The arm's 45 shortens with its lift while the further 10 stays level. In the first case
        // lift3 is pi / 4, so the reach is 45 * 0.7071 + 10 = 41.82 and the height 19 + 31.82 =
        // 50.82 above the placement.
        const float reach = 45 * std::cos(c.lift3) + 10;
        ExpectNear(Part(L"DinoDino03")->GetPosition(),
                   {p.x + reach * std::cos(around), p.y + 19 + 45 * std::sin(c.lift3), p.z - reach * std::sin(around)});
        // The remainder folds the difference into -pi to pi, so two yaws a whole turn apart count
        // as equal.
        EXPECT_NEAR(std::remainder(AnglesOf(Part(L"DinoDino03")).x - (2 * kPi / 3 - c.turn), 2 * kPi), 0.0f, 1e-4f);
        ExpectNear(Part(L"DinoBase01")->GetPosition(), p);
    }
}

// The cars start at the foot of the tower; the top stands above it.
TEST_F(ArrayRides, CondorCarsStartAtTheFootOfTheTower) {
    const Vec3 p{10, 40, 30};
    auto* condor = Build<zeGame::zeCondor>(Rides()[5], At(p));
    ASSERT_NE(condor, nullptr);
    // Moved off its start value so that the reset has something to undo. The reset passes no
    // placement, and the positions below show that the one given in Build still holds.
    condor->m_Lift = 1.0f;
    condor->Reset(nullptr, nullptr);
    // This is 3 pi / 2, and the poses below show the cars level with the placement at that value.
    EXPECT_FLOAT_EQ(condor->m_Lift, 4.712389f);
    EXPECT_EQ(condor->m_TurnAngle, 0.0f);
    EXPECT_EQ(condor->m_Spin, 0.0f);
    condor->Animate(0);
    // Unturned, the forward axis is +z: the cars shift 0.474 forward and 2.107 sideways.
    struct Case {
        // The cars stand 38 out at quarter turns: +x, -z, -x, +z. The shift of 2.107 and 0.474 is
        // the same for the four and does not turn with the car, so car 1 is expected at (10 +
        // 40.107, 40, 30.474).
        const wchar_t* part;
        Vec3 offset;
    } cases[] = {{L"CondorCar1", {38 + 2.107f, 0, 0.474f}},
                 {L"CondorCar2", {2.107f, 0, -38 + 0.474f}},
                 {L"CondorCar3", {-38 + 2.107f, 0, 0.474f}},
                 {L"CondorCar4", {2.107f, 0, 38 + 0.474f}},
                 {L"CondorTop", {0, 85, 0}},
                 {L"Condor", {0, -35, 0}}};
    for (const Case& c : cases) {
        // Narrows the name letter by letter, which is enough for these plain ASCII names.
        SCOPED_TRACE(testing::Message() << std::string(c.part, c.part + std::wcslen(c.part)));
        ExpectNear(Part(c.part)->GetPosition(), p + c.offset);
    }
}

// A taller placement raises the hub and stretches the rim; the balloons stay upright.
TEST_F(ArrayRides, BalloonWheelHubAndRimFollowThePlacementsHeight) {
    const Vec3 p{0, 10, 0};
    auto* wheel = Build<zeGame::zeFerrisWheel>(Rides()[2], At(p));
    ASSERT_NE(wheel, nullptr);
    struct Case {
        float sy, wheelAngle;
    } cases[] = {{1, 0}, {2, 0}, {2, 1.2f}, {1, -2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.sy << " angle " << c.wheelAngle);
        wheel->Reset(nullptr, Placed(p, {1, c.sy, 1}));
        // Set after Reset, so that a reset clearing the angle cannot undo it.
        wheel->m_Wheel = c.wheelAngle;
        wheel->Animate(0);
        // Only the hub's height takes the scale: 10 + 25.349 = 35.349 at scale 1 and 10 + 50.698 =
        // 60.698 at scale 2.
        ExpectNear(Part(L"FWStar01")->GetPosition(), {0, 10 + 25.349f * c.sy, 0});
        EXPECT_NEAR(AnglesOf(Part(L"FWStar01")).z, -c.wheelAngle, 1e-4f);
        // The rim's centre: the hub, 8 down and 15 back.
        const Vec3 centre{0, 10 + 25.349f * c.sy - 8, -15};
        // The radius takes the height scale, 32.652 at scale 2, but the 8 down and 15 back of the
        // centre do not.
        const float radius = 16.326f * c.sy;
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            // Balloon 1 is at the top when the wheel is at 0, and each next one sits an eighth of
            // a turn back. At scale 1, balloon 3 has a = -pi / 2 and so stands at x = +16.326,
            // level with the centre.
            const float a = c.wheelAngle - k * kPi / 4;
            zeIInstance* balloon = Part(L"FWBalloon0" + std::to_wstring(k + 1));
            ExpectNear(balloon->GetPosition(), centre + Vec3{-radius * std::sin(a), radius * std::cos(a), 0});
            ExpectNear(AnglesOf(balloon), {0, 0, 0}, 1e-4f);
        }
    }
}

// Two items of one level file: two windmills with fans of their own, started at random angles
// that the first reset takes back.
TEST_F(ArrayRides, TwoWindmillItemsGiveTwoWindmillsWithTheirOwnFans) {
    // Two instances of each mesh, one per windmill; each windmill must end up with the pair of its
    // own index.
    Scene({L"WM", L"WindmillFan01"}, 2);
    zeGame::zeStageFactories& f = game->GetStageFactories();
    objectives.emplace_back(f.CreateWindmill(2, {}, *game));
    zeGame::zeObjective* first = objectives.back().get();
    // The list holds the objectives already made from this level file. With the first windmill in
    // it, the factory builds a second one on the next instances and does not reuse the first.
    objectives.emplace_back(f.CreateWindmill(2, {first}, *game));
    zeGame::zeObjective* second = objectives.back().get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    zeGame::zeWindmill* mills[] = {dynamic_cast<zeGame::zeWindmill*>(first->m_Instances.front()),
                                   dynamic_cast<zeGame::zeWindmill*>(second->m_Instances.front())};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(mills[i], nullptr);
        EXPECT_EQ(mills[i]->m_MainInstance, Part(L"WM", i));
        EXPECT_EQ(mills[i]->m_FanInstance, Part(L"WindmillFan01", i));
        EXPECT_GE(mills[i]->m_Fan, 0.0f);
        EXPECT_LT(mills[i]->m_Fan, 6.2832f);
    }
    EXPECT_NE(mills[0]->m_Fan, mills[1]->m_Fan);
    // The fan hangs 5 before the mill's hub at 22.656, 0.6 off its axis along the spin.
    const Vec3 p{50, 0, 0};
    // Only the second windmill is shown and reset, so the first one's fan must still be at the
    // origin at the end.
    mills[1]->Show(false);
    mills[1]->Reset(nullptr, Placed(p, {1, 2, 1}));
    EXPECT_EQ(mills[1]->m_Fan, 0.0f);
    mills[1]->m_Fan = kPi / 2;
    mills[1]->Animate(0);
    Vec3 spin, up;
    Zelta::AnglesToDirection({0, 0, kPi / 2}, spin, up);
    // The placement stretches only the height, yet the three offsets of the fan take that 2:
    // 45.312 up, 10 in front and 1.2 off the axis. The last runs along the up vector of the turned
    // fan, so it goes round with the spin.
    ExpectNear(Part(L"WindmillFan01", 1)->GetPosition(), Vec3{50, 2 * 22.656f, -10} + up * 1.2f);
    EXPECT_NEAR(AnglesOf(Part(L"WindmillFan01", 1)).z, kPi / 2, 1e-4f);
    ExpectNear(Part(L"WindmillFan01", 0)->GetPosition(), {0, 0, 0});
}

// Without its start flag a ride keeps its angles but still stands where its placement copy says;
// with it, the angles step with the frame factor.
TEST_F(ArrayRides, RidesMoveOnlyAfterTheirStartFlagButAlwaysFollowTheirPlacement) {
    struct Case {
        const RideKind& ride;
        std::function<float(zeGame::zeGenericArray*)> angle;  // the first angle
        // Two frames give 2 * steps * 0.01 * 1.5: 0.12 for the rides with 4 steps and 0.06 for
        // those with 2.
        float steps;                                          // per frame, in speeds
    } cases[] = {
        {Rides()[0], [](auto* r) { return dynamic_cast<zeGame::zeDino*>(r)->m_Turn; }, 4},
        {Rides()[1], [](auto* r) { return dynamic_cast<zeGame::zeSeamonster*>(r)->m_Turn; }, 2},
        {Rides()[2], [](auto* r) { return dynamic_cast<zeGame::zeFerrisWheel*>(r)->m_Wheel; }, 2},
        {Rides()[3], [](auto* r) { return dynamic_cast<zeGame::zeWindmill*>(r)->m_Fan; }, 4},
        {Rides()[4], [](auto* r) { return dynamic_cast<zeGame::zeCarousel*>(r)->m_Turn; }, 2},
        {Rides()[5], [](auto* r) { return dynamic_cast<zeGame::zeCondor*>(r)->m_TurnAngle; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ride.name);
        // The scenes of the six rides pile up in one test, which works because no part name occurs
        // in two of them.
        Scene(c.ride.parts);
        zeGame::zeObjective* objective = Make(c.ride);
        ASSERT_NE(objective, nullptr);
        auto* ride = dynamic_cast<zeGame::zeGenericArray*>(objective->m_Instances.front());
        ASSERT_NE(ride, nullptr);
        ride->Show(false);
        ride->Reset(nullptr, Placed({0, 0, 0}));
        zeIInstance* last = ride->m_PartInstances.back();
        const Vec3 before = last->GetPosition();
        // Written straight into the ride's own copy, with no Reset, so only the next frame can
        // carry the parts along.
        ride->m_Placement.m_Position = {10, 0, 0};
        Tick();
        // The angle is still 0 while the part has moved by the full 10: the flag holds back the
        // motion, not the placing.
        EXPECT_EQ(c.angle(ride), 0.0f);
        ExpectNear(last->GetPosition(), before + Vec3{10, 0, 0});
        g_RideStartFlags[c.ride.flag] = 1;
        Tick();
        Tick();
        EXPECT_NEAR(c.angle(ride), 2 * c.steps * 0.01f * 1.5f, 1e-6f);
        // Cleared again so that only the ride under test ever runs with its flag set.
        g_RideStartFlags[c.ride.flag] = 0;
        // A hidden ride is left alone.
        ride->Show(true);
        ride->m_Placement.m_Position = {20, 0, 0};
        // Read after the placement has changed but before the frame, so any move seen below comes
        // from the frame.
        const Vec3 hidden = last->GetPosition();
        Tick();
        ExpectNear(last->GetPosition(), hidden);
    }
}

// ---- Bodies and collision ----

// Each balloon carries the body of its own number on the real physics manager; bodies and
// proxies take the placement's scale.
TEST_F(ArrayRides, BalloonBodiesFollowTheirBalloonsAndCollisionTakesTheScale) {
    const RideKind& ride = Rides()[2];
    Scene(ride.parts);
    std::vector<Zelta::zeIPhysicsBox*> boxes;
    // boxes[i] is the body of part i: 0 is the base, 1 the star and 2 to 9 the balloons.
    for (const std::wstring& part : ride.parts) boxes.push_back(Box(part + L" #0 PhysicsBox 0 0", {1, 2, 3}));
    Scene({L"FWStar01BoxCollision01"});
    Zelta::zeIPhysicsBox* proxyBody = Box(L"FWStar01BoxCollision01 #0 PhysicsBox 0 0");
    // The proxy's own scale is set before the factory runs and counts towards its body's size,
    // checked after the reset.
    Part(L"FWStar01BoxCollision01")->SetScale(2, 2, 2);
    zeGame::zeObjective* objective = Make(ride);
    ASSERT_NE(objective, nullptr);
    auto* wheel = dynamic_cast<zeGame::zeFerrisWheel*>(objective->m_Instances.front());
    ASSERT_NE(wheel, nullptr);
    // The star's proxy body follows the star's own.
    ASSERT_EQ(wheel->m_PhysicsBodies.size(), 11u);
    EXPECT_EQ(wheel->m_PhysicsBodies[1], boxes[1]);
    EXPECT_EQ(wheel->m_PhysicsBodies[2], proxyBody);
    EXPECT_EQ(wheel->m_PhysicsBodies[3], boxes[2]);
    wheel->Show(false);
    wheel->Reset(nullptr, Placed({5, 0, 0}, {1, 2, 1}));
    // boxes[4] belongs to FWBalloon03: its (1, 2, 3) times the placement's (1, 2, 1) is (1, 4, 3).
    // The proxy's unit box takes its instance's scale of 2 as well, giving (2, 4, 2).
    ExpectNear(boxes[4]->GetSize(), {1, 4, 3});
    ExpectNear(proxyBody->GetSize(), {2, 4, 2});
    wheel->m_Wheel = 0.8f;
    wheel->Animate(0);
    // Body k + 2 rides balloon k: with the proxy's body at 2 that is balloon k + 1's own body.
    for (std::size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        zeIInstance* balloon = wheel->m_PartInstances[k + 2];
        // Bodies are compared with the world position of the part's first element, not with the
        // instance's own position.
        const Vec3 element = *balloon->GetGroup(0)->GetElement(0)->GetWorldPosition();
        ExpectNear(wheel->m_PhysicsBodies[k + 2]->GetPosition(), element);
    }
}

// Fixed body numbers past the end of a scene's list are skipped; those present follow.
TEST_F(ArrayRides, CondorBodiesFollowOnlyWhereTheSceneHasThem) {
    const RideKind& ride = Rides()[5];
    Scene(ride.parts);
    // The tower's bodies as proxies of its base, numbered from 0.
    Scene({L"CondorBoxCollision01"}, 24);
    // Only the proxies get bodies, so the ride's list holds these 24 and nothing else.
    for (int i = 0; i < 24; ++i) Box(L"CondorBoxCollision01 #" + std::to_wstring(i) + L" PhysicsBox 0 0");
    zeGame::zeObjective* objective = Make(ride);
    ASSERT_NE(objective, nullptr);
    auto* condor = dynamic_cast<zeGame::zeCondor*>(objective->m_Instances.front());
    ASSERT_NE(condor, nullptr);
    // A full copy, because the loop cuts the ride's list short and still has to reach body 23.
    const std::vector<Zelta::zeIPhysics*> all = condor->m_PhysicsBodies;
    ASSERT_EQ(all.size(), 24u);
    condor->Show(false);
    // Bodies 19 to 23 follow these parts in this order: 19 the top, 20 to 23 the cars 1 to 4.
    const wchar_t* followed[] = {L"CondorTop", L"CondorCar1", L"CondorCar2", L"CondorCar3", L"CondorCar4"};
    // With 0 or 3 bodies none of the followed numbers exists, 20 reaches only the top, 22 adds
    // cars 1 and 2, and 24 has them all.
    for (std::size_t count : {0u, 3u, 20u, 22u, 24u}) {
        SCOPED_TRACE(count);
        condor->m_PhysicsBodies.assign(all.begin(), all.begin() + count);
        condor->Reset(nullptr, Placed({0, 0, 0}));
        // Taken after Reset, so only what Animate does can change it.
        const Vec3 rest = all[23]->GetPosition();
        condor->m_Lift = 0.5f;
        condor->m_TurnAngle = 0.3f * static_cast<float>(count);
        // Animate has to report 1 even when the list of bodies is empty.
        EXPECT_EQ(condor->Animate(0), 1);
        for (std::size_t body = 19; body < count; ++body) {
            SCOPED_TRACE(body);
            const Vec3 element = *Part(followed[body - 19])->GetGroup(0)->GetElement(0)->GetWorldPosition();
            ExpectNear(condor->m_PhysicsBodies[body]->GetPosition(), element);
        }
        // Body 23 is out of the ride's list for the shorter counts and must stay where it was.
        if (count < 24) ExpectNear(all[23]->GetPosition(), rest);
    }
}

// ---- Factories ----

// A second level file reuses the ride and becomes its owner; every ride's objective is a hidden
// 1500-point objective numbered by its stage.
TEST_F(ArrayRides, EveryRideIsReusedAcrossLevelFilesWithTheRideObjectiveRecord) {
    for (const RideKind& ride : Rides()) {
        SCOPED_TRACE(ride.name);
        Scene(ride.parts);
        const std::size_t before = game->GetObjectiveInstances().size();
        zeGame::zeObjective* first = Make(ride, 3);
        // The stage differs and the level list is empty, so the factory takes this for another
        // level file and hands back the ride it already has.
        zeGame::zeObjective* later = Make(ride, 4);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(game->GetObjectiveInstances().size(), before + 1);
        ASSERT_EQ(later->m_Instances.size(), 1u);
        EXPECT_EQ(later->m_Instances, first->m_Instances);
        // The shared ride now points at the later objective, while the first objective keeps its
        // own record, with its stage still 3.
        EXPECT_EQ(later->m_Instances.front()->m_Objective, later);
        EXPECT_EQ(later->m_Instances.front()->m_MainInstance, Part(ride.parts.front()));
        EXPECT_EQ(later->m_Name, ride.parts.front());
        EXPECT_EQ(later->m_Points, 1500);
        EXPECT_EQ(later->m_SecondValue, 500);
        EXPECT_EQ(later->m_ThirdValue, 50);
        EXPECT_EQ(later->m_Hidden, 1);
        EXPECT_EQ(later->m_Done, 0);
        EXPECT_EQ(later->m_Counted, 0);
        EXPECT_EQ(later->m_FurtherValue, 4);
        EXPECT_EQ(first->m_FurtherValue, 3);
        EXPECT_TRUE(later->m_SecondName.empty());
        // Taken over: every part hidden.
        for (const std::wstring& part : ride.parts) EXPECT_EQ(Part(part)->GetVisible(), 0);
    }
    EXPECT_TRUE(sink.notices.empty());
}

// A scene without one of the ride's parts keeps the ride out with one message, and takes over
// nothing of it.
TEST_F(ArrayRides, ARideMissingAPartIsLeftOutWithOneMessage) {
    std::vector<std::wstring> parts = Rides()[0].parts;
    parts.erase(parts.begin() + 4);  // "DinoPole04"
    Scene(parts);
    // Gives the base a body, so a factory that started taking parts over before finding the gap
    // would have something to take.
    Box(L"DinoBase01 #0 PhysicsBox 0 0");
    zeGame::zeStageFactories& f = game->GetStageFactories();
    f.m_LevelFile = L"Stage1.lvl";
    // Two attempts under the same level file have to leave one message between them, naming both
    // the missing part and the ride's main part.
    EXPECT_EQ(f.CreateDino(1, {}, *game), nullptr);
    EXPECT_EQ(f.CreateDino(1, {}, *game), nullptr);
    ASSERT_EQ(sink.notices.size(), 1u);
    EXPECT_NE(sink.notices[0].find(L"DinoPole04"), std::wstring::npos);
    EXPECT_NE(sink.notices[0].find(L"DinoBase01"), std::wstring::npos);
    EXPECT_TRUE(game->GetObjectiveInstances().empty());
    // A successful factory hides the ride's parts, so a base that is still visible shows that
    // nothing was taken over.
    EXPECT_EQ(Part(L"DinoBase01")->GetVisible(), 1);
}

}  // namespace

namespace {

// Proxies whose turn or scale sits on their element are said once per load, however many parts
// of the ride have them; an accepted hit scores the ride's points times the multiplier.
TEST_F(ArrayRides, ProxyFaultsAreSaidOnceAndAHitScoresTheRide) {
    const RideKind& ride = Rides()[4];
    Scene(ride.parts);
    for (const wchar_t* part : {L"CarouselHorse1", L"CarouselHorse2"}) {
        Scene({std::wstring(part) + L"BoxCollision01"});
        Zelta::zeIElement* element = Part(std::wstring(part) + L"BoxCollision01")->GetGroup(0)->GetElement(0);
        // Set on the element and not on the instance, which is what the two messages are about.
        // Two proxies with both settings make four cases but must give only two messages.
        element->SetInitialRotation(0.5f, 0, 0);
        element->SetInitialScale(2, 2, 2);
    }
    zeGame::zeObjective* objective = Make(ride);
    ASSERT_NE(objective, nullptr);
    // Messages about files that did not load are dropped here; the rest must match exactly, in
    // text and in order.
    std::vector<std::wstring> said;
    for (const std::wstring& text : sink.Texts())
        if (text.find(L"did not load") == std::wstring::npos) said.push_back(text);
    EXPECT_EQ(said, (std::vector<std::wstring>{L"Euler error", L"Sclae error"}));

    auto* carousel = dynamic_cast<zeGame::zeCarousel*>(objective->m_Instances.front());
    ASSERT_NE(carousel, nullptr);
    // Set up like the boxes of a built train: dynamic, kinematic and in category 1.
    Zelta::zeIPhysicsBox* train = Box(L"Train", {1, 1, 1}, 1);
    train->SetCategoryBits(1);
    train->SetKinematic(1);
    g_PointsMultiplier = 2.0f;
    // The first hit is accepted and scores 1500 * 2 = 3000. The second is refused, and the points
    // checked next would be 6000 had it counted.
    EXPECT_EQ(carousel->OnHit(train), 1);
    EXPECT_EQ(carousel->OnHit(train), 0);
    EXPECT_EQ(carousel->m_Points, 3000.0f);
    EXPECT_EQ(objective->m_Done, 1);
    // A reset without a placement still clears the score and the done mark.
    carousel->Reset(nullptr, nullptr);
    EXPECT_EQ(carousel->m_Points, 0.0f);
    EXPECT_EQ(carousel->m_Done, 0);
    // The multiplier is global and SetUp does not restore it, so it is put back here. The checks
    // since it was changed do not end the test on failure, so this line is still reached.
    g_PointsMultiplier = 1.0f;
}

}  // namespace
