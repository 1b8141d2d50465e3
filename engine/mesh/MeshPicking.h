#pragma once
// The triangle work of a pick query, shared by the mesh kinds: a segment (ray mode) finds the
// nearest front-facing triangle within its reach, a box (box mode) the highest front-facing
// triangle that overlaps it. The entities walk their instances and elements and call this per
// element; the engine keeps the best offer.
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "engine/core/PickResult.h"
#include "engine/mesh/MeshVertex.h"

namespace Zelta::Mesh {

struct zeMeshPickQuery {
    Vec3 start{};
    Vec3 direction{};  // unit
    float reach = 0.0f;
    bool boxMode = false;
    BoundingBox box{};
    Vec3 boxCentre{};
    Vec3 boxHalf{};
};

// The best triangle of one instance so far.
struct zeMeshPickHit {
    std::int32_t hit = 0;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0.0f;  // ray mode: along the ray; box mode: the height of the hit
    std::int32_t part = 0;
    const void* element = nullptr;
};

class zeMeshPicking {
public:
    // `box` null: ray mode.
    static zeMeshPickQuery MakeQuery(const Vec3& start, const Vec3& end, const BoundingBox* box);
    static float StartingBest(const zeMeshPickQuery& query) { return query.boxMode ? -100000.0f : 100000.0f; }

    // Tests every triangle, its corners transformed by `world`, and improves `best` and `hit`.
    // Triangles with an index outside the vertices are skipped. Returns the triangles tested.
    static std::int32_t TestTriangles(const zeMeshPickQuery& query, const Mat4& world, const zeMeshVertex* vertices,
                                      std::int32_t vertexCount, const std::uint16_t* indices,
                                      std::int32_t triangleCount, std::int32_t part, const void* element, float& best,
                                      zeMeshPickHit& hit);

    // Whether an instance's result replaces the engine's current one: always when that holds no
    // hit; never by a miss; by a hit at a smaller or equal distance, or at a greater one when the
    // current result names no object.
    static bool ShouldStore(const zePickResult& current, bool currentHasObject, const zeMeshPickHit& local);

    // The engine's record of a local result (its mode is the instance's).
    static zePickResult ToPickResult(const zeMeshPickHit& local, std::int32_t mode);
};

}  // namespace Zelta::Mesh
