#pragma once
// The generated geometry of one material group of a primitive: one part per part description,
// their vertices and per-level triangle lists, and the levels. The device class owns the
// buffers; the generator reaches them through the buffer operations below, so it runs the same
// with or without a device.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/mesh/LOD.h"
#include "engine/mesh/primitive/PrimitiveMeshDataBasePart.h"
#include "engine/mesh/MeshData.h"
#include "engine/core/MeshVertex.h"

namespace Zelta {
class zeITerrain;
}

namespace Zelta::Mesh {

struct zePrimitiveMeshDataBasePart;

class zeIPrimitiveMeshData : public zeIMeshData {
public:
    // 0: first build (allocate vertices, levels, indices and buffers); bit 0 set: rebuild the
    // vertices in place from the current shape descriptions.
    virtual int Build(std::int32_t flag) = 0;
    // The first part's when out of range.
    virtual zeMeshVertex* GetPartVertices(std::int32_t part) = 0;
    // Out-of-range part: the first part's; out-of-range level: the coarsest level's.
    virtual const std::uint16_t* GetPartIndices(std::int32_t part, std::int32_t level) = 0;
    virtual int SetPosition(float x, float y, float z) = 0;
    virtual int SetRotation(float yaw, float pitch, float roll) = 0;
    // Null when out of range.
    virtual zePrimitiveMeshDataBasePart* GetPart(std::int32_t index) = 0;
    // The ground that later builds project ground-reaching shapes onto, in place of the scene's
    // terrain; null gives the scene's back.
    virtual int SetTerrain(zeITerrain* terrain) = 0;
};

class zeDescPrimitiveMeshData;

class zePrimitiveMeshData : public zeIPrimitiveMeshData, public zeProcess, public zeEventManager {
public:
    // One cell of the grid mode: where its copies stand and the box around them.
    struct zeGridCell {
        std::vector<Vec2> placements;  // (x, z) per copy
        BoundingBox box{};
    };

    explicit zePrimitiveMeshData(const zeDescPrimitiveMeshData* descriptor);
    ~zePrimitiveMeshData() override;

    // zeIMeshData
    const std::wstring& GetName() const override { return zeProcess::m_Name; }
    std::int32_t IsValid() const override { return m_Valid; }
    std::int32_t GetPartCount() const override { return static_cast<std::int32_t>(m_Parts.size()); }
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
    Vec3* GetPartPosition(Vec3* out, std::int32_t part) const override;
    MeshDesc* GetMeshDescription() const override { return m_MeshDesc; }
    std::int32_t GetPartValue0(std::int32_t part) const override;
    int SetPartValue0(std::int32_t part, std::int32_t value) override;
    float GetPartValue1(std::int32_t part) const override;
    int SetPartValue1(std::int32_t part, float value) override;
    float GetPartValue2(std::int32_t part) const override;
    int SetPartValue2(std::int32_t part, float value) override;
    std::int32_t GetListCount() const override { return static_cast<std::int32_t>(m_Levels.size()); }
    // Not range-checked: a zeLOD.
    void* GetListEntry(std::int32_t index) const override { return m_Levels[static_cast<std::size_t>(index)].get(); }
    int SetIntValue(std::int32_t value) override {
        m_IntValue = value;
        return 1;
    }
    std::int32_t GetIntValue() const override { return m_IntValue; }

    // zeIPrimitiveMeshData
    int Build(std::int32_t flag) override;
    zeMeshVertex* GetPartVertices(std::int32_t part) override;
    const std::uint16_t* GetPartIndices(std::int32_t part, std::int32_t level) override;
    int SetPosition(float x, float y, float z) override;
    int SetRotation(float yaw, float pitch, float roll) override;
    zePrimitiveMeshDataBasePart* GetPart(std::int32_t index) override;
    int SetTerrain(zeITerrain* terrain) override {
        m_GivenTerrain = terrain;
        return 1;
    }

