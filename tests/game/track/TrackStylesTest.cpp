// The track styles the game's start makes: what each holds, and that every loft of them builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "game/track/LoftEntityPart.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackStyle.h"
#include "sys/os/Text.h"
#include "tests/game/TrackLookFixture.h"

namespace {

using TrackStyles = tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest>;

// These are the slots of the game's style list that hold a style. Both walks below index the list
// with them and need a style there, so a value whose slot is null must stay out.
const std::vector<int> kStyles = {0, 1, 6, 7, 8};

// The walk goes from style to loft to strand, then to the entity lists. ASSERT guards the list
// sizes that later lines index by and ends the test on a mismatch; EXPECT lets the walk go on, so
// one run can report several wrong values.
TEST_F(TrackStyles, FiveStylesOfTenLoftsAndFiveEntityLists) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    const std::vector<zeGame::zeTrackStyle*>& styles = game->GetTrackStyles();
    // Nine slots cover the values 0 to 8. The list is indexed by the style value itself, so an
    // unused value keeps a null slot and the later ones do not move up.
    ASSERT_EQ(styles.size(), 9u);
    for (int value = 2; value <= 5; ++value) EXPECT_EQ(styles[static_cast<std::size_t>(value)], nullptr) << value;
    // The chain is looked up once by name and later compared by pointer, so variant 1 must refer
    // to this very mesh.
    Zelta::zeIEntity* chain = Zelta::GetMeshManager()->FindStaticMesh(L"Track Chain");
    ASSERT_NE(chain, nullptr);
    for (int value : kStyles) {
        SCOPED_TRACE(value);
        const zeGame::zeTrackStyle* style = styles[static_cast<std::size_t>(value)];
        ASSERT_NE(style, nullptr);
        ASSERT_EQ(style->m_LoftDescs.size(), 10u);
        for (std::size_t entity = 0; entity < 10; ++entity) {
            const zeGame::zeTrackLoftDesc* loft = style->m_LoftDescs[entity];
            ASSERT_NE(loft, nullptr);
            ASSERT_EQ(loft->m_LoftDescs.size(), 3u);
            for (const Zelta::Mesh::zeLoftDesc* strand : loft->m_LoftDescs) {
                EXPECT_EQ(strand->LODs, game->GetTrackLODs());
                ASSERT_FALSE(strand->CrossSections.empty());
                for (const auto* section : strand->CrossSections) ASSERT_NE(section->Shape, nullptr);
            }
            // The see-through form of each variant.
            if (entity >= 5) {
                // Strands 0 and 2 switch to fixed materials that are the same for each style.
                // Strand 1 is left unchecked.
                EXPECT_EQ(loft->m_LoftDescs[0]->MaterialName, L"Track Transparent Material");
                EXPECT_EQ(loft->m_LoftDescs[2]->MaterialName, L"Tie Transparent Material");
            } else {
                EXPECT_NE(loft->m_LoftDescs[0]->MaterialName.find(L"Material"), std::wstring::npos);
                // Lofts 0 to 4 must agree with the style's first loft on the material of strand 0.
                // For entity 0 this compares the loft with itself.
                EXPECT_EQ(loft->m_LoftDescs[0]->MaterialName, style->m_LoftDescs[0]->m_LoftDescs[0]->MaterialName);
            }
        }
        ASSERT_EQ(style->m_EntityDefinitions.size(), 5u);
        for (std::size_t variant = 0; variant < 5; ++variant) {
            const auto& definitions = style->m_EntityDefinitions[variant];
            // Variant 1 holds the ties and then the chain; the other four hold the ties alone. The
            // order counts, because the checks below go by index.
            ASSERT_EQ(definitions.size(), variant == 1 ? 2u : 1u) << variant;
            const zeGame::zeLoftEntityPart* ties = definitions[0];
            EXPECT_NE(ties->m_Entity, nullptr);
            EXPECT_EQ(ties->m_Spacing, 4.0f);
            EXPECT_NE(ties->m_Values[0], -1.0f);  // tinted with the tie colour
            if (variant == 1) {
                EXPECT_EQ(definitions[1]->m_Entity, chain);
                // The chain keeps -1 where the ties hold their tint, so it must not pick up the
                // tie colour.
                EXPECT_EQ(definitions[1]->m_Values[0], -1.0f);
            }
        }
    }
    // The styles' materials by value.
    EXPECT_EQ(styles[0]->m_LoftDescs[0]->m_LoftDescs[0]->MaterialName, L"Track Material");
    EXPECT_EQ(styles[6]->m_LoftDescs[0]->m_LoftDescs[2]->MaterialName, L"Wood 1 Material");
    EXPECT_EQ(styles[6]->m_LoftDescs[0]->m_LoftDescs[0]->MaterialName, L"Guide Material");
    EXPECT_EQ(styles[7]->m_LoftDescs[0]->m_LoftDescs[2]->MaterialName, L"Mav Track 2 Material");
    EXPECT_EQ(styles[8]->m_LoftDescs[0]->m_LoftDescs[0]->MaterialName, L"Wing Track Material");
    EXPECT_EQ(static_cast<Zelta::zeIEntity*>(Zelta::GetMeshManager()->FindStaticMesh(L"Wood Tie")),
              styles[6]->m_EntityDefinitions[0][0]->m_Entity);
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << sys::os::WideToUtf8(errors.empty() ? L"" : errors.front());
}

