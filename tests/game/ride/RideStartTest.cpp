// Starting and stopping a ride: where the trains start, what the start resets and hides, the
// coasters it takes, the camera orbit by theme, what the stop restores, and the replay.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/spline/FollowSpline.h"
#include "game/placement/Station.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/track/TrackPiece.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::CarMesh;
using traintest::PageSpy;
using traintest::CarPart;
using traintest::RecordedBox;
using traintest::Vec3;
using zeTrainPart = zeGame::zeTrainPart;

// Records the events a hub dispatches to it.
class EventLog : public Zelta::zeProcess {
public:
    void Listen(Zelta::zeEventManager& hub, Zelta::zeEventMask bit) {
        hub.RegisterEvent(bit, Zelta::zeDelegate::Make<&EventLog::OnEvent>(this), this, bit, Zelta::kUnlimitedLifetime,
                          0.0f, -1, true);
        hub.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    void OnEvent(std::uint32_t value) { seen.push_back(value); }
    std::vector<std::uint32_t> seen;
};

class RideStart : public traintest::TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        if (HasFatalFailure()) return;
        auto* station = new zeGame::zeStation();
        station->m_Dimensions[14] = 90.0f;
        inspect->StationList().push_back(station);
        carModel = Model(L"Car", {CarPart{{0, 0, 2}, 8}, CarPart{{0, 0, 1}}});
    }
    // A train on coaster `c`, made current for the build.
    zeGame::zeTrain* TrainOn(std::size_t c) {
        const std::int32_t current = inspect->CurrentCoaster();
        inspect->CurrentCoaster() = static_cast<std::int32_t>(c);
        game->BuildTrain({carModel});
        inspect->CurrentCoaster() = current;
        return inspect->Coasters()[c]->m_TrainList.back();
    }
    // Leaves the train as a ride would: moved on, bars closed, bodies free and hidden.
    static void Disturb(zeGame::zeTrain& train) {
        train.m_RideState = 5;
        train.m_StateTimer = 3.0f;
        for (zeGame::zeAnimatedPart* bar : train.m_SafetyBars) bar->m_Value = 1.5707964f;
        for (zeTrainPart* part : train.m_Parts) {
            part->m_Element->SetVisible(0);
            auto* box = dynamic_cast<RecordedBox*>(part->m_Physics);
            box->kinematic = 0;
            box->category = box->collide = 7;
            box->enabled = 0;
            box->velocity = {1, 2, 3};
        }
    }
    static bool Reset(const zeGame::zeTrain& train) {
        return train.m_RideState == 0 && train.m_StateTimer == 0.0f && train.m_SafetyBars.at(0)->m_Value == 0.0f;
    }
    static bool CarMeshShown(const Zelta::MeshDesc* desc) {
        auto* mesh = dynamic_cast<CarMesh*>(desc->m_Mesh);
        for (Zelta::zeIInstance* instance : mesh->m_Instances)
            if (!instance->GetVisible()) return false;
        return !mesh->m_Instances.empty();
    }
    Zelta::MeshDesc* carModel = nullptr;
};

// The first piece of a station (a station attachment with an index inside the catalogue) gives
// the segment and its station's start distance; otherwise segment 0 at 77.0.
TEST_F(RideStart, TrainStartsAtTheFirstStationPiece) {
    struct Piece {
        std::size_t index;
        std::int32_t kind;
        std::int32_t station;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::int32_t segment;
        float distance;
    };
    const Case cases[] = {
        {"no station", {}, 0, 77.0f},
        {"a station", {{1, 0, 0}}, 1, 90.0f},
        {"the first of two", {{1, 0, 0}, {2, 0, 0}}, 1, 90.0f},
        {"a path index is no station", {{0, 1, 0}, {2, 0, 0}}, 2, 90.0f},
        {"an index beyond the catalogue", {{0, 0, 3}}, 0, 77.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) {
            piece->m_AttachmentKind = -1;
            piece->m_StationIndex = -1;
        }
        for (const Piece& p : c.pieces) {
            coaster->m_TrackPieceList[p.index]->m_AttachmentKind = p.kind;
            coaster->m_TrackPieceList[p.index]->m_StationIndex = p.station;
        }
        std::int32_t segment = -5;
        float distance = -5.0f;
        game->FindTrainStart(*coaster, segment, distance);
        EXPECT_EQ(segment, c.segment);
        EXPECT_EQ(distance, c.distance);
    }
    // The start puts the train's follow spline there, standing.
    zeGame::zeTrain* train = TrainOn(0);
    coaster->m_TrackPieceList[1]->m_AttachmentKind = 0;
    coaster->m_TrackPieceList[1]->m_StationIndex = 0;
    train->m_FollowSpline->SetSpeed(3.0f);
    game->StartRide();
    EXPECT_EQ(train->m_FollowSpline->GetSplineIndex(), 1);
    EXPECT_FLOAT_EQ(train->m_FollowSpline->GetDistance(), 90.0f);
    EXPECT_EQ(train->m_FollowSpline->GetSpeed(), 0.0f);
}

