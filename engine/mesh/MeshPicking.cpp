#include "engine/mesh/MeshPicking.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"

namespace Zelta::Mesh {
namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 Normalised(const Vec3& v) {
    Vec3 out;
    sys::math::Vec3Normalize(&out, v);
    return out;
}

Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n;
    sys::math::Vec3Cross(&n, Normalised(Sub(b, a)), Normalised(Sub(c, a)));
    return Normalised(n);
}

bool TriangleBoxesOverlap(const Vec3& a, const Vec3& b, const Vec3& c, const BoundingBox& box) {
    return std::max({a.x, b.x, c.x}) >= box.min.x && std::min({a.x, b.x, c.x}) <= box.max.x &&
           std::max({a.y, b.y, c.y}) >= box.min.y && std::min({a.y, b.y, c.y}) <= box.max.y &&
           std::max({a.z, b.z, c.z}) >= box.min.z && std::min({a.z, b.z, c.z}) <= box.max.z;
}

// The midpoint between `from` and whichever of the other two lies farther from it.
float FartherMidpoint(float from, float b, float c) {
    const float far = std::fabs(b - from) >= std::fabs(c - from) ? b : c;
    return (from + far) * 0.5f;
}

// The segment in the frame of an element's vertices. The direction is the world unit direction
// carried over unnormalised, so a parameter along it is still the world distance under any scale.
struct LocalRay {
    Vec3 start;
    Vec3 direction;
};

// False for a matrix with a projective column (points would need the division by w) or without
// an inverse; such elements are tested with their corners carried to the world instead.
bool ToLocal(const zeMeshPickQuery& query, const Mat4& world, LocalRay& local) {
    if (world.m[0][3] != 0.0f || world.m[1][3] != 0.0f || world.m[2][3] != 0.0f ||
        world.m[3][3] != 1.0f)
        return false;
    Mat4 inverse;
    if (!sys::math::MatrixInverseAffine(&inverse, nullptr, world)) return false;
    sys::math::Vec3TransformCoord(&local.start, query.start, inverse);
    sys::math::Vec3TransformNormal(&local.direction, query.direction, inverse);
    return true;
}

// Takes the ray's hit at `distance` (u, v along the edges from a) on the world triangle a, b, c
// when the triangle faces the ray; the caller has found it nearer than `best`.
bool TakeRayHit(const zeMeshPickQuery& query, const Vec3& a, const Vec3& b, const Vec3& c, float u, float v,
                float distance, float& best, zeMeshPickHit& hit) {
    const Vec3 n = FaceNormal(a, b, c);
    if (Vec3Dot(n, query.direction) >= 0.0f) return false;
    best = distance;
    hit.hit = 1;
    hit.point = {a.x + u * (b.x - a.x) + v * (c.x - a.x), a.y + u * (b.y - a.y) + v * (c.y - a.y),
                 a.z + u * (b.z - a.z) + v * (c.z - a.z)};
    hit.normal = n;
    hit.distance = distance;
    return true;
}

}  // namespace

zeMeshPickQuery zeMeshPicking::MakeQuery(const Vec3& start, const Vec3& end, const BoundingBox* box) {
    zeMeshPickQuery query;
    query.start = start;
    const Vec3 d = Sub(end, start);
    query.reach = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    query.direction = Normalised(d);
    if (box) {
        query.boxMode = true;
        query.box = *box;
        query.boxHalf = {(box->max.x - box->min.x) * 0.5f, (box->max.y - box->min.y) * 0.5f,
                         (box->max.z - box->min.z) * 0.5f};
        query.boxCentre = {box->min.x + query.boxHalf.x, box->min.y + query.boxHalf.y, box->min.z + query.boxHalf.z};
    }
    return query;
}

