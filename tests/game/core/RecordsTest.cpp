// The game's records: defaults, copies and what each deletes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/mesh/primitive/PrimitiveDataDesc.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/spline/FollowSplineInstance.h"
#include "game/core/Options.h"
#include "game/core/Placement.h"
#include "game/placement/Station.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/TrackPiece.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/game/ValueRows.h"

namespace {

using Zelta::zeCoasterSettings;
using Zelta::zePathSettings;

using Row = ValueRow;

// Checks the values a freshly made record starts with. Numeric fields go into one table of label,
// actual value and expected value, which ExpectRows walks; containers and pointers are asserted
// one by one after it.
TEST(GameRecordsTest, Defaults) {
    const zeGame::zeCoaster coaster;
    // Null pointers, empty values and zeros are all the piece is given, so rows such as terrain
    // binding 2 or accelerator torque 25 can only come from the piece's own defaults.
    const zeGame::zeTrackPiece piece(nullptr, nullptr, nullptr, {}, {}, 0, 0, 0);
    const zePathSettings path;
    const zeGame::zeStation station;
    const zeGame::zeOptions options;
    // Refers into the coaster, so the settings rows test what a coaster sets up for itself.
    const zeCoasterSettings& settings = coaster.m_Settings;
    // Labels count from one and array indices from zero, so the fifth dimension is
    // m_Dimensions[4]. The accelerator and brake rows share field names and expect the same
    // numbers except for m_SpeedLimit, 150 against 10.
    const Row rows[] = {
        {"coaster last piece", coaster.m_LastTrackPiece, -1},
        {"coaster last support", coaster.m_LastSupportPiece, -1},
        {"car 2 copies", settings.m_Car2Copies, 4},
        {"safety rotation", settings.m_SafetyRotation, -1.5707964f},
        {"accelerator enabled", piece.m_Accelerator.m_Enabled, 0},
        {"accelerator direction", piece.m_Accelerator.m_Direction, 0},
        {"accelerator torque", piece.m_Accelerator.m_Strength, 25},
        {"accelerator max speed", piece.m_Accelerator.m_SpeedLimit, 150},
        {"accelerator enabled on", piece.m_Accelerator.m_FirstEntry, 1},
        {"accelerator disabled on", piece.m_Accelerator.m_LastEntry, 1000},
        {"brake enabled", piece.m_Brake.m_Enabled, 0},
        {"brake direction", piece.m_Brake.m_Direction, 0},
        {"brake pressure", piece.m_Brake.m_Strength, 25},
        {"brake target speed", piece.m_Brake.m_SpeedLimit, 10},
        {"brake enabled on", piece.m_Brake.m_FirstEntry, 1},
        {"brake disabled on", piece.m_Brake.m_LastEntry, 1000},
        {"piece station index", piece.m_StationIndex, -1},
        {"piece attachment kind", piece.m_AttachmentKind, -1},
        {"piece terrain binding", piece.m_TerrainBinding, 2},
        {"path part flags", path.m_PartFlags, 1},
        {"path width", path.m_Width, 32.0f},
        {"path wall height", path.m_WallHeight, 4.0f},
        {"path verge width", path.m_VergeWidth, 10.0f},
        {"path surface material", path.m_SurfaceMaterial, 1},
        {"path wall material", path.m_WallMaterial, 4},
        {"path wall-top material", path.m_WallTopMaterial, 5},
        {"path verge material", path.m_VergeMaterial, 6},
        {"path ninth value", path.m_Value9, 6},
        {"path wall style", path.m_WallStyle, 0},
        {"station second dimension", station.m_Dimensions[1], 20.5f},
        {"station fifth dimension", station.m_Dimensions[4], 84.0f},
        {"station twelfth dimension", station.m_Dimensions[11], 3.1415927f},
        {"station fifteenth dimension", station.m_Dimensions[14], 77.0f},
        {"options first value", options.m_Value1, 1.0f},
        {"options track red", options.m_TrackColour.x, 1.0f},
        {"options track green", options.m_TrackColour.y, 0.0f},
        {"options support blue", options.m_SupportColour.z, 1.0f},
        {"options bridge red", options.m_BridgeColour.x, 1.0f},
        {"options values", options.m_Values[0], 0.3f},
        {"options third flag", options.m_Flags[2], 0},
        {"options last flag", options.m_Flags[13], 1},
        {"options HDR style", options.m_HdrStyle, 0},
    };
    ExpectRows(rows);
    EXPECT_TRUE(path.m_PathObjects.empty());
    EXPECT_TRUE(station.m_Meshes.empty());
    EXPECT_TRUE(station.m_MeshReferences.empty());
    EXPECT_EQ(settings.m_Car1Mesh, nullptr);
    EXPECT_EQ(settings.m_Car3Mesh, nullptr);
    // Only shows that both blocks start out equal, not which values they hold.
    EXPECT_EQ(piece.m_Accelerator.m_Reserved, piece.m_Brake.m_Reserved);
}

// Copies the settings by assignment and the path settings by construction, then edits the copies
// and checks that the source is unchanged.
TEST(GameRecordsTest, CopiedSettingsKeepTheirOwnPathObjects) {
    zeCoasterSettings source;
    source.m_Car2Copies = 7;
    source.m_PathSettings.m_Width = 12.0f;
    source.m_PathSettings.m_PathObjects.resize(2);
    source.m_PathSettings.m_PathObjects[0].name = L"Fence";

    // Made first and assigned afterwards, so that the assignment operator runs and not the copy
    // constructor, which pathCopy covers.
    zeCoasterSettings copy;
    copy = source;
    zePathSettings pathCopy(source.m_PathSettings);
    // Each edit would show in the source if the lists were shared: the name would read Lamp, and
    // the size would drop from 2 to 1 and then to 0.
    copy.m_PathSettings.m_PathObjects[0].name = L"Lamp";
    copy.m_PathSettings.m_PathObjects.pop_back();
    pathCopy.m_PathObjects.clear();

    EXPECT_EQ(copy.m_Car2Copies, 7);
    EXPECT_EQ(copy.m_PathSettings.m_Width, 12.0f);
    // Stops the test on a wrong size, because the next check indexes element 0.
    ASSERT_EQ(source.m_PathSettings.m_PathObjects.size(), 2u);
    EXPECT_EQ(source.m_PathSettings.m_PathObjects[0].name, L"Fence");
    EXPECT_EQ(pathCopy.m_Width, 12.0f);
}

// Gives the old piece values unlike a new one's, lets a second piece take them over, and checks
// what is carried across and what is not.
TEST(GameRecordsTest, ARebuiltPieceTakesOverTheOldPiecesState) {
    // Both pieces are built alike except for the last argument, 1 here and 0 for the rebuilt one.
    // The test never assigns m_StagePiece, yet expects 1 after the take-over.
    zeGame::zeTrackPiece old(nullptr, nullptr, nullptr, {}, {}, 4, 1, 1);
    old.m_MarkerState = 2;
    old.m_SecondFlag = 0;
    old.m_StationIndex = 3;
    old.m_AttachmentKind = 1;
    // These live on the stack, so neither piece may delete its attached items. They are also
    // destroyed before old, which is declared earlier, so its destructor must not reach through
    // the pointers.
    Zelta::SceneItem itemA, itemB;
    old.m_AttachedItems = {&itemA, &itemB};
    old.m_Brake.m_Enabled = 1;
    // An element far into the block, so a copy that stopped early would miss it.
    old.m_Brake.m_Reserved[399] = 5;
    old.m_JoinedCoasters = {2};
    old.m_PathSettings.m_Width = 20.0f;
    old.m_PathSettings.m_PathObjects.resize(1);
    old.m_PartMask = zeGame::zeTrackPiece::kNoLeftWall | zeGame::zeTrackPiece::kIntersection;
    old.m_TerrainBinding = 0;
    old.m_AttachmentValues = {1, 2, 3};
    old.m_Bolted = 1;
    old.m_Side = {0, 0, 1};
    // A null entry is enough to make the old list non-empty, which gives the final check for an
    // empty loft its meaning.
    old.m_Loft.m_LoftDescs.push_back(nullptr);

    zeGame::zeTrackPiece rebuilt(nullptr, nullptr, nullptr, {}, {}, 4, 1, 0);
    rebuilt.TakeOver(old);
    EXPECT_EQ(rebuilt.m_MarkerState, 2);
    EXPECT_EQ(rebuilt.m_StagePiece, 1);
    EXPECT_EQ(rebuilt.m_SecondFlag, 0);
    EXPECT_EQ(rebuilt.m_StationIndex, 3);
    EXPECT_EQ(rebuilt.m_AttachmentKind, 1);
    // Compares pointers, so both pieces must name the same items. Old must also still hold its
    // list: moving it out would leave old empty and fail here.
    EXPECT_EQ(rebuilt.m_AttachedItems, old.m_AttachedItems);
    EXPECT_EQ(rebuilt.m_Brake.m_Enabled, 1);
    EXPECT_EQ(rebuilt.m_Brake.m_Reserved[399], 5);
    EXPECT_EQ(rebuilt.m_JoinedCoasters, old.m_JoinedCoasters);
    EXPECT_EQ(rebuilt.m_PathSettings.m_Width, 20.0f);
    EXPECT_EQ(rebuilt.m_PathSettings.m_PathObjects.size(), 1u);
    // The two flags set on the old piece, combined: 0x40 | 0x02.
    EXPECT_EQ(rebuilt.m_PartMask, 0x42);
    EXPECT_EQ(rebuilt.m_TerrainBinding, 0);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(rebuilt.m_AttachmentValues, (Zelta::Vec3{1, 2, 3}));
    EXPECT_EQ(rebuilt.m_Bolted, 1);
    EXPECT_EQ(rebuilt.m_Side, (Zelta::Vec3{0, 0, 1}));
    // The loft is the new piece's own.
    EXPECT_TRUE(rebuilt.m_Loft.m_LoftDescs.empty());
}

// Counts its deletions, so that a record deleting too little or twice shows.
template <class Base>
class Counted : public Base {
public:
    // The counter comes first and the rest is forwarded to Base. A bare braced list cannot be
    // deduced here, so callers spell out the vector type.
    template <class... Args>
    explicit Counted(int* deleted, Args&&... args) : Base(std::forward<Args>(args)...), m_Deleted(deleted) {}
    // The override compiles only if Base has a virtual destructor, which is also what lets a
    // delete through a Base pointer arrive here.
    ~Counted() override { ++*m_Deleted; }

private:
    // Not owned; the counter must outlive the object.
    int* m_Deleted;
};

// Deleting the support must also delete its followers, its groups' shapes and, just once, a shape
// that two groups share.
TEST(GameRecordsTest, SupportDeletesItsFollowersAndEachCylinderOnce) {
    using Zelta::Mesh::zePrimitiveDataDesc;
    using Zelta::Mesh::zePrimitiveDesc;
    int shapes = 0;
    int followers = 0;
    // Listed in both Legs and Braces, so deleting group by group without tracking would free it
    // twice.
    auto* shared = new Counted<zePrimitiveDataDesc>(&shapes);
    std::vector<zePrimitiveDesc*> groups{
        new zePrimitiveDesc(L"Legs", {new Counted<zePrimitiveDataDesc>(&shapes), shared}, {}, L"Wood", 0),
        new zePrimitiveDesc(L"Braces", {shared, new Counted<zePrimitiveDataDesc>(&shapes)}, {}, L"Steel", 0),
        new zePrimitiveDesc(L"Empty", {}, {}, L"Steel", 0),
    };
    std::vector<Zelta::Spline::zeFollowSplineInstance*> followerList{
        new Counted<Zelta::Spline::zeFollowSplineInstance>(&followers),
        new Counted<Zelta::Spline::zeFollowSplineInstance>(&followers)};
    // The moved vectors hand the raw pointers to the support, so the test deletes nothing but the
    // support itself.
    auto* support = new zeGame::zeSupportPiece(nullptr, nullptr, {}, 3, nullptr, std::move(followerList),
                                               new zeGame::zeSupportPrimitiveDesc(std::move(groups), 0), -1.0f);
    EXPECT_EQ(support->m_MarkerState, 0);
    EXPECT_EQ(support->m_LegFlags[0] + support->m_LegFlags[1], 0);
    delete support;
    // One shape of its own in each of Legs and Braces plus the shared one makes 3; counting the
    // shared one per group would give 4.
    EXPECT_EQ(shapes, 3);
    EXPECT_EQ(followers, 2);
}

// The group owns what it is given: one placement and three objectives, hence 4 deletions.
TEST(GameRecordsTest, ObjectiveGroupDeletesItsPlacementsAndObjectives) {
    int deleted = 0;
    auto make = [&](const wchar_t* name) {
        return new Counted<zeGame::zeObjective>(&deleted, std::wstring(name),
                                                std::vector<zeGame::zeObjectiveInstance*>{}, 1, 2, 3);
    };
    auto* group =
        new zeGame::zeObjectiveGroup({new Counted<zeGame::zePlacement>(&deleted)},
                                     {make(L"Ride"), make(L"Jump"), make(L"Bonus")}, {1, 0, 1}, {1, 2, 3, 4, 5});
    EXPECT_EQ(group->m_Completed, 0);
    // Refers to an object the group owns, so it is valid only until the group is deleted.
    const zeGame::zeObjective& ride = *group->m_Objectives[0];
    EXPECT_EQ(ride.m_Done, 0);
    EXPECT_EQ(ride.m_Hidden, 1);
    EXPECT_EQ(ride.m_Points, 1);
    EXPECT_EQ(ride.m_SecondValue, 2);
    // Not among the values 1, 2 and 3 passed by make, which arrive in m_Points, m_SecondValue and
    // m_FurtherValue.
    EXPECT_EQ(ride.m_ThirdValue, 50);
    EXPECT_EQ(ride.m_Counted, 0);
    EXPECT_EQ(ride.m_FurtherValue, 3);
    EXPECT_TRUE(ride.m_SecondName.empty());
    delete group;
    EXPECT_EQ(deleted, 4);
}

class TrainPartTest : public Zelta::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Zelta::testing::Root::GetInstance();
        root->Initialise();
        // Drops whatever start-up reported, so that the closing check on Errors() concerns the
        // test alone.
        sink.Clear();
    }
    // Borrowed from GetInstance and set again for each test; the fixture does not delete it.
    Zelta::testing::Root* root = nullptr;
};

