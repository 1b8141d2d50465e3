// The changed-piece pass: which pieces follow their neighbours' markers, from which marker a
// piece starts, and what it leaves alone while appended pieces are re-shaped.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/spline/SplineNode.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPreset.h"
#include "tests/game/BridgeFixture.h"
#include "tests/game/CountingMesh.h"

namespace {

using bridgetest::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

class ChangedPieces : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        const auto meshes = inspect->MarkerMeshes();
        for (std::size_t m = 0; m < 4; ++m) *meshes[m] = &markerMeshes[m];
    }
    gametest::CountingMesh markerMeshes[4];

    // Raises every marker of the coaster by 10, so a re-shaped piece shows by its nodes.
    static void LiftMarkers(zeCoaster& coaster) {
        auto lift = [](Zelta::zeIInstance* marker) {
            const Vec3 p = marker->GetPosition();
            marker->SetPosition(p.x, p.y + 10.0f, p.z);
        };
        for (Zelta::zeIInstance* marker : coaster.m_StartMarkers) lift(marker);
        for (zeTrackPiece* piece : coaster.m_TrackPieceList)
            for (Zelta::zeIInstance* marker : piece->m_Markers) lift(marker);
    }
    // 1 for each piece whose nodes stand on the markers before and after it.
    static std::vector<int> Reshaped(const zeCoaster& coaster) {
        std::vector<int> reshaped;
        const auto& track = coaster.m_TrackPieceList;
        for (std::size_t j = 0; j < track.size(); ++j) {
            Zelta::zeIInstance* start = j == 0 ? coaster.m_StartMarkers[0] : track[j - 1]->m_Markers[0];
            const Vec3 first = track[j]->m_SegmentSpline->GetNode(0)->GetPosition();
            const Vec3 last = track[j]->m_SegmentSpline->GetNode(1)->GetPosition();
            const bool follows = std::abs(first.y - start->GetPosition().y) < 1e-3f &&
                                 std::abs(last.y - track[j]->m_Markers[0]->GetPosition().y) < 1e-3f;
            reshaped.push_back(follows ? 1 : 0);
        }
        return reshaped;
    }
};

// Which pieces of a four-piece coaster a pass re-shapes, by the pass, the coaster and the marker
// states and attachments of the pieces.
TEST_F(ChangedPieces, ReshapesThePiecesTheRulesName) {
    struct Case {
        const char* name;
        bool all;
        std::uint8_t joined;
        std::vector<std::int32_t> states;
        std::vector<std::int32_t> attached;  // piece indices with an attachment
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"nothing changed", false, 0, {0, 0, 0, 0}, {}, {0, 0, 0, 0}},
        {"all", true, 0, {0, 0, 0, 0}, {}, {1, 1, 1, 1}},
        {"joined coaster", false, 1, {0, 0, 0, 0}, {}, {1, 1, 1, 1}},
        {"selected piece and the next", false, 0, {0, 1, 0, 0}, {}, {0, 1, 1, 0}},
        {"locked piece and the next", false, 0, {0, 0, 2, 0}, {}, {0, 0, 1, 1}},
        {"last piece selected", false, 0, {0, 0, 0, 1}, {}, {0, 0, 0, 1}},
        {"attached previous after a selected one", false, 0, {1, 0, 0, 0}, {1}, {1, 1, 1, 0}},
        {"unattached previous after a selected one", false, 0, {1, 0, 0, 0}, {}, {1, 1, 0, 0}},
        {"next attached and selected", false, 0, {0, 0, 1, 0}, {2}, {0, 1, 1, 1}},
        {"next attached, not selected", false, 0, {0, 0, 0, 0}, {2}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeCoaster* coaster = AddRide(4, 100.0f * static_cast<float>(inspect->Coasters().size()));
        coaster->m_Joined = c.joined;
        for (std::size_t j = 0; j < 4; ++j) coaster->m_TrackPieceList[j]->m_MarkerState = c.states[j];
        for (std::int32_t a : c.attached) coaster->m_TrackPieceList[static_cast<std::size_t>(a)]->m_AttachmentKind = 0;
        LiftMarkers(*coaster);
        inspect->CurrentCoaster() = 0;
        g_SceneModified = 0;
        EXPECT_EQ(game->RebuildChangedSupports(c.all, false), 1);
        EXPECT_EQ(Reshaped(*coaster), c.expected);
        EXPECT_EQ(g_SceneModified, 1);
        // Every coaster was current in turn; the one before is current again.
        EXPECT_EQ(inspect->CurrentCoaster(), 0);
        // Left as found for the next case's coaster: a full pass re-shapes earlier ones too.
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) piece->m_MarkerState = 0;
        coaster->m_Joined = 0;
        LiftMarkers(*coaster);
        game->RebuildChangedSupports(true, false);
    }
}

