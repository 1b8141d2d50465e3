// The pending placement on the started editor game, driven frame by frame through the scripted
// input and pad 0: the entry checks, the cursor placement with its grid and snapping to path edges
// and pads, lifting, turning, sizing and dropping library objects, and laying a path section by
// section. The tool windows and the builder are spies; the ground is a level stand-in, so that
// every cursor point has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "engine/terrain/Terrain.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/LibraryFolder.h"
#include "game/bridge/LibraryRequest.h"
#include "game/track/Coaster.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "sys/input/VirtualKeys.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ScriptedFrames.h"
#include "tests/game/ServiceSpies.h"
#include "tools/samplescene/SampleScene.h"

namespace {

using Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;
namespace vk = sys::input;
constexpr float kPi = std::numbers::pi_v<float>;

// Level ground at `height` wherever a ray pointing down meets it.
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
        result->distance = t * std::sqrt(Zelta::Vec3Dot(ray.end - ray.start, ray.end - ray.start));
        return result;
    }
    int GetHeightAt(float* h, float*, float, float, Vec3*) override {
        *h = height;
        return 1;
    }
    float height = 20.0f;
};

// The sample ground's foot, the height it reports beyond its edges too.
constexpr float kFoot = static_cast<float>(Zelta::SampleScene::kHillFoot);

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 0.05f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CursorPlacementWorld : public gametest::EditorWorldTest {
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
        root = Zelta::GetZelta();
        root->SetFrameFactor(1.0f);
        inspect->EditingEnabled() = 1;
        inspect->EditingBlocked() = 0;
        scene = Zelta::g_SceneTable->scenes[0];
        ASSERT_GE(scene->items.size(), 3u) << "the sample scene's towers and fountain";
        path = inspect->Coasters()[0];
        ASSERT_EQ(path->m_TrackPieceList.size(), 1u);
        sink.Clear();
    }
    void TearDown() override {
        if (inspect) inspect->Terrain() = realGround;
        frames.reset();
        editorService.reset();
        g_MouseOutsideView = 0;
        EditorWorldTest::TearDown();
    }

    // The camera 1000 above (x, z), looking straight down: the cursor at the view's centre points
    // at (x, z).
    void Aim(float x, float z) {
        camera->SetPosition(x, 1000.0f, z);
        Vec3 angles(0.0f, kPi / 2.0f, 0.0f);
        camera->SetRotation(&angles);
    }
    void Input(float x, float y, bool left, std::initializer_list<int> keys = {}) { frames->Frame(x, y, left, keys); }
    // One frame of the object manipulation handler.
    void Run(float x, float y, bool left, std::initializer_list<int> keys = {}) {
        Input(x, y, left, keys);
        game->UpdateObjectManipulation();
    }
    // Tower #1 (a scene item of the sample scene) left pending as a kind 4 placement.
    Zelta::SceneItem* HoldTower() {
        Zelta::SceneItem* tower = scene->items[0];
        game->AddToPlacementSelection(reinterpret_cast<std::intptr_t>(tower));
        return tower;
    }
    Zelta::MeshDesc* DescOf(const Zelta::SceneItem* item) {
        return scene->meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)];
    }
    static Zelta::zeIInstance* InstanceOf(const Zelta::SceneItem* item) { return item->m_Objects->m_Instance; }
    // The camera's height over what a pad's size drag measures from: the flat ground's, or a little
    // above the scene's water when that lies higher.
    float PadDragHeight() const {
        float ground = 20.0f;
        if (const Zelta::Water::zeWaterData* water = game->GetWater(); water && water->m_Enabled)
            ground = std::max(ground, water->m_HeightLevel + 3.0f);
        return 1000.0f - (ground + 3.0f);
    }
    // The fountain made a pad of `usage` (2 round, 3 square), 40 across, standing at height 20.
    Zelta::SceneItem* MakePad(std::int32_t usage) {
        Zelta::SceneItem* fountain = scene->items[2];
        DescOf(fountain)->m_Usage = usage;
        Zelta::zeIInstance* pad = InstanceOf(fountain);
        game->SetPlacedObjectScale(fountain->m_Objects.get(), pad, 40.0f, 1.0f, 40.0f, 0);
        game->SetPlacedObjectPosition(fountain->m_Objects.get(), pad, 0.0f, 20.0f, 0.0f, 0, 1);
        pad->UpdateBoundingBox();
        return fountain;
    }
    // The default path's end node pending, as a path being laid.
    zeTrackPiece* LayPath() {
        inspect->CurrentCoaster() = 0;
        game->SelectTrackPiece(path->m_TrackPieceList.back(), 1, 1);
        inspect->PendingCoaster() = -2;
        return path->m_TrackPieceList.back();
    }
    // The path piece's step nearest `at` and its side vector.
    const Zelta::Spline::zeSplineStep* NearestStep(const Vec3& at) {
        Zelta::Spline::zeISplineNode* node = path->m_TrackPieceList[0]->m_SegmentSpline->GetNode(0);
        const Zelta::Spline::zeSplineStep* best = nullptr;
        float bestDistance = 1e9f;
        for (std::int32_t s = 0; s < node->GetStepCount(); ++s) {
            const Zelta::Spline::zeSplineStep* step = node->GetStep(s);
            const float d = std::hypot(step->position.x - at.x, step->position.z - at.z);
            if (d < bestDistance) {
                bestDistance = d;
                best = step;
            }
        }
        return best;
    }

public:
    // The entry's table switches these.
    using EditorWorldTest::inspect;
    spies::EditorServicesSpy editor;
    std::vector<std::string> log;
    spies::ToolWindowsSpy tools{&log};
    spies::BuilderToolsSpy builder{&log};
    std::optional<spies::ScopedService<zeIEditorServices>> editorService;
    std::optional<viewtest::ScriptedFrames> frames;
    LevelGround ground;
    Zelta::zeITerrain* realGround = nullptr;
    Zelta::zeICamera* camera = nullptr;
    Zelta::IZelta* root = nullptr;
    Zelta::SceneRecord* scene = nullptr;
    zeCoaster* path = nullptr;
};

// ---- The entry ----------------------------------------------------------------------------------

