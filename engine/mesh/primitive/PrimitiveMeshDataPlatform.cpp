/*
 * Creates, fills, binds and releases the Direct3D objects behind a primitive's geometry. The
 * constructor sizes the cell slots and starts the build, which comes back through BuildBuffers,
 * CreateIndexBuffers and the create, lock and unlock methods for vertices. At render time
 * SetPassConstants sets up the pass, then SetCellStream and SetLOD choose the stream and the
 * indices. Without a device these methods do nothing harmful and still return 1, so that result is
 * no proof of success.
 */
#include "engine/mesh/primitive/PrimitiveMeshDataPlatform.h"

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/primitive/DescPrimitiveMeshData.h"
#include "engine/mesh/MeshBuffers.h"
#include "engine/mesh/MeshPartLoad.h"
#include "engine/mesh/MeshPassConstants.h"
#include "engine/mesh/primitive/PrimitiveGeometry.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/Object.h"
#include "sys/gfx/VertexBuffer.h"
#include "sys/gfx/VertexDeclaration.h"

namespace Zelta::Mesh {

using namespace sys::gfx;

zePrimitiveMeshDataPlatform::zePrimitiveMeshDataPlatform(const zeIParameters* descriptor)
    : zePrimitiveMeshData(dynamic_cast<const zeDescPrimitiveMeshData*>(descriptor)) {
    // A base that failed to construct gets no cell slots and no buffers.
    if (!IsConstructed()) return;
    // The slots must exist before Build runs, since BufferSlot looks a cell up in this vector.
    // Build is started from this body because virtual calls made in the base constructor would not
    // reach this class's overrides.
    m_CellBuffers.assign(GridCells().size(), nullptr);
    Build(0);
}

zePrimitiveMeshDataPlatform::~zePrimitiveMeshDataPlatform() { ReleaseDeviceObjects(); }

// Gives the address of the stored pointer, so a caller can release the old buffer and have the
// device write the new one in place. Callers must test the slot itself as well as the buffer in
// it.
IVertexBuffer** zePrimitiveMeshDataPlatform::BufferSlot(std::int32_t cell) {
    return MeshBuffers::CellSlot(m_VertexBuffer, m_CellBuffers, cell);
}

IVertexBuffer* zePrimitiveMeshDataPlatform::GetVertexBuffer(std::int32_t cell) const {
    return MeshBuffers::CellBuffer(m_VertexBuffer, m_CellBuffers, cell);
}

IIndexBuffer* zePrimitiveMeshDataPlatform::GetIndexBuffer(std::int32_t level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= m_LevelBuffers.size()) return nullptr;
    return m_LevelBuffers[static_cast<std::size_t>(level)];
}

int zePrimitiveMeshDataPlatform::BuildBuffers(std::int32_t flag) {
    // Without a device the parts are still centred, so their boxes and centres hold.
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    FillPrimitiveBuffers(*this, flag);
    // A rebuild refills buffers but keeps the declarations made by the first build.
    if ((flag & kPrimitiveRebuild) == 0 && device) CreateMeshDeclarations(*device, m_Declaration, m_ColourDeclaration);
    return 1;
}

int zePrimitiveMeshDataPlatform::CreateIndexBuffers(std::int32_t copies) {
    const auto trianglesOf = [this](std::size_t level) { return Levels()[level]->triangleCount; };
    const auto write = [this, copies](std::int32_t level, std::uint16_t* indices) {
        WritePrimitiveIndices(*this, copies, level, indices);
    };
    // Called from BuildBuffers, which reports a missing device.
    MeshBuffers::RemakeLevelIndexBuffers(FrameDevice(NoDeviceReport::Silent), m_LevelBuffers, Levels().size(), copies,
                                         trianglesOf, write);
    return 1;
}

