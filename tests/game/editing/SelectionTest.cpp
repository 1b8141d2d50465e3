// Selecting track and support pieces, and what the node, path and Properties panes are told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/track/SupportPiece.h"
#include "game/track/TrackLoftDesc.h"
#include "tests/game/BridgeFixture.h"

namespace {

using bridgetest::NodeSetup;
using bridgetest::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

using Selection = bridgetest::BridgeTest;

// One row per calling pattern: the scene is two ride coasters of three pieces (A, B, C on the
// first, D on the second) with the track markers shown; each row prepares it, makes one call
// and checks what the selection model says afterwards.
TEST_F(Selection, SelectTrackPieceKeepsTheListsAndStates) {
    // The pointers are refilled for every row, because the loop deletes the previous coasters with
    // their pieces. A to D belong to the coasters in the inspector's list, while stray points at a
    // local of the loop body and is valid until that round ends.
    struct Scene {
        zeCoaster* first;
        zeCoaster* second;
        zeTrackPiece* A;
        zeTrackPiece* B;
        zeTrackPiece* C;
        zeTrackPiece* D;
        zeTrackPiece* stray;  // in no coaster
    };
    // The piece is given as a function because no piece exists yet when the table is built. The
    // two flags go to SelectTrackPiece in the order written here: exclusive first, hideMarkers
    // second.
    struct Row {
        const char* what;
        std::function<void(zeGame&, Scene&)> prepare;
        std::function<zeTrackPiece*(Scene&)> piece;
        std::uint8_t exclusive, hideMarkers;
        std::function<void(zeGameInspector&, Scene&)> check;
    };
    const Row rows[] = {
        {"a locked piece stays locked, is listed and makes its coaster current",
         [](zeGame&, Scene& s) { s.D->m_MarkerState = 2; }, [](Scene& s) { return s.D; }, 1, 1,
         [](zeGameInspector& in, Scene& s) {
             // The state was set to 2 by hand before the call, so reading 2 afterwards shows that
             // selecting does not lower a locked piece to 1. The current coaster goes from 0, set
             // before each row, to 1, the index of the second ride.
             EXPECT_EQ(s.D->m_MarkerState, 2);
             EXPECT_EQ(s.second->m_SelectTrackPieceList, std::vector<zeTrackPiece*>{s.D});
             EXPECT_EQ(in.CurrentCoaster(), 1);
         }},
        {"exclusive B keeps locked C, A goes to state 0 and the unselected list",
         [](zeGame& g, Scene& s) {
             // A is selected, then C is locked by hand and added, so the list is {A, C} when the
             // row's call selects B exclusively. That call drops A, keeps C because of its state
             // 2, and appends B, which gives {C, B}. The vectors are compared in order, so a
             // changed insertion order fails too.
             g.SelectTrackPiece(s.A, 1, 1);
             s.C->m_MarkerState = 2;
             g.SelectTrackPiece(s.C, 0, 1);
         },
         [](Scene& s) { return s.B; }, 1, 1,
         [](zeGameInspector&, Scene& s) {
             EXPECT_EQ(s.A->m_MarkerState, 0);
             EXPECT_EQ(s.B->m_MarkerState, 1);
             EXPECT_EQ(s.C->m_MarkerState, 2);
             EXPECT_EQ(s.first->m_SelectTrackPieceList, (std::vector<zeTrackPiece*>{s.C, s.B}));
             EXPECT_EQ(s.first->m_UnselectTrackPieceList, std::vector<zeTrackPiece*>{s.A});
         }},
        {"selecting an additive piece twice lists it once and takes it off the unselected list",
         [](zeGame& g, Scene& s) {
             // The exclusive B pushes A onto the unselected list, and the additive A brings it
             // back, which leaves {B, A}. The row's own call then selects A a second time and must
             // not append it again.
             g.SelectTrackPiece(s.A, 1, 1);
             g.SelectTrackPiece(s.B, 1, 1);
             g.SelectTrackPiece(s.A, 0, 1);
         },
         [](Scene& s) { return s.A; }, 0, 1,
         [](zeGameInspector&, Scene& s) {
             EXPECT_EQ(s.first->m_SelectTrackPieceList, (std::vector<zeTrackPiece*>{s.B, s.A}));
             EXPECT_TRUE(s.first->m_UnselectTrackPieceList.empty());
         }},
        {"clearing with hidden markers hides every marker", [](zeGame& g, Scene& s) { g.SelectTrackPiece(s.A, 1, 1); },
         [](Scene&) { return nullptr; }, 1, 1,
         [](zeGameInspector&, Scene& s) {
             // Both coasters are walked although the selection was on the first one only: the
             // clear has to reach pieces that were never selected. The start markers count as
             // well, since the set-up below leaves the normal one visible on each coaster.
             for (zeCoaster* c : {s.first, s.second}) {
                 EXPECT_EQ(bridgetest::BridgeTest::Shown(c->m_StartMarkers), (std::array<int, 4>{0, 0, 0, 0}));
                 for (zeTrackPiece* p : c->m_TrackPieceList)
                     EXPECT_EQ(bridgetest::BridgeTest::Shown(p->m_Markers), (std::array<int, 4>{0, 0, 0, 0}));
             }
             EXPECT_EQ(s.A->m_MarkerState, 0);
             EXPECT_TRUE(s.first->m_SelectTrackPieceList.empty());
         }},
        {"clearing again leaves the markers alone once the first coaster's are hidden",
         [](zeGame& g, Scene& s) {
             // The first clear hides the markers, then D's normal marker is shown by hand. If the
             // second clear walked the pieces again it would hide D's marker, so finding it
             // visible proves that the walk was skipped.
             g.SelectTrackPiece(nullptr, 1, 1);
             s.D->m_Markers[zeGame::kMarkerNormal]->SetVisible(1);
         },
         [](Scene&) { return nullptr; }, 1, 1,
         [](zeGameInspector&, Scene& s) { EXPECT_TRUE(s.D->m_Markers[zeGame::kMarkerNormal]->GetVisible()); }},
        {"an additive clear while supports show returns to the track markers",
         [](zeGame&, Scene& s) {
             // Hiding the start and piece markers on both coasters imitates the view while
             // supports are shown. The call then passes hideMarkers 0, and the markers in slots 0
             // and 3 must come back, on the start as well as on an unselected piece such as B.
             for (zeCoaster* c : {s.first, s.second}) {
                 bridgetest::BridgeTest::ShowAll(c->m_StartMarkers, 0);
                 for (zeTrackPiece* p : c->m_TrackPieceList) bridgetest::BridgeTest::ShowAll(p->m_Markers, 0);
             }
         },
         [](Scene&) { return nullptr; }, 0, 0,
         [](zeGameInspector& in, Scene& s) {
             EXPECT_EQ(in.SupportEditing(), 0);
             EXPECT_EQ(bridgetest::BridgeTest::Shown(s.first->m_StartMarkers), (std::array<int, 4>{1, 0, 0, 1}));
             EXPECT_EQ(bridgetest::BridgeTest::Shown(s.B->m_Markers), (std::array<int, 4>{1, 0, 0, 1}));
         }},
        {"a piece in no coaster is only marked selected", [](zeGame& g, Scene& s) { g.SelectTrackPiece(s.A, 1, 1); },
         [](Scene& s) { return s.stray; }, 0, 1,
         [](zeGameInspector& in, Scene& s) {
             // With no owning coaster there is no list to enter and no index to make current. The
             // piece gets its state 1, while A's selection and current coaster 0 stay as the
             // preparation left them.
             EXPECT_EQ(s.stray->m_MarkerState, 1);
             EXPECT_EQ(s.first->m_SelectTrackPieceList, std::vector<zeTrackPiece*>{s.A});
             EXPECT_TRUE(s.second->m_SelectTrackPieceList.empty());
             EXPECT_EQ(in.CurrentCoaster(), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one fixture, so the old scene is removed by hand. The pieces go before
        // their coaster because the coaster's list is what names them, and the list of coasters is
        // emptied afterwards so that no deleted pointer stays in it. Starting from an empty list
        // also makes the two new rides indices 0 and 1, which the current-coaster checks count on.
        for (zeCoaster* c : inspect->Coasters()) {
            for (zeTrackPiece* p : c->m_TrackPieceList) delete p;
            delete c;
        }
        inspect->Coasters().clear();
        Scene s{};
        s.first = AddRide(3);
        s.second = AddRide(1, 200.0f);
        s.A = s.first->m_TrackPieceList[0];
        s.B = s.first->m_TrackPieceList[1];
        s.C = s.first->m_TrackPieceList[2];
        s.D = s.second->m_TrackPieceList[0];
        // It has markers of its own but is never put into a coaster's list. Being a local, it
        // outlives the row's call and check and goes before the next round builds its scene.
        zeTrackPiece stray(nullptr, nullptr, nullptr, MakeMarkers(L"Stray", {}), {}, 0, 0, 0);
        s.stray = &stray;
        inspect->CurrentCoaster() = 0;
        inspect->SupportEditing() = 0;
        for (zeCoaster* c : {s.first, s.second}) {
            ShowAll(c->m_StartMarkers, 0);
            c->m_StartMarkers[zeGame::kMarkerNormal]->SetVisible(1);
        }
        row.prepare(*game, s);
        // The flag is cleared after the preparation, because the preparing calls to
        // SelectTrackPiece set it too. The 1 expected below therefore comes from the row's own
        // call, also when that call clears with a null piece or selects the stray one.
        g_SceneModified = 0;
        EXPECT_EQ(game->SelectTrackPiece(row.piece(s), row.exclusive, row.hideMarkers), 1);
        EXPECT_EQ(g_SceneModified, 1);
        row.check(*inspect, s);
    }
}

// The palette shows a selected piece's binding and bolt state, redrawn once per change; clearing
// the selection resets Bolt but keeps the binding.
TEST_F(Selection, ThePaletteFollowsTheSelectedPiece) {
    // The palette starts at binding 2 and bolt 0 and the piece holds 1 and 1, so both values
    // differ and selecting it costs two redraws. Had one of them matched already, the count would
    // be one lower.
    zeCoaster* ride = AddRide(2);
    zeTrackPiece* piece = ride->m_TrackPieceList[0];
    piece->m_TerrainBinding = 1;
    piece->m_Bolted = 1;
    editor.toolState.terrainBinding = 2;
    editor.toolState.boltState = 0;
    game->SelectTrackPiece(piece, 1, 1);
    EXPECT_EQ(editor.toolState.terrainBinding, 1);
    EXPECT_EQ(editor.toolState.boltState, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "palette redraw"), 2);

    // Selecting the same piece again finds both values already shown, so nothing is redrawn.
    // Clearing then changes Bolt from 1 to 0, which is one redraw, and leaves the binding at 1.
    log.clear();
    game->SelectTrackPiece(piece, 0, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "palette redraw"), 0);

    game->SelectTrackPiece(nullptr, 1, 0);
    EXPECT_EQ(editor.toolState.boltState, 0);
    EXPECT_EQ(editor.toolState.terrainBinding, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "palette redraw"), 1);
}

// Selecting b exclusively moves a to the unselected list, and adding b again must not list it
// twice. Unlike a track piece, a support piece neither makes its coaster current nor reports to a
// pane: the index stays at the -1 set beforehand and the log stays empty.
TEST_F(Selection, SupportSelectionOnlyKeepsItsLists) {
    zeCoaster* ride = AddRide(1);
    auto* a = new zeGame::zeSupportPiece(nullptr, nullptr, {}, 0, nullptr, {}, nullptr, 0.0f);
    auto* b = new zeGame::zeSupportPiece(nullptr, nullptr, {}, 0, nullptr, {}, nullptr, 0.0f);
    ride->m_SupportPieceList = {a, b};
    inspect->CurrentCoaster() = -1;
    game->SelectSupportPiece(a, 1);
    game->SelectSupportPiece(b, 1);
    game->SelectSupportPiece(b, 0);
    EXPECT_EQ(a->m_MarkerState, 0);
    EXPECT_EQ(b->m_MarkerState, 1);
    EXPECT_EQ(ride->m_SelectSupportPieceList, std::vector<zeGame::zeSupportPiece*>{b});
    EXPECT_EQ(ride->m_UnselectSupportPieceList, std::vector<zeGame::zeSupportPiece*>{a});
    EXPECT_EQ(inspect->CurrentCoaster(), -1);
    EXPECT_TRUE(log.empty());
}

// The node dialog shows the first selected piece in track order, its angles in radians and its
// handles divided by 200; the last piece leaves the in-handle as it was; without a selected ride
// node every value is 0.5.
TEST_F(Selection, NodeDialogShowsTheFirstSelectedNode) {
    const Vec3 up(0, 1, 0);
    // The handle lengths differ on every node, so a value in the dialog shows which node it came
    // from. The second node's 40 becomes the out-handle and the 70 of the piece after it the
    // in-handle, 0.2 and 0.35 after the division by 200.
    zeCoaster* ride = AddCoaster(Vec3(0, 50, 0), {NodeSetup{Vec3(100, 50, 0), Vec3(1, 0, 0), 30.0f, 20.0f},
                                                  NodeSetup{Vec3(200, 60, 0), Vec3(0, 0, 1), 40.0f, 50.0f},
                                                  NodeSetup{Vec3(300, 70, 0), Vec3(-1, 0, 0), 60.0f, 70.0f}});
    zeTrackPiece* second = ride->m_TrackPieceList[1];
    zeTrackPiece* last = ride->m_TrackPieceList[2];
    second->m_Accelerator.m_Enabled = 1;
    second->m_Brake.m_SpeedLimit = 33;
    // The last piece is the latest selected, the second comes first in the track.
    game->SelectTrackPiece(second, 1, 1);
    game->SelectTrackPiece(last, 0, 1);
    // Selecting pieces already fills the log and the positions, so both are emptied to leave only
    // what the explicit UpdateNodeDialog call adds.
    log.clear();
    editor.nodePositions.clear();
    game->UpdateNodeDialog();

    NodeDialogValues& dialog = tools.node;
    EXPECT_EQ(dialog.enabled, 1);
    ASSERT_EQ(editor.nodePositions.size(), 1u);
    EXPECT_EQ(editor.nodePositions[0].x, 200.0f);
    EXPECT_EQ(editor.nodePositions[0].y, 60.0f);
    EXPECT_EQ(dialog.accelerator.m_Enabled, 1);
    EXPECT_EQ(dialog.brake.m_SpeedLimit, 33);
    // Facing +z the dialog's yaw reads 180.05 degrees; it holds them in radians. The in-handle is
    // the last piece's segment start.
    EXPECT_NEAR(dialog.yaw, 180.05f / 57.2957763671875f, 1e-5f);
    EXPECT_NEAR(dialog.pitch, 0.05f / 57.2957763671875f, 1e-5f);
    EXPECT_FLOAT_EQ(dialog.outHandle, 40.0f / 200.0f);
    EXPECT_FLOAT_EQ(dialog.inHandle, 70.0f / 200.0f);
    // Filling the dialog reads the node and must not write its angles back: direction and up
    // vector are still those of the set-up.
    EXPECT_EQ(second->m_Direction.z, 1.0f);
    EXPECT_EQ(second->m_Up.y, up.y);
    // The whole sequence is compared, six refreshes with the two block updates after the first of
    // them. A control set in a different order, or refreshed once more, fails here.
    EXPECT_EQ(log, (std::vector<std::string>{"node refresh", "node blocks", "node blocks", "node refresh",
                                             "node refresh", "node refresh", "node refresh", "node refresh"}));

    // The last piece alone, facing -x (90.05 degrees): the in-handle stays as it was.
    game->SelectTrackPiece(last, 1, 1);
    // No real handle in this scene gives 9, so finding it afterwards proves that the value was not
    // written. The last piece has no following segment to read an in-handle from.
    dialog.inHandle = 9.0f;
    game->UpdateNodeDialog();
    EXPECT_NEAR(dialog.yaw, 90.05f / 57.2957763671875f, 1e-5f);
    EXPECT_FLOAT_EQ(dialog.outHandle, 60.0f / 200.0f);
    EXPECT_EQ(dialog.inHandle, 9.0f);

    game->SelectTrackPiece(nullptr, 1, 0);
    editor.nodePositions.clear();
    game->UpdateNodeDialog();
    EXPECT_EQ(dialog.enabled, 0);
    for (float value : {dialog.yaw, dialog.pitch, dialog.roll, dialog.outHandle, dialog.inHandle})
        EXPECT_EQ(value, 0.5f);
    ASSERT_EQ(editor.nodePositions.size(), 1u);
    EXPECT_EQ(editor.nodePositions[0].x, 0.0f);
}

// The path dialog gets its own copy of the selected path node's settings, with both fence bits
// when the node's loft has either; leaving the path disables it once.
TEST_F(Selection, PathDialogTakesADeepCopyOfThePathNode) {
    zeCoaster* path = AddCoaster(Vec3(0, 1, 0), {NodeSetup{Vec3(100, 1, 0)}}, -1);
    zeTrackPiece* node = path->m_TrackPieceList[0];
    node->m_PathSettings.m_Width = 44.0f;
    node->m_PathSettings.m_PathObjects.resize(2);
    node->m_PathSettings.m_PathObjects[0].name = L"Lamp";
    // The loft carries only the bit 0x8 and the node's own flags stay at 1. The dialog's copy gets
    // 1 | 0x18, which is 0x19, so both bits are added on the copy alone.
    node->m_Loft.m_LoftDescs.push_back(new zeGame::zeTrackLoftDesc({}, 32.0f, 0x8, 10.0f));
    game->SelectTrackPiece(node, 1, 1);

    EXPECT_EQ(tools.pathEnabled, 1);
    EXPECT_EQ(tools.pathSettings.m_Width, 44.0f);
    EXPECT_EQ(tools.pathSettings.m_PartFlags, 1 | 0x18);
    EXPECT_EQ(tools.pathObjectSelection, -1);
    ASSERT_EQ(tools.pathSettings.m_PathObjects.size(), 2u);
    // The copy is changed and the node read back: if the two shared their path objects, the node's
    // entry would now read Bench.
    tools.pathSettings.m_PathObjects[0].name = L"Bench";
    EXPECT_EQ(node->m_PathSettings.m_PathObjects[0].name, L"Lamp");
    EXPECT_EQ(node->m_PathSettings.m_PartFlags, 1);

    // Moving the selection to a ride disables the dialog with one refresh. The further
    // UpdatePathDialog call finds it disabled already and must not refresh again.
    zeCoaster* ride = AddRide(1, 300.0f);
    log.clear();
    game->SelectTrackPiece(ride->m_TrackPieceList[0], 1, 1);
    EXPECT_EQ(tools.pathEnabled, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "path refresh"), 1);
    log.clear();
    game->UpdatePathDialog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "path refresh"), 0);
}