std::int32_t zeMeshPicking::TestTriangles(const zeMeshPickQuery& query, const Mat4& world, const zeMeshVertex* vertices,
                                          std::int32_t vertexCount, const std::uint16_t* indices,
                                          std::int32_t triangleCount, const zeMeshPickSource& source, float& best,
                                          zeMeshPickHit& hit) {
    if (!vertices || !indices) return 0;
    std::int32_t tested = 0;
    LocalRay local;
    if (!query.boxMode && ToLocal(query, world, local)) {
        // Only a triangle that would become the best has its corners carried to the world, where
        // the facing test, the point and the normal are taken as for every other element.
        for (std::int32_t t = 0; t < triangleCount; ++t) {
            const std::uint16_t* corner = indices + static_cast<std::size_t>(t) * 3;
            if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount)
                continue;
            ++tested;
            float u = 0, v = 0, distance = 0;
            if (!sys::math::IntersectTriangle(vertices[corner[0]].position,
                                              vertices[corner[1]].position,
                                              vertices[corner[2]].position, local.start,
                                              local.direction, &u, &v, &distance) ||
                distance > query.reach || distance >= best)
                continue;
            Vec3 a, b, c;
            sys::math::Vec3TransformCoord(&a, vertices[corner[0]].position, world);
            sys::math::Vec3TransformCoord(&b, vertices[corner[1]].position, world);
            sys::math::Vec3TransformCoord(&c, vertices[corner[2]].position, world);
            if (TakeRayHit(query, a, b, c, u, v, distance, best, hit)) hit.source = source;
        }
        return tested;
    }
    for (std::int32_t t = 0; t < triangleCount; ++t) {
        const std::uint16_t* corner = indices + static_cast<std::size_t>(t) * 3;
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) continue;
        Vec3 a, b, c;
        sys::math::Vec3TransformCoord(&a, vertices[corner[0]].position, world);
        sys::math::Vec3TransformCoord(&b, vertices[corner[1]].position, world);
        sys::math::Vec3TransformCoord(&c, vertices[corner[2]].position, world);
        ++tested;
        if (!query.boxMode) {
            float u = 0, v = 0, distance = 0;
            if (!sys::math::IntersectTriangle(a, b, c, query.start, query.direction, &u, &v, &distance) ||
                distance > query.reach || distance >= best || !TakeRayHit(query, a, b, c, u, v, distance, best, hit))
                continue;
        } else {
            if (!TriangleBoxesOverlap(a, b, c, query.box)) continue;
            if (!TriangleBoxOverlap(query.boxCentre, query.boxHalf, a, b, c)) continue;
            const Vec3 n = FaceNormal(a, b, c);
            if (!(Vec3Dot(n, query.direction) < 0.0f)) continue;
            const float height = std::max({a.y, b.y, c.y});
            if (best > height) continue;
            best = height;
            hit.hit = 1;
            hit.point = {FartherMidpoint(a.x, b.x, c.x), height, FartherMidpoint(a.z, b.z, c.z)};
            hit.normal = n;
            hit.distance = height;
        }
        hit.source = source;
    }
    return tested;
}

bool zeMeshPicking::ShouldStore(const zePickResult& current, const zeMeshPickHit& local) {
    if (current.hit != 1) return true;
    if (local.hit != 1) return false;
    if (local.distance <= current.distance) return true;
    return current.object == nullptr;
}

zePickResult zeMeshPicking::ToPickResult(const zeMeshPickHit& local, zeIEntity* object, zeIInstance* instance,
                                         std::int32_t mode) {
    zePickResult result;
    result.type = mode;
    if (local.hit != 1) return result;
    result.hit = local.hit;
    result.position = local.point;
    result.normal = local.normal;
    result.object = object;
    result.instance = instance;
    result.element = local.source.element;
    result.part = local.source.part;
    result.group = local.source.group;
    result.distance = local.distance;
    return result;
}

int zeMeshPicking::Offer(const zeMeshPickHit& local, zeIEntity* object, zeIInstance* instance) {
    IZelta* root = GetZelta();
    if (!root) return 1;
    if (ShouldStore(*root->GetPickResult(), local))
        root->SetPickResult(ToPickResult(local, object, instance, instance ? instance->GetMode() : 0));
    return 1;
}

}  // namespace Zelta::Mesh
