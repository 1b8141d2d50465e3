// Supports: the palette and its limit, where a support stands and what it is made of, the wood
// sets' legs over uneven ground, the lattice down to the ground, the clearance probes, supports
// made again along a changed piece, removing supports and pieces, and closing the circuit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftMeshData.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveGroup.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "engine/terrain/Terrain.h"
#include "engine/framework/ProgramGlobals.h"
#include "game/track/Coaster.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/Placement.h"
#include "game/play/PlayMode.h"
#include "game/track/SupportCentreIndex.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/SupportTemplates.h"
#include "game/play/Track.h"
#include "game/ride/Train.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "tests/game/CountingMesh.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ScriptedFrames.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookFixture.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

namespace {

using Vec3 = Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeSupportPiece = zeGame::zeSupportPiece;
using zeTrackPiece = zeGame::zeTrackPiece;
using Zelta::Mesh::zeCylinderDesc;

// Ground whose height is any function of x and z; rays find it by walking down their length.
class HeightField : public Zelta::zeITerrain {
public:
    int GetHeightAt(float* h, float* slope, float x, float z, Vec3*) override {
        if (h) *h = height(x, z);
        if (slope) *slope = 0.0f;
        return 1;
    }
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay& ray) override {
        ++picks;
        const Vec3 d = ray.end - ray.start;
        const float length = sys::math::Vec3Length(d);
        result->hit = 0;
        if (length <= 0.0f) return result;
        // Whole units first, then halving down to the crossing.
        float below = -1.0f;
        for (float t = 0.0f; t <= length; t += 1.0f) {
            const Vec3 p = ray.start + d * (t / length);
            if (p.y <= height(p.x, p.z)) {
                below = t;
                break;
            }
        }
        if (below < 0.0f) return result;
        float lo = std::max(below - 1.0f, 0.0f), hi = below;
        for (int i = 0; i < 40; ++i) {
            const float mid = (lo + hi) * 0.5f;
            const Vec3 p = ray.start + d * (mid / length);
            (p.y <= height(p.x, p.z) ? hi : lo) = mid;
        }
        result->hit = 1;
        result->position = ray.start + d * (hi / length);
        result->position.y = height(result->position.x, result->position.z);
        return result;
    }
    std::function<float(float, float)> height = [](float, float) { return 0.0f; };
    int picks = 0;
};

class GUISpy : public spies::GUIManagerSpy {
public:
    int ShowPage(const std::wstring& file, float fade) override {
        shown.push_back(file);
        fades.push_back(fade);
        return 1;
    }
    std::vector<std::wstring> shown;
    std::vector<float> fades;
};

// The scene's answer to the pick query: a flat ground at `level`, hit by any ray that crosses it.
class PickGround : public Zelta::zeProcess {
public:
    void Listen(Zelta::zeEventManager& hub) {
        hub.RegisterEvent(Zelta::ZE_EVENT_PICK, Zelta::zeDelegate::Make<&PickGround::OnPick>(this), this, 0,
                          Zelta::kUnlimitedLifetime, 0.0f, -1, true);
        hub.Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    }
    void OnPick(std::uint32_t) {
        auto* root = Zelta::Zelta::GetInstance();
        modes.push_back(root->GetPickMode());
        const Zelta::zePickRay ray = *root->GetPickRay();
        if ((ray.start.y - level) * (ray.end.y - level) > 0.0f || ray.start.y == ray.end.y) return;
        const float t = (ray.start.y - level) / (ray.start.y - ray.end.y);
        Zelta::zePickResult result{};
        result.hit = 1;
        result.position = ray.start + (ray.end - ray.start) * t;
        root->SetPickResult(result);
    }
    float level = 0.0f;
    std::vector<std::int32_t> modes;
};

class Supports : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        TrackLookTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hasData) GTEST_SKIP() << "no data folder";
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        game = Start();
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        inspect->SceneRoot() = &tree;
        const auto meshes = inspect->SupportMarkerMeshes();
        for (std::size_t m = 0; m < 4; ++m) *meshes[m] = &markerMeshes[m];
        ASSERT_GT(inspect->SupportPrimitiveSets().size(), 23u);
        straight = inspect->AddPreset(Vec3(0, 0, 100));
        editor.toolState.terrainBinding = 1;
    }
    void TearDown() override {
        g_SupportBlockers.clear();
        if (inspect) {
            inspect->Terrain() = nullptr;
            inspect->SceneRoot() = nullptr;
        }
        inspect.reset();
        Zelta::g_SceneTable = nullptr;
        if (scene) Zelta::ReleaseSceneRecord(scene);
        TrackLookTest::TearDown();
    }

    // A current coaster of `pieces` straight pieces of 100 along +z from (0, y, 0), its ride
    // follower carrying the support placement node `at` along it.
    zeCoaster* AddCoaster(std::int32_t style, std::size_t pieces, float y, float at = 50.0f) {
        auto* coaster = new zeCoaster();
        coaster->m_Settings.m_TrackStyle = style;
        coaster->m_Settings.m_SupportColour = {51, 102, 204, 255};
        inspect->Coasters().push_back(coaster);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(0, y, 0);
        for (std::size_t i = 0; i < pieces; ++i)
            game->AddTrackPiece(L"Piece " + std::to_wstring(i), straight, 0, 0, i == 0 ? &placement : nullptr, 0, 0,
                                nullptr);
        nodes.push_back(std::make_unique<Zelta::zeInstance>(L"Support Placement Node Instance", Vec3(1, 1, 1),
                                                            Vec3(0, 0, 0), 0, Vec3(0, 0, 0)));
        auto* follower = new Zelta::Spline::zeFollowSplineInstance();
        follower->target = nodes.back().get();
        coaster->m_PlacementNodeFollower = follower;
        coaster->m_SupportPlacementNode = nodes.back().get();
        coaster->m_RideFollower = Zelta::Spline::GetSplineManager()->CreateFollowSpline(
            L"Ride Follower " + std::to_wstring(inspect->Coasters().size()), Splines(*coaster), {follower}, 0, at, 0.0f,
            0, nullptr);
        coaster->m_RideFollower->Update(0);
        return coaster;
    }
    static Zelta::Spline::zeSplineList Splines(const zeCoaster& coaster) {
        Zelta::Spline::zeSplineList list;
        for (zeTrackPiece* piece : coaster.m_TrackPieceList) list.push_back(piece->m_SegmentSpline);
        return list;
    }
    std::int32_t Index(const zeCoaster* coaster) const {
        for (std::size_t c = 0; c < inspect->Coasters().size(); ++c)
            if (inspect->Coasters()[c] == coaster) return static_cast<std::int32_t>(c);
        return -1;
    }
    // One support of `set` at the placement (position, no turn) on the current coaster.
    zeSupportPiece* BuildAt(std::int32_t set, const Vec3& at, std::int32_t neighbour = -1) {
        zeCoaster* coaster = inspect->Coasters()[static_cast<std::size_t>(inspect->CurrentCoaster())];
        const std::size_t before = coaster->m_SupportPieceList.size();
        zeGame::zePlacement placement;
        placement.m_Position = at;
        game->BuildSupports(set, nullptr, L"Placed " + std::to_wstring(++placed), 0, &placement, 0, neighbour, -1);
        return coaster->m_SupportPieceList.size() > before ? coaster->m_SupportPieceList.back() : nullptr;
    }
    static std::vector<zeCylinderDesc*> Cylinders(const zeSupportPiece* support) {
        std::vector<zeCylinderDesc*> out;
        for (auto* shape : support->m_PrimitiveDesc->m_Groups[0]->shapes)
            out.push_back(dynamic_cast<zeCylinderDesc*>(shape));
        return out;
    }
    static Zelta::Mesh::zePrimitiveMeshData* MeshData(const zeSupportPiece* support) {
        return dynamic_cast<Zelta::Mesh::zePrimitiveMeshData*>(support->m_Primitive->GetMeshGroup(0)->GetMeshData());
    }
    // Which of the set's own templates a support kept, matched in order by where they stand.
    static std::vector<std::size_t> KeptTemplates(const zeSupportPiece* support, std::int32_t set) {
        const auto templates = SupportTemplates::Set(set);
        const auto cylinders = Cylinders(support);
        std::vector<std::size_t> kept;
        std::size_t c = 0;
        for (std::size_t t = 0; t < templates.size() && c < cylinders.size(); ++t) {
            const auto& tp = templates[t];
            const float x = static_cast<float>((tp.start[0] + tp.end[0]) * 0.5);
            const float z = static_cast<float>((tp.start[2] + tp.end[2]) * 0.5);
            if (std::fabs(cylinders[c]->centre.x - x) < 1e-3f && std::fabs(cylinders[c]->centre.z - z) < 1e-3f &&
                std::fabs(cylinders[c]->radius - static_cast<float>(tp.diameter * 0.5)) < 1e-4f) {
                kept.push_back(t);
                ++c;
            }
        }
        return kept;
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    Zelta::SceneRecord* scene = nullptr;
    Zelta::SceneTable table;
    spies::QuadTreeSpy tree;
    gametest::CountingMesh markerMeshes[4];
    std::vector<std::unique_ptr<Zelta::zeInstance>> nodes;
    HeightField terrain;
    GUISpy gui;
    spies::ScopedService<Zelta::GUI::zeIGUIManager> guiService{&gui};
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    std::int32_t straight = 0;
    int placed = 0;
};

