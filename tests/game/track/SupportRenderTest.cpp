// Supports drawn off screen: a wood coaster over rolling ground stands on generated legs that
// reach the ground under every piece, with nothing between them; supports show their coaster's
// support colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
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
#include "game/core/Placement.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "sys/os/Text.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookProbe.h"

namespace {

using Vec3 = Zelta::Vec3;

// Rolling ground: its height at x and z, found by rays walking down their length.
class RollingGround : public Zelta::zeITerrain {
public:
    // Depends on z alone and stays between 10 and 30, with a wave about 377 units long; at z 0 it
    // is 20.
    static float Height(float, float z) { return 20.0f + 10.0f * std::sin(z / 60.0f); }
    // Either output may be null. The slope is given as 0 everywhere although the ground rolls, and
    // the answer is always 1, for ground found.
    int GetHeightAt(float* h, float* slope, float x, float z, Vec3*) override {
        if (h) *h = Height(x, z);
        if (slope) *slope = 0.0f;
        return 1;
    }
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay& ray) override {
        // Cleared first, so a ray that never meets the ground reports a miss whatever the caller's
        // result held before.
        result->hit = 0;
        const Vec3 d = ray.end - ray.start;
        const float length = sys::math::Vec3Length(d);
        // Walks from the start in steps of 0.05 and takes the first sample at or below the ground.
        // The height is then set to the ground's own, so the hit lies on the surface and is off
        // along the ray by less than about one step.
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

// Fixture for drawing supports. It owns what the game and the coaster reach only through pointers:
// the scene table, the editor service and the placement node, which therefore must outlive their
// use in a test.
class SupportRender : public tracklook::TrackLookProbeTest {
protected:
    void TearDown() override {
        // The global points at this fixture's own table, so it is cleared before the members are
        // destroyed.
        Zelta::g_SceneTable = nullptr;
        tracklook::TrackLookProbeTest::TearDown();
    }
    // The brightest pixel around where a point falls: a leg is about a pixel wide here.
    int BrightnessAround(const std::vector<std::uint32_t>& pixels, const Vec3& point) const {
        // Projects the point as the picture was drawn, then takes the largest sum of the three
        // colour channels in the 3 by 3 pixels around it. The slack absorbs rounding, which could
        // otherwise miss so thin a leg.
        Zelta::Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, projection);
        Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, point, viewProjection);
        // Projected coordinates run from -1 to 1, so x 0 falls on column kSize / 2. y is turned
        // over because picture rows count downwards: y 1 is row 0.
        const auto cx = static_cast<int>((clip.x + 1.0f) * 0.5f * kSize);
        const auto cy = static_cast<int>((1.0f - clip.y) * 0.5f * kSize);
        // Stays -1 when all nine pixels are outside the picture, so such a point fails the
        // brightness check and is not taken for a dark one.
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
    // Declared before editorService, which takes its address: members are destroyed in reverse
    // order, so the spy outlives the service that points at it.
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> editorService{&editor};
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
    const auto preset = inspect.AddPreset(Vec3(0, 0, 30), 21, 10.0f);

    auto* coaster = new zeGame::zeCoaster();
    coaster->m_Settings.m_TrackStyle = 6;
    // White rails and supports stand out against the black background, so brightness alone tells a
    // leg from a gap.
    coaster->m_Settings.m_RailColour = {255, 255, 255, 255};
    coaster->m_Settings.m_SupportColour = {255, 255, 255, 255};
    inspect.Coasters().push_back(coaster);
    inspect.CurrentCoaster() = 0;
    zeGame::zePlacement placement;
    // Twenty pieces of 30 units run from z -300 to 300, at height 90 over ground that is at most
    // 30 high. Only the first piece is given this placement; the others get null.
    placement.m_Position = Vec3(0, 90, -300);
    for (int i = 0; i < 20; ++i)
        game->AddTrackPiece(L"Piece " + std::to_wstring(i), preset, 0, 0, i == 0 ? &placement : nullptr, 0, 0, nullptr);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 20u);
    placementNode = std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1),
                                                        Vec3(0, 0, 0), 0, Vec3(0, 0, 0));
    auto* follower = new Zelta::Spline::zeFollowSplineInstance();
    follower->target = placementNode.get();
    coaster->m_PlacementNodeFollower = follower;
    coaster->m_SupportPlacementNode = placementNode.get();
    Zelta::Spline::zeSplineList splines;
    // The splines are gathered in track order, so the ride follower runs along the pieces as they
    // were added. It carries the follower whose target is the placement node.
    for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) splines.push_back(piece->m_SegmentSpline);
    coaster->m_RideFollower = Zelta::Spline::GetSplineManager()->CreateFollowSpline(L"Ride Follower", splines,
                                                                                    {follower}, 0, 0, 0, 0, nullptr);
    for (std::int32_t j = 0; j < 20; ++j) game->RebuildTrackPieceSupports(0, j);
    // Three supports for each of the 20 pieces, which puts them 10 units apart along the track.
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 60u);

    std::vector<Zelta::zeIInstance*> instances;
    for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) instances.push_back(piece->m_MeshInstance);
    for (zeGame::zeSupportPiece* support : coaster->m_SupportPieceList) instances.push_back(support->m_Instance);

    // From the side, a stretch of six supports.
    const float middle = -300.0f + 9.5f * 30.0f;
    // The camera stands at x -150 and looks along +x at the middle of the tenth piece, -300 + 285
    // = -15. The legs at x -4 are thus on its side.
    Look({-150, 60, middle}, {0, 60, middle});
    const std::vector<std::uint32_t> pixels = Frame(instances);
    Save("supports_wood_coaster.png");
    int checked = 0;
    for (zeGame::zeSupportPiece* support : coaster->m_SupportPieceList) {
        const Vec3 at = support->m_Markers[zeGame::kMarkerNormal]->GetPosition();
        // Leaves only supports well inside the picture: 25 units either way of the middle, at 10
        // units apart, is five or six of them.
        if (std::fabs(at.z - middle) > 25.0f) continue;
        ++checked;
        // The near leg (x -4) between the track and the ground, and a point beside the support.
        const float groundY = RollingGround::Height(at.x - 4.0f, at.z);
        // The points run from 10 below the marker down to the ground. With the marker at 90 and
        // the ground at 18, f 0.25, 0.5 and 0.9 give heights of 64.5, 49 and 24.2.
        for (float f : {0.25f, 0.5f, 0.9f}) {
            const Vec3 leg(at.x - 4.0f, at.y - 10.0f + (groundY - at.y + 10.0f) * f, at.z);
            EXPECT_GT(BrightnessAround(pixels, leg), 60) << "leg at " << leg.y;
        }
        // Halfway between two levels of the cross pieces that reach back to the support before.
        const auto* data =
            dynamic_cast<Zelta::Mesh::zePrimitiveMeshData*>(support->m_Primitive->GetMeshGroup(0)->GetMeshData());
        ASSERT_NE(data, nullptr);
        // Far below any ground, so if no cylinder qualifies the ASSERT after the loop fails
        // instead of a meaningless point being looked up.
        float cross = -1.0e6f;
        // Directions have length 1, so a z part above 0.9 picks the cylinders that run nearly
        // along the track. Of those more than 12 above the ground the highest is kept.
        for (auto* shape : support->m_PrimitiveDesc->m_Groups[0]->shapes)
            if (auto* c = dynamic_cast<Zelta::Mesh::zeCylinderDesc*>(shape); c && std::fabs(c->direction.z) > 0.9f) {
                // A cylinder's centre is relative to its mesh data, so the mesh data's position is
                // added to get a world height.
                const float y = data->GetPosition().y + c->centre.y;
                if (y > groundY + 12.0f) cross = std::max(cross, y);
            }
        ASSERT_GT(cross, groundY);
        // 5 down is half of a 10 unit level, and 5 back is half the distance to the support
        // before. As the cross piece is more than 12 above the ground, the point is still more
        // than 7 above it, and black can only mean an open gap.
        const tracklook::Rgb gap = AtWorld(pixels, {at.x - 4.0f, cross - 5.0f, at.z - 5.0f});
        EXPECT_EQ(tracklook::Hue(gap), "black") << gap;
    }
    // Keeps the test from passing because the distance filter left out every support.
    EXPECT_GE(checked, 4);
    // The ground is a local of this test, so the game must let go of it before it is destroyed.
    inspect.Terrain() = nullptr;
}

}  // namespace

