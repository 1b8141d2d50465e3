/*
 * Creates, fills, binds and releases the device objects of a loft mesh: two vertex declarations,
 * one vertex buffer for all copies and one index buffer per level. The base class supplies the
 * vertices and indices; the code here gives it locked buffer memory to write to.
 * CreateVertexBuffer hands back locked memory, so UnlockVertexBuffer has to follow before drawing.
 * For a frame, BindForDrawing sets the declaration, streams and shader constants, and SelectLOD
 * sets the index buffer of the wanted level. Without a device the calls bind or create nothing,
 * and those that return a status still return 1.
 */
#include "engine/mesh/LoftMeshDataPlatform.h"

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialDevice.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/mesh/DescLoftMeshData.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/VertexBuffer.h"
#include "sys/gfx/VertexDeclaration.h"

namespace Zelta::Mesh {

namespace {

using namespace sys::gfx;

// Nulls the pointer after the release, so releasing the same member again does nothing.
template <typename T>
void ReleaseObject(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Offsets must match zeMeshVertex, whose size is the stride of stream 0: position takes bytes 0 to
// 15, normal 16 to 27, texture coordinates 28 to 35, tangent 36 to 47 and binormal 48 to 59.
constexpr VertexElement kDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, kDeclEnd};
// The same stream 0 layout plus a four-float colour read from stream 1, so colours can sit in a
// separate buffer without changing the vertex.
constexpr VertexElement kColourDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
    kDeclEnd};

Mat4 Transposed(const Mat4& m) {
    Mat4 out;
    sys::math::MatrixTranspose(&out, m);
    return out;
}

// Null when there is no platform or it has no device; callers must check.
IDevice* CurrentDevice() {
    IZeltaPlatform* platform = GetZeltaPlatform();
    return platform ? platform->GetDevice() : nullptr;
}

}  // namespace

// A descriptor of another type reaches the base as null through the dynamic_cast. The build starts
// in this constructor because virtual calls made during the base's constructor would not reach
// overrides of this class.
zeLoftMeshDataPlatform::zeLoftMeshDataPlatform(const zeIParameters* descriptor)
    : zeLoftMeshData(dynamic_cast<const zeDescLoftMeshData*>(descriptor)) {
    if (!IsConstructed()) return;
    BuildLoftMesh(0, -1);
}

zeLoftMeshDataPlatform::~zeLoftMeshDataPlatform() { ReleaseDeviceObjects(); }

// For the calls made while drawing: the error is shown through m_NoDevice, which is cleared once a
// device is there again.
IDevice* zeLoftMeshDataPlatform::FrameDevice() {
    IDevice* device = CurrentDevice();
    if (!device)
        m_NoDevice.Show(Material::kNoDeviceText, kEngineErrorCaption);
    else
        m_NoDevice.Clear();
    return device;
}

// Null for a level out of range and also for one that CreateIndexBuffers left without a buffer.
IIndexBuffer* zeLoftMeshDataPlatform::GetIndexBuffer(std::int32_t level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= m_LevelBuffers.size()) return nullptr;
    return m_LevelBuffers[static_cast<std::size_t>(level)];
}

int zeLoftMeshDataPlatform::FillVertexBuffers(std::int32_t flags) {
    // Without a device the boxes still hold.
    if (!CurrentDevice()) ShowEngineError(Material::kNoDeviceText);
    FillLoftVertices(flags);
    // Only a fill with flags 0 remakes the declarations; other fills keep the existing ones. The
    // old ones are released first, since the create calls overwrite the pointers and the
    // references would be lost.
    if (flags == 0)
        if (IDevice* device = CurrentDevice()) {
            ReleaseObject(m_Declaration);
            ReleaseObject(m_ColourDeclaration);
            device->CreateVertexDeclaration(kDeclaration, &m_Declaration);
            device->CreateVertexDeclaration(kColourDeclaration, &m_ColourDeclaration);
        }
    return 1;
}

int zeLoftMeshDataPlatform::CreateIndexBuffers(std::int32_t copies) {
    IDevice* device = CurrentDevice();
    for (IIndexBuffer*& buffer : m_LevelBuffers) ReleaseObject(buffer);
    // Sized before the device check, so without a device each level still has an entry, a null
    // one.
    m_LevelBuffers.assign(Levels().size(), nullptr);
    if (!device) return 1;
    for (std::size_t level = 0; level < Levels().size(); ++level) {
        // Computed in 64 bits so large products do not overflow. For example, 30 copies of 500
        // triangles give 45000 indices, or 90000 bytes at two bytes each.
        const std::int64_t count = static_cast<std::int64_t>(copies) * Levels()[level].triangleCount * 3;
        if (count <= 0 || count * 2 > 0x7FFFFFFF) continue;
        IIndexBuffer* buffer = nullptr;
        if (FAILED(device->CreateIndexBuffer(static_cast<std::uint32_t>(count * 2), D3DUSAGE_WRITEONLY,
                                             D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer)))
            continue;
        // Stored before the lock, so the buffer is still released later if locking fails.
        m_LevelBuffers[level] = buffer;
        void* memory = nullptr;
        if (FAILED(buffer->Lock(0, 0, &memory, 0)) || !memory) continue;
        WriteLoftIndices(copies, static_cast<std::int32_t>(level), static_cast<std::uint16_t*>(memory));
        buffer->Unlock();
    }
    return 1;
}

