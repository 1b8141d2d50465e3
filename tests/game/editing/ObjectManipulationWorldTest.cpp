// Moving, turning and sizing placed objects on the started editor game, frame by frame through the
// scripted input and pad 0: the sample scene's items and the builder's parts. The tool windows and
// the builder are spies; the ground is a level stand-in, so that every cursor point has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "game/bridge/EditorGlobals.h"
#include "game/placement/Veg.h"
#include "sys/input/VirtualKeys.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ScriptedFrames.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::Vec2;
using Zelta::Vec3;
namespace vk = sys::input;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

class LevelGround : public Zelta::zeITerrain {
public:
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay& ray) override {
        *result = Zelta::zePickResult{};
        const float dy = ray.end.y - ray.start.y;
        if (dy >= 0.0f || ray.start.y < height) return result;
        const float t = (height - ray.start.y) / dy;
        if (t > 1.0f) return result;
        result->hit = 1;
        result->position = ray.start + (ray.end - ray.start) * t;
        return result;
    }
    int GetHeightAt(float* h, float*, float, float, Vec3*) override {
        *h = height;
        return 1;
    }
    float height = 20.0f;
};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 0.05f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ObjectManipulationWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        editor.toolWindows = &tools;
        editor.builderTools = &builder;
        tools.choices = &editor.toolState;
        editorService.emplace(&editor);
        Zelta::g_AppActive = 1;
        g_TextInputActive = 0;
        g_MouseOutsideView = 0;
        frames.emplace();
        realGround = inspect->Terrain();
        inspect->Terrain() = &ground;
        camera = game->GetEditorCamera();
        ASSERT_NE(camera, nullptr);
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
        // 500 above the origin's south, looking north and down: the flat forward is +z, right +x.
        camera->SetPosition(0.0f, 500.0f, -500.0f);
        Vec3 angles(0.0f, 0.5f, 0.0f);
        camera->SetRotation(&angles);
        Zelta::GetZelta()->SetFrameFactor(1.0f);
        inspect->EditingEnabled() = 1;
        inspect->EditingBlocked() = 0;
        inspect->CameraDistance() = 100.0f;
        inspect->SnapToGrid() = 0;
        inspect->SnapFlags() = {0, 0, 0, 0};
        scene = Zelta::g_SceneTable->scenes[0];
        ASSERT_GE(scene->items.size(), 3u) << "the sample scene's towers and fountain";
        scene->ClearItemSelection();
        // Free-standing items: they neither stick to nor follow the ground.
        editor.toolState.terrainBinding = 0;
        for (Zelta::SceneItem* item : scene->items) item->m_Objects->m_TerrainBinding = 1;
        sink.Clear();
    }
    void TearDown() override {
        if (inspect) inspect->Terrain() = realGround;
        frames.reset();
        editorService.reset();
        g_MouseOutsideView = 0;
        EditorWorldTest::TearDown();
    }

    void Run(float x, float y, bool left, std::initializer_list<int> keys = {}) {
        frames->Frame(x, y, left, keys);
        EXPECT_EQ(game->UpdateObjectManipulation(), 1);
    }
    // A press at the view's middle and one held step to (x, y).
    void Drag(float x, float y, std::initializer_list<int> keys = {}) {
        Run(0.5f, 0.5f, true, keys);
        Run(x, y, true, keys);
    }
    static Zelta::zeIInstance* InstanceOf(const Zelta::SceneItem* item) { return item->m_Objects->m_Instance; }
    static Vec3 CentreOf(const Zelta::SceneItem* item) { return InstanceOf(item)->GetCentre(); }
    Zelta::SceneItem* Item(std::size_t i) { return scene->items[i]; }

    spies::EditorServicesSpy editor;
    std::vector<std::string> log;
    spies::ToolWindowsSpy tools{&log};
    spies::BuilderToolsSpy builder{&log};
    std::optional<spies::ScopedService<zeIEditorServices>> editorService;
    std::optional<viewtest::ScriptedFrames> frames;
    LevelGround ground;
    Zelta::zeITerrain* realGround = nullptr;
    Zelta::zeICamera* camera = nullptr;
    Zelta::SceneRecord* scene = nullptr;
};

