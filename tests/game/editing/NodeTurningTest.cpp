// Turning and scaling selected nodes in the view, frame by frame on the started editor game: the
// cursor and keys through the real input manager's pad 0, questions answered by script.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>

#include "engine/core/CameraManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "game/bridge/EditorBridge.h"
#include "sys/input/VirtualKeys.h"
#include "tests/game/BridgeFixture.h"
#include "tests/game/ScriptedFrames.h"

namespace {

using Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;
namespace vk = sys::input;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class NodeTurning : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        Zelta::g_SceneTable = &table;
        Zelta::g_AppActive = 1;
        g_TextInputActive = 0;
        g_MouseOutsideView = 0;
        frames.emplace();
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(game->GetEditorCamera());
        inspect->EditingEnabled() = 1;
        root->SetFrameFactor(1.0f);
        // A ride along +x at height 50: start (0, 50, 0), nodes at 100, 200 and 300, all facing +x.
        ride = AddRide(3);
        for (zeTrackPiece* piece : ride->m_TrackPieceList) piece->m_TerrainBinding = 1;
        sink.Clear();
    }
    void TearDown() override {
        frames.reset();
        inspect->TransformMode() = 0;
        BridgeTest::TearDown();
    }
    void Run(float y, bool left, std::initializer_list<int> keys = {}) {
        frames->Frame(0.5f, y, left, keys);
        EXPECT_EQ(game->UpdatePieceManipulation(), 1);
    }
    // A press at the middle of the view, then one step of the cursor by dy, held.
    void Drag(float dy, std::initializer_list<int> keys = {}) {
        Run(0.5f, true, keys);
        Run(0.5f + dy, true, keys);
    }
    // Back to the ride as made, nothing selected, nothing bolted.
    void ResetRide() {
        game->SelectTrackPiece(nullptr, 1, 1);
        ride->m_MarkerState = 0;
        auto place = [](const std::array<Zelta::zeIInstance*, 4>& markers, const Vec3& at) {
            for (Zelta::zeIInstance* marker : markers) {
                marker->SetPosition(at.x, at.y, at.z);
                marker->SetDirection(1, 0, 0);
                marker->SetUp(0, 1, 0);
            }
        };
        place(ride->m_StartMarkers, Vec3(0, 50, 0));
        for (std::size_t i = 0; i < ride->m_TrackPieceList.size(); ++i) {
            zeTrackPiece* piece = Piece(i);
            place(piece->m_Markers, Vec3(100.0f * (i + 1), 50, 0));
            piece->m_StartPoint = Vec3(100.0f * (i + 1), 50, 0);
            piece->m_Bolted = 0;
        }
    }
    zeTrackPiece* Piece(std::size_t i) const { return ride->m_TrackPieceList[i]; }
    static Vec3 NodeOf(const zeTrackPiece* piece) { return piece->m_Markers[zeGame::kMarkerNormal]->GetPosition(); }
    static Vec3 DirectionOf(const zeTrackPiece* piece) {
        return *piece->m_Markers[zeGame::kMarkerNormal]->GetDirection();
    }
    static Vec3 UpOf(const zeTrackPiece* piece) { return *piece->m_Markers[zeGame::kMarkerNormal]->GetUp(); }

    std::optional<viewtest::ScriptedFrames> frames;
    zeCoaster* ride = nullptr;
};

// The reference node at (100, 50, 0) faces +x with up +y: its side is -z. A node 100 ahead of it
// turned by a about the three axes.
Vec3 TurnedAboutUp(float a) { return Vec3(100 + 100 * std::cos(a), 50, -100 * std::sin(a)); }
Vec3 TurnedAboutSide(float a) { return Vec3(100 + 100 * std::cos(a), 50 - 100 * std::sin(a), 0); }