// Whatever else owns the mouse keeps the pending object still; otherwise it follows the cursor.
TEST_F(CursorPlacementWorld, TheEntryHandsThePendingDragOnlyAFreeMouse) {
    Zelta::SceneItem* tower = HoldTower();
    const struct {
        const char* what;
        void (*set)(CursorPlacementWorld&, bool);
        bool moves;
    } cases[] = {
        {"nothing in the way", [](CursorPlacementWorld&, bool) {}, true},
        {"editing off", [](CursorPlacementWorld& t, bool on) { t.inspect->EditingEnabled() = on ? 0 : 1; }, false},
        {"editing blocked", [](CursorPlacementWorld& t, bool on) { t.inspect->EditingBlocked() = on ? 1 : 0; }, false},
        {"mouse outside", [](CursorPlacementWorld&, bool on) { g_MouseOutsideView = on ? 1 : 0; }, false},
        {"light tool placing", [](CursorPlacementWorld& t, bool on) { t.tools.lightToolMode = on ? 1 : 0; }, false},
        {"builder mode 1", [](CursorPlacementWorld& t, bool on) { t.builder.state.m_Mode = on ? 1 : 0; }, false},
        {"builder mode 2", [](CursorPlacementWorld& t, bool on) { t.builder.state.m_Mode = on ? 2 : 0; }, false},
        {"fixed brush", [](CursorPlacementWorld& t, bool on) { t.tools.brush.m_Placement = on ? 1 : 0; }, false},
        {"dynamic brush", [](CursorPlacementWorld& t, bool on) { t.tools.brush.m_Placement = on ? 2 : 0; }, false},
    };
    float x = 300.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Aim(x, 300.0f);
        Run(0.5f, 0.5f, false);  // a fresh cursor
        c.set(*this, true);
        x += 100.0f;
        Aim(x, 300.0f);
        const Vec3 before = InstanceOf(tower)->GetPosition();
        Run(0.5f, 0.51f, false);
        const Vec3 after = InstanceOf(tower)->GetPosition();
        c.set(*this, false);
        if (c.moves) {
            // 0.01 below the centre: the ray's share of the 60-degree field over the 980 down.
            ExpectNear(after, Vec3(x, 20.0f, 300.0f - 0.02f * std::tan(kPi / 6.0f) * 980.0f), 0.05f);
            ExpectNear(tower->m_Position, after);
        } else {
            ExpectNear(after, before);
        }
    }
}

// ---- Cursor placement -----------------------------------------------------------------------------

// Over empty sky a pending object sinks 100000 and the call reports nothing; over ground it is back.
TEST_F(CursorPlacementWorld, OverEmptySkyThingsSinkAndComeBack) {
    HoldTower();
    Aim(300.0f, 300.0f);
    Input(0.5f, 0.5f, false);
    EXPECT_EQ(game->PlaceAtCursor(0, Vec3(0, 0, 0)), 0);
    ExpectNear(inspect->PendingPosition(), Vec3(300, 20, 300));
    Vec3 up(0.0f, -kPi / 2.0f, 0.0f);  // looking at the sky
    camera->SetRotation(&up);
    EXPECT_EQ(game->PlaceAtCursor(0, Vec3(0, 0, 0)), 0);
    ExpectNear(inspect->PendingPosition(), Vec3(300, 20.0f - 100000.0f, 300));
    ExpectNear(inspect->PendingRawPosition(), Vec3(300, 20.0f - 100000.0f, 300));
    Aim(310.0f, 300.0f);
    EXPECT_EQ(game->PlaceAtCursor(0, Vec3(0, 0, 0)), 0);
    ExpectNear(inspect->PendingPosition(), Vec3(310, 20, 300));
}

// A click while the pending objects are sunk over empty sky drops nothing: they stay pending, and
// their items keep the place they were last seen at.
TEST_F(CursorPlacementWorld, AClickOverEmptySkyDropsNothing) {
    Zelta::SceneItem* tower = HoldTower();
    Aim(300.0f, 300.0f);
    Run(0.5f, 0.5f, false);  // the first frame only notes the cursor
    Run(0.5f, 0.5f, false);
    ExpectNear(tower->m_Position, Vec3(300, 20, 300));
    Vec3 up(0.0f, -kPi / 2.0f, 0.0f);  // looking at the sky
    camera->SetRotation(&up);
    Run(0.5f, 0.5f, false);
    ASSERT_LT(InstanceOf(tower)->GetPosition().y, -1000.0f) << "out of sight";
    ExpectNear(tower->m_Position, Vec3(300, 20, 300));
    Run(0.5f, 0.5f, true);
    Run(0.5f, 0.5f, false);
    ASSERT_EQ(inspect->PendingItems().size(), 1u) << "still at the cursor";
    EXPECT_EQ(inspect->PendingItems()[0], tower);
    // Over the ground again the same click drops it.
    Aim(310.0f, 300.0f);
    Run(0.5f, 0.5f, false);
    Run(0.5f, 0.5f, true);
    Run(0.5f, 0.5f, false);
    EXPECT_TRUE(inspect->PendingItems().empty());
    ExpectNear(tower->m_Position, Vec3(310, 20, 300));
    ExpectNear(InstanceOf(tower)->GetPosition(), Vec3(310, 20, 300));
}

