// The scenery builder on the started editor game: its shapes committed into compound meshes,
// its operations on its own objects and on the selected parts, the clipboard, the model-file
// shape, the part deletion and the preview picture, over the engine on the off-screen device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/DescNode.h"
#include "engine/core/Element.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Node.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshData.h"
#include "engine/physics/Physics.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/ElementObject.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/core/DescGame.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/bridge/LightToolState.h"
#include "game/editing/SceneItemSelection.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/Surface.h"
#include "sys/os/Result.h"
#include "sys/os/BinaryWriter.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/Text.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ScriptedFrames.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::Vec3;
using Zelta::Vec4;
using Root = Zelta::testing::Root;

class SceneryBuilderWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(Scene(), nullptr);
        builder = std::make_unique<zeSceneryBuilder>();
        editor.builderTools = builder.get();
        service = std::make_unique<spies::ScopedService<zeIEditorServices>>(&editor);
        builder->InitDialog();
        // Two materials at least, the second differing from the first.
        while (Scene()->materials.size() < 2) {
            auto* material = new Zelta::MaterialDescriptionRecord();
            material->m_Name = L"Builder Test Material " + std::to_wstring(Scene()->materials.size());
            material->m_Kind = 20 + static_cast<std::int32_t>(Scene()->materials.size());
            Scene()->materials.push_back(material);
        }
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
    Zelta::CompoundMeshRecord& NewCompound() {
        builder->AddSceneryObject(0);
        return *Scene()->compoundMeshes.back();
    }
    Zelta::MeshDesc& Desc(std::int32_t index) { return *Scene()->meshDescs[static_cast<std::size_t>(index)]; }
    // Places the current list's objects at `at` and commits them.
    void CommitAt(const Vec3& at) {
        State().m_Position = State().m_PositionRef = at;
        builder->CommitObjects();
    }
    static Zelta::zeIElement* Element(Zelta::zeIInstance* instance, int k = 0) {
        return instance->GetGroup(0)->GetElement(k);
    }
    static std::wstring PartFileOf(const EditorInstanceRecord& r) {
        auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(r.m_pMesh);
        auto* data =
            mesh ? dynamic_cast<Zelta::Mesh::zeIStaticMeshData*>(mesh->GetMeshGroup(0)->GetMeshData()) : nullptr;
        const std::wstring* name = data ? data->GetPartFileName(0) : nullptr;
        return name ? *name : std::wstring();
    }
    // Selects every part of the description alone.
    void SelectOnly(std::int32_t index) {
        for (Zelta::MeshDesc* desc : Scene()->meshDescs)
            if (desc) {
                desc->m_Selected = 0;
                for (auto& part : desc->m_PartList) part->m_Selected = 0;
            }
        Desc(index).m_Selected = 1;
        for (auto& part : Desc(index).m_PartList) part->m_Selected = 1;
    }

    std::unique_ptr<zeSceneryBuilder> builder;
    spies::EditorServicesSpy editor;
    std::unique_ptr<spies::ScopedService<zeIEditorServices>> service;
};

constexpr float kDeg = zeSceneryBuilder::kDegreesPerRadian;

// No current compound mesh: a commit makes nothing. The first Square founds the root: one
// description named like the compound mesh, one part at the origin turned by the builder's
// rotation in degrees, an item of kind 3 at the builder position named "<name> #<count>",
// selected. The same material again appends a part offset from the root item; another material
// makes the first child, linked both ways; each commit has its own link identifier.
TEST_F(SceneryBuilderWorld, CommitsFoundAppendAndBranch) {
    const std::size_t descs = Scene()->meshDescs.size(), items = Scene()->items.size();
    State().m_Mode = BuilderState::kPlace;
    builder->CommitObjects();
    EXPECT_EQ(Scene()->meshDescs.size(), descs);

    Zelta::CompoundMeshRecord& compound = NewCompound();
    EXPECT_EQ(compound.m_Name, L"Scenery # 1");
    State().m_Rotation = Vec3(0.5f, 0.0f, 0.25f);
    CommitAt(Vec3(30, 5, 40));
    ASSERT_EQ(Scene()->meshDescs.size(), descs + 1);
    const auto root = static_cast<std::int32_t>(descs);
    Zelta::MeshDesc& desc = Desc(root);
    EXPECT_EQ(desc.m_Name, L"Scenery # 1");
    ASSERT_EQ(desc.GetPartCount(), 1);
    EXPECT_EQ(desc.m_PartList[0]->m_Offset, Vec3(0, 0, 0));
    EXPECT_EQ(desc.m_PartList[0]->m_Rotation, Vec3(0.5f * kDeg, 0.0f, 0.25f * kDeg));
    EXPECT_EQ(desc.m_PartList[0]->m_LinkId, 1);
    EXPECT_EQ(sys::os::AsciiLower(desc.m_PartList[0]->m_FilePath), L"models\\primitives\\box.x");
    ASSERT_EQ(Scene()->items.size(), items + 1);
    const Zelta::SceneItem& item = *Scene()->items.back();
    EXPECT_EQ(item.m_Kind, 3);
    EXPECT_EQ(item.m_Position, Vec3(30, 5, 40));
    EXPECT_EQ(item.m_Name, L"Scenery # 1 #" + std::to_wstring(items));
    EXPECT_EQ(item.Selected(), 1);
    EXPECT_EQ(Scene()->selectedItem, static_cast<std::int32_t>(items));
    ASSERT_NE(desc.m_Mesh, nullptr);
    ASSERT_EQ(compound.m_Members.size(), 1u);
    EXPECT_EQ(compound.m_Members[0].meshDescIndex, root);

    CommitAt(Vec3(33, 6, 38));
    ASSERT_EQ(desc.GetPartCount(), 2);
    EXPECT_EQ(desc.m_PartList[1]->m_Offset, Vec3(3, 1, -2));
    EXPECT_EQ(desc.m_PartList[1]->m_LinkId, 2);
    EXPECT_EQ(Scene()->items.size(), items + 1);
    ASSERT_NE(desc.m_Mesh, nullptr) << "the root is built again";
    ASSERT_NE(item.m_Objects->m_Instance, nullptr);
    EXPECT_EQ(item.m_Objects->m_Instance->GetGroup(0)->GetElementCount(), 2);

    for (EditorInstanceRecord& r : List(BuilderState::kSquare)) r.m_MaterialIndex = 1;
    CommitAt(Vec3(40, 5, 40));
    ASSERT_EQ(Scene()->meshDescs.size(), descs + 2);
    Zelta::MeshDesc& child = Desc(root + 1);
    EXPECT_EQ(child.m_Name, L"Scenery # 1 Child # 1");
    EXPECT_EQ(child.m_ParentIndex, root);
    EXPECT_EQ(desc.m_ChildList, std::vector<std::int32_t>{root + 1});
    EXPECT_EQ(child.m_PartList[0]->m_Offset, Vec3(10, 0, 0));
    EXPECT_EQ(child.m_MaterialName, Scene()->materials[1]->m_Name);
    EXPECT_EQ(child.FirstPass()->m_Kind, Scene()->materials[1]->m_Kind);
    ASSERT_EQ(compound.m_Members.size(), 2u);
    EXPECT_EQ(compound.m_Members[1].materialIndex, 1);
    EXPECT_EQ(compound.m_LinkCounter, 3);
    EXPECT_EQ(State().m_SelectedMesh, root + 1);
    EXPECT_EQ(State().m_SelectedPart, 0);
    EXPECT_EQ(State().m_Mode, BuilderState::kPlace) << "mode 1 keeps adding";
    EXPECT_TRUE(sink.Texts().empty()) << sys::os::WideToUtf8(sink.Texts().empty() ? L"" : sink.Texts().front());
}

