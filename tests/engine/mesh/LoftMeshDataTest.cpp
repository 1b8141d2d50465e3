// Loft mesh data made through the mesh manager on a recording device: strands swept, copies
// slotted into one vertex buffer, one index list per level over every strand, rebuilt in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftLODDesc.h"
#include "engine/mesh/loft/LoftMeshDataPlatform.h"
#include "engine/mesh/loft/LoftGeometry.h"
#include "engine/project/MeshDesc.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "tests/engine/mesh/MeshManagerFixture.h"
#include "tests/engine/mesh/SceneTerrain.h"

namespace Zelta::testing {
namespace {

using Mesh::zeCrossSectionDesc;
using Mesh::zeLoftDesc;
using Mesh::zeLoftLODDesc;
using Mesh::zeLoftMeshDataPlatform;
using Spline::zeISpline;

class LoftMeshDataTest : public MeshManagerTest {
protected:
    bool StandsIn(Mesh::zeMeshKind kind) const override { return kind != Mesh::zeMeshKind::LoftMeshData; }
    void SetUp() override {
        MeshManagerTest::SetUp();
        splines = Spline::zeSplineManager::GetInstance();
        splines->Init();
        path = Make(L"Path", {{0, 0, 0}, {0, 0, 30}}, 5);
        shape = Make(L"Shape", {{-1, 0, 0}, {1, 0, 0}}, 3);
        section = std::make_unique<zeCrossSectionDesc>(L"Road", shape, 0.0f);
        fine = std::make_unique<zeLoftLODDesc>(L"Track LOD Desc 1", 0.0f, 1.0f);
        coarse = std::make_unique<zeLoftLODDesc>(L"Track LOD Desc 2", 100.0f, 2.0f);
        road = std::make_unique<zeLoftDesc>(L"Road", std::vector<zeCrossSectionDesc*>{section.get()},
                                            std::vector<zeLoftLODDesc*>{fine.get(), coarse.get()}, L"Road Material", 1,
                                            0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, 0, 0.0f, 0.0f, 0, 0);
        fence = std::make_unique<zeLoftDesc>(*road);
        fence->LODs = {fine.get()};
        sink.Clear();  // the manager's start-up on a device without shader files
    }
    void TearDown() override {
        ShutDownTerrainManager();
        if (auto* m = Spline::zeSplineManager::PeekInstance()) m->Shutdown();
        MeshManagerTest::TearDown();
    }
    zeISpline* Make(const std::wstring& name, std::vector<Vec3> points, int steps) {
        const Vec3 zero{0, 0, 0}, across{1.5707964f, 0, 0};
        zeISpline* spline = splines->CreateSpline(name, &zero, &zero, 0, nullptr);
        const bool turned = points[0].x != points[1].x;
        for (size_t i = 0; i < points.size(); ++i)
            spline->CreateNode(std::to_wstring(i), &points[i], turned ? &across : &zero, steps, 0.5f, 0.5f, 0, 0, 0, 0,
                               nullptr);
        spline->Build();
        return spline;
    }
    zeLoftMeshDataPlatform* Create(std::vector<const zeLoftDesc*> strands) {
        return dynamic_cast<zeLoftMeshDataPlatform*>(
            manager->CreateLoftMeshData(L"Road 0 MD", path, strands, nullptr, 0, nullptr));
    }

