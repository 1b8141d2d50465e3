/*
 * Turns the terrain's height data into Direct3D buffers and draws it patch by patch. A rebuild
 * releases the old device objects, has the base class produce patches and level lists, and copies
 * those lists into managed buffers. A new patch stream is handed out by LockPatchVertices and
 * closed by UnlockPatchVertices. PrepareRender must run before the DrawPatch calls of a frame,
 * since it binds the declaration and stream 0, which DrawPatch relies on but does not set.
 * Creation failures leave null buffers behind, and DrawPatch skips a patch that lacks one.
 */
#include "engine/terrain/TerrainMeshDataPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/material/TexturePlatform.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/TerrainManager.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/NormalMap.h"
#include "sys/gfx/Object.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/gfx/VertexBuffer.h"
#include "sys/gfx/VertexDeclaration.h"

namespace Zelta::Terrain {
namespace {

using namespace sys::gfx;
using Mesh::MeshBuild::Transposed;

constexpr const wchar_t* kNormalMapName = L"Terrain Normal Map";
constexpr const char* kNormalMapFile = "hm_normal.tga";
// A patch stream holds one vertex per vertex of the shared grid, because one index addresses both
// streams. Stream 1 of the declaration below reads 16 bytes of heights and 12 of normal, so
// zeTerrainPatchVertex has to keep that layout.
constexpr std::uint32_t kPatchStreamBytes = kPatchVertices * sizeof(zeTerrainPatchVertex);

// Stream 0: the shared grid; stream 1: the patch's heights and normals.
constexpr VertexElement kDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},  {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1}, {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 1},
    {1, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},   kDeclEnd};

// Null for a null texture as well as for one that is not a zeTexturePlatform, as dynamic_cast
// yields null in both cases; callers test only the result.
ITexture* DeviceTexture(zeITexture* texture) {
    auto* platform = dynamic_cast<Material::zeTexturePlatform*>(texture);
    return platform ? platform->GetTexture2D() : nullptr;
}

// Fills four consecutive registers beginning at first. After the transposition each register holds
// one column of the matrix.
void SetMatrix(IDevice& device, std::uint32_t first, const Mat4& matrix) {
    device.SetVertexShaderConstantF(first, Transposed(matrix).Data(), 4);
}

// The one-hot vector of a level's stored height; level 4 (two triangles) reads none.
Vec4 OneHot(std::int32_t level) {
    Vec4 v{0.0f, 0.0f, 0.0f, 0.0f};
    if (level == 0) v.x = 1.0f;
    if (level == 1) v.y = 1.0f;
    if (level == 2) v.z = 1.0f;
    if (level == 3) v.w = 1.0f;
    return v;
}

// Vectors are rows here, so a takes effect before b: Multiply(scaling, translation) scales first
// and then moves.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 out;
    sys::math::MatrixMultiply(&out, a, b);
    return out;
}

}  // namespace

// During construction the virtual call reaches this class's Rebuild, not an override in a class
// derived from it.
zeTerrainMeshDataPlatform::zeTerrainMeshDataPlatform(const zeIParameters* descriptor) : zeTerrainMeshData(descriptor) {
    if (IsConstructed()) Rebuild(0);
}

// The buffers have to go here: once the base destructor runs, a virtual call no longer reaches
// this class's ReleaseData.
zeTerrainMeshDataPlatform::~zeTerrainMeshDataPlatform() { ReleaseData(); }

int zeTerrainMeshDataPlatform::Rebuild(std::int32_t) {
    CreateDeviceObjects();
    // Gives the new patches their levels at once, so a draw that comes before the next update
    // event finds them set.
    UpdateLevels(0);
    return 1;
}

