// The scenery builder as its pane drives it: the refresh the dialog reflects, the grid's changes,
// the buttons and modes, the scenery list, the commands sent to the pane, its close button and the
// game's show callback, with a recording stand-in for the dialog; and a shape whose model is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorServices.h"
#include "game/builder/BuilderRefresh.h"
#include "game/builder/SceneryBuilder.h"
#include "game/core/Game.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::Vec3;
using namespace builder_grid;

// ---- The refresh, without an engine ----

struct RefreshRow {
    const char* name;
    std::int32_t mode, list, selectedCompound, selectedMesh, selectedPart;
    bool checkBefore;
    // Expected.
    bool enabled, placing, checkAfter;
    std::int32_t radio;
    bool values;  // the state's values rather than zeros
};

TEST(BuilderRefreshModel, ControlsFollowTheModeListAndSelection) {
    Zelta::SceneRecord scene;
    Zelta::CompoundMeshRecord first, second;
    first.m_Name = L"Scenery # 1";
    second.m_Name = L"Gate";
    const RefreshRow rows[] = {
        {"nothing selected", 0, 0, -1, -1, -1, true, false, false, true, -1, false},
        {"selected past the list", 1, 2, 5, -1, -1, false, false, true, false, -1, false},
        {"whole objects", 0, 0, 1, -1, -1, true, true, false, false, 1034, false},
        {"placing a cone", 1, 2, 0, -1, -1, false, true, true, true, 1016, false},
        {"placing then editing keeps the check", 2, 5, 0, -1, -1, false, true, true, false, 1021, false},
        {"placing then editing, checked", 2, 8, 0, -1, -1, true, true, true, true, 1031, false},
        {"the model file has no radio", 1, 7, 0, -1, -1, false, true, true, true, -1, false},
        {"the colour list", 1, 6, 0, -1, -1, false, true, true, true, 1022, false},
        {"parts without a selected part", 3, 9, 0, 4, -1, false, true, false, true, 1033, false},
        {"parts with a selected part", 3, 3, 0, 4, 0, false, true, false, true, 1017, true},
    };
    for (const RefreshRow& row : rows) {
        SCOPED_TRACE(row.name);
        scene.compoundMeshes = {&first, &second};
        scene.currentCompoundMesh = row.selectedCompound;
        BuilderState state;
        state.m_Mode = row.mode;
        state.m_CurrentList = row.list;
        state.m_SelectedMesh = row.selectedMesh;
        state.m_SelectedPart = row.selectedPart;
        state.m_Position = Vec3(-3.7f, 2.9f, 4.0f);
        state.m_Rotation = Vec3(1.0f, 0.5f, 0.0f);
        state.m_ObjectType = 1;
        state.m_PartType = 2;
        const BuilderRefresh r = ComputeBuilderRefresh(state, &scene, row.checkBefore);
        EXPECT_EQ(r.entries, (std::vector<std::wstring>{L"Scenery # 1", L"Gate", L"<Add Scenery>"}));
        EXPECT_EQ(r.selectedEntry, row.enabled ? row.selectedCompound : 2);
        EXPECT_EQ(r.enabled, row.enabled);
        EXPECT_EQ(r.placing, row.placing);
        EXPECT_EQ(r.subObjectChecked, row.checkAfter);
        EXPECT_EQ(r.radio, row.radio);
        if (row.values) {
            EXPECT_EQ(r.numbers, (std::array<std::int32_t, 11>{-3, 2, 4, 57, 29, 0, 10, 10, 10, 1, 1}));
            EXPECT_EQ(r.objectType, L"Train");
            EXPECT_EQ(r.partType, L"Seat");
        } else {
            EXPECT_EQ(r.numbers, (std::array<std::int32_t, 11>{}));
            EXPECT_EQ(r.objectType, L"Default");
            EXPECT_EQ(r.partType, L"Frame");
        }
    }
    // A scene without scenery objects: the add entry alone, selected.
    scene.compoundMeshes.clear();
    scene.currentCompoundMesh = -1;
    const BuilderRefresh empty = ComputeBuilderRefresh(BuilderState{}, &scene, true);
    EXPECT_EQ(empty.entries, std::vector<std::wstring>{L"<Add Scenery>"});
    EXPECT_EQ(empty.selectedEntry, 0);
    EXPECT_FALSE(empty.enabled);
    // Types outside the option lists leave the items as they are (empty texts).
    scene.compoundMeshes = {&first};
    scene.currentCompoundMesh = 0;
    BuilderState odd;
    odd.m_Mode = 3;
    odd.m_SelectedMesh = odd.m_SelectedPart = 0;
    odd.m_ObjectType = 2;
    odd.m_PartType = 11;
    const BuilderRefresh kept = ComputeBuilderRefresh(odd, &scene, false);
    EXPECT_TRUE(kept.objectType.empty());
    EXPECT_TRUE(kept.partType.empty());
    scene.compoundMeshes.clear();
}

