// Growing a tree's three levels of detail from one recording; placing and sampling 100 trees of
// 10 kinds again; and the whole per-frame wind pass of 100 trees' bark and leaves (bend and sway,
// placement, leaf positions, the skeleton and leaf position streams). Each runs beside its floor:
// a plain loop over flat arrays that does the same arithmetic on the same trees, with the cosine
// and sine of every angle that never changes after growth worked out when the tree grows. Each
// floor first checks that it computes, to the bit, the samples the engine computes. A counting
// allocator shows that the per-frame passes allocate nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "engine/proceduralgardens/BranchDescNode.h"
#include "engine/proceduralgardens/BranchGrowth.h"
#include "engine/proceduralgardens/BranchTurn.h"
#include "engine/proceduralgardens/LeafDesc.h"
#include "engine/proceduralgardens/MeshDataBranch.h"
#include "engine/proceduralgardens/MeshDataLeaf.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "engine/proceduralgardens/VegetationSettings.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindInstance.h"
#include "sys/os/Random.h"

namespace {

using namespace Zelta;
using namespace Zelta::ProceduralGardens;

// A trunk with a tip level, whorls of side branches and leaves on them; `kind` varies it.
struct SampleTree {
    zeTreeDesc tree;
    zeBranchDescNode trunk, side, tip;
    zeLeafDesc leaves;

