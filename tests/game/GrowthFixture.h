/*
 * SetUp starts the game on a one-scene table, gives it a glider controller, and builds a coaster
 * with its followers, a train and the bridge; a test then poses the glider, sets the pad and calls
 * TakeOff or Stage before it drives the game. AddTrackPiece appends to the current coaster, so the
 * bridge and the goals' pieces are built there and then taken out again, and m_LastTrackPiece has
 * to be put back in step with the list each time. TearDown returns the pieces of unlinked goals to
 * the coaster before the game is deleted.
 */
#pragma once
// The started game with the track's look: a current coaster of two straight preset pieces at
// height 100 along +z with a train, its ride follower carrying the support placement node, a
// scripted glider (its node moved by the test, a real glider controller for free flight and
// speed), the link bridge made as the game makes its buffer piece, and stage goals built from
// presets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/VirtualPad.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Track.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackPiece.h"
#include "tests/game/GameFixture.h"
#include "tests/game/TrackLookFixture.h"

namespace growthtest {

using Vec3 = Zelta::Vec3;
using Zelta::testing::Root;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

constexpr std::int32_t kStraight = 1;  // preset 1: one straight piece of 100
constexpr float kHeight = 100.0f;

class GrowthTest : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        TrackLookTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Checked before anything is allocated, so a skipped test leaves no scene or game for
        // TearDown to release.
        if (!hasData) GTEST_SKIP() << "no data folder";
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        // The global only points at the fixture's own table, which must be in place before the
        // game starts and is unhooked again in TearDown.
        Zelta::g_SceneTable = &table;
        game = Start();
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        ASSERT_NE(game->GetGliderNode(), nullptr);
        input = Zelta::Input::GetInputManager();
        if (!input->IsInitialised()) input->Init();
        // The controller drives the game's own glider node, hence the check on the node above. The
        // cast gives null for any other controller type, which the assertion after it catches.
        inspect->GliderController() = dynamic_cast<Zelta::zeIControllerGlider*>(
            input->CreateControllerGlider(L"Test Glider", 0, game->GetGliderNode(), nullptr, 0, nullptr));
        ASSERT_NE(inspect->GliderController(), nullptr);
        inspect->GliderControllerFlag() = 1;
        ClearPad();
        g_CurrentStage = 1;
        g_TrackCounter = 0;
        inspect->ApplicationMode() = zeGame::kModeCampaign;

