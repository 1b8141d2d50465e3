#pragma once
// The convex-body kernel beneath the shadow-map geometry: box corners and planes, clipping a
// body by planes with the cut closed by a new face, welding vertices, rays through a box. No
// state, no error reports; everything is built afresh per frame on small sets.
#include <array>
#include <vector>

#include "engine/light/AABox.h"
#include "engine/light/ConvexBody.h"
#include "engine/light/Matrix4.h"
#include "engine/light/Plane.h"

namespace Zelta::Light {

using Vector3d = Math::Vector3<double>;
using Planed = Math::Geometry::Plane<double>;

// Per axis: equal, or b within a +- max(|t a|, t).
bool NearlyEqual(double tolerance, const Vector3d& a, const Vector3d& b);

// Box of the points transformed by m: min and max start at the first point; an empty list
// gives an all-zero box.
AABox PointsBounds(const std::vector<Vector3d>& points, const Matrix4& m);

// 0 (min.x, min.y, min.z), 1 (max.x, min.y, min.z), 2 (max.x, max.y, min.z), 3 (min.x, max.y,
// min.z), then 4..7 the same at max.z.
std::array<Vector3d, 8> BoxCorners(const AABox& box);
// Outward planes in the order -y, +y, -x, +x, -z, +z.
std::array<Planed, 6> BoxPlanes(const AABox& box);
// Six quadrilaterals (0,1,2,3), (7,6,5,4), (0,3,7,4), (1,5,6,2), (4,5,1,0), (6,7,3,2).
ConvexBody BodyFromCorners(const std::array<Vector3d, 8>& corners);

// Ray-plane parameter t of origin + t direction; false when nearly parallel.
bool IntersectRayWithPlane(const Planed& plane, const Vector3d& origin, const Vector3d& direction, double& t);
// The point of edge a -> b on the plane, within the edge (with a small slack).
bool IntersectEdgeWithPlane(const Planed& plane, const Vector3d& a, const Vector3d& b, Vector3d& point);
// Sutherland-Hodgman: keeps what lies behind the plane. Fewer than three vertices give an empty
// result. The new points are appended to intersections as well.
void ClipPolygonByPlane(const Planed& plane, const Polygon& polygon, Polygon& result,
                        std::vector<Vector3d>& intersections);
// Chains the two-point cut edges into the closing face, turned to face along the plane normal.
// A cut that does not chain into at least three points, or whose points span no area, leaves
// the face empty.
void BuildClosingPolygon(std::vector<std::vector<Vector3d>>& edges, const Planed& plane, Polygon& face);
// Cuts the body by the plane in place and closes it with a new face (possibly empty).
void ClipBodyByPlane(ConvexBody& body, const Planed& plane);
// ClipBodyByPlane with each of the six BoxPlanes in order.
void ClipBodyByBox(ConvexBody& body, const AABox& box);

// Every vertex of every polygon, in order, duplicates kept.
std::vector<Vector3d> CollectVertices(const ConvexBody& body);
// Unique vertices (tolerance 0.001) in order of first appearance.
std::vector<Vector3d> WeldVertices(const ConvexBody& body);

// Slab test from t = 0: whether the ray meets the box, and the point where it leaves it.
bool RayBoxExit(const AABox& box, const Vector3d& origin, const Vector3d& direction, Vector3d& exit);
// Appends, for each point present at the start, where its ray toward the light (-lightDirection)
// leaves the box.
void ExtrudeTowardLight(std::vector<Vector3d>& points, const Vector3d& lightDirection, const AABox& box);

}  // namespace Zelta::Light
