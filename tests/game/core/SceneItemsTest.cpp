// Selecting and deleting the current scene's items, descriptions and compound meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/framework/ProgramGlobals.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "game/bridge/LibraryFolder.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/editing/SceneItemSelection.h"
#include "game/placement/Station.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/Result.h"
#include "tests/engine/mesh/MeshStubs.h"
#include "tests/game/BridgeFixture.h"

namespace {

using Zelta::MeshDesc;
using Zelta::SceneItem;

// A mesh whose group 0 draws with a given material: what a description's engine mesh answers.
class MeshWithMaterial : public meshtest::MeshStub<Zelta::Mesh::zeIMesh>, public Zelta::Mesh::zeIMeshGroup {
public:
    // The mesh doubles as its own single group, so one stack object answers both interfaces. The
    // material pointer is kept as given and not owned; a null one stands for a mesh whose group
    // has no material.
    explicit MeshWithMaterial(Zelta::zeIMaterial* material) : MeshStub(L"Mesh"), m_Material(material) {}
    std::int32_t GetMeshGroupCount() override { return 1; }
    Zelta::Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t) override { return this; }
    Zelta::zeIMaterial* GetMaterial() override { return m_Material; }
    Zelta::Mesh::zeIMeshData* GetMeshData() override { return nullptr; }

private:
    Zelta::zeIMaterial* m_Material;
};

class SceneItems : public bridgetest::BridgeTest {
protected:
    // The base fixture comes up first, then the scripted keys replace the input source. The source
    // is a pointer to a member of this fixture, so TearDown takes it back before the fixture goes;
    // otherwise a later test could read keys from a dead object.
    void SetUp() override {
        BridgeTest::SetUp();
        sys::input::SetInputSource(&input);
        Zelta::g_AppActive = 1;
    }
    void TearDown() override {
        sys::input::SetInputSource(nullptr);
        BridgeTest::TearDown();
    }
    // Appends an unselected description with the given number of parts. The scene's list holds
    // pointers, so the returned reference stays good while more descriptions are added.
    MeshDesc& AddDesc(const std::wstring& name, int parts = 1) {
        auto* desc = new MeshDesc();
        desc->m_Name = name;
        // The count is read before the push, so the identifier equals the index the description is
        // about to get: 0 for the first, 1 for the second. Tests that renumber descriptions rely
        // on the two starting out equal.
        desc->m_Id = scene->GetMeshDescCount();
        desc->m_Selected = 0;
        for (int p = 0; p < parts; ++p) desc->AddPart();
        scene->meshDescs.push_back(desc);
        return *desc;
    }
    // Appends an item that shows the description at the given index, which must already exist; -1
    // makes an item without one. Selection is left to the test, which should go through the scene
    // or the selection functions so that flag and list agree.
    SceneItem& AddItem(const std::wstring& name, std::int32_t desc) {
        auto* item = new SceneItem();
        item->m_Name = name;
        item->m_MeshDescIndex = desc;
        // An item refers to its description twice, by index and by identifier, and both must be
        // filled in because deletion has to renumber both.
        item->m_MeshDescId = desc >= 0 ? scene->meshDescs[static_cast<std::size_t>(desc)]->m_Id : -1;
        scene->items.push_back(item);
        return *item;
    }
    // The selection flags in item order, so a whole selection can be compared in one expectation.
    std::vector<std::int32_t> Selected() const {
        std::vector<std::int32_t> flags;
        for (const SceneItem* item : scene->items) flags.push_back(item->Selected());
        return flags;
    }
    std::vector<std::wstring> ItemNames() const {
        std::vector<std::wstring> names;
        for (const SceneItem* item : scene->items) names.push_back(item->m_Name);
        return names;
    }

    sys::input::ScriptedInput input;
};

