#pragma once
// The device part of billboard mesh data: one shared vertex and index buffer (or one vertex
// buffer per grass cell), the declarations and the per-frame camera constants.
#include <vector>

#include "engine/mesh/billboard/BillboardMeshData.h"
#include "sys/gfx/Device.h"
#include "sys/os/ErrorSink.h"

namespace Zelta {
class zeIInstance;
class zeITerrain;
}  // namespace Zelta

namespace Zelta::Mesh {

class zeBillboardMeshDataPlatform : public zeBillboardMeshData {
public:
    explicit zeBillboardMeshDataPlatform(const zeIParameters* descriptor);
    ~zeBillboardMeshDataPlatform() override;

    // Subscribes Prepare for the normal pass on `manager`.
    int RegisterEvents(zeIEventManager* manager) override;
    int Build() override;
    // Binds the declaration, stream 0 and the indices and sets the camera constants (handler).
    int Prepare(std::uint32_t unused);
    int SetCellStream(std::int32_t cell);

    // What grass placement keeps per cell for an instance; the instance's user pointer leads to
    // its array of cellsX x cellsZ records.
    struct GrassInstanceCellRecord {
        sys::gfx::IVertexBuffer* stream = nullptr;  // owned; null when no blade of the cell is visible
        float minHeight = 0.0f, maxHeight = 0.0f;   // of the visible blades, above the instance
    };

    // Grass: samples the terrain under every blade for one instance and keeps a stream per cell
    // of (height above the instance, red, green, blue) per blade corner. Blades without ground,
    // outside [minHeight, maxHeight], steeper than maxSlope or off the painted mask are sunk out
    // of sight. 0 when no blade is visible or the terrain's maps cannot be read (the instance
    // then keeps no records); 1 with a null user pointer when the data is no grass field.
    int PlaceOnTerrain(zeIInstance* instance, float minHeight, float maxHeight, float maxSlope, zeITerrain* terrain);
    // Releases what PlaceOnTerrain kept for an instance that is going away.
    void ForgetInstance(zeIInstance* instance);

    sys::gfx::IVertexBuffer* GetVertexBuffer(std::int32_t cell = -1) const;
    sys::gfx::IIndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    sys::gfx::IVertexDeclaration* GetDeclaration() const { return m_Declaration; }

protected:
    int CreateIndexBuffer(std::int32_t count) override;
    zeBillboardVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t cell) override;
    int UnlockVertexBuffer(std::int32_t cell) override;
    void ReleaseBuffers() override;

private:
    sys::gfx::IVertexBuffer* m_SharedBuffer = nullptr;
    sys::gfx::IIndexBuffer* m_IndexBuffer = nullptr;
    std::vector<sys::gfx::IVertexBuffer*> m_CellBuffers;
    sys::gfx::IVertexDeclaration* m_Declaration = nullptr;
    sys::gfx::IVertexDeclaration* m_GrassDeclaration = nullptr;
    struct zeGrassInstance {
        zeIInstance* instance;
        std::vector<GrassInstanceCellRecord> cells;  // the instance's user pointer holds cells.data()
    };
    std::vector<zeGrassInstance> m_InstanceRecords;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Mesh