// Snapping puts a path node on multiples of 50 when the path dialog builds a surface, else of 10;
// the grid is 10 again afterwards, and a node stands at least 1 above what the cursor met.
TEST_F(CursorPlacementWorld, PathNodesSnapToTheGridOfTheirSurface) {
    LayPath();
    inspect->SnapToGrid() = 1;
    const struct {
        std::int32_t flags;
        float x, z;
        Vec3 expected;
    } cases[] = {
        {1, 523.0f, 377.0f, {500, 21, 400}},
        {0x8, 523.0f, 377.0f, {520, 21, 380}},
        {1, -526.0f, 574.0f, {-550, 21, 550}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        tools.pathSettings.m_PartFlags = c.flags;
        Aim(c.x, c.z);
        Input(0.5f, 0.5f, false);
        EXPECT_EQ(game->PlaceAtCursor(0, Vec3(0, 0, 0)), 0);
        ExpectNear(inspect->PendingPosition(), c.expected);
        ExpectNear(inspect->PendingRawPosition(), Vec3(c.x, 21, c.z));
        EXPECT_EQ(inspect->GridSize(), 10.0f);
    }
}

// A path node over a round pad snaps to its rim, half its size less 5 from the centre, 0.8 above
// the pad's own height, facing out; the pad is what was picked.
TEST_F(CursorPlacementWorld, NodesSnapToTheRimOfARoundPad) {
    Zelta::SceneItem* pad = MakePad(2);
    zeTrackPiece* end = LayPath();
    const Zelta::BoundingBox box = *InstanceOf(pad)->GetGroup(0)->GetElement(0)->GetWorldBoundingBox();
    const float r = (box.max.x - box.min.x) / 2.0f - 5.0f;
    ASSERT_GT(r, 1.0f);
    const Vec3 centre = (box.min + box.max) * 0.5f;
    Aim(centre.x + 3.0f, centre.z + 4.0f);
    Input(0.5f, 0.5f, false);
    EXPECT_EQ(game->PlaceAtCursor(0, Vec3(0, 0, 0)), 1);
    EXPECT_EQ(inspect->SnapFound(), 1);
    const Vec3 expected(centre.x + r * 0.6f, 20.8f, centre.z + r * 0.8f);
    ExpectNear(inspect->PendingPosition(), expected);
    ExpectNear(end->m_Markers[zeGame::kMarkerNormal]->GetPosition(), expected);
    EXPECT_EQ(inspect->PickedObject(), InstanceOf(pad));

    // A pad too small for the margin still keeps the node 1 from its centre.
    game->SetPlacedObjectScale(pad->m_Objects.get(), InstanceOf(pad), 4.0f, 1.0f, 4.0f, 0);
    InstanceOf(pad)->UpdateBoundingBox();
    const Zelta::BoundingBox small = *InstanceOf(pad)->GetGroup(0)->GetElement(0)->GetWorldBoundingBox();
    const Vec3 middle = (small.min + small.max) * 0.5f;
    Vec3 point, direction;
    ASSERT_EQ(game->FindSnapTarget(point, direction, end->m_Markers[zeGame::kMarkerNormal],
                                   Vec3(middle.x + 0.3f, 0, middle.z)),
              1);
    ExpectNear(point, Vec3(middle.x + 1.0f, 20.8f, middle.z));
    ExpectNear(direction, Vec3(1, 0, 0));
}

// A square pad: the middle of the side nearest the point, facing out of it.
TEST_F(CursorPlacementWorld, NodesSnapToTheMiddleOfASquarePadsNearestSide) {
    Zelta::SceneItem* pad = MakePad(3);
    zeTrackPiece* end = LayPath();
    Zelta::zeIInstance* instance = InstanceOf(pad);
    const Zelta::BoundingBox box = *instance->GetGroup(0)->GetElement(0)->GetWorldBoundingBox();
    const Vec3 c = (box.min + box.max) * 0.5f;
    const float hw = (box.max.x - box.min.x) / 2.0f, hd = (box.max.z - box.min.z) / 2.0f;
    const Vec3 p = instance->GetPosition();
    const struct {
        Vec3 at, point, direction;
    } cases[] = {
        {{c.x + hw * 0.8f, 0, c.z + hd * 0.1f}, {p.x + hw, p.y, p.z}, {1, 0, 0}},
        {{c.x - hw * 0.1f, 0, c.z - hd * 0.9f}, {p.x, p.y, p.z - hd}, {0, 0, -1}},
    };
    for (const auto& k : cases) {
        Vec3 point, direction;
        ASSERT_EQ(game->FindSnapTarget(point, direction, end->m_Markers[zeGame::kMarkerNormal], k.at), 1);
        ExpectNear(point, k.point, 0.6f);
        ExpectNear(direction, k.direction, 1e-3f);
    }
}

// Library objects snap to a path only while Ctrl is held, beside the edge and facing the path; a
// pad lines up with the path instead. Nothing snaps to itself, and library objects not to pads.
TEST_F(CursorPlacementWorld, LibraryObjectsSnapBesideAPathOnlyWithCtrl) {
    Zelta::SceneItem* tower = HoldTower();
    zeTrackPiece* piece = path->m_TrackPieceList[0];
    const Vec3 node = piece->m_Markers[zeGame::kMarkerNormal]->GetPosition();
    const Vec3 at(node.x + 10.0f, 0.0f, node.z - 40.0f);
    Aim(at.x, at.z);
    Input(0.5f, 0.5f, false);
    EXPECT_EQ(game->PlaceAtCursor(0, Vec3(0, 0, 0)), 0) << "without Ctrl";
    EXPECT_EQ(inspect->SnapFound(), 0);

    Input(0.5f, 0.5f, false, {vk::VK_CONTROL});
    ASSERT_EQ(game->PlaceAtCursor(0, Vec3(0, 0, 0)), 1);
    EXPECT_EQ(inspect->SnapFound(), 1);
    EXPECT_EQ(inspect->PickedPiece(), piece);
    const Zelta::Spline::zeSplineStep* step = NearestStep(inspect->PendingRawPosition());
    Vec3 forward(step->forward.x, 0, step->forward.z);
    sys::math::Vec3Normalize(&forward, forward);
    const Vec3 side(forward.z, 0.0f, -forward.x);
    const float sign = Zelta::Vec3Dot(at - step->position, side) >= 0.0f ? 1.0f : -1.0f;
    const Zelta::BoundingBox& own = *InstanceOf(tower)->GetGroup(0)->GetElement(0)->GetBoundingBox();
    const float depth = (own.max.z - own.min.z) * InstanceOf(tower)->GetScale()->z;
    const float offset = (32.0f + depth) / 2.0f;
    const Vec3 expected = step->position + side * (sign * offset);
    EXPECT_NEAR(inspect->PendingPosition().x, expected.x, 0.05f);
    EXPECT_NEAR(inspect->PendingPosition().z, expected.z, 0.05f);
    ExpectNear(tower->m_Position, inspect->PendingPosition());
    // It faces the path.
    ExpectNear(*InstanceOf(tower)->GetDirection(), side * -sign, 1e-3f);

    // Held as a pad, it lines up with the path.
    DescOf(tower)->m_Usage = 2;
    Vec3 point, direction;
    ASSERT_EQ(game->FindSnapTarget(point, direction, InstanceOf(tower), at), 1);
    ExpectNear(direction, step->forward, 1e-3f);
    DescOf(tower)->m_Usage = 0;

    // Over a pad a library object finds nothing, and a node never snaps to its own path piece.
    Zelta::SceneItem* pad = MakePad(2);
    const Vec3 padCentre = InstanceOf(pad)->GetPosition();
    EXPECT_EQ(game->FindSnapTarget(point, direction, InstanceOf(tower), Vec3(padCentre.x + 5, 0, padCentre.z)), 0);
    inspect->PendingCoaster() = -2;
    EXPECT_EQ(game->FindSnapTarget(point, direction, piece->m_Markers[zeGame::kMarkerNormal], at), 0);
    EXPECT_EQ(game->FindSnapTarget(point, direction, InstanceOf(pad), Vec3(padCentre.x + 5, 0, padCentre.z)), 0);
}

// A node beside a path takes the whole width and leaves outwards; beside a fence it stands 2 higher.
TEST_F(CursorPlacementWorld, NodesSnapOutsideAFenceTwoHigher) {
    zeTrackPiece* piece = path->m_TrackPieceList[0];
    zeGame::zeTrackLoftDesc* desc = piece->m_Loft.m_LoftDescs[0];
    const Vec3 node = piece->m_Markers[zeGame::kMarkerNormal]->GetPosition();
    inspect->PendingCoaster() = -2;
    Input(0.5f, 0.5f, false, {vk::VK_CONTROL});
    for (const float dx : {10.0f, -10.0f}) {
        SCOPED_TRACE(dx);
        const Vec3 at(node.x + dx, 0.0f, node.z - 40.0f);
        const Zelta::Spline::zeSplineStep* step = NearestStep(at);
        Vec3 forward(step->forward.x, 0, step->forward.z);
        sys::math::Vec3Normalize(&forward, forward);
        const Vec3 side(forward.z, 0.0f, -forward.x);
        const bool positive = Zelta::Vec3Dot(at - step->position, side) >= 0.0f;
        for (const std::int32_t fence : {0, 8, 16}) {
            desc->m_PartFlags = 1 | fence;
            const float w = 32.0f + (fence ? desc->m_VergeWidth : 0.0f);
            Vec3 point, direction;
            ASSERT_EQ(game->FindSnapTarget(point, direction, nullptr, at), 1);
            const bool raised = (positive && fence == 16) || (!positive && fence == 8);
            const Vec3 expected = step->position + side * ((positive ? 1.0f : -1.0f) * w / 2.0f);
            ExpectNear(point, Vec3(expected.x, step->position.y + (raised ? 2.0f : 0.0f), expected.z));
            ExpectNear(direction, positive ? side : side * -1.0f, 1e-3f);
        }
    }
    desc->m_PartFlags = 1;
}

// A Ctrl-drag of a selected path node goes through the cursor placement: over a pad the node
// lands on its rim, over the ground it follows the point under the cursor.
TEST_F(CursorPlacementWorld, CtrlDraggedNodesSnapThroughTheCursorPlacement) {
    Zelta::SceneItem* pad = MakePad(2);
    inspect->CurrentCoaster() = 0;
    zeTrackPiece* end = path->m_TrackPieceList.back();
    game->SelectTrackPiece(end, 1, 1);
    const Zelta::BoundingBox box = *InstanceOf(pad)->GetGroup(0)->GetElement(0)->GetWorldBoundingBox();
    const float r = (box.max.x - box.min.x) / 2.0f - 5.0f;
    const Vec3 centre = (box.min + box.max) * 0.5f;
    Aim(centre.x, centre.z - 5.0f);
    Input(0.5f, 0.5f, true, {vk::VK_CONTROL});
    game->UpdatePieceManipulation();
    Input(0.5f, 0.5f, true, {vk::VK_CONTROL});
    game->UpdatePieceManipulation();
    ExpectNear(end->m_Markers[zeGame::kMarkerNormal]->GetPosition(), Vec3(centre.x, 20.8f, centre.z - r));
    ExpectNear(end->m_StartPoint, Vec3(centre.x, 20.8f, centre.z - r));
    EXPECT_EQ(inspect->PendingCoaster(), -1);

    Aim(centre.x + 300.0f, centre.z);
    Input(0.5f, 0.5f, true, {vk::VK_CONTROL});
    game->UpdatePieceManipulation();
    EXPECT_NEAR(end->m_StartPoint.x, centre.x + 300.0f, 0.05f);
    EXPECT_NEAR(end->m_StartPoint.z, centre.z, 0.05f);
    Input(0.5f, 0.5f, false);
    game->UpdatePieceManipulation();
}

// ---- The pending drag -------------------------------------------------------------------------------

// Shift-hover lifts or lowers by whole units, and only when the cursor moves fast enough.
TEST_F(CursorPlacementWorld, ShiftHoverMovesWholeUnitsOnlyWhenFast) {
    Zelta::SceneItem* tower = HoldTower();
    Aim(300.0f, 300.0f);
    Run(0.5f, 0.5f, false);
    Run(0.5f, 0.5f, false);
    ExpectNear(tower->m_Position, Vec3(300, 20, 300));
    const struct {
        float y;
        float height;
    } steps[] = {{0.495f, 20.0f}, {0.485f, 21.0f}, {0.475f, 22.0f}, {0.49f, 21.0f}, {0.4899f, 21.0f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.y);
        Run(0.5f, s.y, false, {vk::VK_SHIFT});
        EXPECT_EQ(tower->m_Position.y, s.height);
        EXPECT_EQ(InstanceOf(tower)->GetPosition().y, s.height);
    }
}

// Alt-hover turns in quarter turns against the camera's heading (a library object turned about to
// face the motion); a diagonal motion turns only every second frame.
TEST_F(CursorPlacementWorld, AltHoverTurnsInQuarterTurns) {
    HoldTower();
    Aim(300.0f, 300.0f);
    Vec3 ahead(0.0f, 1.4f, 0.0f);  // tilted towards +z, so that the camera has a heading
    camera->SetRotation(&ahead);
    Run(0.5f, 0.5f, false);
    inspect->PendingRotation() = Vec3(0, 0, 0);
    Run(0.52f, 0.5f, false, {vk::VK_MENU});  // right: a quarter turn back, then about
    EXPECT_NEAR(inspect->PendingRotation().x, kPi / 2.0f, 1e-4f);
    EXPECT_EQ(inspect->TurnLatch(), 0);
    const float turned[] = {kPi / 2.0f, 0.0f, kPi / 2.0f, 0.0f};
    float x = 0.52f, y = 0.5f;
    for (const float expected : turned) {
        inspect->PendingRotation() = Vec3(0, 0, 0);
        x += 0.02f;
        y += 0.02f;
        Run(x, y, false, {vk::VK_MENU});
        EXPECT_NEAR(inspect->PendingRotation().x, expected, 1e-4f);
    }
}

// A click drops what is pending: custom scenery only with its library data, and a kind 4 placement
// ends; a release after a drag puts the cursor back where the press was; a fast drag never takes
// the scale to zero or below.
TEST_F(CursorPlacementWorld, ClicksDropAndDragsScale) {
    Zelta::SceneItem* tower = HoldTower();
    Aim(300.0f, 300.0f);
    Run(0.5f, 0.5f, false);
    const std::size_t items = scene->items.size();

    // Custom scenery without its library's data places nothing and stays pending.
    inspect->PendingLibraryKind() = 1;
    inspect->PendingLibraryData() = nullptr;
    Run(0.5f, 0.5f, true);
    Run(0.5f, 0.5f, false);
    EXPECT_EQ(scene->items.size(), items);
    EXPECT_EQ(inspect->PendingItems().size(), 1u);

    // A drag: the scale follows the travel (Ctrl: ground plane only), the release warps back.
    inspect->PendingLibraryKind() = 4;
    frames->input.warps.clear();
    Run(0.5f, 0.5f, true, {vk::VK_CONTROL});
    EXPECT_EQ(inspect->DragState(), 1);
    Run(0.5f, 0.48f, true, {vk::VK_CONTROL});
    EXPECT_EQ(inspect->DragState(), 2);
    const float g = 1.0f - 0.1f * (40.0f * -0.02f);
    ExpectNear(tower->m_Scale, Vec3(g, 1.0f, g), 1e-3f);
    ExpectNear(*InstanceOf(tower)->GetScale(), Vec3(g, 1.0f, g), 1e-3f);
    // Far and fast: one tenth a frame at most.
    Run(0.5f, 0.98f, true, {vk::VK_CONTROL});
    ExpectNear(tower->m_Scale, Vec3(g * 0.1f, 1.0f, g * 0.1f), 1e-3f);
    Run(0.5f, 0.98f, false, {vk::VK_CONTROL});
    ASSERT_EQ(frames->input.warps.size(), 1u);
    EXPECT_EQ(frames->input.warps[0].x, viewtest::ScriptedFrames::kViewSize / 2);
    EXPECT_EQ(frames->input.warps[0].y, viewtest::ScriptedFrames::kViewSize / 2);
    EXPECT_EQ(inspect->PendingItems().size(), 1u) << "a drag drops nothing";

    // A click ends a kind 4 placement.
    inspect->SelectionLock() = 1;
    Run(0.5f, 0.5f, false);
    Run(0.5f, 0.5f, true);
    Run(0.5f, 0.5f, false);
    EXPECT_TRUE(inspect->PendingItems().empty());
    EXPECT_TRUE(inspect->PendingObjects().empty());
    EXPECT_EQ(inspect->SelectionLock(), 0);
    ExpectNear(inspect->PendingScale(), Vec3(1, 1, 1));
}

// A click on pending custom scenery with its library's data places it through the library
// placement where the cursor put it: an architectural item ends there, others stamp a further copy
// that stays pending.
TEST_F(CursorPlacementWorld, AClickPlacesPendingCustomSceneryAsItsLibraryDoes) {
    const struct {
        const char* what;
        std::int32_t entry;
        const wchar_t* folder;
        const wchar_t* file;
        bool stamps;
    } cases[] = {
        {"a bench ends the placement", 10, L"System\\Architectural\\Architectural1", L"Bench.cvnscn", false},
        {"a lamp leaves another copy pending", 3, L"System\\Lights", L"Lamp.cvnscn", true},
    };
    float x = 300.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryFolder library;
        library.folder = c.folder;
        library.kind = 10;
        library.files.emplace_back(std::wstring(c.folder) + L"\\" + c.file);
        editor.libraryTrees = {{c.entry, &library}};
        const std::size_t before = scene->items.size();
        inspect->PlaceDelayFrames() = 0;
        zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&library.files)};
        ASSERT_EQ(game->PlaceCustomScenery(reinterpret_cast<std::intptr_t>(&request)), 1);
        ASSERT_EQ(scene->items.size(), before + 1);
        Zelta::SceneItem* placed = scene->items[before];
        ASSERT_EQ(inspect->PendingItems(), std::vector<Zelta::SceneItem*>{placed});
        ASSERT_EQ(inspect->PendingLibraryKind(), 1);
        ASSERT_EQ(inspect->PendingLibraryData(), &library.files);
        const Vec3 scale = placed->m_Scale;

        inspect->PlaceDelayFrames() = 0;  // a real click comes frames later
        Aim(x, 300.0f);
        Run(0.5f, 0.5f, false);
        Run(0.5f, 0.5f, false);
        Run(0.5f, 0.5f, true);
        Run(0.5f, 0.5f, false);
        ExpectNear(placed->m_Position, Vec3(x, 20, 300));
        ExpectNear(InstanceOf(placed)->GetPosition(), Vec3(x, 20, 300));
        if (c.stamps) {
            ASSERT_EQ(scene->items.size(), before + 2);
            Zelta::SceneItem* copy = scene->items[before + 1];
            EXPECT_EQ(inspect->PendingItems(), std::vector<Zelta::SceneItem*>{copy});
            EXPECT_EQ(copy->m_MeshDescIndex, placed->m_MeshDescIndex);
            ExpectNear(copy->m_Position, Vec3(x, 20, 300));
            ExpectNear(copy->m_Scale, scale);
            EXPECT_EQ(inspect->PendingLibraryData(), &library.files);
            // The copy goes on following the cursor; the placed one stays.
            Aim(x, 500.0f);
            Run(0.5f, 0.5f, false);
            ExpectNear(InstanceOf(copy)->GetPosition(), Vec3(x, 20, 500));
            ExpectNear(InstanceOf(placed)->GetPosition(), Vec3(x, 20, 300));
        } else {
            EXPECT_EQ(scene->items.size(), before + 1);
            EXPECT_TRUE(inspect->PendingItems().empty());
            EXPECT_TRUE(inspect->PendingObjects().empty());
        }
        x += 200.0f;
    }
}