// ---- The builder on the started editor game ----

// The dialog's side, recording what the builder asks of it.
class RecordingHost final : public zeSceneryBuilder::Host {
public:
    void InitDialog() override { ++refreshes; }
    void RefreshPropertyValues() override { ++valueRefreshes; }
    void OnShow() override { shownModes.push_back(state ? state->m_Mode : -99); }
    void HideLibraryPanes() override { ++libraryHides; }

    const BuilderState* state = nullptr;
    int refreshes = 0;
    int valueRefreshes = 0;
    int libraryHides = 0;
    std::vector<std::int32_t> shownModes;
};

class SceneryBuilderTools : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(Scene(), nullptr);
        builder = std::make_unique<zeSceneryBuilder>(&host);
        host.state = &builder->GetBuilderState();
        editor.builderTools = builder.get();
        service = std::make_unique<spies::ScopedService<zeIEditorServices>>(&editor);
        builder->InitDialog();
        sink.Clear();
    }
    void TearDown() override {
        service.reset();
        builder.reset();
        EditorWorldTest::TearDown();
    }

    Zelta::SceneRecord* Scene() const { return Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[0] : nullptr; }
    BuilderState& State() { return builder->GetBuilderState(); }
    std::vector<EditorInstanceRecord>& List(std::int32_t list) {
        return State().m_ObjectLists[static_cast<std::size_t>(list)];
    }
    Zelta::CompoundMeshRecord& NewCompound(const std::wstring& name = L"") {
        builder->AddSceneryObject(0);
        if (!name.empty()) Scene()->compoundMeshes.back()->m_Name = name;
        return *Scene()->compoundMeshes.back();
    }
    void ResetHost() {
        host.refreshes = host.valueRefreshes = host.libraryHides = 0;
        host.shownModes.clear();
    }

    RecordingHost host;
    std::unique_ptr<zeSceneryBuilder> builder;
    spies::EditorServicesSpy editor;
    std::unique_ptr<spies::ScopedService<zeIEditorServices>> service;
};

