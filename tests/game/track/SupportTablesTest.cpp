// The support primitive sets made from the cylinder templates, the neighbour search, and the play
// mode's support groups and configurations.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "engine/mesh/primitive/PrimitiveLODDesc.h"
#include "game/core/Game.h"
#include "game/track/SupportConfig.h"
#include "game/track/SupportConfigItem.h"
#include "game/track/SupportGroup.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/SupportTemplates.h"

namespace {

using Zelta::Mesh::zeCylinderDesc;
using Zelta::Mesh::zePrimitiveDesc;

// Checks the tables that supports are built from, without starting a game or drawing. SetUp lets
// CreateSupportDescriptions fill a fresh zeGame, and the fixture's tests read back the sets, their
// shared level of detail, the joints between cylinders, and the play mode's groups and
// configurations. The tests without the fixture go straight to SupportTemplates, the source of
// those cylinders, for the neighbour search and the fixed template indices. Sets, cylinders and
// templates are all addressed by position, so a changed order breaks the expectations here as well
// as a changed value.
class SupportTables : public ::testing::Test {
protected:
    void SetUp() override { game.CreateSupportDescriptions(); }
    // Each set has a single group, hence the 0. at() throws for an index out of range, so a
    // missing set fails the test instead of reading past the table.
    const zePrimitiveDesc& Set(std::size_t k) { return *game.GetSupportPrimitiveSets().at(k)->m_Groups.at(0); }
    // The cast result is used unchecked, so the shape must be a cylinder; the test over every set
    // proves that for all of them.
    const zeCylinderDesc& Cylinder(std::size_t k, std::size_t i) {
        return *dynamic_cast<const zeCylinderDesc*>(Set(k).shapes.at(i));
    }
    zeGame game;  // never started: only its tables
};

TEST_F(SupportTables, SetZeroIsOneLegUnderTheTrack) {
    ASSERT_EQ(Set(0).shapes.size(), 1u);
    const zeCylinderDesc& leg = Cylinder(0, 0);
    EXPECT_EQ(leg.radius, 1.0f);
    EXPECT_EQ(leg.length, 100.0f);
    EXPECT_EQ(leg.sideCount, 8);
    // With a length of 100 the centre at -50 puts the leg's ends at 0 and -100, so it hangs from
    // the track point straight down.
    EXPECT_EQ(leg.centre, (Zelta::Vec3{0, -50, 0}));
    EXPECT_EQ(leg.direction, (Zelta::Vec3{0, -1, 0}));
    EXPECT_EQ(leg.reachesGround, 1);
    // A joint can be wanted without a partner: this end is jointed, but with no second cylinder in
    // the set it finds no neighbour.
    EXPECT_EQ(leg.endJoint, 1);
    EXPECT_EQ(leg.linkedPart, nullptr);
    EXPECT_EQ(Set(0).materialName, L"Support Material");
}

TEST_F(SupportTables, EverySetIsOneDescriptionOnTheSharedLevel) {
    ASSERT_EQ(game.GetSupportLODs().size(), 1u);
    const Zelta::Mesh::zePrimitiveLODDesc* lod = game.GetSupportLODs()[0];
    EXPECT_EQ(lod->name, L"Support LOD Desc 1");
    EXPECT_EQ(lod->distance, 0.0f);
    EXPECT_EQ(lod->triangleFraction, 1.0f);
    // Cylinders in each set, by set index; the 25 numbers add up to the 218 checked at the end.
    const std::size_t counts[] = {1, 1, 1, 2, 2, 2, 2, 2, 2, 4, 3, 3, 4, 4, 7, 7, 21, 21, 21, 20, 8, 24, 16, 16, 24};
    ASSERT_EQ(game.GetSupportPrimitiveSets().size(), std::size(counts));
    std::size_t total = 0;
    for (std::size_t k = 0; k < std::size(counts); ++k) {
        SCOPED_TRACE(k);
        const zeGame::zeSupportPrimitiveDesc* set = game.GetSupportPrimitiveSets()[k];
        EXPECT_EQ(set->m_Index, static_cast<std::int32_t>(k));
        ASSERT_EQ(set->m_Groups.size(), 1u);
        const zePrimitiveDesc& d = *set->m_Groups[0];
        EXPECT_EQ(d.name, L"Support Primitive Desc - 0");
        EXPECT_EQ(d.uvKind, 2);
        // Compares the lists of pointers, so every description must refer to the very same level
        // object and not to an equal copy.
        EXPECT_EQ(d.levels, game.GetSupportLODs());
        EXPECT_EQ(d.shapes.size(), counts[k]);
        total += d.shapes.size();
        for (const auto* shape : d.shapes) {
            const auto* c = dynamic_cast<const zeCylinderDesc*>(shape);
            ASSERT_NE(c, nullptr);
            EXPECT_GE(c->sideCount, 8);
            // Directions are worked out from the templates' end points, so their length is 1 only
            // to within float rounding.
            EXPECT_NEAR(std::hypot(c->direction.x, c->direction.y, c->direction.z), 1.0f, 1e-6f);
            // Radii from the diameters 2.0, 1.0, 0.7 and 0.5.
            EXPECT_TRUE(c->radius == 1.0f || c->radius == 0.5f || c->radius == 0.35f || c->radius == 0.25f);
        }
    }
    EXPECT_EQ(total, 218u);
}

// A template of 0 or of 4 segments gives 8; sets 21 and 24 share their cylinders but not their
// material or square section.
TEST_F(SupportTables, SegmentsMaterialsAndTheWoodenSquareSection) {
    EXPECT_EQ(SupportTemplates::Set(2)[0].segments, 4);
    EXPECT_EQ(Cylinder(2, 0).sideCount, 8);
    EXPECT_EQ(SupportTemplates::Set(20)[1].segments, 0);
    EXPECT_EQ(Cylinder(20, 1).sideCount, 8);

    // Sets 19 and 20 are the border between the steel and the wooden material. Set 24 shows that
    // the section follows the material and not the shape, as its cylinders are those of set 21.
    const struct {
        std::size_t set;
        const wchar_t* material;
        std::uint8_t square;
    } cases[] = {{19, L"Support Material", 0},
                 {20, L"Wood Support Material", 1},
                 {21, L"Wood Support Material", 1},
                 {23, L"Wood Support Material", 1},
                 {24, L"Road Support Material", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(Set(c.set).materialName, c.material);
        for (std::size_t i = 0; i < Set(c.set).shapes.size(); ++i)
            EXPECT_EQ(Cylinder(c.set, i).squareSection, c.square);
    }
    // Must hold before the loop, which uses one set's size to index both.
    ASSERT_EQ(Set(21).shapes.size(), Set(24).shapes.size());
    for (std::size_t i = 0; i < Set(21).shapes.size(); ++i) {
        const zeCylinderDesc &a = Cylinder(21, i), &b = Cylinder(24, i);
        EXPECT_EQ(a.radius, b.radius);
        EXPECT_EQ(a.length, b.length);
        EXPECT_EQ(a.centre, b.centre);
        EXPECT_EQ(a.direction, b.direction);
        EXPECT_EQ(a.startNeighbour, b.startNeighbour);
        EXPECT_EQ(a.startNeighbourLinked, b.startNeighbourLinked);
    }
    // The wooden frames' legs reach the ground at -100, their outer legs at -501; the cross
    // pieces link to the previous support.
    EXPECT_EQ(Cylinder(21, 4).centre.y - Cylinder(21, 4).length / 2, -100.0f);
    EXPECT_EQ(Cylinder(21, 6).centre.y - Cylinder(21, 6).length / 2, -501.0f);
    // Cylinder 14 comes from a template whose startLink is -2 and ends up linked to the support
    // before, written as -1. Cylinder 13 shows the value without such a link, 0.
    EXPECT_EQ(Cylinder(21, 14).startNeighbourLinked, -1);
    EXPECT_EQ(Cylinder(21, 13).startNeighbourLinked, 0);
    EXPECT_EQ(Cylinder(20, 6).startNeighbourLinked, -1);
}

// Set 9: the arms' ends and the legs' tops find each other; the arms' starts have no joint.
TEST_F(SupportTables, JointsFindTheirNeighboursInTheSets) {
    // -1 stands for no neighbour. Matches go both ways: in set 9 the end of cylinder 0 finds
    // cylinder 2, and the start of cylinder 2 finds cylinder 0. In set 10 cylinder 0 has a
    // neighbour at both ends.
    const struct {
        std::size_t set, cylinder;
        std::int32_t start, end;
    } cases[] = {{0, 0, -1, -1}, {9, 0, -1, 2}, {9, 1, -1, 3}, {9, 2, 0, -1},
                 {9, 3, 1, -1},  {10, 0, 1, 2}, {10, 1, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << "/" << c.cylinder);
        EXPECT_EQ(Cylinder(c.set, c.cylinder).startNeighbour, c.start);
        EXPECT_EQ(Cylinder(c.set, c.cylinder).endNeighbour, c.end);
    }
}

TEST(SupportNeighbours, FirstExactMatchOfAJointedEndWinsElseTheDefaultStays) {
    // s and e are the end points, sj and ej say whether each end is jointed, and sn and en are the
    // neighbours kept when the search finds nothing.
    auto t = [](std::array<double, 3> s, std::array<double, 3> e, std::int32_t sj, std::int32_t ej,
                std::int32_t sn = -1, std::int32_t en = -1) {
        return SupportCylinderTemplate{{s[0], s[1], s[2]}, {e[0], e[1], e[2]}, 1.0, 8, 0, sj, ej, 0, 0, sn, en};
    };
    using T = std::vector<SupportCylinderTemplate>;
    // Each expected pair is the neighbour of the start, then of the end. Both touching ends must
    // be jointed, and a template never matches itself. In the case with two matches, template 1
    // lies elsewhere while 2 and 3 both start at the same point as template 0, so 2 is the answer.
    const struct {
        const char* what;
        T templates;
        std::size_t i;
        std::pair<std::int32_t, std::int32_t> expected;
    } cases[] = {
        {"start meets a jointed start", {t({0, 0, 0}, {1, 0, 0}, 1, 0), t({0, 0, 0}, {0, -1, 0}, 1, 0)}, 0, {1, -1}},
        {"start meets a jointed end", {t({0, 0, 0}, {1, 0, 0}, 1, 0), t({5, 0, 0}, {0, 0, 0}, 0, 1)}, 0, {1, -1}},
        {"end meets a jointed start", {t({0, 0, 0}, {1, 0, 0}, 0, 1), t({1, 0, 0}, {1, -1, 0}, 1, 0)}, 0, {-1, 1}},
        {"end meets a jointed end", {t({0, 0, 0}, {1, 0, 0}, 0, 1), t({2, 0, 0}, {1, 0, 0}, 0, 1)}, 0, {-1, 1}},
        {"an unjointed match does not count",
         {t({0, 0, 0}, {1, 0, 0}, 1, 0), t({0, 0, 0}, {3, 0, 0}, 0, 0)},
         0,
         {-1, -1}},
        {"the first of two matches wins",
         {t({0, 0, 0}, {1, 0, 0}, 1, 0), t({9, 0, 0}, {9, 1, 0}, 1, 0), t({0, 0, 0}, {2, 0, 0}, 1, 0),
          t({0, 0, 0}, {3, 0, 0}, 1, 0)},
         0,
         {2, -1}},
        {"points compare exactly", {t({0, 0, 0}, {1, 0, 0}, 1, 0), t({0.05, 0, 0}, {1, 0, 0}, 1, 0)}, 0, {-1, -1}},
        {"no match keeps the default", {t({0, 0, 0}, {1, 0, 0}, 1, 1, 7, 8), t({4, 0, 0}, {5, 0, 0}, 1, 1)}, 0, {7, 8}},
        {"no joint keeps the default", {t({0, 0, 0}, {1, 0, 0}, 0, 0, 3, 4), t({0, 0, 0}, {1, 0, 0}, 1, 1)}, 0, {3, 4}},
    };
    // Every case asks about template 0, so a result of 0 would mean that it had found itself.
    for (const auto& c : cases) EXPECT_EQ(SupportTemplates::Neighbours(c.templates, c.i), c.expected) << c.what;
}

// Templates of the wooden sets where the support builder looks for them.
TEST(SupportTemplateTable, TheWoodenSetsMatchTheBuildersIndices) {
    // These indices are fixed numbers in the support builder, so inserting or reordering a
    // template moves the builder onto the wrong cylinder.
    const auto legEnd = [](int set, std::size_t i) { return SupportTemplates::Set(set)[i].end; };
    // Set 21: legs 4 to 7 at x -12, 12, -20 and 20.
    const double legX[] = {-12, 12, -20, 20};
    // Leg i has its x at place i - 4, so leg 6 must end at -20. Each of the four must also be
    // marked as reaching the ground.
    for (std::size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(legEnd(21, i)[0], legX[i - 4]);
        EXPECT_NE(SupportTemplates::Set(21)[i].ground, 0);
    }
    // Sets 22 and 23 share one layout: leg 4 ends at -100 and leg 5 at -501, and the templates
    // that link back are 12 and 15.
    for (int set : {22, 23}) {
        EXPECT_NE(SupportTemplates::Set(set)[4].ground, 0);
        EXPECT_EQ(legEnd(set, 4)[1], -100.0);
        EXPECT_EQ(legEnd(set, 5)[1], -501.0);
        EXPECT_EQ(SupportTemplates::Set(set)[12].startLink, -2);
        EXPECT_EQ(SupportTemplates::Set(set)[15].startLink, -2);
    }
    // In set 21 the linking templates come every third place from 14 on, up to the last of its 24.
    for (std::size_t i : {14u, 17u, 20u, 23u}) EXPECT_EQ(SupportTemplates::Set(21)[i].startLink, -2) << i;
    // The lattices' sections: top height, section height, first repeated template.
    const struct {
        // The first repeated template of set 21 is 8, just after legs 4 to 7, so those legs are
        // not part of the repeated section. Sets 9 and 0 are not lattices and must give zeros
        // throughout.
        int set;
        SupportSection section;
    } sections[] = {{12, {1, 40, 3}},  {13, {1, 40, 3}},  {14, {10, 40, 5}}, {15, {1, 20, 4}}, {16, {1, 20, 13}},
                    {18, {1, 20, 13}}, {19, {10, 20, 12}}, {20, {1, 10, 4}},  {21, {1, 10, 8}}, {22, {1, 10, 6}},
                    {23, {1, 10, 6}},  {24, {1, 10, 8}},  {9, {0, 0, 0}},    {0, {0, 0, 0}}};
    for (const auto& c : sections) {
        const SupportSection s = SupportTemplates::Section(c.set);
        EXPECT_EQ(s.topHeight, c.section.topHeight) << c.set;
        EXPECT_EQ(s.sectionHeight, c.section.sectionHeight) << c.set;
        EXPECT_EQ(s.firstRepeated, c.section.firstRepeated) << c.set;
    }
    // Every coordinate a multiple of 0.05.
    for (int set = 0; set < SupportTemplates::kSetCount; ++set)
        for (const SupportCylinderTemplate& t : SupportTemplates::Set(set))
            for (double v : {t.start[0], t.start[1], t.start[2], t.end[0], t.end[1], t.end[2]})
                EXPECT_NEAR(std::remainder(v, 0.05), 0.0, 1e-9) << set << ": " << v;
}

TEST_F(SupportTables, PlayModeGroupsAndConfigurations) {
    // Each inner list holds support set indices, compared in order. A set may be in several
    // groups, as 9 is, and groups 0, 4 and 5 are equal but remain separate entries.
    const std::vector<std::vector<std::int32_t>> groups = {
        {0, 8, 9}, {0, 8, 9, 14, 15, 19}, {5, 7, 11, 13}, {4, 6, 10, 12}, {0, 8, 9}, {0, 8, 9},
        {9},       {7, 11, 13},           {6, 10, 12}};
    // The loop indexes the game's groups by the expected count, so a difference in size has to end
    // the test first.
    ASSERT_EQ(game.GetSupportGroups().size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(game.GetSupportGroups()[i]->m_Primitives, groups[i]) << i;

    ASSERT_EQ(game.GetSupportConfigs().size(), 30u);
    using Items = std::vector<std::pair<std::int32_t, float>>;
    // Turns a configuration's items into pairs of set index and length, so that whole lists
    // compare in one step, order included.
    auto items = [&](std::size_t i) {
        Items out;
        for (const zeGame::zeSupportConfigItem* item : game.GetSupportConfigs()[i]->m_Items)
            out.emplace_back(item->m_Primitive, item->m_Length);
        return out;
    };
    Items fourteen;
    // Four runs, each a longer first item and eight of 30, make 36 items. Their lengths add up to
    // 300 for the first items and 32 * 30 = 960 for the rest, 1260 in all.
    for (float first : {60.0f, 60.0f, 90.0f, 90.0f}) {
        fourteen.emplace_back(14, first);
        fourteen.insert(fourteen.end(), 8, {14, 30.0f});
    }
    const struct {
        std::size_t index;
        Items items;
    } cases[] = {
        {0, {{9, 5}, {9, 30}, {8, 70}, {8, 107}, {9, 70}, {9, 25}, {0, 100000}}},
        {4,
         [] {
             // Two runs of one item of 60 and eight of 30, so 18 items with a total length of 600.
             Items v{{19, 60}};
             v.insert(v.end(), 8, {19, 30.0f});
             v.emplace_back(19, 60.0f);
             v.insert(v.end(), 8, {19, 30.0f});
             return v;
         }()},
        {14, fourteen},
        {29, {{9, 200}}},
    };
    // Only four of the 30 configurations are compared item by item, the first and the last among
    // them.
    for (const auto& c : cases) EXPECT_EQ(items(c.index), c.items) << c.index;
}

}  // namespace