// A name taken in other letters gives "%s # 1"; a commit in mode 2 turns to part editing.
TEST_F(SceneryBuilderWorld, ClashingNamesAndModeTwo) {
    static const ShaderPresetTable presets;
    ASSERT_EQ(AddMeshDescription(presets, 0, L"SCENERY # 1", -1, -1, -1, -1, L"Models\\Primitives\\Box.x"), 0);
    NewCompound();
    State().m_Mode = BuilderState::kPlaceThenEdit;
    CommitAt(Vec3(0, 0, 0));
    EXPECT_EQ(Scene()->meshDescs.back()->m_Name, L"Scenery # 1 # 1");
    EXPECT_EQ(State().m_Mode, BuilderState::kEditParts);
}

// The part copy: every record duplicated, the geometry its own and, for a static mesh, in the
// part's own coordinates (what the mesh data took off added back).
TEST_F(SceneryBuilderWorld, PartCopiesOwnTheirRecordsAndGeometry) {
    for (const std::int32_t kind : {Zelta::MeshDesc::kStaticMesh, Zelta::MeshDesc::kBillboard}) {
        SCOPED_TRACE(kind);
        auto source = std::make_unique<Zelta::MeshDesc>();
        source->m_Kind = kind;
        Zelta::MeshPart& part = source->AddPart();
        part.m_LightList.push_back(std::make_unique<Zelta::zeSceneLight>());
        part.m_LightList[0]->name = L"Lamp";
        part.m_JointList.push_back(std::make_unique<Zelta::PhysicsJoint>());
        part.m_ValueList = {7, 8};
        part.m_Levels[0].vertices.resize(3);
        part.m_Levels[0].vertices[1].position = {1, 2, 3};
        part.m_Levels[0].indices = {0, 1, 2};
        part.m_Levels[0].centredBy = {10, 20, 30};
        Zelta::MeshPart copy;
        EXPECT_EQ(CopyMeshPartWithGeometry(copy, *source, 0, part), 1);
        ASSERT_EQ(copy.m_LightList.size(), 1u);
        EXPECT_NE(copy.m_LightList[0].get(), part.m_LightList[0].get());
        EXPECT_NE(copy.m_JointList[0].get(), part.m_JointList[0].get());
        EXPECT_EQ(copy.m_ValueList, part.m_ValueList);
        EXPECT_NE(copy.m_Levels[0].vertices.data(), part.m_Levels[0].vertices.data());
        const Vec3 shift = kind == Zelta::MeshDesc::kStaticMesh ? Vec3(10, 20, 30) : Vec3(0, 0, 0);
        EXPECT_EQ(copy.m_Levels[0].vertices[1].position, Vec3(1, 2, 3) + shift);
        EXPECT_TRUE(copy.m_Levels[1].vertices.empty());
        source.reset();
        EXPECT_EQ(copy.m_LightList[0]->name, L"Lamp") << "the copy outlives its source";
    }
}

// A new scene gives the shapes material 0 and grey and makes list 0 current without a compound
// mesh; closing it frees the clipboard and empties lists 6 and 9.
TEST_F(SceneryBuilderWorld, ResetAndClear) {
    NewCompound();
    CommitAt(Vec3(0, 0, 0));
    SelectOnly(static_cast<std::int32_t>(Scene()->meshDescs.size()) - 1);
    builder->CopySelectedParts();
    ASSERT_EQ(List(BuilderState::kClipboard).size(), 1u);
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    ASSERT_NE(meshes->FindStaticMesh(L"Clipboard 0"), nullptr);
    List(BuilderState::kLoadedObjects).push_back(List(BuilderState::kSquare)[0]);
    List(BuilderState::kLoadedObjects)[0].m_pInstance = nullptr;
    List(BuilderState::kLoadedObjects)[0].m_pInstance2 = nullptr;
    builder->ClearObjects();
    EXPECT_TRUE(List(BuilderState::kClipboard).empty());
    EXPECT_TRUE(List(BuilderState::kLoadedObjects).empty());
    EXPECT_EQ(meshes->FindStaticMesh(L"Clipboard 0"), nullptr);

    State().m_CurrentList = BuilderState::kCone;
    for (auto& list : State().m_ObjectLists)
        for (EditorInstanceRecord& r : list) {
            r.m_MaterialIndex = 1;
            Element(r.m_pInstance2)->SetColour(1, 0, 0, 1);
        }
    builder->ResetObjects();
    EXPECT_EQ(Scene()->currentCompoundMesh, -1);
    EXPECT_EQ(State().m_CurrentList, BuilderState::kSquare);
    EXPECT_EQ(State().m_MaterialIndex, 0);
    for (std::int32_t l = 0; l < BuilderState::kListCount; ++l)
        for (EditorInstanceRecord& r : List(l)) {
            SCOPED_TRACE(l);
            EXPECT_EQ(r.m_MaterialIndex, 0);
            EXPECT_EQ(*Element(r.m_pInstance2)->GetColour(), Vec4(0.5f, 0.5f, 0.5f, 1.0f));
            EXPECT_EQ(*Element(r.m_pInstance)->GetColour(), Vec4(0.5f, 0.5f, 0.5f, 1.0f));
        }
    EXPECT_EQ(State().m_Scale, List(BuilderState::kSquare)[0].m_Scale);
}

// Placing (modes 1 and 2) a position change leaves the records' positions, the other changes add;
// on selected parts (modes 0 and 3) a 0.5 rad turn adds 28.64788818359375 degrees and the items'
// elements take it back in radians, the offset and scale adding too.
TEST_F(SceneryBuilderWorld, TransformsGoToRecordsOrSelectedParts) {
    NewCompound();
    State().m_Mode = BuilderState::kPlace;
    EditorInstanceRecord& square = List(BuilderState::kSquare)[0];
    const Vec3 position = square.m_Position, rotation = square.m_Rotation, scale = square.m_Scale;
    BuilderState previous = State();
    State().m_Position = State().m_Position + Vec3(5, 0, 0);
    State().m_Rotation = State().m_Rotation + Vec3(0.25f, 0, 0);
    State().m_Scale = State().m_Scale + Vec3(1, 2, 3);
    State().m_TextureScale[0] += 1.0f;
    EXPECT_EQ(builder->ApplyTransform(previous), 1);
    EXPECT_EQ(square.m_Position, position);
    EXPECT_EQ(square.m_Rotation, rotation + Vec3(0.25f, 0, 0));
    EXPECT_EQ(square.m_Scale, scale + Vec3(1, 2, 3));
    EXPECT_EQ(square.m_TextureScale[0], 2.0f);

    State().m_Rotation = Vec3(0, 0, 0);
    CommitAt(Vec3(0, 0, 0));
    const auto root = static_cast<std::int32_t>(Scene()->meshDescs.size()) - 1;
    SelectOnly(root);
    Zelta::MeshPart& part = *Desc(root).m_PartList[0];
    const Vec3 offset = part.m_Offset, partScale = part.m_Scale;
    for (const std::int32_t mode : {BuilderState::kWorld, BuilderState::kEditParts}) {
        SCOPED_TRACE(mode);
        State().m_Mode = mode;
        const Vec3 before = part.m_Rotation;
        previous = State();
        State().m_Rotation.x += 0.5f;
        builder->ApplyTransform(previous);
        EXPECT_FLOAT_EQ(part.m_Rotation.x - before.x, 28.64788818359375f);
        Zelta::zeIElement* element = Element(Scene()->items.back()->m_Objects->m_Instance);
        EXPECT_FLOAT_EQ(element->GetPivotRotation()->x, part.m_Rotation.x / 57.2957763671875f);
    }
    previous = State();
    State().m_Position = State().m_Position + Vec3(1, 2, 3);
    State().m_Scale = State().m_Scale + Vec3(1, 1, 1);
    builder->ApplyTransform(previous);
    EXPECT_EQ(part.m_Offset, offset + Vec3(1, 2, 3));
    EXPECT_EQ(part.m_Scale, partScale + Vec3(1, 1, 1));
    EXPECT_EQ(*Element(Scene()->items.back()->m_Objects->m_Instance)->GetPivotOffset(), part.m_Offset);
}

