// The ride cameras: the five controllers and the first-person box, the glider, which car the
// cameras follow, the current coaster from the selection, and stepping the camera modes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Node.h"
#include "engine/core/Creator.h"
#include "engine/framework/ControllerFirstPerson.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/framework/DescControllerLinkedNode.h"
#include "engine/framework/InputManager.h"
#include "sys/math/Math.h"
#include "sys/os/ErrorSink.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::CarPart;
using traintest::RecordedBox;
using traintest::Vec3;

// Hands each descriptor to `seen`, then makes the real controller.
template <class T>
class SeeingCreator : public Zelta::zeICreator<Zelta::zeIProcess> {
public:
    explicit SeeingCreator(std::function<void(const Zelta::zeIParameters*)> seen) : m_Seen(std::move(seen)) {}
    Zelta::zeIProcess* Create(const Zelta::zeIParameters* descriptor) override {
        m_Seen(descriptor);
        return m_Real.Create(descriptor);
    }

private:
    std::function<void(const Zelta::zeIParameters*)> m_Seen;
    Zelta::zeProcessCreator<T> m_Real;
};

class RideCameras : public traintest::TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        if (HasFatalFailure()) return;
        // Before the input manager's own creators: the first one of a name is kept.
        root->RegisterCreator(L"zeControllerLinkedNode",
                              std::make_unique<SeeingCreator<Zelta::Input::zeControllerLinkedNode>>(
                                  [this](const Zelta::zeIParameters* d) {
                                      linked.push_back(*dynamic_cast<const Zelta::zeDescControllerLinkedNode*>(d));
                                  }));
        input = Zelta::Input::GetInputManager();
        input->Init();
        physics.boxes.clear();
        game->CreateGliderController();
        game->CreateRideCameras();
        ASSERT_EQ(game->GetRideControllers().size(), 5u);
    }
    void TearDown() override {
        // The game lets go of its controllers before the input manager deletes them.
        inspect.reset();
        if (game) root->DeleteProcess(game, 0);
        game = nullptr;
        if (input) input->Shutdown();
        TrainTest::TearDown();
    }
    Zelta::zeIControllerLinkedNode* Linked(std::size_t c) {
        return dynamic_cast<Zelta::zeIControllerLinkedNode*>(game->GetRideControllers().at(c));
    }
    zeGame::zeTrain* TrainOf(const std::vector<CarPart>& parts) {
        game->BuildTrain({Model(L"Car", parts)});
        return inspect->Coasters()[static_cast<std::size_t>(inspect->CurrentCoaster())]->m_TrainList.back();
    }

    Zelta::Input::zeInputManager* input = nullptr;
    std::vector<Zelta::zeDescControllerLinkedNode> linked;
};

// The four linked-node controllers as made, and the values set on them afterwards.
TEST_F(RideCameras, LinkedNodeControllers) {
    struct Case {
        const wchar_t* name;
        int mode;
        Vec3 offset, angles;
        float distance;
        int padSteering;
        Vec3 weights;
    };
    const Case cases[] = {
        {L"Coaster Controller Locked Camera", 0, {0, 4, -0.5f}, {0, 0, 0}, 20, 1, {1, 1, 1}},
        {L"Coaster Controller Locked Target", 1, {0, 4, 0}, {2.3561945f, 0.19634955f, 0}, 20, 1, {1, 1, 1}},
        {L"Coaster Controller Locked Target 3rd", 1, {0, 4, 0}, {0, 0.3926991f, 0}, 50, 0, {1, 0, 0}},
        {L"Editor Controller Locked Target", 1, {0, 0, 0}, {0, 0.7853982f, 0}, 400, 1, {1, 1, 1}},
    };
    ASSERT_EQ(linked.size(), 4u);
    for (std::size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const Case& e = cases[c];
        const Zelta::zeDescControllerLinkedNode& made = linked[c];
        EXPECT_EQ(made.m_Name, e.name);
        EXPECT_EQ(game->GetRideControllers()[c]->GetName(), e.name);
        EXPECT_EQ(made.m_PadIndex, 0);
        EXPECT_EQ(made.m_FollowKind, e.mode);
        EXPECT_EQ(made.m_Node, game->GetDummyNode());
        EXPECT_EQ(made.m_Offset, e.offset);
        EXPECT_EQ(made.m_Angles, e.angles);
        EXPECT_EQ(made.m_HeightSource, game->GetTerrain());
        EXPECT_EQ(Linked(c)->GetDistance(), e.distance);
        EXPECT_EQ(dynamic_cast<Zelta::Input::zeControllerLinkedNode*>(Linked(c))->GetMode(), e.padSteering);
        EXPECT_EQ(Linked(c)->GetAngleFollow(), e.weights);
    }
}

