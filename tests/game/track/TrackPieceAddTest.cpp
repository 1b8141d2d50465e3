// Adding track pieces: the names of what a piece is made of, where its nodes go over water and
// terrain, the handles of paths and straight fences, the palette's codes, and appending after
// a selected piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Entity.h"
#include "engine/gui/GUIManager.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/spline/FollowSpline.h"
#include "engine/terrain/Terrain.h"
#include "game/core/Placement.h"
#include "game/track/SupportPiece.h"
#include "game/ride/Train.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPreset.h"
#include "game/track/TrackStyle.h"
#include "tests/game/CountingMesh.h"
#include "tests/game/BridgeFixture.h"

namespace {

using bridgetest::NodeSetup;
using bridgetest::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

// A marker mesh whose instances are real and owned here.
struct MarkerMesh : gametest::CountingMesh {
    MarkerMesh() : CountingMesh(L"Marker Mesh") {}
};

// Ground at a fixed height everywhere, or nowhere.
class FlatTerrain : public Zelta::zeITerrain {
public:
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay&) override { return result; }
    int GetHeightAt(float* height, float*, float, float, Vec3*) override {
        if (height) *height = hit ? ground : 0.0f;
        return hit ? 1 : 0;
    }
    bool hit = true;
    float ground = 0.0f;
};

class TrackPieceAdd : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        const auto meshes = inspect->MarkerMeshes();
        for (std::size_t m = 0; m < 4; ++m) *meshes[m] = &markerMeshes[m];
        tree.inserted.clear();
        ASSERT_FALSE(inspect->TrackStyles().empty());
        ASSERT_NE(inspect->TrackStyles()[0], nullptr);
        ASSERT_GE(inspect->TrackStyles()[0]->m_LoftDescs.size(), 2u);
    }
    void TearDown() override {
        inspect->Terrain() = nullptr;
        inspect->Water() = nullptr;
        BridgeTest::TearDown();
    }
    // A preset of the given nodes (position, yaw, pitch, roll), appended to the game's list; its index.
    std::int32_t AddPreset(const std::vector<std::array<float, 6>>& nodes) {
        std::vector<zeGame::zeTrackNode*> made;
        for (const auto& n : nodes)
            made.push_back(new zeGame::zeTrackNode(Vec3(n[0], n[1], n[2]), n[3], n[4], n[5], 11, 20.0f, 30.0f, 0, 0));
        inspect->Presets().push_back(new zeGame::zeTrackPreset(made, 0));
        return static_cast<std::int32_t>(inspect->Presets().size()) - 1;
    }
    zeCoaster* Current(zeCoaster* coaster) {
        for (std::size_t c = 0; c < inspect->Coasters().size(); ++c)
            if (inspect->Coasters()[c] == coaster) inspect->CurrentCoaster() = static_cast<std::int32_t>(c);
        return coaster;
    }
    static Vec3 NodeAt(zeTrackPiece* piece, std::int32_t node) {
        return piece->m_SegmentSpline->GetNode(node)->GetPosition();
    }

    MarkerMesh markerMeshes[4];
    FlatTerrain terrain;
    Zelta::Water::zeWaterData water;
};

