/*
 * Builds and binds the Direct3D buffers behind one tree level's leaf quads. Construction runs
 * Build: FillBuffers drops old buffers, has the base class fill indices and corners through the
 * hooks defined here, then adds the vertex declaration, and FillPositions writes the stream that
 * follows the wind. Render only binds these buffers and sets constants; it issues no draw call.
 * The position and index loops walk copies, parts and placements in the same order, which is what
 * ties each index to its vertex.
 */
#include "engine/proceduralgardens/MeshDataLeafPlatform.h"

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/proceduralgardens/MeshDataBranchPlatform.h"
#include "sys/gfx/Object.h"

namespace Zelta::ProceduralGardens {
namespace {

using namespace sys::gfx;

// Offsets must match the two vertex structs: stream 0 is two groups of four floats at 0 and 16,
// stream 1 is four floats followed by the two-float corner offset at 16.
constexpr VertexElement kDeclaration[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 1},
                                          {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          {1, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 2},
                                          kDeclEnd};

}  // namespace

// Build runs here because a virtual call made in the base constructor would not reach the
// overrides of this class.
zeMeshDataLeafPlatform::zeMeshDataLeafPlatform(const zeIParameters* descriptor) : zeMeshDataLeaf(descriptor) {
    if (IsConstructed() && !Build()) MarkConstructionFailed();
}

zeMeshDataLeafPlatform::~zeMeshDataLeafPlatform() { Release(); }

int zeMeshDataLeafPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
        manager->RegisterEvent(mask, zeDelegate::Make<&zeMeshDataLeafPlatform::Render>(this), this, 0,
                               kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

void zeMeshDataLeafPlatform::Release() { m_Buffers.Release(); }

int zeMeshDataLeafPlatform::Build() {
    if (!FillBuffers()) {
        ShowEngineError(L"MeshDataLeaf build error: " + m_Name);
        return 0;
    }
    FillPositions();
    return 1;
}

int zeMeshDataLeafPlatform::FillBuffers() {
    Release();
    if (!zeMeshDataLeaf::FillBuffers()) return 0;
    // A level without leaves counts as built, just without a declaration.
    if (m_TotalVertices == 0) return 1;
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device || FAILED(device->CreateVertexDeclaration(kDeclaration, &m_Buffers.declaration))) return 0;
    return 1;
}

int zeMeshDataLeafPlatform::CreateIndexBuffer(std::int32_t copies) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    // Six bytes per triangle, for three 16-bit indices; the two triangles of one placement take
    // 12.
    std::uint16_t* out = m_Buffers.CreateIndices(device, static_cast<std::uint32_t>(copies * m_TotalTriangles) * 6u);
    if (!out) return 0;
    std::uint32_t q = 0;
    // q runs on across parts and copies: q = 2 writes 8, 9, 10, 8, 10, 11. The last q that fits 16
    // bits is 16383, ending at index 65535.
    for (std::int32_t copy = 0; copy < copies; ++copy)
        for (const zeMeshDataLeafBasePart& part : m_Parts)
            for (std::int32_t p = 0; p < part.placementCount; ++p, ++q)
                for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) *out++ = static_cast<std::uint16_t>(4 * q + k);
    m_Buffers.indices->Unlock();
    return 1;
}

zeLeafCornerVertex* zeMeshDataLeafPlatform::CreateVertexBuffers(std::int32_t copies, std::int32_t buffer) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device || buffer != -1) return nullptr;
    const auto vertices = static_cast<std::uint32_t>(copies * m_TotalVertices);
    // Only the corner stream comes back locked; positions are written later by FillPositions. One
    // placement takes 4 * 32 = 128 bytes in stream 0 and 4 * 24 = 96 in stream 1.
    return static_cast<zeLeafCornerVertex*>(m_Buffers.CreateStreams(device, vertices * sizeof(zeLeafPositionVertex),
                                                                    vertices * sizeof(zeLeafCornerVertex), 1));
}

int zeMeshDataLeafPlatform::UnlockCornerStream(std::int32_t buffer) {
    if (buffer != -1 || !m_Buffers.stream1) return 0;
    m_Buffers.stream1->Unlock();
    return 1;
}

int zeMeshDataLeafPlatform::FillPositions() {
    if (!m_Buffers.stream0) return 0;
    void* memory = nullptr;
    // The discard lock drops the old contents, so each vertex must be written again, even for
    // leaves that did not move.
    if (FAILED(m_Buffers.stream0->Lock(0, 0, &memory, D3DLOCK_DISCARD))) return 0;
    auto* out = static_cast<zeLeafPositionVertex*>(memory);
    for (std::int32_t copy = 0; copy < m_Copies; ++copy)
        for (const zeMeshDataLeafBasePart& part : m_Parts)
            for (std::int32_t q = 0; q < part.placementCount; ++q) {
                // placementCount dates from construction, so the bark's vector must still hold at
                // least that many entries.
                const zeLeafPlacement& leaf = (*part.placements)[static_cast<std::size_t>(q)];
                const zeLeafPositionVertex vertex{leaf.position,   0.0f, leaf.shade, leaf.unused[11],
                                                  leaf.unused[12], 1.0f};
                for (int c = 0; c < 4; ++c) *out++ = vertex;
            }
    m_Buffers.stream0->Unlock();
    return 0;
}

int zeMeshDataLeafPlatform::Render(std::uint32_t) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    device->SetVertexDeclaration(m_Buffers.declaration);
    device->SetStreamSource(0, m_Buffers.stream0, 0, sizeof(zeLeafPositionVertex));
    device->SetStreamSource(1, m_Buffers.stream1, 0, sizeof(zeLeafCornerVertex));
    device->SetIndices(m_Buffers.indices);
    SetVegetationConstants(device, m_Scale.data(), m_Highlight);
    return 1;
}

}  // namespace Zelta::ProceduralGardens
