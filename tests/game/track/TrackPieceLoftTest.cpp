// The loft a new track piece is built with: named by its segment, its instance in the rail
// colour for a styled track, and the terrain-raise flag on the right mesh groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Instance.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftGroup.h"
#include "engine/mesh/loft/LoftMeshData.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/core/Placement.h"
#include "game/track/Coaster.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "tests/game/GameFixture.h"
#include "tests/game/TrackLookFixture.h"

namespace {

using TrackPieceLoft = tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest>;

// Reads the int value a mesh group's data carries, which the tests take as its terrain-raise flag.
// A null group or a group without data gives -100, so it fails a check for 1 and passes a check
// for "not 1" without a crash.
std::int32_t RaiseFlag(Zelta::Mesh::zeILoft* loft, std::int32_t group) {
    Zelta::Mesh::zeIMeshGroup* g = loft->GetMeshGroup(group);
    Zelta::Mesh::zeIMeshData* data = g ? g->GetMeshData() : nullptr;
    return data ? data->GetIntValue() : -100;
}

TEST_F(TrackPieceLoft, StyledAndPathPiecesGetTheirLofts) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    zeGameInspector inspect(*game);
    const auto preset = inspect.AddPreset(Zelta::Vec3(0, 0, 60), 20, 10.0f);
    zeGame::zePlacement placement;
    placement.m_Position = Zelta::Vec3(0, 80, 0);

    // Style 0 takes the styled branch below and -1 the path branch. Both coasters stay in the same
    // game, so the second pass runs with the first one's piece still present.
    for (std::int32_t style : {0, -1}) {
        SCOPED_TRACE(style);
        auto* coaster = new zeGame::zeCoaster();
        coaster->m_Settings.m_TrackStyle = style;
        coaster->m_Settings.m_RailColour = {255, 51, 0, 255};
        inspect.Coasters().push_back(coaster);
        // AddTrackPiece is passed no coaster, so the current index must point at the new one
        // before the call. It is taken after the push: size minus one is the entry just added.
        inspect.CurrentCoaster() = static_cast<std::int32_t>(inspect.Coasters().size()) - 1;
        const std::wstring name = style == 0 ? L"Styled" : L"Path";
        game->AddTrackPiece(name, preset, 1, 1, &placement, 0, 0, nullptr);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
        zeGame::zeTrackPiece* piece = coaster->m_TrackPieceList[0];
        // The cast gives null both for a missing mesh and for a mesh that is not a loft, so the
        // one assert after it covers both.
        auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece->m_TrackMesh);
        ASSERT_NE(loft, nullptr);
        EXPECT_EQ(loft->GetName(), name + L" Segement 0");
        ASSERT_NE(piece->m_MeshInstance, nullptr);
        EXPECT_EQ(piece->m_MeshInstance->GetName(), name + L" Segement 0 Instance");
        ASSERT_GT(loft->GetMeshGroupCount(), 0);
        // The editor's binding defaults to clear and raise: the first group is told.
        EXPECT_EQ(RaiseFlag(loft, 0), 1);
        if (style == 0) {
            // The byte colour set above arrives as floats divided by 255: 255 gives 1, 51 gives 51
            // / 255 = 0.2 and 0 stays 0. The small tolerance absorbs the rounding of that
            // division.
            const Zelta::Vec4& colour = *piece->m_MeshInstance->GetColour();
            EXPECT_NEAR(colour.x, 1.0f, 1e-6f);
            EXPECT_NEAR(colour.y, 0.2f, 1e-6f);
            EXPECT_NEAR(colour.z, 0.0f, 1e-6f);
            EXPECT_NEAR(colour.w, 1.0f, 1e-6f);
            auto* group = dynamic_cast<Zelta::Mesh::zeILoftGroup*>(loft->GetMeshGroup(0));
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->GetCastsShadow(), 1);
            // Starts at 1 because group 0 is the one group told. A group without data reads -100
            // and passes as well.
            for (std::int32_t g = 1; g < loft->GetMeshGroupCount(); ++g) EXPECT_NE(RaiseFlag(loft, g), 1) << g;
            EXPECT_TRUE(piece->m_Loft.m_LoftDescs.empty());
        } else {
            // The path keeps the description it was lofted from.
            ASSERT_EQ(piece->m_Loft.m_LoftDescs.size(), 1u);
            // Surface parts 0 and 1, verges 6 and 7 tell a group each; walls and tops none.
            const std::int32_t flags = piece->m_Loft.m_LoftDescs[0]->m_PartFlags;
            // Counts the groups expected to be told from the part bits: 0x1 adds two, 0x8 and 0x10
            // one each, other bits nothing. Flags of 0x9 give 2 + 1 = 3, cut to 2 if the loft has
            // only two groups.
            const std::int32_t told =
                std::min(loft->GetMeshGroupCount(),
                         ((flags & 0x1) ? 2 : 0) + ((flags & 0x8) ? 1 : 0) + ((flags & 0x10) ? 1 : 0));
            // With a count of 0 the loop below would only prove that no group is told, so the
            // default path has to tell at least one.
            EXPECT_GT(told, 0);
            // Checks both directions at once, which relies on the told groups coming first: with 3
            // told out of 5, groups 0 to 2 must read 1 and groups 3 and 4 must not.
            for (std::int32_t g = 0; g < loft->GetMeshGroupCount(); ++g)
                EXPECT_EQ(RaiseFlag(loft, g) == 1, g < told) << g;
        }
    }
}