// A 3-node preset on an empty coaster: two pieces named by the base name and segment, nodes "0"
// and "1", four markers each in the quad tree, all nodes where the preset puts them; the
// coaster's start markers are replaced only when asked.
TEST_F(TrackPieceAdd, NamesThePiecesOfAPresetBySegment) {
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}, {0, 0, 200, 0, 0, 0}});
    const wchar_t* kinds[] = {L" NodeNormal", L" NodeSelected", L" NodeLocked", L" NodeArrow"};
    for (std::uint8_t startMarkers : {0, 1}) {
        SCOPED_TRACE(startMarkers);
        zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, -1));
        const auto oldStart = coaster->m_StartMarkers;
        tree.inserted.clear();
        const std::wstring name = startMarkers ? L"C" : L"B";
        EXPECT_EQ(game->AddTrackPiece(name, preset, 0, 1, nullptr, 0, startMarkers, nullptr), 1);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 2u);
        EXPECT_EQ(coaster->m_LastTrackPiece, 1);
        for (std::size_t i = 0; i < 2; ++i) {
            zeTrackPiece* piece = coaster->m_TrackPieceList[i];
            const std::wstring base = name + L" Segement " + std::to_wstring(i);
            EXPECT_EQ(piece->m_SegmentSpline->GetName(), base + L" Spline");
            EXPECT_EQ(piece->m_SegmentSpline->GetNode(0)->GetName(), L"0");
            EXPECT_EQ(piece->m_SegmentSpline->GetNode(1)->GetName(), L"1");
            EXPECT_EQ(piece->m_Kind, preset);
            for (std::size_t m = 0; m < 4; ++m) {
                ASSERT_NE(piece->m_Markers[m], nullptr);
                EXPECT_EQ(piece->m_Markers[m]->GetName(), base + kinds[m]);
                EXPECT_EQ(std::count(tree.inserted.begin(), tree.inserted.end(), piece->m_Markers[m]), 1);
            }
            EXPECT_NEAR(piece->m_Markers[0]->GetScale()->x, 0.5f, 1e-6f);
            EXPECT_NEAR(piece->m_Markers[3]->GetScale()->x, 0.01f, 1e-6f);
        }
        // The second piece starts where the first ends.
        const Vec3 end = NodeAt(coaster->m_TrackPieceList[0], 1), start = NodeAt(coaster->m_TrackPieceList[1], 0);
        EXPECT_NEAR(end.z, 100.0f, 1e-3f);
        EXPECT_NEAR(start.z, end.z, 1e-3f);
        if (startMarkers) {
            ASSERT_NE(coaster->m_StartMarkers[0], oldStart[0]);
            EXPECT_EQ(coaster->m_StartMarkers[0]->GetName(), L"C Segement 0 NodeNormal");
            EXPECT_EQ(tree.inserted.size(), 12u);
        } else {
            EXPECT_EQ(coaster->m_StartMarkers, oldStart);
            EXPECT_EQ(tree.inserted.size(), 8u);
        }
    }
}

// Where a placed node's height ends: water, the clamp, the slope limit of paths, the terrain
// (kept above, or hugged by paths), the floor without terrain, and a miss of the terrain.
TEST_F(TrackPieceAdd, PlacesNodesOverWaterAndTerrain) {
    enum Ground { kNone, kFlat, kMiss };
    struct Case {
        const char* name;
        bool path;
        float placementY;
        float waterHeight;  // below -1000: no water
        Ground ground;
        float groundY;
        float expected;  // both nodes
    };
    const Case cases[] = {
        {"water lifts to surface + 3", false, 10, 40, kFlat, 0, 43},
        {"water off leaves it", false, 10, -2000, kFlat, 0, 10},
        {"clamped at 500", false, 700, -2000, kFlat, 0, 500},
        {"clamped at 1", false, -50, -2000, kMiss, 0, 1},
        {"track above the hill keeps height", false, 80, -2000, kFlat, 50, 80},
        {"track below the hill rises to it", false, 30, -2000, kFlat, 50, 51},
        {"path hugs the hill", true, 80, -2000, kFlat, 50, 51},
        {"no terrain: path on the floor", true, 80, -2000, kNone, 0, 61},
        {"no terrain: track kept above the floor", false, 100, -2000, kNone, 0, 100},
        {"no terrain: track lifted to the floor", false, 10, -2000, kNone, 0, 61},
        // A miss keeps what water and clamp gave, instead of dropping to 0.
        {"miss keeps the clamp", true, 700, -2000, kMiss, 0, 500},
        {"miss keeps the water", true, 10, 40, kMiss, 0, 43},
    };
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect->Terrain() = c.ground == kNone ? nullptr : &terrain;
        terrain.hit = c.ground == kFlat;
        terrain.ground = c.groundY;
        water.m_Enabled = c.waterHeight > -1000.0f ? 1 : 0;
        water.m_HeightLevel = c.waterHeight;
        inspect->Water() = &water;
        zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, c.path ? -1 : 0));
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(10, c.placementY, 20);
        game->AddTrackPiece(L"P", preset, 0, 1, &placement, 0, 0, nullptr);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
        for (std::int32_t n : {0, 1}) EXPECT_NEAR(NodeAt(coaster->m_TrackPieceList[0], n).y, c.expected, 1e-3f);
        EXPECT_NEAR(NodeAt(coaster->m_TrackPieceList[0], 0).x, 10.0f, 1e-3f);
        EXPECT_NEAR(NodeAt(coaster->m_TrackPieceList[0], 1).z, 120.0f, 1e-3f);
    }
}

