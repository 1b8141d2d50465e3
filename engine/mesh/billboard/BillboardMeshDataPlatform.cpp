/*
 * Puts the billboard quads into Direct3D 9 buffers, binds them with their shader constants for
 * rendering and fits grass fields to a terrain. Build drops all earlier buffers and lets the base
 * class generate the quads through the create and unlock operations here. Prepare then binds what
 * a draw shares, and SetCellStream switches to one cell's vertices. PlaceOnTerrain gives each
 * placed field a second vertex stream per cell, holding ground height and colour, and hands the
 * instance a pointer into records owned by this object. Those records go with the buffers, so a
 * field must be placed again after a rebuild.
 */
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/terrain/Terrain.h"
#include "engine/mesh/billboard/DescBillboardMeshData.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindInstance.h"
#include "engine/mesh/MeshBuffers.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/project/MeshDesc.h"
#include "sys/gfx/Object.h"

namespace Zelta::Mesh {
namespace {

using namespace sys::gfx;

// The stored layout names a fifth element, POSITION 2 at offset 56, past the end of the 56-byte vertex;
// no program reads it, so our declarations leave it out rather than read past a vertex.
constexpr VertexElement kDeclaration[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
                                          {0, 32, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0, 48, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 1},
                                          kDeclEnd};
// Adds a second stream of four floats per vertex, the height and colour that PlaceOnTerrain
// writes; the first stream is laid out as for plain billboards.
constexpr VertexElement kGrassDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},  {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
    {0, 32, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 48, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 1},
    {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 1},     kDeclEnd};

// Blades with no place on the ground sit this far down.
constexpr float kAbsent = -100000.0f;

using MeshBuild::Transposed;

}  // namespace

// The build starts here and not in the base constructor, because the buffer overrides can be
// called only once construction has reached this class. Without a proper descriptor nothing is
// built.
zeBillboardMeshDataPlatform::zeBillboardMeshDataPlatform(const zeIParameters* descriptor)
    : zeBillboardMeshData(descriptor) {
    if (dynamic_cast<const zeDescBillboardMeshData*>(descriptor)) Rebuild(0);
}

zeBillboardMeshDataPlatform::~zeBillboardMeshDataPlatform() {
    // Listeners are told while the buffers still exist. The release must also happen in this
    // destructor, since the base destructor can no longer reach the override.
    Dispatch(ZE_EVENT_SHUTDOWN);
    ReleaseBuffers();
}

// Hooks Prepare to the render event; without a manager nothing is registered and the result is 0.
int zeBillboardMeshDataPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 0;
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeBillboardMeshDataPlatform::Prepare>(this), this, 0,
                           -1.0f, 0.0f, -1, true);
    return 1;
}

void zeBillboardMeshDataPlatform::ReleaseBuffers() {
    for (zeGrassInstance& record : m_InstanceRecords) {
        // Reads through the stored instance pointer, so an instance has to be passed to
        // ForgetInstance before it is destroyed. The user pointer is cleared only if it still
        // points at this record, which leaves a value set by someone else alone.
        if (record.instance->GetUserPointer() == record.cells.data()) record.instance->SetUserPointer(nullptr);
        for (GrassInstanceCellRecord& cell : record.cells) SafeRelease(cell.stream);
    }
    // Frees the cell lists the user pointers led to, so it must come after those pointers are
    // cleared.
    m_InstanceRecords.clear();
    SafeRelease(m_Declaration);
    SafeRelease(m_GrassDeclaration);
    for (IVertexBuffer*& buffer : m_CellBuffers) SafeRelease(buffer);
    SafeRelease(m_IndexBuffer);
    SafeRelease(m_SharedBuffer);
}

int zeBillboardMeshDataPlatform::Build() {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    // A second build starts from nothing.
    ReleaseBuffers();
    // The table must have its full size before BuildGeometry runs, because CreateVertexBuffer
    // refuses a cell beyond it. For plain billboards it stays empty, which is also how Prepare
    // tells the two kinds apart.
    m_CellBuffers.assign(m_Grass == 1 ? m_Cells.size() : 0, nullptr);
    if (!BuildGeometry()) return 0;
    device->CreateVertexDeclaration(kDeclaration, &m_Declaration);
    device->CreateVertexDeclaration(kGrassDeclaration, &m_GrassDeclaration);
    return 1;
}

