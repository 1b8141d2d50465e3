#pragma once
// The generated geometry of one material group of a loft: one strand per strand description,
// their swept vertices and per-level triangle lists, and the levels. The device class owns the
// buffers; the sweep reaches them through the buffer operations below, so it runs the same
// with or without a device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/mesh/LOD.h"
#include "engine/mesh/loft/LoftMeshDataBasePart.h"
#include "engine/mesh/MeshCopies.h"
#include "engine/mesh/MeshData.h"
#include "engine/core/MeshVertex.h"

namespace Zelta::Spline {
class zeISpline;
}  // namespace Zelta::Spline

namespace Zelta::Mesh {

class zeILoftMeshData : public zeIMeshData {
public:
    // Flags bit 0 clear: first build (allocate, index, fill buffers); set: rewrite the vertices
    // in place. Step -1 sweeps every ring, else the one ring at that path step.
    virtual int BuildLoftMesh(std::int32_t flags, std::int32_t step) = 0;
    // Draw only the rings up to this path step.
    virtual int SetVisibleStepLimit(std::int32_t limit) = 0;
    virtual std::int32_t GetVisibleStepLimit() const = 0;
    // Out-of-range strand: strand 0's; out-of-range level: the last level's.
    virtual const std::uint16_t* GetPartLODIndices(std::int32_t strand, std::int32_t level) = 0;
    // 0 when out of range.
    virtual std::int32_t GetPartDrawnTriangleCount(std::int32_t strand, std::int32_t level) const = 0;
    // Strand 0's when out of range.
    virtual zeMeshVertex* GetPartVertices(std::int32_t strand) = 0;
    virtual std::int32_t GetMaxLevel() const = 0;
    virtual int SetMaxLevel(std::int32_t level) = 0;
    virtual std::int32_t IsReady() const = 0;
};

class zeDescLoftMeshData;

class zeLoftMeshData : public zeILoftMeshData, public zeProcess, public zeEventManager, protected zeMeshCopies {
public:
    explicit zeLoftMeshData(const zeDescLoftMeshData* descriptor);
    ~zeLoftMeshData() override;

    // zeIMeshData
    const std::wstring& GetName() const override { return zeProcess::m_Name; }
    std::int32_t IsValid() const override { return m_Ready; }
    std::int32_t GetPartCount() const override { return static_cast<std::int32_t>(m_Strands.size()); }
    std::int32_t GetPartVertexCount(std::int32_t part) const override;
    std::int32_t GetPartTriangleCount(std::int32_t part, std::int32_t level = 0) const override;
    std::int32_t GetCopyCount() const override { return m_CopyCount; }
    const BoundingBox* GetBoundingBox() const override { return &m_Box; }
    const BoundingBox* GetPartBoundingBox(std::int32_t part) const override;
    std::int32_t GetGridMode() const override { return m_GridMode; }
    std::int32_t GetCopiesX() const override { return m_CopiesX; }
    std::int32_t GetCopiesY() const override { return m_CopiesY; }
    std::int32_t GetSectionsX() const override { return m_SectionsX; }
    std::int32_t GetSectionsY() const override { return m_SectionsY; }
    const Vec3* GetPartCentre(std::int32_t part) const override;
    Vec3* GetPartPosition(Vec3* out, std::int32_t) const override {
        *out = Vec3{};
        return out;
    }
    int Update() override { return 1; }
    MeshDesc* GetMeshDescription() const override { return m_MeshDesc; }
    std::int32_t GetPartValue0(std::int32_t part) const override;
    int SetPartValue0(std::int32_t part, std::int32_t value) override;
    float GetPartValue1(std::int32_t part) const override;
    int SetPartValue1(std::int32_t part, float value) override;
    float GetPartValue2(std::int32_t part) const override;
    int SetPartValue2(std::int32_t part, float value) override;
    std::int32_t GetListCount() const override { return static_cast<std::int32_t>(m_Levels.size()); }
    int UpdateList() override { return 1; }
    // Not range-checked: a zeLOD.
    void* GetListEntry(std::int32_t index) const override {
        return const_cast<zeLOD*>(&m_Levels[static_cast<std::size_t>(index)]);
    }
    int SetIntValue(std::int32_t value) override {
        m_ObjectMap = static_cast<std::uint8_t>(value);
        return 1;
    }
    std::int32_t GetIntValue() const override { return m_ObjectMap; }