        coaster = new zeCoaster();
        inspect->Coasters().push_back(coaster);
        // The index of the coaster just appended, so the AddTrackPiece calls below build on it and
        // not on one the game already had.
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(0, kHeight, 0);
        placement.m_Triple = {1, 1, 1};
        // The first piece gets an explicit placement; the second passes none and continues the
        // track. Two straights of 100 from z = 0 end at (0, 100, 200), the default point of
        // TakeOff.
        game->AddTrackPiece(L"Opening", kStraight, 0, 0, &placement, 0, 1, nullptr);
        game->AddTrackPiece(L"Run", kStraight, 0, 0, nullptr, 0, 0, nullptr);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 2u);
        placementNode = std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1),
                                                            Vec3(0, 0, 0), 0, Vec3(0, 0, 0));
        auto* follower = new Zelta::Spline::zeFollowSplineInstance();
        follower->target = placementNode.get();
        coaster->m_PlacementNodeFollower = follower;
        coaster->m_SupportPlacementNode = placementNode.get();
        auto* splines = Zelta::Spline::GetSplineManager();
        // Created after both pieces exist, because Splines() copies the spline pointers as they
        // are at the time of the call.
        coaster->m_RideFollower =
            splines->CreateFollowSpline(L"Ride Follower", Splines(), {follower}, 0, 0.0f, 0.0f, 0, nullptr);
        Zelta::Spline::zeIFollowSpline* trainFollower =
            splines->CreateFollowSpline(L"Train Follower", Splines(), {}, 1, 99.0f, 0.0f, 0, nullptr);
        coaster->m_TrainList.push_back(new zeGame::zeTrain({}, {}, {}, {}, trainFollower, {}, {}, {}, {}));

        // The bridge as the game's buffer piece: a hidden preset-1 piece in no coaster's list.
        game->AddTrackPiece(L"Track Piece Buffer", kStraight, 3, 0, &placement, 0, 0, nullptr);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 3u);
        bridge = coaster->m_TrackPieceList.back();
        // Takes the bridge out of the list so that it does not count as track. The last index goes
        // back to 1, the second of the two pieces that remain.
        coaster->m_TrackPieceList.pop_back();
        coaster->m_LastTrackPiece = 1;
        ASSERT_NE(bridge->m_MeshInstance, nullptr);
        bridge->m_MeshInstance->SetVisible(0);
        // Frees the piece the game held before its pointer is overwritten; deleting null does
        // nothing.
        delete inspect->LinkBridge();
        inspect->LinkBridge() = bridge;
        // Runs when the list is final, with the bridge already out, so the followers get the two
        // track pieces and not the bridge.
        zeGame::HandSplinesToFollowers(*coaster);
    }
    void TearDown() override {
        // A set-up that stopped early leaves inspect null. If it stopped before the coaster was
        // made, goals is empty, so the loop never touches the null coaster.
        if (inspect) {
            // Goals never linked give their pieces to the coaster, whose clearing deletes them.
            for (zeGame::zeTrack* goal : goals)
                if (!goal->m_Done)
                    for (zeTrackPiece* piece : goal->m_TrackPieces) coaster->m_TrackPieceList.push_back(piece);
            // Takes the controller out of the game before the game is deleted, and drops the
            // inspector while its reference is still valid.
            inspect->GliderController() = nullptr;
            inspect.reset();
        }
        g_CurrentStage = 1;
        g_TrackCounter = 0;
        // The game goes while the scene table, the placement node and the engine still exist; the
        // scene record is released only after the global pointer to the table is cleared.
        if (game) Root::GetInstance()->DeleteProcess(game, 0);
        game = nullptr;
        Zelta::g_SceneTable = nullptr;
        if (scene) Zelta::ReleaseSceneRecord(scene);
        TrackLookTest::TearDown();
    }

    Zelta::Spline::zeSplineList Splines() const {
        Zelta::Spline::zeSplineList list;
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) list.push_back(piece->m_SegmentSpline);
        return list;
    }
    void ClearPad() {
        Zelta::zeVirtualPad& pad = *input->GetPadState(0);
        // Both the current and the previous state are cleared, so no button looks just pressed or
        // just released.
        std::fill(std::begin(pad.m_Buttons), std::end(pad.m_Buttons), 0);
        std::fill(std::begin(pad.m_PreviousButtons), std::end(pad.m_PreviousButtons), 0);
    }
    // The pair describes an edge on button 2: (true, false) is a new press, (true, true) a held
    // button, (false, true) a release.
    void Pad(bool down, bool wasDown) {
        ClearPad();
        input->GetPadState(0)->m_Buttons[2] = down ? 1 : 0;
        input->GetPadState(0)->m_PreviousButtons[2] = wasDown ? 1 : 0;
    }
    // The glider at `at`, flying along +z upright.
    void Glider(const Vec3& at, const Vec3& direction = {0, 0, 1}) {
        Zelta::zeINode* node = game->GetGliderNode();
        node->SetPosition(at.x, at.y, at.z);
        node->SetDirection(direction.x, direction.y, direction.z);
        // Up is fixed at +y, so a direction along y would leave the glider without a distinct up
        // vector.
        node->SetUp(0, 1, 0);
    }
    // The building phase as the take-off starts it, at the end of the track.
    void TakeOff(const Vec3& at = {0, kHeight, 200}) {
        Glider(at);
        inspect->Gliding() = 1;
        coaster->m_GrowthStepCount = 100;
        // Both last positions start at the take-off point, so neither still refers to a place from
        // before the take-off.
        inspect->LastSamplePosition() = at;
        inspect->LastSupportPosition() = at;
    }
    void SetFreeFlight(bool straight) { inspect->GliderController()->SetStraight(straight); }
    // A stage of track goals, one objective each, appended as the current stage; each goal is one
    // straight piece starting at its point and running along +z.
    zeGame::zeObjectiveGroup* Stage(const std::vector<Vec3>& starts, std::int32_t code = 1) {
        std::vector<zeGame::zeObjective*> objectives;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            auto* goal = new zeGame::zeTrack(nullptr, L"Goal" + std::to_wstring(i), code, 0, 0);
            zeGame::zePlacement placement;
            placement.m_Position = starts[i];
            placement.m_Triple = {1, 1, 1};
            // Remembers the length of the list so that the loop below moves out just the pieces
            // this call adds, however many there are.
            const std::size_t before = coaster->m_TrackPieceList.size();
            game->AddTrackPiece(goal->m_Name, kStraight, 0, 0, &placement, 1, 0, nullptr);
            while (coaster->m_TrackPieceList.size() > before) {
                // Popping from the back and inserting at the front keeps the order: added pieces
                // A, B leave as B, then A, and end up as A, B.
                goal->m_TrackPieces.insert(goal->m_TrackPieces.begin(), coaster->m_TrackPieceList.back());
                coaster->m_TrackPieceList.pop_back();
            }
            // Points at the last remaining piece again, 1 for the usual two; an empty list would
            // give -1.
            coaster->m_LastTrackPiece = static_cast<std::int32_t>(coaster->m_TrackPieceList.size()) - 1;
            auto* objective = new zeGame::zeObjective(goal->m_Name, {goal}, 500, 0, 0);
            goal->m_Objective = objective;
            game->GetObjectiveInstances().push_back(goal);
            // Kept so that TearDown can find goals that were never linked and hand back their
            // pieces.
            goals.push_back(goal);
            objectives.push_back(objective);
        }
        auto* group = new zeGame::zeObjectiveGroup({}, std::move(objectives), {0, 0, 0}, {0, 0, 0, 0, 0});
        game->GetObjectiveGroups().push_back(group);
        // The stage number is the group's index: appended to a list of one group, the new one is
        // at index 1 and becomes current.
        g_CurrentStage = static_cast<std::int32_t>(game->GetObjectiveGroups().size()) - 1;
        return group;
    }
    static Vec3 StartOf(const zeTrackPiece* piece) { return piece->m_SegmentSpline->GetNode(0)->GetPosition(); }
    // The last node is at count minus one, so the spline must have at least one node.
    static Vec3 EndOf(const zeTrackPiece* piece) {
        return piece->m_SegmentSpline->GetNode(piece->m_SegmentSpline->GetNodeCount() - 1)->GetPosition();
    }
    bool BridgeShown() const { return bridge->m_MeshInstance->GetVisible() != 0; }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    Zelta::Input::zeInputManager* input = nullptr;
    Zelta::SceneRecord* scene = nullptr;
    Zelta::SceneTable table;
    zeCoaster* coaster = nullptr;
    zeTrackPiece* bridge = nullptr;
    // Owned by the fixture and freed after TearDown, so the pointers to it in the coaster and its
    // follower stay valid until the game is gone.
    std::unique_ptr<Zelta::zeInstance> placementNode;
    std::vector<zeGame::zeTrack*> goals;
};

}  // namespace growthtest