int zeBillboardMeshDataPlatform::CreateIndexBuffer(std::int32_t count) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    SafeRelease(m_IndexBuffer);
    const std::int32_t parts = GetPartCount();
    // The triangle total of a field already includes all blades, so the count is left out there.
    // Ten copies of one billboard give 10 * 2 / 2 = 10 quads, or 60 indices.
    const std::int32_t quads = (m_Grass == 1 ? 1 : count) * m_TotalTriangles / 2;
    if (quads <= 0) return 0;
    const auto bytes = static_cast<std::uint32_t>(quads) * 6u * sizeof(std::uint16_t);
    if (FAILED(device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_IndexBuffer)))
        return 0;
    void* memory = nullptr;
    if (FAILED(m_IndexBuffer->Lock(0, 0, &memory, 0))) return 0;
    auto* out = static_cast<std::uint16_t*>(memory);
    for (std::int32_t i = 0; i < count; ++i)
        for (std::int32_t j = 0; j < parts; ++j) {
            // Follows the order in which BuildGeometry writes the corners, copies outside and
            // parts inside. With one part, copy 2 starts at vertex 8 and gives the triangles 8, 9,
            // 10 and 8, 10, 11.
            const auto base = static_cast<std::uint16_t>(4 * (j + parts * i));
            for (std::uint16_t k : {0, 1, 2, 0, 2, 3}) *out++ = static_cast<std::uint16_t>(base + k);
        }
    m_IndexBuffer->Unlock();
    return 1;
}

// Hands back memory that stays locked until UnlockVertexBuffer is called with the same cell. Null
// means there is nothing to write to.
zeBillboardVertex* zeBillboardMeshDataPlatform::CreateVertexBuffer(std::int32_t copies, std::int32_t cell) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return nullptr;
    IVertexBuffer** slot = cell < 0 ? &m_SharedBuffer
                           : static_cast<std::size_t>(cell) < m_CellBuffers.size()
                               ? &m_CellBuffers[static_cast<std::size_t>(cell)]
                               : nullptr;
    if (!slot) return nullptr;
    SafeRelease(*slot);
    // Ten copies of a 4-vertex billboard take 40 * 56 = 2240 bytes; for a field the total already
    // covers every blade of a cell.
    const auto bytes = static_cast<std::uint32_t>(copies * m_TotalVertices) * sizeof(zeBillboardVertex);
    if (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, slot))) return nullptr;
    void* memory = nullptr;
    if (FAILED((*slot)->Lock(0, 0, &memory, 0))) return nullptr;
    return static_cast<zeBillboardVertex*>(memory);
}

int zeBillboardMeshDataPlatform::UnlockVertexBuffer(std::int32_t cell) {
    if (IVertexBuffer* buffer = GetVertexBuffer(cell)) buffer->Unlock();
    return 1;
}

IVertexBuffer* zeBillboardMeshDataPlatform::GetVertexBuffer(std::int32_t cell) const {
    return MeshBuffers::CellBuffer(m_SharedBuffer, m_CellBuffers, cell);
}

// Changes stream 0 only, so the declaration, indices and constants set by Prepare stay in force
// from cell to cell. Having no device is not reported as a failure.
int zeBillboardMeshDataPlatform::SetCellStream(std::int32_t cell) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    device->SetStreamSource(0, GetVertexBuffer(cell), 0, sizeof(zeBillboardVertex));
    return 1;
}

