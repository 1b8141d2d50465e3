#pragma once
// The device part of the leaves: the position stream (0, rewritten after every wind update), the
// corner stream (1, built once), the 16-bit index buffer and the two-stream declaration.
#include "engine/proceduralgardens/MeshDataLeaf.h"
#include "engine/proceduralgardens/VegetationBuffers.h"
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

    sys::gfx::IVertexBuffer* GetPositionStream() const { return m_Buffers.stream0; }
    sys::gfx::IVertexBuffer* GetCornerStream() const { return m_Buffers.stream1; }
    sys::gfx::IIndexBuffer* GetIndexBuffer() const { return m_Buffers.indices; }
    sys::gfx::IVertexDeclaration* GetDeclaration() const { return m_Buffers.declaration; }

protected:
    int CreateIndexBuffer(std::int32_t copies) override;
    zeLeafCornerVertex* CreateVertexBuffers(std::int32_t copies, std::int32_t buffer) override;
    int UnlockCornerStream(std::int32_t buffer) override;

private:
    VegetationBuffers m_Buffers;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::ProceduralGardens
