/*
 * Turns grown tree skeletons into bark meshes and keeps them moving in the wind. Construction
 * grows one skeleton per part, samples its branches and places and shades its leaves. Build then
 * wraps rings of vertices around the branch samples, and FillBuffers copies the result of all
 * parts into the device buffers, so it has to follow Build. UpdateWind writes rotations and sways
 * into the end nodes, samples the branches again and refills the skeleton stream; it leaves the
 * ring vertices as they are.
 */
#include "engine/proceduralgardens/MeshDataBranch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/proceduralgardens/BranchTurn.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "engine/proceduralgardens/VegetationSettings.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindInstance.h"
#include "sys/math/Math.h"

namespace Zelta::ProceduralGardens {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kMaxBendAngle = 0.7853982f;
// Boxes start inverted, with min at +1000000 and max at -1000000, so the first point grown into
// one sets both corners.
constexpr float kEmpty = 1000000.0f;

void Grow(BoundingBox& box, const Vec3& p) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
}

// A zero vector stays zero instead of dividing by zero. In UpdateWind this gives a zero axis,
// which zeBranchTurn treats as no turn.
Vec3 Unit(const Vec3& v) {
    const float length = sys::math::Vec3Length(v);
    return length > 0.0f ? v / length : Vec3{};
}

// A branch is a start node with its end node directly behind it, so a start node in last place has
// no branch to build.
bool StartWithGeometry(const std::vector<zeBranchNode>& nodes, std::size_t i) {
    return i + 1 < nodes.size() && nodes[i].endFlag == 0 && nodes[i].hasGeometry == 1;
}

// A wind's instances as one wind pass steps through them; the count is asked once a pass.
class InstanceCursor {
public:
    // Without a wind the count is 0, so Current gives null and callers leave that wind out.
    explicit InstanceCursor(zeIWind* wind)
        : m_Wind(wind), m_Count(wind ? wind->GetInstanceCount() : 0) {}
    const zeIWindInstance* Current() const {
        return m_Index < m_Count ? m_Wind->GetInstance(m_Index) : nullptr;
    }
    // Wraps to the first instance: with 3 instances the index runs 0, 1, 2, 0. With a count of 0
    // or 1 it stays at 0.
    void Next() { m_Index = m_Index + 1 >= m_Count ? 0 : m_Index + 1; }

private:
    zeIWind* m_Wind;
    std::int32_t m_Count;
    std::int32_t m_Index = 0;
};

}  // namespace

zeMeshDataBranch::zeMeshDataBranch(const zeIParameters* parameters) {
    const auto* descriptor = dynamic_cast<const zeDescMeshDataBranch*>(parameters);
    if (!descriptor) {
        ShowEngineError(L"MeshDataBranch constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = descriptor->m_Name;
    m_Level = descriptor->m_Level;
    m_LevelDistance = descriptor->m_Distance;
    zeProceduralGardensManager* manager = zeProceduralGardensManager::GetInstance();
    const auto level = static_cast<std::int32_t>(m_Level);
    for (const zeGrowthItem& item : descriptor->m_Items) {
        zeMeshDataBranchBasePart& part = m_Parts.emplace_back();
        part.name = item.name;
        part.offset = item.offset;
        part.tree = item.tree;
        part.settings = item.settings;
        part.windEnabled = item.settings ? item.settings->windEnabled : 0;
    }
    // Failure in one part ends construction at once, and the parts after it stay without a growth.
    for (std::int32_t p = 0; p < GetPartCount(); ++p) {
        zeMeshDataBranchBasePart& part = m_Parts[static_cast<std::size_t>(p)];
        part.bend = manager->FindWind(kWindTreeBend);
        part.sway = manager->FindWind(kWindGrass);
        part.turbulence = manager->FindWind(kWindTreeTurbulence);
        // The growth keeps a reference to the manager's recording, which is how the separate mesh
        // data of each level replay the same draws.
        part.growth = std::make_unique<zeBranchGrowth>(level, m_Name == L"PerimeterTree1 MD", manager->GetRandomStreams());
        // A tree without a definition, or one past the growth's limits, is not made.
        if (!part.tree || !part.growth->Grow(*part.tree)) {
            ShowEngineError(L"MeshDataBranch growth error: " + m_Name);
            MarkConstructionFailed();
            return;
        }
        ApplyNodeFrames(p);
        // The order matters: placing the nodes fills the samples that PositionLeaves walks, and
        // ShadeLeaves needs the heights PositionLeaves has set.
        part.growth->PlaceNodes(0, 0);
        PositionLeaves(p);
        ShadeLeaves(p);
    }
}

zeMeshDataBranch::~zeMeshDataBranch() {
    // The parts go before the event is sent, so a shutdown handler that asks for one finds none.
    m_Parts.clear();
    Dispatch(ZE_EVENT_SHUTDOWN);
}

// An index out of range falls back to the first part, and without parts to one static empty part.
// That object is shared by all instances and has no growth, so callers must test the growth
// pointer and should not write to it.
zeMeshDataBranch::zeMeshDataBranchBasePart& zeMeshDataBranch::PartOrFirst(std::int32_t part) {
    static zeMeshDataBranchBasePart none;
    if (HasPart(part)) return m_Parts[static_cast<std::size_t>(part)];
    return m_Parts.empty() ? none : m_Parts.front();
}

const zeMeshDataBranch::zeMeshDataBranchBasePart& zeMeshDataBranch::PartOrFirst(std::int32_t part) const {
    // The non-const overload changes nothing in the object, and the reference goes out const
    // again.
    return const_cast<zeMeshDataBranch*>(this)->PartOrFirst(part);
}

std::int32_t zeMeshDataBranch::GetPartVertexCount(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].vertexCount : 0;
}

std::int32_t zeMeshDataBranch::GetPartTriangleCount(std::int32_t part, std::int32_t) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].triangleCount : 0;
}

