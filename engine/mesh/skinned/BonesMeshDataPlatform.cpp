#include "engine/mesh/skinned/BonesMeshDataPlatform.h"

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/mesh/MeshBuffers.h"
#include "engine/mesh/MeshBuild.h"
#include "sys/gfx/Object.h"

namespace Zelta::Mesh {
namespace {

using namespace sys::gfx;

using MeshBuild::Transposed;

bool ContainsX(const std::wstring& name) {
    return name.find(L".x") != std::wstring::npos || name.find(L".X") != std::wstring::npos;
}

}  // namespace

zeBonesMeshDataPlatform::zeBonesMeshDataPlatform(const zeIParameters* descriptor) : zeBonesMeshData(descriptor) {
    m_CellBuffers.assign(m_GridCells.size(), nullptr);
    if (IsConstructed()) Rebuild();
}

zeBonesMeshDataPlatform::~zeBonesMeshDataPlatform() {
    ReleaseParts();
    Dispatch(ZE_EVENT_SHUTDOWN);
}

int zeBonesMeshDataPlatform::LoadMeshParts() {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    // A second load starts from nothing: totals and buffers of the last one would pile up.
    ReleaseParts();
    if (!m_Parts.empty() && ContainsX(m_Parts.front()->fileName) && !LoadModelParts()) return 0;
    // An unreadable bone mesh file leaves the level without buffers; it still gets its declaration.
    LoadSkinnedMesh();
    device->CreateVertexDeclaration(kSkinnedVertexDeclaration, &m_Declaration);
    return 1;
}

int zeBonesMeshDataPlatform::ReleaseParts() {
    SafeRelease(m_Declaration);
    for (IVertexBuffer*& buffer : m_CellBuffers) SafeRelease(buffer);
    ReleasePartGeometry();
    SafeRelease(m_IndexBuffer);
    SafeRelease(m_VertexBuffer);
    return 1;
}

IVertexBuffer** zeBonesMeshDataPlatform::BufferSlot(std::int32_t cell) {
    return MeshBuffers::CellSlot(m_VertexBuffer, m_CellBuffers, cell);
}

IVertexBuffer* zeBonesMeshDataPlatform::GetVertexBuffer(std::int32_t cell) const {
    return MeshBuffers::CellBuffer(m_VertexBuffer, m_CellBuffers, cell);
}

std::uint16_t* zeBonesMeshDataPlatform::LockNewIndexBuffer(std::size_t bytes) {
    return MeshBuffers::CreateLockedIndexBuffer(FrameDevice(NoDeviceReport::EveryCall), m_IndexBuffer, bytes);
}

int zeBonesMeshDataPlatform::UnlockIndexBuffer() {
    if (m_IndexBuffer) m_IndexBuffer->Unlock();
    return 1;
}

void* zeBonesMeshDataPlatform::LockNewVertexBuffer(std::size_t bytes, std::int32_t cell) {
    return MeshBuffers::CreateLockedVertexBuffer(FrameDevice(NoDeviceReport::EveryCall), BufferSlot(cell), bytes);
}

int zeBonesMeshDataPlatform::UnlockVertexBuffer(std::int32_t cell) {
    if (IVertexBuffer** slot = BufferSlot(cell); slot && *slot) (*slot)->Unlock();
    return 1;
}

int zeBonesMeshDataPlatform::SetGridStream(std::int32_t cell) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    device->SetStreamSource(0, GetVertexBuffer(cell), 0, kSkinnedVertexStride);
    return 1;
}

int zeBonesMeshDataPlatform::Prepare(std::int32_t) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    device->SetVertexDeclaration(m_Declaration);
    device->SetStreamSource(0, m_VertexBuffer, 0, kSkinnedVertexStride);
    device->SetStreamSource(1, nullptr, 0, 0);
    device->SetIndices(m_IndexBuffer);

    if (zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera()) {
        const Mat4 view = *camera->GetViewMatrix();
        Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, *camera->GetProjectionMatrix());
        const Mat4 c8 = Transposed(viewProjection), c12 = Transposed(view);
        device->SetVertexShaderConstantF(8, &c8.m[0][0], 4);
        device->SetVertexShaderConstantF(12, &c12.m[0][0], 4);
        const Vec3 eye = camera->GetPosition();
        const float c6[4] = {eye.x, eye.y, eye.z, 1.0f};
        device->SetVertexShaderConstantF(6, c6, 1);
    }
    const float c7[4] = {4.0f, 0.0f, 0.0f, 0.0f};
    device->SetVertexShaderConstantF(7, c7, 1);

    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    device->SetPixelShaderConstantF(0, &states->GetAmbientColour()->x, 1);
    device->SetPixelShaderConstantF(1, &states->GetLightColour()->x, 1);
    device->SetPixelShaderConstantF(2, &states->GetFogColour()->x, 1);
    const float c3[4] = {0.5f, 0.25f, 5.0f, 0.0f};
    device->SetPixelShaderConstantF(3, c3, 1);
    const Mat4 shadow = Transposed(*states->GetShadowMatrix());
    device->SetVertexShaderConstantF(28, &shadow.m[0][0], 4);
    const float c124[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->SetVertexShaderConstantF(124, c124, 1);
    const float c4[4] = {states->GetShaderSwitchA() == 1 ? 1.0f : 0.0f, states->GetShaderSwitchB() == 1 ? 1.0f : 0.0f,
                         0.0f, 0.0f};
    device->SetPixelShaderConstantF(4, c4, 1);
    const float c20[4] = {16.0f, 32.0f, 128.0f, 0.0f};
    device->SetVertexShaderConstantF(20, c20, 1);
    return 1;
}

}  // namespace Zelta::Mesh
