// The loft entity on a recording device: strands grouped by material into mesh data, instances
// drawn in batches (cut short by the visible step limit) and ray picks on the swept road.
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/PickResult.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftLODDesc.h"
#include "engine/mesh/loft/LoftMeshDataPlatform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/engine/mesh/PassOptionCases.h"
#include "tests/engine/mesh/StoredHitCases.h"

namespace Zelta::Mesh::testing {
namespace {

using Spline::zeISpline;

// Sets up a straight path along z from 0 to 30 and a flat cross section from x = -1 to 1, from
// which the tests sweep roads. The fixture owns the section, level and strand descriptions, since
// the lofts are made from raw pointers to them.
class LoftEntityTest : public ::Zelta::testing::MaterialRecordingTest {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        Start(device);
        manager = zeMeshManager::GetInstance();
        ASSERT_EQ(manager->Init(), 1);
        // Two of the names differ only in letter case, which the grouping test relies on. "Gold
        // Material" is deliberately absent from this list, so a strand can ask for a material that
        // does not exist.
        for (const wchar_t* name : {L"Road Material", L"Fence Material", L"road material"})
            GetMaterialManager()->CreateMaterial(
                name, zeMaterialDescription(L"Textures\\white.tga", L"Unlit Vertex Shader", L"Unlit Pixel Shader"), 0,
                0, 0, nullptr);
        Camera::zeCameraManager* cameras = Camera::zeCameraManager::GetInstance();
        cameras->Init();
        camera = cameras->CreateCamera(L"Test Camera", {0, 5, -10}, {0, 0, 0}, 1.0f, 1000.0f, 0.785f, 1.0f, 0, nullptr);
        cameras->SetCurrentCamera(camera);
        splines = Spline::zeSplineManager::GetInstance();
        splines->Init();
        // The step counts fix the mesh size: 5 along the path and 3 across give 15 vertices and 4
        // * 2 * 2 = 16 triangles for a strand over the full path. The draw checks depend on these
        // numbers.
        Make(L"Track", {{0, 0, 0}, {0, 0, 30}}, 5);
        shape = Make(L"Road Shape", {{-1, 0, 0}, {1, 0, 0}}, 3);
        section = std::make_unique<zeCrossSectionDesc>(L"Road", shape, 0.0f);
        level = std::make_unique<zeLoftLODDesc>(L"Track LOD Desc 1", 0.0f, 1.0f);
        // Whatever the sink gathered during set-up is dropped, so that the error checks see only
        // what the test body causes.
        sink.Clear();
    }
    void TearDown() override {
        // The spline manager goes down before the base fixture does, and only if an instance
        // exists.
        if (auto* m = Spline::zeSplineManager::PeekInstance()) m->Shutdown();
        MaterialRecordingTest::TearDown();
    }
    zeISpline* Make(const std::wstring& name, std::vector<Vec3> points, int steps) {
        const Vec3 zero{0, 0, 0}, across{1.5707964f, 0, 0};
        zeISpline* spline = splines->CreateSpline(name, &zero, &zero, 0, nullptr);
        // A spline that runs along x, like the road shape, gets its nodes turned by a quarter
        // turn; the paths along z get none. The test reads the first two points, so at least two
        // must be passed.
        const bool turned = points[0].x != points[1].x;
        for (size_t i = 0; i < points.size(); ++i)
            spline->CreateNode(std::to_wstring(i), &points[i], turned ? &across : &zero, steps, 0.5f, 0.5f, 0, 0, 0, 0,
                               nullptr);
        spline->Build();
        return spline;
    }
    // Start and end are fractions of the path. The returned pointer stays valid until the fixture
    // is destroyed, because growing the vector moves the owners and not the descriptions.
    zeLoftDesc* Strand(const std::wstring& material, float start = 0.0f, float end = 1.0f) {
        strands.push_back(std::make_unique<zeLoftDesc>(L"Strand", std::vector<zeCrossSectionDesc*>{section.get()},
                                                       std::vector<zeLoftLODDesc*>{level.get()}, material, 2, start,
                                                       end, 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, 0, 0.0f, 0.0f, 0, 0));
        return strands.back().get();
    }
    // The cast to the concrete class lets tests reach calls such as the visible step limit. It
    // gives null if creation fails, so callers assert on the result before using it.
    zeLoft* Create(const std::wstring& name, std::vector<zeLoftDesc*> list, const std::wstring& spline = L"Track") {
        return dynamic_cast<zeLoft*>(manager->CreateLoftParts(name, spline, list, 0, nullptr));
    }
    void RenderFrame() {
        // Old draws are cleared first, so the recorded list belongs to this frame alone. An
        // instance has to be sent the render event again before each frame in which it should
        // appear.
        device->draws.clear();
        device->BeginScene();
        manager->Render(L"");
        device->EndScene();
    }
    zeMeshStatisticsBlock& Stats() { return manager->GetStatistics()->m_Lofts; }

