/*
 * Finishes building a vegetation entity on top of its base class and sends the batch the base has
 * prepared to the graphics device.
 */
#include "engine/proceduralgardens/BranchPlatform.h"

#include "engine/core/FrameDevice.h"
#include "engine/core/ShaderRegisters.h"
#include "sys/gfx/Device.h"

namespace Zelta::ProceduralGardens {

zeBranchPlatform::zeBranchPlatform(const zeIParameters* descriptor) : zeBranch(descriptor) {
    // Construct runs only when the base succeeded, and its failure is passed on through the same
    // construction mark.
    if (IsConstructed() && !Construct()) MarkConstructionFailed();
}

int zeBranchPlatform::DrawBatch() {
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    // Four registers go up per matrix, so 3 matrices fill 12.
    device->SetVertexShaderConstantF(kRegVegetationInstances, &m_InstanceConstants[0].x,
                                     static_cast<std::uint32_t>(m_Batch.matrices * 4));
    device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(m_Batch.minIndex),
                                 static_cast<std::uint32_t>(m_Batch.vertices),
                                 static_cast<std::uint32_t>(m_Batch.startIndex),
                                 static_cast<std::uint32_t>(m_Batch.primitives));
    return 1;
}

}  // namespace Zelta::ProceduralGardens
