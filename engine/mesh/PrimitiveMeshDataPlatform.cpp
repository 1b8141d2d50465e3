/*
 * Holds the Direct3D objects of a primitive mesh: a shared vertex buffer, one vertex buffer per
 * grid cell, one index buffer per level and two vertex declarations. BuildBuffers passes the mesh
 * to FillPrimitiveBuffers and then makes the declarations. CreateVertexBuffer returns memory that
 * is still locked, so a matching UnlockVertexBuffer has to follow the writing. At the render
 * events SetPassConstants binds the declaration, the shared buffer and the shader constants;
 * SetCellStream and SetLOD then choose another vertex stream and the indices. The object owns its
 * buffers and declarations until ReleaseDeviceObjects.
 */
#include "engine/mesh/PrimitiveMeshDataPlatform.h"

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialDevice.h"
#include "engine/mesh/DescPrimitiveMeshData.h"
#include "engine/mesh/PrimitiveGeometry.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/VertexBuffer.h"
#include "sys/gfx/VertexDeclaration.h"

namespace Zelta::Mesh {

namespace {

using namespace sys::gfx;

// Takes the pointer by reference so the slot itself becomes null. Releasing the same slot twice is
// therefore harmless, and rebuild and teardown can share this helper.
template <typename T>
void ReleaseObject(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// The offsets are running sums of the element sizes: position 16 bytes, normal 12, texture
// coordinate 8, tangent 12, binormal 12, so 0, 16, 28, 36, 48. They have to match the layout of
// zeMeshVertex, whose size is the stride of stream 0.
constexpr VertexElement kDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, kDeclEnd};
// Same stream 0 layout with a four-float colour read from stream 1. SetPassConstants leaves stream
// 1 empty, so a draw with this declaration has to bind its own colour stream.
constexpr VertexElement kColourDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
    kDeclEnd};

// The matrices are built for row vectors (view times projection). Transposing puts one column in
// each of the four registers, so a shader can transform with four dot products.
Mat4 Transposed(const Mat4& m) {
    Mat4 out;
    sys::math::MatrixTranspose(&out, m);
    return out;
}

IDevice* CurrentDevice() {
    IZeltaPlatform* platform = GetZeltaPlatform();
    return platform ? platform->GetDevice() : nullptr;
}

}  // namespace

zePrimitiveMeshDataPlatform::zePrimitiveMeshDataPlatform(const zeIParameters* descriptor)
    : zePrimitiveMeshData(dynamic_cast<const zeDescPrimitiveMeshData*>(descriptor)) {
    // The cast hands the base a null when the descriptor is of another type. An object that does
    // not count as constructed gets no cell slots and no buffers.
    if (!IsConstructed()) return;
    // The slots must exist before Build, because BufferSlot answers null for a cell beyond this
    // vector and CreateVertexBuffer then makes nothing.
    m_CellBuffers.assign(GridCells().size(), nullptr);
    Build(0);
}

zePrimitiveMeshDataPlatform::~zePrimitiveMeshDataPlatform() { ReleaseDeviceObjects(); }

IDevice* zePrimitiveMeshDataPlatform::FrameDevice() {
    IDevice* device = CurrentDevice();
    if (!device)
        m_NoDevice.Show(Material::kNoDeviceText, kEngineErrorCaption);
    else
        m_NoDevice.Clear();
    return device;
}

// Returns the address of the slot so that the device can write a new buffer straight into it. With
// four cells, -1 gives the shared buffer, 3 the last cell and 4 null.
IVertexBuffer** zePrimitiveMeshDataPlatform::BufferSlot(std::int32_t cell) {
    if (cell < 0) return &m_VertexBuffer;
    if (static_cast<std::size_t>(cell) >= m_CellBuffers.size()) return nullptr;
    return &m_CellBuffers[static_cast<std::size_t>(cell)];
}

IVertexBuffer* zePrimitiveMeshDataPlatform::GetVertexBuffer(std::int32_t cell) const {
    if (cell < 0) return m_VertexBuffer;
    return static_cast<std::size_t>(cell) < m_CellBuffers.size() ? m_CellBuffers[static_cast<std::size_t>(cell)]
                                                                  : nullptr;
}

IIndexBuffer* zePrimitiveMeshDataPlatform::GetIndexBuffer(std::int32_t level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= m_LevelBuffers.size()) return nullptr;
    return m_LevelBuffers[static_cast<std::size_t>(level)];
}

int zePrimitiveMeshDataPlatform::BuildBuffers(std::int32_t flag) {
    // Without a device the parts are still centred, so their boxes and centres hold.
    if (!CurrentDevice()) ShowEngineError(Material::kNoDeviceText);
    FillPrimitiveBuffers(*this, flag);
    // A rebuild keeps the declarations, as the vertex layout is fixed and does not depend on the
    // geometry.
    if ((flag & kPrimitiveRebuild) == 0)
        if (IDevice* device = CurrentDevice()) {
            // Released first, because creation overwrites the pointers and the old references
            // would be lost.
            ReleaseObject(m_Declaration);
            ReleaseObject(m_ColourDeclaration);
            device->CreateVertexDeclaration(kDeclaration, &m_Declaration);
            device->CreateVertexDeclaration(kColourDeclaration, &m_ColourDeclaration);
        }
    return 1;
}