// A path node 50 above its anchor at 100 horizontally is held to a 10° rise, then laid on the
// terrain unless the anchor piece keeps height.
TEST_F(TrackPieceAdd, LimitsAPathsRiseThenFollowsTheTerrain) {
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 50, 100, 0, 0, 0}});
    inspect->Terrain() = &terrain;
    terrain.ground = 0.0f;
    for (std::int32_t keep : {1, 0}) {
        SCOPED_TRACE(keep);
        zeCoaster* coaster = Current(AddCoaster(Vec3(0, 50, -100), {{Vec3(0, 50, 0)}}, -1));
        zeTrackPiece* anchor = coaster->m_TrackPieceList[0];
        anchor->m_KeepHeight = keep;
        game->AddTrackPiece(L"S", preset, 0, 0, nullptr, 0, 0, anchor);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 2u);
        zeTrackPiece* added = coaster->m_TrackPieceList[1];
        EXPECT_EQ(added->m_KeepHeight, keep);
        const Vec3 end = NodeAt(added, 1);
        EXPECT_NEAR(end.z, 100.0f, 1e-3f);
        EXPECT_NEAR(end.y, keep ? 50.0f + 17.6327f : 1.0f, 1e-3f);
        EXPECT_NEAR(NodeAt(added, 0).y, keep ? 50.0f : 1.0f, 1e-3f);
    }
}

// The frame turns with yaw and pitch; only the first node takes the frame's roll; in the
// editor a placement's pitch is dropped except for preset 3.
TEST_F(TrackPieceAdd, TurnsNodesIntoTheFrame) {
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0.1f, 0, 0.2f}});
    inspect->EditorActive() = 1;
    zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, 0));
    zeGame::zePlacement placement;
    placement.m_Position = Vec3(0, 100, 0);
    placement.m_Rotation = Vec3(kHalfPi, 0.3f, 0.4f);
    game->AddTrackPiece(L"F", preset, 0, 1, &placement, 0, 0, nullptr);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
    zeTrackPiece* piece = coaster->m_TrackPieceList[0];
    const Vec3 end = NodeAt(piece, 1);
    // A quarter turn of yaw sends the preset's forward 100 across, level since the pitch went.
    EXPECT_NEAR(std::hypot(end.x, end.z), 100.0f, 1e-2f);
    EXPECT_NEAR(std::abs(end.x), 100.0f, 1e-2f);
    EXPECT_NEAR(end.y, 100.0f, 1e-3f);
    const Vec3 first = *piece->m_SegmentSpline->GetNode(0)->GetYawPitchRoll();
    const Vec3 second = *piece->m_SegmentSpline->GetNode(1)->GetYawPitchRoll();
    EXPECT_NEAR(first.x, kHalfPi, 1e-5f);
    EXPECT_NEAR(first.y, 0.0f, 1e-5f);
    EXPECT_NEAR(first.z, 0.4f, 1e-5f);
    EXPECT_NEAR(second.x, kHalfPi + 0.1f, 1e-5f);
    EXPECT_NEAR(second.z, 0.2f, 1e-5f);

    // Preset 3 keeps the placement's pitch.
    zeGame::zeTrackPreset* real = inspect->Presets()[3];
    inspect->Presets()[3] = inspect->Presets()[static_cast<std::size_t>(preset)];
    game->AddTrackPiece(L"G", 3, 0, 1, &placement, 0, 0, nullptr);
    inspect->Presets()[3] = real;
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 2u);
    EXPECT_NEAR(coaster->m_TrackPieceList[1]->m_SegmentSpline->GetNode(0)->GetYawPitchRoll()->y, 0.3f, 1e-5f);
    EXPECT_GT(std::abs(NodeAt(coaster->m_TrackPieceList[1], 1).y - 100.0f), 1.0f);
}

