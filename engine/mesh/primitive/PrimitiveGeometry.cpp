/*
 * Builds the vertices and indices of a primitive from its cylinder shapes and packs them into its
 * buffers. BuildCylinderMesh makes one part in world space, two rings per shape, and notes each
 * shape's computed ends for shapes joined to it. FillPrimitiveBuffers then makes the vertices
 * relative to their part's centre and writes them copy by copy, or scattered over a grid of cells;
 * WritePrimitiveIndices has to go through copies and parts in the same order. A build flagged
 * kPrimitiveRebuild rewrites the vertices but keeps the first build's arrays and indices, so shape
 * and side counts must stay the same.
 */
#include "engine/mesh/primitive/PrimitiveGeometry.h"
#include "engine/mesh/MeshBuild.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/PickRay.h"
#include "engine/core/PickResult.h"
#include "engine/core/SceneMath.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "engine/terrain/Terrain.h"
#include "sys/os/Random.h"

namespace Zelta::Mesh {

namespace {

using MeshBuild::GrowBox;

// Each corner twice, so that every face of the beam has its own normals.
struct SquareCorner {
    float x, y;
    Vec3 normal;
};
// Goes round the same way as the round ring, from the top towards positive x, because both use one
// index pattern. The quad between the two entries of a corner has no width.
constexpr SquareCorner kSquareSection[zeCylinderDesc::kSquareSides] = {
    {-0.5f, 0.5f, {0, 1, 0}},  {0.5f, 0.5f, {0, 1, 0}},    {0.5f, 0.5f, {1, 0, 0}},    {0.5f, -0.5f, {1, 0, 0}},
    {0.5f, -0.5f, {0, -1, 0}}, {-0.5f, -0.5f, {0, -1, 0}}, {-0.5f, -0.5f, {-1, 0, 0}}, {-0.5f, 0.5f, {-1, 0, 0}},
};
constexpr float kTwoPi = 6.2831855f;
constexpr float kBoxReset = 1000000.0f;
// Shapes with fewer sides are left out of both the vertex count and the build; the two must agree
// or the final check reports a mismatch.
constexpr std::int32_t kMinimumSides = 3;

Vec3 Cross(const Vec3& a, const Vec3& b) {
    Vec3 out;
    Vec3Cross(out, a, b);
    return out;
}

const zeCylinderDesc* ShapeAt(const std::vector<zePrimitiveDataDesc*>& shapes, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= shapes.size()) return nullptr;
    return dynamic_cast<const zeCylinderDesc*>(shapes[static_cast<std::size_t>(index)]);
}

// A joint-2 neighbour: from the linked part's shapes when the flag says so and a linked part is
// set (its descriptions sit 10 units behind along z), else from this part's.
const zeCylinderDesc* JointNeighbour(const zePrimitiveMeshDataBasePart& part, const zeCylinderDesc& shape,
                                     std::int32_t index, std::int32_t linked, Vec3& offset) {
    offset = {};
    if (linked != 0 && shape.linkedPart) {
        offset = {0.0f, 0.0f, -10.0f};
        return ShapeAt(shape.linkedPart->description.shapes, index);
    }
    return ShapeAt(part.description.shapes, index);
}

// Where `own` (an end of this shape, in description space) falls along the neighbour's axis,
// carried over to the neighbour's computed (world) segment.
Vec3 PlaceOnNeighbour(const zeCylinderDesc& n, const Vec3& offset, const Vec3& own) {
    const Vec3 half = n.direction * (n.length / 2.0f);
    const Vec3 nS = n.centre - half + offset;
    const Vec3 nE = n.centre + half + offset;
    const float span = sys::math::Vec3Length(nE - nS);
    // A share of the length, so it carries over to a segment of another length. With nS at x = -5,
    // nE at 5 and own at 2.5, the ratio is 7.5 / 10 = 0.75, and on a computed segment 8 long the
    // point lies 6 from its start. A neighbour of no length gives its computed start.
    const float ratio = span > 0.0f ? sys::math::Vec3Length(own - nS) / span : 0.0f;
    // The computed ends are written when the neighbour itself is built, so it has to come earlier
    // in the shapes or belong to a part built before this one.
    const Vec3 segment = n.computedEnd - n.computedStart;
    return n.computedStart + Normalized(segment) * ratio * sys::math::Vec3Length(segment);
}

void ResetBox(BoundingBox& box) {
    box.min = {kBoxReset, kBoxReset, kBoxReset};
    box.max = {-kBoxReset, -kBoxReset, -kBoxReset};
}


}  // namespace

