#pragma once
// The terrain's geometry: a height field read from a grey image, cut into square patches of
// 17 x 17 vertices whose neighbours share their edges, with four coarser detail levels per patch,
// per-vertex normals taken from a normal map of the height map, per-patch boxes, the height query,
// the ray test and the brush. Heights are kept in grey levels; the scale (sx, sy, sz) turns a grid
// step into world units across and a grey level into world units up, and the grid is centred on
// the origin: vertex (x, z) of height h stands at ((x - (W - 1) / 2) sx, h sy, (z - (D - 1) / 2) sz).
// The device part (zeTerrainMeshDataPlatform) owns the buffers that draw the patches.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/PickRay.h"
#include "engine/core/PickResult.h"
#include "engine/core/Process.h"
#include "engine/mesh/MeshData.h"

namespace Zelta {

class zeITexture;

// Operations answer as a mesh data without patches unless a terrain implements them; grass
// placement reads only the grid size and the two auxiliary maps.
class zeITerrainMeshData {
public:
    virtual ~zeITerrainMeshData() = default;
    // Builds the device objects anew and chooses the levels; the value is ignored. Returns 1.
    virtual int Rebuild(std::int32_t) { return 1; }
    virtual std::int32_t GetPatchCount() { return 0; }
    // An index outside the patches gives patch 0's box; without patches an empty box.
    virtual const BoundingBox* GetPatchBounds(std::int32_t patch);
    // Draws one patch for an instance at `position` scaled by `scale`. Returns 1.
    virtual int DrawPatch(std::int32_t, const Vec3&, const Vec3&) { return 1; }
    // Where the segment first meets the surface. Result code 1: hit, with the point, the normal and
    // the distance from the start; 0: no hit within the segment (or a segment of no length); 2:
    // the segment never reaches over the grid, leaves it without a hit, or is not made of numbers.
    // Returns `result`.
    virtual zePickResult* IntersectRay(zePickResult* result, const zePickRay& ray);
    // 1 with the height (world units) and the slope (degrees) of the ground at (x, z), and the
    // normal of the cell's first corner when asked; 0 with height 0 off the patches.
    virtual int GetHeightAt(float* height, float* slope, float x, float z, Vec3* normal = nullptr);
    // Grid points across and along (W, D).
    virtual int GetGridSize(float size[2]) = 0;
    // The two auxiliary images, the colour map (the first) and the mask map: four floats (r, g, b,
    // a in 0..1) per texel, row-major; 0 when the terrain has no such image.
    virtual int GetColourMapSize(float size[2]) = 0;
    virtual int GetColourMap(const float** texels) = 0;
    virtual int GetMaskMapSize(float size[2]) = 0;
    virtual int GetMaskMap(const float** texels) = 0;
    // Frees the grid, the patches and the images; the object stays, without geometry.
    virtual int ReleaseData() { return 0; }
    // Apply the terrain manager's brush record once, or bind the terrain to the objects under its
    // rectangle; with `commit` the height-map image is written and the touched patches rebuilt.
    virtual int BrushApply(std::uint8_t) { return 0; }
    virtual int BindingApply(std::uint8_t) { return 0; }
    virtual Vec3 GetScale() const { return Vec3{10.0f, 1.0f, 10.0f}; }
    // Moves the heights and the boxes; the normals and the levels stay. A scale that is not
    // positive (or not a number) on any axis is refused: 0 and nothing changes.
    virtual int SetScale(float, float, float) { return 0; }
    // The height map's top level: 4 bytes a texel (blue, green, red, alpha) or 1 (grey), see
    // GetHeightMapTexelBytes. 0 with a null pointer when it cannot be locked.
    virtual int LockHeightMap(std::uint8_t** bits, std::int32_t* pitch);
    virtual int UnlockHeightMap() { return 0; }
    virtual std::uint32_t GetHeightMapTexelBytes() { return 0; }
    // After the heights were written from outside (GetHeights): every patch, its levels, boxes and
    // normals are made again at once.
    virtual int RebuildPatches() { return 0; }
    // W x D floats, row z at z * W; null without a grid.
    virtual float* GetHeights() { return nullptr; }
    // The height-map file's heights again, read into the same image, grid and patches: what a
    // brush changed is gone. 0 (and nothing changed) when the file no longer fits the grid.
    virtual int ReloadHeightMap() { return 0; }
};

}  // namespace Zelta