// In the editor preset 21 is mirrored and lowered by 110, the node its two segments share
// turning the other way; preset 32 is lowered by 230.
TEST_F(TrackPieceAdd, ReshapesPresets21And32InTheEditor) {
    inspect->EditorActive() = 1;
    inspect->Terrain() = &terrain;
    terrain.ground = 0.0f;
    zeGame::zePlacement placement;
    placement.m_Position = Vec3(0, 300, 0);
    for (std::int32_t number : {21, 32}) {
        SCOPED_TRACE(number);
        const zeGame::zeTrackPreset& preset = *inspect->Presets()[static_cast<std::size_t>(number)];
        ASSERT_GE(preset.m_Nodes.size(), 3u);
        zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, 0));
        game->AddTrackPiece(L"E" + std::to_wstring(number), number, 0, 1, &placement, 0, 0, nullptr);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), preset.m_Nodes.size() - 1);
        for (std::size_t i = 0; i < 2; ++i)
            for (std::int32_t j : {0, 1}) {
                SCOPED_TRACE(i * 10 + static_cast<std::size_t>(j));
                const zeGame::zeTrackNode& source = *preset.m_Nodes[i + static_cast<std::size_t>(j)];
                Zelta::Spline::zeISplineNode* node = coaster->m_TrackPieceList[i]->m_SegmentSpline->GetNode(j);
                const Vec3 p = node->GetPosition();
                const bool shared = (i == 0 && j == 1) || (i == 1 && j == 0);
                const float sign = number == 21 && shared ? -1.0f : 1.0f;
                EXPECT_NEAR(p.x, number == 21 ? -source.m_Position.x : source.m_Position.x, 1e-2f);
                EXPECT_NEAR(p.y,
                            std::clamp(300.0f + source.m_Position.y - (number == 21 ? 110.0f : 230.0f), 1.0f, 500.0f),
                            1e-2f);
                EXPECT_NEAR(p.z, source.m_Position.z, 1e-2f);
                EXPECT_NEAR(node->GetYawPitchRoll()->x, sign * source.m_Yaw, 1e-5f);
                EXPECT_NEAR(node->GetYawPitchRoll()->z, sign * source.m_Roll, 1e-5f);
            }
    }
}

// Paths get inner handles of a third of 1.5 times the node distance; straight fences and walls
// none, and lose the second flag.
TEST_F(TrackPieceAdd, GivesPathsAndStraightFencesTheirHandles) {
    struct Case {
        std::int32_t kind;
        float handle;
        std::uint8_t secondFlag;
    };
    const Case cases[] = {{0, 50.0f, 1}, {1, 50.0f, 1}, {2, 0.0f, 0}, {3, 0.0f, 0}, {4, 50.0f, 1}};
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, -1));
        coaster->m_PathObjectKind = c.kind;
        game->AddTrackPiece(L"H", preset, 0, 1, nullptr, 0, 0, nullptr);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
        zeTrackPiece* piece = coaster->m_TrackPieceList[0];
        EXPECT_NEAR(piece->m_SegmentSpline->GetNode(0)->GetOutHandleLength(), c.handle, 1e-3f);
        EXPECT_NEAR(piece->m_SegmentSpline->GetNode(1)->GetInHandleLength(), c.handle, 1e-3f);
        EXPECT_EQ(piece->m_SecondFlag, c.secondFlag);
    }
}

