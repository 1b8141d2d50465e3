/*
 * Implements the buffer operations through which the loft's vertex and index fill reaches the
 * device, and binds the results for drawing. Construction runs the whole build: cell slots first
 * in scatter mode, then the sweep, which comes back into the create, lock and unlock methods here.
 * A cell number selects the target throughout, with -1 for the main buffer. At draw time
 * BindForDrawing sets up the pass from an event, while SelectLOD and SetCellStream pick the index
 * list and the vertex buffer. Without a device the methods do no device work, and most of them
 * still return 1.
 */
#include "engine/mesh/loft/LoftMeshDataPlatform.h"

#include <new>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Delegate.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/mesh/loft/DescLoftMeshData.h"
#include "engine/mesh/MeshBuffers.h"
#include "engine/mesh/MeshPassConstants.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/Object.h"
#include "sys/gfx/VertexBuffer.h"
#include "sys/gfx/VertexDeclaration.h"

namespace Zelta::Mesh {

using namespace sys::gfx;

zeLoftMeshDataPlatform::zeLoftMeshDataPlatform(const zeIParameters* descriptor)
    : zeLoftMeshData(dynamic_cast<const zeDescLoftMeshData*>(descriptor)) {
    if (!IsConstructed()) return;
    // The cell slots must exist before the build, because CreateVertexBuffer gives up on a cell
    // that has no slot.
    if (IsScatter() && !AllocateCells()) ShowEngineErrorAt(__FILE__, __LINE__);
    // Started here and not in the base constructor, since the build needs the buffer overrides and
    // virtual calls made during base construction would not reach them.
    BuildLoftMesh(0, -1);
}

zeLoftMeshDataPlatform::~zeLoftMeshDataPlatform() { ReleaseDeviceObjects(); }

// Returns the address of the stored pointer, so that CreateVertexBuffer can release and replace
// the buffer in place. Callers must check for null before they dereference it.
IVertexBuffer** zeLoftMeshDataPlatform::BufferSlot(std::int32_t cell) {
    return MeshBuffers::CellSlot(m_VertexBuffer, m_CellBuffers, cell);
}

IVertexBuffer* zeLoftMeshDataPlatform::GetCellVertexBuffer(std::int32_t cell) const {
    return MeshBuffers::CellBuffer(m_VertexBuffer, m_CellBuffers, cell);
}

int zeLoftMeshDataPlatform::AllocateCells() {
    try {
        AllocateGridArrays(BoundingBox{});
        // One slot per grid cell, so a cell index is good for both lists. The assignment
        // overwrites old pointers without releasing them, so call this only while no cell buffers
        // exist.
        m_CellBuffers.assign(m_GridCells.size(), nullptr);
    } catch (const std::bad_alloc&) {
        // Either list may have failed to grow; emptying both keeps their sizes equal.
        m_GridCells.clear();
        m_CellBuffers.clear();
        return 0;
    }
    return 1;
}

IIndexBuffer* zeLoftMeshDataPlatform::GetIndexBuffer(std::int32_t level) const {
    // A level out of range gives null here, unlike GetPartLODIndices, which falls back to the last
    // level.
    if (level < 0 || static_cast<std::size_t>(level) >= m_LevelBuffers.size()) return nullptr;
    return m_LevelBuffers[static_cast<std::size_t>(level)];
}

int zeLoftMeshDataPlatform::FillVertexBuffers(std::int32_t flags) {
    // Without a device the boxes still hold.
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    FillLoftVertices(flags);
    // Declarations describe the vertex layout, not its contents, so a rewrite with other flags
    // keeps those of the first build.
    if (flags == 0 && device) CreateMeshDeclarations(*device, m_Declaration, m_ColourDeclaration);
    return 1;
}

int zeLoftMeshDataPlatform::CreateIndexBuffers(std::int32_t copies) {
    // This count covers one copy of the strands; the number of copies is passed separately. With
    // 30 copies and 100 triangles, the writer fills 30 x 100 x 3 = 9000 indices.
    const auto trianglesOf = [this](std::size_t level) { return Levels()[level].triangleCount; };
    const auto write = [this, copies](std::int32_t level, std::uint16_t* indices) {
        WriteLoftIndices(copies, level, indices);
    };
    // Called from FillVertexBuffers, which reports a missing device.
    MeshBuffers::RemakeLevelIndexBuffers(FrameDevice(NoDeviceReport::Silent), m_LevelBuffers, Levels().size(), copies,
                                         trianglesOf, write);
    return 1;
}

zeMeshVertex* zeLoftMeshDataPlatform::CreateVertexBuffer(std::int32_t copies, std::int32_t cell) {
    IDevice* device = FrameDevice(NoDeviceReport::Silent);  // FillVertexBuffers reports its absence
    IVertexBuffer** slot = BufferSlot(cell);
    if (!device || !slot) return nullptr;
    SafeRelease(*slot);
    // The first cast makes the whole product 64-bit. 100,000 copies of 50,000 vertices are
    // 5,000,000,000 vertices, which would overflow 32 bits even before the vertex size is applied.
    const std::int64_t bytes =
        static_cast<std::int64_t>(copies) * GetTotalVertices() * static_cast<std::int64_t>(sizeof(zeMeshVertex));
    // An empty mesh ends here too. The previous buffer has been released by now, so a failure does
    // not bring the old geometry back.
    if (bytes <= 0 || bytes > 0x7FFFFFFF) return nullptr;
    // The vertex format code is 0 because the layout comes from the declaration. Direct3D restores
    // managed buffers itself after a device reset, so they need no refill.
    if (FAILED(device->CreateVertexBuffer(static_cast<std::uint32_t>(bytes), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                          slot)))
        return nullptr;
    // The new buffer is handed back locked; the caller must pair this with UnlockVertexBuffer for
    // the same cell.
    return LockVertexBuffer(cell);
}

zeMeshVertex* zeLoftMeshDataPlatform::LockVertexBuffer(std::int32_t cell) {
    IVertexBuffer** slot = BufferSlot(cell);
    if (!slot || !*slot) return nullptr;
    void* memory = nullptr;
    // Offset 0 and size 0 lock the entire buffer.
    if (FAILED((*slot)->Lock(0, 0, &memory, 0))) return nullptr;
    return static_cast<zeMeshVertex*>(memory);
}

int zeLoftMeshDataPlatform::UnlockVertexBuffer(std::int32_t cell) {
    if (IVertexBuffer** slot = BufferSlot(cell); slot && *slot) (*slot)->Unlock();
    return 1;
}

int zeLoftMeshDataPlatform::SelectLOD(std::int32_t level) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    // For a level without a buffer this passes null, which unbinds the indices instead of leaving
    // another level's bound.
    device->SetIndices(GetIndexBuffer(level));
    return 1;
}