// The start readies every ridden train: state 0, bars open, parts shown, bodies on their nodes,
// still, kinematic, category 1 and colliding with 2; the car meshes and the support placement
// markers hide; the physics runs.
TEST_F(RideStart, StartReadiesTheTrains) {
    zeGame::zeTrain* train = TrainOn(0);
    Disturb(*train);
    coaster->m_SupportPlacementNode = MakeInstance(L"Placement Node", {}, 1.0f, 1);
    coaster->m_SupportPlacementArrow = MakeInstance(L"Placement Arrow", {}, 1.0f, 1);
    physics.paused.clear();
    inspect->EditorActive() = 0;
    inspect->RideTarget() = 4;
    Zelta::zeIInstance* display = carModel->m_Mesh->CreateInstance(L"Display", {}, {1, 1, 1}, {}, 0);
    game->StartRide();
    EXPECT_EQ(inspect->Riding(), 1);
    EXPECT_EQ(inspect->FollowTrain(), 1);
    EXPECT_EQ(inspect->RideTarget(), -1);
    EXPECT_TRUE(Reset(*train));
    for (const zeTrainPart* part : train->m_Parts) {
        EXPECT_EQ(part->m_Element->GetVisible(), 1);
        const RecordedBox& box = *BoxOf(part);
        EXPECT_EQ(box.enabled, 1);
        EXPECT_EQ(box.kinematic, 1);
        EXPECT_EQ(box.category, 1u);
        EXPECT_EQ(box.collide, 2u);
        EXPECT_EQ(box.velocity, Vec3(0, 0, 0));
        EXPECT_EQ(box.angular, Vec3(0, 0, 0));
        EXPECT_EQ(box.force, Vec3(0, 0, 0));
        EXPECT_EQ(box.position, part->target->GetPosition());
    }
    // Other instances of the car meshes hide; the train's own cars show.
    EXPECT_EQ(display->GetVisible(), 0);
    for (Zelta::zeIInstance* car : train->m_CarInstances) EXPECT_EQ(car->GetVisible(), 1);
    EXPECT_EQ(coaster->m_SupportPlacementNode->GetVisible(), 0);
    EXPECT_EQ(coaster->m_SupportPlacementArrow->GetVisible(), 0);
    EXPECT_EQ(physics.paused, std::vector<int>{0});

    // While the editor is active the view does not follow the train.
    game->StopRide(0);
    inspect->EditorActive() = 1;
    game->StartRide();
    EXPECT_EQ(inspect->FollowTrain(), 0);
}

// With the current coaster only, the other coasters' trains are neither shown nor reset and
// their car meshes stay; a coaster without a train is skipped.
TEST_F(RideStart, CurrentCoasterOnlyLeavesTheOthers) {
    Ride(2, 500.0f);
    Ride(2, 900.0f);  // no train
    zeGame::zeTrain* other = TrainOn(0);
    Zelta::MeshDesc* otherModel = carModel;
    carModel = Model(L"Current Car", {CarPart{{0, 0, 2}, 8}});
    zeGame::zeTrain* current = TrainOn(1);
    Disturb(*other);
    Disturb(*current);
    inspect->CurrentCoaster() = 1;
    g_CurrentCoasterOnly = 1;
    Zelta::zeIInstance* display = carModel->m_Mesh->CreateInstance(L"Display", {}, {1, 1, 1}, {}, 0);
    game->StartRide();
    EXPECT_TRUE(Reset(*current));
    EXPECT_EQ(display->GetVisible(), 0);
    EXPECT_EQ(other->m_RideState, 5);
    EXPECT_EQ(other->m_Parts[0]->m_Element->GetVisible(), 0);
    EXPECT_EQ(BoxOf(other->m_Parts[0])->kinematic, 0);
    EXPECT_TRUE(CarMeshShown(otherModel));

    // The stop clears the switch; every coaster's train is taken again.
    game->StopRide(0);
    EXPECT_EQ(g_CurrentCoasterOnly, 0);
    EXPECT_TRUE(CarMeshShown(carModel));
    inspect->CurrentCoaster() = 2;
    game->StartRide();
    EXPECT_TRUE(Reset(*other));
}