// Deleting a train part also deletes its target node, unless the part's role is guest figure.
TEST_F(TrainPartTest, OnlyAGuestFigureKeepsItsNode) {
    struct Case {
        std::int32_t role;
        bool nodeKept;
    };
    for (const Case c : {Case{zeGame::zeTrainPart::kGuestFigure, true}, Case{zeGame::zeTrainPart::kPlain, false},
                         Case{zeGame::zeTrainPart::kSafetyBar, false}}) {
        // The role makes the name differ per case, so a node from another case cannot satisfy the
        // lookup.
        const std::wstring name = L"Car Part " + std::to_wstring(c.role);
        auto* part = new zeGame::zeTrainPart();
        Zelta::zeINode* node = root->CreateNode(name);
        ASSERT_NE(node, nullptr);
        part->target = node;
        part->m_Role = c.role;
        delete part;
        // Looks the node up by name, since the pointer may already be dangling once the part is
        // gone.
        EXPECT_EQ(root->FindProcess(name) != nullptr, c.nodeKept) << "role " << c.role;
        // A kept node is left to the test, which removes it from the root before the next case.
        if (c.nodeKept) root->DeleteNode(node, 0);
    }
    // A part without a node deletes nothing.
    delete new zeGame::zeTrainPart();
    // Covers the three roles as well as the part whose target was never set.
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