// Pending vegetation: a click hands the item to the vegetation placement, which plants it where
// the cursor is.
TEST_F(CursorPlacementWorld, AClickPlantsPendingVegetation) {
    ASSERT_FALSE(inspect->VegList().empty()) << "the sample Trees";
    HoldTower();
    Aim(300.0f, 300.0f);
    Run(0.5f, 0.5f, false);
    Run(0.5f, 0.5f, false);
    const std::size_t items = scene->items.size();
    inspect->PendingLibraryKind() = 0;
    inspect->PendingLibraryIndex() = 0;
    Run(0.5f, 0.5f, true);
    Run(0.5f, 0.5f, false);
    ASSERT_GT(scene->items.size(), items);
    ExpectNear(scene->items[items]->m_Position, Vec3(300, 20, 300));
}

// A pad sizes in x and z, never below 1, and its texture repeats once per whole unit.
TEST_F(CursorPlacementWorld, PadsSizeWithTheirTiling) {
    Zelta::SceneItem* tower = HoldTower();
    Zelta::MeshDesc* desc = DescOf(tower);
    desc->m_Usage = 3;
    Aim(300.0f, 300.0f);
    Run(0.5f, 0.5f, false);
    Run(0.5f, 0.5f, true);
    const float c = PadDragHeight();
    float scale = 1.0f;
    const float ys[] = {0.49f, 0.48f, 0.47f, 0.5f, 0.6f};
    float previous = 0.5f;
    for (const float y : ys) {
        SCOPED_TRACE(y);
        Run(0.5f, y, true);
        scale = std::max(scale + -0.1f * (y - previous) * c, 1.0f);
        previous = y;
        EXPECT_NEAR(tower->m_Scale.x, scale, 1e-2f);
        EXPECT_NEAR(tower->m_Scale.z, scale, 1e-2f);
        const float tiles = std::max(std::floor(scale), 1.0f);
        EXPECT_EQ(desc->m_PartList[0]->m_Tiling[0], tiles);
        EXPECT_EQ(desc->m_PartList[0]->m_Tiling[1], tiles);
        float u = 0, v = 0;
        InstanceOf(tower)->GetGroup(0)->GetElement(0)->GetPair(u, v);
        EXPECT_EQ(u, tiles);
        EXPECT_EQ(v, tiles);
    }
    EXPECT_EQ(tower->m_Scale.x, 1.0f) << "the last drag shrank it to the floor";
    Run(0.5f, 0.6f, false);
}