// A construction ride resets the score counters and the results flag; a track ride keeps them.
TEST_F(RideStart, ConstructionRideResetsTheScore) {
    TrainOn(0);
    for (std::int32_t trackRide : {1, 0}) {
        SCOPED_TRACE(trackRide);
        g_RidePoints = 101;
        g_TrackCounter = 4;
        g_PointsMultiplier = 1.5f;
        inspect->ResultsShown() = 1;
        g_TrackRide = trackRide;
        game->StartRide();
        const bool reset = trackRide == 0;
        EXPECT_EQ(g_RidePoints, reset ? 0 : 101);
        EXPECT_EQ(g_TrackCounter, reset ? 0 : 4);
        EXPECT_EQ(g_PointsMultiplier, reset ? 1.0f : 1.5f);
        EXPECT_EQ(inspect->ResultsShown(), reset ? 0 : 1);
        game->StopRide(0);
    }
}

// The nine editing markers hide; the support placement marker stays as it is.
TEST_F(RideStart, EditingMarkersHide) {
    std::vector<std::unique_ptr<CarMesh>> markerMeshes;
    std::vector<Zelta::zeIEntity**> slots{&inspect->NodeStartMesh()};
    for (Zelta::zeIEntity** slot : inspect->MarkerMeshes()) slots.push_back(slot);
    for (Zelta::zeIEntity** slot : inspect->SupportMarkerMeshes()) slots.push_back(slot);
    for (Zelta::zeIEntity** slot : slots) {
        markerMeshes.push_back(std::make_unique<CarMesh>(L"Marker", std::vector<CarMesh::Part>{}));
        markerMeshes.back()->CreateInstance(L"Marker Instance", {}, {1, 1, 1}, {}, 0);
        *slot = markerMeshes.back().get();
    }
    Zelta::zeIEntity* placement = *inspect->MarkerMeshes()[4];
    game->StartRide();
    for (const auto& mesh : markerMeshes)
        EXPECT_EQ(mesh->m_Instances[0]->GetVisible(), mesh.get() == placement ? 1 : 0);
    for (Zelta::zeIEntity** slot : slots) *slot = nullptr;
}

// The locked-target camera's orbit: the "Kids" theme (exactly) by park layout, else the default.
TEST_F(RideStart, OrbitAnglesByTheme) {
    struct Case {
        const wchar_t* theme;
        std::int32_t variant;
        Vec3 angles;
    };
    const Case cases[] = {
        {L"Kids", 1, {-1.4224433f, 0.3926991f, 0}}, {L"Kids", 2, {-5.6112337f, 0.3926991f, 0}},
        {L"Kids", 3, {-4.5640359f, 0.3926991f, 0}}, {L"Kids", 0, {-2.4696410f, 0.3926991f, 0}},
        {L"kids", 1, {2.4561944f, 0.19634955f, 0}}, {L"Tropical", 2, {2.4561944f, 0.19634955f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme, c.theme + std::wcslen(c.theme)) + " " + std::to_string(c.variant));
        EXPECT_EQ(zeGame::RideOrbitAngles(c.theme, c.variant), c.angles);
    }
}

