// The mesh pane's "General" and "Instances" pages on scene records, with the builder tools and the
// editor services recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/builder/MeshInstancesPage.h"
#include "game/builder/MeshSourcePage.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/os/ErrorSink.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/MeshSceneFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::MeshDesc;
using Zelta::SceneItem;

constexpr double kRad = 0.017453292;

class MeshPages : public meshtest::MeshSceneTest<> {
protected:
    SceneItem& Item(const wchar_t* name, std::int32_t desc) {
        auto* item = new SceneItem();
        item->m_Name = name;
        item->m_MeshDescIndex = desc;
        item->m_Kind = kTraitNone;
        scene.items.push_back(item);
        return *item;
    }
    std::vector<std::wstring> ItemNames() const {
        std::vector<std::wstring> names;
        for (const SceneItem* item : scene.items) names.push_back(item->m_Name);
        return names;
    }
    std::int64_t Count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }

    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scopedSink{sink};
};

// One table over kind x wind x grid x object map (and an AI process): which controls are on.
TEST_F(MeshPages, TheEnableTableFollowsKindWindGridAndObjectMap) {
    const struct {
        std::int32_t k, w, g, o;
        bool ai;
        SourceEnables want;
    } cases[] = {
        //                    copies offset ai     veg    windOn turb   stream grid   gridF  colour screen
        {2, 0, 0, 0, false, {true, false, false, false, false, false, false, true, false, false, false}},
        {2, 1, 1, 0, true, {false, false, true, false, false, false, false, true, true, false, true}},
        {3, 0, 0, 1, false, {true, true, false, false, true, false, false, true, false, true, true}},
        {3, 1, 1, 1, false, {false, true, false, false, true, true, false, true, true, true, true}},
        {4, 0, 0, 0, false, {true, false, false, true, true, false, false, false, false, false, false}},
        {4, 1, 0, 0, false, {true, false, false, true, true, true, true, false, false, false, false}},
        {7, 1, 0, 0, false, {true, false, false, true, true, true, false, false, false, false, false}},
        {8, 1, 1, 1, true, {false, false, true, false, false, false, false, false, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << c.w << c.g << c.o);
        EXPECT_EQ(SourcePageEnables(c.k, c.w, c.g, c.o, c.ai), c.want);
    }
}

// "Spline Mesh" and "Leaf Cluster" only with vegetation names; the wind lists start with six fixed
// entries (leading blank) before the scene's winds.
TEST_F(MeshPages, KindAndWindListsFollowTheScene) {
    EXPECT_EQ(SourceKindEntries(scene), (std::vector<std::wstring>{L"Static Mesh", L"Bones Mesh", L"Billboard Mesh"}));
    scene.vegetationNames = {L"Palm"};
    EXPECT_EQ(SourceKindEntries(scene).size(), 5u);
    EXPECT_EQ(SourceKindCodes(scene), (std::vector<std::int32_t>{2, 8, 3, 4, 7}));
    scene.windNames = {L"Breeze", L"Gale"};
    const std::vector<std::wstring> winds = WindEntries(scene);
    ASSERT_EQ(winds.size(), 8u);
    EXPECT_EQ(winds[0], L" Grass Turbulence");
    EXPECT_EQ(winds[5], L" Random 2");
    EXPECT_EQ(winds[6], L"Breeze");
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(winds[i][0], L' ');
}

// "<Add Mesh>" adds "Mesh # n" on "Models\default.x", selected; choosing another without Ctrl
// clears the selection first, with Ctrl adds to it.
TEST_F(MeshPages, AddAndSelectDescriptionsWithAndWithoutCtrl) {
    Desc(L"Rock");
    Desc(L"Tree");
    SceneItem& rock = Item(L"Rock #0", 0);
    ASSERT_TRUE(SelectMeshDescription(2, false));
    ASSERT_EQ(scene.GetMeshDescCount(), 3);
    EXPECT_EQ(scene.meshDescs[2]->m_Name, L"Mesh # 2");
    EXPECT_EQ(scene.meshDescs[2]->m_PartList[0]->m_FilePath, L"Models\\default.x");
    EXPECT_EQ(scene.GetCurrentMeshDesc(), 2);
    EXPECT_EQ(MeshDescriptionEntries(scene).back(), L"<Add Mesh>");
    EXPECT_FALSE(SelectMeshDescription(2, false)) << "already selected";

    for (MeshDesc* desc : scene.meshDescs) desc->m_Selected = 0;
    ASSERT_TRUE(SelectMeshDescription(0, false));
    scene.SetItemSelected(rock, 1);
    scene.selectedItem = 0;
    ASSERT_TRUE(SelectMeshDescription(1, true));
    EXPECT_EQ(scene.meshDescs[0]->m_Selected, 1) << "Ctrl keeps the selection";
    EXPECT_EQ(scene.meshDescs[1]->m_Selected, 1);
    EXPECT_EQ(rock.Selected(), 1);
    ASSERT_TRUE(SelectMeshDescription(0, false));
    EXPECT_EQ(scene.meshDescs[1]->m_Selected, 0) << "cleared first";
    EXPECT_EQ(rock.Selected(), 0);
    EXPECT_EQ(scene.selectedItem, -1);
    EXPECT_EQ(scene.meshDescs[0]->m_Selected, 1);
}

// A rename keeps at most 49 UTF-16 units without splitting a pair, and refreshes the car mesh
// lists; an item's rename is cut the same way.
TEST_F(MeshPages, RenamesAreCutTo49Units) {
    Desc(L"Rock");
    scene.SetCurrentMeshDesc(0);
    const std::wstring longName(60, L'a');
    ASSERT_TRUE(RenameMeshDescription(longName));
    EXPECT_EQ(scene.meshDescs[0]->m_Name, std::wstring(49, L'a'));
    EXPECT_EQ(std::count(editor.paneSteps.begin(), editor.paneSteps.end(), "car meshes"), 1);
    // 48 units, then a pair that would end at 50: the pair goes whole.
    const std::wstring astral = std::wstring(48, L'b') + L"\U0001F600" + L"c";
    EXPECT_EQ(CutEntryName(astral), std::wstring(48, L'b'));
    EXPECT_EQ(CutEntryName(std::wstring(47, L'b') + L"\U0001F600c"), std::wstring(47, L'b') + L"\U0001F600");

    Item(L"Rock #0", 0);
    scene.selectedItem = 0;
    ASSERT_TRUE(RenameInstance(longName));
    EXPECT_EQ(scene.items[0]->m_Name.size(), 49u);
    scene.SetCurrentMeshDesc(-1);
    EXPECT_FALSE(RenameMeshDescription(L"x")) << "no description";
    EXPECT_FALSE(RenameInstance(L"x"));
}

// The copy limits per kind and part count, typed.
TEST_F(MeshPages, CopiesAreHeldToTheKindsLimits) {
    const struct {
        std::int32_t kind, parts;
        const wchar_t* typed;
        std::int32_t stored;
    } cases[] = {
        {2, 1, L"20", 15}, {2, 1, L"7", 7}, {2, 2, L"20", 1}, {4, 1, L"9", 1}, {7, 1, L"9", 1}, {8, 1, L"9", 1},
        {3, 1, L"5000", 1000}, {3, 1, L"999", 999}, {2, 1, L"0", 1}, {3, 1, L"0", 1}, {8, 1, L"-4", 1},
        {3, 1, L"abc", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.parts);
        TearDown();
        SetUp();
        log.clear();
        MeshDesc& desc = Desc(L"Thing", c.kind);
        for (std::int32_t p = 1; p < c.parts; ++p) desc.AddPart();
        scene.SetCurrentMeshDesc(0);
        ASSERT_TRUE(SetSourceField(SourceField::Copies, c.typed));
        EXPECT_EQ(desc.m_Copies, c.stored);
        EXPECT_EQ(Count("recreate 0"), 1) << "rebuilt";
    }
}

// The grid: 4 x 4 sections of 13 x 13 copies give 2704, off gives 1; billboards switch their
// instancing mode; the product holds every field at 1 or more and stops at 65,536.
TEST_F(MeshPages, TheGridSetsTheCopyCount) {
    MeshDesc& desc = Desc(L"Grass", MeshDesc::kBillboard);
    Item(L"Grass #0", 0);
    scene.SetCurrentMeshDesc(0);
    SourceChecks checks;
    checks.grid = true;
    ASSERT_TRUE(SetSourceChecks(checks));
    EXPECT_EQ(desc.m_GridAligned, 1);
    EXPECT_EQ(desc.m_Copies, 2704);
    EXPECT_EQ(desc.m_S1, 1);
    // The item's objects go before the rebuild.
    const auto released = std::find(log.begin(), log.end(), "release item");
    const auto rebuilt = std::find(log.begin(), log.end(), "recreate 0");
    ASSERT_NE(released, log.end());
    EXPECT_LT(released, rebuilt);
    checks.grid = false;
    ASSERT_TRUE(SetSourceChecks(checks));
    EXPECT_EQ(desc.m_Copies, 1);
    EXPECT_EQ(desc.m_S1, 0);

    const struct {
        std::int32_t sx, sy, cx, cy, want;
    } products[] = {
        {4, 4, 13, 13, 2704}, {0, 4, -3, 13, 52}, {100000, 100000, 100000, 100000, 65536}, {256, 256, 1, 1, 65536},
        {2147483647, 2147483647, 2, 2, 65536},
    };
    for (const auto& p : products) {
        desc.m_SectionsX = p.sx;
        desc.m_SectionsY = p.sy;
        desc.m_CopiesX = p.cx;
        desc.m_CopiesY = p.cy;
        EXPECT_EQ(GridCopyCount(desc), p.want) << p.sx;
    }
    // Typing a grid copy count sets the product, grid on or off.
    desc.m_SectionsX = desc.m_SectionsY = 2;
    ASSERT_TRUE(SetSourceField(SourceField::CopiesX, L"3"));
    ASSERT_TRUE(SetSourceField(SourceField::CopiesY, L"5"));
    EXPECT_EQ(desc.m_Copies, 60);
}

// Angles are typed in degrees, held to 0 ... 359.9 and stored in radians; their spin stops at
// 2 pi. A scale minimum stays at 0.01 or more.
TEST_F(MeshPages, OrientationAndScaleFieldsAreHeld) {
    MeshDesc& desc = Desc(L"Rock");
    scene.SetCurrentMeshDesc(0);
    ASSERT_TRUE(SetSourceField(SourceField::YawMin, L"400"));
    EXPECT_FLOAT_EQ(desc.m_OrientationMin.x, static_cast<float>(359.9 * kRad));
    EXPECT_NEAR(SourceFieldValue(desc, SourceField::YawMin), 359.9, 1e-4);
    ASSERT_TRUE(SetSourceField(SourceField::RollMax, L"-5"));
    EXPECT_EQ(desc.m_OrientationMax.z, 0.0f);
    desc.m_OrientationMin.x = static_cast<float>(359.95 * kRad);
    EXPECT_NEAR(StepSourceField(desc, SourceField::YawMin, -1), 6.283185307179586 / kRad, 1e-6) << "stops at 2 pi";
    desc.m_OrientationMin.x = 0.0f;
    EXPECT_EQ(StepSourceField(desc, SourceField::YawMin, 1), 0.0) << "and at 0";

    ASSERT_TRUE(SetSourceField(SourceField::ScaleMinY, L"0"));
    EXPECT_FLOAT_EQ(desc.m_ScaleMin.y, 0.01f);
    EXPECT_NEAR(StepSourceField(desc, SourceField::ScaleMinY, 1), 0.01, 1e-9);
    ASSERT_TRUE(SetSourceField(SourceField::ScaleMaxY, L"-2"));
    EXPECT_FLOAT_EQ(desc.m_ScaleMax.y, -2.0f) << "the maximum is not held";
    EXPECT_EQ(StepSourceField(desc, SourceField::Copies, -1), 2.0);
    EXPECT_STREQ(SourceFieldFormat(SourceField::MinHeight), "%4.2f");
    EXPECT_STREQ(SourceFieldFormat(SourceField::PitchMax), "%3.1f");
}

// A colour edit always removes the description's object-map items; unchecking the object map
// does too; other fields only while the map is on.
TEST_F(MeshPages, ObjectMapItemsGoWhenTheMapChanges) {
    MeshDesc& desc = Desc(L"Palm");
    Desc(L"Rock");
    scene.SetCurrentMeshDesc(0);
    auto reset = [&] {
        for (SceneItem* item : scene.items) delete item;
        scene.items.clear();
        Item(L"Palm (object map) 1", 0);
        Item(L"Palm #1", 0);
        Item(L"Rock (object map) 1", 1);
    };
    reset();
    desc.m_AutoInstancing = 0;
    ASSERT_TRUE(SetSourceField(SourceField::MinHeight, L"3"));
    EXPECT_EQ(scene.GetItemCount(), 3) << "map off: kept";
    ASSERT_TRUE(SetSourceField(SourceField::Red, L"12"));
    EXPECT_EQ(desc.m_AutoInstancingColour[0], 12);
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{L"Palm #1", L"Rock (object map) 1"}));

    reset();
    desc.m_AutoInstancing = 1;
    ASSERT_TRUE(SetSourceField(SourceField::PitchMin, L"10"));
    EXPECT_EQ(scene.GetItemCount(), 2) << "map on: a placement field removes them";

    reset();
    SourceChecks checks;
    checks.objectMap = false;
    ASSERT_TRUE(SetSourceChecks(checks));
    EXPECT_EQ(desc.m_AutoInstancing, 0);
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{L"Palm #1", L"Rock (object map) 1"}));

    reset();
    builder.failItemRelease = static_cast<int>(builder.releasedItems.size());
    EXPECT_FALSE(SetSourceField(SourceField::Green, L"1")) << "a failed release ends the edit";
}