// The first-person controller rides its own box, which waits disabled at (70, 70, 0) and never
// falls asleep; it picks in the game's world. The glider flies its own node.
TEST_F(RideCameras, FirstPersonBoxAndGlider) {
    ASSERT_EQ(physics.boxes.size(), 1u);
    const RecordedBox& box = *physics.boxes[0];
    EXPECT_EQ(game->GetFirstPersonBox(), &box);
    EXPECT_EQ(box.name, L"First Person PhysicsBox ");
    EXPECT_EQ(box.size, Vec3(2, 6, 2));
    EXPECT_EQ(box.mass, 1.0f);
    EXPECT_EQ(box.dynamic, 1);
    EXPECT_EQ(box.linked, nullptr);
    EXPECT_EQ(box.position, Vec3(70, 70, 0));
    EXPECT_EQ(box.enabled, 0);
    EXPECT_EQ(box.autoDisable, 0);
    Zelta::zeIController* firstPerson = game->GetRideControllers()[4];
    ASSERT_NE(firstPerson, nullptr);
    EXPECT_EQ(firstPerson->GetName(), L"First Person Controller");
    EXPECT_EQ(firstPerson->GetPickEventManager(), game->GetWorldEvents());

    ASSERT_NE(game->GetGliderNode(), nullptr);
    EXPECT_EQ(game->GetGliderNode()->GetName(), L"Glider");
    auto* glider = dynamic_cast<Zelta::zeIControllerGlider*>(input->FindController(L"Controller Glider"));
    ASSERT_NE(glider, nullptr);
    EXPECT_EQ(glider->GetGliderNode(), game->GetGliderNode());
}

// Controllers 0 to 2 follow the train's first plain part (else its first part), controller 3
// the first piece's normal marker; an index past the coasters is clamped; without a train, or
// without a coaster and a rig, the cameras stay.
TEST_F(RideCameras, AttachFollowsTheFirstPlainPart) {
    struct Case {
        const char* name;
        std::vector<CarPart> parts;
        std::size_t followed;
    };
    const Case cases[] = {
        {"wheel in front", {CarPart{{0, 0, 3}, 4}, CarPart{{0, 0, 2}, 0}, CarPart{{0, 0, 1}, 0}}, 1},
        {"frame and seat", {CarPart{{0, 0, 3}, 1}, CarPart{{0, 0, 2}, 2}}, 0},
        {"no plain part", {CarPart{{0, 0, 3}, 8}, CarPart{{0, 0, 2}, 5}}, 0},
    };
    Zelta::zeIInstance* marker = coaster->m_TrackPieceList[0]->m_Markers[zeGame::kMarkerNormal];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->RemoveTrains(0);
        zeGame::zeTrain* train = TrainOf(c.parts);
        inspect->CurrentCoaster() = 7;
        game->AttachRideCameras();
        EXPECT_EQ(inspect->CurrentCoaster(), 0);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(Linked(k)->GetLinkedNode(), train->m_Parts[c.followed]->m_Element);
        EXPECT_EQ(Linked(3)->GetLinkedNode(), marker);
    }
    // A coaster without a train changes nothing.
    game->RemoveTrains(0);
    Zelta::zeINode* before = Linked(0)->GetLinkedNode();
    game->AttachRideCameras();
    EXPECT_EQ(Linked(0)->GetLinkedNode(), before);
    // Without any coaster, and no rig to follow, the cameras stay as they are too.
    zeGame::zeCoaster* kept = inspect->Coasters()[0];
    inspect->Coasters().clear();
    game->AttachRideCameras();
    EXPECT_EQ(inspect->CurrentCoaster(), -1);
    EXPECT_EQ(Linked(0)->GetLinkedNode(), before);
    inspect->Coasters().push_back(kept);
}

// The earlier of two selected coasters becomes current and the cameras follow its train; with
// none selected nothing changes.
TEST_F(RideCameras, SelectedCoasterBecomesCurrent) {
    Ride(1, 300.0f);
    Ride(1, 600.0f);
    inspect->CurrentCoaster() = 1;
    zeGame::zeTrain* train = TrainOf({CarPart{}});
    inspect->CurrentCoaster() = 0;
    EXPECT_EQ(game->MakeSelectedCoasterCurrent(), nullptr);
    EXPECT_EQ(inspect->CurrentCoaster(), 0);
    inspect->Coasters()[1]->m_MarkerState = 1;
    inspect->Coasters()[2]->m_MarkerState = 1;
    EXPECT_EQ(game->MakeSelectedCoasterCurrent(), inspect->Coasters()[1]);
    EXPECT_EQ(inspect->CurrentCoaster(), 1);
    EXPECT_EQ(Linked(0)->GetLinkedNode(), train->m_Parts[0]->m_Element);
}

