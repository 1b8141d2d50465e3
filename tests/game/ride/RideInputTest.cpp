// Ride input at the head of the editing handler on the started editor game: the test ride's camera
// switch on special pieces, the chase camera's targets and easing, the real-time building states
// from the pad, the camera-mode buttons and the play toggles, with keys read into pad 0 by the real
// input manager.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/material/Texture.h"
#include "engine/spline/FollowSpline.h"
#include "game/play/BuildIndicator.h"
#include "game/ride/ChaseCamera.h"
#include "game/track/TrackPiece.h"
#include "sys/input/VirtualKeys.h"
#include "tests/game/ScriptedFrames.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::CarPart;
using Colour = std::array<float, 4>;
constexpr float kPi = std::numbers::pi_v<float>;
const Colour kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// Keeps the colours it is given.
class PaintedTexture : public Zelta::zeITexture {
public:
    const std::wstring& GetName() const override { return m_Name; }
    int SetName(const std::wstring& name) override {
        m_Name = name;
        return 1;
    }
    int Apply(std::uint32_t) override { return 1; }
    std::uint32_t GetWidth() override { return 1; }
    std::uint32_t GetHeight() override { return 1; }
    const float* GetColour() override { return colours.empty() ? nullptr : colours.back().data(); }
    int SetColour(float r, float g, float b, float a) override {
        colours.push_back({r, g, b, a});
        return 1;
    }
    int Load(const std::wstring&, std::int32_t, const void*, std::uint32_t) override { return 1; }
    int LockRect(void** bits, std::int32_t*, std::uint32_t) override {
        *bits = nullptr;
        return 0;
    }
    int UnlockRect() override { return 0; }
    int SetMipFilter(std::uint32_t) override { return 1; }
    int SetMinFilter(std::uint32_t) override { return 1; }
    int SetMagFilter(std::uint32_t) override { return 1; }
    int RenderImposter(Zelta::zeIEntity*, std::int32_t, float*) override { return 1; }
    int SetClamp(std::int32_t) override { return 1; }
    std::vector<Colour> colours;

private:
    std::wstring m_Name = L"Rail Bridge";
};

class IndicatorSpy : public zeIBuildIndicator {
public:
    int SetBuilding(std::int32_t value) override {
        calls.push_back("building " + std::to_string(value));
        return 1;
    }
    int SetShown(std::int32_t value) override {
        calls.push_back("shown " + std::to_string(value));
        return 1;
    }
    std::vector<std::string> calls;
};

class RideInput : public traintest::TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        if (HasFatalFailure()) return;
        Zelta::g_AppActive = 1;
        // The controllers belong to the input manager the frames make, so they come after it.
        frames.emplace();
        game->CreateGliderController();
        game->CreateRideCameras();
        ASSERT_EQ(game->GetRideControllers().size(), 5u);
        inspect->EditorActive() = 0;
        inspect->EditingBlocked() = 0;
        inspect->EditingEnabled() = 0;  // the ride's steps run whether editing is on or not
        ride = Ride(6);
        inspect->CurrentCoaster() = 1;
        game->BuildTrain({Model(L"Car", {CarPart{{0, 0, 1}, 0}})});
        ASSERT_FALSE(ride->m_TrainList.empty());
        train = ride->m_TrainList.back();
        savedBridge = inspect->ColourTextures()[zeGame::kRailBridgeTexture];
        inspect->ColourTextures()[zeGame::kRailBridgeTexture] = &bridge;
    }
    void TearDown() override {
        if (inspect) {
            inspect->ColourTextures()[zeGame::kRailBridgeTexture] = savedBridge;
            inspect->BuildIndicator() = nullptr;
        }
        // The game lets go of its controllers before the frames' input manager deletes them.
        inspect.reset();
        if (game) root->DeleteProcess(game, 0);
        game = nullptr;
        frames.reset();
        TrainTest::TearDown();
    }
    void OnPiece(std::int32_t p, float speed = 0.0f) {
        train->m_FollowSpline->SetSplineIndex(p);
        train->m_FollowSpline->SetDistance(10.0f);
        train->m_FollowSpline->SetSpeed(0.0f);
        train->m_FollowSpline->Update(0);
        train->m_FollowSpline->SetSpeed(speed);
    }
    // Pad 0 as a controller would leave it: exactly these buttons down, none down before.
    void Pad(const std::vector<std::size_t>& buttons) {
        Zelta::zeVirtualPad& pad = *frames->pad;
        std::fill(std::begin(pad.m_Buttons), std::end(pad.m_Buttons), 0);
        std::fill(std::begin(pad.m_PreviousButtons), std::end(pad.m_PreviousButtons), 0);
        for (std::size_t b : buttons) pad.m_Buttons[b] = 1;
    }
    Zelta::zeIControllerLinkedNode* Chase(std::size_t mode) {
        return dynamic_cast<Zelta::zeIControllerLinkedNode*>(game->GetRideControllers().at(mode));
    }

    std::optional<viewtest::ScriptedFrames> frames;
    zeGame::zeCoaster* ride = nullptr;
    zeGame::zeTrain* train = nullptr;
    PaintedTexture bridge;
    Zelta::zeITexture* savedBridge = nullptr;
};