// List choices are stored by position; the vehicle type refreshes the car mesh lists; the AI
// list's marks rebuild the description's list; "Include In OM" and the other boxes are stored.
TEST_F(MeshPages, ListsBoxesAndAIProcessesAreStored) {
    MeshDesc& desc = Desc(L"Tree", MeshDesc::kVegetation);
    scene.SetCurrentMeshDesc(0);
    scene.aiProcessNames = {L"Walk", L"Fly", L"Swim"};
    ASSERT_TRUE(SetSourceList(SourceList::Vehicle, 3));
    EXPECT_EQ(desc.m_Usage, 3);
    EXPECT_EQ(std::count(editor.paneSteps.begin(), editor.paneSteps.end(), "car meshes"), 1);
    ASSERT_TRUE(SetSourceList(SourceList::Randomize, 7));
    EXPECT_EQ(desc.m_WindRandomize, 7);
    ASSERT_TRUE(SetSourceList(SourceList::Vegetation, 1));
    EXPECT_EQ(desc.m_TreeDefinition, 1);
    ASSERT_TRUE(SetAIProcessChecks({true, false, true}));
    EXPECT_EQ(desc.m_AIProcessList, (std::vector<std::int32_t>{0, 2}));

    SourceChecks checks;
    checks.includeInObjectMap = true;
    checks.wind = true;
    checks.realTimeWind = true;
    checks.hidden = true;
    checks.castShadows = false;
    ASSERT_TRUE(SetSourceChecks(checks));
    EXPECT_EQ(desc.m_IncludeInObjectMap, 1);
    EXPECT_EQ(desc.m_WindEnabled, 1);
    EXPECT_EQ(desc.m_RealTimeWind, 1);
    EXPECT_EQ(desc.m_Hidden, 1);
    EXPECT_EQ(desc.m_CastShadows, 0);
    EXPECT_EQ(desc.m_GridAligned, 0) << "kind 4 has no grid, and the box was unchecked";

    scene.SetCurrentMeshDesc(-1);
    EXPECT_FALSE(SetSourceList(SourceList::Sort, 1));
    EXPECT_FALSE(SetSourceField(SourceField::Copies, L"3"));
    EXPECT_FALSE(SetSourceChecks(checks));
}

