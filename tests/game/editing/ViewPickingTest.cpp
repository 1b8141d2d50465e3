// Painting under the mouse: what the frame's picking finds along the cursor ray, and what a click
// paints with the colour brush or the current material.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <memory>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/InputManagerPlatform.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/builder/BuilderState.h"
#include "game/editing/SceneItemSelection.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "tests/engine/mesh/MeshStubs.h"
#include "tests/game/BridgeFixture.h"
#include "tests/game/ScriptedFrames.h"

namespace {

using Zelta::Vec3;
using Zelta::Vec4;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;


// Stands for a mesh under an instance: answers the pick query with a hit `distance` along the
// root's ray, naming itself, the instance, an element, a part and a group, and keeps a nearer hit.
class PickAnswer : public Zelta::zeProcess {
public:
    PickAnswer(Zelta::zeIInstance* instance, float distance, std::int32_t group = 0)
        : m_Instance(instance), m_Distance(distance), m_Group(group) {
        instance->GetEventManager()->RegisterEvent(Zelta::ZE_EVENT_PICK,
                                                   Zelta::zeDelegate::Make<&PickAnswer::OnPick>(this), this, 0,
                                                   Zelta::kUnlimitedLifetime, 0.0f, -1, true);
        instance->GetEventManager()->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    void OnPick(std::uint32_t) {
        Zelta::IZelta* root = Zelta::GetZelta();
        const Zelta::zePickRay& ray = *root->GetPickRay();
        Vec3 direction = ray.end - ray.start;
        Zelta::Vec3Normalize(direction, direction);
        const Zelta::zePickResult& current = *root->GetPickResult();
        if (current.hit == 1 && current.distance <= m_Distance) return;
        Zelta::zePickResult hit;
        hit.hit = 1;
        hit.position = ray.start + direction * m_Distance;
        hit.distance = m_Distance;
        hit.object = entity();
        hit.instance = m_Instance;
        hit.element = reinterpret_cast<Zelta::zeIElement*>(&m_Element);
        hit.part = 2;
        hit.group = m_Group;
        root->SetPickResult(hit);
    }
    Zelta::zeIEntity* entity() { return reinterpret_cast<Zelta::zeIEntity*>(&m_Entity); }
    int m_Element = 0;

private:
    Zelta::zeIInstance* m_Instance;
    float m_Distance;
    std::int32_t m_Group;
    int m_Entity = 0;
};

class PaintColoursSpy : public spies::EditorServicesSpy {
public:
    std::array<Vec4, 3> GetPaintColours() override { return colours; }
    bool IsBuilderPaneVisible() override { return builderPaneVisible; }
    void ShowSceneryBuilderTools() override { calls.push_back("builder tools"); }
    void HideLibraryPanes() override { calls.push_back("hide libraries"); }
    bool builderPaneVisible = false;
    std::vector<std::string> calls;
    std::array<Vec4, 3> colours{Vec4{1.0f, 0.5f, 0.0f, 1.0f}, Vec4{0, 1, 0, 1}, Vec4{0, 0, 1, 1}};
};

class ViewPicking : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The scripts edit the fixture's scene, whatever table the game's start left current.
        Zelta::g_SceneTable = &table;
        Zelta::zeServiceSlot<zeIEditorServices>::Register(&view);
        view.toolWindows = &tools;
        view.builderTools = &builder;
        tools.choices = &view.toolState;
        frames.emplace();
        g_MouseOutsideView = 0;
        camera = game->GetEditorCamera();
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        camera->SetPosition(0, 100, -500);
        const Vec3 level(0, 0, 0);
        camera->SetRotation(&level);
        inspect->PaintActive() = 1;
        Click(false);
    }
    void TearDown() override {
        answers.clear();
        frames.reset();
        BridgeTest::TearDown();
    }
    void Click(bool left) { frames->Frame(0.5f, 0.5f, left); }
    // An instance on the view's centre ray, a pick `distance` away.
    Zelta::zeIInstance* Pickable(float distance, std::int32_t group = 0) {
        Zelta::zeInstance* instance = MakeInstance(L"Pickable", Vec3(0, 100, distance - 500.0f), 1.0f);
        *instance->GetBoundingBox() = Zelta::BoundingBox{{-5, 95, distance - 505.0f}, {5, 105, distance - 495.0f}};
        answers.push_back(std::make_unique<PickAnswer>(instance, distance, group));
        return instance;
    }
    // An item of a new description (hidden or not) whose instance is a pick `distance` away.
    Zelta::SceneItem* AddItem(float distance, bool hidden) {
        auto* desc = new Zelta::MeshDesc();
        desc->m_Hidden = hidden ? 1 : 0;
        desc->AddRenderPass();
        for (int part = 0; part < 3; ++part) desc->AddPart();
        scene->meshDescs.push_back(desc);
        auto* item = new Zelta::SceneItem();
        item->m_MeshDescIndex = scene->GetMeshDescCount() - 1;
        item->m_Objects->m_Instance = Pickable(distance);
        scene->items.push_back(item);
        return item;
    }

