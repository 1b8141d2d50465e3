// Editing in the view, driven frame by frame: keys, cursor and buttons on the scripted input, read
// into pad 0 by the real input manager, the started editor game's own handlers, and questions
// answered by script.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <initializer_list>
#include <optional>
#include <numbers>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/InputManagerPlatform.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/gui/Page.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/terrain/Terrain.h"
#include "game/bridge/EditorBridge.h"
#include "game/editing/SceneItemSelection.h"
#include "game/ride/Train.h"
#include "game/track/SupportPiece.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "tests/game/BridgeFixture.h"
#include "tests/game/CountingMesh.h"
#include "tests/game/ScriptedFrames.h"

namespace {

using bridgetest::NodeSetup;
using Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;
namespace vk = sys::input;


// Each axis is compared on its own, so a failure names the axis that is off. A tolerance of 0 asks
// for equal values, which the ride camera test uses to show that the camera did not move at all.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A level ground at `height` the cursor ray meets wherever it points down.
class LevelTerrain : public Zelta::zeITerrain {
public:
    // The caller's result is reset first, so a miss never leaves an old hit in it. Level and
    // rising rays are turned away before the division by dy, and so are rays that start below the
    // ground. From y 300 to y -100 over ground at 20, dy is -400 and t is 0.7; a t above 1 means
    // that the segment ends before it reaches the ground.
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay& ray) override {
        *result = Zelta::zePickResult{};
        const float dy = ray.end.y - ray.start.y;
        if (dy >= 0.0f || ray.start.y < height) return result;
        const float t = (height - ray.start.y) / dy;
        if (t > 1.0f) return result;
        result->hit = 1;
        result->position = ray.start + (ray.end - ray.start) * t;
        return result;
    }
    // The height is the same at any place, so the coordinates are ignored, and the remaining
    // outputs are left as the caller set them.
    int GetHeightAt(float* h, float*, float, float, Vec3*) override {
        *h = height;
        return 1;
    }
    float height = 20.0f;
};

// The main frame's answers that view editing asks for.
class ViewEditorSpy : public spies::EditorServicesSpy {
public:
    bool ArePathPanesVisible() override { return pathPanesVisible; }
    void ShowPathTools() override { ++pathToolsShown; }
    bool IsPathObjectPaneVisible() override { return pathObjectPaneVisible; }
    void DeleteSelectedPathObjectEntry() override { ++pathObjectEntriesDeleted; }
    bool pathObjectPaneVisible = false;
    int pathObjectEntriesDeleted = 0;
    // The lock lives in toolState, the same object the tool windows are pointed at in SetUp, so a
    // test can compare the palette's value with the inspector's. The new state is returned, not
    // the old one.
    std::uint8_t FlipSelectionLock() override {
        toolState.lock = toolState.lock ? 0 : 1;
        return static_cast<std::uint8_t>(toolState.lock);
    }
    void UseArrowCursor() override { ++arrowCursors; }
    // The size is fixed because the edge-scrolling test counts in pixels: with a width of 1000, x
    // = 1100 is 100 past the right edge and x = 1300 is 300 past it.
    void GetMonitorSize(std::int32_t& width, std::int32_t& height) override {
        width = 1000;
        height = 800;
    }
    bool IsMainWindowMaximised() override { return maximised; }
    bool maximised = false;
    KeyboardFocus GetKeyboardFocus() override { return focus; }
    // Taking the focus also changes what GetKeyboardFocus answers from then on, so code that asks
    // again after FocusView sees the view as the owner of the keyboard.
    void FocusView() override {
        ++viewFocused;
        focus = KeyboardFocus::View;
    }
    bool pathPanesVisible = false;
    int pathToolsShown = 0, arrowCursors = 0, viewFocused = 0;
    KeyboardFocus focus = KeyboardFocus::View;
};

class ViewEditing : public bridgetest::BridgeTest {
protected:
    // The base set-up comes first because the rest changes what it made: this spy is registered as
    // the editor services and gets the tool windows, and both share one toolState. The globals are
    // reset because tests here write to them. The frames come before the camera is placed, and the
    // sink is emptied last so that message counts start at zero.
    void SetUp() override {
        BridgeTest::SetUp();
        // The scripts edit the fixture's scene, whatever table the game's start left current.
        Zelta::g_SceneTable = &table;
        Zelta::zeServiceSlot<zeIEditorServices>::Register(&view);
        view.toolWindows = &tools;
        view.builderTools = &builder;
        tools.choices = &view.toolState;
        Zelta::g_AppActive = 1;
        g_TextInputActive = 0;
        g_MouseOutsideView = 0;
        Zelta::WheelDelta = 0;
        Zelta::g_Options = Zelta::EditorOptions{};
        frames.emplace();
        inputManager = frames->manager;
        camera = game->GetEditorCamera();
        // A fatal failure in SetUp keeps Google Test from running the test body, so the tests can
        // use the camera without checking it again.
        ASSERT_NE(camera, nullptr);
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        // With all angles zero the camera looks along +z with +x to its right. From 500 in front
        // of the origin at height 100, the centre of the view falls on the start of a path made by
        // AddPath.
        Look(Vec3(0, 100, -500), Vec3(0, 0, 0));
        inspect->EditingEnabled() = 1;
        // One frame counts as one whole time step, so the speeds and steps expected below need no
        // scaling by frame time.
        root->SetFrameFactor(1.0f);
        sink.Clear();
    }
    // The scripted frames go before the base fixture takes down the rest, the reverse of the order
    // in SetUp. The globals are put back because they outlive the fixture and would reach the next
    // test.
    void TearDown() override {
        frames.reset();
        g_MouseOutsideView = 0;
        Zelta::WheelDelta = 0;
        BridgeTest::TearDown();
    }

    // The angles are taken by value because SetRotation wants a pointer: this gives it an object
    // to point at even when the caller passes a temporary. The second angle is the pitch, and a
    // positive one looks down.
    void Look(const Vec3& at, Vec3 angles) {
        camera->SetPosition(at.x, at.y, at.z);
        camera->SetRotation(&angles);
    }
    // One frame's input: the cursor, the left button and exactly these keys.
    void Input(float x, float y, bool left, std::initializer_list<int> keys = {}) { frames->Frame(x, y, left, keys); }
    // A path of three pieces along +x at height 100, nodes 100 apart, its start at the origin;
    // piece nodes bound to the terrain as `binding` says and their start points on their markers.
    zeCoaster* AddPath(std::int32_t binding = 1, float z = 0.0f) {
        zeCoaster* path =
            AddCoaster(Vec3(0, 100, z),
                       {NodeSetup{Vec3(100, 100, z)}, NodeSetup{Vec3(200, 100, z)}, NodeSetup{Vec3(300, 100, z)}}, -1);
        // The fresh pieces are given the binding the caller wants, and their start points are set
        // to the marker positions. The drag tests check both places, so the two have to agree
        // before the first step.
        for (zeTrackPiece* piece : path->m_TrackPieceList) {
            piece->m_TerrainBinding = binding;
            piece->m_StartPoint = piece->m_Markers[zeGame::kMarkerNormal]->GetPosition();
        }
        return path;
    }
    static Vec3 NodeOf(const zeTrackPiece* piece) { return piece->m_Markers[zeGame::kMarkerNormal]->GetPosition(); }
    static Vec3 StartOf(const zeCoaster* coaster) {
        return coaster->m_StartMarkers[zeGame::kMarkerNormal]->GetPosition();
    }

    ViewEditorSpy view;
    std::optional<viewtest::ScriptedFrames> frames;
    Zelta::Input::zeInputManager* inputManager = nullptr;
    Zelta::zeICamera* camera = nullptr;
};

// ---- Dragging nodes ----------------------------------------------------------------------------

// The press frame moves nothing; each later frame moves the selected node by 300 × the cursor step
// along the camera's flat axes, and Shift changes only the height; release ends the drag.
TEST_F(ViewEditing, DraggingAPathNodeFollowsTheCursorStep) {
    zeCoaster* path = AddPath();
    zeTrackPiece* node = path->m_TrackPieceList[1];
    game->SelectTrackPiece(node, 1, 1);
    // The rows are consecutive frames of one drag, so each expected position builds on the one
    // before: 0.1 of the cursor range is 0.1 * 300 = 30 units. In the Shift row the cursor also
    // moves 0.1 to the right, which must not show in x. Once set, the lifted flag survives the
    // release and the next press.
    const struct {
        const char* what;
        float x, y;
        bool left;
        std::initializer_list<int> keys;
        Vec3 expected;
        std::uint8_t lifted;
    } frames[] = {
        {"the press frame moves nothing", 0.5f, 0.5f, true, {}, {200, 100, 0}, 0},
        {"right by 0.1: 30 to the camera's right", 0.6f, 0.5f, true, {}, {230, 100, 0}, 0},
        {"up by 0.1: 30 forwards", 0.6f, 0.4f, true, {}, {230, 100, 30}, 0},
        {"Shift: up by 0.1 raises", 0.7f, 0.3f, true, {vk::VK_SHIFT}, {230, 130, 30}, 1},
        {"released", 0.9f, 0.9f, false, {}, {230, 130, 30}, 1},
        {"a new press frame moves nothing", 0.2f, 0.2f, true, {}, {230, 130, 30}, 1},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        Input(f.x, f.y, f.left, f.keys);
        EXPECT_EQ(game->UpdatePieceManipulation(), 1);
        ExpectNear(NodeOf(node), f.expected);
        ExpectNear(node->m_StartPoint, f.expected);
        EXPECT_EQ(node->m_Lifted, f.lifted);
        // All the node's markers have to travel together, whichever of them is visible, or
        // switching the shown marker would make the node jump.
        for (Zelta::zeIInstance* marker : node->m_Markers) ExpectNear(marker->GetPosition(), f.expected);
    }
    ExpectNear(NodeOf(path->m_TrackPieceList[0]), Vec3(100, 100, 0));
    ExpectNear(NodeOf(path->m_TrackPieceList[2]), Vec3(300, 100, 0));
    // The new press has stored its cursor position, from which the next step would be measured.
    // The jump from 0.9 to 0.2 is therefore never taken as a step.
    EXPECT_EQ(inspect->PieceCursor().x, 0.2f);
}