// The Instances list: the description's items then "<None Selected>"; a choice without Ctrl
// clears the selection, with Ctrl keeps it; the description stays selected.
TEST_F(MeshPages, InstancesAreListedAndSelected) {
    Desc(L"Rock");
    Desc(L"Tree");
    Item(L"Rock #0", 0);
    Item(L"Tree #1", 1);
    Item(L"Rock #2", 0);
    scene.SetCurrentMeshDesc(0);
    EXPECT_EQ(InstanceEntries(scene), (std::vector<std::wstring>{L"Rock #0", L"Rock #2", L"<None Selected>"}));
    EXPECT_EQ(SelectedInstancePosition(scene), 2);

    ASSERT_TRUE(SelectInstance(1, false));
    EXPECT_EQ(scene.selectedItem, 2);
    EXPECT_EQ(scene.items[2]->Selected(), 1);
    EXPECT_EQ(scene.GetCurrentMeshDesc(), 0);
    EXPECT_EQ(SelectedInstancePosition(scene), 1);
    EXPECT_FALSE(SelectInstance(1, false)) << "already selected";
    ASSERT_TRUE(SelectInstance(0, true));
    EXPECT_EQ(scene.items[2]->Selected(), 1) << "Ctrl keeps the selection";
    EXPECT_EQ(scene.selectedItem, 0);
    ASSERT_TRUE(SelectInstance(2, false));
    EXPECT_EQ(scene.selectedItem, -1);
    EXPECT_EQ(scene.items[0]->Selected(), 0);
    EXPECT_EQ(scene.items[2]->Selected(), 0);
    EXPECT_FALSE(SelectInstance(3, false));
}

