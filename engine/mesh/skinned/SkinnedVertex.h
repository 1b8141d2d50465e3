#pragma once
// The 84-byte vertex of skinned meshes, as the vertex buffers hold it. w carries the batch tag;
// bone indices are floats because the shader reads them as a float3.
#include <cstdint>

#include "sys/gfx/Types.h"

namespace Zelta::Mesh {

struct SkinnedVertex {
    float x = 0, y = 0, z = 0, w = 0;
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;
    float tx = 0, ty = 0, tz = 0;
    float bx = 0, by = 0, bz = 0;
    float boneIndex[3] = {0, 0, 0};
    float boneWeight[3] = {0, 0, 0};
};
static_assert(sizeof(SkinnedVertex) == 84, "the skinned vertex is 84 bytes");

inline constexpr std::uint32_t kSkinnedVertexStride = 84;

// Stream 0, default method, usage index 0.
inline constexpr sys::gfx::VertexElement kSkinnedVertexDeclaration[] = {
    {0, 0, sys::gfx::D3DDECLTYPE_FLOAT4, sys::gfx::D3DDECLMETHOD_DEFAULT, sys::gfx::D3DDECLUSAGE_POSITION, 0},
    {0, 16, sys::gfx::D3DDECLTYPE_FLOAT3, sys::gfx::D3DDECLMETHOD_DEFAULT, sys::gfx::D3DDECLUSAGE_NORMAL, 0},
    {0, 28, sys::gfx::D3DDECLTYPE_FLOAT2, sys::gfx::D3DDECLMETHOD_DEFAULT, sys::gfx::D3DDECLUSAGE_TEXCOORD, 0},
    {0, 36, sys::gfx::D3DDECLTYPE_FLOAT3, sys::gfx::D3DDECLMETHOD_DEFAULT, sys::gfx::D3DDECLUSAGE_TANGENT, 0},
    {0, 48, sys::gfx::D3DDECLTYPE_FLOAT3, sys::gfx::D3DDECLMETHOD_DEFAULT, sys::gfx::D3DDECLUSAGE_BINORMAL, 0},
    {0, 60, sys::gfx::D3DDECLTYPE_FLOAT3, sys::gfx::D3DDECLMETHOD_DEFAULT, sys::gfx::D3DDECLUSAGE_BLENDINDICES, 0},
    {0, 72, sys::gfx::D3DDECLTYPE_FLOAT3, sys::gfx::D3DDECLMETHOD_DEFAULT, sys::gfx::D3DDECLUSAGE_BLENDWEIGHT, 0},
    sys::gfx::kDeclEnd,
};

}  // namespace Zelta::Mesh