// In the editor the palette stops at 200 supports and shows the limit page; generated supports
// are not limited; the palette index is clamped to the codes.
TEST_F(Supports, PaletteStopsAtTheLimitAndClampsItsIndex) {
    zeCoaster* coaster = AddCoaster(0, 2, 100.0f);
    inspect->SupportPaletteCodes() = {0, 9, 20};
    struct Case {
        std::int32_t index;
        std::int32_t configuration;
    };
    for (const Case& c : {Case{-5, 0}, Case{1, 9}, Case{99, 20}}) {
        SCOPED_TRACE(c.index);
        const std::int32_t counter = inspect->SupportPieceCounter();
        game->AddSupportPiece(c.index);
        ASSERT_FALSE(coaster->m_SupportPieceList.empty());
        zeSupportPiece* support = coaster->m_SupportPieceList.back();
        EXPECT_EQ(support->m_Configuration, c.configuration);
        EXPECT_EQ(support->m_Primitive->GetName(), L"Support Piece " + std::to_wstring(counter + 1));
    }
    EXPECT_TRUE(gui.shown.empty());

    while (coaster->m_SupportPieceList.size() < 200)
        coaster->m_SupportPieceList.push_back(new zeSupportPiece(nullptr, nullptr, {}, 0, nullptr, {}, nullptr, 0.0f));
    game->AddSupportPiece(0);
    EXPECT_EQ(coaster->m_SupportPieceList.size(), 200u);
    ASSERT_EQ(gui.shown.size(), 1u);
    EXPECT_EQ(gui.shown[0], L"GameMenu/MaxSupport/MaxSupport.xml");
    EXPECT_EQ(gui.fades[0], 0.0f);
    // Without the limit check (the generated supports) it is built.
    game->BuildSupports(20, nullptr, L"Generated", 0, nullptr, 0, -1, -1);
    EXPECT_EQ(coaster->m_SupportPieceList.size(), 201u);
    // The play modes with campaigns allow far more.
    inspect->ApplicationMode() = zeGame::kModeCampaign;
    game->AddSupportPiece(0);
    EXPECT_EQ(coaster->m_SupportPieceList.size(), 202u);
    inspect->ApplicationMode() = zeGame::kModeEditor;
}

// A configuration outside the sets, or no placement node, builds nothing.
TEST_F(Supports, BadConfigurationOrNoPlacementNodeBuildsNothing) {
    zeCoaster* coaster = AddCoaster(0, 1, 100.0f);
    for (std::int32_t configuration : {-1, 25, 1000}) {
        game->BuildSupports(configuration, nullptr, L"Bad", 0, nullptr, 0, -1, -1);
        EXPECT_TRUE(coaster->m_SupportPieceList.empty()) << configuration;
    }
    coaster->m_SupportPlacementNode = nullptr;
    game->BuildSupports(0, nullptr, L"No Node", 0, nullptr, 0, -1, -1);
    EXPECT_TRUE(coaster->m_SupportPieceList.empty());
    EXPECT_EQ(Zelta::Mesh::zeMeshManager::PeekInstance()->FindPrimitive(L"No Node"), nullptr);
    // Nor without a ride follower, nor from an empty palette.
    coaster->m_SupportPlacementNode = nodes.back().get();
    Zelta::Spline::zeIFollowSpline* ride = coaster->m_RideFollower;
    coaster->m_RideFollower = nullptr;
    game->BuildSupports(0, nullptr, L"No Follower", 0, nullptr, 0, -1, -1);
    EXPECT_TRUE(coaster->m_SupportPieceList.empty());
    coaster->m_RideFollower = ride;
    inspect->SupportPaletteCodes().clear();
    game->AddSupportPiece(0);
    EXPECT_TRUE(coaster->m_SupportPieceList.empty());
}

// Under the placement node: the frame, the names, the markers on the track, the follow spline at
// the ride follower's place, the colour, the shadow switches, the time and the selection.
TEST_F(Supports, BuildsUnderThePlacementNode) {
    struct Case {
        const char* name;
        std::int32_t style;
        Vec3 up;     // of the placement node
        float drop;  // from the node's y to the support's origin
    };
    const float tilt = 0.8f;
    const Case cases[] = {
        {"styled", 0, {0, 1, 0}, 8.4f},
        {"generated style lowered by its tilt", 6, {0, tilt, 0.6f}, 4.2f * tilt + (1.0f - tilt) * 5.0f + 4.2f},
        {"path raised", -1, {0, 1, 0}, 8.4f - 3.0f},
    };
    inspect->SupportPaletteCodes() = {0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeCoaster* coaster = AddCoaster(c.style, 2, 100.0f, 150.0f);
        Zelta::zeIInstance* node = coaster->m_SupportPlacementNode;
        const Vec3 q = node->GetPosition();
        node->SetUp(c.up.x, c.up.y, c.up.z);
        node->SetDirection(0.0f, -c.up.z, c.up.y);
        tree.inserted.clear();
        const std::wstring base = L"Support Piece " + std::to_wstring(inspect->SupportPieceCounter() + 1);
        game->AddSupportPiece(0);
        ASSERT_EQ(coaster->m_SupportPieceList.size(), 1u);
        zeSupportPiece* support = coaster->m_SupportPieceList[0];
        const wchar_t* kinds[] = {L" NodeNormal", L" NodeSelected", L" NodeLocked", L" NodeArrow"};
        for (std::size_t m = 0; m < 4; ++m) {
            ASSERT_NE(support->m_Markers[m], nullptr);
            EXPECT_EQ(support->m_Markers[m]->GetName(), base + kinds[m]);
            EXPECT_EQ(support->m_Markers[m]->GetVisible(), 0);
            EXPECT_EQ(std::count(tree.inserted.begin(), tree.inserted.end(), support->m_Markers[m]), 1);
            // Put on the track where the ride follower stands.
            EXPECT_NEAR(support->m_Markers[m]->GetPosition().z, q.z, 1e-2f);
            EXPECT_NEAR(support->m_Markers[m]->GetPosition().y, q.y, 1e-2f);
        }
        EXPECT_NEAR(support->m_Markers[0]->GetScale()->x, 0.5f, 1e-6f);
        EXPECT_NEAR(support->m_Markers[3]->GetScale()->x, 0.01f, 1e-6f);
        auto* follow = dynamic_cast<Zelta::Spline::zeFollowSpline*>(support->m_Follower);
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(Zelta::Spline::GetSplineManager()->FindFollowSpline(base + L" Follow Spline "), support->m_Follower);
        EXPECT_EQ(follow->GetSplineIndex(), 1);
        EXPECT_NEAR(follow->GetDistance(), 50.0f, 1e-3f);
        EXPECT_EQ(follow->GetSpeed(), 0.0f);
        EXPECT_EQ(follow->GetFollowers(), support->m_Followers);
        EXPECT_EQ(follow->GetSplines(), Splines(*coaster));

        ASSERT_NE(support->m_Primitive, nullptr);
        EXPECT_EQ(support->m_Primitive->GetName(), base);
        EXPECT_NEAR(MeshData(support)->GetPosition().y, q.y - c.drop, 1e-3f);
        auto* group = dynamic_cast<Zelta::Mesh::zeIPrimitiveGroup*>(support->m_Primitive->GetMeshGroup(0));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetCastsShadow(), 1);
        EXPECT_EQ(group->GetReflected(), 1);
        EXPECT_EQ(group->GetRefracted(), 1);
        ASSERT_NE(support->m_Instance, nullptr);
        EXPECT_EQ(support->m_Instance->GetName(), base + L" Instance");
        EXPECT_EQ(std::count(tree.inserted.begin(), tree.inserted.end(), support->m_Instance), 1);
        EXPECT_NEAR(support->m_Instance->GetColour()->x, 51 / 255.0f, 1e-6f);
        EXPECT_NEAR(support->m_Instance->GetColour()->y, 102 / 255.0f, 1e-6f);
        EXPECT_NEAR(support->m_Instance->GetColour()->z, 204 / 255.0f, 1e-6f);
        EXPECT_EQ(support->m_Instance->GetColour()->w, 1.0f);
        EXPECT_EQ(support->m_CreationTime, Zelta::Zelta::GetInstance()->GetTime());
        EXPECT_EQ(support->m_MarkerState, 1);
        EXPECT_EQ(coaster->m_SelectSupportPieceList, std::vector<zeSupportPiece*>{support});
        EXPECT_EQ(coaster->m_LastSupportPiece, 0);
    }
}

// A name in use gets a number appended: two supports never share a follow spline or primitive.
TEST_F(Supports, ANameInUseIsNotShared) {
    zeCoaster* coaster = AddCoaster(0, 1, 100.0f);
    zeGame::zePlacement placement;
    placement.m_Position = Vec3(0, 100, 20);
    game->BuildSupports(0, nullptr, L"Twin", 0, &placement, 0, -1, -1);
    game->BuildSupports(0, nullptr, L"Twin", 0, &placement, 0, -1, -1);
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 2u);
    zeSupportPiece* first = coaster->m_SupportPieceList[0];
    zeSupportPiece* second = coaster->m_SupportPieceList[1];
    EXPECT_NE(first->m_Follower, second->m_Follower);
    EXPECT_NE(first->m_Primitive, second->m_Primitive);
    EXPECT_EQ(first->m_Primitive->GetName(), L"Twin");
    game->RemoveSupportPiece(first);
    EXPECT_EQ(Zelta::Spline::GetSplineManager()->FindFollowSpline(second->m_Primitive->GetName() + L" Follow Spline "),
              second->m_Follower);
}

// Given splines: the support follows them and carries no creation time.
TEST_F(Supports, GivenSplinesMarkTheSupportUntimed) {
    zeCoaster* coaster = AddCoaster(0, 2, 100.0f);
    const Zelta::Spline::zeSplineList only{coaster->m_TrackPieceList[1]->m_SegmentSpline};
    zeGame::zePlacement placement;
    placement.m_Position = Vec3(0, 100, 150);
    game->BuildSupports(0, &only, L"Given", 0, &placement, 0, -1, -1);
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 1u);
    EXPECT_EQ(coaster->m_SupportPieceList[0]->m_CreationTime, -1.0f);
    EXPECT_EQ(coaster->m_SupportPieceList[0]->m_Follower->GetSplines(), only);
}