// Terrain binding, limits, slope and the grid, each on one step of one node.
TEST_F(ViewEditing, DraggedNodesKeepTheirLimits) {
    // The inspector gets plain pointers to these two locals, which is why both pointers are set
    // back to null after the loop, before the objects go out of scope.
    Zelta::Water::zeWaterData water;
    LevelTerrain ground;
    // Half the view with Shift asks for a rise of 0.5 * 300 = 150. Over the 100 to the node
    // before, binding 2 allows about 17.6 of it and binding 1 about 36.4; from 480 even that
    // passes 500 and is cut there. In the grid row 0.04 * 300 = 12 gives the raw 212, which stays
    // in the start point while the marker shows 210.
    const struct {
        const char* what;
        std::int32_t binding;
        bool terrain, water, grid, shift;
        float startY, dx, dy;
        Vec3 expected, startPoint;
    } cases[] = {
        {"binding 0 sticks at terrain + 1 (no terrain: 60 + 1)",
         0,
         false,
         false,
         false,
         false,
         100,
         0.1f,
         0,
         {230, 61, 0},
         {230, 61, 0}},
        {"binding 1 follows the ground delta",
         1,
         true,
         false,
         false,
         false,
         100,
         0.0f,
         -0.0001f,
         {200, 100, 0},
         {200, 100, 0}},
        {"binding 2 climbs at most 10 degrees",
         2,
         false,
         false,
         false,
         true,
         100,
         0,
         -0.5f,
         {200, 100 + 100 * std::tan(10 / 57.2957763671875f), 0},
         {200, 100 + 100 * std::tan(10 / 57.2957763671875f), 0}},
        {"binding 1 climbs at most 20 degrees",
         1,
         false,
         false,
         false,
         true,
         100,
         0,
         -0.5f,
         {200, 100 + 100 * std::tan(20 / 57.2957763671875f), 0},
         {200, 100 + 100 * std::tan(20 / 57.2957763671875f), 0}},
        {"never above 500", 1, false, false, false, true, 480, 0, -0.5f, {200, 500, 0}, {200, 500, 0}},
        {"water + 3", 1, false, true, false, false, 10, 0.1f, 0, {230, 53, 0}, {230, 53, 0}},
        {"the grid shows the snapped node, the drag keeps the raw point",
         1,
         false,
         false,
         true,
         false,
         100,
         0.04f,
         0,
         {210, 100, 0},
         {212, 100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zeCoaster* path = AddPath(c.binding);
        for (zeTrackPiece* piece : path->m_TrackPieceList) {
            const Vec3 at = NodeOf(piece);
            for (Zelta::zeIInstance* marker : piece->m_Markers) marker->SetPosition(at.x, c.startY, at.z);
            piece->m_StartPoint = Vec3(at.x, c.startY, at.z);
            // The first node of a segment lies where the piece before it ends, 100 to the left. It
            // has to move to the case's height as well, otherwise the slope would be measured
            // against the old height of 100.
            if (Zelta::Spline::zeISplineNode* n = piece->m_SegmentSpline->GetNode(0))
                n->SetPosition(at.x - 100, c.startY, at.z);
        }
        zeTrackPiece* node = path->m_TrackPieceList[1];
        // Each case adds one more path and the earlier ones stay in the scene, so the newest, at
        // the last index, is made current.
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        game->SelectTrackPiece(node, 1, 1);
        water.m_Enabled = c.water ? 1 : 0;
        water.m_HeightLevel = 50.0f;
        inspect->Water() = c.water ? &water : nullptr;
        inspect->Terrain() = c.terrain ? &ground : nullptr;
        inspect->SnapFlags()[0] = c.grid ? 1 : 0;
        // Only the terrain case tilts the camera down, by 0.5: a level centre ray would never meet
        // the ground, and there the node follows the point under the cursor.
        Look(Vec3(0, 300, -500), Vec3(0, c.terrain ? 0.5f : 0.0f, 0));
        Input(0.5f, 0.5f, true);
        game->UpdatePieceManipulation();
        Input(0.5f + c.dx, 0.5f + c.dy, true,
              c.shift ? std::initializer_list<int>{vk::VK_SHIFT} : std::initializer_list<int>{});
        game->UpdatePieceManipulation();
        // This case ignores its expected columns, since the distance depends on where the two rays
        // meet the ground. The cursor went up by 0.0001, so the ground point moved away from the
        // camera and z grows, while the height stays at 100 because the ground is level.
        if (c.terrain) {
            // The ground point under the cursor moved a little forwards; the node moved with it.
            EXPECT_GT(NodeOf(node).z, 0.0f);
            EXPECT_NEAR(NodeOf(node).y, 100.0f, 1e-3f);
        } else {
            ExpectNear(NodeOf(node), c.expected);
            ExpectNear(node->m_StartPoint, c.startPoint);
        }
        // The release ends the drag and the cleared selection lets go of this path, so the next
        // case starts with a real press frame and only its own node selected.
        Input(0.5f, 0.5f, false);
        game->UpdatePieceManipulation();
        game->SelectTrackPiece(nullptr, 1, 1);
    }
    inspect->Water() = nullptr;
    inspect->Terrain() = nullptr;
}

// A dragged piece node sets the handles of its segment to half the chord from the node before:
// on a path at every step; on a ride only for link (kind 2) and library (kind 3) pieces, and only
// on their first step. Such a piece after the node takes the chord to it for its own handles.
TEST_F(ViewEditing, DraggedNodesSetTheirHandlesFromTheChord) {
    // The first three lengths belong to the dragged node's own segment and the last two to the
    // segment after it. Together they show whether the change stayed with the dragged piece or
    // also reached the next one.
    struct Handles {
        float out0, in1, out1, nextOut0, nextIn1;
    };
    struct Case {
        const char* what;
        std::int32_t style, kind, nextKind;
        Handles first, second;  // after a step of 30 to the right, and after another
    };
    // The node goes from x = 200 to 230 and then to 260. The chord from the node at 100 is first
    // 130 and then 160, half of which is 65 and 80. The chord to the node at 300 is first 70 and
    // then 40, which gives 35 and 20. The ride rows keep their first values on the second step.
    // Style 0 makes a ride and -1 a path.
    const Case cases[] = {
        {"a ride's plain piece keeps its handles", 0, 0, 0, {20, 30, 0, 20, 30}, {20, 30, 0, 20, 30}},
        {"a ride's link piece follows the chord once", 0, 2, 0, {65, 65, 0, 20, 30}, {65, 65, 0, 20, 30}},
        {"a ride's library piece takes a link piece along", 0, 3, 2, {65, 65, 35, 35, 35}, {65, 65, 35, 35, 35}},
        {"a path follows the chord at every step", -1, 0, 0, {65, 65, 0, 20, 30}, {80, 80, 0, 20, 30}},
        {"a path takes a library piece along", -1, 0, 3, {65, 65, 35, 35, 35}, {80, 80, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zeCoaster* coaster = AddCoaster(
            Vec3(0, 50, 0), {NodeSetup{Vec3(100, 50, 0)}, NodeSetup{Vec3(200, 50, 0)}, NodeSetup{Vec3(300, 50, 0)}},
            c.style);
        auto& track = coaster->m_TrackPieceList;
        // Binding 1 keeps the nodes at height 50. Binding 0 would put the dragged one on 61, as
        // the limits test shows, and the chords would no longer be level.
        for (zeTrackPiece* piece : track) piece->m_TerrainBinding = 1;
        track[1]->m_Kind = c.kind;
        track[2]->m_Kind = c.nextKind;
        game->SelectTrackPiece(track[1], 1, 1);
        // The lengths are read from the splines at each call, so the same helper can look at them
        // after the first and after the second step.
        auto handles = [&] {
            Zelta::Spline::zeISpline* own = track[1]->m_SegmentSpline;
            Zelta::Spline::zeISpline* next = track[2]->m_SegmentSpline;
            return Handles{own->GetNode(0)->GetOutHandleLength(), own->GetNode(1)->GetInHandleLength(),
                           own->GetNode(1)->GetOutHandleLength(), next->GetNode(0)->GetOutHandleLength(),
                           next->GetNode(1)->GetInHandleLength()};
        };
        auto expectHandles = [&](const Handles& h) {
            const Handles now = handles();
            EXPECT_NEAR(now.out0, h.out0, 1e-3f);
            EXPECT_NEAR(now.in1, h.in1, 1e-3f);
            EXPECT_NEAR(now.out1, h.out1, 1e-3f);
            EXPECT_NEAR(now.nextOut0, h.nextOut0, 1e-3f);
            EXPECT_NEAR(now.nextIn1, h.nextIn1, 1e-3f);
        };
        Input(0.5f, 0.5f, true);
        game->UpdatePieceManipulation();
        Input(0.6f, 0.5f, true);
        game->UpdatePieceManipulation();
        ExpectNear(NodeOf(track[1]), Vec3(230, 50, 0));
        expectHandles(c.first);
        Input(0.7f, 0.5f, true);
        game->UpdatePieceManipulation();
        ExpectNear(NodeOf(track[1]), Vec3(260, 50, 0));
        expectHandles(c.second);
        Input(0.7f, 0.5f, false);
        game->UpdatePieceManipulation();
        game->SelectTrackPiece(nullptr, 1, 1);
    }
}

// Dragging a selected start node moves every node by the same step; each is limited on its own.
TEST_F(ViewEditing, DraggingTheStartNodeMovesTheWholeCoaster) {
    zeCoaster* ride = AddRide(3);
    // The third node is raised to 495 so that the step of 0.05 * 300 = 15 would take it to 510. It
    // stops at 500 while the start and the first node rise the full 15, from 50 to 65: one node at
    // its limit does not hold the others back.
    ride->m_TrackPieceList[2]->m_Markers[zeGame::kMarkerNormal]->SetPosition(300, 495, 0);
    for (zeTrackPiece* piece : ride->m_TrackPieceList) piece->m_TerrainBinding = 1;
    view.toolState.terrainBinding = 1;
    // The start node has no piece of its own, so its selection is the marker state of the coaster
    // itself.
    ride->m_MarkerState = 1;
    Input(0.5f, 0.5f, true);
    game->UpdatePieceManipulation();
    Input(0.5f, 0.45f, true, {vk::VK_SHIFT});  // up by 0.05: 15 higher
    game->UpdatePieceManipulation();
    ExpectNear(StartOf(ride), Vec3(0, 65, 0));
    ExpectNear(NodeOf(ride->m_TrackPieceList[0]), Vec3(100, 65, 0));
    ExpectNear(NodeOf(ride->m_TrackPieceList[2]), Vec3(300, 500, 0));
}

// A closed circuit's next-to-last node and a piece before a selected attached piece stay; a piece
// before an unselected attached piece moves that successor instead.
TEST_F(ViewEditing, NodesThatDoNotMove) {
    zeCoaster* path = AddCoaster(Vec3(0, 100, 0),
                                 {NodeSetup{Vec3(100, 100, 0)}, NodeSetup{Vec3(200, 100, 0)},
                                  NodeSetup{Vec3(300, 100, 0)}, NodeSetup{Vec3(400, 100, 0)}},
                                 0);
    for (zeTrackPiece* piece : path->m_TrackPieceList) piece->m_TerrainBinding = 1;
    auto& track = path->m_TrackPieceList;
    // One whole drag of 30 to the right, released at the end. Without the release the next call's
    // first frame would count as another step and not as a press.
    auto drag = [this] {
        Input(0.5f, 0.5f, true);
        game->UpdatePieceManipulation();
        Input(0.6f, 0.5f, true);
        game->UpdatePieceManipulation();
        Input(0.6f, 0.5f, false);
        game->UpdatePieceManipulation();
    };
    // With four pieces, index 2 is the next-to-last. It is the only node selected, so the closed
    // circuit is what keeps it at 300.
    path->m_ClosedCircuit = 1;
    game->SelectTrackPiece(track[2], 1, 1);
    drag();
    ExpectNear(NodeOf(track[2]), Vec3(300, 100, 0));

    path->m_ClosedCircuit = 0;
    // A station index of 0 makes the second piece an attached one. Dragging the first piece then
    // leaves it at 100 and carries the second from 200 to 230.
    track[1]->m_StationIndex = 0;
    game->SelectTrackPiece(track[0], 1, 1);
    drag();
    ExpectNear(NodeOf(track[0]), Vec3(100, 100, 0));
    ExpectNear(NodeOf(track[1]), Vec3(230, 100, 0));

    // Now both are selected. The first still stays, and the second moves by its own 30 to 260; 290
    // would mean that it had been moved a second time on behalf of the first.
    game->SelectTrackPiece(track[1], 0, 1);
    drag();
    ExpectNear(NodeOf(track[0]), Vec3(100, 100, 0));
    ExpectNear(NodeOf(track[1]), Vec3(260, 100, 0));
}

// A bolted node asks once; No keeps it for the rest of the drag (not a box every frame) and the
// question comes back with the next press; Yes unbolts the others silently. A step of 0.01 or
// less forwards asks nothing.
TEST_F(ViewEditing, BoltedNodesAskBeforeTheyMove) {
    zeCoaster* path = AddPath();
    zeTrackPiece* a = path->m_TrackPieceList[1];
    zeTrackPiece* b = path->m_TrackPieceList[2];
    a->m_Bolted = b->m_Bolted = 1;
    game->SelectTrackPiece(a, 1, 1);
    game->SelectTrackPiece(b, 0, 1);
    auto step = [this](float y, bool left) {
        Input(0.5f, y, left);
        game->UpdatePieceManipulation();
    };
    step(0.5f, true);
    // The step is 0.00002 * 300 = 0.006, below the 0.01 that counts as a move, so a hand that
    // trembles on the button raises no question.
    step(0.5f + 0.00002f, true);  // |F| = 0.006
    EXPECT_TRUE(sink.messages.empty());

    sink.answers = {sys::os::MessageResult::No};
    step(0.4f, true);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"This Path has been bolted.  Would you like to unbolt?");
    EXPECT_EQ(sink.messages[0].caption, L"Unbolt?");
    EXPECT_EQ(sink.messages[0].buttons, sys::os::MessageButtons::YesNo);
    // The answer No has to last until the button is released. This frame has a step of 30 again,
    // and the number of messages must stay at one.
    step(0.3f, true);
    EXPECT_EQ(sink.messages.size(), 1u);
    ExpectNear(NodeOf(a), Vec3(200, 100, 0));
    ExpectNear(NodeOf(b), Vec3(300, 100, 0));

    // Releasing forgets the refusal, so the next press can ask again. One Yes is enough for both
    // nodes: the total rises only from one to two, and both nodes move 30 forwards in the very
    // frame that asked.
    step(0.3f, false);
    sink.answers = {sys::os::MessageResult::Yes};
    step(0.5f, true);
    step(0.4f, true);
    EXPECT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(a->m_Bolted, 0);
    EXPECT_EQ(b->m_Bolted, 0);
    ExpectNear(NodeOf(a), Vec3(200, 100, 30));
    ExpectNear(NodeOf(b), Vec3(300, 100, 30));
}

// Handed-over positions and turns: a position moves only the first selected node; together with
// a turn both are dropped; while riding they wait.
TEST_F(ViewEditing, HandedOverPositions) {
    zeCoaster* path = AddPath();
    auto& track = path->m_TrackPieceList;
    game->SelectTrackPiece(track[1], 1, 1);
    game->SelectTrackPiece(track[2], 0, 1);
    Input(0.5f, 0.5f, false);

    // While riding, the request is neither carried out nor dropped: its flag is still 1 after the
    // update, ready for the first update after the ride.
    inspect->Riding() = 1;
    inspect->PendingStart() = Vec3(150, 120, 40);
    inspect->PendingStartSet() = 1;
    game->UpdatePieceManipulation();
    EXPECT_EQ(inspect->PendingStartSet(), 1);
    inspect->Riding() = 0;

    // A turn is added while the position still waits. Both requests are cleared and the node stays
    // at 200, so neither takes precedence over the other.
    inspect->NodeTurn() = Vec3(0.1f, 0, 0);
    game->UpdatePieceManipulation();
    EXPECT_EQ(inspect->PendingStartSet(), 0);
    EXPECT_EQ(inspect->NodeTurn().x, 0.0f);
    ExpectNear(NodeOf(track[1]), Vec3(200, 100, 0));

    // Only the flag is set again, and the position handed over earlier is still there to be used.
    // It goes to the second piece, the first selected one in the track, and the third does not
    // follow.
    inspect->PendingStartSet() = 1;
    game->UpdatePieceManipulation();
    ExpectNear(NodeOf(track[1]), Vec3(150, 120, 40));
    ExpectNear(NodeOf(track[2]), Vec3(300, 100, 0));
    EXPECT_EQ(inspect->PendingStartSet(), 0);
}

// A handed-over position with the start node selected moves the whole coaster so that its start
// lands there; a Ctrl-drag owes a rebuild that the drag's end pays.
TEST_F(ViewEditing, StartNodesAndSnappingDrags) {
    zeCoaster* ride = AddRide(2);
    for (zeTrackPiece* piece : ride->m_TrackPieceList) piece->m_TerrainBinding = 1;
    view.toolState.terrainBinding = 1;
    ride->m_MarkerState = 1;
    Input(0.5f, 0.5f, false);
    // The start goes from (0, 50, 0) to (10, 70, 20), a step of (10, 20, 20). The second node
    // takes the same step, from (200, 50, 0) to (210, 70, 20).
    inspect->PendingStart() = Vec3(10, 70, 20);
    inspect->PendingStartSet() = 1;
    game->UpdatePieceManipulation();
    ExpectNear(StartOf(ride), Vec3(10, 70, 20));
    ExpectNear(NodeOf(ride->m_TrackPieceList[1]), Vec3(210, 70, 20));

    // The start node is deselected first, otherwise the following drag would apply to the whole
    // coaster and not to the one node.
    ride->m_MarkerState = 0;
    game->SelectTrackPiece(ride->m_TrackPieceList[0], 1, 1);
    Input(0.5f, 0.5f, true, {vk::VK_CONTROL});
    game->UpdatePieceManipulation();
    Input(0.6f, 0.5f, true, {vk::VK_CONTROL});
    game->UpdatePieceManipulation();
    // The mode 2 is what the Ctrl-drag owes, and it is set even though the node found nothing to
    // snap to. The release brings it back to 0 and sets the stored cursor to -1, a value outside
    // the view that means no drag is running.
    EXPECT_EQ(inspect->SupportRebuildMode(), 2);
    ExpectNear(NodeOf(ride->m_TrackPieceList[0]), Vec3(110, 70, 20));  // nothing under the cursor: it stays
    Input(0.6f, 0.5f, false);
    game->UpdatePieceManipulation();
    EXPECT_EQ(inspect->SupportRebuildMode(), 0);
    EXPECT_EQ(inspect->PieceCursor().x, -1.0f);
}

// The camera is asked to follow only after a step of more than 0.2 forwards or to the right.
TEST_F(ViewEditing, DraggingFocusesOnlyOnForwardOrRightSteps) {
    zeCoaster* path = AddPath();
    game->SelectTrackPiece(path->m_TrackPieceList[1], 1, 1);
    const struct {
        float dx, dy;
        bool focus;
    } cases[] = {{0.01f, 0, true},  {0, -0.01f, true},      {-0.01f, 0, false},
                 {0, 0.01f, false}, {-0.01f, 0.01f, false}, {0.0005f, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // A height of -1000000 marks an unset target. The check after the drag therefore only asks
        // whether the height has risen above -100000.
        inspect->FocusTarget() = Vec3(0, -1000000.0f, 0);
        Input(0.5f, 0.5f, true);
        game->UpdatePieceManipulation();
        Input(0.5f + c.dx, 0.5f + c.dy, true);
        game->UpdatePieceManipulation();
        EXPECT_EQ(inspect->FocusTarget().y > -100000.0f, c.focus);
        Input(0.5f, 0.5f, false);
        game->UpdatePieceManipulation();
    }
}

// ---- Selection ---------------------------------------------------------------------------------

TEST_F(ViewEditing, ClickingSelectsNodes) {
    // The camera looks along +z at height 100; the cursor's centre ray passes x = 0 and the start
    // markers of both paths, the second one nearer.
    zeCoaster* first = AddPath(1, 0.0f);
    zeCoaster* second = AddPath(1, -200.0f);
    // A click takes three frames, because the press is recognised by the change from button up to
    // button down. The first frame also brings the cursor to its place with the button still up.
    auto click = [this](float x, float y, std::initializer_list<int> keys = {}) {
        Input(x, y, false, keys);
        game->UpdateCoasterEditing();
        Input(x, y, true, keys);
        game->UpdateCoasterEditing();
        Input(x, y, false, keys);
        game->UpdateCoasterEditing();
    };
    click(0.5f, 0.5f);
    EXPECT_EQ(first->m_MarkerState, 1) << "overlapping start nodes: the earlier coaster wins";
    EXPECT_EQ(second->m_MarkerState, 0);
    EXPECT_EQ(inspect->CurrentCoaster(), 0);
    EXPECT_EQ(view.pathToolsShown, 1);
    EXPECT_NEAR(inspect->CameraDistance(), 500.0f, 1e-2f);

    view.pathPanesVisible = true;
    // The start is deselected by hand, so that the Ctrl-click on the same spot would have
    // something to select if it worked. It must leave the state at 0.
    first->m_MarkerState = 0;
    click(0.5f, 0.5f, {vk::VK_CONTROL});
    EXPECT_EQ(first->m_MarkerState, 0) << "Ctrl without Alt selects nothing";
    EXPECT_EQ(view.pathToolsShown, 1);

    // A piece node to the right: x = 100 at depth 500 (the second path's node is at 700).
    const float t = std::tan(0.5235987901687622f);
    const float aspect = camera->GetAspectRatio();
    // This is the cursor ray worked backwards: at depth 500 half the view is 500 * t * aspect
    // wide, so x = 100 lies at about 0.673 for an aspect of 1. The second path's node at the same
    // x has depth 300, where this ray is only at x = 60 and passes it by.
    const float x = 0.5f + 0.5f * (100.0f / 500.0f) / (t * aspect);
    click(x, 0.5f);
    EXPECT_EQ(first->m_TrackPieceList[0]->m_MarkerState, 1);
    EXPECT_EQ(second->m_TrackPieceList[0]->m_MarkerState, 0);
    EXPECT_EQ(first->m_MarkerState, 0);

    // Ctrl+Alt adds; clicking an already selected node keeps the group.
    const float x2 = 0.5f + 0.5f * (200.0f / 500.0f) / (t * aspect);
    click(x2, 0.5f, {vk::VK_CONTROL, vk::VK_MENU});
    EXPECT_EQ(first->m_TrackPieceList[1]->m_MarkerState, 1);
    // A plain click would normally leave one node selected. On a node that already belongs to the
    // group it changes nothing, so a group can be grabbed at any of its nodes and dragged.
    click(x, 0.5f);
    EXPECT_EQ(first->m_TrackPieceList[0]->m_MarkerState, 1);
    EXPECT_EQ(first->m_TrackPieceList[1]->m_MarkerState, 1);
}

// ---- Train cars ---------------------------------------------------------------------------------

// Answers the pick on a train car: a hit on the car's mesh, on `part` shown by `element`, where the
// centre ray meets the car's front.
class CarAnswer : public Zelta::zeProcess {
public:
    // The handler is registered on the car's own event manager, followed by a housekeeping
    // dispatch before any pick is sent. The delegate holds a pointer to this object, so it has to
    // stay alive as long as the car can be picked.
    CarAnswer(Zelta::zeIInstance* car, Zelta::zeIEntity* mesh, Zelta::zeIElement* element, std::int32_t part)
        : car(car), mesh(mesh), element(element), part(part) {
        car->GetEventManager()->RegisterEvent(Zelta::ZE_EVENT_PICK, Zelta::zeDelegate::Make<&CarAnswer::OnPick>(this),
                                              this, 0, Zelta::kUnlimitedLifetime, 0.0f, -1, true);
        car->GetEventManager()->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    // The answer does not depend on the cursor: whenever the car is asked, it reports the same
    // element and part. The depth of -3 is the front face of the car's box as seen from the camera
    // at z = -500.
    void OnPick(std::uint32_t) {
        Zelta::zePickResult hit;
        hit.hit = 1;
        hit.position = Vec3(0, 100, -3);
        hit.object = mesh;
        hit.instance = car;
        hit.element = element;
        hit.part = part;
        Zelta::GetZelta()->SetPickResult(hit);
    }
    Zelta::zeIInstance* car;
    Zelta::zeIEntity* mesh;
    Zelta::zeIElement* element;
    std::int32_t part;
};

// A coaster without nodes whose one train has one car of two parts at (0, 100, 0), in the centre
// of the view, its parts 2 to either side; the car's description is the scene's only one.
class TrainCars : public ViewEditing {
protected:
    void SetUp() override {
        ViewEditing::SetUp();
        auto* desc = new Zelta::MeshDesc();
        desc->m_Name = L"Car";
        // The description and the car instance name the same mesh, and the pick reports that mesh
        // too, which ties a hit on the car to this description. Two parts are added so that part 0
        // and part 1 match the two elements created below.
        desc->m_Mesh = &carMesh;
        desc->AddPart();
        desc->AddPart();
        scene->meshDescs.push_back(desc);
        car = MakeInstance(L"Car Instance", Vec3(0, 100, 0), 1.0f, 1);
        car->SetOwnerEntity(&carMesh);
        Zelta::zeIGroup* group = car->CreateGroup(L"Car Group 0");
        for (int e = 0; e < 2; ++e) {
            parts[e] = group->CreateElement(L"Car Part", Vec3(0, 0, 0), Vec3(0, 0, 0), Zelta::BoundingBox{},
                                            Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 0, 0));
            // The elements get world positions 2 to the left and to the right of the car's middle,
            // because the rectangle test needs them at known places in the view.
            parts[e]->SetWorldPosition(e == 0 ? -2.0f : 2.0f, 100.0f, 0.0f);
        }
        car->SetBoundingBox({{-3, 97, -3}, {3, 103, 3}});
        answer = std::make_unique<CarAnswer>(car, &carMesh, parts[1], 1);
        auto* owner = new zeCoaster();
        owner->m_TrainList.push_back(new zeGame::zeTrain({}, {}, {}, {}, nullptr, {}, {}, {car}, {}));
        inspect->Coasters().push_back(owner);
    }
    void TearDown() override {
        // The pick handler goes first, while the car whose event manager it was registered with
        // still exists.
        answer.reset();
        ViewEditing::TearDown();
    }
    void Click(float x, float y) {
        for (const bool left : {false, true, false}) {
            Input(x, y, left);
            game->UpdateCoasterEditing();
        }
    }
    // Four frames: hover at the first corner, press there, move to the second corner with the
    // button held, and release. The editor is updated after each, so it sees both the press and
    // the release as changes.
    void Rectangle(float x0, float y0, float x1, float y1) {
        Input(x0, y0, false);
        game->UpdateCoasterEditing();
        Input(x0, y0, true);
        game->UpdateCoasterEditing();
        Input(x1, y1, true);
        game->UpdateCoasterEditing();
        Input(x1, y1, false);
        game->UpdateCoasterEditing();
    }
    Zelta::MeshDesc& Desc() { return *scene->meshDescs[0]; }

    gametest::CountingMesh carMesh{L"Car Mesh"};
    Zelta::zeInstance* car = nullptr;
    std::array<Zelta::zeIElement*, 2> parts{};
    std::unique_ptr<CarAnswer> answer;
};

// A click on a train car selects its description and the part under the cursor, focuses on the hit
// and sorts the train's elements into the clicked one and the others; a hidden description or a
// hidden car is passed over and the click starts a rectangle instead.
TEST_F(TrainCars, AClickPicksTheCarPartUnderTheCursor) {
    Click(0.5f, 0.5f);
    EXPECT_EQ(Desc().m_Selected, 1);
    EXPECT_EQ(Desc().m_PartList[1]->m_Selected, 1);
    EXPECT_EQ(Desc().m_PartList[0]->m_Selected, 0);
    EXPECT_EQ(scene->GetCurrentMeshDesc(), 0);
    // A car is not a placed scene item, so the description becomes current while the selected item
    // stays at -1. The focus target is the hit on the car's front, not the centre of the car.
    EXPECT_EQ(scene->selectedItem, -1);
    EXPECT_EQ(inspect->RectActive(), 0);
    EXPECT_EQ(inspect->HasFocusTarget(), 1);
    ExpectNear(inspect->FocusTarget(), Vec3(0, 100, -3));
    EXPECT_EQ(inspect->TrainPartSelected(), std::vector<Zelta::zeIElement*>{parts[1]});
    EXPECT_EQ(inspect->TrainPartOthers(), std::vector<Zelta::zeIElement*>{parts[0]});

    struct Case {
        const char* name;
        std::uint8_t descHidden;
        int carVisible;
    };
    // The cases hide one thing at a time, first the description and then the car, so each alone
    // has to be enough to refuse the click although the pick still reports a hit. The active
    // rectangle shows that the press was treated as one on empty space.
    for (const Case& c : {Case{"a hidden description", 1, 1}, Case{"a hidden car", 0, 0}}) {
        SCOPED_TRACE(c.name);
        ClearSceneSelection(1);
        Desc().m_Hidden = c.descHidden;
        car->SetVisible(c.carVisible);
        Input(0.5f, 0.5f, false);
        game->UpdateCoasterEditing();
        Input(0.5f, 0.5f, true);
        game->UpdateCoasterEditing();
        EXPECT_EQ(Desc().m_Selected, 0);
        EXPECT_TRUE(inspect->TrainPartSelected().empty());
        EXPECT_TRUE(inspect->TrainPartOthers().empty());
        EXPECT_EQ(inspect->RectActive(), 1);
        // The release closes the rectangle and both flags are restored, because the next case runs
        // on the same car.
        Input(0.5f, 0.5f, false);
        game->UpdateCoasterEditing();
        Desc().m_Hidden = 0;
        car->SetVisible(1);
    }
}

// A rectangle over a train car that covers no node selects the car's first element inside it, as
// the part of its description's part list at the element's index.
TEST_F(TrainCars, ARectangleTakesTheFirstCarElementInside) {
    // Seen from 500 away, the two elements lie close to the centre and well inside these corners.
    // Both are covered, and the first in the group's order wins. The focus goes to that element's
    // own position, since a rectangle has no hit point to offer.
    Rectangle(0.3f, 0.3f, 0.7f, 0.7f);
    EXPECT_EQ(inspect->RectActive(), 0);
    EXPECT_EQ(Desc().m_Selected, 1);
    EXPECT_EQ(Desc().m_PartList[0]->m_Selected, 1);
    EXPECT_EQ(Desc().m_PartList[1]->m_Selected, 0);
    EXPECT_EQ(scene->selectedItem, -1);
    EXPECT_EQ(inspect->TrainPartSelected(), std::vector<Zelta::zeIElement*>{parts[0]});
    EXPECT_EQ(inspect->TrainPartOthers(), std::vector<Zelta::zeIElement*>{parts[1]});
    ExpectNear(inspect->FocusTarget(), Vec3(-2, 100, 0));

    // One that misses the car leaves it alone and empties the lists.
    ClearSceneSelection(1);
    Rectangle(0.05f, 0.05f, 0.2f, 0.2f);
    EXPECT_EQ(Desc().m_Selected, 0);
    EXPECT_TRUE(inspect->TrainPartSelected().empty());
    EXPECT_TRUE(inspect->TrainPartOthers().empty());
}

// The start of the path is 3000 away, straight ahead. The press selects it at once, without
// waiting for the release, and the stored distance is cut to 2000, the same upper limit that
// zooming out reaches.
TEST_F(ViewEditing, FarSelectionsCapTheFocusDistance) {
    zeCoaster* path = AddPath();
    Look(Vec3(0, 100, -3000), Vec3(0, 0, 0));
    Input(0.5f, 0.5f, false);
    game->UpdateCoasterEditing();
    Input(0.5f, 0.5f, true);
    game->UpdateCoasterEditing();
    EXPECT_EQ(path->m_MarkerState, 1);
    EXPECT_EQ(inspect->HasFocusTarget(), 1);
    EXPECT_EQ(inspect->CameraDistance(), 2000.0f);
}

// A click on nothing starts a rectangle; released, it selects the nodes it covers, whichever way
// it was dragged; a ride track's start node keeps its pieces out.
TEST_F(ViewEditing, RectanglesSelectWhatTheyCover) {
    zeCoaster* ride = AddRide(3);
    // From x = 150 the nodes at 200 and 300 fall to the right of the view's centre, and the start
    // and the node at 100 to its left. A rectangle beginning at 0.52 therefore covers just the
    // last two nodes.
    Look(Vec3(150, 1000, 0), Vec3(0, std::numbers::pi_v<float> / 2, 0));  // straight down over the ride
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        game->SelectTrackPiece(nullptr, 1, 1);
        ride->m_MarkerState = 0;
        // The second round swaps the corners, so the drag runs from the lower right to the upper
        // left. The result must be the same, which requires ordering the corners before comparing.
        const float x0 = reversed ? 0.95f : 0.52f, x1 = reversed ? 0.52f : 0.95f;
        const float y0 = reversed ? 0.6f : 0.4f, y1 = reversed ? 0.4f : 0.6f;
        Input(x0, y0, false);
        game->UpdateCoasterEditing();
        Input(x0, y0, true);
        game->UpdateCoasterEditing();
        // The rectangle is active and drawn from the press frame on, before the cursor has moved,
        // and both end with the release.
        EXPECT_EQ(inspect->RectActive(), 1);
        EXPECT_EQ(game->GetOverlay().selectionRectShown, 1);
        Input(x1, y1, true);
        game->UpdateCoasterEditing();
        Input(x1, y1, false);
        game->UpdateCoasterEditing();
        EXPECT_EQ(inspect->RectActive(), 0);
        EXPECT_EQ(game->GetOverlay().selectionRectShown, 0);
        EXPECT_EQ(ride->m_TrackPieceList[0]->m_MarkerState, 0);
        EXPECT_EQ(ride->m_TrackPieceList[1]->m_MarkerState, 1);
        EXPECT_EQ(ride->m_TrackPieceList[2]->m_MarkerState, 1);
    }
    // Covering the start node too: the ride's pieces are not examined.
    game->SelectTrackPiece(nullptr, 1, 1);
    // The rectangle now spans the whole view and covers the start and all the pieces. Only the
    // start is selected, shown by the second piece staying at 0.
    Input(0.0f, 0.0f, false);
    game->UpdateCoasterEditing();
    Input(0.0f, 0.0f, true);
    game->UpdateCoasterEditing();
    Input(1.0f, 1.0f, true);
    game->UpdateCoasterEditing();
    Input(1.0f, 1.0f, false);
    game->UpdateCoasterEditing();
    EXPECT_EQ(ride->m_MarkerState, 1);
    EXPECT_EQ(ride->m_TrackPieceList[1]->m_MarkerState, 0);
}

TEST_F(ViewEditing, SpaceFlipsTheLockOncePerPress) {
    const struct {
        // Space is held for three frames and flips the lock only in the first. It has to be seen
        // released before it can flip the lock back. The inspector's copy and the palette's value
        // must agree in every frame.
        bool space;
        std::uint8_t lock;
    } frames[] = {{false, 0}, {true, 1}, {true, 1}, {true, 1}, {false, 1}, {true, 0}, {false, 0}};
    for (const auto& f : frames) {
        Input(0.5f, 0.5f, false, f.space ? std::initializer_list<int>{vk::VK_SPACE} : std::initializer_list<int>{});
        game->UpdateCoasterEditing();
        EXPECT_EQ(inspect->SelectionLock(), f.lock);
        EXPECT_EQ(view.toolState.lock, f.lock);
    }
}

// ---- Delete and Escape -------------------------------------------------------------------------

class ViewDeleting : public ViewEditing {
protected:
    // One frame with exactly these keys and the cursor at rest in the middle. An empty list serves
    // as the release that must lie between two presses of the same key.
    void Press(std::initializer_list<int> keys) {
        Input(0.5f, 0.5f, false, keys);
        game->UpdateCoasterEditing();
    }
    zeCoaster* CurrentPath(std::size_t pieces) {
        std::vector<NodeSetup> nodes;
        for (std::size_t i = 0; i < pieces; ++i) nodes.push_back({Vec3(100.0f * (i + 1), 100, 3000)});
        zeCoaster* path = AddCoaster(Vec3(0, 100, 3000), nodes, -1);
        // The new path is always the last in the list, also when a test has added one before, so
        // its index is the size minus one.
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        return path;
    }
};

TEST_F(ViewDeleting, DeleteRemovesTheSelectedNodesOncePerPress) {
    zeCoaster* path = CurrentPath(4);
    auto& track = path->m_TrackPieceList;
    zeTrackPiece* last = track[3];
    game->SelectTrackPiece(track[1], 1, 1);
    Press({vk::VK_DELETE});
    // Delete is still down from the frame before, so this one must remove nothing. If it did, it
    // would take the last node, which the first deletion selected.
    Press({vk::VK_DELETE});
    ASSERT_EQ(track.size(), 3u) << "one deletion per press";
    EXPECT_EQ(track[2], last);
    EXPECT_EQ(last->m_MarkerState, 1) << "the last node is selected afterwards";
    EXPECT_EQ(track[1]->m_MarkerState, 0);
    EXPECT_TRUE(sink.messages.empty());
    // After a release the same key works again. It removes the node that was selected
    // automatically, so repeated presses shorten the path from its end without another click.
    Press({});
    Press({vk::VK_DELETE});
    EXPECT_EQ(track.size(), 2u);
}

// A tap of Delete shorter than a frame (pressed and released before the frame reads it) deletes
// as a held key does: the selected placed items and the selected node.
TEST_F(ViewDeleting, ATapShorterThanAFrameDeletes) {
    zeCoaster* path = CurrentPath(3);
    game->SelectTrackPiece(path->m_TrackPieceList[2], 1, 1);
    auto* item = new Zelta::SceneItem();
    item->m_Name = L"Bench #0";
    scene->items.push_back(item);
    scene->SetItemSelected(*item, 1);
    // A frame without keys first makes sure that Delete counts as up. The tap then goes straight
    // to the scripted keyboard, down and up again before the update, so a look at the current key
    // state alone would miss it.
    Press({});
    frames->input.keyboard.KeyDown(vk::VK_DELETE);
    frames->input.keyboard.KeyUp(vk::VK_DELETE);
    game->UpdateCoasterEditing();
    EXPECT_TRUE(scene->items.empty()) << "the item went";
    EXPECT_EQ(path->m_TrackPieceList.size(), 2u) << "the node went";
}

TEST_F(ViewDeleting, TheFirstNodeAsks) {
    zeCoaster* path = CurrentPath(3);
    game->SelectTrackPiece(path->m_TrackPieceList[0], 1, 1);
    // The scripted answer is No, so the question and its wording can be checked while the path
    // stays complete. The release that follows is needed for the second Delete to count as a new
    // press.
    sink.answers = {sys::os::MessageResult::No};
    Press({vk::VK_DELETE});
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"The first node cannot be deleted.  Would you like to delete the entire path?");
    EXPECT_EQ(sink.messages[0].caption, L"Delete Path");
    EXPECT_EQ(path->m_TrackPieceList.size(), 3u) << "the first node is never removed";

    Press({});
    // Selecting the start node and not the first piece leads to a different, shorter question
    // under the same caption. The answer is No again, so the path is still in the list.
    game->SelectTrackPiece(nullptr, 1, 1);
    path->m_MarkerState = 1;
    sink.answers = {sys::os::MessageResult::No};
    Press({vk::VK_DELETE});
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[1].text, L"Delete Path?");
    EXPECT_EQ(sink.messages[1].caption, L"Delete Path");
    EXPECT_EQ(inspect->Coasters().size(), 1u);
}

TEST_F(ViewDeleting, DeletingTheSecondToLastNodeOpensTheCircuit) {
    zeCoaster* path = CurrentPath(4);
    path->m_ClosedCircuit = 1;
    // Index 2 of four is the next-to-last node, the same place that is held still while dragging
    // on a closed circuit. Its deletion clears the closed flag and leaves three pieces.
    game->SelectTrackPiece(path->m_TrackPieceList[2], 1, 1);
    Press({vk::VK_DELETE});
    EXPECT_EQ(path->m_ClosedCircuit, 0);
    EXPECT_EQ(path->m_TrackPieceList.size(), 3u);
}

TEST_F(ViewDeleting, PlayModesRemoveTheLastPieceOpeningTheCircuit) {
    for (const std::int32_t mode : {zeGame::kModeCampaign, zeGame::kModeRacing}) {
        SCOPED_TRACE(mode);
        inspect->ApplicationMode() = mode;
        zeCoaster* path = CurrentPath(4);
        // The second piece is selected on purpose: in these modes Delete ignores the selection and
        // takes the piece at the end. Three pieces remain and the second is still the same object.
        game->SelectTrackPiece(path->m_TrackPieceList[1], 1, 1);
        zeTrackPiece* second = path->m_TrackPieceList[1];
        Press({vk::VK_DELETE});
        Press({});
        EXPECT_EQ(path->m_TrackPieceList.size(), 3u);
        EXPECT_EQ(path->m_TrackPieceList[1], second);
    }
    // The mode is put back to the editor's because the loop leaves it at racing.
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

TEST_F(ViewDeleting, EscapeCancelsTools) {
    // Each tool is given a value different from its idle one, so a single Escape has to reset them
    // together: painting to 0, the waiting coaster from -2 to -1, the brush from 2 to 0.
    inspect->PaintActive() = 1;
    inspect->PaintColour() = 1;
    inspect->PendingCoaster() = -2;
    tools.lightToolMode = 1;
    tools.brush.m_Placement = 2;
    zeCoaster* path = CurrentPath(2);
    game->SelectTrackPiece(path->m_TrackPieceList[1], 1, 1);
    Press({vk::VK_ESCAPE});
    EXPECT_EQ(view.arrowCursors, 1);
    EXPECT_EQ(inspect->PaintActive(), 0);
    EXPECT_EQ(inspect->PaintColour(), 0);
    EXPECT_EQ(inspect->PendingCoaster(), -1);
    EXPECT_EQ(tools.brush.m_Placement, 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "light markers reset"), log.end());
}

// ---- Camera focus and commands ------------------------------------------------------------------

TEST_F(ViewEditing, FocusCameraOnTargetAimsAtTheTargetOrTheGroundAhead) {
    Zelta::Water::zeWaterData water;
    const float halfPi = std::numbers::pi_v<float> / 2;
    const struct {
        const char* what;
        bool orbit;
        Vec3 eye, angles, target;
        bool water;
        float distance;
        bool targetKept;
    } cases[] = {
        {"orbit off: only the flag", false, {0, 500, 0}, {0, 0, 0}, {0, 0, 100}, false, 123.0f, true},
        {"a target in view", true, {0, 100, 0}, {0, 0, 0}, {0, 100, 300}, false, 300.0f, true},
        {"a target behind is used up; looking down",
         true,
         {0, 500, 0},
         {0, halfPi, 0},
         {0, 100, -300},
         false,
         (500.0f - 63.0f) / std::sin(1.4707963f),
         false},
        {"looking level",
         true,
         {0, 500, 0},
         {0, 0, 0},
         {0, -1000000, 0},
         false,
         (500.0f - 63.0f) / std::sin(0.4f),
         false},
        {"water + 3 counts as ground",
         true,
         {0, 500, 0},
         {0, 0, 0},
         {0, -1000000, 0},
         true,
         (500.0f - 103.0f) / std::sin(0.4f),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inspect->CKeyToggle() = c.orbit ? 1 : 0;
        // The 123 is a mark that no calculation here produces, so the first case can show that the
        // distance was left alone with orbiting off. The pending flag is cleared in every case,
        // while a target that could not be used is set back to the far negative height.
        inspect->CameraDistance() = 123.0f;
        inspect->HasFocusTarget() = 1;
        inspect->FocusTarget() = c.target;
        water.m_Enabled = 1;
        water.m_HeightLevel = 97.0f;
        inspect->Water() = c.water ? &water : nullptr;
        Look(c.eye, c.angles);
        EXPECT_EQ(game->FocusCameraOnTarget(), 1);
        EXPECT_EQ(inspect->HasFocusTarget(), 0);
        EXPECT_NEAR(inspect->CameraDistance(), c.distance, 0.05f);
        EXPECT_EQ(inspect->FocusTarget().y > -100000.0f, c.targetKept);
    }
    inspect->Water() = nullptr;
}

TEST_F(ViewEditing, EditorCommandsEnterTheParkAndMoveTheCamera) {
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    // The mode 3 is there to be remembered: entering the park changes it to 4, and leaving must
    // bring back 3, not a default. The editor's own camera has to become the current one again as
    // well.
    inspect->CameraMode() = 3;
    game->OnEditorCommand(6);
    EXPECT_EQ(inspect->InPark(), 1);
    EXPECT_EQ(inspect->CameraMode(), 4);
    EXPECT_EQ(cameras->GetCurrentCamera(), game->GetFirstPersonCamera());
    EXPECT_EQ(inputManager->GetDeviceKind(), Zelta::kInputDeviceKeyboardMouse) << "no game pad";
    game->OnEditorCommand(7);  // walking: the camera stays
    game->OnEditorCommand(6);
    EXPECT_EQ(inspect->InPark(), 0);
    EXPECT_EQ(inspect->CameraMode(), 3);
    EXPECT_EQ(cameras->GetCurrentCamera(), camera);
    EXPECT_EQ(camera->GetName(), L"Camera 1");
    // The input device is chosen at the moment of entering, so the flag is set while outside the
    // park and the second entry picks the controller.
    inspect->GamepadPresent() = 1;
    game->OnEditorCommand(6);
    EXPECT_EQ(inputManager->GetDeviceKind(), Zelta::kInputDeviceController);
    game->OnEditorCommand(6);

    // "Move Camera To Selected Object": a selected node's marker, 200 away along the view.
    const Vec3 before = camera->GetPosition();
    game->OnEditorCommand(7);
    ExpectNear(camera->GetPosition(), before);
    zeCoaster* path = AddPath();
    game->SelectTrackPiece(path->m_TrackPieceList[1], 1, 1);
    game->OnEditorCommand(7);
    ExpectNear(inspect->OrbitPivot(), Vec3(200, 100, 0));
    EXPECT_EQ(inspect->CKeyToggle(), 1);
    ExpectNear(camera->GetPosition(), Vec3(200, 100, -200));

    // A scene item's selected part: the item's position plus the part's offset.
    game->SelectTrackPiece(nullptr, 1, 1);
    auto* desc = new Zelta::MeshDesc();
    desc->AddPart();
    // Only the second part has an offset, and it is the selected one: (50, 60, 70) + (1, 2, 3)
    // gives (51, 62, 73). Using the first part or the bare item position would miss this.
    desc->AddPart().m_Offset = Vec3(1, 2, 3);
    desc->m_SelectedPart = 1;
    scene->meshDescs.push_back(desc);
    auto* item = new Zelta::SceneItem();
    item->m_Position = Vec3(50, 60, 70);
    scene->items.push_back(item);
    scene->selectedItem = 0;
    scene->SetCurrentMeshDesc(0);
    game->OnEditorCommand(7);
    ExpectNear(inspect->OrbitPivot(), Vec3(51, 62, 73));
}

// The builder's commands as the custom-object commands make them.
class CommandBuilderSpy : public spies::BuilderToolsSpy {
public:
    using BuilderToolsSpy::BuilderToolsSpy;
    void AddSceneryObject(std::int32_t scene) override { calls.push_back("add object " + std::to_string(scene)); }
    void PressBuilderButton(std::int32_t button) override { calls.push_back("button " + std::to_string(button)); }
    void SetBuilderButtonChecked(std::int32_t button, bool checked) override {
        calls.push_back("check " + std::to_string(button) + (checked ? " on" : " off"));
    }
    void SelectShape(std::int32_t shape) override { calls.push_back("shape " + std::to_string(shape)); }
    void DeleteSelectedCompoundIfEmpty() override { calls.push_back("drop empty compound"); }
    void ReinitBuilderDialog() override { calls.push_back("reinit"); }
    void ShowBuilderPane() override { calls.push_back("show pane"); }
    std::vector<std::string> calls;
};

TEST_F(ViewEditing, CustomObjectCommandsDriveTheBuilder) {
    CommandBuilderSpy commands{&log};
    view.builderTools = &commands;
    using Calls = std::vector<std::string>;
    const struct {
        std::intptr_t code;
        bool scene;
        Calls calls;
    } cases[] = {
        {8, true, {"add object 0", "button 1035", "shape 0", "reinit", "reinit"}},
        {9, true, {"add object 0", "button 1035", "shape 6", "reinit", "reinit", "show pane"}},
        {8, false, {"add object 0", "button 1035", "reinit"}},
        {10, true, {"check 1023 off", "drop empty compound", "reinit"}},
        {10, false, {}},
        {5, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.scene ? " with a scene" : " without"));
        commands.calls.clear();
        // The mode starts at 3 in every case, so the 0 expected after command 10 can only come
        // from the command. The null scene entry plays the part of having no scene and is restored
        // after the loop.
        commands.state.m_Mode = 3;
        table.scenes[0] = c.scene ? scene : nullptr;
        EXPECT_EQ(game->OnEditorCommand(c.code), 1);
        EXPECT_EQ(commands.calls, c.calls);
        if (c.code == 10 && c.scene) {
            EXPECT_EQ(commands.state.m_Mode, 0);
        }
    }
    table.scenes[0] = scene;

    // Escape while a new builder object is placed turns to editing its parts.
    for (const std::int32_t mode : {0, 1, 2, 3}) {
        commands.calls.clear();
        commands.state.m_Mode = mode;
        Input(0.5f, 0.5f, false, {vk::VK_ESCAPE});
        game->UpdateCoasterEditing();
        EXPECT_EQ(commands.calls, mode == 1 || mode == 2 ? Calls{"button 1037"} : Calls{}) << mode;
    }
    // The recording builder is a local of this test, so the view gets the fixture's own builder
    // back before the local is destroyed.
    view.builderTools = &builder;
}

class FakePage : public Zelta::GUI::zeIPage {
public:
    std::uint8_t GetAlwaysTick() override { return tick; }
    int SetAlwaysTick(std::uint8_t value) override {
        tick = value;
        return 1;
    }
    std::uint8_t GetAlwaysRender() override { return render; }
    int SetAlwaysRender(std::uint8_t value) override {
        render = value;
        return 1;
    }
    std::uint8_t tick = 0, render = 0;
};

// Pausing clears every listed page's flags and resuming gives each its own back.
TEST_F(ViewEditing, PausingSuspendsTheListedPages) {
    EXPECT_EQ(PauseEntityList(game, 1), 1);  // an empty list: nothing to do
    FakePage a, b;
    // The pages start with opposite flags. Resuming by simply switching everything on would pass
    // for one flag of each page and fail for the other, so the saved values must really come back
    // to the page they were taken from.
    a.tick = 1;
    b.render = 1;
    game->GetEntityList() = {{0, &a}, {0, &b}};
    PauseEntityList(game, 1);
    EXPECT_EQ(a.tick + a.render + b.tick + b.render, 0);
    PauseEntityList(game, 0);
    EXPECT_EQ(a.tick, 1);
    EXPECT_EQ(a.render, 0);
    EXPECT_EQ(b.tick, 0);
    EXPECT_EQ(b.render, 1);
    // The list holds the addresses of two locals and belongs to the game, which lives longer, so
    // it is emptied here.
    game->GetEntityList().clear();
}

// ---- Camera navigation -------------------------------------------------------------------------

TEST_F(ViewEditing, CameraKeysTurnAndMove) {
    Zelta::g_Options.smooth = 0;
    // The expected turn is 0.01 * 40 * 0.8 = 0.32 in one frame: positive for Q, negative for E,
    // and moved to the third component when Shift is held. The velocities are zeroed in each case,
    // since what is left of one turn would add to the next.
    const float k = 0.8f, scale = 40.0f * (0.5f + 0.5f);
    const struct {
        const char* what;
        std::initializer_list<int> keys;
        float yaw, pitch;
    } cases[] = {
        {"Q turns left", {'Q'}, 0.01f * scale * k, 0},
        {"Q beats E", {'Q', 'E'}, 0.01f * scale * k, 0},
        {"E", {'E'}, -0.01f * scale * k, 0},
        {"Shift+Q pitches", {'Q', vk::VK_SHIFT}, 0, 0.01f * scale * k},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inspect->TurnVelocity() = Vec3(0, 0, 0);
        inspect->MoveVelocity() = Vec3(0, 0, 0);
        Input(0.5f, 0.5f, false, c.keys);
        game->UpdateCoasterEditing();
        EXPECT_NEAR(inspect->TurnVelocity().x, c.yaw, 1e-5f);
        EXPECT_NEAR(inspect->TurnVelocity().z, c.pitch, 1e-5f);
    }
    // Released: the turn glides to a stop and snaps at 0.01.
    inspect->TurnVelocity() = Vec3(0.05f, 0, 0);
    Input(0.5f, 0.5f, false);
    game->UpdateCoasterEditing();
    EXPECT_EQ(inspect->TurnVelocity().x, 0.0f);
    Zelta::g_Options.smooth = 1;
    inspect->TurnVelocity() = Vec3(0.05f, 0, 0);
    game->UpdateCoasterEditing();
    EXPECT_NEAR(inspect->TurnVelocity().x, 0.035f, 1e-6f);

    // Moving low over water keeps the camera 6 above it.
    Zelta::Water::zeWaterData water;
    water.m_Enabled = 1;
    water.m_HeightLevel = 200.0f;
    inspect->Water() = &water;
    inspect->TurnVelocity() = Vec3(0, 0, 0);
    // The camera starts at 100, which is 106 below the lowest height allowed over water at 200.
    // One move with W lifts it to 206 and still carries it forwards.
    Look(Vec3(0, 100, 0), Vec3(0, 0, 0));
    Input(0.5f, 0.5f, false, {'W'});
    game->UpdateCoasterEditing();
    EXPECT_NEAR(camera->GetPosition().y, 206.0f, 1e-3f);
    EXPECT_GT(camera->GetPosition().z, 0.0f);
    inspect->Water() = nullptr;
}

// Moves are faster the higher the camera flies; the screen edges scroll only while the window is
// maximised and not beyond 200 pixels past the right edge; the park's limits hold.
TEST_F(ViewEditing, CameraMovesWithinThePark) {
    Zelta::g_Options.smooth = 0;
    // Both velocities are cleared and the camera is put back before each move, so the result is
    // the step of one single frame and can be compared with other steps.
    auto moveOnce = [this](const Vec3& from, std::initializer_list<int> keys, float x = 0.5f, float y = 0.5f) {
        inspect->MoveVelocity() = Vec3(0, 0, 0);
        inspect->TurnVelocity() = Vec3(0, 0, 0);
        Look(from, Vec3(0, 0, 0));
        Input(x, y, false, keys);
        game->UpdateCoasterEditing();
        return camera->GetPosition() - from;
    };
    const Vec3 low = moveOnce(Vec3(0, 100, 0), {'W'});
    const Vec3 high = moveOnce(Vec3(0, 600, 0), {'W'});
    EXPECT_GT(low.z, 0.0f);
    EXPECT_NEAR(high.z / low.z, 5.0f, 1e-3f);  // speeds 200 and 1000 after their clamps

    const struct {
        const char* what;
        bool maximised;
        int x, y;
        int sign;  // of the x step
    } edges[] = {
        {"not maximised", false, 0, 400, 0},         {"the left edge", true, 0, 400, -1},
        {"past the right edge", true, 1100, 400, 1}, {"too far past the right edge", true, 1300, 400, 0},
        {"inside the screen", true, 500, 400, 0},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.what);
        view.maximised = e.maximised;
        // The table gives pixels of the monitor, while the input takes fractions of the view, so
        // they are divided by the view's size. Values above 1 are wanted: they place the cursor
        // outside the view. Steps under half a unit count as no movement.
        const float size = viewtest::ScriptedFrames::kViewSize;
        const Vec3 step = moveOnce(Vec3(0, 100, 0), {}, e.x / size, e.y / size);
        EXPECT_EQ(step.x > 0.5f ? 1 : step.x < -0.5f ? -1 : 0, e.sign);
    }
    view.maximised = false;

    // One unit before the limit a step to the right would carry the camera far beyond it. It must
    // stop at exactly 2000 and still take the one unit that is left.
    const Vec3 stopped = moveOnce(Vec3(1999, 100, 0), {'D'});
    EXPECT_EQ(camera->GetPosition().x, 2000.0f);
    EXPECT_GT(stopped.x, 0.0f);
}