    PaintColoursSpy view;
    std::optional<viewtest::ScriptedFrames> frames;
    Zelta::zeICamera* camera = nullptr;
    std::vector<std::unique_ptr<PickAnswer>> answers;
};

// The nearest hit along the ray wins whatever the order; equal distances keep the earlier; hidden
// descriptions are never picked, even in front.
TEST_F(ViewPicking, TheNearestVisibleObjectIsPicked) {
    const struct {
        const char* what;
        float first, second;
        bool firstHidden;
        std::int32_t picked;
    } cases[] = {
        {"the nearer first", 100, 200, false, 0},
        {"the nearer later", 200, 100, false, 1},
        {"equal distances keep the earlier", 150, 150, false, 0},
        {"a hidden description in front", 100, 200, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Zelta::ReleaseSceneRecord(scene);
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        AddItem(c.first, c.firstHidden);
        AddItem(c.second, false);
        EXPECT_EQ(game->UpdatePicking(), 1);
        EXPECT_EQ(game->GetPicked().item, c.picked);
        EXPECT_EQ(game->GetPicked().element, 2);
        EXPECT_EQ(game->GetPickedGroup(), 0);
        EXPECT_EQ(game->GetPickedInstance(), scene->items[static_cast<std::size_t>(c.picked)]->m_Objects->m_Instance);
    }
}

// Track surfaces: a ride track is "Coaster"; a path's surface follows its loft group; a nearer
// object still wins.
TEST_F(ViewPicking, PieceSurfaces) {
    zeCoaster* ride = AddRide(1);
    zeCoaster* path = AddCoaster(Vec3(0, 0, 0), {bridgetest::NodeSetup{Vec3(50, 0, 0)}}, -1);
    path->m_TrackPieceList[0]->m_PathSettings.m_PartFlags = 0x1D;
    ride->m_TrackPieceList[0]->m_MeshInstance = Pickable(300);
    path->m_TrackPieceList[0]->m_MeshInstance = Pickable(200, 2);
    game->UpdatePicking();
    EXPECT_EQ(game->GetPicked().piece, path->m_TrackPieceList[0]);
    EXPECT_EQ(game->GetPickedSurface(), L"Wall Top");
    EXPECT_EQ(game->GetOverlay().hoverNameShown, 1);
    EXPECT_EQ(game->GetOverlay().hoveredName, L"Wall Top");
    EXPECT_EQ(game->GetOverlay().hoveredEntity, nullptr);
    EXPECT_EQ(game->GetPickedGroup(), 2);
    EXPECT_EQ(game->GetPicked().surface, 4);

    path->m_TrackPieceList[0]->m_MeshInstance = nullptr;
    game->UpdatePicking();
    EXPECT_EQ(game->GetPickedSurface(), L"Coaster");

    AddItem(250, false);
    game->UpdatePicking();
    EXPECT_EQ(game->GetPicked().item, 0);
    EXPECT_TRUE(game->GetPickedSurface().empty());
    ride->m_TrackPieceList[0]->m_MeshInstance = nullptr;
}

// A click paints once however long the button is held; material painting copies the current
// material's fourteen words, three colours and name, and updates the first compound pair only.
TEST_F(ViewPicking, MaterialPaintingCopiesTheMaterial) {
    Zelta::SceneItem* item = AddItem(100, false);
    auto* material = new Zelta::MaterialDescriptionRecord();
    material->m_Name = L"Brick";
    material->m_Kind = 3;
    material->m_ShaderValue2 = 7;
    material->m_ShaderValue3 = 8;
    material->m_TextureCount = 1;
    material->m_Textures = {4, 5, 6, 7};
    material->m_AlphaBlendEnable = 1;
    material->m_SrcBlend = 2;
    material->m_DestBlend = 3;
    material->m_AlphaTestEnable = 1;
    material->m_AlphaRef = 9;
    material->m_PresetIndex = 11;
    material->m_Colours = {Vec4{0.1f, 0.2f, 0.3f, 1}, Vec4{0.4f, 0.5f, 0.6f, 1}, Vec4{0.7f, 0.8f, 0.9f, 1}};
    scene->materials.push_back(new Zelta::MaterialDescriptionRecord());
    scene->materials.push_back(material);
    scene->currentMaterial = 1;
    for (int i = 0; i < 2; ++i) {
        auto* compound = new Zelta::CompoundMeshRecord();
        compound->m_Members = {{-1, item->m_MeshDescIndex}, {-1, item->m_MeshDescIndex}};
        scene->compoundMeshes.push_back(compound);
    }
    inspect->PaintColour() = 0;

    Click(true);
    game->UpdatePicking();
    const Zelta::MaterialDescriptionRecord& pass = *scene->meshDescs[0]->m_RenderPasses[0];
    EXPECT_EQ(pass.m_Kind, 3);
    EXPECT_EQ(pass.m_Textures, (std::array<std::int32_t, 4>{4, 5, 6, 7}));
    EXPECT_EQ(pass.GetPassValues(), (std::array<std::int32_t, 5>{1, 2, 3, 1, 9}));
    EXPECT_EQ(pass.m_PresetIndex, 11);
    EXPECT_EQ(pass.m_ShaderValue3, 8);
    EXPECT_EQ(pass.m_Colours[2].y, 0.8f);
    EXPECT_EQ(scene->meshDescs[0]->m_MaterialName, L"Brick");
    EXPECT_EQ(scene->compoundMeshes[0]->m_Members[0].materialIndex, 1);
    EXPECT_EQ(scene->compoundMeshes[0]->m_Members[1].materialIndex, -1);
    EXPECT_EQ(scene->compoundMeshes[1]->m_Members[0].materialIndex, -1);
    EXPECT_EQ(inspect->PaintActive(), 1) << "painting stays armed";

    material->m_Kind = 4;
    Click(true);  // held
    game->UpdatePicking();
    EXPECT_EQ(pass.m_Kind, 3);
    g_MouseOutsideView = 1;
    Click(false);
    game->UpdatePicking();
    Click(true);
    game->UpdatePicking();
    EXPECT_EQ(pass.m_Kind, 3) << "the mouse is outside the view";
    g_MouseOutsideView = 0;
}

// The colour brush on a ride track packs its colours into the coaster's settings.
TEST_F(ViewPicking, TheColourBrushColoursATrack) {
    zeCoaster* ride = AddRide(1);
    ride->m_TrackPieceList[0]->m_MeshInstance = Pickable(300);
    inspect->PaintColour() = 1;
    Click(true);
    game->UpdatePicking();
    EXPECT_EQ(ride->m_Settings.m_RailColour, (Zelta::zeCoasterSettings::Colour{255, 127, 0, 0}));
    EXPECT_EQ(ride->m_Settings.m_TieColour, (Zelta::zeCoasterSettings::Colour{0, 255, 0, 0}));
    EXPECT_EQ(ride->m_Settings.m_SupportColour, (Zelta::zeCoasterSettings::Colour{0, 0, 255, 0}));
    EXPECT_EQ(game->GetPickedInstance(), nullptr) << "a handled click clears the pick";
    ride->m_TrackPieceList[0]->m_MeshInstance = nullptr;
}

// A description's engine mesh that keeps the material it was last given.
class MaterialMesh : public meshtest::MeshStub<Zelta::Mesh::zeIStaticMesh> {
public:
    MaterialMesh() : MeshStub(L"Material Mesh") {}
    int SetMaterial(Zelta::zeIMaterial* m, std::uint8_t r) override {
        material = m;
        replace = r;
        return 1;
    }
    int SetMaterialByName(const std::wstring&) override { return 1; }
    Zelta::zeIMaterial* material = nullptr;
    std::uint8_t replace = 0;
};

// An object painted with the current material hands that material to its engine mesh, replacing
// the old one; the colour brush colours its description's first pass.
TEST_F(ViewPicking, PaintingAnObjectReachesItsMesh) {
    Zelta::SceneItem* item = AddItem(100, false);
    MaterialMesh mesh;
    Zelta::MeshDesc& desc = *scene->meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)];
    desc.m_Mesh = &mesh;
    int engineMaterial = 0;
    auto* material = new Zelta::MaterialDescriptionRecord();
    material->m_Name = L"Stone";
    material->m_Material = reinterpret_cast<Zelta::zeIMaterial*>(&engineMaterial);
    scene->materials.push_back(material);
    scene->currentMaterial = 0;
    inspect->PaintColour() = 0;
    Click(true);
    game->UpdatePicking();
    EXPECT_EQ(mesh.material, material->m_Material);
    EXPECT_EQ(mesh.replace, 1);
    EXPECT_EQ(desc.m_MaterialName, L"Stone");

    inspect->PaintColour() = 1;
    Click(false);
    game->UpdatePicking();
    Click(true);
    game->UpdatePicking();
    EXPECT_EQ(desc.m_RenderPasses.front()->m_Colours, view.colours);
    desc.m_Mesh = nullptr;
    material->m_Material = nullptr;
}

