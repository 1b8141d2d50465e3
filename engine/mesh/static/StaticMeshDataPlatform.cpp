/*
 * Holds the Direct3D 9 side of one static mesh level: its vertex declarations, index buffer, and
 * either the single vertex buffer or one per grid cell. A load releases what was there, has the
 * base class read the parts and build the geometry, and supplies the locked buffer memory that the
 * build fills. The declarations come last because their layout depends on the vertex form the
 * build asked for. For drawing, Prepare binds the level and its shader constants, and
 * SetGridStream then switches to a cell's buffer.
 */
#include "engine/mesh/static/StaticMeshDataPlatform.h"

#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/mesh/MeshBuffers.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/mesh/MeshPassConstants.h"
#include "engine/project/GameTheme.h"
#include "engine/project/MeshDesc.h"
#include "sys/gfx/Object.h"

namespace Zelta::Mesh {
namespace {

using namespace sys::gfx;

// Offsets must match zeMeshVertex byte for byte: 16 + 12 + 8 + 12 + 12 = 60.
constexpr VertexElement kDeclaration60[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},  {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, kDeclEnd};
// The texture coordinate grows to four floats to carry two UV pairs, which moves tangent and
// binormal up by 8 bytes and makes the vertex 68 bytes.
constexpr VertexElement kDeclaration68[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},  {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 44, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 56, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, kDeclEnd};
// The 60-byte form with a colour per copy from stream 1.
constexpr VertexElement kDeclarationB[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                           {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                           {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                           {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                           {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                           {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
                                           kDeclEnd};

}  // namespace

zeStaticMeshDataPlatform::zeStaticMeshDataPlatform(const zeIParameters* descriptor) : zeStaticMeshData(descriptor) {
    // The cell slots must exist before the load, which looks them up by cell index.
    m_CellBuffers.assign(m_GridCells.size(), nullptr);
    // Loading starts here and not in the base constructor, where LoadMeshParts and the device
    // functions are still pure virtual.
    if (IsConstructed()) Rebuild();
}

// The release has to happen at this level, since ReleaseParts is pure virtual once the base
// destructor runs.
zeStaticMeshDataPlatform::~zeStaticMeshDataPlatform() {
    ReleaseParts();
    Dispatch(ZE_EVENT_SHUTDOWN);
}

// Returns 1 on success, 0 without a device or when the build fails, and otherwise the code of
// LoadPartGeometry. Without a device it leaves before releasing, so an earlier load stays in
// place.
int zeStaticMeshDataPlatform::LoadMeshParts() {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    // A second load starts from nothing: totals and buffers of the last one would pile up.
    ReleaseParts();
    const int loaded = LoadPartGeometry();
    if (loaded != 1 || !BuildStaticMeshData()) {
        // The level stays empty and draws nothing; the mesh's other levels and instances still draw.
        ReleaseParts();
        m_Box = MeshBuild::EmptyBox();
        return loaded != 1 ? loaded : 0;
    }
    SafeRelease(m_DeclarationA);
    SafeRelease(m_DeclarationB);
    // Must follow the build: LockNewVertexBuffer sets m_TwoTexCoords while the buffers are being
    // created.
    device->CreateVertexDeclaration(m_TwoTexCoords ? kDeclaration68 : kDeclaration60, &m_DeclarationA);
    device->CreateVertexDeclaration(kDeclarationB, &m_DeclarationB);
    return 1;
}

// Runs before a load, after a failed one and at destruction, so it must accept an empty or
// half-built level. The cell vector keeps its size, leaving the slots ready for the next load.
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

// Null means no device, no slot for the cell, or a failed create or lock. A buffer whose lock
// failed stays in its slot until the next release.
void* zeStaticMeshDataPlatform::LockNewVertexBuffer(std::size_t bytes, std::int32_t cell, bool twoTexCoords) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    IVertexBuffer** slot = BufferSlot(cell);
    if (!device || !slot) return nullptr;
    SafeRelease(*slot);
    // Managed buffers survive a device reset, so they need no rebuilding then. The FVF is 0
    // because the layout comes from the vertex declaration.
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

// Replaces stream 0 only; declaration and indices remain those of Prepare, which must therefore
// run first, as it binds stream 0 itself.
int zeStaticMeshDataPlatform::SetGridStream(std::int32_t cell) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    device->SetStreamSource(0, GetVertexBuffer(cell), 0, sizeof(zeMeshVertex));
    return 1;
}

int zeStaticMeshDataPlatform::Prepare(std::int32_t) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    // The stride has to agree with the declaration chosen at load: 68 bytes with two UV pairs,
    // otherwise 60.
    BindMeshStream(*device, m_DeclarationA, m_VertexBuffer,
                   m_TwoTexCoords ? sizeof(zeMeshVertex2UV) : sizeof(zeMeshVertex));
    device->SetIndices(m_IndexBuffer);

    const bool objectMapPass = GetZelta()->IsObjectMapPass() != 0;
    // The mark reaches the shaders only during the object map pass; in other passes a marked level
    // also sends 0.
    const float markValue = objectMapPass && m_Mark ? 1.0f : 0.0f;
    SetMeshPassConstants(*device, kRegShadowMatrix, 1.0f, markValue);
    if (objectMapPass)
        if (zeIShader* shader = GetMaterialManager()->GetObjectMapPixelShader()) shader->Apply(0);
    const float c20[4] = {16.0f, 32.0f, 128.0f, 0.0f};
    device->SetVertexShaderConstantF(kRegMeshFactors, c20, 1);

    if (const MaterialDescriptionRecord* pass = m_MeshDesc ? m_MeshDesc->FirstPass() : nullptr) {
        // Uploads three registers, twelve floats, starting at the first colour, so the colours
        // must lie contiguously in memory.
        if (pass->m_Kind == 26) device->SetPixelShaderConstantF(kRegMaterialColour, &pass->m_Colours[0].x, 3);
        if (pass->m_Kind == 14) {
            // The tint is 0.9, 0.7, 0.5 with the kids theme and 0.9, 0.3, 0.1 without; the fourth
            // component carries the mark value.
            const float tint[4] = {0.9f, g_KidsTheme ? 0.7f : 0.3f, g_KidsTheme ? 0.5f : 0.1f, markValue};
            device->SetPixelShaderConstantF(kRegOptions, tint, 1);
        }
    }
    return 1;
}

}  // namespace Zelta::Mesh