    // The buffer operations the generator writes through. Cell -1 is the main vertex buffer.
    virtual int CreateIndexBuffers(std::int32_t copies) = 0;
    // Creates and locks the buffer of copies x total vertices; null when it cannot.
    virtual zeMeshVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t cell) = 0;
    virtual zeMeshVertex* LockVertexBuffer(std::int32_t cell) = 0;
    virtual int UnlockVertexBuffer(std::int32_t cell) = 0;
    // After the geometry: fills the buffers (and on the first build makes the declarations).
    virtual int BuildBuffers(std::int32_t flag) = 0;

    // What the generator and the entity read.
    const Vec3& GetPosition() const { return m_Position; }
    const Vec3& GetRotation() const { return m_Rotation; }
    zeIEventManager* GetSceneEventManager() const { return m_SceneEventManager; }
    // The scene's terrain as the current build found it, which ground projection asks before
    // falling back to the scene's pick query; null when there is none.
    zeITerrain* GetTerrain() const { return m_Terrain; }
    std::vector<std::unique_ptr<zePrimitiveMeshDataBasePart>>& Parts() { return m_Parts; }
    std::vector<std::unique_ptr<zeLOD>>& Levels() { return m_Levels; }
    std::vector<zeGridCell>& GridCells() { return m_GridCells; }
    BoundingBox& Box() { return m_Box; }
    std::int32_t GetTotalVertices() const { return m_TotalVertices; }
    void AddTotalVertices(std::int32_t count) { m_TotalVertices += count; }
    const Vec3& GetScaleMin() const { return m_ScaleMin; }
    const Vec3& GetScaleMax() const { return m_ScaleMax; }
    const Vec3& GetOrientationMin() const { return m_OrientationMin; }
    const Vec3& GetOrientationMax() const { return m_OrientationMax; }
    // The settings carried over from a mesh description.
    std::int32_t GetS1() const { return m_S1; }
    std::int32_t GetHidden() const { return m_Hidden; }
    std::int32_t GetTagKind() const { return m_TagKind; }
    std::int32_t GetS2() const { return m_S2; }
    std::int32_t GetS3() const { return m_S3; }
    std::int32_t GetS4() const { return m_S4; }
    const std::array<std::int32_t, 5>& GetPassValues() const { return m_PassValues; }
    int SetPassValue(std::int32_t index, std::int32_t value);
    std::int32_t GetPresetGroupA() const { return m_PresetGroupA; }
    std::int32_t GetPresetGroupB() const { return m_PresetGroupB; }
    std::int32_t GetS5() const { return m_S5; }
    const std::array<float, 4>& GetF() const { return m_F; }

protected:
    // Part `index`, or the first part when out of range; null without parts.
    zePrimitiveMeshDataBasePart* PartOrFirst(std::int32_t index) const;
    zePrimitiveMeshDataBasePart* PartAt(std::int32_t index) const;

private:
    Vec3 m_Position{};
    Vec3 m_Rotation{};
    std::vector<std::unique_ptr<zePrimitiveMeshDataBasePart>> m_Parts;
    zeIEventManager* m_SceneEventManager = nullptr;
    std::int32_t m_CopyCount = 1;
    std::vector<zeGridCell> m_GridCells;
    std::int32_t m_SectionsX = 1, m_SectionsY = 1;
    std::int32_t m_CopiesX = 1, m_CopiesY = 1;
    std::int32_t m_GridMode = 0;
    BoundingBox m_Box{};
    Vec3 m_ScaleMin{}, m_ScaleMax{};
    Vec3 m_OrientationMin{}, m_OrientationMax{};
    std::int32_t m_TagKind = 2;
    std::int32_t m_S1 = 2, m_Hidden = 0, m_S2 = 5, m_S3 = 1, m_S4 = 0;
    std::array<std::int32_t, 5> m_PassValues{};
    std::int32_t m_PresetGroupA = 0, m_PresetGroupB = 0, m_S5 = 0;
    std::array<float, 4> m_F{1.0f, 1.0f, 0.0f, 0.0f};
    std::int32_t m_Valid = 1;
    MeshDesc* m_MeshDesc = nullptr;
    std::int32_t m_TotalVertices = 0;
    std::vector<std::unique_ptr<zeLOD>> m_Levels;
    std::int32_t m_IntValue = -1;
    zeITerrain* m_Terrain = nullptr;
    zeITerrain* m_GivenTerrain = nullptr;
};

}  // namespace Zelta::Mesh