// Every strand of every style lofts along a track piece: no cross-section of a strand differs in
// its nodes or steps, which the loft would refuse.
TEST_F(TrackStyles, EveryLoftBuildsAlongAPiece) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    const Zelta::Vec3 zero{0, 0, 0};
    Zelta::Spline::zeISpline* piece =
        Zelta::Spline::GetSplineManager()->CreateSpline(L"Piece", &zero, &zero, 0, nullptr);
    // Two nodes 40 units apart in z at the same height give a straight piece. Both are added
    // before Build, and the loft calls below refer to the piece by its name.
    const Zelta::Vec3 a{0, 10, 0}, b{0, 10, 40};
    piece->CreateNode(L"0", &a, &zero, 100, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
    piece->CreateNode(L"1", &b, &zero, 100, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
    piece->Build();
    // Clearing here keeps messages from the start and from building the piece out of the error
    // check at the end.
    sink.Clear();
    // The counter gives each loft a name of its own across the styles: "Styled 0", "Styled 1" and
    // so on.
    int serial = 0;
    for (int value : kStyles)
        for (const zeGame::zeTrackLoftDesc* loft :
             game->GetTrackStyles()[static_cast<std::size_t>(value)]->m_LoftDescs) {
            for (const Zelta::Mesh::zeLoftDesc* strand : loft->m_LoftDescs) {
                Zelta::Spline::zeISpline* first = strand->CrossSections[0]->Shape;
                for (const auto* section : strand->CrossSections) {
                    // This has to stop the test on a mismatch, because the loop below uses the
                    // first section's node count to index the nodes of the other sections.
                    ASSERT_EQ(section->Shape->GetNodeCount(), first->GetNodeCount());
                    for (std::int32_t n = 0; n < first->GetNodeCount(); ++n)
                        EXPECT_EQ(section->Shape->GetNode(n)->GetStepCount(), first->GetNode(n)->GetStepCount());
                }
            }
            Zelta::Mesh::zeILoft* built = Zelta::GetMeshManager()->CreateLoftParts(
                L"Styled " + std::to_wstring(serial++), L"Piece", loft->m_LoftDescs, 0, nullptr);
            ASSERT_NE(built, nullptr);
            // One mesh group per material.
            std::set<std::wstring> materials;
            // The set folds equal names together, so three strands that use two different
            // materials must give two mesh groups.
            for (const Zelta::Mesh::zeLoftDesc* strand : loft->m_LoftDescs) materials.insert(strand->MaterialName);
            EXPECT_EQ(built->GetMeshGroupCount(), static_cast<std::int32_t>(materials.size()));
        }
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << sys::os::WideToUtf8(errors.empty() ? L"" : errors.front());
}

// There is no skip for a missing data folder here, so the start is expected to fill the style list
// without one too. The list is checked before the deletion, since otherwise the empty list
// afterwards would prove nothing.
TEST_F(TrackStyles, TheClearingDeletesStylesAndLevels) {
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->GetTrackStyles().empty());
    EXPECT_EQ(game->DeleteTrackStyles(), 1);
    EXPECT_TRUE(game->GetTrackStyles().empty());
    EXPECT_TRUE(game->GetTrackLODs().empty());
    EXPECT_TRUE(game->GetPathLODs().empty());
}

}  // namespace
