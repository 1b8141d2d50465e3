// The path properties pane on the started editor game over the off-screen device: "Wall" chosen
// for the selected piece of the start-up path rebuilds it with a solid wall that shows beside the
// road in the next frame, where the road alone showed ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/tools/PathPropertiesPresenter.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorArguments.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/math/Math.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ProbeFrame.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::Vec3;

class PathPanesWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        // The base may have skipped or failed, and then there is no game to set up against.
        if (IsSkipped() || HasFatalFailure()) return;
        editorService.emplace(&editor);
        inspect->EditingEnabled() = 1;
        inspect->EditingBlocked() = 0;
        inspect->SupportEditing() = 0;
        inspect->CurrentCoaster() = 0;
        path = inspect->Coasters()[0];
        ASSERT_NE(path, nullptr);
        // A track style of -1 marks a footpath; the case needs the first coaster to be one.
        ASSERT_EQ(path->m_Settings.m_TrackStyle, -1) << "the start-up path";
        ASSERT_FALSE(path->m_TrackPieceList.empty());
        camera = game->GetEditorCamera();
        ASSERT_NE(camera, nullptr);
        Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    }
    void TearDown() override {
        // The selection is dropped while the editor service is still in place, and the service
        // goes before the base tears down the world. The game is null when the set-up was skipped.
        if (game) game->SelectTrackPiece(nullptr, 1, 0);
        editorService.reset();
        EditorWorldTest::TearDown();
    }

    // Looked up afresh on each call, because a rebuild can put a new piece in the list and leave a
    // kept pointer stale.
    zeGame::zeTrackPiece* Front() const { return path->m_TrackPieceList.front(); }
    // The front piece selected alone, as the pane's commands find it.
    void SelectFront() { game->SelectTrackPiece(Front(), 1, 0); }

    // Looks steeply down the front piece from behind its middle, so both its sides show.
    void Aim() {
        const zeGame::zeTrackPiece* piece = Front();
        const Vec3 a = piece->m_SegmentSpline->GetNode(0)->GetPosition();
        const Vec3 b = piece->m_SegmentSpline->GetNode(1)->GetPosition();
        middle = (a + b) * 0.5f;
        // The height difference is dropped, so forward and right stay level even on a sloping
        // piece.
        forward = Vec3(b.x - a.x, 0.0f, b.z - a.z);
        sys::math::Vec3Normalize(&forward, forward);
        // A quarter turn in the ground plane: forward (0, 0, 1) gives right (1, 0, 0).
        right = Vec3(forward.z, 0.0f, -forward.x);
        // Half forward for one down is about 63 degrees below level. Normalized and taken 70 back
        // from the middle, it puts the eye about 63 above the piece and 31 behind it.
        Vec3 look = forward * 0.5f + Vec3(0.0f, -1.0f, 0.0f);
        sys::math::Vec3Normalize(&look, look);
        const Vec3 eye = middle - look * 70.0f;
        camera->SetPerspective(1.0f, 1.0f, 1.0f, 5000.0f);
        camera->SetPosition(eye.x, eye.y, eye.z);
        camera->SetDirection(look.x, look.y, look.z);
        camera->SetUp(0.0f, 1.0f, 0.0f);
    }
    std::vector<std::uint32_t> Frame() {
        Zelta::Zelta* root = Zelta::Zelta::PeekInstance();
        Aim();
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        root->Update();
        // Aimed again so that the picture is drawn from this view whatever Update did to the
        // camera or the piece; PixelOf later relies on the same matrices.
        Aim();
        device->BeginScene();
        root->Render();
        device->EndScene();
        return sys::gfx::testing::ReadBackBufferPixels(device);
    }
    // The two frames after the world settles.
    std::vector<std::uint32_t> Settled() {
        // The first frame's pixels are thrown away; it only lets a rebuild take effect.
        Frame();
        return Frame();
    }
    // The back-buffer pixel a world point falls on; none off the view.
    std::optional<std::size_t> PixelOf(const Vec3& p) const {
        Zelta::Mat4 viewProjection;
        // Uses the camera as the last Aim left it, so a frame must have been drawn first.
        sys::math::MatrixMultiply(&viewProjection, *camera->GetViewMatrix(), *camera->GetProjectionMatrix());
        Zelta::Vec4 clip;
        sys::math::Vec4Transform(&clip, Zelta::Vec4(p.x, p.y, p.z, 1.0f), viewProjection);
        // A point at or behind the eye has no place in the picture, and dividing by such a w would
        // fail or mirror it.
        if (clip.w <= 0.0f) return std::nullopt;
        // Maps -1..1 to 0..kSize. Y is negated because pixel rows run downwards: a clip y of +w
        // lands on row 0.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * kSize, y = (clip.y / clip.w * -0.5f + 0.5f) * kSize;
        if (x < 0.0f || y < 0.0f || x >= kSize || y >= kSize) return std::nullopt;
        // Rows lie one after another, so the index is row times kSize plus column; the range check
        // above keeps it inside the buffer.
        return static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x);
    }
    // Compares colour only; the top byte, alpha, is masked off.
    static bool Same(std::uint32_t a, std::uint32_t b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

    spies::EditorServicesSpy editor;
    std::optional<spies::ScopedService<zeIEditorServices>> editorService;
    zeGame::zeCoaster* path = nullptr;
    Zelta::zeICamera* camera = nullptr;
    // Set by Aim, so they mean nothing before the first frame.
    Vec3 middle, forward, right;
};