// Returns the new buffer already locked for writing, so a caller that gets a non-null pointer must
// finish with UnlockVertexBuffer for the same cell. The cell's former buffer is released before
// the size is checked and is gone even when null comes back.
zeMeshVertex* zePrimitiveMeshDataPlatform::CreateVertexBuffer(std::int32_t copies, std::int32_t cell) {
    IDevice* device = FrameDevice(NoDeviceReport::Silent);  // BuildBuffers reports its absence
    IVertexBuffer** slot = BufferSlot(cell);
    if (!device || !slot) return nullptr;
    SafeRelease(*slot);
    // The first factor is widened so that the product is formed in 64 bits: 70,000 copies of
    // 40,000 vertices is 2.8 billion, past the 32-bit signed range before the vertex size is
    // applied.
    const std::int64_t bytes =
        static_cast<std::int64_t>(copies) * GetTotalVertices() * static_cast<std::int64_t>(sizeof(zeMeshVertex));
    if (bytes <= 0 || bytes > 0x7FFFFFFF) return nullptr;
    // Direct3D keeps a system-memory copy of a managed buffer, so it survives a device reset
    // without being filled again.
    if (FAILED(device->CreateVertexBuffer(static_cast<std::uint32_t>(bytes), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                          slot)))
        return nullptr;
    return LockVertexBuffer(cell);
}

zeMeshVertex* zePrimitiveMeshDataPlatform::LockVertexBuffer(std::int32_t cell) {
    IVertexBuffer** slot = BufferSlot(cell);
    if (!slot || !*slot) return nullptr;
    void* memory = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    if (FAILED((*slot)->Lock(0, 0, &memory, 0))) return nullptr;
    return static_cast<zeMeshVertex*>(memory);
}

int zePrimitiveMeshDataPlatform::UnlockVertexBuffer(std::int32_t cell) {
    if (IVertexBuffer** slot = BufferSlot(cell); slot && *slot) (*slot)->Unlock();
    return 1;
}

int zePrimitiveMeshDataPlatform::SetLOD(std::int32_t level) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    // A level out of range yields null here, which unbinds the indices.
    device->SetIndices(GetIndexBuffer(level));
    return 1;
}

int zePrimitiveMeshDataPlatform::SetCellStream(std::int32_t cell) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    device->SetStreamSource(0, GetVertexBuffer(cell), 0, sizeof(zeMeshVertex));
    return 1;
}

int zePrimitiveMeshDataPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    // One handler serves both passes, so the shadow map is drawn with the same declaration and
    // stream setup as the normal pass.
    const zeDelegate handler = zeDelegate::Make<&zePrimitiveMeshDataPlatform::SetPassConstants>(this);
    manager->RegisterEvent(ZE_EVENT_RENDER, handler, this, 0, -1.0f, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, handler, this, 0, -1.0f, 0.0f, -1, true);
    return 1;
}

// Hands over the shared vertex buffer; a cell's own buffer is bound separately by SetCellStream.
void zePrimitiveMeshDataPlatform::SetPassConstants(std::uint32_t) {
    if (IDevice* device = FrameDevice(m_NoDevice))
        SetMeshPassConstants(*device, m_Declaration, m_VertexBuffer, 0.0f, 0.0f);
}

int zePrimitiveMeshDataPlatform::ReleaseDeviceObjects() {
    SafeRelease(m_Declaration);
    SafeRelease(m_ColourDeclaration);
    // The loops take references so that SafeRelease works on the stored pointers and not on copies
    // of them.
    for (IVertexBuffer*& buffer : m_CellBuffers) SafeRelease(buffer);
    m_CellBuffers.clear();
    for (IIndexBuffer*& buffer : m_LevelBuffers) SafeRelease(buffer);
    m_LevelBuffers.clear();
    SafeRelease(m_VertexBuffer);
    return 1;
}

std::int64_t zePrimitiveMeshDataPlatform::OpenMeshFile(const std::wstring& fileName, zeFileHandle* handle) const {
    return OpenMeshPartFile(fileName, handle);
}

}  // namespace Zelta::Mesh