// The type goes to the placing records, or to the selected descriptions (one without parts too)
// and their selected parts. Colour: a cancelled dialog changes nothing; mode 3 colours the
// directly selected parts only, mode 0 the link members too. The material: every object, the
// clipboard's too, white; an index outside the list only refreshes.
TEST_F(SceneryBuilderWorld, TypesColoursAndMaterials) {
    NewCompound();
    State().m_Mode = BuilderState::kPlace;
    CommitAt(Vec3(0, 0, 0));
    CommitAt(Vec3(2, 0, 0));
    const auto root = static_cast<std::int32_t>(Scene()->meshDescs.size()) - 1;
    static const ShaderPresetTable presets;
    ASSERT_EQ(AddMeshDescription(presets, 0, L"Empty", -1, -1, -1, -1, L"x"), 0);
    const auto empty = root + 1;
    Desc(empty).m_PartList.clear();
    Scene()->compoundMeshes.back()->m_Members.push_back({5, empty});
    SelectOnly(root);
    Desc(empty).m_Selected = 1;
    Desc(root).m_PartList[1]->m_LinkMark = Zelta::MeshPart::kLinkGroupMark;

    State().m_Mode = BuilderState::kWorld;
    State().m_ObjectType = 1;
    State().m_PartType = 4;
    builder->ApplyPartType();
    EXPECT_EQ(Desc(empty).m_Usage, 1);
    EXPECT_EQ(Desc(root).m_Usage, 1);
    EXPECT_EQ(Desc(root).m_PartList[1]->m_PartType, 4);
    State().m_Mode = BuilderState::kPlace;
    State().m_PartType = 6;
    builder->ApplyPartType();
    EXPECT_EQ(List(BuilderState::kSquare)[0].m_PartType, 6);
    EXPECT_EQ(Desc(root).m_PartList[1]->m_PartType, 4);

    Zelta::MeshPart& direct = *Desc(root).m_PartList[0];
    Zelta::MeshPart& linked = *Desc(root).m_PartList[1];
    const Vec4 was = direct.m_Colour;
    sink.colourAnswers = {std::nullopt};
    State().m_Mode = BuilderState::kEditParts;
    builder->PickColor();
    EXPECT_EQ(direct.m_Colour, was);
    sink.colourAnswers = {sys::os::Colour{255, 0, 51}, sys::os::Colour{0, 255, 0}};
    builder->PickColor();
    EXPECT_EQ(direct.m_Colour, Vec4(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(linked.m_Colour, was);
    EXPECT_EQ(*Element(Scene()->items.back()->m_Objects->m_Instance, 0)->GetColour(), direct.m_Colour);
    State().m_Mode = BuilderState::kWorld;
    builder->PickColor();
    EXPECT_EQ(direct.m_Colour, Vec4(0, 1, 0, 1));
    EXPECT_EQ(linked.m_Colour, Vec4(0, 1, 0, 1));

    builder->CopySelectedParts();
    ASSERT_FALSE(List(BuilderState::kClipboard).empty());
    State().m_MaterialIndex = 1;
    builder->ApplySelectedMaterial();
    for (std::int32_t l = 0; l < BuilderState::kListCount; ++l)
        for (EditorInstanceRecord& r : List(l)) {
            SCOPED_TRACE(l);
            EXPECT_EQ(r.m_MaterialIndex, 1);
            EXPECT_EQ(*Element(r.m_pInstance2)->GetColour(), Vec4(1, 1, 1, 1));
        }
    EXPECT_EQ(linked.m_Colour, Vec4(1, 1, 1, 1)) << "the clipboard's source part follows";
    State().m_MaterialIndex = static_cast<std::int32_t>(Scene()->materials.size());
    builder->ApplySelectedMaterial();
    EXPECT_EQ(List(BuilderState::kSquare)[0].m_MaterialIndex, 1);
}

// A shape differing only in case leaves the part's file (lower-cased) and the compound mesh as
// they were; another shape replaces the file and rebuilds the compound mesh.
TEST_F(SceneryBuilderWorld, ShapeChangesReplaceSelectedPartFiles) {
    NewCompound();
    State().m_Mode = BuilderState::kPlace;
    CommitAt(Vec3(0, 0, 0));
    const auto root = static_cast<std::int32_t>(Scene()->meshDescs.size()) - 1;
    SelectOnly(root);
    Zelta::MeshPart& part = *Desc(root).m_PartList[0];
    part.m_FilePath = L"MODELS\\Primitives\\BOX.X";
    State().m_Mode = BuilderState::kEditParts;
    Zelta::zeIInstance* shown = Scene()->items.back()->m_Objects->m_Instance;
    builder->SelectShape(BuilderState::kSquare);
    EXPECT_EQ(part.m_FilePath, L"models\\primitives\\box.x");
    EXPECT_EQ(Scene()->items.back()->m_Objects->m_Instance, shown) << "not rebuilt";
    State().m_Mode = BuilderState::kEditParts;
    builder->SelectShape(BuilderState::kCone);
    EXPECT_EQ(part.m_FilePath, L"models\\primitives\\cone.x");
    ASSERT_NE(Desc(root).m_Mesh, nullptr);
    ASSERT_NE(Scene()->items.back()->m_Objects->m_Instance, nullptr);
    EXPECT_EQ(State().m_Mode, BuilderState::kPlace);
}

// Copying: nothing selected keeps the clipboard; one record per description with exactly its
// selected parts; the group stands on its lowest point around the grid point nearest its centre;
// a second copy frees the first; a paste matches members by material and survives the source's
// deletion.
TEST_F(SceneryBuilderWorld, CopyAndPaste) {
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    NewCompound();
    State().m_Mode = BuilderState::kPlace;
    State().m_Scale = Vec3(1, 1, 1);
    for (EditorInstanceRecord& r : List(BuilderState::kSquare)) r.m_Scale = Vec3(1, 1, 1);
    CommitAt(Vec3(0, 0, 0));
    CommitAt(Vec3(4, 0, 0));
    for (EditorInstanceRecord& r : List(BuilderState::kSquare)) r.m_MaterialIndex = 1;
    CommitAt(Vec3(8, 0, 0));
    const auto root = static_cast<std::int32_t>(Scene()->meshDescs.size()) - 2, child = root + 1;
    for (Zelta::MeshDesc* desc : Scene()->meshDescs) {
        desc->m_Selected = 0;
        for (auto& part : desc->m_PartList) part->m_Selected = 0;
    }
    State().m_Mode = BuilderState::kWorld;
    builder->CopySelectedParts();
    EXPECT_TRUE(List(BuilderState::kClipboard).empty());

    // The root's two unit boxes moved: the first alone is centred at x 12.5, z -15.
    builder->ReleaseMeshDescriptionObjects(root);
    Desc(root).m_PartList[0]->m_Offset = Vec3(12.5f, 2.5f, -15.0f);
    Desc(root).m_PartList[1]->m_Offset = Vec3(13.5f, 2.5f, -15.0f);
    builder->RecreateMeshDescriptionObjects(root);
    SelectOnly(root);
    Desc(child).m_Selected = 1;
    Desc(child).m_PartList[0]->m_Selected = 1;
    Desc(root).m_PartList[1]->m_Selected = 0;
    builder->CopySelectedParts();
    ASSERT_EQ(List(BuilderState::kClipboard).size(), 2u);
    EXPECT_EQ(List(BuilderState::kClipboard)[0].m_SourceDesc->GetPartCount(), 1);
    EXPECT_EQ(List(BuilderState::kClipboard)[0].m_MaterialIndex, 0);
    EXPECT_EQ(List(BuilderState::kClipboard)[1].m_MaterialIndex, 1);
    EXPECT_NE(meshes->FindStaticMesh(L"Clipboard 0"), nullptr);
    EXPECT_NE(meshes->FindStaticMesh(L"Clipboard 1"), nullptr) << "every clipboard mesh named apart";

    // Only the first part: centre (12.5, -15) snaps to (10, -20), lowest at 2.
    SelectOnly(root);
    Desc(root).m_PartList[1]->m_Selected = 0;
    builder->CopySelectedParts();
    ASSERT_EQ(List(BuilderState::kClipboard).size(), 1u);
    EXPECT_EQ(meshes->FindStaticMesh(L"Clipboard 0"), nullptr) << "the old clipboard went first";
    EditorInstanceRecord& copy = List(BuilderState::kClipboard)[0];
    // A fresh instance of the clipboard mesh shows where the copy stood before the shift.
    Zelta::zeIInstance* fresh = copy.m_pMesh->CreateInstance(L"Fresh", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 0, 0), 0);
    ASSERT_NE(fresh, nullptr);
    fresh->UpdateTransform();
    Element(fresh)->UpdateBoundingBox();
    const Vec3 base = *Element(fresh)->GetPivotOffset();
    const float lowest = Element(fresh)->GetWorldBoundingBox()->min.y;
    const Vec3 shifted = *Element(copy.m_pInstance2)->GetPivotOffset();
    EXPECT_FLOAT_EQ(shifted.x - base.x, -10.0f);
    EXPECT_FLOAT_EQ(shifted.z - base.z, 20.0f);
    EXPECT_FLOAT_EQ(shifted.y - base.y, -lowest);
    copy.m_pMesh->DeleteInstance(fresh);
    EXPECT_EQ(*Element(copy.m_pInstance2)->GetPivotOffset(), *Element(copy.m_pInstance)->GetPivotOffset());

    // A paste matches the member of its material: the root.
    const std::int32_t parts = Desc(root).GetPartCount();
    State().m_Mode = BuilderState::kPlace;
    builder->SelectShape(BuilderState::kClipboard);
    EXPECT_EQ(State().m_CurrentList, BuilderState::kClipboard);
    CommitAt(Vec3(100, 0, 100));
    ASSERT_EQ(Desc(root).GetPartCount(), parts + 1);
    EXPECT_FLOAT_EQ(Desc(root).m_PartList.back()->m_Offset.x, Desc(root).m_PartList[0]->m_Offset.x - 10.0f + 100.0f);

    // The child copied, then deleted: the clipboard keeps what the paste needs.
    SelectOnly(child);
    State().m_Mode = BuilderState::kWorld;
    builder->CopySelectedParts();
    ASSERT_EQ(List(BuilderState::kClipboard).size(), 1u);
    ASSERT_EQ(DeleteMesh(&Desc(child), 1, 0), S_OK);
    EXPECT_EQ(List(BuilderState::kClipboard)[0].m_SourcePart, nullptr) << "the deleted part is forgotten";
    builder->RecreateMeshDescriptionObjects(root);
    const std::size_t descs = Scene()->meshDescs.size();
    State().m_Mode = BuilderState::kPlace;
    builder->SelectShape(BuilderState::kClipboard);
    CommitAt(Vec3(50, 0, 50));
    ASSERT_EQ(Scene()->meshDescs.size(), descs + 1);
    EXPECT_EQ(Scene()->meshDescs.back()->m_Name, L"Scenery # 1 Child # 2");
    EXPECT_EQ(Scene()->meshDescs.back()->m_ParentIndex, root);
    EXPECT_EQ(Scene()->meshDescs.back()->m_MaterialName, Scene()->materials[1]->m_Name);
}

// Part deletion through the view's Delete step, once per press: with every part of a child
// selected the first press leaves one, holding the key does nothing more; a further press removes
// the child whole, renumbering the members; the parent's last part stays, with one message.
TEST_F(SceneryBuilderWorld, PartDeletionActsOncePerPress) {
    NewCompound();
    State().m_Mode = BuilderState::kPlace;
    CommitAt(Vec3(0, 0, 0));
    for (EditorInstanceRecord& r : List(BuilderState::kSquare)) r.m_MaterialIndex = 1;
    CommitAt(Vec3(2, 0, 0));
    CommitAt(Vec3(4, 0, 0));
    CommitAt(Vec3(6, 0, 0));
    Zelta::CompoundMeshRecord& compound = *Scene()->compoundMeshes.back();
    const auto root = compound.m_Members[0].meshDescIndex, child = compound.m_Members[1].meshDescIndex;
    ASSERT_EQ(Desc(child).GetPartCount(), 3);
    SelectOnly(child);
    State().m_Mode = BuilderState::kEditParts;
    editor.builderPaneVisible = true;
    viewtest::ScriptedFrames frames;
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    zeGameInspector inspect(*game);
    inspect.EditingEnabled() = 1;
    inspect.EditingBlocked() = 0;
    auto frame = [&](bool down) {
        if (down)
            frames.Frame(0.5f, 0.5f, false, {sys::input::VK_DELETE});
        else
            frames.Frame(0.5f, 0.5f, false);
        game->UpdateCoasterEditing();
    };
    frame(true);
    EXPECT_EQ(Desc(child).GetPartCount(), 1);
    frame(true);
    frame(true);
    EXPECT_EQ(Desc(child).GetPartCount(), 1) << "held: nothing more";
    const std::size_t descs = Scene()->meshDescs.size();
    frame(false);
    frame(true);
    EXPECT_EQ(Scene()->meshDescs.size(), descs - 1);
    ASSERT_EQ(compound.m_Members.size(), 1u);
    EXPECT_EQ(Desc(compound.m_Members[0].meshDescIndex).m_Name, L"Scenery # 1");
    EXPECT_TRUE(Desc(root).m_ChildList.empty());
    ASSERT_NE(Scene()->items.back()->m_Objects->m_Instance, nullptr);

    SelectOnly(root);
    sink.Clear();
    frame(false);
    frame(true);
    frame(true);
    EXPECT_EQ(Desc(root).GetPartCount(), 1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, L"Delete Objects");
}

// The preview: the fit takes the widest of 32 directions (a box whose widest turn is 10 across and
// 4 high gives 1.3 x 7.5, one 10 high and narrow 13), the same while turning; the camera stands at
// (0, mid-height, -200); 64 calls make a turn; an empty list is black; what the picture borrowed
// goes back; F7 writes "ImposterTest_0.dds" (194 x 170, A8R8G8B8).
TEST_F(SceneryBuilderWorld, PreviewFitsTurnsAndRestores) {
    // The picture is drawn while placing, when the current list's objects show.
    builder->SelectShape(BuilderState::kSquare);
    ASSERT_EQ(State().m_Mode, BuilderState::kPlace);
    Zelta::zeIInstance* preview = List(BuilderState::kSquare)[0].m_pInstance;
    for (const auto& [scale, expected] :
         {std::pair{Vec3(7.0710678f, 4, 7.0710678f), 9.75f}, std::pair{Vec3(2, 10, 2), 13.0f}}) {
        preview->SetScale(scale.x, scale.y, scale.z);
        preview->UpdateTransform();
        float low = 0, high = 0;
        const float fitted = builder->FitPreview(low, high);
        EXPECT_NEAR(fitted, expected, 1e-2f);
        preview->SetDirection(0.6f, 0.0f, 0.8f);
        EXPECT_NEAR(builder->FitPreview(low, high), expected, 1e-2f) << "the same while turning";
        EXPECT_NEAR(high - low, scale.y, 1e-3f);
        // A tilted object is fitted upright, to the same value, and left upright facing +z.
        preview->SetUp(0.6f, 0.8f, 0.0f);
        EXPECT_EQ(builder->FitPreview(low, high), fitted);
        EXPECT_EQ(*preview->GetDirection(), Vec3(0, 0, 1));
        EXPECT_EQ(*preview->GetUp(), Vec3(0, 1, 0));
    }

    sys::gfx::IDevice* device = Zelta::GetZeltaPlatform()->GetDevice();
    sys::gfx::ISurface* target = nullptr;
    device->GetRenderTarget(0, &target);
    Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    const Zelta::Vec4 light = *Zelta::RenderState::zeRenderStateManager::GetInstance()->GetLightDirection();
    device->SetRenderState(sys::gfx::D3DRS_FOGENABLE, 1);
    const float step = builder->GetPreviewStep();
    for (int i = 0; i < 64; ++i) ASSERT_EQ(builder->UpdatePreview(), 1);
    EXPECT_EQ(builder->GetPreviewStep(), step);
    sys::gfx::ISurface* after = nullptr;
    device->GetRenderTarget(0, &after);
    EXPECT_EQ(after, target);
    sys::gfx::SafeRelease(after);
    sys::gfx::SafeRelease(target);
    std::uint32_t fog = 0;
    device->GetRenderState(sys::gfx::D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, 1u);
    EXPECT_EQ(Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), camera);
    EXPECT_EQ(*Zelta::RenderState::zeRenderStateManager::GetInstance()->GetLightDirection(), light);
    EXPECT_EQ(builder->GetPreviewCamera()->GetPosition().z, -200.0f);

    // Something shows in the middle, black at the corners.
    const auto& pixels = builder->GetPreviewPixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(194 * 170));
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0u);
    EXPECT_NE(pixels[85 * 194 + 97] & 0xFFFFFFu, 0u);

    List(BuilderState::kTorus).clear();
    State().m_CurrentList = BuilderState::kTorus;
    builder->SetSaveKeyDown(true);
    std::filesystem::remove("ImposterTest_0.dds");
    EXPECT_EQ(builder->UpdatePreview(), 1);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFFu) == 0; }));
    std::ifstream file("ImposterTest_0.dds", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    sys::gfx::ImageInfo info;
    ASSERT_TRUE(sys::gfx::DdsCodec::ReadInfo(bytes, info));
    EXPECT_EQ(info.width, 194u);
    EXPECT_EQ(info.height, 170u);
    EXPECT_EQ(info.format, sys::gfx::D3DFMT_A8R8G8B8);
    file.close();
    std::filesystem::remove("ImposterTest_0.dds");
}