// The press frame only records the cursor; later frames move the selected placed items by 300 × the
// step along the camera's flat axes; Ctrl with Alt moves nothing but still follows the cursor;
// items attached to a node and unselected items never move; the release forgets the cursor.
TEST_F(ObjectManipulationWorld, DraggingMovesTheSelectedPlacedItems) {
    Zelta::SceneItem* tower = Item(0);
    Zelta::SceneItem* attached = Item(1);
    Zelta::SceneItem* other = Item(2);
    scene->SetItemSelected(*tower, 1);
    scene->SetItemSelected(*attached, 1);
    const std::int32_t attachedKind = attached->m_Kind;
    attached->m_Kind = Zelta::SceneItem::kAttachedToNode;
    const Vec3 start = CentreOf(tower), attachedAt = CentreOf(attached), otherAt = CentreOf(other);
    editor.meshPage = 3;

    Run(0.5f, 0.5f, true);
    ExpectNear(CentreOf(tower), start);
    EXPECT_NEAR(inspect->ManipCursor().x, 0.5f, 1e-6f);
    EXPECT_EQ(editor.meshReinitCount, 0);

    Run(0.6f, 0.45f, true);  // right 0.1, up 0.05: 30 right, 15 ahead
    const Vec3 moved = start + Vec3(30, 0, 15);
    ExpectNear(CentreOf(tower), moved);
    ExpectNear(tower->m_Position, moved);
    EXPECT_EQ(editor.meshReinitCount, 1) << "the Instances page shows the new values";

    Run(0.7f, 0.4f, true, {vk::VK_CONTROL, vk::VK_MENU});
    ExpectNear(CentreOf(tower), moved);
    EXPECT_NEAR(inspect->ManipCursor().x, 0.7f, 1e-6f);
    EXPECT_NEAR(inspect->ManipCursor().y, 0.4f, 1e-6f);

    Run(0.7f, 0.4f, false);
    EXPECT_EQ(inspect->ManipCursor(), Vec2(-1.0f, -1.0f));
    ExpectNear(CentreOf(attached), attachedAt);
    ExpectNear(CentreOf(other), otherAt);
    attached->m_Kind = attachedKind;
}

// Ctrl hands the dragged item to the cursor placement: it lands on the point under the cursor,
// in the grid cell the grid snap gives when snapping is on. Without Ctrl it only moves by the
// cursor's step (none here), snapped in its own cell.
TEST_F(ObjectManipulationWorld, CtrlDragPlacesAtTheCursorSnappedToTheGrid) {
    Zelta::SceneItem* tower = Item(0);
    scene->SetItemSelected(*tower, 1);
    const Vec3 start = CentreOf(tower);
    // Straight down from 1000 above (x, z), far from the sample scene's items and path: the view's
    // middle points at (x, 20, z) on the level ground.
    const float x = -333.3f, z = 446.2f;
    camera->SetPosition(x, 1000.0f, z);
    Vec3 down(0.0f, std::numbers::pi_v<float> / 2.0f, 0.0f);
    camera->SetRotation(&down);
    const float grid = 10.0f;
    const struct {
        const char* what;
        bool ctrl;
        std::uint8_t snap;
        Vec3 expected;
    } cases[] = {
        {"Ctrl, snapping", true, 1, {Zelta::SnapToGrid(x, grid), 20.0f, Zelta::SnapToGrid(z, grid)}},
        {"Ctrl, no snapping", true, 0, {x, 20.0f, z}},
        {"no Ctrl, snapping", false, 1,
         {Zelta::SnapToGrid(start.x, grid), std::max(Zelta::SnapToGrid(start.y, 1.0f), 1.0f),
          Zelta::SnapToGrid(start.z, grid)}},
    };
    ASSERT_NE(Zelta::SnapToGrid(x, grid), x);
    ASSERT_NE(Zelta::SnapToGrid(z, grid), z);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game->SetPlacedObjectPosition(tower->m_Objects.get(), InstanceOf(tower), start.x, start.y, start.z, 0, 1);
        inspect->SnapToGrid() = c.snap;
        if (c.ctrl)
            Drag(0.5f, 0.5f, {vk::VK_CONTROL});
        else
            Drag(0.5f, 0.5f);
        ExpectNear(CentreOf(tower), c.expected, 1e-3f);
        ExpectNear(tower->m_Position, c.expected, 1e-3f);
        Run(0.5f, 0.5f, false);
    }
    inspect->SnapToGrid() = 0;
}

