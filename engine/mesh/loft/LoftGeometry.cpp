/*
 * Turns a strand's cross-sections and a path spline into rings of vertices and one index list per
 * level of detail. LoftStrandCounts works out the sizes, BuildLoftStrand allocates from them and
 * then walks the path steps, placing a blended ring at a time and joining it to the next, and
 * SetLoftStrandStepLimit reuses the counts to shorten what is drawn. The counts and the walk are
 * separate arithmetic that must agree, so a change to trimming, spacing or joints has to be made
 * in both; the checks at the end of a full sweep report a difference.
 */
#include "engine/mesh/loft/LoftGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "engine/terrain/Terrain.h"

namespace Zelta::Mesh {

namespace sm = sys::math;
using Spline::zeISpline;
using Spline::zeISplineNode;
using Spline::zeSplineStep;

namespace {

Vec3 Normalized(const Vec3& v) {
    Vec3 out;
    sm::Vec3Normalize(&out, v);
    return out;
}

Vec3 CrossOf(const Vec3& a, const Vec3& b) {
    Vec3 out;
    sm::Vec3Cross(&out, a, b);
    return out;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// A missing level or a spacing of zero or less counts as 1, so the divisions by it are always
// defined.
float SpacingOf(const zeLoftLODDesc* lod) { return lod && lod->Spacing > 0.0f ? lod->Spacing : 1.0f; }

// The last step of a segment is the same point as the first step of the next one, so it is left
// out everywhere but in the final segment. Three nodes with two segments of 10 steps give 9 + 10 =
// 19 points.
std::int32_t InnerStepCount(zeISplineNode* node, std::int32_t index, std::int32_t nodeCount) {
    const std::int32_t k = node ? node->GetStepCount() : 0;
    return index < nodeCount - 2 ? k - 1 : k;
}

// Every cross-section's shape must walk the same nodes and steps as the first one, or the
// interpolation would read past the shorter shape.
bool ShapesMatch(const zeLoftDesc& desc) {
    zeISpline* first = desc.CrossSections[0] ? desc.CrossSections[0]->Shape : nullptr;
    if (!first || first->GetNodeCount() < 2) return false;
    const std::int32_t nodes = first->GetNodeCount();
    for (const zeCrossSectionDesc* section : desc.CrossSections) {
        if (!section || !section->Shape || section->Shape->GetNodeCount() != nodes) return false;
        // The last node is left out because a segment's steps belong to the node it starts at. The
        // first section is also compared with itself, which checks its nodes for null and for at
        // least one step.
        for (std::int32_t i = 0; i + 1 < nodes; ++i) {
            zeISplineNode* a = first->GetNode(i);
            zeISplineNode* b = section->Shape->GetNode(i);
            if (!a || !b || a->GetStepCount() != b->GetStepCount() || a->GetStepCount() < 1) return false;
        }
    }
    return true;
}

// Level placement: the ring rolled back about the pivot, then set upright on the step's
// horizontal heading.
Mat4 LevelPlacement(const zeLoftDesc& desc, zeISplineNode& node, std::int32_t d, std::int32_t k,
                    const zeSplineStep& ps) {
    // The last step visited in a segment borrows the direction of the step before it; a segment
    // with a single step stays on step 0.
    std::int32_t e = d == k - 1 ? d - 1 : d;
    if (e < 0) e = 0;
    const zeSplineStep* se = node.GetStep(e);
    const Vec3 f0 = se ? se->forward : ps.forward;
    const Vec3 u0 = se ? se->up : ps.up;
    Vec3 angles{0, 0, 0};
    DirectionToAngles(f0, u0, angles);
    Mat4 toPivot, unroll, fromPivot;
    sm::MatrixTranslation(&toPivot, -desc.PivotX, -desc.PivotY, 0.0f);
    sm::MatrixRotationYawPitchRoll(&unroll, 0.0f, 0.0f, angles.z);
    sm::MatrixTranslation(&fromPivot, desc.PivotX, desc.PivotY, 0.0f);
    const Vec3 side = Normalized(CrossOf(f0, u0));
    const Vec3 flat = Normalized({f0.x, 0.0f, f0.z});
    // Crossing the side vector with the flattened heading gives an up vector square to both, so a
    // climbing path does not tilt the ring.
    const Vec3 up = CrossOf(side, flat);
    Mat4 view, frame;
    sm::MatrixLookAtLH(&view, ps.position, ps.position + flat, up);
    // A look-at matrix takes world space into the view, so its inverse is the one that places the
    // ring in the world. The product below applies from left to right, which puts the roll about
    // the pivot before the placement.
    sm::MatrixInverse(&frame, nullptr, view);
    return toPivot * unroll * fromPivot * frame;
}

}  // namespace

bool LoftStrandCounts(zeISpline& path, const zeLoftDesc& desc, zeLoftStrandCounts& counts) {
    counts = {};
    // The test for an empty list has to come first, since ShapesMatch reads section 0 unasked.
    if (desc.CrossSections.empty() || !ShapesMatch(desc)) return false;
    zeISpline* shape = desc.CrossSections[0]->Shape;
    const std::int32_t ns = path.GetNodeCount();
    if (ns < 2) return false;
    // The same joint rule as in InnerStepCount, in closed form: 20 steps over 3 nodes give 20 + 2
    // - 3 = 19 points.
    counts.ringSize = shape->GetStepCount() + 2 - shape->GetNodeCount();
    const float span = desc.End - desc.Start;
    const float s0 = desc.LODs.empty() ? 1.0f : SpacingOf(desc.LODs[0]);
    counts.usable = static_cast<std::int32_t>(static_cast<float>(path.GetStepCount() + 2 - ns) * span);
    const std::int32_t h = counts.usable - 1;
    // Both divisions round down. With 17 usable steps and a spacing of 4, 16 / 4 + 1 gives 5
    // rings, at steps 0, 4, 8, 12 and 16.
    counts.ringCount = static_cast<std::int32_t>(static_cast<float>(h) / s0) + 1;
    return counts.ringSize > 0 && counts.ringCount > 0;
}

int BuildLoftStrand(zeISpline& path, zeLoftMeshDataBasePart& strand, std::vector<zeLOD>& levels, std::int32_t flags,
                    std::int32_t step, zeITerrain* terrain, std::int32_t& totalVertices) {
    const zeLoftDesc& desc = strand.desc;
    if (desc.CrossSections.empty()) return 1;
    zeLoftStrandCounts counts;
    if (!LoftStrandCounts(path, desc, counts)) {
        // Only mismatched shapes are reported; a path that is too short or trimmed to nothing is
        // skipped silently. The result is 1 on every way out, so callers cannot read a failure
        // from it.
        if (!ShapesMatch(desc)) ShowEngineError(L"Cross-section shapes don't match in LoftMeshData");
        return 1;
    }
    const bool building = (flags & kLoftRebuild) == 0;
    const std::int32_t R = counts.ringSize;
    const std::int32_t n = counts.ringCount;
    const std::int32_t H = counts.usable - 1;
    // The product is taken in 64 bits so that it cannot overflow before the comparison. Up to
    // 65536 vertices the highest index is 65535, which still fits the 16-bit index lists.
    if (static_cast<std::int64_t>(n) * R > kLoftMaxVertices) {
        ShowEngineError(L"Too many vertices in LoftMeshData");
        return 1;
    }
    const std::size_t lodCount = desc.LODs.empty() ? 1 : desc.LODs.size();
    const float s0 = desc.LODs.empty() ? 1.0f : SpacingOf(desc.LODs[0]);
    const float a = 1.0f / s0;

    if (building) {
        strand.vertexCount = n * R;
        strand.vertices.assign(static_cast<std::size_t>(strand.vertexCount), zeMeshVertex{});
        totalVertices += strand.vertexCount;
        strand.levels.assign(lodCount, zeLoftLODPart{});
        for (std::size_t i = 0; i < lodCount; ++i) {
            const zeLoftLODDesc* lod = desc.LODs.empty() ? nullptr : desc.LODs[i];
            const std::int32_t r = i == 0 ? n : static_cast<std::int32_t>(static_cast<float>(H) / SpacingOf(lod)) + 1;
            zeLoftLODPart& part = strand.levels[i];
            // Each pair of neighbouring rings has R - 1 quads of two triangles: 5 rings of 19
            // points give 8 * 18 = 144 triangles and 432 indices.
            part.builtTriangles = part.drawnTriangles = std::max(0, (2 * r - 2) * (R - 1));
            part.indices.assign(static_cast<std::size_t>(part.builtTriangles) * 3, 0);
            // The levels list is shared by all strands of the mesh. The first strand to have a
            // level sets its distance, and later strands only add their triangles.
            if (levels.size() <= i) levels.push_back({lod ? lod->Distance : 0.0f, 0});
            levels[i].triangleCount += part.builtTriangles;
        }
    }

    zeISpline* curShape = desc.CrossSections[0]->Shape;
    const std::int32_t NC = curShape->GetNodeCount();
    const std::int32_t NS = path.GetNodeCount();
    const std::size_t sectionCount = desc.CrossSections.size();
    std::size_t current = 0;
    const zeCrossSectionDesc* next = sectionCount > 1 ? desc.CrossSections[1] : nullptr;
    std::int32_t q = 0;
    std::int32_t vi = 0;
    // Starting one share ahead makes the first step inside the trimmed range reach zero and
    // produce a ring. The value carries over from segment to segment, so the spacing runs on
    // across joints.
    float acc = a;
    const bool levelPlacement = desc.PivotX != 0.0f || desc.PivotY != 0.0f;
    const std::int32_t segments = step >= 0 ? 1 : NS - 1;

    for (std::int32_t g = 0; g < segments; ++g) {
        zeISplineNode* node = path.GetNode(g);
        if (!node) continue;
        const std::int32_t k = InnerStepCount(node, g, NS);
        // Trimming is applied to each segment by itself: with 20 steps, a start of 0.25 and an end
        // of 0.75 keep steps 5 to 14.
        const auto first = static_cast<std::int32_t>(static_cast<float>(k) * desc.Start);
        const auto last = static_cast<std::int32_t>(static_cast<float>(k) * desc.End);
        for (std::int32_t d = 0; d < k; ++d) {
            if (d < first || d >= last) continue;
            // The very last step of the path skips the spacing test, so an untrimmed strand ends
            // exactly where the path does. For the others, a spacing of 4 takes off 0.25 a step
            // and lets every fourth one through.
            if (!(g == NS - 2 && d == k - 1)) {
                acc -= a;
                if (acc > 0.0f) continue;
                acc += 1.0f;
            }
            const float f = n > 1 ? static_cast<float>(q) / static_cast<float>(n - 1) : 0.0f;
            // At most one section is passed per ring, and after the last one its shape is kept
            // unblended. With 5 rings and sections at 0, 0.5 and 1, ring 1 lies at 0.25 and blends
            // halfway, while ring 2 lies at 0.5 and starts on the second section.
            if (next && next->Position <= f) {
                ++current;
                curShape = desc.CrossSections[current]->Shape;
                next = current + 1 < sectionCount ? desc.CrossSections[current + 1] : nullptr;
            }
            float t = 0.0f;
            if (next) {
                const float width = next->Position - desc.CrossSections[current]->Position;
                t = width != 0.0f ? (f - desc.CrossSections[current]->Position) / width : 0.0f;
            }
            // Rings before the requested step are counted but not written. This comes after the
            // section switch so that the ring which is written has the right shape, blend and
            // vertex offset. If the step falls between two rings, the next ring is taken.
            if (step >= 0 && d < step) {
                vi += R;
                ++q;
                continue;
            }
            // A path whose last ring does not fall on the spacing yields one ring more than counted;
            // it is reported below and never written past the arrays.
            const bool inside = q < n;
            const zeSplineStep* ps = node->GetStep(d);
            if (!ps) continue;
            const Mat4 placement = levelPlacement ? LevelPlacement(desc, *node, d, k, *ps) : ps->matrix;
            const Vec3 translation{ps->matrix[3][0], ps->matrix[3][1], ps->matrix[3][2]};

            float u0 = 0.0f;
            std::int32_t j = 0;
            for (std::int32_t i = 0; i + 1 < NC; ++i) {
                zeISplineNode* cn = curShape->GetNode(i);
                zeISplineNode* nn = next ? next->Shape->GetNode(i) : nullptr;
                const std::int32_t m = InnerStepCount(cn, i, NC);
                for (std::int32_t p = 0; p < m; ++p) {
                    const zeSplineStep& cs = *cn->GetStep(p);
                    Vec3 P = cs.position, Nd = cs.up, Td = cs.forward;
                    float c = cs.distance + u0;
                    if (nn) {
                        const zeSplineStep& ns = *nn->GetStep(p);
                        P = Lerp(cs.position, ns.position, t);
                        Nd = Lerp(cs.up, ns.up, t);
                        Td = Lerp(cs.forward, ns.forward, t);
                        c = cs.distance + (ns.distance - cs.distance) * t + u0;
                    }
                    // The joint step is not visited, so the length of the whole segment is read
                    // from its last step here and added for the segments that follow, blended by
                    // the same t as the points.
                    if (p == m - 1) {
                        const std::int32_t lastStep = cn->GetStepCount() - 1;
                        float grow = cn->GetStep(lastStep)->distance;
                        if (nn) grow += (nn->GetStep(lastStep)->distance - grow) * t;
                        u0 += grow;
                    }
                    // Kept before placement, because terrain following replaces the path's height
                    // with the ground's and needs the point's own height in the shape.
                    const float y0 = P.y;
                    if (levelPlacement || desc.FullFrame) {
                        Vec3 placed;
                        sm::Vec3TransformCoord(&placed, P, placement);
                        P = placed;
                    } else {
                        P += translation;
                    }
                    if (desc.FollowTerrain && terrain) {
                        float height = 0.0f, second = 0.0f;
                        // Where the terrain gives no height the point stays where the path put it.
                        if (terrain->GetHeightAt(&height, &second, P.x, P.z, 0)) P.y = height + y0 + 1.0f;
                    }
                    Vec3 normal, tangent;
                    sm::Vec3TransformNormal(&normal, Nd, ps->matrix);
                    sm::Vec3TransformNormal(&tangent, Td, ps->matrix);
                    // Blending two unit vectors shortens them, so both directions are brought back
                    // to unit length before the cross product.
                    normal = Normalized(normal);
                    tangent = Normalized(tangent);
                    const Vec3 binormal = Normalized(CrossOf(normal, tangent));

                    float u, v;
                    if (desc.TextureMode == 1) {
                        const float along = n > 1 ? static_cast<float>(q) / static_cast<float>(n - 1) : 0.0f;
                        const float around = R > 1 ? static_cast<float>(j) / static_cast<float>(R - 1) : 0.0f;
                        u = desc.SwapUV ? around : along;
                        v = desc.SwapUV ? along : around;
                    } else if (desc.TextureMode == 2) {
                        float around = c;
                        // Moves the coordinate back by half the change in segment length, so that
                        // a widening shape grows to both sides. From length 10 to 14 the shift
                        // reaches 2 at the segment's end, turning 0..14 into -2..12, still centred
                        // on 5.
                        if (nn && k > 1)
                            around = c - 0.5f * (nn->GetSegmentLength() - cn->GetSegmentLength()) *
                                             static_cast<float>(d) / static_cast<float>(k - 1);
                        if (!desc.SwapUV) {
                            u = around;
                            v = ps->distance;
                        } else {
                            v = i == NC - 2 ? around : -around;
                            u = ps->distance;
                        }
                        // Flips come before scale and offset, and only this mode applies them.
                        if (desc.FlipU) u = 1.0f - u;
                        if (desc.FlipV) v = 1.0f - v;
                    } else {
                        // Planar mapping from the final world position: x from -1280 to 1280
                        // becomes 0 to 1, so 0 lands on 0.5.
                        u = (P.x + 1280.0f) / 2560.0f;
                        v = (P.z + 1280.0f) / 2560.0f;
                        if (desc.SwapUV) std::swap(u, v);
                    }
                    u = u * desc.UScale + desc.UOffset;
                    v = v * desc.VScale + desc.VOffset;

                    if (inside && vi >= 0 && vi < static_cast<std::int32_t>(strand.vertices.size())) {
                        zeMeshVertex& out = strand.vertices[static_cast<std::size_t>(vi)];
                        out.position = P;
                        out.w = 0.0f;
                        out.normal = normal;
                        out.u = u;
                        out.v = v;
                        out.tangent = tangent;
                        out.binormal = binormal;
                    }
                    // Advances even when nothing was stored, so that surplus points show up in the
                    // vertex check below.
                    ++vi;

                    if (building && q < n - 1 && j < R - 1) {
                        for (std::size_t li = 0; li < strand.levels.size(); ++li) {
                            zeLoftLODPart& level = strand.levels[li];
                            const bool ringStart = i == 0 && p == 0;
                            // At a ring's first point a level moves on to the ring it last aimed
                            // for. Rings between its current and next one are passed over, which
                            // is how coarser levels share the vertices of level 0.
                            if (ringStart) level.currentRing = level.nextRing;
                            if (q != level.currentRing) continue;
                            if (ringStart) {
                                level.nextRing = q + 1;
                                if (li > 0) {
                                    const float spacing = SpacingOf(desc.LODs[li]) / s0;
                                    const float x = spacing + level.carry;
                                    // Ring distances are whole numbers, so the fraction is carried
                                    // forward. Spacings of 2 and 5 give a ratio of 2.5 and gaps of
                                    // 2, 3, 2, 3, that is rings 0, 2, 5, 7 and 10.
                                    const auto w = static_cast<std::int32_t>(x);
                                    level.carry = x - static_cast<float>(w);
                                    level.nextRing = q + w;
                                    // When too few rings remain for another full gap, this gap is
                                    // stretched to the last ring. With 10 rings in the example
                                    // above the level uses 0, 2, 5 and 9, so every level ends at
                                    // the same place.
                                    if (n - level.nextRing - 1 < static_cast<std::int32_t>(spacing + level.carry))
                                        level.nextRing = n - 1;
                                }
                            }
                            const auto qa = static_cast<std::uint16_t>(j + R * q);
                            const auto qb = static_cast<std::uint16_t>(j + R * level.nextRing);
                            if (level.cursor + 6 > static_cast<std::int32_t>(level.indices.size())) continue;
                            std::uint16_t* out = level.indices.data() + level.cursor;
                            const auto qa1 = static_cast<std::uint16_t>(qa + 1);
                            const auto qb1 = static_cast<std::uint16_t>(qb + 1);
                            // Both orders split the quad along the same diagonal and differ only
                            // in facing. With 4 points per ring, the first quad is 0, 4, 1 and 1,
                            // 4, 5 unflipped.
                            if (desc.FlipWinding) {
                                out[0] = qa, out[1] = qa1, out[2] = qb, out[3] = qa1, out[4] = qb1, out[5] = qb;
                            } else {
                                out[0] = qa, out[1] = qb, out[2] = qa1, out[3] = qa1, out[4] = qb, out[5] = qb1;
                            }
                            level.cursor += 6;
                        }
                    }
                    ++j;
                }
            }
            // A single-ring rewrite stops here; the totals below hold only for a full sweep.
            if (step >= 0) return 1;
            ++q;
        }
    }
    if (step >= 0) return 1;
    if (vi != strand.vertexCount) ShowEngineError(L"Vertices don't match in LoftMeshData");
    for (const zeLoftLODPart& level : strand.levels)
        if (level.cursor != 3 * level.builtTriangles) ShowEngineError(L"Indices don't match in LoftMeshData");
    if (q != n) ShowEngineError(L"Steps don't match in LoftMeshData");
    return 1;
}

int SetLoftStrandStepLimit(zeISpline& path, zeLoftMeshDataBasePart& strand, std::int32_t limit) {
    const zeLoftDesc& desc = strand.desc;
    zeLoftStrandCounts counts;
    if (!LoftStrandCounts(path, desc, counts)) return 1;
    // The limit is a step index, hence the 1 added to make it a count. Indices are stored ring by
    // ring, so a smaller triangle count draws the start of the strand: limit 8 with spacing 4
    // leaves 3 rings, or 4 * (ringSize - 1) triangles.
    const std::int32_t m = std::min(limit + 1, counts.usable);
    const std::int32_t h = m - 1;
    for (std::size_t i = 0; i < strand.levels.size(); ++i) {
        const float spacing = desc.LODs.empty() ? 1.0f : SpacingOf(desc.LODs[i]);
        const std::int32_t r = static_cast<std::int32_t>(static_cast<float>(h) / spacing) + 1;
        // A limit before the first ring draws nothing rather than a negative count.
        strand.levels[i].drawnTriangles =
            std::clamp((2 * r - 2) * (counts.ringSize - 1), 0, strand.levels[i].builtTriangles);
    }
    return 1;
}

}  // namespace Zelta::Mesh
