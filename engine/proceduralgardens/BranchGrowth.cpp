/*
 * Grows a tree definition into a flat list of branch nodes, held as neighbouring start and end
 * pairs, and a list of leaf placements. Grow walks the definition depth first: GrowLevel decides
 * how many branches sit where on a parent, and GrowBranch draws their values, appends the pair,
 * places it, adds leaves and goes down into the children. A pair has to be placed before its
 * children grow, because they read the parent's curve length and path samples. Random values are
 * recorded per stream and replayed by a later Grow, and m_Failed ends the whole walk once a limit
 * is hit.
 */
#include "engine/proceduralgardens/BranchGrowth.h"

#include <algorithm>
#include <cmath>

#include "engine/proceduralgardens/BranchDescNode.h"
#include "engine/proceduralgardens/BranchTurn.h"
#include "engine/proceduralgardens/LeafDesc.h"
#include "engine/proceduralgardens/TreeDefinition.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "sys/math/Math.h"
#include "sys/os/Random.h"

namespace Zelta::ProceduralGardens {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kTrunkPitch = 4.712389f;  // points the trunk up
// How a level sits on its parent: the trunk has none, tip branches start at the parent's end, side
// branches in whorls along it.
constexpr int kStateTrunk = 0, kStateTip = 1, kStateSide = 2;

// The fallback stands in for vectors too short to divide by their length, such as the step between
// two coinciding samples.
Vec3 Normalised(const Vec3& v, const Vec3& fallback) {
    const float length = sys::math::Vec3Length(v);
    return length > 1e-12f ? v / length : fallback;
}

// The level as the walk uses it: inconsistent switches are put right on a copy, never on the
// loaded definition.
zeBranchDescNode Sanitised(const zeBranchDescNode& definition) {
    zeBranchDescNode level = definition;
    if (level.m_PartialRing == 1 && level.m_SideCount < 4) level.m_PartialRing = 0;
    if (level.m_TextureRange == 0 && (level.m_TexU0 != 0.0f || level.m_TexU1 != 1.0f)) level.m_TextureRange = 1;
    // With a repeat length of 0 the random offset would come out as 0; switched off, the start is
    // the fixed 0.05 and stream 15 is not drawn from.
    if (level.m_RandomTextureOffset == 1 && level.m_TextureRepeatLength == 0.0f) level.m_RandomTextureOffset = 0;
    level.m_SegmentCount = std::clamp(level.m_SegmentCount, -1, kMaxBranchSegments);
    level.m_SideCount = std::clamp(level.m_SideCount, 0, kMaxBranchSides);
    return level;
}

}  // namespace

zeBranchGrowth::zeBranchGrowth(std::int32_t level, bool plainLeaves, zeRandomStreams& recording)
    : m_Level(level), m_PlainLeaves(plainLeaves), m_Recording(recording) {}

// Replays the stream up to the end it had when Grow began, then draws new values and appends them.
// With three recorded values, the first three calls return those and the fourth calls Rand. As
// each stream has its own queue, a draw that is left out on one does not shift the replay of the
// others.
std::int32_t zeBranchGrowth::DrawRandom(int stream) {
    zeRandomStream& recorded = m_Recording[static_cast<std::size_t>(stream)];
    std::size_t& replayed = m_Replayed[static_cast<std::size_t>(stream)];
    if (replayed < m_QueueEnd[static_cast<std::size_t>(stream)]) return recorded[replayed++];
    const std::int32_t value = sys::os::Rand();
    recorded.push_back(value);
    return value;
}

std::int32_t zeBranchGrowth::Count(int stream, std::int32_t min, std::int32_t max) {
    const float value = static_cast<float>(DrawRandom(stream)) / static_cast<float>(sys::os::kRandMax);
    return static_cast<std::int32_t>(static_cast<float>(min) +
                                     value * (static_cast<float>(max) + 0.99f - static_cast<float>(min)));
}

// Returns false with both lists empty when there is no root or a limit was hit, so a partly grown
// tree is never left behind.
bool zeBranchGrowth::Grow(const zeTreeDesc& tree) {
    m_Nodes.clear();
    m_Leaves.clear();
    m_Failed = false;
    m_Alternate = m_Skip = m_Variant = 0;
    // The replay ends are fixed before the first draw; values appended during this walk lie beyond
    // them and are first replayed by the next Grow.
    for (std::size_t s = 0; s < m_Recording.size(); ++s) {
        m_QueueEnd[s] = m_Recording[s].size();
        m_Replayed[s] = 0;
    }
    if (!tree.m_Root) return false;
    GrowLevel(*tree.m_Root, kStateTrunk, -1, 0);
    if (m_Failed) {
        m_Nodes.clear();
        m_Leaves.clear();
        return false;
    }
    return true;
}

