// The vegetation entity: its groups and mesh data, failures that leave nothing behind, instances
// and elements, the passes an instance arms, the level each instance draws with, the batches and
// their constants, and the render list across the frame's passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/framework/EditorOptions.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/DescMeshDataBranch.h"
#include "engine/proceduralgardens/MeshDataBranch.h"
#include "engine/proceduralgardens/MeshDataLeaf.h"
#include "engine/proceduralgardens/VegetationSettings.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/math/Math.h"
#include "tests/engine/mesh/PassOptionCases.h"
#include "tests/engine/proceduralgardens/TreeFixture.h"
#include "tests/engine/proceduralgardens/VegetationFixture.h"

namespace Zelta::testing {
namespace {

using namespace ProceduralGardens;
using trees::Definition;

// Shared set-up for the tests below: a recording device that logs draws, the two materials, a
// definition with leaves on its trunk, and a current camera. The definition and settings are
// members because branches are created from their addresses.
class BranchTest : public VegetationTest {
protected:
    void SetUp() override {
        VegetationTest::SetUp();
        device = new sys::gfx::RecordingDevice();
        GetZeltaPlatform()->SetDevice(device);
        GetMaterialManager()->Init();
        ASSERT_EQ(manager->Init(), 1);
        // Make uses these two names by default. A name that no material bears makes the creation
        // of a branch fail, so both must exist before the first Make.
        GetMaterialManager()->CreateMaterial(L"Bark", zeMaterialDescription{}, 0, 0, 0, nullptr);
        GetMaterialManager()->CreateMaterial(L"Leaf", zeMaterialDescription{}, 0, 0, 0, nullptr);
        d.Leaves(d.Trunk(), 1);
        auto* cameras = Camera::zeCameraManager::GetInstance();
        camera = cameras->CreateCamera(L"Eye", {0, 5, -10}, {0, 0, 0}, 1.0f, 5000.0f, 1.0f, 1.0f, 0, nullptr);
        cameras->SetCurrentCamera(camera);
    }
    void TearDown() override {
        // The options are global and several tests change them, so they are put back for the next
        // one.
        g_Options = EditorOptions{};
        // The vegetation goes before the materials its branches draw with, and the device is
        // released after both. Peeking avoids creating a manager merely to shut it down.
        if (auto* m = ProceduralGardens::zeProceduralGardensManager::PeekInstance()) m->Shutdown();
        if (auto* m = Material::zeMaterialManager::PeekInstance()) m->Shutdown();
        VegetationTest::TearDown();
        device->Release();
    }
    zeBranch* Make(const wchar_t* name, const wchar_t* leaves = L"Leaf", const wchar_t* bark = L"Bark") {
        // A failed creation comes back as null, since a dynamic_cast of null is null. Because the
        // settings go in by address, a test can change them afterwards and the branch will see it.
        return dynamic_cast<zeBranch*>(manager->CreateBranch(name, &d.tree, bark, leaves, &settings, 0, nullptr));
    }
    // What the quad tree does for an instance in view.
    static void Show(zeIInstance* instance) { instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER); }
    // Draws dispatched by one pass of the manager.
    std::size_t Draws(int pass) {
        // Clearing first makes the count belong to this pass alone. The log stays in place
        // afterwards, so callers can look into the individual draws until the next call.
        device->ClearLog();
        device->BeginScene();
        // Only the manager's pass is run here. The flags for the reflection and refraction passes
        // are not touched, so a test that needs them sets and clears them around the call.
        switch (pass) {
            case 0: manager->Render(L""); break;
            case 1: manager->RenderShadow(0); break;
            case 2: manager->RenderReflection(0); break;
            case 3: manager->RenderRefraction(0); break;
        }
        device->EndScene();
        return device->draws.size();
    }