// Every level gets a slot, null at first, so slot numbers match level numbers even where a buffer
// is empty or cannot be made. Two copies of a 100-triangle level need 600 indices, 1200 bytes.
int zePrimitiveMeshDataPlatform::CreateIndexBuffers(std::int32_t copies) {
    IDevice* device = CurrentDevice();
    for (IIndexBuffer*& buffer : m_LevelBuffers) ReleaseObject(buffer);
    m_LevelBuffers.assign(Levels().size(), nullptr);
    if (!device) return 1;
    for (std::size_t level = 0; level < Levels().size(); ++level) {
        const std::int64_t count = static_cast<std::int64_t>(copies) * Levels()[level]->triangleCount * 3;
        // The count is computed in 64 bits, so a huge product is caught here instead of wrapping
        // to a small size.
        if (count <= 0 || count * 2 > 0x7FFFFFFF) continue;
        IIndexBuffer* buffer = nullptr;
        if (FAILED(device->CreateIndexBuffer(static_cast<std::uint32_t>(count * 2), D3DUSAGE_WRITEONLY,
                                             D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer)))
            continue;
        m_LevelBuffers[level] = buffer;
        void* memory = nullptr;
        if (FAILED(buffer->Lock(0, 0, &memory, 0)) || !memory) continue;
        WritePrimitiveIndices(*this, copies, static_cast<std::int32_t>(level), static_cast<std::uint16_t*>(memory));
        buffer->Unlock();
    }
    return 1;
}

// Replaces the buffer of the cell and returns it locked. The old one goes before the size check,
// so after a bad size the slot is null rather than stale.
zeMeshVertex* zePrimitiveMeshDataPlatform::CreateVertexBuffer(std::int32_t copies, std::int32_t cell) {
    IDevice* device = CurrentDevice();
    IVertexBuffer** slot = BufferSlot(cell);
    if (!device || !slot) return nullptr;
    ReleaseObject(*slot);
    const std::int64_t bytes = static_cast<std::int64_t>(copies) * GetTotalVertices() *
                               static_cast<std::int64_t>(sizeof(zeMeshVertex));
    if (bytes <= 0 || bytes > 0x7FFFFFFF) return nullptr;
    if (FAILED(device->CreateVertexBuffer(static_cast<std::uint32_t>(bytes), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                          slot)))
        return nullptr;
    return LockVertexBuffer(cell);
}

zeMeshVertex* zePrimitiveMeshDataPlatform::LockVertexBuffer(std::int32_t cell) {
    IVertexBuffer** slot = BufferSlot(cell);
    if (!slot || !*slot) return nullptr;
    void* memory = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    if (FAILED((*slot)->Lock(0, 0, &memory, 0))) return nullptr;
    return static_cast<zeMeshVertex*>(memory);
}

int zePrimitiveMeshDataPlatform::UnlockVertexBuffer(std::int32_t cell) {
    if (IVertexBuffer** slot = BufferSlot(cell); slot && *slot) (*slot)->Unlock();
    return 1;
}

int zePrimitiveMeshDataPlatform::SetLOD(std::int32_t level) {
    IDevice* device = FrameDevice();
    if (!device) return 1;
    // A level out of range gives null here, which unbinds the index buffer.
    device->SetIndices(GetIndexBuffer(level));
    return 1;
}

int zePrimitiveMeshDataPlatform::SetCellStream(std::int32_t cell) {
    IDevice* device = FrameDevice();
    if (!device) return 1;
    device->SetStreamSource(0, GetVertexBuffer(cell), 0, sizeof(zeMeshVertex));
    return 1;
}

int zePrimitiveMeshDataPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    // One handler serves both passes, so each pass uploads the matrices of whichever camera is
    // current when its event arrives.
    const zeDelegate handler = zeDelegate::Make<&zePrimitiveMeshDataPlatform::SetPassConstants>(this);
    manager->RegisterEvent(ZE_EVENT_RENDER, handler, this, 0, -1.0f, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, handler, this, 0, -1.0f, 0.0f, -1, true);
    return 1;
}

void zePrimitiveMeshDataPlatform::SetPassConstants(std::uint32_t) {
    IDevice* device = FrameDevice();
    if (!device) return;
    device->SetVertexDeclaration(m_Declaration);
    device->SetStreamSource(0, m_VertexBuffer, 0, sizeof(zeMeshVertex));
    // Clears the colour stream, so nothing bound by an earlier draw stays attached.
    device->SetStreamSource(1, nullptr, 0, 0);
    // Without a current camera, registers 6 and 8 to 15 keep their former values; the others are
    // still set.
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
    const Mat4 shadow = Transposed(*states->GetShadowMatrix());
    device->SetVertexShaderConstantF(96, &shadow.m[0][0], 4);
    const float c124[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->SetVertexShaderConstantF(124, c124, 1);
    // One register is four floats, so the read starts at x and runs over the three floats behind
    // it.
    device->SetPixelShaderConstantF(0, &states->GetAmbientColour()->x, 1);
    device->SetPixelShaderConstantF(1, &states->GetLightColour()->x, 1);
    device->SetPixelShaderConstantF(2, &states->GetFogColour()->x, 1);
    const float c3[4] = {0.5f, 0.25f, 5.0f, 0.0f};
    device->SetPixelShaderConstantF(3, c3, 1);
    // Only a switch value of exactly 1 turns on; 0 and 2 both give 0.0.
    const float c4[4] = {states->GetShaderSwitchA() == 1 ? 1.0f : 0.0f, states->GetShaderSwitchB() == 1 ? 1.0f : 0.0f,
                         0.0f, 0.0f};
    device->SetPixelShaderConstantF(4, c4, 1);
}

int zePrimitiveMeshDataPlatform::ReleaseDeviceObjects() {
    ReleaseObject(m_Declaration);
    ReleaseObject(m_ColourDeclaration);
    for (IVertexBuffer*& buffer : m_CellBuffers) ReleaseObject(buffer);
    m_CellBuffers.clear();
    for (IIndexBuffer*& buffer : m_LevelBuffers) ReleaseObject(buffer);
    m_LevelBuffers.clear();
    ReleaseObject(m_VertexBuffer);
    return 1;
}

}  // namespace Zelta::Mesh