// A full changed-piece pass lofts kinds 2 and 3 whole again (step limit 99) and leaves the others'
// limit; the nodes, rebuilt from the markers they made, stay where they were.
TEST_F(TrackPieceLoft, ChangedPiecePassLoftsGrowingKindsWhole) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    zeGameInspector inspect(*game);
    // Four nodes have three spans between neighbours, hence the three pieces asserted below, one
    // for each kind under test.
    inspect.Presets().push_back(new zeGame::zeTrackPreset(
        {new zeGame::zeTrackNode(Zelta::Vec3(0, 0, 0), 0, 0, 0, 20, 10, 10, 0, 0),
         new zeGame::zeTrackNode(Zelta::Vec3(0, 0, 60), 0, 0, 0, 20, 10, 10, 0, 0),
         new zeGame::zeTrackNode(Zelta::Vec3(20, 10, 120), 0.3f, 0.1f, 0, 20, 10, 10, 0, 0),
         new zeGame::zeTrackNode(Zelta::Vec3(40, 10, 180), 0.3f, 0, 0, 20, 10, 10, 0, 0)},
        0));
    const auto preset = static_cast<std::int32_t>(inspect.Presets().size()) - 1;
    auto* coaster = new zeGame::zeCoaster();
    coaster->m_Settings.m_TrackStyle = 0;
    inspect.Coasters().push_back(coaster);
    inspect.CurrentCoaster() = 0;
    zeGame::zePlacement placement;
    placement.m_Position = Zelta::Vec3(0, 80, 0);
    game->AddTrackPiece(L"Grow", preset, 0, 1, &placement, 0, 1, nullptr);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 3u);
    const std::int32_t kinds[] = {0, 2, 3};
    std::vector<Zelta::Vec3> before;
    // Gathers the step limit of each group whose data is loft mesh data and skips other data. A
    // mesh that is not a loft yields an empty list, which the caller must reject, since a loop
    // over it would check nothing.
    auto limits = [&](zeGame::zeTrackPiece* piece) {
        std::vector<std::int32_t> out;
        auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece->m_TrackMesh);
        for (std::int32_t g = 0; loft && g < loft->GetMeshGroupCount(); ++g)
            if (auto* data = dynamic_cast<Zelta::Mesh::zeILoftMeshData*>(loft->GetMeshGroup(g)->GetMeshData()))
                out.push_back(data->GetVisibleStepLimit());
        return out;
    };
    for (std::size_t j = 0; j < 3; ++j) {
        zeGame::zeTrackPiece* piece = coaster->m_TrackPieceList[j];
        // The kind is set by hand on a piece already built, so one preset serves all three cases.
        // Kind 0 is the control that must keep its limit.
        piece->m_Kind = kinds[j];
        auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece->m_TrackMesh);
        ASSERT_NE(loft, nullptr);
        // Any value other than 99 would do here: 5 shows afterwards whether the pass reset the
        // limit or left it.
        loft->SetVisibleStepLimit(5);
        // Stores two positions per piece in piece order, so node n of piece j is found at j * 2 +
        // n; node 1 of the last piece is entry 5.
        for (std::int32_t n : {0, 1}) before.push_back(piece->m_SegmentSpline->GetNode(n)->GetPosition());
    }
    // Must come after the kinds, limits and positions are set up, as everything below compares
    // against that state.
    game->RebuildChangedSupports(true, false);
    for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        // Piece and loft are fetched again from the list, so the checks do not lean on pointers
        // taken before the pass.
        zeGame::zeTrackPiece* piece = coaster->m_TrackPieceList[j];
        const std::vector<std::int32_t> got = limits(piece);
        ASSERT_FALSE(got.empty());
        for (std::int32_t limit : got) EXPECT_EQ(limit, kinds[j] == 0 ? 5 : 99);
        for (std::int32_t n : {0, 1}) {
            const Zelta::Vec3 p = piece->m_SegmentSpline->GetNode(n)->GetPosition();
            const Zelta::Vec3 q = before[j * 2 + static_cast<std::size_t>(n)];
            EXPECT_NEAR(p.x, q.x, 1e-3f);
            EXPECT_NEAR(p.y, q.y, 1e-3f);
            EXPECT_NEAR(p.z, q.z, 1e-3f);
        }
    }
}

}  // namespace
