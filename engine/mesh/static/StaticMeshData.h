#pragma once
// The geometry of one level of detail of a static mesh: its parts (".stm" files, ".x" models
// from files or the "Meshes" resources, or geometry a mesh description holds in memory) built
// into one vertex buffer and one 16-bit index buffer holding C tagged copies of all parts, so
// that the static mesh draws up to 14 placed copies per call. In "Grid Aligned" mode every grid
// cell gets its own vertex buffer of randomly placed copies instead. The device part is
// zeStaticMeshDataPlatform.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/mesh/static/DescStaticMeshData.h"
#include "engine/mesh/MeshCopies.h"
#include "engine/mesh/MeshData.h"
#include "engine/core/MeshVertex.h"
#include "engine/mesh/static/StaticMeshFile.h"

namespace Zelta {
struct MeshDesc;
struct MeshPart;
}  // namespace Zelta

namespace Zelta::Mesh {

class zeIStaticMeshData : public zeIMeshData {
public:
    virtual int Rebuild() = 0;
    virtual const zeMeshVertex* GetPartVertices(std::int32_t part) const = 0;
    virtual const std::uint16_t* GetPartIndices(std::int32_t part) const = 0;
    virtual float GetSwitchDistance() const = 0;
    // Makes the level current on the device for drawing.
    virtual int Prepare(std::int32_t unused) = 0;
    virtual const std::wstring* GetPartFileName(std::int32_t part) const = 0;
    virtual Vec3* GetPartScale(Vec3* out, std::int32_t part) const = 0;
    virtual Vec3* GetPartRotation(Vec3* out, std::int32_t part) const = 0;
    virtual int SetMark(std::uint8_t mark) = 0;
    virtual std::uint8_t GetMark() const = 0;
    // The render settings and the grid cells, for their readers.
    virtual const zeStaticMeshDataSettings& GetSettings() const = 0;
    virtual const std::vector<zeStaticMeshGridCell>& GetGridCells() const = 0;
};

class zeStaticMeshData : public zeIStaticMeshData, public zeProcess, public zeEventManager, protected zeMeshCopies {
public:
    struct zeStaticMeshDataBasePart {
        std::wstring fileName;
        Vec3 position{};
        std::int32_t resourceId = -1;
        std::int32_t vertexCount = 0;
        std::int32_t triangleCount = 0;
        BoundingBox box{};  // after centring
        Vec3 centre{};      // of the box before centring
        zeMeshVertex* vertices = nullptr;
        std::uint16_t* indices = nullptr;
        // Owners of the arrays above: the ".stm" file as read, or the converted ".x" model.
        std::unique_ptr<zeStaticMeshFile> fileData;
        std::vector<zeMeshVertex> modelVertices;
        std::vector<std::uint16_t> modelIndices;
        bool fromDescription = false;  // the arrays belong to the mesh description
        std::int32_t value0 = 0;
        float value1 = 1.0f;
        float value2 = 1.0f;
        Vec3 scale{1.0f, 1.0f, 1.0f};
        Vec3 rotation{};
    };

    // The special models whose binormals come from their normals alone.
    static bool IsSpecialModel(const std::wstring& fileName);

    ~zeStaticMeshData() override;