// The Select menu: by name prefix, case-sensitive; invert, which without Ctrl clears first and so
// selects everything; all; none.
TEST_F(SceneItems, SelectMenu) {
    // The names probe the prefix rule: "tree #2" differs only in case, and "Bench Tree #3"
    // contains the word but does not start with it, so the prefix "Tree" may pick only items 0 and
    // 1.
    AddDesc(L"Tree");
    AddDesc(L"Bench");
    AddItem(L"Tree #0", 0);
    AddItem(L"Tree #1", 0);
    AddItem(L"tree #2", 0);
    AddItem(L"Bench Tree #3", 1);
    const struct {
        const char* what;
        std::vector<std::int32_t> before;
        bool ctrl;
        std::int32_t mode;
        const wchar_t* name;
        std::vector<std::int32_t> after;
        // The selected item is the last one the call itself selects, not the last one flagged. In
        // "by name, adding" item 3 stays flagged from before, yet the expected index is 1, the
        // last match. The description follows that item, and -1 means nothing was selected.
        std::int32_t selectedItem, selectedDesc;
    } cases[] = {
        {"by name", {0, 0, 0, 1}, false, kSelectByName, L"Tree", {1, 1, 0, 0}, 1, 0},
        {"by name, adding", {0, 0, 0, 1}, true, kSelectByName, L"Tree", {1, 1, 0, 1}, 1, 0},
        {"invert", {1, 0, 0, 0}, false, kSelectInvert, L"", {1, 1, 1, 1}, 3, 1},
        {"invert, swapping", {1, 0, 1, 0}, true, kSelectInvert, L"", {0, 1, 0, 1}, 3, 1},
        {"all", {0, 0, 0, 0}, false, kSelectAll, L"", {1, 1, 1, 1}, 3, 1},
        {"none", {1, 1, 0, 0}, false, kSelectNone, L"", {0, 0, 0, 0}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Flags are set through the scene rather than on the item, so its list of selected items
        // keeps step. Each case gives a value for all four items, which also wipes what the
        // previous case left.
        for (std::size_t i = 0; i < c.before.size(); ++i) scene->SetItemSelected(*scene->items[i], c.before[i]);
        // Both indices are cleared so that a result left by the case before cannot pass for this
        // one: both invert cases, for example, expect item 3 and description 1.
        scene->selectedItem = -1;
        scene->SetCurrentMeshDesc(-1);
        if (c.ctrl)
            input.SetKeys({sys::input::VK_CONTROL});
        else
            input.SetKeys({});
        editor.meshPage = 1;
        // Zeroed for each case, so the count of 1 below means exactly one re-initialisation per
        // call, whichever mode ran.
        editor.meshReinitCount = 0;
        EXPECT_EQ(SelectSceneItems(c.mode, c.name), 0);
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(scene->selectedItem, c.selectedItem);
        EXPECT_EQ(scene->GetCurrentMeshDesc(), c.selectedDesc);
        EXPECT_EQ(editor.meshReinitCount, 1);
    }
}

// The scene's list of selected items, which a drag frame walks instead of every item, follows
// each way the selection changes: it names exactly the flagged items, each once.
TEST_F(SceneItems, TheSelectedItemsListFollowsEverySelectionChange) {
    AddDesc(L"Tree");
    AddDesc(L"Bench");
    // Gives each case four fresh, unselected items. The selected list points at the items being
    // deleted, so it has to be emptied along with them or it would keep dangling pointers.
    const auto fill = [this] {
        for (SceneItem* item : scene->items) delete item;
        scene->items.clear();
        scene->selectedItems.clear();
        AddItem(L"Tree #0", 0);
        AddItem(L"Tree #1", 0);
        AddItem(L"Bench #2", 1);
        AddItem(L"Bench #3", 1);
    };
    // SetKeys states the whole set of held keys, so an empty set releases Ctrl.
    const auto ctrl = [this](bool down) {
        if (down)
            input.SetKeys({sys::input::VK_CONTROL});
        else
            input.SetKeys({});
    };
    const struct {
        const char* what;
        std::function<void()> change;
        // The expected names stand in the order the items were selected, which can differ from
        // scene order.
        std::vector<std::wstring> listed;
    } cases[] = {
        {"select", [] { SelectSceneItem(1, 0, -1); }, {L"Tree #1"}},
        {"select again, then another",
         [] {
             // Selecting item 1 twice must leave one entry, and selecting item 3 afterwards adds
             // to the selection instead of replacing it. The last argument is the part; -1 selects
             // the item without one.
             SelectSceneItem(1, 0, -1);
             SelectSceneItem(1, 0, -1);
             SelectSceneItem(3, 1, -1);
         },
         {L"Tree #1", L"Bench #3"}},
        {"by name clears first",
         [&] {
             SelectSceneItem(3, 1, -1);
             ctrl(false);
             SelectSceneItems(kSelectByName, L"Tree");
         },
         {L"Tree #0", L"Tree #1"}},
        {"by name with Ctrl adds",
         [&] {
             // Item 3 is selected first and survives because Ctrl is held, so it leads the list
             // and the two matches follow in scene order.
             SelectSceneItem(3, 1, -1);
             ctrl(true);
             SelectSceneItems(kSelectByName, L"Tree");
         },
         {L"Bench #3", L"Tree #0", L"Tree #1"}},
        {"invert with Ctrl toggles",
         [&] {
             // Items 0 and 2 start out selected, so the toggle must take them off the list and put
             // 1 and 3 on it.
             SelectSceneItem(0, 0, -1);
             SelectSceneItem(2, 1, -1);
             ctrl(true);
             SelectSceneItems(kSelectInvert, L"");
         },
         {L"Tree #1", L"Bench #3"}},
        {"all",
         [&] {
             ctrl(false);
             SelectSceneItems(kSelectAll, L"");
         },
         {L"Tree #0", L"Tree #1", L"Bench #2", L"Bench #3"}},
        {"none",
         [&] {
             SelectSceneItem(0, 0, -1);
             ctrl(false);
             SelectSceneItems(kSelectNone, L"");
         },
         {}},
        {"clear",
         [] {
             SelectSceneItem(2, 1, -1);
             ClearSceneSelection(1);
         },
         {}},
        {"deleting the selected items",
         [] {
             SelectSceneItem(0, 0, -1);
             SelectSceneItem(3, 1, -1);
             DeleteSelectedSceneItems();
         },
         {}},
        {"deleting one selected item",
         [this] {
             // Two items are selected and one is deleted, to show that only the deleted one leaves
             // the list.
             SelectSceneItem(0, 0, -1);
             SelectSceneItem(3, 1, -1);
             DeleteSceneItem(scene->items[3]);
         },
         {L"Tree #0"}},
        {"a lost list, gathered again from the flags",
         [this] {
             // The flag is set the normal way and the list then emptied by hand, leaving the two
             // out of step. Gathering must rebuild the list from the flags alone.
             scene->SetItemSelected(*scene->items[2], 1);
             scene->selectedItems.clear();
             scene->GatherSelectedItems();
         },
         {L"Bench #2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        c.change();
        // Some cases leave Ctrl held, and the ones that call only SelectSceneItem never set it
        // themselves, so it is released before the next case runs.
        ctrl(false);
        std::vector<std::wstring> listed, flagged;
        for (const SceneItem* item : scene->selectedItems) listed.push_back(item->m_Name);
        for (const SceneItem* item : scene->items)
            if (item->Selected() == 1) flagged.push_back(item->m_Name);
        // Compared before sorting, because this is the check on selection order. The second
        // comparison sorts both sides, since the flagged names were gathered in scene order: with
        // Ctrl adding, the list starts with "Bench #3" while the flags give "Tree #0" first.
        // Duplicates survive sorting, so an item listed twice still fails.
        EXPECT_EQ(listed, c.listed);
        std::sort(listed.begin(), listed.end());
        std::sort(flagged.begin(), flagged.end());
        EXPECT_EQ(listed, flagged);
    }

    // A new scene lets go of the old selection: nothing listed in the scene it gives.
    fill();
    // Something must be selected beforehand, or an empty list in the new scene would prove
    // nothing.
    SelectSceneItem(1, 0, -1);
    ASSERT_EQ(game->NewScene(L"Tropical/Default.ttl", 1), 1);
    ASSERT_NE(Zelta::g_SceneTable, nullptr);
    // The scene is fetched from the table again after the call, so the check looks at the one
    // NewScene put there.
    const Zelta::SceneRecord* fresh = Zelta::g_SceneTable->scenes[0];
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->selectedItems.empty());
}

// Selecting an item with a part hands the builder the part's offset from the item, its turn in
// radians, its scale and tiling, and the scene material the description's mesh draws with; the
// light dialog lists the description's part lights, the last part saying whether one is selected.
TEST_F(SceneItems, SelectSceneItemLoadsTheBuilderAndTheLights) {
    // The two ints only lend distinct addresses. Materials are told apart by pointer here, and
    // nothing may call through these pointers, as no material object lies behind them.
    int stone = 0, wood = 0;
    auto* stoneMaterial = reinterpret_cast<Zelta::zeIMaterial*>(&stone);
    auto* woodMaterial = reinterpret_cast<Zelta::zeIMaterial*>(&wood);
    for (Zelta::zeIMaterial* engine : {stoneMaterial, woodMaterial}) {
        auto* material = new Zelta::MaterialDescriptionRecord();
        material->m_Material = engine;
        scene->materials.push_back(material);
    }
    // The first mesh draws with the second scene material, so the builder should get index 1. The
    // other has no material and matches neither record.
    MeshWithMaterial woodMesh(woodMaterial), otherMesh(nullptr);
    // This description and its item take index 0, so that the indices expected below are 1 and
    // cannot be mistaken for a default of 0.
    AddDesc(L"Shed", 1);
    MeshDesc& desc = AddDesc(L"Hut", 2);
    desc.m_Mesh = &woodMesh;
    Zelta::MeshPart& part = *desc.m_PartList[1];
    // With the item at {10, 20, 30}, this offset must give the builder the position {11, 22, 33}.
    part.m_Offset = {1, 2, 3};
    part.m_Rotation = {90, 0, -45};
    part.m_Scale = {2, 3, 4};
    part.m_Tiling = {5, 6};
    // Set beforehand so that the selection has a mark to clear; it is expected to be 0 afterwards.
    part.m_LinkMark = Zelta::MeshPart::kLinkGroupMark;
    // Both lights sit on part 0 and the last part has none. The dialog therefore lists two lights,
    // but the selected light is -1.
    desc.m_PartList[0]->m_LightList.push_back(std::make_unique<Zelta::zeSceneLight>());
    desc.m_PartList[0]->m_LightList.push_back(std::make_unique<Zelta::zeSceneLight>());
    AddItem(L"Shed #0", 0);
    SceneItem& item = AddItem(L"Hut #1", 1);
    item.m_Position = {10, 20, 30};
    // Differs from the tool state's value of 2, so the check can tell that the item's binding was
    // copied to the tools.
    item.m_Objects->m_TerrainBinding = 1;
    editor.toolState.terrainBinding = 2;
    editor.meshPage = 3;

    EXPECT_EQ(SelectSceneItem(1, 1, 1), 0);
    // A reference, not a copy: the checks after the later selections read the builder's current
    // state through it.
    const BuilderState& state = builder.state;
    EXPECT_EQ(state.m_Position, Zelta::Vec3(11, 22, 33));
    EXPECT_EQ(state.m_PositionRef, state.m_Position);
    // Parts hold degrees and the builder radians: 90 becomes about 1.5708 and -45 about -0.7854.
    // The comparison is exact, so a conversion that rounds differently fails.
    EXPECT_EQ(state.m_Rotation.x, 90 * 0.017453292f);
    EXPECT_EQ(state.m_Rotation.z, -45 * 0.017453292f);
    EXPECT_EQ(state.m_RotationRef, state.m_Rotation);
    EXPECT_EQ(state.m_Scale, Zelta::Vec3(2, 3, 4));
    EXPECT_EQ(state.m_TextureScale[1], 6.0f);
    EXPECT_EQ(state.m_SelectedMesh, 1);
    EXPECT_EQ(state.m_SelectedPart, 1);
    EXPECT_EQ(state.m_SelectedItem, 1);
    EXPECT_EQ(state.m_MaterialIndex, 1);
    EXPECT_EQ(item.Selected(), 1);
    EXPECT_EQ(part.m_Selected, 1);
    EXPECT_EQ(part.m_LinkMark, 0);
    EXPECT_EQ(desc.m_SelectedPart, 1);
    EXPECT_EQ(scene->selectedItem, 1);
    EXPECT_EQ(scene->GetCurrentMeshDesc(), 1);
    EXPECT_EQ(editor.toolState.terrainBinding, 1);
    EXPECT_EQ(scene->partLights.size(), 2u);
    EXPECT_EQ(scene->selectedLight, -1);
    // The whole log is compared, so an extra, missing or reordered refresh fails as well.
    EXPECT_EQ(log, (std::vector<std::string>{"builder refresh", "motion refresh", "pivot refresh", "palette redraw",
                                             "light refresh"}));
    EXPECT_EQ(editor.meshReinitCount, 1);
    EXPECT_EQ(g_SceneModified, 1);

    // No scene material draws the mesh: material 0. Only the first part has lights: one selected.
    desc.m_Mesh = &otherMesh;
    // The swap puts the part with the lights last, so the selected light is now 0 where it was -1
    // before.
    std::swap(desc.m_PartList[0], desc.m_PartList[1]);
    SelectSceneItem(1, 1, 0);
    EXPECT_EQ(state.m_MaterialIndex, 0);
    EXPECT_EQ(scene->selectedLight, 0);
    // Without an item the builder is not told; a part outside the description changes nothing.
    builder.state.m_SelectedItem = 7;
    // 7 is a value the selection would not produce here, so finding it unchanged shows the builder
    // was left alone. The scene's own selected item is still cleared to -1.
    SelectSceneItem(-1, 0, 0);
    EXPECT_EQ(builder.state.m_SelectedItem, 7);
    EXPECT_EQ(scene->selectedItem, -1);
    // The earlier selections raised this flag, so it is lowered first. The three calls below go
    // out of range by part, item and description in turn; each returns 0 just as a successful call
    // does, and the flag is what shows that nothing happened.
    g_SceneModified = 0;
    EXPECT_EQ(SelectSceneItem(0, 0, 5), 0);
    EXPECT_EQ(SelectSceneItem(9, 0, 0), 0);
    EXPECT_EQ(SelectSceneItem(0, 9, 0), 0);
    EXPECT_EQ(g_SceneModified, 0);
}

// Raw records are plain bytes, so integers go in and out by memcpy, which needs no alignment and
// uses the machine's own byte order.
void SetInt(std::uint8_t* bytes, std::int32_t v) { std::memcpy(bytes, &v, sizeof v); }
std::int32_t GetInt(const std::uint8_t* bytes) {
    std::int32_t v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

// Deleting description 2 of 5: references to 3 and 4 become 2 and 3, references to 2 become -1,
// whether by index (items, children, parents, compound members) or by identifier (items,
// emitters, the binding record, description processes).
TEST_F(SceneItems, DeletingADescriptionRenumbersEveryReference) {
    for (int d = 0; d < 5; ++d) AddDesc(L"Desc " + std::to_wstring(d));
    auto& descs = scene->meshDescs;
    MeshDesc* deleted = descs[2];
    // Removing 2 drops it from this list and shifts the others, so {2, 3, 4} ends as {2, 3}.
    descs[0]->m_ChildList = {2, 3, 4};
    for (int d : {2, 3, 4}) descs[static_cast<std::size_t>(d)]->m_ParentIndex = 0;
    // Description 1 names 2 as its parent but is not in that description's child list, so it must
    // survive the deletion and merely lose its parent.
    descs[1]->m_ParentIndex = 2;
    // One item for each of descriptions 1 to 4 covers the three outcomes: 1 lies below the deleted
    // index and stays, 2 becomes -1, and 3 and 4 drop by one. The item that showed 2 stays in the
    // scene without a description.
    for (int d : {1, 2, 3, 4}) AddItem(L"Item", d);
    auto* emitter = new Zelta::EmitterDescriptionRecord();
    emitter->m_ParticleMesh = 3;
    scene->emitterDescriptions.push_back(emitter);
    auto& partEmitter =
        descs[4]->m_PartList[0]->m_EmitterList.emplace_back(std::make_unique<Zelta::EmitterAttachment>());
    partEmitter->m_CollisionFilter = 2;
    scene->record996 = new Zelta::SceneRecord996();
    scene->record996->listB.push_back(new Zelta::RawRecord<200>());
    // The binding record keeps its description identifier at byte 100; 4 must become 3.
    SetInt(scene->record996->listB[0]->bytes.data() + 100, 4);
    auto* process = new Zelta::SceneKindedItem();
    // The kind is written into the head, and the description identifier sits at byte 4 of the
    // tail. The tail has to be sized before anything is written into it.
    SetInt(process->head.bytes.data() + Zelta::SceneKindedItem::kKindOffset, 105);
    process->tail.resize(88);
    SetInt(process->tail.data() + 4, 2);
    scene->kindedItems.push_back(process);
    auto* compound = new Zelta::CompoundMeshRecord();
    // The second number of each member is its description. The member on 2 is removed outright
    // rather than set to -1, and the one on 4 moves up to second place with description 3.
    compound->m_Members = {{0, 0}, {1, 2}, {2, 4}};
    scene->compoundMeshes.push_back(compound);
    // The current description is expected to follow this flag: old index 4 is index 3 once 2 is
    // gone.
    descs[4]->m_Selected = 1;
    auto& joints = descs[0]->m_PartList[0]->m_JointList;
    // One joint above the deleted index, one on it and one without a target: 3 becomes 2, 2
    // becomes -1, and -1 must stay as it is instead of being shifted.
    for (std::int32_t target : {3, 2, -1}) {
        joints.push_back(std::make_unique<Zelta::PhysicsJoint>());
        joints.back()->m_TargetDescription = target;
    }

    // The flag after the description is the keepIfUsed choice. It is off here, so the description
    // goes even though an item shows it.
    ASSERT_EQ(DeleteMesh(deleted, 1, 0), S_OK);
    ASSERT_EQ(scene->GetMeshDescCount(), 4);
    std::vector<std::int32_t> ids, parents;
    for (MeshDesc* d : descs) {
        ids.push_back(d->m_Id);
        parents.push_back(d->m_ParentIndex);
    }
    // Identifiers are closed up along with the positions, so each equals its index again.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(parents, (std::vector<std::int32_t>{-1, -1, 0, 0}));
    EXPECT_EQ(descs[0]->m_ChildList, (std::vector<std::int32_t>{2, 3}));
    std::vector<std::int32_t> itemIndices, itemIds;
    for (SceneItem* item : scene->items) {
        itemIndices.push_back(item->m_MeshDescIndex);
        itemIds.push_back(item->m_MeshDescId);
    }
    EXPECT_EQ(itemIndices, (std::vector<std::int32_t>{1, -1, 2, 3}));
    EXPECT_EQ(itemIds, (std::vector<std::int32_t>{1, -1, 2, 3}));
    EXPECT_EQ(emitter->m_ParticleMesh, 2);
    EXPECT_EQ(descs[3]->m_PartList[0]->m_EmitterList[0]->m_CollisionFilter, -1);
    EXPECT_EQ(GetInt(scene->record996->listB[0]->bytes.data() + 100), 3);
    EXPECT_EQ(GetInt(process->tail.data() + 4), -1);
    ASSERT_EQ(compound->m_Members.size(), 2u);
    EXPECT_EQ(compound->m_Members[1].meshDescIndex, 3);
    std::vector<std::int32_t> jointTargets;
    for (const auto& joint : joints) jointTargets.push_back(joint->m_TargetDescription);
    EXPECT_EQ(jointTargets, (std::vector<std::int32_t>{2, -1, -1}));
    EXPECT_EQ(scene->GetCurrentMeshDesc(), 3);
    EXPECT_EQ(scene->selectedItem, -1);
    EXPECT_EQ(builder.state.m_SelectedMesh, -1);
    EXPECT_EQ(log, std::vector<std::string>{"release mesh 2"});
    EXPECT_EQ(editor.refreshCount, 1);
}

TEST_F(SceneItems, KeptDescriptionsAndLeafClusters) {
    // keepIfUsed: a description an item shows stays, and so does everything else.
    AddDesc(L"Bench");
    AddItem(L"Bench #0", 0);
    // Keeping the description still counts as success, so the result alone does not tell whether
    // anything was deleted; the count does.
    ASSERT_EQ(DeleteMesh(scene->meshDescs[0], 1, 1), S_OK);
    EXPECT_EQ(scene->GetMeshDescCount(), 1);
    EXPECT_EQ(scene->items[0]->m_MeshDescIndex, 0);
    EXPECT_TRUE(log.empty());

    // A parent goes with its children, but a leaf cluster among them stays.
    MeshDesc& parent = AddDesc(L"Tree");
    MeshDesc& leaves = AddDesc(L"Leaves");
    MeshDesc& trunk = AddDesc(L"Trunk");
    leaves.m_Kind = MeshDesc::kVegetationBillboard;
    // Bench already holds index 0, which puts the parent at 1, the leaves at 2 and the trunk at 3.
    parent.m_ChildList = {2, 3};
    leaves.m_ParentIndex = trunk.m_ParentIndex = 1;
    // keepIfUsed is on, but no item shows any of these three, so it does not hold the deletion
    // back.
    ASSERT_EQ(DeleteMesh(&parent, 1, 1), S_OK);
    ASSERT_EQ(scene->GetMeshDescCount(), 2);
    EXPECT_EQ(scene->meshDescs[1], &leaves);
    EXPECT_EQ(leaves.m_ParentIndex, -1);
    // The trunk goes before its parent. Removing index 3 leaves the parent's index 1 unchanged, so
    // both are released under their original numbers.
    EXPECT_EQ(log, (std::vector<std::string>{"release mesh 3", "release mesh 1"}));
    EXPECT_TRUE(sink.messages.empty());
}

// A missing description is a warning; a missing compound record an engine error with the index
// brought back into range; a failed release stops the deletion with what went before deleted.
TEST_F(SceneItems, FailuresAreReportedAndStopTheDeletion) {
    // This description lives on the stack and never joins the scene, so the call must not try to
    // free it.
    MeshDesc outside;
    EXPECT_EQ(DeleteMesh(&outside, 1, 0), S_OK);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"WARNING - Mesh not found during delete");
    EXPECT_EQ(sink.messages[0].caption, L"Warning");
    EXPECT_EQ(sink.messages[0].buttons, sys::os::MessageButtons::Ok);

    sink.Clear();
    scene->compoundMeshes = {new Zelta::CompoundMeshRecord(), new Zelta::CompoundMeshRecord()};
    // Index 5 is beyond the two records. The first call deletes nothing and only pulls the index
    // back to 1, the last record; the next two calls then delete one record each, and the index
    // ends at -1 when the list is empty.
    scene->currentCompoundMesh = 5;
    EXPECT_EQ(DeleteCompoundMesh(), 1);
    EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Unable to find CompoundMesh to delete"});
    EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
    EXPECT_EQ(scene->compoundMeshes.size(), 2u);
    EXPECT_EQ(scene->currentCompoundMesh, 1);
    EXPECT_EQ(DeleteCompoundMesh(), 1);
    EXPECT_EQ(DeleteCompoundMesh(), 1);
    EXPECT_TRUE(scene->compoundMeshes.empty());
    EXPECT_EQ(scene->currentCompoundMesh, -1);

    AddDesc(L"Rock");
    for (const wchar_t* name : {L"Rock #0", L"Rock #1", L"Rock #2"}) scene->SetItemSelected(AddItem(name, 0), 1);
    // With 1 here the first release succeeds and the second fails: "Rock #0" is gone, while "Rock
    // #1", where the deletion stopped, and "Rock #2" remain.
    builder.failItemRelease = 1;
    EXPECT_EQ(DeleteSelectedSceneItems(), E_FAIL);
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{L"Rock #1", L"Rock #2"}));

    builder.releaseMeshResult = -1;
    // The engine's failure comes back as E_FAIL, and the description must still be in the scene.
    EXPECT_EQ(DeleteMesh(scene->meshDescs[0], 1, 0), E_FAIL);
    EXPECT_EQ(scene->GetMeshDescCount(), 1);
}