// With the grid on, a drag of small steps still moves the item: the steps add up behind the grid
// point shown, which changes cell as their sum does.
TEST_F(ObjectManipulationWorld, WithTheGridOnSmallStepsAddUp) {
    Zelta::SceneItem* tower = Item(0);
    scene->SetItemSelected(*tower, 1);
    game->SetPlacedObjectPosition(tower->m_Objects.get(), InstanceOf(tower), 0.0f, 20.0f, 0.0f, 0, 1);
    inspect->SnapToGrid() = 1;
    Run(0.5f, 0.5f, true);
    // Each step is 0.01 of the view to the right: 3 units.
    const float shown[] = {0.0f, 10.0f, 10.0f, 10.0f, 20.0f};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        Run(0.5f + 0.01f * static_cast<float>(k), 0.5f, true);
        ExpectNear(CentreOf(tower), Vec3(shown[k - 1], 20.0f, 0.0f), 1e-3f);
        ExpectNear(tower->m_Position, Vec3(shown[k - 1], 20.0f, 0.0f), 1e-3f);
    }
    // A new press starts from where the item stands.
    Run(0.55f, 0.5f, false);
    Run(0.5f, 0.5f, true);
    Run(0.51f, 0.5f, true);
    ExpectNear(CentreOf(tower), Vec3(20.0f, 20.0f, 0.0f), 1e-3f);
    Run(0.51f, 0.5f, false);
    inspect->SnapToGrid() = 0;
}