TEST_F(ViewEditing, ZoomKeepsItsLimitsAndUsesTheWheel) {
    inspect->CKeyToggle() = 1;
    inspect->HasFocusTarget() = 1;
    inspect->FocusTarget() = Vec3(0, 100, 100);
    inspect->OrbitPivot() = Vec3(0, 100, 100);
    inspect->CameraDistance() = 100.0f;
    // The wheel values are far larger than a real notch, so one frame runs into the limit: 5 when
    // zooming in and 2000 when zooming out. The wheel is set back to 0 once used, otherwise it
    // would zoom again in the next frame.
    for (const std::int32_t wheel : {100000, -100000}) {
        Input(0.5f, 0.5f, false);
        Zelta::WheelDelta = wheel;  // after the frame's button message, which writes the wheel too
        game->UpdateCoasterEditing();
        EXPECT_EQ(Zelta::WheelDelta, 0);
        EXPECT_EQ(inspect->CameraDistance(), wheel > 0 ? 5.0f : 2000.0f);
    }
    // No current camera: nothing is touched.
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(nullptr);
    Zelta::WheelDelta = 120;
    game->UpdateCoasterEditing();
    EXPECT_EQ(Zelta::WheelDelta, 120);
    Zelta::WheelDelta = 0;
}

// Riding in the ride camera, the keys and the wheel turn and zoom the camera around the train: the
// camera itself stays put, the distance stays within 5 and 500.
TEST_F(ViewEditing, TheRideCameraOnlyTurnsAndZooms) {
    // The ride cameras have to be created before their controllers can be asked for. The cast
    // gives null if the entry is of another kind, and the assertion stops the test before it is
    // used.
    ASSERT_EQ(game->CreateRideCameras(), 1);
    auto* ride = dynamic_cast<Zelta::zeIControllerLinkedNode*>(game->GetRideControllers().at(1));
    ASSERT_NE(ride, nullptr);
    inspect->Riding() = 1;
    inspect->CameraMode() = 1;
    // Position and rotation are copied beforehand, because the checks below use a tolerance of 0:
    // the editor's camera may not drift at all while the orbit angles change.
    const Vec3 position = camera->GetPosition(), rotation = *camera->GetRotation();
    const Vec3 before = ride->GetOrbitAngles();
    Input(0.5f, 0.5f, false, {'Q'});
    game->UpdateCoasterEditing();
    EXPECT_GT(ride->GetOrbitAngles().x, before.x);
    EXPECT_EQ(ride->GetOrbitAngles().y, before.y);
    Input(0.5f, 0.5f, false, {'Q', vk::VK_SHIFT});
    game->UpdateCoasterEditing();
    EXPECT_LT(ride->GetOrbitAngles().y, before.y) << "Shift+Q pitches";
    ExpectNear(camera->GetPosition(), position, 0.0f);
    ExpectNear(*camera->GetRotation(), rotation, 0.0f);
    // The same huge wheel values as for the editor's camera, but the far limit here is 500 and not
    // 2000, so the ride camera keeps a range of its own.
    for (const std::int32_t wheel : {100000, -100000}) {
        Input(0.5f, 0.5f, false);
        Zelta::WheelDelta = wheel;  // after the frame's button message, which writes the wheel too
        game->UpdateCoasterEditing();
        EXPECT_EQ(Zelta::WheelDelta, 0);
        EXPECT_EQ(ride->GetDistance(), wheel > 0 ? 5.0f : 500.0f);
    }
    ExpectNear(camera->GetPosition(), position, 0.0f);
    inspect->Riding() = 0;
}