int zeBillboardMeshDataPlatform::Prepare(std::uint32_t) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    device->SetVertexDeclaration(m_CellBuffers.empty() ? m_Declaration : m_GrassDeclaration);
    // For a field the shared buffer is null, as its vertices live in the cell buffers;
    // SetCellStream has to supply them before a cell is drawn.
    device->SetStreamSource(0, m_SharedBuffer, 0, sizeof(zeBillboardVertex));
    // Clears the second stream so that heights left by an earlier grass draw are not read by this
    // one.
    device->SetStreamSource(1, nullptr, 0, 0);
    device->SetIndices(m_IndexBuffer);

    IZelta* root = GetZelta();
    // Screen-space quads need only the size of a pixel, 1/800 and 1/600 for an 800 x 600 picture,
    // and skip everything that depends on a camera.
    if (m_ScreenSpace == 1) {
        const float c66[4] = {1.0f / static_cast<float>(root->GetWidth()), 1.0f / static_cast<float>(root->GetHeight()),
                              2.0f, -1.0f};
        device->SetVertexShaderConstantF(kRegScreenScale, c66, 1);
        return 1;
    }
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    // Leaves with the buffers bound but the camera, light and wind constants as they were.
    if (!camera) return 1;
    const Mat4 view = *camera->GetViewMatrix();
    Mat4 viewProjection;
    sys::math::MatrixMultiply(&viewProjection, view, *camera->GetProjectionMatrix());
    // Transposing puts one matrix column in each constant register, so a shader can transform a
    // row vector with four dot products.
    const Mat4 c8 = Transposed(viewProjection), c12 = Transposed(view);
    device->SetVertexShaderConstantF(kRegViewProjection, &c8.m[0][0], 4);
    device->SetVertexShaderConstantF(kRegView, &c12.m[0][0], 4);

    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    device->SetPixelShaderConstantF(kRegPixelAmbientColour, &states->GetAmbientColour()->x, 1);
    device->SetPixelShaderConstantF(kRegLightColour, &states->GetLightColour()->x, 1);
    device->SetPixelShaderConstantF(kRegFogColour, &states->GetFogColour()->x, 1);
    const Mat4 shadow = Transposed(*states->GetShadowMatrix());
    device->SetVertexShaderConstantF(kRegShadowMatrix, &shadow.m[0][0], 4);
    const float noLights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->SetVertexShaderConstantF(kRegVertexLights, noLights, 1);

    // Wind offsets: one per instance of the current wind, a tenth of its speed along its heading;
    // still air past its instances and without a wind.
    float wind[kRegWindCount][4];
    ProceduralGardens::zeIWind* current = GetCurrentWind(GetProceduralGardensManager());
    const std::int32_t strands = current ? current->GetInstanceCount() : 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kRegWindCount); ++i) {
        float* w = wind[i];
        // Still air is written first, so that a missing wind, a missing instance or a slot past
        // the last one leaves a defined value in the block uploaded below.
        w[0] = w[1] = w[2] = 0.0f;
        w[3] = 1.0f;
        const ProceduralGardens::zeIWindInstance* strand = i < strands ? current->GetInstance(i) : nullptr;
        if (!strand) continue;
        Mat4 turn;
        sys::math::MatrixRotationYawPitchRoll(&turn, strand->GetDirection(), strand->GetTilt(), 0.0f);
        Vec3 offset;
        // A speed of 5 gives a vector 0.5 long, pointing along z before the turn. Only the
        // rotation matters for a direction, hence the normal transform.
        sys::math::Vec3TransformNormal(&offset, Vec3{0.0f, 0.0f, strand->GetSpeed() * 0.1f}, turn);
        w[0] = offset.x;
        w[1] = offset.y;
        w[2] = offset.z;
    }
    device->SetVertexShaderConstantF(kRegWind, &wind[0][0], kRegWindCount);

    // The first two columns of the view matrix are the camera's right and up axes in world space;
    // quads spread along them face the viewer. An upright billboard takes the world's up axis
    // instead and stays vertical when the camera tilts.
    const float c16[4] = {view.m[0][0], view.m[1][0], view.m[2][0], 0.0f};
    const float c17[4] = {m_Upright == 1 ? 0.0f : view.m[0][1], m_Upright == 1 ? 1.0f : view.m[1][1],
                          m_Upright == 1 ? 0.0f : view.m[2][1], 0.0f};
    device->SetVertexShaderConstantF(kRegBillboardRight, c16, 1);
    device->SetVertexShaderConstantF(kRegBillboardUp, c17, 1);
    const Vec3 eye = camera->GetPosition();
    const float c6[4] = {eye.x, eye.y, eye.z, 1.0f};
    device->SetVertexShaderConstantF(kRegCameraPosition, c6, 1);
    const float c7[4] = {m_ShaderValues[0], m_ShaderValues[1], 4.0f, 0.0f};
    device->SetVertexShaderConstantF(kRegShaderValues, c7, 1);
    return 1;
}

// Drops the record of one instance with its streams and does nothing for an instance it does not
// know. Leaving right after the erase is needed, as the iterator is no longer valid.
void zeBillboardMeshDataPlatform::ForgetInstance(zeIInstance* instance) {
    for (auto it = m_InstanceRecords.begin(); it != m_InstanceRecords.end(); ++it)
        if (it->instance == instance) {
            if (instance && instance->GetUserPointer() == it->cells.data()) instance->SetUserPointer(nullptr);
            for (GrassInstanceCellRecord& cell : it->cells) SafeRelease(cell.stream);
            m_InstanceRecords.erase(it);
            return;
        }
}

namespace {

// The terrain's painted maps as grass placement samples them. Sizes are in texels (the grid in
// points, 10 units apart), the texels four floats each.
struct TerrainMaps {
    float gridX = 0, gridZ = 0;
    std::int32_t colourX = 0, colourZ = 0, maskX = 0, maskZ = 0;
    const float* colours = nullptr;
    const float* mask = nullptr;

