// The mesh statistics: counters after Init, what a frame clear touches, and the page's lines.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/StatisticsManager.h"
#include "tests/engine/mesh/MeshManagerFixture.h"

namespace Zelta::testing {
namespace {

using Statistics = Mesh::zeMeshManager::zeMeshStatistics;

// Gives the counters named here and each level count one known value, so that a test can later
// tell a kept counter from a cleared one.
void Fill(Mesh::zeMeshStatisticsBlock& block, std::int32_t value) {
    block.total = block.instancesTotal = block.rendered = block.instancesRendered = value;
    block.renderCalls = block.trianglesRendered = block.raysCollided = block.rayTriangleTests = value;
    for (std::int32_t& count : block.lodCount) count = value;
}

// The search compares addresses, so it passes only if the manager gave its own live counter object
// to the statistics manager. A copy with equal values would not be found.
TEST_F(MeshManagerTest, InitHandsTheCountersToTheStatisticsManager) {
    Statistics* statistics = manager->GetStatistics();
    ASSERT_NE(statistics, nullptr);
    auto* owner = ::Zelta::Statistics::zeStatisticsManager::PeekInstance();
    bool handedOver = false;
    for (size_t i = 0; i < owner->GetStatisticsCount(); ++i) handedOver |= owner->GetStatistics(i) == statistics;
    EXPECT_TRUE(handedOver);

    // Only the sphere is counted.
    Mesh::zeMeshStatisticsBlock expectedStatic;
    // The rest of the block keeps its default values, so the comparison below also fails if any
    // other counter moved during Init.
    expectedStatic.total = 1;
    // Compares whole blocks byte by byte, which covers counters this test does not name. That
    // works only while the block is made of plain values without padding or pointers.
    const auto same = [](const Mesh::zeMeshStatisticsBlock& a, const Mesh::zeMeshStatisticsBlock& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    EXPECT_TRUE(same(statistics->m_StaticMeshes, expectedStatic));
    for (const auto* block :
         {&statistics->m_Billboards, &statistics->m_Lofts, &statistics->m_Primitives, &statistics->m_Bones})
        EXPECT_TRUE(same(*block, Mesh::zeMeshStatisticsBlock{}));

    // A billboard under a known name counts again although none is added.
    manager->CreateBillboard(L"Tree", L"M", nullptr, 0, nullptr);
    manager->CreateBillboard(L"Tree", L"M", nullptr, 0, nullptr);
    // The total follows the calls, two here, while the registry holds one entry per name.
    EXPECT_EQ(statistics->m_Billboards.total, 2);
    EXPECT_EQ(manager->GetRegistry(Mesh::zeMeshKind::Billboard).size(), 1u);
}

// Each block starts with 5 in its counters, so after the clear a 0 means cleared and a 5 means
// kept.
TEST(MeshStatisticsTest, AFrameClearKeepsTotalsPrimitivesAndMostLevelCounts) {
    Statistics statistics;
    for (auto* block : {&statistics.m_StaticMeshes, &statistics.m_Billboards, &statistics.m_Lofts,
                        &statistics.m_Primitives, &statistics.m_Bones})
        Fill(*block, 5);
    EXPECT_EQ(statistics.Reset(), 1);

    // The primitives are left out of this loop because the clear does not touch them, as the last
    // two checks show.
    for (const auto* block :
         {&statistics.m_StaticMeshes, &statistics.m_Billboards, &statistics.m_Bones, &statistics.m_Lofts}) {
        EXPECT_EQ(block->total, 5);
        EXPECT_EQ(block->instancesTotal, 5);
        // Each of the six held 5 before, so one left uncleared would already make the sum 5.
        EXPECT_EQ(block->rendered + block->instancesRendered + block->renderCalls + block->trianglesRendered +
                      block->raysCollided + block->rayTriangleTests,
                  0);
    }
    // Level counts differ by kind: those of the lofts go back to 0, while the ones checked for
    // static meshes and bones stay.
    EXPECT_EQ(statistics.m_StaticMeshes.lodCount[0], 5);
    EXPECT_EQ(statistics.m_Bones.lodCount[3], 5);
    for (std::int32_t count : statistics.m_Lofts.lodCount) EXPECT_EQ(count, 0);
    EXPECT_EQ(statistics.m_Primitives.rendered, 5);
    EXPECT_EQ(statistics.m_Primitives.lodCount[0], 5);
}

TEST(MeshStatisticsTest, ThePageListsTheCountersAtTheirRows) {
    Statistics statistics;
    statistics.m_StaticMeshes.total = 3;
    statistics.m_StaticMeshes.rayTriangleTests = 17;
    statistics.m_Billboards.rendered = 4;
    statistics.m_Lofts.lodCount[0] = 1;
    statistics.m_Lofts.lodCount[3] = 9;
    // The number 99 is given to no other counter. The last loop searches the page for it and so
    // proves that primitives have no lines there.
    statistics.m_Primitives.total = 99;
    statistics.m_Bones.rayTriangleTests = 6;

    const auto lines = statistics.FormatLines();
    // One title and 33 rows: 8 for static meshes, 8 for billboards, 9 for lofts, which have the
    // extra level line, and 8 for bones.
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(lines[0].text, L"******************** Mesh Statistics ********************");
    EXPECT_EQ(lines[0].y, 50);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x, 10);
        EXPECT_EQ(lines[i].y, 100 + 20 * static_cast<int>(i - 1));
    }
    struct Row {
        size_t line;
        const wchar_t* text;
    };
    // The page numbers levels from 1, so lodCount[0] = 1 and lodCount[3] = 9 appear as "1 = 1" and
    // "4 = 9".
    const Row rows[] = {
        {1, L"Static Meshs Total: 3"},
        {3, L"Static Meshs Rendered : 0"},
        {8, L"Static Mesh Intersect Ray Triangle Tests: 17"},
        {11, L"Billboards Rendered : 4"},
        {17, L"Lofts Total: 0"},
        {25, L"LOD Count: 1 = 1, 2 = 0, 3 = 0, 4 = 9"},
        {26, L"Bones Total: 0"},
        {28, L"Bones Rendered : 0"},
        {33, L"Bones Intersect Ray Triangle Tests: 6"},
    };
    for (const Row& row : rows) EXPECT_EQ(lines[row.line].text, row.text) << row.line;
    for (const auto& line : lines) EXPECT_EQ(line.text.find(L"99"), std::wstring::npos);
}

}  // namespace
}  // namespace Zelta::testing
