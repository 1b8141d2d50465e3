#pragma once
// The generators of primitive geometry: cylinder rings and their triangle lists, the filling of
// the vertex buffers with copies (or grid placements) of the parts, and the per-level index
// lists. They run at creation and on an explicit rebuild, never per frame.
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta::Mesh {

class zePrimitiveMeshData;
struct zePrimitiveMeshDataBasePart;

// Bit 0 of a build flag: rebuild the vertices in place.
inline constexpr std::int32_t kPrimitiveRebuild = 1;
// How far a support probes for the ground below its end.
inline constexpr float kGroundProbeLength = 10000.0f;

// Writes the rings of every cylinder of the part (and on the first build allocates the vertices,
// the level parts, the data's levels and the triangle lists). Returns 1.
int BuildCylinderMesh(std::int32_t flag, zePrimitiveMeshData& data, zePrimitiveMeshDataBasePart& part);
// Centres every part on its own box and writes the copies (or grid placements) into the vertex
// buffers, creating buffers and index buffers on the first build. Returns 1, or 0 when a buffer
// could not be had.
int FillPrimitiveBuffers(zePrimitiveMeshData& data, std::int32_t flag);
// The index list of one level: for each copy and each part, the part's triangles offset by the
// part's first vertex in the copy-major vertex buffer. `out` holds copies x the level's triangle
// total x 3 entries. Returns the number of indices written.
std::int32_t WritePrimitiveIndices(zePrimitiveMeshData& data, std::int32_t copies, std::int32_t level,
                                   std::uint16_t* out);
// The ground under a support's end: the data's terrain, or else a pick query (mode 1) sent to
// the data's scene event manager. True with the hit position on a hit.
bool ProjectToGround(zePrimitiveMeshData& data, const Vec3& start, const Vec3& end, Vec3& hit);

}  // namespace Zelta::Mesh