// A square pad dragged with Ctrl and Shift sizes along the cursor's direction in the pad's own
// frame: a growing distance from the pad adds twice the step (the cursor's travel at the camera's
// height, halved), a shrinking one takes it off, never below 1. A release with Ctrl still held
// leaves the cursor where it is; without Ctrl it goes back to the press.
TEST_F(CursorPlacementWorld, ASquarePadSizesAlongTheCursorInItsOwnFrame) {
    Zelta::SceneItem* pad = HoldTower();
    DescOf(pad)->m_Usage = 3;
    const float c = PadDragHeight();
    const struct {
        const char* what;
        Vec3 facing;
        bool sizesX;  // the cursor runs along z on the ground: z in the pad's frame, or x once turned
        bool releaseWithCtrl;
    } cases[] = {
        {"facing +z", {0, 0, 1}, false, true},
        {"turned a quarter", {1, 0, 0}, true, false},
    };
    // The cursor's y runs away from the pad, back, and across it (the distance shrinks by the
    // whole travel of 0.03).
    const struct {
        float y, size;
    } steps[] = {{0.51f, 1.0f + 0.01f * c}, {0.52f, 1.0f + 0.02f * c}, {0.51f, 1.0f + 0.01f * c}, {0.49f, 1.0f}};
    float x = 300.0f;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Aim(x, 300.0f);
        Run(0.5f, 0.5f, false);
        Run(0.5f, 0.5f, false);
        game->SetPlacedObjectOrientation(pad->m_Objects.get(), InstanceOf(pad), k.facing, Vec3(0, 1, 0), 0);
        inspect->PendingScale() = inspect->PendingScaleSum() = Vec3(1, 1, 1);
        frames->input.warps.clear();
        Run(0.5f, 0.5f, true, {vk::VK_CONTROL, vk::VK_SHIFT});
        for (const auto& s : steps) {
            SCOPED_TRACE(s.y);
            Run(0.5f, s.y, true, {vk::VK_CONTROL, vk::VK_SHIFT});
            EXPECT_EQ(inspect->DragState(), 2);
            EXPECT_NEAR(pad->m_Scale.x, k.sizesX ? s.size : 1.0f, 1e-2f);
            EXPECT_NEAR(pad->m_Scale.z, k.sizesX ? 1.0f : s.size, 1e-2f);
            EXPECT_NEAR(InstanceOf(pad)->GetScale()->x, pad->m_Scale.x, 1e-4f);
            EXPECT_NEAR(InstanceOf(pad)->GetScale()->z, pad->m_Scale.z, 1e-4f);
        }
        // A size drag never moves the pad.
        ExpectNear(InstanceOf(pad)->GetPosition(), Vec3(x, 20, 300));
        if (k.releaseWithCtrl) {
            Run(0.5f, 0.49f, false, {vk::VK_CONTROL});
            EXPECT_TRUE(frames->input.warps.empty());
        } else {
            Run(0.5f, 0.49f, false);
            ASSERT_EQ(frames->input.warps.size(), 1u);
            EXPECT_EQ(frames->input.warps[0].x, viewtest::ScriptedFrames::kViewSize / 2);
            EXPECT_EQ(frames->input.warps[0].y, viewtest::ScriptedFrames::kViewSize / 2);
        }
        EXPECT_EQ(inspect->DragState(), 0);
        EXPECT_EQ(inspect->PendingItems(), std::vector<Zelta::SceneItem*>{pad}) << "a drag drops nothing";
        x += 200.0f;
    }
}

