// The mesh pane's parts page and the rebuild of a description's objects, on scene records with
// the builder tools and the editor services recorded.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/MeshPaneCommands.h"
#include "game/builder/MeshPartsPage.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/editing/SceneItemSelection.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Result.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/MeshSceneFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::MeshDesc;
using Zelta::MeshPart;
using Zelta::PhysicsJoint;
using Zelta::SceneItem;

class PartsPage : public meshtest::MeshSceneTest<> {
protected:
    // A description of one part for `file`; selected.
    MeshDesc& Desc(const wchar_t* name, const wchar_t* file = L"Models\\Box.x") {
        EXPECT_EQ(AddMeshDescription(presets, 1, name, 0, -1, -1, -1, file), 0);
        return *scene.meshDescs.back();
    }
    SceneItem& Item(const wchar_t* name, std::int32_t desc) {
        auto* item = new SceneItem();
        item->m_Name = name;
        item->m_MeshDescIndex = desc;
        scene.items.push_back(item);
        return *item;
    }
    MeshPart& Current() { return *PartsPageCurrentPart(); }

    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scopedSink{sink};
};

// The parent chain ends at the first description without a parent; a loop or a parent outside
// the list ends the walk too, within as many steps as there are descriptions.
TEST_F(PartsPage, RootWalkEndsOnLoopsAndBadParents) {
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) Desc(name);
    const struct {
        std::array<std::int32_t, 4> parents;
        std::int32_t from, root;
    } cases[] = {
        {{-1, 0, 1, -1}, 2, 0},  // chain 2 → 1 → 0
        {{-1, 0, 1, -1}, 3, 3},  // a root
        {{1, 0, -1, -1}, 0, 0},  // 0 ↔ 1 loop: four steps round it, no hang
        {{-1, 1, -1, -1}, 1, 1},  // its own parent
        {{-1, 9, -1, -1}, 1, 1},  // a parent outside the list
        {{-1, 0, 1, 2}, 7, 7},    // an index outside the list
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < 4; ++i) scene.meshDescs[i]->m_ParentIndex = c.parents[i];
        EXPECT_EQ(GetRootMeshDescription(scene, c.from), c.root) << c.from;
    }
}

// Refreshing a child releases and rebuilds its root's objects, then puts the scene's selection
// back; with no description selected the item is -1 afterwards.
TEST_F(PartsPage, RefreshRebuildsTheRootAndKeepsTheSelection) {
    Desc(L"root");
    Desc(L"child").m_ParentIndex = 0;
    scene.meshDescs[0]->m_ChildList = {1};
    scene.SetCurrentMeshDesc(1);
    scene.selectedItem = 3;
    EXPECT_EQ(RefreshMeshDescription(1), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"release objects 0", "recreate 0"}));
    EXPECT_EQ(scene.GetCurrentMeshDesc(), 1);
    EXPECT_EQ(scene.selectedItem, 3);

    scene.SetCurrentMeshDesc(-1);
    RefreshMeshDescription(0);
    EXPECT_EQ(scene.GetCurrentMeshDesc(), -1);
    EXPECT_EQ(scene.selectedItem, -1);

    log.clear();
    RefreshMeshDescription(5);  // no such description
    EXPECT_TRUE(log.empty());
}

TEST_F(PartsPage, CreatingAnObjectForNoItemWarnsAndBuildsNothing) {
    Desc(L"root");
    EXPECT_EQ(CreateSceneItemObject(-1, 0), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"WARNING - ERROR IN ADD MESH ARRAY");
    EXPECT_EQ(sink.messages[0].caption, L"Message for me");
    EXPECT_EQ(sink.messages[0].buttons, sys::os::MessageButtons::Ok);
    EXPECT_TRUE(log.empty());
}

TEST_F(PartsPage, PartListShowsFileNamesThenAddPart) {
    const struct {
        const wchar_t* path;
        const wchar_t* shown;
    } cases[] = {
        {L"models\\rides\\car.x", L"car.x"}, {L"models/rides/seat.x", L"seat.x"},
        {L"a/b\\wheel.x", L"wheel.x"},       {L"frame.x", L"frame.x"},
    };
    MeshDesc& desc = Desc(L"ride", cases[0].path);
    for (std::size_t i = 1; i < std::size(cases); ++i) AddMeshPart(1, 0, cases[i].path);
    std::vector<std::wstring> expected;
    for (const auto& c : cases) expected.emplace_back(c.shown);
    expected.emplace_back(L"<Add Part>");
    EXPECT_EQ(PartListEntries(desc), expected);
}

