#pragma once
// The device part of a loft mesh data: the vertex buffer holding the copies of the strands (one
// per cell in scatter mode), one index buffer per level and the vertex declarations.
#include <cstdint>
#include <vector>

#include "engine/mesh/loft/LoftMeshData.h"
#include "sys/os/ErrorSink.h"

namespace sys::gfx {
class IIndexBuffer;
class IVertexBuffer;
class IVertexDeclaration;
class IDevice;
}  // namespace sys::gfx

namespace Zelta::Mesh {

class zeLoftMeshDataPlatform : public zeLoftMeshData {
public:
    // Sweeps the strands and fills the device buffers at once.
    explicit zeLoftMeshDataPlatform(const zeIParameters* descriptor);
    ~zeLoftMeshDataPlatform() override;

    int CreateIndexBuffers(std::int32_t copies) override;
    zeMeshVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t cell) override;
    zeMeshVertex* LockVertexBuffer(std::int32_t cell) override;
    int UnlockVertexBuffer(std::int32_t cell) override;
    int FillVertexBuffers(std::int32_t flags) override;
    int AllocateCells() override;
    // Subscribes BindForDrawing for the normal and shadow-map passes of the loft.
    int RegisterEvents(zeIEventManager* manager) override;
    // Declaration, stream and the camera and lighting constants of the pass.
    void BindForDrawing(std::uint32_t unused);
    // Sets the level's index buffer on the device.
    int SelectLOD(std::int32_t level);
    int SetCellStream(std::int32_t cell);
    int ReleaseDeviceObjects();

    sys::gfx::IVertexBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    // Cell -1: the main buffer; null past the cells.
    sys::gfx::IVertexBuffer* GetCellVertexBuffer(std::int32_t cell) const;
    sys::gfx::IIndexBuffer* GetIndexBuffer(std::int32_t level) const;
    sys::gfx::IVertexDeclaration* GetDeclaration() const { return m_Declaration; }

private:
    sys::gfx::IVertexBuffer** BufferSlot(std::int32_t cell);

    sys::gfx::IVertexBuffer* m_VertexBuffer = nullptr;
    std::vector<sys::gfx::IVertexBuffer*> m_CellBuffers;
    sys::gfx::IVertexDeclaration* m_Declaration = nullptr;
    sys::gfx::IVertexDeclaration* m_ColourDeclaration = nullptr;  // a colour stream; nothing in lofts sets it
    std::vector<sys::gfx::IIndexBuffer*> m_LevelBuffers;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