// The File shape: a chosen file's folder is remembered and its model replaces the object,
// which keeps its transform and shows the builder's material; cancelling keeps it; a file that
// reads as no model keeps it too, reported once.
TEST_F(SceneryBuilderWorld, FileShapeChoosesAndKeeps) {
    const std::filesystem::path data = std::filesystem::current_path();
    const std::wstring sphere = (data / "Models" / "Primitives" / "Sphere.x").wstring();
    std::filesystem::create_directories("BuilderTestModels");
    { std::ofstream("BuilderTestModels/bad.x") << "not a model"; }
    EditorInstanceRecord& file = List(BuilderState::kFile)[0];
    file.m_Position = Vec3(1, 2, 3);
    sink.fileAnswers = {sphere, std::nullopt};
    builder->SelectShape(BuilderState::kFile);
    ASSERT_EQ(sink.fileRequests.size(), 1u);
    EXPECT_EQ(sink.fileRequests[0].title, L"Open Mesh File");
    EXPECT_EQ(sink.fileRequests[0].filterPattern, L"*.x;*.stm");
    EXPECT_EQ(g_LastModelFolder, sphere.substr(0, sphere.find_last_of(L"/\\")));
    Zelta::zeIEntity* chosen = file.m_pMesh;
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(PartFileOf(file), sphere);
    EXPECT_EQ(file.m_Position, Vec3(1, 2, 3));
    EXPECT_EQ(State().m_Position, Vec3(1, 2, 3));
    EXPECT_EQ(State().m_Mode, BuilderState::kPlace);

    builder->SelectShape(BuilderState::kFile);
    EXPECT_EQ(sink.fileRequests.back().folder, g_LastModelFolder);
    EXPECT_EQ(file.m_pMesh, chosen);
    sink.Clear();
    sink.fileAnswers = {(data / "BuilderTestModels" / "bad.x").wstring()};
    builder->SelectShape(BuilderState::kFile);
    EXPECT_EQ(file.m_pMesh, chosen);
    EXPECT_EQ(PartFileOf(file), sphere);
    ASSERT_EQ(sink.Texts().size(), 1u) << "the mesh loader's report, once";
    EXPECT_NE(sink.Texts()[0].find(L"bad.x"), std::wstring::npos);
    std::filesystem::remove_all("BuilderTestModels");
}