// The first run makes one grey preview object per shape, drawn in the normal pass alone, its
// preview instance looking down at it; the records start from the state's values. The pane
// starts hidden: whole-object mode, and the game hears of it once.
TEST_F(SceneryBuilderTools, TheFirstRunMakesThePreviewObjects) {
    const struct {
        std::int32_t list;
        const wchar_t* mesh;
    } shapes[] = {{0, L"Square"}, {1, L"Cylinder"}, {2, L"Cone"},         {3, L"Sphere"},
                  {4, L"Triangle"}, {5, L"Torus"},  {7, L"File"},         {8, L"CylinderArray"}};
    ASSERT_EQ(State().m_ObjectLists.size(), 10u);
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.list);
        ASSERT_EQ(List(shape.list).size(), 1u);
        const EditorInstanceRecord& r = List(shape.list)[0];
        ASSERT_NE(r.m_pMesh, nullptr);
        EXPECT_EQ(r.m_pMesh->GetName(), shape.mesh);
        auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(r.m_pMesh->GetMeshGroup(0));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetReflection(), 0);
        EXPECT_EQ(group->GetRefraction(), 0);
        EXPECT_EQ(group->GetShadows(), 0);
        for (Zelta::zeIInstance* instance : {r.m_pInstance, r.m_pInstance2}) {
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(instance->GetName(), L"Square Preview Instance");
            EXPECT_EQ(*instance->GetGroup(0)->GetElement(0)->GetColour(), Zelta::Vec4(0.5f, 0.5f, 0.5f, 1.0f));
        }
        EXPECT_EQ(r.m_pInstance->GetVisible(), 0) << "nothing shows outside placing";
        EXPECT_EQ(r.m_pInstance2->GetVisible(), 0) << "nothing waits at the cursor outside placing";
        const Vec3 direction = *r.m_pInstance->GetDirection(), up = *r.m_pInstance->GetUp();
        EXPECT_NEAR(direction.y, -0.5f, 1e-4f);
        EXPECT_NEAR(direction.z, 0.866f, 1e-3f);
        EXPECT_NEAR(up.y, -0.866f, 1e-3f);
        EXPECT_NEAR(up.z, -0.5f, 1e-4f);
        EXPECT_EQ(r.m_Scale, Vec3(10, 10, 10));
        EXPECT_EQ(r.m_Position, Vec3(0, 0, 0));
        EXPECT_EQ(r.m_TextureScale[1], 1.0f);
    }
    EXPECT_TRUE(List(BuilderState::kLoadedObjects).empty());
    EXPECT_TRUE(List(BuilderState::kClipboard).empty());
    EXPECT_TRUE(builder->IsSubObjectChecked());

    // A second builder shown at its first run tells the game so, in whole-object mode.
    RecordingHost shownHost;
    zeSceneryBuilder shown(&shownHost);
    shownHost.state = &shown.GetBuilderState();
    shown.NoteShown(true);
    shown.InitDialog();
    EXPECT_EQ(shownHost.shownModes, std::vector<std::int32_t>{0});
    EXPECT_TRUE(shown.IsShown());
    EXPECT_EQ(shownHost.refreshes, 1);
}

// Without a scene table nothing runs: no objects, no refresh, no state change.
TEST_F(SceneryBuilderTools, WithoutASceneTableEveryHandlerDoesNothing) {
    RecordingHost idleHost;
    zeSceneryBuilder idle(&idleHost);
    Zelta::SceneTable* table = Zelta::g_SceneTable;
    Zelta::g_SceneTable = nullptr;
    idle.InitDialog();
    idle.OnBuilderButton(zeSceneryBuilder::kConeButton);
    idle.OnBuilderButton(zeSceneryBuilder::kEditPartsButton);
    idle.OnSceneryListChanged(0);
    idle.OnPropertyChanged(kPositionX, 50, L"");
    idle.OnBuilderHidden();
    std::wstring stored;
    EXPECT_FALSE(idle.OnSceneryNameEdited(L"Name", stored));
    builder->OnBuilderButton(zeSceneryBuilder::kConeButton);
    Zelta::g_SceneTable = table;
    for (const auto& list : idle.GetBuilderState().m_ObjectLists) EXPECT_TRUE(list.empty());
    EXPECT_EQ(idle.GetBuilderState().m_Position, Vec3(0, 0, 0));
    EXPECT_EQ(idle.GetBuilderState().m_Mode, 0);
    EXPECT_EQ(idleHost.refreshes, 0);
    EXPECT_TRUE(idleHost.shownModes.empty());
    EXPECT_EQ(State().m_Mode, 0);
    EXPECT_EQ(State().m_CurrentList, 0);
}