// The wood outriggers keep the legs that stand and the bracing that reaches them.
TEST_F(Supports, WoodSetsDropTheLegsBelowTheGround) {
    struct Case {
        const char* name;
        std::int32_t set;
        bool firstBuried, secondBuried;
        std::vector<std::size_t> dropped;
    };
    auto range = [](std::size_t a, std::size_t b, std::vector<std::size_t> more = {}) {
        for (std::size_t i = a; i <= b; ++i) more.push_back(i);
        return more;
    };
    const Case cases[] = {
        {"set 21, both buried", 21, true, true, range(12, 23, {4, 5, 6, 7})},
        {"set 21, leg 4 buried, leg 6 standing", 21, true, false, {4, 5}},
        {"set 21, both standing", 21, false, false, {}},
        {"set 22, leg 4 standing, leg 5 buried", 22, false, true, {5, 13, 14, 15}},
        {"set 23, leg 4 buried, leg 5 standing", 23, true, false, {4}},
    };
    AddCoaster(0, 1, 300.0f);
    inspect->Terrain() = &terrain;
    const Vec3 at(1000, 200, 0);
    const float top = at.y - 4.2f;  // the support's origin, below its upright marker
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto templates = SupportTemplates::Set(c.set);
        const std::size_t secondLeg = c.set == 21 ? 6 : 5;
        const float firstX = at.x + static_cast<float>(templates[4].start[0]);
        const float secondX = at.x + static_cast<float>(templates[secondLeg].start[0]);
        const float firstTop = top + static_cast<float>(templates[4].start[1]);
        const float secondTop = top + static_cast<float>(templates[secondLeg].start[1]);
        // The ground just under the origin, so that no lattice is added.
        terrain.height = [&](float x, float) {
            if (std::fabs(x - firstX) < 0.5f) return c.firstBuried ? firstTop + 5.0f : firstTop - 50.0f;
            if (std::fabs(x - secondX) < 0.5f) return c.secondBuried ? secondTop + 5.0f : secondTop - 50.0f;
            return top - 2.0f;
        };
        zeSupportPiece* support = BuildAt(c.set, at);
        ASSERT_NE(support, nullptr);
        std::vector<std::size_t> expected;
        for (std::size_t t = 0; t < templates.size(); ++t)
            if (std::find(c.dropped.begin(), c.dropped.end(), t) == c.dropped.end()) expected.push_back(t);
        EXPECT_EQ(KeptTemplates(support, c.set), expected);
        EXPECT_EQ(Cylinders(support).size(), expected.size());
        EXPECT_EQ(support->m_LegFlags[0], c.firstBuried && c.secondBuried ? 0 : 1);
        EXPECT_EQ(support->m_LegFlags[1], c.secondBuried ? 0 : 1);
    }
}

// Linked cross pieces reach only a neighbour whose matching leg stands; a neighbour index outside
// the supports is ignored.
TEST_F(Supports, LinkedBracesNeedTheNeighboursLeg) {
    AddCoaster(0, 1, 300.0f);
    inspect->Terrain() = &terrain;
    const Vec3 at(1000, 200, 0);
    const float top = at.y - 4.2f;
    terrain.height = [&](float, float) { return top - 2.0f; };
    zeSupportPiece* first = BuildAt(21, at);
    ASSERT_NE(first, nullptr);
    struct Case {
        const char* name;
        std::array<std::uint8_t, 2> legs;
        std::int32_t neighbour;
        std::vector<std::size_t> dropped;
    };
    const Case cases[] = {
        {"both legs", {1, 1}, 0, {}},
        {"first leg only", {1, 0}, 0, {20, 23}},
        {"no legs", {0, 0}, 0, {14, 17, 20, 23}},
        {"neighbour outside", {0, 0}, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->m_LegFlags = c.legs;
        zeSupportPiece* support = BuildAt(21, Vec3(at.x, at.y, at.z + 10.0f), c.neighbour);
        ASSERT_NE(support, nullptr);
        std::vector<std::size_t> expected;
        for (std::size_t t = 0; t < SupportTemplates::Set(21).size(); ++t)
            if (std::find(c.dropped.begin(), c.dropped.end(), t) == c.dropped.end()) expected.push_back(t);
        EXPECT_EQ(KeptTemplates(support, 21), expected);
        for (zeCylinderDesc* cylinder : Cylinders(support)) {
            if (cylinder->startNeighbourLinked != 0) {
                EXPECT_EQ(cylinder->linkedPart != nullptr, c.neighbour == 0);
            }
        }
    }
}

// The wood sets reach down to the next whole section: e = 10 - fmod(h - fmod(g, 10), 10), with
// remainders toward zero, raises the repeated cylinders.
TEST_F(Supports, WoodExtensionFollowsTheGroundsRemainder) {
    struct Case {
        float originY;  // of the support
        float ground;
        float e;
    };
    const Case cases[] = {
        {160.0f, 60.0f, 1.0f}, {21.0f, -3.0f, 7.0f},    {-4.0f, -13.0f, 12.0f},
        {11.0f, 0.0f, 10.0f},  {-20.0f, -35.0f, 16.0f},
    };
    AddCoaster(0, 1, 300.0f);
    inspect->Terrain() = &terrain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.originY);
        terrain.height = [&](float, float) { return c.ground; };
        zeSupportPiece* support = BuildAt(20, Vec3(500, c.originY + 4.2f, 0));
        ASSERT_NE(support, nullptr);
        // The brace (template 4, the first repeated one) stands at y -6 in the set.
        const auto cylinders = Cylinders(support);
        ASSERT_GT(cylinders.size(), 4u);
        EXPECT_NEAR(cylinders[4]->centre.y, -6.0f + c.e, 1e-3f);
        EXPECT_EQ(cylinders[0]->centre.y, -0.5f);
    }
}

// A ground-flag cylinder ends exactly where its ray meets the terrain.
TEST_F(Supports, LegsEndOnTheGround) {
    AddCoaster(0, 1, 300.0f);
    inspect->Terrain() = &terrain;
    terrain.height = [](float x, float) { return x > 0.0f ? 30.0f : 20.0f; };
    zeSupportPiece* support = BuildAt(9, Vec3(0, 104.2f, 0));  // origin at y 100
    ASSERT_NE(support, nullptr);
    const auto cylinders = Cylinders(support);
    ASSERT_EQ(cylinders.size(), 4u);
    for (std::size_t i : {2u, 3u}) {
        const zeCylinderDesc& leg = *cylinders[i];
        const Vec3 end = leg.centre + leg.direction * (leg.length * 0.5f);
        const Vec3 start = leg.centre - leg.direction * (leg.length * 0.5f);
        EXPECT_NEAR(start.y, 0.0f, 1e-3f);
        EXPECT_NEAR(end.y + 100.0f, start.x > 0 ? 30.0f : 20.0f, 1e-2f) << i;
    }
    // The arms do not reach the ground and keep their length.
    EXPECT_NEAR(cylinders[0]->length, 10.0f, 1e-4f);
    // The primitive fits its legs to the game's terrain too, not only to a scene terrain.
    EXPECT_EQ(MeshData(support)->GetTerrain(), &terrain);
    EXPECT_NEAR(cylinders[2]->computedEnd.y, 30.0f, 1e-2f);
    EXPECT_NEAR(cylinders[3]->computedEnd.y, 20.0f, 1e-2f);
}

// Without a terrain the legs end where the scene's pick query (mode 1) meets the ground.
TEST_F(Supports, WithoutTerrainLegsEndAtThePickedGround) {
    AddCoaster(0, 1, 300.0f);
    Zelta::zeEventManager hub;
    PickGround ground;
    ground.level = 40.0f;
    ground.Listen(hub);
    inspect->WorldEvents() = &hub;
    zeSupportPiece* support = BuildAt(9, Vec3(0, 104.2f, 0));
    inspect->WorldEvents() = nullptr;
    ASSERT_NE(support, nullptr);
    const auto cylinders = Cylinders(support);
    const zeCylinderDesc& leg = *cylinders[2];
    EXPECT_NEAR((leg.centre + leg.direction * (leg.length * 0.5f)).y + 100.0f, 40.0f, 1e-3f);
    ASSERT_FALSE(ground.modes.empty());
    EXPECT_EQ(ground.modes[0], 1);

    // Racing's lattice asks it too.
    ground.level = 100.0f;
    inspect->WorldEvents() = &hub;
    inspect->ApplicationMode() = zeGame::kModeRacing;
    support = BuildAt(15, Vec3(0, 204.2f, 0));
    inspect->ApplicationMode() = zeGame::kModeEditor;
    inspect->WorldEvents() = nullptr;
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(Cylinders(support).size(), 7u + 3u * 3u);
}

// On a path the support is as wide as the path's first cross-section (0.125 of its length),
// interpolated toward the second by the ride follower's step; without a piece it keeps its width.
TEST_F(Supports, PathSupportsTakeThePathsWidth) {
    zeCoaster* coaster = AddCoaster(-1, 2, 0.0f, 150.0f);
    zeTrackPiece* piece = coaster->m_TrackPieceList[1];
    ASSERT_FALSE(piece->m_Loft.m_LoftDescs.empty());
    ASSERT_FALSE(piece->m_Loft.m_LoftDescs[0]->m_LoftDescs.empty());
    const Zelta::Mesh::zeLoftDesc& loft = *piece->m_Loft.m_LoftDescs[0]->m_LoftDescs[0];
    ASSERT_FALSE(loft.CrossSections.empty());
    float length = loft.CrossSections[0]->Shape->GetLength();
    if (loft.CrossSections.size() > 1)
        length += (loft.CrossSections[1]->Shape->GetLength() - length) *
                  (static_cast<float>(coaster->m_RideFollower->GetStepIndex()) / 100.0f);
    const float w = 0.125f * length;
    ASSERT_GT(std::fabs(w - 1.0f), 0.01f);
    struct Case {
        std::int32_t piece;
        float width;
    };
    for (const Case& c : {Case{1, w}, Case{-1, 1.0f}}) {
        SCOPED_TRACE(c.piece);
        game->BuildSupports(9, nullptr, L"Path Support", 0, nullptr, 0, -1, c.piece);
        const auto cylinders = Cylinders(coaster->m_SupportPieceList.back());
        ASSERT_EQ(cylinders.size(), 4u);
        EXPECT_NEAR(cylinders[0]->length, 10.0f * c.width, 1e-3f);
        EXPECT_NEAR(cylinders[0]->centre.x, 5.0f * c.width, 1e-3f);
        EXPECT_NEAR(cylinders[2]->centre.x, 10.0f * c.width, 1e-3f);
    }
}