// A piece taken off its coaster deletes the items attached at it first, re-initialising the mesh
// pane when it shows its third page; a stage piece, which stays alive, is left unattached.
TEST_F(SceneItems, RemovingAPieceDeletesItsAttachedItems) {
    AddDesc(L"Station");
    SceneItem& attached = AddItem(L"Station #0", 0);
    AddItem(L"Station #1", 0);
    zeGame::zeCoaster* ride = AddRide(3);
    // The ride just added is the last coaster, and it is made the current one before its piece is
    // removed.
    inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
    zeGame::zeTrackPiece* node = ride->m_TrackPieceList[1];
    node->m_StagePiece = 1;
    // The piece points at the scene's own item, so deleting that item must also clear it from this
    // list. The second station item is not attached and has to stay.
    node->m_AttachedItems = {&attached};
    node->m_StationIndex = 0;
    node->m_AttachmentKind = 0;
    editor.meshPage = 3;
    game->RemoveTrackPiece(node, 0);
    EXPECT_EQ(ItemNames(), std::vector<std::wstring>{L"Station #1"});
    EXPECT_TRUE(node->m_AttachedItems.empty());
    EXPECT_EQ(node->m_StationIndex, -1);
    EXPECT_EQ(node->m_AttachmentKind, -1);
    EXPECT_EQ(editor.meshReinitCount, 1);
    EXPECT_EQ(ride->m_TrackPieceList.size(), 2u);
    delete node;  // a stage piece left the coaster's list; no goal holds it here
}

