#include "engine/mesh/static/StaticMeshPlatform.h"

#include "engine/core/FrameDevice.h"
#include "engine/mesh/static/StaticMeshData.h"
#include "sys/gfx/Device.h"

namespace Zelta::Mesh {

zeStaticMeshPlatform::zeStaticMeshPlatform(const zeIParameters* descriptor) : zeStaticMesh(descriptor) {
    if (descriptor) Construct(descriptor);
}

int zeStaticMeshPlatform::Draw(zeIStaticMeshData*) {
    sys::gfx::IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    const Vec4& first = m_Batch.values[0];
    // Slot 0's values are (A, B, D, C): c7 = (4, A, B, C) unless C is 1.
    const bool own = first.w != 1.0f;
    const float c7[4] = {4.0f, own ? first.x : 0.0f, own ? first.y : 0.0f, own ? first.w : 1.0f};
    device->SetVertexShaderConstantF(7, c7, 1);
    const auto lights = static_cast<std::uint32_t>(m_Batch.lightCount);
    if (lights > 0) {
        device->SetPixelShaderConstantF(8, &m_Batch.lightPositions[0].x, lights);
        device->SetPixelShaderConstantF(20, &m_Batch.lightColours[0].x, lights);
    }
    const float pc7[4] = {static_cast<float>(m_Batch.lightCount), 0.0f, 0.0f, 0.0f};
    device->SetPixelShaderConstantF(7, pc7, 1);
    const auto count = static_cast<std::uint32_t>(m_Batch.count);
    device->SetVertexShaderConstantF(128, &m_Batch.pairs[0].x, count);
    device->SetVertexShaderConstantF(148, &m_Batch.colours[0].x, count);
    device->SetVertexShaderConstantF(40, &m_Batch.matrices[0].m[0][0], 4 * count);
    device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(m_Batch.minVertex),
                                 static_cast<std::uint32_t>(m_Batch.vertices),
                                 static_cast<std::uint32_t>(m_Batch.startIndex),
                                 static_cast<std::uint32_t>(m_Batch.triangles));
    return 1;
}

}  // namespace Zelta::Mesh
