/*
 * Sends a filled batch to the graphics device. Render calls BeginDraws once and then Draw for each
 * batch, so the device looked up first serves them all.
 */
#include "engine/gui/PicturePlatform.h"

#include "engine/core/FrameDevice.h"
#include "engine/core/ShaderRegisters.h"
#include "sys/gfx/Device.h"

namespace Zelta::GUI {

// Each quad takes one register in each of the three blocks; a batch size beyond a block must not
// compile.
static_assert(zePicture::kBatchSize <= kRegBillboardOffsetsCount && zePicture::kBatchSize <= kRegBillboardScalesCount &&
              zePicture::kBatchSize <= kRegBillboardTexValuesCount);

// A null descriptor gives a picture with nothing loaded.
zePicturePlatform::zePicturePlatform(const zeIParameters* descriptor) : zePicture(descriptor) {
    if (descriptor) Load();
}

void zePicturePlatform::BeginDraws() { m_Device = FrameDevice(m_NoDevice); }

int zePicturePlatform::Draw(Mesh::zeIBillboardMeshData*, zeIInstance*) {
    sys::gfx::IDevice* device = m_Device;
    // Without a device the batch is dropped, though Flush has already counted it.
    if (!device) return 1;
    const auto count = static_cast<std::uint32_t>(m_Batch.count);
    device->SetVertexShaderConstantF(kRegBillboardOffsets, &m_Batch.positions[0].x, count);
    device->SetVertexShaderConstantF(kRegBillboardScales, &m_Batch.sizes[0].x, count);
    device->SetVertexShaderConstantF(kRegBillboardTexValues, &m_Batch.cells[0].x, count);
    // The base vertex stays 0, so the start index alone selects the batch's quads.
    device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(m_Batch.firstVertex),
                                 static_cast<std::uint32_t>(m_Batch.vertices),
                                 static_cast<std::uint32_t>(m_Batch.startIndex),
                                 static_cast<std::uint32_t>(m_Batch.triangles));
    return 1;
}

}  // namespace Zelta::GUI
