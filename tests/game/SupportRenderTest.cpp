// Generated supports drawn off screen: a wood coaster over rolling ground stands on legs that
// reach the ground under every piece, with nothing between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/SplineManager.h"
#include "engine/terrain/Terrain.h"
#include "game/Coaster.h"
#include "game/Placement.h"
#include "game/SupportPiece.h"
#include "game/SupportPrimitiveDesc.h"
#include "game/TrackNode.h"
#include "game/TrackPiece.h"
#include "game/TrackPreset.h"
#include "sys/os/Text.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookProbe.h"

namespace {

using Vec3 = Zelta::Vec3;

// Rolling ground: its height at x and z, found by rays walking down their length.
class RollingGround : public Zelta::zeITerrain {
public:
    // The height depends on z alone and swings between 10 and 30. At z = -15 it is 20 + 10 *
    // sin(-0.25), about 17.5. Being static, it lets the test work out the ground under a leg
    // without asking the terrain.
    static float Height(float, float z) { return 20.0f + 10.0f * std::sin(z / 60.0f); }
    // Either output may be null. The slope is reported as flat although the ground rolls, so only
    // the height carries information.
    int GetHeightAt(float* h, float* slope, float x, float z, Vec3*) override {
        if (h) *h = Height(x, z);
        if (slope) *slope = 0.0f;
        return 1;
    }
    // The hit flag is cleared first, so a ray that ends above the ground reports a miss. The first
    // sample at or under the surface counts as the hit, and its y is taken from Height, so the
    // step size leaves no error in the height under that point.
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay& ray) override {
        result->hit = 0;
        const Vec3 d = ray.end - ray.start;
        const float length = sys::math::Vec3Length(d);
        // t is a distance in world units, so dividing by length turns it into a share of the ray.
        // A straight drop from 90 to 17.5 takes about 1450 steps.
        for (float t = 0.0f; t <= length; t += 0.05f) {
            const Vec3 p = ray.start + d * (t / length);
            if (p.y > Height(p.x, p.z)) continue;
            result->hit = 1;
            result->position = Vec3(p.x, Height(p.x, p.z), p.z);
            break;
        }
        return result;
    }
};

class SupportRender : public tracklook::TrackLookProbeTest {
protected:
    // The global points at the table inside this fixture, so it is cleared before the fixture is
    // destroyed, or a later test could follow a dangling pointer.
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        tracklook::TrackLookProbeTest::TearDown();
    }
    // The brightest pixel around where a point falls: a leg is about a pixel wide here.
    int BrightnessAround(const std::vector<std::uint32_t>& pixels, const Vec3& point) const {
        Zelta::Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, projection);
        Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, point, viewProjection);
        // The transform has already divided by w, so both axes run from -1 to 1 over the picture.
        // The y axis is flipped because pixel rows count downwards: clip (0, 0) lands on the
        // middle pixel, clip y = 1 on row 0.
        const auto cx = static_cast<int>((clip.x + 1.0f) * 0.5f * kSize);
        const auto cy = static_cast<int>((1.0f - clip.y) * 0.5f * kSize);
        // Stays at -1 when all nine pixels lie outside the picture, so a point out of view fails
        // the check for a leg.
        int best = -1;
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x) {
                if (x < 0 || y < 0 || x >= static_cast<int>(kSize) || y >= static_cast<int>(kSize)) continue;
                const tracklook::Rgb c = At(pixels, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
                best = std::max(best, c.r + c.g + c.b);
            }
        return best;
    }

    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    // The coaster and its follower hold this as a raw pointer. As a member it lasts through
    // TearDown, where the game is deleted.
    std::unique_ptr<Zelta::zeInstance> placementNode;
};

