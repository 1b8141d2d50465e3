#pragma once
// The device part of the leaves: the position stream (0, rewritten after every wind update), the
// corner stream (1, built once), the 16-bit index buffer and the two-stream declaration.
#include "engine/proceduralgardens/MeshDataLeaf.h"
#include "sys/gfx/Device.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::ProceduralGardens {

class zeMeshDataLeafPlatform : public zeMeshDataLeaf {
public:
    explicit zeMeshDataLeafPlatform(const zeIParameters* descriptor);
    ~zeMeshDataLeafPlatform() override;

    // Subscribes Render to the normal and shadow-map passes of `manager`.
    int RegisterEvents(zeIEventManager* manager) override;
    // The buffers, then the positions.
    int Build() override;
    int FillBuffers() override;
    int FillPositions() override;
    int Render(std::uint32_t unused) override;
    void Release();

    sys::gfx::IVertexBuffer* GetPositionStream() const { return m_Stream0; }
    sys::gfx::IVertexBuffer* GetCornerStream() const { return m_Stream1; }
    sys::gfx::IIndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    sys::gfx::IVertexDeclaration* GetDeclaration() const { return m_Declaration; }

protected:
    int CreateIndexBuffer(std::int32_t copies) override;
    zeLeafCornerVertex* CreateVertexBuffers(std::int32_t copies, std::int32_t buffer) override;
    int UnlockCornerStream(std::int32_t buffer) override;

private:
    sys::gfx::IVertexBuffer* m_Stream0 = nullptr;
    sys::gfx::IVertexBuffer* m_Stream1 = nullptr;
    sys::gfx::IIndexBuffer* m_IndexBuffer = nullptr;
    sys::gfx::IVertexDeclaration* m_Declaration = nullptr;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::ProceduralGardens