// The first piece starts at the coaster's start marker, later ones at the end marker before
// them, turned as those markers face.
TEST_F(ChangedPieces, StartsEachPieceAtTheMarkerBeforeIt) {
    zeCoaster* coaster = AddRide(2);
    coaster->m_StartMarkers[0]->SetPosition(-5, 60, 3);
    coaster->m_TrackPieceList[0]->m_Markers[0]->SetPosition(90, 70, 4);
    // Facing +x, pitched up a little.
    const Vec3 forward = Vec3(1, 0.2f, 0) * (1.0f / std::sqrt(1.04f));
    coaster->m_TrackPieceList[0]->m_Markers[0]->SetDirection(forward.x, forward.y, forward.z);
    coaster->m_TrackPieceList[0]->m_Markers[0]->SetUp(-forward.y, forward.x, 0);
    game->RebuildChangedSupports(true, false);
    const auto& track = coaster->m_TrackPieceList;
    const Vec3 first = track[0]->m_SegmentSpline->GetNode(0)->GetPosition();
    EXPECT_NEAR(first.x, -5.0f, 1e-4f);
    EXPECT_NEAR(first.y, 60.0f, 1e-4f);
    EXPECT_NEAR(first.z, 3.0f, 1e-4f);
    for (Zelta::Spline::zeISplineNode* node : {track[0]->m_SegmentSpline->GetNode(1), track[1]->m_SegmentSpline->GetNode(0)}) {
        const Vec3 p = node->GetPosition();
        EXPECT_NEAR(p.x, 90.0f, 1e-4f);
        EXPECT_NEAR(p.y, 70.0f, 1e-4f);
        Vec3 angles;
        Zelta::DirectionToAngles(forward, Vec3(-forward.y, forward.x, 0), angles);
        EXPECT_NEAR(node->GetYawPitchRoll()->x, angles.x, 1e-5f);
        EXPECT_NEAR(node->GetYawPitchRoll()->y, angles.y, 1e-5f);
        // In the editor the node's frame vectors follow.
        EXPECT_NEAR(node->GetDirection()->y, forward.y, 1e-4f);
    }
}

// Re-shaped pieces grow the terrain bounds only when no node is dragged; an append re-shapes the
// pieces after it with the index at -2 and puts the index back.
TEST_F(ChangedPieces, AppendsReshapeWithoutTouchingTheTerrain) {
    std::vector<std::array<float, 6>> nodes{{0, 0, 0, 0, 0, 0}, {0, 0, 100, 0, 0, 0}};
    std::vector<zeGame::zeTrackNode*> made;
    for (const auto& n : nodes)
        made.push_back(new zeGame::zeTrackNode(Vec3(n[0], n[1], n[2]), n[3], n[4], n[5], 11, 20.0f, 30.0f, 0, 0));
    inspect->Presets().push_back(new zeGame::zeTrackPreset(made, 0));
    inspect->TrackPaletteCodes() = {static_cast<std::int32_t>(inspect->Presets().size()) - 1};
    zeCoaster* coaster = AddRide(3);
    inspect->CurrentCoaster() = 0;
    for (std::size_t j = 0; j < 3; ++j) {
        zeTrackPiece* piece = coaster->m_TrackPieceList[j];
        piece->m_MeshInstance = MakeInstance(L"Piece Instance " + std::to_wstring(j), Vec3(100.0f * j, 50, 0), 1, 1);
        piece->m_TerrainBinding = 2;
    }
    game->SelectTrackPiece(coaster->m_TrackPieceList[0], 1, 1);
    inspect->TerrainBoundsDirty() = 0;
    ASSERT_EQ(inspect->DraggedNode(), -1);
    game->AppendTrackPiece(0);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 4u);
    // The piece after the insertion follows the new end, yet the terrain was not asked.
    const Vec3 end = coaster->m_TrackPieceList[1]->m_Markers[0]->GetPosition();
    const Vec3 start = coaster->m_TrackPieceList[2]->m_SegmentSpline->GetNode(0)->GetPosition();
    EXPECT_NEAR(start.x, end.x, 1e-3f);
    EXPECT_NEAR(start.z, end.z, 1e-3f);
    EXPECT_EQ(inspect->TerrainBoundsDirty(), 0);
    EXPECT_EQ(inspect->DraggedNode(), -1);

    // The same pass without a drag grows the bounds, unless the binding is off.
    game->RebuildChangedSupports(false, false);
    EXPECT_EQ(inspect->TerrainBoundsDirty(), 1);
    inspect->TerrainBoundsDirty() = 0;
    for (zeTrackPiece* piece : coaster->m_TrackPieceList) piece->m_TerrainBinding = 0;
    game->RebuildChangedSupports(true, false);
    EXPECT_EQ(inspect->TerrainBoundsDirty(), 0);
    inspect->DraggedNode() = 3;
    for (zeTrackPiece* piece : coaster->m_TrackPieceList) piece->m_TerrainBinding = 2;
    game->RebuildChangedSupports(true, false);
    EXPECT_EQ(inspect->TerrainBoundsDirty(), 0);
    inspect->DraggedNode() = -1;
}

}  // namespace
