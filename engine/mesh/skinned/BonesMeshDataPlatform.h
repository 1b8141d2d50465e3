#pragma once
// The device part of the skinned mesh data: its buffers (managed, write-only, 16-bit indices),
// the skinned vertex declaration and the per-level device preparation.
#include <vector>

#include "engine/mesh/skinned/BonesMeshData.h"
#include "sys/gfx/Device.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Mesh {

class zeBonesMeshDataPlatform : public zeBonesMeshData {
public:
    // Loads and builds at once.
    explicit zeBonesMeshDataPlatform(const zeIParameters* descriptor);
    ~zeBonesMeshDataPlatform() override;

    int Prepare(std::int32_t unused) override;
    int LoadMeshParts() override;
    int ReleaseParts() override;
    int UnlockVertexBuffer(std::int32_t cell) override;
    int SetGridStream(std::int32_t cell);

    sys::gfx::IVertexBuffer* GetVertexBuffer(std::int32_t cell = -1) const;
    sys::gfx::IIndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    sys::gfx::IVertexDeclaration* GetDeclaration() const { return m_Declaration; }

protected:
    std::uint16_t* LockNewIndexBuffer(std::size_t bytes) override;
    int UnlockIndexBuffer() override;
    void* LockNewVertexBuffer(std::size_t bytes, std::int32_t cell) override;

private:
    sys::gfx::IVertexBuffer** BufferSlot(std::int32_t cell);

    sys::gfx::IVertexBuffer* m_VertexBuffer = nullptr;
    sys::gfx::IIndexBuffer* m_IndexBuffer = nullptr;
    std::vector<sys::gfx::IVertexBuffer*> m_CellBuffers;
    sys::gfx::IVertexDeclaration* m_Declaration = nullptr;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
