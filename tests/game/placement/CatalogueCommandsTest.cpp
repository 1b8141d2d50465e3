// The node and path commands and station placement on coasters of built pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorArguments.h"
#include "game/bridge/EditorGlobals.h"
#include "game/placement/Path.h"
#include "game/placement/Station.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackStyle.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/placement/XMLPath.h"
#include "game/track/TrackPieceEntity.h"
#include "game/placement/XMLMesh.h"
#include "tests/game/BridgeFixture.h"

namespace {

using bridgetest::NodeSetup;
using Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

// Shared ground for the command tests: it opens editing, wraps the raw record calls and builds a
// current coaster with a chosen selection. The station and path fixtures further down build on it.
class CatalogueCommands : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // Both flags matter to the commands: the tests that set the second to 1 expect nothing to
        // be built.
        inspect->EditingEnabled() = 1;
        inspect->EditingBlocked() = 0;
    }
    void TearDown() override {
        // The callback is global and a test's lambda refers to that test's locals, so it must not
        // outlive the test.
        g_TextureAddedCallback = nullptr;
        BridgeTest::TearDown();
    }
    // The command takes its record's address as an integer. The record lives on this stack frame,
    // so it is valid for the length of the call. The code is the record's last field although it
    // comes first here.
    std::int32_t Node(float code, float x, float y = 0, float z = 0) {
        NodeCommandRecord record{x, y, z, code};
        return game->OnNodeCommand(reinterpret_cast<std::intptr_t>(&record));
    }
    // The current coaster of four pieces along +x with pieces `selected` chosen in that order.
    zeCoaster* Current(const std::vector<std::size_t>& selected) {
        zeCoaster* coaster = AddRide(4);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        bool first = true;
        for (std::size_t i : selected) {
            // The first call passes 1 and replaces the selection, later ones pass 0 and add to it.
            // For {2, 1}, piece 2 is selected alone and piece 1 then joins it. An empty list makes
            // no call at all.
            game->SelectTrackPiece(coaster->m_TrackPieceList[i], first ? 1 : 0, 0);
            first = false;
        }
        return coaster;
    }
    // Node 0 is a segment's start and node 1 its end, so the handles at the joint of pieces 1 and
    // 2 are InHandle of piece 1 and OutHandle of piece 2.
    static float InHandle(zeTrackPiece* piece) { return piece->m_SegmentSpline->GetNode(1)->GetInHandleLength(); }
    static float OutHandle(zeTrackPiece* piece) { return piece->m_SegmentSpline->GetNode(0)->GetOutHandleLength(); }
};

// ---- Node commands ----

// Codes 4 to 9 act on the first selected piece in track order, whichever was selected last.
TEST_F(CatalogueCommands, NodeCommandsTurnHandlesAndMoveTheFirstSelectedNode) {
    // Piece 2 is selected first and piece 1 second, so a command that took the first one chosen
    // would change piece 2 and fail below.
    zeCoaster* coaster = Current({2, 1});
    const auto& track = coaster->m_TrackPieceList;
    const float before2 = InHandle(track[2]);
    Node(7.5f, 0.25f);  // 7.5 is code 7
    EXPECT_FLOAT_EQ(InHandle(track[1]), 50.0f);
    EXPECT_FLOAT_EQ(InHandle(track[2]), before2);
    // The selected piece is 1, but its outgoing handle belongs to the next segment, so the change
    // shows on piece 2. Here 0.1 gives 20, as 0.25 gave 50 above: the value times 200.
    Node(8, 0.1f);
    EXPECT_FLOAT_EQ(OutHandle(track[2]), 20.0f);

    // Each row holds the running total, so the order matters. Every step sends 0.5: codes 4 and 40
    // add it to x, 5 and 50 to y, 6 and 60 to z, and 10 leaves the total alone.
    const struct {
        float code;
        Vec3 turn;
    } turns[] = {{4, {0.5f, 0, 0}}, {40, {1.0f, 0, 0}}, {5, {1.0f, 0.5f, 0}}, {50, {1.0f, 1.0f, 0}},
                 {6, {1.0f, 1.0f, 0.5f}}, {60, {1.0f, 1.0f, 1.0f}}, {10, {1.0f, 1.0f, 1.0f}}};
    for (const auto& t : turns) {
        Node(t.code, 0.5f);
        EXPECT_EQ(inspect->NodeTurn(), t.turn) << t.code;
    }
    Node(9, 1, 2, 3);
    EXPECT_EQ(inspect->PendingStart(), Vec3(1, 2, 3));
    EXPECT_EQ(inspect->PendingStartSet(), 1);
}

