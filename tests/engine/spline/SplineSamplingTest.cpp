// Segment sampling of nodes and the spline's builds and lookups, pinned with worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/engine/spline/SplineFixture.h"

namespace Zelta::testing {
namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

class SamplingTest : public SplineTest {
protected:
    // Two nodes facing +z, 30 apart on z, handles 10: a straight Bezier segment.
    zeISpline* Straight(int steps = 11) {
        // The handles put the control points at z = 10 and z = 20, a third and two thirds of the
        // way, so z is linear in the curve parameter. With 11 steps there are 10 intervals of 3
        // units.
        return MakeSpline(L"Straight", {{{0, 0, 0}, {0, 0, 0}, steps}, {{0, 0, 30}, {0, 0, 0}, steps}});
    }
};

TEST_F(SamplingTest, StraightSegmentWorkedValues) {
    zeISpline* spline = Straight();
    ASSERT_NE(spline, nullptr);
    zeISplineNode* a = spline->GetNode(0);
    zeISplineNode* b = spline->GetNode(1);
    // The outgoing handle lies ahead of its node along the heading, and the incoming one lies
    // behind: 0 + 10 and 30 - 10.
    EXPECT_EQ(*a->GetOutHandle(), (Vec3{0, 0, 10}));
    EXPECT_EQ(*b->GetInHandle(), (Vec3{0, 0, 20}));
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        const zeSplineStep& s = *a->GetStep(i);
        // Step i lies at 30 * i / 10 = 3i, and its distance is the same number because the path is
        // straight.
        ExpectNear(s.position, {0, 0, 3.0f * i}, 1e-4f);
        EXPECT_NEAR(s.distance, 3.0f * i, 1e-4f);
        ExpectNear(s.forward, {0, 0, 1});
        ExpectNear(s.up, {0, 1, 0});
        ExpectNear(s.right, {1, 0, 0});
        ExpectFrameMatrix(s, 1e-4f);
    }
    EXPECT_NEAR(a->GetSegmentLength(), 30.0f, 1e-4f);
    EXPECT_NEAR(spline->GetLength(), 30.0f, 1e-4f);
}

// A quarter turn to the right: A at the origin facing +z, N at (10, 0, 10) facing +x; both
// control points fall on (0, 0, 10), so the midpoint is (1.25, 0, 8.75).
TEST_F(SamplingTest, CurvedSegmentWorkedValuesAndDistancesRestartPerSegment) {
    zeISpline* spline = MakeSpline(
        L"Turn", {{{0, 0, 0}, {0, 0, 0}, 3}, {{10, 0, 10}, {kHalfPi, 0, 0}, 3}, {{10, 0, 30}, {0, 0, 0}, 3}});
    zeISplineNode* a = spline->GetNode(0);
    EXPECT_EQ(*a->GetOutHandle(), (Vec3{0, 0, 10}));
    ExpectNear(*spline->GetNode(1)->GetInHandle(), {0, 0, 10});

    // The midpoint is (A + 3C + 3C + N) / 8, so x = 10 / 8 = 1.25 and z = (30 + 30 + 10) / 8 =
    // 8.75. Both chords, (1.25, 8.75) and (8.75, 1.25), have this length.
    const float chord = std::sqrt(1.25f * 1.25f + 8.75f * 8.75f);  // 8.8388348
    // An inner step faces the next step, here along (8.75, 0, 1.25), and not along the curve's
    // tangent, which would be the diagonal. The first and last steps take the headings of their
    // nodes.
    const float fx = 8.75f / chord, fz = 1.25f / chord;
    struct Expected {
        Vec3 position, forward, up, right;
        float distance;
    } expected[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 0.0f},
        {{1.25f, 0, 8.75f}, {fx, 0, fz}, {0, 1, 0}, {fz, 0, -fx}, chord},
        {{10, 0, 10}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 2 * chord},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const zeSplineStep& s = *a->GetStep(i);
        ExpectNear(s.position, expected[i].position, 1e-4f);
        ExpectNear(s.forward, expected[i].forward);
        ExpectNear(s.up, expected[i].up);
        ExpectNear(s.right, expected[i].right);
        EXPECT_NEAR(s.distance, expected[i].distance, 1e-4f);
        ExpectFrameMatrix(s, 1e-4f);
    }
    // The next segment's distances start again at 0, at the shared node position.
    const zeSplineStep& next = *spline->GetNode(1)->GetStep(0);
    // The Bezier build measures distance within a segment. The spline's length is therefore the
    // sum of the segment lengths and can't be read from the last step.
    EXPECT_EQ(next.distance, 0.0f);
    ExpectNear(next.position, {10, 0, 10}, 1e-4f);
    EXPECT_NEAR(spline->GetLength(), a->GetSegmentLength() + spline->GetNode(1)->GetSegmentLength(), 1e-4f);
}