    // False when a size or a map cannot be read, or a size gives no texel.
    bool Read(zeITerrainMeshData* data) {
        // Each getter must return 1; the first that does not ends the chain, and the maps must
        // then not be used.
        float grid[2] = {}, colourSize[2] = {}, maskSize[2] = {};
        if (!data || data->GetGridSize(grid) != 1 || data->GetColourMapSize(colourSize) != 1 ||
            data->GetMaskMapSize(maskSize) != 1 || data->GetColourMap(&colours) != 1 || data->GetMaskMap(&mask) != 1)
            return false;
        gridX = grid[0];
        gridZ = grid[1];
        colourX = Texels(colourSize[0]);
        colourZ = Texels(colourSize[1]);
        maskX = Texels(maskSize[0]);
        maskZ = Texels(maskSize[1]);
        // Sizes of at least one matter beyond this point: the lookups divide by them, and the
        // colour lookup takes a remainder by them.
        return colours && mask && gridX >= 1.0f && gridZ >= 1.0f && colourX > 0 && colourZ > 0 && maskX > 0 &&
               maskZ > 0;
    }
    // The texel of a map of size x by z under a point of the terrain (texel size 10 x grid / map
    // size, the map's origin at the terrain's corner); null off the map.
    static const float* MaskTexel(const TerrainMaps& m, float x, float z) {
        // Moves the origin from the terrain's middle to its corner. With 65 grid points the shift
        // is 64 * 10 / 2 = 320, so x = -300 becomes 20; on a mask 130 texels wide, each 5 units,
        // that is column 4.
        const float px = x + (m.gridX - 1.0f) * 10.0f / 2.0f, pz = z + (m.gridZ - 1.0f) * 10.0f / 2.0f;
        const float column = std::trunc(px / (10.0f * m.gridX / static_cast<float>(m.maskX)));
        const float row = std::trunc(pz / (10.0f * m.gridZ / static_cast<float>(m.maskZ)));
        // Each axis on its own: a point past one edge must not read the next row's texel.
        if (!(column >= 0.0f && column < static_cast<float>(m.maskX) && row >= 0.0f &&
              row < static_cast<float>(m.maskZ)))
            return nullptr;
        // Texels are stored row by row with four floats each: column 3 of row 2 in a map 130 wide
        // starts at float 4 * (260 + 3) = 1052.
        return m.mask + 4 * (static_cast<std::size_t>(row) * static_cast<std::size_t>(m.maskX) +
                             static_cast<std::size_t>(column));
    }
    // The colour map repeats over the terrain.
    static const float* ColourTexel(const TerrainMaps& m, float x, float z) {
        const float px = x + (m.gridX - 1.0f) * 10.0f / 2.0f, pz = z + (m.gridZ - 1.0f) * 10.0f / 2.0f;
        const float column = std::trunc(px / (10.0f * m.gridX / static_cast<float>(m.colourX)));
        const float row = std::trunc(pz / (10.0f * m.gridZ / static_cast<float>(m.colourZ)));
        // Negative values are refused because their remainder would be a negative index. The upper
        // bound is 2 to the 24th, up to which a float holds each whole number exactly.
        if (!(column >= 0.0f && row >= 0.0f && column < 16777216.0f && row < 16777216.0f)) return nullptr;
        // Column 140 of a map 128 wide wraps round to column 12.
        const auto c = static_cast<std::int64_t>(column) % m.colourX, r = static_cast<std::int64_t>(row) % m.colourZ;
        return m.colours +
               4 * (static_cast<std::size_t>(r) * static_cast<std::size_t>(m.colourX) + static_cast<std::size_t>(c));
    }

private:
    static std::int32_t Texels(float size) {
        // Fractions are cut off, so 256.7 gives 256. Sizes outside the range, and values that are
        // not numbers, give 0, which Read turns down.
        return size >= 1.0f && size <= 65536.0f ? static_cast<std::int32_t>(size) : 0;
    }
};

}  // namespace

