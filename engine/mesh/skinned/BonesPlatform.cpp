#include "engine/mesh/skinned/BonesPlatform.h"

#include "engine/core/FrameDevice.h"
#include "engine/mesh/skinned/BonesMeshData.h"
#include "sys/gfx/Device.h"

namespace Zelta::Mesh {

zeBonesPlatform::zeBonesPlatform(const zeIParameters* descriptor) : zeBones(descriptor) {
    if (descriptor) Construct(descriptor);
}

int zeBonesPlatform::Draw(zeIBonesMeshData*) {
    sys::gfx::IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    const Vec4& first = m_Batch.values[0];
    // Slot 0's values are (A, B, D, C): c7 = (4, A, B, C) unless C is 1.
    const bool own = first.w != 1.0f;
    const float c7[4] = {4.0f, own ? first.x : 0.0f, own ? first.y : 0.0f, own ? first.w : 1.0f};
    device->SetVertexShaderConstantF(7, c7, 1);
    device->SetVertexShaderConstantF(24, &m_Batch.matrices[0].m[0][0], 4 * static_cast<std::uint32_t>(m_Batch.count));
    if (m_Batch.paletteCount > 0)
        device->SetVertexShaderConstantF(32, &m_Batch.palette[0].m[0][0],
                                         4 * static_cast<std::uint32_t>(m_Batch.paletteCount));
    device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(m_Batch.minVertex),
                                 static_cast<std::uint32_t>(m_Batch.vertices),
                                 static_cast<std::uint32_t>(m_Batch.startIndex),
                                 static_cast<std::uint32_t>(m_Batch.triangles));
    return 1;
}

}  // namespace Zelta::Mesh