    // zeILoftMeshData
    int BuildLoftMesh(std::int32_t flags, std::int32_t step) override;
    int SetVisibleStepLimit(std::int32_t limit) override;
    std::int32_t GetVisibleStepLimit() const override { return m_VisibleStepLimit; }
    const std::uint16_t* GetPartLODIndices(std::int32_t strand, std::int32_t level) override;
    std::int32_t GetPartDrawnTriangleCount(std::int32_t strand, std::int32_t level) const override;
    zeMeshVertex* GetPartVertices(std::int32_t strand) override;
    std::int32_t GetMaxLevel() const override { return m_MaxLevel; }
    int SetMaxLevel(std::int32_t level) override {
        m_MaxLevel = level;
        return 1;
    }
    std::int32_t IsReady() const override { return m_Ready; }

    // The buffer operations the fill writes through. Cell -1 is the main vertex buffer.
    virtual int CreateIndexBuffers(std::int32_t copies) = 0;
    virtual zeMeshVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t cell) = 0;
    virtual zeMeshVertex* LockVertexBuffer(std::int32_t cell) = 0;
    virtual int UnlockVertexBuffer(std::int32_t cell) = 0;
    // After the sweep: copies the strands into the buffers (flags 0 creates them).
    virtual int FillVertexBuffers(std::int32_t flags) = 0;
    // Scatter mode: a record per cell for the places of its copies. 0 when it cannot be had.
    virtual int AllocateCells() = 0;

    // Boxes, then every copy of every strand with its slot; creates the buffers when flags is 0.
    // In scatter mode each cell's buffer holds its copies placed at random over its part of the
    // scatter area, and the boxes are those of the placed copies.
    int FillLoftVertices(std::int32_t flags);
    // One level's index list for `copies` copies of every strand, offset by each strand's first
    // vertex. `out` holds copies x the level's triangle count x 3 entries. Returns the count written.
    std::int32_t WriteLoftIndices(std::int32_t copies, std::int32_t level, std::uint16_t* out) const;

    Spline::zeISpline* GetPath() const { return m_Path; }
    std::vector<std::unique_ptr<zeLoftMeshDataBasePart>>& Strands() { return m_Strands; }
    const std::vector<zeLOD>& Levels() const { return m_Levels; }
    std::int32_t GetTotalVertices() const { return m_TotalVertices; }
    // 2: 14 slots per draw; otherwise 30.
    std::int32_t GetVertexFormat() const { return m_Settings.tagKind; }
    // Scatter mode: the copies of every strand are spread over a grid of cells, a vertex buffer
    // each; otherwise one buffer holds the copy count of copies in place.
    bool IsScatter() const { return IsGrid(); }
    // The copies one vertex buffer holds, and how many buffers there are.
    std::int32_t GetCopiesPerBuffer() const { return CopiesPerBuffer(); }
    std::int32_t GetBufferCount() const { return BufferCount(); }
    const std::vector<zeStaticMeshGridCell>& GetCells() const { return m_GridCells; }

protected:
    zeLoftMeshDataBasePart* StrandOrFirst(std::int32_t index) const;
    zeLoftMeshDataBasePart* StrandAt(std::int32_t index) const;

private:
    Spline::zeISpline* m_Path = nullptr;
    std::vector<std::unique_ptr<zeLoftMeshDataBasePart>> m_Strands;
    BoundingBox m_Box{};
    std::int32_t m_Ready = 0;
    MeshDesc* m_MeshDesc = nullptr;
    std::int32_t m_TotalVertices = 0;
    std::vector<zeLOD> m_Levels;
    std::int32_t m_VisibleStepLimit = -1;
    std::int32_t m_MaxLevel = -1;
    std::uint8_t m_ObjectMap = 0;
};

}  // namespace Zelta::Mesh
