#pragma once
// The triangle work of a pick query, shared by the mesh kinds: a segment (ray mode) finds the
// nearest front-facing triangle within its reach, a box (box mode) the highest front-facing
// triangle that overlaps it. The entities walk their instances and elements and call this per
// element; the engine keeps the best offer.
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "engine/core/PickResult.h"
#include "engine/core/MeshVertex.h"

namespace Zelta {
class zeIElement;
class zeIEntity;
class zeIInstance;
}  // namespace Zelta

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

// The element whose triangles are tested: what a hit on them records.
struct zeMeshPickSource {
    zeIElement* element = nullptr;
    std::int32_t part = 0;   // the part of the mesh data the element shows
    std::int32_t group = 0;  // the instance group holding the element
};

// The best triangle of one instance so far.
struct zeMeshPickHit {
    std::int32_t hit = 0;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0.0f;  // ray mode: along the ray; box mode: the height of the hit
    zeMeshPickSource source;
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
                                      std::int32_t triangleCount, const zeMeshPickSource& source, float& best,
                                      zeMeshPickHit& hit);

    // Whether an instance's result replaces the engine's current one: always when that holds no
    // hit; never by a miss; by a hit at a smaller or equal distance, or at a greater one when the
    // current hit names no entity (a terrain hit, say), which any mesh hit outranks.
    static bool ShouldStore(const zePickResult& current, const zeMeshPickHit& local);

    // The engine's record of a local result of `instance` of `object` (its mode is the instance's).
    // A miss names nothing.
    static zePickResult ToPickResult(const zeMeshPickHit& local, zeIEntity* object, zeIInstance* instance,
                                     std::int32_t mode);
    // Offers the local result to the engine's pick result by the rule above. Returns 1.
    static int Offer(const zeMeshPickHit& local, zeIEntity* object, zeIInstance* instance);
};

}  // namespace Zelta::Mesh