// Lattice sections repeat down to the ground: n = floor((L - s - top) / s).
TEST_F(Supports, LatticeRepeatsDownToTheGround) {
    struct Case {
        const char* name;
        std::int32_t set;
        float originY;
        bool withTerrain;
        float ground;
        std::int32_t mode;
        std::int32_t sections;
    };
    const Case cases[] = {
        {"set 15, ground 100 below", 15, 200.0f, true, 100.0f, zeGame::kModeEditor, 3},
        {"set 20 without terrain at 160", 20, 160.0f, false, 0.0f, zeGame::kModeEditor, 9},
        {"set 12 without terrain in FreeRide", 12, 200.0f, false, 0.0f, zeGame::kModeFreeRide, 2},
        {"set 15 below the flat ground", 15, 50.0f, false, 0.0f, zeGame::kModeEditor, 0},
        {"racing without terrain asks the pick query, which misses", 15, 200.0f, false, 0.0f, zeGame::kModeRacing, 0},
        {"set 0 has no lattice", 0, 200.0f, true, 100.0f, zeGame::kModeEditor, 0},
    };
    AddCoaster(0, 1, 300.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect->Terrain() = c.withTerrain ? &terrain : nullptr;
        terrain.height = [&](float, float) { return c.ground; };
        inspect->ApplicationMode() = c.mode;
        zeSupportPiece* support = BuildAt(c.set, Vec3(0, c.originY + 4.2f, 0));
        inspect->ApplicationMode() = zeGame::kModeEditor;
        ASSERT_NE(support, nullptr);
        const auto templates = SupportTemplates::Set(c.set);
        const SupportSection section = SupportTemplates::Section(c.set);
        const std::size_t repeated =
            section.sectionHeight > 0.0f ? templates.size() - static_cast<std::size_t>(section.firstRepeated) : 0;
        const auto cylinders = Cylinders(support);
        ASSERT_EQ(cylinders.size(), templates.size() + repeated * static_cast<std::size_t>(c.sections));
        // The repeated wood cylinders are square beams, each section one height further down.
        for (std::int32_t k = 0; k < c.sections; ++k) {
            const zeCylinderDesc& copy = *cylinders[templates.size() + repeated * static_cast<std::size_t>(k)];
            EXPECT_EQ(copy.squareSection, c.set >= 20 ? 1 : 0);
            EXPECT_GE(copy.sideCount, 8);
            const auto& tp = templates[static_cast<std::size_t>(section.firstRepeated)];
            const float e = c.set == 20 ? 1.0f : 0.0f;
            EXPECT_NEAR(copy.centre.y,
                        static_cast<float>((tp.start[1] + tp.end[1]) * 0.5) - (-e + (k + 1) * section.sectionHeight),
                        1e-3f);
        }
    }
}

// The probes treat their ray as a line: a blocker behind the start point hits; a hit on a
// blocker builds nothing.
TEST_F(Supports, ProbesSeeBlockersOnTheWholeLine) {
    zeCoaster* coaster = AddCoaster(0, 1, 300.0f);
    Zelta::zeInstance blocker(L"Blocker", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
    blocker.SetBoundingBox({{-5, 150, -5}, {5, 160, 5}});
    g_SupportBlockers = {&blocker};
    EXPECT_TRUE(game->ProbeSupportBlockers(Vec3(0, 100, 0), Vec3(0, 50, 0)));  // behind the start
    EXPECT_TRUE(game->ProbeSupportBlockers(Vec3(0, 200, 0), Vec3(0, 100, 0)));
    EXPECT_FALSE(game->ProbeSupportBlockers(Vec3(20, 200, 0), Vec3(20, 100, 0)));

    zeGame::zePlacement placement;
    placement.m_Position = Vec3(0, 180, 0);
    game->BuildSupports(0, nullptr, L"Blocked", 0, &placement, 1, -1, -1);
    EXPECT_TRUE(coaster->m_SupportPieceList.empty());
    placement.m_Position = Vec3(40, 180, 0);
    game->BuildSupports(0, nullptr, L"Free", 0, &placement, 1, -1, -1);
    EXPECT_EQ(coaster->m_SupportPieceList.size(), 1u);
    // Without the probes the blocker is not asked.
    placement.m_Position = Vec3(0, 180, 0);
    game->BuildSupports(0, nullptr, L"Unprobed", 0, &placement, 0, -1, -1);
    EXPECT_EQ(coaster->m_SupportPieceList.size(), 2u);
}

// A leg above another track is not built; the fine probe boxes the built steps, widened by 5 (10
// for the variants 1, 2 and 4) across and 3 upwards.
TEST_F(Supports, ProbesKeepLegsOffOtherTracks) {
    zeCoaster* below = AddCoaster(0, 1, 100.0f);
    zeTrackPiece* piece = below->m_TrackPieceList[0];
    ASSERT_NE(piece->m_MeshInstance, nullptr);
    piece->m_MeshInstance->UpdateBoundingBox();
    const Vec3 mid = piece->m_SegmentSpline->GetNode(0)->GetStep(10)->position;
    struct Case {
        const char* name;
        float x;  // across the track
        std::int32_t variant;
        bool hit;
    };
    const Case cases[] = {
        {"over the track", 0.0f, 0, true},         {"within 5 across", 4.9f, 0, true},
        {"beyond 5 across", 5.2f, 0, false},       {"variant 1 widens to 10", 9.8f, 1, true},
        {"variant 4 widens to 10", 9.8f, 4, true}, {"variant 3 keeps 5", 9.8f, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        piece->m_Preset = c.variant;
        const Vec3 start(mid.x + c.x, mid.y + 50.0f, mid.z), end(mid.x + c.x, mid.y - 50.0f, mid.z);
        EXPECT_EQ(piece->ProbePieceSteps(start, end), c.hit);
    }
    piece->m_Preset = 0;
    // Across, 2.9 above the steps hits, 3.1 misses.
    EXPECT_TRUE(piece->ProbePieceSteps(mid + Vec3(-50, 2.9f, 0), mid + Vec3(50, 2.9f, 0)));
    EXPECT_FALSE(piece->ProbePieceSteps(mid + Vec3(-50, 3.1f, 0), mid + Vec3(50, 3.1f, 0)));
    // Steps beyond the built count are not there yet.
    auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece->m_TrackMesh);
    ASSERT_NE(loft, nullptr);
    auto* data = dynamic_cast<Zelta::Mesh::zeILoftMeshData*>(loft->GetMeshGroup(0)->GetMeshData());
    ASSERT_NE(data, nullptr);
    const std::int32_t built = data->GetVisibleStepLimit();
    data->SetVisibleStepLimit(5);
    EXPECT_FALSE(piece->ProbePieceSteps(mid + Vec3(0, 50, 0), mid + Vec3(0, -50, 0)));
    data->SetVisibleStepLimit(built);
    EXPECT_TRUE(game->ProbeTracks(mid + Vec3(0, 50, 0), mid + Vec3(0, -50, 0)));

    // A stage's track goal is probed while it is still to be reached.
    below->m_TrackPieceList.clear();
    auto* goal = new zeGame::zeTrack();
    goal->m_TrackPieces = {piece};
    inspect->ObjectiveInstances().push_back(goal);
    for (std::uint8_t done : {0, 1}) {
        goal->m_Done = done;
        EXPECT_EQ(game->ProbeTracks(mid + Vec3(0, 50, 0), mid + Vec3(0, -50, 0)), done == 0) << int(done);
    }
    inspect->ObjectiveInstances().pop_back();
    delete goal;
    below->m_TrackPieceList = {piece};

    // Asked again, the probes see the tracks as they are now: a box moved away and back, a
    // track placed elsewhere, a piece that joins the list.
    const Zelta::BoundingBox box = *piece->m_MeshInstance->GetBoundingBox();
    const Vec3 away(1000, 0, 0);
    auto probed = [&] { return game->ProbeTracks(mid + Vec3(0, 50, 0), mid + Vec3(0, -50, 0)); };
    ASSERT_TRUE(probed());
    piece->m_MeshInstance->SetBoundingBox({box.min + away, box.max + away});
    EXPECT_FALSE(probed());
    piece->m_MeshInstance->SetBoundingBox(box);
    EXPECT_TRUE(probed());
    const Vec3 placed = piece->m_MeshInstance->GetPosition();
    piece->m_MeshInstance->SetPosition(placed.x + away.x, placed.y, placed.z);
    EXPECT_FALSE(probed());
    piece->m_MeshInstance->SetPosition(placed.x, placed.y, placed.z);
    EXPECT_TRUE(probed());
    below->m_TrackPieceList.clear();
    EXPECT_FALSE(probed());
    below->m_TrackPieceList = {piece};
    EXPECT_TRUE(probed());

    // A support whose leg would stand on the lower track is not built.
    zeCoaster* above = AddCoaster(0, 1, 300.0f);
    zeGame::zePlacement placement;
    placement.m_Position = Vec3(mid.x, 300.0f, mid.z);
    game->BuildSupports(0, nullptr, L"Over", 0, &placement, 1, -1, -1);
    EXPECT_TRUE(above->m_SupportPieceList.empty());
    placement.m_Position = Vec3(mid.x + 40.0f, 300.0f, mid.z);
    game->BuildSupports(0, nullptr, L"Beside", 0, &placement, 1, -1, -1);
    EXPECT_EQ(above->m_SupportPieceList.size(), 1u);

    // Every placement sees the tracks as they are then: with both tracks' boxes moved away since
    // the last, the leg over them stands; with the lower one back, it does not.
    Zelta::zeIInstance* upper = above->m_TrackPieceList[0]->m_MeshInstance;
    ASSERT_NE(upper, nullptr);
    const Zelta::BoundingBox upperBox = *upper->GetBoundingBox();
    upper->SetBoundingBox({upperBox.min + away, upperBox.max + away});
    piece->m_MeshInstance->SetBoundingBox({box.min + away, box.max + away});
    placement.m_Position = Vec3(mid.x, 300.0f, mid.z);
    game->BuildSupports(0, nullptr, L"Over", 0, &placement, 1, -1, -1);
    EXPECT_EQ(above->m_SupportPieceList.size(), 2u);
    piece->m_MeshInstance->SetBoundingBox(box);
    game->BuildSupports(0, nullptr, L"Over again", 0, &placement, 1, -1, -1);
    EXPECT_EQ(above->m_SupportPieceList.size(), 2u);
    upper->SetBoundingBox(upperBox);
}

// The riding train's probe meets another piece of its track only where that piece's loft is
// built: steps beyond the built count (a piece still growing) are not there yet.
TEST_F(Supports, TheTrainMeetsOnlyTheBuiltStepsOfItsTrack) {
    zeCoaster* coaster = AddCoaster(0, 3, 100.0f);
    zeTrackPiece* tested = coaster->m_TrackPieceList[2];
    Zelta::Spline::zeISplineNode* span = tested->m_SegmentSpline->GetNode(0);
    ASSERT_GE(span->GetStepCount(), 20);
    const Vec3 p = span->GetStep(15)->position + Vec3(1, 0, 0);
    Zelta::Spline::zeIFollowSpline* follow = Zelta::Spline::GetSplineManager()->CreateFollowSpline(
        L"Probing Train", Splines(*coaster), {}, 0, 10.0f, 0.0f, 0, nullptr);
    follow->Update(0);
    coaster->m_TrainList.push_back(new zeGame::zeTrain({}, {}, {}, {}, follow, {}, {}, {}, {}));
    auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(tested->m_TrackMesh);
    ASSERT_NE(loft, nullptr);
    auto* data = dynamic_cast<Zelta::Mesh::zeILoftMeshData*>(loft->GetMeshGroup(0)->GetMeshData());
    ASSERT_NE(data, nullptr);
    const std::int32_t built = data->GetVisibleStepLimit();
    EXPECT_TRUE(game->CheckTrackHit(Index(coaster), p, tested));
    data->SetVisibleStepLimit(5);
    EXPECT_FALSE(game->CheckTrackHit(Index(coaster), p, tested));
    data->SetVisibleStepLimit(built);
    delete coaster->m_TrainList.back();
    coaster->m_TrainList.pop_back();
}

// A path piece 100 long that keeps its height gets supports at 5, 15 ... 95, named by successive
// counter values, each linked to the one before; made again, the old ones go. The frame factor
// is 1.0 for the spacing and restored after it.
TEST_F(Supports, GeneratedSupportsAreSpacedAlongThePiece) {
    zeCoaster* coaster = AddCoaster(-1, 3, 0.0f);
    coaster->m_TrackPieceList[1]->m_KeepHeight = 1;
    ASSERT_NEAR(coaster->m_TrackPieceList[1]->m_SegmentSpline->GetLength(), 100.0f, 0.5f);
    inspect->SupportPieceCounter() = 40;
    auto* root = Zelta::Zelta::GetInstance();
    root->SetFrameFactor(0.5f);
    game->RebuildTrackPieceSupports(Index(coaster), 1);
    EXPECT_EQ(root->GetFrameFactor(), 0.5f);
    root->SetFrameFactor(1.0f);
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 10u);
    for (std::size_t k = 0; k < 10; ++k) {
        zeSupportPiece* support = coaster->m_SupportPieceList[k];
        EXPECT_EQ(support->m_Primitive->GetName(), L"Support Piece " + std::to_wstring(41 + k));
        EXPECT_EQ(support->m_Configuration, 20);
        EXPECT_EQ(support->m_Follower->GetSplineIndex(), 1);
        EXPECT_NEAR(support->m_Follower->GetDistance(), 5.0f + 10.0f * static_cast<float>(k), 1e-2f);
        // The cross pieces reach back to the support before.
        for (zeCylinderDesc* cylinder : Cylinders(support))
            if (cylinder->startNeighbourLinked != 0 && k > 0) {
                EXPECT_EQ(cylinder->linkedPart, MeshData(coaster->m_SupportPieceList[k - 1])->GetPart(0));
            }
    }
    EXPECT_EQ(coaster->m_LastSupportPiece, 9);

    game->RebuildTrackPieceSupports(Index(coaster), 1);
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 10u);
    EXPECT_EQ(coaster->m_SupportPieceList[0]->m_Primitive->GetName(), L"Support Piece 51");
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    EXPECT_EQ(meshes->FindPrimitive(L"Support Piece 41"), nullptr);
    EXPECT_EQ(Zelta::Spline::GetSplineManager()->FindFollowSpline(L"Support Piece 41 Follow Spline "), nullptr);

    // The first support of the next piece links to the last of this one; rebuilding the next
    // piece leaves these alone.
    coaster->m_TrackPieceList[2]->m_KeepHeight = 1;
    game->RebuildTrackPieceSupports(Index(coaster), 2);
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 20u);
    zeSupportPiece* next = coaster->m_SupportPieceList[10];
    for (zeCylinderDesc* cylinder : Cylinders(next))
        if (cylinder->startNeighbourLinked != 0) {
            EXPECT_EQ(cylinder->linkedPart, MeshData(coaster->m_SupportPieceList[9])->GetPart(0));
        }
    EXPECT_EQ(coaster->m_SupportPieceList[0]->m_Primitive->GetName(), L"Support Piece 51");

    // While a node is dragged the changed pieces are re-shaped but their supports stay as they are.
    const std::vector<zeSupportPiece*> before = coaster->m_SupportPieceList;
    inspect->DraggedNode() = 1;
    game->RebuildChangedSupports(true, false);
    inspect->DraggedNode() = -1;
    EXPECT_EQ(coaster->m_SupportPieceList, before);
    EXPECT_EQ(coaster->m_SupportPieceList[0]->m_Primitive->GetName(), L"Support Piece 51");
    game->RebuildChangedSupports(true, false);
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 20u);
    EXPECT_NE(coaster->m_SupportPieceList[0]->m_Primitive->GetName(), L"Support Piece 51");
}