// Deleting the selected items: an object-map item stays with its name as it was, an item attached
// at a node leaves the node, the compound mesh its description belongs to goes, and the builder
// and mesh pane are reset.
TEST_F(SceneItems, DeletingTheSelectedItems) {
    AddDesc(L"Station");
    AddDesc(L"Map");
    SceneItem& attached = AddItem(L"Station #0", 0);
    // Selected just like the attached item, yet it must remain, so a successful result does not
    // mean that all selected items are gone.
    SceneItem& map = AddItem(L"Hut (Object Map) #1", 1);
    SceneItem& kept = AddItem(L"Station #2", 0);
    scene->SetItemSelected(attached, 1);
    scene->SetItemSelected(map, 1);
    scene->compoundMeshes = {new Zelta::CompoundMeshRecord(), new Zelta::CompoundMeshRecord()};
    // Only the second compound mesh has a member on description 0, which the attached item shows.
    // The empty first one must be left in place.
    scene->compoundMeshes[1]->m_Members = {{0, 0}};
    zeGame::zeCoaster* ride = AddRide(2);
    zeGame::zeTrackPiece* node = ride->m_TrackPieceList[1];
    node->m_AttachedItems = {&attached};
    node->m_StationIndex = 0;
    node->m_AttachmentKind = 0;
    // A link from another piece to the node has to be cleared too, not just the node's own
    // attachment fields.
    ride->m_TrackPieceList[0]->m_LinkedPiece = node;
    editor.meshPage = 3;
    builder.state.m_Position = {5, 5, 5};
    // Joints to items 0 (deleted) and 2 (kept, now 1).
    auto& joints = scene->meshDescs[0]->m_PartList[0]->m_JointList;
    for (std::int32_t target : {0, 2}) {
        joints.push_back(std::make_unique<Zelta::PhysicsJoint>());
        joints.back()->m_TargetItem = target;
    }

    EXPECT_EQ(DeleteSelectedSceneItems(), S_OK);
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{L"Hut (Object Map) #1", L"Station #2"}));
    EXPECT_TRUE(node->m_AttachedItems.empty());
    EXPECT_EQ(node->m_StationIndex, -1);
    EXPECT_EQ(node->m_AttachmentKind, -1);
    EXPECT_EQ(ride->m_TrackPieceList[0]->m_LinkedPiece, nullptr);
    EXPECT_EQ(scene->compoundMeshes.size(), 1u);
    // The object-map item is still selected and has moved from index 1 to 0, so the selected item
    // follows it there.
    EXPECT_EQ(scene->selectedItem, 0);
    EXPECT_EQ(builder.state.m_Position, Zelta::Vec3(0, 0, 0));
    EXPECT_EQ(builder.state.m_Scale, Zelta::Vec3(1, 1, 1));
    EXPECT_EQ(editor.meshReinitCount, 1);
    EXPECT_EQ(joints[0]->m_TargetItem, -1);
    EXPECT_EQ(joints[1]->m_TargetItem, 1);

    // One item alone: the other selected one becomes the scene's selected item.
    scene->SetItemSelected(kept, 1);
    // After the first deletion the kept item sits at index 1, so the index given here matches its
    // flag.
    scene->selectedItem = 1;
    EXPECT_EQ(DeleteSceneItem(&kept), S_OK);
    EXPECT_EQ(ItemNames(), std::vector<std::wstring>{L"Hut (Object Map) #1"});
    EXPECT_EQ(scene->selectedItem, 0);
    // Deleting the object-map item directly also reports success and leaves it in place, so the
    // count stays at 1.
    EXPECT_EQ(DeleteSceneItem(&map), S_OK);
    EXPECT_EQ(scene->GetItemCount(), 1);
}