// Laying a path: each click adds the plain section and jumps the cursor 100 pixels ahead; a drag
// sets the width through the dialog's check and adds nothing; a click while the end has snapped
// to a pad bolts the pad and the last section and ends the laying.
TEST_F(CursorPlacementWorld, ClicksLayAPathSectionBySection) {
    LayPath();
    Aim(100.0f, -1000.0f);
    Run(0.5f, 0.5f, false);
    for (std::size_t k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        frames->input.warps.clear();
        Run(0.5f, 0.5f, true);
        Run(0.5f, 0.5f, false);
        EXPECT_EQ(path->m_TrackPieceList.size(), 1u + k);
        EXPECT_EQ(inspect->PendingCoaster(), -2);
        ASSERT_EQ(frames->input.warps.size(), 1u);
        const float dx = static_cast<float>(frames->input.warps[0].x - viewtest::ScriptedFrames::kViewSize / 2);
        const float dy = static_cast<float>(frames->input.warps[0].y - viewtest::ScriptedFrames::kViewSize / 2);
        EXPECT_NEAR(std::hypot(dx, dy), 100.0f, 1.5f);
    }

    // A drag changes the width and places nothing; a width beyond 200 is refused.
    const std::size_t pieces = path->m_TrackPieceList.size();
    tools.pathSettings.m_Width = 32.0f;
    Run(0.5f, 0.5f, true);
    Run(0.5f, 0.48f, true);
    const float g = 1.0f - 0.1f * (40.0f * -0.02f);
    EXPECT_NEAR(tools.pathSettings.m_Width, 32.0f * g, 1e-3f);
    for (int i = 0; i < 12; ++i) Run(0.5f, 0.28f - 0.02f * i, true);
    EXPECT_LE(tools.pathSettings.m_Width, 200.0f);
    EXPECT_GT(tools.pathSettings.m_Width, 100.0f);
    Run(0.5f, 0.05f, false);
    EXPECT_EQ(path->m_TrackPieceList.size(), pieces);
    EXPECT_EQ(inspect->PendingCoaster(), -2);

    // Over a pad the end snaps; the click bolts both and ends.
    Zelta::SceneItem* pad = MakePad(2);
    Aim(5.0f, 5.0f);
    Run(0.5f, 0.5f, false);
    Run(0.5f, 0.5f, false);
    EXPECT_EQ(inspect->SnapFound(), 1);
    Run(0.5f, 0.5f, true);
    Run(0.5f, 0.5f, false);
    EXPECT_EQ(inspect->PendingCoaster(), -1);
    EXPECT_EQ(path->m_TrackPieceList.size(), pieces);
    EXPECT_EQ(path->m_TrackPieceList.back()->m_Bolted, 1);
    EXPECT_EQ(pad->m_Bolted, 1);
}