// Grows one level of the definition on one parent, given by its index because the node list may
// move in memory as it grows. Running past the depth limit fails the whole tree instead of cutting
// it short, which also ends a definition that loops back on itself.
void zeBranchGrowth::GrowLevel(const zeBranchDescNode& definition, int state, std::int32_t parent, int depth) {
    if (m_Failed) return;
    if (depth >= kMaxTreeDepth) {
        m_Failed = true;
        return;
    }
    const zeBranchDescNode level = Sanitised(definition);
    // Shared by the branches this call grows: it carries the phase from branch to branch and the
    // length, angle and phase steps from whorl to whorl.
    Whorl whorl;
    if (state == kStateTrunk) {
        GrowBranch(level, state, parent, 0, 1, 0.0f, depth, whorl);
        return;
    }
    // Copied by value, since growing the branches appends to m_Nodes and could leave a reference
    // dangling.
    const float parentCurve = m_Nodes[static_cast<std::size_t>(parent)].curveLength;
    if (state == kStateTip) {
        const std::int32_t count = Count(2, level.m_BranchesMin, level.m_BranchesMax);
        for (std::int32_t b = 0; b < count && !m_Failed; ++b)
            GrowBranch(level, state, parent, b, count, parentCurve, depth, whorl);
        return;
    }
    const float parentNominal = m_Nodes[static_cast<std::size_t>(parent)].nominalLength;
    // The spawn fraction applies to the nominal length, but the limit is the curve really grown. A
    // parent that stops at 6 of a nominal 10 carries a first whorl at 0.5 (5) but not one at 0.7
    // (7).
    float distance = Range(0, level.m_FirstSpawnMin, level.m_FirstSpawnMax) * parentNominal;
    // A first whorl beyond the parent's tip grows nothing on this parent.
    if (distance > parentCurve) return;
    for (std::int32_t whorls = 0; whorls < kMaxWhorls && !m_Failed; ++whorls) {
        // Drawn before the count, and also for the last whorl, so streams 1 and 2 each give one
        // value per whorl.
        const float spacing = Range(1, level.m_SpacingMin, level.m_SpacingMax);
        const std::int32_t count = Count(2, level.m_BranchesMin, level.m_BranchesMax);
        for (std::int32_t b = 0; b < count && !m_Failed; ++b)
            GrowBranch(level, state, parent, b, count, distance, depth, whorl);
        // Steps through 0 to m_HiddenSpawnIndex and starts again: with an index of 3 it runs 0, 1,
        // 2, 3, 0, and GrowBranch hides the whorls where it equals 3. A negative index matches
        // none.
        whorl.counter = whorl.counter + 1 > level.m_HiddenSpawnIndex ? 0 : whorl.counter + 1;
        // Without a positive spacing the position would not move on, so one whorl is all there is.
        if (spacing <= 0.0f) break;
        distance += spacing;
        // Written as a negated comparison so that a NaN distance ends the loop too.
        if (!(distance < parentCurve)) break;
        whorl.lengthStep += level.m_LengthStep;
        whorl.angleStep += level.m_AngleStep;
        whorl.phaseOffset += Range(20, level.m_SpawnAngleMin, level.m_SpawnAngleMax);
    }
}