// Two files from "<Add Part>": three parts, the second file current, one copy unless the copies
// are grid-aligned; nothing is rebuilt. A failing add stops before the copy count.
TEST_F(PartsPage, AddingPartsMakesTheLastCurrent) {
    MeshDesc& desc = Desc(L"ride");
    desc.m_Copies = 6;
    EXPECT_TRUE(AddPartsFromFiles(1, 0, {L"/data/Models/a.x", L"/data/Models/b.x"}));
    EXPECT_EQ(desc.GetPartCount(), 3);
    EXPECT_EQ(desc.m_SelectedPart, 2);
    EXPECT_EQ(desc.m_PartList[2]->m_FilePath, L"/data/Models/b.x");
    EXPECT_EQ(desc.m_Copies, 1);
    EXPECT_TRUE(log.empty());

    desc.m_Copies = 6;
    desc.m_GridAligned = 1;
    EXPECT_TRUE(AddPartsFromFiles(1, 0, {L"c.x"}));
    EXPECT_EQ(desc.m_Copies, 6);
    desc.m_GridAligned = 0;
    EXPECT_FALSE(AddPartsFromFiles(1, 4, {L"d.x"}));
    EXPECT_EQ(desc.m_Copies, 6);
}

// "<Add Part>" asks for several ".x" files from "Models" and adds them in the order the dialog gives;
// a cancel adds nothing.
TEST_F(PartsPage, AddPartDialogAddsEachChosenFile) {
    MeshDesc& desc = Desc(L"ride");
    scene.SetCurrentMeshDesc(0);
    sink.filesAnswers = {std::vector<std::wstring>{L"/d/Models/a.x", L"/d/Models/b.x"}, std::nullopt};
    EXPECT_TRUE(AddPartsFromDialog());
    ASSERT_EQ(sink.fileRequests.size(), 1u);
    EXPECT_EQ(sink.fileRequests[0].title, L"Open Direct X File");
    EXPECT_EQ(sink.fileRequests[0].filterText, L"Direct X Files (.x)");
    EXPECT_EQ(sink.fileRequests[0].filterPattern, L"*.x");
    EXPECT_TRUE(std::filesystem::path(sink.fileRequests[0].folder).is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(sink.fileRequests[0].folder));
    EXPECT_EQ(g_LastModelFolder, L"/d/Models") << "the next dialog opens where this one was left";
    EXPECT_EQ(desc.GetPartCount(), 3);
    EXPECT_EQ(desc.m_SelectedPart, 2);
    EXPECT_FALSE(AddPartsFromDialog()) << "cancelled";
    EXPECT_EQ(desc.GetPartCount(), 3);
    EXPECT_TRUE(log.empty()) << "adding parts rebuilds nothing";
}

// Selecting a part or joint changes the current one only for a position inside its list; the joint
// type maps positions past "Ball N Socket" to "Fixed" and rebuilds only on a change; the animation
// set takes -1 for "Unassigned" or a set outside the scene's.
TEST_F(PartsPage, SelectionsJointTypeAndAnimationSet) {
    MeshDesc& desc = Desc(L"ride");
    scene.SetCurrentMeshDesc(0);
    ASSERT_TRUE(AddPartsFromFiles(1, 0, {L"b.x"}));
    EXPECT_FALSE(SelectPart(1)) << "already current";
    EXPECT_TRUE(SelectPart(0));
    EXPECT_FALSE(SelectPart(2));
    EXPECT_FALSE(SelectPart(-1));
    EXPECT_EQ(desc.m_SelectedPart, 0);

    ASSERT_TRUE(AddJointToCurrentPart());
    ASSERT_TRUE(AddJointToCurrentPart());
    MeshPart& part = Current();
    EXPECT_TRUE(SelectJoint(0));
    EXPECT_FALSE(SelectJoint(2));
    EXPECT_EQ(part.m_SelectedJoint, 0);

    log.clear();
    const struct {
        std::int32_t position, type;
        bool changed;
    } types[] = {{1, 1, true}, {1, 1, false}, {2, 2, true}, {3, 3, true}, {9, 3, false}, {-1, 3, false}, {0, 0, true}};
    for (const auto& c : types) {
        EXPECT_EQ(SetJointType(c.position), c.changed) << c.position;
        EXPECT_EQ(part.m_JointList[0]->m_Type, c.type) << c.position;
    }
    EXPECT_EQ(log.size(), 4u * 2u) << "one release and rebuild per change";

    scene.records1808.push_back(new Zelta::RawRecord<1808>());
    const char16_t name[] = u"Walk";
    std::memcpy(scene.records1808[0]->bytes.data(), name, sizeof name);
    EXPECT_EQ(AnimationSetNames(scene), std::vector<std::wstring>{L"Walk"});
    EXPECT_TRUE(SetPartAnimationSet(0));
    EXPECT_EQ(part.m_BonesRig, 0);
    EXPECT_TRUE(SetPartAnimationSet(4));
    EXPECT_EQ(part.m_BonesRig, -1);
    EXPECT_FALSE(SetPartAnimationSet(-1));
    delete scene.records1808[0];
    scene.records1808.clear();
}

