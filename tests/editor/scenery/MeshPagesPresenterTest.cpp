// What the mesh pane's "General" and "Instances" pages show, read from scene records without a
// window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/scenery/MeshInstancesPresenter.h"
#include "editor/scenery/MeshSourcePresenter.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/os/ErrorSink.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/MeshSceneFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::MeshDesc;

class PagesPresenter : public meshtest::MeshSceneTest<> {
protected:
    std::wstring Field(const SourcePageState& state, SourceField field) {
        return state.fields[static_cast<std::size_t>(field)];
    }

    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scopedSink{sink};
};

// Without a selected description only the list is filled, "<Add Mesh>" chosen; the Instances
// page shows nothing and its controls are off.
TEST_F(PagesPresenter, NoDescriptionShowsOnlyTheList) {
    Desc(L"Rock", MeshDesc::kStaticMesh);
    scene.SetCurrentMeshDesc(-1);
    const SourcePageState state = ReadSourcePage();
    EXPECT_FALSE(state.filled);
    EXPECT_EQ(state.descriptions, (std::vector<std::wstring>{L"Rock", L"<Add Mesh>"}));
    EXPECT_EQ(state.selected, 1);
    EXPECT_TRUE(state.kinds.empty());
    for (const std::wstring& text : state.fields) EXPECT_TRUE(text.empty());
    const InstancesPageState instances = ReadInstancesPage();
    EXPECT_FALSE(instances.listed);
    EXPECT_FALSE(instances.itemControls);
}

// A billboard with wind: its fields in their formats, the kind selected, the turbulence list with
// the six fixed entries and the scene's winds; the vegetation and stream lists stay empty, and so
// do the fields the kind does not use.
TEST_F(PagesPresenter, AWindyBillboardShowsItsFieldsAndLists) {
    MeshDesc& desc = Desc(L"Grass", MeshDesc::kBillboard);
    scene.SetCurrentMeshDesc(0);
    scene.windNames = {L"Breeze"};
    scene.aiProcessNames = {L"Walk", L"Fly"};
    desc.m_WindEnabled = 1;
    desc.m_WindTurbulence = 6;
    desc.m_AIProcessList = {1};
    desc.m_Copies = 12;
    desc.m_OrientationMax.x = 3.14159265f;
    desc.m_ScaleMin.z = 0.5f;
    desc.m_AutoMaxAngle = 20.0f;
    desc.m_BillboardOffset = 2.0f;
    const SourcePageState state = ReadSourcePage();
    ASSERT_TRUE(state.filled);
    EXPECT_EQ(state.kinds[static_cast<std::size_t>(state.kind)], L"Billboard Mesh");
    EXPECT_TRUE(state.checks.wind);
    EXPECT_TRUE(state.enables.turbulence);
    ASSERT_EQ(state.turbulence.size(), 7u);
    EXPECT_EQ(state.turbulence[6], L"Breeze");
    EXPECT_EQ(state.turbulenceSelected, 6);
    EXPECT_TRUE(state.mainStream.empty());
    EXPECT_TRUE(state.vegetation.empty());
    EXPECT_EQ(state.aiChecks, (std::vector<bool>{false, true}));
    EXPECT_EQ(Field(state, SourceField::Copies), L"12");
    EXPECT_EQ(Field(state, SourceField::YawMax), L"180.0");
    EXPECT_EQ(Field(state, SourceField::ScaleMinZ), L"0.50");
    EXPECT_EQ(Field(state, SourceField::MaxAngle), L"20.00");
    EXPECT_EQ(Field(state, SourceField::BillboardOffset), L"2.0");
    EXPECT_TRUE(Field(state, SourceField::BendMult).empty()) << "kind 4 only";
    EXPECT_EQ(state.children, (std::vector<std::wstring>{L"<Add Child Mesh Description>"}));
}

// The Instances page: the description's items then "<None Selected>", the selected one chosen;
// scale 0.001 shows "0.1", the angles in degrees, the trait's button.
TEST_F(PagesPresenter, TheSelectedItemShowsItsTransform) {
    Desc(L"Rock", MeshDesc::kStaticMesh);
    scene.SetCurrentMeshDesc(0);
    for (const wchar_t* name : {L"Rock #0", L"Rock #1"}) {
        auto* item = new Zelta::SceneItem();
        item->m_Name = name;
        item->m_Kind = 2;
        scene.items.push_back(item);
    }
    InstancesPageState state = ReadInstancesPage();
    EXPECT_EQ(state.items, (std::vector<std::wstring>{L"Rock #0", L"Rock #1", L"<None Selected>"}));
    EXPECT_EQ(state.selected, 2);
    EXPECT_FALSE(state.itemControls);

    scene.selectedItem = 1;
    Zelta::SceneItem& item = *scene.items[1];
    item.m_Position = Zelta::Vec3(12.25f, -3, 0);
    item.m_Scale = Zelta::Vec3(0.001f, 1, 2.5f);
    item.m_Rotation = Zelta::Vec3(1.5707963f, 0, 0);
    state = ReadInstancesPage();
    EXPECT_EQ(state.selected, 1);
    ASSERT_TRUE(state.itemControls);
    EXPECT_FALSE(state.aiList) << "no AI process in the scene";
    EXPECT_EQ(state.fields[0], L" 12.2");
    EXPECT_EQ(state.fields[3], L"0.1");
    EXPECT_EQ(state.fields[5], L"250.0");
    EXPECT_EQ(state.fields[6], L"90.0");
    EXPECT_EQ(state.trait, 2);
}

}  // namespace
