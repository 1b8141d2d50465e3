#pragma once
// The device part of a primitive mesh data: the vertex buffer holding the copies of the parts
// (one per grid cell in grid mode), one index buffer per level and the vertex declarations.
#include <cstdint>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "sys/os/ErrorSink.h"

namespace sys::gfx {
class IIndexBuffer;
class IVertexBuffer;
class IVertexDeclaration;
class IDevice;
}  // namespace sys::gfx

namespace Zelta::Mesh {

class zePrimitiveMeshDataPlatform : public zePrimitiveMeshData {
public:
    // Builds the geometry and the device objects at once.
    explicit zePrimitiveMeshDataPlatform(const zeIParameters* descriptor);
    ~zePrimitiveMeshDataPlatform() override;

    int Update() override { return 1; }
    // Binds the level's index buffer.
    int UpdateList() override { return SetLOD(0); }
    int SetLOD(std::int32_t level);

    int CreateIndexBuffers(std::int32_t copies) override;
    zeMeshVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t cell) override;
    zeMeshVertex* LockVertexBuffer(std::int32_t cell) override;
    int UnlockVertexBuffer(std::int32_t cell) override;
    int BuildBuffers(std::int32_t flag) override;
    // Subscribes the pass constants for the normal and shadow-map passes.
    int RegisterEvents(zeIEventManager* manager) override;
    // Declaration, stream and the camera and lighting constants of the pass.
    void SetPassConstants(std::uint32_t unused);
    int SetCellStream(std::int32_t cell);
    int ReleaseDeviceObjects();
    // Opens a file for reading through the file manager: its length, the handle left for the caller
    // to read and close; 0 and "Unable to open mesh file" without a handle. The primitive's own
    // geometry never reads a file.
    std::int64_t OpenMeshFile(const std::wstring& fileName, zeFileHandle* handle) const;

    sys::gfx::IVertexBuffer* GetVertexBuffer(std::int32_t cell) const;
    sys::gfx::IIndexBuffer* GetIndexBuffer(std::int32_t level) const;
    sys::gfx::IVertexDeclaration* GetDeclaration() const { return m_Declaration; }

private:
    sys::gfx::IVertexBuffer** BufferSlot(std::int32_t cell);

    sys::gfx::IVertexBuffer* m_VertexBuffer = nullptr;
    std::vector<sys::gfx::IVertexBuffer*> m_CellBuffers;
    sys::gfx::IVertexDeclaration* m_Declaration = nullptr;
    sys::gfx::IVertexDeclaration* m_ColourDeclaration = nullptr;  // the copies' colours from stream 1
    std::vector<sys::gfx::IIndexBuffer*> m_LevelBuffers;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