TEST_F(PartsPage, ModelPathsUnderTheDataRootAreStoredRelative) {
    const struct {
        const wchar_t *chosen, *root, *stored;
    } cases[] = {
        {L"/home/u/Data/Models/Car.X", L"/home/u/Data", L"models/car.x"},
        {L"/HOME/U/DATA/Models/Car.x", L"/home/u/Data/", L"models/car.x"},
        {L"C:\\Zelta\\Data\\Models\\Car.x", L"c:\\zelta\\data", L"models\\car.x"},
        // A sibling folder that only starts like the root is not under it.
        {L"/home/u/Data2/m.x", L"/home/u/Data", L"/home/u/Data2/m.x"},
        {L"/elsewhere/Models/Car.X", L"/home/u/Data", L"/elsewhere/Models/Car.X"},
        {L"/home/u/Data", L"/home/u/Data", L"/home/u/Data"},
    };
    for (const auto& c : cases) EXPECT_EQ(StoredPartPath(c.chosen, c.root), c.stored);
}

// A new model file: stored, the cached geometry of every level dropped, the description rebuilt. A bone mesh's only
// part loses its animation set. A path beyond 255 characters is refused and the part keeps its
// file.
TEST_F(PartsPage, ChoosingAModelFileRebuildsOrRefusesTooLongPaths) {
    MeshDesc& desc = Desc(L"bones");
    desc.m_Kind = MeshDesc::kBones;
    Current().m_BonesRig = 2;
    for (auto& level : Current().m_Levels) {
        level.indices = {0, 1, 2};
        level.vertices.resize(3);
    }
    ASSERT_TRUE(SetPartModelFile(L"/root/Models/Walker.bnm", L"/root"));
    EXPECT_EQ(Current().m_FilePath, L"models/walker.bnm");
    EXPECT_EQ(Current().m_BonesRig, -1);
    for (const auto& level : Current().m_Levels) {
        EXPECT_TRUE(level.indices.empty());
        EXPECT_TRUE(level.vertices.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"release objects 0", "recreate 0"}));

    log.clear();
    EXPECT_FALSE(SetPartModelFile(L"/other/" + std::wstring(250, L'x') + L".x", L"/root"));
    EXPECT_EQ(Current().m_FilePath, L"models/walker.bnm");
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_TRUE(log.empty());
    // 255 characters fit.
    EXPECT_TRUE(SetPartModelFile(L"/o/" + std::wstring(250, L'y') + L".x", L"/root"));
    EXPECT_EQ(Current().m_FilePath.size(), 255u);
}

TEST_F(PartsPage, MassFieldsReadAndStep) {
    const struct {
        const wchar_t* text;
        float value;
    } typed[] = {{L"abc", 0.0f}, {L"42", 42.0f}, {L"-5", 0.0f}, {L"", 0.0f}, {L"7kg", 7.0f}};
    for (const auto& t : typed) EXPECT_EQ(ReadMassValue(t.text), t.value);
    EXPECT_EQ(MassText(StepMassValue(100.0f, -1)), L"101");
    EXPECT_EQ(StepMassValue(0.0f, 1), 0.0f);
    EXPECT_EQ(MassText(99.9f), L"99");
    EXPECT_EQ(CollisionFlagsFromBoxes({false, false, false, false}), 0);
    EXPECT_EQ(CollisionFlagsFromBoxes({true, true, true, true}), 0x2E);
    EXPECT_EQ(CollisionFlagsFromBoxes({true, false, false, true}), 0x28);
}