TEST_F(SupportRender, AWoodCoasterStandsOnTheGround) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    table.scenes[0] = &scene;
    table.count = 1;
    Zelta::g_SceneTable = &table;
    zeGameInspector inspect(*game);
    RollingGround ground;
    inspect.Terrain() = &ground;
    inspect.Presets().push_back(
        new zeGame::zeTrackPreset({new zeGame::zeTrackNode(Vec3(0, 0, 0), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0),
                                   new zeGame::zeTrackNode(Vec3(0, 0, 30), 0, 0, 0, 21, 10.0f, 10.0f, 0, 0)},
                                  0));
    // Taken from the size after the push, so it is right even if presets were already in the list.
    const auto preset = static_cast<std::int32_t>(inspect.Presets().size()) - 1;

    auto* coaster = new zeGame::zeCoaster();
    coaster->m_Settings.m_TrackStyle = 6;
    // White parts stand out against the black background, which is what both the leg and the gap
    // checks measure.
    coaster->m_Settings.m_RailColour = {255, 255, 255, 255};
    coaster->m_Settings.m_SupportColour = {255, 255, 255, 255};
    inspect.Coasters().push_back(coaster);
    inspect.CurrentCoaster() = 0;
    zeGame::zePlacement placement;
    // At height 90 the track starts at least 60 above the highest ground. Only the first piece
    // gets this placement; the other pieces pass null.
    placement.m_Position = Vec3(0, 90, -300);
    for (int i = 0; i < 20; ++i)
        game->AddTrackPiece(L"Piece " + std::to_wstring(i), preset, 0, 0, i == 0 ? &placement : nullptr, 0, 0, nullptr);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 20u);
    placementNode = std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1),
                                                        Vec3(0, 0, 0), 0, Vec3(0, 0, 0));
    // The placement node has to be on a follower over all the pieces' splines, in track order,
    // before the supports are rebuilt.
    auto* follower = new Zelta::Spline::zeFollowSplineInstance();
    follower->target = placementNode.get();
    coaster->m_PlacementNodeFollower = follower;
    coaster->m_SupportPlacementNode = placementNode.get();
    Zelta::Spline::zeSplineList splines;
    for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) splines.push_back(piece->m_SegmentSpline);
    coaster->m_RideFollower = Zelta::Spline::GetSplineManager()->CreateFollowSpline(L"Ride Follower", splines,
                                                                                    {follower}, 0, 0, 0, 0, nullptr);
    for (std::int32_t j = 0; j < 20; ++j) game->RebuildTrackPieceSupports(0, j);
    // Three supports for each of the 20 pieces, so on 30-long pieces they average ten units apart.
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 60u);

    // Only track and supports are drawn. The ground is not among the instances, so a pixel that
    // nothing covers stays black.
    std::vector<Zelta::zeIInstance*> instances;
    for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) instances.push_back(piece->m_MeshInstance);
    for (zeGame::zeSupportPiece* support : coaster->m_SupportPieceList) instances.push_back(support->m_Instance);

    // From the side, a stretch of six supports.
    const float middle = -300.0f + 9.5f * 30.0f;
    // The camera looks along +x, so the track runs across the picture. The middle is -300 + 285 =
    // -15, halfway along the tenth piece.
    Look({-150, 60, middle}, {0, 60, middle});
    const std::vector<std::uint32_t> pixels = Frame(instances);
    // Saved before the checks below, so the picture is there to look at when one of them fails.
    Save("supports_wood_coaster.png");
    int checked = 0;
    for (zeGame::zeSupportPiece* support : coaster->m_SupportPieceList) {
        const Vec3 at = support->m_Markers[zeGame::kMarkerNormal]->GetPosition();
        if (std::fabs(at.z - middle) > 25.0f) continue;
        ++checked;
        // The near leg (x -4) between the track and the ground, and a point beside the support.
        const float groundY = RollingGround::Height(at.x - 4.0f, at.z);
        // With the marker at 90 and the ground at 17.5, the leg runs from 80 down and is probed at
        // about 64.4, 48.8 and 23.8. The last share stops short of 1 to stay above the ground.
        for (float f : {0.25f, 0.5f, 0.9f}) {
            const Vec3 leg(at.x - 4.0f, at.y - 10.0f + (groundY - at.y + 10.0f) * f, at.z);
            EXPECT_GT(BrightnessAround(pixels, leg), 60) << "leg at " << leg.y;
        }
        // Halfway between two levels of the cross pieces that reach back to the support before.
        const auto* data =
            dynamic_cast<Zelta::Mesh::zePrimitiveMeshData*>(support->m_Primitive->GetMeshGroup(0)->GetMeshData());
        ASSERT_NE(data, nullptr);
        // Far below any ground, so if no cross piece qualifies the assertion after the loop fails
        // instead of probing a meaningless point.
        float cross = -1.0e6f;
        for (auto* shape : support->m_PrimitiveDesc->m_Groups[0]->shapes)
            if (auto* c = dynamic_cast<Zelta::Mesh::zeCylinderDesc*>(shape); c && std::fabs(c->direction.z) > 0.9f) {
                // A cylinder's centre is relative to the mesh data's position, so the two are
                // added to get a world height.
                const float y = data->GetPosition().y + c->centre.y;
                // Levels close to the ground are left out, so the probe five units under the
                // chosen one is still more than 7 above the ground. The highest level that remains
                // wins.
                if (y > groundY + 12.0f) cross = std::max(cross, y);
            }
        ASSERT_GT(cross, groundY);
        const tracklook::Rgb gap = AtWorld(pixels, {at.x - 4.0f, cross - 5.0f, at.z - 5.0f});
        // Hue picks the nearest named colour, so a faint tint still passes: a grey of 64 counts as
        // black, 65 as grey.
        EXPECT_EQ(tracklook::Hue(gap), "black") << gap;
    }
    // Without this the test would pass when no support fell inside the 25 unit window.
    EXPECT_GE(checked, 4);
    inspect.Terrain() = nullptr;
}

}  // namespace
