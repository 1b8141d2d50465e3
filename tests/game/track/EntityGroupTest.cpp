// Entity groups along a piece: what the piece hands its spline to spread (read back by a spline
// that records every description), the tie colour, the kinds of pieces that get nothing, and
// instances moved rather than made again when a piece is re-shaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/project/EntityGroup.h"
#include "engine/project/PathSettings.h"
#include "engine/spline/DescSpline.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "game/track/LoftEntityPart.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPieceEntity.h"
#include "game/track/TrackPreset.h"
#include "game/track/TrackStyle.h"
#include "sys/os/Random.h"
#include "tests/game/CountingMesh.h"
#include "tests/game/BridgeFixture.h"

namespace {

using bridgetest::Vec3;
using zeTrackPiece = zeGame::zeTrackPiece;
using Entities = std::vector<zeGame::zeTrackPieceEntity*>;
using Definitions = std::vector<zeGame::zeLoftEntityPart*>;

using gametest::CountingMesh;

// What a description held when the spline was asked to spread it (its group is gone after).
struct Seen {
    std::wstring name, groupName;
    Zelta::Spline::zeDistributeEntityDesc desc{L""};
    Zelta::Spline::zeEntityGroup group{L""};
};

// A straight spline 100 long along +z that records the descriptions and then spreads them.
class SpySpline : public Zelta::Spline::zeSpline {
public:
    explicit SpySpline(const Zelta::Spline::zeDescSpline& d) : zeSpline(&d) {
        const Vec3 zero(0, 0, 0), a(0, 10, 0), b(0, 10, 100);
        CreateNode(L"0", &a, &zero, 11, 30.0f, 30.0f, 0, 0, 0, 0, nullptr);
        CreateNode(L"1", &b, &zero, 11, 30.0f, 30.0f, 0, 0, 0, 0, nullptr);
        Build();
    }
    int DistributeEntities(const Zelta::Spline::zeDistributeEntityDesc* description,
                           std::vector<Zelta::zeINode*>* reuse, Zelta::Spline::zePointLightList* lights,
                           Zelta::Spline::zeEmitterList* emitters) override {
        Seen s;
        s.name = description->Name;
        s.desc.Mode = description->Mode;
        s.desc.CrossSections = description->CrossSections;
        s.desc.StartNode = description->StartNode;
        s.desc.EndNode = description->EndNode;
        s.desc.StartMin = description->StartMin;
        s.desc.StartMax = description->StartMax;
        s.desc.EndMin = description->EndMin;
        s.desc.EndMax = description->EndMax;
        s.desc.SpacingMin = description->SpacingMin;
        s.desc.SpacingMax = description->SpacingMax;
        s.desc.Unused = static_cast<std::uint8_t>(description->Groups.size());
        if (!description->Groups.empty()) {
            const Zelta::Spline::zeEntityGroup& g = *description->Groups.front();
            s.groupName = g.Name;
            s.group.Entities = g.Entities;
            s.group.OffsetMin = g.OffsetMin;
            s.group.OffsetMax = g.OffsetMax;
            s.group.ScaleMin = g.ScaleMin;
            s.group.ScaleMax = g.ScaleMax;
            s.group.Level = g.Level;
            s.group.RotationMin = g.RotationMin;
            s.group.RotationMax = g.RotationMax;
            s.group.FlatDirection = g.FlatDirection;
        }
        seen.push_back(s);
        return zeSpline::DistributeEntities(description, reuse, lights, emitters);
    }
    std::vector<Seen> seen;
};

class EntityGroup : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        sys::os::SRand(7);
        spyDesc.m_Name = L"Spy Spline";
        spline = std::make_unique<SpySpline>(spyDesc);
        coaster = AddCoaster(Vec3(0, 10, 0), {{Vec3(0, 10, 100)}}, 0);
        coaster->m_Settings.m_TieColour = {51, 102, 204, 255};
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        tree.inserted.clear();
    }
    void TearDown() override {
        spline.reset();
        for (auto* e : entities) delete e;
        for (auto* d : definitions) delete d;
        BridgeTest::TearDown();
    }
    // A definition of the counting mesh at `offset`, one every `spacing` along, of the side kind.
    zeGame::zeLoftEntityPart* Define(const Vec3& offset, float spacing = 10.0f, std::int32_t side = 1,
                                     float tint = -1.0f) {
        auto* d = new zeGame::zeLoftEntityPart(&mesh, offset, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {0.5f, 0, 0}, spacing,
                                               side, nullptr, nullptr);
        d->m_Values[0] = tint;
        definitions.push_back(d);
        entities.push_back(new zeGame::zeTrackPieceEntity());
        return d;
    }
    // A path loft description of the given part flags, width 32 and verges 10.
    std::unique_ptr<zeGame::zeTrackLoftDesc> PathDesc(std::int32_t flags) {
        Zelta::zePathSettings settings;
        settings.m_PartFlags = flags;
        settings.m_Width = 32.0f;
        settings.m_VergeWidth = 10.0f;
        zeGame::zeTrackLoftDesc* made = nullptr;
        game->CreateTrackLoftDescriptions(-1, nullptr, &made, &settings);
        return std::unique_ptr<zeGame::zeTrackLoftDesc>(made);
    }
    int Create(const zeGame::zeTrackLoftDesc* loftDesc = nullptr, const zeTrackPiece* piece = nullptr,
               float scale = 1.0f) {
        return game->CreateEntityGroup(0, entities, spline.get(), &definitions, scale, loftDesc, piece);
    }

    Zelta::Spline::zeDescSpline spyDesc;
    std::unique_ptr<SpySpline> spline;
    CountingMesh mesh;
    zeGame::zeCoaster* coaster = nullptr;
    Entities entities;
    Definitions definitions;
};