// The colour brush's three colours are the Materials toolbar's swatches as the editor's tool state
// holds them.
TEST_F(ViewPicking, TheColourBrushTakesTheToolbarsSwatches) {
    const float swatches[3][4] = {{1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.25f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    std::copy(&swatches[0][0], &swatches[0][0] + 12, &view.toolState.diffuseColour[0][0]);
    EXPECT_EQ(view.zeIEditorServices::GetPaintColours(),
              (std::array<Vec4, 3>{Vec4{1.0f, 0.5f, 0.0f, 1.0f}, Vec4{0.0f, 1.0f, 0.25f, 1.0f}, Vec4{0, 0, 1, 1}}));
}

// A mesh whose instances are the test's.
class InstancedMesh : public MaterialMesh {
public:
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(instances.size()); }
    Zelta::zeIInstance* GetInstance(std::int32_t index) override { return instances[static_cast<std::size_t>(index)]; }
    std::vector<Zelta::zeIInstance*> instances;
};

// While the scenery builder edits a compound mesh's parts, the colour brush gives the picked part
// (the pick names part 2) the first colour: the part's record and that element of every instance
// of the mesh; the description's colours stay.
TEST_F(ViewPicking, InTheBuildersPartModeTheColourBrushColoursOnlyThePickedPart) {
    Zelta::SceneItem* item = AddItem(100, false);
    Zelta::MeshDesc& desc = *scene->meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)];
    const auto passColours = desc.m_RenderPasses.front()->m_Colours;
    InstancedMesh mesh;
    std::vector<Zelta::zeIElement*> elements;
    for (int k = 0; k < 2; ++k) {
        Zelta::zeInstance* instance = MakeInstance(L"Copy " + std::to_wstring(k), Vec3(0, 0, 1000), 1.0f);
        Zelta::zeIGroup* group = instance->CreateGroup(L"Copy Group 0");
        for (int e = 0; e < 3; ++e)
            elements.push_back(group->CreateElement(L"Part", Vec3(0, 0, 0), Vec3(0, 0, 0), Zelta::BoundingBox{},
                                                    Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 0, 0)));
        mesh.instances.push_back(instance);
    }
    desc.m_Mesh = &mesh;
    builder.state.m_Mode = BuilderState::kEditParts;
    inspect->PaintColour() = 1;
    Click(true);
    game->UpdatePicking();
    EXPECT_EQ(desc.m_PartList[2]->m_Colour, view.colours[0]);
    EXPECT_EQ(desc.m_PartList[1]->m_Colour, (Vec4{1, 1, 1, 1}));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(*elements[static_cast<std::size_t>(3 * k + 2)]->GetColour(), view.colours[0]) << k;
        EXPECT_NE(*elements[static_cast<std::size_t>(3 * k + 1)]->GetColour(), view.colours[0]) << k;
    }
    EXPECT_EQ(desc.m_RenderPasses.front()->m_Colours, passColours);
    builder.state.m_Mode = BuilderState::kWorld;
    desc.m_Mesh = nullptr;
}