// A path piece gets none when it raises the terrain or lies flat; a follower that cannot move
// ends the walk.
TEST_F(Supports, SomeGeneratedPiecesGetNone) {
    struct Case {
        const char* name;
        std::int32_t binding;
        std::int32_t keepHeight;
        std::size_t supports;
    };
    const Case cases[] = {
        {"flat and hugging", 1, 0, 0},
        {"raising the terrain", 2, 1, 0},
        {"kept height", 1, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.toolState.terrainBinding = c.binding;
        zeCoaster* coaster = AddCoaster(-1, 2, 0.0f);
        coaster->m_TrackPieceList[1]->m_KeepHeight = c.keepHeight;
        game->RebuildTrackPieceSupports(Index(coaster), 1);
        EXPECT_EQ(coaster->m_SupportPieceList.size(), c.supports);
    }
    editor.toolState.terrainBinding = 1;

    // A follower on no splines, or one that carries nothing, still comes to an end.
    zeCoaster* coaster = AddCoaster(6, 2, 100.0f);
    coaster->m_RideFollower->SetSplines({});
    game->RebuildTrackPieceSupports(Index(coaster), 1);
    EXPECT_TRUE(coaster->m_SupportPieceList.empty());
    coaster->m_RideFollower->SetSplines(Splines(*coaster));
    coaster->m_RideFollower->SetFollowers({});
    coaster->m_PlacementNodeFollower = nullptr;
    game->RebuildTrackPieceSupports(Index(coaster), 1);
    EXPECT_LE(coaster->m_SupportPieceList.size(), 11u);
}

// With Ctrl held a generated piece loses its supports and gets none; Ctrl in a text field does
// not count.
TEST_F(Supports, CtrlHeldLeavesAGeneratedPieceBare) {
    zeCoaster* coaster = AddCoaster(-1, 2, 0.0f);
    coaster->m_TrackPieceList[1]->m_KeepHeight = 1;
    game->RebuildTrackPieceSupports(Index(coaster), 1);
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 10u);
    sys::input::ScriptedInput input;
    sys::input::SetInputSource(&input);
    input.SetKeys({sys::input::VK_CONTROL});
    Zelta::g_AppActive = 1;
    struct Case {
        std::uint8_t textInput;
        std::size_t supports;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 10}}) {
        g_TextInputActive = c.textInput;
        game->RebuildTrackPieceSupports(Index(coaster), 1);
        EXPECT_EQ(coaster->m_SupportPieceList.size(), c.supports) << int(c.textInput);
        EXPECT_EQ(inspect->CurrentCoaster(), Index(coaster));
    }
    g_TextInputActive = 0;
    Zelta::g_AppActive = 0;
    sys::input::SetInputSource(nullptr);
}

