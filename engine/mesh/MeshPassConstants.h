#pragma once
#include <cstdint>
// Device state that primitives and lofts share for drawing with the built-in mesh shaders.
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

// Binds the whole-mesh vertex stream and sets the camera, shadow, light and fog constants; the
// last two pixel switches (c4.z, c4.w) are the caller's.
void SetMeshPassConstants(sys::gfx::IDevice& device, sys::gfx::IVertexDeclaration* declaration,
                          sys::gfx::IVertexBuffer* vertices, float switchZ, float switchW);

// Cull mode and depth test of the current pass; meshes drawn past 10000 units set the pass flag off.
void ApplyMeshGroupStates(float drawDistance);

}  // namespace Zelta::Mesh
