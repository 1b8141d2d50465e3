// Stage placement on the started game: which stages a mode places, where each objective instance
// stands, track goals with their pieces and supports, the support kind chosen from the track's
// shape and the simple props' bodies on the real ODE manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/gui/Radar.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshFile.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/ProjectManager.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineStep.h"
#include "game/play/Arrow.h"
#include "game/play/Breakout.h"
#include "game/track/Coaster.h"
#include "game/play/Generic.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/core/Placement.h"
#include "game/play/PlayMode.h"
#include "game/ride/Ride.h"
#include "game/play/StageFactories.h"
#include "game/track/SupportConfig.h"
#include "game/track/SupportGroup.h"
#include "game/track/SupportPiece.h"
#include "game/play/Token.h"
#include "game/play/Track.h"
#include "game/ride/Train.h"
#include "game/track/TrackPiece.h"
#include "sys/os/Random.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/engine/mesh/MeshStubs.h"
#include "tests/game/CountingMesh.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookFixture.h"

namespace {

using Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

// Fixture that runs a real game against a recording quad tree. A test builds a coaster with
// AddCoaster, a stage with AddStage, picks it through g_CurrentStage and calls PlaceStageItems,
// then reads the result from the objective instances, the coaster's lists or Held. The coaster has
// to come first, because a placement run without a current one does nothing.
class StagePlacement : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        TrackLookTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be asked for here. Without the check the code below would go on using a base that was
        // never set up.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hasData) GTEST_SKIP() << "no data folder";
        physics = Zelta::Physics::zePhysicsManager::GetInstance();
        physics->Init();
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        // The global points into this fixture, so TearDown sets it back to null before the member
        // goes away.
        Zelta::g_SceneTable = &table;
        game = Start();
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        game->DeleteAllCoasters();
        // From here the game files its nodes in the recording tree, whose lists of insertions and
        // removals are what Held works from.
        inspect->SceneRoot() = &tree;
        inspect->Terrain() = nullptr;
        const auto meshes = inspect->SupportMarkerMeshes();
        for (std::size_t m = 0; m < 4; ++m) *meshes[m] = &markerMeshes[m];
        // The preset runs 100 units along z, so a goal built from it has a track length of 100.
        // The support tests count their spacings against that number.
        straight = inspect->AddPreset(Vec3(0, 0, 100));
        inspect->ApplicationMode() = zeGame::kModeCampaign;
        g_CurrentStage = 1;
        g_HUDRadar = nullptr;
        // A fixed seed makes the random draws of a test repeatable; tests that compare draws seed
        // again themselves.
        sys::os::SRand(11);

        // The three low bits of i choose the signs of x, y and z, so i = 5 (binary 101) gives (1,
        // -1, 1). The cube therefore spans -1 to 1 and is 2 units along each axis, which the
        // pyramid's spacing is measured from.
        for (int i = 0; i < 8; ++i) {
            Zelta::Mesh::zeMeshVertex v;
            v.position = {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
            cube.vertices.push_back(v);
        }
        // Twelve triangles, two to a face: the first six indices use corners 0 to 3, which all
        // have z = -1.
        cube.indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                        2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
        std::filesystem::create_directories(folder / "Models");
        // The cube goes through a real file because CreateStaticMesh is given a path and not the
        // vertices. The material is created before the mesh that refers to it by name.
        ASSERT_TRUE(cube.Save(folder / "Models" / "Brick.stm"));
        Zelta::GetMaterialManager()->CreateMaterial(L"Brick Material", Zelta::zeMaterialDescription{}, 0, 0, 0,
                                                    nullptr);
        ASSERT_NE(Zelta::GetMeshManager()->CreateStaticMesh(L"Brick", L"Models\\Brick.stm", L"Brick Material",
                                                            nullptr, 0, nullptr),
                  nullptr);
    }
    // gtest runs this even when SetUp skipped or failed, so the pointers set there are checked
    // before use. Stages and coasters go first, while the recording tree and the physics manager
    // they were placed into are still in use; physics shuts down after them.
    void TearDown() override {
        if (game) {
            ClearStages();
            game->DeleteAllCoasters();
        }
        g_SupportBlockers.clear();
        g_CurrentStage = 1;
        if (inspect) {
            // The tree is a member of this fixture, so the game must let go of it before the
            // fixture is destroyed.
            inspect->SceneRoot() = nullptr;
            inspect->ApplicationMode() = zeGame::kModeEditor;
        }
        inspect.reset();
        Zelta::g_SceneTable = nullptr;
        if (scene) Zelta::ReleaseSceneRecord(scene);
        if (auto* m = Zelta::Physics::zePhysicsManager::PeekInstance()) m->Shutdown();
        TrackLookTest::TearDown();
    }