std::int32_t zeMeshDataBranch::GetWindEnabled(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].windEnabled : 0;
}

int zeMeshDataBranch::SetWindEnabled(std::int32_t part, std::int32_t value) {
    if (!HasPart(part)) return 0;
    m_Parts[static_cast<std::size_t>(part)].windEnabled = value;
    return 1;
}

float zeMeshDataBranch::GetSwayScale(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].swayScale : 0.0f;
}

// The scale is a factor on the settings' sway strength and is read in UpdateWind, so a new value
// shows from the next wind pass.
int zeMeshDataBranch::SetSwayScale(std::int32_t part, float value) {
    if (!HasPart(part)) return 0;
    m_Parts[static_cast<std::size_t>(part)].swayScale = value;
    return 1;
}

float zeMeshDataBranch::GetBendScale(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].bendScale : 0.0f;
}

int zeMeshDataBranch::SetBendScale(std::int32_t part, float value) {
    if (!HasPart(part)) return 0;
    m_Parts[static_cast<std::size_t>(part)].bendScale = value;
    return 1;
}

// The pointer leads to the growth's own list, whose positions and shades UpdateWind rewrites in
// place. It must not be used after this object is gone.
std::vector<zeLeafPlacement>* zeMeshDataBranch::GetLeafPlacements(std::int32_t part) {
    zeMeshDataBranchBasePart& p = PartOrFirst(part);
    return p.growth ? &p.growth->GetLeafPlacements() : nullptr;
}

int zeMeshDataBranch::Render(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

// Counts sample 0, each full stride and, when the stride misses it, the last sample. With stride
// 4, 9 samples give 3 rings (0, 4, 8) and 10 samples give 4 (0, 4, 8, 9). The result must match
// what ForEachRingSample visits, since Build sizes its geometry by it.
std::int32_t zeMeshDataBranch::RingCount(std::int32_t samples, std::int32_t stride) {
    if (samples < 2) return 0;
    const std::int32_t s = std::max(stride, 1);
    return (samples - 1) / s + 1 + ((samples - 1) % s != 0 ? 1 : 0);
}

// Sets the node frames from their angles and takes a first count at full detail; Build later
// replaces the counts by those for the sample stride. For 6 sides and 4 segments the count is 7 *
// 5 = 35 vertices and 6 * 4 * 2 = 48 triangles.
void zeMeshDataBranch::ApplyNodeFrames(std::int32_t index) {
    if (!HasPart(index)) return;
    zeMeshDataBranchBasePart& part = m_Parts[static_cast<std::size_t>(index)];
    part.vertexCount = part.triangleCount = 0;
    std::vector<zeBranchNode>& nodes = part.growth->GetNodes();
    part.geometry.assign(nodes.size(), {});
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        zeBranchNode& node = nodes[i];
        if (StartWithGeometry(nodes, i) && node.segments >= 1 && node.sides >= 1) {
            zeNodeGeometry& g = part.geometry[i];
            g.vertexCount = (node.sides + 1) * (node.segments + 1);
            g.triangleCount = node.sides * node.segments * 2;
            part.vertexCount += g.vertexCount;
            part.triangleCount += g.triangleCount;
        }
        node.frame = FrameFromAngles(node.yaw, node.pitch, node.roll);
    }
}

