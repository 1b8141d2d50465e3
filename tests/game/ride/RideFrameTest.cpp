// The ride's frame: the station cycle and its waits, the speed rules of the pieces, gravity on a
// slope, the arrival, the g-forces, the turned wheels and bars, and a roll-back that crashes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/SoundInstance.h"
#include "engine/core/Element.h"
#include "engine/core/Instance.h"
#include "engine/project/InstanceObjects.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/gui/Menu.h"
#include "engine/gui/Page.h"
#include "engine/core/MaterialDescription.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/spline/FollowSpline.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Track.h"
#include "game/placement/Station.h"
#include "engine/terrain/Terrain.h"
#include "game/track/TrackPiece.h"
#include "sys/os/Text.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::CarPart;
using traintest::RecordedBox;
using traintest::Vec3;
using zeTrackPiece = zeGame::zeTrackPiece;

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr float kGravityPerFrame = 0.035748888f * 30.0f;  // ft/s gained per frame falling

// Ground at 0, far under the clearance height, so that the building phase's own ground check
// leaves the glider to the clearance.
class LowGround : public Zelta::zeITerrain {
public:
    int GetHeightAt(float* h, float* slope, float, float, Vec3*) override {
        if (h) *h = 0.0f;
        if (slope) *slope = 0.0f;
        return 1;
    }
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay&) override {
        *result = {};
        return result;
    }
};

// A page of the game menu that the play mode keeps drawn and ticking; hiding it clears both.
class MenuPage : public Zelta::GUI::zeIPage {
public:
    MenuPage(std::wstring name, std::vector<std::wstring>* log) : name(std::move(name)), log(log) {}
    const std::wstring& GetName() const override { return name; }
    std::uint8_t GetAlwaysTick() override { return tick; }
    int SetAlwaysTick(std::uint8_t value) override {
        tick = value;
        return 1;
    }
    std::uint8_t GetAlwaysRender() override { return render; }
    int SetAlwaysRender(std::uint8_t value) override {
        render = value;
        if (!value) log->push_back(L"hide " + name);
        return 1;
    }
    std::wstring name;
    std::vector<std::wstring>* log;
    std::uint8_t tick = 1, render = 1;
};

// The GUI manager's current menu holding such pages; the log tells hidden and shown pages apart.
class MenuGui : public traintest::PageSpy {
public:
    class Menu : public Zelta::GUI::zeIMenu {
    public:
        const std::wstring& GetName() const override { return name; }
        int Update() override { return 1; }
        int Render() override { return 1; }
        Zelta::GUI::zeIPage* FindPage(const std::wstring& file) override {
            for (const auto& page : pages)
                if (page->name == file) return page.get();
            return nullptr;
        }
        Zelta::GUI::zeIPage* CreatePage(const std::wstring&, const std::wstring&, int,
                                        Zelta::zeIEventManager*) override {
            return nullptr;
        }
        int DestroyPage(Zelta::GUI::zeIPage*, int) override { return 1; }
        int ChangePage(Zelta::GUI::zeIPage*, float) override { return 1; }
        Zelta::GUI::zeIPage* GetCurrentPage() override { return nullptr; }
        std::uint8_t IsPaused() override { return 0; }
        int SetPaused(std::uint8_t) override { return 1; }
        std::uint8_t IsAnimationLocked() override { return 0; }
        int SetAnimationLock(std::uint8_t) override { return 1; }
        std::wstring name = L"GameMenu";
        std::vector<std::unique_ptr<MenuPage>> pages;
    };
    explicit MenuGui(std::initializer_list<const wchar_t*> files) {
        for (const wchar_t* file : files) menu.pages.push_back(std::make_unique<MenuPage>(file, &log));
    }
    Zelta::GUI::zeIMenu* GetCurrentMenu() override { return &menu; }
    int ShowPage(const std::wstring& file, float fade) override {
        log.push_back(L"show " + file);
        return PageSpy::ShowPage(file, fade);
    }
    Menu menu;
    std::vector<std::wstring> log;
};