// Shift moves the height only; the camera's distance from its pivot speeds the drag, one to four
// times between 100 and 1000; a raised item leaves the ground until it is lowered onto it.
TEST_F(ObjectManipulationWorld, ShiftRaisesAndCameraDistanceSpeeds) {
    Zelta::SceneItem* tower = Item(0);
    scene->SetItemSelected(*tower, 1);
    const struct {
        float distance, speed;
    } cases[] = {{50, 1}, {100, 1}, {550, 2.5f}, {1000, 4}, {2000, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        inspect->CameraDistance() = c.distance;
        const Vec3 start = CentreOf(tower);
        Drag(0.5f, 0.49f, {vk::VK_SHIFT});  // up by 0.01: 3 higher at speed 1
        Run(0.5f, 0.49f, false);
        EXPECT_NEAR(CentreOf(tower).y, start.y + 3.0f * c.speed, 1e-2f);
        EXPECT_EQ(tower->m_Objects->m_Lifted, 1);
    }
    // Bound to the ground: lowered below it, it lands on it and follows the ground again.
    inspect->CameraDistance() = 100.0f;
    tower->m_Objects->m_TerrainBinding = 0;
    const Vec3 at = CentreOf(tower);
    game->SetPlacedObjectPosition(tower->m_Objects.get(), InstanceOf(tower), at.x, 50.0f, at.z, 0, 1);
    Drag(0.5f, 0.7f, {vk::VK_SHIFT});  // 60 down: below the ground at 20
    Run(0.5f, 0.7f, false);
    EXPECT_NEAR(CentreOf(tower).y, 20.0f, 1e-3f);
    EXPECT_EQ(tower->m_Objects->m_Lifted, 0);
}

// Turning adds 0.04 rad per hundredth of the view upwards, wrapping past a full turn back near 0;
// a fast scaling drag shrinks by a tenth a frame at most, never mirroring the item.
TEST_F(ObjectManipulationWorld, TurningWrapsAndScalingNeverMirrors) {
    Zelta::SceneItem* tower = Item(0);
    scene->SetItemSelected(*tower, 1);
    Vec3 direction, up;
    Zelta::AnglesToDirection(Vec3(kTwoPi - 0.02f, 0, 0), direction, up);
    game->SetPlacedObjectOrientation(tower->m_Objects.get(), InstanceOf(tower), direction, up, 0);
    inspect->TransformMode() = 1;
    Drag(0.5f, 0.49f);
    Run(0.5f, 0.49f, false);
    EXPECT_NEAR(tower->m_Rotation.x, 0.02f, 1e-3f);
    EXPECT_NEAR(std::remainder(tower->m_Rotation.y, kTwoPi), 0.0f, 1e-3f);

    const struct {
        const char* what;
        std::initializer_list<int> keys;
        float dy;
        Vec3 factors;
    } cases[] = {
        {"up by 0.05 grows a fifth", {}, -0.05f, {1.2f, 1.2f, 1.2f}},
        {"Shift: the height only", {vk::VK_SHIFT}, -0.05f, {1.0f, 1.2f, 1.0f}},
        {"Alt: the ground plane only", {vk::VK_MENU}, -0.05f, {1.2f, 1.0f, 1.2f}},
        {"down by 0.4 in one frame: a tenth, not a mirror", {}, 0.4f, {0.1f, 0.1f, 0.1f}},
    };
    inspect->TransformMode() = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game->SetPlacedObjectScale(tower->m_Objects.get(), InstanceOf(tower), 2.0f, 2.0f, 2.0f, 0);
        Drag(0.5f, 0.5f + c.dy, c.keys);
        Run(0.5f, 0.5f + c.dy, false);
        ExpectNear(*InstanceOf(tower)->GetScale(), c.factors * 2.0f, 1e-3f);
        ExpectNear(tower->m_Scale, c.factors * 2.0f, 1e-3f);
    }
}

// Two bolted items moved in one frame ask once; No keeps them for the rest of the drag, with no
// further box; the next press asks again and Yes unbolts and moves both.
TEST_F(ObjectManipulationWorld, BoltedItemsAskOnceAndNoHoldsUntilRelease) {
    Zelta::SceneItem* a = Item(0);
    Zelta::SceneItem* b = Item(2);
    for (Zelta::SceneItem* item : {a, b}) {
        scene->SetItemSelected(*item, 1);
        item->m_Bolted = 1;
    }
    const Vec3 aAt = CentreOf(a), bAt = CentreOf(b);
    sink.answers = {sys::os::MessageResult::No, sys::os::MessageResult::No};
    Drag(0.5f, 0.45f);
    Run(0.5f, 0.40f, true);
    Run(0.5f, 0.35f, true);
    ASSERT_EQ(sink.messages.size(), 2u) << "each item asks once in the drag";
    EXPECT_EQ(sink.messages[0].text, L"This Object has been bolted.  Would you like to unbolt?");
    EXPECT_EQ(sink.messages[0].caption, L"Unbolt?");
    EXPECT_EQ(sink.messages[0].buttons, sys::os::MessageButtons::YesNo);
    ExpectNear(CentreOf(a), aAt);
    ExpectNear(CentreOf(b), bAt);

    Run(0.5f, 0.35f, false);
    sink.answers = {sys::os::MessageResult::Yes};
    Drag(0.5f, 0.45f);
    EXPECT_EQ(sink.messages.size(), 3u);
    EXPECT_EQ(a->m_Bolted, 0);
    EXPECT_EQ(b->m_Bolted, 0);
    ExpectNear(CentreOf(a), aAt + Vec3(0, 0, 15));
    ExpectNear(CentreOf(b), bAt + Vec3(0, 0, 15));
}

