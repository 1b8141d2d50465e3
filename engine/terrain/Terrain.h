#pragma once
// The terrain as the motion controllers ask it: the ground height under a point and a ray test.
// The terrain entity implements these; tests answer them with fakes.
#include "engine/core/MathHelpers.h"
#include "engine/core/PickResult.h"
#include "engine/terrain/TerrainMeshData.h"

namespace Zelta {

class zeITerrain {
public:
    virtual ~zeITerrain() = default;
    // Fills the result (hit flag 1 with position and normal on a hit; 2 when the test itself
    // failed) and returns its address.
    virtual zePickResult* RayTest(zePickResult* result, const Vec3& start, const Vec3& end) = 0;
    // 1 with the ground height at (x, z) when a patch covers the point, else 0. The second output
    // is the ground's slope there (grass placement reads it); the last argument is not used.
    virtual int GetHeight(float* height, float* second, float x, float z, int unused) = 0;
    // The mesh data of the terrain's first group; null for a terrain without one.
    virtual zeITerrainMeshData* GetTerrainMeshData() { return nullptr; }
};

}  // namespace Zelta
