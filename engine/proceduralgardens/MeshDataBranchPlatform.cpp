/*
 * Keeps a tree's bark on the device as an index buffer and two vertex streams and binds them for
 * drawing. Construction runs Build, which grows the rings through the base class, fills the index
 * buffer and stream 0 through the three buffer overrides here, then writes stream 1 from the
 * skeleton. Both streams are read with the same vertex index, so their node, ring and side order
 * must agree. Render binds the buffers and sets the shared constants but issues no draw call.
 */
#include "engine/proceduralgardens/MeshDataBranchPlatform.h"

#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "sys/gfx/Object.h"
#include "sys/math/Math.h"

namespace Zelta::ProceduralGardens {
namespace {

using namespace sys::gfx;

// Offsets follow the two vertex structs byte for byte: 12 + 8 + 12 = 32 for stream 0 and 3 x 12 =
// 36 for stream 1. The sample's up goes out as NORMAL 1 and its direction as TANGENT 0; reordering
// a struct means changing this table too.
constexpr VertexElement kDeclaration[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                          {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0, 20, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 1},
                                          {1, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 1},
                                          {1, 24, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                          kDeclEnd};

// The matrices here are for row vectors, so the transpose puts one column in each constant
// register and a shader gets each output component from one dot product.
Mat4 Transposed(const Mat4& m) {
    Mat4 out;
    sys::math::MatrixTranspose(&out, m);
    return out;
}

}  // namespace

// The order matters: the leaf block near the end overwrites two registers that were set before it
// for the bark.
void SetVegetationConstants(IDevice* device, const float* leafScale, std::uint8_t highlight) {
    IZelta* root = GetZelta();
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    Mat4 view;
    sys::math::MatrixIdentity(&view);
    // With no current camera the matrix and eye registers keep their previous contents, and the
    // identity view makes the leaf axes below the world axes.
    if (camera) {
        view = *camera->GetViewMatrix();
        Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, *camera->GetProjectionMatrix());
        const Mat4 c8 = Transposed(viewProjection), c12 = Transposed(view);
        device->SetVertexShaderConstantF(kRegViewProjection, &c8.m[0][0], 4);
        device->SetVertexShaderConstantF(kRegView, &c12.m[0][0], 4);
        const Vec3 eye = camera->GetPosition();
        const float c6[4] = {eye.x, eye.y, eye.z, 1.0f};
        device->SetVertexShaderConstantF(kRegCameraPosition, c6, 1);
    }
    const float c7[4] = {4.0f, 0.0f, 0.0f, 0.0f};
    device->SetVertexShaderConstantF(kRegShaderValues, c7, 1);

    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    device->SetPixelShaderConstantF(kRegPixelAmbientColour, &states->GetAmbientColour()->x, 1);
    device->SetPixelShaderConstantF(kRegLightColour, &states->GetLightColour()->x, 1);
    device->SetPixelShaderConstantF(kRegFogColour, &states->GetFogColour()->x, 1);
    const float lighting[4] = {0.5f, 0.25f, 5.0f, 0.0f};
    device->SetPixelShaderConstantF(kRegVegetationLighting, lighting, 1);
    const Mat4 shadow = Transposed(*states->GetShadowMatrix());
    device->SetVertexShaderConstantF(kRegShadowMatrix, &shadow.m[0][0], 4);
    const float noLights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->SetVertexShaderConstantF(kRegVertexLights, noLights, 1);