// An entry chosen in the shown path-object pane is deleted on every frame Delete is held, and the
// selected nodes stay; without a chosen entry Delete goes to the nodes.
TEST_F(ViewEditing, DeleteTakesThePathObjectEntryFirst) {
    zeCoaster* path = AddPath();
    game->SelectTrackPiece(path->m_TrackPieceList[1], 1, 1);
    view.pathObjectPaneVisible = true;
    tools.pathObjectSelection = 0;
    // Delete stays down for both frames and an entry goes in each, unlike the nodes, which need a
    // new press. The three nodes show that the key was used up by the pane.
    for (int frame = 0; frame < 2; ++frame) {
        Input(0.5f, 0.5f, false, {vk::VK_DELETE});
        game->UpdateCoasterEditing();
    }
    EXPECT_EQ(view.pathObjectEntriesDeleted, 2);
    EXPECT_EQ(path->m_TrackPieceList.size(), 3u);

    // The pane is still shown, so it is the missing entry that sends the key on. The frame without
    // keys is needed because the nodes react only to a fresh press.
    tools.pathObjectSelection = -1;
    Input(0.5f, 0.5f, false);
    game->UpdateCoasterEditing();
    Input(0.5f, 0.5f, false, {vk::VK_DELETE});
    game->UpdateCoasterEditing();
    EXPECT_EQ(view.pathObjectEntriesDeleted, 2);
    EXPECT_EQ(path->m_TrackPieceList.size(), 2u);
}