// Nothing is added for a preset outside the list or of one node, for a style or variant the
// style list lacks, or without a current coaster.
TEST_F(TrackPieceAdd, AddsNothingForBadInput) {
    const std::int32_t single = AddPreset({{0, 0, 0, 0, 0, 0}});
    const std::int32_t pair = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}});
    const auto variants = static_cast<std::int32_t>(inspect->TrackStyles()[0]->m_LoftDescs.size());
    struct Case {
        const char* name;
        std::int32_t style;
        std::int32_t preset;
        std::int32_t variant;
    };
    const Case cases[] = {
        {"preset below the list", -1, -1, 0},
        {"preset past the list", -1, pair + 1, 0},
        {"one-node preset", -1, single, 0},
        {"style past the list", static_cast<std::int32_t>(inspect->TrackStyles().size()), pair, 0},
        {"style below -1", -2, pair, 0},
        {"variant past the style", 0, pair, variants},
        {"negative variant", 0, pair, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, c.style));
        EXPECT_EQ(game->AddTrackPiece(L"X", c.preset, c.variant, 1, nullptr, 0, 0, nullptr), 1);
        EXPECT_TRUE(coaster->m_TrackPieceList.empty());
    }
    inspect->CurrentCoaster() = -1;
    EXPECT_EQ(game->AddTrackPiece(L"X", pair, 0, 1, nullptr, 0, 0, nullptr), 1);
    EXPECT_EQ(game->AppendTrackPiece(0), 1);
    EXPECT_EQ(inspect->TrackPieceCounter(), 0);
}

// A base name already in use gets the game's name counter, so pieces never share a spline.
TEST_F(TrackPieceAdd, NeverSharesASplineUnderOneName) {
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}});
    zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, -1));
    game->AddTrackPiece(L"Same", preset, 0, 1, nullptr, 0, 0, nullptr);
    game->AddTrackPiece(L"Same", preset, 0, 1, nullptr, 0, 0, nullptr);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 2u);
    Zelta::Spline::zeISpline* first = coaster->m_TrackPieceList[0]->m_SegmentSpline;
    Zelta::Spline::zeISpline* second = coaster->m_TrackPieceList[1]->m_SegmentSpline;
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetName(), L"Same Segement 0 Spline");
    EXPECT_NE(second->GetName(), first->GetName());
    // The second continues the first.
    EXPECT_NEAR(NodeAt(coaster->m_TrackPieceList[1], 0).z, NodeAt(coaster->m_TrackPieceList[0], 1).z, 1e-3f);
}

// Palette index to preset and variant, clamped to the codes; each press names the next
// "Track Piece N".
TEST_F(TrackPieceAdd, ReadsPaletteCodes) {
    inspect->TrackPaletteCodes() = {104, 133, 21, 32, 3, 6, 7, 80, 79, 13, 14, 20, 15, 16, 17, 10, 11, 12, 19, 18, 25};
    struct Case {
        std::int32_t index;
        std::int32_t preset;
        std::int32_t variant;
    };
    const Case cases[] = {{0, 4, 1}, {1, 33, 1}, {2, 21, 0}, {99, 25, 0}, {-3, 4, 1}};
    std::int32_t counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, -1));
        EXPECT_EQ(game->AppendTrackPiece(c.index), 1);
        ++counter;
        ASSERT_FALSE(coaster->m_TrackPieceList.empty());
        EXPECT_EQ(coaster->m_TrackPieceList.size(),
                  inspect->Presets()[static_cast<std::size_t>(c.preset)]->m_Nodes.size() - 1);
        EXPECT_EQ(coaster->m_TrackPieceList[0]->m_Kind, c.preset);
        EXPECT_EQ(coaster->m_TrackPieceList[0]->m_Preset, c.variant);
        EXPECT_EQ(coaster->m_TrackPieceList[0]->m_SegmentSpline->GetName(),
                  L"Track Piece " + std::to_wstring(counter) + L" Segement 0 Spline");
        EXPECT_EQ(inspect->TrackPieceCounter(), counter);
    }
}