    const std::wstring& GetName() const override { return m_Name; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    std::int32_t IsValid() const override { return m_Valid; }
    std::int32_t GetPartCount() const override { return PartCount(); }
    std::int32_t GetPartVertexCount(std::int32_t part) const override;
    std::int32_t GetPartTriangleCount(std::int32_t part, std::int32_t unused = 0) const override;
    std::int32_t GetCopyCount() const override { return m_CopyCount; }
    const BoundingBox* GetBoundingBox() const override { return &m_Box; }
    const BoundingBox* GetPartBoundingBox(std::int32_t part) const override;
    std::int32_t GetGridMode() const override { return m_GridMode; }
    std::int32_t GetCopiesX() const override { return m_CopiesX; }
    std::int32_t GetCopiesY() const override { return m_CopiesY; }
    std::int32_t GetSectionsX() const override { return m_SectionsX; }
    std::int32_t GetSectionsY() const override { return m_SectionsY; }
    const Vec3* GetPartCentre(std::int32_t part) const override;
    Vec3* GetPartPosition(Vec3* out, std::int32_t part) const override;
    int Update() override { return 1; }
    MeshDesc* GetMeshDescription() const override { return m_MeshDesc; }
    std::int32_t GetPartValue0(std::int32_t part) const override;
    int SetPartValue0(std::int32_t part, std::int32_t value) override;
    float GetPartValue1(std::int32_t part) const override;
    int SetPartValue1(std::int32_t part, float value) override;
    float GetPartValue2(std::int32_t part) const override;
    int SetPartValue2(std::int32_t part, float value) override;
    // The attached objects.
    std::int32_t GetListCount() const override { return static_cast<std::int32_t>(m_Attached.size()); }
    int UpdateList() override { return 1; }
    void* GetListEntry(std::int32_t index) const override { return m_Attached[static_cast<std::size_t>(index)].get(); }
    int SetIntValue(std::int32_t value) override;
    std::int32_t GetIntValue() const override { return m_IntValue; }

    int Rebuild() override { return LoadMeshParts(); }
    const zeMeshVertex* GetPartVertices(std::int32_t part) const override;
    const std::uint16_t* GetPartIndices(std::int32_t part) const override;
    float GetSwitchDistance() const override { return m_SwitchDistance; }
    const std::wstring* GetPartFileName(std::int32_t part) const override;
    Vec3* GetPartScale(Vec3* out, std::int32_t part) const override;
    Vec3* GetPartRotation(Vec3* out, std::int32_t part) const override;
    int SetMark(std::uint8_t mark) override;
    std::uint8_t GetMark() const override { return m_Mark; }
    const zeStaticMeshDataSettings& GetSettings() const override { return m_Settings; }
    const std::vector<zeStaticMeshGridCell>& GetGridCells() const override { return m_GridCells; }

    std::int32_t PartCount() const { return static_cast<std::int32_t>(m_Parts.size()); }
    std::int32_t GetTotalVertices() const { return m_TotalVertices; }
    std::int32_t GetTotalTriangles() const { return m_TotalTriangles; }
    std::int32_t GetLevel() const { return m_Level; }
    std::int32_t GetTangentMode() const { return m_TangentMode; }

    // Hands an object to the data, which destroys it with itself.
    int AttachObject(std::unique_ptr<zeIProcess> object);
    // Opens a part file for reading through the file manager: its length, with the handle left in
    // `handle` for the caller to read and close; 0 and "Unable to open mesh file" without a handle.
    std::int64_t OpenMeshFile(const std::wstring& fileName, zeFileHandle* handle) const;

    // Reads the parts, centres them, derives their tangent frames and fills the buffers; 0 when
    // a ".stm" part could not be read or the copies do not fit 16-bit indices.
    int BuildStaticMeshData();
    // Fills an index buffer with `copies` copies of every part's indices, offset to their place.
    int CreateIndexBuffer(std::int32_t copies);
    // The locked memory of a new buffer of copies × total vertices (60 or 68 bytes each); cell < 0
    // is the single buffer, otherwise that grid cell's. Null when the device refused.
    zeMeshVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t cell);
    zeMeshVertex2UV* CreateVertexBuffer2UV(std::int32_t copies, std::int32_t cell);
    virtual int UnlockVertexBuffer(std::int32_t cell) = 0;
    virtual int LoadMeshParts() = 0;
    virtual int ReleaseParts() = 0;

protected:
    // Without a record the error is shown and the object is marked as not constructed.
    explicit zeStaticMeshData(const zeIParameters* descriptor);

    // Loads every part without geometry from the mesh description or an ".x" model; what
    // LoadMeshParts does before the build. 0 (or a failure code) when an ".x" model fails.
    int LoadPartGeometry();
    // Opens the file through the file manager and reads it; 0 and a message when it fails.
    int ReadMeshFile(zeStaticMeshDataBasePart& part);
    // The geometry the mesh description holds for part i at this level, or null.
    MeshPart* DescriptionPart(std::size_t i) const;
    // Drops every part's geometry (the description's vertices moved back first).
    void ReleasePartGeometry();

    // The device's side of the buffers: memory of a new buffer, locked for writing.
    virtual std::uint16_t* LockNewIndexBuffer(std::size_t bytes) = 0;
    virtual int UnlockIndexBuffer() = 0;
    virtual void* LockNewVertexBuffer(std::size_t bytes, std::int32_t cell, bool twoTexCoords) = 0;

    const zeStaticMeshDataBasePart* PartOrFirst(std::int32_t part) const;
    zeStaticMeshDataBasePart* PartAt(std::int32_t part) const;

    std::vector<std::unique_ptr<zeStaticMeshDataBasePart>> m_Parts;
    BoundingBox m_Box{};
    std::int32_t m_Valid = 0;
    MeshDesc* m_MeshDesc = nullptr;
    float m_SwitchDistance = 0.0f;
    std::int32_t m_TotalVertices = 0, m_TotalTriangles = 0;
    std::int32_t m_IntValue = -1;
    std::int32_t m_TangentMode = -1;
    std::uint8_t m_Mark = 0;
    std::int32_t m_Level = 1;
    std::vector<std::unique_ptr<zeIProcess>> m_Attached;
};

// The texture-space tangent and binormal of one triangle; a degenerate mapping (|d| <= 0.0001)
// uses 1 for its reciprocal. Always 1.
int ComputeTriangleTangents(const Vec3& pa, const Vec3& pb, const Vec3& pc, const Vec2& ta, const Vec2& tb,
                            const Vec2& tc, Vec3& tangent, Vec3& binormal);

}  // namespace Zelta::Mesh