namespace {

// Supports take their coaster's support colour, steel and wood alike; a second instance of the
// same support without a colour of its own, drawn after a coloured one, keeps the material's.
class SupportColour : public SupportRender {
protected:
    // The hue most of the drawn (not black) pixels have, and how many were drawn.
    static std::pair<std::string, int> MainHue(const std::vector<std::uint32_t>& pixels, std::int32_t x0,
                                               std::int32_t x1) {
        std::map<std::string, int> counts;
        int drawn = 0;
        // The column range is cut to the picture, and x1 itself is not included, so the two halves
        // used below share no column.
        for (std::uint32_t y = 0; y < kSize; ++y)
            for (std::int32_t x = std::max(x0, 0); x < std::min<std::int32_t>(x1, kSize); ++x) {
                const std::string hue = tracklook::Hue(At(pixels, static_cast<std::uint32_t>(x), y));
                if (hue == "black") continue;
                ++counts[hue];
                ++drawn;
            }
        std::string best = "black";
        int most = 0;
        // On a tie the hue that comes first in the map, by alphabet, wins. With nothing drawn the
        // result is "black" and 0.
        for (const auto& [hue, count] : counts)
            if (count > most) best = hue, most = count;
        return {best, drawn};
    }
};

TEST_F(SupportColour, SupportsAreDrawnInTheirCoastersColour) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    table.scenes[0] = &scene;
    table.count = 1;
    Zelta::g_SceneTable = &table;
    zeGameInspector inspect(*game);
    const auto preset = inspect.AddPreset(Vec3(0, 0, 30), 21, 10.0f);
    auto* coaster = new zeGame::zeCoaster();
    coaster->m_Settings.m_TrackStyle = 0;
    inspect.Coasters().push_back(coaster);
    inspect.CurrentCoaster() = 0;
    zeGame::zePlacement start;
    start.m_Position = Vec3(0, 90, 200);
    game->AddTrackPiece(L"Piece", preset, 0, 0, &start, 0, 0, nullptr);