// Stepping the camera modes: the sequences of both ride kinds, forwards and backwards; the ride
// camera is current; while the editor is active nothing steps.
TEST_F(RideCameras, CycleCameraModeSequences) {
    struct Step {
        std::int32_t mode;
        float distance;
    };
    struct Case {
        const char* name;
        std::int32_t trackRide;
        bool backwards;
        Step start;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"track ride forwards", 1, false, {2, 100}, {{0, 100}, {1, 100}, {0, 100}}},
        {"track ride backwards", 1, true, {0, 100}, {{2, 100}, {2, 50}, {0, 50}, {2, 100}}},
        {"construction forwards", 0, false, {0, 100}, {{2, 50}, {2, 100}, {0, 100}, {2, 50}}},
        {"construction backwards", 0, true, {0, 100}, {{2, 100}, {2, 50}, {0, 50}}},
    };
    auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance();
    ASSERT_NE(cameras, nullptr);
    inspect->EditorActive() = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_TrackRide = c.trackRide;
        inspect->RequestedCameraMode() = c.start.mode;
        inspect->FollowDistance() = c.start.distance;
        for (const Step& s : c.steps) {
            cameras->SetCurrentCamera(game->GetEditorCamera());
            game->CycleCameraMode(c.backwards);
            EXPECT_EQ(inspect->CameraMode(), s.mode);
            EXPECT_EQ(inspect->RequestedCameraMode(), s.mode);
            EXPECT_EQ(inspect->FollowDistance(), s.distance);
            EXPECT_EQ(cameras->GetCurrentCamera(), game->GetRideCamera());
        }
    }
    inspect->EditorActive() = 1;
    inspect->RequestedCameraMode() = inspect->CameraMode() = 1;
    game->CycleCameraMode(false);
    EXPECT_EQ(inspect->CameraMode(), 1);
    inspect->EditorActive() = 0;
}

// Every frame the controller of the current camera mode, and only it, moves the current camera:
// the ride modes bring it to the train they follow; without a mode it stays.
TEST_F(RideCameras, TheCurrentModesControllerMovesTheCameraEachFrame) {
    inspect->EditingEnabled() = 0;
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    Zelta::zeICamera* camera = cameras->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    Zelta::zeINode* car = root->CreateNode(L"Followed Car");
    ASSERT_NE(car, nullptr);
    car->SetPosition(100.0f, 200.0f, 300.0f);
    for (std::size_t c = 0; c < 3; ++c) Linked(c)->SetLinkedNode(car);
    const Zelta::Vec3 away(-5000.0f, 500.0f, -5000.0f);
    struct Case {
        std::int32_t mode;
        bool follows;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{-1, false}, Case{5, false}}) {
        SCOPED_TRACE(c.mode);
        camera->SetPosition(away.x, away.y, away.z);
        inspect->CameraMode() = c.mode;
        EXPECT_EQ(game->UpdateCameraFollow(), 1);
        const float fromCar = sys::math::Vec3Length(camera->GetPosition() - car->GetPosition());
        if (c.follows)
            EXPECT_LT(fromCar, 60.0f);
        else
            EXPECT_EQ(camera->GetPosition(), away);
        EXPECT_EQ(inspect->CameraMode(), c.mode);
    }
}

}  // namespace