// A placed support of a styled coaster follows its changed piece: top 4.2 below its marker,
// turned as the marker, primitive rebuilt and filed again.
TEST_F(Supports, PlacedSupportsAreRefitted) {
    zeCoaster* coaster = AddCoaster(0, 2, 100.0f, 150.0f);
    inspect->SupportPaletteCodes() = {0};
    game->AddSupportPiece(0);
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 1u);
    zeSupportPiece* support = coaster->m_SupportPieceList[0];
    Zelta::Spline::zeISpline* spline = coaster->m_TrackPieceList[1]->m_SegmentSpline;
    const Vec3 end = spline->GetNode(1)->GetPosition();
    spline->GetNode(1)->SetPosition(end.x, end.y + 40.0f, end.z);
    spline->Build();
    tree.refiled.clear();
    const float topBefore = coaster->m_SupportCentres.Centres(coaster->m_SupportPieceList).boxes.at(0).max.y;
    game->RebuildTrackPieceSupports(Index(coaster), 1);
    EXPECT_EQ(coaster->m_SupportPieceList, std::vector<zeSupportPiece*>{support});
    // The ride's index of the supports sees the refitted box.
    const zeSupportCentres& index = coaster->m_SupportCentres.Centres(coaster->m_SupportPieceList);
    const Zelta::BoundingBox& box = *support->m_Instance->GetBoundingBox();
    EXPECT_NE(box.max.y, topBefore);
    EXPECT_EQ(index.boxes.at(0).max.y, box.max.y);
    EXPECT_EQ(index.x.at(0), (box.min.x + box.max.x) * 0.5f);
    EXPECT_EQ(index.z.at(0), (box.min.z + box.max.z) * 0.5f);
    Zelta::zeIInstance* marker = support->m_Markers[zeGame::kMarkerNormal];
    EXPECT_GT(marker->GetPosition().y, 110.0f);
    const Vec3 expected = marker->GetPosition() - *marker->GetUp() * 4.2f;
    const Vec3 at = MeshData(support)->GetPosition();
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
    EXPECT_NEAR(at.z, expected.z, 1e-3f);
    Vec3 angles;
    Zelta::DirectionToAngles(*marker->GetDirection(), *marker->GetUp(), angles);
    EXPECT_NEAR(MeshData(support)->GetRotation().y, angles.y, 1e-4f);
    EXPECT_NE(angles.y, 0.0f);
    EXPECT_EQ(std::count(tree.refiled.begin(), tree.refiled.end(), support->m_Instance), 1);
}

// Removing one support takes its spline, markers, instance and primitive, also when neither
// selection list holds it.
TEST_F(Supports, RemovingASupportReleasesWhatItMade) {
    zeCoaster* coaster = AddCoaster(0, 1, 100.0f);
    zeSupportPiece* kept = BuildAt(0, Vec3(0, 100, 20));
    zeSupportPiece* support = BuildAt(0, Vec3(0, 100, 50));
    ASSERT_NE(support, nullptr);
    coaster->m_SelectSupportPieceList.clear();
    coaster->m_UnselectSupportPieceList = {kept};
    const auto markers = support->m_Markers;
    Zelta::zeIInstance* instance = support->m_Instance;
    const std::wstring name = support->m_Primitive->GetName();
    tree.removed.clear();
    game->RemoveSupportPiece(support);
    EXPECT_EQ(Zelta::Spline::GetSplineManager()->FindFollowSpline(name + L" Follow Spline "), nullptr);
    EXPECT_EQ(Zelta::Mesh::zeMeshManager::PeekInstance()->FindPrimitive(name), nullptr);
    for (std::size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(std::count(tree.removed.begin(), tree.removed.end(), markers[m]), 1);
        EXPECT_EQ(std::count(markerMeshes[m].deleted.begin(), markerMeshes[m].deleted.end(), markers[m]), 1);
    }
    EXPECT_EQ(std::count(tree.removed.begin(), tree.removed.end(), instance), 1);
    EXPECT_EQ(coaster->m_SupportPieceList, std::vector<zeSupportPiece*>{kept});
    EXPECT_EQ(coaster->m_UnselectSupportPieceList, std::vector<zeSupportPiece*>{kept});
    EXPECT_EQ(coaster->m_LastSupportPiece, 0);
}

// Deleting the selection keeps the rest in order; generated supports are left alone.
TEST_F(Supports, DeletingTheSelectionKeepsTheRest) {
    struct Case {
        std::int32_t style;
        std::vector<std::int32_t> states;
        std::vector<std::size_t> kept;
    };
    const Case cases[] = {
        {0, {0, 1, 2, 0}, {0, 3}},
        {1, {1, 1}, {}},
        {6, {1, 2, 0}, {0, 1, 2}},
        {-1, {1, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        zeCoaster* coaster = AddCoaster(c.style, 1, 100.0f);
        std::vector<zeSupportPiece*> made;
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            made.push_back(BuildAt(0, Vec3(0, 100, 10.0f * static_cast<float>(i))));
            ASSERT_NE(made.back(), nullptr);
        }
        // Each new support took the selection; the states are set once all stand.
        for (std::size_t i = 0; i < c.states.size(); ++i) made[i]->m_MarkerState = c.states[i];
        game->DeleteSelectedSupports();
        std::vector<zeSupportPiece*> expected;
        for (std::size_t i : c.kept) expected.push_back(made[i]);
        EXPECT_EQ(coaster->m_SupportPieceList, expected);
        EXPECT_EQ(coaster->m_LastSupportPiece, static_cast<std::int32_t>(expected.size()) - 1);
    }
}

// Removing the third of five pieces removes the supports on it and moves the later ones down by
// one; a ride follower on a removed last piece moves to the new last at 0.9 of its length.
TEST_F(Supports, RemovingAPieceKeepsSupportsAndFollowersOnTheTrack) {
    zeCoaster* coaster = AddCoaster(0, 5, 100.0f);
    inspect->SupportPaletteCodes() = {0};
    std::vector<zeSupportPiece*> supports;
    for (std::int32_t segment = 0; segment < 5; ++segment) {
        coaster->m_RideFollower->SetSplineIndex(segment);
        coaster->m_RideFollower->SetDistance(50.0f);
        coaster->m_RideFollower->SetSpeed(0.0f);
        coaster->m_RideFollower->Update(0);
        game->AddSupportPiece(0);
        supports.push_back(coaster->m_SupportPieceList.back());
    }
    ASSERT_EQ(coaster->m_SupportPieceList.size(), 5u);
    const std::wstring gone = supports[2]->m_Primitive->GetName();
    game->RemoveTrackPiece(coaster->m_TrackPieceList[2], 0);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 4u);
    EXPECT_EQ(coaster->m_SupportPieceList,
              (std::vector<zeSupportPiece*>{supports[0], supports[1], supports[3], supports[4]}));
    EXPECT_EQ(Zelta::Spline::GetSplineManager()->FindFollowSpline(gone + L" Follow Spline "), nullptr);
    EXPECT_EQ(Zelta::Mesh::zeMeshManager::PeekInstance()->FindPrimitive(gone), nullptr);
    const std::int32_t segments[] = {0, 1, 2, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(coaster->m_SupportPieceList[i]->m_Follower->GetSplineIndex(), segments[i]);
        EXPECT_EQ(coaster->m_SupportPieceList[i]->m_Follower->GetSplines(), Splines(*coaster));
    }
    EXPECT_EQ(coaster->m_LastSupportPiece, 3);

    // The ride follower stands on the last piece, which goes.
    coaster->m_RideFollower->SetSplineIndex(3);
    game->RemoveTrackPiece(nullptr, 0);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 3u);
    EXPECT_EQ(coaster->m_RideFollower->GetSplineIndex(), 2);
    EXPECT_NEAR(coaster->m_RideFollower->GetDistance(),
                0.9f * coaster->m_TrackPieceList[2]->m_SegmentSpline->GetLength(), 1e-3f);
    EXPECT_EQ(coaster->m_SupportPieceList.size(), 3u);
}

// Supports keep to the pieces under them through a run of edits, each working from what the ones
// before it left: supports added and one deleted, one dragged past its piece's end onto the next,
// a piece put in after a selected one (the supports beyond it move up), a piece taken out.
TEST_F(Supports, SupportsKeepToTheirPiecesThroughARunOfEdits) {
    zeCoaster* coaster = AddCoaster(0, 4, 100.0f);
    inspect->SupportPaletteCodes() = {0};
    inspect->TrackPaletteCodes() = {straight};
    auto addAt = [&](std::int32_t segment, float distance) {
        coaster->m_RideFollower->SetSplineIndex(segment);
        coaster->m_RideFollower->SetDistance(distance);
        coaster->m_RideFollower->SetSpeed(0.0f);
        coaster->m_RideFollower->Update(0);
        game->AddSupportPiece(0);
        return coaster->m_SupportPieceList.back();
    };
    auto segments = [&] {
        std::vector<std::int32_t> out;
        for (const zeSupportPiece* support : coaster->m_SupportPieceList)
            out.push_back(support->m_Follower->GetSplineIndex());
        return out;
    };
    addAt(0, 50.0f);
    zeSupportPiece* dragged = addAt(1, 99.5f);
    addAt(2, 50.0f);
    addAt(3, 50.0f);
    game->RemoveSupportPiece(addAt(1, 20.0f));
    ASSERT_EQ(segments(), (std::vector<std::int32_t>{0, 1, 2, 3}));

    game->SelectSupportPiece(dragged, 1);
    inspect->EditingEnabled() = 1;
    inspect->SupportEditing() = 1;
    g_MouseOutsideView = 0;
    Zelta::Zelta::GetInstance()->SetFrameFactor(1.0f);
    if (Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera()) {
        Vec3 level(0, 0, 0);
        camera->SetRotation(&level);
    }
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    {
        viewtest::ScriptedFrames frames;
        frames.Frame(0.5f, 0.5f, true);
        game->UpdateSupportManipulation();
        frames.Frame(0.5f, 0.49f, true);  // 1.4666667 along +z: past the piece's end
        game->UpdateSupportManipulation();
        frames.Frame(0.5f, 0.49f, false);
        game->UpdateSupportManipulation();
    }
    inspect->SupportEditing() = 0;
    ASSERT_EQ(segments(), (std::vector<std::int32_t>{0, 2, 2, 3}));

    game->SelectTrackPiece(coaster->m_TrackPieceList[1], 1, 1);
    game->AppendTrackPiece(0);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 5u);
    EXPECT_EQ(segments(), (std::vector<std::int32_t>{0, 3, 3, 4}));
    // The last piece goes with the support on it; one appended at the end moves none.
    game->RemoveTrackPiece(coaster->m_TrackPieceList[4], 0);
    EXPECT_EQ(segments(), (std::vector<std::int32_t>{0, 3, 3}));
    game->SelectTrackPiece(coaster->m_TrackPieceList.back(), 1, 1);
    game->AppendTrackPiece(0);
    EXPECT_EQ(segments(), (std::vector<std::int32_t>{0, 3, 3}));
    // The first piece goes: the rest move down, onto the same splines as the coaster's.
    game->RemoveTrackPiece(coaster->m_TrackPieceList[0], 0);
    EXPECT_EQ(segments(), (std::vector<std::int32_t>{2, 2}));
    for (const zeSupportPiece* support : coaster->m_SupportPieceList)
        EXPECT_EQ(support->m_Follower->GetSplines(), Splines(*coaster));
    game->RemoveTrackPiece(coaster->m_TrackPieceList[2], 0);
    EXPECT_TRUE(coaster->m_SupportPieceList.empty());
}