// The stop: the cars' parts hide and their bodies stop simulating, the car meshes show again,
// the physics pauses unless asked to keep running, the ride's values clear, and only a stop with
// reset-world sends the world's nodes back.
TEST_F(RideStart, StopRestoresEditing) {
    zeGame::zeTrain* train = TrainOn(0);
    Zelta::zeEventManager world;
    EventLog events;
    events.Listen(world, Zelta::ZE_EVENT_RESTORE);
    inspect->WorldEvents() = &world;
    struct Case {
        int resetWorld;
        std::uint8_t keepRunning;
        std::vector<std::uint32_t> events;
        std::vector<int> paused;
    };
    const Case cases[] = {
        {0, 0, {}, {1}}, {1, 0, {Zelta::ZE_EVENT_RESTORE}, {1}}, {1, 1, {Zelta::ZE_EVENT_RESTORE}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resetWorld * 10 + c.keepRunning);
        game->StartRide();
        g_CurrentCoasterOnly = 1;
        inspect->SkimTime() = 2.0f;
        inspect->RideTime() = 9.0f;
        inspect->Gliding() = 1;
        g_PropAnimation.fill(0);
        inspect->PhysicsKeepsRunning() = c.keepRunning;
        events.seen.clear();
        physics.paused.clear();
        game->StopRide(c.resetWorld);
        EXPECT_EQ(events.seen, c.events);
        EXPECT_EQ(physics.paused, c.paused);
        EXPECT_EQ(inspect->Riding(), 0);
        EXPECT_EQ(inspect->FollowTrain(), 0);
        EXPECT_EQ(g_CurrentCoasterOnly, 0);
        EXPECT_EQ(inspect->SkimTime(), 0.0f);
        EXPECT_EQ(inspect->RideTime(), 0.0f);
        EXPECT_EQ(inspect->Gliding(), 0);
        for (std::uint8_t on : g_PropAnimation) EXPECT_EQ(on, 1);
        EXPECT_TRUE(CarMeshShown(carModel));
        for (const zeTrainPart* part : train->m_Parts) {
            EXPECT_EQ(part->m_Element->GetVisible(), 0);
            EXPECT_EQ(BoxOf(part)->enabled, 0);
        }
    }
    inspect->PhysicsKeepsRunning() = 0;
    inspect->WorldEvents() = nullptr;
}

// The stop resets the first stage's objectives, the current stage's (only for an index above 0
// inside the list) and the loose ones, then shows those among them whose hidden flag is set.
TEST_F(RideStart, StopResetsAndShowsTheRideObjectives) {
    struct Spy : zeGame::zeObjective {
        Spy(std::string name, std::uint8_t hidden, std::vector<std::string>* log)
            : zeObjective(L"", {}, 0, 0, 0), tag(std::move(name)), log(log) {
            m_Hidden = hidden;
        }
        void ResetInstances(Zelta::zeIWorld*) override { log->push_back("reset " + tag); }
        void ShowInstances() override { log->push_back("show " + tag); }
        std::string tag;
        std::vector<std::string>* log;
    };
    std::vector<std::string> log;
    const std::array<std::uint8_t, 3> flags{};
    const std::array<std::int32_t, 5> values{};
    zeGame::zeObjectiveGroup first({}, {new Spy("a", 1, &log), new Spy("b", 0, &log)}, flags, values);
    zeGame::zeObjectiveGroup second({}, {new Spy("c", 1, &log)}, flags, values);
    Spy loose("d", 0, &log);
    game->GetObjectiveGroups() = {&first, &second};
    g_LooseObjectives = {&loose};
    TrainOn(0);
    struct Case {
        std::int32_t stage;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {0, {"reset a", "reset b", "reset d", "show a"}},
        {1, {"reset a", "reset b", "reset c", "reset d", "show a", "show c"}},
        {2, {"reset a", "reset b", "reset d", "show a"}},
        {-1, {"reset a", "reset b", "reset d", "show a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        g_CurrentStage = c.stage;
        game->StartRide();
        log.clear();
        game->StopRide(0);
        EXPECT_EQ(log, c.log);
    }
    game->GetObjectiveGroups().clear();
    g_LooseObjectives.clear();
    g_CurrentStage = 0;
}

// The replay restarts as a track ride, turns the follow mode 2 into 0 and shows its page only
// while the shown flag is clear, once.
TEST_F(RideStart, ReplayShowsItsPageOnce) {
    PageSpy gui;
    spies::ScopedService<Zelta::GUI::zeIGUIManager> guiService{&gui};
    zeGame::zeTrain* train = TrainOn(0);
    struct Case {
        std::uint8_t shown;
        std::int32_t requested, mode;
        std::size_t pages;
    };
    const Case cases[] = {{1, 2, 0, 0}, {0, 1, 1, 1}, {1, 2, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.shown == 0) inspect->InstructionsShown() = 0;
        inspect->RequestedCameraMode() = c.requested;
        g_TrackRide = 0;
        train->m_RideState = 4;
        game->StartInstructionsReplay();
        EXPECT_EQ(g_TrackRide, 1);
        EXPECT_EQ(inspect->Riding(), 1);
        EXPECT_EQ(train->m_RideState, 0);
        EXPECT_EQ(inspect->CameraMode(), c.mode);
        EXPECT_EQ(inspect->InstructionsShown(), 1);
        EXPECT_EQ(gui.pages.size(), c.pages);
    }
    EXPECT_EQ(gui.pages[0], L"GameMenu/InstructionsReplay/InstructionsReplay.xml");
    EXPECT_EQ(gui.fades[0], 0.0f);
    game->StopRide(0);
}

}  // namespace