// Painting a path's surface changes the scene material its settings name for that surface, hands
// the settings to the path pane and rebuilds the piece, whose surface then is a new loft.
TEST_F(ViewPicking, PaintingAPathSurfaceRebuildsThePiece) {
    zeCoaster* path = AddCoaster(Vec3(0, 0, 0), {bridgetest::NodeSetup{Vec3(50, 0, 0)}}, -1);
    inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
    zeTrackPiece* piece = path->m_TrackPieceList[0];
    piece->m_PathSettings.m_PartFlags = 0x1F;
    Zelta::zeIInstance* surface = Pickable(200, 1);  // group 1 of 0x1F: the wall
    piece->m_MeshInstance = surface;
    for (int i = 0; i < 2; ++i) scene->materials.push_back(new Zelta::MaterialDescriptionRecord());
    scene->currentMaterial = 1;
    inspect->PaintColour() = 0;
    log.clear();
    Click(true);
    game->UpdatePicking();

    ASSERT_EQ(path->m_TrackPieceList.size(), 1u);
    zeTrackPiece* rebuilt = path->m_TrackPieceList[0];
    EXPECT_EQ(rebuilt->m_PathSettings.m_WallMaterial, 1);
    EXPECT_EQ(tools.pathSettings.m_WallMaterial, 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "path refresh"), log.end());
    EXPECT_NE(rebuilt->m_MeshInstance, surface) << "the piece got a new loft";
    EXPECT_EQ(game->GetPicked().piece, rebuilt);

    // The colour brush on the rebuilt surface colours the scene material the wall uses.
    rebuilt->m_MeshInstance = Pickable(200, 1);
    inspect->PaintColour() = 1;
    Click(false);
    game->UpdatePicking();
    Click(true);
    game->UpdatePicking();
    EXPECT_EQ(scene->materials[1]->m_Colours, view.colours);
    EXPECT_NE(scene->materials[0]->m_Colours, view.colours);
}

}  // namespace