class RideFrame : public traintest::TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        if (HasFatalFailure()) return;
        inspect->EditorActive() = 0;
        carModel = Model(L"Car", {CarPart{{0, 0, 3}, 1}, CarPart{{0, 0, 2}, 8}, CarPart{{0, 0, 1}, 7}});
    }
    zeGame::zeTrain* TrainOn(std::size_t c, Zelta::MeshDesc* model = nullptr) {
        const std::int32_t current = inspect->CurrentCoaster();
        inspect->CurrentCoaster() = static_cast<std::int32_t>(c);
        game->BuildTrain({model ? model : carModel});
        inspect->CurrentCoaster() = current;
        return inspect->Coasters()[c]->m_TrainList.back();
    }
    // The train riding at `speed` on `segment` at `distance`.
    static void Place(zeGame::zeTrain& train, std::int32_t segment, float distance, float speed) {
        train.m_RideState = 3;
        train.m_StateTimer = 1.0f;
        train.m_FollowSpline->SetSplineIndex(segment);
        train.m_FollowSpline->SetDistance(distance);
        train.m_FollowSpline->SetSpeed(0.0f);
        train.m_FollowSpline->Update(0);
        train.m_FollowSpline->SetSpeed(speed);
    }
    // Frames until the train leaves `state` (at most `limit`).
    int FramesIn(zeGame::zeTrain& train, std::int32_t state, int limit = 200) {
        int frames = 0;
        while (train.m_RideState == state && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // The play modes' station on the first piece, whose train starts at its beginning.
    void StationOnFirstPiece() {
        auto* station = new zeGame::zeStation();
        station->m_Dimensions[14] = 0.0f;
        inspect->StationList().push_back(station);
        coaster->m_TrackPieceList[0]->m_AttachmentKind = 0;
        coaster->m_TrackPieceList[0]->m_StationIndex = 0;
    }
    Zelta::MeshDesc* carModel = nullptr;
};

// Each waiting state lasts 2.0 s (60 frames of 1/30 s); the bars close at their rate and the
// editor's train goes round again after unloading.
TEST_F(RideFrame, StationCycleWaits) {
    zeGame::zeTrain* train = TrainOn(0);
    game->StartRide();
    struct Case {
        std::int32_t state, next;
        int frames;
    };
    const Case cases[] = {{0, 1, 60}, {2, 3, 60}, {4, 5, 60}, {6, 0, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        train->m_RideState = c.state;
        train->m_StateTimer = 0.0f;
        for (auto* bar : train->m_SafetyBars) bar->m_Value = c.state >= 4 ? kHalfPi : 0.0f;
        train->m_FollowSpline->SetSpeed(0.0f);
        EXPECT_EQ(FramesIn(*train, c.state), c.frames);
        EXPECT_EQ(train->m_RideState, c.next);
        EXPECT_EQ(train->m_StateTimer, 0.0f);
    }
    // Closing: 0.1 a frame up to a right angle, then the departure.
    train->m_RideState = 1;
    train->m_SafetyBars[0]->m_Value = 0.0f;
    EXPECT_EQ(FramesIn(*train, 1), 17);
    EXPECT_EQ(train->m_SafetyBars[0]->m_Value, kHalfPi);
    EXPECT_EQ(train->m_RideState, 2);
    // Opening: down to 0, then unloading.
    train->m_RideState = 5;
    EXPECT_EQ(FramesIn(*train, 5), 16);
    EXPECT_EQ(train->m_SafetyBars[0]->m_Value, 0.0f);
    EXPECT_EQ(train->m_RideState, 6);
}

// A train without bars leaves state 1 at once, and that frame ends the whole update: another
// coaster's train is not moved. The same holds for a train going round again.
TEST_F(RideFrame, AStateChangeThatEndsTheFrameLeavesTheOthers) {
    Ride(3, 400.0f);
    zeGame::zeTrain* first = TrainOn(0, Model(L"Bare", {CarPart{{0, 0, 1}, 1}}));
    zeGame::zeTrain* second = TrainOn(1);
    game->StartRide();
    struct Case {
        std::int32_t state;
        float timer;
        std::int32_t next;
    };
    for (const Case& c : {Case{1, 0.0f, 2}, Case{6, 1.99f, 0}}) {
        SCOPED_TRACE(c.state);
        first->m_RideState = c.state;
        first->m_StateTimer = c.timer;
        Place(*second, 1, 20.0f, 30.0f);
        Frames(1);
        EXPECT_EQ(first->m_RideState, c.next);
        EXPECT_EQ(second->m_FollowSpline->GetDistance(), 20.0f);
        EXPECT_EQ(second->m_FollowSpline->GetSpeed(), 30.0f);
    }
}

// The piece rules, one frame at factor 1, on the piece under the train.
TEST_F(RideFrame, SpeedRules) {
    // Six pieces in a row.
    zeGame::zeCoaster* ride = Ride(6, 300.0f);
    zeGame::zeTrain* train = TrainOn(1);
    struct Case {
        const char* name;
        std::vector<std::int32_t> kinds;  // of the six pieces
        std::int32_t segment;
        float speed, expected;
        std::int32_t mode = zeGame::kModeEditor;
        std::int32_t variant = 0;  // of the piece under the train
    };
    const Case cases[] = {
        {"25 slows", {0, 25, 0, 0, 0, 0}, 1, 30, 29.25f},
        {"25 never below 20", {0, 25, 0, 0, 0, 0}, 1, 10, 20},
        {"52 never below 20", {0, 52, 0, 0, 0, 0}, 1, 20.5f, 20},
        {"first of a 61 run", {0, 0, 61, 61, 61, 0}, 2, 30, 26},
        {"first of a 76 run", {0, 0, 76, 74, 0, 0}, 2, 80, 78},
        {"inner keeps 10", {0, 0, 61, 61, 61, 0}, 3, 5, 10},
        {"last 61 speeds up", {0, 0, 61, 61, 61, 0}, 4, 30, 31},
        {"last 61 up to 60", {0, 0, 61, 61, 61, 0}, 4, 59.5f, 60},
        {"last 74 leaves it", {0, 0, 73, 74, 0, 0}, 3, 30, 30},
        {"index 0 counts as inner", {73, 73, 73, 0, 0, 0}, 0, 5, 10},
        {"index 1 counts as inner", {73, 73, 73, 0, 0, 0}, 1, 80, 80},
        {"a run ending the track is last", {0, 0, 0, 0, 61, 73}, 5, 30, 31},
        {"43 pushes", {0, 43, 0, 0, 0, 0}, 1, 30, 30.75f},
        {"49 pushes", {0, 49, 0, 0, 0, 0}, 1, 30, 30.75f},
        {"editor lift", {0, 4, 0, 0, 0, 0}, 1, 3, 7, zeGame::kModeEditor, 1},
        {"FreeRide lift", {0, 33, 0, 0, 0, 0}, 1, 3, 20, zeGame::kModeFreeRide, 1},
        {"Campaign lift", {0, 4, 0, 0, 0, 0}, 1, 3, 30, zeGame::kModeCampaign, 1},
        {"Racing lift", {0, 33, 0, 0, 0, 0}, 1, 29, 30, zeGame::kModeRacing, 1},
        {"no lift of variant 0", {0, 4, 0, 0, 0, 0}, 1, 3, 3, zeGame::kModeCampaign, 0},
        {"play brake piece", {0, 2, 0, 0, 0, 0}, 1, 30, 29.25f, zeGame::kModeCampaign, 4},
        {"play booster piece", {0, 2, 0, 0, 0, 0}, 1, 30, 30.75f, zeGame::kModeCampaign, 2},
        {"play booster up to 150", {0, 2, 0, 0, 0, 0}, 1, 149.5f, 150, zeGame::kModeRacing, 2},
        {"kind 2 in the editor", {0, 2, 0, 0, 0, 0}, 1, 30, 30, zeGame::kModeEditor, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < 6; ++i) {
            ride->m_TrackPieceList[i]->m_Kind = c.kinds[i];
            ride->m_TrackPieceList[i]->m_Preset = static_cast<std::int32_t>(i) == c.segment ? c.variant : 0;
        }
        inspect->ApplicationMode() = c.mode;
        Place(*train, c.segment, 50.0f, 0.0f);
        EXPECT_FLOAT_EQ(game->ApplyPieceRules(*ride, *train, c.speed, 1.0f), c.expected);
    }
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// The editor's brake and accelerator blocks act while first entry <= entries < last entry; a
// brake whose limit is above the speed raises it to the limit; the play modes ignore them.
TEST_F(RideFrame, SpeedBlocks) {
    zeGame::zeTrain* train = TrainOn(0);
    zeTrackPiece& piece = *coaster->m_TrackPieceList[1];
    struct Case {
        const char* name;
        bool brake;
        std::int32_t entries, direction;
        float speed, expected;
        std::int32_t mode = zeGame::kModeEditor;
    };
    const Case cases[] = {
        {"brake", true, 1, 0, 30, 29.25f},
        {"brake up to its limit", true, 1, 0, 5, 10},
        {"brake before its first entry", true, 0, 0, 30, 30},
        {"brake at its last entry", true, 3, 0, 30, 30},
        {"brake backwards only", true, 1, 1, 30, 30},
        {"brake in both directions, rolling back", true, 1, 2, -30, -10},
        {"brake in a play mode", true, 1, 0, 30, 30, zeGame::kModeFreeRide},
        {"accelerator", false, 2, 0, 30, 30.75f},
        {"accelerator up to its limit", false, 2, 0, 149.5f, 150},
        {"accelerator rolling back", false, 2, 2, -30, -30.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        piece.m_Brake = zeGame::zeTrackBlock(25, 10);
        piece.m_Accelerator = zeGame::zeTrackBlock(25, 150);
        zeGame::zeTrackBlock& block = c.brake ? piece.m_Brake : piece.m_Accelerator;
        block.m_Enabled = 1;
        block.m_Direction = c.direction;
        block.m_FirstEntry = 1;
        block.m_LastEntry = 3;
        piece.m_EntryCounter = c.entries;
        inspect->ApplicationMode() = c.mode;
        Place(*train, 1, 50.0f, 0.0f);
        EXPECT_FLOAT_EQ(game->ApplyPieceRules(*coaster, *train, c.speed, 1.0f), c.expected);
    }
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// On a slope the speed in ft/s changes by g sin(theta) a frame, from the slope parts' mean;
// without slope parts it stays.
TEST_F(RideFrame, GravityOnASlope) {
    struct Case {
        const char* name;
        float theta;  // downwards positive
        bool slopeParts;
    };
    for (const Case& c : {Case{"down", 0.3f, true}, Case{"up", -0.2f, true}, Case{"no slope parts", 0.3f, false}}) {
        SCOPED_TRACE(c.name);
        game->RemoveTrains(0);
        zeGame::zeTrain* train = TrainOn(0, c.slopeParts ? carModel : Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
        game->StartRide();
        Place(*train, 1, 20.0f, 30.0f);
        for (zeGame::zeAnimatedPart* part : train->m_AnimatedParts)
            part->m_Element->SetWorldDirection(std::cos(c.theta), -std::sin(c.theta), 0.0f);
        Frames(1);
        const float expected =
            c.slopeParts ? (30.0f * 1.4666667f + kGravityPerFrame * std::sin(c.theta)) / 1.4666667f : 30.0f;
        EXPECT_NEAR(train->m_FollowSpline->GetSpeed(), expected, 1e-4f);
        EXPECT_NEAR(game->GetRideSpeed(), expected, 1e-4f);
        // Every frame turns the cars' reflection switch on.
        EXPECT_EQ(dynamic_cast<traintest::CarMesh*>(train->m_Parts[0]->m_MeshEntity)->group.reflection, 1);
        game->StopRide(0);
    }
}

// Crossing the station's start distance below 10 mph stops the train there (state 4); faster it
// rides on.
TEST_F(RideFrame, ArrivalBelowTenMph) {
    auto* station = new zeGame::zeStation();
    station->m_Dimensions[14] = 77.0f;
    inspect->StationList().push_back(station);
    coaster->m_TrackPieceList[1]->m_AttachmentKind = 0;
    coaster->m_TrackPieceList[1]->m_StationIndex = 0;
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    game->StartRide();
    for (const float speed : {5.0f, 15.0f}) {
        SCOPED_TRACE(speed);
        Place(*train, 1, 76.9f, speed);
        Frames(1);
        const bool arrives = speed < 10.0f;
        EXPECT_EQ(train->m_RideState, arrives ? 4 : 3);
        if (arrives) {
            EXPECT_EQ(train->m_FollowSpline->GetDistance(), 77.0f);
            EXPECT_EQ(train->m_FollowSpline->GetSpeed(), 0.0f);
            EXPECT_EQ(game->GetRideSpeed(), 0.0f);
        }
    }
}

// On a level straight at constant speed: 1.005 vertical, 0.005 across and along; nothing is
// measured on segment 0 of a coaster of more than two pieces.
TEST_F(RideFrame, GForcesOnALevelStraight) {
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    game->StartRide();
    Place(*train, 1, 10.0f, 30.0f);
    Frames(2);
    EXPECT_NEAR(game->GetGForces()[0], 1.005f, 1e-3f);
    EXPECT_NEAR(game->GetGForces()[1], 0.005f, 1e-3f);
    EXPECT_NEAR(game->GetGForces()[2], 0.005f, 1e-3f);
    const std::array<float, 3> before = game->GetGForces();
    Place(*train, 0, 10.0f, 40.0f);
    Frames(1);
    EXPECT_EQ(game->GetGForces(), before);
}

// The bodies follow their nodes; a bar of safety rotation -pi/2 is unrotated when closed and
// turned by -pi/2 when open; an outer wheel turns about the up vector by speed x rate.
TEST_F(RideFrame, WheelsAndBarsTurnTheirBodies) {
    coaster->m_Settings.m_SafetyRotation = -kHalfPi;
    zeGame::zeTrain* train = TrainOn(0);
    game->StartRide();
    Place(*train, 1, 40.0f, 0.0f);
    train->m_RideState = 4;
    train->m_StateTimer = 0.0f;
    zeGame::zeAnimatedPart& bar = *train->m_SafetyBars.at(0);
    auto axes = [](const Zelta::Mat4& m) {
        return std::array<Vec3, 2>{Vec3{m[1][0], m[1][1], m[1][2]}, Vec3{m[2][0], m[2][1], m[2][2]}};
    };
    auto near = [](const Vec3& a, const Vec3& b) { return sys::math::Vec3Length(a - b) < 1e-4f; };
    struct Case {
        float barAngle;
        float turn;  // of the bar about its side axis
    };
    for (const Case& c : {Case{kHalfPi, 0.0f}, Case{0.0f, -kHalfPi}}) {
        SCOPED_TRACE(c.barAngle);
        bar.m_Value = c.barAngle;
        Frames(1);
        const zeGame::zeTrainPart& part = *bar.m_TrainPart;
        const Vec3 d = *part.target->GetDirection(), u = *part.target->GetUp();
        const auto [up, direction] = axes(BoxOf(&part)->rotation);
        // Turning about up x direction by a: the direction goes to d cos a + up sin a (left-handed).
        const Vec3 expectedDirection = d * std::cos(c.turn) - u * std::sin(c.turn);
        EXPECT_TRUE(near(direction, expectedDirection) || near(direction, d * std::cos(c.turn) + u * std::sin(c.turn)))
            << direction.x << " " << direction.y << " " << direction.z;
        if (c.turn == 0.0f) {
            EXPECT_TRUE(near(direction, d));
            EXPECT_TRUE(near(up, u));
        } else {
            EXPECT_FALSE(near(direction, d));
        }
        EXPECT_EQ(BoxOf(&part)->position, part.target->GetPosition());
    }
    // The wheel (kind 7) at 30 mph: its angle grows by 30 x 0.1 x 1 a frame.
    zeGame::zeAnimatedPart& wheel = *train->m_Wheels.at(0);
    Place(*train, 1, 10.0f, 30.0f);
    wheel.m_Value = 0.0f;
    Frames(1);
    EXPECT_NEAR(wheel.m_Value, train->m_FollowSpline->GetSpeed() * wheel.m_Rate, 1e-3f);
    const zeGame::zeTrainPart& part = *wheel.m_TrainPart;
    const auto [up, direction] = axes(BoxOf(&part)->rotation);
    EXPECT_NEAR(sys::math::Vec3Dot(direction, *part.target->GetDirection()), std::cos(wheel.m_Value), 1e-3f);
    EXPECT_TRUE(near(up, *part.target->GetUp()));
    // While riding the bodies are given the velocity that brought them to their nodes.
    EXPECT_GT(sys::math::Vec3Length(BoxOf(train->m_Parts[0])->velocity), 0.0f);
}

// A negative speed stops a construction ride, which then crashes; a track ride rolls on.
TEST_F(RideFrame, RollingBackCrashesAConstructionRide) {
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    for (const std::int32_t trackRide : {1, 0}) {
        SCOPED_TRACE(trackRide);
        g_TrackRide = trackRide;
        game->StartRide();
        Place(*train, 1, 50.0f, -5.0f);
        Frames(1);
        EXPECT_EQ(train->m_RideState, trackRide ? 3 : 101);
        EXPECT_EQ(BoxOf(train->m_Parts[0])->kinematic, trackRide ? 1 : 0);
        game->StopRide(0);
    }
}

// The ride score: the points times 1 + 3 x the share of the stage time left.
TEST_F(RideFrame, RideScore) {
    struct Case {
        std::int32_t points;
        float stage, ride;
        std::int32_t score;
    };
    for (const Case& c : {Case{101, 6, 5, 151}, Case{101, 6, 7, 101}, Case{101, 0, 0, 101}, Case{100, 10, 0, 400}})
        EXPECT_EQ(zeGame::RideScore(c.points, c.stage, c.ride), c.score) << c.points << " " << c.stage << " " << c.ride;
}

// In a play mode the end of unloading hides the report, achievement and workshop pages, then shows
// the report and scores the ride; the editor's train goes round again instead.
TEST_F(RideFrame, ResultsEndAPlayModeRide) {
    const wchar_t* const hidden[] = {L"GameMenu/Report/Report.xml",
                                     L"GameMenu/Achievements/Achievements.xml",
                                     L"GameMenu/Achievements/Achievements2.xml",
                                     L"GameMenu/Achievements/Achievements3.xml",
                                     L"GameMenu/Workshop/Workshop.xml",
                                     L"GameMenu/WorkshopUpload/WorkshopUpload.xml"};
    MenuGui gui{hidden[0], hidden[1], hidden[2], hidden[3], hidden[4], hidden[5], L"GameMenu/Pause/Pause.xml"};
    spies::ScopedService<Zelta::GUI::zeIGUIManager> guiService{&gui};
    zeGame::zeTrain* train = TrainOn(0);
    game->StartRide();
    inspect->ApplicationMode() = zeGame::kModeCampaign;
    g_RidePoints = 101;
    inspect->StageTime() = 6.0f;
    inspect->RideTime() = 5.0f - 0.033334f;  // the frame adds its time
    train->m_RideState = 6;
    train->m_StateTimer = 1.99f;
    Frames(1);
    EXPECT_EQ(inspect->ResultsShown(), 1);
    EXPECT_EQ(gui.pages, std::vector<std::wstring>{L"GameMenu/Report/Report.xml"});
    std::vector<std::wstring> expected;
    for (const wchar_t* page : hidden) expected.push_back(std::wstring(L"hide ") + page);
    expected.push_back(L"show GameMenu/Report/Report.xml");
    EXPECT_EQ(gui.log, expected);
    for (const auto& page : gui.menu.pages) {
        const bool kept = page->name == L"GameMenu/Pause/Pause.xml";
        EXPECT_EQ(page->tick, kept ? 1 : 0) << sys::os::WideToUtf8(page->name);
        EXPECT_EQ(page->render, kept ? 1 : 0) << sys::os::WideToUtf8(page->name);
    }
    EXPECT_EQ(game->GetRideScore(), 151);
    Frames(1);  // the pause takes effect at the next update
    EXPECT_EQ(root->IsPaused(), 1);
    inspect->ApplicationMode() = zeGame::kModeEditor;
    g_RidePoints = 0;
    root->SetPaused(0);
}

// In a construction ride the car takes off where the unfinished track ends: the glider starts at
// the track's end, the train is held there and the last piece counts as complete. A closed
// circuit has no end to leave.
TEST_F(RideFrame, CarGlidesOffTheTrackEnd) {
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    g_TrackRide = 0;
    for (const std::uint8_t closed : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(closed));
        coaster->m_ClosedCircuit = closed;
        coaster->m_GrowthStepCount = 0;
        game->StartRide();
        Place(*train, 2, 99.5f, 30.0f);
        Frames(1);
        EXPECT_EQ(inspect->Gliding(), closed ? 0 : 1);
        EXPECT_EQ(train->m_RideState, 3);
        if (closed) {
            EXPECT_EQ(train->m_FollowSpline->GetSplineIndex(), 0);  // round again
        } else {
            EXPECT_EQ(coaster->m_GrowthStepCount, 100);
            EXPECT_EQ(train->m_FollowSpline->GetSpeed(), 0.0f);
            const Vec3 at = game->GetGliderNode()->GetPosition();
            EXPECT_NEAR(at.x, 0.0f, 1e-3f);
            EXPECT_GE(at.z, 300.0f);
            EXPECT_LT(at.z, 302.0f);
            EXPECT_EQ(at.y, 57.0f);  // the track's 50 is under the clearance: it skims
            // Held 1.0 before the end of the track, which now grows behind the glider.
            Frames(1);
            ASSERT_EQ(coaster->m_TrackPieceList.size(), 4u);
            const float grown = coaster->m_TrackPieceList.back()->m_SegmentSpline->GetLength();
            ASSERT_GT(grown, 1.0f);
            EXPECT_EQ(train->m_FollowSpline->GetSplineIndex(), 3);
            EXPECT_NEAR(train->m_FollowSpline->GetDistance(), grown - 1.0f, 0.01f);
        }
        game->StopRide(0);
    }
}

// A car that leaves the open end within a frame runs its follower on past the end, round onto
// the first piece: at the play modes' station, whose train starts at its beginning, it takes off
// all the same and has not arrived.
TEST_F(RideFrame, CarGlidingOffTheEndHasNotArrivedAtTheStation) {
    StationOnFirstPiece();
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    g_TrackRide = 0;
    coaster->m_ClosedCircuit = 0;
    game->StartRide();
    Place(*train, 2, 99.0f, 30.0f);  // 1.47 a frame: past the end
    Frames(1);
    EXPECT_EQ(inspect->Gliding(), 1);
    EXPECT_EQ(train->m_RideState, 3);
    const Vec3 at = game->GetGliderNode()->GetPosition();
    EXPECT_GE(at.z, 300.0f);
    Frames(1);  // held at the end of the track, which now grows behind the glider
    EXPECT_EQ(train->m_RideState, 3);
    const auto end = static_cast<std::int32_t>(coaster->m_TrackPieceList.size()) - 1;
    EXPECT_EQ(train->m_FollowSpline->GetSplineIndex(), end);
    EXPECT_GT(coaster->m_TrackPieceList.size(), 3u);
    game->StopRide(0);
}

// The link made in the frame after such a take-off comes before that frame's ride update (the
// link step runs first): the train rides on from the end of its track onto the goal, not round
// again from the station piece its follower ran on to.
TEST_F(RideFrame, LinkRightAfterTakeOffRidesOnFromTheTrackEnd) {
    StationOnFirstPiece();
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    // One goal ahead of the track's end, in link range of the glider taking off there.
    auto* goal = new zeGame::zeTrack(nullptr, L"Goal", 1, 0, 0);
    zeTrackPiece* goalPiece = Piece(L"Goal Piece", {0, 50, 350}, {0, 50, 450});
    goal->m_TrackPieces.push_back(goalPiece);
    auto* objective = new zeGame::zeObjective(L"Goal", {goal}, 500, 0, 0);
    goal->m_Objective = objective;
    game->GetObjectiveInstances().push_back(goal);
    auto* group = new zeGame::zeObjectiveGroup({}, {objective}, {0, 0, 0}, {0, 0, 0, 0, 0});
    game->GetObjectiveGroups().push_back(group);
    const std::int32_t stage = g_CurrentStage;
    g_CurrentStage = static_cast<std::int32_t>(game->GetObjectiveGroups().size()) - 1;
    // The glider carries the train's speed through the glide and hands it back at the link.
    Zelta::Input::zeInputManager* input = Zelta::Input::GetInputManager();
    input->Init();
    game->CreateGliderController();
    ASSERT_NE(inspect->GliderController(), nullptr);
    inspect->ApplicationMode() = zeGame::kModeRacing;
    g_TrackRide = 0;
    coaster->m_ClosedCircuit = 0;
    game->StartRide();
    Place(*train, 2, 99.0f, 30.0f);  // 1.47 a frame: past the end, round onto the station piece
    Frames(1);
    ASSERT_EQ(inspect->Gliding(), 1);
    inspect->LinkRequested() = 1;
    Frames(1);
    EXPECT_EQ(inspect->Gliding(), 0);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 5u);
    ASSERT_EQ(coaster->m_TrackPieceList.back(), goalPiece);
    EXPECT_EQ(train->m_FollowSpline->GetSplineIndex(), 3);  // the bridge, 51 long
    Frames(40);
    EXPECT_EQ(train->m_RideState, 3);
    EXPECT_EQ(train->m_FollowSpline->GetSplineIndex(), 4);
    game->StopRide(0);
    inspect->ApplicationMode() = zeGame::kModeEditor;
    g_CurrentStage = stage;
    inspect->GliderController() = nullptr;
    input->Shutdown();
}

// Below the clearance height (57, 40 for "Kids") a dive steeper than 45 degrees crashes; a
// flatter glider is put on the clearance height, flying level. The ground is checked at the end of
// the frame, once for each car part: a crash it finds begins the next frame, and a train stopped
// earlier in the frame (here by the Campaign's time limit) is not lifted any more.
TEST_F(RideFrame, GliderDiveOrSkim) {
    zeGame::zeTrain* train =
        TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 3}, 0}, CarPart{{0, 0, 2}, 0}, CarPart{{0, 0, 1}, 0}}));
    g_TrackRide = 0;
    struct Case {
        const wchar_t* theme;
        float y, dive;
        bool overTime;
        std::int32_t state;  // at the end of the frame
        float after;
    };
    const Case cases[] = {
        {L"Tropical", 50, -0.8f, false, 100, 50}, {L"Tropical", 50, -0.5f, false, 3, 57},
        {L"Kids", 50, -0.8f, false, 3, 50},       {L"Kids", 30, -0.8f, false, 100, 30},
        {L"Kids", 30, -0.3f, false, 3, 40},       {L"Tropical", 70, -0.9f, false, 3, 70},
        {L"Tropical", 50, -0.5f, true, 101, 50},
    };
    const std::wstring theme = inspect->Theme();
    LowGround ground;
    inspect->Terrain() = &ground;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y * 10 + c.dive + (c.overTime ? 1000 : 0));
        inspect->Theme() = c.theme;
        inspect->ApplicationMode() = c.overTime ? zeGame::kModeCampaign : zeGame::kModeEditor;
        game->StartRide();
        inspect->RideTime() = c.overTime ? 1000.0f : 0.0f;
        Place(*train, 1, 50.0f, 30.0f);
        inspect->Gliding() = 1;
        Zelta::zeINode* glider = game->GetGliderNode();
        glider->SetPosition(5, c.y, 5);
        const float flat = std::sqrt(1.0f - c.dive * c.dive);
        glider->SetDirection(0, c.dive, flat);
        Frames(1);
        EXPECT_EQ(train->m_RideState, c.state);
        EXPECT_EQ(glider->GetPosition().y, c.after);
        if (c.state == 3 && c.after != c.y) {
            EXPECT_EQ(glider->GetDirection()->y, 0.0f);
            EXPECT_EQ(*glider->GetUp(), Vec3(0, 1, 0));
        }
        if (c.state == 100) {
            Frames(1);
            EXPECT_EQ(train->m_RideState, 101);
        }
        game->StopRide(0);
    }
    inspect->ApplicationMode() = zeGame::kModeEditor;
    inspect->Theme() = theme;
    inspect->Terrain() = nullptr;
}