// Items leave from the front, the middle and the back alike: the rest keep their stored order,
// each joint still names its own item (or nothing once it is gone) and the selected item is the
// last selected one by its new index.
TEST_F(SceneItems, DeletingItemsInAnyOrderKeepsTheOrderJointsAndSelection) {
    AddDesc(L"Swing");
    auto& joints = scene->meshDescs[0]->m_PartList[0]->m_JointList;
    // Front to back, back to front and two mixed orders, so that indices shift by different
    // amounts at each step.
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 4, 2}, {2, 3, 1, 4, 0, 5}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        std::vector<SceneItem*> made;
        // Each round ends with an empty scene, so the six new items again take indices 0 to 5, and
        // the joint targets set below match them.
        for (int i = 0; i < 6; ++i) made.push_back(&AddItem(L"Swing #" + std::to_wstring(i), 0));
        scene->SetItemSelected(*made[1], 1);
        scene->SetItemSelected(*made[4], 1);
        // The joints belong to the description, which outlives the rounds, and the last round left
        // them all at -1.
        joints.clear();
        for (std::int32_t target = 0; target < 6; ++target) {
            joints.push_back(std::make_unique<Zelta::PhysicsJoint>());
            joints.back()->m_TargetItem = target;
        }
        // A model of what the scene should hold. Pointers in "made" may refer to deleted items, so
        // they are only compared; names are read from "left" alone.
        std::vector<SceneItem*> left = made;
        // The original index's place among the items left, -1 once deleted.
        const auto indexOf = [&](int original) -> std::int32_t {
            const auto at = std::find(left.begin(), left.end(), made[static_cast<std::size_t>(original)]);
            return at == left.end() ? -1 : static_cast<std::int32_t>(at - left.begin());
        };
        for (int k : order) {
            SCOPED_TRACE(k);
            ASSERT_EQ(DeleteSceneItem(made[static_cast<std::size_t>(k)]), S_OK);
            std::erase(left, made[static_cast<std::size_t>(k)]);
            std::vector<std::wstring> names;
            for (const SceneItem* item : left) names.push_back(item->m_Name);
            EXPECT_EQ(ItemNames(), names);
            for (int j = 0; j < 6; ++j) EXPECT_EQ(joints[static_cast<std::size_t>(j)]->m_TargetItem, indexOf(j));
            // Items 1 and 4 are the selected ones, and a deleted item counts as -1, so the larger
            // index is the last one still there. In the order 3, 0, 5, 1, 4, 2 the expected values
            // run 3, 2, 2, 1, -1, -1.
            EXPECT_EQ(scene->selectedItem, std::max(indexOf(1), indexOf(4)));
        }
        EXPECT_EQ(scene->GetItemCount(), 0);
    }
}