// Every definition's group and description as fixed: the names, the group's ranges and flags
// from the definition, and the description's values in their order off a surface.
TEST_F(EntityGroup, HandsTheSplineTheDefinitionsGroupAndDescription) {
    zeGame::zeLoftEntityPart* d = Define({1, 2, 3}, 7.5f);
    d->m_Flag = 0x0100;  // first flag 0, second 1
    EXPECT_EQ(Create(nullptr, nullptr, 0.5f), 1);
    ASSERT_EQ(spline->seen.size(), 1u);
    const Seen& s = spline->seen[0];
    EXPECT_EQ(s.name, L"Distribute Entity Description");
    EXPECT_EQ(s.groupName, L"Entity Group");
    EXPECT_EQ(s.desc.Unused, 1u);  // one group
    ASSERT_EQ(s.group.Entities.size(), 1u);
    EXPECT_EQ(s.group.Entities[0], &mesh);
    EXPECT_EQ(s.group.OffsetMin, Vec3(1, 2, 3));
    EXPECT_EQ(s.group.OffsetMax, Vec3(1, 2, 3));
    EXPECT_EQ(s.group.ScaleMin, Vec3(1, 1, 1));
    EXPECT_EQ(s.group.ScaleMax, Vec3(2, 2, 2));
    EXPECT_EQ(s.group.RotationMax, Vec3(0.5f, 0, 0));
    EXPECT_EQ(s.group.Level, 0);
    EXPECT_EQ(s.group.FlatDirection, 1);
    EXPECT_EQ(s.desc.Mode, 0);
    EXPECT_TRUE(s.desc.CrossSections.empty());
    EXPECT_EQ(s.desc.StartNode, Zelta::Vec4(0, 0, 0, 0));
    EXPECT_EQ(s.desc.EndNode, Zelta::Vec4(0, 1, 0, 1));
    EXPECT_EQ(s.desc.StartMin, Vec3(0, 0, 0));
    EXPECT_EQ(s.desc.StartMax, Vec3(0, 0, 0));
    EXPECT_EQ(s.desc.EndMin, Vec3(1, 1, 0.5f));
    EXPECT_EQ(s.desc.EndMax, Vec3(1, 1, 0.5f));
    EXPECT_EQ(s.desc.SpacingMin, Vec3(0, 0, 7.5f));
    EXPECT_EQ(s.desc.SpacingMax, Vec3(0, 0, 7.5f));
    // Half the spline, one every 7.5: 0, 7.5, …, 45.
    EXPECT_EQ(entities[0]->m_List1.size(), 7u);
}

