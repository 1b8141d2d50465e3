#pragma once
// The foliage of one procedural tree at one level of detail: one camera-facing quad per leaf
// placement of the bark of the same level. The quad's corners are offsets the vertex program
// spreads along the camera's axes; its texture rectangle is the atlas cell of the placement's
// variant; its position follows the placement, so leaves move with the bent branches. The
// device part is zeMeshDataLeafPlatform.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/proceduralgardens/DescMeshDataBranch.h"
#include "engine/proceduralgardens/MeshDataBranch.h"

namespace Zelta::ProceduralGardens {

// Stream 0, four alike per placement: where the leaf is and how it is shaded.
struct zeLeafPositionVertex {
    Vec3 position;
    float copy;
    float shade, field19, field20, one;
};
static_assert(sizeof(zeLeafPositionVertex) == 32);

// Stream 1, one per corner: the atlas coordinate, the fade distance and the corner offset.
struct zeLeafCornerVertex {
    float u, v, fade, one;
    float offsetX, offsetY;
};
static_assert(sizeof(zeLeafCornerVertex) == 24);

class zeIMeshDataLeaf : public zeIVegetationMeshData {};

class zeMeshDataLeaf : public zeIMeshDataLeaf, public zeProcess, public zeEventManager {
public:
    struct zeMeshDataLeafBasePart {
        std::wstring name;
        Vec3 offset{};
        zeTreeDesc* tree = nullptr;
        std::int32_t vertexCount = 0, triangleCount = 0;
        BoundingBox box{};
        Vec3 centre{};
        std::vector<zeLeafPlacement>* placements = nullptr;  // the bark's
        std::int32_t placementCount = 0;                     // as at construction
        zeVegetationSettings* settings = nullptr;
        std::int32_t windEnabled = 0;
        float swayScale = 1.0f, bendScale = 1.0f;
    };
    // Four leaves to a placement; 16-bit indices over all parts.
    static constexpr std::int32_t kMaxPlacements = 16384;

    ~zeMeshDataLeaf() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t IsValid() const override { return 1; }
    std::int32_t GetPartCount() const override { return static_cast<std::int32_t>(m_Parts.size()); }
    std::int32_t GetPartVertexCount(std::int32_t part) const override;
    std::int32_t GetPartTriangleCount(std::int32_t part, std::int32_t level = 0) const override;
    std::int32_t GetCopyCount() const override { return m_Copies; }
    const BoundingBox* GetBoundingBox() const override { return &m_Box; }
    const BoundingBox* GetPartBoundingBox(std::int32_t part) const override { return &PartOrFirst(part).box; }
    std::int32_t GetGridMode() const override { return 0; }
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
    std::vector<zeLeafPlacement>* GetLeafPlacements(std::int32_t part) override { return PartOrFirst(part).placements; }
    float GetLevelDistance() const override { return m_LevelDistance; }
    int Render(std::uint32_t unused) override;
    // Refreshes the positions from the placements, which the bark's wind has just moved.
    int UpdateWind() override;
    int SetHighlight(std::uint8_t on) override {
        m_Highlight = on;
        return 1;
    }
    std::uint8_t GetHighlight() const override { return m_Highlight; }

    int RegisterEvents(zeIEventManager*) override { return 1; }

    // The platform fills the buffers and the positions.
    virtual int Build() { return 1; }
    // Counts, boxes, the index buffer and the corner stream. 0 when a buffer could not be made.
    virtual int FillBuffers();
    virtual int FillPositions() = 0;

    float GetLevel() const { return m_Level; }
    std::int32_t GetTotalVertices() const { return m_TotalVertices; }
    std::int32_t GetTotalTriangles() const { return m_TotalTriangles; }
    const zeMeshDataLeafBasePart& GetPart(std::int32_t part) const { return PartOrFirst(part); }
    const std::array<float, 4>& GetLeafScale() const { return m_Scale; }

protected:
    explicit zeMeshDataLeaf(const zeIParameters* descriptor);

    virtual int CreateIndexBuffer(std::int32_t copies) = 0;
    // The corner stream, locked (null when it could not be made).
    virtual zeLeafCornerVertex* CreateVertexBuffers(std::int32_t copies, std::int32_t buffer) = 0;
    virtual int UnlockCornerStream(std::int32_t buffer) = 0;

    const zeMeshDataLeafBasePart& PartOrFirst(std::int32_t part) const;
    bool HasPart(std::int32_t part) const { return part >= 0 && part < GetPartCount(); }

    std::wstring m_Name;
    float m_Level = 1.0f;
    float m_LevelDistance = 0.0f;
    std::vector<zeMeshDataLeafBasePart> m_Parts;
    std::int32_t m_Copies = 1;
    BoundingBox m_Box{};
    // Leaf scale x and y, then two values no drawing reads.
    std::array<float, 4> m_Scale{1.0f, 1.0f, 0.0f, 0.0f};
    std::array<std::int32_t, 4> m_LeafVariants{5, 6, 7, 8};
    std::int32_t m_TotalVertices = 0, m_TotalTriangles = 0;
    std::int32_t m_Tag = -1;
    std::uint8_t m_Highlight = 0;
};

}  // namespace Zelta::ProceduralGardens
