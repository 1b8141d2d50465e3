/*
 * Clips convex bodies and gathers their points for the shadow-map geometry. ClipBodyByBox cuts a
 * body by six planes in turn; each cut trims the faces with ClipPolygonByPlane, collects the
 * points where they cross the plane, and has BuildClosingPolygon join these into a new face over
 * the hole. Separate helpers compute bounds, merge repeated vertices and extend points to the box
 * side facing the light. Planes hold the points where normal dot point equals distance.
 */
#include "engine/light/ConvexGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zelta::Light {

namespace {

constexpr double kEpsilon = Math::Geometry::kPlaneEpsilon;
// Wider than kEpsilon, because two faces compute the same cut point separately and the results may
// differ slightly.
constexpr double kWeldTolerance = 0.001;
constexpr double kFacingTolerance = 0.1;

// Index of the edge point that matches p, or -1.
int FindPointInEdge(const std::vector<Vector3d>& edge, const Vector3d& p) {
    for (size_t i = 0; i < edge.size(); ++i)
        if (NearlyEqual(kWeldTolerance, edge[i], p)) return static_cast<int>(i);
    return -1;
}

// The last two-point edge (searching from the end) that holds a point matching p, or -1.
int FindEdgeWithPoint(const std::vector<std::vector<Vector3d>>& edges, const Vector3d& p, int& pointIndex) {
    for (size_t i = edges.size(); i-- > 0;) {
        // Faces that missed the plane leave empty entries, which have no segment to join.
        if (edges[i].size() != 2) continue;
        pointIndex = FindPointInEdge(edges[i], p);
        if (pointIndex >= 0) return static_cast<int>(i);
    }
    return -1;
}

// Newell's normal: robust for any planar polygon, zero when it spans no area.
Vector3d NewellNormal(const Polygon& polygon) {
    // The result is twice the area long: the unit square (0,0), (1,0), (1,1), (0,1) in the xy
    // plane gives (0, 0, 2).
    Vector3d n;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector3d& a = polygon[i];
        const Vector3d& b = polygon[(i + 1) % polygon.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

}  // namespace

bool NearlyEqual(double tolerance, const Vector3d& a, const Vector3d& b) {
    for (int k = 0; k < 3; ++k) {
        if (a[k] == b[k]) continue;
        // The slack grows with a, not b: at tolerance 0.001 it is 5 for a coordinate of 5000 and
        // 0.001 for 0.5. Argument order can therefore matter near the limit.
        const double slack = std::max(std::fabs(tolerance * a[k]), tolerance);
        // The negated test also rejects NaN.
        if (!(std::fabs(b[k] - a[k]) <= slack)) return false;
    }
    return true;
}

// Bounds the points after the transform. An empty list gives the default box.
AABox PointsBounds(const std::vector<Vector3d>& points, const Matrix4& m) {
    AABox box;
    if (points.empty()) return box;
    box.min = box.max = TransformPoint(m, points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
        const Vector3d p = TransformPoint(m, points[i]);
        for (int k = 0; k < 3; ++k) {
            if (p[k] > box.max[k])
                box.max[k] = p[k];
            else if (p[k] < box.min[k])
                box.min[k] = p[k];
        }
    }
    return box;
}

// Corners 0 to 3 go round the min z side and 4 to 7 lie over them at max z. BodyFromCorners
// depends on this numbering.
std::array<Vector3d, 8> BoxCorners(const AABox& box) {
    const Vector3d& a = box.min;
    const Vector3d& b = box.max;
    return {Vector3d(a.x, a.y, a.z), Vector3d(b.x, a.y, a.z), Vector3d(b.x, b.y, a.z), Vector3d(a.x, b.y, a.z),
            Vector3d(a.x, a.y, b.z), Vector3d(b.x, a.y, b.z), Vector3d(b.x, b.y, b.z), Vector3d(a.x, b.y, b.z)};
}

// Normals point out of the box. A min.x of 2 gives normal (-1, 0, 0) and distance -2, the plane
// where x is 2.
std::array<Planed, 6> BoxPlanes(const AABox& box) {
    // Signed distances, so the planes bound any box, not only one around the origin.
    return {Planed(Vector3d(0, -1, 0), -box.min.y), Planed(Vector3d(0, 1, 0), box.max.y),
            Planed(Vector3d(-1, 0, 0), -box.min.x), Planed(Vector3d(1, 0, 0), box.max.x),
            Planed(Vector3d(0, 0, -1), -box.min.z), Planed(Vector3d(0, 0, 1), box.max.z)};
}

ConvexBody BodyFromCorners(const std::array<Vector3d, 8>& c) {
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                         {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    ConvexBody body(6);
    for (int f = 0; f < 6; ++f) body[f] = {c[kFaces[f][0]], c[kFaces[f][1]], c[kFaces[f][2]], c[kFaces[f][3]]};
    return body;
}

// t counts in lengths of direction and may be negative. For the plane x = 5, origin x 1 and
// direction x 2, t is 2. A parallel ray returns false and leaves t alone.
bool IntersectRayWithPlane(const Planed& plane, const Vector3d& origin, const Vector3d& direction, double& t) {
    const double denominator = Math::Dot(plane.normal, direction);
    if (std::fabs(denominator) < kEpsilon) return false;
    t = (plane.distance - Math::Dot(plane.normal, origin)) / denominator;
    return true;
}

bool IntersectEdgeWithPlane(const Planed& plane, const Vector3d& a, const Vector3d& b, Vector3d& point) {
    const Vector3d direction = b - a;
    double t = 0;
    if (!IntersectRayWithPlane(plane, a, direction, t)) return false;
    // The direction spans the whole edge, so 0 to 1 covers it; the small margin keeps hits at the
    // end points.
    if (t < -kEpsilon || t > 1.0 + kEpsilon) return false;
    point = a + direction * t;
    return true;
}

// Walks the edges and adds what remains of each, ending with its far vertex if that is inside.
// Cutting the square (0,0), (2,0), (2,2), (0,2) at x = 1 gives (1,0), (1,2), (0,2), (0,0), with
// the first two also recorded as intersections. Both outputs are appended to, so pass them empty.
void ClipPolygonByPlane(const Planed& plane, const Polygon& polygon, Polygon& result,
                        std::vector<Vector3d>& intersections) {
    const size_t n = polygon.size();
    if (n < 3) return;
    bool outsideI = plane.IsOutside(polygon[0]);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const bool outsideJ = plane.IsOutside(polygon[j]);
        Vector3d hit;
        if (outsideI && !outsideJ) {
            if (IntersectEdgeWithPlane(plane, polygon[i], polygon[j], hit)) {
                result.push_back(hit);
                intersections.push_back(hit);
            }
            result.push_back(polygon[j]);
        } else if (!outsideI && !outsideJ) {
            result.push_back(polygon[j]);
        } else if (!outsideI && outsideJ) {
            if (IntersectEdgeWithPlane(plane, polygon[i], polygon[j], hit)) {
                result.push_back(hit);
                intersections.push_back(hit);
            }
        }
        outsideI = outsideJ;
    }
}

// Chains the cut segments end to end and uses up edges on the way. Segments AB, BC and CA start
// the face as C, A, then add B and C; the repeated C is dropped afterwards.
void BuildClosingPolygon(std::vector<std::vector<Vector3d>>& edges, const Planed& plane, Polygon& face) {
    face.clear();
    while (!edges.empty() && edges.back().size() != 2) edges.pop_back();
    if (edges.size() < 3) return;

    face = edges.back();
    edges.pop_back();
    while (!edges.empty()) {
        int pointIndex = -1;
        const int found = FindEdgeWithPoint(edges, face.back(), pointIndex);
        if (found >= 0) {
            // Moves the matching segment to the back, so the pop below removes it. With no match
            // the pop discards the last segment instead, so the loop ends either way.
            std::rotate(edges.begin() + found, edges.begin() + found + 1, edges.end());
            // With two ends, 1 - pointIndex is the one not yet in the chain.
            face.push_back(edges.back()[1 - pointIndex]);
        }
        edges.pop_back();
    }
    // A closed chain ends where it began; a broken one (a degenerate cut) keeps its last point.
    if (face.size() > 1 && NearlyEqual(kWeldTolerance, face.front(), face.back())) face.pop_back();
    if (face.size() < 3) {
        face.clear();
        return;
    }

    Vector3d normal = Math::Cross(face[1] - face[0], face[2] - face[1]);
    if (Math::Length(normal) < 1e-12) normal = NewellNormal(face);  // the first three are collinear
    if (Math::Length(normal) < 1e-12) {
        face.clear();
        return;
    }
    normal = Math::Normalize(normal);
    // Orders the vertices so that the face's normal runs along the plane's normal.
    if (!NearlyEqual(kFacingTolerance, plane.normal, normal)) std::reverse(face.begin(), face.end());
}

void ClipBodyByPlane(ConvexBody& body, const Planed& plane) {
    ConvexBody source;
    // The old faces move to source, and body is refilled from empty.
    source.swap(body);
    if (source.empty()) return;
    std::vector<std::vector<Vector3d>> edges;
    edges.reserve(source.size());
    body.reserve(source.size() + 1);
    for (const Polygon& polygon : source) {
        body.emplace_back();
        edges.emplace_back();
        ClipPolygonByPlane(plane, polygon, body.back(), edges.back());
        // A face cut away entirely goes together with its edge entry. If no face survives, the
        // body stays empty and later cuts return at once.
        if (body.back().empty()) {
            body.pop_back();
            edges.pop_back();
        }
    }
    if (!edges.empty()) {
        body.emplace_back();
        // May leave an empty polygon, for instance when the plane misses the body; the next cut
        // removes it.
        BuildClosingPolygon(edges, plane, body.back());
    }
}

void ClipBodyByBox(ConvexBody& body, const AABox& box) {
    for (const Planed& plane : BoxPlanes(box)) ClipBodyByPlane(body, plane);
}

// Shared corners are repeated: a box body gives 24 points, while WeldVertices reduces them to 8.
std::vector<Vector3d> CollectVertices(const ConvexBody& body) {
    std::vector<Vector3d> points;
    size_t count = 0;
    for (const Polygon& polygon : body) count += polygon.size();
    points.reserve(count);
    for (const Polygon& polygon : body) points.insert(points.end(), polygon.begin(), polygon.end());
    return points;
}

// Keeps the first of several matching points and the order of first appearance. Each vertex is
// compared with the kept ones, so the cost grows quickly with size.
std::vector<Vector3d> WeldVertices(const ConvexBody& body) {
    std::vector<Vector3d> unique;
    for (const Polygon& polygon : body) {
        for (const Vector3d& v : polygon) {
            const bool known = std::any_of(unique.begin(), unique.end(),
                                           [&](const Vector3d& u) { return NearlyEqual(kWeldTolerance, u, v); });
            if (!known) unique.push_back(v);
        }
    }
    return unique;
}

// Narrows the range t0 to t1 face by face: p below 0 means the ray enters through that face, above
// 0 that it leaves. From (5, 5, 5) along +x in a box from 0 to 10, the max x face gives t1 = 5 and
// the exit (10, 5, 5). Since t0 starts at 0, a box behind the origin fails.
bool RayBoxExit(const AABox& box, const Vector3d& origin, const Vector3d& direction, Vector3d& exit) {
    double t0 = 0;
    double t1 = std::numeric_limits<double>::max();
    // Each slab's min face, then its max face, in the order z, y, x.
    for (int k = 2; k >= 0; --k) {
        const double ps[2] = {-direction[k], direction[k]};
        const double qs[2] = {origin[k] - box.min[k], box.max[k] - origin[k]};
        for (int face = 0; face < 2; ++face) {
            const double p = ps[face];
            const double q = qs[face];
            if (p < 0) {
                const double r = q / p;
                if (r > t1) return false;
                t0 = std::max(t0, r);
            } else if (p > 0) {
                const double r = q / p;
                if (r < t0) return false;
                // Taking the smallest leaving value makes t1 the first face passed on the way out.
                t1 = std::min(t1, r);
            } else if (q < 0) {
                // The ray runs parallel to this face and starts beyond it, so it cannot meet the
                // box.
                return false;
            }
        }
    }
    exit = origin + direction * t1;
    return true;
}

void ExtrudeTowardLight(std::vector<Vector3d>& points, const Vector3d& lightDirection, const AABox& box) {
    // Fixed before the list grows, so added points are not extruded in turn.
    const size_t count = points.size();
    points.reserve(2 * count);
    const Vector3d towardLight = -lightDirection;
    for (size_t i = 0; i < count; ++i) {
        const Vector3d origin = points[i];
        Vector3d exit;
        // Original points stay in place; one whose ray misses the box adds nothing, so the list at
        // most doubles.
        if (RayBoxExit(box, origin, towardLight, exit)) points.push_back(exit);
    }
}

}  // namespace Zelta::Light
