// Path and station placement on the started editor game: the engine's managers on the off-screen
// GL device, the game level's world with its terrain and quad tree, the default scene and its
// default path, and the sample catalogues read from the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/terrain/Terrain.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/placement/Path.h"
#include "game/placement/Station.h"
#include "game/track/Coaster.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "sys/os/Text.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/game/EditorWorldFixture.h"

namespace {

using Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;
using Root = Zelta::testing::Root;

Vec3 At(zeTrackPiece* piece) { return MarkerPosition(piece->m_Markers[zeGame::kMarkerNormal]); }
Vec3 Level(const Vec3& v) {
    Vec3 out(v.x, 0.0f, v.z);
    sys::math::Vec3Normalize(&out, out);
    return out;
}
float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

class PathPlacementWorld : public gametest::EditorWorldTest {
protected:
    // The default path current, its last node selected alone.
    zeCoaster* DefaultPath() {
        zeCoaster* path = inspect->Coasters()[0];
        inspect->CurrentCoaster() = 0;
        game->SelectTrackPiece(path->m_TrackPieceList.back(), 1, 1);
        return path;
    }
    Zelta::SceneRecord* Scene() const {
        return Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[0] : nullptr;
    }
    std::vector<std::wstring> DescNames() const {
        std::vector<std::wstring> names;
        if (const Zelta::SceneRecord* scene = Scene())
            for (const Zelta::MeshDesc* desc : scene->meshDescs) names.push_back(desc ? desc->m_Name : L"");
        return names;
    }
    static std::size_t Count(const std::vector<std::wstring>& names, const std::wstring& name) {
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
    }

};

// "Fence Curve" starts a new path from model 5 and changes nothing on the current one.
TEST_F(PathPlacementWorld, AFenceCurveStartsANewPath) {
    zeCoaster* path = DefaultPath();
    const std::size_t pieces = path->m_TrackPieceList.size();
    const std::size_t descs = DescNames().size();
    ASSERT_EQ(inspect->PathList()[5]->m_Name, L"Fence Curve");
    inspect->PendingRotation() = Vec3(1, 2, 3);
    EXPECT_EQ(game->PlacePathPiece(5), 1);
    EXPECT_EQ(inspect->PathModelPending(), 1);
    EXPECT_EQ(inspect->PendingRotation(), Vec3(0, 0, 0));
    ASSERT_EQ(inspect->Coasters().size(), 2u);
    EXPECT_EQ(inspect->Coasters()[1]->m_Settings.m_TrackStyle, -1);
    EXPECT_EQ(path->m_TrackPieceList.size(), pieces);
    EXPECT_TRUE(path->m_TrackPieceList.back()->m_AttachedItems.empty());
    EXPECT_EQ(DescNames().size(), descs);
    EXPECT_TRUE(sink.Texts().empty());
}

// The crossing (item 9) on the default path: its section's node comes back 85 less the loft width
// from where a plain section ends (53 on a path 32 wide), its segment's handles flat; its two
// child paths start below the ground at the node, joined and linked to it, and the node's update
// puts them at the crossing's sides; the default path is current again and a plain section
// follows.
TEST_F(PathPlacementWorld, ACrossingPullsItsNodeBackAndBranchesTwoPaths) {
    zeCoaster* path = DefaultPath();
    // A plain section first: its length is the length the crossing's section has.
    const Vec3 start = At(path->m_TrackPieceList.back());
    EXPECT_EQ(game->PlacePathPiece(14), 1);
    ASSERT_EQ(inspect->Coasters().size(), 1u);
    zeTrackPiece* plain = path->m_TrackPieceList.back();
    const Vec3 end = At(plain);
    const Vec3 d = Level(end - start);
    const float length = Length(end - start);
    ASSERT_GT(length, 1.0f);
    const std::size_t pieces = path->m_TrackPieceList.size();
    game->SelectTrackPiece(plain, 1, 1);
    inspect->PendingCoaster() = -1;

    ASSERT_EQ(inspect->PathList()[9]->m_Name, L"Crossing");
    EXPECT_EQ(game->PlacePathPiece(9), 1);
    ASSERT_EQ(path->m_TrackPieceList.size(), pieces + 2) << "the crossing's section and a plain one";
    zeTrackPiece* node = path->m_TrackPieceList[pieces];
    EXPECT_EQ(node->m_PartMask & zeTrackPiece::kIntersection, zeTrackPiece::kIntersection);
    ASSERT_FALSE(node->m_Loft.m_LoftDescs.empty());
    ASSERT_NE(node->m_Loft.m_LoftDescs[0], nullptr);
    const float width = node->m_Loft.m_LoftDescs[0]->m_Width;
    EXPECT_EQ(width, 32.0f) << "the default path's width";
    const Vec3 expected = end + d * (length + width - 85.0f);
    const Vec3 got = At(node);
    EXPECT_NEAR(got.x, expected.x, 0.05f);
    EXPECT_NEAR(got.z, expected.z, 0.05f);
    EXPECT_NEAR(Length(Vec3(got.x - end.x, 0, got.z - end.z)), length - 53.0f, 0.05f);
    ASSERT_NE(node->m_SegmentSpline, nullptr);
    EXPECT_EQ(node->m_SegmentSpline->GetNode(0)->GetOutHandleLength(), 0.0f);
    EXPECT_EQ(node->m_SegmentSpline->GetNode(1)->GetInHandleLength(), 0.0f);

    EXPECT_EQ(node->m_StationIndex, 9);
    EXPECT_EQ(node->m_AttachmentKind, 1);
    ASSERT_EQ(node->m_AttachedItems.size(), 1u);
    EXPECT_EQ(node->m_AttachedItems[0]->m_Name.rfind(L"Crossing Slab #", 0), 0u);
    EXPECT_EQ(path->m_TrackPieceList[pieces - 1]->m_LinkedPiece, node);

    // The two children, made after the default path.
    ASSERT_EQ(inspect->Coasters().size(), 3u);
    EXPECT_EQ(node->m_JoinedCoasters, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(inspect->CurrentCoaster(), 0) << "the default path is current again";
    const Vec3 q = At(node);
    const Vec3 forward = Level(*node->m_Markers[zeGame::kMarkerNormal]->GetDirection());
    const Vec3 right(forward.z, 0.0f, -forward.x);
    const float sides[] = {-16.0f, 16.0f};
    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        zeCoaster* child = inspect->Coasters()[c + 1];
        EXPECT_EQ(child->m_Joined, 1);
        EXPECT_EQ(child->m_Settings.m_TrackStyle, -1);
        ASSERT_EQ(child->m_TrackPieceList.size(), 1u);
        zeTrackPiece* first = child->m_TrackPieceList[0];
        EXPECT_EQ(first->m_LinkedPiece, node);
        // The branch starts at the crossing's side, half its width back, at the node's height.
        const Vec3 joint = MarkerPosition(child->m_StartMarkers[zeGame::kMarkerNormal]);
        const Vec3 side = q - right * sides[c] - forward * (width / 2.0f);
        EXPECT_NEAR(joint.x, side.x, 0.05f);
        EXPECT_NEAR(joint.y, q.y, 0.05f);
        EXPECT_NEAR(joint.z, side.z, 0.05f);
        // Its lone node, left below the ground, is pulled 50 out ahead of the joint.
        const Vec3 lone = At(first);
        EXPECT_NEAR(Length(lone - joint), 50.0f, 0.05f);
        EXPECT_GT(lone.y, 0.0f);
        EXPECT_EQ(first->m_StartPoint, lone);
    }
    // Item 14 followed: the plain section's end is being laid.
    EXPECT_TRUE(path->m_TrackPieceList.back()->m_AttachedItems.empty());
    EXPECT_EQ(inspect->PendingCoaster(), -2);
    EXPECT_TRUE(sink.Texts().empty()) << sys::os::WideToUtf8(sink.Texts().empty() ? L"" : sink.Texts()[0]);
}

// A station on the last node: benches, an item with meshes, are refused before they append a
// section.
TEST_F(PathPlacementWorld, ObjectsNeedASectionBetweenThem) {
    zeCoaster* path = DefaultPath();
    zeTrackPiece* last = path->m_TrackPieceList.back();
    EXPECT_EQ(game->PlaceStation(0), 1);
    ASSERT_EQ(last->m_AttachedItems.size(), 1u);
    const std::size_t pieces = path->m_TrackPieceList.size();
    const std::size_t items = Scene()->items.size();
    sink.Clear();
    ASSERT_EQ(inspect->PathList()[8]->m_Name, L"Benches");
    EXPECT_EQ(game->PlacePathPiece(8), 1);
    EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Please separate path objects with at least 1 path section"});
    for (const auto& message : sink.messages) EXPECT_TRUE(message.caption.empty());
    EXPECT_EQ(path->m_TrackPieceList.size(), pieces);
    EXPECT_EQ(last->m_AttachedItems.size(), 1u);
    EXPECT_EQ(Scene()->items.size(), items);
    EXPECT_EQ(inspect->PathList()[8]->m_Loaded, 0) << "no descriptions made";
}

// The benches' descriptions are made once in a scene, and again in the next one.
TEST_F(PathPlacementWorld, ASecondSceneMakesTheDescriptionsAgain) {
    DefaultPath();
    EXPECT_EQ(game->PlacePathPiece(8), 1);
    EXPECT_EQ(Count(DescNames(), L"Bench Left"), 1u);
    EXPECT_EQ(inspect->PathList()[8]->m_Loaded, 1);
    DefaultPath();
    EXPECT_EQ(game->PlacePathPiece(8), 1);
    EXPECT_EQ(Count(DescNames(), L"Bench Left"), 1u) << "the second use makes none";

    EXPECT_EQ(game->ResetScene(0), 1);
    ASSERT_EQ(inspect->Coasters().size(), 1u);
    EXPECT_EQ(Count(DescNames(), L"Bench Left"), 0u);
    EXPECT_EQ(inspect->PathList()[8]->m_Loaded, 0);
    zeCoaster* path = DefaultPath();
    EXPECT_EQ(game->PlacePathPiece(8), 1);
    const std::vector<std::wstring> names = DescNames();
    EXPECT_EQ(Count(names, L"Bench Left"), 1u);
    EXPECT_EQ(Count(names, L"Bench Right"), 1u);
    zeTrackPiece* benches = path->m_TrackPieceList[path->m_TrackPieceList.size() - 2];
    ASSERT_EQ(benches->m_AttachedItems.size(), 2u);
    for (Zelta::SceneItem* item : benches->m_AttachedItems) {
        ASSERT_NE(item->m_Objects, nullptr);
        EXPECT_NE(item->m_Objects->m_Instance, nullptr);
    }
    EXPECT_TRUE(sink.Texts().empty()) << sys::os::WideToUtf8(sink.Texts().empty() ? L"" : sink.Texts()[0]);
}

// The default path lies beyond the game level's hill, where the terrain has no height (-1): a
// station there stands at 0, its node at 20.5. Moved over the hill, the node's station stands on
// the ground under it (a unit above, as a station's objects are kept) and the node at the
// station's node height above that.
TEST_F(PathPlacementWorld, AStationStandsAtTheTerrainHeight) {
    zeCoaster* path = DefaultPath();
    float ground = 0.0f, slope = 0.0f;
    for (zeTrackPiece* piece : path->m_TrackPieceList)
        EXPECT_EQ(inspect->Terrain()->GetHeightAt(&ground, &slope, At(piece).x, At(piece).z), 0) << "off the hill";
    zeTrackPiece* node = path->m_TrackPieceList.back();
    const Vec3 p(20.0f, 150.0f, -30.0f);
    for (Zelta::zeIInstance* marker : node->m_Markers) marker->SetPosition(p.x, p.y, p.z);
    ASSERT_EQ(inspect->Terrain()->GetHeightAt(&ground, &slope, p.x, p.z), 1);
    ASSERT_GT(ground, 1.0f);
    EXPECT_EQ(game->TerrainHeightAt(p), ground);

    ASSERT_EQ(inspect->StationList()[0]->m_Name, L"Wooden Station");
    EXPECT_EQ(game->PlaceStation(0), 1);
    ASSERT_EQ(node->m_AttachedItems.size(), 1u) << "the roof is the platform's child";
    Zelta::SceneItem* platform = node->m_AttachedItems[0];
    EXPECT_NEAR(platform->m_Position.x, p.x, 0.05f);
    EXPECT_NEAR(platform->m_Position.z, p.z, 0.05f);
    EXPECT_NEAR(platform->m_Position.y, ground + 1.0f, 0.05f);
    ASSERT_NE(platform->m_Objects, nullptr);
    ASSERT_NE(platform->m_Objects->m_Instance, nullptr);
    EXPECT_NEAR(platform->m_Objects->m_Instance->GetPosition().y, ground + 1.0f, 0.05f);
    EXPECT_NEAR(At(node).y, ground + 1.0f + 20.5f, 0.05f);
    EXPECT_TRUE(sink.Texts().empty()) << sys::os::WideToUtf8(sink.Texts().empty() ? L"" : sink.Texts()[0]);
}

}  // namespace