namespace Zelta::Terrain {

inline constexpr std::int32_t kPatchCells = 16;
inline constexpr std::int32_t kPatchSide = kPatchCells + 1;
inline constexpr std::int32_t kPatchVertices = kPatchSide * kPatchSide;

// Grid texels, half-open: columns x0 .. x1 - 1, rows z0 .. z1 - 1.
struct zeGridRect {
    std::int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool Empty() const { return x1 <= x0 || z1 <= z0; }
    bool Meets(const zeGridRect& other) const {
        return x0 < other.x1 && other.x0 < x1 && z0 < other.z1 && other.z0 < z1;
    }
    void Add(const zeGridRect& other) {
        if (other.Empty()) return;
        *this = Empty() ? other
                        : zeGridRect{std::min(x0, other.x0), std::min(z0, other.z0), std::max(x1, other.x1),
                                     std::max(z1, other.z1)};
    }
};

inline constexpr std::int32_t kLevelCount = 5;
// Heights are kept as levels 0 to 3 show them; level 4 has no array of its own.
inline constexpr std::int32_t kHeightLevels = 4;
inline constexpr float kNormalAmplitude = 30.0f;

// One patch; vertex v = r * 17 + c, r the row along z, c the column along x.
struct zeTerrainPatch {
    std::array<std::array<float, kPatchVertices>, kHeightLevels> heights{};
    std::array<float, kPatchVertices> alpha{};  // the height map's alpha byte
    std::array<float, kLevelCount> errors{};    // largest height error of each level (grey levels)
    BoundingBox box{};                          // world units
    float level = 0.0f;
    // The levels the edges at row 0, column 16, row 16 and column 0 take.
    std::array<float, 4> edgeLevels{};
    std::int32_t index = 0;
    std::uint8_t dirty = 1;  // levels, errors and stream to be made again
};

// A vertex of the shared grid (stream 0): grid steps inside the patch, the edge code (0 inside,
// 1 row 0, 2 column 16, 3 row 16, 4 column 0), the detail and the whole-map coordinates.
struct zeTerrainLevelVertex {
    float x, z, edge;
    float detailU, detailV;
    float mapU, mapV;
};
static_assert(sizeof(zeTerrainLevelVertex) == 28);

// A vertex of a patch's own stream (stream 1): its height at levels 0 to 3 and its normal.
struct zeTerrainPatchVertex {
    float heights[kHeightLevels];
    float normal[3];
};
static_assert(sizeof(zeTerrainPatchVertex) == 28);

// One detail level: every step-th row and column of the patch as a triangle strip over the
// 17 x 17 grid, strips joined by two degenerate triangles.
struct zeTerrainLevel {
    std::uint16_t verticesPerRow = 0;
    std::uint16_t rows = 0;
    std::uint16_t columnStep = 0;
    std::uint16_t rowStep = 0;
    std::uint16_t rowPitch = kPatchSide;
    std::uint16_t stripCount = 0;
    std::uint16_t twiceVerticesPerRow = 0;
    std::uint16_t indexCount = 0;
    std::vector<std::uint16_t> indices;
    std::uint16_t vertexCount = 0;
    std::vector<zeTerrainLevelVertex> vertices;
    std::uint16_t triangleCount = 0;
};

// The level's lists; `depth` and `width` are the grid's D and W (texture coordinates).
zeTerrainLevel MakeTerrainLevel(std::int32_t level, std::int32_t width, std::int32_t depth);

// A locked image: `texelBytes` 4 (blue, green, red, alpha) or 1 (grey).
struct zeTexelView {
    std::uint8_t* bits = nullptr;
    std::int32_t pitch = 0;
    std::uint32_t texelBytes = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool IsValid() const { return bits && (texelBytes == 4 || texelBytes == 1); }
    const std::uint8_t* Texel(std::uint32_t x, std::uint32_t y) const {
        return bits + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * texelBytes;
    }
    std::uint8_t* Texel(std::uint32_t x, std::uint32_t y) {
        return bits + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * texelBytes;
    }
    // Byte 0: blue of a colour texel, the grey of a grey one.
    std::uint8_t Byte0(std::uint32_t x, std::uint32_t y) const { return *Texel(x, y); }
    std::uint8_t Alpha(std::uint32_t x, std::uint32_t y) const { return texelBytes == 4 ? Texel(x, y)[3] : 255; }
};

class zeTerrainMeshData : public zeITerrainMeshData, public Mesh::zeIMeshData, public zeProcess, public zeEventManager {
public:
    // Images smaller than one patch give no patches; so do those larger than 128 x 128 patches,
    // whose geometry alone would take hundreds of megabytes.
    static constexpr std::uint32_t kMinGridSize = kPatchSide;
    static constexpr std::uint32_t kMaxGridSize = 128 * kPatchCells + 1;

