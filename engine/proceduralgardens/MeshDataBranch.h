#pragma once
// The bark of one procedural tree at one level of detail. Each part grows its skeleton from a tree
// definition, turns it into rings of vertices around the sampled branch curves (stream 0, built
// once) and places the leaf placements that the leaf mesh data of the same level reads. While the
// wind is on, the per-frame wind update bends the skeleton in place and refreshes the skeleton
// stream (stream 1), which places every ring vertex in its sample's frame. The device part is
// zeMeshDataBranchPlatform.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/mesh/MeshData.h"
#include "engine/proceduralgardens/BranchGrowth.h"
#include "engine/proceduralgardens/DescMeshDataBranch.h"

namespace Zelta::ProceduralGardens {

class zeIWind;
struct zeVegetationSettings;

// One ring vertex of stream 0: its place in the ring's plane; z names the part's instance slot.
struct zeBranchRingVertex {
    Vec3 normal;
    float u, v;
    Vec3 position;
};
static_assert(sizeof(zeBranchRingVertex) == 32);

// One vertex of stream 1: the frame of the sample its ring sits on.
struct zeBranchSkeletonVertex {
    Vec3 position;
    Vec3 up;
    Vec3 direction;
};
static_assert(sizeof(zeBranchSkeletonVertex) == 36);

// Indices are 16-bit over all parts of one copy.
inline constexpr std::int32_t kMaxBranchVertices = 65536;

// What the vegetation entity asks of the bark and the leaves of a level alike.
class zeIVegetationMeshData : public Mesh::zeIMeshData {
public:
    virtual std::int32_t GetWindEnabled(std::int32_t part) const = 0;
    virtual int SetWindEnabled(std::int32_t part, std::int32_t value) = 0;
    virtual float GetSwayScale(std::int32_t part) const = 0;
    virtual int SetSwayScale(std::int32_t part, float value) = 0;
    virtual float GetBendScale(std::int32_t part) const = 0;
    virtual int SetBendScale(std::int32_t part, float value) = 0;
    // The part's leaf placements; the first part's for an index out of range.
    virtual std::vector<zeLeafPlacement>* GetLeafPlacements(std::int32_t part) = 0;
    virtual float GetLevelDistance() const = 0;
    // Binds the buffers and sets the constants shared by every tree drawn from them.
    virtual int Render(std::uint32_t unused) = 0;
    virtual int UpdateWind() = 0;
    virtual int SetHighlight(std::uint8_t on) = 0;
    virtual std::uint8_t GetHighlight() const = 0;

    // The wind moves the data once a frame, however many passes and parts draw it.
    int UpdateWindForFrame(std::int32_t frame) {
        if (frame == m_WindFrame) return 1;
        m_WindFrame = frame;
        return UpdateWind();
    }

private:
    std::int32_t m_WindFrame = -1;
};

class zeIMeshDataBranch : public zeIVegetationMeshData {};

class zeMeshDataBranch : public zeIMeshDataBranch, public zeProcess, public zeEventManager {
public:
    // What Build made of one start node: where its rings sit in the part's arrays.
    struct zeNodeGeometry {
        std::int32_t firstVertex = 0, vertexCount = 0;
        std::int32_t firstIndex = 0, triangleCount = 0;
    };
    struct zeMeshDataBranchBasePart {
        std::wstring name;
        Vec3 offset{};
        zeTreeDesc* tree = nullptr;
        std::int32_t vertexCount = 0, triangleCount = 0;
        BoundingBox box{};
        Vec3 centre{};
        std::unique_ptr<zeBranchGrowth> growth;  // the nodes and the leaf placements
        std::vector<zeNodeGeometry> geometry;    // one per node; end nodes hold none
        std::vector<zeBranchRingVertex> vertices;
        std::vector<std::uint16_t> indices;
        zeIWind* bend = nullptr;
        zeIWind* sway = nullptr;
        zeIWind* turbulence = nullptr;
        zeVegetationSettings* settings = nullptr;
        float minBendRadius = 0.4f;
        float trunkBendScale = 1.0f;
        std::int32_t windEnabled = 0;
        float swayScale = 1.0f;
        float bendScale = 1.0f;
    };

    ~zeMeshDataBranch() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t IsValid() const override { return 1; }
    std::int32_t GetPartCount() const override { return static_cast<std::int32_t>(m_Parts.size()); }
    std::int32_t GetPartVertexCount(std::int32_t part) const override;
    std::int32_t GetPartTriangleCount(std::int32_t part, std::int32_t level = 0) const override;
    std::int32_t GetCopyCount() const override { return m_Copies; }
    const BoundingBox* GetBoundingBox() const override { return &m_Box; }
    const BoundingBox* GetPartBoundingBox(std::int32_t part) const override { return &PartOrFirst(part).box; }
    std::int32_t GetGridMode() const override { return m_CopyMode; }
    std::int32_t GetCopiesX() const override { return 1; }
    std::int32_t GetCopiesY() const override { return 1; }
    std::int32_t GetSectionsX() const override { return 1; }
    std::int32_t GetSectionsY() const override { return 1; }
    const Vec3* GetPartCentre(std::int32_t part) const override { return &PartOrFirst(part).centre; }
    Vec3* GetPartPosition(Vec3* out, std::int32_t) const override {
        *out = Vec3{};
        return out;
    }
    int Update() override { return 1; }
    MeshDesc* GetMeshDescription() const override { return nullptr; }
    std::int32_t GetPartValue0(std::int32_t part) const override { return GetWindEnabled(part); }
    int SetPartValue0(std::int32_t part, std::int32_t value) override { return SetWindEnabled(part, value); }
    float GetPartValue1(std::int32_t part) const override { return GetSwayScale(part); }
    int SetPartValue1(std::int32_t part, float value) override { return SetSwayScale(part, value); }
    float GetPartValue2(std::int32_t part) const override { return GetBendScale(part); }
    int SetPartValue2(std::int32_t part, float value) override { return SetBendScale(part, value); }
    std::int32_t GetListCount() const override { return 0; }
    int UpdateList() override { return 1; }
    void* GetListEntry(std::int32_t) const override { return nullptr; }
    int SetIntValue(std::int32_t value) override {
        m_Tag = value;
        return 1;
    }
    std::int32_t GetIntValue() const override { return m_Tag; }

