#pragma once
// The device part of the bark: the ring stream (0, built once), the skeleton stream (1, rewritten
// after every wind update), the 16-bit index buffer and the two-stream declaration.
#include "engine/proceduralgardens/MeshDataBranch.h"
#include "engine/proceduralgardens/VegetationBuffers.h"
#include "sys/gfx/Device.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::ProceduralGardens {

// The constants every tree of one level shares, from the current camera and render states;
// `leafScale` (x, y) only for the leaves.
void SetVegetationConstants(sys::gfx::IDevice* device, const float* leafScale, std::uint8_t highlight);

class zeMeshDataBranchPlatform : public zeMeshDataBranch {
public:
    explicit zeMeshDataBranchPlatform(const zeIParameters* descriptor);
    ~zeMeshDataBranchPlatform() override;

    // Subscribes Render to the normal and shadow-map passes of `manager`.
    int RegisterEvents(zeIEventManager* manager) override;
    // The rings, then the buffers and the skeleton stream; nothing is uploaded when the rings
    // come out wrong.
    int Build(std::uint32_t flags) override;
    int FillBuffers() override;
    int Render(std::uint32_t unused) override;
    // E_FAIL when a node's ring samples do not match its vertex count.
    int FillSkeletonStream() override;
    void Release();

    sys::gfx::IVertexBuffer* GetRingStream() const { return m_Buffers.stream0; }
    sys::gfx::IVertexBuffer* GetSkeletonStream() const { return m_Buffers.stream1; }
    sys::gfx::IIndexBuffer* GetIndexBuffer() const { return m_Buffers.indices; }
    sys::gfx::IVertexDeclaration* GetDeclaration() const { return m_Buffers.declaration; }

protected:
    int CreateIndexBuffer(std::int32_t copies) override;
    zeBranchRingVertex* CreateVertexBuffers(std::int32_t copies, std::int32_t buffer) override;
    int UnlockVertexBuffer(std::int32_t buffer) override;

private:
    VegetationBuffers m_Buffers;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::ProceduralGardens