namespace {

class ViewObjects : public ViewPicking {
protected:
    void SetUp() override {
        ViewPicking::SetUp();
        inspect->PaintActive() = 0;
        inspect->EditingEnabled() = 1;
        Zelta::g_AppActive = 1;
    }
    void ClickAt(float x, float y) {
        for (const bool left : {false, true, false}) {
            frames->Frame(x, y, left);
            game->UpdateCoasterEditing();
        }
    }
};

// A scene object in front of a node under the cursor wins: the node selection is cleared; behind
// the node it loses.
TEST_F(ViewObjects, ANearerObjectWinsOverANode) {
    zeCoaster* path = AddCoaster(Vec3(-300, 100, 0), {bridgetest::NodeSetup{Vec3(0, 100, 0)}}, -1);
    zeTrackPiece* node = path->m_TrackPieceList[0];
    Zelta::SceneItem* item = AddItem(300, false);
    ClickAt(0.5f, 0.5f);
    EXPECT_EQ(item->Selected(), 1);
    EXPECT_EQ(node->m_MarkerState, 0);

    answers.clear();
    item->m_Objects->m_Instance = Pickable(700);
    ClickAt(0.5f, 0.5f);
    EXPECT_EQ(node->m_MarkerState, 1);
    EXPECT_EQ(item->Selected(), 0);
}

// A rectangle over objects selects them, unless the first found is attached to the track: then
// the pieces carrying it join the node selection.
TEST_F(ViewObjects, RectanglesSelectObjectsOrTheTrackTheyHangOn) {
    zeCoaster* path = AddCoaster(Vec3(-300, 100, 0), {bridgetest::NodeSetup{Vec3(-200, 100, 0)}}, -1);
    zeTrackPiece* piece = path->m_TrackPieceList[0];
    for (const bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        Zelta::ReleaseSceneRecord(scene);
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        answers.clear();
        Zelta::SceneItem* item = AddItem(300, false);
        item->m_Kind = attached ? Zelta::SceneItem::kAttachedToNode : Zelta::SceneItem::kPlaced;
        piece->m_AttachedItems = {item};
        game->SelectTrackPiece(nullptr, 1, 1);
        for (const auto& [x, y, left] :
             {std::tuple{0.45f, 0.45f, false}, {0.45f, 0.45f, true}, {0.55f, 0.55f, true}, {0.55f, 0.55f, false}}) {
            frames->Frame(x, y, left);
            game->UpdateCoasterEditing();
        }
        EXPECT_EQ(item->Selected(), 1);
        EXPECT_EQ(piece->m_MarkerState, attached ? 1 : 0);
    }
    piece->m_AttachedItems.clear();
}

// A click meets vegetation by its instance's box and focuses on the box's centre; painting still
// needs the engine's pick, which this tree does not answer.
TEST_F(ViewObjects, VegetationIsClickedByItsBox) {
    auto* desc = new Zelta::MeshDesc();
    desc->m_Kind = Zelta::MeshDesc::kVegetation;
    desc->AddPart();
    scene->meshDescs.push_back(desc);
    Zelta::zeInstance* instance = MakeInstance(L"Tree", Vec3(0, 100, -200), 1.0f);
    *instance->GetBoundingBox() = Zelta::BoundingBox{{-5, 90, -205}, {5, 104, -195}};
    auto* tree = new Zelta::SceneItem();
    tree->m_MeshDescIndex = scene->GetMeshDescCount() - 1;
    tree->m_Objects->m_Instance = instance;
    scene->items.push_back(tree);

    ClickAt(0.5f, 0.5f);
    EXPECT_EQ(tree->Selected(), 1);
    EXPECT_EQ(inspect->FocusTarget(), Vec3(0, 97, -200));
    EXPECT_NEAR(inspect->CameraDistance(), 300.0f, 0.1f);

    inspect->PaintActive() = 1;
    game->UpdatePicking();
    EXPECT_EQ(game->GetPicked().item, -1);
    inspect->PaintActive() = 0;
}

// Link groups of the current compound mesh, and whether the whole compound mesh is selected.
TEST_F(ViewObjects, LinkedPartsAndFullySelectedCompounds) {
    // Two descriptions of one compound mesh; parts 0 of each share link group 5.
    for (int d = 0; d < 2; ++d) {
        auto* desc = new Zelta::MeshDesc();
        desc->AddPart().m_LinkId = 5;
        desc->AddPart().m_LinkId = d == 0 ? -1 : 7;
        desc->m_Selected = 0;
        scene->meshDescs.push_back(desc);
    }
    auto* compound = new Zelta::CompoundMeshRecord();
    compound->m_Members = {{-1, 0}, {-1, 1}};
    scene->compoundMeshes.push_back(new Zelta::CompoundMeshRecord());
    scene->compoundMeshes.push_back(compound);
    auto& a = scene->meshDescs[0]->m_PartList;
    auto& b = scene->meshDescs[1]->m_PartList;

    EXPECT_FALSE(IsCompoundMeshFullySelected()) << "no current compound mesh";
    EXPECT_FALSE(SelectLinkedParts(-1, 0, 1, false)) << "a part in no link group";
    EXPECT_EQ(scene->currentCompoundMesh, 1);
    EXPECT_FALSE(SelectLinkedParts(-1, 0, 9, false)) << "no such part";

    ASSERT_TRUE(SelectLinkedParts(-1, 0, 0, false));
    EXPECT_EQ(a[0]->m_Selected, 1);
    EXPECT_EQ(a[0]->m_LinkMark, 0);
    EXPECT_EQ(b[0]->m_Selected, 1);
    EXPECT_EQ(b[0]->m_LinkMark, Zelta::MeshPart::kLinkGroupMark);
    EXPECT_EQ(b[1]->m_Selected, 0);
    EXPECT_EQ(scene->meshDescs[1]->m_Selected, 1);

    const struct {
        const char* what;
        std::function<void()> prepare;
        bool full;
    } cases[] = {
        {"a part still unselected", [] {}, false},
        {"a part selected through its link", [&] { a[1]->m_Selected = b[1]->m_Selected = 1; }, false},
        {"every part selected directly", [&] { b[0]->m_LinkMark = 0; }, true},
        {"a member's description not selected", [&] { scene->meshDescs[0]->m_Selected = 0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        EXPECT_EQ(IsCompoundMeshFullySelected(), c.full);
    }
}

// Clicking an object makes the compound mesh that lists its description the builder's; an object
// of none leaves the builder without one; a second object selected beside it leaves it too.
class ButtonBuilderSpy : public spies::BuilderToolsSpy {
public:
    using BuilderToolsSpy::BuilderToolsSpy;
    void PressBuilderButton(std::int32_t button) override { calls.push_back("button " + std::to_string(button)); }
    std::vector<std::string> calls;
};

TEST_F(ViewObjects, ClickedObjectsPickTheirCompoundMesh) {
    ButtonBuilderSpy buttons{&log};
    view.builderTools = &buttons;
    Zelta::SceneItem* inCompound = AddItem(300, false);
    auto* compound = new Zelta::CompoundMeshRecord();
    compound->m_Members = {{-1, inCompound->m_MeshDescIndex}};
    scene->compoundMeshes = {new Zelta::CompoundMeshRecord(), compound};
    scene->meshDescs[0]->m_Selected = 0;
    using Calls = std::vector<std::string>;

    ClickAt(0.5f, 0.5f);
    EXPECT_EQ(scene->currentCompoundMesh, 1);
    EXPECT_EQ(view.calls, Calls{"builder tools"});
    EXPECT_EQ(buttons.calls, Calls{"button 1038"});

    // An object of no compound mesh, the builder pane shown.
    answers.clear();
    inCompound->m_Objects->m_Instance = nullptr;
    Zelta::SceneItem* loose = AddItem(300, false);
    loose->m_MeshDescIndex = 1;
    view.calls.clear();
    buttons.calls.clear();
    view.builderPaneVisible = true;
    ClickAt(0.5f, 0.5f);
    EXPECT_EQ(scene->currentCompoundMesh, -1);
    EXPECT_EQ(view.calls, Calls{"hide libraries"});
    EXPECT_EQ(buttons.calls, Calls{"button 1038"});
    view.builderTools = &builder;
}

}  // namespace