// A definition with tint -1 keeps the instances' own colour; any other takes the tie colour.
TEST_F(EntityGroup, TintsWithTheTieColourUnlessTheDefinitionSaysNot) {
    Define({0, 0, 0}, 20.0f, 1, -1.0f);
    Define({0, 0, 0}, 20.0f, 1, 0.0f);
    Define({0, 0, 0}, 20.0f, 1, 1.0f);
    Create();
    const struct {
        std::size_t entity;
        Zelta::Vec4 colour;
    } cases[] = {{0, {-1, -1, -1, -1}}, {1, {0.2f, 0.4f, 0.8f, 1}}, {2, {0.2f, 0.4f, 0.8f, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entity);
        ASSERT_FALSE(entities[c.entity]->m_List1.empty());
        for (Zelta::zeINode* node : entities[c.entity]->m_List1) {
            const Zelta::Vec4 colour = *dynamic_cast<Zelta::zeIInstance*>(node)->GetColour();
            EXPECT_NEAR(colour.x, c.colour.x, 1e-6f);
            EXPECT_NEAR(colour.y, c.colour.y, 1e-6f);
            EXPECT_NEAR(colour.z, c.colour.z, 1e-6f);
            EXPECT_NEAR(colour.w, c.colour.w, 1e-6f);
        }
    }
}

// On a path of width 32 with verges 10: an object on a verge rises 1.0, one off the path drops
// 1.0, and with verges the edges the kinds measure from move a verge outwards. Objects measured
// from an edge follow the surface's first cross-sections, from the right edge starting there.
TEST_F(EntityGroup, PathObjectsStandOnVergesAndFollowTheSurface) {
    const struct {
        std::int32_t flags, side;
        float x;
        float dy, shiftedX;
        std::int32_t mode;
        float fromRight;
    } cases[] = {
        // with verges
        {0x1 | 0x8, 0, 5, 1, -5, 1, 0},
        {0x1 | 0x8, 0, -1, -1, -11, 1, 0},
        {0x1 | 0x8, 0, 20, 0, 10, 1, 0},
        {0x1 | 0x8, 0, 52, 1, 42, 1, 0},
        {0x1 | 0x8, 0, 53, -1, 43, 1, 0},
        {0x1 | 0x10, 1, -20, 1, -20, 0, 0},
        {0x1 | 0x10, 1, 0, 0, 0, 0, 0},
        {0x1 | 0x8 | 0x10, 2, -5, 1, 5, 1, 1},
        {0x1 | 0x8 | 0x10, 2, 1, -1, 11, 1, 1},
        {0x1 | 0x8 | 0x10, 2, -20, 0, -10, 1, 1},
        // without verges
        {0x1, 0, 5, 0, 5, 1, 0},
        {0x1, 0, -1, -1, -1, 1, 0},
        {0x1, 0, 33, -1, 33, 1, 0},
        {0x1, 1, 17, -1, 17, 0, 0},
        {0x1, 1, -16, 0, -16, 0, 0},
        {0x1, 2, -33, -1, -33, 1, 1},
        {0x1, 2, -32, 0, -32, 1, 1},
        // no surface: no change, not in surface mode
        {0x2, 0, -1, 0, -1, 0, 0},
        {0x8, 0, 5, 0, 5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " side " << c.side << " x " << c.x);
        spline->seen.clear();
        Define({c.x, 3, 0}, 25.0f, c.side);
        auto desc = PathDesc(c.flags | 0x8);  // every case has a loft; its flags are the case's
        desc->m_PartFlags = c.flags;
        const zeGame::zeLoftEntityPart* d = definitions.back();
        Definitions one{definitions.back()};
        Entities target{entities.back()};
        game->CreateEntityGroup(0, target, spline.get(), &one, 1.0f, desc.get(), nullptr);
        ASSERT_EQ(spline->seen.size(), 1u);
        const Seen& s = spline->seen[0];
        EXPECT_EQ(s.group.OffsetMin, Vec3(c.shiftedX, 3 + c.dy, 0));
        EXPECT_EQ(s.group.OffsetMax, Vec3(c.shiftedX, 3 + c.dy, 0));
        EXPECT_EQ(d->m_Offset, Vec3(c.x, 3, 0));  // the definition stays as it was
        EXPECT_EQ(s.desc.Mode, c.mode);
        if (c.mode == 1) {
            ASSERT_FALSE(desc->m_LoftDescs.empty());
            EXPECT_EQ(s.desc.CrossSections, desc->m_LoftDescs.front()->CrossSections);
            EXPECT_FALSE(s.desc.CrossSections.empty());
        } else {
            EXPECT_TRUE(s.desc.CrossSections.empty());
        }
        EXPECT_EQ(s.desc.StartMin, Vec3(c.fromRight, 0, 0));
        EXPECT_EQ(s.desc.StartMax, Vec3(c.fromRight, 0, 0));
        EXPECT_EQ(s.desc.SpacingMin, Vec3(c.mode == 1 ? 1000.0f : 0.0f, 0, 25.0f));
        EXPECT_FALSE(target[0]->m_List1.empty());
    }
}

// An intersection or mesh-holder piece gets no objects; a coaster without a usable style or a
// preset beyond its style's lists gets none either.
TEST_F(EntityGroup, PiecesThatGetNothing) {
    Define({0, 0, 0});
    for (std::int32_t mask : {zeTrackPiece::kIntersection, zeTrackPiece::kMeshHolder}) {
        SCOPED_TRACE(mask);
        zeTrackPiece* piece = coaster->m_TrackPieceList[0];
        piece->m_PartMask = mask | zeTrackPiece::kNoLeftWall;
        EXPECT_EQ(Create(nullptr, piece), 1);
        EXPECT_TRUE(spline->seen.empty());
        EXPECT_TRUE(entities[0]->m_List1.empty());
    }
    EXPECT_TRUE(tree.inserted.empty());

    const struct { std::int32_t style, preset; } cases[] = {{3, 0}, {-1, 0}, {100, 0}, {0, 99}, {0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << " preset " << c.preset);
        coaster->m_Settings.m_TrackStyle = c.style;
        EXPECT_EQ(game->CreateEntityGroup(c.preset, entities, spline.get(), nullptr, 1.0f, nullptr, nullptr), 1);
        EXPECT_TRUE(spline->seen.empty());
    }
}

// A second call moves the instances the entity had and files only the new ones; a hundred
// re-shapes of the same piece keep the count.
TEST_F(EntityGroup, LaterCallsMoveEarlierInstancesAndInsertOnlyNewOnes) {
    zeGame::zeLoftEntityPart* d = Define({0, 0, 0}, 20.0f);
    Create();
    const std::vector<Zelta::zeINode*> first = entities[0]->m_List1;
    ASSERT_GE(first.size(), 5u);  // every 20 along 100
    EXPECT_EQ(tree.inserted, first);
    EXPECT_TRUE(tree.refiled.empty());

    tree.inserted.clear();
    d->m_Spacing = 10.0f;
    Create();
    const std::vector<Zelta::zeINode*>& second = entities[0]->m_List1;
    const std::size_t count = second.size();
    ASSERT_GE(count, first.size() + 4);
    const auto kept = static_cast<std::ptrdiff_t>(first.size());
    EXPECT_EQ(std::vector<Zelta::zeINode*>(second.begin(), second.begin() + kept), first);
    EXPECT_EQ(tree.refiled, first);
    EXPECT_EQ(tree.inserted, std::vector<Zelta::zeINode*>(second.begin() + kept, second.end()));

    for (int i = 0; i < 100; ++i) Create();
    EXPECT_EQ(entities[0]->m_List1.size(), count);
    EXPECT_EQ(mesh.made.size(), count);
    EXPECT_EQ(tree.inserted.size(), count - first.size());
}

// A styled piece added from a preset gets an entity per definition of its style's list for its
// variant, spread along its spline, filed in the quad tree and tinted; removing the piece takes
// them out of the tree and deletes them.
TEST_F(EntityGroup, AddedStyledPiecesSpreadTheirStyleDefinitions) {
    auto& lists = inspect->TrackStyles()[0]->m_EntityDefinitions;
    ASSERT_GE(lists.size(), 2u);
    for (auto* part : lists[1]) delete part;
    lists[1] = {new zeGame::zeLoftEntityPart(&mesh, {0, 1, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 10.0f, 1,
                                             nullptr, nullptr)};
    lists[1][0]->m_Values[0] = 1.0f;
    std::vector<zeGame::zeTrackNode*> nodes{new zeGame::zeTrackNode(Vec3(0, 0, 0), 0, 0, 0, 11, 20.0f, 30.0f, 0, 0),
                                            new zeGame::zeTrackNode(Vec3(0, 0, 100), 0, 0, 0, 11, 20.0f, 30.0f, 0, 0)};
    inspect->Presets().push_back(new zeGame::zeTrackPreset(nodes, 0));
    const auto preset = static_cast<std::int32_t>(inspect->Presets().size()) - 1;
    const std::size_t before = coaster->m_TrackPieceList.size();
    tree.inserted.clear();
    ASSERT_EQ(game->AddTrackPiece(L"Styled", preset, 1, 1, nullptr, 0, 0, nullptr), 1);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), before + 1);
    zeTrackPiece* piece = coaster->m_TrackPieceList.back();
    ASSERT_EQ(piece->m_Entities.size(), 1u);
    const auto& placed = piece->m_Entities[0]->m_List1;
    EXPECT_GE(placed.size(), 10u);
    EXPECT_EQ(placed.size(), mesh.made.size());
    for (Zelta::zeINode* node : placed) {
        EXPECT_NE(std::find(tree.inserted.begin(), tree.inserted.end(), node), tree.inserted.end());
        EXPECT_NEAR(dynamic_cast<Zelta::zeIInstance*>(node)->GetColour()->z, 0.8f, 1e-6f);
    }

    const std::vector<Zelta::zeINode*> spread = placed;
    tree.removed.clear();
    ASSERT_EQ(game->RemoveTrackPiece(piece, 1), 1);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), before);
    for (Zelta::zeINode* node : spread) {
        EXPECT_NE(std::find(tree.removed.begin(), tree.removed.end(), node), tree.removed.end());
        EXPECT_NE(std::find(mesh.deleted.begin(), mesh.deleted.end(), node), mesh.deleted.end());
    }
}

}  // namespace