namespace {

// The editor's ride commands: 1 starts and stops the test ride, 0 the construction ride (only
// with a pad and on an unfinished coaster), 2 and 3 stop, 4 steps the camera although the editor
// is active; every stop, asked for or not, gives the view back to the editor camera.
class EditorRideCommands : public RideCameras {
protected:
    void SetUp() override {
        RideCameras::SetUp();
        if (HasFatalFailure()) return;
        sys::os::SetErrorSink(&sink);
        cameras = Zelta::Camera::zeCameraManager::PeekInstance();
        ASSERT_NE(cameras, nullptr);
        cameras->SetCurrentCamera(game->GetEditorCamera());
        inspect->CameraMode() = inspect->SavedCameraMode() = -1;
        inspect->EditorActive() = 1;
    }
    void TearDown() override {
        sys::os::SetErrorSink(nullptr);
        RideCameras::TearDown();
    }
    void ExpectEditing() {
        EXPECT_EQ(inspect->Riding(), 0);
        EXPECT_EQ(inspect->CameraMode(), -1);
        EXPECT_EQ(cameras->GetCurrentCamera(), game->GetEditorCamera());
    }
    sys::os::RecordingErrorSink sink;
    Zelta::Camera::zeCameraManager* cameras = nullptr;
};

TEST_F(EditorRideCommands, TestRideStartsStepsItsCameraAndStops) {
    TrainOf({CarPart{{0, 0, 2}, 1}, CarPart{{0, 0, 1}, 0}});
    for (std::intptr_t stop : {1, 2, 3}) {
        SCOPED_TRACE(stop);
        game->OnEditorCommand(1);
        EXPECT_EQ(inspect->Riding(), 1);
        EXPECT_EQ(g_TrackRide, 1);
        EXPECT_EQ(g_CurrentCoasterOnly, 0);
        EXPECT_EQ(inspect->CameraMode(), 0);
        EXPECT_EQ(cameras->GetCurrentCamera(), game->GetRideCamera());
        game->OnEditorCommand(4);
        EXPECT_EQ(inspect->CameraMode(), 1);
        game->OnEditorCommand(4);
        EXPECT_EQ(inspect->CameraMode(), 0);
        game->OnEditorCommand(stop);
        ExpectEditing();
    }
    EXPECT_TRUE(sink.messages.empty());
    // Stepping while nothing is ridden changes nothing.
    game->OnEditorCommand(4);
    ExpectEditing();
}

TEST_F(EditorRideCommands, ConstructionRideNeedsAPadAndAnUnfinishedCoaster) {
    TrainOf({CarPart{{0, 0, 2}, 1}});
    struct Case {
        const char* name;
        std::uint8_t pad, closed;
        const wchar_t* message;  // null: the ride starts
    };
    const Case cases[] = {
        {"no pad", 0, 0, L"Realtime track construction can only be used with a dual thumbstick controller"},
        {"closed circuit", 1, 1, L"Freeride mode is for unfinished coasters only"},
        {"pad, open coaster", 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.messages.clear();
        inspect->GamepadPresent() = c.pad;
        coaster->m_ClosedCircuit = c.closed;
        game->OnEditorCommand(0);
        if (c.message) {
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0].text, c.message);
            ExpectEditing();
            continue;
        }
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(inspect->Riding(), 1);
        EXPECT_EQ(g_TrackRide, 0);
        EXPECT_EQ(g_CurrentCoasterOnly, 1);
        EXPECT_EQ(inspect->CameraMode(), 2);
        EXPECT_EQ(cameras->GetCurrentCamera(), game->GetRideCamera());
        game->OnEditorCommand(0);
        ExpectEditing();
    }
    coaster->m_ClosedCircuit = 0;
    inspect->GamepadPresent() = 0;
}

TEST_F(EditorRideCommands, NothingToRideIsSaidAndChangesNothing) {
    game->RemoveTrains(0);
    game->OnEditorCommand(1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"There is no train to ride. Place a coaster from the Train Library first.");
    ExpectEditing();
}

TEST_F(EditorRideCommands, ARideThatEndsByItselfGivesTheViewBack) {
    TrainOf({CarPart{{0, 0, 2}, 1}});
    game->OnEditorCommand(1);
    ASSERT_EQ(inspect->Riding(), 1);
    game->BuildTrain({Model(L"Rebuilt", {CarPart{}})});  // a rebuilt train ends the ride
    EXPECT_EQ(inspect->Riding(), 0);
    game->UpdateCoasterEditing();
    ExpectEditing();
}

// Walking is no ride: it clears both ride switches and carries the walker's body, which rests
// again when walking ends. Moving to the selection hands its distance to the editor's orbit.
TEST_F(EditorRideCommands, WalkingAndMovingToTheSelection) {
    const RecordedBox& walker = *physics.boxes.at(0);
    g_TrackRide = 1;
    g_CurrentCoasterOnly = 1;
    game->OnEditorCommand(6);
    EXPECT_EQ(inspect->InPark(), 1);
    EXPECT_EQ(g_TrackRide, 0);
    EXPECT_EQ(g_CurrentCoasterOnly, 0);
    EXPECT_EQ(walker.enabled, 1);
    game->OnEditorCommand(6);
    EXPECT_EQ(inspect->InPark(), 0);
    EXPECT_EQ(walker.enabled, 0);
    ExpectEditing();

    Linked(3)->SetDistance(400.0f);
    coaster->m_SelectTrackPieceList.push_back(coaster->m_TrackPieceList[0]);
    game->OnEditorCommand(7);
    EXPECT_EQ(Linked(3)->GetDistance(), 200.0f);
    coaster->m_SelectTrackPieceList.clear();
}

}  // namespace