// Builds the vertices and indices in memory only. A return of 0 can leave the parts half built, so
// FillBuffers should not follow it.
int zeMeshDataBranch::Build(std::uint32_t flags) {
    if (flags == 2) return 1;
    std::int32_t total = 0;
    for (std::size_t p = 0; p < m_Parts.size(); ++p) {
        zeMeshDataBranchBasePart& part = m_Parts[p];
        const std::vector<zeBranchNode>& nodes = part.growth->GetNodes();
        part.geometry.resize(nodes.size());
        part.vertices.clear();
        part.indices.clear();
        part.box = {{kEmpty, kEmpty, kEmpty}, {-kEmpty, -kEmpty, -kEmpty}};
        part.vertexCount = part.triangleCount = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            zeNodeGeometry& g = part.geometry[i];
            // Cleared before the tests below, so a node that is skipped reports no vertices or
            // triangles from an earlier build.
            g = {};
            const zeBranchNode& node = nodes[i];
            if (!StartWithGeometry(nodes, i) || node.sides < 1) continue;
            const auto n = static_cast<std::int32_t>(node.samples.size());
            const std::int32_t rings = RingCount(n, node.sampleStride);
            // One ring spans no surface. Two rings also mean at least two samples, so the
            // divisions by n - 1 below are never by zero.
            if (rings < 2) continue;
            const zeBranchNode& end = nodes[i + 1];
            const std::int32_t sides = node.sides;
            g.firstVertex = static_cast<std::int32_t>(part.vertices.size());
            // Each ring has one vertex more than it has sides: the last closes the ring at the
            // first one's place but can carry its own texture coordinate.
            g.vertexCount = rings * (sides + 1);
            g.triangleCount = 2 * sides * (rings - 1);
            // Indices are 16-bit over all parts of a copy: a tree past them is refused.
            if (total + part.vertexCount + g.vertexCount > kMaxBranchVertices) return 0;

            const bool partial = node.partialRing == 1;
            const float step = (partial ? node.ringFraction * kTwoPi : kTwoPi) / static_cast<float>(sides);
            const std::int32_t half = sides / 2;
            const float r0 = node.radius, r1 = end.radius;
            float along = node.separateTexture == 1 ? node.textureStart : 0.0f;
            std::int32_t previous = -1;
            Mat4 quarter;
            sys::math::MatrixRotationY(&quarter, -kHalfPi);
            ForEachRingSample(node, node.sampleStride, [&](std::int32_t k) {
                const zeBranchPathSample& sample = node.samples[static_cast<std::size_t>(k)];
                // Adds up the straight distances between the samples that get a ring, not the
                // sampled curve length, so the texture fits the surface at this stride.
                if (previous >= 0)
                    along += sys::math::Vec3Length(sample.position -
                                                   node.samples[static_cast<std::size_t>(previous)].position);
                previous = k;
                // The radius runs linearly over the sample index, not the ring number, so skipped
                // samples do not change the taper: from 2 to 1 over 9 samples, sample 4 gets 1.5.
                const float r = r0 + static_cast<float>(k) * (r1 - r0) / static_cast<float>(n - 1);
                // A partial ring runs forward over half its sides and back over the rest. With
                // fraction 0.5 and 8 sides the step is 22.5 degrees: it starts at -45, reaches +45
                // at vertex 4 and is back at -45 at vertex 8.
                const float theta0 = partial ? -(static_cast<float>(sides) * 0.25f) * step : 0.0f;
                float theta = theta0 + node.ringStartAngle;
                float offsetX = 0.0f, offsetY = 0.0f;
                if (partial) {
                    // The chord of the partial ring sits on the branch's axis.
                    const float c = std::cos(theta0) * r;
                    // Halfway between the chord's distance c and the arc's r. For r = 1 and a
                    // start at -45 degrees this is 0.707 + 0.293 / 2 = 0.854.
                    const float m = c + (r - c) / 2.0f;
                    offsetX = std::sin(node.ringStartAngle) * m;
                    offsetY = std::cos(node.ringStartAngle) * m;
                }
                for (std::int32_t v = 0; v <= sides; ++v) {
                    const Vec3 d{std::sin(theta), 0.0f, std::cos(theta)};
                    zeBranchRingVertex vertex{};
                    // The position is only an offset within the ring's plane; z is free and
                    // receives the part's slot in FillBuffers.
                    vertex.position = {d.x * r - offsetX, d.z * r - offsetY, 0.0f};
                    if (node.texURange == 1) {
                        // The range is run through forward and then backward, so both ends of the
                        // ring meet at the same u. With texU0 = 0, texU1 = 0.5 and 8 sides, w is 1
                        // and u is 0.25 at vertex 2, 0.5 at vertex 4 and 0 at vertex 8.
                        const float w = 2.0f * (node.texU1 - node.texU0);
                        vertex.u = v < half ? node.texU0 + static_cast<float>(v) * w / static_cast<float>(sides)
                                            : node.texU0 + w - static_cast<float>(v) * w / static_cast<float>(sides);
                    } else {
                        vertex.u = 2.0f * static_cast<float>(v) / static_cast<float>(sides);
                    }
                    if (node.texSpiral > 0.0f) vertex.u += node.texSpiral * along;
                    // With a repeat length the texture tiles by distance; at 0 it is stretched
                    // once between texV0 and texV1, which also avoids the division by zero.
                    vertex.v = node.textureRepeatLength != 0.0f
                                   ? along / node.textureRepeatLength
                                   : node.texV0 + (node.texV1 - node.texV0) * static_cast<float>(k) /
                                                      static_cast<float>(n - 1);
                    // The returning half of a partial ring is its back, so its normals are
                    // reversed. The vertex at the fold belongs to both halves and gets a normal at
                    // right angles to theirs.
                    if (!partial || v < half)
                        vertex.normal = d;
                    else if (v == half)
                        sys::math::Vec3TransformNormal(&vertex.normal, d, quarter);
                    else
                        vertex.normal = d * -1.0f;
                    part.vertices.push_back(vertex);
                    // The box is grown around the sample by the radius, because the vertex itself
                    // does not hold its place along the branch.
                    Grow(part.box, sample.position - Vec3{r, r, r});
                    Grow(part.box, sample.position + Vec3{r, r, r});
                    // A partial ring folds back on itself from its middle.
                    theta += partial && v >= half ? -step : step;
                }
            });
            // Catches a RingCount that disagrees with the samples visited, before the index loop
            // relies on the count.
            if (static_cast<std::int32_t>(part.vertices.size()) - g.firstVertex != g.vertexCount) return 0;

            g.firstIndex = static_cast<std::int32_t>(part.indices.size());
            auto base = static_cast<std::uint32_t>(g.firstVertex);
            const auto s = static_cast<std::uint32_t>(sides);
            for (std::int32_t row = 0; row < rings - 1; ++row) {
                for (std::uint32_t q = 0; q < s; ++q) {
                    // Two triangles join a side to the next ring, whose vertices lie s + 1 further
                    // on. With 6 sides the first quad is 0, 1, 8 and 0, 8, 7.
                    for (std::uint32_t index : {base, base + 1, base + s + 2, base, base + s + 2, base + s + 1})
                        part.indices.push_back(static_cast<std::uint16_t>(index));
                    ++base;
                }
                // Steps over the ring's closing vertex, which starts no side of its own.
                ++base;
            }
            if (static_cast<std::int32_t>(part.indices.size()) - g.firstIndex != 3 * g.triangleCount) return 0;
            part.vertexCount += g.vertexCount;
            part.triangleCount += g.triangleCount;
        }
        total += part.vertexCount;
    }
    return 1;
}