// With the glider's straight flag the glider may skim at the clearance for 5.0 s (150 frames),
// then the ride crashes; without the flag it skims on and the skim time stays at 0.
TEST_F(RideFrame, SkimmingWithTheStraightFlagCrashesAfterFiveSeconds) {
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    g_TrackRide = 0;
    // The glider controller needs the input manager, which the other ride frames do without.
    Zelta::Input::zeInputManager* input = Zelta::Input::GetInputManager();
    input->Init();
    game->CreateGliderController();
    ASSERT_NE(inspect->GliderController(), nullptr);
    LowGround ground;
    inspect->Terrain() = &ground;
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        game->StartRide();
        Place(*train, 1, 50.0f, 30.0f);
        inspect->Gliding() = 1;
        inspect->GliderController()->SetStraight(flag);
        Zelta::zeINode* glider = game->GetGliderNode();
        int frames = 0;
        while (train->m_RideState == 3 && frames < 200) {
            // A shallow descent under the clearance: lifted to it each frame, never a dive.
            glider->SetPosition(5, 50, 5);
            glider->SetDirection(0, -0.3f, std::sqrt(1.0f - 0.09f));
            Frames(1);
            ++frames;
        }
        if (flag) {
            // The ground check at the frame's end stops the train; the crash begins the next frame.
            EXPECT_EQ(train->m_RideState, 100);
            EXPECT_GE(frames, 151);
            EXPECT_LE(frames, 152);
            Frames(1);
            EXPECT_EQ(train->m_RideState, 101);
        } else {
            EXPECT_EQ(train->m_RideState, 3);
            EXPECT_EQ(frames, 200);
            EXPECT_EQ(inspect->SkimTime(), 0.0f);
            EXPECT_EQ(glider->GetPosition().y, 57.0f);
        }
        game->StopRide(0);
    }
    // The controller goes with the input manager; the game must not keep it.
    inspect->GliderController() = nullptr;
    inspect->Terrain() = nullptr;
    input->Shutdown();
}

