#pragma once
// The geometry of one level of detail of one part description of a skinned mesh: its parts
// (".bnm" bone mesh files, or ".x" models without bones) built into one vertex buffer of 84-byte
// vertices and one 16-bit index buffer of tagged copies, with each part's skeleton and clip map.
// Parts stay uncentred. The device part is zeBonesMeshDataPlatform.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/mesh/skinned/BonesMeshPart.h"
#include "engine/mesh/MeshCopies.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/skinned/SkinnedVertex.h"
#include "engine/mesh/static/StaticMeshData.h"

namespace Zelta::Mesh {

class zeIBonesMeshData : public zeIMeshData {
public:
    virtual int Rebuild() = 0;
    virtual const SkinnedVertex* GetPartVertices(std::int32_t part) const = 0;
    virtual const std::uint16_t* GetPartIndices(std::int32_t part) const = 0;
    virtual float GetSwitchDistance() const = 0;
    // Makes the level current on the device for drawing.
    virtual int Prepare(std::int32_t unused) = 0;
    // Replaces the part's whole clip map; 0 for a part outside the data.
    virtual int SetClipMap(std::int32_t part, const BonesClipMap& map) = 0;
    // 0 for a part outside the data.
    virtual std::int32_t GetPartBoneCount(std::int32_t part) const = 0;
    // The bone whose matrix goes to palette position `position` (-1: none); 0 outside the data.
    virtual std::int32_t GetPaletteBone(std::int32_t part, std::int32_t position) const = 0;
    // The part the rigs pose; null outside the data.
    virtual zeBonesMeshPart* GetPart(std::int32_t part) = 0;
};

class zeBonesMeshData : public zeIBonesMeshData, public zeProcess, public zeEventManager, protected zeMeshCopies {
public:
    ~zeBonesMeshData() override;

    const std::wstring& GetName() const override { return m_Name; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    std::int32_t IsValid() const override { return m_Valid; }
    std::int32_t GetPartCount() const override { return static_cast<std::int32_t>(m_Parts.size()); }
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
    std::int32_t GetListCount() const override { return 0; }
    int UpdateList() override { return 1; }
    void* GetListEntry(std::int32_t) const override { return nullptr; }
    int SetIntValue(std::int32_t value) override {
        m_IntValue = value;
        return 1;
    }
    std::int32_t GetIntValue() const override { return m_IntValue; }

    int Rebuild() override {
        LoadMeshParts();
        return 1;
    }
    const SkinnedVertex* GetPartVertices(std::int32_t part) const override;
    const std::uint16_t* GetPartIndices(std::int32_t part) const override;
    float GetSwitchDistance() const override { return m_SwitchDistance; }
    int SetClipMap(std::int32_t part, const BonesClipMap& map) override;
    std::int32_t GetPartBoneCount(std::int32_t part) const override;
    std::int32_t GetPaletteBone(std::int32_t part, std::int32_t position) const override;
    zeBonesMeshPart* GetPart(std::int32_t part) override;

    const zeStaticMeshDataSettings& GetSettings() const { return m_Settings; }
    const std::vector<zeStaticMeshGridCell>& GetGridCells() const { return m_GridCells; }
    std::int32_t GetTotalVertices() const { return m_TotalVertices; }
    std::int32_t GetTotalTriangles() const { return m_TotalTriangles; }

    // Reads the ".bnm" parts (unless ".x" models are loaded), places the copies and fills the
    // buffers; 0 when a part file could not be read or the copies do not fit 16-bit indices.
    int LoadSkinnedMesh();
    int CreateIndexBuffer(std::int32_t copies);
    // Locked memory of a new buffer of copies x total vertices; cell < 0 is the single buffer.
    SkinnedVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t cell);
    virtual int UnlockVertexBuffer(std::int32_t cell) = 0;
    virtual int LoadMeshParts() = 0;
    virtual int ReleaseParts() = 0;
    // Opens a part file for reading through the file manager: its length, with the handle left in
    // `handle` for the caller to read and close; 0 and "Unable to open mesh file" without a handle.
    std::int64_t OpenMeshFile(const std::wstring& fileName, zeFileHandle* handle) const;

protected:
    explicit zeBonesMeshData(const zeIParameters* descriptor);

    // Every part as an ".x" model (or a "Meshes" resource) without bones; 0 on a failed load.
    int LoadModelParts();
    void ReleasePartGeometry();
    const zeBonesMeshPart* PartAt(std::int32_t part) const;

    virtual std::uint16_t* LockNewIndexBuffer(std::size_t bytes) = 0;
    virtual int UnlockIndexBuffer() = 0;
    virtual void* LockNewVertexBuffer(std::size_t bytes, std::int32_t cell) = 0;

    std::vector<std::unique_ptr<zeBonesMeshPart>> m_Parts;
    std::vector<BoundingBox> m_PartBoxes;
    BoundingBox m_Box{};
    std::int32_t m_Valid = 0;
    MeshDesc* m_MeshDesc = nullptr;
    float m_SwitchDistance = 0.0f;
    std::int32_t m_TotalVertices = 0, m_TotalTriangles = 0;
    std::int32_t m_IntValue = -1;
    bool m_ModelParts = false;  // the parts came from ".x" models
};

}  // namespace Zelta::Mesh