// Gathers totals and bounds from the parts, then writes the vertices of all parts once for each
// copy.
int zeMeshDataBranch::FillBuffers() {
    m_TotalVertices = m_TotalTriangles = 0;
    m_Box = {{kEmpty, kEmpty, kEmpty}, {-kEmpty, -kEmpty, -kEmpty}};
    for (zeMeshDataBranchBasePart& part : m_Parts) {
        m_TotalVertices += part.vertexCount;
        m_TotalTriangles += part.triangleCount;
        // An empty part still has its inverted box, whose corners would stretch the union to a
        // million units each way.
        if (part.vertexCount > 0) {
            Grow(m_Box, part.box.min);
            Grow(m_Box, part.box.max);
        }
        part.centre = {};
    }
    // A tree without bark geometry counts as success and gets no buffers.
    if (m_TotalVertices == 0 || m_TotalTriangles == 0) return 1;
    if (!CreateIndexBuffer(m_Copies)) return 0;
    zeBranchRingVertex* out = CreateVertexBuffers(m_Copies, -1);
    if (!out) return 0;
    const std::int32_t slots = m_SlotMode == 2 ? 14 : 30;
    for (std::int32_t copy = 0; copy < m_Copies; ++copy)
        for (std::size_t p = 0; p < m_Parts.size(); ++p)
            for (const zeBranchRingVertex& vertex : m_Parts[p].vertices) {
                *out = vertex;
                // Tells the parts apart by slot, starting over when the slots run out: with 30
                // slots, part 31 gets slot 1. The copies receive identical vertices.
                out->position.z = static_cast<float>(static_cast<std::int32_t>(p) % slots);
                ++out;
            }
    return UnlockVertexBuffer(-1);
}