// Draws the values of one branch, appends its start and end nodes, places them and grows what
// hangs below. A branch that is too short returns before a node is appended, having drawn from
// stream 4 and, with a continuation, stream 3, unless it is the trunk, which takes no draw from
// stream 4.
void zeBranchGrowth::GrowBranch(const zeBranchDescNode& level, int state, std::int32_t parent, std::int32_t branch,
                                std::int32_t count, float distance, int depth, Whorl& whorl) {
    const bool trunk = state == kStateTrunk;
    const bool hasTip = level.m_Continuation != nullptr;
    // These pointers hold only until the pair is appended below, which may move the list.
    const zeBranchNode* parentStart = trunk ? nullptr : &m_Nodes[static_cast<std::size_t>(parent)];
    const zeBranchNode* parentEnd = trunk ? nullptr : &m_Nodes[static_cast<std::size_t>(parent) + 1];
    const float parentNominal = trunk ? 0.0f : parentStart->nominalLength;

    // The part of the full length this branch covers itself when a continuation follows; without
    // one it covers all of it and ends at radius 0.01.
    const float f = hasTip ? Range(3, level.m_TaperMin, level.m_TaperMax) : 1.0f;
    float endRadius = 0.01f;
    if (hasTip) {
        const float c = trunk ? level.m_RadiusRatio * level.m_TrunkLength : parentNominal * level.m_RadiusRatio;
        // Thins linearly from c towards 0.01 by the fraction f, but not below 0.1: c = 1 and f =
        // 0.5 give 0.505.
        endRadius = std::max(c + (0.01f - c) * f, 0.1f);
    }
    float length = level.m_TrunkLength;
    if (!trunk) {
        length = parentNominal * (Range(4, level.m_LengthMin, level.m_LengthMax) + whorl.lengthStep);
        // Shrinks linearly with the distance along the parent: at 3 on a nominal 10 the branch
        // keeps 0.7 of its length.
        if (level.m_ShortenTowardsTip == 1 && parentNominal != 0.0f) length *= 1.0f - distance / parentNominal;
    }
    // Too short to show: skipped, though it counts as a branch of its whorl.
    if (!(length > 0.5f)) return;

    const bool tipContinuation = state == kStateTip && branch == 0;
    std::int32_t sides = level.m_SideCount;
    float startRadius = trunk ? level.m_RadiusRatio * level.m_TrunkLength : length * level.m_RadiusRatio;
    if (!trunk) {
        // A closed ring with more than two sides must not be thicker than the parent where it
        // sprouts. With parent radii 1.0 and 0.2 and t = 0.5 the cap is 0.6.
        if (level.m_PartialRing == 0 && level.m_SideCount > 2) {
            const float t = parentNominal != 0.0f ? distance / parentNominal : 0.0f;
            startRadius = std::min(startRadius, parentStart->radius + (parentEnd->radius - parentStart->radius) * t);
        }
        startRadius = std::max(startRadius, 0.1f);
        // The first tip branch carries the parent on, so it takes over the end radius and side
        // count to meet the parent's last ring without a step; the caps by detail level still
        // follow.
        if (tipContinuation) {
            startRadius = parentEnd->radius;
            sides = parentStart->sides;
        }
    }
    if (level.m_Taper == 0) endRadius = startRadius;
    const float segmentLength = length * f;

    Vec3 tip{};
    if (trunk) {
        tip.x = Range(5, level.m_StartMin.x, level.m_StartMax.x);
        tip.y = Range(6, level.m_StartMin.y, level.m_StartMax.y);
        tip.z = Range(7, level.m_StartMin.z, level.m_StartMax.z);
    }

    // Later branches of a whorl go on from the previous phase; otherwise a new phase is begun.
    // Four branches with no fixed step are a quarter turn apart, and the sum is brought back below
    // a full turn.
    if (branch > 0 && level.m_AdvancePhase == 1) {
        whorl.phase += whorl.phaseStep;
        while (whorl.phase >= kTwoPi) whorl.phase -= kTwoPi;
    } else {
        whorl.phase = level.m_RandomPhase == 1 ? static_cast<float>(DrawRandom(8)) /
                                                     static_cast<float>(sys::os::kRandMax) * kTwoPi
                                               : 0.0f;
        whorl.phaseStep = level.m_PhaseStep != 0.0f ? level.m_PhaseStep : kTwoPi / static_cast<float>(count);
    }
    const float phase = tipContinuation ? 0.0f : whorl.phase;
    const auto& a = level.m_AngleRanges;  // (max, min) pairs A … F
    // Each pair stores its maximum first, so the indices are swapped to pass the minimum first.
    const float phaseOffset = Range(9, a[1], a[0]) + whorl.phaseOffset;
    const float branching = Range(10, a[3], a[2]) + whorl.angleStep;
    const float startC = Range(11, a[5], a[4]), startD = Range(12, a[7], a[6]);
    const float endC = Range(13, a[9], a[8]), endD = Range(14, a[11], a[10]);
    const float textureStart = level.m_RandomTextureOffset == 1
                                   ? static_cast<float>(DrawRandom(15)) / static_cast<float>(sys::os::kRandMax) *
                                         level.m_TextureRepeatLength
                                   : 0.05f;

    bool bark = true;
    // Coarser levels cap the sides. At level 3, branches below the trunk go down to two, except a
    // lone continuation, which may keep three so that it still fits its parent.
    if (m_Level == 2) sides = std::min(sides, 4);
    if (m_Level == 3) {
        sides = std::min(sides, 3);
        if (depth >= 1 && !(state == kStateTip && count == 1)) sides = std::min(sides, 2);
        // A leafy branch this deep loses only its bark: the nodes stay, since leaves and children
        // are placed on them.
        if (level.m_Leaf && depth >= 2) bark = false;
    }

    // Checked before appending, so the list never exceeds the limit; the flag then unwinds the
    // callers' loops.
    if (m_Nodes.size() + 2 > kMaxBranchNodes) {
        m_Failed = true;
        return;
    }
    const auto start = static_cast<std::int32_t>(m_Nodes.size());
    zeBranchNode node;
    node.segments = level.m_SegmentCount;
    node.useParentFrame = level.m_UseParentFrame;
    node.sides = sides;
    node.outLength = node.inLength = segmentLength;
    node.textureRepeatLength = level.m_TextureRepeatLength;
    node.parent = parent;
    node.phase = phase;
    node.phaseOffset = phaseOffset;
    node.branchingAngle = branching;
    node.distanceAlongParent = trunk ? 0.0f : distance;
    // Stored as a fraction of the parent's curve so that placing the pair again follows a parent
    // whose curve length has changed; tip branches stay at 1, the very end.
    node.fractionAlongParent =
        trunk ? 0.0f : (state == kStateTip || parentStart->curveLength == 0.0f ? 1.0f : distance / parentStart->curveLength);
    // Only side levels grow in whorls.
    node.hasGeometry = ((state == kStateSide && whorl.counter == level.m_HiddenSpawnIndex) || !bark) ? 0 : 1;
    node.separateTexture = state == kStateTip && count == 1 ? 0 : 1;
    node.textureStart = textureStart;
    node.texU0 = level.m_TexU0;
    node.texV0 = level.m_TexV0;
    node.texU1 = level.m_TexU1;
    node.texV1 = level.m_TexV1;
    node.texSpiral = level.m_TexSpiral;
    node.texURange = level.m_TextureRange;
    node.partialRing = level.m_PartialRing;
    node.ringStartAngle = level.m_RingStartAngle;
    node.ringFraction = level.m_RingFraction;
    node.swaySensitivity = level.m_SwaySensitivity;
    node.bendSensitivity = level.m_BendSensitivity;

    // Copied here so that both ends share all values set so far; what follows differs between
    // them.
    zeBranchNode end = node;
    node.endFlag = 0;
    node.radius = startRadius;
    node.angleC = startC;
    node.angleD = startD;
    node.segmentLength = segmentLength;
    node.frameMode = tipContinuation ? 1 : level.m_FrameMode;
    end.endFlag = 1;
    end.radius = endRadius;
    end.angleC = endC;
    end.angleD = endD;
    end.frameMode = 2;
    if (trunk) {
        node.pitch = end.pitch = kTrunkPitch;
        node.frame = node.endFrame = end.frame = end.endFrame = FrameFromAngles(0.0f, kTrunkPitch, 0.0f);
        end.position = end.positionCopy = {tip.x, (tip.y + level.m_TrunkLength) * f, tip.z};
    }
    // SampleBranch accepts exactly segments + 1 samples. The resize comes after the copy, so only
    // the start node owns a path.
    if (node.segments >= 1) node.samples.resize(static_cast<std::size_t>(node.segments) + 1);
    m_Nodes.push_back(std::move(node));
    m_Nodes.push_back(std::move(end));

    // Must come before the leaves and children, which depend on the curve length and samples it
    // fills in.
    PlaceNodes(start, 2);
    zeBranchNode& placed = m_Nodes[static_cast<std::size_t>(start)];
    // Scales the grown curve back to the full length: a curve of 6 covering f = 0.6 gives a
    // nominal 10, which the children's lengths and spawn points are measured by.
    if (f != 0.0f) placed.nominalLength = m_Nodes[static_cast<std::size_t>(start) + 1].nominalLength =
                       placed.curveLength / f;

    if (level.m_Leaf) GrowLeaves(level, start);

    // Side branches come before the continuation; changing the order would change both the node
    // order and which branch gets which recorded value.
    if (level.m_SideChild) GrowLevel(*level.m_SideChild, kStateSide, start, depth + 1);
    if (level.m_Continuation) GrowLevel(*level.m_Continuation, kStateTip, start, depth + 1);
}

