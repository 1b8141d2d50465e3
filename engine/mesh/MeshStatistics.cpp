/*
 * Resets the per-frame mesh counters and turns all counters into positioned text lines for
 * display. The reset must come after the lines are drawn, or they would show zeros.
 */
#include "engine/core/StatisticsManager.h"
#include "engine/mesh/MeshManager.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {

// The totals are left alone, since they count what exists and not what one frame did.
void zeMeshStatisticsBlock::ClearFrame(bool withLevels) {
    rendered = instancesRendered = renderCalls = trianglesRendered = raysCollided = rayTriangleTests = 0;
    if (withLevels)
        for (std::int32_t& count : lodCount) count = 0;
}

int zeMeshManager::zeMeshStatistics::ClearFrameCounters() {
    m_StaticMeshes.ClearFrame(false);
    m_Billboards.ClearFrame(false);
    m_Bones.ClearFrame(false);
    // Only the loft block has its level counts shown below, so only it clears them.
    m_Lofts.ClearFrame(true);
    return 1;
}

std::vector<zeMeshManager::zeMeshStatistics::Line> zeMeshManager::zeMeshStatistics::FormatLines() const {
    std::vector<Line> lines;
    lines.push_back({L"******************** Mesh Statistics ********************", 10, 50});
    int y = 100;
    const auto add = [&](std::wstring text) {
        lines.push_back({std::move(text), 10, y});
        y += 20;
    };
    const auto block = [&](const zeMeshStatisticsBlock& b, const wchar_t* kinds, const wchar_t* kind) {
        const std::wstring plural(kinds), single(kind);
        // The name becomes part of the format string, so it must not contain a percent sign.
        add(sys::os::FormatW(plural + L" Total: %d", b.total));
        add(sys::os::FormatW(single + L" Instances Total: %d", b.instancesTotal));
        add(sys::os::FormatW(plural + L" Rendered : %d", b.rendered));
        add(sys::os::FormatW(single + L" Instances Rendered: %d", b.instancesRendered));
        add(sys::os::FormatW(single + L" Render Calls: %d", b.renderCalls));
        add(sys::os::FormatW(single + L" Triangles Rendered: %d", b.trianglesRendered));
        add(sys::os::FormatW(single + L" Rays Collided: %d", b.raysCollided));
        add(sys::os::FormatW(single + L" Intersect Ray Triangle Tests: %d", b.rayTriangleTests));
    };
    block(m_StaticMeshes, L"Static Meshs", L"Static Mesh");
    block(m_Billboards, L"Billboards", L"Billboard");
    block(m_Lofts, L"Lofts", L"Loft");
    add(sys::os::FormatW(L"LOD Count: 1 = %d, 2 = %d, 3 = %d, 4 = %d", m_Lofts.lodCount[0], m_Lofts.lodCount[1],
                         m_Lofts.lodCount[2], m_Lofts.lodCount[3]));
    block(m_Bones, L"Bones", L"Bones");
    return lines;
}

int zeMeshManager::zeMeshStatistics::Draw() { return DrawStatisticsLines(FormatLines()); }

}  // namespace Zelta::Mesh