// A coaster with trains hands its new spline list to the first train's and the ride follower,
// except for variant 3 and stage pieces; without trains the followers keep theirs.
TEST_F(TrackPieceAdd, HandsTheSplinesToTheFollowers) {
    struct Case {
        const char* name;
        std::int32_t variant;
        std::uint8_t stage;
        bool train;
        bool handed;
    };
    const Case cases[] = {
        {"variant 0 with a train", 0, 0, true, true},
        {"variant 3", 3, 0, true, false},
        {"stage piece", 0, 1, true, false},
        {"no trains", 0, 0, false, false},
    };
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}});
    auto* splines = Zelta::Spline::zeSplineManager::GetInstance();
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeCoaster* coaster = Current(AddCoaster(Vec3(0, 50, -100), {{Vec3(0, 50, 0)}}, -1));
        const Zelta::Spline::zeSplineList before{coaster->m_TrackPieceList[0]->m_SegmentSpline};
        const std::wstring tag = std::to_wstring(serial++);
        coaster->m_RideFollower =
            splines->CreateFollowSpline(L"Ride Follower " + tag, before, {}, 0, 0.0f, 0.0f, 0, nullptr);
        Zelta::Spline::zeIFollowSpline* trainFollower =
            splines->CreateFollowSpline(L"Train Follower " + tag, before, {}, 0, 0.0f, 0.0f, 0, nullptr);
        if (c.train) coaster->m_TrainList.push_back(new zeGame::zeTrain({}, {}, {}, {}, trainFollower, {}, {}, {}, {}));
        game->AddTrackPiece(L"F" + tag, preset, c.variant, 1, nullptr, c.stage, 0, nullptr);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 2u);
        const Zelta::Spline::zeSplineList after{coaster->m_TrackPieceList[0]->m_SegmentSpline,
                                                coaster->m_TrackPieceList[1]->m_SegmentSpline};
        EXPECT_EQ(coaster->m_RideFollower->GetSplines(), c.handed ? after : before);
        EXPECT_EQ(trainFollower->GetSplines(), c.handed ? after : before);
        EXPECT_EQ(coaster->m_TrackPieceList[1]->m_StagePiece, c.stage);
        EXPECT_EQ(coaster->m_TrackPieceList[1]->m_Preset, c.variant);
        // No stage owns it here: the coaster's clearing deletes it.
        coaster->m_TrackPieceList[1]->m_StagePiece = 0;
    }
}

// With a selected piece the new pieces go in after it, in order and selected, continue from its
// end, and the supports beyond move up by the pieces put in; every follower gets the new list.
TEST_F(TrackPieceAdd, AppendsAfterTheSelectedPiece) {
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 50, 0, 0, 0}, {0, 0, 100, 0, 0, 0}});
    inspect->TrackPaletteCodes() = {preset};
    zeCoaster* coaster = Current(AddRide(3));
    const std::vector<zeTrackPiece*> old = coaster->m_TrackPieceList;
    auto* splines = Zelta::Spline::zeSplineManager::GetInstance();
    Zelta::Spline::zeSplineList list;
    for (zeTrackPiece* piece : old) list.push_back(piece->m_SegmentSpline);
    std::vector<Zelta::Spline::zeIFollowSpline*> followers;
    for (std::int32_t s = 0; s < 3; ++s) {
        followers.push_back(splines->CreateFollowSpline(L"Support Follower " + std::to_wstring(s), list, {}, s, 0.0f,
                                                        0.0f, 0, nullptr));
        coaster->m_SupportPieceList.push_back(
            new zeGame::zeSupportPiece(nullptr, nullptr, {}, 0, followers.back(), {}, nullptr, 0.0f));
    }
    coaster->m_RideFollower = splines->CreateFollowSpline(L"Ride Follower", list, {}, 0, 0.0f, 0.0f, 0, nullptr);
    game->SelectTrackPiece(old[0], 1, 1);
    inspect->Terrain() = &terrain;

    EXPECT_EQ(game->AppendTrackPiece(0), 1);
    auto& track = coaster->m_TrackPieceList;
    ASSERT_EQ(track.size(), 5u);
    EXPECT_EQ(track[0], old[0]);
    EXPECT_EQ(track[3], old[1]);
    EXPECT_EQ(track[4], old[2]);
    EXPECT_EQ(track[1]->m_SegmentSpline->GetName(), L"Track Piece 1 Segement 0 Spline");
    EXPECT_EQ(track[2]->m_SegmentSpline->GetName(), L"Track Piece 1 Segement 1 Spline");
    EXPECT_EQ(coaster->m_LastTrackPiece, 4);
    EXPECT_EQ(coaster->m_SelectTrackPieceList, (std::vector<zeTrackPiece*>{track[1], track[2]}));
    // From the anchor's end (100, 50, 0) along its frame.
    const Vec3 start = NodeAt(track[1], 0), end = NodeAt(track[2], 1);
    EXPECT_NEAR(start.x, 100.0f, 1e-3f);
    EXPECT_NEAR(start.y, 50.0f, 1e-3f);
    EXPECT_NEAR(NodeAt(track[2], 0).x, NodeAt(track[1], 1).x, 1e-3f);
    EXPECT_NEAR(std::hypot(end.x - start.x, end.z - start.z), 100.0f, 1e-2f);

    std::vector<std::int32_t> indices;
    for (Zelta::Spline::zeIFollowSpline* follower : followers) indices.push_back(follower->GetSplineIndex());
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 3, 4}));
    Zelta::Spline::zeSplineList expected;
    for (zeTrackPiece* piece : track) expected.push_back(piece->m_SegmentSpline);
    EXPECT_EQ(coaster->m_RideFollower->GetSplines(), expected);
    for (Zelta::Spline::zeIFollowSpline* follower : followers) EXPECT_EQ(follower->GetSplines(), expected);

    for (zeGame::zeSupportPiece* support : coaster->m_SupportPieceList) delete support;
    coaster->m_SupportPieceList.clear();
}