// Finds the last stepped sample that is not beyond the leaf's distance and goes on from there
// along its tangent. With samples 10 apart, a stride of 2 and a distance of 25, it stops at 40,
// takes the sample at 20 and adds 5 along its direction.
void zeMeshDataBranch::PositionLeaves(std::int32_t index) {
    if (!HasPart(index)) return;
    zeMeshDataBranchBasePart& part = m_Parts[static_cast<std::size_t>(index)];
    const std::vector<zeBranchNode>& nodes = part.growth->GetNodes();
    for (zeLeafPlacement& leaf : part.growth->GetLeafPlacements()) {
        if (leaf.node < 0 || static_cast<std::size_t>(leaf.node) >= nodes.size()) continue;
        const zeBranchNode& node = nodes[static_cast<std::size_t>(leaf.node)];
        const auto& samples = node.samples;
        if (samples.empty()) continue;
        const float distance = node.curveLength * leaf.fraction;
        const std::size_t stride = static_cast<std::size_t>(std::max({m_SampleStride, node.sampleStride, 1}));
        const std::size_t last = samples.size() - 1;
        std::size_t used = 0, previous = 0;
        // The step is cut to the last sample, so the branch's tip is tested even when the stride
        // would jump past it.
        for (std::size_t i = 0;; i = std::min(i + stride, last)) {
            if (!(samples[i].length < distance)) {
                used = samples[i].length == distance ? i : previous;
                break;
            }
            previous = used = i;
            if (i == last) break;
        }
        const zeBranchPathSample& sample = samples[used];
        // The remainder is kept from going negative, so a leaf never lands behind its sample.
        leaf.position = sample.position + sample.direction * std::max(distance - sample.length, 0.0f);
    }
}

void zeMeshDataBranch::ShadeLeaves(std::int32_t index) {
    if (!HasPart(index)) return;
    const BoundingBox& b = m_TreeBounds;
    // Bounds that are all zero count as not set, and the leaves keep the shade they have.
    if (b.min.x == 0.0f && b.min.y == 0.0f && b.min.z == 0.0f && b.max.x == 0.0f && b.max.y == 0.0f &&
        b.max.z == 0.0f)
        return;
    // Full light is reached at 80 percent of the height. In a tree from 0 to 10 a leaf at 4 gets
    // 0.5, one at 8 or above gets 1, and one at 1 would get 0.125 but is raised to 0.25.
    const float height = (b.max.y - b.min.y) * 0.8f;
    for (zeLeafPlacement& leaf : m_Parts[static_cast<std::size_t>(index)].growth->GetLeafPlacements()) {
        // A flat tree is lit all over.
        const float shade = height > 0.0f ? std::max(leaf.position.y - b.min.y, 0.0f) / height : 1.0f;
        leaf.shade = std::clamp(shade, 0.25f, 1.0f);
    }
}