// Fits the field to the ground under one instance, testing every blade against the painted mask,
// the height range and the slope. Returns 0 if no blade found a place or something needed was
// missing, and 1 for data that is not grass, which needs no fitting.
int zeBillboardMeshDataPlatform::PlaceOnTerrain(zeIInstance* instance, float minHeight, float maxHeight, float maxSlope,
                                                zeITerrain* terrain) {
    if (!instance) return 0;
    // Earlier streams go first, so placing an instance again replaces its record. A failure
    // further down therefore leaves the instance with no placement at all.
    ForgetInstance(instance);
    instance->SetUserPointer(nullptr);
    if (m_Grass != 1) return 1;
    if (!terrain) return 0;
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    // One sample field places every blade at this height, wherever the ground is.
    const float fixedHeight = m_Name == L"Grass2 MD" ? 59.5f : -1.0f;
    const bool painted = m_MeshDescription && m_MeshDescription->m_AutoInstancing == 1;
    TerrainMaps maps;
    if (painted && !maps.Read(terrain->GetTerrainMeshData())) return ShowEngineErrorAt(__FILE__, __LINE__);
    const std::array<std::int32_t, 3> mask =
        m_MeshDescription ? m_MeshDescription->m_AutoInstancingColour : std::array<std::int32_t, 3>{};
    const Vec3 origin = instance->GetPosition();
    const std::size_t parts = m_Parts.size();

    zeGrassInstance record{instance, std::vector<GrassInstanceCellRecord>(m_Cells.size())};
    bool anyVisible = false;
    for (std::size_t cell = 0; cell < m_Cells.size(); ++cell) {
        GrassInstanceCellRecord& cellRecord = record.cells[cell];
        IVertexBuffer* stream = nullptr;
        // Four floats, 16 bytes, for each vertex of the cell's own buffer; 8 x 8 blades with 4
        // corners make 256 vertices and 4096 bytes.
        const auto bytes = static_cast<std::uint32_t>(m_Copies * m_TotalVertices) * 16u;
        void* memory = nullptr;
        // The lock is tried only if the buffer was made. A failure skips this cell alone and the
        // rest of the field is still placed.
        if (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &stream)) ||
            FAILED(stream->Lock(0, 0, &memory, 0))) {
            SafeRelease(stream);
            continue;
        }
        auto* out = static_cast<float*>(memory);
        bool cellVisible = false;
        for (const auto& blade : m_Cells[cell].blades) {
            const float x = blade[0] + origin.x, z = blade[1] + origin.z;
            float y = kAbsent;
            bool masked = false;
            if (painted) {
                // Black texels keep grass away, as does any colour other than the description's,
                // whose components are compared in reverse order. A blade off the mask map is not
                // held back.
                if (const float* texel = TerrainMaps::MaskTexel(maps, x, z))
                    masked = (texel[0] == 0.0f && texel[1] == 0.0f && texel[2] == 0.0f) ||
                             texel[0] * 255.0f != static_cast<float>(mask[2]) ||
                             texel[1] * 255.0f != static_cast<float>(mask[1]) ||
                             texel[2] * 255.0f != static_cast<float>(mask[0]);
            }
            float height = 0.0f, slope = 0.0f;
            if (!masked && terrain->GetHeightAt(&height, &slope, x, z, 0) == 1) {
                if (fixedHeight != -1.0f) height = fixedHeight;
                // The limits apply to the height in the world, both ends included, and before the
                // instance's own height is taken off. A fixed height has to pass them too.
                if (height >= minHeight && height <= maxHeight && slope <= maxSlope) {
                    y = height;
                    cellVisible = true;
                    cellRecord.minHeight = std::min(cellRecord.minHeight, y - origin.y);
                    cellRecord.maxHeight = std::max(cellRecord.maxHeight, y - origin.y);
                }
            }
            // A blade keeps plain white where the terrain is not painted or the lookup gives no
            // texel.
            const float* colour = painted ? TerrainMaps::ColourTexel(maps, x, z) : nullptr;
            const float white[3] = {1.0f, 1.0f, 1.0f};
            if (!colour) colour = white;
            // Rejected blades are written as well, far below the ground, so both streams keep the
            // same vertex count and all cells can share one index buffer.
            for (std::size_t k = 0; k < 4 * parts; ++k) {
                *out++ = y - origin.y;
                *out++ = colour[0];
                *out++ = colour[1];
                *out++ = colour[2];
            }
        }
        stream->Unlock();
        // The line after this relies on the release setting the pointer to null, so a cell without
        // a placed blade is recorded with no stream.
        if (!cellVisible) SafeRelease(stream);
        cellRecord.stream = stream;
        anyVisible = anyVisible || cellVisible;
    }
    // No stream is left to release here, since each cell without a visible blade has already given
    // up its own.
    if (!anyVisible) return 0;
    // The address stays good after the move below, because moving a vector hands over its memory
    // block instead of copying the cells.
    instance->SetUserPointer(record.cells.data());
    m_InstanceRecords.push_back(std::move(record));
    return 1;
}

}  // namespace Zelta::Mesh