TEST_F(PartsPage, ScrollStaysInRangeAndIgnoresPageClicks) {
    const struct {
        std::int32_t from;
        PageScroll code;
        std::int32_t thumb, to;
    } cases[] = {
        {0, PageScroll::LineUp, 0, 0},          {100, PageScroll::LineDown, 0, 100},
        {5, PageScroll::LineDown, 0, 6},        {50, PageScroll::PageUp, 0, 50},
        {50, PageScroll::PageDown, 0, 50},      {10, PageScroll::ThumbTrack, 140, 100},
        {10, PageScroll::ThumbPosition, 30, 30}, {10, PageScroll::Other, 30, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(ScrollPagePosition(c.from, c.code, c.thumb), c.to);
}

TEST_F(PartsPage, PartTypeRebuildsBeforeTheCarMeshLists) {
    Desc(L"car");
    ASSERT_TRUE(SetPartType(9));
    EXPECT_EQ(Current().m_PartType, 9);
    EXPECT_EQ(log, (std::vector<std::string>{"release objects 0", "recreate 0"}));
    EXPECT_EQ(editor.paneSteps, (std::vector<std::string>{"car meshes"}));
    EXPECT_FALSE(SetPartType(11));
    EXPECT_EQ(PartTypeNames()[3], std::wstring(L"Axel"));
}

TEST_F(PartsPage, JointsTakeDefaultsLimitsAndRefuseAZeroAxis) {
    Desc(L"swing");
    EXPECT_EQ(ClampMass(0), 1);
    EXPECT_EQ(ClampMass(-5), 1);
    EXPECT_EQ(ClampMass(250000), kMaxMass);
    EXPECT_EQ(Current().m_CollisionShape, 0);
    EXPECT_EQ(Current().m_Mass, 1);
    EXPECT_EQ(Current().m_Gravity, 1);

    ASSERT_TRUE(AddJointToCurrentPart());
    const PhysicsJoint& joint = *Current().m_JointList[0];
    EXPECT_EQ(joint.m_Name, L"Physics Joint # 0");
    EXPECT_EQ(joint.m_Type, 0);
    EXPECT_EQ(JointTargetText(scene, joint), L"Unassigned");
    EXPECT_EQ(joint.m_Position, Zelta::Vec3(0, 0, 0));
    EXPECT_EQ(joint.m_Axis, Zelta::Vec3(0, 0, 1));

    EXPECT_TRUE(RenameCurrentJoint(std::wstring(60, L'j')));
    EXPECT_EQ(joint.m_Name.size(), 49u);
    EXPECT_TRUE(SetJointComponent(0, 250000.0f));
    EXPECT_EQ(JointComponent(joint, 0), 100000.0f);
    // Axis (0, 0, 1): x to 1, then z to 0 leaves (1, 0, 0); x back to 0 would leave nothing.
    EXPECT_TRUE(SetJointComponent(3, 1.0f));
    EXPECT_TRUE(SetJointComponent(5, 0.0f));
    EXPECT_FALSE(SetJointComponent(3, 0.0f));
    EXPECT_EQ(joint.m_Axis, Zelta::Vec3(1, 0, 0));

    while (Current().m_JointList.size() < 50) ASSERT_TRUE(AddJointToCurrentPart());
    EXPECT_FALSE(AddJointToCurrentPart());
    EXPECT_EQ(Current().m_JointList.size(), 50u);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(PartsPage, JointTargetsOutsideTheListsReadUnassigned) {
    Desc(L"swing");
    Desc(L"Frame");
    PhysicsJoint joint;
    const struct {
        std::int32_t desc, part;
        const wchar_t* text;
    } cases[] = {{1, 0, L"Frame Part # 0"}, {1, 1, L"Unassigned"}, {7, 0, L"Unassigned"}, {-1, 0, L"Unassigned"},
                 {1, -1, L"Unassigned"}};
    for (const auto& c : cases) {
        joint.m_TargetDescription = c.desc;
        joint.m_TargetPart = c.part;
        EXPECT_EQ(JointTargetText(scene, joint), c.text);
    }
}

// Without a current description, or with a part index outside the list, every handler does
// nothing.
TEST_F(PartsPage, HandlersWithoutADescriptionOrPartDoNothing) {
    MeshDesc& desc = Desc(L"box");
    for (const std::int32_t selected : {-1, 0}) {
        scene.SetCurrentMeshDesc(selected);
        if (selected == 0) desc.m_SelectedPart = 3;
        EXPECT_EQ(PartsPageCurrentPart(), nullptr);
        EXPECT_FALSE(SetPartModelFile(L"/x.x", L"/"));
        EXPECT_FALSE(SetPartType(1));
        EXPECT_FALSE(AddJointToCurrentPart());
        EXPECT_FALSE(RenameCurrentJoint(L"j"));
        EXPECT_FALSE(SetJointComponent(0, 1.0f));
    }
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(desc.m_PartList[0]->m_JointList.empty());
}

// Object-map items go by name in any case, of every description or of one; adjacent ones both
// go; without a current description nothing; a release that fails stops the walk.
TEST_F(PartsPage, ObjectMapItemsAreRemoved) {
    Desc(L"a");
    Desc(L"b");
    const std::vector<std::pair<const wchar_t*, std::int32_t>> items = {
        {L"Tree (Object Map) 1", 0}, {L"tree (object map) 2", 1}, {L"Bench", 0}, {L"x (OBJECT MAP)", 1}};
    auto names = [&] {
        std::vector<std::wstring> out;
        for (SceneItem* item : scene.items) out.push_back(item->m_Name);
        return out;
    };
    auto reset = [&] {
        for (SceneItem* item : scene.items) delete item;
        scene.items.clear();
        for (const auto& [name, desc] : items) Item(name, desc);
    };
    reset();
    scene.SetCurrentMeshDesc(-1);
    EXPECT_EQ(RemoveObjectMapItems(-1), S_OK);
    EXPECT_EQ(scene.GetItemCount(), 4);

    scene.SetCurrentMeshDesc(0);
    scene.meshDescs[0]->m_Selected = 0;
    EXPECT_EQ(RemoveObjectMapItems(-1), S_OK);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Bench"}));
    EXPECT_EQ(scene.meshDescs[0]->m_Selected, 1);

    reset();
    EXPECT_EQ(RemoveObjectMapItems(1), S_OK);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Tree (Object Map) 1", L"Bench"}));

    reset();
    builder.releasedItems.clear();
    builder.failItemRelease = 1;
    EXPECT_EQ(RemoveObjectMapItems(-1), E_FAIL);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"tree (object map) 2", L"Bench", L"x (OBJECT MAP)"}));
}