// Each grid item's change: what is stored (limited, value and reference alike), which operation
// follows, and that the grid then shows what was stored.
TEST_F(SceneryBuilderTools, GridChangesAreLimitedAppliedAndWrittenBack) {
    NewCompound();
    builder->OnBuilderButton(zeSceneryBuilder::kSquareButton);  // placing the square
    ASSERT_EQ(State().m_Mode, BuilderState::kPlace);
    const struct {
        const char* name;
        std::int32_t data, number;
        const wchar_t* text;
        std::function<float(const BuilderState&)> stored, reference;
        float expected;
        std::int32_t shown;  // -1: not checked
        bool writesBack;
    } rows[] = {
        {"position x", kPositionX, -20000, L"", [](auto& s) { return s.m_Position.x; },
         [](auto& s) { return s.m_PositionRef.x; }, -10000.0f, -10000, true},
        {"position y", kPositionY, 5000, L"", [](auto& s) { return s.m_Position.y; },
         [](auto& s) { return s.m_PositionRef.y; }, 1000.0f, 1000, true},
        {"heading", kHeading, 450, L"", [](auto& s) { return s.m_Rotation.x; },
         [](auto& s) { return s.m_RotationRef.x; }, 6.2831855f, 360, true},
        {"scale nothing", kScaleX, 0, L"", [](auto& s) { return s.m_Scale.x; }, [](auto& s) { return s.m_ScaleRef.x; },
         1.0f, 1, true},
        {"scale negative", kScaleZ, -3, L"", [](auto& s) { return s.m_Scale.z; },
         [](auto& s) { return s.m_ScaleRef.z; }, 1.0f, 1, true},
        {"physics type", kPhysicsType, 0, L"Box", [](auto& s) { return s.m_Scale.x; },
         [](auto& s) { return s.m_ScaleRef.x; }, 10.0f, -1, false},
        {"physics group", kPhysicsGroup, 0, L"By Mesh", [](auto& s) { return float(s.m_PartType); },
         [](auto& s) { return float(s.m_PartType); }, 1.0f, -1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        State().m_Position = State().m_PositionRef = Vec3(0, 0, 0);
        State().m_Rotation = State().m_RotationRef = Vec3(0, 0, 0);
        State().m_Scale = State().m_ScaleRef = Vec3(10, 10, 10);
        State().m_ObjectType = 0;
        ResetHost();
        EXPECT_EQ(builder->OnPropertyChanged(row.data, row.number, row.text), 0);
        EXPECT_EQ(row.stored(State()), row.expected);
        EXPECT_EQ(row.reference(State()), row.expected);
        if (row.writesBack) {
            EXPECT_GE(host.valueRefreshes, 1);
        } else {
            EXPECT_EQ(host.valueRefreshes, 0);
        }
        if (row.shown >= 0) {
            EXPECT_EQ(BuilderGridValues::Numbers(State())[static_cast<std::size_t>(row.data)], row.shown);
        }
    }
    EXPECT_EQ(State().m_ObjectType, 0) << "the physics items change nothing";

    // "Scale V": the texture scale alone; the transform takes the difference from the state
    // before the change, so the placed objects' tiling follows it.
    EditorInstanceRecord& square = List(BuilderState::kSquare)[0];
    square.m_TextureScale[1] = 2.0f;
    square.m_PartType = 4;
    const Vec3 scaleBefore = square.m_Scale;
    State().m_TextureScale[1] = 1.0f;
    builder->OnPropertyChanged(kScaleV, 5, L"");
    EXPECT_EQ(State().m_TextureScale[1], 5.0f);
    EXPECT_EQ(square.m_TextureScale[1], 6.0f);
    EXPECT_EQ(square.m_Scale, scaleBefore);
    EXPECT_EQ(square.m_PartType, 4) << "types stay";

    // Object and part types go to the current list's objects.
    builder->OnPropertyChanged(kObjectType, 0, L"Train");
    builder->OnPropertyChanged(kPartType, 0, L"Guest Sit");
    builder->OnPropertyChanged(kPartType, 0, L"Wheel");
    EXPECT_EQ(State().m_ObjectType, 1);
    EXPECT_EQ(State().m_PartType, 9);
    EXPECT_EQ(square.m_ObjectType, 1);
    EXPECT_EQ(square.m_PartType, 9);
}

// The mode transitions: each row starts from whole-object mode with an empty scenery object
// selected and list 0 current, then does one thing.
TEST_F(SceneryBuilderTools, ModesFollowButtonsCommandsAndThePane) {
    const auto press = [this](std::int32_t id) { return [this, id] { builder->OnBuilderButton(id); }; };
    const auto command = [this](std::int32_t code) { return [this, code] { game->OnEditorCommand(code); }; };
    const struct {
        const char* name;
        std::function<void()> before, act;
        std::int32_t mode, list;
        bool checked;
        int shows;
    } rows[] = {
        {"square", nullptr, press(1034), 1, 0, true, 1},
        {"cylinder", nullptr, press(1015), 1, 1, true, 1},
        {"cone", nullptr, press(1016), 1, 2, true, 1},
        {"sphere", nullptr, press(1017), 1, 3, true, 1},
        {"triangle", nullptr, press(1020), 1, 4, true, 1},
        {"torus", nullptr, press(1021), 1, 5, true, 1},
        {"empty clipboard places list 0", nullptr, press(1033), 1, 0, true, 1},
        {"1035 from an empty list", [this] { State().m_CurrentList = 6; }, press(1035), 1, 0, true, 1},
        {"1036", [this] { State().m_CurrentList = 3; }, press(1036), 2, 3, true, 1},
        {"1037", nullptr, press(1037), 3, 0, true, 1},
        // The check goes on before the list is looked at; nothing else changes.
        {"1037 on an empty list", [this] { State().m_CurrentList = 6; }, press(1037), 0, 6, true, 0},
        {"1036 on an empty list", [this] { State().m_CurrentList = 9; }, press(1036), 0, 9, true, 0},
        {"1023 checked", [this] { builder->SetBuilderButtonChecked(1023, true); }, press(1023), 3, 0, true, 1},
        {"1023 unchecked", [this] { builder->OnBuilderButton(1037); builder->SetBuilderButtonChecked(1023, false); },
         press(1023), 0, 0, false, 0},
        {"1038", [this] { builder->OnBuilderButton(1016); }, press(1038), 0, 2, false, 0},
        {"command 8", nullptr, command(8), 1, 0, true, -1},
        {"command 9: the imported parts, empty, fall back to list 0", nullptr, command(9), 1, 0, true, -1},
        {"command 10", [this] { builder->OnBuilderButton(1037); }, command(10), 0, 0, false, 0},
        // The check follows at the next refresh; the objects at the cursor go at once.
        {"pane hidden", [this] { builder->OnBuilderButton(1017); }, [this] { builder->OnBuilderHidden(); }, 0, 3,
         true, 1},
        {"pane shown", nullptr, [this] { builder->OnBuilderShown(); }, 0, 0, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        State().m_Mode = BuilderState::kWorld;
        State().m_CurrentList = 0;
        builder->SetBuilderButtonChecked(1023, false);
        NewCompound();
        if (row.before) row.before();
        ResetHost();
        row.act();
        EXPECT_EQ(State().m_Mode, row.mode);
        EXPECT_EQ(State().m_CurrentList, row.list);
        EXPECT_EQ(builder->IsSubObjectChecked(), row.checked);
        if (row.shows >= 0) {
            EXPECT_EQ(static_cast<int>(host.shownModes.size()), row.shows);
        }
        if (row.shows > 0) {
            EXPECT_EQ(host.shownModes.back(), row.mode) << "the callback sees the new mode";
        }
        // Only the current list's objects, preview and world alike, and only while placing.
        const bool placing = row.mode == 1 || row.mode == 2;
        for (const std::int32_t list : {0, 3, 8})
            for (Zelta::zeIInstance* instance : {List(list)[0].m_pInstance, List(list)[0].m_pInstance2})
                EXPECT_EQ(instance->GetVisible(), placing && row.list == list ? 1 : 0) << "list " << list;
    }
}

// A shape's first record loads into the values and their references; in sub-object mode a shape
// still ends in placing mode; the model-file list asks for its file.
TEST_F(SceneryBuilderTools, SelectingAShapeLoadsItsFirstRecord) {
    NewCompound();
    EditorInstanceRecord& cone = List(BuilderState::kCone)[0];
    cone.m_Position = Vec3(1, 2, 3);
    cone.m_Rotation = Vec3(0.25f, 0, 0);
    cone.m_Scale = Vec3(4, 5, 6);
    cone.m_TextureScale[0] = 3.0f;
    cone.m_PartType = 7;
    builder->OnBuilderButton(1037);
    ASSERT_EQ(State().m_Mode, BuilderState::kEditParts);
    ResetHost();
    const int meshReinits = editor.meshReinitCount;
    builder->SelectShape(BuilderState::kCone);
    EXPECT_EQ(editor.meshReinitCount, meshReinits + 1) << "the object's mesh opens in the mesh dialog";
    EXPECT_EQ(State().m_Mode, BuilderState::kPlace);
    EXPECT_EQ(host.shownModes, std::vector<std::int32_t>{1}) << "then placing starts, and the game hears of it";
    EXPECT_EQ(State().m_Position, Vec3(1, 2, 3));
    EXPECT_EQ(State().m_PositionRef, Vec3(1, 2, 3));
    EXPECT_EQ(State().m_RotationRef, Vec3(0.25f, 0, 0));
    EXPECT_EQ(State().m_ScaleRef, Vec3(4, 5, 6));
    EXPECT_EQ(State().m_TextureScale[0], 3.0f);
    EXPECT_EQ(State().m_PartType, 7);
    EXPECT_EQ(builder->GetRefresh().radio, 1016);
    EXPECT_TRUE(builder->GetRefresh().placing);

    builder->SelectShape(BuilderState::kFile);
    EXPECT_EQ(sink.fileRequests.size(), 1u) << "the model file is asked for";
    EXPECT_EQ(editor.meshReinitCount, meshReinits + 1) << "outside sub-object mode no mesh opens";
}

// Adding, choosing and renaming scenery objects through the list.
TEST_F(SceneryBuilderTools, TheSceneryListAddsChoosesAndRenames) {
    for (Zelta::CompoundMeshRecord* c : Scene()->compoundMeshes) delete c;
    Scene()->compoundMeshes.clear();
    Scene()->currentCompoundMesh = -1;
    builder->InitDialog();
    EXPECT_FALSE(builder->GetRefresh().enabled);

    // Typing with nothing selected renames nothing.
    std::wstring stored;
    EXPECT_FALSE(builder->OnSceneryNameEdited(L"Nothing", stored));

    NewCompound(L"Scenery # 1").m_Members.push_back({});
    NewCompound(L"SCENERY # 2").m_Members.push_back({});
    ResetHost();
    builder->OnSceneryListChanged(2);  // "<Add Scenery>"
    ASSERT_EQ(Scene()->compoundMeshes.size(), 3u);
    EXPECT_EQ(Scene()->compoundMeshes[2]->m_Name, L"Scenery # 3");
    EXPECT_EQ(Scene()->currentCompoundMesh, 2);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_TRUE(builder->GetRefresh().enabled);
    EXPECT_EQ(builder->GetRefresh().entries.back(), L"<Add Scenery>");

    // Keystroke by keystroke, cut to 49 characters.
    EXPECT_TRUE(builder->OnSceneryNameEdited(L"G", stored));
    EXPECT_EQ(Scene()->compoundMeshes[2]->m_Name, L"G");
    EXPECT_TRUE(builder->OnSceneryNameEdited(L"Ga", stored));
    EXPECT_EQ(Scene()->compoundMeshes[2]->m_Name, L"Ga");
    EXPECT_TRUE(builder->OnSceneryNameEdited(std::wstring(60, L'x'), stored));
    EXPECT_EQ(stored, std::wstring(49, L'x'));
    EXPECT_EQ(Scene()->compoundMeshes[2]->m_Name, stored);

    // Choosing the selected entry again does nothing; another one deletes the empty selected
    // object first and counts the entry in the list as it was.
    ResetHost();
    builder->OnSceneryListChanged(2);
    EXPECT_EQ(host.refreshes, 0);
    builder->OnSceneryListChanged(1);
    EXPECT_EQ(Scene()->compoundMeshes.size(), 2u);
    EXPECT_EQ(Scene()->currentCompoundMesh, 1);
    NewCompound(L"Empty");
    builder->OnSceneryListChanged(2);  // the last entry chose itself: nothing
    Scene()->currentCompoundMesh = 0;
    Scene()->compoundMeshes[0]->m_Members.clear();
    builder->OnSceneryListChanged(2);  // past the shortened list: the last index
    ASSERT_EQ(Scene()->compoundMeshes.size(), 2u);
    EXPECT_EQ(Scene()->currentCompoundMesh, 1);
    EXPECT_EQ(Scene()->compoundMeshes[1]->m_Name, L"Empty");

    // Leaving sub-object mode on an object without parts deletes it.
    builder->OnBuilderButton(1037);
    builder->SetBuilderButtonChecked(1023, false);
    builder->OnBuilderButton(1023);
    ASSERT_EQ(Scene()->compoundMeshes.size(), 1u);
    EXPECT_EQ(Scene()->compoundMeshes[0]->m_Name, L"SCENERY # 2");
}

// Copying with no selected description or part is refused and changes nothing.
TEST_F(SceneryBuilderTools, CopyingNothingIsRefused) {
    NewCompound();
    builder->OnBuilderButton(1016);
    State().m_SelectedMesh = 0;
    State().m_SelectedPart = -1;
    ResetHost();
    builder->OnBuilderButton(zeSceneryBuilder::kCopyButton);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"Please Select A Group Of Objects To Copy");
    EXPECT_EQ(sink.messages[0].caption, L"Select Objects");
    EXPECT_EQ(State().m_Mode, BuilderState::kPlace);
    EXPECT_EQ(State().m_CurrentList, BuilderState::kCone);
    EXPECT_EQ(host.refreshes, 0) << "no refresh after the refusal";
    EXPECT_TRUE(List(BuilderState::kClipboard).empty());
}

// Commands sent to the pane: delete removes the selected scenery object, Copy copies the
// selected parts into the clipboard list, the other edit commands are taken and change nothing,
// and the rest are not the pane's. Without a scene table they are taken and do nothing.
TEST_F(SceneryBuilderTools, ThePaneTakesItsCommands) {
    Zelta::CompoundMeshRecord& compound = NewCompound(L"Gate");
    builder->OnBuilderButton(zeSceneryBuilder::kSquareButton);
    ASSERT_EQ(builder->CommitObjects(), 1);
    ASSERT_FALSE(compound.m_Members.empty());
    const std::size_t compounds = Scene()->compoundMeshes.size();
    sink.Clear();
    ResetHost();

    for (const std::int32_t id : {57600, 57601, 57603, 57635, 57637}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(builder->OnPaneCommand(id));
        EXPECT_EQ(Scene()->compoundMeshes.size(), compounds);
        EXPECT_TRUE(List(BuilderState::kClipboard).empty());
        EXPECT_EQ(State().m_Mode, BuilderState::kPlace);
    }
    EXPECT_FALSE(builder->OnPaneCommand(57602)) << "not one of the pane's";
    EXPECT_FALSE(builder->OnPaneCommand(1034));
    EXPECT_EQ(host.refreshes, 0);
    EXPECT_TRUE(host.shownModes.empty());

    Zelta::SceneTable* table = Zelta::g_SceneTable;
    Zelta::g_SceneTable = nullptr;
    EXPECT_TRUE(builder->OnPaneCommand(zeSceneryBuilder::kEditCopy));
    EXPECT_TRUE(builder->OnPaneCommand(zeSceneryBuilder::kPaneDelete));
    Zelta::g_SceneTable = table;
    EXPECT_EQ(Scene()->compoundMeshes.size(), compounds);
    EXPECT_TRUE(List(BuilderState::kClipboard).empty());

    EXPECT_TRUE(builder->OnPaneCommand(zeSceneryBuilder::kEditCopy));
    EXPECT_FALSE(List(BuilderState::kClipboard).empty()) << "the committed square, selected, is copied";
    EXPECT_EQ(Scene()->compoundMeshes.size(), compounds);

    EXPECT_TRUE(builder->OnPaneCommand(zeSceneryBuilder::kPaneDelete));
    EXPECT_EQ(Scene()->compoundMeshes.size(), compounds - 1);
    for (const Zelta::CompoundMeshRecord* c : Scene()->compoundMeshes) EXPECT_NE(c->m_Name, L"Gate");
    EXPECT_TRUE(sink.Texts().empty()) << sys::os::WideToUtf8(sink.Texts().front());
}

// The pane's close button: whole-object mode, then the library panes go; telling the game is the
// pane's hiding, which follows.
TEST_F(SceneryBuilderTools, TheCloseButtonEndsBuildingAndHidesTheLibraries) {
    NewCompound();
    builder->OnBuilderButton(zeSceneryBuilder::kConeButton);
    ASSERT_EQ(State().m_Mode, BuilderState::kPlace);
    ResetHost();
    builder->OnCloseButton();
    EXPECT_EQ(State().m_Mode, BuilderState::kWorld);
    EXPECT_EQ(host.libraryHides, 1);
    EXPECT_TRUE(host.shownModes.empty());
    builder->OnBuilderHidden();
    EXPECT_EQ(host.shownModes, std::vector<std::int32_t>{0});
    EXPECT_EQ(List(BuilderState::kCone)[0].m_pInstance2->GetVisible(), 0) << "nothing left at the cursor";
}

// A shape whose model file is missing: the mesh loader says so, its list stays empty and cannot
// start a mode, and every other shape is made.
class SceneryBuilderMissingModel : public gametest::EditorWorldTest {
protected:
    // A copy of the data folder's tree, made of links, without the cone's model.
    static void LinkTree(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            if (name == "Cone.x") continue;
            if (name == "Models" || name == "Primitives")
                LinkTree(entry.path(), to / name);
            else
                std::filesystem::create_symlink(entry.path(), to / name);
        }
    }
};