// Riding in camera mode 1 over a run of two special pieces steps the camera forwards once on the
// run's first piece and once on the first piece after it; the first piece never counts, nor does
// another kind, another camera mode or a ride that is not a test ride.
TEST_F(RideInput, TestRideSwitchesTheCameraOnEnteringAndLeavingARun) {
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t requestedMode;
        std::int32_t trackRide;
        std::vector<std::int32_t> modes;  // after each piece 0 to 5
    };
    const Case cases[] = {
        {"kind 61", 61, 1, 1, {1, 1, 0, 0, 1, 1}},
        {"kind 73", 73, 1, 1, {1, 1, 0, 0, 1, 1}},
        {"kind 74", 74, 1, 1, {1, 1, 0, 0, 1, 1}},
        {"kind 76", 76, 1, 1, {1, 1, 0, 0, 1, 1}},
        {"kind 25 is not a switch", 25, 1, 1, {1, 1, 1, 1, 1, 1}},
        {"camera mode 0", 73, 0, 1, {0, 0, 0, 0, 0, 0}},
        {"construction ride", 73, 1, 0, {1, 1, 1, 1, 1, 1}},
    };
    inspect->Riding() = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_TrackRide = c.trackRide;
        ride->m_TrackPieceList[0]->m_Kind = c.kind;  // the piece a ride starts on never switches
        ride->m_TrackPieceList[2]->m_Kind = ride->m_TrackPieceList[3]->m_Kind = c.kind;
        inspect->RequestedCameraMode() = inspect->CameraMode() = c.requestedMode;
        inspect->RideCameraSwitched() = 0;
        for (std::int32_t p = 0; p < 6; ++p) {
            OnPiece(p);
            game->UpdateCoasterEditing();
            EXPECT_EQ(inspect->CameraMode(), c.modes[static_cast<std::size_t>(p)]) << "piece " << p;
        }
        EXPECT_EQ(inspect->RideCameraSwitched(), 0);
    }
}