// A whole path or coaster held at the cursor: its start node follows the ground, or the rim of a
// pad it snaps to, and a click drops it there. A path goes on being laid at its end (the cursor
// jumps ahead, and a pad its start snapped to is bolted); a ride track's placement simply ends.
TEST_F(CursorPlacementWorld, AClickDropsAWholePendingCoaster) {
    Zelta::SceneItem* pad = MakePad(2);
    const Zelta::BoundingBox box = *InstanceOf(pad)->GetGroup(0)->GetElement(0)->GetWorldBoundingBox();
    const Vec3 centre = (box.min + box.max) * 0.5f;
    const float r = (box.max.x - box.min.x) / 2.0f - 5.0f;
    const struct {
        const char* what;
        float x, z;
        std::optional<Vec3> start;  // none: on the pad's rim
        bool path;
    } cases[] = {
        {"a path over open ground", 300.0f, 300.0f, Vec3(300, kFoot + 1.0f, 300), true},
        {"a path whose start snapped to a pad", centre.x + 3.0f, centre.z + 4.0f, std::nullopt, true},
        {"a ride track", -300.0f, 300.0f, Vec3(-300, kFoot + 1.0f, 300), false},
    };
    zeTrackPiece* last = path->m_TrackPieceList.back();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inspect->CurrentCoaster() = 0;
        game->SelectTrackPiece(last, 1, 1);
        path->m_MarkerState = 1;  // held as a whole, as the library placement leaves it
        inspect->PendingCoaster() = 0;
        inspect->PickedObject() = nullptr;
        pad->m_Bolted = 0;
        Aim(c.x, c.z);
        Run(0.5f, 0.5f, false);
        Run(0.5f, 0.5f, false);
        const Vec3 start = path->m_StartMarkers[zeGame::kMarkerNormal]->GetPosition();
        if (c.start) {
            ExpectNear(start, *c.start);
            EXPECT_EQ(inspect->SnapFound(), 0);
        } else {
            EXPECT_NEAR(start.x, centre.x + r * 0.6f, 0.05f);
            EXPECT_NEAR(start.z, centre.z + r * 0.8f, 0.05f);
            EXPECT_EQ(inspect->SnapFound(), 1);
            EXPECT_EQ(inspect->PickedObject(), InstanceOf(pad));
        }

        // The click's own frames decide on the track's kind only.
        if (!c.path) path->m_Settings.m_TrackStyle = 0;
        frames->input.warps.clear();
        const std::size_t pieces = path->m_TrackPieceList.size();
        Run(0.5f, 0.5f, true);
        Run(0.5f, 0.5f, false);
        path->m_Settings.m_TrackStyle = -1;
        EXPECT_EQ(path->m_TrackPieceList.size(), pieces) << "a whole coaster is dropped, not extended";
        EXPECT_EQ(last->m_MarkerState, 1) << "its last piece selected";
        EXPECT_EQ(inspect->PendingCoaster(), c.path ? -2 : -1);
        EXPECT_EQ(frames->input.warps.size(), c.path ? 1u : 0u);
        EXPECT_EQ(pad->m_Bolted, c.start ? 0 : 1);
        ExpectNear(path->m_StartMarkers[zeGame::kMarkerNormal]->GetPosition(), start);
        inspect->PendingCoaster() = -1;
    }
}

