/*
 * Builds primitives from cylinder shapes and checks their grouping, instances, batches, passes and
 * picking against recorded draw calls, the manager's counters and the stored pick result. A test
 * usually goes from Column through Part to Create, makes instances, dispatches the render event to
 * each with Show and then lets RenderFrame run the manager's passes. Picking tests instead put a
 * mode, a ray and an empty result into the engine root and dispatch the pick event to an instance.
 * The mesh manager and engine root are shared objects, so switches and counters carry over from
 * one step of a test to the next.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/PickResult.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveMeshDataPlatform.h"
#include "engine/terrain/Terrain.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/engine/mesh/PassOptionCases.h"
#include "tests/engine/mesh/StoredHitCases.h"

namespace Zelta::Mesh::testing {
namespace {

using sys::gfx::RecordingDevice;

// Compares by component, since the positions come out of float arithmetic and need not match to
// the last bit.
void ExpectCentre(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Owns the descriptions that primitives are built from. Primitives are given raw pointers to them
// and read the shapes again on Rebuild, so a description has to outlive the primitive that uses
// it.
class PrimitiveEntityTest : public ::Zelta::testing::MaterialRecordingTest {
protected:
    // The materials have to exist before a test calls Create, because a part whose material is not
    // found stops the construction of its primitive.
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        Start(device);
        manager = zeMeshManager::GetInstance();
        ASSERT_EQ(manager->Init(), 1);
        for (const wchar_t* name : {L"Support Material", L"Wood Support Material"})
            GetMaterialManager()->CreateMaterial(
                name, zeMaterialDescription(L"Textures\\white.tga", L"Unlit Vertex Shader", L"Unlit Pixel Shader"), 0,
                0, 0, nullptr);
        // Levels, draw distance and the shadow limit are tested by distance from this camera. It
        // stands at y = 2, the height of most columns, so the distance to a column at x = 0 is
        // simply its z + 10.
        Camera::zeCameraManager* cameras = Camera::zeCameraManager::GetInstance();
        cameras->Init();
        camera = cameras->CreateCamera(L"Test Camera", {0, 2, -10}, {0, 0, 0}, 1.0f, 1000.0f, 0.785f, 1.0f, 0, nullptr);
        ASSERT_NE(camera, nullptr);
        cameras->SetCurrentCamera(camera);
        // Emptied last, so that nothing the set-up put into the sink is left when the test body
        // starts.
        sink.Clear();
    }

    // The default 12 sides give a column of 24 triangles and 24 vertices, numbers the batch and
    // counter tests rely on. The fixture keeps ownership of the returned shape.
    zeCylinderDesc* Column(Vec3 centre, float radius = 0.5f, std::int32_t sides = 12) {
        shapes.push_back(std::make_unique<zeCylinderDesc>(radius, 4.0f, sides, centre.x, centre.y, centre.z, 0.0f, 1.0f,
                                                          0.0f, 0, 0, 0, -1, -1, 0, 0, nullptr, 0));
        return shapes.back().get();
    }
    // All levels share one name and differ only in the distance at which they take over.
    zePrimitiveLODDesc* Level(float distance) {
        levels.push_back(std::make_unique<zePrimitiveLODDesc>(L"Support LOD Desc 1", distance, 1.0f));
        return levels.back().get();
    }
    // Without levels of its own a part gets a single one that starts at distance 0, so there is a
    // level to draw however near the camera is.
    zePrimitiveDesc* Part(std::vector<zePrimitiveDataDesc*> shapes_, std::wstring material = L"Support Material",
                          std::vector<zePrimitiveLODDesc*> lods = {}) {
        if (lods.empty()) lods.push_back(Level(0.0f));
        parts.push_back(
            std::make_unique<zePrimitiveDesc>(L"Support", std::move(shapes_), std::move(lods), std::move(material), 2));
        return parts.back().get();
    }
    // Passes no terrain. The result is null if the manager returns null or an object of another
    // class, so tests that go on to use it check it first or rely on valid parts.
    zePrimitive* Create(const std::wstring& name, const std::vector<zePrimitiveDesc*>& partList) {
        return dynamic_cast<zePrimitive*>(manager->CreatePrimitiveParts(name, {}, {}, partList, nullptr, 0, nullptr));
    }
    // What the quad tree does for a visible instance, then the manager's passes.
    void Show(zeIInstance* instance) { instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER); }
    // Dropping the old draws first makes the list hold this frame alone. Drawing empties the
    // primitive's visible list, so instances have to be shown again before each further frame.
    void RenderFrame() {
        device->draws.clear();
        device->BeginScene();
        manager->Render(L"");
        device->EndScene();
    }
    // Refers to the live counters, not a snapshot. A test that wants a difference has to copy the
    // value beforehand.
    zeMeshStatisticsBlock& Stats() { return manager->GetStatistics()->m_Primitives; }

    zeMeshManager* manager = nullptr;
    zeICamera* camera = nullptr;
    // Held by unique_ptr because the vectors grow during a test: the pointers already handed out
    // by Column, Level and Part stay valid when a vector moves its entries.
    std::vector<std::unique_ptr<zeCylinderDesc>> shapes;
    std::vector<std::unique_ptr<zePrimitiveLODDesc>> levels;
    std::vector<std::unique_ptr<zePrimitiveDesc>> parts;
};

// A flat ground at y = 1.5 that answers every ray crossing it and counts the rays.
class FlatGround : public zeITerrain {
public:
    // A ray hits when its ends lie on different sides of the ground or one lies on it. From y = 5
    // to y = -5 the product is 3.5 * -6.5, below zero, so it hits; from 5 to 2 it is 3.5 * 0.5,
    // above zero, so it misses. The hit takes x and z from the start of the ray, which suits the
    // vertical legs used here. Misses are counted in picks too.
    zePickResult* Pick(zePickResult* result, const zePickRay& ray) override {
        ++picks;
        result->hit = 0;
        if ((ray.start.y - 1.5f) * (ray.end.y - 1.5f) > 0.0f) return result;
        result->hit = 1;
        result->position = {ray.start.x, 1.5f, ray.start.z};
        return result;
    }
    // Gives the same level as Pick, without adding to the ray count, and leaves the other outputs
    // unwritten.
    int GetHeightAt(float* height, float*, float, float, Vec3*) override {
        *height = 1.5f;
        return 1;
    }
    int picks = 0;
};

// The terrain given at creation reaches every material group's mesh data: the legs stand on it
// from the first build, which is the only one, and later builds keep it.
TEST_F(PrimitiveEntityTest, ATerrainGivenAtCreationFitsEveryGroupFromItsFirstBuild) {
    // Declared before the primitive is made and used again by Rebuild, so the primitive has to be
    // deleted before this object goes out of scope.
    FlatGround ground;
    zeCylinderDesc* legs[] = {Column({0, 5, 0}), Column({3, 5, 0})};
    // The legs point straight down from y = 5, so each should end below its own centre at y = 1.5.
    for (zeCylinderDesc* leg : legs) {
        leg->direction = {0, -1, 0};
        leg->reachesGround = 1;
    }
    const std::vector<zePrimitiveDesc*> partList{Part({legs[0]}), Part({legs[1]}, L"Wood Support Material")};
    auto* primitive = dynamic_cast<zePrimitive*>(
        manager->CreatePrimitiveParts(L"Grounded", {}, {}, partList, nullptr, 0, nullptr, &ground));
    ASSERT_NE(primitive, nullptr);
    ASSERT_EQ(primitive->GetMeshGroupCount(), 2);
    // One ray per leg shows a single build. A first build without the terrain would leave a group
    // unfitted, and a repeated one would raise the count to 4.
    EXPECT_EQ(ground.picks, 2);
    ExpectCentre(legs[0]->computedEnd, {0, 1.5f, 0});
    ExpectCentre(legs[1]->computedEnd, {3, 1.5f, 0});
    primitive->Rebuild();
    // Two more rays, one per leg, show that both groups still have the terrain although Rebuild is
    // not given it.
    EXPECT_EQ(ground.picks, 4);
    ExpectCentre(legs[1]->computedEnd, {3, 1.5f, 0});
    EXPECT_EQ(manager->DeletePrimitive(primitive, 0), 1);
}

// Parts 0 and 2 share a material and form group 0; part 1 has another and forms group 1. Groups
// are thus numbered by the first appearance of their material, and parts keep their list order
// within a group.
TEST_F(PrimitiveEntityTest, PartsGroupByMaterialInListOrder) {
    zePrimitive* primitive = Create(
        L"Support",
        {Part({Column({0, 2, 0})}), Part({Column({3, 2, 0})}, L"Wood Support Material"), Part({Column({6, 2, 0})})});
    ASSERT_NE(primitive, nullptr);
    ASSERT_EQ(primitive->GetMeshGroupCount(), 2);
    auto* first = dynamic_cast<zePrimitiveMeshDataPlatform*>(primitive->GetMeshGroup(0)->GetMeshData());
    auto* second = dynamic_cast<zePrimitiveMeshDataPlatform*>(primitive->GetMeshGroup(1)->GetMeshData());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetName(), L"Support 0 MD");
    EXPECT_EQ(first->GetPartCount(), 2);
    // Index 1 counts within the group: it is the third part of the list, the column at x = 6.
    ExpectCentre(*first->GetPartCentre(1), {6, 2, 0});
    EXPECT_EQ(second->GetName(), L"Support 1 MD");
    EXPECT_EQ(manager->FindPrimitiveMeshData(L"Support 1 MD"), second);
    EXPECT_EQ(Stats().total, 1);
    EXPECT_TRUE(primitive->HasPassEntries());

    // Deleting the primitive also takes its groups' mesh data out of the manager, so the names can
    // no longer be found.
    manager->DeletePrimitive(primitive, 0);
    EXPECT_EQ(manager->FindPrimitiveMeshData(L"Support 0 MD"), nullptr);
    EXPECT_EQ(manager->FindPrimitiveMeshData(L"Support 1 MD"), nullptr);
    EXPECT_TRUE(Errors().empty());
}

// Asking again for a known name returns the existing primitive, yet the total counts the second
// request as well.
TEST_F(PrimitiveEntityTest, OnePartPrimitiveHasOneLevelBoundOncePerPass) {
    const zePrimitiveDesc& part = *Part({Column({0, 2, 0})});
    zeIPrimitive* primitive = manager->CreatePrimitive(L"Post", {}, {}, part, nullptr, 0, nullptr);
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(manager->CreatePrimitive(L"Post", {}, {}, part, nullptr, 0, nullptr), primitive);
    EXPECT_EQ(Stats().total, 2);
    ASSERT_EQ(primitive->GetMeshGroupCount(), 1);
    EXPECT_EQ(primitive->GetMeshGroup(0)->GetMeshData()->GetName(), L"Post 0 MD");
    Show(primitive->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {}, 1));
    Show(primitive->CreateInstance(L"B", {0, 0, 300}, {1, 1, 1}, {}, 1));
    RenderFrame();
    EXPECT_EQ(device->draws.size(), 2u);
    // Two instances give two draws but a single level count and a single rendered count, because
    // the level is bound once for the whole pass and not per instance.
    EXPECT_EQ(Stats().lodCount[0], 1);
    EXPECT_EQ(Stats().rendered, 1);
}

// The first part gets its group and the second fails, which leaves a primitive that exists but has
// no pass entries. Showing an instance of it must neither list nor draw anything, and the
// primitive can still be deleted.
TEST_F(PrimitiveEntityTest, MissingMaterialStopsConstructionSafely) {
    zePrimitive* primitive =
        Create(L"Support", {Part({Column({0, 2, 0})}), Part({Column({3, 2, 0})}, L"No Such Material")});
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->GetMeshGroupCount(), 1);
    EXPECT_FALSE(primitive->HasPassEntries());
    zeIInstance* instance = primitive->CreateInstance(L"I", {}, {1, 1, 1}, {}, 1);
    Show(instance);
    RenderFrame();
    EXPECT_TRUE(device->draws.empty());
    EXPECT_TRUE(primitive->GetVisibleInstances().empty());
    EXPECT_EQ(manager->DeletePrimitive(primitive, 0), 1);
}

TEST_F(PrimitiveEntityTest, InstanceElementsCycleThroughTheParts) {
    zePrimitive* primitive =
        Create(L"Support", {Part({Column({0, 2, 0})}), Part({Column({3, 2, 0})}), Part({Column({6, 2, 0})})});
    zeIInstance* instance = primitive->CreateInstance(L"Bent 1", {10, 0, 0}, {1, 1, 1}, {}, 5);
    ASSERT_EQ(instance->GetGroupCount(), 1);
    zeIGroup* group = instance->GetGroup(0);
    EXPECT_EQ(group->GetName(), L"Bent 1 Group 0");
    ASSERT_EQ(group->GetElementCount(), 5);
    EXPECT_EQ(group->GetElement(4)->GetName(), L"Bent 1 Group 0 Element 4");
    // Element e takes part e % 3, so five elements over three parts sit at 0, 3, 6, 0 and 3, each
    // moved by the instance's x of 10.
    const float xs[5] = {0, 3, 6, 0, 3};
    for (int e = 0; e < 5; ++e) EXPECT_NEAR(group->GetElement(e)->GetWorldPosition()->x, 10.0f + xs[e], 1e-4f) << e;
    EXPECT_EQ(Stats().instancesTotal, 1);
    EXPECT_EQ(instance->GetMode(), 0);

    // Deleting an instance the primitive does not own also returns 1, so the reported error is the
    // only sign of it. The instance counter must not drop: it goes from 1 to 0 only with the real
    // deletion below.
    zeInstance stranger(L"Stranger", {1, 1, 1}, {}, 1, {});
    EXPECT_EQ(primitive->DeleteInstance(&stranger), 1);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Unable to find instance to delete"}));
    EXPECT_EQ(primitive->DeleteInstance(instance), 1);
    EXPECT_EQ(Stats().instancesTotal, 0);
}

// Names need not be unique: the second "A" is a separate instance, reached by index and not by
// name. Indices follow the order of creation.
TEST_F(PrimitiveEntityTest, InstancesAreFoundByNameAndIndexAndGoWithThePrimitive) {
    zePrimitive* primitive = Create(L"Support", {Part({Column({0, 2, 0})})});
    ASSERT_NE(primitive, nullptr);
    zeIInstance* first = primitive->CreateInstance(L"A", {}, {1, 1, 1}, {}, 1);
    zeIInstance* other = primitive->CreateInstance(L"B", {}, {1, 1, 1}, {}, 1);
    primitive->CreateInstance(L"A", {}, {1, 1, 1}, {}, 1);
    EXPECT_EQ(primitive->FindInstance(L"A"), first);  // the first of a name
    EXPECT_EQ(primitive->FindInstance(L"B"), other);
    EXPECT_EQ(primitive->FindInstance(L"C"), nullptr);
    EXPECT_EQ(primitive->GetInstance(1), other);
    EXPECT_NE(primitive->GetGroup(0), nullptr);
    // An index past the end or below zero gives null instead of reaching outside the list.
    EXPECT_EQ(primitive->GetGroup(1), nullptr);
    EXPECT_EQ(primitive->GetGroup(-1), nullptr);
    EXPECT_EQ(Stats().instancesTotal, 3);
    // The instances go with the primitive, so the pointers to them must not be used after this
    // call.
    manager->DeletePrimitive(primitive, 0);
    EXPECT_EQ(Stats().instancesTotal, 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PrimitiveEntityTest, RebuildRefitsElementsToMovedShapes) {
    zeCylinderDesc* column = Column({0, 2, 0});
    zePrimitive* primitive = Create(L"Support", {Part({column})});
    zeIInstance* instance = primitive->CreateInstance(L"I", {}, {1, 1, 1}, {}, 1);
    // The primitive keeps the pointer to the shape, so the move takes effect at the next Rebuild.
    // The existing instance follows: its element goes to x = 5 and its box starts at 5 - 0.5 =
    // 4.5.
    column->centre = {5, 2, 0};
    EXPECT_EQ(primitive->Rebuild(), 1);
    EXPECT_NEAR(instance->GetGroup(0)->GetElement(0)->GetWorldPosition()->x, 5.0f, 1e-4f);
    EXPECT_NEAR(instance->GetBoundingBox()->min.x, 4.5f, 1e-4f);
}

// One column of 24 triangles per part.
TEST_F(PrimitiveEntityTest, BatchesDrawUpToFourteenElementsAndWrapToTheFront) {
    // Each case gives the number of parts in the shared buffers, the number of elements to draw,
    // and the size and first index of each expected draw.
    struct Case {
        int parts;
        int elements;
        std::vector<std::uint32_t> batchSizes;  // elements per draw
        std::vector<std::uint32_t> startIndices;
    };
    // A column has 24 * 3 = 72 indices, so the draw that begins at part 14 starts at index 14 * 72
    // = 1008. With 20 elements over 16 parts, elements 0 to 13 and 14 to 15 fill two draws, and
    // elements 16 to 19 use parts 0 to 3 again, which needs a third draw from index 0.
    const std::vector<Case> cases = {
        {3, 3, {3}, {0}},
        {16, 16, {14, 2}, {0, 14 * 72}},
        // More elements than parts: the wrap to part 0 starts again at the front.
        {16, 20, {14, 2, 4}, {0, 14 * 72, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        std::vector<zePrimitiveDesc*> list;
        for (int p = 0; p < c.parts; ++p) list.push_back(Part({Column({static_cast<float>(p), 2, 0})}));
        zePrimitive* primitive = Create(L"Support " + std::to_wstring(n++), list);
        zeIInstance* instance = primitive->CreateInstance(L"I", {}, {1, 1, 1}, {}, c.elements);
        Show(instance);
        RenderFrame();
        ASSERT_EQ(device->draws.size(), c.batchSizes.size());
        for (std::size_t d = 0; d < c.batchSizes.size(); ++d) {
            const auto& call = device->draws[d].call;
            EXPECT_TRUE(call.indexed);
            EXPECT_EQ(call.primitiveCount, 24 * c.batchSizes[d]);
            EXPECT_EQ(call.numVertices, 24 * c.batchSizes[d]);
            EXPECT_EQ(call.startIndex, c.startIndices[d]);
            // A column has 72 indices but 24 vertices, so the first vertex of a draw is a third of
            // its first index: 1008 / 3 = 336 = 14 * 24.
            EXPECT_EQ(call.minIndex, c.startIndices[d] / 3);
        }
        // The pass uses up the visible list. Otherwise an instance would be drawn again in the
        // next frame without having been shown.
        EXPECT_TRUE(primitive->GetVisibleInstances().empty());
        manager->DeletePrimitive(primitive, 0);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PrimitiveEntityTest, EachInstanceStartsAtTheFrontAndLevelsFollowDistance) {
    // The levels begin at 0, 50 and 200, so distances of 10, 120 and 250 fall into levels 0, 1 and
    // 2 and each level is counted once.
    zePrimitive* primitive =
        Create(L"Support", {Part({Column({0, 2, 0})}, L"Support Material", {Level(0), Level(50), Level(200)})});
    // The camera stands at (0, 2, -10); the instances' centres lie 10, 120 and 250 away.
    for (float z : {0.0f, 110.0f, 240.0f}) Show(primitive->CreateInstance(L"I", {0, 0, z}, {1, 1, 1}, {}, 1));
    RenderFrame();
    ASSERT_EQ(device->draws.size(), 3u);
    // A batch does not run on from one instance to the next: each instance begins again at part 0,
    // hence three draws of 24 triangles, 72 in total.
    for (const auto& draw : device->draws) EXPECT_EQ(draw.call.startIndex, 0u);
    EXPECT_EQ(Stats().lodCount[0], 1);
    EXPECT_EQ(Stats().lodCount[1], 1);
    EXPECT_EQ(Stats().lodCount[2], 1);
    EXPECT_EQ(Stats().instancesRendered, 3);
    EXPECT_EQ(Stats().renderCalls, 3);
    EXPECT_EQ(Stats().trianglesRendered, 72);
}

// The instance is 510 from the camera. It is listed while no draw distance has been set and left
// out once the limit is 100.
TEST_F(PrimitiveEntityTest, DrawDistanceCullsAndZeroNeverDoes) {
    zePrimitive* primitive = Create(L"Support", {Part({Column({0, 2, 0})})});
    zeIInstance* far = primitive->CreateInstance(L"Far", {0, 0, 500}, {1, 1, 1}, {}, 1);
    Show(far);
    EXPECT_EQ(primitive->GetVisibleInstances().size(), 1u);
    // This frame empties the visible list. Without it the first Show would still be in the list
    // and the last check could not tell whether the second was culled.
    RenderFrame();
    primitive->SetDrawDistance(100.0f);
    Show(far);
    EXPECT_TRUE(primitive->GetVisibleInstances().empty());
}

TEST_F(PrimitiveEntityTest, AdditiveMaterialDrawsInTheAdditivePass) {
    // Set before the primitive is created, so the material is already additive when the parts are
    // grouped and the instance joins its passes.
    GetMaterialManager()->FindMaterial(L"Support Material")->SetDestBlend(2);
    zePrimitive* primitive = Create(L"Support", {Part({Column({0, 2, 0})})});
    Show(primitive->CreateInstance(L"I", {}, {1, 1, 1}, {}, 1));
    device->draws.clear();
    device->BeginScene();
    // The passes are dispatched one at a time here, because Render would put the draws of all of
    // them into one list and hide which pass made them.
    manager->Dispatch(ZE_EVENT_RENDER);
    EXPECT_TRUE(device->draws.empty());
    manager->Dispatch(ZE_EVENT_RENDER_ADDITIVE);
    EXPECT_EQ(device->draws.size(), 1u);
}

// The instances are 110 and 810 from the camera, one on each side of the limit.
TEST_F(PrimitiveEntityTest, ShadowPassSkipsInstancesBeyond700) {
    zePrimitive* primitive = Create(L"Support", {Part({Column({0, 2, 0})})});
    primitive->GetGroup(0)->SetCastsShadow(1);
    Show(primitive->CreateInstance(L"Near", {0, 0, 100}, {1, 1, 1}, {}, 1));
    Show(primitive->CreateInstance(L"Far", {0, 0, 800}, {1, 1, 1}, {}, 1));
    device->draws.clear();
    device->BeginScene();
    // The flag belongs to the engine root and so affects later passes too. It has to be cleared
    // again before the ordinary frame below.
    GetZelta()->SetShadowMapPass(1);
    manager->RenderShadowMap(0);
    GetZelta()->SetShadowMapPass(0);
    device->EndScene();
    EXPECT_EQ(device->draws.size(), 1u);
    RenderFrame();
    // Both are drawn now: the limit holds for the shadow pass alone, and that pass neither removes
    // the far instance from the visible list nor empties the list.
    EXPECT_EQ(device->draws.size(), 2u);
}

// Unlike static meshes, primitives make no exception for the backdrop distance.
TEST_F(PrimitiveEntityTest, TheOptionsAndTheWaterDecideThePassesAnInstanceJoins) {
    int serial = 0;
    for (const PassOptionCase& c : kPassOptionCases)
        for (const bool lowFirst : {true, false}) {
            // Each round makes a primitive under a new name and deletes it at the end, so the
            // passes joined in one case cannot count in another.
            zePrimitive* primitive = Create(L"Options" + std::to_wstring(serial++), {Part({Column({0, 2, 0})})});
            ASSERT_NE(primitive, nullptr);
            // The group allows all three passes, which leaves the options, the water switches and
            // the water height to decide.
            primitive->GetGroup(0)->SetCastsShadow(1);
            primitive->GetGroup(0)->SetReflected(1);
            primitive->GetGroup(0)->SetRefracted(1);
            primitive->SetDrawDistance(c.drawDistance);
            zeIInstance* low = primitive->CreateInstance(L"Low", {0, 3, 0}, {1, 1, 1}, {}, 1);
            zeIInstance* high = primitive->CreateInstance(L"High", {0, 3 + kHighAbove, 0}, {1, 1, 1}, {}, 1);
            // Made after the instances, since the water height is measured from the low one's box,
            // and before they are shown, since that is when the passes are joined. Its destructor
            // resets the options at the end of each round.
            const PassOptionScene scene(c, low->GetBoundingBox()->min.y);
            ShowInOrder(low, high, lowFirst);
            // Comparing names instead of masks makes a failure show which passes differ.
            EXPECT_EQ(PassNames(JoinedPasses(primitive)), PassNames(c.joins)) << c.what << Order(lowFirst);
            EXPECT_EQ(manager->DeletePrimitive(primitive, 0), 1);
        }
}

// The near wall is at z = -0.5, so a ray from z = -10 travels 9.5. The wall is made of flat sides,
// which lie slightly inside the circle: with 24 of them by about 0.5 * (1 - cos 7.5°) = 0.004,
// well within the tolerance of 0.02.
TEST_F(PrimitiveEntityTest, PickHitsTheFrontWallOnlyWhenPickingIsOn) {
    zePrimitive* primitive = Create(L"Support", {Part({Column({0, 2, 0}, 0.5f, 24)})});
    zeIInstance* instance = primitive->CreateInstance(L"I", {}, {1, 1, 1}, {}, 1);
    IZelta* root = GetZelta();
    struct Case {
        Vec3 start, end;
        bool picking;
        int hit;
    };
    const Case cases[] = {
        {{0, 2, -10}, {0, 2, 10}, true, 1},   // through the column: the near wall answers
        {{0, 2, 0}, {0, 2, 10}, true, 0},     // from inside: only back faces ahead
        {{0, 2, -10}, {0, 2, -9}, true, 0},   // ends short of the wall
        {{0, 2, -10}, {0, 2, 10}, false, 0},  // primitive picking off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.z);
        manager->SetPrimitivePicking(c.picking ? 1 : 0);
        // The root keeps the last result, so a hit from the case before would otherwise still be
        // there when this one misses.
        root->SetPickResult(zePickResult{});
        root->SetPickMode(3);
        root->SetPickRay({c.start, c.end});
        const std::int32_t before = Stats().raysCollided;
        instance->GetEventManager()->Dispatch(ZE_EVENT_PICK);
        const zePickResult& result = *root->GetPickResult();
        EXPECT_EQ(result.hit, c.hit);
        // A ray counts as soon as it is tested against the instance, even if it misses. With
        // picking off it is not tested and the counter stays.
        EXPECT_EQ(Stats().raysCollided - before, c.picking ? 1 : 0);
        if (c.hit) {
            EXPECT_NEAR(result.position.z, -0.5f, 0.02f);
            EXPECT_NEAR(result.distance, 9.5f, 0.02f);
            // The normal points back towards the start of the ray, as expected of the front wall;
            // the far wall's would point along +z.
            EXPECT_LT(result.normal.z, -0.9f);
        }
    }
}

TEST_F(PrimitiveEntityTest, PickNamesTheGroupElementAndPartHit) {
    // Group 0 holds the columns at x 0 and 6 (parts 0 and 1), group 1 the one at x 3.
    zePrimitive* primitive = Create(
        L"Support",
        {Part({Column({0, 2, 0})}), Part({Column({3, 2, 0})}, L"Wood Support Material"), Part({Column({6, 2, 0})})});
    zeIInstance* instance = primitive->CreateInstance(L"I", {}, {1, 1, 1}, {}, 1);
    IZelta* root = GetZelta();
    manager->SetPrimitivePicking(1);
    root->SetPickMode(3);
    const struct {
        float x;
        int group, element, part;
    } cases[] = {{0, 0, 0, 0}, {6, 0, 1, 1}, {3, 1, 0, 0}};
    // The expected part is an index within the group. The column at x = 6 is third in the list but
    // part 1 of group 0, and the one at x = 3 is part 0 of group 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        root->SetPickResult(zePickResult{});
        root->SetPickRay({{c.x, 2, -10}, {c.x, 2, 10}});
        instance->GetEventManager()->Dispatch(ZE_EVENT_PICK);
        const zePickResult& result = *root->GetPickResult();
        ASSERT_EQ(result.hit, 1);
        // The hit names the primitive through its zeIEntity base, whose address may differ from
        // that of the whole object, so the cast selects the same base for the comparison.
        EXPECT_EQ(result.object, static_cast<zeIEntity*>(primitive));
        EXPECT_EQ(result.instance, instance);
        EXPECT_EQ(result.group, c.group);
        EXPECT_EQ(result.element, instance->GetGroup(c.group)->GetElement(c.element));
        EXPECT_EQ(result.part, c.part);
        EXPECT_NEAR(result.distance, 9.5f, 0.02f);
    }
}

TEST_F(PrimitiveEntityTest, PickReplacesAStoredHitByDistanceUnlessItNamesNoEntity) {
    zePrimitive* primitive = Create(L"Support", {Part({Column({0, 2, 0}, 0.5f, 24)})});
    zeIInstance* instance = primitive->CreateInstance(L"I", {}, {1, 1, 1}, {}, 1);
    manager->SetPrimitivePicking(1);
    GetZelta()->SetPickMode(3);
    // The ray, mode and picking switch are set up here because the call below is given only the
    // primitive, the instance, the expected distance of 10 - 0.5 = 9.5 and its tolerance.
    GetZelta()->SetPickRay({{0, 2, -10}, {0, 2, 10}});  // the near wall is 9.5 away
    testing::ExpectStoredHitsGiveWay(primitive, instance, 9.5f, 0.02f);
}

}  // namespace
}  // namespace Zelta::Mesh::testing