TEST_F(CatalogueCommands, NodeCommandsNeedASelectedNode) {
    // Nothing is selected, so neither the turn nor the pending start may change.
    zeCoaster* coaster = Current({});
    Node(4, 0.5f);
    Node(9, 1, 2, 3);
    EXPECT_EQ(inspect->NodeTurn(), Vec3(0, 0, 0));
    EXPECT_EQ(inspect->PendingStartSet(), 0);
    // Code 8 on the last piece has no next segment to change.
    game->SelectTrackPiece(coaster->m_TrackPieceList[3], 1, 0);
    // The handles of the whole track are kept, so a change to a wrong piece would be noticed as
    // well.
    std::vector<float> handles;
    for (zeTrackPiece* piece : coaster->m_TrackPieceList) handles.push_back(OutHandle(piece));
    Node(8, 0.9f);
    for (std::size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(OutHandle(coaster->m_TrackPieceList[i]), handles[i]);
    // Without any coaster nothing happens.
    inspect->Coasters().clear();
    // Emptying the list doesn't delete the coaster, which is still held by the local pointer and
    // put back below.
    inspect->CurrentCoaster() = -1;
    for (float code : {0.0f, 4.0f, 7.0f, 11.0f, 13.0f}) EXPECT_EQ(Node(code, 1), 1);
    // Back in the list, so that the fixture can find the coaster again at the end.
    inspect->Coasters().push_back(coaster);
    EXPECT_EQ(game->OnNodeCommand(0), 1);
}

TEST_F(CatalogueCommands, NodeCommandsSetTheAcceleratorAndBrake) {
    zeCoaster* coaster = Current({1});
    zeTrackPiece* piece = coaster->m_TrackPieceList[1];
    // Codes 13 to 18 set the accelerator and 19 to 24 the brake, in the same field order. Numbers
    // lose their fraction, 30.7 becoming 30, while the enable flag tests for non-zero: 0.5
    // switches the brake on.
    const struct {
        float code, value;
    } steps[] = {{13, 1}, {14, 2}, {15, 30.7f}, {16, 140}, {17, 3}, {18, 900},
                 {19, 0.5f}, {20, 1}, {21, 40}, {22, 8}, {23, 5}, {24, 600}};
    for (const auto& s : steps) Node(s.code, s.value);
    // References into the piece, so they also show what the last command changes.
    const zeGame::zeTrackBlock& a = piece->m_Accelerator;
    const zeGame::zeTrackBlock& b = piece->m_Brake;
    EXPECT_EQ(std::vector<int>({a.m_Enabled, a.m_Direction, a.m_Strength, a.m_SpeedLimit, a.m_FirstEntry, a.m_LastEntry}),
              std::vector<int>({1, 2, 30, 140, 3, 900}));
    EXPECT_EQ(std::vector<int>({b.m_Enabled, b.m_Direction, b.m_Strength, b.m_SpeedLimit, b.m_FirstEntry, b.m_LastEntry}),
              std::vector<int>({1, 1, 40, 8, 5, 600}));
    Node(13, 0);
    EXPECT_EQ(a.m_Enabled, 0);
}

TEST_F(CatalogueCommands, NodeCommandElevenHidesTheSelectedPieces) {
    zeCoaster* coaster = Current({1, 2});
    for (zeTrackPiece* piece : coaster->m_TrackPieceList) {
        // All four pieces get a mesh instance and a post, so that the two left out of the
        // selection can show they keep theirs.
        piece->m_MeshInstance = MakeInstance(L"Track", MarkerPosition(piece->m_Markers[0]), 1.0f, 1);
        piece->m_Entities.push_back(new zeGame::zeTrackPieceEntity());
        piece->m_Entities.back()->m_List1.push_back(MakeInstance(L"Post", MarkerPosition(piece->m_Markers[0]), 1.0f, 1));
    }
    Node(11, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        zeTrackPiece* piece = coaster->m_TrackPieceList[i];
        const bool hidden = i == 1 || i == 2;
        EXPECT_EQ(piece->m_Hidden, hidden ? 1 : 0) << i;
        // The two kinds of object are hidden differently: the piece's own instance stays and turns
        // invisible, while the list of posts is emptied.
        EXPECT_EQ(piece->m_MeshInstance->GetVisible(), hidden ? 0 : 1) << i;
        EXPECT_EQ(piece->m_Entities[0]->m_List1.empty(), hidden) << i;
    }
    // One removal from the scene tree for each of the two hidden pieces.
    EXPECT_EQ(tree.removed.size(), 2u);
    // The pieces let go of their instances before the fixture is torn down, so that nothing
    // reaches them through a piece.
    for (zeTrackPiece* piece : coaster->m_TrackPieceList) piece->m_MeshInstance = nullptr;
}

// Closing moves the last node onto the start; opening pulls it 100 back along z.
TEST_F(CatalogueCommands, NodeCommandZeroTogglesTheCircuit) {
    zeCoaster* coaster = Current({0});
    zeTrackPiece* last = coaster->m_TrackPieceList.back();
    Node(0, 0);
    EXPECT_EQ(coaster->m_ClosedCircuit, 1);
    // The marker and the spline's end node are checked separately because both have to move to the
    // start; moving one alone would part the track's shape from its handle.
    EXPECT_EQ(MarkerPosition(last->m_Markers[zeGame::kMarkerNormal]), Vec3(0, 50, 0));
    EXPECT_EQ(last->m_SegmentSpline->GetNode(1)->GetPosition(), Vec3(0, 50, 0));
    // The code's fraction is dropped, so 0.9 is code 0 again and opens the circuit that the first
    // call closed.
    Node(0.9f, 0);
    EXPECT_EQ(coaster->m_ClosedCircuit, 0);
    EXPECT_EQ(MarkerPosition(last->m_Markers[zeGame::kMarkerNormal]), Vec3(0, 50, -100));
}

// Pieces that restyle: codes 1 to 3 give the selected pieces variant 0 to 2; 12 keeps each one's
// variant and gives it the alternative loft. Pieces not selected stay as they were.
class NodeRestyle : public CatalogueCommands {
protected:
    // Rebuilding looks a loft up by style and variant, so two styles with ten lofts each are
    // provided. A style that already has ten is kept, and a missing or shorter one is replaced.
    void SetUp() override {
        CatalogueCommands::SetUp();
        auto& styles = inspect->TrackStyles();
        if (styles.size() < 2) styles.resize(2, nullptr);
        for (std::size_t s = 0; s < 2; ++s) {
            if (styles[s] && styles[s]->m_LoftDescs.size() >= 10) continue;
            delete styles[s];
            styles[s] = new zeGame::zeTrackStyle();
            for (int v = 0; v < 10; ++v) styles[s]->m_LoftDescs.push_back(new zeGame::zeTrackLoftDesc());
        }
    }
};

TEST_F(NodeRestyle, NodeCommandsRestyleOrGiveTheAlternativeLoft) {
    // The pieces start at variant 3. Codes 1 to 3 therefore show as 0 to 2, while code 12 leaves 3
    // and sets the alternative flag.
    const struct {
        float code;
        std::int32_t preset;
        std::uint8_t alternate;
    } cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {12, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case builds a further coaster and makes it current, so no case sees pieces changed
        // by the one before.
        zeCoaster* coaster = Current({1, 2});
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) piece->m_Preset = 3;
        coaster->m_TrackPieceList[2]->m_Hidden = 1;
        // A copy of the addresses, kept for comparison. Pieces that are rebuilt are replaced by
        // new objects, so the old entries must not be followed afterwards.
        const std::vector<zeTrackPiece*> before = coaster->m_TrackPieceList;
        Node(c.code, 0);
        const auto& track = coaster->m_TrackPieceList;
        for (std::size_t j = 0; j < track.size(); ++j) {
            const bool selected = j == 1 || j == 2;
            EXPECT_EQ(track[j] != before[j], selected) << j;
            EXPECT_EQ(track[j]->m_Preset, selected ? c.preset : 3) << j;
            EXPECT_EQ(track[j]->m_Alternate, selected ? c.alternate : 0) << j;
        }
        EXPECT_EQ(track[2]->m_Hidden, 1);  // a hide flag of 0 keeps the piece's own
        // The selection names the rebuilt pieces.
        EXPECT_EQ(coaster->m_SelectTrackPieceList, (std::vector<zeTrackPiece*>{track[1], track[2]}));
        // Clears the selection, so that the next coaster starts without pieces of this one
        // selected.
        game->SelectTrackPiece(nullptr, 1, 0);
    }
    // While editing is blocked nothing is rebuilt.
    zeCoaster* coaster = Current({1});
    const std::vector<zeTrackPiece*> before = coaster->m_TrackPieceList;
    inspect->EditingBlocked() = 1;
    Node(1, 0);
    EXPECT_EQ(coaster->m_TrackPieceList, before);
}