// Sizing a tree sizes the next one placed from its catalogue item.
TEST_F(ObjectManipulationWorld, SizingATreeSizesTheNextPlacement) {
    ASSERT_FALSE(inspect->VegList().empty()) << "the sample vegetation catalogue";
    Zelta::SceneItem* tower = Item(0);
    scene->SetItemSelected(*tower, 1);
    Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(tower->m_MeshDescIndex)];
    const std::int32_t kind = desc->m_Kind;
    desc->m_Kind = Zelta::MeshDesc::kVegetation;
    zeGame::zeVeg* veg = inspect->VegList().back();
    ASSERT_FALSE(veg->m_Vegs.empty());
    const std::uint8_t loaded = veg->m_Loaded;
    const std::int32_t index = veg->m_Vegs[0].m_MeshDescIndex;
    veg->m_Loaded = 1;
    veg->m_Vegs[0].m_MeshDescIndex = tower->m_MeshDescIndex;
    game->SetPlacedObjectScale(tower->m_Objects.get(), InstanceOf(tower), 2.0f, 2.0f, 2.0f, 0);
    inspect->PendingLibraryKind() = 1;
    inspect->TransformMode() = 2;
    Drag(0.5f, 0.45f);
    EXPECT_EQ(inspect->PendingLibraryIndex(), static_cast<std::int32_t>(inspect->VegList().size()) - 1);
    EXPECT_EQ(inspect->PendingLibraryKind(), 0);
    ExpectNear(inspect->PendingScale(), Vec3(2.4f, 2.4f, 2.4f), 1e-3f);
    Run(0.5f, 0.45f, false);
    veg->m_Loaded = loaded;
    veg->m_Vegs[0].m_MeshDescIndex = index;
    desc->m_Kind = kind;
}

// Builder parts: a move snaps to the grid and whole heights within 1 and 1000, from the unsnapped
// accumulator; a turn wraps and snaps to 10 degrees; a size sets the tiling; each change goes to
// the builder with the state before it.
TEST_F(ObjectManipulationWorld, BuilderPartsMoveTurnAndSize) {
    BuilderState& s = builder.state;
    s.m_Mode = BuilderState::kEditParts;
    editor.toolState.terrainBinding = 1;
    s.m_Position = s.m_PositionRef = Vec3(3, 2.2f, 4);
    inspect->SnapToGrid() = 1;
    inspect->SnapFlags() = {1, 1, 0, 0};

    Drag(0.6f, 0.5f);  // 30 right
    ExpectNear(s.m_PositionRef, Vec3(33, 2.2f, 4), 1e-3f);
    ExpectNear(s.m_Position, Vec3(30, 2, 0), 1e-3f);
    ASSERT_EQ(builder.transformedFrom.size(), 1u);
    ExpectNear(builder.transformedFrom[0].m_Position, Vec3(3, 2.2f, 4), 1e-3f);
    Run(0.6f, 0.5f, true, {vk::VK_SHIFT});
    Run(0.6f, 0.9f, true, {vk::VK_SHIFT});  // 120 down: held at 1
    EXPECT_EQ(s.m_Position.y, 1.0f);
    EXPECT_EQ(s.m_PositionRef.y, 1.0f);
    inspect->CameraDistance() = 1000.0f;
    Run(0.6f, 0.0f, true, {vk::VK_SHIFT});  // 1080 up at four times the speed: held at 1000
    EXPECT_EQ(s.m_Position.y, 1000.0f);
    EXPECT_EQ(s.m_PositionRef.y, 1000.0f);
    Run(0.6f, 0.0f, false);
    inspect->CameraDistance() = 100.0f;

    s.m_Rotation = s.m_RotationRef = Vec3(kTwoPi - 0.02f, 0, 0);
    inspect->TransformMode() = 1;
    Drag(0.5f, 0.49f);
    EXPECT_NEAR(s.m_RotationRef.x, 0.02f, 1e-3f);
    EXPECT_NEAR(s.m_Rotation.x, 0.0f, 1e-6f);
    Run(0.5f, 0.49f, false);

    s.m_CurrentList = BuilderState::kCylinder;
    s.m_Scale = s.m_ScaleRef = Vec3(50, 100, 10);
    inspect->TransformMode() = 2;
    Drag(0.5f, 0.45f);  // a fifth bigger
    ExpectNear(s.m_Scale, Vec3(60, 120, 12), 1e-3f);
    EXPECT_EQ(s.m_TextureScale[0], 3.0f);
    EXPECT_EQ(s.m_TextureScale[1], 6.0f);
    Run(0.5f, 0.45f, false);
    inspect->SnapToGrid() = 0;
    inspect->SnapFlags() = {0, 0, 0, 0};
}