// Frames over the real view editing: hovering puts the builder's objects on the ground under the
// cursor; a press and release with less than 0.002 of travel commits them there; a longer drag
// scales them (never outside 0.1 .. 1000) and, released, puts the cursor back where it started.
TEST_F(SceneryBuilderWorld, FramesPlaceDragAndCommit) {
    viewtest::ScriptedFrames frames;
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    g_MouseOutsideView = 0;
    Zelta::zeICamera* camera = game->GetEditorCamera();
    ASSERT_NE(camera, nullptr);
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    Zelta::GetZelta()->SetFrameFactor(1.0f);
    camera->SetPosition(40.0f, 1000.0f, 60.0f);
    Vec3 angles(0.0f, 3.14159265f / 2.0f, 0.0f);
    camera->SetRotation(&angles);
    NewCompound();
    builder->OnBuilderButton(zeSceneryBuilder::kPlaceButton);
    ASSERT_EQ(State().m_Mode, BuilderState::kPlace);
    const std::size_t items = Scene()->items.size();
    auto run = [&](float x, float y, bool left) {
        frames.Frame(x, y, left);
        game->UpdateBuilderPlacement();
    };

    run(0.5f, 0.5f, false);
    const Vec3 ground = State().m_Position;
    EXPECT_NEAR(ground.x, 40.0f, 0.5f);
    EXPECT_NEAR(ground.z, 60.0f, 0.5f);
    EXPECT_NEAR(ground.y, game->TerrainHeightAt(ground), 0.5f);
    EXPECT_EQ(List(BuilderState::kSquare)[0].m_Position, ground) << "the objects follow";
    run(0.5f, 0.5f, true);
    run(0.5f, 0.5015f, true);
    run(0.5f, 0.5015f, false);
    ASSERT_EQ(Scene()->items.size(), items + 1) << "a short drag is a click";
    EXPECT_EQ(Scene()->items.back()->m_Position, ground);
    EXPECT_EQ(Scene()->currentCompoundMesh, static_cast<std::int32_t>(Scene()->compoundMeshes.size()) - 1);
    EXPECT_EQ(zeGameInspector(*game).PlacementHeight(), ground.y) << "the committed height is kept";

    const Vec3 scale = State().m_Scale;
    run(0.5f, 0.5f, false);
    run(0.5f, 0.5f, true);
    run(0.5f, 0.3f, true);
    EXPECT_GT(State().m_Scale.x, scale.x) << "dragging up grows";
    for (int i = 0; i < 40; ++i) run(0.5f, i % 2 ? 0.9f : 0.0f, true);
    for (const float v : {State().m_Scale.x, State().m_Scale.y, State().m_Scale.z}) {
        EXPECT_GE(v, 0.1f);
        EXPECT_LE(v, 1000.0f);
    }
    const std::size_t warps = frames.input.warps.size();
    run(0.5f, 0.9f, false);
    EXPECT_EQ(Scene()->items.size(), items + 1) << "a drag commits nothing";
    EXPECT_EQ(frames.input.warps.size(), warps + 1) << "the cursor goes back";
    g_MouseOutsideView = 0;
}