// The water rises over the inner pieces of a run (once the train is into them) and falls back at
// its last piece; first pieces, pieces at index 0 or 1 and other kinds change nothing.
TEST_F(RideFrame, WaterFollowsTheRuns) {
    zeGame::zeCoaster* ride = Ride(6, 300.0f);
    zeGame::zeTrain* train = TrainOn(1);
    Zelta::Water::zeWaterData water;
    inspect->Water() = &water;
    struct Case {
        const char* name;
        std::vector<std::int32_t> kinds;
        std::int32_t segment;
        float distance;
        float height;  // -1: unchanged
        std::int32_t reflect;
    };
    const Case cases[] = {
        {"inner 76", {0, 0, 76, 76, 76, 0}, 3, 10, 45.5f, 0},
        {"inner 61", {0, 0, 61, 61, 61, 0}, 3, 10, 45.0f, 0},
        {"not yet into it", {0, 0, 61, 61, 61, 0}, 3, 0, -1, 0},
        {"first", {0, 0, 61, 61, 61, 0}, 2, 10, -1, 0},
        {"last", {0, 0, 61, 61, 61, 0}, 4, 10, 30.0f, 1},
        {"inner at index 1", {61, 61, 61, 0, 0, 0}, 1, 10, -1, 0},
        {"another kind", {0, 0, 25, 25, 25, 0}, 3, 10, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < 6; ++i) ride->m_TrackPieceList[i]->m_Kind = c.kinds[i];
        water.m_HeightLevel = -1.0f;
        water.m_ReflectMeshes = 0;
        water.m_BumpTimeScale = 0.0f;
        Place(*train, c.segment, c.distance, 0.0f);
        game->ApplyPieceRules(*ride, *train, 20.0f, 1.0f);
        EXPECT_EQ(water.m_HeightLevel, c.height);
        EXPECT_EQ(water.m_ReflectMeshes, c.reflect);
        if (c.height > 0) {
            EXPECT_EQ(water.m_BumpTimeScale, c.reflect ? 0.025f : 0.05f);
        }
    }
    inspect->Water() = nullptr;
}