    std::int32_t GetWindEnabled(std::int32_t part) const override;
    int SetWindEnabled(std::int32_t part, std::int32_t value) override;
    float GetSwayScale(std::int32_t part) const override;
    int SetSwayScale(std::int32_t part, float value) override;
    float GetBendScale(std::int32_t part) const override;
    int SetBendScale(std::int32_t part, float value) override;
    std::vector<zeLeafPlacement>* GetLeafPlacements(std::int32_t part) override;
    float GetLevelDistance() const override { return m_LevelDistance; }
    int Render(std::uint32_t unused) override;
    int UpdateWind() override;
    int SetHighlight(std::uint8_t on) override {
        m_Highlight = on;
        return 1;
    }
    std::uint8_t GetHighlight() const override { return m_Highlight; }

    int RegisterEvents(zeIEventManager*) override { return 1; }

    // Builds the ring geometry and indices of every part; flag value 2 skips it. 0 when a node's
    // counts come out other than planned or the parts pass the 16-bit indices.
    virtual int Build(std::uint32_t flags);
    // Totals, boxes, the index buffer and stream 0. 0 when a buffer could not be made.
    virtual int FillBuffers();

    // Sets every node's frame from its angles and plans each start node's vertex and triangle
    // counts.
    void ApplyNodeFrames(std::int32_t part);
    // Puts each leaf placement on its branch at its fraction of the curve.
    void PositionLeaves(std::int32_t part);
    // Shades each placement by its height within the tree bounds (nothing until they are set).
    void ShadeLeaves(std::int32_t part);

    float GetLevel() const { return m_Level; }
    std::int32_t GetTotalVertices() const { return m_TotalVertices; }
    std::int32_t GetTotalTriangles() const { return m_TotalTriangles; }
    const zeMeshDataBranchBasePart& GetPart(std::int32_t part) const { return PartOrFirst(part); }
    zeMeshDataBranchBasePart& GetPart(std::int32_t part) { return PartOrFirst(part); }
    const BoundingBox& GetTreeBounds() const { return m_TreeBounds; }
    void SetTreeBounds(const BoundingBox& bounds) { m_TreeBounds = bounds; }
    const std::array<std::int32_t, 4>& GetLeafVariants() const { return m_LeafVariants; }
    std::int32_t GetSampleStride() const { return m_SampleStride; }

protected:
    explicit zeMeshDataBranch(const zeIParameters* descriptor);

    // The device part: the index buffer from the parts' indices, stream 0 locked for writing
    // (null when it could not be made), its unlock, and the skeleton stream's refill.
    virtual int CreateIndexBuffer(std::int32_t copies) = 0;
    virtual zeBranchRingVertex* CreateVertexBuffers(std::int32_t copies, std::int32_t buffer) = 0;
    virtual int UnlockVertexBuffer(std::int32_t buffer) = 0;
    virtual int FillSkeletonStream() = 0;

    // Visits the ring samples of a start node: 0, stride, 2 stride, ... and always the last.
    template <class Visit>
    static void ForEachRingSample(const zeBranchNode& node, std::int32_t stride, Visit&& visit);
    static std::int32_t RingCount(std::int32_t samples, std::int32_t stride);

    zeMeshDataBranchBasePart& PartOrFirst(std::int32_t part);
    const zeMeshDataBranchBasePart& PartOrFirst(std::int32_t part) const;
    bool HasPart(std::int32_t part) const { return part >= 0 && part < GetPartCount(); }

    std::wstring m_Name;
    float m_Level = 1.0f;
    float m_LevelDistance = 0.0f;
    std::vector<zeMeshDataBranchBasePart> m_Parts;
    std::int32_t m_Copies = 1;
    std::int32_t m_CopyMode = 0;
    BoundingBox m_Box{};
    // The first of the common mesh-data settings: 2 numbers the parts' slots modulo 14.
    std::int32_t m_SlotMode = 2;
    std::int32_t m_SampleStride = 1;
    std::array<std::int32_t, 4> m_LeafVariants{5, 6, 7, 8};
    std::int32_t m_TotalVertices = 0, m_TotalTriangles = 0;
    std::int32_t m_Tag = -1;
    BoundingBox m_TreeBounds{};
    std::uint8_t m_Highlight = 0;
};

template <class Visit>
void zeMeshDataBranch::ForEachRingSample(const zeBranchNode& node, std::int32_t stride, Visit&& visit) {
    const auto n = static_cast<std::int32_t>(node.samples.size());
    if (n < 2) return;
    const std::int32_t s = stride < 1 ? 1 : stride;
    for (std::int32_t k = 0;; k += s) {
        if (k > n - 1) k = n - 1;
        visit(k);
        if (k == n - 1) break;
    }
}

}  // namespace Zelta::ProceduralGardens