    sys::gfx::RecordingDevice* device = nullptr;
    zeICamera* camera = nullptr;
    Definition d;
    zeVegetationSettings settings;
};

TEST_F(BranchTest, GroupsAndTheirLevelsOfDetail) {
    zeBranch* oak = Make(L"Oak");
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(manager->FindBranch(L"Oak"), oak);
    ASSERT_EQ(oak->GetMeshGroupCount(), 2);
    for (int k = 0; k < 3; ++k) {
        // Names count from 1 while levels count from 0: level 0 of Oak is called Oak1 MD. Bark and
        // leaves go by the same name, as they are kept in separate lists.
        const std::wstring name = L"Oak" + std::to_wstring(k + 1) + L" MD";
        auto* bark = manager->FindMeshDataBranch(name);
        auto* leaves = manager->FindMeshDataLeaf(name);
        ASSERT_NE(bark, nullptr);
        ASSERT_NE(leaves, nullptr);
        EXPECT_EQ(oak->GetGroup(0)->GetLevel(k), bark);
        EXPECT_EQ(oak->GetGroup(1)->GetLevel(k), leaves);
        // The levels begin at 0, 200 and 400.
        EXPECT_FLOAT_EQ(bark->GetLevelDistance(), 200.0f * static_cast<float>(k));
        // The leaves of a level sit on the placements of that level's bark.
        EXPECT_EQ(leaves->GetLeafPlacements(0), bark->GetLeafPlacements(0));
    }
    // All three levels share the finest level's foliage as their tree bounds.
    auto* fine = dynamic_cast<zeMeshDataBranch*>(manager->FindMeshDataBranch(L"Oak1 MD"));
    auto* coarse = dynamic_cast<zeMeshDataBranch*>(manager->FindMeshDataBranch(L"Oak3 MD"));
    // A coarser level places fewer leaves and could end up with a lower top if it measured its
    // own. Shared bounds keep the tree's extent the same when the level changes.
    EXPECT_EQ(fine->GetTreeBounds().max.y, coarse->GetTreeBounds().max.y);
    EXPECT_GT(fine->GetTreeBounds().max.y, 0.0f);

    // Without a leaf material: one group, no leaves.
    zeBranch* bare = Make(L"Bare", L"");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetMeshGroupCount(), 1);
    EXPECT_EQ(manager->FindMeshDataLeaf(L"Bare1 MD"), nullptr);

    // Counts the vegetation entities, not the mesh data of their three levels. Deleting one takes
    // its mesh data along, so bare must not be used after the next line.
    EXPECT_EQ(manager->GetCounters().branchesTotal, 2);
    EXPECT_EQ(manager->DeleteBranch(bare, 0), 1);
    EXPECT_EQ(manager->FindMeshDataBranch(L"Bare1 MD"), nullptr);
}

TEST_F(BranchTest, TheHandlersOfEachPassRunInOrder) {
    zeBranch* oak = Make(L"Oak");
    ASSERT_NE(oak, nullptr);
    zeIMaterialManager* materials = GetMaterialManager();
    // Event entries hold zeIProcess pointers, so every owner has to be brought to that type before
    // addresses can be compared. The interfaces found by name need a dynamic_cast for it, while
    // the branch converts by itself.
    const auto process = [](auto* p) { return dynamic_cast<zeIProcess*>(p); };
    zeIProcess* bark = process(materials->FindMaterial(L"Bark"));
    zeIProcess* leaf = process(materials->FindMaterial(L"Leaf"));
    zeIProcess* states = process(RenderState::zeRenderStateManager::GetInstance());
    zeIProcess* self = oak;
    // Collects the owners of the entries whose mask includes the given pass, in list order, which
    // is the order the handlers run in. An entry may serve several passes at once, hence the test
    // of bits rather than equality.
    const auto order = [&](zeEventMask mask) {
        std::vector<zeIProcess*> owners;
        for (const zeEventEntry* entry : oak->GetActiveEntries())
            if (entry->GetMask() & mask) owners.push_back(entry->GetProcess());
        return owners;
    };
    // Material, part states, the render states, the part's drawing: bark, then leaves.
    EXPECT_EQ(order(ZE_EVENT_RENDER), (std::vector<zeIProcess*>{bark, self, states, self, leaf, self, states, self}));
    // The shadow programs first, the leaves' shadow programs before the leaf material.
    const auto shader = [&](const wchar_t* name) { return process(materials->FindShader(name)); };
    EXPECT_EQ(order(ZE_EVENT_RENDER_SHADOW_MAP),
              (std::vector<zeIProcess*>{shader(L"Vegetation Shadow Vertex Shader"), shader(L"Shadow Pixel Shader"), bark,
                                        self, states, self, shader(L"Vegetation Billboard Shadow Vertex Shader"),
                                        shader(L"Vegetation Billboard Shadow Pixel Shader"), leaf, self, states, self}));
    std::vector<std::uint32_t> parts;
    for (const zeEventEntry* entry : oak->GetActiveEntries())
        if ((entry->GetMask() & ZE_EVENT_RENDER) && entry->GetProcess() == self) parts.push_back(entry->GetUserValue());
    // Of the branch's own four entries, the two for part states carry 0. The two that draw carry
    // their group, 0 for bark and 1 for leaves, which is how one handler knows what to draw.
    EXPECT_EQ(parts, (std::vector<std::uint32_t>{0, 0, 0, 1}));
}