// A cursor step of a hundredth of the view turns by 0.04 rad, upwards positive, about the axis the
// mode and keys choose; the reference node keeps its place and only turns; all four markers turn.
TEST_F(NodeTurning, TheCursorTurnsAboutTheReferenceNode) {
    const struct {
        const char* what;
        std::int32_t mode;
        float dy;
        std::initializer_list<int> keys;
        Vec3 node, up;
    } cases[] = {
        {"rotate: up by 0.01 turns 0.04 about the up axis", 1, -0.01f, {}, TurnedAboutUp(0.04f), {0, 1, 0}},
        {"rotate: down turns the other way", 1, 0.01f, {}, TurnedAboutUp(-0.04f), {0, 1, 0}},
        {"rotate with Shift: about the side", 1, -0.01f, {vk::VK_SHIFT}, TurnedAboutSide(0.04f),
         {std::sin(0.04f), std::cos(0.04f), 0}},
        {"rotate with Alt: about the direction, only the up turns", 1, -0.01f, {vk::VK_MENU}, {200, 50, 0},
         {0, std::cos(0.04f), std::sin(0.04f)}},
        {"move with Alt: about the up axis", 0, -0.01f, {vk::VK_MENU}, TurnedAboutUp(0.04f), {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRide();
        inspect->TransformMode() = c.mode;
        game->SelectTrackPiece(Piece(0), 1, 1);
        game->SelectTrackPiece(Piece(1), 0, 1);
        Drag(c.dy, c.keys);
        ExpectNear(NodeOf(Piece(0)), Vec3(100, 50, 0), 1e-3f);
        ExpectNear(NodeOf(Piece(1)), c.node, 1e-3f);
        ExpectNear(UpOf(Piece(1)), c.up, 1e-4f);
        for (zeTrackPiece* piece : {Piece(0), Piece(1)})
            for (Zelta::zeIInstance* marker : piece->m_Markers) {
                ExpectNear(marker->GetPosition(), NodeOf(piece), 1e-4f);
                ExpectNear(*marker->GetDirection(), DirectionOf(piece), 1e-5f);
            }
        ExpectNear(NodeOf(Piece(2)), Vec3(300, 50, 0));
        Run(0.5f, false);
    }
}

// A typed turn about two axes turns about one: X over Z over Y; it passes bolted nodes silently,
// where a cursor turn asks, and a No holds until the button goes up.
TEST_F(NodeTurning, TypedTurnsTakeOneAxisAndBoltedNodesAsk) {
    const struct {
        const char* what;
        Vec3 turn;  // about up, side, direction
        Vec3 node, up;
    } cases[] = {
        {"side wins over direction and up", {0.3f, 0.2f, 0.1f}, TurnedAboutSide(0.2f), {std::sin(0.2f), std::cos(0.2f), 0}},
        {"direction wins over up", {0.3f, 0.0f, 0.1f}, {200, 50, 0}, {0, std::cos(0.1f), std::sin(0.1f)}},
        {"up alone", {0.3f, 0.0f, 0.0f}, TurnedAboutUp(0.3f), {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRide();
        game->SelectTrackPiece(Piece(0), 1, 1);
        game->SelectTrackPiece(Piece(1), 0, 1);
        inspect->NodeTurn() = c.turn;
        Run(0.5f, false);
        EXPECT_EQ(inspect->NodeTurn(), Vec3(0, 0, 0));
        ExpectNear(NodeOf(Piece(1)), c.node, 1e-3f);
        ExpectNear(UpOf(Piece(1)), c.up, 1e-4f);
        Run(0.5f, false);
    }

    ResetRide();
    game->SelectTrackPiece(Piece(0), 1, 1);
    game->SelectTrackPiece(Piece(1), 0, 1);
    Piece(1)->m_Bolted = 1;
    inspect->NodeTurn() = Vec3(0.3f, 0, 0);
    Run(0.5f, false);
    EXPECT_TRUE(sink.messages.empty());
    ExpectNear(NodeOf(Piece(1)), Vec3(200, 50, 0));
    ExpectNear(DirectionOf(Piece(0)), Vec3(std::cos(0.3f), 0, -std::sin(0.3f)), 1e-4f);

    inspect->TransformMode() = 1;
    sink.answers = {sys::os::MessageResult::No};
    Drag(-0.01f);
    Run(0.48f, true);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"This Path has been bolted.  Would you like to unbolt?");
    EXPECT_EQ(sink.messages[0].caption, L"Unbolt?");
    EXPECT_EQ(sink.messages[0].buttons, sys::os::MessageButtons::YesNo);
    ExpectNear(NodeOf(Piece(1)), Vec3(200, 50, 0));
    EXPECT_EQ(Piece(1)->m_Bolted, 1);

    Run(0.48f, false);
    sink.answers = {sys::os::MessageResult::Yes};
    Drag(-0.01f);
    EXPECT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(Piece(1)->m_Bolted, 0);
    EXPECT_GT(std::fabs(NodeOf(Piece(1)).z), 1.0f);
}

// A selected start node turns every node about itself, bolted ones too and without asking; each
// node's height is limited on its own.
TEST_F(NodeTurning, ASelectedStartNodeTurnsTheWholeCoaster) {
    const struct {
        const char* what;
        float dy;
    } cases[] = {
        {"up by 0.2 turns +0.8 about the side (-z): the nodes dip and stop at height 1", -0.2f},
        {"down by 0.2 turns -0.8: the nodes rise", 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRide();
        inspect->TransformMode() = 1;
        ride->m_MarkerState = 1;
        Piece(1)->m_Bolted = 1;
        Drag(c.dy, {vk::VK_SHIFT});
        Run(0.5f + c.dy, false);
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(Piece(1)->m_Bolted, 1);
        const float a = -4.0f * c.dy;
        ExpectNear(ride->m_StartMarkers[zeGame::kMarkerNormal]->GetPosition(), Vec3(0, 50, 0), 1e-3f);
        ExpectNear(*ride->m_StartMarkers[zeGame::kMarkerNormal]->GetDirection(), Vec3(std::cos(a), -std::sin(a), 0), 1e-4f);
        for (std::size_t i = 0; i < 3; ++i) {
            const float d = 100.0f * (i + 1);
            ExpectNear(NodeOf(Piece(i)), Vec3(d * std::cos(a), std::max(1.0f, 50 - d * std::sin(a)), 0), 1e-2f);
        }
    }
}

// The side of every turned node follows its direction: level, unit, square to the direction and
// on the side of D x U, whether the node turns about its up, its side or its direction, alone or
// with the whole coaster.
TEST_F(NodeTurning, TurnedNodesTakeTheirSideAlong) {
    const struct {
        const char* what;
        std::initializer_list<int> keys;
        bool startSelected;
    } cases[] = {
        {"about the up axis", {}, false},
        {"about the side", {vk::VK_SHIFT}, false},
        {"about the direction", {vk::VK_MENU}, false},
        {"the whole coaster", {}, true},
    };
    auto expectSide = [](const Vec3& side, Zelta::zeIInstance* marker) {
        const Vec3 d = *marker->GetDirection(), u = *marker->GetUp();
        Vec3 cross;
        Zelta::Vec3Cross(cross, d, u);
        EXPECT_NEAR(side.y, 0.0f, 1e-6f);
        EXPECT_NEAR(side.x * side.x + side.z * side.z, 1.0f, 1e-5f);
        EXPECT_NEAR(side.x * d.x + side.z * d.z, 0.0f, 1e-5f);
        EXPECT_GT(side.x * cross.x + side.z * cross.z, 0.0f);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRide();
        for (zeTrackPiece* piece : ride->m_TrackPieceList) piece->m_Side = Vec3(-1, 0, 0);
        ride->m_Side = Vec3(-1, 0, 0);
        inspect->TransformMode() = 1;
        if (c.startSelected) {
            ride->m_MarkerState = 1;
        } else {
            game->SelectTrackPiece(Piece(0), 1, 1);
            game->SelectTrackPiece(Piece(1), 0, 1);
        }
        Drag(-0.05f, c.keys);
        Run(0.45f, false);
        for (std::size_t i : {std::size_t{0}, std::size_t{1}}) {
            SCOPED_TRACE(i);
            expectSide(Piece(i)->m_Side, Piece(i)->m_Markers[zeGame::kMarkerNormal]);
        }
        if (c.startSelected) expectSide(ride->m_Side, ride->m_StartMarkers[zeGame::kMarkerNormal]);
    }
    // Turned about the up axis by 0.2 the side of the turned node turns with it.
    ResetRide();
    inspect->TransformMode() = 1;
    game->SelectTrackPiece(Piece(0), 1, 1);
    game->SelectTrackPiece(Piece(1), 0, 1);
    Drag(-0.05f);
    Run(0.45f, false);
    ExpectNear(Piece(1)->m_Side, Vec3(std::sin(0.2f), 0, std::cos(0.2f)), 1e-4f);
}

// Scaling moves the selected nodes along the reference node's axes and scales their handles; the
// reference node keeps its place; a selected start node scales nothing.
TEST_F(NodeTurning, ScalingAlongTheReferenceAxes) {
    const struct {
        const char* what;
        std::initializer_list<int> keys;
        bool startSelected;
        Vec3 node;
        float handleFactor;
    } cases[] = {
        {"all axes", {}, false, {340, 86, 0}, 1.2f},
        {"Shift: the up axis only", {vk::VK_SHIFT}, false, {300, 86, 0}, 1.2f},
        {"Alt: the side and direction plane", {vk::VK_MENU}, false, {340, 80, 0}, 1.2f},
        {"a selected start node is never scaled", {}, true, {300, 80, 0}, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRide();
        for (Zelta::zeIInstance* marker : Piece(2)->m_Markers) marker->SetPosition(300, 80, 0);
        for (zeTrackPiece* piece : ride->m_TrackPieceList) {
            piece->m_SegmentSpline->GetNode(0)->SetOutHandleLength(20.0f);
            piece->m_SegmentSpline->GetNode(1)->SetInHandleLength(30.0f);
        }
        inspect->TransformMode() = 2;
        game->SelectTrackPiece(Piece(0), 1, 1);
        game->SelectTrackPiece(Piece(2), 0, 1);
        ride->m_MarkerState = c.startSelected ? 1 : 0;
        Drag(-0.05f, c.keys);  // s = 1 + 40 * 0.05 * 0.1
        ExpectNear(NodeOf(Piece(0)), Vec3(100, 50, 0), 1e-3f);
        ExpectNear(NodeOf(Piece(2)), c.node, 1e-2f);
        ExpectNear(NodeOf(Piece(1)), Vec3(200, 50, 0));
        for (zeTrackPiece* piece : {Piece(0), Piece(2)}) {
            EXPECT_NEAR(piece->m_SegmentSpline->GetNode(0)->GetOutHandleLength(), 20.0f * c.handleFactor, 1e-3f);
            EXPECT_NEAR(piece->m_SegmentSpline->GetNode(1)->GetInHandleLength(), 30.0f * c.handleFactor, 1e-3f);
        }
        EXPECT_NEAR(Piece(1)->m_SegmentSpline->GetNode(0)->GetOutHandleLength(), 20.0f, 1e-3f);
        Run(0.45f, false);
    }
}

}  // namespace
