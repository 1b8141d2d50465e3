#pragma once
// The loft sweep: cross-sections placed at the path's steps, one ring every `Spacing` steps,
// with a triangle strip per ring pair and level. Runs at creation and on an explicit rebuild,
// never per frame; a rebuild rewrites vertices in place and allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/mesh/LOD.h"
#include "engine/mesh/loft/LoftMeshDataBasePart.h"

namespace Zelta {
class zeITerrain;
}  // namespace Zelta

namespace Zelta::Spline {
class zeISpline;
}  // namespace Zelta::Spline

namespace Zelta::Mesh {

// Bit 0 of a build flag: rewrite the vertices only.
inline constexpr std::int32_t kLoftRebuild = 1;
// Index arithmetic is 16-bit.
inline constexpr std::int32_t kLoftMaxVertices = 65536;

// The counts a strand's sweep works with.
struct zeLoftStrandCounts {
    std::int32_t ringSize = 0;   // points per ring
    std::int32_t ringCount = 0;  // rings at level 0
    std::int32_t usable = 0;     // path steps inside Start..End, joints counted once
};

// False when the strand has nothing to sweep (no cross-sections, a missing or mismatched shape).
bool LoftStrandCounts(Spline::zeISpline& path, const zeLoftDesc& desc, zeLoftStrandCounts& counts);

// Sweeps one strand. With `flags` bit 0 clear the vertices, level parts and index lists are
// allocated and the levels list grows and counts the triangles; set, only the vertices are
// rewritten. `step` -1 sweeps every ring, else only the ring at that path step of segment 0.
// `terrain` may be null. Adds the vertices allocated to `totalVertices`.
int BuildLoftStrand(Spline::zeISpline& path, zeLoftMeshDataBasePart& strand, std::vector<zeLOD>& levels,
                    std::int32_t flags, std::int32_t step, zeITerrain* terrain, std::int32_t& totalVertices);

// Sets every level's drawn triangle count to the rings up to path step `limit`.
int SetLoftStrandStepLimit(Spline::zeISpline& path, zeLoftMeshDataBasePart& strand, std::int32_t limit);

}  // namespace Zelta::Mesh