// A GUI manager that records the pages the game asks for.
class PageSpy : public Zelta::GUI::zeIGUIManager {
public:
    const std::wstring& GetCurrentPageFile() override { return m_None; }
    int Update(const void*) override { return 1; }
    int RenderGUI(std::uint32_t) override { return 1; }
    int ShowPage(const std::wstring& file, float fade) override {
        shown.push_back(file);
        fades.push_back(fade);
        return 1;
    }
    std::vector<std::wstring> shown;
    std::vector<float> fades;

private:
    std::wstring m_None;
};

// At the editor's limit of 10000 pieces a checked add builds nothing and shows the MaxTrack page;
// an unchecked one (an insertion after a selected piece) and one below the limit still build.
TEST_F(TrackPieceAdd, StopsAtTheTrackPieceLimit) {
    PageSpy gui;
    spies::ScopedService<Zelta::GUI::zeIGUIManager> guiService{&gui};
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}});
    EXPECT_EQ(game->GetTrackPieceLimit(), 10000);
    zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, -1));
    for (int i = 0; i < 9999; ++i)
        coaster->m_TrackPieceList.push_back(new zeTrackPiece(nullptr, nullptr, nullptr, {}, {}, 0, 0, 0));
    struct Step {
        const char* name;
        std::uint8_t checkLimit;
        std::size_t pieces;  // after the add
        std::size_t pages;   // MaxTrack pages shown so far
    };
    const Step steps[] = {
        {"one below the limit", 1, 10000, 0},
        {"at the limit", 1, 10000, 1},
        {"at the limit, unchecked", 0, 10001, 1},
        {"past the limit", 1, 10001, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(game->AddTrackPiece(L"L", preset, 0, step.checkLimit, nullptr, 0, 0, nullptr), 1);
        EXPECT_EQ(coaster->m_TrackPieceList.size(), step.pieces);
        EXPECT_EQ(gui.shown.size(), step.pages);
    }
    for (std::size_t i = 0; i < gui.shown.size(); ++i) {
        EXPECT_EQ(gui.shown[i], L"GameMenu/MaxTrack/MaxTrack.xml");
        EXPECT_EQ(gui.fades[i], 0.0f);
    }
    EXPECT_EQ(coaster->m_LastTrackPiece, 10000);
}