// Joined coasters lose their join when the piece they hang on goes; a stage piece leaves the
// list but keeps its objects.
TEST_F(Supports, RemovingAJoinedOrStagePiece) {
    zeCoaster* child = AddCoaster(-1, 1, 0.0f);
    zeCoaster* coaster = AddCoaster(0, 3, 100.0f);
    zeTrackPiece* host = coaster->m_TrackPieceList[1];
    host->m_JoinedCoasters = {Index(child)};
    child->m_Joined = 1;
    child->m_TrackPieceList[0]->m_LinkedPiece = host;
    child->m_TrackPieceList[0]->m_PartMask = 0x4;
    child->m_TrackPieceList[0]->m_StationIndex = 3;
    child->m_TrackPieceList[0]->m_AttachmentKind = 1;
    game->RemoveTrackPiece(host, 0);
    EXPECT_EQ(child->m_Joined, 0);
    EXPECT_EQ(child->m_TrackPieceList[0]->m_LinkedPiece, nullptr);
    EXPECT_EQ(child->m_TrackPieceList[0]->m_PartMask, 0);
    // The index and the kind of what stands at the node go back to none together.
    EXPECT_EQ(child->m_TrackPieceList[0]->m_StationIndex, -1);
    EXPECT_EQ(child->m_TrackPieceList[0]->m_AttachmentKind, -1);

    zeTrackPiece* stage = coaster->m_TrackPieceList[1];
    stage->m_StagePiece = 1;
    tree.removed.clear();
    game->RemoveTrackPiece(stage, 0);
    EXPECT_EQ(coaster->m_TrackPieceList.size(), 1u);
    EXPECT_EQ(coaster->m_LastTrackPiece, 0);
    EXPECT_TRUE(tree.removed.empty());
    EXPECT_NE(stage->m_SegmentSpline->GetNodeCount(), 0);
    // No list holds it any more.
    delete stage;

    // One piece stays without allowLast; with it the coaster empties.
    game->RemoveTrackPiece(nullptr, 0);
    EXPECT_EQ(coaster->m_TrackPieceList.size(), 1u);
    game->RemoveTrackPiece(nullptr, 1);
    EXPECT_TRUE(coaster->m_TrackPieceList.empty());
    EXPECT_EQ(coaster->m_LastTrackPiece, -1);
    game->RemoveTrackPiece(nullptr, 1);
    EXPECT_TRUE(coaster->m_TrackPieceList.empty());
}

// Closing puts the last end node on the first start node with the arriving handle 2/3 of the
// way; opening pulls it 100 towards -z; fewer than three pieces, or no change, do nothing.
TEST_F(Supports, ClosingAndOpeningTheCircuit) {
    zeCoaster* two = AddCoaster(0, 2, 100.0f);
    game->SetTrackClosed(1);
    EXPECT_EQ(two->m_ClosedCircuit, 0);

    zeCoaster* coaster = AddCoaster(0, 3, 100.0f);
    zeTrackPiece* last = coaster->m_TrackPieceList[2];
    Zelta::Spline::zeISplineNode* first = coaster->m_TrackPieceList[0]->m_SegmentSpline->GetNode(0);
    Zelta::Spline::zeISplineNode* end = last->m_SegmentSpline->GetNode(1);
    const Vec3 target = first->GetPosition();
    const Vec3 from = last->m_SegmentSpline->GetNode(0)->GetPosition();
    tree.refiled.clear();
    game->SetTrackClosed(1);
    EXPECT_EQ(coaster->m_ClosedCircuit, 1);
    EXPECT_NEAR(end->GetPosition().z, target.z, 1e-4f);
    EXPECT_NEAR(end->GetPosition().y, target.y, 1e-4f);
    EXPECT_NEAR(end->GetInHandleLength(), sys::math::Vec3Length(target - from) * 2.0f / 3.0f, 1e-3f);
    for (Zelta::zeIInstance* marker : last->m_Markers) {
        EXPECT_NEAR(marker->GetPosition().z, target.z, 1e-4f);
        EXPECT_EQ(std::count(tree.refiled.begin(), tree.refiled.end(), marker), 1);
    }
    EXPECT_NEAR(last->m_StartPoint.z, target.z, 1e-4f);
    EXPECT_EQ(std::count(tree.refiled.begin(), tree.refiled.end(), last->m_MeshInstance), 1);
    EXPECT_GT(last->m_SegmentSpline->GetLength(), 200.0f);  // rebuilt back to the start
    // Closing again changes nothing.
    end->SetInHandleLength(1.0f);
    game->SetTrackClosed(1);
    EXPECT_EQ(end->GetInHandleLength(), 1.0f);

    game->SetTrackClosed(0);
    EXPECT_EQ(coaster->m_ClosedCircuit, 0);
    EXPECT_NEAR(end->GetPosition().z, target.z - 100.0f, 1e-4f);
    EXPECT_NEAR(end->GetPosition().x, target.x, 1e-4f);
    EXPECT_NEAR(last->m_Markers[0]->GetPosition().z, target.z - 100.0f, 1e-4f);

    // In the Kids theme without a track goal the coaster's own start is the target.
    inspect->Theme() = L"Kids";
    game->SetTrackClosed(1);
    EXPECT_NEAR(end->GetPosition().z, target.z, 1e-4f);
    inspect->Theme() = L"Tropical";
}

// Closing rebuilds the last piece's generated supports.
TEST_F(Supports, ClosingRebuildsTheLastPiecesSupports) {
    zeCoaster* coaster = AddCoaster(-1, 3, 0.0f);
    coaster->m_TrackPieceList[2]->m_KeepHeight = 1;
    game->SetTrackClosed(1);
    EXPECT_FALSE(coaster->m_SupportPieceList.empty());
    for (zeSupportPiece* support : coaster->m_SupportPieceList) EXPECT_EQ(support->m_Follower->GetSplineIndex(), 2);
}