// Walks along the branch in even steps and tries a number of leaves at each spot. The alternate,
// skip and variant counters are members reset only by Grow, so their patterns run on from branch
// to branch.
void zeBranchGrowth::GrowLeaves(const zeBranchDescNode& level, std::int32_t start) {
    const zeLeafDesc& leaf = *level.m_Leaf;
    const float curve = m_Nodes[static_cast<std::size_t>(start)].curveLength;
    static constexpr float kFade[] = {200.0f, 400.0f, 600.0f};
    static constexpr float kPlainFade[] = {0.0f, -400.0f, -1.0f};
    // Keep is the number of alternates after each plain leaf, skip the number of candidates passed
    // over after each one made. At level 2, candidates 0, 2, 4 and 6 of eight are made, with 0 and
    // 4 plain, 2 and 6 alternate. At level 3 one in four is made, all plain.
    static constexpr std::int32_t kKeep[] = {1, 3, 0};
    static constexpr std::int32_t kSkip[] = {0, 1, 3};
    static constexpr std::int32_t kVariants[] = {5, 6, 7, 8};
    const std::size_t lod = static_cast<std::size_t>(std::clamp(m_Level, 1, 3) - 1);
    const std::int32_t keep = m_PlainLeaves ? 0 : kKeep[lod];

    // A first position past the tip is cut to the curve length, where the loop below does not
    // start, so the branch stays bare.
    float position = std::min(Range(16, leaf.m_FirstLeafMin, leaf.m_FirstLeafMax), curve);
    const float spacing = Range(17, leaf.m_SpacingMin, leaf.m_SpacingMax);
    while (position < curve && !m_Failed) {
        const std::int32_t candidates = Count(18, leaf.m_LeavesMin, leaf.m_LeavesMax);
        for (std::int32_t c = 0; c < candidates; ++c) {
            bool alternate = false;
            if (m_Alternate < 1)
                m_Alternate = keep;
            else {
                --m_Alternate;
                alternate = true;
            }
            bool made = false;
            if (m_Skip < 1) {
                made = true;
                m_Skip = kSkip[lod];
            } else {
                --m_Skip;
            }
            const std::int32_t variant = kVariants[m_Variant];
            // Advances for skipped candidates as well, so at level 2 the leaves made use every
            // second variant.
            m_Variant = (m_Variant + 1) % 4;
            if (!made) continue;
            if (m_Leaves.size() >= kMaxLeafPlacements) {
                m_Failed = true;
                return;
            }
            zeLeafPlacement placement;
            placement.size = leaf.m_LeafSize;
            placement.distance = position;
            placement.fraction = curve != 0.0f ? position / curve : 0.0f;
            placement.node = start;
            placement.variant = variant;
            placement.fade = alternate ? kFade[lod] : kPlainFade[lod];
            m_Leaves.push_back(placement);
            // The value is dropped, but the draw takes one entry of stream 19 for each leaf made,
            // or one Rand call that would otherwise feed a later draw.
            DrawRandom(19);
        }
        // Spots that never advance would never end.
        if (!(spacing > 0.0f)) break;
        position += spacing;
    }
}