TEST(ChaseCamera, TargetsFollowWhatTheTrainDoes) {
    using zeChase::zeRideView;
    struct Case {
        const char* name;
        zeRideView view;
        float pitch, distance;
    };
    auto view = [](auto&& change) {
        zeRideView v;
        change(v);
        return v;
    };
    const Case cases[] = {
        {"at the station", view([](zeRideView&) {}), kPi / 32, 40},
        {"slow test ride", view([](zeRideView& v) { v.testRide = true, v.speed = 25; }), kPi / 16, 15},
        {"fast test ride", view([](zeRideView& v) { v.testRide = true, v.speed = 26; }), kPi / 16, 100},
        {"close chase, open and running", view([](zeRideView& v) { v.campaignCloseChase = true, v.trainState = 3; }),
         kPi / 4, 120},
        {"close chase, closed",
         view([](zeRideView& v) { v.campaignCloseChase = true, v.trainState = 3, v.closedCircuit = true; }), kPi / 16,
         15},
        {"running near the station", view([](zeRideView& v) { v.trainState = 3, v.piece = 1; }), kPi / 64, 40},
        {"before kind 76", view([](zeRideView& v) { v.piece = 1, v.kindNext = 76; }), 0.22439947724342346f, 40},
        {"before kind 73 while building",
         view([](zeRideView& v) { v.piece = 1, v.kindNext = 73, v.secondBuildingFlag = true; }), 0.22439947724342346f,
         40},
        {"before kind 73", view([](zeRideView& v) { v.piece = 1, v.kindNext = 73; }), kPi / 64, 25},
        {"before kind 61", view([](zeRideView& v) { v.piece = 1, v.kindNext = 61; }), kPi / 64, 40},
        {"building, running outside",
         view([](zeRideView& v) { v.realtimeBuilding = true, v.trainState = 3, v.followDistance = 70; }), kPi / 8, 70},
        {"building, running on a closed circuit",
         view([](zeRideView& v) { v.realtimeBuilding = true, v.trainState = 3, v.closedCircuit = true; }), kPi / 16,
         15},
        {"plain track outside", view([](zeRideView& v) { v.piece = 5; }), kPi / 16, 15},
        {"plain track in the station area", view([](zeRideView& v) { v.piece = 5, v.outside = false; }), kPi / 32, 40},
        {"on special track", view([](zeRideView& v) { v.piece = 5, v.kindHere = 49; }), kPi / 32, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zeChase::zeTarget t = zeChase::Targets(c.view);
        EXPECT_EQ(t.pitch, c.pitch);
        EXPECT_EQ(t.distance, c.distance);
    }
    EXPECT_TRUE(zeChase::Outside(false, 50, 50));
    EXPECT_FALSE(zeChase::Outside(true, 50, 50));
    EXPECT_TRUE(zeChase::Outside(true, 150, 50));
    EXPECT_TRUE(zeChase::Outside(true, 50, 10));
}

// Every frame moves 3 % of the gap but at least 0.003, never past the target, and arrives.
TEST(ChaseCamera, EasingNeverCrawlsAndAlwaysArrives) {
    struct Case {
        float start, target, firstStep;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.03f},    {40.0f, 15.0f, -0.75f}, {0.5f, 0.49f, -0.003f},
        {0.0f, 0.002f, 0.002f}, {100.0f, 100.0f, 0.0f}, {0.2f, 0.22439947724342346f, 0.003f},
        {15.0f, 120.0f, 3.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
        float value = c.start;
        int frames = 0;
        for (;; ++frames) {
            ASSERT_LT(frames, 5000);
            const zeChase::zeStep step = zeChase::Ease(value, c.target);
            if (frames == 0) {
                EXPECT_NEAR(step.value - value, c.firstStep, 1e-5f);
            }
            if (step.arrived) {
                EXPECT_EQ(step.value, c.target);
                break;
            }
            EXPECT_GE(std::fabs(step.value - value), 0.003f * 0.999f);
            EXPECT_LT(std::fabs(step.value - c.target), std::fabs(value - c.target));
            value = step.value;
        }
    }
}

// On the real game the chase camera of the current mode eases to the fast test ride's pitch and
// distance and the easing ends there; a slower train keeps it easing after arriving.
TEST_F(RideInput, ChaseCameraEasesToItsTargets) {
    inspect->Riding() = 1;
    g_TrackRide = 1;
    inspect->RequestedCameraMode() = inspect->CameraMode() = 1;
    Zelta::zeIControllerLinkedNode* chase = Chase(1);
    ASSERT_NE(chase, nullptr);
    for (const float speed : {60.0f, 30.0f}) {
        SCOPED_TRACE(speed);
        chase->SetDistance(15.0f);
        const Zelta::Vec3 angles = chase->GetOrbitAngles();
        chase->SetOrbitAngles(angles.x, 0.0f, angles.z);
        OnPiece(1, speed);
        inspect->RideCameraEase() = 1;
        float previous = chase->GetDistance();
        int frames = 0;
        for (; frames < 400 && inspect->RideCameraEase(); ++frames) {
            game->UpdateCoasterEditing();
            EXPECT_GT(chase->GetDistance(), previous - 1e-4f);
            previous = chase->GetDistance();
        }
        EXPECT_EQ(chase->GetOrbitAngles().y, kPi / 16);
        EXPECT_EQ(chase->GetDistance(), 100.0f);
        EXPECT_EQ(chase->GetOrbitAngles().x, angles.x);
        EXPECT_EQ(inspect->RideCameraEase(), speed > 50.0f ? 0 : 1);
        if (speed > 50.0f) {
            EXPECT_LT(frames, 400);
        }
    }
    inspect->RideCameraEase() = 0;
}

// Buttons 0 and 1 build forwards (2) and the other way (4) where the permit or the mode allows,
// else they only boost; button 2 in the editor drops the glider (3) and lets it go when released.
TEST_F(RideInput, BuildStatesFromThePadButtons) {
    struct Case {
        const char* name;
        std::int32_t mode;
        std::uint8_t building;
        std::vector<std::size_t> buttons;
        float permit;
        std::int32_t state;
        float boost;
        std::vector<std::string> indicator;
    };
    const std::vector<std::string> told{"building 1", "shown 1"};
    const Case cases[] = {
        {"Campaign, button 0 with permit", zeGame::kModeCampaign, 1, {0}, 1.0f, 2, 0.0f, told},
        {"Campaign, button 0 without", zeGame::kModeCampaign, 1, {0}, 0.0f, 0, 2.0f, {}},
        {"Campaign, button 1 with permit", zeGame::kModeCampaign, 1, {1}, 1.0f, 4, 0.0f, told},
        {"Campaign, button 1 without", zeGame::kModeCampaign, 1, {1}, 0.0f, 0, 2.0f, {}},
        {"FreeRide, button 0 below 500", zeGame::kModeFreeRide, 1, {0}, 0.0f, 2, 0.0f, {}},
        {"FreeRide, button 1", zeGame::kModeFreeRide, 1, {1}, 0.0f, 4, 0.0f, {}},
        {"Editor, button 2", zeGame::kModeEditor, 1, {2}, 0.0f, 3, 0.0f, {}},
        {"Campaign, button 2", zeGame::kModeCampaign, 1, {2}, 0.0f, 0, 0.0f, {}},
        {"Racing", zeGame::kModeRacing, 1, {0}, 1.0f, 0, 0.0f, {}},
        {"not building", zeGame::kModeCampaign, 0, {0}, 1.0f, 0, 0.0f, {}},
    };
    IndicatorSpy indicator;
    inspect->BuildIndicator() = &indicator;
    Zelta::zeIControllerGlider* glider = inspect->GliderController();
    ASSERT_NE(glider, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect->ApplicationMode() = c.mode;
        inspect->RealtimeBuilding() = c.building;
        inspect->BuildPermit() = c.permit;
        inspect->BuildState() = 0;
        inspect->BuildBoost() = 0.0f;
        indicator.calls.clear();
        Pad(c.buttons);
        game->UpdateCoasterEditing();
        EXPECT_EQ(inspect->BuildState(), c.state);
        EXPECT_EQ(inspect->BuildBoost(), c.boost);
        EXPECT_EQ(indicator.calls, c.indicator);
        EXPECT_EQ(glider->GetStraight(), c.state == 3);
        // Released, a building state ends; the dropped glider is let go.
        Pad({});
        game->UpdateCoasterEditing();
        EXPECT_EQ(inspect->BuildState(), 0);
        EXPECT_FALSE(glider->GetStraight());
    }
    // Without an indicator the state still changes.
    inspect->BuildIndicator() = nullptr;
    inspect->ApplicationMode() = zeGame::kModeCampaign;
    inspect->RealtimeBuilding() = 1;
    inspect->BuildPermit() = 1.0f;
    Pad({0});
    game->UpdateCoasterEditing();
    EXPECT_EQ(inspect->BuildState(), 2);
    inspect->RealtimeBuilding() = 0;
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// With the keyboard, Z steps the ride camera forwards once per press; pad button 6 steps it back.
TEST_F(RideInput, ZStepsTheCameraForwardAndButtonSixBack) {
    g_TrackRide = 1;
    inspect->RequestedCameraMode() = inspect->CameraMode() = 2;
    inspect->FollowDistance() = 100.0f;
    auto frame = [this](bool z) {
        if (z)
            frames->Frame(0.5f, 0.5f, false, {'Z'});
        else
            frames->Frame(0.5f, 0.5f, false);
        game->UpdateCoasterEditing();
        return inspect->CameraMode();
    };
    EXPECT_EQ(frame(true), 0);
    EXPECT_EQ(frame(true), 0) << "held, not pressed";
    EXPECT_EQ(frame(false), 0);
    EXPECT_EQ(frame(true), 1);
    Pad({6});
    game->UpdateCoasterEditing();
    EXPECT_EQ(inspect->CameraMode(), 0);
    Pad({6});
    game->UpdateCoasterEditing();
    EXPECT_EQ(inspect->CameraMode(), 2);
    EXPECT_EQ(inspect->FollowDistance(), 100.0f);
}

// In "Campaign" each Alt press flips the view toggle and paints the rail bridges red, then blue;
// buttons 9 and 8 in one frame flip twice. A test ride leaves them; in FreeRide and the editor a
// press inverts the glider's own flag while building.
TEST_F(RideInput, AltFlipsTheRailBridgeColourInCampaign) {
    inspect->ApplicationMode() = zeGame::kModeCampaign;
    for (const bool alt : {true, true, false, true}) {
        if (alt)
            frames->Frame(0.5f, 0.5f, false, {sys::input::VK_MENU});
        else
            frames->Frame(0.5f, 0.5f, false);
        game->UpdateCoasterEditing();
    }
    EXPECT_EQ(bridge.colours, (std::vector<Colour>{kRed, kBlue}));
    EXPECT_EQ(inspect->ViewToggle(), 0);

    bridge.colours.clear();
    Pad({8, 9});
    game->UpdateCoasterEditing();
    EXPECT_EQ(bridge.colours, (std::vector<Colour>{kRed, kBlue}));

    bridge.colours.clear();
    inspect->Riding() = 1;
    g_TrackRide = 1;
    Pad({8});
    game->UpdateCoasterEditing();
    EXPECT_TRUE(bridge.colours.empty());
    EXPECT_EQ(inspect->ViewToggle(), 0);
    inspect->Riding() = 0;

    auto* glider = dynamic_cast<Zelta::zeIController*>(inspect->GliderController());
    ASSERT_NE(glider, nullptr);
    for (const std::int32_t mode : {zeGame::kModeFreeRide, zeGame::kModeEditor}) {
        SCOPED_TRACE(mode);
        inspect->ApplicationMode() = mode;
        const bool before = glider->IsActive();
        inspect->RealtimeBuilding() = 0;
        Pad({8});
        game->UpdateCoasterEditing();
        EXPECT_EQ(glider->IsActive(), before);
        inspect->RealtimeBuilding() = 1;
        Pad({8, 9});
        game->UpdateCoasterEditing();
        EXPECT_EQ(glider->IsActive(), !before);
        EXPECT_TRUE(bridge.colours.empty());
    }
    inspect->RealtimeBuilding() = 0;
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

}  // namespace