    // The current coaster: one straight piece at the origin, its ride follower carrying the support
    // placement node.
    zeCoaster* AddCoaster() {
        auto* coaster = new zeCoaster();
        inspect->Coasters().push_back(coaster);
        // AddTrackPiece is not told which coaster to extend and works on the current one, so the
        // index has to point at the new coaster before the call below.
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(0, 200, 0);
        game->AddTrackPiece(L"Coaster Piece", straight, 0, 0, &placement, 0, 0, nullptr);
        // The fixture owns the node while the coaster and the follower keep plain pointers to it.
        // Holding it by unique_ptr keeps its address fixed when the vector grows, and it outlives
        // TearDown, where the coasters are deleted.
        nodes.push_back(std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1),
                                                            Vec3(0, 0, 0), 0, Vec3(0, 0, 0)));
        auto* follower = new Zelta::Spline::zeFollowSplineInstance();
        follower->target = nodes.back().get();
        coaster->m_PlacementNodeFollower = follower;
        coaster->m_SupportPlacementNode = nodes.back().get();
        Zelta::Spline::zeSplineList splines;
        // The ride follower runs over the splines of the pieces present now, here the single
        // straight one. A piece added to the coaster afterwards would not be in this list.
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) splines.push_back(piece->m_SegmentSpline);
        coaster->m_RideFollower = Zelta::Spline::GetSplineManager()->CreateFollowSpline(
            L"Ride Follower", splines, {follower}, 0, 0.0f, 0.0f, 0, nullptr);
        return coaster;
    }
    void ClearStages() { game->ClearStages(); }
    // Needs a current coaster: with a negative index the cast would give a huge position past the
    // end of the list.
    zeCoaster* Current() { return inspect->Coasters()[static_cast<std::size_t>(inspect->CurrentCoaster())]; }

    // A stage of the given objectives (shown) with one placement per position.
    zeGame::zeObjectiveGroup* AddStage(std::vector<zeGame::zeObjective*> objectives, const std::vector<Vec3>& at,
                                       std::uint8_t random = 0, std::uint8_t noFinalPiece = 0) {
        std::vector<zeGame::zePlacement*> placements;
        for (const Vec3& p : at) {
            auto* placement = new zeGame::zePlacement();
            placement->m_Position = p;
            placement->m_Triple = {1, 1, 1};
            placements.push_back(placement);
        }
        // An objective may be hidden when it comes from its factory, so it is shown here
        // explicitly; null entries in the list are passed over.
        for (zeGame::zeObjective* objective : objectives)
            if (objective) objective->m_Hidden = 0;
        // The 3 and the 90 are the track value and the time limit that
        // TheStageSetsTheTrackValueAndTimeLimit expects back from the game.
        auto* group = new zeGame::zeObjectiveGroup(placements, std::move(objectives), {0, random, noFinalPiece},
                                                   {3, 90, 0, 0, 0});
        // The position in this list is the stage number, so the first AddStage after ClearStages
        // makes stage 0 and the next one stage 1.
        inspect->ObjectiveGroups().push_back(group);
        return group;
    }
    // By default a prop is a single static brick: shape 7 builds one body and physics value 1
    // makes it static.
    zeGame::zeObjective* Prop(std::int32_t shape = 7, std::int32_t physicsValue = 1) {
        return game->GetStageFactories().CreateSimpleProp(*game, L"Brick", shape, physicsValue);
    }
    // A configuration of -1 means the goal has no support configuration, so its supports are
    // chosen from the shape of the track. Other values index the game's list of configurations.
    zeGame::zeObjective* Goal(const std::wstring& name, std::int32_t code, std::int32_t configuration = -1) {
        return game->GetStageFactories().CreateTrackGoal(*game, name, code, 0, configuration);
    }
    template <class T>
    static T* First(const zeGame::zeObjectiveGroup* group, std::size_t objective) {
        // Gives null when the instance is of another type than T; the objective must exist and
        // hold at least one instance.
        return dynamic_cast<T*>(group->m_Objectives[objective]->m_Instances.front());
    }
    // Where a simple prop's first placed instance stands; y below -1e6 when it has none.
    static Vec3 PlacedAt(const zeGame::zeGeneric* prop) {
        return prop->m_PlacedInstances.empty() ? Vec3(0, -1e7f, 0) : prop->m_PlacedInstances.front()->GetPosition();
    }
    // Replays the tree's records to find what it still holds. A multiset is used so that a node
    // inserted twice and removed once still counts once, and erasing through the iterator drops a
    // single copy where erasing by value would drop them all. A removal with no matching insertion
    // is ignored.
    std::multiset<Zelta::zeINode*> Held() const {
        std::multiset<Zelta::zeINode*> held(tree.inserted.begin(), tree.inserted.end());
        for (Zelta::zeINode* node : tree.removed)
            if (auto at = held.find(node); at != held.end()) held.erase(at);
        return held;
    }
    // Support groups 0-8 whose kinds tell their category: group c holds 10c, 10c + 1, 10c + 2.
    void NumberedSupportGroups() {
        // The list holds plain pointers, so the game's own groups are deleted before the list is
        // emptied. Afterwards dividing a kind by 10 gives its category back: kind 22 comes from
        // group 2.
        for (zeGame::zeSupportGroup* group : inspect->SupportGroups()) delete group;
        inspect->SupportGroups().clear();
        for (std::int32_t c = 0; c < 9; ++c)
            inspect->SupportGroups().push_back(new zeGame::zeSupportGroup({10 * c, 10 * c + 1, 10 * c + 2}));
    }

    Zelta::Physics::zePhysicsManager* physics = nullptr;
    Zelta::Mesh::zeStaticMeshFile cube;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    Zelta::SceneRecord* scene = nullptr;
    Zelta::SceneTable table;
    spies::QuadTreeSpy tree;
    gametest::CountingMesh markerMeshes[4];
    std::vector<std::unique_ptr<Zelta::zeInstance>> nodes;
    spies::EditorServicesSpy editor;
    // Declared after the spy it points to, so it is destroyed first and the service is withdrawn
    // while the spy still exists.
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    std::int32_t straight = 0;
};