// Page 1 is filled once when it opens: the user's edits survive the frames that follow, even
// when another coaster becomes the selected one.
TEST_F(Selection, PropertiesPageOneIsNotOverwritten) {
    zeCoaster* first = AddRide(1);
    zeCoaster* second = AddRide(1, 200.0f);
    // The copies 3 and 9 tell the two coasters apart, and 5 stands for an edit by the user. After
    // the switch a refill would show 9, yet the current coaster does change to 1. With neither
    // coaster selected the page returns to 0, and the log holds a single fill, made before page 1
    // opens.
    first->m_Settings.m_Car2Copies = 3;
    second->m_Settings.m_Car2Copies = 9;
    first->m_MarkerState = 1;
    game->SyncPropertiesPane();
    EXPECT_EQ(tools.propertiesPage, 1);
    EXPECT_EQ(tools.propertiesSettings.m_Car2Copies, 3);
    tools.propertiesSettings.m_Car2Copies = 5;
    first->m_MarkerState = 0;
    second->m_MarkerState = 1;
    game->SyncPropertiesPane();
    EXPECT_EQ(tools.propertiesSettings.m_Car2Copies, 5);
    EXPECT_EQ(inspect->CurrentCoaster(), 1);
    second->m_MarkerState = 0;
    game->SyncPropertiesPane();
    EXPECT_EQ(tools.propertiesPage, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"property values", "properties page 1", "properties page 0"}));
}

}  // namespace
