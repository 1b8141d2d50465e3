#pragma once
// The running batch of static and skinned meshes: how many elements the next draw call takes and
// which part of the level's buffers they span. An instance's elements follow each other in the
// buffers, so each call continues where the last one ended, until the copies wrap to the start.
#include <cstdint>

namespace sys::gfx {
class IDevice;
}  // namespace sys::gfx

namespace Zelta::Mesh {

struct zeMeshStatisticsBlock;

struct zeMeshBatchRange {
    std::int32_t count = 0;          // elements in the batch
    std::int32_t drawnElements = 0;  // elements of the instance batched so far
    std::int32_t vertices = 0;
    std::int32_t triangles = 0;
    std::int32_t startIndex = 0;
    std::int32_t minVertex = 0;

    // Before an instance's elements: an empty batch at the start of the buffers.
    void Restart() { count = drawnElements = vertices = triangles = startIndex = minVertex = 0; }

    // Counts the batch's draw call in the kind's statistics, if it keeps any.
    void CountCall(zeMeshStatisticsBlock* counters) const;
    // After the draw call: an empty batch after this one, or back at the start when `wrap`.
    void Advance(bool wrap);
};

// One indexed triangle-list call over the batch's part of the bound buffers.
void DrawMeshBatch(sys::gfx::IDevice& device, const zeMeshBatchRange& batch);

}  // namespace Zelta::Mesh
