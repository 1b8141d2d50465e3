/*
 * Moves a running batch through the bound buffers, counts its draw call and issues it.
 */
#include "engine/mesh/MeshBatchRange.h"

#include "engine/mesh/MeshManager.h"
#include "sys/gfx/Device.h"

namespace Zelta::Mesh {

void zeMeshBatchRange::CountCall(zeMeshStatisticsBlock* counters) const {
    if (!counters) return;
    counters->trianglesRendered += triangles;
    ++counters->renderCalls;
}

void zeMeshBatchRange::Advance(bool wrap) {
    if (wrap) {
        startIndex = 0;
        minVertex = 0;
    } else {
        // After a batch of 300 vertices and 150 triangles from the start, the next begins at
        // vertex 300 and index 450. drawnElements is kept, as it counts across batches.
        minVertex += vertices;
        startIndex += 3 * triangles;
    }
    count = vertices = triangles = 0;
}

void DrawMeshBatch(sys::gfx::IDevice& device, const zeMeshBatchRange& batch) {
    // The base vertex is 0, so indices already address the whole buffer.
    device.DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(batch.minVertex),
                                static_cast<std::uint32_t>(batch.vertices),
                                static_cast<std::uint32_t>(batch.startIndex),
                                static_cast<std::uint32_t>(batch.triangles));
}

}  // namespace Zelta::Mesh
