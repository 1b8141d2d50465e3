/*
 * Sets the Direct3D 9 state that meshes need before they draw: vertex layouts, streams, shader
 * constants, and the cull and depth states. The caller holds the declarations made here and passes
 * one back to be bound with a vertex buffer. Pass constants are read from the current camera and
 * the render state manager at each call, and a draw call may then replace the shader values
 * register with its own.
 */
#include "engine/mesh/MeshPassConstants.h"

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/core/MeshVertex.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/Object.h"
#include "sys/gfx/VertexBuffer.h"
#include "sys/gfx/VertexDeclaration.h"

namespace Zelta::Mesh {

namespace {

using namespace sys::gfx;

// Each offset is the sum of the sizes before it (16, 12, 8, 12, 12), so the layout ends at byte
// 60. The offsets must match the members of zeMeshVertex, or the shader would read the wrong
// bytes.
constexpr VertexElement kDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},  {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0}, kDeclEnd};
// Stream 0 repeats the plain layout, so the same vertex buffer serves both declarations; only the
// colour is fetched from stream 1.
constexpr VertexElement kColourDeclaration[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                                {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                                {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                                {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                                {0, 48, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                                {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
                                                kDeclEnd};

}  // namespace

void CreateMeshDeclarations(sys::gfx::IDevice& device, sys::gfx::IVertexDeclaration*& plain,
                            sys::gfx::IVertexDeclaration*& coloured) {
    // Creation overwrites both pointers, so the old references have to be given up first. Pass
    // null or a declaration whose reference the caller owns.
    SafeRelease(plain);
    SafeRelease(coloured);
    device.CreateVertexDeclaration(kDeclaration, &plain);
    device.CreateVertexDeclaration(kColourDeclaration, &coloured);
}

void BindMeshStream(sys::gfx::IDevice& device, sys::gfx::IVertexDeclaration* declaration,
                    sys::gfx::IVertexBuffer* vertices, std::uint32_t stride) {
    device.SetVertexDeclaration(declaration);
    device.SetStreamSource(0, vertices, 0, stride);
    // Drops a colour stream left by an earlier draw. A draw with the coloured declaration must
    // therefore bind its own stream 1 after this call.
    device.SetStreamSource(1, nullptr, 0, 0);
}

void SetMeshPassConstants(sys::gfx::IDevice& device, std::uint32_t shadowRegister, float switchZ, float switchW) {
    using MeshBuild::Transposed;
    // Without a current camera the three camera constants keep their previous values, while
    // everything below is still set.
    if (zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera()) {
        const Mat4 view = *camera->GetViewMatrix();
        Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, *camera->GetProjectionMatrix());
        // Vectors are multiplied as rows (view before projection), so transposing puts one matrix
        // column in each register and a shader can get each output component from a single dot
        // product.
        const Mat4 c8 = Transposed(viewProjection), c12 = Transposed(view);
        device.SetVertexShaderConstantF(kRegViewProjection, &c8.m[0][0], 4);
        device.SetVertexShaderConstantF(kRegView, &c12.m[0][0], 4);
        const Vec3 eye = camera->GetPosition();
        const float c6[4] = {eye.x, eye.y, eye.z, 1.0f};
        device.SetVertexShaderConstantF(kRegCameraPosition, c6, 1);
    }
    // A default for the whole pass. SetBatchShaderValues writes the same register, so it has to
    // run after this.
    const float c7[4] = {4.0f, 0.0f, 0.0f, 0.0f};
    device.SetVertexShaderConstantF(kRegShaderValues, c7, 1);
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    const Mat4 shadow = Transposed(*states->GetShadowMatrix());
    device.SetVertexShaderConstantF(shadowRegister, &shadow.m[0][0], 4);
    const float c124[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device.SetVertexShaderConstantF(kRegVertexLights, c124, 1);
    // One register takes four floats, read from x onwards, so each colour must be stored as four
    // consecutive floats.
    device.SetPixelShaderConstantF(kRegPixelAmbientColour, &states->GetAmbientColour()->x, 1);
    device.SetPixelShaderConstantF(kRegLightColour, &states->GetLightColour()->x, 1);
    device.SetPixelShaderConstantF(kRegFogColour, &states->GetFogColour()->x, 1);
    const float c3[4] = {0.5f, 0.25f, 5.0f, 0.0f};
    device.SetPixelShaderConstantF(kRegSpecular, c3, 1);
    // Only a switch equal to 1 turns its component on; a value of 2 gives 0 just as 0 does.
    const float c4[4] = {states->GetShaderSwitchA() == 1 ? 1.0f : 0.0f, states->GetShaderSwitchB() == 1 ? 1.0f : 0.0f,
                         switchZ, switchW};
    device.SetPixelShaderConstantF(kRegOptions, c4, 1);
}

void SetMeshPassConstants(sys::gfx::IDevice& device, sys::gfx::IVertexDeclaration* declaration,
                          sys::gfx::IVertexBuffer* vertices, float switchZ, float switchW) {
    BindMeshStream(device, declaration, vertices, sizeof(zeMeshVertex));
    SetMeshPassConstants(device, kRegShadowMatrix, switchZ, switchW);
}

void SetBatchShaderValues(sys::gfx::IDevice& device, const Vec4& firstValues) {
    // The fourth value decides for all: (0.2, 0.5, 0.9, 0.3) uploads (4, 0.2, 0.5, 0.3), but with
    // a fourth value of 1 the upload is (4, 0, 0, 1). The third value is not used.
    const bool own = firstValues.w != 1.0f;
    const float c7[4] = {4.0f, own ? firstValues.x : 0.0f, own ? firstValues.y : 0.0f, own ? firstValues.w : 1.0f};
    device.SetVertexShaderConstantF(kRegShaderValues, c7, 1);
}

void ApplyMeshGroupStates(float drawDistance) {
    IZelta* root = GetZelta();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    // Shadow and reflection are tested first, so they win the cull mode if the object map pass is
    // also reported. The depth function below looks at the object map pass alone.
    if (root->IsShadowMapPass() || root->IsReflectionPass())
        states->SetCullMode(2);
    else if (root->IsObjectMapPass())
        states->SetCullMode(1);
    else
        states->SetCullMode(3);
    states->SetPassFlag(drawDistance < 10000.0f ? 1 : 0);
    states->SetZFunc(root->IsObjectMapPass() ? 7 : 4);
}

std::uint32_t NormalPassMask(zeIMaterial* material) {
    if (!material) return ZE_EVENT_RENDER_NO_DEPTH;
    // Blend is tested before depth, so an additive material with z off still draws in the additive
    // pass.
    if (material->GetDestBlend() == 2) return ZE_EVENT_RENDER_ADDITIVE;
    return material->GetZEnable() == 0 ? ZE_EVENT_RENDER_NO_DEPTH : ZE_EVENT_RENDER;
}

}  // namespace Zelta::Mesh
