/*
 * Creates, binds and releases the vertex buffers, index buffer and vertex declaration of one
 * skinned level. LoadMeshParts drives the build: it releases the old state, loads models if the
 * first part is one, and runs the base class's LoadSkinnedMesh, which calls back into the lock and
 * unlock overrides here. Prepare binds the result for drawing. SetGridStream changes only the
 * vertex stream, so it relies on the declaration, indices and constants that Prepare has set.
 */
#include "engine/mesh/skinned/BonesMeshDataPlatform.h"

#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/mesh/MeshBuffers.h"
#include "engine/mesh/MeshPassConstants.h"
#include "sys/gfx/Object.h"

namespace Zelta::Mesh {
namespace {

using namespace sys::gfx;

bool ContainsX(const std::wstring& name) {
    return name.find(L".x") != std::wstring::npos || name.find(L".X") != std::wstring::npos;
}

}  // namespace

zeBonesMeshDataPlatform::zeBonesMeshDataPlatform(const zeIParameters* descriptor) : zeBonesMeshData(descriptor) {
    // The cell slots must exist before Rebuild, which fills one for each grid cell.
    m_CellBuffers.assign(m_GridCells.size(), nullptr);
    // Rebuild reaches the virtual LoadMeshParts, which is pure in the base class, so the load has
    // to start from this constructor and not the base one.
    if (IsConstructed()) Rebuild();
}

zeBonesMeshDataPlatform::~zeBonesMeshDataPlatform() {
    // Released here because the base destructor could no longer reach this override.
    ReleaseParts();
    Dispatch(ZE_EVENT_SHUTDOWN);
}

int zeBonesMeshDataPlatform::LoadMeshParts() {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    // A second load starts from nothing: totals and buffers of the last one would pile up.
    ReleaseParts();
    // The first part's name decides for the whole level: either every part loads as a model or
    // every part as a bone mesh.
    if (!m_Parts.empty() && ContainsX(m_Parts.front()->fileName) && !LoadModelParts()) {
        ReleaseParts();  // the models loaded before the failed one do not make the level drawable
        return 0;
    }
    // An unreadable bone mesh file leaves the level empty, so that it draws nothing while the mesh's
    // other levels and instances still draw; it still gets its declaration.
    if (!LoadSkinnedMesh()) ReleaseParts();
    device->CreateVertexDeclaration(kSkinnedVertexDeclaration, &m_Declaration);
    return 1;
}

int zeBonesMeshDataPlatform::ReleaseParts() {
    SafeRelease(m_Declaration);
    // The vector keeps its length and loses only the buffers, so the next load finds its slots
    // ready.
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
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    device->SetStreamSource(0, GetVertexBuffer(cell), 0, kSkinnedVertexStride);
    return 1;
}

// Without a device nothing is bound and the result is still 1, so it does not show that the level
// is current.
int zeBonesMeshDataPlatform::Prepare(std::int32_t) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    BindMeshStream(*device, m_Declaration, m_VertexBuffer, kSkinnedVertexStride);
    device->SetIndices(m_IndexBuffer);
    SetMeshPassConstants(*device, kRegBonesShadowMatrix, 0.0f, 0.0f);
    const float c20[4] = {16.0f, 32.0f, 128.0f, 0.0f};
    device->SetVertexShaderConstantF(kRegMeshFactors, c20, 1);
    return 1;
}

}  // namespace Zelta::Mesh
