#include "engine/mesh/static/StaticMeshDataPlatform.h"

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/mesh/MeshBuffers.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/project/MeshDesc.h"
#include "sys/gfx/Object.h"

namespace Zelta::Mesh {
namespace {

using namespace sys::gfx;

constexpr VertexElement kDeclaration60[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, kDeclEnd};
constexpr VertexElement kDeclaration68[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 44, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 56, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, kDeclEnd};
// The 60-byte form with a colour per copy from stream 1.
constexpr VertexElement kDeclarationB[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
    kDeclEnd};

using MeshBuild::Transposed;

}  // namespace

zeStaticMeshDataPlatform::zeStaticMeshDataPlatform(const zeIParameters* descriptor) : zeStaticMeshData(descriptor) {
    m_CellBuffers.assign(m_GridCells.size(), nullptr);
    if (IsConstructed()) Rebuild();
}

zeStaticMeshDataPlatform::~zeStaticMeshDataPlatform() {
    ReleaseParts();
    Dispatch(ZE_EVENT_SHUTDOWN);
}

int zeStaticMeshDataPlatform::LoadMeshParts() {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    m_Valid = 0;
    if (!device) return 0;
    // A second load starts from nothing: totals and buffers of the last one would pile up.
    ReleaseParts();
    const int loaded = LoadPartGeometry();
    if (loaded != 1) return loaded;
    if (!BuildStaticMeshData()) return 0;
    m_Valid = 1;
    SafeRelease(m_DeclarationA);
    SafeRelease(m_DeclarationB);
    device->CreateVertexDeclaration(m_TwoTexCoords ? kDeclaration68 : kDeclaration60, &m_DeclarationA);
    device->CreateVertexDeclaration(kDeclarationB, &m_DeclarationB);
    return 1;
}

int zeStaticMeshDataPlatform::ReleaseParts() {
    SafeRelease(m_DeclarationA);
    SafeRelease(m_DeclarationB);
    for (IVertexBuffer*& buffer : m_CellBuffers) SafeRelease(buffer);
    ReleasePartGeometry();
    SafeRelease(m_IndexBuffer);
    SafeRelease(m_VertexBuffer);
    return 1;
}

IVertexBuffer** zeStaticMeshDataPlatform::BufferSlot(std::int32_t cell) {
    return MeshBuffers::CellSlot(m_VertexBuffer, m_CellBuffers, cell);
}

IVertexBuffer* zeStaticMeshDataPlatform::GetVertexBuffer(std::int32_t cell) const {
    return MeshBuffers::CellBuffer(m_VertexBuffer, m_CellBuffers, cell);
}

std::uint16_t* zeStaticMeshDataPlatform::LockNewIndexBuffer(std::size_t bytes) {
    return MeshBuffers::CreateLockedIndexBuffer(FrameDevice(NoDeviceReport::EveryCall), m_IndexBuffer, bytes);
}

int zeStaticMeshDataPlatform::UnlockIndexBuffer() {
    if (m_IndexBuffer) m_IndexBuffer->Unlock();
    return 1;
}

void* zeStaticMeshDataPlatform::LockNewVertexBuffer(std::size_t bytes, std::int32_t cell, bool twoTexCoords) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    IVertexBuffer** slot = BufferSlot(cell);
    if (!device || !slot) return nullptr;
    SafeRelease(*slot);
    if (FAILED(device->CreateVertexBuffer(static_cast<std::uint32_t>(bytes), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                          slot)))
        return nullptr;
    void* memory = nullptr;
    if (FAILED((*slot)->Lock(0, 0, &memory, 0))) return nullptr;
    if (twoTexCoords) m_TwoTexCoords = true;
    return memory;
}

int zeStaticMeshDataPlatform::UnlockVertexBuffer(std::int32_t cell) {
    if (IVertexBuffer** slot = BufferSlot(cell); slot && *slot) (*slot)->Unlock();
    return 1;
}

int zeStaticMeshDataPlatform::SetGridStream(std::int32_t cell) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    device->SetStreamSource(0, GetVertexBuffer(cell), 0, sizeof(zeMeshVertex));
    return 1;
}

int zeStaticMeshDataPlatform::Prepare(std::int32_t) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    device->SetVertexDeclaration(m_DeclarationA);
    device->SetStreamSource(0, m_VertexBuffer, 0, m_TwoTexCoords ? sizeof(zeMeshVertex2UV) : sizeof(zeMeshVertex));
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
    device->SetVertexShaderConstantF(96, &shadow.m[0][0], 4);

    const bool objectMapPass = GetZelta()->IsObjectMapPass() != 0;
    const float markValue = objectMapPass && m_Mark ? 1.0f : 0.0f;
    const float c4[4] = {states->GetShaderSwitchA() == 1 ? 1.0f : 0.0f, states->GetShaderSwitchB() == 1 ? 1.0f : 0.0f,
                         1.0f, markValue};
    device->SetPixelShaderConstantF(4, c4, 1);
    if (objectMapPass)
        if (zeIShader* shader = GetMaterialManager()->GetObjectMapPixelShader()) shader->Apply(0);
    const float c20[4] = {16.0f, 32.0f, 128.0f, 0.0f};
    device->SetVertexShaderConstantF(20, c20, 1);

    if (m_MeshDesc && !m_MeshDesc->renderPasses.empty()) {
        const MeshDesc::RenderPass& pass = m_MeshDesc->renderPasses.front();
        if (pass.preset == 26) device->SetPixelShaderConstantF(33, &pass.colours[0].x, 3);
        if (pass.preset == 14) {
            // The children's theme (0.9, 0.7, 0.5) waits for the game's theme flag to reach the engine.
            const float tint[4] = {0.9f, 0.3f, 0.1f, markValue};
            device->SetPixelShaderConstantF(4, tint, 1);
        }
    }
    return 1;
}

}  // namespace Zelta::Mesh