    ~zeTerrainMeshData() override;

    // zeIMeshData: one part "NA" without geometry; the patches carry the extents.
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t IsValid() const override { return 1; }
    std::int32_t GetPartCount() const override { return 1; }
    std::int32_t GetPartVertexCount(std::int32_t) const override { return 0; }
    std::int32_t GetPartTriangleCount(std::int32_t, std::int32_t = 0) const override { return 0; }
    std::int32_t GetCopyCount() const override { return m_BatchFigure; }
    const BoundingBox* GetBoundingBox() const override { return &m_Box; }
    const BoundingBox* GetPartBoundingBox(std::int32_t) const override { return &m_Box; }
    std::int32_t GetGridMode() const override { return 0; }
    std::int32_t GetCopiesX() const override { return 0; }
    std::int32_t GetCopiesY() const override { return 0; }
    std::int32_t GetSectionsX() const override { return 0; }
    std::int32_t GetSectionsY() const override { return 0; }
    const Vec3* GetPartCentre(std::int32_t) const override { return &m_PartCentre; }
    Vec3* GetPartPosition(Vec3* out, std::int32_t) const override {
        *out = Vec3{};
        return out;
    }
    int Update() override { return 1; }
    MeshDesc* GetMeshDescription() const override { return nullptr; }
    std::int32_t GetPartValue0(std::int32_t part) const override { return part == 0 ? m_PartValue0 : 0; }
    int SetPartValue0(std::int32_t part, std::int32_t value) override;
    float GetPartValue1(std::int32_t part) const override { return part == 0 ? m_PartValue1 : 0.0f; }
    int SetPartValue1(std::int32_t part, float value) override;
    float GetPartValue2(std::int32_t part) const override { return part == 0 ? m_PartValue2 : 0.0f; }
    int SetPartValue2(std::int32_t part, float value) override;
    std::int32_t GetListCount() const override { return 0; }
    int UpdateList() override { return 1; }
    void* GetListEntry(std::int32_t) const override { return nullptr; }
    int SetIntValue(std::int32_t value) override {
        m_IntValue = value;
        return 1;
    }
    std::int32_t GetIntValue() const override { return m_IntValue; }