// The pane's delete: selected items go unasked even with a description selected; a description
// alone is deleted only on Yes; with nothing selected nothing happens.
TEST_F(PartsPage, PaneDeleteTakesItemsFirstAndAsksForADescription) {
    const struct {
        bool itemSelected;
        std::int32_t currentDesc;
        std::optional<sys::os::MessageResult> answer;  // nothing: no question expected
        std::int32_t descsLeft, itemsLeft;
    } cases[] = {
        {true, 0, std::nullopt, 1, 1},
        {false, 0, sys::os::MessageResult::No, 1, 2},
        {false, 0, sys::os::MessageResult::Yes, 0, 0},
        {false, -1, std::nullopt, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemSelected);
        TearDown();
        SetUp();
        sink.Clear();
        Desc(L"crate");
        scene.SetItemSelected(Item(L"crate #0", 0), c.itemSelected ? 1 : 0);
        Item(L"crate #1", 0);
        scene.SetCurrentMeshDesc(c.currentDesc);
        if (c.answer) sink.answers.push_back(*c.answer);
        EXPECT_EQ(DeleteFromMeshPane(), S_OK);
        ASSERT_EQ(sink.messages.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(sink.messages[0].text, L"Delete Selected Mesh?");
            EXPECT_EQ(sink.messages[0].caption, L"Delete Mesh");
            EXPECT_EQ(sink.messages[0].buttons, sys::os::MessageButtons::YesNo);
        }
        EXPECT_EQ(scene.GetMeshDescCount(), c.descsLeft);
        EXPECT_EQ(scene.GetItemCount(), c.itemsLeft);
    }
}