// A new light's 264 bytes: its name from the light count, rotation, attenuation, type, position,
// the rotation's forward and up, the colour over 255, the attenuation terms (an attenuation of 0
// counts as 0.001 there) and the event switch; the rest zero.
TEST(SceneryBuilderLights, ANewLightsBytesFollowTheTool) {
    LightToolState tool;
    tool.m_LightType = 1;
    tool.m_Position = Vec3(1, 2, 3);
    tool.m_Rotation = Vec3(3.14159265f / 2.0f, 0, 0);
    tool.m_Colour = 0x0033FF;
    tool.m_EnableEvent = 1;
    auto floatAt = [](const std::vector<std::uint8_t>& b, std::size_t at) {
        float f = 0;
        std::memcpy(&f, b.data() + at, 4);
        return f;
    };
    for (const float a : {40.0f, 0.0f}) {
        SCOPED_TRACE(a);
        tool.m_Attenuation = a;
        sys::os::BinaryWriter writer;
        tool.MakeSceneLight(3).Write(writer);
        const std::vector<std::uint8_t>& b = writer.Bytes();
        ASSERT_EQ(b.size(), 264u);
        const char16_t name[] = u"Light #3";
        EXPECT_EQ(std::memcmp(b.data(), name, sizeof name), 0);
        EXPECT_FLOAT_EQ(floatAt(b, 100), 3.14159265f / 2.0f);
        EXPECT_EQ(floatAt(b, 112), a);
        std::int32_t type = 0, enabled = 0;
        std::memcpy(&type, b.data() + 116, 4);
        std::memcpy(&enabled, b.data() + 180, 4);
        EXPECT_EQ(type, 1);
        EXPECT_EQ(enabled, 1);
        EXPECT_EQ(floatAt(b, 120), 1.0f);
        EXPECT_EQ(floatAt(b, 128), 3.0f);
        EXPECT_NEAR(floatAt(b, 132), 1.0f, 1e-6f) << "forward turned a quarter";
        EXPECT_NEAR(floatAt(b, 148), 1.0f, 1e-6f) << "up";
        EXPECT_EQ(floatAt(b, 156), 1.0f);
        EXPECT_EQ(floatAt(b, 160), 0.2f);
        const float used = std::max(a, 0.001f);
        EXPECT_EQ(floatAt(b, 168), 1.0f / used);
        EXPECT_EQ(floatAt(b, 172), 1.0f / (0.5f * used) - 1.0f / used);
        EXPECT_TRUE(std::isfinite(floatAt(b, 168)) && std::isfinite(floatAt(b, 172)));
        EXPECT_EQ(floatAt(b, 176), 0.0f);
        EXPECT_TRUE(std::all_of(b.begin() + 184, b.end(), [](std::uint8_t v) { return v == 0; }));
    }
}

// The light tool wins over the builder while it places: its markers hover 2 above the ground under
// the cursor and a click adds the light to the scene.
class LightTools : public spies::ToolWindowsSpy {
public:
    using spies::ToolWindowsSpy::ToolWindowsSpy;
    LightToolState* GetLightTool() override { return &light; }
    LightToolState light;
};

TEST_F(SceneryBuilderWorld, TheLightToolPlacesLights) {
    std::vector<std::string> log;
    LightTools tools(&log);
    tools.lightToolMode = LightToolState::kPlacing;
    tools.light.m_ToolMode = LightToolState::kPlacing;
    tools.light.m_MarkerGroups.resize(1);
    tools.light.m_MarkerGroups[0].push_back(List(BuilderState::kSphere)[0]);
    tools.light.m_SelectedGroup = 0;
    editor.toolWindows = &tools;
    viewtest::ScriptedFrames frames;
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    g_MouseOutsideView = 0;
    Zelta::zeICamera* camera = game->GetEditorCamera();
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(-30.0f, 1000.0f, 20.0f);
    Vec3 angles(0.0f, 3.14159265f / 2.0f, 0.0f);
    camera->SetRotation(&angles);
    State().m_Mode = BuilderState::kPlace;
    const std::size_t lights = Scene()->lights.size();
    const Vec3 builderAt = State().m_Position;
    for (const bool left : {false, true, false}) {
        frames.Frame(0.5f, 0.5f, left);
        game->UpdateBuilderPlacement();
    }
    const Vec3 at = tools.light.m_Position;
    EXPECT_NEAR(at.x, -30.0f, 0.5f);
    EXPECT_NEAR(at.y, game->TerrainHeightAt(at) + 2.0f, 0.5f);
    EXPECT_EQ(tools.light.m_MarkerGroups[0][0].m_Position, at);
    EXPECT_EQ(State().m_Position, builderAt) << "the builder waits";
    ASSERT_EQ(Scene()->lights.size(), lights + 1);
    EXPECT_EQ(Scene()->lights.back()->name, L"Light #" + std::to_wstring(lights));
    EXPECT_EQ(Scene()->lights.back()->description.offset, at);
    editor.toolWindows = nullptr;
}

// The hover's heights. Ctrl+Shift keeps the last committed height unless the terrain under the
// cursor is higher. With grid snapping, x and z go to multiples of 10; a move within a cell keeps
// the height (whatever it was), a move into a new cell probes the ground again.
TEST_F(SceneryBuilderWorld, HoverHeightsFollowCtrlShiftAndTheGrid) {
    viewtest::ScriptedFrames frames;
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    g_MouseOutsideView = 0;
    Zelta::zeICamera* camera = game->GetEditorCamera();
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(40.0f, 1000.0f, 60.0f);
    Vec3 angles(0.0f, 3.14159265f / 2.0f, 0.0f);
    camera->SetRotation(&angles);
    NewCompound();
    builder->OnBuilderButton(zeSceneryBuilder::kPlaceButton);
    zeGameInspector inspect(*game);
    inspect.SnapToGrid() = 0;
    auto hover = [&](float x, float y, std::initializer_list<int> keys) {
        frames.Frame(x, y, false, keys);
        game->UpdateBuilderPlacement();
    };
    hover(0.5f, 0.5f, {});
    const float ground = State().m_Position.y;
    for (const auto& [committed, expected] :
         {std::pair{ground + 25.0f, ground + 25.0f}, std::pair{ground - 25.0f, ground}}) {
        SCOPED_TRACE(committed - ground);
        inspect.PlacementHeight() = committed;
        hover(0.5f, 0.5f, {sys::input::VK_CONTROL, sys::input::VK_SHIFT});
        EXPECT_EQ(State().m_Position.y, expected);
        EXPECT_EQ(State().m_PositionRef.y, expected);
        EXPECT_EQ(List(BuilderState::kSquare)[0].m_Position.y, expected) << "the objects follow";
    }

    inspect.SnapToGrid() = 1;
    hover(0.49f, 0.5f, {});
    Vec3 last = State().m_Position;
    ASSERT_NEAR(last.y, game->TerrainHeightAt(last), 0.05f) << "over the ground";
    int kept = 0, probed = 0;
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE(i);
        const float marker = 500.0f + static_cast<float>(i);
        State().m_Position.y = marker;
        hover(0.49f + 0.0005f * static_cast<float>(i), 0.5f, {});
        const Vec3 at = State().m_Position;
        EXPECT_EQ(std::fmod(at.x, 10.0f), 0.0f);
        EXPECT_EQ(std::fmod(at.z, 10.0f), 0.0f);
        if (at.x == last.x && at.z == last.z) {
            ++kept;
            EXPECT_EQ(at.y, marker) << "the same cell keeps the height";
        } else {
            ++probed;
            EXPECT_NEAR(at.y, game->TerrainHeightAt(at), 0.05f) << "a new cell probes the ground";
        }
        last = at;
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(probed, 0);
    inspect.SnapToGrid() = 0;
}