// Turning the end of a path being laid: the node takes the asked heading when it looks along the
// section it ends; any other heading is turned about, and then the four node markers face it too.
TEST_F(CursorPlacementWorld, APathEndIsTurnedAboutUnlessItLooksAlongItsSection) {
    zeTrackPiece* end = LayPath();
    Zelta::Spline::zeISpline* spline = end->m_SegmentSpline;
    ASSERT_NE(spline, nullptr);
    ASSERT_GE(spline->GetNodeCount(), 2);
    const Vec3 segment = spline->GetNode(1)->GetPosition() - spline->GetNode(0)->GetPosition();
    const float heading = std::atan2(segment.x, segment.z);
    const struct {
        const char* what;
        float yaw, turned;
        bool about;
    } cases[] = {
        {"along the section", heading, heading, false},
        {"back along it", heading + kPi, heading + 2.0f * kPi, true},
        {"across it", heading + kPi / 2.0f, heading + 1.5f * kPi, true},
    };
    Aim(300.0f, 300.0f);
    Input(0.5f, 0.5f, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (Zelta::zeIInstance* marker : end->m_Markers)
            if (marker) marker->SetDirection(0, 1, 0);  // a direction no turn gives
        EXPECT_EQ(game->PlaceAtCursor(1, Vec3(c.yaw, 0, 0)), 0);
        EXPECT_NEAR(inspect->PendingRotation().x, c.turned, 1e-4f);
        EXPECT_NEAR(inspect->PendingRotationSum().x, c.turned, 1e-4f);
        Vec3 facing, up;
        Zelta::AnglesToDirection(Vec3(c.turned, 0, 0), facing, up);
        for (Zelta::zeIInstance* marker : end->m_Markers) {
            if (!marker) continue;
            ExpectNear(*marker->GetDirection(), c.about ? facing : Vec3(0, 1, 0), 1e-4f);
        }
        if (c.about) {
            EXPECT_NEAR(end->m_Markers[zeGame::kMarkerNormal]->GetRotation()->x, c.turned, 1e-4f);
        }
    }
}

}  // namespace
namespace {

// The sample scene's own hill, seen by a camera standing off its grid, as a user looks at it: the
// pending object follows the cursor onto the hill's surface.
TEST_F(CursorPlacementWorld, ThePendingObjectFindsTheHillFromACameraBesideIt) {
    inspect->Terrain() = realGround;
    HoldTower();
    camera->SetPosition(0.0f, 200.0f, -600.0f);
    Vec3 angles(0.0f, std::atan2(140.0f, 600.0f), 0.0f);  // towards (0, 60, 0)
    camera->SetRotation(&angles);
    Input(0.5f, 0.5f, false);
    game->PlaceAtCursor(0, Vec3(0, 0, 0));
    const Vec3 at = inspect->PendingPosition();
    EXPECT_LT(std::fabs(at.x), 1.0f);
    EXPECT_GT(at.z, -160.0f) << "on the hill's grid";
    EXPECT_LT(at.z, 0.0f) << "before the ray passes under the top";
    EXPECT_NEAR(at.y, game->TerrainHeightAt(at), 0.5f);
    Vec3 ground;
    ASSERT_TRUE(game->ScreenToGround(ground, 0.5f, 0.5f));
    ExpectNear(ground, at, 0.05f);
}

}  // namespace
namespace {

// How the path piece a library object snapped to can go: Escape's cancel, the path's deletion, the
// scene's close.
enum class PieceGoes { Escape, PathDeleted, SceneClosed };

class PickedPieceAfterItGoes : public CursorPlacementWorld, public ::testing::WithParamInterface<PieceGoes> {};

// A tower held with Ctrl beside the path snaps to its edge and remembers the piece; after the piece
// goes, nothing remembers it, and the next placement's bolt writes through nothing.
TEST_P(PickedPieceAfterItGoes, NothingKeepsPointingAtIt) {
    HoldTower();
    const Vec3 node = path->m_TrackPieceList[0]->m_Markers[zeGame::kMarkerNormal]->GetPosition();
    Aim(node.x + 10.0f, node.z - 40.0f);
    Input(0.5f, 0.5f, false, {vk::VK_CONTROL});
    ASSERT_EQ(game->PlaceAtCursor(0, Vec3(0, 0, 0)), 1);
    ASSERT_EQ(inspect->PickedPiece(), path->m_TrackPieceList[0]);

    switch (GetParam()) {
        case PieceGoes::Escape:
            Input(0.5f, 0.5f, false, {vk::VK_ESCAPE});
            game->UpdateCoasterEditing();
            break;
        case PieceGoes::PathDeleted: game->DeleteCoaster(0, 1); break;
        case PieceGoes::SceneClosed: game->CloseScene(); break;
    }
    EXPECT_EQ(inspect->PickedPiece(), nullptr);
    EXPECT_EQ(inspect->PickedObject(), nullptr);
    EXPECT_EQ(game->BoltPlacedObject(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, PickedPieceAfterItGoes,
                         ::testing::Values(PieceGoes::Escape, PieceGoes::PathDeleted, PieceGoes::SceneClosed),
                         [](const ::testing::TestParamInfo<PieceGoes>& info) {
                             switch (info.param) {
                                 case PieceGoes::Escape: return std::string("Escape");
                                 case PieceGoes::PathDeleted: return std::string("PathDeleted");
                                 case PieceGoes::SceneClosed: return std::string("SceneClosed");
                             }
                             return std::string();
                         });

}  // namespace