// ---- Path commands ----

TEST_F(CatalogueCommands, PathCommandsNeedEditingAndACurrentPath) {
    zeCoaster* coaster = Current({1});
    const std::size_t pieces = coaster->m_TrackPieceList.size();
    // The two refusals are tried one at a time: first blocked with a current coaster, then open
    // without one. Each unchanged piece count then has a single cause.
    inspect->EditingBlocked() = 1;
    PathCommandRecord build{3, 0};
    EXPECT_EQ(game->OnPathCommand(reinterpret_cast<std::intptr_t>(&build)), 1);
    EXPECT_EQ(coaster->m_TrackPieceList.size(), pieces);
    inspect->EditingBlocked() = 0;
    inspect->CurrentCoaster() = -1;
    EXPECT_EQ(game->OnPathCommand(reinterpret_cast<std::intptr_t>(&build)), 1);
    EXPECT_EQ(coaster->m_TrackPieceList.size(), pieces);
    EXPECT_EQ(game->OnPathCommand(0), 1);
}

// Path command 0 rebuilds each selected piece and the piece after it; code 2 only the selected.
TEST_F(CatalogueCommands, PathPropertiesRebuildTheSelectedPiecesAndTheirSuccessors) {
    // Piece 1 is the selected one. Code 0 must replace pieces 1 and 2, code 2 piece 1 alone; a
    // piece counts as rebuilt when its address has changed.
    const struct {
        std::int32_t code;
        std::vector<bool> rebuilt;
    } cases[] = {{0, {false, true, true, false}}, {2, {false, true, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<NodeSetup> nodes;
        // The start is at x 0 and the nodes follow at 100, 200, 300 and 400, which makes four
        // pieces.
        for (int i = 1; i <= 4; ++i) nodes.push_back({Vec3(100.0f * i, 50, 0)});
        zeCoaster* coaster = AddCoaster(Vec3(0, 50, 0), nodes, -1);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        game->SelectTrackPiece(coaster->m_TrackPieceList[1], 1, 0);
        const std::vector<zeTrackPiece*> before = coaster->m_TrackPieceList;
        PathCommandRecord record{c.code, 0};
        EXPECT_EQ(game->OnPathCommand(reinterpret_cast<std::intptr_t>(&record)), 1);
        for (std::size_t j = 0; j < before.size(); ++j)
            EXPECT_EQ(coaster->m_TrackPieceList[j] != before[j], c.rebuilt[j]) << j;
        game->SelectTrackPiece(nullptr, 1, 0);
    }
}

// ---- Coaster properties ----

// A separation change moves the first part of each car it applies to; offsets move every part
// but guest figures; colours go to the pieces and their objects, rebuilding nothing.
TEST_F(CatalogueCommands, PropertiesMoveTrainPartsAndColourThePieces) {
    zeCoaster* coaster = Current({1});
    coaster->m_MarkerState = 1;  // the selected coaster
    coaster->m_Settings.m_Car2Copies = 3;
    // Six parts in four cars: cars 1 and 2 have two parts each, cars 3 and 4 one. The pairs show
    // whether a change reaches a car's first part or both.
    const std::int32_t cars[] = {1, 1, 2, 2, 3, 4};
    std::vector<zeGame::zeTrainPart*> parts;
    for (std::int32_t car : cars) {
        parts.push_back(new zeGame::zeTrainPart());
        parts.back()->m_CarIndex = car;
        parts.back()->spacing = 10.0f;
    }
    // Car 3's one part becomes a guest figure, the kind that offsets leave alone.
    parts[4]->m_Role = zeGame::zeTrainPart::kGuestFigure;
    coaster->m_TrainList.push_back(new zeGame::zeTrain(parts, {}, {}, {}, nullptr, {}, {}, {}, {}));
    zeTrackPiece* piece = coaster->m_TrackPieceList[2];
    piece->m_MeshInstance = MakeInstance(L"Track", Vec3(0, 0, 0), 1.0f, 1);
    piece->m_Entities.push_back(new zeGame::zeTrackPieceEntity());
    Zelta::zeInstance* own = MakeInstance(L"Own", Vec3(0, 0, 0), 1.0f, 1);    // red -1: keeps its colour
    Zelta::zeInstance* tie = MakeInstance(L"Tie", Vec3(0, 0, 0), 1.0f, 1);
    // A red of 1 marks an instance that has a colour of its own to change, unlike the one above.
    tie->SetColour(1, 1, 1, 1);
    piece->m_Entities.back()->m_List1 = {own, tie};
    const std::vector<zeTrackPiece*> before = coaster->m_TrackPieceList;

    // The edit is made on a copy, because the command works from the difference between the
    // coaster's settings and the record's.
    Zelta::zeCoasterSettings edited = coaster->m_Settings;
    edited.m_Car2Separation += 5.0f;
    edited.m_HorizOffset += 2.0f;
    // The bytes become fractions of 255, so {255, 0, 0, 0} is expected as (1, 0, 0, 1): the last
    // component comes out as 1 although the edit has 0 there.
    edited.m_RailColour = {255, 0, 0, 0};
    edited.m_TieColour = {0, 0, 255, 0};
    PropertyRecord record{1, &edited};
    EXPECT_EQ(game->ApplyCoasterProperties(reinterpret_cast<std::intptr_t>(&record)), 1);

    std::vector<float> spacing, side;
    for (zeGame::zeTrainPart* part : parts) {
        spacing.push_back(part->spacing);
        side.push_back(part->sideOffset);
    }
    // The separation grew by 5, and it shows on the first part of car 2 alone: index 2 goes from
    // 10 to 15, and index 3 in the same car stays.
    EXPECT_EQ(spacing, (std::vector<float>{10, 10, 15, 10, 10, 10}));
    // The offset grew by 2 and reaches each part except index 4, the guest figure.
    EXPECT_EQ(side, (std::vector<float>{2, 2, 2, 2, 0, 2}));
    EXPECT_EQ(*piece->m_MeshInstance->GetColour(), Zelta::Vec4(1, 0, 0, 1));
    EXPECT_EQ(*tie->GetColour(), Zelta::Vec4(0, 0, 1, 1));
    EXPECT_EQ(own->GetColour()->x, -1.0f);
    EXPECT_EQ(coaster->m_TrackPieceList, before);
    // The edited settings must be stored in the coaster too, or the next edit would be measured
    // against old values.
    EXPECT_EQ(coaster->m_Settings.m_Car2Separation, edited.m_Car2Separation);

    // Another code, or no coaster selected, changes nothing.
    edited.m_HorizOffset += 2.0f;
    // The offset in the record is now 2 higher than the coaster's, so if either call were carried
    // out the part would stand at 4 and not at 2.
    record.code = 2;
    game->ApplyCoasterProperties(reinterpret_cast<std::intptr_t>(&record));
    record.code = 1;
    coaster->m_MarkerState = 0;
    game->ApplyCoasterProperties(reinterpret_cast<std::intptr_t>(&record));
    EXPECT_EQ(parts[0]->sideOffset, 2.0f);
    // Detached before teardown, so that the piece no longer refers to the instances made by the
    // test.
    piece->m_MeshInstance = nullptr;
    piece->m_Entities.back()->m_List1.clear();
}

// New car models or car counts put a new train in the old one's place, riding the coaster's
// pieces; a new loft type rebuilds every piece, each keeping its hide and loft flags.
TEST_F(NodeRestyle, PropertiesRebuildTheTrainOrEveryPiece) {
    zeCoaster* coaster = Current({1});
    coaster->m_MarkerState = 1;
    for (const wchar_t* name : {L"Front", L"Middle", L"Back"}) {
        scene->meshDescs.push_back(new Zelta::MeshDesc());
        scene->meshDescs.back()->m_Name = name;
    }
    // Gives the coaster a train without car objects, so that there is an old train for the edit to
    // replace.
    game->BuildTrain({});
    ASSERT_EQ(coaster->m_TrainList.size(), 1u);
    EXPECT_TRUE(coaster->m_TrainList[0]->m_CarObjects.empty());

    Zelta::zeCoasterSettings edited = coaster->m_Settings;
    edited.m_Car1Mesh = scene->meshDescs[0];
    edited.m_Car2Mesh = scene->meshDescs[1];
    edited.m_Car3Mesh = scene->meshDescs[2];
    // Front, two middles and back: 1 + 2 + 1 gives the four car objects expected below.
    edited.m_Car2Copies = 2;
    PropertyRecord record{1, &edited};
    game->ApplyCoasterProperties(reinterpret_cast<std::intptr_t>(&record));
    ASSERT_EQ(coaster->m_TrainList.size(), 1u);
    const zeGame::zeTrain* train = coaster->m_TrainList[0];
    EXPECT_EQ(train->m_CarObjects.size(), 4u);  // front, two middles, back: the old train's place taken
    ASSERT_NE(train->m_FollowSpline, nullptr);
    // The new train must ride the pieces' current splines in track order, so the list is built
    // from the track and compared whole.
    Zelta::Spline::zeSplineList splines;
    for (zeTrackPiece* piece : coaster->m_TrackPieceList) splines.push_back(piece->m_SegmentSpline);
    EXPECT_EQ(train->m_FollowSpline->GetSplines(), splines);
    EXPECT_EQ(coaster->m_Settings.m_Car2Mesh, scene->meshDescs[1]);
    const std::vector<zeTrackPiece*> before = coaster->m_TrackPieceList;
    EXPECT_EQ(coaster->m_TrackPieceList, before);

    // The loft type.
    before[2]->m_Hidden = 1;
    // The flags go on two different pieces, so that a rebuild which mixed them up or carried one
    // to a neighbour would show.
    before[3]->m_Alternate = 1;
    // Taken afresh from the coaster, so the loft type is the only difference. The record still
    // points at this same variable and needs no change.
    edited = coaster->m_Settings;
    edited.m_TrackStyle = 1;
    game->ApplyCoasterProperties(reinterpret_cast<std::intptr_t>(&record));
    // A change of loft type leaves the train object itself in place; only the pieces are made
    // anew.
    EXPECT_EQ(coaster->m_TrainList[0], train);
    const auto& track = coaster->m_TrackPieceList;
    for (std::size_t j = 0; j < track.size(); ++j) {
        EXPECT_NE(track[j], before[j]) << j;
        EXPECT_EQ(track[j]->m_Hidden, j == 2 ? 1 : 0) << j;
        EXPECT_EQ(track[j]->m_Alternate, j == 3 ? 1 : 0) << j;
    }
    EXPECT_EQ(coaster->m_Settings.m_TrackStyle, 1);
    // The train goes here, while the coaster is still the current one.
    game->RemoveTrains(inspect->CurrentCoaster());
}

// ---- Station placement ----

class StationPlacement : public CatalogueCommands {
protected:
    // The station's three meshes each cover a case: a platform with two children, a roof that is
    // one of those children, and a booth with neither children nor textures.
    void SetUp() override {
        CatalogueCommands::SetUp();
        auto* station = new zeGame::zeStation();
        station->m_Name = L"Depot";
        station->m_Meshes.resize(3);
        station->m_Meshes[0].m_Name = L"Platform";
        station->m_Meshes[0].m_Parts.resize(2);
        station->m_Meshes[0].m_Parts[0].m_FileName = L"Models\\Stations\\Platform.stm";
        station->m_Meshes[0].m_Parts[1].m_FileName = L"Models\\Stations\\Steps.stm";
        station->m_Meshes[0].m_Textures = {L"Textures\\Stations\\Platform.tga", L"TEXTURES\\Shared.tga"};
        station->m_Meshes[0].m_Children.resize(2);
        // Written in lower case while the mesh is "Roof", so linking must ignore case. The second
        // child, "Lamp", matches no mesh and brings up the message.
        station->m_Meshes[0].m_Children[0].m_Name = L"roof";
        station->m_Meshes[0].m_Children[0].m_Position = Vec3(0, 6, 0);
        station->m_Meshes[0].m_Children[0].m_Scale = Vec3(1, 2, 1);
        station->m_Meshes[0].m_Children[1].m_Name = L"Lamp";
        station->m_Meshes[1].m_Name = L"Roof";
        station->m_Meshes[1].m_Parts.resize(1);
        station->m_Meshes[1].m_Textures = {L"Textures\\Shared.tga"};
        station->m_Meshes[2].m_Name = L"Booth";
        station->m_Meshes[2].m_Parts.resize(1);
        // No mesh has a description in the scene yet; 0 wouldn't do for that, being a valid index.
        for (zeGame::zeXMLMesh& mesh : station->m_Meshes) mesh.MeshDescIndex() = -1;
        station->m_Dimensions[8] = 10.0f;    // offset x
        station->m_Dimensions[11] = 0.0f;    // no turn
        inspect->StationList().push_back(station);
        // The shared texture is already in the scene at index 0, so the platform's own texture is
        // added at index 1.
        scene->textures.push_back(new Zelta::SceneTexture());
        scene->textures.back()->m_Path = L"textures\\shared.tga";
    }
    // A path of four pieces whose nodes face +z, with piece `selected` selected.
    zeCoaster* Path(std::size_t selected) {
        std::vector<NodeSetup> nodes;
        // Piece i ends at z 100 * (i + 1), so piece 1's node is at z 200, where the station's
        // objects are expected.
        for (int i = 1; i <= 4; ++i) nodes.push_back({Vec3(0, 50, 100.0f * i), Vec3(0, 0, 1)});
        zeCoaster* coaster = AddCoaster(Vec3(0, 50, 0), nodes, -1);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        game->SelectTrackPiece(coaster->m_TrackPieceList[selected], 1, 0);
        return coaster;
    }
    std::int32_t Place(std::intptr_t index = 0) { return game->PlaceStation(index); }
};

TEST_F(StationPlacement, RefusesWithoutANodeOrOnAStation) {
    // There is no coaster yet. The next call has a coaster but no selected piece, and both give
    // the same message.
    EXPECT_EQ(Place(), 1);
    zeCoaster* coaster = Path(1);
    game->SelectTrackPiece(nullptr, 1, 0);
    EXPECT_EQ(Place(), 1);
    // A null entry is enough, as a list that isn't empty is what refuses the station. It is taken
    // out again before teardown.
    coaster->m_TrackPieceList[2]->m_AttachedItems.push_back(nullptr);
    game->SelectTrackPiece(coaster->m_TrackPieceList[2], 1, 0);
    EXPECT_EQ(Place(), 1);
    coaster->m_TrackPieceList[2]->m_AttachedItems.clear();
    EXPECT_EQ(sink.Texts(), (std::vector<std::wstring>{L"Please select a track node", L"Please select a track node",
                                                      L"A station already exists in this location"}));
    for (const auto& message : sink.messages) EXPECT_TRUE(message.caption.empty());
    EXPECT_TRUE(scene->meshDescs.empty());
    // An index outside the list does nothing at all.
    EXPECT_EQ(Place(1), 1);
    EXPECT_EQ(Place(-1), 1);
    EXPECT_EQ(sink.messages.size(), 3u);
}

TEST_F(StationPlacement, DressesTheNodeOnceDescriptionsAreMade) {
    std::vector<std::int32_t> added;
    // Checks the scene handed over and collects the index of each texture added, so adding one
    // twice would leave two entries.
    g_TextureAddedCallback = [&](Zelta::SceneRecord& s, std::int32_t index) {
        EXPECT_EQ(&s, scene);
        added.push_back(index);
    };
    zeCoaster* coaster = Path(1);
    zeTrackPiece* node = coaster->m_TrackPieceList[1];
    EXPECT_EQ(Place(), 1);
    // One description per mesh; the platform's roof is linked, the lamp is reported.
    ASSERT_EQ(scene->meshDescs.size(), 3u);
    EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Child object not found"});
    const Zelta::MeshDesc& platform = *scene->meshDescs[0];
    EXPECT_EQ(platform.m_Name, L"Platform");
    EXPECT_EQ(platform.m_PartList.size(), 2u);
    // The roof became description 1, after the platform at 0, and the link is kept both ways: the
    // platform lists 1 as a child and the roof names 0 as its parent.
    EXPECT_EQ(platform.m_ChildList, std::vector<std::int32_t>{1});
    EXPECT_EQ(scene->meshDescs[1]->m_ParentIndex, 0);
    // The child's position and scale in the station item travel to the roof's description.
    EXPECT_EQ(scene->meshDescs[1]->m_Placement912[0], Vec3(0, 6, 0));
    EXPECT_EQ(scene->meshDescs[1]->m_Placement912[1], Vec3(1, 2, 1));
    // The shared texture is found whatever its case; the platform's own is added once.
    ASSERT_EQ(scene->textures.size(), 2u);
    EXPECT_EQ(added, std::vector<std::int32_t>{1});
    // The first slot is the platform's own texture, new at 1, and the second the shared one at 0.
    // The booth names no texture, so its slot stays at -1.
    EXPECT_EQ(platform.m_RenderPasses.at(0)->m_Textures[0], 1);
    EXPECT_EQ(platform.m_RenderPasses.at(0)->m_Textures[1], 0);
    EXPECT_EQ(scene->meshDescs[2]->m_RenderPasses.at(0)->m_Textures[0], -1);

    // The two top-level descriptions stand at the node, 10 along (1, 0, 0) from it, a unit above
    // the ground (60 without a terrain) as a station's attached objects stand.
    ASSERT_EQ(node->m_AttachedItems.size(), 2u);
    ASSERT_EQ(scene->items.size(), 2u);
    // Description 1 is the roof and gets no object of its own, being a child. The number in a name
    // counts objects and not descriptions, so the booth is "#1" with description 2.
    const struct {
        std::size_t item;
        std::int32_t desc;
        const wchar_t* name;
    } expected[] = {{0, 0, L"Platform #0"}, {1, 2, L"Booth #1"}};
    for (const auto& e : expected) {
        const Zelta::SceneItem& item = *node->m_AttachedItems[e.item];
        // The node and the scene must hold the same objects, in the same order, and not copies.
        EXPECT_EQ(scene->items[e.item], &item);
        EXPECT_EQ(item.m_MeshDescIndex, e.desc);
        EXPECT_EQ(item.m_Name, e.name);
        EXPECT_EQ(item.m_Kind, Zelta::SceneItem::kAttachedToNode);
        EXPECT_EQ(item.m_Scale, Vec3(1, 1, 1));
        EXPECT_NEAR(item.m_Position.x, 10.0f, 1e-4f);
        EXPECT_NEAR(item.m_Position.y, 61.0f, 1e-4f);
        EXPECT_NEAR(item.m_Position.z, 200.0f, 1e-4f);
    }
    EXPECT_EQ(node->m_StationIndex, 0);
    EXPECT_EQ(node->m_AttachmentKind, 0);
    const zeGame::zeTrackBlock& a = node->m_Accelerator;
    const zeGame::zeTrackBlock& b = node->m_Brake;
    // The node is given a running accelerator and brake although the test set neither, so these
    // values come from placing the station.
    EXPECT_EQ(std::vector<int>({a.m_Enabled, a.m_Direction, a.m_Strength, a.m_SpeedLimit, a.m_FirstEntry, a.m_LastEntry}),
              std::vector<int>({1, zeGame::zeTrackBlock::kForwards, 10, 150, 1, 1000}));
    EXPECT_EQ(std::vector<int>({b.m_Enabled, b.m_Direction, b.m_Strength, b.m_SpeedLimit, b.m_FirstEntry, b.m_LastEntry}),
              std::vector<int>({1, zeGame::zeTrackBlock::kBothDirections, 25, 5, 1, 1000}));
    // The node stays selected alone.
    EXPECT_EQ(node->m_MarkerState, 1);
    EXPECT_EQ(coaster->m_TrackPieceList[0]->m_MarkerState, 0);

    // A second station of the same item makes no further descriptions.
    sink.Clear();
    game->SelectTrackPiece(coaster->m_TrackPieceList[3], 1, 0);
    EXPECT_EQ(Place(), 1);
    EXPECT_EQ(scene->meshDescs.size(), 3u);
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(coaster->m_TrackPieceList[3]->m_AttachedItems.size(), 2u);
    EXPECT_EQ(scene->items.size(), 4u);
}

// The next scene brings the item's meshes in again.
TEST_F(StationPlacement, ClosingTheSceneForgetsTheLoadedItems) {
    Path(1);
    Place();
    // A path item is marked as loaded by hand, since the test places none; the station was marked
    // by being placed.
    inspect->PathList().push_back(new zeGame::zePath());
    inspect->PathList().back()->m_Loaded = 1;
    EXPECT_EQ(inspect->StationList()[0]->m_Loaded, 1);
    game->CloseScene();
    EXPECT_EQ(inspect->StationList()[0]->m_Loaded, 0);
    EXPECT_EQ(inspect->PathList().back()->m_Loaded, 0);
}

TEST_F(StationPlacement, ALongNameKeepsItsNumber) {
    // Mesh 2 makes the second object, so its name has to end in " #1". Sixty letters are too many
    // for the field, and the letters are cut rather than the number.
    inspect->StationList()[0]->m_Meshes[2].m_Name = std::wstring(60, L'b');
    Path(0);
    Place();
    ASSERT_EQ(scene->items.size(), 2u);
    EXPECT_EQ(scene->items[1]->m_Name.size(), Zelta::SceneItem::kNameUnits - 1);
    EXPECT_EQ(scene->items[1]->m_Name.substr(scene->items[1]->m_Name.size() - 3), L" #1");
}

// ---- Path placement ----

class PathPlacement : public StationPlacement {
protected:
    // The items are found by position as well as by name, so their order is part of the setup: 0
    // to 7 are the models, 8 to 13 plain items and 14 the "Build" section.
    void SetUp() override {
        StationPlacement::SetUp();
        // Fifteen items: the eight models, then plain ones that tests fill; 14 is "Build".
        const wchar_t* models[] = {L"Basic Path",    L"Path With Fence", L"Path With SW", L"Path With Fence and SW",
                                   L"Fence Straight", L"Fence Curve",     L"Wall Straight", L"Wall Curve"};
        for (int i = 0; i < 15; ++i) {
            auto* item = new zeGame::zePath();
            item->m_Name = i < 8 ? models[i] : i == 14 ? L"Build" : L"Item " + std::to_wstring(i);
            inspect->PathList().push_back(item);
        }
    }
    zeGame::zePath& Item(std::size_t i) { return *inspect->PathList()[i]; }
    // Makes one section of a path item. Its flags say which parts it has, and the tests choose
    // them to reach a particular branch.
    static zeGame::zeXMLPath Piece(const wchar_t* name, std::int32_t flags) {
        zeGame::zeXMLPath piece;
        piece.m_Name = name;
        piece.m_PartMask = flags;
        return piece;
    }
    std::int32_t Lay(std::intptr_t item) { return game->PlacePathPiece(item); }
};

TEST_F(PathPlacement, APathModelStartsANewPathAndNothingElse) {
    zeCoaster* coaster = Path(3);
    const std::size_t pieces = coaster->m_TrackPieceList.size();
    // Not zero beforehand, so that the reset by the command can be seen.
    inspect->PendingRotation() = Vec3(1, 2, 3);
    EXPECT_EQ(Lay(5), 1);
    EXPECT_EQ(inspect->PathModelPending(), 1);
    EXPECT_EQ(inspect->PendingRotation(), Vec3(0, 0, 0));
    EXPECT_EQ(coaster->m_TrackPieceList.size(), pieces);
    EXPECT_TRUE(coaster->m_TrackPieceList[3]->m_AttachedItems.empty());
    EXPECT_TRUE(scene->meshDescs.empty());
    EXPECT_TRUE(sink.Texts().empty());
}

// A section whose disabled parts would leave the path with none is skipped, the pane's settings
// as they were.
TEST_F(PathPlacement, ASectionWithoutPartsIsSkipped) {
    zeCoaster* coaster = Path(3);
    const std::size_t pieces = coaster->m_TrackPieceList.size();
    // The pane disables 0x4 and the section below has 0x4 and nothing else, so no part is left to
    // lay.
    editor.pathSettings.m_PartFlags = 0x4;
    Item(13).m_Paths = {Piece(L"Straight2", 0x4)};
    EXPECT_EQ(Lay(13), 1);
    EXPECT_EQ(coaster->m_TrackPieceList.size(), pieces);
    EXPECT_EQ(editor.pathSettings.m_PartFlags, 0x4);
}

TEST_F(PathPlacement, RefusalsLeaveTheNodeAsItWas) {
    zeCoaster* coaster = Path(3);
    zeTrackPiece* last = coaster->m_TrackPieceList.back();
    Zelta::SceneItem bench;
    // The list holds a plain pointer to a local object, so it must be emptied before the test
    // ends, or teardown would meet it there.
    last->m_AttachedItems.push_back(&bench);
    // An item with meshes next to a node that carries objects.
    Item(8).m_Meshes.resize(1);
    Item(8).m_Paths = {Piece(L"Straight2", 0)};
    EXPECT_EQ(Lay(8), 1);
    // An item without meshes on such a node.
    EXPECT_EQ(Lay(11), 1);
    EXPECT_EQ(sink.Texts(), (std::vector<std::wstring>{L"Please separate path objects with at least 1 path section",
                                                      L"A Path already exists in this location"}));
    for (const auto& message : sink.messages) EXPECT_TRUE(message.caption.empty());
    EXPECT_EQ(coaster->m_TrackPieceList.size(), 4u);
    EXPECT_EQ(last->m_AttachedItems.size(), 1u);
    EXPECT_TRUE(scene->meshDescs.empty());
    last->m_AttachedItems.clear();
}

// Items 8, 9 and 10 are followed by the plain section, item 14 ("Build"), which leaves the path's
// end following the cursor; an item the catalogue lacks is reported once.
TEST_F(PathPlacement, TheBenchCrossingAndLampItemsAreFollowedByAPlainSection) {
    // The pending coaster is set to -1 before each round and must come back as -2, the sign that
    // item 14 was laid after the item.
    for (std::intptr_t item : {8, 9, 10}) {
        SCOPED_TRACE(item);
        Path(3);
        inspect->PendingCoaster() = -1;
        EXPECT_EQ(Lay(item), 1);
        EXPECT_EQ(inspect->PendingCoaster(), -2);
        EXPECT_EQ(inspect->PathModelPending(), 1);
    }
    inspect->PendingCoaster() = -1;
    // An item outside 8 to 10 gets no plain section after it, so the pending coaster stays at -1.
    Lay(11);
    EXPECT_EQ(inspect->PendingCoaster(), -1);

    // Taken off from the back, 14 down to 9, so that the index and the entry popped always agree.
    // Items 0 to 8 remain: item 8 can still be laid, but "Build" is gone.
    for (std::size_t i = 14; i >= 9; --i) {
        delete inspect->PathList()[i];
        inspect->PathList().pop_back();
    }
    Path(3);
    Lay(8);
    // Laid twice on purpose: the single notice expected shows that the second miss is silent.
    Lay(8);
    EXPECT_EQ(sink.notices.size(), 1u);
    EXPECT_TRUE(sink.Texts().empty());
}

// An intersection section on a path 32 wide: its node comes back 53 along the path, its segment's
// handles flat, its markers re-filed.
TEST_F(PathPlacement, AnIntersectionPullsItsNodeBack) {
    zeCoaster* coaster = Path(3);
    zeTrackPiece* last = coaster->m_TrackPieceList.back();
    last->m_Loft.m_LoftDescs.push_back(new zeGame::zeTrackLoftDesc({}, 32.0f, 1, 0.0f));
    Item(9).m_Paths = {Piece(L"Crossing", 0x40)};
    // Building the path filed markers too, so the record is emptied to count those of the section
    // alone.
    tree.refiled.clear();
    Lay(9);
    // Fetched again, because laying a section can change which piece is last.
    last = coaster->m_TrackPieceList.back();
    // The path ended at z 400, and 53 back from there is 347.
    EXPECT_NEAR(MarkerPosition(last->m_Markers[0]).z, 400.0f - 53.0f, 1e-3f);
    EXPECT_EQ(last->m_PartMask, 0x40);
    EXPECT_EQ(last->m_SegmentSpline->GetNode(0)->GetOutHandleLength(), 0.0f);
    EXPECT_EQ(last->m_SegmentSpline->GetNode(1)->GetInHandleLength(), 0.0f);
    EXPECT_GE(tree.refiled.size(), 4u);
}

// Building onto an existing path lays a section and puts the cursor where the path ends in the
// view; on an axis where the end is off the view, the cursor takes the view's middle.
TEST_F(PathPlacement, BuildingOntoAPathPutsTheCursorOnItsEnd) {
    Path(3);
    Zelta::zeICamera* camera = game->GetEditorCamera();
    ASSERT_NE(camera, nullptr);
    // The camera manager is shared beyond this test, so the camera is taken out of it again at the
    // end.
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    const auto look = [&](const Vec3& eye, const Vec3& target) {
        Zelta::Mat4 view, projection;
        sys::math::MatrixLookAtLH(&view, eye, target, Vec3(0, 1, 0));
        // The view is one radian high and, with an aspect of 1, as wide, so a point more than half
        // a radian to the side is out of view.
        sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 5000.0f);
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);
    };
    PathCommandRecord build{3, 0};
    // Builds once and returns where the cursor was put. Unless it was put exactly once, the answer
    // is (-1, -1), which fails the checks that follow.
    const auto run = [&] {
        editor.cursorPuts.clear();
        inspect->PendingCoaster() = -1;
        EXPECT_EQ(game->OnPathCommand(reinterpret_cast<std::intptr_t>(&build)), 1);
        EXPECT_EQ(inspect->PendingCoaster(), -2);  // item 14, "Build"
        return editor.cursorPuts.size() == 1 ? editor.cursorPuts[0] : Zelta::Vec2(-1, -1);
    };
    look(Vec3(0, 50, 0), Vec3(0, 50, 400));
    Zelta::Vec2 at = run();
    EXPECT_NEAR(at.x, 0.5f, 1e-4f);
    EXPECT_NEAR(at.y, 0.5f, 1e-4f);
    // The view turns right by atan(200 / 400), about 0.46 radians and just inside the half width
    // of 0.5, so the path's end appears far left, near 0.04 across. Eye and end are both at height
    // 50, which keeps it halfway down.
    look(Vec3(0, 50, 0), Vec3(200, 50, 400));
    at = run();
    EXPECT_GT(at.x, 0.0f);
    EXPECT_LT(at.x, 0.45f);
    EXPECT_NEAR(at.y, 0.5f, 1e-4f);
    // The end far to the left: off the view across, below the middle down.
    look(Vec3(0, 150, 0), Vec3(400, 150, 400));
    at = run();
    EXPECT_EQ(at.x, 0.5f);
    EXPECT_GT(at.y, 0.5f);
    EXPECT_LT(at.y, 1.0f);
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(nullptr);
}

}  // namespace