// Alt while hovering turns the objects to face the cursor's motion: a heading of pi plus whole
// quarter turns of the view, pitch and roll 0; the latch notes a motion an eighth to a quarter
// turn off the heading it snapped to.
TEST_F(SceneryBuilderWorld, AltHoverTurnsInQuarterTurnsToTheMotion) {
    viewtest::ScriptedFrames frames;
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    g_MouseOutsideView = 0;
    Zelta::zeICamera* camera = game->GetEditorCamera();
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(40.0f, 300.0f, -200.0f);
    Vec3 angles(0.0f, 0.9f, 0.0f);
    camera->SetRotation(&angles);
    ASSERT_NEAR(camera->GetDirection()->x, 0.0f, 1e-5f);
    ASSERT_GT(camera->GetDirection()->z, 0.0f);
    NewCompound();
    builder->OnBuilderButton(zeSceneryBuilder::kPlaceButton);
    zeGameInspector inspect(*game);
    auto hover = [&](float x, float y, std::initializer_list<int> keys) {
        frames.Frame(x, y, false, keys);
        game->UpdateBuilderPlacement();
    };
    constexpr float kPi = 3.14159265f;
    struct Case {
        float dx, dy, heading;
        std::uint8_t latch;
    };
    const Case cases[] = {
        {0.02f, 0.0f, kPi / 2, 0}, {-0.02f, 0.0f, 3 * kPi / 2, 0}, {0.0f, 0.02f, kPi, 0},
        {0.0f, -0.02f, 0.0f, 0},   {0.015f, 0.02f, kPi, 1},        {0.02f, 0.002f, kPi / 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        hover(0.5f, 0.5f, {});
        State().m_Rotation = State().m_RotationRef = Vec3(0.3f, 0.2f, 0.1f);
        hover(0.5f + c.dx, 0.5f + c.dy, {sys::input::VK_MENU});
        EXPECT_NEAR(State().m_Rotation.x, c.heading, 1e-5f);
        EXPECT_EQ(State().m_Rotation.y, 0.0f);
        EXPECT_EQ(State().m_Rotation.z, 0.0f);
        EXPECT_EQ(State().m_RotationRef, State().m_Rotation);
        EXPECT_EQ(inspect.TurnLatch(), c.latch);
        for (const EditorInstanceRecord& r : List(BuilderState::kSquare)) EXPECT_EQ(r.m_Rotation, State().m_Rotation);
    }
    // Without Alt a move turns nothing.
    const Vec3 rotation = State().m_Rotation;
    hover(0.4f, 0.4f, {});
    EXPECT_EQ(State().m_Rotation, rotation);
}

// A drag on the light tool turns (Alt) or scales its markers of the current group by the change
// of the tool's rotation or scale, without the builder's size limits; a click hands the new
// light to the project.
TEST_F(SceneryBuilderWorld, LightDragsTurnAndScaleTheMarkersAndAClickCreatesTheLight) {
    class RecordingProject : public Zelta::Project::zeProject {
    public:
        // Without a project record: only the light hook is used.
        RecordingProject() : zeProject(nullptr) {}
        int CreateLightObject(Zelta::zeIWorld* world, Zelta::SceneRecord* scene, Zelta::zeSceneLight* light,
                              Zelta::SPT::zeIQuadTree* tree) override {
            calls.push_back({world, scene, light, tree});
            return 1;
        }
        struct Call {
            Zelta::zeIWorld* world;
            Zelta::SceneRecord* scene;
            Zelta::zeSceneLight* light;
            Zelta::SPT::zeIQuadTree* tree;
        };
        std::vector<Call> calls;
    };
    std::vector<std::string> log;
    LightTools tools(&log);
    tools.lightToolMode = LightToolState::kPlacing;
    tools.light.m_ToolMode = LightToolState::kPlacing;
    tools.light.m_MarkerGroups.resize(2);
    tools.light.m_MarkerGroups[0].push_back(List(BuilderState::kSphere)[0]);
    tools.light.m_MarkerGroups[1].push_back(List(BuilderState::kCone)[0]);
    tools.light.m_SelectedGroup = 0;
    editor.toolWindows = &tools;
    viewtest::ScriptedFrames frames;
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    g_MouseOutsideView = 0;
    Zelta::zeICamera* camera = game->GetEditorCamera();
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(-30.0f, 1000.0f, 20.0f);
    Vec3 angles(0.0f, 3.14159265f / 2.0f, 0.0f);
    camera->SetRotation(&angles);
    Zelta::GetZelta()->SetFrameFactor(1.0f);
    zeGameInspector inspect(*game);
    inspect.SnapFlags() = {0, 0, 0, 0};
    EditorInstanceRecord& marker = tools.light.m_MarkerGroups[0][0];
    const EditorInstanceRecord other = tools.light.m_MarkerGroups[1][0];
    auto run = [&](float y, bool left, std::initializer_list<int> keys = {}) {
        frames.Frame(0.5f, y, left, keys);
        game->UpdateBuilderPlacement();
    };

    // Turning: the base turns by -0.1 * 40 * dy, wrapped into [0, 2 pi).
    run(0.5f, false);
    tools.light.m_Rotation = tools.light.m_RotationRaw = Vec3(0.1f, 0, 0);
    marker.m_Rotation = Vec3(1.0f, 0, 0);
    run(0.5f, true, {sys::input::VK_MENU});
    run(0.51f, true, {sys::input::VK_MENU});
    ASSERT_EQ(inspect.DragState(), 2);
    run(0.52f, true, {sys::input::VK_MENU});
    const float turned = 0.1f - 4.0f * 0.01f * 2.0f;
    EXPECT_NEAR(tools.light.m_Rotation.x, turned, 1e-4f);
    EXPECT_EQ(tools.light.m_RotationRaw, tools.light.m_Rotation);
    EXPECT_NEAR(marker.m_Rotation.x, 1.0f + turned - 0.1f, 1e-4f) << "the marker turns by the change";
    run(0.60f, true, {sys::input::VK_MENU});
    EXPECT_NEAR(tools.light.m_Rotation.x, turned - 0.32f + 6.2831855f, 1e-4f) << "wrapped once";
    run(0.60f, false, {sys::input::VK_MENU});
    EXPECT_EQ(inspect.DragState(), 0);

    // Scaling: every axis grows by the same factor, beyond the builder's limits when dragged far.
    const Vec3 scale = tools.light.m_Scale, markerScale = marker.m_Scale;
    run(0.6f, false);
    run(0.6f, true);
    for (int i = 1; i <= 30; ++i) run(0.6f - 0.01f * static_cast<float>(i), true);
    EXPECT_GT(tools.light.m_Scale.x, scale.x) << "dragging up grows";
    EXPECT_EQ(tools.light.m_Scale.x, tools.light.m_Scale.y);
    EXPECT_EQ(tools.light.m_Scale.x, tools.light.m_Scale.z);
    EXPECT_EQ(tools.light.m_ScaleRaw, tools.light.m_Scale);
    EXPECT_GT(tools.light.m_Scale.x, 1000.0f) << "markers have no builder limits";
    EXPECT_NEAR(marker.m_Scale.x - markerScale.x, tools.light.m_Scale.x - scale.x, 1e-4f * tools.light.m_Scale.x);
    EXPECT_EQ(tools.light.m_MarkerGroups[1][0].m_Scale, other.m_Scale) << "other groups stay";
    EXPECT_EQ(tools.light.m_MarkerGroups[1][0].m_Rotation, other.m_Rotation);
    const std::size_t lights = Scene()->lights.size();
    run(0.3f, false);
    EXPECT_EQ(Scene()->lights.size(), lights) << "a drag adds no light";

    // A click: the light goes to the scene's list and to the project with the scene's world,
    // record and quad tree.
    RecordingProject project;
    sink.Clear();
    Zelta::Project::zeIProject* real = inspect.Project();
    inspect.Project() = &project;
    run(0.5f, false);
    run(0.5f, true);
    run(0.5f, false);
    inspect.Project() = real;
    ASSERT_EQ(Scene()->lights.size(), lights + 1);
    ASSERT_EQ(project.calls.size(), 1u);
    EXPECT_EQ(project.calls[0].light, Scene()->lights.back());
    EXPECT_EQ(project.calls[0].scene, Scene());
    EXPECT_EQ(project.calls[0].world, game->GetWorld());
    EXPECT_EQ(project.calls[0].tree, game->GetQuadTree());
    editor.toolWindows = nullptr;
}

// An imported train slides along its track under a hovering cursor: up the view forward along the
// spline, down it back, at 300 * |dy| * 10 speed units; the builder's position follows the
// first car and every record moves with it. A still cursor or Shift slides nothing.
TEST_F(SceneryBuilderWorld, AnImportedTrainSlidesAlongItsSpline) {
    viewtest::ScriptedFrames frames;
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    g_MouseOutsideView = 0;
    Zelta::GetZelta()->SetFrameFactor(1.0f);
    Zelta::zeICamera* camera = game->GetEditorCamera();
    Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    camera->SetPosition(0.0f, 300.0f, -200.0f);
    Vec3 angles(0.0f, 0.9f, 0.0f);
    camera->SetRotation(&angles);
    Zelta::Spline::zeISplineManager* splines = Zelta::Spline::GetSplineManager();
    const Vec3 zero(0, 0, 0), start(0, 5, 0), end(0, 5, 600);
    Zelta::Spline::zeISpline* track = splines->CreateSpline(L"Builder Test Track", &zero, &zero, 0, nullptr);
    ASSERT_NE(track, nullptr);
    track->CreateNode(L"0", &start, &zero, 21, 10.0f, 10.0f, 0.0f, 0.0f, 0, 0, nullptr);
    track->CreateNode(L"1", &end, &zero, 21, 10.0f, 10.0f, 0.0f, 0.0f, 0, 0, nullptr);
    track->Build();
    const Zelta::zeDescNode record(L"Builder Test Car");
    Zelta::zeNode car(&record);
    Zelta::Spline::zeFollowSplineInstance follower;
    follower.target = &car;
    Zelta::Spline::zeIFollowSpline* train =
        splines->CreateFollowSpline(L"Builder Test Train", {track}, {&follower}, 0, 300.0f, 0.0f, 0, nullptr);
    ASSERT_NE(train, nullptr);
    train->Update(0);
    NewCompound();
    builder->OnBuilderButton(zeSceneryBuilder::kPlaceButton);
    State().m_CurrentList = BuilderState::kLoadedObjects;
    State().m_TrainFollower = train;
    State().m_Position = State().m_PositionRef = car.GetPosition();
    auto hover = [&](float y, std::initializer_list<int> keys = {}) {
        frames.Frame(0.5f, y, false, keys);
        game->UpdateBuilderPlacement();
    };
    // Speed 300 * 0.01 * 10 = 30 units, which the spline turns into 30 * kSpeedFactor / 30 a frame.
    const float step = static_cast<float>(300.0 * 0.01 * 10.0 * Zelta::Spline::zeFollowSpline::kSpeedFactor / 30.0);
    struct Case {
        float y;
        std::initializer_list<int> keys;
        float moved;
    };
    hover(0.5f);
    const Case cases[] = {{0.49f, {}, step},
                          {0.49f, {}, 0.0f},
                          {0.5f, {}, -step},
                          {0.51f, {}, -step},
                          {0.5f, {sys::input::VK_SHIFT}, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const Vec3 was = car.GetPosition(), square = List(BuilderState::kSquare)[0].m_Position;
        const Vec3 height = State().m_Position;
        hover(c.y, c.keys);
        const Vec3 at = car.GetPosition();
        EXPECT_NEAR(at.z - was.z, c.moved, 0.05f);
        EXPECT_NEAR(at.x, 0.0f, 1e-4f);
        EXPECT_NEAR(at.y, 5.0f, 1e-4f);
        if (c.keys.size() == 0) {
            EXPECT_EQ(State().m_Position, at) << "the builder follows the first car";
            EXPECT_EQ(State().m_PositionRef, at);
            const Vec3 moved = List(BuilderState::kSquare)[0].m_Position - square;
            EXPECT_NEAR(moved.z, at.z - height.z, 1e-3f) << "every list's records move along";
        }
    }
    State().m_TrainFollower = nullptr;
    splines->DeleteFollowSpline(train, 0);
    splines->DeleteSpline(track, 0);
}


// On a built static mesh the description's own arrays lie centred on the part; the copy takes
// the part's own coordinates in buffers of its own, which outlive the source's release (which
// puts the source's vertices back).
TEST_F(SceneryBuilderWorld, PartCopyOfABuiltStaticMeshHasThePartsOwnCoordinates) {
    NewCompound();
    CommitAt(Vec3(0, 0, 0));
    const auto root = static_cast<std::int32_t>(Scene()->meshDescs.size()) - 1;
    ASSERT_EQ(Desc(root).m_Kind, Zelta::MeshDesc::kStaticMesh);
    Zelta::MeshPart::Geometry& level = Desc(root).m_PartList[0]->m_Levels[0];
    const Vec3 corners[] = {{10, 0, 5}, {12, 0, 5}, {10, 2, 6}};
    level.vertices.resize(3);
    for (std::size_t v = 0; v < 3; ++v) level.vertices[v].position = corners[v];
    level.indices = {0, 1, 2};
    level.inMemory = 1;
    builder->ReleaseMeshDescriptionObjects(root);
    builder->RecreateMeshDescriptionObjects(root);
    ASSERT_NE(Desc(root).m_Mesh, nullptr);
    ASSERT_NE(level.centredBy, Vec3(0, 0, 0)) << "the build centred the part's arrays";
    ASSERT_NE(level.vertices[0].position, corners[0]);

    Zelta::MeshPart copy;
    ASSERT_EQ(CopyMeshPartWithGeometry(copy, Desc(root), 0, *Desc(root).m_PartList[0]), 1);
    const Zelta::MeshPart::Geometry& copied = copy.m_Levels[0];
    ASSERT_EQ(copied.vertices.size(), 3u);
    EXPECT_NE(copied.vertices.data(), level.vertices.data());
    EXPECT_EQ(copied.centredBy, Vec3(0, 0, 0));
    EXPECT_EQ(copied.indices, (std::vector<std::uint16_t>{0, 1, 2}));
    for (std::size_t v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(copied.vertices[v].position.x, corners[v].x, 1e-5f);
        EXPECT_NEAR(copied.vertices[v].position.y, corners[v].y, 1e-5f);
        EXPECT_NEAR(copied.vertices[v].position.z, corners[v].z, 1e-5f);
    }
    builder->ReleaseMeshDescriptionObjects(root);
    EXPECT_NEAR(level.vertices[1].position.x, corners[1].x, 1e-5f) << "the source has its own coordinates back";
    EXPECT_NEAR(copied.vertices[1].position.x, corners[1].x, 1e-5f) << "the copy did not move";
    builder->RecreateMeshDescriptionObjects(root);
}

// A turn or move of selected parts (mode 3) moves the first physics body of each item's part to
// where the part's element now is, turned as the element, whose scale (10 here) it leaves out.
TEST_F(SceneryBuilderWorld, TheFirstBodyFollowsAPartsTransform) {
    NewCompound();
    CommitAt(Vec3(20, 0, 30));
    const auto root = static_cast<std::int32_t>(Scene()->meshDescs.size()) - 1;
    Desc(root).m_PartList[0]->m_Weight = static_cast<float>(Zelta::Project::kPhysicsStaticBox);
    builder->ReleaseMeshDescriptionObjects(root);
    builder->RecreateMeshDescriptionObjects(root);
    Zelta::zeInstanceObjects* objects = Scene()->items.back()->m_Objects.get();
    ASSERT_NE(objects->m_Instance, nullptr);
    ASSERT_FALSE(objects->m_ElementObjects.empty());
    auto* record = dynamic_cast<Zelta::zeElementObject*>(objects->m_ElementObjects[0]);
    if (!record || record->m_Physics.empty()) GTEST_SKIP() << "no physics in this world";
    Zelta::zeIPhysics* body = record->m_Physics.front();
    SelectOnly(root);
    State().m_Mode = BuilderState::kEditParts;
    struct Step {
        Vec3 move;
        float turn;
    };
    for (const Step& step : {Step{Vec3(5, 1, -2), 0.0f}, Step{Vec3(0, 0, 0), 0.5f}, Step{Vec3(-3, 0, 4), 0.25f}}) {
        SCOPED_TRACE(step.turn);
        const Vec3 before = body->GetPosition();
        const BuilderState previous = State();
        State().m_Position = State().m_Position + step.move;
        State().m_Rotation.x += step.turn;
        builder->ApplyTransform(previous);
        Zelta::zeIElement* element = Element(objects->m_Instance);
        const Vec3 at = *element->GetWorldPosition();
        const Vec3 now = body->GetPosition();
        EXPECT_NEAR(now.x, at.x, 1e-3f);
        EXPECT_NEAR(now.y, at.y, 1e-3f);
        EXPECT_NEAR(now.z, at.z, 1e-3f);
        if (step.move != Vec3(0, 0, 0)) {
            EXPECT_NE(now, before) << "the body moved";
        }
        // The body turns as the element does, without the element's scale.
        const Zelta::Mat4 rotation = body->GetRotation(), expected = *element->GetRotationScaleMatrix();
        for (int r = 0; r < 3; ++r) {
            const float length = std::sqrt(expected[r][0] * expected[r][0] + expected[r][1] * expected[r][1] +
                                           expected[r][2] * expected[r][2]);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(rotation[r][c], expected[r][c] / length, 1e-4f) << r << c;
        }
    }
}

}  // namespace