    // Two colours for a steel set and two for a wooden one, so a material whose own hue happened
    // to match one colour would still fail with the other.
    const struct {
        std::int32_t set;
        std::array<std::uint8_t, 4> colour;
        const char* hue;
    } cases[] = {{0, {255, 0, 0, 255}, "red"},
                 {0, {0, 0, 255, 255}, "blue"},
                 {20, {255, 0, 0, 255}, "red"},
                 {20, {0, 255, 0, 255}, "green"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "set " << c.set << ", " << c.hue);
        coaster->m_Settings.m_SupportColour = c.colour;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(0, 90, 0);
        // Earlier cases remove their support again, so the growth is measured from here: each
        // build must add exactly one.
        const std::size_t before = coaster->m_SupportPieceList.size();
        game->BuildSupports(c.set, nullptr, L"Coloured", 0, &placement, 0, -1, -1);
        ASSERT_EQ(coaster->m_SupportPieceList.size(), before + 1);
        zeGame::zeSupportPiece* support = coaster->m_SupportPieceList.back();
        // The same support again, without a colour of its own, drawn after the coloured one on
        // the left of the picture.
        Zelta::zeIInstance* plain =
            support->m_Primitive->CreateInstance(L"Plain", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 0, 0), 0);
        ASSERT_NE(plain, nullptr);
        // An x of -1 marks an instance without a colour of its own; the comparison below means
        // nothing unless this holds.
        ASSERT_EQ(plain->GetColour()->x, -1.0f);
        // The camera looks along +z, so negative x is on the left. 16 units to either side keeps
        // each support in its own half of the picture.
        plain->SetPosition(-16.0f, 0.0f, 0.0f);
        support->m_Instance->SetPosition(16.0f, 0.0f, 0.0f);

        Look({0, 70, -70}, {0, 70, 0});
        // The order matters: the plain instance comes after the coloured one, so a colour left set
        // from the first draw would show on the second.
        const std::vector<std::uint32_t> pixels = Frame({support->m_Instance, plain});
        Save(std::string("supports_coloured_") + std::to_string(c.set) + "_" + c.hue + ".png");
        const auto [hue, drawn] = MainHue(pixels, kSize / 2, kSize);
        EXPECT_GT(drawn, 20);
        EXPECT_EQ(hue, c.hue);
        const auto [plainHue, plainDrawn] = MainHue(pixels, 0, kSize / 2);
        EXPECT_GT(plainDrawn, 20);
        // The material's own hue is not fixed here, only that it is not the coaster's colour.
        EXPECT_NE(plainHue, c.hue);
        // Deleted through the primitive while the support that leads to it still exists, so this
        // comes before the support is removed.
        support->m_Primitive->DeleteInstance(plain);
        game->RemoveSupportPiece(support);
    }
}

}  // namespace