    // zeITerrainMeshData
    std::int32_t GetPatchCount() override { return m_PatchCount; }
    const BoundingBox* GetPatchBounds(std::int32_t patch) override;
    zePickResult* IntersectRay(zePickResult* result, const zePickRay& ray) override;
    int GetHeightAt(float* height, float* slope, float x, float z, Vec3* normal = nullptr) override;
    int GetGridSize(float size[2]) override;
    int GetColourMapSize(float size[2]) override;
    int GetColourMap(const float** texels) override;
    int GetMaskMapSize(float size[2]) override;
    int GetMaskMap(const float** texels) override;
    int ReleaseData() override;
    int BrushApply(std::uint8_t commit) override;
    int BindingApply(std::uint8_t commit) override;
    Vec3 GetScale() const override { return m_Scale; }
    int SetScale(float sx, float sy, float sz) override;
    int LockHeightMap(std::uint8_t** bits, std::int32_t* pitch) override;
    int UnlockHeightMap() override;
    std::uint32_t GetHeightMapTexelBytes() override { return m_HeightMapTexelBytes; }
    int RebuildPatches() override;
    int ReloadHeightMap() override;
    float* GetHeights() override { return m_Heights.empty() ? nullptr : m_Heights.data(); }

    // The drawing switch the entity checks before it draws (1: draw).
    std::int32_t GetDrawEnabled() const { return m_DrawEnabled; }
    int SetDrawEnabled(std::int32_t enabled) {
        m_DrawEnabled = enabled;
        return 1;
    }
    // Saves the normal map of the height map as "hm_normal.tga" in the working folder.
    virtual int SaveNormalMap() = 0;
    // The texture "Terrain Normal Map" of the grid's size.
    virtual int CreateNormalMap() = 0;
    // Fills it from the height-map texture: the texels of `region`, or all of them when null.
    virtual int UpdateNormalMap(const zeGridRect* region) = 0;
    // A fresh stream for the patch, locked whole; null when it cannot be made.
    virtual zeTerrainPatchVertex* LockPatchVertices(std::int32_t patch) = 0;
    virtual int UnlockPatchVertices(std::int32_t patch) = 0;
    int GetPatchGridSize(float size[2]) const;
    zeTerrainPatch* GetPatches() { return m_Patches.empty() ? nullptr : m_Patches.data(); }
    // Each edge of a patch (row 0, column 16, row 16, column 0) at the larger of the patch's level
    // and its neighbour's across the edge; at the terrain's border the patch's own.
    void ComputeEdgeLevels();
    const zeTerrainPatch* GetPatch(std::int32_t patch) const;

    std::int32_t GetPatchesX() const { return m_PatchesX; }
    std::int32_t GetPatchesZ() const { return m_PatchesZ; }
    std::int32_t GetWidth() const { return m_Width; }
    std::int32_t GetDepth() const { return m_Depth; }
    // The normal of vertex v of a patch.
    const Vec3& GetNormal(std::int32_t patch, std::int32_t vertex) const {
        return m_Normals[static_cast<std::size_t>(patch) * kPatchVertices + static_cast<std::size_t>(vertex)];
    }
    const zeTerrainLevel& GetLevel(std::int32_t level) const { return m_Levels[static_cast<std::size_t>(level)]; }
    std::int32_t GetNormalCountdown() const { return m_NormalCountdown; }
    const std::wstring& GetHeightMapFile() const { return m_HeightMapFile; }
    zeITexture* GetHeightMapTexture() const { return m_HeightMapTexture; }
    zeITexture* GetNormalMapTexture() const { return m_NormalMapTexture; }

    // The heights of a coarser level inside the level's cells of size s (2, 4, 8) from the level-0
    // array: each cell is split along its diagonal from (r, c + s) to (r + s, c).
    static void CoarseHeights(const std::array<float, kPatchVertices>& level0, std::int32_t step,
                              std::array<float, kPatchVertices>& out);

protected:
    // From a zeDescTerrainMeshData; without one the mesh data reports it and is not built.
    explicit zeTerrainMeshData(const zeIParameters* descriptor);

