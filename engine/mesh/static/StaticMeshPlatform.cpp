/*
 * Sends one batch of static mesh elements to the device. Draw uploads the batch's shared values,
 * its lights and its per-element constants, then issues the draw that reads them.
 */
#include "engine/mesh/static/StaticMeshPlatform.h"

#include "engine/core/FrameDevice.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/mesh/MeshPassConstants.h"
#include "engine/mesh/static/StaticMeshData.h"
#include "sys/gfx/Device.h"

namespace Zelta::Mesh {

// A batch's slots fit the register blocks the mesh programs read them from.
static_assert(4 * zeStaticMesh::kBatchSize <= kRegBatchWorldCount && zeStaticMesh::kBatchSize <= kRegBatchPairsCount &&
              zeStaticMesh::kBatchSize <= kRegBatchColoursCount);

// Construct runs here and not in the base constructor, so virtual calls it makes reach this class.
// A null descriptor leaves the mesh unbuilt.
zeStaticMeshPlatform::zeStaticMeshPlatform(const zeIParameters* descriptor) : zeStaticMesh(descriptor) {
    if (descriptor) Construct(descriptor);
}

int zeStaticMeshPlatform::Draw(zeIStaticMeshData*) {
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    SetBatchShaderValues(*device, m_Batch.values[0]);
    const auto lights = static_cast<std::uint32_t>(m_Batch.lightCount);
    if (lights > 0) {
        device->SetPixelShaderConstantF(kRegPointLightPositions, &m_Batch.lightPositions[0].x, lights);
        device->SetPixelShaderConstantF(kRegPointLightColours, &m_Batch.lightColours[0].x, lights);
    }
    // Written even for no lights, or the register would keep the count of an earlier batch.
    const float pc7[4] = {static_cast<float>(m_Batch.lightCount), 0.0f, 0.0f, 0.0f};
    device->SetPixelShaderConstantF(kRegPointLightCount, pc7, 1);
    const auto count = static_cast<std::uint32_t>(m_Batch.count);
    device->SetVertexShaderConstantF(kRegBatchPairs, &m_Batch.pairs[0].x, count);
    device->SetVertexShaderConstantF(kRegBatchColours, &m_Batch.colours[0].x, count);
    // A matrix fills four registers, so 10 elements take 40.
    device->SetVertexShaderConstantF(kRegBatchWorld, &m_Batch.matrices[0].m[0][0], 4 * count);
    DrawMeshBatch(*device, m_Batch);
    return 1;
}

}  // namespace Zelta::Mesh