// Stage 0 and the stage played (the last for a number past the list), or the all-segments stage
// alone moved by (0, +10, -50) with stage 0 hidden.
TEST_F(StagePlacement, EachModePlacesItsStages) {
    struct Case {
        const char* name;
        std::int32_t mode, stage;
        // Numbers of the stages whose prop must be placed; in the other stages the prop must have
        // no instance at all.
        std::set<std::size_t> placed;
        Vec3 offset;
    } cases[] = {
        {"Campaign, stage 3", zeGame::kModeCampaign, 3, {0, 3}, {0, 0, 0}},
        {"Racing, stage 11", zeGame::kModeRacing, 11, {11}, {0, 10, -50}},
        {"Racing, stage 4", zeGame::kModeRacing, 4, {0, 4}, {0, 0, 0}},
        {"FreeRide, stage 2", zeGame::kModeFreeRide, 2, {0, 2}, {0, 0, 0}},
        // Past the list the last stage is played, as guidance and linking take it.
        {"stage past the list", zeGame::kModeCampaign, 40, {0, 11}, {0, 0, 0}},
        {"FreeRide's start", zeGame::kModeFreeRide, 21, {0, 11}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStages();
        game->DeleteAllCoasters();
        AddCoaster();
        // The x position tells the stages apart: stage 4 stands at 400 and stage 11 at 1100. With
        // the all-segments offset, stage 11's prop moves from (1100, 5, 0) to (1100, 15, -50).
        for (std::size_t s = 0; s < 12; ++s) AddStage({Prop()}, {Vec3(100.0f * s, 5.0f, 0.0f)});
        inspect->ApplicationMode() = c.mode;
        g_CurrentStage = c.stage;
        ASSERT_EQ(game->PlaceStageItems(), 1);
        const auto& groups = inspect->ObjectiveGroups();
        for (std::size_t s = 0; s < groups.size(); ++s) {
            SCOPED_TRACE(s);
            const auto* prop = First<zeGame::zeGeneric>(groups[s], 0);
            if (!c.placed.count(s)) {
                EXPECT_TRUE(prop->m_PlacedInstances.empty());
                continue;
            }
            ASSERT_EQ(prop->m_PlacedInstances.size(), 1u);
            const Vec3 at = PlacedAt(prop);
            EXPECT_FLOAT_EQ(at.x, 100.0f * s + c.offset.x);
            EXPECT_FLOAT_EQ(at.y, 5.0f + c.offset.y);
            EXPECT_FLOAT_EQ(at.z, c.offset.z);
        }
        // Stage 0 is hidden in the one case that plays the all-segments stage alone and stays
        // shown in the others, also in Racing with an ordinary stage.
        EXPECT_EQ(groups[0]->m_Objectives[0]->m_Hidden, c.mode == zeGame::kModeRacing && c.stage == 11 ? 1 : 0);
    }
}

TEST_F(StagePlacement, TheStageSetsTheTrackValueAndTimeLimit) {
    AddCoaster();
    AddStage({Prop()}, {Vec3(0, 0, 0)});
    for (std::int32_t mode : {zeGame::kModeCampaign, zeGame::kModeFreeRide}) {
        SCOPED_TRACE(mode);
        inspect->ApplicationMode() = mode;
        // The 7 differs from the stage's own 3, so the check can tell a value that was written
        // from one that was left alone. Campaign takes the 3 and the stage's 90 seconds, while
        // FreeRide keeps the 7 and gets 120 seconds.
        inspect->StageTrackValue() = 7.0f;
        g_CurrentStage = 0;
        game->PlaceStageItems();
        EXPECT_EQ(inspect->StageTrackValue(), mode == zeGame::kModeCampaign ? 3.0f : 7.0f);
        EXPECT_EQ(inspect->StageTime(), mode == zeGame::kModeFreeRide ? 120.0f : 90.0f);
    }
}

// In file order, or drawn from the free placements with the seeded generator; a stage with fewer
// placements than instances places what it has.
TEST_F(StagePlacement, InstancesTakeFreePlacementsInOrderOrAtRandom) {
    AddCoaster();
    g_CurrentStage = 0;
    // Each placement's x is its number, so reading x back from a prop tells which placement it
    // took.
    const std::vector<Vec3> at{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    auto* ordered = AddStage({Prop(), Prop(), Prop(), Prop()}, at);
    game->PlaceStageItems();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(PlacedAt(First<zeGame::zeGeneric>(ordered, i)).x, at[i].x);

    ClearStages();
    // The stage is built before the generator is seeded, so nothing done while creating the props
    // can shift the sequence of draws.
    auto* random = AddStage({Prop(), Prop(), Prop(), Prop()}, at, 1);
    sys::os::SRand(5);
    std::vector<float> free{1, 2, 3, 4}, expected;
    while (!free.empty()) {
        // Repeats the game's own draw. The factor 0.999 keeps the index inside the list even for
        // the largest draw: with 4 placements free, 32767 gives 3.996 and so index 3. A draw of
        // 16384 gives about 1.998 and so index 1. The chosen entry is then erased, so no placement
        // is used twice.
        const auto k = static_cast<std::size_t>(sys::os::Rand() / 32767.0 * 0.999 * static_cast<double>(free.size()));
        expected.push_back(free[k]);
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // Seeded again so that the game sees the same numbers as the loop above. The comparison holds
    // as long as the placement draws nothing else before or between its choices.
    sys::os::SRand(5);
    game->PlaceStageItems();
    std::vector<float> got;
    for (std::size_t i = 0; i < 4; ++i) got.push_back(PlacedAt(First<zeGame::zeGeneric>(random, i)).x);
    EXPECT_EQ(got, expected);
    // Makes sure this seed does not happen to give the file order, in which case the test could
    // not tell a random stage from an ordered one.
    EXPECT_NE(got, (std::vector<float>{1, 2, 3, 4}));

    ClearStages();
    // Three props share two placements; the first two get theirs and the third stays without an
    // instance, with no error.
    auto* short_ = AddStage({Prop(), Prop(), Prop()}, {at[0], at[1]});
    game->PlaceStageItems();
    EXPECT_EQ(First<zeGame::zeGeneric>(short_, 0)->m_PlacedInstances.size(), 1u);
    EXPECT_EQ(First<zeGame::zeGeneric>(short_, 1)->m_PlacedInstances.size(), 1u);
    EXPECT_TRUE(First<zeGame::zeGeneric>(short_, 2)->m_PlacedInstances.empty());
}

// A goal's pieces are named after it with the counter and leave the coaster's list for the goal's;
// the station entrance is the final piece unless the stage has none, and goals after it are blue.
TEST_F(StagePlacement, TrackGoalsGetTheirPiecesFinalPieceAndColour) {
    struct Case {
        const char* name;
        std::uint8_t noFinalPiece;
    } cases[] = {{"with a final piece", 0}, {"without", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStages();
        game->DeleteAllCoasters();
        zeCoaster* coaster = AddCoaster();
        g_CurrentStage = 0;
        // Cleared so that a final piece left by the case before cannot satisfy the check at the
        // end of the loop.
        inspect->FinalPiece() = nullptr;
        // Read after AddCoaster, whose own piece has already moved the counter on. The goals'
        // pieces take the numbers that follow: from a counter of 5 they would be Before6,
        // Entrance7 and After8.
        const std::int32_t counter = inspect->TrackPieceCounter();
        auto* stage = AddStage({Goal(L"Before", straight), Goal(L"Entrance", straight), Goal(L"After", straight)},
                               {{0, 100, 0}, {300, 100, 0}, {600, 100, 0}}, 0, c.noFinalPiece);
        // Piece code 60 marks the second goal as the station entrance. It is set on the instance
        // before the placement runs, which is when the code matters.
        First<zeGame::zeTrack>(stage, 1)->m_PieceCode = 60;
        game->PlaceStageItems();
        // What remains is the piece from AddCoaster: the goals' pieces were built on this coaster
        // and then taken out, and the index of the last piece went back to 0 with them. Left
        // behind, they would count as track the player had built.
        EXPECT_EQ(coaster->m_TrackPieceList.size(), 1u);
        EXPECT_EQ(coaster->m_LastTrackPiece, 0);
        const wchar_t* names[] = {L"Before", L"Entrance", L"After"};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const auto* goal = First<zeGame::zeTrack>(stage, i);
            ASSERT_FALSE(goal->m_TrackPieces.empty());
            zeTrackPiece* piece = goal->m_TrackPieces.front();
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix and accepts whatever follows the number in the spline's name.
            EXPECT_EQ(piece->m_SegmentSpline->GetName().rfind(names[i] + std::to_wstring(counter + 1 + i), 0), 0u)
                << std::string(piece->m_SegmentSpline->GetName().begin(), piece->m_SegmentSpline->GetName().end());
            EXPECT_EQ(piece->m_StagePiece, 1);
            // The third goal is blue in both cases, so the colour depends on coming after the
            // entrance and not on the stage having a final piece.
            EXPECT_EQ(goal->m_Highlighted, i == 2 ? 1 : 0);
            if (i == 2) {
                const Zelta::Vec4 blue = *piece->m_MeshInstance->GetColour();
                EXPECT_EQ(blue, Zelta::Vec4(0, 0, 1, 1));
            }
            EXPECT_FLOAT_EQ(goal->m_Placement.m_Position.x, 300.0f * i);
        }
        // The final piece is the last piece of the entrance goal, or null when the stage asks for
        // none.
        EXPECT_EQ(inspect->FinalPiece(), c.noFinalPiece ? nullptr : First<zeGame::zeTrack>(stage, 1)->m_TrackPieces.back());
    }
}

// A second run takes every piece, support and prop body back before it places them again; without
// a current coaster nothing happens.
TEST_F(StagePlacement, ASecondRunTakesEverythingBackFirst) {
    g_CurrentStage = 0;
    auto* stage = AddStage({Goal(L"Goal", straight), Prop(8, 2)}, {{0, 100, 0}, {0, 0, 500}});
    // There is no current coaster yet, so this run must leave both the goal and the prop
    // untouched.
    game->PlaceStageItems();
    EXPECT_TRUE(First<zeGame::zeTrack>(stage, 0)->m_TrackPieces.empty());
    EXPECT_TRUE(First<zeGame::zeGeneric>(stage, 1)->m_PlacedInstances.empty());

    zeCoaster* coaster = AddCoaster();
    game->PlaceStageItems();
    const auto* goal = First<zeGame::zeTrack>(stage, 0);
    const auto* prop = First<zeGame::zeGeneric>(stage, 1);
    const std::size_t pieces = goal->m_TrackPieces.size(), supports = goal->m_SupportPieces.size();
    // The number of nodes filed after one placement. The second run has to end on the same number,
    // which it can only do if it removes as many nodes as it files again.
    const std::size_t held = Held().size();
    ASSERT_EQ(pieces, 1u);
    ASSERT_GT(supports, 0u);
    // The pyramid's rows shrink from 12 bricks to 1, and 12 + 11 + ... + 1 = 78.
    ASSERT_EQ(prop->m_PlacedBodies.size(), 78u);

    game->PlaceStageItems();
    EXPECT_EQ(goal->m_TrackPieces.size(), pieces);
    EXPECT_EQ(goal->m_SupportPieces.size(), supports);
    EXPECT_EQ(prop->m_PlacedBodies.size(), 78u);
    EXPECT_EQ(coaster->m_TrackPieceList.size(), 1u);
    EXPECT_TRUE(coaster->m_SupportPieceList.empty());
    EXPECT_EQ(Held().size(), held);
}

// Supports along a goal: by its configuration (kinds in turn, spaced by each item) or, without
// one, every 30 units of the kind the track's shape asks for; none when the first spacing is
// longer than the goal's track.
TEST_F(StagePlacement, GoalSupportsFollowTheConfigurationOrTheTrack) {
    AddCoaster();
    NumberedSupportGroups();
    auto& configs = inspect->SupportConfigs();
    // The index the first configuration below will get, taken before it is added because the game
    // may already have some of its own.
    const auto configuration = static_cast<std::int32_t>(configs.size());
    // The two items take turns: kind 3 after 30 units, kind 7 after 20 more at 50, kind 3 again
    // after 30 at 80. The next one would fall at 100, the very end of the track, and is not
    // placed.
    configs.push_back(new zeGame::zeSupportConfig(
        {new zeGame::zeSupportConfigItem(3, 30.0f), new zeGame::zeSupportConfigItem(7, 20.0f)}));
    configs.push_back(new zeGame::zeSupportConfig({new zeGame::zeSupportConfigItem(3, 150.0f)}));
    struct Case {
        const char* name;
        std::int32_t configuration;
        std::vector<std::int32_t> kinds;
    } cases[] = {
        // At 30, 50 and 80 of the goal's 100.
        {"configuration", configuration, {3, 7, 3}},
        {"first spacing beyond the track", configuration + 1, {}},
        // Level track 200 above the ground: category 1, kind drawn once.
        {"no configuration", -1, {10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStages();
        g_CurrentStage = 0;
        // No category is remembered at -1, so the first support of this case draws its kind afresh
        // and does not inherit the choice of an earlier case.
        inspect->SupportCategory() = -1;
        sys::os::SRand(1);
        auto* stage = AddStage({Goal(L"Goal", straight, c.configuration)}, {{0, 200, 0}});
        game->PlaceStageItems();
        const auto* goal = First<zeGame::zeTrack>(stage, 0);
        std::vector<std::int32_t> kinds;
        for (const zeGame::zeSupportPiece* support : goal->m_SupportPieces) kinds.push_back(support->m_Configuration);
        if (c.configuration == -1) {
            ASSERT_FALSE(kinds.empty());
            EXPECT_TRUE(std::all_of(kinds.begin(), kinds.end(), [&](std::int32_t k) { return k == kinds[0]; }));
            // Only the category is checked, because the generator decides which of the kinds 10,
            // 11 and 12 is drawn. That all supports share one kind shows that the draw was made
            // once.
            EXPECT_EQ(kinds[0] / 10, 1);
            EXPECT_EQ(kinds.size(), 3u);  // at 30, 60 and 90 of 100
        } else {
            EXPECT_EQ(kinds, c.kinds);
        }
        EXPECT_TRUE(Current()->m_SupportPieceList.empty());
    }
}

// The category of the track's shape picks the group; the kind drawn stays while the category
// repeats, and an empty group gives kind 0.
TEST_F(StagePlacement, ChooseSupportKindFollowsTheTracksShape) {
    NumberedSupportGroups();
    const float pi = std::numbers::pi_v<float>;
    // Makes a spline step from a position and three angles. As the cases below use them, the first
    // angle turns the track sideways, the second tips it down when positive, and the third rolls
    // it.
    auto sample = [](Vec3 position, Vec3 angles) {
        Zelta::Spline::zeSplineStep step;
        step.position = position;
        Zelta::AnglesToDirection(angles, step.forward, step.up);
        return step;
    };
    // The step before each sample: level, unrolled and heading straight on. The turning cases
    // differ from it by 0.1 in the first angle.
    const Zelta::Spline::zeSplineStep earlier = sample({0, 200, 0}, {0, 0, 0});
    struct Case {
        const char* name;
        Vec3 position, angles;
        // Upright track leaning or turning right gives 2 and left gives 3. On inverted track a
        // roll to the right gives 7 and to the left 8, but for turns the sides swap: turning right
        // gives 8 and turning left 7.
        std::int32_t category;
    } cases[] = {
        {"level, low", {0, 130, 0}, {0, 0, 0}, 0},  // exactly 70 above the missing terrain's 60
        {"level, high", {0, 131, 0}, {0, 0, 0}, 1},
        {"rolled right", {0, 200, 0}, {0, 0, pi / 3}, 2},
        {"rolled left", {0, 200, 0}, {0, 0, -pi / 3}, 3},
        {"turning right", {0, 200, 0}, {0.1f, 0, 0}, 2},
        {"turning left", {0, 200, 0}, {-0.1f, 0, 0}, 3},
        {"diving", {0, 200, 0}, {0, 0.5f, 0}, 5},
        {"climbing", {0, 200, 0}, {0, -0.5f, 0}, 1},
        {"inverted", {0, 200, 0}, {0, 0, pi}, 6},
        {"inverted, rolled right", {0, 200, 0}, {0, 0, 2 * pi / 3}, 7},
        {"inverted, rolled left", {0, 200, 0}, {0, 0, -2 * pi / 3}, 8},
        {"inverted, turning right", {0, 200, 0}, {0.1f, 0, pi}, 8},
        {"inverted, turning left", {0, 200, 0}, {-0.1f, 0, pi}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the last category, so the first call below must draw. The calls after it find
        // the category unchanged and have to return the same kind.
        inspect->SupportCategory() = -1;
        sys::os::SRand(3);
        const std::int32_t kind = game->ChooseSupportKind(sample(c.position, c.angles), earlier);
        EXPECT_EQ(inspect->SupportCategory(), c.category);
        EXPECT_EQ(kind / 10, c.category);
        // The same category again keeps the kind whatever the generator says next.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(game->ChooseSupportKind(sample(c.position, c.angles), earlier), kind);
    }

    // A new category draws again.
    sys::os::SRand(3);
    // The remembered state is set by hand to category 2 with choice 2. The sample rolled right is
    // category 2 as well, so nothing is drawn and the kind is read straight from the group: entry
    // 2 of group 2 is 22. The level, low sample after it changes the category to 0.
    inspect->SupportCategory() = 2;
    inspect->SupportChoice() = 2;
    EXPECT_EQ(game->ChooseSupportKind(sample({0, 200, 0}, {0, 0, pi / 3}), earlier), 22);
    game->ChooseSupportKind(sample({0, 130, 0}, {0, 0, 0}), earlier);
    EXPECT_EQ(inspect->SupportCategory(), 0);

    // Empty and missing groups have no kind to index.
    inspect->SupportGroups()[1]->m_Primitives.clear();
    // Without this reset the remembered category could keep an earlier choice in play. The sample
    // is category 1, whose group is now empty, and the result 0 cannot be confused with that
    // group's former kinds 10 to 12.
    inspect->SupportCategory() = -1;
    EXPECT_EQ(game->ChooseSupportKind(sample({0, 131, 0}, {0, 0, 0}), earlier), 0);
    for (zeGame::zeSupportGroup* group : inspect->SupportGroups()) delete group;
    inspect->SupportGroups().clear();
    inspect->SupportCategory() = -1;
    EXPECT_EQ(game->ChooseSupportKind(sample({0, 131, 0}, {0, 0, 0}), earlier), 0);
}

// A pyramid of 78 bricks: all static with physics value 1, else the bottom row of 12 static under
// 66 dynamic; a single body is one box over the brick.
TEST_F(StagePlacement, GenericPropsBuildTheirBodies) {
    AddCoaster();
    g_CurrentStage = 0;
    struct Case {
        const char* name;
        std::int32_t shape, physicsValue;
        // How many of the bodies are dynamic. In a dynamic pyramid the 12 bricks of the bottom row
        // stay static, leaving 78 - 12 = 66. Physics value 0 gives the same result as 2 here; only
        // 1 makes the whole pyramid static.
        std::size_t bodies, dynamic;
    } cases[] = {
        {"pyramid, static", 8, 1, 78, 0},
        {"pyramid, dynamic", 8, 2, 78, 66},
        {"pyramid, no physics", 8, 0, 78, 66},
        {"single, static", 7, 1, 1, 0},
        {"single, dynamic", 7, 2, 1, 1},
        {"other layout", 3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStages();
        auto* stage = AddStage({Prop(c.shape, c.physicsValue)}, {{10, 20, 30}});
        // Read before the placement, since the name of a single prop's box carries the next number
        // of this global counter.
        const std::int32_t counter = g_PhysicsBoxCounter;
        game->PlaceStageItems();
        const auto* prop = First<zeGame::zeGeneric>(stage, 0);
        // An assertion and not an expectation, because the checks below index into the list.
        ASSERT_EQ(prop->m_PlacedBodies.size(), c.bodies);
        EXPECT_EQ(prop->m_PlacedInstances.size(), c.bodies);
        std::size_t dynamic = 0;
        for (Zelta::zeIPhysicsBox* body : prop->m_PlacedBodies) dynamic += body->IsDynamic() ? 1 : 0;
        EXPECT_EQ(dynamic, c.dynamic);
        // A single body is numbered by the global counter, while the pyramid's bodies further down
        // are named by row and place. The two kinds of name are therefore checked separately.
        if (c.shape == 7) {
            EXPECT_EQ(g_PhysicsBoxCounter, counter + 1);
            const Zelta::zeIPhysicsBox* box = prop->m_PlacedBodies[0];
            EXPECT_EQ(dynamic_cast<const Zelta::zeIProcess*>(box)->GetName(),
                      prop->m_PlacedInstances[0]->GetName() + L" PhysicsBox " + std::to_wstring(counter + 1));
        }
        if (c.shape == 8) {
            // The cube is 2 high and 2 deep: brick (t, u) at y + 2.02 t, z - 13.2 + 1.1 t + 2.2 (u - t).
            for (const auto& [index, t, u] : {std::tuple{0u, 0, 0}, {11u, 0, 11}, {12u, 1, 1}, {77u, 11, 11}}) {
                // Rows are stored from the bottom up, and u runs from t to 11, so index 12 is the
                // first brick of row 1. That brick stands at y = 20 + 2.02 = 22.02 and z = 30 -
                // 13.2 + 1.1 = 17.9. The top brick, index 77, stands at y = 42.22 and z = 28.9,
                // which is over the middle of the bottom row.
                const Vec3 at = prop->m_PlacedInstances[index]->GetPosition();
                EXPECT_NEAR(at.x, 10.0f, 1e-4f);
                EXPECT_NEAR(at.y, 20.0f + 2.02f * t, 1e-4f);
                EXPECT_NEAR(at.z, 30.0f - 13.2f + 1.1f * t + 2.2f * (u - t), 1e-4f);
                EXPECT_EQ(prop->m_PlacedBodies[index]->IsDynamic(), t != 0 && c.physicsValue != 1);
                EXPECT_EQ(dynamic_cast<const Zelta::zeIProcess*>(prop->m_PlacedBodies[index])->GetName(),
                          prop->m_PlacedInstances[index]->GetName() + L" PhysicsBox " + std::to_wstring(t) + L" " +
                              std::to_wstring(u));
            }
        }
    }
}

// Clearing the stages takes the placed bricks out of the quad tree and their bodies out of the
// physics scene.
TEST_F(StagePlacement, ClearingTheStagesTakesThePropsOut) {
    AddCoaster();
    g_CurrentStage = 0;
    const std::size_t held = Held().size();
    auto* stage = AddStage({Prop(8, 2), Prop(7, 1)}, {{0, 0, 0}, {0, 0, 500}});
    game->PlaceStageItems();
    // The names are copied now because the bodies themselves are gone after ClearStages, and a
    // name is still good for looking one up.
    std::vector<std::wstring> bodies;
    for (std::size_t i = 0; i < 2; ++i)
        for (Zelta::zeIPhysicsBox* body : First<zeGame::zeGeneric>(stage, i)->m_PlacedBodies)
            bodies.push_back(dynamic_cast<const Zelta::zeIProcess*>(body)->GetName());
    ASSERT_EQ(bodies.size(), 79u);
    ASSERT_EQ(Held().size(), held + 79u);
    // Shows that a body can be found by its name while it is placed; otherwise the null results
    // after the clear would prove nothing.
    ASSERT_NE(physics->FindBox(bodies.front()), nullptr);

    game->ClearStages();
    EXPECT_EQ(Held().size(), held);
    for (const std::wstring& name : bodies) EXPECT_EQ(physics->FindBox(name), nullptr);
}

// Tracks the instances it is given; draws nothing.
class RadarSpy : public meshtest::MeshStub<Zelta::GUI::zeIRadar> {
public:
    RadarSpy() : MeshStub(L"Radar") {}
    int AddBlip(Zelta::zeIInstance* instance, std::int32_t) override {
        tracked.insert(instance);
        return 1;
    }
    int RemoveBlip(Zelta::zeIInstance* instance) override {
        // Removing an instance that is not tracked has no effect, so an empty set shows that
        // everything was taken off but not how often.
        tracked.erase(instance);
        return 1;
    }
    std::set<Zelta::zeIInstance*> tracked;
};

// Clearing the stages takes every token and glow, arrow and blocker (the help arrow's too) and
// wall piece out of the quad tree and off the radar and deletes it from its mesh, each once; a
// second load, place and clear in the same game does the same. The loader drops breakable walls
// and the placement files none: the wall's pieces are filed here as a placement would.
TEST_F(StagePlacement, ClearingTheStagesTakesTokensArrowsAndWallsOut) {
    AddCoaster();
    g_CurrentStage = 0;
    inspect->ApplicationMode() = zeGame::kModeCampaign;
    // The theme names the folder the stages are loaded from, which is why the level file is
    // written below Kids further down.
    inspect->Theme() = L"Kids";
    const wchar_t* const meshNames[] = {L"TokenGem",       L"TokenGemGlow", L"ArrowObjective", L"DestructibleObjective",
                                        L"SupportBlocker", L"Wall"};
    std::vector<Zelta::Mesh::zeIStaticMesh*> meshes;
    for (const wchar_t* name : meshNames) {
        Zelta::Mesh::zeIStaticMesh* mesh = Zelta::GetMeshManager()->FindStaticMesh(name);
        // A mesh the game has already made is used as it is; one that does not exist yet is
        // created from the brick, since the test needs its instance count and not its looks.
        if (!mesh)
            mesh = Zelta::GetMeshManager()->CreateStaticMesh(name, L"Models\\Brick.stm", L"Brick Material", nullptr, 0,
                                                             nullptr);
        ASSERT_NE(mesh, nullptr);
        meshes.push_back(mesh);
    }
    // The sum over all the meshes used here, so an instance that is filed out of the tree but not
    // deleted from its mesh still shows up.
    const auto instances = [&meshes] {
        std::int32_t count = 0;
        for (Zelta::Mesh::zeIStaticMesh* mesh : meshes) count += mesh->GetInstanceCount();
        return count;
    };
    // What the placement made for the tokens, arrows and walls.
    const auto placed = [this] {
        std::vector<Zelta::zeIInstance*> nodes;
        for (zeGame::zeObjectiveInstance* instance : game->GetObjectiveInstances()) {
            if (auto* token = dynamic_cast<zeGame::zeToken*>(instance)) {
                nodes.insert(nodes.end(), token->m_Tokens.begin(), token->m_Tokens.end());
                nodes.insert(nodes.end(), token->m_Glows.begin(), token->m_Glows.end());
            } else if (auto* arrow = dynamic_cast<zeGame::zeArrow*>(instance)) {
                nodes.insert(nodes.end(), arrow->m_Arrows.begin(), arrow->m_Arrows.end());
            } else if (auto* wall = dynamic_cast<zeGame::zeBreakout*>(instance)) {
                nodes.insert(nodes.end(), wall->m_Walls.begin(), wall->m_Walls.end());
            }
        }
        return nodes;
    };
    // Builds one token line: name, keyword, x, five zeros and three ones. For the single gem that
    // is "G Gem 0 0 0 0 0 0 1 1 1".
    const auto line = [](const char* name, const char* keyword, int x) {
        return std::string(name) + " " + keyword + " " + std::to_string(x) + " 0 0 0 0 0 1 1 1\n";
    };
    struct Case {
        const char* name;
        std::vector<std::string> tokens;  // lines of the level file's token section
        std::size_t walls;
        // Gems: 1 + 10 tokens with as many glows make 22, and the help arrow makes 23. Arrows: one
        // destructible, one blocker and the help arrow make 3. Walls: two pieces and the help
        // arrow make 3.
        std::size_t placed;  // the help arrow included
        std::size_t blockers;
    } cases[] = {
        // A single gem and a corkscrew of ten, each with its glow.
        {"gems", {line("G", "Gem", 0), line("C", "Corkscrew", 100)}, 0, 23, 0},
        {"arrows", {line("D", "Destructible", 0), line("B", "SupportBlocker", 50)}, 0, 3, 1},
        {"breakable wall", {}, 2, 3, 0},
    };
    const std::filesystem::path stages = folder / "Kids" / "MI";
    // Files from elsewhere in that folder would load as further stages, and the test relies on
    // getting exactly one.
    std::filesystem::remove_all(stages);
    std::filesystem::create_directories(stages);
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            ClearStages();
            std::string file = "0 0 0\n0\n" + std::to_string(c.tokens.size()) + "\n";
            for (const std::string& token : c.tokens) file += token;
            file += "0\n0 0 0 0\n";
            // The stream is a temporary, so the file is written out and closed at the end of this
            // statement, before LoadStages opens it.
            std::ofstream(stages / "Stage0.lvl", std::ios::binary) << file;
            // Taken after the clear and before the load, so it is the state that the clear at the
            // end of the round has to restore exactly.
            const std::multiset<Zelta::zeINode*> held = Held();
            const std::int32_t before = instances();
            ASSERT_EQ(game->LoadStages(), 1);
            ASSERT_EQ(inspect->ObjectiveGroups().size(), 1u);
            if (c.walls) {
                zeGame::zeObjective* objective = game->GetStageFactories().CreateBreakout(*game);
                inspect->ObjectiveGroups()[0]->m_Objectives.push_back(objective);
                auto* wall = dynamic_cast<zeGame::zeBreakout*>(objective->m_Instances.front());
                ASSERT_NE(wall->m_WallEntity, nullptr);
                // Both steps are needed for each piece: creating it raises the mesh's instance
                // count, and inserting it files it in the tree. The clear has to undo both.
                for (std::size_t i = 0; i < c.walls; ++i) {
                    wall->m_Walls.push_back(wall->m_WallEntity->CreateInstance(L"Wall", {static_cast<float>(i), 0, 0},
                                                                               {1, 1, 1}, {0, 0, 0}, 0));
                    tree.InsertNode(wall->m_Walls.back());
                }
            }
            ASSERT_EQ(game->PlaceStageItems(), 1);
            const std::vector<Zelta::zeIInstance*> nodes = placed();
            ASSERT_EQ(nodes.size(), c.placed);
            EXPECT_EQ(g_SupportBlockers.size(), c.blockers);
            EXPECT_EQ(instances(), before + static_cast<std::int32_t>(c.placed));
            const std::multiset<Zelta::zeINode*> filed = Held();
            for (Zelta::zeIInstance* node : nodes) EXPECT_EQ(filed.count(node), 1u);
            // The radar tracks every one of them.
            RadarSpy radar;
            // The global points at a local object, so it is set back to null before the round
            // ends. The spy is installed after the placement and given the nodes by hand, so what
            // the radar tracks does not depend on the placement.
            g_HUDRadar = &radar;
            for (Zelta::zeIInstance* node : nodes) radar.AddBlip(node, 0);

            // The tree's list of removals keeps growing over the whole test. Remembering its
            // length lets the check below look at this clear alone and see that each node was
            // removed exactly once.
            const std::size_t removedBefore = tree.removed.size();
            EXPECT_EQ(game->ClearStages(), 1);
            EXPECT_EQ(Held(), held);
            const std::multiset<Zelta::zeINode*> removed(
                tree.removed.begin() + static_cast<std::ptrdiff_t>(removedBefore), tree.removed.end());
            // The nodes have been deleted by now and their pointers serve only as keys for the
            // comparison.
            for (Zelta::zeIInstance* node : nodes) EXPECT_EQ(removed.count(node), 1u);
            EXPECT_EQ(instances(), before);
            EXPECT_TRUE(radar.tracked.empty());
            g_HUDRadar = nullptr;
            EXPECT_TRUE(g_SupportBlockers.empty());
            EXPECT_TRUE(game->GetObjectiveInstances().empty());
        }
    }
}

// Faults the placement mends: the castle floor without stage 1's fifth objective keeps its own
// placement; supports asked for in the editor say so once a run.
TEST_F(StagePlacement, FaultsAreMendedAndReportedOnce) {
    AddCoaster();
    g_CurrentStage = 0;
    // The main instance shared by the objectives of stage 1. When the floor is placed by it, it
    // lands at the castle's position moved by 1.75 along z: (7, 8, 9) becomes (7, 8, 10.75).
    Zelta::zeInstance castle(L"Castle", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(7, 8, 9));
    struct Case {
        const char* name;
        std::size_t stageOneObjectives;
        bool mainInstance;
        Vec3 expected;
    } cases[] = {{"no fifth objective", 4, true, {40, 100, 0}},
                 {"no main instance", 5, false, {40, 100, 0}},
                 {"under the fifth objective", 5, true, {7, 8, 10.75f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStages();
        auto* stage = AddStage({Goal(L"CastleFloor", straight)}, {{40, 100, 0}});
        std::vector<zeGame::zeObjective*> objectives;
        // With 4 objectives the indices end at 3, so there is no fifth one to look at; with 5 the
        // last has index 4.
        for (std::size_t i = 0; i < c.stageOneObjectives; ++i) {
            auto* instance = new zeGame::zeObjectiveInstance(c.mainInstance ? &castle : nullptr, {});
            // The instance is entered in the game's list by hand because it is not made by the
            // stage factories, and ClearStages works through the game's own lists.
            game->GetObjectiveInstances().push_back(instance);
            objectives.push_back(new zeGame::zeObjective(L"Prop", {instance}, 500, 1000, 0));
            objectives.back()->m_Hidden = 1;
        }
        // Added second, so it becomes stage 1 next to the stage 0 being played. It brings no
        // placements, and its objectives are hidden.
        inspect->ObjectiveGroups().push_back(
            new zeGame::zeObjectiveGroup({}, std::move(objectives), {0, 0, 0}, {0, 0, 0, 0, 0}));
        game->PlaceStageItems();
        EXPECT_EQ(First<zeGame::zeTrack>(stage, 0)->m_Placement.m_Position, c.expected);
    }
    // The loop clears at its start and not at its end, so the stage of the last case is still
    // there for the second half of the test.
    auto* stage = inspect->ObjectiveGroups()[0];

    // Drops what the placements above have logged, so the count below covers only the three calls
    // in the editor.
    sink.Clear();
    inspect->ApplicationMode() = zeGame::kModeEditor;
    auto* goal = First<zeGame::zeTrack>(stage, 0);
    const std::size_t supports = goal->m_SupportPieces.size();
    // Each call still reports success with 1, but the message may appear once only, and neither
    // the goal nor the coaster may gain a support.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(goal->PlaceSupports(*game), 1);
    const std::vector<std::wstring> texts = sink.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"Why is this being called"), 1);
    EXPECT_EQ(Current()->m_SupportPieceList.size(), 0u);
    EXPECT_EQ(goal->m_SupportPieces.size(), supports);
}

}  // namespace

namespace {

// Fixture for starting the game the way the program does, as a process with a theme and a play
// mode, with the real physics and project managers behind it. Nothing is replaced in the game
// afterwards; the test inspects what the start has left.
class Openings : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        TrackLookTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hasData) GTEST_SKIP() << "no data folder";
        Zelta::Physics::zePhysicsManager::GetInstance()->Init();
        // The game level, whose scene holds the openings train's car model.
        Zelta::Project::zeProjectManager::GetInstance()->Init();
    }
    void TearDown() override {
        // Globals outlive the game, so they go back to their usual values for the tests that
        // follow. The track ride flag in particular is 0 after a start in a play mode.
        g_CurrentStage = g_UnlockedStages = 1;
        g_TrackRide = 1;
        // PeekInstance is checked for null because a skipped SetUp may not have created the
        // manager. The project manager shuts down before physics, the reverse of the order in
        // which they were started.
        if (auto* m = Zelta::Project::zeProjectManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::Physics::zePhysicsManager::PeekInstance()) m->Shutdown();
        TrackLookTest::TearDown();
    }
    // The process is looked up by the name given in its record after one Update of the root. The
    // result is null when no such process exists or it is not a game, so callers assert on it.
    zeGame* StartIn(const std::wstring& mode) {
        auto record = std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{L"Tropical", mode});
        Zelta::testing::Root* root = Zelta::testing::Root::GetInstance();
        root->CreateProcess(L"Game", std::move(record), 1, root->GetEventManager());
        root->Update();
        return dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance"));
    }
};

// In each play mode the start leaves the openings coaster current, standing at its station with
// the stage's pair first, the buffer piece out of its list, and the ride running; the default
// scene adds no path and does not stop the ride. Each game leaves no follow spline behind.
TEST_F(Openings, ThePlayModesStartRidingTheOpeningsCoaster) {
    // The three games run one after another under the same root. Each must be gone completely
    // before the next starts, as they use the same process name.
    for (const wchar_t* mode : {L"Campaign", L"Racing", L"FreeRide"}) {
        SCOPED_TRACE(std::string(mode, mode + std::wcslen(mode)));
        zeGame* game = StartIn(mode);
        ASSERT_NE(game, nullptr);
        zeGameInspector inspect(*game);
        ASSERT_EQ(inspect.Coasters().size(), 1u);
        ASSERT_EQ(inspect.CurrentCoaster(), 0);
        const zeCoaster& coaster = *inspect.Coasters()[0];
        EXPECT_EQ(coaster.m_Settings.m_TrackStyle, 0);
        // The stage's pair and the run-out.
        ASSERT_EQ(coaster.m_TrackPieceList.size(), 3u);
        // The openings are stored in pairs, so side s owns entries 2s and 2s + 1; side 1, for
        // example, uses pieces 2 and 3. The coaster's list must begin with that pair in the same
        // order.
        const std::int32_t side = zeGame::StationOpeningFor(inspect.ApplicationMode(), g_CurrentStage);
        EXPECT_EQ(coaster.m_TrackPieceList[0], inspect.StationOpenings()[static_cast<std::size_t>(2 * side)]);
        EXPECT_EQ(coaster.m_TrackPieceList[1], inspect.StationOpenings()[static_cast<std::size_t>(2 * side + 1)]);
        for (std::size_t s = 0; s < 4; ++s) {
            const zeTrackPiece* first = inspect.StationOpenings()[2 * s];
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->m_AttachmentKind, 0);
            // Trains start, and stop, where the station piece begins.
            float distance = -1.0f;
            // The distance starts at -1, so a 0 afterwards shows that StationStart really wrote
            // its result.
            EXPECT_TRUE(game->StationStart(*first, distance));
            EXPECT_EQ(distance, 0.0f);
        }
        // The run-out ends level, at the open end.
        const Zelta::Spline::zeISpline* last = coaster.m_TrackPieceList.back()->m_SegmentSpline;
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(coaster.m_LastTrackPiece, 2);
        // Checked first, because a null rig would also be absent from the list and the count below
        // would pass without meaning anything.
        ASSERT_NE(inspect.RideCameraRig(), nullptr);
        EXPECT_EQ(std::count(coaster.m_TrackPieceList.begin(), coaster.m_TrackPieceList.end(), inspect.RideCameraRig()),
                  0);
        EXPECT_EQ(inspect.Riding(), 1);
        EXPECT_EQ(inspect.CameraMode(), 2);
        // A construction ride: the train takes off at the open end instead of circling.
        EXPECT_EQ(g_TrackRide, 0);
        // The ride has a train of the game level's one-car model, shown and on the track.
        ASSERT_EQ(coaster.m_TrainList.size(), 1u);
        const zeGame::zeTrain* train = coaster.m_TrainList[0];
        ASSERT_NE(coaster.m_Settings.m_Car1Mesh, nullptr);
        EXPECT_EQ(coaster.m_Settings.m_Car1Mesh->m_Name, L"Openings Car");
        EXPECT_EQ(coaster.m_Settings.m_Car2Mesh, nullptr);
        ASSERT_EQ(train->m_CarInstances.size(), 1u);
        EXPECT_EQ(train->m_CarInstances[0]->GetVisible(), 1);
        ASSERT_FALSE(train->m_Parts.empty());
        // Its part is a frame, so the track's slope speeds and slows it.
        EXPECT_EQ(train->m_AnimatedParts.size(), train->m_Parts.size());
        ASSERT_NE(train->m_FollowSpline, nullptr);
        EXPECT_EQ(train->m_RideState, 0);
        ASSERT_NE(coaster.m_RideFollower, nullptr);
        // The name is copied here, since the follower it belongs to is expected to go with the
        // game.
        const std::wstring rideFollower = dynamic_cast<Zelta::zeIProcess*>(coaster.m_RideFollower)->GetName();
        // The Update lets the root finish the deletion before the follow spline is looked up by
        // name.
        Zelta::testing::Root::GetInstance()->DeleteProcess(game, 0);
        Zelta::testing::Root::GetInstance()->Update();
        // The next mode's game, in the same process, makes its ride follower under the same name.
        EXPECT_EQ(Zelta::Spline::GetSplineManager()->FindFollowSpline(rideFollower), nullptr);
    }
}

}  // namespace