    // Writes the whole wind range, so no row from an earlier draw survives.
    if (leafScale) {
        float still[kRegVegetationWindCount][4];
        for (auto& row : still) {
            row[0] = row[1] = row[2] = 0.0f;
            row[3] = 1.0f;
        }
        device->SetVertexShaderConstantF(kRegVegetationWind, &still[0][0], kRegVegetationWindCount);
        // The shadow map is drawn from the light's side: the quads spread the other way across.
        const float sign = root->IsShadowMapPass() ? -1.0f : 1.0f;
        // The columns of the view matrix are the camera's axes in world space. Flipping right and
        // back together is a half turn about up, so the axes keep their handedness: an identity
        // view gives right (1,0,0) and back (0,0,-1), and in the shadow pass (-1,0,0) and (0,0,1).
        const float right[4] = {sign * view.m[0][0], sign * view.m[1][0], sign * view.m[2][0], 0.0f};
        const float up[4] = {view.m[0][1], view.m[1][1], view.m[2][1], 0.0f};
        const float back[4] = {-sign * view.m[0][2], -sign * view.m[1][2], -sign * view.m[2][2], 0.0f};
        device->SetVertexShaderConstantF(kRegVegetationRight, right, 1);
        device->SetVertexShaderConstantF(kRegVegetationUp, up, 1);
        // Replaces the eye position set above: for leaves this register carries the back axis.
        device->SetVertexShaderConstantF(kRegCameraPosition, back, 1);
        const float values[4] = {leafScale[0], leafScale[1], 4.0f, 0.0f};
        device->SetVertexShaderConstantF(kRegShaderValues, values, 1);
    }

    // The object map pass swaps in its own pixel shader here, after the ordinary constants, and
    // passes the highlight in w.
    if (root->IsObjectMapPass()) {
        const float options[4] = {0.0f, 0.0f, 0.0f, highlight ? 1.0f : 0.0f};
        device->SetPixelShaderConstantF(kRegOptions, options, 1);
        if (zeIShader* shader = Material::zeMaterialManager::GetInstance()->GetObjectMapPixelShader()) shader->Apply(0);
    }
}

// Build has to run here and not in the base constructor, where the buffer functions are still pure
// virtual. An override of Build in a further derived class would not be reached from this call.
zeMeshDataBranchPlatform::zeMeshDataBranchPlatform(const zeIParameters* descriptor) : zeMeshDataBranch(descriptor) {
    if (IsConstructed() && !Build(0)) MarkConstructionFailed();
}

zeMeshDataBranchPlatform::~zeMeshDataBranchPlatform() { Release(); }

int zeMeshDataBranchPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
        manager->RegisterEvent(mask, zeDelegate::Make<&zeMeshDataBranchPlatform::Render>(this), this, 0,
                               kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

void zeMeshDataBranchPlatform::Release() { m_Buffers.Release(); }

int zeMeshDataBranchPlatform::Build(std::uint32_t flags) {
    if (flags == 2) return 1;
    if (!zeMeshDataBranch::Build(flags)) {
        ShowEngineError(L"MeshDataBranch build error: " + m_Name);
        return 0;
    }
    if (!FillBuffers()) return 0;
    // A failed refill returns E_FAIL, which is not zero and would pass as true, hence the
    // comparison with 1.
    return FillSkeletonStream() == 1 ? 1 : 0;
}

// Releases the old buffers first, so a rebuild does not leak them. The vertex total is tested
// after the base call, which computes it; a tree without vertices succeeds and gets no
// declaration.
int zeMeshDataBranchPlatform::FillBuffers() {
    Release();
    if (!zeMeshDataBranch::FillBuffers()) return 0;
    if (m_TotalVertices == 0) return 1;
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device || FAILED(device->CreateVertexDeclaration(kDeclaration, &m_Buffers.declaration))) return 0;
    return 1;
}

int zeMeshDataBranchPlatform::CreateIndexBuffer(std::int32_t copies) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    // Three 2-byte indices make 6 bytes a triangle.
    std::uint16_t* out = m_Buffers.CreateIndices(device, static_cast<std::uint32_t>(copies * m_TotalTriangles) * 6u);
    if (!out) return 0;
    // Part indices count from the part's own first vertex, so the offset runs on over parts and
    // copies: parts of 30 and 20 vertices in two copies start at 0, 30, 50 and 80.
    std::uint32_t offset = 0;
    for (std::int32_t copy = 0; copy < copies; ++copy)
        for (const zeMeshDataBranchBasePart& part : m_Parts) {
            for (std::uint16_t index : part.indices) *out++ = static_cast<std::uint16_t>(index + offset);
            offset += static_cast<std::uint32_t>(part.vertexCount);
        }
    m_Buffers.indices->Unlock();
    return 1;
}