int zeLoftMeshDataPlatform::SetCellStream(std::int32_t cell) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    // Replaces stream 0, so in scatter mode it has to follow BindForDrawing, which works with the
    // main buffer.
    device->SetStreamSource(0, GetCellVertexBuffer(cell), 0, sizeof(zeMeshVertex));
    return 1;
}

int zeLoftMeshDataPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    const zeDelegate handler = zeDelegate::Make<&zeLoftMeshDataPlatform::BindForDrawing>(this);
    manager->RegisterEvent(ZE_EVENT_RENDER, handler, this, 0, -1.0f, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, handler, this, 0, -1.0f, 0.0f, -1, true);
    return 1;
}

void zeLoftMeshDataPlatform::BindForDrawing(std::uint32_t) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return;
    const bool objectMapPass = GetZelta()->IsObjectMapPass() != 0;
    // The last argument is 1 only when this is the object map pass and the mesh data's integer
    // value is nonzero; otherwise it is 0.
    SetMeshPassConstants(*device, m_Declaration, m_VertexBuffer, 1.0f, objectMapPass && GetIntValue() ? 1.0f : 0.0f);
    if (objectMapPass)
        if (zeIShader* shader = GetMaterialManager()->GetObjectMapPixelShader()) shader->Apply(0);
}

int zeLoftMeshDataPlatform::ReleaseDeviceObjects() {
    SafeRelease(m_Declaration);
    SafeRelease(m_ColourDeclaration);
    for (IVertexBuffer*& buffer : m_CellBuffers) SafeRelease(buffer);
    // Clearing the list removes the slots as well as the buffers, so cell buffers cannot be
    // created again until AllocateCells has run.
    m_CellBuffers.clear();
    for (IIndexBuffer*& buffer : m_LevelBuffers) SafeRelease(buffer);
    m_LevelBuffers.clear();
    SafeRelease(m_VertexBuffer);
    return 1;
}

}  // namespace Zelta::Mesh