// Typed transforms: the position as typed, scale 0 stores 0.001 and shows 0.1, 720 degrees
// store 359.9; a second player turns the first into "None".
TEST_F(MeshPages, TransformsAndTraitsAreStored) {
    Desc(L"Rock");
    Item(L"Rock #0", 0);
    Item(L"Rock #1", 0);
    scene.SetCurrentMeshDesc(0);
    scene.selectedItem = 0;
    ASSERT_TRUE(SetInstanceTransform({L"1.5", L"-2", L"300", L"0", L"250", L"-7", L"720", L"45", L"-10"}));
    const SceneItem& item = *scene.items[0];
    EXPECT_EQ(item.m_Position.x, 1.5f);
    EXPECT_EQ(item.m_Position.z, 300.0f);
    EXPECT_FLOAT_EQ(item.m_Scale.x, 0.001f);
    EXPECT_FLOAT_EQ(item.m_Scale.y, 2.5f);
    EXPECT_FLOAT_EQ(item.m_Scale.z, 0.001f);
    EXPECT_FLOAT_EQ(item.m_Rotation.x, static_cast<float>(359.9 * kRad));
    EXPECT_FLOAT_EQ(item.m_Rotation.y, static_cast<float>(45 * kRad));
    EXPECT_EQ(item.m_Rotation.z, 0.0f);
    EXPECT_NEAR(InstanceFieldValue(item, InstanceField::ScaleX), 0.1, 1e-6);
    EXPECT_NEAR(StepInstanceField(item, InstanceField::ScaleX, 1), 0.1, 1e-6) << "at least 0.001";
    EXPECT_NEAR(StepInstanceField(item, InstanceField::Yaw, -1), 359.9, 1e-4);
    EXPECT_NEAR(StepInstanceField(item, InstanceField::X, -1), 1.6, 1e-6);

    ASSERT_TRUE(SetInstanceTrait(kTraitPlayer));
    scene.selectedItem = 1;
    ASSERT_TRUE(SetInstanceTrait(kTraitPlayer));
    EXPECT_EQ(scene.items[0]->m_Kind, kTraitNone);
    EXPECT_EQ(scene.items[1]->m_Kind, kTraitPlayer);
    ASSERT_TRUE(SetInstanceTrait(kTraitEnemy));
    EXPECT_EQ(scene.items[1]->m_Kind, kTraitEnemy);
    EXPECT_FALSE(SetInstanceTrait(7));
    scene.selectedItem = -1;
    EXPECT_FALSE(SetInstanceTransform({}));
}

}  // namespace