// ---- The terrain brush --------------------------------------------------------------------------

Zelta::TerrainSettingsRecord* HandedBrush() { return Zelta::Terrain::GetTerrainManager()->GetBrush(); }
bool QuadTreeFlag(zeGameInspector& inspect) {
    auto* tree = dynamic_cast<Zelta::SPT::zeQuadTree*>(inspect.SceneRoot());
    return tree && tree->GetFlag();
}

// A press over the terrain with a terrain tool hands the brush over to be applied and marks the
// frame as a terrain edit; no terrain under the cursor, Alt or Ctrl, the light tool placing or the
// builder building apply nothing; each call starts with the edit flag down.
TEST_F(ObjectManipulationWorld, TheTerrainBrushPaintsOnlyOverTheTerrainWithoutModifiers) {
    const struct {
        const char* what;
        float height;
        std::initializer_list<int> keys;
        std::int32_t lightTool, builderMode;
        bool applied;
    } cases[] = {
        {"a plain press", 10.0f, {}, 0, 0, true},
        {"no terrain under the cursor", -1.0f, {}, 0, 0, false},
        {"Alt", 10.0f, {vk::VK_MENU}, 0, 0, false},
        {"right Alt", 10.0f, {vk::VK_RMENU}, 0, 0, false},
        {"Ctrl", 10.0f, {vk::VK_CONTROL}, 0, 0, false},
        {"the light tool placing", 10.0f, {}, 1, 0, false},
        {"the builder placing", 10.0f, {}, 0, 1, false},
        {"the builder placing, then editing", 10.0f, {}, 0, 2, false},
    };
    auto* root = Zelta::GetZelta();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tools.brush = Zelta::TerrainSettingsRecord{};
        tools.brush.m_Placement = 1;
        tools.brush.m_Position = Vec3(100, c.height, 200);
        tools.lightToolMode = c.lightTool;
        builder.state.m_Mode = c.builderMode;
        HandedBrush()->m_Apply = 0;
        inspect->DragState() = 0;
        root->SetTerrainEditFlag(7);
        frames->Frame(0.4f, 0.6f, true, c.keys);
        EXPECT_EQ(game->UpdateTerrainBrush(), 1);
        EXPECT_EQ(root->GetTerrainEditFlag(), c.applied ? 1 : 0);
        EXPECT_EQ(HandedBrush()->m_Apply, c.applied ? 1 : 0);
        EXPECT_EQ(inspect->DragState(), c.applied ? 5 : 0);
        EXPECT_EQ(QuadTreeFlag(*inspect), c.applied);
        if (c.applied) ExpectNear(HandedBrush()->m_Position, Vec3(100, 10, 200));
        EXPECT_EQ(tools.brush.m_Apply, 0) << "the pane's own record is never changed";
        game->OnPostRenderEnd(0);
        EXPECT_EQ(root->GetTerrainEditFlag(), 0);
        EXPECT_FALSE(QuadTreeFlag(*inspect));
    }
    tools.lightToolMode = 0;
    builder.state.m_Mode = 0;

    // Released, a mode-1 stroke puts the cursor back where it began and ends.
    frames->input.warps.clear();
    frames->Frame(0.4f, 0.6f, true);
    game->UpdateTerrainBrush();
    const sys::input::CursorPoint start = frames->input.cursor;
    frames->Frame(0.7f, 0.2f, false);
    game->UpdateTerrainBrush();
    EXPECT_EQ(inspect->DragState(), 0);
    EXPECT_EQ(root->GetTerrainEditFlag(), 0);
    ASSERT_EQ(frames->input.warps.size(), 1u);
    EXPECT_EQ(frames->input.warps[0], start);
}

