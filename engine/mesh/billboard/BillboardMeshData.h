#pragma once
// The geometry of billboards: no model file, only generated quads. Each quad is four 56-byte
// corners around a centre carrying the corner offset, texture coordinate, wind index and the
// constant slot (0 to 9) through which the vertex program finds that quad's placement; the
// shared buffer holds `copies` copies of the parts so one draw places up to ten billboards.
// Grass fields cut a 160 x 160 area into cells of randomly placed blades, one buffer per cell.
// The device part is zeBillboardMeshDataPlatform.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/mesh/MeshData.h"

namespace Zelta::Mesh {

// One corner of a billboard quad as stored in the vertex buffers.
struct zeBillboardVertex {
    float x, y, z, wind;       // quad centre, wind index
    float r, g, b, slot;       // 1, 1, 1 and the constant slot
    float u, v, unused0, one;  // texture coordinate, 0, 1
    float width, height;       // corner offset from the centre
};
static_assert(sizeof(zeBillboardVertex) == 56);

class zeIBillboardMeshData : public zeIMeshData {
public:
    // Builds the geometry again; the value is ignored. Returns 1.
    virtual int Rebuild(std::int32_t value) = 0;
    virtual std::int32_t GetUpright() const = 0;
    virtual int SetUpright(std::int32_t upright) = 0;
};

class zeBillboardMeshData : public zeIBillboardMeshData, public zeProcess, public zeEventManager {
public:
    static constexpr float kFieldSize = 160.0f;
    static constexpr int kMaxSlots = 10;
    // 128 x 128 blades of one part fill a cell's 65,536 16-bit indices.
    static constexpr std::int32_t kMaxGrassBlades = 128;
    static constexpr std::int32_t kMaxGrassCells = 64;

    struct zeBillboardMeshDataPart {
        std::wstring name = L"NA";
        std::int32_t vertexCount = 0;
        std::int32_t triangleCount = 0;
        BoundingBox box{};
        Vec3 centre{};
        std::vector<zeBillboardVertex> corners;  // only the first quad is filled
        std::int32_t partValue = 0;
        float factorA = 1.0f, factorB = 1.0f;
    };
    struct GrassCellRecord {
        std::vector<std::array<float, 2>> blades;  // x, z in the field
    };

    ~zeBillboardMeshData() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t IsValid() const override { return m_Loaded; }
    std::int32_t GetPartCount() const override { return static_cast<std::int32_t>(m_Parts.size()); }
    std::int32_t GetPartVertexCount(std::int32_t part) const override;
    std::int32_t GetPartTriangleCount(std::int32_t part, std::int32_t level = 0) const override;
    std::int32_t GetCopyCount() const override { return m_Copies; }
    const BoundingBox* GetBoundingBox() const override { return &m_Box; }
    const BoundingBox* GetPartBoundingBox(std::int32_t part) const override { return &PartOrFirst(part).box; }
    // The five grid values: the grass flag, blades across and along, cells across and along.
    std::int32_t GetGridMode() const override { return m_Grass; }
    std::int32_t GetCopiesX() const override { return m_BladesX; }
    std::int32_t GetCopiesY() const override { return m_BladesZ; }
    std::int32_t GetSectionsX() const override { return m_CellsX; }
    std::int32_t GetSectionsY() const override { return m_CellsZ; }
    const Vec3* GetPartCentre(std::int32_t part) const override { return &PartOrFirst(part).centre; }
    Vec3* GetPartPosition(Vec3* out, std::int32_t) const override {
        *out = Vec3{};
        return out;
    }
    int Update() override { return 1; }
    MeshDesc* GetMeshDescription() const override { return m_MeshDescription; }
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
        m_UserValue = value;
        return 1;
    }
    std::int32_t GetIntValue() const override { return m_UserValue; }

    int Rebuild(std::int32_t) override { return Build(); }
    std::int32_t GetUpright() const override { return m_Upright; }
    int SetUpright(std::int32_t upright) override {
        m_Upright = upright;
        return 1;
    }

    int RegisterEvents(zeIEventManager*) override { return 1; }

    // Generates the quads into the device buffers and makes the declarations.
    virtual int Build() = 0;

    std::int32_t IsGrass() const { return m_Grass; }
    std::int32_t GetScreenSpace() const { return m_ScreenSpace; }
    std::int32_t GetTotalVertices() const { return m_TotalVertices; }
    std::int32_t GetTotalTriangles() const { return m_TotalTriangles; }
    const std::array<float, 4>& GetShaderValues() const { return m_ShaderValues; }
    const std::array<std::int32_t, 5>& GetPartRender() const { return m_PartRender; }
    std::int32_t GetKindFlagA() const { return m_KindFlagA; }
    std::int32_t GetKindFlagB() const { return m_KindFlagB; }
    std::int32_t GetHidden() const { return m_Hidden; }
    const zeBillboardMeshDataPart& GetPart(std::int32_t part) const { return PartOrFirst(part); }
    const std::vector<GrassCellRecord>& GetCells() const { return m_Cells; }
    const Vec3& GetBladeMinSize() const { return m_BladeMinSize; }
    const Vec3& GetBladeMaxSize() const { return m_BladeMaxSize; }
    float GetTextureLayout() const { return m_TextureLayout; }

protected:
    explicit zeBillboardMeshData(const zeIParameters* descriptor);

    // Fills the parts, the totals and the boxes and writes the quads through the device part's
    // buffer operations.
    int BuildGeometry();
    virtual int CreateIndexBuffer(std::int32_t count) = 0;
    // The locked memory of a new vertex buffer for `copies` copies (cell < 0: the shared one).
    virtual zeBillboardVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t cell) = 0;
    virtual int UnlockVertexBuffer(std::int32_t cell) = 0;
    virtual void ReleaseBuffers() = 0;
    void AllocateGrassCells();
    // Brings the description's cell and blade counts within what the buffers can hold, saying so
    // when they were not.
    void LimitGrassField();
    const zeBillboardMeshDataPart& PartOrFirst(std::int32_t part) const;
    bool HasPart(std::int32_t part) const { return part >= 0 && part < GetPartCount(); }

    std::wstring m_Name;
    std::vector<zeBillboardMeshDataPart> m_Parts;
    std::int32_t m_Copies = 1;
    std::vector<GrassCellRecord> m_Cells;
    std::int32_t m_CellsX = 1, m_CellsZ = 1;
    std::int32_t m_BladesX = 1, m_BladesZ = 1;
    std::int32_t m_Grass = 0;
    BoundingBox m_Box{};
    Vec3 m_BladeMinSize{}, m_BladeMaxSize{};
    std::int32_t m_DescValue1 = 2, m_DescValue2 = 2;
    std::int32_t m_Hidden = 0;
    std::int32_t m_DescValue3 = 5, m_DescValue4 = 1, m_DescValue5 = 0;
    std::array<std::int32_t, 5> m_PartRender{};
    std::int32_t m_KindFlagA = 0, m_KindFlagB = 0;
    std::int32_t m_Upright = 0;
    std::array<float, 4> m_ShaderValues{1.0f, 1.0f, 0.0f, 0.0f};
    std::int32_t m_Loaded = 1;
    MeshDesc* m_MeshDescription = nullptr;
    std::int32_t m_TotalVertices = 0, m_TotalTriangles = 0;
    std::int32_t m_ScreenSpace = 0;
    std::int32_t m_UserValue = -1;
    float m_TextureLayout = 0.0f;  // 2.0 picks the 0.2 x 0.2 corner preset
};

}  // namespace Zelta::Mesh