// Without a device the patches and level lists are still built and only the buffers and the
// declaration stay null. The result is 1 in either case, so callers can't learn of a failure from
// it.
int zeTerrainMeshDataPlatform::CreateDeviceObjects() {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    // Must come first: the creation calls below write over the raw pointers, and a buffer still
    // held there would leak.
    ReleaseDeviceObjects();
    LoadImages();
    BuildPatches();
    // The null entries must exist before streams are requested, because LockPatchVertices refuses
    // an index beyond the size of this vector.
    m_PatchStreams.assign(static_cast<std::size_t>(m_PatchCount), nullptr);
    RefreshPatchStreams();
    BuildLevels();
    for (std::size_t level = 0; device && level < kLevelCount; ++level) {
        const zeTerrainLevel& lists = m_Levels[level];
        void* memory = nullptr;
        const auto indexBytes = static_cast<std::uint32_t>(lists.indices.size() * sizeof(std::uint16_t));
        if (SUCCEEDED(device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                &m_LevelIndices[level]))) {
            if (SUCCEEDED(m_LevelIndices[level]->Lock(0, 0, &memory, 0)) && memory) {
                std::copy(lists.indices.begin(), lists.indices.end(), static_cast<std::uint16_t*>(memory));
                m_LevelIndices[level]->Unlock();
            } else {
                // A buffer that could not be filled is given up, so DrawPatch finds null and skips
                // the patch instead of drawing undefined indices.
                SafeRelease(m_LevelIndices[level]);
            }
        }
        const auto vertexBytes = static_cast<std::uint32_t>(lists.vertices.size() * sizeof(zeTerrainLevelVertex));
        if (SUCCEEDED(device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                                 &m_LevelVertices[level]))) {
            if (SUCCEEDED(m_LevelVertices[level]->Lock(0, 0, &memory, 0)) && memory) {
                std::copy(lists.vertices.begin(), lists.vertices.end(), static_cast<zeTerrainLevelVertex*>(memory));
                m_LevelVertices[level]->Unlock();
            } else {
                SafeRelease(m_LevelVertices[level]);
            }
        }
    }
    ComputePatchBoxes();
    if (device) device->CreateVertexDeclaration(kDeclaration, &m_Declaration);
    ClearDirtyFlags();
    return 1;
}

// Once the vector is cleared, GetPatchStream returns null for whatever index it is given, so a
// draw between release and rebuild does nothing.
int zeTerrainMeshDataPlatform::ReleaseDeviceObjects() {
    SafeRelease(m_Declaration);
    for (IIndexBuffer*& buffer : m_LevelIndices) SafeRelease(buffer);
    for (IVertexBuffer*& buffer : m_LevelVertices) SafeRelease(buffer);
    for (IVertexBuffer*& buffer : m_PatchStreams) SafeRelease(buffer);
    m_PatchStreams.clear();
    ReleaseGeometry();
    return 1;
}

int zeTerrainMeshDataPlatform::ReleaseData() {
    ReleaseDeviceObjects();
    return zeTerrainMeshData::ReleaseData();
}

// Reads the format of mip level 0. Zero means there is no device texture, its description failed,
// or its format is none of the three handled here.
std::uint32_t zeTerrainMeshDataPlatform::TexelBytes(zeITexture* texture) {
    ITexture* device = DeviceTexture(texture);
    SurfaceDesc desc;
    if (!device || FAILED(device->GetLevelDesc(0, &desc))) return 0;
    if (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8) return 4;
    return desc.Format == D3DFMT_L8 ? 1 : 0;
}

// Null has two meanings: the index is out of range, or the patch has no stream at present.
IVertexBuffer* zeTerrainMeshDataPlatform::GetPatchStream(std::int32_t patch) const {
    return patch >= 0 && static_cast<std::size_t>(patch) < m_PatchStreams.size()
               ? m_PatchStreams[static_cast<std::size_t>(patch)]
               : nullptr;
}

void zeTerrainMeshDataPlatform::DropPatchStream(std::int32_t patch) {
    if (patch >= 0 && static_cast<std::size_t>(patch) < m_PatchStreams.size())
        SafeRelease(m_PatchStreams[static_cast<std::size_t>(patch)]);
}