int BuildCylinderMesh(std::int32_t flag, zePrimitiveMeshData& data, zePrimitiveMeshDataBasePart& part) {
    const bool firstBuild = (flag & kPrimitiveRebuild) == 0;
    Vec3 forward, up;
    AnglesToDirection(data.GetRotation(), forward, up);
    const Mat4 world = InverseLookAt(data.GetPosition(), forward, up);
    const Vec3 worldOrigin = TransformedPoint(Vec3{}, world);
    // Taking away the transformed origin removes the translation, so that only the rotation acts
    // on d.
    const auto worldDirection = [&](const Vec3& d) { return Normalized(TransformedPoint(d, world) - worldOrigin); };
    const std::vector<zePrimitiveDataDesc*>& shapes = part.description.shapes;
    const std::vector<zePrimitiveLODDesc*>& levels = part.description.levels;

    if (firstBuild) {
        std::int32_t count = 0;
        for (const zePrimitiveDataDesc* shape : shapes)
            if (const auto* cylinder = dynamic_cast<const zeCylinderDesc*>(shape))
                if (cylinder->RingSides() >= kMinimumSides) count += 2 * cylinder->RingSides();
        part.vertexCount = count;
        part.vertices.assign(static_cast<std::size_t>(count), zeMeshVertex{});
        data.AddTotalVertices(count);
        part.levelParts.clear();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const float fraction = levels[i] ? levels[i]->triangleFraction : 1.0f;
            zeLODPart lod;
            lod.triangleCount = std::max(static_cast<std::int32_t>(fraction * static_cast<float>(count)), 0);
            // Room for every triangle the rings make (one per vertex), whatever the fraction says.
            lod.indices.assign(3 * static_cast<std::size_t>(std::max(lod.triangleCount, count)), 0);
            part.levelParts.push_back(std::move(lod));
            if (data.Levels().size() < i + 1)
                data.Levels().push_back(std::make_unique<zeLOD>(zeLOD{levels[i] ? levels[i]->distance : 0.0f, 0}));
            data.Levels()[i]->triangleCount += part.levelParts.back().triangleCount;
        }
    }

    std::int32_t v = 0;
    bool overflow = false;
    for (zePrimitiveDataDesc* entry : shapes) {
        auto* shape = dynamic_cast<zeCylinderDesc*>(entry);
        if (!shape) continue;
        const std::int32_t sides = shape->RingSides();
        if (sides < kMinimumSides) continue;
        const zeCylinderDesc& s = *shape;

        // A mitred ring faces halfway between the two axes. For directions along x and z that is
        // (0.71, 0, 0.71), and a neighbour mitred to this shape gets the same plane, so the rings
        // meet.
        Vec3 ds = s.direction;
        if (s.startJoint == zeCylinderDesc::kJointMitred && s.startNeighbour != -1)
            if (const zeCylinderDesc* n = ShapeAt(shapes, s.startNeighbour))
                ds = Normalized(s.direction + n->direction);
        Vec3 side, startUp;
        const bool vertical = std::fabs(ds.x) < 0.001f && std::fabs(ds.z) < 0.001f;
        if (vertical) {
            side = {1.0f, 0.0f, 0.0f};
            startUp = {0.0f, 0.0f, 1.0f};
        } else {
            // side lies level and square to the axis: ds = (0, 0, 1) gives side (1, 0, 0) and
            // startUp (0, 1, 0).
            const Vec3 h = Normalized(Vec3{ds.x, 0.0f, ds.z});
            side = {h.z, 0.0f, -h.x};
            startUp = Cross(ds, side);
        }
        Vec3 de = s.direction;
        if (s.endJoint == zeCylinderDesc::kJointMitred && s.endNeighbour != -1)
            if (const zeCylinderDesc* n = ShapeAt(shapes, s.endNeighbour)) de = Normalized(s.direction + n->direction);
        // Built on the same side as the start ring, which keeps corner k of both rings in line.
        // For an axis of (0, 1, 0) the product is (0, 0, -1), which the check below turns into (0,
        // 0, 1).
        Vec3 endUp = Cross(de, side);
        // An upright axis fixes its start up by hand; the end ring must turn the same way or
        // the tube would twist half a turn and pinch through its axis.
        if (vertical && Vec3Dot(endUp, startUp) < 0.0f) endUp = -endUp;

        const Vec3 c = TransformedPoint(s.centre, world);
        const Vec3 a = worldDirection(s.direction);
        const Vec3 fs = worldDirection(ds);
        const Vec3 us = worldDirection(startUp);
        const Vec3 fe = worldDirection(de);
        const Vec3 ue = worldDirection(endUp);
        const float halfLength = s.length / 2.0f;

        Vec3 p0 = c - a * halfLength;
        if (s.startJoint == zeCylinderDesc::kJointOnNeighbour && s.startNeighbour != -1) {
            Vec3 offset;
            if (const zeCylinderDesc* n = JointNeighbour(part, s, s.startNeighbour, s.startNeighbourLinked, offset)) {
                p0 = PlaceOnNeighbour(*n, offset, s.centre - s.direction * halfLength);
                // x and z come from the neighbour's axis, but the height is the lower of the
                // neighbour's computed start and this shape's own unjoined start.
                p0.y = std::min(n->computedStart.y, c.y - halfLength * a.y);
            }
        }
        Vec3 p1 = c + a * halfLength;
        Vec3 offset;
        const zeCylinderDesc* endNeighbour = s.endJoint == zeCylinderDesc::kJointOnNeighbour && s.endNeighbour != -1
                                                 ? JointNeighbour(part, s, s.endNeighbour, s.endNeighbourLinked, offset)
                                                 : nullptr;
        if (endNeighbour) {
            p1 = PlaceOnNeighbour(*endNeighbour, offset, s.centre + s.direction * halfLength);
        } else if (s.reachesGround && (data.GetSceneEventManager() || data.GetTerrain())) {
            Vec3 ground;
            // The probe begins at the unjoined start and runs along the axis to kGroundProbeLength
            // beyond the centre. If it meets no ground, p1 stays at half the length from the
            // centre.
            if (ProjectToGround(data, c - a * halfLength, c + a * kGroundProbeLength, ground)) p1 = ground;
        }
        // Stored in the caller's shape for PlaceOnNeighbour, so later shapes join to where this
        // one really ends, ground contact included.
        shape->computedStart = p0;
        shape->computedEnd = p1;

        const Mat4 startFrame = InverseLookAt(p0, fs, us);
        const Mat4 endFrame = InverseLookAt(p1, fe, ue);
        const Vec3 startOrigin = TransformedPoint(Vec3{}, startFrame);
        const std::int32_t ringBase = v;
        // Divides by sides - 1 so that the last corner reaches 1: with 8 sides the step is 1/7 and
        // corner 7 gets 1.
        const float uvStep = 1.0f / static_cast<float>(sides - 1);
        // The two rings share everything but their frame (both take their normals from the start
        // frame), so each corner is worked out once and written to both.
        for (std::int32_t k = 0; k < sides; ++k) {
            Vec3 offsetInRing, ringNormal;
            if (s.squareSection) {
                const SquareCorner& corner = kSquareSection[k];
                offsetInRing = {corner.x * zeCylinderDesc::kSquareSide, corner.y * zeCylinderDesc::kSquareSide, 0.0f};
                ringNormal = corner.normal;
            } else {
                const float theta = (kTwoPi / static_cast<float>(sides)) * static_cast<float>(k);
                const float sn = std::sin(theta), cs = std::cos(theta);
                offsetInRing = {sn * s.radius, cs * s.radius, 0.0f};
                ringNormal = {sn, cs, 0.0f};
            }
            const Vec3 normal = Normalized(TransformedPoint(ringNormal, startFrame) - startOrigin);
            const Vec3 binormal = Normalized(Cross(normal, s.direction));
            const float around = static_cast<float>(k) * uvStep;
            for (std::int32_t r = 0; r < 2; ++r) {
                const std::int32_t at = ringBase + r * sides + k;
                // vertexCount dates from the first build, so a shape that has gained sides since
                // would run past the array; the extra corners are dropped and reported after the
                // loop.
                if (at >= part.vertexCount) {
                    overflow = true;
                    continue;
                }
                zeMeshVertex& out = part.vertices[static_cast<std::size_t>(at)];
                out.position = TransformedPoint(offsetInRing, r == 0 ? startFrame : endFrame);
                out.w = 0.0f;
                out.normal = normal;
                out.tangent = s.direction;
                out.binormal = binormal;
                if (part.description.uvKind == zePrimitiveDesc::kUVAroundAlong) {
                    out.u = around;
                    out.v = static_cast<float>(r);
                } else if (part.description.uvKind == zePrimitiveDesc::kUVAlongAround) {
                    // The texture repeats every 4 units along the axis, so a length of 8 gives 0
                    // at the start ring and 2 at the end ring.
                    out.u = static_cast<float>(r) * s.length * 0.25f;
                    out.v = around;
                } else {
                    // Maps -1280 to 1280 onto 0 to 1, so the origin gets 0.5. It needs world
                    // positions and so must come before FillPrimitiveBuffers takes the part's
                    // centre away.
                    out.u = (out.position.x + 1280.0f) / 2560.0f;
                    out.v = (out.position.z + 1280.0f) / 2560.0f;
                }
            }
            if (firstBuild) {
                // Two triangles per side, counted from the part's first vertex, with the last side
                // wrapping to corner 0. For 8 sides and ringBase 0, side 0 gives 0, 8, 1 and 1, 8,
                // 9; side 7 gives 7, 15, 0 and 0, 15, 8.
                const auto sk = static_cast<std::uint16_t>(ringBase + k);
                const auto ek = static_cast<std::uint16_t>(sk + sides);
                const auto sn = static_cast<std::uint16_t>(k + 1 == sides ? ringBase : sk + 1);
                const auto en = static_cast<std::uint16_t>(sn + sides);
                for (zeLODPart& lod : part.levelParts) {
                    if (static_cast<std::size_t>(lod.writeCursor) + 6 > lod.indices.size()) {
                        lod.writeCursor += 6;
                        continue;
                    }
                    std::uint16_t* p = lod.indices.data() + lod.writeCursor;
                    p[0] = sk, p[1] = ek, p[2] = sn, p[3] = sn, p[4] = ek, p[5] = en;
                    lod.writeCursor += 6;
                }
            }
        }
        v = ringBase + 2 * sides;
    }

    if (overflow || v != part.vertexCount) ShowEngineError(L"Vertices don't match in PrimitiveMeshData");
    if (firstBuild)
        for (const zeLODPart& lod : part.levelParts)
            if (lod.triangleCount * 3 != lod.writeCursor) ShowEngineError(L"Indices don't match in PrimitiveMeshData");
    return 1;
}

