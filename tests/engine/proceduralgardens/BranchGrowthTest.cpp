// Growing trees from definitions: lengths, radii and node counts worked by hand, the replay of one
// recording by the three levels of detail, whorls and phases, the leaf patterns, the sampled curves
// and their frames, and the limits that stop runaway definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/proceduralgardens/BranchDescNode.h"
#include "engine/proceduralgardens/BranchGrowth.h"
#include "engine/proceduralgardens/LeafDesc.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "sys/os/Random.h"
#include "tests/engine/proceduralgardens/TreeFixture.h"

namespace Zelta::ProceduralGardens {
namespace {

using trees::Definition;

constexpr float kPi = 3.1415927f;

// The growth writes its draws into the recording by reference, so the recording has to outlive it.
// Members are destroyed in reverse order, which lets growth go first; keep recording declared
// above it.
struct Grown {
    zeRandomStreams recording;
    std::unique_ptr<zeBranchGrowth> growth;
    bool ok = false;
};

// Each call makes a new zeBranchGrowth but keeps the recording in g. A second call with the same
// Grown therefore replays the first one's draws instead of making a new random tree.
void Grow(Grown& g, const Definition& d, std::int32_t level = 1, bool plainLeaves = false) {
    g.growth = std::make_unique<zeBranchGrowth>(level, plainLeaves, g.recording);
    g.ok = g.growth->Grow(d.tree);
}

// Nodes lie in start and end pairs, and endFlag 0 marks the start, which carries the curve samples
// and ring data. The pointers lead into the growth's own vector, so they are good only until it is
// grown again or destroyed.
std::vector<const zeBranchNode*> Starts(const zeBranchGrowth& growth) {
    std::vector<const zeBranchNode*> starts;
    for (const zeBranchNode& n : growth.GetNodes())
        if (n.endFlag == 0) starts.push_back(&n);
    return starts;
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(BranchGrowthTest, TheTrunkByHand) {
    Definition d;
    d.Trunk().m_Taper = 1;
    Grown g;
    Grow(g, d);
    ASSERT_TRUE(g.ok);
    const auto& nodes = g.growth->GetNodes();
    ASSERT_EQ(nodes.size(), 2u);
    const zeBranchNode& start = nodes[0];
    const zeBranchNode& end = nodes[1];
    EXPECT_EQ(start.parent, -1);
    EXPECT_FLOAT_EQ(start.radius, 0.5f);  // 0.05 × 10
    EXPECT_FLOAT_EQ(end.radius, 0.01f);   // no tip level: a point
    EXPECT_FLOAT_EQ(start.segmentLength, 10.0f);
    ExpectNear(start.frame.forward, {0, 1, 0}, 1e-6f);
    ExpectNear(end.position, {0, 10, 0}, 1e-5f);
    EXPECT_NEAR(start.curveLength, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(start.nominalLength, start.curveLength);
    EXPECT_EQ(end.nominalLength, start.nominalLength);
    // Samples number one more than segments: five samples cut the 10-long trunk into four pieces
    // of 2.5, so sample 2 lies at 5.
    ASSERT_EQ(start.samples.size(), 5u);
    EXPECT_NEAR(start.samples[2].length, 5.0f, 1e-4f);
    // Compared exactly, without a tolerance: bark built from the samples has to meet whatever is
    // placed on the end node.
    EXPECT_EQ(start.samples.back().position, end.position);
    EXPECT_EQ(start.sides, 6);
    EXPECT_EQ(start.hasGeometry, 1);

    // Taper 0: the end keeps the start radius.
    d.Trunk().m_Taper = 0;
    Grow(g, d);
    EXPECT_FLOAT_EQ(g.growth->GetNodes()[1].radius, 0.5f);
}

TEST(BranchGrowthTest, WhorlsCountsPhasesAndHiddenWhorls) {
    const struct {
        const char* name;
        std::int32_t advancePhase, hidden;
        float length;
        // Two nodes for the trunk, then 4 whorls × 3 branches × 2 nodes each: 26 in all. Hidden
        // whorls still make their nodes, so only hasGeometry tells them apart.
        std::size_t nodes;
        std::vector<float> phases;  // of the first whorl
        std::int32_t geometry;
    } cases[] = {
        // Whorls at 2, 4, 6 and 8 along the 10-long trunk, three branches each.
        {"phase step 0: a third of a turn apart", 1, -1, 0.5f, 2 + 4 * 3 * 2, {0, 2 * kPi / 3, 4 * kPi / 3}, 1},
        {"no advance: one phase", 0, -1, 0.5f, 26, {0, 0, 0}, 1},
        {"hidden whorl 0 hides them all", 1, 0, 0.5f, 26, {0, 2 * kPi / 3, 4 * kPi / 3}, 0},
        {"0.5 long or less: skipped", 1, -1, 0.05f, 2, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Definition d;
        zeBranchDescNode& side = d.Side(d.Trunk(), 3);
        side.m_AdvancePhase = c.advancePhase;
        side.m_HiddenSpawnIndex = c.hidden;
        // Equal minimum and maximum take chance out of the length, which is a fraction of the
        // parent's: 0.5 × 10 gives 5, while 0.05 × 10 gives 0.5 and falls to the skipping rule.
        side.m_LengthMin = side.m_LengthMax = c.length;
        Grown g;
        Grow(g, d);
        ASSERT_TRUE(g.ok);
        const auto& nodes = g.growth->GetNodes();
        ASSERT_EQ(nodes.size(), c.nodes);
        // Nodes 0 and 1 are the trunk's pair, so the start nodes of the first whorl are 2, 4 and
        // 6.
        for (std::size_t i = 0; i < c.phases.size(); ++i) EXPECT_NEAR(nodes[2 + 2 * i].phase, c.phases[i], 1e-5f);
        for (std::size_t i = 2; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i].hasGeometry, c.geometry);
            EXPECT_EQ(nodes[i].parent, 0);
            if (nodes[i].endFlag == 0) {
                EXPECT_FLOAT_EQ(nodes[i].segmentLength, 5.0f);  // half the parent's nominal length
            }
            // 0.02 × 5 is below the minimum radius.
            EXPECT_FLOAT_EQ(nodes[i].radius, 0.1f);
        }
        // The skipped case has no branch to look at. In the others the last node is an end node,
        // which carries the same distance along the parent as its start node.
        if (nodes.size() > 2) {
            EXPECT_FLOAT_EQ(nodes[2].distanceAlongParent, 2.0f);
            EXPECT_FLOAT_EQ(nodes.back().distanceAlongParent, 8.0f);
        }
    }
}

TEST(BranchGrowthTest, LevelsOfDetailReplayOneRecording) {
    Definition d;
    d.Trunk().m_TaperMin = d.Trunk().m_TaperMax = 0.8f;
    zeBranchDescNode& side = d.Side(d.Trunk(), 2);
    // The ranges are wide on purpose: with equal ends every draw would give the same tree, and a
    // replay that failed would go unnoticed.
    side.m_LengthMin = 0.3f;
    side.m_LengthMax = 0.7f;
    side.m_RandomPhase = 1;
    side.m_AdvancePhase = 0;
    side.m_AngleRanges = {0.5f, 0.1f, 1.2f, 0.4f, 0.2f, -0.2f, 0.3f, -0.3f, 0.1f, -0.1f, 0.2f, 0.0f};
    d.Leaves(side, 3);
    zeBranchDescNode& tip = d.Add();
    tip.m_BranchesMin = 1;
    tip.m_BranchesMax = 2;
    tip.m_LengthMin = tip.m_LengthMax = 0.4f;
    tip.m_SegmentCount = 3;
    tip.m_SideCount = 4;
    d.Trunk().m_Continuation = &tip;

    Grown first;
    sys::os::SRand(5);
    Grow(first, d, 1);
    ASSERT_TRUE(first.ok);
    // Both this and the recording below are copies. The later levels take first.recording by
    // reference and could add to it, so the comparison needs a state they cannot touch.
    const auto levelOne = first.growth->GetNodes();
    const zeRandomStreams recorded = first.recording;
    EXPECT_FALSE(recorded[4].empty());
    // Stream 19 gets one value for each leaf that is placed, which makes its size a count of the
    // kept leaves.
    EXPECT_EQ(recorded[19].size(), first.growth->GetLeafPlacements().size());

    for (std::int32_t level : {2, 3}) {
        SCOPED_TRACE(level);
        zeBranchGrowth again(level, false, first.recording);
        sys::os::SRand(99);  // a different generator state changes nothing replayed
        ASSERT_TRUE(again.Grow(d.tree));
        const auto& nodes = again.GetNodes();
        ASSERT_EQ(nodes.size(), levelOne.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // Exact equality is right here, since the same recorded draws go through the same
            // arithmetic. Only ring sides and leaves may differ between levels; a branch that
            // moved would make the tree jump when its level changes.
            EXPECT_EQ(nodes[i].position, levelOne[i].position) << i;
            EXPECT_EQ(nodes[i].radius, levelOne[i].radius) << i;
            EXPECT_EQ(nodes[i].nominalLength, levelOne[i].nominalLength) << i;
            EXPECT_EQ(nodes[i].phase, levelOne[i].phase) << i;
            // Level 2 allows at most four sides to a ring and level 3 at most three. The bound is
            // an upper one, because a branch defined with fewer sides keeps them.
            EXPECT_LE(nodes[i].sides, level == 2 ? 4 : 3) << i;
        }
        // Fewer leaves: nothing drawn beyond the recording.
        for (std::size_t s = 0; s < recorded.size(); ++s) EXPECT_EQ(first.recording[s].size(), recorded[s].size()) << s;
    }

    // A level that needs more of a stream than the recording holds draws fresh values and records
    // them: the finest level after the coarsest.
    Grown coarse;
    // The generator is not seeded here, as only stream sizes are compared. Level 3 places a
    // quarter of the leaf candidates, so it leaves a short stream 19 behind.
    Grow(coarse, d, 3);
    const zeRandomStreams before = coarse.recording;
    zeBranchGrowth fine(1, false, coarse.recording);
    ASSERT_TRUE(fine.Grow(d.tree));
    EXPECT_GT(coarse.recording[19].size(), before[19].size());
    EXPECT_EQ(coarse.recording[19].size(), fine.GetLeafPlacements().size());
    // The branches are the same at both levels, so the streams before 19 are replayed in full and
    // gain nothing.
    for (std::size_t s = 0; s < 19; ++s) EXPECT_EQ(coarse.recording[s].size(), before[s].size()) << s;
}

TEST(BranchGrowthTest, RecordedValuesComeFirstThenFreshOnesAreRecorded) {
    zeRandomStreams recording;
    // Filled in before Grow, which is when the growth takes over the values to replay. The bare
    // trunk must not use stream 3 itself, or the 7 and 9 would be gone before the draws below.
    recording[3] = {7, 9};
    zeBranchGrowth growth(1, false, recording);
    Definition d;
    ASSERT_TRUE(growth.Grow(d.tree));  // takes the queues
    sys::os::SRand(3);
    // Seeding with 3, drawing once and seeding with 3 again tells the test in advance what the
    // first fresh draw will be.
    const std::int32_t fresh = sys::os::Rand();
    sys::os::SRand(3);
    EXPECT_EQ(growth.DrawRandom(3), 7);
    EXPECT_EQ(growth.DrawRandom(3), 9);
    EXPECT_EQ(growth.DrawRandom(3), fresh);
    // Replaying does not use up the recording: the old values stay in front and the fresh one is
    // appended, so a further growth would get 7, 9 and the fresh value in that order.
    EXPECT_EQ(recording[3], (zeRandomStream{7, 9, fresh}));
}

TEST(BranchGrowthTest, LeafPatternsByLevelOfDetail) {
    const struct {
        // The number of kept leaves follows from every: 40 candidates give 40, 20 or 10 leaves.
        // Fades are checked on the first four leaves only, enough to show the repeating pattern.
        const char* name;
        std::int32_t level;
        bool plain;
        std::vector<float> fades;  // of the first leaves
        std::size_t every;         // one leaf per this many candidates
    } cases[] = {
        {"level 1 alternates", 1, false, {0, 200, 0, 200}, 1},
        {"perimeter tree: plain leaves", 1, true, {0, 0, 0, 0}, 1},
        {"level 2 keeps every second", 2, false, {-400, 400, -400, 400}, 2},
        {"level 3 keeps every fourth", 3, false, {-1, -1, -1, -1}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Definition d;
        d.Trunk().m_SegmentCount = 8;
        d.Leaves(d.Trunk(), 4);
        Grown g;
        Grow(g, d, c.level, c.plain);
        ASSERT_TRUE(g.ok);
        const auto& leaves = g.growth->GetLeafPlacements();
        // Spots at 0.5, 1.5, … 9.5: ten spots of four candidates.
        ASSERT_EQ(leaves.size(), 40u / c.every);
        for (std::size_t i = 0; i < c.fades.size(); ++i) EXPECT_EQ(leaves[i].fade, c.fades[i]) << i;
        // The variant follows the candidates, kept or not.
        for (std::size_t i = 0; i < leaves.size(); ++i) EXPECT_EQ(leaves[i].variant, 5 + (i * c.every) % 4) << i;
        EXPECT_EQ(leaves[0].size, 2.0f);
        EXPECT_EQ(leaves[0].distance, 0.5f);
        EXPECT_EQ(leaves[0].node, 0);
        EXPECT_NEAR(leaves.back().fraction, leaves.back().distance / g.growth->GetNodes()[0].curveLength, 1e-6f);
        // Candidates that a level drops draw nothing from stream 19. This is why a finer level
        // grown later has to add to a coarser level's recording.
        EXPECT_EQ(g.recording[19].size(), leaves.size());
    }
}

TEST(BranchGrowthTest, LevelThreeThinsSidesAndBark) {
    Definition d;
    zeBranchDescNode& side = d.Side(d.Trunk(), 1);
    side.m_SideCount = 8;
    // The twig grows from the side branch, which makes three depths: trunk, side and twig. The
    // eight sides asked for at the outer two show the thinning clearly against the trunk's six.
    zeBranchDescNode& twig = d.Side(side, 1);
    twig.m_FirstSpawnMin = twig.m_FirstSpawnMax = 0.1f;
    twig.m_LengthMin = twig.m_LengthMax = 0.8f;
    twig.m_SideCount = 8;
    d.Leaves(twig, 1);
    for (std::int32_t level : {1, 3}) {
        SCOPED_TRACE(level);
        Grown g;
        Grow(g, d, level);
        ASSERT_TRUE(g.ok);
        bool sawTwig = false;
        for (const zeBranchNode* n : Starts(*g.growth)) {
            // The trunk has parent -1 and its side branches have parent 0, the trunk's start node.
            // A parent above 0 can therefore only belong to a twig.
            const bool isTwig = n->parent > 0;
            sawTwig = sawTwig || isTwig;
            if (level == 1) {
                EXPECT_EQ(n->hasGeometry, 1);
                EXPECT_EQ(n->sides, n->parent < 0 ? 6 : 8);
            } else {
                EXPECT_EQ(n->sides, n->parent < 0 ? 3 : 2);
                EXPECT_EQ(n->hasGeometry, isTwig ? 0 : 1);  // leaves only at depth 2
            }
        }
        // Without this the checks on twigs could pass simply because no twig had grown.
        EXPECT_TRUE(sawTwig);
        EXPECT_FALSE(g.growth->GetLeafPlacements().empty());
    }
}

TEST(BranchGrowthTest, SamplesEndOnTheEndNodeAndPlacementRepeats) {
    Definition d;
    zeBranchDescNode& side = d.Side(d.Trunk(), 3);
    // Angles other than zero bend and turn the side branches, so that the frames along the curve
    // have a twist to correct; a straight branch would match without any correction.
    side.m_AngleRanges = {0.0f, 0.0f, 0.9f, 0.9f, 0.3f, 0.3f, 0.4f, 0.4f, 0.2f, 0.2f, -0.5f, -0.5f};
    Grown g;
    Grow(g, d);
    ASSERT_TRUE(g.ok);
    auto& nodes = g.growth->GetNodes();
    // Steps over the pairs: node i is a start with samples and node i + 1 is its end.
    for (std::size_t i = 0; i + 1 < nodes.size(); i += 2) {
        SCOPED_TRACE(i);
        const zeBranchPathSample& last = nodes[i].samples.back();
        EXPECT_EQ(last.position, nodes[i + 1].position);
        EXPECT_NEAR(last.length, nodes[i].curveLength, 1e-5f);
        // After the twist correction the last frame is the end node's.
        ExpectNear(last.direction, nodes[i + 1].frame.forward, 1e-5f);
        ExpectNear(last.up, nodes[i + 1].frame.up, 1e-3f);
        ExpectNear(last.right, nodes[i + 1].frame.right, 1e-3f);
    }
    // Without wind, placing again changes nothing.
    const auto before = nodes;
    g.growth->PlaceNodes(0, 0);
    g.growth->PlaceNodes(0, 0);
    ASSERT_EQ(nodes.size(), before.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].position, before[i].position) << i;
        EXPECT_EQ(nodes[i].frame.up, before[i].frame.up) << i;
        for (std::size_t k = 0; k < nodes[i].samples.size(); ++k) {
            EXPECT_EQ(nodes[i].samples[k].position, before[i].samples[k].position);
            EXPECT_EQ(nodes[i].samples[k].right, before[i].samples[k].right);
        }
    }
}

TEST(BranchGrowthTest, AChildStartsOnTheParentSampleAtOrBeforeItsDistance) {
    Definition d;
    zeBranchDescNode& side = d.Side(d.Trunk(), 1);
    side.m_FrameMode = 1;
    Grown g;
    Grow(g, d);
    ASSERT_TRUE(g.ok);
    auto& nodes = g.growth->GetNodes();
    const zeBranchNode& trunk = nodes[0];
    const float curve = trunk.curveLength;
    const float exact = trunk.samples[2].length;
    // The division is rounded, so multiplying back may miss the sample by a hair. The first loop
    // steps up until the product is no longer below the sample's length, the second steps down
    // until it is no longer above, and the assertion confirms an exact hit.
    float fraction = exact / curve;
    while (curve * fraction < exact) fraction = std::nextafter(fraction, 2.0f);
    while (curve * fraction > exact) fraction = std::nextafter(fraction, 0.0f);
    ASSERT_EQ(curve * fraction, exact);
    const struct {
        float fraction;
        std::int32_t sample;
    } cases[] = {{fraction, 2}, {std::nextafter(fraction, 2.0f), 2}, {std::nextafter(fraction, 0.0f), 1}, {0.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        zeBranchNode& child = nodes[2];
        child.fractionAlongParent = c.fraction;
        // Reset so that the index checked below can only come from this placement and not from the
        // previous case.
        child.parentSample = -1;
        g.growth->PlaceNodes(2, 2);
        EXPECT_EQ(child.parentSample, c.sample);
        const zeBranchPathSample& s = trunk.samples[static_cast<std::size_t>(c.sample)];
        // The child does not snap to the sample: it goes on along the sample's direction for the
        // rest of the distance. Just below 5 that is about 2.5 past sample 1.
        ExpectNear(child.position, s.position + s.direction * (curve * c.fraction - s.length), 1e-5f);
        // Frame mode 1: the sample's frame as it is.
        EXPECT_EQ(child.frame.forward, s.direction);
        EXPECT_EQ(child.frame.right, s.right);
        EXPECT_EQ(child.frame.up, s.up);
    }
}

TEST(BranchGrowthTest, RunawayDefinitionsFailCleanlyAndTheDefinitionStaysAsLoaded) {
    {
        SCOPED_TRACE("too many branches");
        Definition d;
        zeBranchDescNode& side = d.Side(d.Trunk(), 2000);
        // A spacing of 0.01 puts hundreds of whorls of 2000 branches on the trunk, far past the
        // limit. A failed growth must also give up the nodes it had already made.
        side.m_SpacingMin = side.m_SpacingMax = 0.01f;
        Grown g;
        Grow(g, d);
        EXPECT_FALSE(g.ok);
        EXPECT_TRUE(g.growth->GetNodes().empty());
    }
    {
        SCOPED_TRACE("zero spacings end after one whorl or spot");
        Definition d;
        zeBranchDescNode& side = d.Side(d.Trunk(), 1);
        // A step of 0 would never reach the end of the trunk. One whorl of one branch leaves two
        // trunk nodes and two side nodes.
        side.m_SpacingMin = side.m_SpacingMax = 0.0f;
        d.Leaves(d.Trunk(), 1).m_SpacingMax = 0.0f;
        // This is the leaf description added just above. Its spacing now ranges from -1 to 0, so
        // no draw can move the spot forward, and one leaf is all that may come of it.
        d.leaves.back()->m_SpacingMin = -1.0f;
        Grown g;
        Grow(g, d);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.growth->GetNodes().size(), 4u);
        EXPECT_EQ(g.growth->GetLeafPlacements().size(), 1u);
    }
    {
        SCOPED_TRACE("a chain deeper than trees may be");
        Definition d;
        zeBranchDescNode* level = &d.Trunk();
        d.Trunk().m_TaperMin = d.Trunk().m_TaperMax = 1.0f;
        // Each level is hung on the previous one through a stored pointer, which relies on Add
        // never moving earlier descriptions. Length and taper factors of 1 keep the levels from
        // shrinking, so that depth is what ends the growth.
        for (int i = 0; i < 100; ++i) {
            zeBranchDescNode& next = d.Add();
            next.m_BranchesMin = next.m_BranchesMax = 1;
            next.m_LengthMin = next.m_LengthMax = 1.0f;
            next.m_TaperMin = next.m_TaperMax = 1.0f;
            next.m_SegmentCount = 1;
            level->m_Continuation = &next;
            level = &next;
        }
        Grown g;
        Grow(g, d);
        EXPECT_FALSE(g.ok);
        EXPECT_TRUE(g.growth->GetNodes().empty());
    }
    {
        SCOPED_TRACE("huge segments and sides are capped; switches are put right on a copy");
        Definition d;
        d.Trunk().m_SegmentCount = 1000000;
        d.Trunk().m_SideCount = 3;
        d.Trunk().m_PartialRing = 1;
        Grown g;
        Grow(g, d);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.growth->GetNodes()[0].samples.size(), static_cast<std::size_t>(kMaxBranchSegments) + 1);
        EXPECT_EQ(g.growth->GetNodes()[0].partialRing, 0);
        // The growth corrects its own copy: the node has partialRing 0 while the definition still
        // says 1. Other levels grow from the same definition, so it must not change under them.
        EXPECT_EQ(d.Trunk().m_PartialRing, 1);
        EXPECT_EQ(d.Trunk().m_SegmentCount, 1000000);
    }
    {
        SCOPED_TRACE("no root");
        zeTreeDesc empty;
        zeRandomStreams recording;
        zeBranchGrowth growth(1, false, recording);
        EXPECT_FALSE(growth.Grow(empty));
    }
}

}  // namespace
}  // namespace Zelta::ProceduralGardens