TEST_F(PathPanesWorld, WallStyleOneRaisesAWallBesideTheRoad) {
    Zelta::zePathSettings& settings = editor.pathSettings;
    // Starts from the piece's own sizes, so that only the parts and the fence style differ between
    // the pictures.
    settings = Front()->m_PathSettings;
    settings.m_PartFlags = PathPropertiesPresenter::kRoadBits;
    settings.m_WallStyle = 0;
    PathPropertiesPresenter tool(settings, [this](std::intptr_t record) {
        // Selected before every command, since the rebuild of the command before may have replaced
        // the piece.
        SelectFront();
        game->OnPathCommand(record);
    });
    const PathCommandRecord rebuild{0, 0};
    SelectFront();
    // The same {0, 0} the presenter sends, given directly to get the picture of the road alone.
    game->OnPathCommand(reinterpret_cast<std::intptr_t>(&rebuild));
    const std::vector<std::uint32_t> road = Settled();

    // The style is still 0, so this fence is the rail that the wall is later compared with.
    ASSERT_TRUE(tool.OnGeometryButton(PathPropertiesPresenter::kFenceA, true));
    const std::vector<std::uint32_t> rail = Settled();
    tool.OnFenceType(PathPropertiesPresenter::kWall);
    // Read from the piece, not from the pane's settings, to show that the command carried the
    // change over.
    EXPECT_EQ(Front()->m_PathSettings.m_WallStyle, 1);
    EXPECT_EQ(Front()->m_PathSettings.m_PartFlags,
              PathPropertiesPresenter::kRoadBits | PathPropertiesPresenter::kFenceABits);
    const std::vector<std::uint32_t> wall = Settled();
    ASSERT_EQ(road.size(), wall.size());

    // The probes: the road's middle, and the top of a wall 16 to 17 out on either side.
    const float width = settings.m_Width;
    const std::optional<std::size_t> centre = PixelOf(middle);
    ASSERT_TRUE(centre.has_value());
    EXPECT_TRUE(Same(road[*centre], wall[*centre])) << "the road itself is unchanged";
    std::size_t raised = 0, probed = 0;
    for (float side : {-1.0f, 1.0f}) {
        const std::optional<std::size_t> top =
            PixelOf(middle + right * (side * (width / 2 + 0.5f)) + Vec3(0.0f, settings.m_WallHeight, 0.0f));
        if (!top) continue;
        ++probed;
        // Adds one when the pixel at the wall's top changed from the road-only picture.
        raised += !Same(road[*top], wall[*top]);
    }
    // Without this a side out of view would be skipped unnoticed and the count of raised sides
    // would prove nothing.
    ASSERT_EQ(probed, 2u) << "both sides in view";
    EXPECT_EQ(raised, 1u) << "one wall, on the fence's side";
    std::size_t changed = 0;
    for (std::size_t i = 0; i < rail.size(); ++i) changed += !Same(rail[i], wall[i]);
    EXPECT_GT(changed, 0u) << "a solid wall is not the rail fence";
    EXPECT_TRUE(sink.Texts().empty()) << ::testing::PrintToString(sink.Texts());
}

}  // namespace