// There is one buffer for the whole mesh, named by cell -1; other cells get null. On success the
// memory is locked and must be given back through UnlockVertexBuffer.
zeMeshVertex* zeLoftMeshDataPlatform::CreateVertexBuffer(std::int32_t copies, std::int32_t cell) {
    IDevice* device = CurrentDevice();
    if (!device || cell != -1) return nullptr;
    // The old buffer goes before the size check, so a size of zero or above the limit leaves the
    // mesh with no vertex buffer.
    ReleaseObject(m_VertexBuffer);
    const std::int64_t bytes = static_cast<std::int64_t>(copies) * GetTotalVertices() *
                               static_cast<std::int64_t>(sizeof(zeMeshVertex));
    if (bytes <= 0 || bytes > 0x7FFFFFFF) return nullptr;
    if (FAILED(device->CreateVertexBuffer(static_cast<std::uint32_t>(bytes), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                          &m_VertexBuffer)))
        return nullptr;
    return LockVertexBuffer(cell);
}

zeMeshVertex* zeLoftMeshDataPlatform::LockVertexBuffer(std::int32_t cell) {
    if (cell != -1 || !m_VertexBuffer) return nullptr;
    void* memory = nullptr;
    // Offset 0 and size 0 lock the entire buffer. It was created write-only, so callers must write
    // to this memory and not read from it.
    if (FAILED(m_VertexBuffer->Lock(0, 0, &memory, 0))) return nullptr;
    return static_cast<zeMeshVertex*>(memory);
}

int zeLoftMeshDataPlatform::UnlockVertexBuffer(std::int32_t cell) {
    if (cell == -1 && m_VertexBuffer) m_VertexBuffer->Unlock();
    return 1;
}

int zeLoftMeshDataPlatform::SelectLOD(std::int32_t level) {
    IDevice* device = FrameDevice();
    if (!device) return 1;
    // A level without a buffer passes null, which unbinds the indices of the previous mesh.
    device->SetIndices(GetIndexBuffer(level));
    return 1;
}

// The cell is ignored, as all copies share the one vertex buffer.
int zeLoftMeshDataPlatform::SetCellStream(std::int32_t) {
    IDevice* device = FrameDevice();
    if (!device) return 1;
    device->SetStreamSource(0, m_VertexBuffer, 0, sizeof(zeMeshVertex));
    return 1;
}

// One handler serves both the drawing and the shadow map event, so both passes get the same
// streams and constants.
int zeLoftMeshDataPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    const zeDelegate handler = zeDelegate::Make<&zeLoftMeshDataPlatform::BindForDrawing>(this);
    manager->RegisterEvent(ZE_EVENT_RENDER, handler, this, 0, -1.0f, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, handler, this, 0, -1.0f, 0.0f, -1, true);
    return 1;
}

void zeLoftMeshDataPlatform::BindForDrawing(std::uint32_t) {
    IDevice* device = FrameDevice();
    if (!device) return;
    device->SetVertexDeclaration(m_Declaration);
    device->SetStreamSource(0, m_VertexBuffer, 0, sizeof(zeMeshVertex));
    // Empties stream 1, so a colour buffer bound by an earlier mesh does not stay attached.
    device->SetStreamSource(1, nullptr, 0, 0);
    // Without a current camera, registers c6 and c8 to c15 keep whatever was set before.
    if (zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera()) {
        const Mat4 view = *camera->GetViewMatrix();
        Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, *camera->GetProjectionMatrix());
        // Transposed so that each register holds one matrix column: c8 to c11 take view times
        // projection, c12 to c15 the view alone.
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
    // Each colour is read as four consecutive floats starting at x, so its type must keep four
    // floats in a row.
    device->SetPixelShaderConstantF(0, &states->GetAmbientColour()->x, 1);
    device->SetPixelShaderConstantF(1, &states->GetLightColour()->x, 1);
    device->SetPixelShaderConstantF(2, &states->GetFogColour()->x, 1);
    const float c3[4] = {0.5f, 0.25f, 5.0f, 0.0f};
    device->SetPixelShaderConstantF(3, c3, 1);
    // The last component of c4 is 1 only when this is the object map pass and GetIntValue is not
    // zero; a switch counts as on only when it equals 1.
    const bool objectMapPass = GetZelta()->IsObjectMapPass() != 0;
    const float c4[4] = {states->GetShaderSwitchA() == 1 ? 1.0f : 0.0f, states->GetShaderSwitchB() == 1 ? 1.0f : 0.0f,
                         1.0f, objectMapPass && GetIntValue() ? 1.0f : 0.0f};
    device->SetPixelShaderConstantF(4, c4, 1);
    // Constant registers belong to the device, not to a shader, so the values set above survive
    // this change of pixel shader.
    if (objectMapPass)
        if (zeIShader* shader = GetMaterialManager()->GetObjectMapPixelShader()) shader->Apply(0);
}

// Can be called repeatedly, as pointers are nulled and the level list is emptied. Afterwards the
// buffer getters and locks give null until the buffers are created again.
int zeLoftMeshDataPlatform::ReleaseDeviceObjects() {
    ReleaseObject(m_Declaration);
    ReleaseObject(m_ColourDeclaration);
    for (IIndexBuffer*& buffer : m_LevelBuffers) ReleaseObject(buffer);
    m_LevelBuffers.clear();
    ReleaseObject(m_VertexBuffer);
    return 1;
}

}  // namespace Zelta::Mesh