    // The three images through the material manager (an image nobody named is not looked for).
    void LoadImages();
    // Patches, grid and auxiliary maps from the images, then their errors and normals.
    void BuildPatches();
    // The levels' lists.
    void BuildLevels();
    void ComputeLevelErrors();
    // The boxes of every patch, or of the dirty ones only.
    void ComputePatchBoxes(bool dirtyOnly = false);
    // Every fourth request (the countdown) remakes the normal map where heights changed since it
    // was last made, and reads the normals of the patches there from it.
    void ComputeNormals();
    // Coarse heights and streams of the dirty patches.
    void RefreshPatchStreams();
    // Copies the grid into the height arrays of the dirty patches.
    void CopyGridToDirtyPatches();
    void ClearDirtyFlags();
    // The grid texels of a patch's vertices, its shared edges included.
    zeGridRect PatchTexels(std::int32_t patch) const;
    // The bytes a texel of the texture takes when locked (4 or 1), 0 when its format is neither.
    virtual std::uint32_t TexelBytes(zeITexture* texture) = 0;
    // Frees what the CPU keeps of the geometry.
    void ReleaseGeometry();
    // A texture of the mesh data's own, through the material manager: under `name`, or, when
    // another object holds that name, under the mesh data's name joined to it, so that no two
    // terrains share (and one deletes) a texture.
    zeITexture* CreateOwnTexture(const std::wstring& name, const std::wstring& file, const void* data,
                                 std::uint32_t size);
    // Deletes a texture the mesh data made, unless the material manager no longer holds it.
    static void DeleteOwnTexture(zeITexture*& texture);
    // Whether the material manager still holds `texture`: clearing a scene deletes its textures
    // with the rest, the terrain's among them.
    static bool TextureAlive(const zeITexture* texture);
    zeTexelView LockTexture(zeITexture* texture);

    bool HasGrid() const { return m_PatchCount > 0; }
    float& HeightAt(std::int32_t x, std::int32_t z) {
        return m_Heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_Width) + static_cast<std::size_t>(x)];
    }
    // Marks dirty every patch whose 17 x 17 vertices hold grid vertex (x, z); with `ring` also the
    // patches around those.
    void MarkPatchesHolding(std::int32_t x, std::int32_t z, std::int32_t ring);

    std::wstring m_HeightMapFile;
    std::wstring m_AuxFile1;
    std::wstring m_AuxFile2;
    Vec3 m_PartCentre{};
    std::int32_t m_PartValue0 = 0;
    float m_PartValue1 = 0.0f;
    float m_PartValue2 = 0.0f;
    std::int32_t m_DrawEnabled = 1;
    std::int32_t m_BatchFigure = 1;
    std::int32_t m_IntValue = -1;
    BoundingBox m_Box{};
    BoundingBox m_EmptyBox;

    std::vector<zeTerrainPatch> m_Patches;
    std::int32_t m_PatchesX = 0;
    std::int32_t m_PatchesZ = 0;
    std::int32_t m_PatchCount = 0;
    std::vector<Vec3> m_Normals;  // kPatchVertices per patch
    std::vector<float> m_Heights;
    std::int32_t m_Width = 0;
    std::int32_t m_Depth = 0;
    std::int32_t m_Aux1Size[2] = {};
    std::vector<float> m_Aux1;
    std::int32_t m_Aux2Size[2] = {};
    std::vector<float> m_Aux2;
    zeITexture* m_HeightMapTexture = nullptr;
    zeITexture* m_AuxTexture1 = nullptr;
    zeITexture* m_AuxTexture2 = nullptr;
    zeITexture* m_NormalMapTexture = nullptr;
    std::uint32_t m_HeightMapTexelBytes = 0;
    std::array<zeTerrainLevel, kLevelCount> m_Levels{};
    Vec3 m_Scale{10.0f, 1.0f, 10.0f};
    std::int32_t m_NormalCountdown = 0;
    // The texels whose heights changed since the normal map was last made.
    zeGridRect m_NormalsStale;

private:
    // Both brush operations: the walk over the manager's record's rectangle.
    int ApplyBrushRecord(std::uint8_t commit, bool binding);
};

}  // namespace Zelta::Terrain