// The sky leaves the water's reflection over a run's inner pieces and comes back at its last
// piece; a scene without one of the sky meshes passes it over. The meshes are switched only when
// the switch changes, not every frame the train spends on such a piece. The cars' meshes are drawn
// into the reflection from the start of the ride.
TEST_F(RideFrame, SkyFollowsTheRuns) {
    zeGame::zeCoaster* ride = Ride(6, 300.0f);
    zeGame::zeTrain* train = TrainOn(1);
    auto* carMesh = dynamic_cast<traintest::CarMesh*>(carModel->m_Mesh);
    ASSERT_NE(carMesh, nullptr);
    // The managers are the test's own, shut down at its end.
    Zelta::GetMaterialManager()->Init();
    Zelta::GetMeshManager()->Init();
    Zelta::zeIMaterial* material = Zelta::GetMaterialManager()->CreateMaterial(
        L"Sky Test Material", Zelta::zeMaterialDescription{}, 0, 0, 0, nullptr);
    ASSERT_NE(material, nullptr);
    std::vector<Zelta::Mesh::zeIStaticMesh*> sky;
    std::vector<Zelta::Mesh::zeIStaticGroup*> groups;
    for (const wchar_t* name : {L"Sky Top", L"Sky Side 1", L"Sky Side 2", L"Sky Side 4", L"Sky Side 5", L"Sky"}) {
        Zelta::Mesh::zeIStaticMesh* mesh = Zelta::GetMeshManager()->CreateStaticMesh(
            name, L"Models\\SkyTest.stm", L"Sky Test Material", nullptr, 0, nullptr);
        ASSERT_NE(mesh, nullptr);
        sky.push_back(mesh);
        ASSERT_GE(mesh->GetMeshGroupCount(), 1);
        groups.push_back(dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0)));
        ASSERT_NE(groups.back(), nullptr);
    }
    for (std::size_t i = 0; i < 6; ++i) ride->m_TrackPieceList[i]->m_Kind = i >= 2 && i <= 4 ? 61 : 0;
    auto reflections = [&groups] {
        std::vector<std::int32_t> out;
        for (Zelta::Mesh::zeIStaticGroup* group : groups) out.push_back(group->GetReflection());
        return out;
    };
    auto all = [](std::int32_t value) { return std::vector<std::int32_t>(6, value); };
    constexpr std::int32_t kUntouched = 7;

    game->StartRide();
    EXPECT_EQ(carMesh->group.reflection, 1);
    struct Step {
        const char* name;
        std::int32_t segment;
        std::int32_t reflection;  // after the step, from kUntouched
    };
    const Step steps[] = {
        {"first piece", 2, kUntouched}, {"inner piece", 3, 0},         {"still inner", 3, kUntouched},
        {"last piece", 4, 1},           {"still last", 4, kUntouched}, {"another kind", 5, kUntouched},
        {"inner again", 3, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (Zelta::Mesh::zeIStaticGroup* group : groups) group->SetReflection(kUntouched);
        Place(*train, step.segment, 10.0f, 0.0f);
        game->ApplyPieceRules(*ride, *train, 20.0f, 1.0f);
        EXPECT_EQ(reflections(), all(step.reflection));
    }
    // A new ride looks the meshes up again, whatever the last one left.
    game->StopRide(0);
    game->StartRide();
    for (Zelta::Mesh::zeIStaticGroup* group : groups) group->SetReflection(kUntouched);
    Place(*train, 3, 10.0f, 0.0f);
    game->ApplyPieceRules(*ride, *train, 20.0f, 1.0f);
    EXPECT_EQ(reflections(), all(0));
    game->StopRide(0);

    Zelta::GetMeshManager()->Shutdown();
    Zelta::GetMaterialManager()->Shutdown();
}

