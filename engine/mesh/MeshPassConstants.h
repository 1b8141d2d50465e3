#pragma once
#include <cstdint>

#include "engine/core/MathHelpers.h"
// Device state that the mesh kinds share for drawing with the built-in mesh shaders.
namespace sys::gfx {
class IDevice;
class IVertexBuffer;
class IVertexDeclaration;
}  // namespace sys::gfx

namespace Zelta {
class zeIMaterial;
}  // namespace Zelta

namespace Zelta::Mesh {

// The normal pass a mesh group draws in, from its material: additive for destination blend 2,
// without depth test when z is off (or there is no material), else the plain render pass.
std::uint32_t NormalPassMask(zeIMaterial* material);

// Replaces both declarations of zeMeshVertex: alone, and with a per-copy colour in stream 1.
void CreateMeshDeclarations(sys::gfx::IDevice& device, sys::gfx::IVertexDeclaration*& plain,
                            sys::gfx::IVertexDeclaration*& coloured);

// Sets the declaration and the vertex stream 0 with its stride, and clears stream 1.
void BindMeshStream(sys::gfx::IDevice& device, sys::gfx::IVertexDeclaration* declaration,
                    sys::gfx::IVertexBuffer* vertices, std::uint32_t stride);

// The constants every mesh pass sets: camera, shadow, light and fog. The transposed shadow matrix
// goes to `shadowRegister` (skinned meshes read it elsewhere); the last two pixel switches
// (kRegOptions z and w) are the caller's.
void SetMeshPassConstants(sys::gfx::IDevice& device, std::uint32_t shadowRegister, float switchZ, float switchW);

// Lofts and primitives: binds the whole-mesh vertex stream and sets the pass constants.
void SetMeshPassConstants(sys::gfx::IDevice& device, sys::gfx::IVertexDeclaration* declaration,
                          sys::gfx::IVertexBuffer* vertices, float switchZ, float switchW);

// Static and skinned meshes, per draw call: kRegShaderValues from the first element's values
// (A, B, D, C), which is (4, A, B, C) unless C is 1.
void SetBatchShaderValues(sys::gfx::IDevice& device, const Vec4& firstValues);

// Cull mode and depth test of the current pass; meshes drawn past 10000 units set the pass flag off.
void ApplyMeshGroupStates(float drawDistance);

}  // namespace Zelta::Mesh
