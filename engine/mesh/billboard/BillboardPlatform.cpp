#include "engine/mesh/billboard/BillboardPlatform.h"

#include "engine/core/FrameDevice.h"
#include "engine/core/Instance.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"
#include "sys/gfx/Device.h"

namespace Zelta::Mesh {

// A batch's quads fit the register blocks the billboard programs read them from.
static_assert(zeBillboard::kBatchSize <= kRegBillboardOffsetsCount &&
              zeBillboard::kBatchSize <= kRegBillboardScalesCount &&
              zeBillboard::kBatchSize <= kRegBillboardTexValuesCount);

zeBillboardPlatform::zeBillboardPlatform(const zeIParameters* descriptor) : zeBillboard(descriptor) {
    if (descriptor) Construct(descriptor);
}

int zeBillboardPlatform::Draw(zeIBillboardMeshData* data, zeIInstance* instance) {
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    const auto count = static_cast<std::uint32_t>(m_Batch.count);
    device->SetVertexShaderConstantF(kRegBillboardOffsets, &m_Batch.worldOffsets[0].x, count);
    device->SetVertexShaderConstantF(kRegBillboardScales, &m_Batch.scales[0].x, count);
    device->SetVertexShaderConstantF(kRegBillboardTexValues, &m_Batch.uvValues[0].x, count);
    const auto draw = [&] {
        device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(m_Batch.minVertex),
                                     static_cast<std::uint32_t>(m_Batch.vertices),
                                     static_cast<std::uint32_t>(m_Batch.startIndex),
                                     static_cast<std::uint32_t>(m_Batch.triangles));
    };
    // Grass draws each cell with the instance's own heights; an instance never placed on the
    // terrain has none and draws nothing.
    if (auto* grass = dynamic_cast<zeBillboardMeshDataPlatform*>(data); grass && grass->IsGrass() == 1) {
        // Placement gave the instance its array of one record per cell.
        const auto* cells =
            instance
                ? static_cast<const zeBillboardMeshDataPlatform::GrassInstanceCellRecord*>(instance->GetUserPointer())
                : nullptr;
        const auto count = static_cast<std::int32_t>(grass->GetCells().size());
        for (std::int32_t cell = 0; cells && cell < count; ++cell) {
            if (!cells[cell].stream) continue;
            grass->SetCellStream(cell);
            device->SetStreamSource(1, cells[cell].stream, 0, 16);
            draw();
        }
        return 1;
    }
    draw();
    return 1;
}

}  // namespace Zelta::Mesh