// Deleting the selected descriptions with their items: every item of a selected description
// first, then the selected top-level descriptions, the game told of each.
TEST_F(SceneItems, DeletingDescriptionsWithTheirItems) {
    MeshDesc& doomed = AddDesc(L"Doomed");
    AddDesc(L"Kept");
    MeshDesc& child = AddDesc(L"Doomed Child");
    doomed.m_ChildList = {2};
    child.m_ParentIndex = 0;
    // Only the parent is selected; the child has to go because it is in the parent's child list.
    doomed.m_Selected = 1;
    scene->SetCurrentMeshDesc(0);
    AddItem(L"Doomed #0", 0);
    AddItem(L"Kept #1", 1);
    AddItem(L"Doomed #2", 0);
    auto* station = new zeGame::zeStation();
    station->m_Loaded = 1;
    station->m_Meshes.resize(1);
    // The loaded station uses description 0, so being told of that description's removal must mark
    // it as not loaded.
    station->m_Meshes[0].MeshDescIndex() = 0;
    inspect->StationList().push_back(station);

    EXPECT_EQ(DeleteMeshWithItems(), S_OK);
    EXPECT_EQ(ItemNames(), std::vector<std::wstring>{L"Kept #1"});
    // The kept description moves from index 1 to 0, and its item must follow.
    EXPECT_EQ(scene->items[0]->m_MeshDescIndex, 0);
    ASSERT_EQ(scene->GetMeshDescCount(), 1);
    EXPECT_EQ(scene->meshDescs[0]->m_Name, L"Kept");
    EXPECT_EQ(station->m_Loaded, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "release item"), 2);
}