// Objects moved in one frame get one clearing brush over their common box and 40 more, never wider
// than the terrain's grid, and the box is emptied.
TEST_F(ObjectManipulationWorld, MovedObjectsGetOneClearingBrush) {
    Zelta::zeITerrainMeshData* data = Zelta::Terrain::FindSceneTerrain()->GetTerrainMeshData();
    ASSERT_NE(data, nullptr);
    float grid[2] = {0, 0};
    data->GetGridSize(grid);
    const Vec3 scale = data->GetScale();
    const float widest = (grid[0] - 1.0f) * scale.x, deepest = (grid[1] - 1.0f) * scale.z;
    const struct {
        const char* what;
        Vec3 min, max;
        Vec3 centre, size;
    } cases[] = {
        {"two objects' box", {100, 0, 200}, {160, 10, 220}, {130, 5, 210}, {100, 0, 100}},
        {"wider than the terrain", {-100000, 0, -5}, {100000, 0, 5}, {0, 0, 0}, {widest, 0, deepest}},
    };
    tools.brush = Zelta::TerrainSettingsRecord{};
    tools.brush.m_Scale = Vec3(7, 0, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inspect->TerrainBoundsMin() = c.min;
        inspect->TerrainBoundsMax() = c.max;
        inspect->TerrainBoundsDirty() = 1;
        HandedBrush()->m_RefreshOnly = 0;
        game->UpdateTerrainBrush();
        const Zelta::TerrainSettingsRecord& handed = *HandedBrush();
        EXPECT_EQ(handed.m_Placement, 0);
        EXPECT_EQ(handed.m_RefreshOnly, 1);
        EXPECT_EQ(handed.m_Apply, 0);
        ExpectNear(handed.m_Position, c.centre);
        ExpectNear(handed.m_CursorPoint, c.centre);
        ExpectNear(handed.m_Scale, c.size);
        ExpectNear(handed.m_BaseScale, c.size);
        EXPECT_EQ(Zelta::GetZelta()->GetTerrainEditFlag(), 1);
        EXPECT_EQ(inspect->TerrainBoundsDirty(), 0);
        EXPECT_EQ(inspect->TerrainBoundsMin(), Vec3(1000000, 1000000, 1000000));
        EXPECT_EQ(inspect->TerrainBoundsMax(), Vec3(-1000000, -1000000, -1000000));
        ExpectNear(tools.brush.m_Scale, Vec3(7, 0, 7));
        game->OnPostRenderEnd(0);
    }
    // Nothing changed since: nothing handed over.
    HandedBrush()->m_RefreshOnly = 0;
    game->UpdateTerrainBrush();
    EXPECT_EQ(HandedBrush()->m_RefreshOnly, 0);
    EXPECT_EQ(Zelta::GetZelta()->GetTerrainEditFlag(), 0);
}

// ---- The placement brush ------------------------------------------------------------------------