// Roll pi/2 on the end node of a straight segment: N's up is +x. Without easing the carried up
// turns by twist / n per step; with both easing flags it follows the half-cosine.
TEST_F(SamplingTest, RollCorrectionSpreadsTheTwistAndEases) {
    struct Case {
        const wchar_t* name;
        float easeOut, easeIn;
    } cases[] = {{L"Linear", 0, 0}, {L"Eased", 1, 1}, {L"EaseOut", 1, 0}, {L"EaseIn", 0, 1}};
    const int n = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        // Easing out is read from the node that starts the segment and easing in from the node
        // that ends it, so the two flags sit on different nodes.
        zeISpline* spline = MakeSpline(c.name, {{{0, 0, 0}, {0, 0, 0}, n, 10, 10, c.easeOut, 0},
                                                {{0, 0, 30}, {0, 0, kHalfPi}, n, 10, 10, 0, c.easeIn}});
        zeISplineNode* a = spline->GetNode(0);
        // The last step takes the end node's own up vector and is not part of the spread, which is
        // why the loop below stops at n - 2.
        ExpectNear(a->GetStep(n - 1)->up, {1, 0, 0});
        for (int i = 0; i <= n - 2; ++i) {
            // The fraction divides by n, not n - 1, so it stays short of 1. At step 9 the linear
            // turn is 9 / 11 of 90 degrees, about 73.6, and the last step makes up the rest.
            const float x = static_cast<float>(i) / n;
            // At step 5 the linear angle is about 40.9 degrees. Both flags give about 38.6, easing
            // out alone about 22.0 and easing in alone about 58.9.
            float angle = i * (kHalfPi / n);
            if (c.easeOut && c.easeIn)
                angle = (1 - (std::cos(kPi * x) + 1) / 2) * kHalfPi;
            else if (c.easeOut)
                angle = (1 - std::cos(kHalfPi * x)) * kHalfPi;
            else if (c.easeIn)
                angle = std::sin(kHalfPi * x) * kHalfPi;
            const zeSplineStep& s = *a->GetStep(i);
            // Turned from +y toward the node's up (+x) about the forward axis.
            ExpectNear(s.up, {std::sin(angle), std::cos(angle), 0}, 1e-4f);
            ExpectNear(s.forward, {0, 0, 1});
            ExpectFrameMatrix(s, 1e-4f);
        }
    }
}

TEST_F(SamplingTest, ScaleStretchesAboutTheCentreOnlyWhenNotOne) {
    zeISpline* spline = Straight();
    zeISplineNode* a = spline->GetNode(0);
    const Vec3 centre{0, 0, 10};
    a->SetScale(1, 1, 1);
    // SetScale just stores the factors. The steps change when the segment is sampled again, so
    // each change of scale here is followed by a call to sample.
    a->SampleSplineSegment(spline->GetNode(1), &centre);
    ExpectNear(a->GetStep(10)->position, {0, 0, 30}, 1e-4f);
    a->SetScale(1, 1, 2);
    a->SampleSplineSegment(spline->GetNode(1), &centre);
    // A point is moved to centre + (point - centre) * scale. With centre 10 and scale 2, z = 0
    // goes to -10 and z = 30 to 50, so the length doubles to 60.
    ExpectNear(a->GetStep(0)->position, {0, 0, -10}, 1e-4f);
    ExpectNear(a->GetStep(10)->position, {0, 0, 50}, 1e-4f);
    EXPECT_NEAR(a->GetSegmentLength(), 60.0f, 1e-3f);
}

// Two steps are the smallest count with both ends. There is no inner step to orient, and the
// length is the single chord between the nodes.
TEST_F(SamplingTest, TwoStepsGiveOnlyTheEndFrames) {
    zeISpline* spline = MakeSpline(L"Two", {{{0, 0, 0}, {0, 0, 0}, 2}, {{0, 0, 30}, {0, 0, 0}, 2}});
    zeISplineNode* a = spline->GetNode(0);
    ExpectNear(a->GetStep(0)->position, {0, 0, 0});
    ExpectNear(a->GetStep(1)->position, {0, 0, 30});
    ExpectNear(a->GetStep(0)->up, {0, 1, 0});
    EXPECT_NEAR(a->GetSegmentLength(), 30.0f, 1e-4f);
}