// ---- Keys and focus ----------------------------------------------------------------------------

TEST_F(ViewEditing, KeysBelongToTheViewOnly) {
    const struct {
        const char* what;
        std::uint8_t active;
        ViewEditorSpy::KeyboardFocus focus;
        bool keyDown, refocused;
    } cases[] = {
        {"the view has the keyboard", 1, ViewEditorSpy::KeyboardFocus::View, true, false},
        {"a combo box: W gives the keyboard back", 1, ViewEditorSpy::KeyboardFocus::Other, true, true},
        {"a text box: W is typed", 1, ViewEditorSpy::KeyboardFocus::TextBox, false, false},
        {"another application is active", 0, ViewEditorSpy::KeyboardFocus::View, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Zelta::g_AppActive = c.active;
        view.focus = c.focus;
        view.viewFocused = 0;
        frames->input.SetKeys({'W'});
        // ReclaimViewFocus has to run before the key is read: with a combo box in focus it first
        // hands the keyboard to the view, and only then does W count as down. A text box keeps the
        // keyboard, so the letter typed there does not move the camera.
        ReclaimViewFocus();
        EXPECT_EQ(view.viewFocused, c.refocused ? 1 : 0);
        EXPECT_EQ(IsKeyDown('W'), c.keyDown);
    }
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
}

}  // namespace