// Mode 2 places the one pair starting at first; other modes place the whole tree again.
int zeBranchGrowth::PlaceNodes(std::int32_t first, int mode) {
    if (mode == 2) {
        if (first >= 0 && static_cast<std::size_t>(first) + 1 < m_Nodes.size()) PlacePair(first);
        return 1;
    }
    // Index order is enough to place parents before children, since a pair is appended before its
    // children grow.
    for (std::size_t i = 0; i + 1 < m_Nodes.size(); ++i)
        if (m_Nodes[i].endFlag == 0) PlacePair(static_cast<std::int32_t>(i));
    return 1;
}

// Works out position and frames of a pair from its parent's sampled path and the wind values held
// in the end node, then samples the pair's own curve.
void zeBranchGrowth::PlacePair(std::int32_t index) {
    zeBranchNode& start = m_Nodes[static_cast<std::size_t>(index)];
    zeBranchNode& end = m_Nodes[static_cast<std::size_t>(index) + 1];
    // The trunk has no path to follow: both ends get the same bent frame, so its curve is a
    // straight line.
    if (start.parent < 0) {
        const zeBranchFrame frame = Bend(FrameFromAngles(start.yaw, start.pitch, start.roll), end.wind);
        start.frame = frame;
        end.position = start.position + frame.forward * start.segmentLength;
        end.frame = frame;
        SampleBranch(index);
        SampleBranch(index + 1);
        return;
    }
    const zeBranchNode& parent = m_Nodes[static_cast<std::size_t>(start.parent)];
    const zeBranchNode& parentEnd = m_Nodes[static_cast<std::size_t>(start.parent) + 1];
    const float distance = parent.curveLength * start.fractionAlongParent;
    const auto& samples = parent.samples;
    zeBranchPathSample sample;
    sample.direction = parent.frame.forward;
    sample.right = parent.frame.right;
    sample.up = parent.frame.up;
    sample.position = parent.position;
    if (!samples.empty()) {
        // Searched once and then kept, so a later placement stays on the same sample however the
        // parent has bent. With sample lengths 0, 2, 4, 6 and a distance of 5, the search stops at
        // 6 and takes the sample before it, at 4.
        if (start.parentSample < 0) {
            const std::size_t stride = static_cast<std::size_t>(std::max(1, parent.sampleStride));
            const std::size_t last = samples.size() - 1;
            std::size_t used = last, previous = 0;
            for (std::size_t i = 0;; i = std::min(i + stride, last)) {
                if (!(samples[i].length < distance)) {
                    used = samples[i].length == distance ? i : previous;
                    break;
                }
                // Beyond the tip: the last sample.
                if (i == last) break;
                previous = i;
            }
            start.parentSample = static_cast<std::int32_t>(used);
        }
        sample = samples[static_cast<std::size_t>(start.parentSample)];
    }
    // Covers the rest between sample and spawn point in a straight line, 1 unit in the example
    // above; the clamp prevents stepping backwards.
    start.position = sample.position + sample.direction * std::max(distance - sample.length, 0.0f);
    start.positionCopy = start.position;

    // The parent's endFrame is its frame before wind, so with this switch the branch's direction
    // does not follow the parent's bending, while its position still does.
    const zeBranchFrame reference =
        start.useParentFrame == 1 ? parentEnd.endFrame : zeBranchFrame{sample.direction, sample.right, sample.up};
    const float angle = WrapTurn(start.phase + start.phaseOffset);
    const zeBranchTurn branching(reference.right, start.branchingAngle),
        turn(reference.forward, angle);
    // Tilt first, then turn about the reference's forward axis. The right axis is the one tilted
    // about, so it needs only the second turn.
    zeBranchFrame frame;
    frame.forward = turn(branching(reference.forward));
    frame.right = turn(reference.right);
    frame.up = turn(branching(reference.up));

    const zeBranchFrame bent = Bend(frame, end.wind);
    Vec3 endPosition = start.position + frame.forward * start.segmentLength;
    // Keeps the tip as it is without this branch's own bend and sway; end.position below gets the
    // moved one.
    end.positionCopy = endPosition;
    endPosition = start.position + bent.forward * start.segmentLength;

    if (start.frameMode == 1) {
        start.frame = {sample.direction, sample.right, sample.up};
    } else if (start.frameMode == 0) {
        // Mode 0 leaves the parent at a right angle. The up axis is not turned around, because the
        // quarter turn lays it along the direction, the axis of that turn.
        const zeBranchTurn down(sample.right, -kPi * 0.5f), around(sample.direction, angle);
        start.frame = {around(down(sample.direction)), around(sample.right), down(sample.up)};
    } else {
        start.frame = TurnByAngles(bent, start.angleC, start.angleD);
    }
    end.frame = TurnByAngles(bent, end.angleC, end.angleD);

    // The sway: the up axis turned about forward and then about the equally turned right axis.
    const float swayA = end.wind[8], swayB = end.wind[9], swayLength = end.wind[10];
    if (swayLength != 0.0f) {
        const zeBranchTurn sway(bent.forward, swayA);
        const Vec3 right = sway(bent.right);
        endPosition = endPosition + zeBranchTurn(right, swayB)(sway(bent.up)) * swayLength;
    }
    end.position = endPosition;
    start.endFrame = end.endFrame = frame;
    // Only now, as the handles depend on the final positions and frames of both ends.
    SampleBranch(index);
    SampleBranch(index + 1);
}