TEST_F(SamplingTest, StepLookupsByDistanceAndFraction) {
    zeISpline* spline = Straight();
    zeISplineNode* a = spline->GetNode(0);
    zeSplineStep out;
    // Steps are 3 apart, so a distance of 9 falls exactly on step 3.
    a->GetStepAtDistance(&out, 9.0f);
    ExpectNear(out.position, a->GetStep(3)->position);
    // 10.5 is halfway between step 3 at 9 and step 4 at 12, so the position is interpolated
    // between them.
    a->GetStepAtDistance(&out, 10.5f);
    ExpectNear(out.position, {0, 0, 10.5f}, 1e-4f);
    EXPECT_EQ(out.distance, 10.5f);
    // A distance beyond the segment's 30 units is clamped to the last step.
    a->GetStepAtDistance(&out, 40.0f);
    EXPECT_EQ(out.distance, a->GetStep(10)->distance);
    EXPECT_EQ(out.position, a->GetStep(10)->position);

    // Beyond the end: a point of the extended curve with the last step's frame.
    a->GetStepAtFraction(&out, spline->GetNode(1), 1.5f);
    Vec3 expected;
    // On this evenly spaced line the curve at 1.5 lies at z = 45. Only the position is extended;
    // frame and distance stay those of the last step.
    BezierPoint(expected, {0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}, 1.5f);
    EXPECT_EQ(out.position, expected);
    EXPECT_EQ(out.up, a->GetStep(10)->up);
    EXPECT_EQ(out.distance, a->GetStep(10)->distance);

    spline->GetStepAtFraction(&out, 0.0f);
    ExpectNear(out.position, {0, 0, 0});
    spline->GetStepAtFraction(&out, 1.0f);
    ExpectNear(out.position, {0, 0, 30}, 1e-4f);
    // Past its whole length the spline gives a zeroed step, where a single node gives its last
    // one. A caller must not take the zero vectors for a usable frame.
    spline->GetStepAtFraction(&out, 1.01f);
    EXPECT_EQ(out.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(out.forward, (Vec3{0, 0, 0}));
    dynamic_cast<Spline::zeSpline*>(spline)->GetStepAtDistance(&out, 31.0f);
    EXPECT_EQ(out.up, (Vec3{0, 0, 0}));
}

TEST_F(SamplingTest, StepCountGrowsByDoublingAndBeyond) {
    zeISpline* spline = Straight(4);
    auto* a = dynamic_cast<Spline::zeSplineNode*>(spline->GetNode(0));
    ASSERT_NE(a, nullptr);
    // Remembered to show later whether the step array was kept or replaced.
    const Vec3 kept = a->GetStep(3)->position;
    a->SetStepCount(3);
    EXPECT_EQ(a->GetStep(2)->position, a->GetStep(2)->position);
    EXPECT_EQ(a->GetStepCapacity(), 4);
    // Lowering the count left the array of four in place, so raising it again within the capacity
    // brings back the old step 3.
    a->SetStepCount(4);
    EXPECT_EQ(a->GetStep(3)->position, kept);
    // Six exceeds the capacity of 4, which doubles to 8. The new array starts zeroed and the old
    // steps are not copied, so the segment has to be sampled again after growing.
    a->SetStepCount(6);
    EXPECT_EQ(a->GetStepCapacity(), 8);
    EXPECT_EQ(a->GetStep(3)->position, (Vec3{0, 0, 0}));
    // More than double the capacity gets the full count instead of overrunning the array.
    a->SetStepCount(40);
    EXPECT_EQ(a->GetStepCapacity(), 40);
    EXPECT_NE(a->GetStep(39), nullptr);
    EXPECT_EQ(a->GetStep(40), nullptr);
    // Sampling fills the steps that growing cleared. Index 39 is then the last step and lies on
    // the end node.
    a->SampleSplineSegment(spline->GetNode(1), nullptr);
    ExpectNear(a->GetStep(39)->position, {0, 0, 30}, 1e-4f);
}

TEST_F(SamplingTest, SplineCountsStepsAndFindsThemByGlobalIndex) {
    zeISpline* spline =
        MakeSpline(L"Three", {{{0, 0, 0}, {0, 0, 0}, 100}, {{0, 0, 30}, {0, 0, 0}, 100}, {{0, 0, 60}, {0, 0, 0}, 100}});
    // The last node starts no segment, so its 100 steps don't count: two segments of 100 make 200.
    EXPECT_EQ(spline->GetStepCount(), 200);
    // A global index runs through the segments in order: 150 less the 100 steps of node 0 is step
    // 50 of node 1.
    EXPECT_EQ(spline->GetStep(150), spline->GetNode(1)->GetStep(50));
    // An index past the end is clamped to the last step of the last segment.
    EXPECT_EQ(spline->GetStep(999), spline->GetNode(1)->GetStep(99));
    zeSplineStep marker;
    marker.distance = -1.0f;
    // SetStep splits the index the same way, so 120 lands on step 20 of node 1.
    spline->SetStep(120, marker);
    EXPECT_EQ(spline->GetNode(1)->GetStep(20)->distance, -1.0f);

    // The count is recounted by the next CreateNode only.
    spline->DeleteNode(spline->GetNode(2), 0);
    EXPECT_EQ(spline->GetNodeCount(), 2);
    EXPECT_EQ(spline->GetStepCount(), 200);
}

TEST_F(SamplingTest, OneNodeBuildsNothingAndKeepsItsBox) {
    zeISpline* spline = MakeSpline(L"One", {{{5, 5, 5}}});
    EXPECT_EQ(spline->GetLength(), 0.0f);
    // The box still has its starting value. A build that had taken in the single node would have
    // put the minimum at (5, 5, 5).
    EXPECT_EQ(spline->GetBoundingBox()->min, (Vec3{-10, -10, -10}));
    EXPECT_EQ(spline->GetStep(0), nullptr);
    zeISpline* two = MakeSpline(L"Two", {{{5, 6, 7}}, {{5, 6, 37}}});
    EXPECT_EQ(two->GetBoundingBox()->min, (Vec3{5, 6, 7}));
    EXPECT_EQ(two->GetBoundingBox()->max, (Vec3{5, 6, 7}));
}

TEST_F(SamplingTest, NodeIndexAtFraction) {
    // Segments of lengths 30 and 10.
    zeISpline* spline = MakeSpline(L"Mixed", {{{0, 0, 0}},
                                              {{0, 0, 30}, {0, 0, 0}, 11, 3.333333f, 3.333333f},
                                              {{0, 0, 40}, {0, 0, 0}, 11, 3.333333f, 3.333333f}});
    EXPECT_NEAR(spline->GetNode(1)->GetSegmentLength(), 10.0f, 1e-3f);
    // Fractions are of the total length, 40. 0.5 is 20 units, inside the first segment's 30, and
    // 0.8 is 32 units, inside the second. Past the end the index is that of the last node.
    EXPECT_EQ(spline->GetNodeIndexAtFraction(0.5f), 0);
    EXPECT_EQ(spline->GetNodeIndexAtFraction(0.8f), 1);
    EXPECT_EQ(spline->GetNodeIndexAtFraction(1.5f), 2);
}

TEST_F(SamplingTest, MovingANodeResamplesOnlyItsNeighboursAndMatchesAFullBuild) {
    std::vector<NodeSetup> nodes;
    // The nodes zigzag in x and have growing yaw and roll, so position, heading and twist all
    // affect the samples being compared.
    for (int i = 0; i < 6; ++i)
        nodes.push_back({{static_cast<float>(i % 2) * 5.0f, 0, 30.0f * i}, {0.2f * i, 0, 0.1f * i}, 20});
    zeISpline* edited = MakeSpline(L"Edited", nodes);
    nodes[3].position = {-7, 2, 95};
    // Made from the same list with the move already in it. It needs its own name, because creating
    // "Edited" again would return the spline under test.
    zeISpline* reference = MakeSpline(L"Reference", nodes);

    // Marks in segments that the move must not touch.
    zeSplineStep marker;
    // Sampling can't produce a negative distance, so the mark survives only where a segment was
    // not sampled again. Step 4 of 20 is not a segment's last step.
    marker.distance = -5.0f;
    edited->GetNode(0)->SetStep(4, marker);
    edited->GetNode(4)->SetStep(4, marker);
    edited->GetNode(3)->SetPosition(-7, 2, 95);
    // Node 3 ends the segment of node 2 and starts its own, so those two are sampled again. The
    // call returns 1 on success and 0 for an index past the last node, as checked at the end.
    ASSERT_EQ(edited->RebuildAroundNode(3), 1);
    EXPECT_EQ(edited->GetNode(0)->GetStep(4)->distance, -5.0f);
    EXPECT_EQ(edited->GetNode(4)->GetStep(4)->distance, -5.0f);
    for (int node : {2, 3}) {
        for (int i = 0; i < 20; ++i) {
            const zeSplineStep& e = *edited->GetNode(node)->GetStep(i);
            const zeSplineStep& r = *reference->GetNode(node)->GetStep(i);
            // Compared exactly, not within a tolerance: a partial rebuild must give the same bits
            // as a full build from the same node data.
            EXPECT_EQ(e.position, r.position);
            EXPECT_EQ(e.up, r.up);
            EXPECT_EQ(e.distance, r.distance);
            EXPECT_EQ(e.matrix, r.matrix);
        }
    }
    EXPECT_EQ(edited->GetLength(), reference->GetLength());
    EXPECT_EQ(edited->RebuildAroundNode(6), 0);
}

TEST_F(SamplingTest, CatmullRomRunsDistancesOnAndRebuildsTheSame) {
    // Left unbuilt, so the Catmull-Rom build is the first to fill the steps.
    zeISpline* spline = MakeSpline(L"CR", {{{0, 0, 0}}, {{0, 0, 10}}, {{0, 0, 20}}, {{0, 0, 30}}}, false);
    spline->BuildCatmullRom();
    EXPECT_NEAR(spline->GetLength(), 30.0f, 1e-3f);
    EXPECT_EQ(spline->GetNode(0)->GetStep(0)->distance, 0.0f);
    // Distances run on through the whole spline here, so node 1 starts at 10 and not at 0 as after
    // a Bezier build.
    EXPECT_NEAR(spline->GetNode(1)->GetStep(0)->distance, 10.0f, 1e-3f);
    // Step 5 of 11 is the middle of the segment from 10 to 20.
    ExpectNear(spline->GetNode(1)->GetStep(5)->position, {0, 0, 15}, 1e-3f);
    ExpectNear(spline->GetNode(1)->GetStep(5)->forward, {0, 0, 1});
    ExpectNear(spline->GetNode(0)->GetStep(0)->forward, {0, 0, 1});
    const float first = spline->GetNode(2)->GetStep(10)->distance;
    // The running distance must start from 0 again. If a build carried on from the last one, the
    // length would come to 60.
    spline->BuildCatmullRom();
    EXPECT_EQ(spline->GetNode(2)->GetStep(10)->distance, first);
    EXPECT_NEAR(spline->GetLength(), 30.0f, 1e-3f);
}

// Every Catmull-Rom segment starts where the one before it ended: its first step has the frame
// and distance of the previous node's last step, the first segment starts at 0 with a level
// frame, and the spline's length is the distance reached at the end.
TEST_F(SamplingTest, CatmullRomSegmentsStartWhereThePreviousEnded) {
    // One spline layout to build and check. The layouts include nodes with no step or a single
    // step, where a segment has no end on the next node to hand on.
    struct Case {
        const char* name;
        std::vector<NodeSetup> nodes;
        bool bezierFirst;  // sampled as Bezier before, so node 0 holds steps of an earlier build
    };
    const std::vector<Case> cases = {
        {"two nodes", {{{0, 0, 0}}, {{5, 2, 20}}}, false},
        {"curve", {{{0, 0, 0}}, {{10, 0, 10}}, {{10, 3, 25}}, {{-5, 3, 30}}, {{-10, 0, 45}}}, false},
        {"curve after a Bezier build", {{{0, 0, 0}}, {{10, 0, 10}}, {{10, 3, 25}}, {{-5, 3, 30}}}, true},
        {"node without steps in the middle", {{{0, 0, 0}}, {{10, 0, 10}, {}, 0}, {{10, 3, 25}}, {{-5, 3, 30}}}, false},
        {"node with one step in the middle", {{{0, 0, 0}}, {{10, 0, 10}, {}, 1}, {{10, 3, 25}}, {{-5, 3, 30}}}, false},
        {"uneven step counts", {{{0, 0, 0}, {}, 2}, {{10, 0, 10}, {}, 40}, {{10, 3, 25}, {}, 3}, {{0, 0, 40}}}, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number gives each case its own name; a repeated one would return the spline of an
        // earlier case.
        zeISpline* spline = MakeSpline(L"CR " + std::to_wstring(number++), c.nodes, c.bezierFirst);
        spline->BuildCatmullRom();
        const int segments = spline->GetNodeCount() - 1;
        float reached = 0.0f;               // distance at the end of the last segment with steps
        float chords = 0.0f;                // sum of the chords of every segment
        const zeSplineStep* end = nullptr;  // last step of the previous segment
        bool endAtNode = false;             // that step lies on this segment's node
        for (int k = 0; k < segments; ++k) {
            SCOPED_TRACE(k);
            zeISplineNode* node = spline->GetNode(k);
            const int n = node->GetStepCount();
            // A segment without steps has no last step to pass on, so the next one starts with a
            // fresh level frame. Its segment length still carries the distance reached so far,
            // without adding the gap to the next node.
            if (n == 0) {
                // Keeps the running distance for the next segment.
                EXPECT_EQ(node->GetSegmentLength(), reached);
                end = nullptr;
                continue;
            }
            const zeSplineStep& first = *node->GetStep(0);
            EXPECT_EQ(first.position, node->GetPosition());
            EXPECT_EQ(first.distance, reached);
            if (end) {
                // A single step lies on its own node, not on the next one. The following segment
                // then takes over its frame and distance but not its position.
                if (endAtNode) {
                    EXPECT_EQ(first.position, end->position);
                }
                EXPECT_EQ(first.forward, end->forward);
                EXPECT_EQ(first.right, end->right);
                EXPECT_EQ(first.up, end->up);
            } else {
                // Level frame toward the next step (or the next node).
                const Vec3 toward = n > 1 ? node->GetStep(1)->position : spline->GetNode(k + 1)->GetPosition();
                Vec3 expected;
                sys::math::Vec3Normalize(&expected, toward - first.position);
                ExpectNear(first.forward, expected);
                // A right vector without a y part means the frame has no roll, and the check on up
                // then rules out an upside-down frame.
                EXPECT_EQ(first.right.y, 0.0f);
                EXPECT_GT(first.up.y, 0.0f);
                EXPECT_NEAR(sys::math::Vec3Dot(first.up, first.forward), 0.0f, 1e-6f);
            }
            ExpectFrameMatrix(first, 1e-4f);
            // Adds the gaps between steps of the same segment. With one step the loop does
            // nothing, so the stretch from that node to the next is missing from the length as
            // well.
            for (int i = 1; i < n; ++i)
                chords += sys::math::Vec3Length(node->GetStep(i)->position - node->GetStep(i - 1)->position);
            EXPECT_NEAR(node->GetStep(n - 1)->distance, chords, 1e-3f);
            // Taken from the stored step and not from the sum above, which may differ in rounding,
            // because the next segment's start is compared exactly.
            reached = node->GetStep(n - 1)->distance;
            end = node->GetStep(n - 1);
            endAtNode = n > 1;
        }
        EXPECT_NEAR(spline->GetLength(), chords, 1e-3f);

        // A second build gives the same steps and length.
        std::vector<zeSplineStep> before;
        // Steps are copied by value, since the second build writes over the ones the spline holds.
        for (int i = 0; i < spline->GetStepCount(); ++i) before.push_back(*spline->GetStep(i));
        const float length = spline->GetLength();
        spline->BuildCatmullRom();
        EXPECT_EQ(spline->GetLength(), length);
        for (int i = 0; i < spline->GetStepCount(); ++i) {
            const zeSplineStep& s = *spline->GetStep(i);
            EXPECT_EQ(s.position, before[static_cast<size_t>(i)].position);
            EXPECT_EQ(s.forward, before[static_cast<size_t>(i)].forward);
            EXPECT_EQ(s.up, before[static_cast<size_t>(i)].up);
            EXPECT_EQ(s.distance, before[static_cast<size_t>(i)].distance);
            EXPECT_EQ(s.matrix, before[static_cast<size_t>(i)].matrix);
        }
    }
}

TEST_F(SamplingTest, NodeWithoutRecordIsRefused) {
    // A node made without its record reports one error and stays unconstructed. It can still be
    // asked for its state and destroyed at the end of the test.
    Spline::zeSplineNode node(nullptr);
    EXPECT_FALSE(node.IsConstructed());
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"SplineNode constructor error"}));
}

}  // namespace
}  // namespace Zelta::testing