// Makes a new buffer on each call rather than locking the old one again. Its contents start
// undefined, so the caller has to write all kPatchVertices entries and then call
// UnlockPatchVertices. On null there is nothing to write, and the patch's previous stream is
// already gone.
zeTerrainPatchVertex* zeTerrainMeshDataPlatform::LockPatchVertices(std::int32_t patch) {
    if (patch < 0 || static_cast<std::size_t>(patch) >= m_PatchStreams.size()) return nullptr;
    DropPatchStream(patch);
    // A reference to the vector's slot, so CreateVertexBuffer stores the new pointer straight into
    // it.
    IVertexBuffer*& stream = m_PatchStreams[static_cast<std::size_t>(patch)];
    IDevice* device = FrameDevice(NoDeviceReport::Silent);
    if (!device ||
        FAILED(device->CreateVertexBuffer(kPatchStreamBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &stream)))
        return nullptr;
    void* memory = nullptr;
    if (FAILED(stream->Lock(0, 0, &memory, 0)) || !memory) {
        // An unfilled stream is never drawn.
        SafeRelease(stream);
        return nullptr;
    }
    return static_cast<zeTerrainPatchVertex*>(memory);
}

// Does nothing for a patch without a stream, so it may also follow a LockPatchVertices that
// returned null.
int zeTerrainMeshDataPlatform::UnlockPatchVertices(std::int32_t patch) {
    if (IVertexBuffer* stream = GetPatchStream(patch)) stream->Unlock();
    return 1;
}

// Makes a texture of m_Width by m_Depth texels to receive the normals; the normals themselves are
// computed by UpdateNormalMap.
int zeTerrainMeshDataPlatform::CreateNormalMap() {
    zeIMaterialManager* materials = GetMaterialManager();
    if (!materials || !HasGrid()) return 0;
    // A texture that already has the grid's size is kept, which makes repeated calls cheap. Only a
    // missing texture or a changed grid leads to a new one.
    if (m_NormalMapTexture && m_NormalMapTexture->GetWidth() == static_cast<std::uint32_t>(m_Width) &&
        m_NormalMapTexture->GetHeight() == static_cast<std::uint32_t>(m_Depth))
        return 1;
    // The old texture goes before DdsCodec::Write replaces the bytes in m_NormalMapImage, which
    // that texture may still read.
    DeleteOwnTexture(m_NormalMapTexture);
    // Made from an image of the grid's size in 32-bit colour rather than from the height-map file,
    // whose format (grey, say) may not hold a normal.
    Image image;
    if (!image.Allocate(ImageKind::Texture2D, D3DFMT_A8R8G8B8, static_cast<std::uint32_t>(m_Width),
                        static_cast<std::uint32_t>(m_Depth), 1, 1) ||
        !DdsCodec::Write(image, m_NormalMapImage))
        return 0;
    // The texture gets a pointer into m_NormalMapImage, so the vector must not be changed while
    // the texture lives.
    m_NormalMapTexture = CreateOwnTexture(kNormalMapName, m_HeightMapFile, m_NormalMapImage.data(),
                                          static_cast<std::uint32_t>(m_NormalMapImage.size()));
    return m_NormalMapTexture ? 1 : 0;
}

// Derives normals from the red channel of the height map. A region limits the work to that
// rectangle, with grid z as the vertical texture axis; null means the whole map. Returns 0 when
// either texture is missing, so CreateNormalMap has to succeed first.
int zeTerrainMeshDataPlatform::UpdateNormalMap(const zeGridRect* region) {
    ITexture* normals = DeviceTexture(m_NormalMapTexture);
    ITexture* heights = DeviceTexture(m_HeightMapTexture);
    if (!normals || !heights) return 0;
    const sys::gfx::Rect area =
        region ? sys::gfx::Rect{region->x0, region->z0, region->x1, region->z1} : sys::gfx::Rect{};
    return SUCCEEDED(ComputeNormalMap(normals, heights, nullptr, 0, D3DX_CHANNEL_RED, kNormalAmplitude,
                                      region ? &area : nullptr))
               ? 1
               : 0;
}