// Lays a cubic Bézier curve between the two ends, cuts it into samples and gives each a frame. For
// an end node it sets only the handles. Returns 0 with a curve length of 0 when the node has no
// matching sample array.
int zeBranchGrowth::SampleBranch(std::int32_t index) {
    zeBranchNode& node = m_Nodes[static_cast<std::size_t>(index)];
    const auto handles = [](zeBranchNode& n) {
        // A third of the length makes a straight branch sample evenly: at length 6 the handles sit
        // at 2 and 4, and three segments give points at 0, 2, 4 and 6.
        n.outHandle = n.position + n.frame.forward * (n.outLength / 3.0f);
        n.inHandle = n.position - n.frame.forward * (n.inLength / 3.0f);
    };
    handles(node);
    if (node.endFlag == 1 || static_cast<std::size_t>(index) + 1 >= m_Nodes.size()) return 1;
    zeBranchNode& end = m_Nodes[static_cast<std::size_t>(index) + 1];
    handles(end);
    const std::int32_t segments = node.segments;
    auto& samples = node.samples;
    if (segments < 1 || samples.size() != static_cast<std::size_t>(segments) + 1) {
        node.curveLength = 0.0f;
        return 0;
    }
    const Vec3 p0 = node.position, p1 = node.outHandle, p2 = end.inHandle, p3 = end.position;
    float length = 0.0f;
    for (std::int32_t k = 0; k <= segments; ++k) {
        const float t = std::min(static_cast<float>(k) / static_cast<float>(segments), 1.0f);
        const float u = 1.0f - t;
        zeBranchPathSample& s = samples[static_cast<std::size_t>(k)];
        s.position = k == segments ? p3 : p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
        // Adds up straight chords, so a bent branch measures slightly less than its true arc,
        // closer with more segments.
        if (k > 0) length += sys::math::Vec3Length(s.position - samples[static_cast<std::size_t>(k) - 1].position);
        s.length = length;
    }
    node.curveLength = length;

    // The moving frame: each right vector follows the heading of the curve seen from the frame
    // before, so that the rings do not twist.
    samples[0].direction = node.frame.forward;
    samples[0].right = node.frame.right;
    samples[0].up = node.frame.up;
    // Needs a separate pass, since each direction looks ahead to the next sample's position; the
    // last one takes the end node's forward axis.
    for (std::int32_t k = 1; k <= segments; ++k) {
        zeBranchPathSample& s = samples[static_cast<std::size_t>(k)];
        const zeBranchPathSample& before = samples[static_cast<std::size_t>(k) - 1];
        const Vec3 ahead = k < segments ? samples[static_cast<std::size_t>(k) + 1].position - s.position
                                        : end.frame.forward;
        s.direction = k < segments ? Normalised(ahead, before.direction) : end.frame.forward;
        const float heading =
            std::atan2(sys::math::Vec3Dot(ahead, before.right), sys::math::Vec3Dot(ahead, before.direction));
        Vec3 right = zeBranchTurn(before.up, heading)(before.right);
        // Takes out what still points along the new direction, so that the cross product below
        // yields a proper up axis.
        right = Normalised(right - s.direction * sys::math::Vec3Dot(right, s.direction), before.right);
        s.right = right;
        sys::math::Vec3Cross(&s.up, s.direction, right);  // right turned a quarter about the direction
    }
    // What twist is left at the tip is spread evenly along the branch.
    const zeBranchPathSample& last = samples[static_cast<std::size_t>(segments)];
    // When the last up axis already equals the end's, atan2 gives a quarter turn, which the next
    // line subtracts to leave 0.
    float angle = std::atan2(sys::math::Vec3Dot(last.up, end.frame.up), sys::math::Vec3Dot(last.up, end.frame.right));
    angle = WrapTurn(angle) - kPi * 0.5f;
    // Brought into half a turn either way, so the branch untwists the short way round.
    if (angle > kPi) angle -= kTwoPi;
    if (angle < -kPi) angle += kTwoPi;
    for (std::int32_t k = 1; k <= segments; ++k) {
        zeBranchPathSample& s = samples[static_cast<std::size_t>(k)];
        // Sample k takes k / segments of the correction: of four segments the first takes a
        // quarter, the last all of it, and sample 0 keeps the start node's frame.
        const zeBranchTurn twist(s.direction,
                                 -angle * static_cast<float>(k) / static_cast<float>(segments));
        s.right = twist(s.right);
        s.up = twist(s.up);
    }
    return 1;
}

}  // namespace Zelta::ProceduralGardens