// A removed description makes the first catalogue or library item that uses it load its models
// again: the library panes in entry order, each pane's own files before its sub-folders'.
TEST_F(SceneItems, RemovedDescriptionUnloadsTheFirstLibraryItemUsingIt) {
    MeshDesc& first = AddDesc(L"First");
    MeshDesc& second = AddDesc(L"Second");
    // Makes a library item that uses the given descriptions and counts as loaded, so a flag of 0
    // later shows it was chosen for reloading.
    auto file = [](std::vector<std::int32_t> descs) {
        Zelta::zeTrainFile item(L"Item");
        item.m_MeshDescList = std::move(descs);
        item.m_Loaded = 1;
        return item;
    };
    LibraryFolder list, nested, tree;
    list.files = {file({0})};
    nested.files = {file({2, 1})};
    // The folder is copied in, so its files must be filled beforehand, and later checks have to
    // read the copy inside the list rather than "nested".
    list.subFolders = {nested};
    tree.files = {file({1})};
    editor.libraryLists[3] = &list;
    editor.libraryTrees[5] = &tree;
    builder.state.m_SelectedPart = 4;

    // The callback takes the description's address as an integer and is called while the
    // description is still in the scene, where its index is 1. The list's own file uses only 0,
    // its sub-folder's file matches through the second entry of {2, 1}, and the search stops
    // there, so the tree's file stays loaded though it uses 1 as well.
    EXPECT_EQ((*editor.holders.meshItemDeleted)(reinterpret_cast<std::intptr_t>(&second)), 1);
    EXPECT_EQ(list.files[0].m_Loaded, 1);
    EXPECT_EQ(list.subFolders[0].files[0].m_Loaded, 0);
    EXPECT_EQ(tree.files[0].m_Loaded, 1);
    // The builder's part selection is dropped too, from 4 to -1.
    EXPECT_EQ(builder.state.m_SelectedPart, -1);

    // A description outside the scene matches no index.
    MeshDesc stray;
    EXPECT_EQ((*editor.holders.meshItemDeleted)(reinterpret_cast<std::intptr_t>(&stray)), 1);
    EXPECT_EQ(list.files[0].m_Loaded, 1);
    EXPECT_EQ(tree.files[0].m_Loaded, 1);
    // The first description has index 0, so this time the list's own file is the match.
    EXPECT_EQ((*editor.holders.meshItemDeleted)(reinterpret_cast<std::intptr_t>(&first)), 1);
    EXPECT_EQ(list.files[0].m_Loaded, 0);
}

}  // namespace