// Makes both streams with equal vertex counts, so 1000 vertices take 32000 and 36000 bytes. The -1
// is the one buffer number accepted, here and in the unlock.
zeBranchRingVertex* zeMeshDataBranchPlatform::CreateVertexBuffers(std::int32_t copies, std::int32_t buffer) {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device || buffer != -1) return nullptr;
    const auto vertices = static_cast<std::uint32_t>(copies * m_TotalVertices);
    return static_cast<zeBranchRingVertex*>(m_Buffers.CreateStreams(device, vertices * sizeof(zeBranchRingVertex),
                                                                    vertices * sizeof(zeBranchSkeletonVertex), 0));
}

int zeMeshDataBranchPlatform::UnlockVertexBuffer(std::int32_t buffer) {
    if (buffer != -1 || !m_Buffers.stream0) return 0;
    m_Buffers.stream0->Unlock();
    return 1;
}

int zeMeshDataBranchPlatform::FillSkeletonStream() {
    if (!m_Buffers.stream1) return 1;
    void* memory = nullptr;
    // Discarding lets the device finish reading the old contents while new ones are written, but
    // nothing is preserved, so the loops below must rewrite the full stream.
    if (FAILED(m_Buffers.stream1->Lock(0, 0, &memory, D3DLOCK_DISCARD))) return E_FAIL;
    auto* out = static_cast<zeBranchSkeletonVertex*>(memory);
    const zeBranchSkeletonVertex* const end = out + m_Copies * m_TotalVertices;
    for (std::int32_t copy = 0; copy < m_Copies; ++copy)
        for (const zeMeshDataBranchBasePart& part : m_Parts) {
            const std::vector<zeBranchNode>& nodes = part.growth->GetNodes();
            for (std::size_t i = 0; i < nodes.size() && i < part.geometry.size(); ++i) {
                const zeNodeGeometry& g = part.geometry[i];
                if (g.vertexCount == 0) continue;
                const zeBranchNode& node = nodes[i];
                const zeBranchSkeletonVertex* const first = out;
                bool overflow = false;
                // Repeats a sample's frame sides + 1 times, once for each vertex of its ring. Six
                // samples at stride 4 visit 0, 4 and 5; with 6 sides that gives 3 x 7 = 21
                // vertices.
                ForEachRingSample(node, node.sampleStride, [&](std::int32_t k) {
                    const zeBranchPathSample& s = node.samples[static_cast<std::size_t>(k)];
                    for (std::int32_t v = 0; v <= node.sides; ++v) {
                        if (out == end) {
                            overflow = true;
                            // Leaves this visit, not the walk; later visits stop at the same test,
                            // so nothing is written past the end.
                            return;
                        }
                        *out++ = {s.position, s.up, s.direction};
                    }
                });
                // A wrong count would shift the following nodes against their rings in stream 0,
                // so the fill stops here, after giving back the lock.
                if (overflow || out - first != g.vertexCount) {
                    m_Buffers.stream1->Unlock();
                    return E_FAIL;
                }
            }
        }
    m_Buffers.stream1->Unlock();
    return 1;
}

// A missing device still returns 1: the frame goes on without the bark.
int zeMeshDataBranchPlatform::Render(std::uint32_t) {
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    device->SetVertexDeclaration(m_Buffers.declaration);
    device->SetStreamSource(0, m_Buffers.stream0, 0, sizeof(zeBranchRingVertex));
    device->SetStreamSource(1, m_Buffers.stream1, 0, sizeof(zeBranchSkeletonVertex));
    device->SetIndices(m_Buffers.indices);
    SetVegetationConstants(device, nullptr, m_Highlight);
    return 1;
}

}  // namespace Zelta::ProceduralGardens