TEST_F(SceneryBuilderMissingModel, TheOtherShapesAreMade) {
    // Model paths are resolved from the start folder.
    const std::filesystem::path start = sys::os::StartFolder();
    const std::filesystem::path folder = documents->folder / "no-cone";
    std::filesystem::remove_all(folder);
    LinkTree(start, folder);
    ASSERT_FALSE(std::filesystem::exists(folder / "Models" / "Primitives" / "Cone.x"));
    ASSERT_TRUE(std::filesystem::exists(folder / "Models" / "Primitives" / "Box.x"));

    RecordingHost host;
    zeSceneryBuilder builder(&host);
    host.state = &builder.GetBuilderState();
    spies::EditorServicesSpy editor;
    editor.builderTools = &builder;
    spies::ScopedService<zeIEditorServices> service(&editor);
    sys::os::SetStartFolder(folder);
    sink.Clear();
    builder.InitDialog();
    sys::os::SetStartFolder(start);
    std::filesystem::remove_all(folder);

    const auto& lists = builder.GetBuilderState().m_ObjectLists;
    EXPECT_TRUE(lists[BuilderState::kCone].empty());
    for (const std::int32_t list : {0, 1, 3, 4, 5, 7, 8})
        EXPECT_EQ(lists[static_cast<std::size_t>(list)].size(), 1u) << list;
    ASSERT_FALSE(sink.Texts().empty()) << "the mesh loader's message";
    EXPECT_NE(sink.Texts()[0].find(L"Cone.x"), std::wstring::npos) << sys::os::WideToUtf8(sink.Texts()[0]);

    // Starting a mode on the empty list changes nothing.
    builder.AddSceneryObject(0);
    builder.GetBuilderState().m_CurrentList = BuilderState::kCone;
    host.shownModes.clear();
    for (const std::int32_t id : {zeSceneryBuilder::kPlaceThenEditButton, zeSceneryBuilder::kEditPartsButton}) {
        builder.OnBuilderButton(id);
        EXPECT_EQ(builder.GetBuilderState().m_Mode, BuilderState::kWorld) << id;
        EXPECT_EQ(builder.GetBuilderState().m_CurrentList, BuilderState::kCone) << id;
    }
    EXPECT_TRUE(host.shownModes.empty());
}

}  // namespace