// Computes into a temporary texture of the grid's size, so it needs the height map but not
// m_NormalMapTexture, which stays untouched.
int zeTerrainMeshDataPlatform::SaveNormalMap() {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    ITexture* heights = DeviceTexture(m_HeightMapTexture);
    if (!device || !heights || !HasGrid()) return 0;
    ITexture* normals = nullptr;
    if (FAILED(device->CreateTexture(static_cast<std::uint32_t>(m_Width), static_cast<std::uint32_t>(m_Depth), 0, 0,
                                     D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &normals)))
        return 0;
    ISurface* top = nullptr;
    // The chain stops at the first failure. If that happens before GetSurfaceLevel, top is still
    // null at the release below; if it succeeds, top carries a reference of its own that must be
    // given back along with the texture's.
    const bool saved = SUCCEEDED(ComputeNormalMap(normals, heights, nullptr, 0, D3DX_CHANNEL_RED, kNormalAmplitude)) &&
                       SUCCEEDED(normals->GetSurfaceLevel(0, &top)) &&
                       SUCCEEDED(TextureLoader::SaveSurfaceToFile(kNormalMapFile, ImageFileFormat::Tga, top));
    SafeRelease(top);
    normals->Release();
    return saved ? 1 : 0;
}

// Uses two event sources: the terrain manager for updates and the given manager for rendering.
// With a null manager the update is still registered, but PrepareRender is not.
int zeTerrainMeshDataPlatform::RegisterEvents(zeIEventManager* manager) {
    zeTerrainManager::GetInstance()->RegisterEvent(ZE_EVENT_UPDATE,
                                                   zeDelegate::Make<&zeTerrainMeshDataPlatform::UpdateLevels>(this),
                                                   this, 0, kUnlimitedLifetime, 0.0f, -1, true);
    if (manager)
        manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeTerrainMeshDataPlatform::PrepareRender>(this), this,
                               0, kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

// DrawPatch reads what is set here: patch.level selects the index buffer, and the edge levels feed
// the shader constants.
int zeTerrainMeshDataPlatform::UpdateLevels(std::uint32_t) {
    // Every patch draws at full detail (the level table and the constants carry the coarser ones).
    for (zeTerrainPatch& patch : m_Patches) patch.level = 0.0f;
    ComputeEdgeLevels();
    return 1;
}

// Sets the state shared by the patches of the terrain; DrawPatch adds what differs per patch.
// Without a device it returns 1 and sets nothing.
int zeTerrainMeshDataPlatform::PrepareRender(std::uint32_t) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    device->SetVertexDeclaration(m_Declaration);
    // The level 0 vertices serve all detail levels, since a coarser level changes only the index
    // list.
    device->SetStreamSource(0, m_LevelVertices[0], 0, sizeof(zeTerrainLevelVertex));

    Vec3 eye{};
    if (zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera()) eye = camera->GetPosition();
    const float cameraPosition[4] = {eye.x, eye.y, eye.z, 1.0f};
    device->SetVertexShaderConstantF(kRegTerrainCameraPosition, cameraPosition, 1);

    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    device->SetPixelShaderConstantF(kRegPixelAmbientColour, &states->GetAmbientColour()->x, 1);
    device->SetPixelShaderConstantF(kRegLightColour, &states->GetLightColour()->x, 1);
    device->SetPixelShaderConstantF(kRegFogColour, &states->GetFogColour()->x, 1);
    const float lighting[4] = {0.5f, 0.5f, 5.0f, 0.0f};
    device->SetPixelShaderConstantF(kRegTerrainLighting, lighting, 1);
    // No point lights reach the terrain.
    const float noLights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->SetPixelShaderConstantF(kRegPointLightCount, noLights, 1);
    SetMatrix(*device, kRegTerrainViewToLight, *states->GetShadowMatrix());
    const float texScale[4] = {8.0f, 16.0f, 64.0f, 0.0f};
    device->SetVertexShaderConstantF(kRegTerrainTexScale, texScale, 1);

    zeTerrainManager* manager = zeTerrainManager::GetInstance();
    const TerrainSettingsRecord& brush = *manager->GetBrush();
    // The shader receives cosines instead of angles: 0 degrees gives 1, 60 gives 0.5 and 90 gives
    // 0, so a steeper limit is a smaller number.
    const float slopes[4] = {std::cos(brush.m_GrassAngle * kDegreesToRadians),
                             std::cos(brush.m_DirtAngle * kDegreesToRadians),
                             std::cos(brush.m_CliffAngle * kDegreesToRadians), 0.0f};
    device->SetPixelShaderConstantF(kRegTerrainSlopes, slopes, 1);
    const float heights[4] = {0.0f, brush.m_HeightThresholds[0], brush.m_HeightThresholds[1], 0.0f};
    device->SetPixelShaderConstantF(kRegTerrainHeights, heights, 1);

    // With no brush placed, this function leaves the current shaders and sampler 14 as they are.
    if (brush.m_Placement != 0) {
        if (zeIShader* shader = manager->GetBrushVertexShader()) shader->Apply(0);
        if (zeIShader* shader = manager->GetBrushPixelShader()) shader->Apply(0);
        constexpr std::uint32_t kBrushSampler = 14;
        device->SetTexture(kBrushSampler, DeviceTexture(brush.m_HeightMap));
        device->SetSamplerState(kBrushSampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(kBrushSampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(kBrushSampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        // Clamping repeats the edge texel outside 0..1, so the brush image does not tile across
        // the terrain.
        device->SetSamplerState(kBrushSampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(kBrushSampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        // The brush rectangle (centred, turned by the preview rotation) onto 0..1.
        const float sizeX = brush.m_Scale.x > 0.0f ? brush.m_Scale.x : 1.0f;
        // On both axes a size of zero or less counts as 1, which keeps the divisions in the
        // scaling below finite.
        const float sizeZ = brush.m_Scale.z > 0.0f ? brush.m_Scale.z : 1.0f;
        Mat4 toCentre, turn, toCorner, scale;
        // Order matters: the turn has to happen while the brush centre is at the origin. For a
        // brush at x = 100 with size 20 and no rotation, world x = 95 becomes -5, then 5, then
        // 0.25, while the centre lands on 0.5.
        sys::math::MatrixTranslation(&toCentre, -brush.m_Position.x, 0.0f, -brush.m_Position.z);
        sys::math::MatrixRotationY(&turn, brush.m_PreviewRotation);
        sys::math::MatrixTranslation(&toCorner, sizeX / 2.0f, 0.0f, sizeZ / 2.0f);
        sys::math::MatrixScaling(&scale, 1.0f / sizeX, 1.0f, 1.0f / sizeZ);
        SetMatrix(*device, kRegTerrainWorldToBrush, Multiply(Multiply(Multiply(toCentre, turn), toCorner), scale));
    }
    return 1;
}

// Sends the patch's level constants, texture offset and matrices, then draws its strip. It returns
// 1 whether or not anything was drawn.
int zeTerrainMeshDataPlatform::DrawPatch(std::int32_t p, const Vec3& position, const Vec3& scale) {
    const zeTerrainPatch* patch = GetPatch(p);
    if (!patch) return 1;
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    // The cast drops the fraction, so level 2.7 draws with the index list of level 2; the clamp
    // keeps the array index valid.
    const std::int32_t own = std::clamp(static_cast<std::int32_t>(patch->level), 0, kLevelCount - 1);
    IVertexBuffer* stream = GetPatchStream(p);
    IIndexBuffer* indices = m_LevelIndices[static_cast<std::size_t>(own)];
    // A patch whose buffers could not be made draws nothing rather than another patch's heights.
    if (!stream || !indices || !m_LevelVertices[0] || !m_Declaration) return 1;

    const float tangent[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
    device->SetVertexShaderConstantF(kRegTerrainTangent, tangent, 1);
    // Pass 0 covers the patch itself and passes 1 to 4 its four edges, each using the register at
    // that offset in the three constant groups.
    for (std::int32_t i = 0; i < 5; ++i) {
        const float level = i == 0 ? patch->level : patch->edgeLevels[static_cast<std::size_t>(i - 1)];
        const std::int32_t k = std::clamp(static_cast<std::int32_t>(level), 0, kLevelCount - 1);
        // Level 1.25 gives k = 1, from = (0, 1, 0, 0), to = (0, 0, 1, 0) and a blend of 0.25. From
        // level 3 on there is no further stored height, so both vectors are equal and the blend
        // has no effect.
        const Vec4 from = OneHot(k), to = OneHot(k < 3 ? k + 1 : k);
        const float blend[4] = {level - static_cast<float>(k), 0.0f, 0.0f, 0.0f};
        const auto at = static_cast<std::uint32_t>(i);
        device->SetVertexShaderConstantF(kRegTerrainLevelFrom + at, &from.x, 1);
        device->SetVertexShaderConstantF(kRegTerrainLevelTo + at, &to.x, 1);
        device->SetVertexShaderConstantF(kRegTerrainLevelBlend + at, blend, 1);
    }

    // Patches are numbered row by row along x. With 4 patches per row, 16 cells per patch and a 64
    // by 64 grid, patch 6 is in column 2 and row 1, so tu = 0.5 and tv = 0.25.
    const float tu = static_cast<float>((p % m_PatchesX) * kPatchCells) / static_cast<float>(m_Width);
    const float tv = static_cast<float>((p / m_PatchesX) * kPatchCells) / static_cast<float>(m_Depth);
    Mat4 texture;
    sys::math::MatrixTranslation(&texture, tu, tv, tv);
    SetMatrix(*device, kRegTerrainTexTransform, texture);

    Mat4 scaling, translation;
    sys::math::MatrixScaling(&scaling, scale.x * m_Scale.x, scale.y * m_Scale.y, scale.z * m_Scale.z);
    // The shared grid is the same for every patch, so the box minimum moves it to its place in x
    // and z. The y part comes from position alone, as the heights are in stream 1.
    sys::math::MatrixTranslation(&translation, position.x + patch->box.min.x, position.y,
                                 position.z + patch->box.min.z);
    const Mat4 world = Multiply(scaling, translation);
    Mat4 view, projection;
    // With no current camera both matrices stay identity, and the world-view-projection matrix
    // equals the world matrix.
    sys::math::MatrixIdentity(&view);
    sys::math::MatrixIdentity(&projection);
    if (zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera()) {
        view = *camera->GetViewMatrix();
        projection = *camera->GetProjectionMatrix();
    }
    const Mat4 worldView = Multiply(world, view);
    SetMatrix(*device, kRegTerrainWorld, world);
    SetMatrix(*device, kRegTerrainWorldView, worldView);
    SetMatrix(*device, kRegTerrainWorldViewProjection, Multiply(worldView, projection));

    // The stride must equal the vertex size that LockPatchVertices used for the buffer.
    device->SetStreamSource(1, stream, 0, sizeof(zeTerrainPatchVertex));
    device->SetIndices(indices);
    const zeTerrainLevel& level = m_Levels[static_cast<std::size_t>(own)];
    // A strip has two fewer triangles than indices, and that count includes any zero-area ones
    // that join rows; the counter below adds the same number.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, kPatchVertices, 0, level.triangleCount);
    if (zeTerrainCounters* counters = TerrainCounters()) counters->trianglesRendered += level.triangleCount;
    return 1;
}

}  // namespace Zelta::Terrain