// Support editing shows the supports' markers and the placement node; track editing shows each
// piece's marker for its state (bolted: locked, no arrow) from the second piece in the editor and
// from the third in the play modes. Toggling twice gives the same markers again.
TEST_F(Supports, SupportEditingSwapsTheShownMarkers) {
    using Shown = std::array<int, 4>;
    auto shown = [](const std::array<Zelta::zeIInstance*, 4>& markers) {
        return Shown{markers[0]->GetVisible(), markers[1]->GetVisible(), markers[2]->GetVisible(),
                     markers[3]->GetVisible()};
    };
    struct Case {
        std::int32_t mode;
        std::array<Shown, 4> pieces;  // states 0, 0, 1 and bolted
    };
    const Shown hidden{0, 0, 0, 0};
    const Case cases[] = {
        {zeGame::kModeEditor, {hidden, Shown{1, 0, 0, 1}, Shown{0, 1, 0, 1}, Shown{0, 0, 1, 0}}},
        {zeGame::kModeFreeRide, {hidden, hidden, Shown{0, 1, 0, 1}, Shown{0, 0, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (zeCoaster* other : inspect->Coasters())
            for (zeTrackPiece* piece : other->m_TrackPieceList)
                for (Zelta::zeIInstance* marker : piece->m_Markers) marker->SetVisible(0);
        zeCoaster* coaster = AddCoaster(0, 4, 100.0f);
        coaster->m_TrackPieceList[2]->m_MarkerState = 1;
        coaster->m_TrackPieceList[3]->m_Bolted = 1;
        zeSupportPiece* support = BuildAt(0, Vec3(0, 100, 50));
        ASSERT_NE(support, nullptr);
        support->m_MarkerState = 2;
        inspect->ApplicationMode() = c.mode;
        inspect->SupportEditing() = 0;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            game->ToggleSupportEditing();
            EXPECT_EQ(inspect->SupportEditing(), 1);
            EXPECT_EQ(shown(support->m_Markers), (Shown{0, 0, 1, 1}));
            for (zeTrackPiece* piece : coaster->m_TrackPieceList) EXPECT_EQ(shown(piece->m_Markers), hidden);
            EXPECT_EQ(coaster->m_SupportPlacementNode->GetVisible(), 1);
            game->ToggleSupportEditing();
            EXPECT_EQ(inspect->SupportEditing(), 0);
            EXPECT_EQ(shown(support->m_Markers), hidden);
            EXPECT_EQ(coaster->m_SupportPlacementNode->GetVisible(), 0);
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ(shown(coaster->m_TrackPieceList[i]->m_Markers), c.pieces[i]) << i;
        }
        inspect->ApplicationMode() = zeGame::kModeEditor;
    }
}

// In support editing the arrow of a selected support grows by a tenth a frame up to 0.5; once
// deselected it shrinks to 0.1 and then leaves the shrinking list.
TEST_F(Supports, SelectedArrowsGrowAndDeselectedOnesShrinkAway) {
    AddCoaster(0, 2, 100.0f);
    zeSupportPiece* support = BuildAt(0, Vec3(0, 100, 50));
    ASSERT_NE(support, nullptr);
    zeCoaster* coaster = inspect->Coasters().back();
    inspect->EditingEnabled() = 1;
    inspect->SupportEditing() = 1;
    g_MouseOutsideView = 0;
    Zelta::Zelta::GetInstance()->SetFrameFactor(1.0f);
    Zelta::zeIInstance* arrow = support->m_Markers[zeGame::kMarkerArrow];
    arrow->SetScale(0.01f, 0.01f, 0.01f);
    game->SelectSupportPiece(support, 1);
    for (const float x : {0.11f, 0.21f, 0.31f, 0.41f, 0.5f, 0.5f}) {
        game->UpdateSupportManipulation();
        EXPECT_NEAR(arrow->GetScale()->x, x, 1e-5f);
        EXPECT_EQ(arrow->GetScale()->z, arrow->GetScale()->x);
    }
    EXPECT_EQ(support->m_Markers[zeGame::kMarkerNormal]->GetVisible(), 0);
    EXPECT_EQ(support->m_Markers[zeGame::kMarkerSelected]->GetVisible(), 1);
    EXPECT_EQ(support->m_Markers[zeGame::kMarkerLocked]->GetVisible(), 0);
    EXPECT_EQ(arrow->GetVisible(), 1);

    game->SelectSupportPiece(nullptr, 1);
    ASSERT_EQ(coaster->m_UnselectSupportPieceList, std::vector<zeSupportPiece*>{support});
    int frames = 0;
    while (!coaster->m_UnselectSupportPieceList.empty() && frames < 10) {
        game->UpdateSupportManipulation();
        ++frames;
        EXPECT_GE(arrow->GetScale()->x, 0.1f);
    }
    // Four or five steps of a tenth from 0.5, as the float steps round.
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 5);
    EXPECT_EQ(arrow->GetScale()->x, 0.1f);
    EXPECT_EQ(support->m_Markers[zeGame::kMarkerNormal]->GetVisible(), 1);
    EXPECT_EQ(support->m_Markers[zeGame::kMarkerSelected]->GetVisible(), 0);
    EXPECT_TRUE(sink.messages.empty());
    inspect->SupportEditing() = 0;
}

// A drag slides the selected supports of every coaster along the track by the cursor's motion
// along their axis: along a flat track, up the view moves them, across it does not.
TEST_F(Supports, DraggingSlidesTheSelectedSupportsAlongTheirAxis) {
    AddCoaster(0, 2, 100.0f);
    zeSupportPiece* a = BuildAt(0, Vec3(0, 100, 50));
    AddCoaster(0, 2, 100.0f);
    zeSupportPiece* b = BuildAt(0, Vec3(0, 100, 50));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    game->SelectSupportPiece(a, 1);
    game->SelectSupportPiece(b, 0);
    inspect->EditingEnabled() = 1;
    inspect->SupportEditing() = 1;
    g_MouseOutsideView = 0;
    Zelta::Zelta::GetInstance()->SetFrameFactor(1.0f);
    if (Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera()) {
        Vec3 level(0, 0, 0);
        camera->SetRotation(&level);
    }
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    auto at = [](const zeSupportPiece* support) { return support->m_Markers[zeGame::kMarkerNormal]->GetPosition(); };
    const Vec3 aAt = at(a), bAt = at(b);
    {
        viewtest::ScriptedFrames frames;
        frames.Frame(0.5f, 0.5f, true);
        game->UpdateSupportManipulation();
        EXPECT_EQ(inspect->SupportCursor(), Zelta::Vec2(0.5f, 0.5f));
        frames.Frame(0.6f, 0.5f, true);  // across the track
        game->UpdateSupportManipulation();
        EXPECT_NEAR(at(a).z, aAt.z, 1e-3f);
        frames.Frame(0.6f, 0.49f, true);  // up: 30 × 1.4666667 / 30 along +z
        game->UpdateSupportManipulation();
        for (const auto& [support, from] : {std::pair{a, aAt}, std::pair{b, bAt}}) {
            EXPECT_NEAR(at(support).z - from.z, 1.4666667f, 1e-3f);
            EXPECT_NEAR(at(support).x, from.x, 1e-3f);
            Zelta::zeIInstance* marker = support->m_Markers[zeGame::kMarkerNormal];
            const Vec3 top = marker->GetPosition() - *marker->GetUp() * 4.2f;
            EXPECT_NEAR(MeshData(support)->GetPosition().z, top.z, 1e-3f);
            EXPECT_NEAR(MeshData(support)->GetPosition().y, top.y, 1e-3f);
        }
        frames.Frame(0.6f, 0.49f, false);
        game->UpdateSupportManipulation();
        EXPECT_EQ(inspect->SupportCursor(), Zelta::Vec2(-1.0f, -1.0f));
    }
    inspect->SupportEditing() = 0;
}

// Only the cursor's motion along the supports' axis slides them: with the camera looking across
// the track, an upright support follows an up drag and ignores a drag across the view; a flat one
// the other way round.
TEST_F(Supports, ADragMovesSupportsOnlyAlongTheirAxis) {
    AddCoaster(0, 2, 100.0f);
    zeSupportPiece* support = BuildAt(0, Vec3(0, 100, 50));
    ASSERT_NE(support, nullptr);
    game->SelectSupportPiece(support, 1);
    inspect->EditingEnabled() = 1;
    inspect->SupportEditing() = 1;
    g_MouseOutsideView = 0;
    Zelta::Zelta::GetInstance()->SetFrameFactor(1.0f);
    Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    Vec3 acrossTheTrack(1.5707964f, 0, 0);  // looking along +x
    camera->SetRotation(&acrossTheTrack);
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    Zelta::zeIInstance* marker = support->m_Markers[zeGame::kMarkerNormal];
    const struct {
        const char* what;
        bool upright;
        float dx, dy;
        float along;  // the support's travel along the track (+z)
    } cases[] = {
        {"upright, dragged up", true, 0.0f, -0.01f, 1.4666667f},
        {"upright, dragged across", true, 0.1f, 0.0f, 0.0f},
        {"flat, dragged up", false, 0.0f, -0.01f, 0.0f},
        {"flat, dragged across", false, 0.01f, 0.0f, -1.4666667f},
    };
    viewtest::ScriptedFrames frames;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = [&](float x, float y, bool left) {
            // The track turns the marker back each frame; the axis is read before it does.
            if (c.upright) marker->SetDirection(0, 1, 0);
            frames.Frame(x, y, left);
            game->UpdateSupportManipulation();
        };
        frame(0.5f, 0.5f, true);
        const Vec3 from = marker->GetPosition();
        frame(0.5f + c.dx, 0.5f + c.dy, true);
        EXPECT_NEAR(marker->GetPosition().z - from.z, c.along, 1e-3f);
        frame(0.5f + c.dx, 0.5f + c.dy, false);
    }
    inspect->SupportEditing() = 0;
}

// W drives the support cursor forwards along the track and S backwards, S winning when both are
// held; without support editing the keys do nothing here.
TEST_F(Supports, WAndSDriveTheSupportCursor) {
    zeCoaster* coaster = AddCoaster(0, 3, 100.0f, 150.0f);
    inspect->EditingEnabled() = 1;
    sys::input::ScriptedInput input;
    sys::input::SetInputSource(&input);
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    Zelta::Zelta::GetInstance()->SetFrameFactor(1.0f);
    const struct {
        const char* what;
        std::uint8_t supportEditing;
        std::initializer_list<int> keys;
        float step;  // 30 × 1.4666667 / 30 a frame
    } cases[] = {
        {"W", 1, {'W'}, 1.4666667f},
        {"S", 1, {'S'}, -1.4666667f},
        {"W and S", 1, {'W', 'S'}, -1.4666667f},
        {"no key", 1, {}, 0.0f},
        {"not editing supports", 0, {'W'}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inspect->SupportEditing() = c.supportEditing;
        input.SetKeys(c.keys);
        const float before = coaster->m_SupportPlacementNode->GetPosition().z;
        EXPECT_EQ(game->UpdateKeyboardDrive(), 1);
        EXPECT_NEAR(coaster->m_SupportPlacementNode->GetPosition().z - before, c.step, 1e-3f);
    }
    inspect->SupportEditing() = 0;
    Zelta::g_AppActive = 0;
    sys::input::SetInputSource(nullptr);
}

// Driving aims the orbit at the support cursor from the camera, but never farther than 2000: a
// camera 5000 away leaves the distance at 2000, one 300 away takes it as it is.
TEST_F(Supports, TheDriveCapsTheOrbitDistanceAt2000) {
    zeCoaster* coaster = AddCoaster(0, 3, 100.0f, 150.0f);
    inspect->EditingEnabled() = 1;
    inspect->SupportEditing() = 1;
    sys::input::ScriptedInput input;
    sys::input::SetInputSource(&input);
    Zelta::g_AppActive = 1;
    g_TextInputActive = 0;
    Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    input.SetKeys({'W'});
    for (const float away : {5000.0f, 300.0f}) {
        SCOPED_TRACE(away);
        EXPECT_EQ(game->UpdateKeyboardDrive(), 1);  // the cursor settles, then the camera is placed from it
        const Vec3 node = coaster->m_SupportPlacementNode->GetPosition();
        camera->SetPosition(node.x, node.y, node.z - away);
        EXPECT_EQ(game->UpdateKeyboardDrive(), 1);
        const Vec3 moved = coaster->m_SupportPlacementNode->GetPosition();
        const float expected = std::min(away + (moved.z - node.z), 2000.0f);
        EXPECT_NEAR(inspect->CameraDistance(), expected, 1e-2f);
        EXPECT_EQ(inspect->CameraMode(), 3);
    }
    inspect->SupportEditing() = 0;
    inspect->CameraMode() = inspect->SavedCameraMode() = -1;
    Zelta::g_AppActive = 0;
    sys::input::SetInputSource(nullptr);
}

}  // namespace