    Spline::zeSplineManager* splines = nullptr;
    zeISpline* path = nullptr;
    zeISpline* shape = nullptr;
    std::unique_ptr<zeCrossSectionDesc> section;
    std::unique_ptr<zeLoftLODDesc> fine, coarse;
    std::unique_ptr<zeLoftDesc> road, fence;
};

TEST_F(LoftMeshDataTest, BuildsEveryStrandIntoOneBufferAndOneIndexListPerLevel) {
    zeLoftMeshDataPlatform* data = Create({road.get(), fence.get()});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(manager->FindLoftMeshData(L"Road 0 MD"), data);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
    ASSERT_EQ(data->GetPartCount(), 2);
    EXPECT_EQ(data->GetPartVertexCount(0), 15);
    EXPECT_EQ(data->GetTotalVertices(), 30);
    EXPECT_EQ(data->GetVisibleStepLimit(), 4);
    EXPECT_EQ(data->GetMaxLevel(), -1);
    // Level 0 of both strands; level 1 only the road's (rings 0, 2, 4).
    ASSERT_EQ(data->GetListCount(), 2);
    EXPECT_EQ(static_cast<Mesh::zeLOD*>(data->GetListEntry(0))->triangleCount, 32);
    EXPECT_EQ(static_cast<Mesh::zeLOD*>(data->GetListEntry(1))->triangleCount, 8);
    EXPECT_EQ(static_cast<Mesh::zeLOD*>(data->GetListEntry(1))->distance, 100.0f);
    EXPECT_EQ(data->GetPartTriangleCount(1, 1), 0);

    // The second strand's indices follow the first strand's vertices.
    std::vector<std::uint16_t> level0(32 * 3);
    ASSERT_EQ(data->WriteLoftIndices(1, 0, level0.data()), 96);
    EXPECT_EQ(level0[0], 0);
    EXPECT_EQ(level0[1], 3);
    EXPECT_EQ(level0[48], 15);
    EXPECT_EQ(level0[49], 18);
    ASSERT_NE(data->GetIndexBuffer(0), nullptr);
    ASSERT_NE(data->GetIndexBuffer(1), nullptr);

    // Each strand's copy carries its draw slot; the strand arrays keep 0.
    Mesh::zeMeshVertex* buffer = data->LockVertexBuffer(-1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0].w, 1.0f);
    EXPECT_EQ(buffer[15].w, 2.0f);
    EXPECT_EQ(buffer[16].position, data->GetPartVertices(1)[1].position);
    data->UnlockVertexBuffer(-1);
    EXPECT_EQ(data->GetPartVertices(1)[1].w, 0.0f);
    EXPECT_NEAR(data->GetBoundingBox()->max.z, 30.0f, 1e-3f);
    EXPECT_NEAR(data->GetPartBoundingBox(0)->min.x, -1.0f, 1e-3f);
}

TEST_F(LoftMeshDataTest, RebuildAndStepLimitKeepTheBuffers) {
    zeLoftMeshDataPlatform* data = Create({road.get()});
    ASSERT_NE(data, nullptr);
    auto* vertexBuffer = data->GetVertexBuffer();
    auto* indexBuffer = data->GetIndexBuffer(0);
    path->GetNode(1)->SetPosition(0, 6, 30);
    path->Build();
    data->BuildLoftMesh(Mesh::kLoftRebuild, -1);
    EXPECT_EQ(data->GetVertexBuffer(), vertexBuffer);
    EXPECT_EQ(data->GetIndexBuffer(0), indexBuffer);
    EXPECT_EQ(data->GetTotalVertices(), 15);
    EXPECT_NEAR(data->GetPartVertices(0)[12].position.y, 6.0f, 1e-3f);
    Mesh::zeMeshVertex* buffer = data->LockVertexBuffer(-1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_NEAR(buffer[12].position.y, 6.0f, 1e-3f);
    data->UnlockVertexBuffer(-1);

    data->SetVisibleStepLimit(2);
    EXPECT_EQ(data->GetVisibleStepLimit(), 2);
    EXPECT_EQ(data->GetPartDrawnTriangleCount(0, 0), 8);
    EXPECT_EQ(data->GetPartDrawnTriangleCount(0, 1), 4);
    EXPECT_EQ(data->GetPartTriangleCount(0, 0), 16);
    EXPECT_EQ(data->GetPartDrawnTriangleCount(5, 0), 0);
    EXPECT_EQ(data->GetPartLODIndices(5, 9), data->GetPartLODIndices(0, 1));
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
    EXPECT_EQ(manager->DeleteLoftMeshData(data, 0), 1);
    EXPECT_EQ(manager->FindLoftMeshData(L"Road 0 MD"), nullptr);
}

TEST_F(LoftMeshDataTest, StrandsThatFollowTheTerrainStandOnTheSceneTerrain) {
    zeLoftDesc grounded(*road);
    grounded.FollowTerrain = 1;
    // Without a terrain the strand keeps the path's heights.
    zeLoftMeshDataPlatform* data = Create({&grounded, road.get()});
    ASSERT_NE(data, nullptr);
    for (int v = 0; v < 15; ++v) EXPECT_EQ(data->GetPartVertices(0)[v].position.y, 0.0f) << v;

    // The ramp stands at 2 + 0.1 z up to z = 20: a following strand rises 1 above it there and
    // stays where the path is beyond it; the other strand never moves.
    RampTerrain* terrain = MakeSceneTerrain();
    ASSERT_NE(terrain, nullptr);
    terrain->extent = 20.0f;
    data->BuildLoftMesh(Mesh::kLoftRebuild, -1);
    EXPECT_GT(terrain->heightQueries, 0);
    for (int v = 0; v < 15; ++v) {
        const Vec3& p = data->GetPartVertices(0)[v].position;
        SCOPED_TRACE(p.z);
        EXPECT_NEAR(p.y, p.z <= 20.0f ? 3.0f + 0.1f * p.z : 0.0f, 1e-4f);
        EXPECT_EQ(data->GetPartVertices(1)[v].position.y, 0.0f);
    }
    Mesh::zeMeshVertex* buffer = data->LockVertexBuffer(-1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_NEAR(buffer[0].position.y, 3.0f, 1e-4f);
    data->UnlockVertexBuffer(-1);

    // A new mesh data finds the terrain when it is built; once the terrain is deleted a rebuild
    // lays the strand back on the path.
    zeLoftMeshDataPlatform* later = dynamic_cast<zeLoftMeshDataPlatform*>(
        manager->CreateLoftMeshData(L"Road 1 MD", path, {&grounded}, nullptr, 0, nullptr));
    ASSERT_NE(later, nullptr);
    EXPECT_NEAR(later->GetPartVertices(0)[0].position.y, 3.0f, 1e-4f);
    ASSERT_EQ(GetZelta()->DeleteProcess(terrain, 0, Terrain::zeTerrainManager::GetInstance()->GetTerrainList()), 1);
    later->BuildLoftMesh(Mesh::kLoftRebuild, -1);
    EXPECT_EQ(later->GetPartVertices(0)[0].position.y, 0.0f);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
}

TEST_F(LoftMeshDataTest, ScatterModeSpreadsCopiesOverCellsWithABufferEach) {
    // Two cells of 80 x 160, two copies each on sub-cells 40 wide; every copy twice as wide.
    MeshDesc desc;
    desc.m_GridAligned = 1;
    desc.m_Copies = 5;  // scatter mode places one copy per sub-cell instead
    desc.m_SectionsX = 2;
    desc.m_SectionsY = 1;
    desc.m_CopiesX = 2;
    desc.m_CopiesY = 1;
    desc.m_ScaleMin = desc.m_ScaleMax = {2, 1, 1};
    auto* data = dynamic_cast<zeLoftMeshDataPlatform*>(
        manager->CreateLoftMeshData(L"Road 0 MD", path, {road.get()}, &desc, 0, nullptr));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
    EXPECT_EQ(data->GetGridMode(), 1);
    EXPECT_EQ(data->GetCopyCount(), 1);
    EXPECT_EQ(data->GetSectionsX(), 2);
    EXPECT_EQ(data->GetCopiesX(), 2);
    ASSERT_EQ(data->GetBufferCount(), 2);
    ASSERT_EQ(data->GetCells().size(), 2u);
    EXPECT_EQ(data->GetVertexBuffer(), nullptr);
    ASSERT_NE(data->GetCellVertexBuffer(0), nullptr);
    ASSERT_NE(data->GetCellVertexBuffer(1), nullptr);
    EXPECT_NE(data->GetCellVertexBuffer(0), data->GetCellVertexBuffer(1));
    EXPECT_EQ(data->GetCellVertexBuffer(2), nullptr);

    // One index list serves both copies of a cell, the second offset by the strand's vertices.
    const std::int32_t triangles = static_cast<Mesh::zeLOD*>(data->GetListEntry(0))->triangleCount;
    std::vector<std::uint16_t> level0(static_cast<std::size_t>(2 * triangles * 3));
    ASSERT_EQ(data->WriteLoftIndices(2, 0, level0.data()), 2 * triangles * 3);
    EXPECT_EQ(level0[static_cast<std::size_t>(triangles * 3)], level0[0] + 15);

    const Mesh::zeMeshVertex* strand = data->GetPartVertices(0);
    BoundingBox all{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (std::int32_t cell = 0; cell < 2; ++cell) {
        SCOPED_TRACE(cell);
        const auto& record = data->GetCells()[static_cast<std::size_t>(cell)];
        ASSERT_EQ(record.offsets.size(), 2u);
        Mesh::zeMeshVertex* buffer = data->LockVertexBuffer(cell);
        ASSERT_NE(buffer, nullptr);
        BoundingBox box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
        for (std::int32_t w = 0; w < 2; ++w) {
            const Vec2 at = record.offsets[static_cast<std::size_t>(w)];
            // Sub-cell w of cell `cell`: x within its 40 units (less one), z anywhere in the 160.
            const float left = 80.0f * static_cast<float>(cell) + 40.0f * static_cast<float>(w);
            EXPECT_GE(at.x, left);
            EXPECT_LE(at.x, left + 39.0f);
            EXPECT_GE(at.y, 0.0f);
            EXPECT_LE(at.y, 159.0f);
            for (std::int32_t v = 0; v < 15; ++v) {
                const Mesh::zeMeshVertex& out = buffer[w * 15 + v];
                EXPECT_NEAR(out.position.x, 2.0f * strand[v].position.x + at.x, 1e-3f);
                EXPECT_NEAR(out.position.y, strand[v].position.y, 1e-3f);
                EXPECT_NEAR(out.position.z, strand[v].position.z + at.y, 1e-3f);
                EXPECT_EQ(out.w, 0.0f);  // scattered copies carry no draw slot
                EXPECT_NEAR(out.normal.y, strand[v].normal.y, 1e-5f);
                for (BoundingBox* b : {&box, &all}) {
                    b->min = {std::min(b->min.x, out.position.x), std::min(b->min.y, out.position.y),
                              std::min(b->min.z, out.position.z)};
                    b->max = {std::max(b->max.x, out.position.x), std::max(b->max.y, out.position.y),
                              std::max(b->max.z, out.position.z)};
                }
            }
        }
        data->UnlockVertexBuffer(cell);
        EXPECT_EQ(record.box.min, box.min);
        EXPECT_EQ(record.box.max, box.max);
    }
    // The mesh data's box is that of the placed copies, not of the strand where it was swept.
    EXPECT_EQ(data->GetBoundingBox()->min, all.min);
    EXPECT_EQ(data->GetBoundingBox()->max, all.max);

    // A rebuild places the copies again in the buffers it has.
    auto* first = data->GetCellVertexBuffer(0);
    data->BuildLoftMesh(Mesh::kLoftRebuild, -1);
    EXPECT_EQ(data->GetCellVertexBuffer(0), first);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
}

}  // namespace
}  // namespace Zelta::testing