// Past six digits the counter still names every piece apart.
TEST_F(TrackPieceAdd, NamesPiecesPastSixDigits) {
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}});
    inspect->TrackPaletteCodes() = {preset};
    zeCoaster* coaster = Current(AddCoaster(Vec3(0, 5, 0), {}, -1));
    inspect->TrackPieceCounter() = 999999;
    game->AppendTrackPiece(0);
    game->AppendTrackPiece(0);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 2u);
    EXPECT_EQ(coaster->m_TrackPieceList[0]->m_SegmentSpline->GetName(), L"Track Piece 1000000 Segement 0 Spline");
    EXPECT_EQ(coaster->m_TrackPieceList[1]->m_SegmentSpline->GetName(), L"Track Piece 1000001 Segement 0 Spline");
}

// After an append the coaster's last end becomes the build point. In view nothing else changes;
// out of view the camera is asked to move, and the new target's height and depth in the camera's
// level frame give its distance. The next append starts from the distance to that target.
TEST_F(TrackPieceAdd, KeepsTheBuildPointInView) {
    const std::int32_t preset = AddPreset({{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}});
    inspect->TrackPaletteCodes() = {preset};
    zeCoaster* coaster = Current(AddCoaster(Vec3(0, 50, 100), {{Vec3(0, 50, 200), Vec3(0, 0, 1)}}, 0));
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    Zelta::zeICamera* camera =
        cameras->CreateCamera(L"Build Point Camera", Vec3(0, 61, 0), Vec3(0, 0, 0), 1.0f, 5000.0f, 1.0f, 1.0f, 0, nullptr);
    ASSERT_NE(camera, nullptr);
    cameras->SetCurrentCamera(camera);
    camera->SetUp(0, 1, 0);
    EXPECT_LT(inspect->BuildPoint().y, -100000.0f);

    // Ahead of the camera: only the build point moves (no terrain: the end is lifted to 61).
    camera->SetDirection(0, 0, 1);
    const Vec3 target(7, 8, 9);
    inspect->CameraTarget() = target;
    inspect->CameraFollowDistance() = 5.0f;
    game->AppendTrackPiece(0);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 2u);
    Vec3 point = inspect->BuildPoint();
    EXPECT_NEAR(point.x, 0.0f, 1e-3f);
    EXPECT_NEAR(point.y, 61.0f, 1e-3f);
    EXPECT_NEAR(point.z, 300.0f, 1e-3f);
    EXPECT_EQ(inspect->CameraMovePending(), (std::array<std::uint8_t, 2>{0, 0}));
    EXPECT_EQ(inspect->CameraTarget().x, target.x);
    // The coaster had pieces and no selection: the nearest end, at most 500.
    EXPECT_NEAR(inspect->CameraFollowDistance(), std::hypot(11.0f, 200.0f), 1e-2f);

    // Behind a camera looking down and back: the target follows, the distance is measured level.
    camera->SetPosition(0, 81, 0);
    camera->SetDirection(0, -0.6f, -0.8f);
    game->AppendTrackPiece(0);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 3u);
    point = inspect->BuildPoint();
    EXPECT_NEAR(point.z, 400.0f, 1e-3f);
    EXPECT_EQ(inspect->CameraMovePending(), (std::array<std::uint8_t, 2>{1, 1}));
    EXPECT_NEAR(inspect->CameraTarget().z, 400.0f, 1e-3f);
    EXPECT_NEAR(inspect->CameraFollowDistance(), std::hypot(20.0f, 400.0f), 1e-2f);

    // With a build point the next append starts from the distance to the stored target.
    inspect->CameraMovePending() = {0, 0};
    camera->SetPosition(0, 61, 100);
    camera->SetDirection(0, 0, 1);
    game->AppendTrackPiece(0);
    EXPECT_NEAR(inspect->CameraFollowDistance(), 300.0f, 1e-2f);
    EXPECT_EQ(inspect->CameraMovePending(), (std::array<std::uint8_t, 2>{0, 0}));
    EXPECT_NEAR(inspect->BuildPoint().z, 500.0f, 1e-3f);
    cameras->SetCurrentCamera(nullptr);
    cameras->DeleteCamera(camera, 0);
}

}  // namespace
