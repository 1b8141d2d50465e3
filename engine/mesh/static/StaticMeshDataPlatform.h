/*
 * Keeps the device objects behind one static mesh as raw pointers that start out null. The inline
 * getters hand them out as they stand, so a caller gets null before a buffer or declaration is
 * made and gains no reference of its own. The protected overrides are the points where the base
 * class can ask for buffer memory by size and cell.
 */
#pragma once
// The device part of the static mesh data: its buffers (managed, write-only, 16-bit indices),
// the vertex declarations and the per-level device preparation.
#include <vector>

#include "engine/mesh/static/StaticMeshData.h"
#include "sys/gfx/Device.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Mesh {

class zeStaticMeshDataPlatform : public zeStaticMeshData {
public:
    // Loads and builds at once.
    explicit zeStaticMeshDataPlatform(const zeIParameters* descriptor);
    ~zeStaticMeshDataPlatform() override;

    int Prepare(std::int32_t unused) override;
    int LoadMeshParts() override;
    int ReleaseParts() override;
    int UnlockVertexBuffer(std::int32_t cell) override;
    int SetGridStream(std::int32_t cell);

    sys::gfx::IVertexBuffer* GetVertexBuffer(std::int32_t cell = -1) const;
    sys::gfx::IIndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    sys::gfx::IVertexDeclaration* GetDeclarationA() const { return m_DeclarationA; }
    sys::gfx::IVertexDeclaration* GetDeclarationB() const { return m_DeclarationB; }
    bool HasTwoTexCoords() const { return m_TwoTexCoords; }

protected:
    std::uint16_t* LockNewIndexBuffer(std::size_t bytes) override;
    int UnlockIndexBuffer() override;
    void* LockNewVertexBuffer(std::size_t bytes, std::int32_t cell, bool twoTexCoords) override;

private:
    // Gives the address of a pointer rather than the pointer, so the caller can fill or clear the
    // slot itself.
    sys::gfx::IVertexBuffer** BufferSlot(std::int32_t cell);

    sys::gfx::IVertexBuffer* m_VertexBuffer = nullptr;
    sys::gfx::IIndexBuffer* m_IndexBuffer = nullptr;
    std::vector<sys::gfx::IVertexBuffer*> m_CellBuffers;
    sys::gfx::IVertexDeclaration* m_DeclarationA = nullptr;
    sys::gfx::IVertexDeclaration* m_DeclarationB = nullptr;
    bool m_TwoTexCoords = false;
    // Lives in the object, so each mesh's data keeps its own record of the missing device.
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