// The play modes' limits: a construction ride running a minute past the stage time, and a
// lateral g of 15 (200 above 60 mph), stop the train with their pages; FreeRide has neither.
TEST_F(RideFrame, PlayModeLimitsStopTheRide) {
    traintest::PageSpy gui;
    spies::ScopedService<Zelta::GUI::zeIGUIManager> guiService{&gui};
    zeGame::zeCoaster* bend = Ride(3, 300.0f);
    zeGame::zeTrain* train = TrainOn(1, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    // A hairpin on piece 1: its end comes back beside its start.
    bend->m_TrackPieceList[1]->m_SegmentSpline->GetNode(1)->SetPosition(305.0f, 50.0f, 100.0f);
    bend->m_TrackPieceList[1]->m_SegmentSpline->Build();
    inspect->CurrentCoaster() = 1;
    struct Case {
        const char* name;
        std::int32_t mode, trackRide;
        float rideTime, speed;
        std::uint8_t gliding;
        std::int32_t trackBuilt;
        const wchar_t* page;
    };
    const Case cases[] = {
        {"over time", zeGame::kModeCampaign, 0, 70.0f, 20.0f, 0, 0, L"GameMenu/MaxTrack/MaxTrack.xml"},
        {"over time in FreeRide", zeGame::kModeFreeRide, 0, 70.0f, 20.0f, 0, 0, nullptr},
        {"the track limit built, gliding", zeGame::kModeRacing, 0, 0.0f, 20.0f, 1, 30000,
         L"GameMenu/MaxTrack/MaxTrack.xml"},
        {"one piece short of the limit", zeGame::kModeCampaign, 0, 0.0f, 20.0f, 1, 29999, nullptr},
        {"the limit built, on the track", zeGame::kModeCampaign, 0, 0.0f, 20.0f, 0, 30000, nullptr},
        {"the limit built in FreeRide", zeGame::kModeFreeRide, 0, 0.0f, 20.0f, 1, 30000, nullptr},
        {"too much g across", zeGame::kModeRacing, 1, 0.0f, 60.0f, 0, 0, L"GameMenu/RacingMaxG/RacingMaxG.xml"},
        {"g across in FreeRide", zeGame::kModeFreeRide, 1, 0.0f, 60.0f, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect->ApplicationMode() = c.mode;
        g_TrackRide = c.trackRide;
        g_CurrentCoasterOnly = 1;
        game->StartRide();
        inspect->RideTime() = c.rideTime;
        g_TrackCounter = c.trackBuilt;
        gui.pages.clear();
        Place(*train, 1, 2.0f, c.speed);
        inspect->Gliding() = c.gliding;
        for (int frame = 0; frame < 12 && train->m_RideState == 3; ++frame) Frames(1);
        if (c.page) {
            EXPECT_EQ(train->m_RideState, 101);
            ASSERT_FALSE(gui.pages.empty());
            EXPECT_EQ(gui.pages[0], c.page);
        } else {
            EXPECT_EQ(train->m_RideState, 3);
            EXPECT_TRUE(gui.pages.empty());
        }
        game->StopRide(0);
        inspect->Gliding() = 0;
    }
    g_TrackCounter = 0;
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// On a hidden piece of a track ride the play modes with campaigns keep the train at 8 mph or more.
TEST_F(RideFrame, HiddenPieceKeepsCampaignTrainsGoing) {
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    Zelta::zeInstance* mesh = MakeInstance(L"Piece Mesh", {}, 1.0f, 0);
    coaster->m_TrackPieceList[1]->m_MeshInstance = mesh;
    struct Case {
        std::int32_t mode;
        int visible;
        float after;
    };
    for (const Case& c : {Case{zeGame::kModeCampaign, 0, 8.0f}, Case{zeGame::kModeRacing, 0, 8.0f},
                          Case{zeGame::kModeFreeRide, 0, 5.0f}, Case{zeGame::kModeCampaign, 1, 5.0f}}) {
        SCOPED_TRACE(c.mode * 10 + c.visible);
        inspect->ApplicationMode() = c.mode;
        mesh->SetVisible(c.visible);
        game->StartRide();
        Place(*train, 1, 30.0f, 5.0f);
        Frames(1);
        EXPECT_EQ(train->m_FollowSpline->GetSpeed(), c.after);
        game->StopRide(0);
    }
    coaster->m_TrackPieceList[1]->m_MeshInstance = nullptr;
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// A crash settles 2.0 s after it began once the fifth car part has come to rest; a train of fewer
// parts waits on its last part.
TEST_F(RideFrame, CrashSettlesOnTheFifthOrLastPart) {
    inspect->ApplicationMode() = zeGame::kModeFreeRide;  // the settled crash waits on the replay page
    struct Case {
        const char* name;
        std::size_t parts;
        std::size_t still;  // the part at rest; every other one still moving
        std::int32_t state;
    };
    const Case cases[] = {
        {"one part at rest", 1, 0, 102},      {"fifth of six at rest", 6, 4, 102},   {"last of six at rest", 6, 5, 101},
        {"last of three at rest", 3, 2, 102}, {"first of three at rest", 3, 0, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CarPart> parts;
        for (std::size_t i = 0; i < c.parts; ++i) parts.push_back(CarPart{{0, 0, static_cast<float>(i + 1)}, 0});
        game->RemoveAllTrains();
        zeGame::zeTrain* train = TrainOn(0, Model(L"Crashed", parts));
        ASSERT_EQ(train->m_Parts.size(), c.parts);
        game->StartRide();
        train->m_RideState = 101;
        train->m_StateTimer = 0.0f;
        auto push = [&] {
            for (std::size_t i = 0; i < c.parts; ++i)
                BoxOf(train->m_Parts[i])->velocity = i == c.still ? Vec3(0.05f, -0.05f, 0.0f) : Vec3(0, 3.0f, 0);
        };
        push();
        Frames(30);
        EXPECT_EQ(train->m_RideState, 101);  // never before 2.0 s
        push();
        Frames(35);
        EXPECT_EQ(train->m_RideState, c.state);
        game->StopRide(0);
    }
}

// A settled crash ends the editor's ride; the play modes bring the replay page up once and stay.
TEST_F(RideFrame, SettledCrashEndsTheRide) {
    traintest::PageSpy gui;
    spies::ScopedService<Zelta::GUI::zeIGUIManager> guiService{&gui};
    struct Counted : zeGame::zeObjective {
        Counted() : zeObjective(L"", {}, 0, 0, 0) {}
        void ResetInstances(Zelta::zeIWorld*) override { ++resets; }
        int resets = 0;
    } objective;
    g_LooseObjectives = {&objective};
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    for (const std::int32_t mode : {zeGame::kModeFreeRide, zeGame::kModeEditor}) {
        SCOPED_TRACE(mode);
        inspect->ApplicationMode() = mode;
        gui.pages.clear();
        game->StartRide();
        train->m_RideState = 102;
        objective.resets = 0;
        Frames(2);
        if (mode == zeGame::kModeEditor) {
            EXPECT_EQ(inspect->Riding(), 0);
            EXPECT_TRUE(gui.pages.empty());
            EXPECT_EQ(objective.resets, 2);  // the crash's end, then the stop's
        } else {
            EXPECT_EQ(inspect->Riding(), 1);
            EXPECT_EQ(gui.pages, std::vector<std::wstring>{L"GameMenu/Replay/Replay.xml"});
            EXPECT_EQ(objective.resets, 0);
        }
        game->StopRide(0);
    }
    g_LooseObjectives.clear();
}

// In the play modes the settled crash hands the pointer to the replay page once: the capture is
// released and the input updated twice (two queued button changes taken), and the frames waiting
// on the page leave the input alone. The editor's end of a crash leaves it alone too.
TEST_F(RideFrame, SettledCrashHandsThePointerToTheReplayPage) {
    traintest::PageSpy gui;
    spies::ScopedService<Zelta::GUI::zeIGUIManager> guiService{&gui};
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    Frames(1);  // a frame's time for the crash's timer
    Zelta::Input::zeInputManager* input = Zelta::Input::GetInputManager();
    input->Init();
    struct Case {
        std::int32_t mode;
        bool captured;
        std::size_t queued;  // of four
    };
    const Case cases[] = {{zeGame::kModeCampaign, false, 2},
                          {zeGame::kModeRacing, false, 2},
                          {zeGame::kModeFreeRide, false, 2},
                          {zeGame::kModeEditor, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        inspect->ApplicationMode() = c.mode;
        gui.pages.clear();
        game->StartRide();
        train->m_RideState = 102;
        train->m_StateTimer = 0.0f;
        input->SetMouseCapture(true);
        for (int k = 0; k < 4; ++k) input->QueueStateUpdate(0, 11, static_cast<float>(k % 2), true);
        game->UpdateRide();
        EXPECT_EQ(input->GetMouseCapture(), c.captured);
        EXPECT_EQ(input->GetQueuedUpdateCount(), c.queued);
        if (c.mode != zeGame::kModeEditor) {
            input->SetMouseCapture(true);
            game->UpdateRide();
            // A frame of no time after settling does not bring the page up again.
            auto* watch = dynamic_cast<Zelta::zeStopWatchPlatform*>(root->FindProcess(L"System StopWatch"));
            ASSERT_NE(watch, nullptr);
            watch->Tick();
            root->Update();
            ASSERT_EQ(root->GetFrameTime(), 0.0f);
            game->UpdateRide();
            EXPECT_TRUE(input->GetMouseCapture());
            EXPECT_EQ(input->GetQueuedUpdateCount(), 2u);
            EXPECT_EQ(gui.pages, std::vector<std::wstring>{L"GameMenu/Replay/Replay.xml"});
        }
        while (input->GetQueuedUpdateCount() > 0) input->Update();
        game->StopRide(0);
    }
    input->SetMouseCapture(false);
    *input->GetPadState(0) = Zelta::zeVirtualPad{};
    // A started input manager would outlive the test and give later games their first-person box.
    input->Shutdown();
}

// A newly pressed skip button ends a crash at once; a held one does not, and the click counts
// only where the input is not a game controller.
TEST_F(RideFrame, PadButtonsCutACrashShort) {
    zeGame::zeTrain* train = TrainOn(0, Model(L"Flat", {CarPart{{0, 0, 1}, 0}}));
    Zelta::Input::zeInputManager* input = Zelta::Input::GetInputManager();
    input->Init();
    Zelta::zeVirtualPad* pad = input->GetPadState(0);
    ASSERT_NE(pad, nullptr);
    inspect->ApplicationMode() = zeGame::kModeFreeRide;  // the settled crash waits on the replay page
    struct Case {
        int button, device, held;
        std::int32_t state;
    };
    const Case cases[] = {
        {0, Zelta::kInputDeviceController, 0, 102}, {1, Zelta::kInputDeviceKeyboardMouse, 0, 102},
        {0, Zelta::kInputDeviceController, 1, 101}, {19, Zelta::kInputDeviceKeyboardMouse, 0, 102},
        {19, Zelta::kInputDeviceController, 0, 101}, {5, Zelta::kInputDeviceKeyboardMouse, 0, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button * 100 + c.device * 10 + c.held);
        game->StartRide();
        train->m_RideState = 101;
        train->m_StateTimer = 0.5f;
        input->SetDeviceKind(c.device);
        *pad = Zelta::zeVirtualPad{};
        pad->m_Buttons[c.button] = 1;
        pad->m_PreviousButtons[c.button] = c.held;
        game->UpdateRide();
        EXPECT_EQ(train->m_RideState, c.state);
        if (c.state == 102) {
            EXPECT_EQ(train->m_StateTimer, 0.0f);
        }
        game->StopRide(0);
    }
    *pad = Zelta::zeVirtualPad{};
    input->SetDeviceKind(Zelta::kInputDeviceKeyboardMouse);
    // A started input manager would outlive the test and give later games their first-person box.
    input->Shutdown();
}

// The lift sound loops from the first lift frame and gives way to its end sound after the lift;
// the running sound's levels follow the speed, muted over hidden track in the editor.
TEST_F(RideFrame, LiftAndRunningSounds) {
    struct Spy : Zelta::zeIOwnedObject, Zelta::Audio::zeISoundInstance {
        Spy(int index, std::vector<std::string>* log) : index(index), log(log) {}
        int Play() override { return Note("play"); }
        int Stop() override { return Note("stop"); }
        int ReportInstance(std::uint32_t) override { return 1; }
        int SetLooped(int on) override { return Note("loop " + std::to_string(on)); }
        int SetLevel(std::int32_t level, float value) override {
            char text[48];
            std::snprintf(text, sizeof text, "level %d %.3f", level, static_cast<double>(value));
            return Note(text);
        }
        int Note(const std::string& what) {
            log->push_back(std::to_string(index) + " " + what);
            return 1;
        }
        int index;
        std::vector<std::string>* log;
    };
    std::vector<std::string> log;
    zeGame::zeTrain* train = TrainOn(0);
    for (int k = 0; k < 5; ++k) train->m_Sounds.push_back(new Spy(k, &log));  // no crash sound
    Zelta::zeInstance track(L"Track", {1, 1, 1}, {}, 1, {});
    zeTrackPiece& lift = *coaster->m_TrackPieceList[1];
    lift.m_MeshInstance = &track;
    struct Case {
        const char* name;
        std::int32_t kind, variant, trackVisible;
        float speed;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"onto the lift", 4, 1, 1, 35.0f,
         {"3 loop 1", "3 play", "2 level 9 0.500", "2 level 13 -0.725"}},
        {"still on it", 33, 1, 1, 35.0f, {"2 level 9 0.500", "2 level 13 -0.725"}},
        {"off the lift", 0, 0, 1, 140.0f, {"3 stop", "4 play", "2 level 9 1.000", "2 level 13 -0.600"}},
        {"hidden track", 0, 0, 0, 14.0f, {"2 level 9 0.000", "2 level 13 -0.800"}},
        {"another variant", 4, 2, 1, 0.0f, {"2 level 9 0.000", "2 level 13 -0.850"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lift.m_Kind = c.kind;
        lift.m_Preset = c.variant;
        track.SetVisible(c.trackVisible);
        Place(*train, 1, 10.0f, 0.0f);
        log.clear();
        game->PlayRidingSounds(*coaster, *train, c.speed);
        EXPECT_EQ(log, c.log);
    }
    lift.m_MeshInstance = nullptr;
    for (Zelta::zeIOwnedObject* sound : train->m_Sounds) delete sound;  // they write to this test's log
    train->m_Sounds.clear();
}

// Leaving the station shows the active marker for good; every frame, in every state, files the
// instances moving with the train again in the scene's quad tree.
TEST_F(RideFrame, DepartureShowsTheMarkerAndMovingInstancesRefile) {
    zeGame::zeTrain* train = TrainOn(0);
    spies::QuadTreeSpy tree;
    inspect->SceneRoot() = &tree;
    Zelta::zeInstance marker(L"Active Marker", {1, 1, 1}, {}, 0, {});
    marker.SetInitialVisible(0);
    inspect->ActiveMarker() = &marker;
    Zelta::zeInstance rider(L"Rider", {1, 1, 1}, {}, 1, {});
    train->m_Instances.push_back(&rider);
    game->StartRide();
    struct Case {
        std::int32_t state;
        float timer;
        int shown;
    };
    const Case cases[] = {{0, 0.0f, 0}, {0, 1.99f, 1}, {3, 1.0f, 0}, {101, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        marker.SetVisible(0);
        marker.SetInitialVisible(0);
        tree.refiled.clear();
        train->m_RideState = c.state;
        train->m_StateTimer = c.timer;
        Frames(1);
        EXPECT_EQ(marker.GetVisible(), c.shown);
        EXPECT_EQ(marker.GetInitialVisible(), c.shown);
        EXPECT_EQ(tree.refiled, std::vector<Zelta::zeINode*>{&rider});
    }
    game->StopRide(0);
    train->m_Instances.pop_back();
    inspect->ActiveMarker() = nullptr;
    inspect->SceneRoot() = nullptr;
}

// The train's sounds are asked by index: the station sound at departure, and all stop with the
// ride; an index past the list plays nothing.
TEST_F(RideFrame, SoundsByIndex) {
    struct SoundSpy : Zelta::zeIOwnedObject, Zelta::Audio::zeISoundInstance {
        explicit SoundSpy(std::vector<std::string>* log) : log(log) {}
        int Play() override {
            log->push_back("play");
            return 1;
        }
        int Stop() override {
            log->push_back("stop");
            return 1;
        }
        int ReportInstance(std::uint32_t) override { return 1; }
        std::vector<std::string>* log;
    };
    std::vector<std::string> log;
    zeGame::zeTrain* train = TrainOn(0);
    train->m_Sounds.push_back(new SoundSpy(&log));  // the station sound only; the train owns it
    EXPECT_EQ(zeGame::TrainSound(*train, zeGame::kCrashSound), nullptr);
    game->StartRide();
    train->m_StateTimer = 1.99f;
    Frames(1);
    EXPECT_EQ(train->m_RideState, 1);
    EXPECT_EQ(log, std::vector<std::string>{"play"});
    Place(*train, 1, 10.0f, 0.0f);
    train->m_StateTimer = 0.0f;  // the first riding frame asks sounds 1 and 2, which it lacks
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"play"});
    game->StopRide(0);
    EXPECT_EQ(log, (std::vector<std::string>{"play", "stop"}));
    for (Zelta::zeIOwnedObject* sound : train->m_Sounds) delete sound;  // it writes to this test's log
    train->m_Sounds.clear();
}

}  // namespace