    // Only the trunk length depends on the kind, so kind 0 has a trunk of 8 and kind 9 one of 17;
    // everything else is shared, and differences between trees of one kind come from the random
    // draws.
    explicit SampleTree(int kind = 0) {
        trunk.m_TrunkLength = 8.0f + static_cast<float>(kind);
        trunk.m_RadiusRatio = 0.05f;
        trunk.m_TaperMin = 0.7f;
        trunk.m_TaperMax = 0.8f;
        trunk.m_SegmentCount = 8;
        trunk.m_SideCount = 8;
        trunk.m_Taper = 1;
        side.m_FirstSpawnMin = 0.2f;
        side.m_FirstSpawnMax = 0.3f;
        side.m_SpacingMin = 1.0f;
        side.m_SpacingMax = 1.5f;
        side.m_BranchesMin = 2;
        side.m_BranchesMax = 4;
        side.m_LengthMin = 0.3f;
        side.m_LengthMax = 0.5f;
        side.m_RadiusRatio = 0.03f;
        side.m_AdvancePhase = 1;
        side.m_HiddenSpawnIndex = -1;
        side.m_FrameMode = 2;
        side.m_SegmentCount = 5;
        side.m_SideCount = 6;
        side.m_AngleRanges = {0.3f, 0.0f, 1.0f, 0.6f, 0.2f, -0.2f, 0.2f, -0.2f, 0.1f, -0.1f, 0.1f, -0.1f};
        leaves.m_FirstLeafMin = 0.5f;
        leaves.m_FirstLeafMax = 1.0f;
        leaves.m_SpacingMin = 0.5f;
        leaves.m_SpacingMax = 0.7f;
        leaves.m_LeavesMin = 2;
        leaves.m_LeavesMax = 4;
        leaves.m_LeafSize = 1.5f;
        side.m_Leaf = &leaves;
        // Equal minimum and maximum leave no range to draw from: the tip is one branch of length
        // factor 0.4.
        tip.m_BranchesMin = tip.m_BranchesMax = 1;
        tip.m_LengthMin = tip.m_LengthMax = 0.4f;
        tip.m_SegmentCount = 5;
        tip.m_SideCount = 6;
        // The trunk and the tip point to the same side description, so a change to `side` alters
        // the branches on both.
        tip.m_SideChild = &side;
        trunk.m_SideChild = &side;
        trunk.m_Continuation = &tip;
        tree.m_Root = &trunk;
    }
    // The linked nodes are members of this object and `side` is linked twice, so the links are
    // cleared before the members are destroyed and no node's destructor can reach another through
    // them.
    ~SampleTree() {
        trunk.m_SideChild = trunk.m_Continuation = tip.m_SideChild = nullptr;
        side.m_Leaf = nullptr;
        tree.m_Root = nullptr;
    }
};

// Every fixture grows from this seed, so that a benchmark and its floor see the same trees.
constexpr unsigned int kSeed = 20261217;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// A vector no longer than 1e-12 gives the fallback instead of a division by almost nothing. The
// sampling passes the previous sample's axis, so coinciding samples keep the last good direction.
Vec3 Normalised(const Vec3& v, const Vec3& fallback) {
    const float length = sys::math::Vec3Length(v);
    return length > 1e-12f ? v / length : fallback;
}

// Unlike Normalised, this has no threshold and no fallback: only a length of exactly zero is
// caught, and it gives the zero vector.
Vec3 Unit(const Vec3& v) {
    const float length = sys::math::Vec3Length(v);
    return length > 0.0f ? v / length : Vec3{};
}

// The floors' copy of one branch: what growth decided, the wind state of its end, and what
// placement makes of them.
struct FlatBranch {
    std::int32_t parent = -1;  // the parent's branch
    // Counted from the parent's own first sample, not from the start of the tree's sample array.
    std::int32_t parentSample = -1;
    // A branch owns segments + 1 consecutive samples of the tree's array, beginning at
    // firstSample; stride is the step with which searches and rings walk them.
    std::int32_t firstSample = 0, segments = 0, stride = 1, frameMode = 0, useParentFrame = 0;
    std::int32_t ringVertices = 0;  // per ring, 0 without geometry
    float fraction = 0.0f, segmentLength = 0.0f, outLength = 0.0f, endInLength = 0.0f;
    float radius = 0.0f, swaySensitivity = 0.0f, bendSensitivity = 0.0f;
    float phase = 0.0f;  // with the offset
    // Each of these keeps its angle together with the cosine and sine, so placing a branch again
    // does not work them out anew.
    zeBranchAngle branching, turn, startC, startD, endC, endD;
    zeBranchFrame angles;  // the trunk's, from its yaw, pitch and roll
    // Entries 0 to 2 are the bend axis and 3 the bend angle; 4 to 7 are written as zero; 8 and 9
    // are the two sway angles and 10 the sway distance. FloorWindFrame fills them and FloorPlace
    // uses them.
    std::array<float, 11> wind{};
    // For a child, the copies hold the start and the end before its own bend and sway. The wind
    // measures its bend from them; a trunk keeps the copies taken from its nodes.
    Vec3 position{}, positionCopy{}, endPosition{}, endPositionCopy{};
    // frame and endFrame shape the two ends of the curve. restFrame is the frame before the
    // branch's own bend, which children with useParentFrame equal to 1 start from.
    zeBranchFrame frame, endFrame, restFrame;
    float curveLength = 0.0f;
};

struct FlatLeaf {
    std::int32_t branch = 0;
    float fraction = 0.0f, distance = 0.0f;
};

// Branches stand in growth order and their samples lie end to end in one array. leafPositions and
// leafShades run parallel to leaves.
struct FlatTree {
    std::vector<FlatBranch> branches;
    std::vector<zeBranchPathSample> samples;
    std::vector<FlatLeaf> leaves;
    std::vector<Vec3> leafPositions;
    std::vector<float> leafShades;
};

// The flat copy of grown nodes as they stand; `geometry` (the bark's) says which carry rings.
FlatTree Flatten(const std::vector<zeBranchNode>& nodes, const std::vector<zeLeafPlacement>& leaves,
                 const std::vector<zeMeshDataBranch::zeNodeGeometry>* geometry = nullptr) {
    FlatTree t;
    // Nodes come in pairs, the start of a branch at an even index and its end right after it.
    // Testing i + 1 against the size also copes with an empty list, where size() - 1 would wrap
    // round.
    for (std::size_t i = 0; i + 1 < nodes.size(); i += 2) {
        const zeBranchNode &n = nodes[i], &e = nodes[i + 1];
        FlatBranch b;
        // Halving turns a node index into a branch index: nodes 6 and 7 both belong to branch 3.
        // The negative case is tested first because -1 / 2 is 0 in C++, which would hang a trunk
        // on branch 0.
        b.parent = n.parent < 0 ? -1 : n.parent / 2;
        b.parentSample = n.parentSample;
        // Taken before the samples are appended, so it is the index at which this branch's own
        // will begin.
        b.firstSample = static_cast<std::int32_t>(t.samples.size());
        b.segments = n.segments;
        t.samples.insert(t.samples.end(), n.samples.begin(), n.samples.end());
        b.stride = n.sampleStride;
        b.frameMode = n.frameMode;
        b.useParentFrame = n.useParentFrame;
        // The geometry is looked up by the start node. A node with 8 sides gives rings of 9
        // vertices, which is how many skeleton vertices the stream repeats per sample.
        if (geometry && (*geometry)[i].vertexCount > 0) b.ringVertices = n.sides + 1;
        b.fraction = n.fractionAlongParent;
        b.segmentLength = n.segmentLength;
        b.outLength = n.outLength;
        b.endInLength = e.inLength;
        b.radius = n.radius;
        b.swaySensitivity = n.swaySensitivity;
        b.bendSensitivity = n.bendSensitivity;
        b.branching = zeBranchAngle(n.branchingAngle);
        b.phase = n.phase + n.phaseOffset;
        // The phase itself is kept unwrapped beside this, so that the growth floor can repeat the
        // wrapping and the cosine and sine inside its timing.
        b.turn = zeBranchAngle(WrapTurn(b.phase));
        b.startC = zeBranchAngle(n.angleC);
        b.startD = zeBranchAngle(n.angleD);
        b.endC = zeBranchAngle(e.angleC);
        b.endD = zeBranchAngle(e.angleD);
        b.angles = FrameFromAngles(n.yaw, n.pitch, n.roll);
        b.wind = e.wind;
        b.position = n.position;
        b.positionCopy = n.positionCopy;
        b.endPosition = e.position;
        b.endPositionCopy = e.positionCopy;
        b.frame = n.frame;
        b.endFrame = e.frame;
        // The end node carries two frames: its `frame` is the bent end of the curve, while its
        // `endFrame` is the one before the bend. Swapping them would give children the wrong
        // reference.
        b.restFrame = e.endFrame;
        b.curveLength = n.curveLength;
        t.branches.push_back(b);
    }
    for (const zeLeafPlacement& leaf : leaves)
        t.leaves.push_back({leaf.node / 2, leaf.fraction, leaf.distance});
    t.leafPositions.resize(t.leaves.size());
    t.leafShades.resize(t.leaves.size());
    return t;
}

// Whether the flat copy holds, bit for bit, the samples and leaf positions of the nodes.
bool SameSamples(const FlatTree& t, const std::vector<zeBranchNode>& nodes,
                 const std::vector<zeLeafPlacement>* leaves) {
    // The copy must come from these same nodes, since branches and samples are matched by index
    // without a size check. Floats are compared with no tolerance, so a reordered sum in the floor
    // can already fail here.
    for (std::size_t i = 0; i + 1 < nodes.size(); i += 2) {
        const FlatBranch& b = t.branches[i / 2];
        if (nodes[i].curveLength != b.curveLength || nodes[i + 1].position != b.endPosition)
            return false;
        for (std::size_t k = 0; k < nodes[i].samples.size(); ++k) {
            const zeBranchPathSample &s = nodes[i].samples[k], &f = t.samples[b.firstSample + k];
            if (s.position != f.position || s.direction != f.direction || s.right != f.right ||
                s.up != f.up || s.length != f.length)
                return false;
        }
    }
    // Null when the caller's floor does not compute leaf positions, as in the growth and placement
    // benchmarks.
    if (leaves)
        for (std::size_t q = 0; q < leaves->size(); ++q)
            if ((*leaves)[q].position != t.leafPositions[q]) return false;
    return true;
}

// Placement and sampling of every branch in order; growth searches the parents' samples, later
// passes reuse what it found.
void FloorPlace(FlatTree& t, bool search) {
    // Static, so the cosine and sine of the quarter turn are worked out once and not for each
    // call.
    static const zeBranchAngle quarter(-kPi * 0.5f);
    // Parents must stand before their children: a child reads its parent's samples, curve length
    // and rest frame, which this same pass has just rewritten.
    for (FlatBranch& b : t.branches) {
        zeBranchFrame bent;
        // A trunk stays where it is and only bends. Its curve starts and ends in the same frame,
        // so it is straight, and its rest frame and position copies are left as they were.
        if (b.parent < 0) {
            bent = Bend(b.angles, b.wind);
            b.frame = bent;
            b.endFrame = bent;
            b.endPosition = b.position + bent.forward * b.segmentLength;
        } else {
            const FlatBranch& p = t.branches[static_cast<std::size_t>(b.parent)];
            const zeBranchPathSample* ps = &t.samples[static_cast<std::size_t>(p.firstSample)];
            // The place on the parent follows its current curve length: a fraction of 0.25 on a
            // curve of 12 is 3 units from its start.
            const float distance = p.curveLength * b.fraction;
            if (search) {
                const std::int32_t last = p.segments;
                std::int32_t used = last, previous = 0;
                // Walks to the last sample not beyond the distance. With lengths 0, 2, 4, 6 and
                // stride 1, a distance of 3 gives sample 1 and a distance of 4 gives sample 2
                // exactly; beyond 6 the last sample stays chosen. The step is at least 1 so the
                // walk advances, and is cut at the last sample: stride 2 over 5 segments visits 0,
                // 2, 4, 5.
                for (std::int32_t i = 0;; i = std::min(i + std::max(1, p.stride), last)) {
                    if (!(ps[i].length < distance)) {
                        used = ps[i].length == distance ? i : previous;
                        break;
                    }
                    if (i == last) break;
                    previous = i;
                }
                b.parentSample = used;
            }
            const zeBranchPathSample& s = ps[b.parentSample];
            // Goes on from the sample in a straight line for the remaining distance. When the
            // sample index is reused and the wind has changed the parent's curve, the distance may
            // fall short of the sample; the remainder is then zero, not negative.
            b.position = s.position + s.direction * std::max(distance - s.length, 0.0f);
            b.positionCopy = b.position;
            const zeBranchFrame reference =
                b.useParentFrame == 1 ? p.restFrame : zeBranchFrame{s.direction, s.right, s.up};
            // The branch first leans away around the reference's right axis, then turns around its
            // forward axis. The right axis takes only the second turn, since the lean goes around
            // it and leaves it unchanged.
            const zeBranchTurn branching(reference.right, b.branching),
                turn(reference.forward, b.turn);
            zeBranchFrame frame;
            frame.forward = turn(branching(reference.forward));
            frame.right = turn(reference.right);
            frame.up = turn(branching(reference.up));
            bent = Bend(frame, b.wind);
            // Uses the frame before the bend, so the next wind frame measures its bend from the
            // resting end and does not pile one frame's bend on another's.
            b.endPositionCopy = b.position + frame.forward * b.segmentLength;
            b.endPosition = b.position + bent.forward * b.segmentLength;
            // Mode 1 starts the curve along the parent's own sample frame, mode 0 at a right angle
            // to it, and any other mode along the bent branch with its start angles. Only the
            // start of the curve depends on this.
            if (b.frameMode == 1) {
                b.frame = {s.direction, s.right, s.up};
            } else if (b.frameMode == 0) {
                const zeBranchTurn down(s.right, quarter), around(s.direction, b.turn);
                // up needs no second turn: the quarter turn has laid it along the sample's
                // direction, which is the axis of that turn.
                b.frame = {around(down(s.direction)), around(s.right), down(s.up)};
            } else {
                b.frame = TurnByAngles(bent, b.startC, b.startD);
            }
            b.endFrame = TurnByAngles(bent, b.endC, b.endD);
            // Sway moves only the end point, after both frames are set. The bent up axis is turned
            // around forward and tilted around the turned right axis, then scaled to the sway
            // distance.
            if (b.wind[10] != 0.0f) {
                const zeBranchTurn sway(bent.forward, b.wind[8]);
                const Vec3 right = sway(bent.right);
                b.endPosition =
                    b.endPosition + zeBranchTurn(right, b.wind[9])(sway(bent.up)) * b.wind[10];
            }
            b.restFrame = frame;
        }

        // The curve and its twist-free frames.
        zeBranchPathSample* samples = &t.samples[static_cast<std::size_t>(b.firstSample)];
        const std::int32_t segments = b.segments;
        // A cubic Bezier curve whose inner control points lie a third of the tangent length from
        // the ends: an outLength of 6 puts p1 2 units along the start direction. The end frame
        // counts backwards, so the curve arrives along it.
        const Vec3 p0 = b.position, p1 = b.position + b.frame.forward * (b.outLength / 3.0f),
                   p2 = b.endPosition - b.endFrame.forward * (b.endInLength / 3.0f),
                   p3 = b.endPosition;
        float length = 0.0f;
        for (std::int32_t k = 0; k <= segments; ++k) {
            // Runs from 0 to 1 over segments + 1 samples, 0, 0.2, 0.4 and so on for 5 segments.
            // Inside this loop the name hides the tree `t`.
            const float t = std::min(static_cast<float>(k) / static_cast<float>(segments), 1.0f);
            const float u = 1.0f - t;
            Vec3& position = samples[k].position;
            // The last sample takes the end position itself rather than the polynomial's result,
            // so rounding cannot part the curve from its end. Halfway, the four weights are 1/8,
            // 3/8, 3/8 and 1/8.
            position = k == segments ? p3
                                     : p0 * (u * u * u) + p1 * (3.0f * u * u * t) +
                                           p2 * (3.0f * u * t * t) + p3 * (t * t * t);
            // The length is the sum of the straight steps between samples, not the exact arc;
            // every distance along a branch is measured on this scale.
            if (k > 0) length += sys::math::Vec3Length(position - samples[k - 1].position);
            samples[k].length = length;
        }
        b.curveLength = length;
        samples[0].direction = b.frame.forward;
        samples[0].right = b.frame.right;
        samples[0].up = b.frame.up;
        // Each frame is carried over from the one before, so the samples must be done in rising
        // order and all positions must already be there, as each direction looks ahead to the next
        // sample.
        for (std::int32_t k = 1; k <= segments; ++k) {
            zeBranchPathSample& s = samples[k];
            const zeBranchPathSample& before = samples[k - 1];
            const Vec3 ahead =
                k < segments ? samples[k + 1].position - s.position : b.endFrame.forward;
            s.direction = k < segments ? Normalised(ahead, before.direction) : b.endFrame.forward;
            // The angle by which the path turns within the previous sample's plane of direction
            // and right. Turning right by it around the old up axis follows the curve without
            // adding a roll.
            const float heading =
                std::atan2(Vec3Dot(ahead, before.right), Vec3Dot(ahead, before.direction));
            Vec3 right = zeBranchTurn(before.up, heading)(before.right);
            // Takes out whatever still points along the new direction, so that right is
            // perpendicular to it again before the cross product makes up.
            right = Normalised(right - s.direction * Vec3Dot(right, s.direction), before.right);
            s.right = right;
            sys::math::Vec3Cross(&s.up, s.direction, right);
        }
        const zeBranchPathSample& last = samples[segments];
        // Measures where the carried up axis lies between the end frame's right and up axes. If it
        // already matches up, atan2(1, 0) is a quarter turn, and subtracting that quarter below
        // leaves no twist to correct.
        float angle =
            std::atan2(Vec3Dot(last.up, b.endFrame.up), Vec3Dot(last.up, b.endFrame.right));
        angle = WrapTurn(angle) - kPi * 0.5f;
        // Brings the correction into the half turn on either side of zero, so the branch untwists
        // the short way round.
        if (angle > kPi) angle -= kTwoPi;
        if (angle < -kPi) angle += kTwoPi;
        // Spreads the correction evenly: with 5 segments, sample 2 takes two fifths of it and
        // sample 5 all. Sample 0 is left out to keep the start frame, and turning around each
        // sample's own direction leaves the path unchanged.
        for (std::int32_t k = 1; k <= segments; ++k) {
            zeBranchPathSample& s = samples[k];
            const zeBranchTurn twist(s.direction,
                                     -angle * static_cast<float>(k) / static_cast<float>(segments));
            s.right = twist(s.right);
            s.up = twist(s.up);
        }
    }
}

// Counts elements in use, not the vectors' capacity: the leaf placements, whole nodes and their
// samples.
std::size_t Bytes(const zeBranchGrowth& growth) {
    std::size_t bytes = growth.GetLeafPlacements().size() * sizeof(zeLeafPlacement);
    for (const zeBranchNode& node : growth.GetNodes())
        bytes += sizeof(zeBranchNode) + node.samples.size() * sizeof(zeBranchPathSample);
    return bytes;
}

void BM_GrowThreeLevels(benchmark::State& state) {
    SampleTree sample;
    std::size_t bytes = 0, allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        // Seeding again in each iteration makes every one grow the same tree. The recording is
        // also new each time, so level 1 must come first to fill it for levels 2 and 3.
        sys::os::SRand(kSeed);
        zeRandomStreams recording;
        bytes = 0;
        for (std::int32_t level = 1; level <= 3; ++level) {
            zeBranchGrowth growth(level, false, recording);
            benchmark::DoNotOptimize(growth.Grow(sample.tree));
            bytes += Bytes(growth);
        }
        // Overwritten rather than added up, so the counter reports a single iteration, the last.
        allocations = AllocationCount() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GrowThreeLevels)->Unit(benchmark::kMillisecond);

// The floor: per level, the random draws the growth makes (fresh for the first level, replayed
// for the others), each branch's record with the cosines and sines of its fixed angles, its
// placement and sampling with the search on its parent, and the leaf placements, into arrays
// made beforehand.
void BM_GrowThreeLevelsFloor(benchmark::State& state) {
    SampleTree sample;
    sys::os::SRand(kSeed);
    zeRandomStreams recording;
    std::array<FlatTree, 3> levels;
    std::array<std::vector<zeBranchNode>, 3> grown;
    std::size_t draws = 0;  // the first level's; the others replay as many
    std::size_t bytes = 0;
    for (std::int32_t level = 1; level <= 3; ++level) {
        zeBranchGrowth growth(level, false, recording);
        growth.Grow(sample.tree);
        bytes += Bytes(growth);
        const auto l = static_cast<std::size_t>(level - 1);
        // A copy, because the growth ends with this pass of the loop and the check below still
        // needs its nodes.
        grown[l] = growth.GetNodes();
        levels[l] = Flatten(growth.GetNodes(), growth.GetLeafPlacements());
        if (level == 1)
            for (const zeRandomStream& stream : recording) draws += stream.size();
    }
    // What growth starts from: the decided values, nothing placed.
    std::array<FlatTree, 3> decided = levels;
    // With the found samples cleared, the check cannot pass on indices copied from the engine; the
    // search has to find them again.
    for (FlatTree& t : decided)
        for (FlatBranch& b : t.branches)
            if (b.parent >= 0) b.parentSample = -1;
    std::vector<std::int32_t> values(draws);
    std::vector<float> mapped(draws);
    std::vector<zeLeafPlacement> placements;
    for (const FlatTree& t : levels)
        placements.reserve(std::max(placements.capacity(), t.leaves.size()));
    // One array serves all three levels, so it is made at least as long as the longest list of
    // leaves.
    placements.resize(placements.capacity());
    // The check runs before the timing. If it fails, SkipWithError marks the run as failed and the
    // timed loop below does not execute.
    for (std::size_t l = 0; l < 3; ++l) {
        levels[l] = decided[l];
        FloorPlace(levels[l], true);
        if (!SameSamples(levels[l], grown[l], nullptr))
            state.SkipWithError("the floor grows other samples");
    }
    for (auto _ : state) {
        sys::os::SRand(kSeed);
        for (std::size_t l = 0; l < 3; ++l) {
            FlatTree& t = levels[l];
            for (std::size_t i = 0; i < draws; ++i) {
                // Only the first level draws; the other two map the stored values again, as a
                // replay does.
                if (l == 0) values[i] = sys::os::Rand();
                mapped[i] = MapRandom(values[i], 0.0f, 1.0f);
            }
            for (std::size_t i = 0; i < t.branches.size(); ++i) {
                FlatBranch& b = t.branches[i];
                const FlatBranch& d = decided[l].branches[i];
                // The whole record is copied first and its angles are then rebuilt from their
                // plain values, which puts the cosines and sines inside the timing. In the reverse
                // order the copy would overwrite them.
                b = d;
                b.branching = zeBranchAngle(d.branching.angle);
                b.turn = zeBranchAngle(WrapTurn(d.phase));
                b.startC = zeBranchAngle(d.startC.angle);
                b.startD = zeBranchAngle(d.startD.angle);
                b.endC = zeBranchAngle(d.endC.angle);
                b.endD = zeBranchAngle(d.endD.angle);
            }
            FloorPlace(t, true);
            for (std::size_t q = 0; q < t.leaves.size(); ++q) {
                const FlatLeaf& leaf = t.leaves[q];
                const float curve = t.branches[static_cast<std::size_t>(leaf.branch)].curveLength;
                zeLeafPlacement& placement = placements[q];
                placement.size = sample.leaves.m_LeafSize;
                placement.distance = leaf.distance;
                // A branch without length would divide by zero, so its leaves get fraction 0.
                placement.fraction = curve != 0.0f ? leaf.distance / curve : 0.0f;
                // The reverse of the halving in Flatten: branch 3 starts at node 6.
                placement.node = 2 * leaf.branch;
                placement.variant = 5 + static_cast<std::int32_t>(q % 4);
                placement.fade = 200.0f * static_cast<float>(l + 1);
            }
            benchmark::DoNotOptimize(t.samples.data());
            benchmark::DoNotOptimize(placements.data());
        }
        benchmark::DoNotOptimize(mapped.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GrowThreeLevelsFloor)->Unit(benchmark::kMillisecond);

// The descriptions and recordings are declared before the trees grown from them, so they are built
// first and destroyed last.
struct Forest {
    std::vector<std::unique_ptr<SampleTree>> kinds;
    std::vector<zeRandomStreams> recordings;
    std::vector<std::unique_ptr<zeBranchGrowth>> trees;
    std::size_t bytes = 0;

    Forest() {
        sys::os::SRand(kSeed);
        // Sized before any tree is given a reference to its element, since growing the vector
        // later would move the elements.
        recordings.resize(100);
        for (int k = 0; k < 10; ++k) kinds.push_back(std::make_unique<SampleTree>(k));
        for (int t = 0; t < 100; ++t) {
            // Each tree has a recording of its own, so it makes its own draws instead of replaying
            // another's. Tree 23 is of kind 3 but differs from tree 13.
            trees.push_back(std::make_unique<zeBranchGrowth>(1, false, recordings[static_cast<std::size_t>(t)]));
            trees.back()->Grow(kinds[static_cast<std::size_t>(t % 10)]->tree);
            // Two positions, a frame and the samples per node, not the whole node as Bytes counts
            // it.
            for (const zeBranchNode& node : trees.back()->GetNodes())
                bytes += sizeof(Vec3) * 2 + sizeof(zeBranchFrame) + node.samples.size() * sizeof(zeBranchPathSample);
        }
    }
};

void BM_PlaceAndSampleForest(benchmark::State& state) {
    Forest forest;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        for (auto& tree : forest.trees) tree->PlaceNodes(0, 0);
        // Added up over all iterations, so even one allocation in one pass shows in the counter.
        allocations += AllocationCount() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["bytes"] = static_cast<double>(forest.bytes);
}
BENCHMARK(BM_PlaceAndSampleForest)->Unit(benchmark::kMillisecond);

// The floor: the same placement and sampling over flat copies of the same 100 trees.
void BM_PlaceAndSampleForestFloor(benchmark::State& state) {
    Forest forest;
    std::vector<FlatTree> flat;
    for (auto& tree : forest.trees) {
        // The copy is taken before the engine places again, so both sides make the same single
        // pass from the same state and can then be compared.
        flat.push_back(Flatten(tree->GetNodes(), tree->GetLeafPlacements()));
        tree->PlaceNodes(0, 0);
        FloorPlace(flat.back(), false);
        if (!SameSamples(flat.back(), tree->GetNodes(), nullptr))
            state.SkipWithError("the floor places otherwise");
    }
    for (auto _ : state) {
        for (FlatTree& t : flat) FloorPlace(t, false);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(forest.bytes);
}
BENCHMARK(BM_PlaceAndSampleForestFloor)->Unit(benchmark::kMillisecond);

// A wind of 18 strands of fixed headings and speeds.
class SteadyWind : public zeIWind {
public:
    struct Strand : zeIWindInstance {
        std::wstring name = L"strand";
        float direction = 0.0f, speed = 0.0f;
        const std::wstring& GetName() const override { return name; }
        float GetDirection() const override { return direction; }
        float GetTilt() const override { return 0.1f; }
        float GetSpeed() const override { return speed; }
    };
    explicit SteadyWind(float speed) : strands(18) {
        for (std::size_t i = 0; i < strands.size(); ++i) {
            // The headings run from 0 to 5.95 radians, just short of a full turn, and the speeds
            // from 0.5 to 1.35 times the given one: 10 to 27 for a speed of 20.
            strands[i].direction = 0.35f * static_cast<float>(i);
            strands[i].speed = speed * (0.5f + 0.05f * static_cast<float>(i));
        }
    }
    const std::wstring& GetName() const override { return name; }
    std::int32_t GetInstanceCount() const override { return static_cast<std::int32_t>(strands.size()); }
    zeIWindInstance* GetInstance(std::int32_t index) const override {
        // The interface returns a pointer to non-const from a const method, hence the cast. The
        // index is not checked and must be below GetInstanceCount.
        return const_cast<Strand*>(&strands[static_cast<std::size_t>(index)]);
    }
    std::wstring name = L"steady";
    std::vector<Strand> strands;
};

// 100 trees of 10 kinds as the entity draws them: each kind's bark and leaves at its three levels
// of detail, grown on the engine as the entity grows them. The wind bends a level once a frame
// for all trees of its kind, so the trees themselves add no wind work.
struct WindyForest {
    // Declared first, so the engine is up before the constructor asks for the manager and goes
    // down after the other members.
    BenchEngine engine;
    std::vector<std::unique_ptr<SampleTree>> kinds;
    zeVegetationSettings settings;
    SteadyWind bend{20.0f}, sway{8.0f}, turbulence{1.5f};
    std::vector<zeMeshDataBranch*> bark;
    std::vector<zeMeshDataLeaf*> leaves;
    std::size_t bytes = 0;

    WindyForest() {
        sys::os::SRand(kSeed);
        zeProceduralGardensManager* manager = zeProceduralGardensManager::GetInstance();
        for (int k = 0; k < 10; ++k) kinds.push_back(std::make_unique<SampleTree>(k));
        for (int t = 0; t < 30; ++t) {
            // Three levels in a row for each kind: t = 7 is kind 2 at level 2.
            const int kind = t / 3, level = t % 3 + 1;
            const std::wstring name = L"Forest " + std::to_wstring(kind) + L" " + std::to_wstring(level) + L" MD";
            std::vector<zeGrowthItem> items{{name, {}, &kinds[static_cast<std::size_t>(kind)]->tree, &settings, nullptr}};
            // Cleared only at a kind's first level, so levels 2 and 3 replay its draws and show
            // the same tree, while the next kind draws anew.
            if (level == 1) manager->ClearRandomStreams();
            auto* b = dynamic_cast<zeMeshDataBranch*>(
                manager->CreateMeshDataBranch(name, items, static_cast<float>(level), 0.0f, 0, nullptr));
            if (!b) continue;
            auto& part = b->GetPart(0);
            part.bend = &bend;
            part.sway = &sway;
            part.turbulence = &turbulence;
            // The leaves are placed where the bark's growth put them, so the bark has to be
            // created first.
            items[0].placements = b->GetLeafPlacements(0);
            auto* l = dynamic_cast<zeMeshDataLeaf*>(
                manager->CreateMeshDataLeaf(name, items, static_cast<float>(level), 0.0f, 0, nullptr));
            if (!l) continue;
            // Both lists grow only when both meshes exist, so the same index always means the same
            // level of the same kind.
            bark.push_back(b);
            leaves.push_back(l);
            for (const zeBranchNode& node : part.growth->GetNodes())
                bytes += sizeof(Vec3) * 2 + sizeof(zeBranchFrame) + node.samples.size() * sizeof(zeBranchPathSample);
            bytes += static_cast<std::size_t>(b->GetTotalVertices()) * sizeof(zeBranchSkeletonVertex);
            bytes += static_cast<std::size_t>(l->GetTotalVertices()) * sizeof(zeLeafPositionVertex);
        }
    }
};

void BM_WindFrameForest(benchmark::State& state) {
    WindyForest forest;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        for (std::size_t t = 0; t < forest.bark.size(); ++t) {
            // The bark goes first because the leaves sit on its branches; the floor keeps the same
            // order.
            forest.bark[t]->UpdateWind();
            forest.leaves[t]->UpdateWind();
        }
        allocations += AllocationCount() - before;
    }
    state.counters["levels"] = static_cast<double>(forest.bark.size());
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["bytes"] = static_cast<double>(forest.bytes);
}
BENCHMARK(BM_WindFrameForest)->Unit(benchmark::kMillisecond);

// The wind's strands as the floor reads them, each heading turned into a direction once a frame.
struct FlatWind {
    // Parallel arrays, with one index for one strand. The constructor only sizes heading;
    // FloorWindFrame fills it for the bend wind.
    std::vector<float> direction, tilt, speed;
    std::vector<Vec3> heading;

    explicit FlatWind(const SteadyWind& wind) {
        for (const SteadyWind::Strand& strand : wind.strands) {
            direction.push_back(strand.GetDirection());
            tilt.push_back(strand.GetTilt());
            speed.push_back(strand.GetSpeed());
        }
        heading.resize(direction.size());
    }
};

// One frame of wind on one level: the bend and sway of every branch's end, placement and
// sampling, the leaves' positions, and the skeleton and leaf position streams.
void FloorWindFrame(FlatTree& t, FlatWind& bend, const FlatWind& sway, const FlatWind& turbulence,
                    const zeVegetationSettings& settings, zeBranchSkeletonVertex* skeleton,
                    zeLeafPositionVertex* leafStream) {
    // Turns the forward axis +Z by each strand's direction and tilt. The result is stored in the
    // wind, which is why bend is not const.
    for (std::size_t i = 0; i < bend.heading.size(); ++i) {
        Mat4 heading;
        sys::math::MatrixRotationYawPitchRoll(&heading, bend.direction[i], bend.tilt[i], 0.0f);
        sys::math::Vec3TransformNormal(&bend.heading[i], {0.0f, 0.0f, 1.0f}, heading);
    }
    const float swayStrength = settings.swayStrength * 0.0125f * 1.0f;
    const float bendFactor = settings.bendStrength * 0.001875f * 1.0f;
    // Each wind deals its strands out in turn, starting again after the last. s and n advance on
    // every branch but u only on children, so behind a single trunk branch 1 takes sway strand 1
    // with turbulence strand 0. Another order would give other samples than the engine's.
    std::size_t s = 0, u = 0, n = 0;
    for (FlatBranch& b : t.branches) {
        // Still the curve length of the previous placement, as this frame's comes only with
        // FloorPlace below. Half of it is the most the end may sway either way.
        const float half = b.curveLength / 2.0f;
        if (b.parent >= 0) {
            // Sway divides by the radius, so a branch without one is passed over and keeps its
            // earlier sway values. Thin and long branches sway most.
            if (b.radius > 0.0f) {
                const float factor = swayStrength / (b.radius / 1.278f) * (b.curveLength / 40.0f) *
                                     b.swaySensitivity;
                b.wind[8] = sway.direction[s];
                b.wind[9] = sway.tilt[s];
                const float length = std::clamp(sway.speed[s] * factor, -half, half);
                // The sway is limited before turbulence is added and the sum is limited again:
                // with half = 2, a sway of 3 counts as 2, and turbulence cannot carry it beyond 2.
                b.wind[10] =
                    std::clamp(length + turbulence.speed[u] * sway.speed[s] * factor, -half, half);
            }
            u = u + 1 == turbulence.speed.size() ? 0 : u + 1;
        }
        const Vec3 target = b.endPositionCopy + bend.heading[n] * 10.0f;
        Vec3 axis;
        // The bend axis is perpendicular to the resting branch and to the line towards the point
        // 10 units downwind of its end. A wind straight along the branch gives a zero axis.
        sys::math::Vec3Cross(&axis, Unit(b.endPositionCopy - b.positionCopy),
                             Unit(target - b.positionCopy));
        // Radii below 0.4 count as 0.4, so a twig of 0.1 bends no more than one of 0.4 with the
        // same sensitivity. The result is limited to an eighth of a turn either way.
        float angle = bend.speed[n] * bendFactor / std::max(b.radius, 0.4f) * b.bendSensitivity;
        if (b.parent < 0) angle *= 1.0f;
        angle = std::clamp(angle, -0.7853982f, 0.7853982f);
        b.wind[0] = axis.x;
        b.wind[1] = axis.y;
        b.wind[2] = axis.z;
        b.wind[3] = angle;
        for (std::size_t k = 4; k < 8; ++k) b.wind[k] = 0.0f;
        s = s + 1 == sway.speed.size() ? 0 : s + 1;
        n = n + 1 == bend.speed.size() ? 0 : n + 1;
    }
    // Runs after all wind entries are set and before the leaves and streams, which read the new
    // samples. The samples found at growth are reused, so no parent is searched.
    FloorPlace(t, false);
    for (std::size_t q = 0; q < t.leaves.size(); ++q) {
        const FlatBranch& b = t.branches[static_cast<std::size_t>(t.leaves[q].branch)];
        const zeBranchPathSample* samples = &t.samples[static_cast<std::size_t>(b.firstSample)];
        const float distance = b.curveLength * t.leaves[q].fraction;
        const std::int32_t last = b.segments;
        std::int32_t used = 0, previous = 0;
        // The same walk as on a parent, but made anew every frame because no index is kept for a
        // leaf. With lengths 0, 1, 2, 3 and a distance of 2.5 it stops at sample 2, and the leaf
        // sits 0.5 further along its direction.
        for (std::int32_t i = 0;; i = std::min(i + std::max(1, b.stride), last)) {
            if (!(samples[i].length < distance)) {
                used = samples[i].length == distance ? i : previous;
                break;
            }
            previous = used = i;
            if (i == last) break;
        }
        const zeBranchPathSample& sample = samples[used];
        t.leafPositions[q] =
            sample.position + sample.direction * std::max(distance - sample.length, 0.0f);
    }
    for (const FlatBranch& b : t.branches) {
        if (b.ringVertices == 0) continue;
        const zeBranchPathSample* samples = &t.samples[static_cast<std::size_t>(b.firstSample)];
        // The ring index is cut to the last sample, so the branch's end always gets a ring: stride
        // 2 over 5 segments writes rings at 0, 2, 4 and 5. All vertices of a ring are equal here.
        for (std::int32_t k = 0;; k += std::max(1, b.stride)) {
            k = std::min(k, b.segments);
            for (std::int32_t v = 0; v < b.ringVertices; ++v)
                *skeleton++ = {samples[k].position, samples[k].up, samples[k].direction};
            if (k == b.segments) break;
        }
    }
    for (std::size_t q = 0; q < t.leaves.size(); ++q) {
        const zeLeafPositionVertex vertex{
            t.leafPositions[q], 0.0f, t.leafShades[q], 0.0f, 0.0f, 1.0f};
        // Four equal vertices per leaf, so the stream must hold four times as many entries as
        // there are leaves.
        for (int c = 0; c < 4; ++c) *leafStream++ = vertex;
    }
}

// The floor: the same wind frames over flat copies of the same levels, into streams made
// beforehand.
void BM_WindFrameForestFloor(benchmark::State& state) {
    WindyForest forest;
    // Read once before the timing, which is enough because the strands never change.
    FlatWind bend(forest.bend), sway(forest.sway), turbulence(forest.turbulence);
    std::vector<FlatTree> flat;
    std::vector<std::vector<zeBranchSkeletonVertex>> skeletons;
    std::vector<std::vector<zeLeafPositionVertex>> leafStreams;
    for (std::size_t t = 0; t < forest.bark.size(); ++t) {
        auto& part = forest.bark[t]->GetPart(0);
        // Copied before the engine's first wind frame, so that engine and floor each take one
        // frame from the same state before they are compared, leaf positions included.
        flat.push_back(
            Flatten(part.growth->GetNodes(), part.growth->GetLeafPlacements(), &part.geometry));
        skeletons.emplace_back(static_cast<std::size_t>(forest.bark[t]->GetTotalVertices()));
        leafStreams.emplace_back(static_cast<std::size_t>(forest.leaves[t]->GetTotalVertices()));
        forest.bark[t]->UpdateWind();
        forest.leaves[t]->UpdateWind();
        FloorWindFrame(flat.back(), bend, sway, turbulence, forest.settings,
                       skeletons.back().data(), leafStreams.back().data());
        if (!SameSamples(flat.back(), part.growth->GetNodes(), &part.growth->GetLeafPlacements()))
            state.SkipWithError("the floor's wind moves the trees otherwise");
    }
    for (auto _ : state) {
        // Each iteration goes on from the curves the last one left, as successive frames do.
        for (std::size_t t = 0; t < flat.size(); ++t)
            FloorWindFrame(flat[t], bend, sway, turbulence, forest.settings, skeletons[t].data(),
                           leafStreams[t].data());
        benchmark::ClobberMemory();
    }
    state.counters["levels"] = static_cast<double>(flat.size());
    state.counters["bytes"] = static_cast<double>(forest.bytes);
}
BENCHMARK(BM_WindFrameForestFloor)->Unit(benchmark::kMillisecond);

}  // namespace
