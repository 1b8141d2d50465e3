/*
 * Uploads one batch of a skinned mesh to the device and draws it. Draw sends the batch's shader
 * values first, then the element matrices and the bone palette, and issues the draw last, because
 * the draw reads those registers.
 */
#include "engine/mesh/skinned/BonesPlatform.h"

#include "engine/core/FrameDevice.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/mesh/MeshPassConstants.h"
#include "engine/mesh/skinned/BonesMeshData.h"
#include "sys/gfx/Device.h"

namespace Zelta::Mesh {

// A batch's element and its palette fit the register blocks the bones programs read them from.
static_assert(4 * zeBones::kBatchSize <= kRegBonesBatchWorldCount &&
              4 * zeBones::kPaletteSize <= kRegBonesPaletteCount);

zeBonesPlatform::zeBonesPlatform(const zeIParameters* descriptor) : zeBones(descriptor) {
    if (descriptor) Construct(descriptor);
}

// Without a device the batch is dropped and the result is still 1.
int zeBonesPlatform::Draw(zeIBonesMeshData*) {
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    SetBatchShaderValues(*device, m_Batch.values[0]);
    // Each matrix fills four registers, so 3 matrices upload 12.
    device->SetVertexShaderConstantF(kRegBonesBatchWorld, &m_Batch.matrices[0].m[0][0],
                                     4 * static_cast<std::uint32_t>(m_Batch.count));
    if (m_Batch.paletteCount > 0)
        device->SetVertexShaderConstantF(kRegBonesPalette, &m_Batch.palette[0].m[0][0],
                                         4 * static_cast<std::uint32_t>(m_Batch.paletteCount));
    DrawMeshBatch(*device, m_Batch);
    return 1;
}

}  // namespace Zelta::Mesh