// The brush follows the cursor over the ground, or over its own height while a drag turns or sizes
// it; with no ground it hides 100000 below; the terrain gets it every frame; the selection stays.
TEST_F(ObjectManipulationWorld, ThePlacementBrushFollowsTheCursor) {
    tools.brush = Zelta::TerrainSettingsRecord{};
    tools.brush.m_Placement = 2;
    Zelta::SceneItem* tower = Item(0);
    scene->SetItemSelected(*tower, 1);
    const Vec3 towerAt = CentreOf(tower);
    Vec3 under;
    ASSERT_TRUE(game->ScreenToGround(under, 0.3f, 0.6f));
    Run(0.3f, 0.6f, false);
    ExpectNear(tools.brush.m_Position, under);
    ExpectNear(tools.brush.m_CursorPoint, under);
    ExpectNear(HandedBrush()->m_Position, under);

    // A Ctrl press starts a drag: the ground may rise, the brush stays on its plane at 20.
    Run(0.3f, 0.6f, true, {vk::VK_CONTROL});
    ground.height = 50.0f;
    Run(0.4f, 0.6f, true, {vk::VK_CONTROL});
    EXPECT_NEAR(tools.brush.m_Position.y, 20.0f, 1e-3f);
    EXPECT_NE(inspect->DragState(), 0);
    ExpectNear(CentreOf(tower), towerAt);
    ground.height = 20.0f;

    inspect->Terrain() = nullptr;
    Run(0.4f, 0.6f, false);
    EXPECT_NEAR(tools.brush.m_Position.y, 20.0f - 100000.0f, 1e-1f);
    EXPECT_NEAR(HandedBrush()->m_Position.y, 20.0f - 100000.0f, 1e-1f);
    EXPECT_EQ(inspect->DragState(), 0);
    inspect->Terrain() = &ground;
}

// Alt turns the brush, in 10-degree steps with rotation snapping; Ctrl sizes it in the ground plane,
// or its height with Shift or Y, never below a tenth a frame; a vertical Alt drag, released, puts
// the cursor back and ends the drag.
TEST_F(ObjectManipulationWorld, DraggingTurnsAndSizesThePlacementBrush) {
    tools.brush = Zelta::TerrainSettingsRecord{};
    tools.brush.m_Placement = 2;
    inspect->SnapFlags() = {0, 1, 0, 0};
    Run(0.5f, 0.5f, false);
    frames->input.warps.clear();
    Run(0.5f, 0.5f, true, {vk::VK_MENU});
    const sys::input::CursorPoint start = frames->input.cursor;
    Run(0.5f, 0.495f, true, {vk::VK_MENU});  // travel 0.005: still a click
    EXPECT_EQ(inspect->DragState(), 1);
    EXPECT_EQ(tools.brush.m_PreviewRotation, 0.0f);
    Run(0.5f, 0.445f, true, {vk::VK_MENU});  // up 0.05: 0.2 rad, shown as 10 degrees
    EXPECT_EQ(inspect->DragState(), 2);
    EXPECT_NEAR(tools.brush.m_PreviewRotation, 10.0f * Zelta::kDegreesToRadians, 1e-4f);
    Run(0.5f, 0.445f, false);
    EXPECT_EQ(inspect->DragState(), 0);
    ASSERT_EQ(frames->input.warps.size(), 1u);
    EXPECT_EQ(frames->input.warps[0], start);

    const struct {
        const char* what;
        std::initializer_list<int> keys;
        float dy;
        Vec3 factors;
    } cases[] = {
        {"Ctrl: the ground plane", {vk::VK_CONTROL}, -0.05f, {1.2f, 1, 1.2f}},
        {"Ctrl with Shift: the height", {vk::VK_CONTROL, vk::VK_SHIFT}, -0.05f, {1, 1.2f, 1}},
        {"Ctrl with Y: the height", {vk::VK_CONTROL, 'Y'}, -0.05f, {1, 1.2f, 1}},
        {"a fast drag down: a tenth, never a mirror", {vk::VK_CONTROL}, 0.45f, {0.1f, 1, 0.1f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tools.brush.m_Scale = tools.brush.m_BaseScale = Vec3(100, 10, 100);
        Run(0.5f, 0.5f, false);
        Run(0.5f, 0.5f, true, c.keys);
        Run(0.5f, 0.5f + c.dy, true, c.keys);
        Run(0.5f, 0.5f + c.dy, false);
        ExpectNear(tools.brush.m_Scale, Zelta::Vec3Modulate(Vec3(100, 10, 100), c.factors), 1e-2f);
        ExpectNear(tools.brush.m_BaseScale, tools.brush.m_Scale, 1e-6f);
    }
}

}  // namespace