TEST_F(BranchTest, AMissingMaterialOrDefinitionLeavesNothing) {
    const struct {
        const char* what;
        const wchar_t* bark;
        const wchar_t* leaves;
        bool definition;
    } cases[] = {{"no trunk material", L"None", L"Leaf", true},
                 {"no leaf material", L"Bark", L"None", true},
                 {"no definition", L"Bark", L"Leaf", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zeTreeDesc* tree = c.definition ? &d.tree : nullptr;
        // The leaf material case matters most, as the trunk's material is found and only the
        // second lookup fails. Whatever was made up to then has to be gone from the branch list
        // and both mesh data lists.
        EXPECT_EQ(manager->CreateBranch(L"Gone", tree, c.bark, c.leaves, &settings, 0, nullptr), nullptr);
        EXPECT_EQ(manager->GetBranchCount(), 0);
        EXPECT_TRUE(manager->GetMeshDataBranchList()->empty());
        EXPECT_TRUE(manager->GetMeshDataLeafList()->empty());
    }
    EXPECT_EQ(manager->GetCounters().branchesTotal, 0);
}

TEST_F(BranchTest, InstancesElementsAndDeletion) {
    zeBranch* oak = Make(L"Oak");
    ASSERT_NE(oak, nullptr);
    // The last argument is the least number of elements for each group. The tree has a single
    // part, so three elements exist only because of it.
    zeIInstance* tree = oak->CreateInstance(L"T", {10, 0, 0}, {1, 1, 1}, {0, 0, 0}, 3);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(manager->GetCounters().branchInstancesTotal, 1);
    ASSERT_EQ(tree->GetGroupCount(), 2);
    zeIGroup* bark = tree->GetGroup(0);
    EXPECT_EQ(bark->GetName(), L"T Group 0");
    ASSERT_EQ(bark->GetElementCount(), 3);  // raised to the minimum
    EXPECT_EQ(bark->GetElement(2)->GetName(), L"T Group 0 Element 2");
    // The trunk is 10 long and stands at height 0 without scaling; the leaves near its tip reach a
    // little above it. The tolerance accepts a top from 9.9 to 11.1.
    EXPECT_NEAR(tree->GetBoundingBox()->max.y, 10.5f, 0.6f);
    EXPECT_EQ(oak->FindInstance(L"T"), tree);

    zeBranch* other = Make(L"Other");
    // Drops earlier messages so that the list compared below holds only what the deletion reports.
    sink.Clear();
    // Deleting another branch's instance still returns 1: the logged error is the only sign. The
    // instance must survive, as its real owner deletes it next.
    EXPECT_EQ(other->DeleteInstance(tree), 1);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Unable to find instance to delete"}));
    EXPECT_EQ(oak->DeleteInstance(tree), 1);
    EXPECT_EQ(oak->GetInstanceCount(), 0);
    EXPECT_EQ(manager->GetCounters().branchInstancesTotal, 0);
}

TEST_F(BranchTest, TheLevelFollowsDistanceDetailAndPass) {
    zeBranch* oak = Make(L"Oak");
    zeBranch* perimeter = Make(L"PerimeterTree");
    ASSERT_NE(oak, nullptr);
    ASSERT_NE(perimeter, nullptr);
    const struct {
        float distance;
        std::int32_t detail, level;
    } cases[] = {{150, 2, 0}, {200, 2, 1}, {450, 2, 2}, {150, 1, 1}, {150, 0, 1}, {450, 0, 2}, {399, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        g_Options.treeDetail = c.detail;
        EXPECT_EQ(oak->LevelFor(0, c.distance), c.level);
        EXPECT_EQ(oak->LevelFor(1, c.distance), c.level);
        EXPECT_EQ(perimeter->LevelFor(1, c.distance), 0);  // its leaves always at the finest
    }
    g_Options.treeDetail = 2;
    // The shadow map takes the coarsest level even at distance 0. The leaves of the perimeter tree
    // are the exception here too and stay at level 0.
    GetZelta()->SetShadowMapPass(1);
    EXPECT_EQ(oak->LevelFor(0, 0.0f), 2);
    EXPECT_EQ(perimeter->LevelFor(1, 0.0f), 0);
    GetZelta()->SetShadowMapPass(0);
}

TEST_F(BranchTest, EachElementDrawsWithItsMatrixFromC40) {
    zeBranch* oak = Make(L"Oak", L"");
    ASSERT_NE(oak, nullptr);
    zeIInstance* tree = oak->CreateInstance(L"T", {10, 0, 20}, {1, 2, 1}, {0, 0, 0}, 3);
    // The tree stands about 32 from the camera, well short of the 200 where the second level
    // begins, so the counts to expect are those of the finest mesh data.
    zeIMeshDataBranch* fine = manager->FindMeshDataBranch(L"Oak1 MD");
    // Has to be on before drawing: each logged draw then keeps the constants it was made with,
    // which the next element would otherwise overwrite.
    device->snapshotConstants = true;
    Show(tree);
    ASSERT_EQ(Draws(0), 3u);  // one part, one copy: every element is a batch of its own
    EXPECT_EQ(manager->GetCounters().renderCalls, 3);
    EXPECT_EQ(manager->GetCounters().trianglesRendered, 3 * fine->GetPartTriangleCount(0));
    // The second draw belongs to element 1. Its start index is 0 again because the mesh has one
    // part, which every element draws from the beginning.
    const auto& draw = device->draws[1];
    EXPECT_EQ(draw.call.primitiveCount, static_cast<std::uint32_t>(fine->GetPartTriangleCount(0)));
    EXPECT_EQ(draw.call.startIndex, 0u);
    Mat4 world = *tree->GetGroup(0)->GetElement(1)->GetWorldMatrix();
    Mat4 transposed;
    sys::math::MatrixTranspose(&transposed, world);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(draw.vertexConstants[4 * (kRegVegetationInstances + r) + c], transposed.m[r][c]);

    // The object map takes the flattened matrix.
    GetZelta()->SetObjectMapPass(1);
    Show(tree);
    device->ClearLog();
    device->BeginScene();
    // Called on the branch directly and not through a pass of the manager. The object map flag
    // alone makes this call take the flattened matrix in place of the world matrix.
    oak->ShadowDraw(0);
    device->EndScene();
    GetZelta()->SetObjectMapPass(0);
    ASSERT_FALSE(device->draws.empty());
    sys::math::MatrixTranspose(&transposed, *tree->GetGroup(0)->GetElement(0)->GetFlattenedMatrix());
    EXPECT_EQ(device->draws[0].vertexConstants[4 * kRegVegetationInstances + 1], transposed.m[0][1]);
    // The shadow draw keeps the render list for later passes and only a normal draw empties it.
    // Without this the instance would still be listed when the next check begins.
    oak->Draw(0);

    // Hidden trunks draw nothing.
    settings.hideTrunk = 1;
    Show(tree);
    EXPECT_EQ(Draws(0), 0u);
}

// A mesh data of several parts (trees grown side by side): elements take the parts in turn, and
// the batches walk its buffers. A batch of 14 that has not covered every part moves the start and
// minimum index on past what it drew; one that covers every part brings them back to 0.
TEST_F(BranchTest, ElementsTakeThePartsInTurnAndBatchesWalkTheBuffers) {
    struct Range {
        std::uint32_t minIndex, vertices, startIndex, primitives;
        // Lets whole lists of draws be compared at once, with all four numbers of each.
        bool operator==(const Range&) const = default;
    };
    const struct {
        const char* what;
        int parts, elements;
        // A batch ends after 14 elements or after the last part, whichever comes first. The mesh
        // holds each part once, so two parts and five elements give batches of 2, 2 and 1.
        std::vector<std::vector<int>> batches;  // the parts each draw covers
    } cases[] = {
        {"two parts: each pair wraps", 2, 5, {{0, 1}, {0, 1}, {0}}},
        {"fifteen parts: fourteen, then the fifteenth after them", 15, 15,
         {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {14}}},
        {"fifteen parts twice over: the sixteenth element starts again at part 0", 15, 30,
         {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {14}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {14}}},
    };
    // Trees of different heights and ring sides, so that each part has its own box and counts.
    std::vector<std::unique_ptr<Definition>> kinds;
    for (int p = 0; p < 15; ++p) {
        Definition& kind = *kinds.emplace_back(std::make_unique<Definition>());
        // Heights run from 5 to 19 and ring sides from 3 to 7. An element given the wrong part
        // would show a wrong box, and a batch with the wrong parts wrong counts.
        kind.Trunk().m_TrunkLength = 5.0f + static_cast<float>(p);
        kind.Trunk().m_SideCount = 3 + p % 5;
    }
    const auto grow = [&](const std::wstring& name, int parts) {
        std::vector<zeGrowthItem> items;
        for (int p = 0; p < parts; ++p) items.push_back({L"Tree", {}, &kinds[static_cast<std::size_t>(p)]->tree, &settings});
        // Earlier recordings are dropped, so that no mesh replays the draws of the one grown
        // before it.
        manager->ClearRandomStreams();
        return manager->CreateMeshDataBranch(name, items, 1.0f, 0.0f, 0, nullptr);
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The groves of earlier cases exist until the test ends, so each case needs a name of its
        // own.
        const std::wstring name = L"Grove" + std::to_wstring(made++);
        zeBranch* grove = Make(name.c_str(), L"");
        ASSERT_NE(grove, nullptr);
        zeIMeshDataBranch* data = grow(name + L" Parts", c.parts);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->GetPartCount(), c.parts);
        ASSERT_EQ(data->GetCopyCount(), 1);
        // Put in place before the instance is created, because the elements take their parts and
        // boxes from this mesh data. The tree stands about 11 from the camera, so level 0 is the
        // one drawn.
        grove->GetGroup(0)->SetLevel(0, data);

        zeIInstance* tree = grove->CreateInstance(L"T", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, c.elements);
        zeIGroup* elements = tree->GetGroup(0);
        ASSERT_EQ(elements->GetElementCount(), c.elements);
        for (int e = 0; e < c.elements; ++e)
            EXPECT_EQ(elements->GetElement(e)->GetBoundingBox()->max.y, data->GetPartBoundingBox(e % c.parts)->max.y)
                << "element " << e;

        std::vector<Range> expected;
        // Only the minimum and start index of this running position are used. With fifteen parts
        // the first draw starts at 0 and 0; the second starts at the vertex sum of parts 0 to 13
        // and at three times their triangle sum, as a triangle takes three indices.
        Range at{0, 0, 0, 0};
        for (const auto& batch : c.batches) {
            Range draw{at.minIndex, 0, at.startIndex, 0};
            for (int p : batch) {
                draw.vertices += static_cast<std::uint32_t>(data->GetPartVertexCount(p));
                draw.primitives += static_cast<std::uint32_t>(data->GetPartTriangleCount(p));
            }
            expected.push_back(draw);
            // Reaching the last part brings the position back to the start of the buffers, so the
            // next batch begins again with part 0.
            const bool lastPart = batch.back() == c.parts - 1;
            at = lastPart ? Range{0, 0, 0, 0}
                           : Range{at.minIndex + draw.vertices, 0, at.startIndex + 3 * draw.primitives, 0};
        }
        Show(tree);
        Draws(0);
        std::vector<Range> drawn;
        for (const auto& record : device->draws)
            drawn.push_back({record.call.minIndex, record.call.numVertices, record.call.startIndex,
                             record.call.primitiveCount});
        EXPECT_EQ(drawn, expected);
    }
    // Element 5 of a two-part mesh is part 1's.
    zeBranch* pair = Make(L"Pair", L"");
    ASSERT_NE(pair, nullptr);
    zeIMeshDataBranch* two = grow(L"Pair Parts", 2);
    ASSERT_NE(two, nullptr);
    pair->GetGroup(0)->SetLevel(0, two);
    zeIGroup* six = pair->CreateInstance(L"T", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 6)->GetGroup(0);
    ASSERT_EQ(six->GetElementCount(), 6);
    // If the two boxes were equally high, the check below could not tell which part element 5 had
    // been given. The trees are 5 and 6 high.
    ASSERT_NE(two->GetPartBoundingBox(0)->max.y, two->GetPartBoundingBox(1)->max.y);
    EXPECT_EQ(six->GetElement(5)->GetBoundingBox()->max.y, two->GetPartBoundingBox(1)->max.y);
}

TEST_F(BranchTest, TheRenderListLastsUntilTheNormalPass) {
    zeBranch* oak = Make(L"Oak");
    ASSERT_NE(oak, nullptr);
    zeIInstance* tree = oak->CreateInstance(L"T", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    EditorOptions options;
    options.reflectTrees = options.refractTrees = 1;
    // Must be in place before Show, since showing the instance is what arms the passes, by the
    // options and the water of that moment.
    Mesh::testing::PassOptionScene scene({"all", options, true, 1.0f, 0.0f, 0, 0}, tree->GetBoundingBox()->min.y);
    Show(tree);
    ASSERT_EQ(oak->GetRenderList().size(), 1u);
    EXPECT_EQ(Draws(1), 2u);  // bark and leaves into the shadow map
    EXPECT_EQ(oak->GetRenderList().size(), 1u);
    // Draws does not set the pass flag, so the test sets it around the call, as a real reflection
    // pass would have it.
    GetZelta()->SetReflectionPass(1);
    EXPECT_EQ(Draws(2), 2u);
    GetZelta()->SetReflectionPass(0);
    GetZelta()->SetRefractionPass(1);
    EXPECT_EQ(Draws(3), 2u);
    GetZelta()->SetRefractionPass(0);
    EXPECT_EQ(oak->GetRenderList().size(), 1u);
    // The normal pass comes last because it empties the list. Run any earlier, it would leave the
    // shadow, reflection and refraction passes with no instance to draw.
    EXPECT_EQ(Draws(0), 2u);
    EXPECT_TRUE(oak->GetRenderList().empty());
    // The entries ran once: nothing is drawn until the instance is shown again.
    EXPECT_EQ(Draws(1), 0u);
    EXPECT_EQ(Draws(0), 0u);
}

TEST_F(BranchTest, TheOptionsAndTheWaterArmThePasses) {
    using Mesh::testing::kReflect;
    using Mesh::testing::kRefract;
    using Mesh::testing::kShadow;
    // Takes the switches in the order reflection, refraction, shadows. The rows below turn them on
    // one at a time, to show that each arms its own pass and no other.
    const auto options = [](std::int32_t reflect, std::int32_t refract, std::int32_t shadows) {
        EditorOptions o;
        o.reflectTrees = reflect;
        o.refractTrees = refract;
        o.shadows = shadows;
        return o;
    };
    // Refraction also needs a scene with water above the tree's lowest point: 1 above arms it, 1
    // below does not, and neither does a missing scene. With water effects off only the shadow
    // pass remains, whatever the tree options say.
    const Mesh::testing::PassOptionCase cases[] = {
        {"all off", options(0, 0, 0), true, 1.0f, 0.0f, 0, 0},
        {"shadows", options(0, 0, 1), true, 1.0f, 0.0f, kShadow, 0},
        {"reflect trees", options(1, 0, 0), true, 1.0f, 0.0f, kReflect, 0},
        {"refract trees, water above", options(0, 1, 0), true, 1.0f, 0.0f, kRefract, 0},
        {"refract trees, water below", options(0, 1, 0), true, -1.0f, 0.0f, 0, 0},
        {"refract trees, no scene", options(0, 1, 0), true, std::nullopt, 0.0f, 0, 0},
        {"all on, water effects off", options(1, 1, 1), false, 1.0f, 0.0f, kShadow, 0},
        {"scenery options do not count", Mesh::testing::PassOptions(1, 1, 0), true, 1.0f, 0.0f, 0, 0},
    };
    zeBranch* oak = Make(L"Oak");
    ASSERT_NE(oak, nullptr);
    zeIInstance* tree = oak->CreateInstance(L"T", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case and gone at the end of the loop body, so that no case sees the
        // options or water of the one before.
        Mesh::testing::PassOptionScene scene(c, tree->GetBoundingBox()->min.y);
        Show(tree);
        zeEventMask joined = 0;
        // Joins the passes of all the entries that the manager holds for this branch, leaving out
        // bits that have nothing to do with the three passes.
        for (const zeEventEntry* entry : manager->GetActiveEntries())
            if (entry->GetProcess() == oak) joined |= entry->GetMask() & (kShadow | kReflect | kRefract);
        EXPECT_EQ(joined, c.joins) << Mesh::testing::PassNames(joined);
        // Entries are used up by running them. Going through every pass clears whatever this case
        // armed; entries left over would be counted in the next case.
        oak->Draw(0);
        manager->Render(L"");
        manager->RenderShadow(0);
        manager->RenderReflection(0);
        manager->RenderRefraction(0);
    }
    // A group that casts no shadow arms no shadow pass.
    g_Options.shadows = 1;
    // Only the bark group is changed and the leaf group is left alone, yet the branch as a whole
    // is expected to stay out of the shadow pass.
    oak->GetGroup(0)->SetShadows(0);
    Show(tree);
    for (const zeEventEntry* entry : manager->GetActiveEntries())
        if (entry->GetProcess() == oak) {
            // The branch may still have entries for other passes, so the test looks at the shadow
            // bit alone and does not ask for an empty list.
            EXPECT_EQ(entry->GetMask() & kShadow, 0u);
        }
}

}  // namespace
}  // namespace Zelta::testing