    zeMeshManager* manager = nullptr;
    zeICamera* camera = nullptr;
    Spline::zeSplineManager* splines = nullptr;
    zeISpline* shape = nullptr;
    // The section and level are declared before the strands that point to them, so they are
    // destroyed after those strands.
    std::unique_ptr<zeCrossSectionDesc> section;
    std::unique_ptr<zeLoftLODDesc> level;
    std::vector<std::unique_ptr<zeLoftDesc>> strands;
};

TEST_F(LoftEntityTest, StrandsGroupByExactMaterialName) {
    // Each case lists one material per strand, then one data name and one strand count per group.
    // The number in a data name is the index of the strand that opened the group, not the group's
    // own: with Road, Road, Fence the second group is "Road 2 MD".
    struct Case {
        std::vector<std::wstring> materials;
        std::vector<std::wstring> dataNames;
        std::vector<int> strandCounts;
    } cases[] = {
        {{L"Road Material", L"Fence Material", L"Road Material"}, {L"Road 0 MD", L"Road 1 MD"}, {2, 1}},
        {{L"Road Material", L"Road Material", L"Fence Material"}, {L"Road 0 MD", L"Road 2 MD"}, {2, 1}},
        {{L"Road Material", L"road material"}, {L"Road 0 MD", L"Road 1 MD"}, {1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<zeLoftDesc*> list;
        for (const std::wstring& m : c.materials) list.push_back(Strand(m));
        zeLoft* loft = Create(L"Road", list);
        ASSERT_NE(loft, nullptr);
        ASSERT_EQ(loft->GetMeshGroupCount(), static_cast<int>(c.dataNames.size()));
        for (size_t g = 0; g < c.dataNames.size(); ++g) {
            zeIMeshData* data = loft->GetMeshGroup(static_cast<int>(g))->GetMeshData();
            EXPECT_EQ(data->GetName(), c.dataNames[g]);
            EXPECT_EQ(data->GetPartCount(), c.strandCounts[g]);
        }
        EXPECT_TRUE(loft->HasPassEntries());
        // The cases reuse the loft name "Road", so each loft is deleted before the next is made.
        // Its mesh data must go with it.
        manager->DeleteLoft(loft, 0);
        for (const std::wstring& name : c.dataNames) EXPECT_EQ(manager->FindLoftMeshData(name), nullptr);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LoftEntityTest, ConstructionEndsEarlyWithoutPathOrMaterial) {
    // An unknown path still returns a loft, only one without groups, and no error is logged.
    zeLoft* lost = Create(L"Lost", {Strand(L"Road Material")}, L"No Such Spline");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->GetMeshGroupCount(), 0);
    EXPECT_FALSE(lost->HasPassEntries());
    EXPECT_TRUE(Errors().empty());

    // The first strand has already made its group when the unknown material ends construction. The
    // group stays, but the loft gets no pass entries, which is why it draws nothing below.
    zeLoft* bare = Create(L"Bare", {Strand(L"Road Material"), Strand(L"Gold Material")});
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetMeshGroupCount(), 1);
    EXPECT_FALSE(bare->HasPassEntries());
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Loft material not found: Gold Material\n"}));
    // Given an instance anyway, it draws nothing.
    bare->CreateInstance(L"A", {}, {1, 1, 1}, {}, 1)->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    RenderFrame();
    EXPECT_TRUE(device->draws.empty());
}

// Two strands of one material share a draw; a step limit cuts each strand short, so each element
// gets its own draw over its own index range.
TEST_F(LoftEntityTest, BatchesFollowTheVisibleStepLimit) {
    zeLoft* loft = Create(L"Road", {Strand(L"Road Material"), Strand(L"Road Material")});
    ASSERT_NE(loft, nullptr);
    zeIInstance* instance = loft->CreateInstance(L"A", {}, {1, 1, 1}, {}, 1);
    // One element per strand: both strands share group 0 because they share a material.
    ASSERT_EQ(instance->GetGroup(0)->GetElementCount(), 2);
    instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    RenderFrame();
    ASSERT_EQ(device->draws.size(), 1u);
    // Without a limit both strands fit in one draw: 2 * 16 triangles over 2 * 15 vertices.
    EXPECT_EQ(device->draws[0].call.primitiveCount, 32u);
    EXPECT_EQ(device->draws[0].call.numVertices, 30u);
    EXPECT_EQ(Stats().renderCalls, 1);
    EXPECT_EQ(Stats().trianglesRendered, 32);

    // Two steps of each strand remain, 2 * 2 * 2 = 8 triangles. The index ranges no longer touch,
    // so the draws cannot be merged.
    loft->SetVisibleStepLimit(2);
    instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    RenderFrame();
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[0].call.primitiveCount, 8u);
    EXPECT_EQ(device->draws[0].call.startIndex, 0u);
    EXPECT_EQ(device->draws[1].call.primitiveCount, 8u);
    // The second strand starts after all 16 triangles of the first, 16 * 3 = 48 indices, and after
    // its 15 vertices. The limit shortens what is drawn but leaves the buffer layout alone.
    EXPECT_EQ(device->draws[1].call.startIndex, 48u);
    EXPECT_EQ(device->draws[1].call.minIndex, 15u);

    // A limit of -1 hides the loft completely; it does not lift the limit.
    loft->SetVisibleStepLimit(-1);
    instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    RenderFrame();
    EXPECT_TRUE(device->draws.empty());
    EXPECT_TRUE(Errors().empty());
}

// A loft's groups are never reflected or refracted, so of the table only the shadow pass shows.
TEST_F(LoftEntityTest, TheOptionsDecideTheShadowPass) {
    // A running number gives each loft its own name across all cases and both orders.
    int serial = 0;
    for (const PassOptionCase& c : kPassOptionCases)
        for (const bool lowFirst : {true, false}) {
            zeLoft* loft = Create(L"Options" + std::to_wstring(serial++), {Strand(L"Road Material")});
            ASSERT_NE(loft, nullptr);
            loft->GetGroup(0)->SetCastsShadow(1);
            loft->SetDrawDistance(c.drawDistance);
            zeIInstance* low = loft->CreateInstance(L"Low", {}, {1, 1, 1}, {}, 1);
            zeIInstance* high = loft->CreateInstance(L"High", {0, kHighAbove, 0}, {1, 1, 1}, {}, 1);
            const PassOptionScene scene(c, low->GetBoundingBox()->min.y);
            // Each case runs with the low instance shown first and then with the high one first,
            // so the outcome must not depend on the order in which they arrive.
            ShowInOrder(low, high, lowFirst);
            // The shared table also covers passes that lofts never join, so the expected set is
            // cut down to the shadow bit.
            EXPECT_EQ(PassNames(JoinedPasses(loft)), PassNames(c.joins & kShadow)) << c.what << Order(lowFirst);
            manager->DeleteLoft(loft, 0);
        }
}

TEST_F(LoftEntityTest, RebuildFollowsThePathAndPicksHitTheTopFace) {
    zeLoft* loft = Create(L"Road", {Strand(L"Road Material")});
    ASSERT_NE(loft, nullptr);
    zeIInstance* instance = loft->CreateInstance(L"A", {}, {1, 1, 1}, {}, 1);
    IZelta* root = GetZelta();
    manager->SetLoftPicking(1);
    // Each pick starts from an empty result, so an earlier hit cannot affect it. The result is
    // returned as a copy and is not changed by later picks.
    auto pick = [&](Vec3 start, Vec3 end) {
        root->SetPickResult(zePickResult{});
        root->SetPickMode(3);
        root->SetPickRay({start, end});
        instance->GetEventManager()->Dispatch(ZE_EVENT_PICK);
        return *root->GetPickResult();
    };
    // The ray falls from y = 10 to -10 halfway along the path and meets the road at y = 0, hence a
    // distance of 10.
    zePickResult down = pick({0.25f, 10, 15}, {0.25f, -10, 15});
    EXPECT_EQ(down.hit, 1);
    EXPECT_NEAR(down.position.y, 0.0f, 1e-3f);
    EXPECT_NEAR(down.distance, 10.0f, 1e-3f);
    EXPECT_GT(down.normal.y, 0.99f);
    EXPECT_EQ(pick({0.25f, -10, 15}, {0.25f, 10, 15}).hit, 0);  // the underside faces away

    // Raise the whole path: a rebuild moves the road without new buffers.
    zeISpline* path = splines->FindSpline(L"Track");
    auto* data = dynamic_cast<zeLoftMeshDataPlatform*>(loft->GetMeshGroup(0)->GetMeshData());
    // The buffer pointer is kept from before the rebuild, to show afterwards that the same buffer
    // was filled again.
    auto* buffer = data->GetVertexBuffer();
    for (int i = 0; i < 2; ++i) path->GetNode(i)->SetPosition(0, 4, 30.0f * i);
    // The path is built again after its nodes move and before the loft is rebuilt, so that the
    // loft samples the raised curve.
    path->Build();
    loft->Rebuild(-1);
    EXPECT_EQ(data->GetVertexBuffer(), buffer);
    EXPECT_NEAR(pick({0.25f, 10, 15}, {0.25f, -10, 15}).position.y, 4.0f, 1e-3f);
    manager->SetLoftPicking(0);
    // The same ray hit just before, so only the picking switch can account for the miss.
    EXPECT_EQ(pick({0.25f, 10, 15}, {0.25f, -10, 15}).hit, 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LoftEntityTest, PickNamesTheGroupElementAndStrandHit) {
    // Three stretches of one path (z 0 to 1.8, 6.1 to 11.9 and 18.1 to 30): road, fence, road.
    // Group 0 holds strands 0 and 2, group 1 strand 1.
    Make(L"Long", {{0, 0, 0}, {0, 0, 30}}, 8);
    zeLoft* loft = Create(L"Road",
                          {Strand(L"Road Material", 0.0f, 0.25f), Strand(L"Fence Material", 0.25f, 0.5f),
                           Strand(L"Road Material", 0.5f, 1.0f)},
                          L"Long");
    ASSERT_NE(loft, nullptr);
    ASSERT_EQ(loft->GetMeshGroupCount(), 2);
    zeIInstance* instance = loft->CreateInstance(L"A", {}, {1, 1, 1}, {}, 1);
    IZelta* root = GetZelta();
    manager->SetLoftPicking(1);
    root->SetPickMode(3);
    // The part is the strand's place within its group, not in the whole loft: z = 25 lies on
    // strand 2, which is element 1 and part 1 of group 0. At z = 15 the ray passes through the gap
    // between 11.9 and 18.1.
    const struct {
        float z;
        int hit, group, element, part;
    } cases[] = {{1.0f, 1, 0, 0, 0}, {9.0f, 1, 1, 0, 0}, {25.0f, 1, 0, 1, 1}, {15.0f, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        root->SetPickResult(zePickResult{});
        root->SetPickRay({{0.25f, 10, c.z}, {0.25f, -10, c.z}});
        instance->GetEventManager()->Dispatch(ZE_EVENT_PICK);
        const zePickResult& result = *root->GetPickResult();
        ASSERT_EQ(result.hit, c.hit);
        if (!c.hit) {
            // A miss must leave the object null. The other fields are skipped, as the zeros in
            // that row are only fillers.
            EXPECT_EQ(result.object, nullptr);
            continue;
        }
        EXPECT_EQ(result.object, static_cast<zeIEntity*>(loft));
        EXPECT_EQ(result.instance, instance);
        EXPECT_EQ(result.group, c.group);
        // The element reported is the instance's own object, so it is compared by pointer with the
        // one found through the instance's group.
        EXPECT_EQ(result.element, instance->GetGroup(c.group)->GetElement(c.element));
        EXPECT_EQ(result.part, c.part);
        EXPECT_NEAR(result.distance, 10.0f, 1e-3f);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LoftEntityTest, PickReplacesAStoredHitByDistanceUnlessItNamesNoEntity) {
    zeLoft* loft = Create(L"Road", {Strand(L"Road Material")});
    zeIInstance* instance = loft->CreateInstance(L"A", {}, {1, 1, 1}, {}, 1);
    manager->SetLoftPicking(1);
    GetZelta()->SetPickMode(3);
    GetZelta()->SetPickRay({{0.25f, 10, 15}, {0.25f, -10, 15}});  // the road is 10 below
    testing::ExpectStoredHitsGiveWay(loft, instance, 10.0f, 1e-3f);
    // An equally near stored hit gives way to the later test.
    int other = 0;
    zePickResult stored;
    stored.hit = 1;
    stored.distance = 10.0f;
    // The integer only lends a distinct, non-null address. It is not an entity, so the pointer may
    // be compared but must not be followed.
    stored.object = reinterpret_cast<zeIEntity*>(&other);
    GetZelta()->SetPickResult(stored);
    instance->GetEventManager()->Dispatch(ZE_EVENT_PICK);
    EXPECT_EQ(GetZelta()->GetPickResult()->object, static_cast<zeIEntity*>(loft));
}

}  // namespace
}  // namespace Zelta::Mesh::testing