int zeMeshDataBranch::UpdateWind() {
    zeProceduralGardensManager* manager = zeProceduralGardensManager::PeekInstance();
    if (!manager || manager->GetFlag() == 0) return 1;
    bool moved = false;
    for (std::int32_t p = 0; p < GetPartCount(); ++p) {
        zeMeshDataBranchBasePart& part = m_Parts[static_cast<std::size_t>(p)];
        if (part.windEnabled == 0) continue;
        std::vector<zeBranchNode>& nodes = part.growth->GetNodes();
        // The cursors start afresh for each part and step in node order, so a branch meets the
        // same instances in each pass as long as the instance counts stay the same.
        InstanceCursor sway(part.sway), turbulence(part.turbulence), bend(part.bend);
        // Nodes that meet the same bend heading share its direction: the preset bend wind has one
        // instance. The angles are compared bit for bit, so that -0 does not pass for 0.
        std::optional<std::array<std::uint32_t, 2>> heading;
        Vec3 direction;
        const float swayStrength = (part.settings ? part.settings->swayStrength * 0.0125f : 0.0125f) * part.swayScale;
        const float bendFactor = (part.settings ? part.settings->bendStrength * 0.001875f : 0.001875f) * part.bendScale;
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            zeBranchNode& start = nodes[i];
            if (start.endFlag != 0) continue;
            zeBranchNode& end = nodes[i + 1];
            const float half = start.curveLength / 2.0f;
            // The trunk has no parent and so gets no sway, only the bend below.
            if (start.parent >= 0) {
                const zeIWindInstance* swayAt = sway.Current();
                const zeIWindInstance* turbulenceAt = turbulence.Current();
                if (swayAt && start.radius > 0.0f) {
                    // Thin and long branches sway more. At radius 1.278, length 40 and sensitivity
                    // 1 the factor equals swayStrength; half that radius doubles it. The radius
                    // test above keeps the division from zero.
                    const float factor = swayStrength / (start.radius / 1.278f) * (start.curveLength / 40.0f) *
                                         start.swaySensitivity;
                    end.wind[8] = swayAt->GetDirection();
                    end.wind[9] = swayAt->GetTilt();
                    // The sway is limited to half the curve length either way, and again after the
                    // turbulence is added.
                    float length = std::clamp(swayAt->GetSpeed() * factor, -half, half);
                    if (turbulenceAt)
                        length = std::clamp(length + turbulenceAt->GetSpeed() * swayAt->GetSpeed() * factor, -half, half);
                    end.wind[10] = length;
                }
                // Steps only for branches with a parent, unlike the other two cursors, so the
                // trunk uses up no turbulence instance.
                turbulence.Next();
            }
            if (const zeIWindInstance* bendAt = bend.Current()) {
                const float yaw = bendAt->GetDirection(), pitch = bendAt->GetTilt();
                const std::array<std::uint32_t, 2> angles{std::bit_cast<std::uint32_t>(yaw),
                                                          std::bit_cast<std::uint32_t>(pitch)};
                if (heading != angles) {
                    Mat4 turn;
                    sys::math::MatrixRotationYawPitchRoll(&turn, yaw, pitch, 0.0f);
                    sys::math::Vec3TransformNormal(&direction, {0.0f, 0.0f, 1.0f}, turn);
                    heading = angles;
                }
                const Vec3 target = end.positionCopy + direction * 10.0f;
                Vec3 axis;
                // The axis is perpendicular to the branch and to the line towards a point 10 units
                // downwind of its end, so the turn leans the branch into the wind's heading. It
                // need not be of unit length, as zeBranchTurn normalises it.
                sys::math::Vec3Cross(&axis, Unit(end.positionCopy - start.positionCopy),
                                     Unit(target - start.positionCopy));
                // The minimum radius keeps very thin branches from bending without bound; the
                // clamp then limits the angle to 45 degrees either way.
                float angle = bendAt->GetSpeed() * bendFactor / std::max(start.radius, part.minBendRadius) *
                              start.bendSensitivity;
                if (start.parent < 0) angle *= part.trunkBendScale;
                angle = std::clamp(angle, -kMaxBendAngle, kMaxBendAngle);
                end.wind[0] = axis.x;
                end.wind[1] = axis.y;
                end.wind[2] = axis.z;
                end.wind[3] = angle;
                // Only the first of the two rotations is used here; a zero angle makes Bend pass
                // over the second.
                for (int k = 4; k < 8; ++k) end.wind[static_cast<std::size_t>(k)] = 0.0f;
            }
            sway.Next();
            bend.Next();
        }
        part.growth->PlaceNodes(0, 0);
        PositionLeaves(p);
        ShadeLeaves(p);
        moved = true;
    }
    // With wind off in all parts nothing has changed, so the stream is not refilled.
    return moved ? FillSkeletonStream() : 1;
}

}  // namespace Zelta::ProceduralGardens