// Writes 16-bit indices for copies times parts and returns how many; out must have room for them
// all. A level a part does not have contributes no indices.
std::int32_t WritePrimitiveIndices(zePrimitiveMeshData& data, std::int32_t copies, std::int32_t level,
                                   std::uint16_t* out) {
    std::int32_t written = 0;
    std::int32_t base = 0;
    for (std::int32_t copy = 0; copy < copies; ++copy) {
        for (const auto& part : data.Parts()) {
            if (level >= 0 && static_cast<std::size_t>(level) < part->levelParts.size()) {
                const zeLODPart& lod = part->levelParts[static_cast<std::size_t>(level)];
                const std::size_t count = std::min(static_cast<std::size_t>(lod.triangleCount) * 3, lod.indices.size());
                for (std::size_t i = 0; i < count; ++i)
                    out[written++] = static_cast<std::uint16_t>(lod.indices[i] + base);
            }
            // Moves on even for a part without this level, as its vertices are in the buffer all
            // the same. With parts of 16 and 12 vertices, copy 1 starts at 28.
            base += part->vertexCount;
        }
    }
    return written;
}

int FillPrimitiveBuffers(zePrimitiveMeshData& data, std::int32_t flag) {
    const bool firstBuild = (flag & kPrimitiveRebuild) == 0;
    const bool grid = data.GetGridMode() == 1;
    const std::int32_t sectionsX = data.GetSectionsX(), sectionsY = data.GetSectionsY();
    const std::int32_t copiesX = data.GetCopiesX(), copiesY = data.GetCopiesY();
    // The grid covers 160 by 160 units: 4 sections across are 40 wide, and 5 copies across each
    // stand 8 apart.
    const float cellWidth = 160.0f / static_cast<float>(sectionsX);
    const float cellDepth = 160.0f / static_cast<float>(sectionsY);
    const float spacingX = cellWidth / static_cast<float>(copiesX);
    const float spacingZ = cellDepth / static_cast<float>(copiesY);
    const std::int32_t copies = grid ? copiesX * copiesY : data.GetCopyCount();

    if (firstBuild) data.CreateIndexBuffers(copies);

    BoundingBox& box = data.Box();
    ResetBox(box);
    for (auto& part : data.Parts()) {
        ResetBox(part->box);
        for (const zeMeshVertex& vertex : part->vertices) {
            GrowBox(box, vertex.position);
            GrowBox(part->box, vertex.position);
        }
        // Vertices and box become relative to the centre: x from 2 to 6 gives centre 4 and a box
        // from -2 to 2. The vertices are changed in place, so they must be freshly built for each
        // fill, or the centre found would be near zero.
        part->centre = part->box.min + (part->box.max - part->box.min) / 2.0f;
        part->box.min -= part->centre;
        part->box.max -= part->centre;
        for (zeMeshVertex& vertex : part->vertices) vertex.position -= part->centre;
    }
    if (grid) ResetBox(box);

    const auto partCount = static_cast<std::int32_t>(data.Parts().size());
    const std::int32_t slots = data.GetTagKind() == 2 ? 14 : 30;
    const std::int32_t cellCount = grid ? sectionsX * sectionsY : 1;
    int result = 1;
    for (std::int32_t cellIndex = 0; cellIndex < cellCount; ++cellIndex) {
        const std::int32_t row = cellIndex / sectionsX, column = cellIndex % sectionsX;
        const std::int32_t cell = grid ? column + sectionsX * row : -1;
        zePrimitiveMeshData::zeGridCell* gridCell = nullptr;
        if (grid && static_cast<std::size_t>(cell) < data.GridCells().size())
            gridCell = &data.GridCells()[static_cast<std::size_t>(cell)];
        if (gridCell) ResetBox(gridCell->box);
        zeMeshVertex* out = firstBuild ? data.CreateVertexBuffer(copies, cell) : data.LockVertexBuffer(cell);
        if (!out) {
            result = 0;
            continue;
        }
        for (std::int32_t w = 0; w < copies; ++w) {
            Mat4 rotation, scaling, translation;
            if (grid) {
                // The jitter is at most spacingX - 1, so with a spacing of at least 1 a copy keeps
                // out of the next slot. With 5 copies across and spacing 8, w = 7 takes slot 2 of
                // row 1, and x falls between 16 and 23 before the cell's offset.
                const float x = static_cast<float>(w % copiesX) * spacingX +
                                (spacingX - 1.0f) * RandomInRange(0.0f, 1.0f) + static_cast<float>(column) * cellWidth;
                const float z = static_cast<float>(w / copiesX) * spacingZ +
                                (spacingZ - 1.0f) * RandomInRange(0.0f, 1.0f) + static_cast<float>(row) * cellDepth;
                if (gridCell && static_cast<std::size_t>(w) < gridCell->placements.size())
                    gridCell->placements[static_cast<std::size_t>(w)] = {x, z};
                MatrixTranslation(translation, Vec3{x, 0.0f, z});
                const Vec3& sMin = data.GetScaleMin();
                const Vec3& sMax = data.GetScaleMax();
                const float sx = RandomInRange(sMin.x, sMax.x);
                const float sy = RandomInRange(sMin.y, sMax.y);
                const float sz = RandomInRange(sMin.z, sMax.z);
                MatrixScaling(scaling, Vec3{sx, sy, sz});
                const Vec3& oMin = data.GetOrientationMin();
                const Vec3& oMax = data.GetOrientationMax();
                const float yaw = RandomInRange(oMin.x, oMax.x);
                const float pitch = RandomInRange(oMin.y, oMax.y);
                const float roll = RandomInRange(oMin.z, oMax.z);
                rotation = RotationFromAngles({yaw, pitch, roll});
            }
            for (std::int32_t j = 0; j < partCount; ++j) {
                const zePrimitiveMeshDataBasePart& part = *data.Parts()[static_cast<std::size_t>(j)];
                if (!grid) {
                    // Numbers the parts from 1 in buffer order and starts again after slots. With
                    // 3 parts and 14 slots, part 1 of copy 4 gets 14 and part 2 gets 1.
                    const auto tag = static_cast<float>((j + w * partCount) % slots + 1);
                    for (const zeMeshVertex& vertex : part.vertices) {
                        *out = vertex;
                        out->w = tag;
                        ++out;
                    }
                    continue;
                }
                Mat4 centre;
                MatrixTranslation(centre, part.centre);
                // Applied from left to right: the part goes back to its place in the primitive,
                // then the copy is turned and scaled about the primitive's origin and moved to its
                // spot. The copy's parts share the last three matrices and so stay together.
                const Mat4 placement = centre * rotation * scaling * translation;
                for (const zeMeshVertex& vertex : part.vertices) {
                    *out = vertex;
                    out->position = TransformedPoint(vertex.position, placement);
                    out->w = 0.0f;
                    // Directions turn with the copy but do not move with it.
                    out->normal = Normalized(TransformedNormal(vertex.normal, placement));
                    out->tangent = TransformedNormal(vertex.tangent, placement);
                    out->binormal = TransformedNormal(vertex.binormal, placement);
                    GrowBox(box, out->position);
                    if (gridCell) GrowBox(gridCell->box, out->position);
                    ++out;
                }
            }
        }
        data.UnlockVertexBuffer(cell);
    }
    return result;
}

// A terrain, when set, answers alone: if it is missed the scene is not asked. hit is written only
// on success.
bool ProjectToGround(zePrimitiveMeshData& data, const Vec3& start, const Vec3& end, Vec3& hit) {
    if (zeITerrain* terrain = data.GetTerrain()) {
        zePickResult result{};
        terrain->Pick(&result, zePickRay{start, end});
        if (result.hit != 1) return false;
        hit = result.position;
        return true;
    }
    zeIEventManager* scene = data.GetSceneEventManager();
    if (!scene) return false;
    IZelta* root = GetZelta();
    // Clears the previous answer, which would otherwise pass for a hit if nothing responds.
    root->SetPickResult(zePickResult{});
    // Only instances in pick mode 1 answer: a primitive's own instances (mode 0) stay out.
    root->SetPickMode(1);
    root->SetPickRay(zePickRay{start, end});
    scene->Dispatch(ZE_EVENT_PICK);
    const zePickResult* result = root->GetPickResult();
    if (!result || result->hit != 1) return false;
    hit = result->position;
    return true;
}

}  // namespace Zelta::Mesh