// The collision boxes, shape, mass and gravity rebuild; weight does not. Unchecking "Pick" ends
// the picking and the outline and keeps the joint's target.
TEST_F(PartsPage, PhysicsFieldsStoreAndRebuild) {
    Desc(L"swing");
    ASSERT_TRUE(SetCollisionBoxes({false, false, false, false}, false));
    EXPECT_EQ(Current().m_CollisionFlags, 0);
    EXPECT_EQ(Current().m_ReceivesCollisions, 0);
    ASSERT_TRUE(SetPartMass(0));
    EXPECT_EQ(Current().m_Mass, 1);
    ASSERT_TRUE(SetPartMass(100001));
    EXPECT_EQ(Current().m_Mass, kMaxMass);
    ASSERT_TRUE(SetPartShape(2));
    EXPECT_FALSE(SetPartShape(3));
    EXPECT_EQ(Current().m_CollisionShape, 2);
    ASSERT_TRUE(SetPartGravity(false));
    EXPECT_EQ(Current().m_Gravity, 0);
    EXPECT_EQ(log.size(), 2u * 5u);

    log.clear();
    ASSERT_TRUE(SetPartWeight(L"abc"));
    EXPECT_EQ(Current().m_Weight, 0.0f);
    ASSERT_TRUE(SetPartTerminalVelocity(L"250"));
    EXPECT_EQ(Current().m_TerminalVelocity, 250.0f);
    EXPECT_TRUE(log.empty());

    ASSERT_TRUE(AddJointToCurrentPart());
    Current().m_JointList[0]->m_TargetDescription = 0;
    Current().m_JointList[0]->m_TargetPart = 0;
    std::uint8_t picking = 0;
    int element = 0;
    SetJointPicking(picking, true);
    EXPECT_EQ(picking, 1);
    g_pHoverPart = reinterpret_cast<Zelta::zeIElement*>(&element);
    SetJointPicking(picking, false);
    EXPECT_EQ(picking, 0);
    EXPECT_EQ(g_pHoverPart, nullptr);
    EXPECT_EQ(Current().m_JointList[0]->m_TargetDescription, 0);
}

// The "..." button asks by the description's kind, keeps the folder and stores the file; a cancel
// changes nothing.
TEST_F(PartsPage, ModelButtonAsksByKindAndKeepsTheFolder) {
    MeshDesc& desc = Desc(L"walker", L"models\\old.x");
    sink.fileAnswers = {std::nullopt, std::wstring(L"/root/Models/Walker.bnm")};
    EXPECT_FALSE(ChoosePartModelFile(L"/root"));
    EXPECT_EQ(Current().m_FilePath, L"models\\old.x");
    desc.m_Kind = MeshDesc::kBones;
    EXPECT_TRUE(ChoosePartModelFile(L"/root"));
    ASSERT_EQ(sink.fileRequests.size(), 2u);
    EXPECT_EQ(sink.fileRequests[0].title, L"Open Mesh File");
    EXPECT_EQ(sink.fileRequests[0].filterPattern, L"*.x;*.stm");
    EXPECT_EQ(sink.fileRequests[1].title, L"Open Bone Mesh File");
    EXPECT_EQ(sink.fileRequests[1].filterPattern, L"*.bnm");
    EXPECT_EQ(g_LastModelFolder, L"/root/Models");
    EXPECT_EQ(Current().m_FilePath, L"models/walker.bnm");
    g_LastModelFolder.clear();
}

// Meshes go and come children first; a leaf cluster and what hangs under it stay out; child lists
// that loop or leave the list visit each description once.
TEST_F(PartsPage, MeshTreeWalksChildrenFirstOnce) {
    for (const wchar_t* name : {L"root", L"a", L"b", L"leaves", L"c"}) Desc(name);
    scene.meshDescs[3]->m_Kind = MeshDesc::kVegetationBillboard;
    const struct {
        std::array<std::vector<std::int32_t>, 5> children;
        std::vector<std::int32_t> order;
    } cases[] = {
        {{{{1, 2}, {4}, {}, {}, {}}}, {4, 1, 2, 0}},
        {{{{1, 3}, {}, {}, {2}, {}}}, {1, 0}},         // the leaf cluster and its child stay out
        {{{{1}, {0, 2}, {1, 9, -1}, {}, {}}}, {2, 1, 0}},  // loops and bad indices
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < 5; ++i) scene.meshDescs[i]->m_ChildList = c.children[i];
        EXPECT_EQ(MeshTreeOrder(scene, 0), c.order);
    }
    EXPECT_TRUE(MeshTreeOrder(scene, 7).empty());
}

}  // namespace
