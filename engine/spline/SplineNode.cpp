/*
 * Turns a node's placement and its neighbours' positions into steps, each with a position, a frame
 * and a distance, for the stretch up to the next node. Two samplers fill the same steps and
 * segment length: the Bezier one starts each segment at distance 0, while the Catmull-Rom one
 * continues from the previous node, so there nodes must be sampled in spline order. The lookups by
 * fraction and distance read what was last sampled. Shared counters and a small ring record nodes
 * made and destroyed, so that callers can tell when what they remember of a chain is out of date.
 */
#include "engine/spline/SplineNode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/spline/DescSplineNode.h"

namespace Zelta::Spline {

namespace sm = sys::math;

namespace {

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

inline Vec3 Normalized(const Vec3& v) {
    Vec3 out;
    sm::Vec3Normalize(&out, v);
    return out;
}

inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    Vec3 out;
    sm::Vec3Cross(&out, a, b);
    return out;
}

inline Vec3 TurnDirection(const Vec3& v, const Mat4& m) {
    Vec3 out;
    sm::Vec3TransformNormal(&out, v, m);
    return out;
}

// Forward and up of an orientation (yaw, pitch, roll), the roll turning the other way.
void OrientationVectors(const Vec3& ypr, Vec3& forward, Vec3& up) {
    Mat4 rotation;
    sm::MatrixRotationYawPitchRoll(&rotation, ypr.x, ypr.y, -ypr.z);
    forward = TurnDirection({0, 0, 1}, rotation);
    up = TurnDirection({0, 1, 0}, rotation);
}

// f is not clamped: below 0 or above 1 the result lies on the line beyond a or b.
Vec3 Lerp(const Vec3& a, const Vec3& b, float f) {
    return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
}

std::uint64_t g_NodeGeneration = 0;
std::uint64_t g_NodeRemovals = 0;
// The splines of the last destroyed nodes, by removal count; null where a node's spline is unknown.
constexpr std::size_t kLostNodesKept = 32;
// A ring: removal number r sits in slot r % 32, so removal 37 replaces removal 5. The pointers
// serve as identities only and are not dereferenced here, since a spline may be gone by the time
// its entry is read.
std::array<const zeISpline*, kLostNodesKept> g_LostNodes{};

}  // namespace

std::uint64_t SplineNodeGeneration() { return g_NodeGeneration; }
std::uint64_t SplineNodeRemovals() { return g_NodeRemovals; }

bool SplinesLosingNodesSince(std::uint64_t since, std::vector<const zeISpline*>& splines) {
    // Exactly 32 removals back can still be answered: with since 5 and a count of 37, removals 6
    // to 37 fill each slot once. With since 4, removal 5 would be needed, and 37 has overwritten
    // it. A since above the current count is refused as well.
    if (since > g_NodeRemovals || g_NodeRemovals - since > kLostNodesKept) return false;
    for (std::uint64_t removal = since + 1; removal <= g_NodeRemovals; ++removal) {
        const zeISpline* spline = g_LostNodes[removal % kLostNodesKept];
        // On this failure the splines appended so far stay in the list, so the caller must not
        // take it as complete. On success a spline that lost several nodes appears once for each.
        if (!spline) return false;
        splines.push_back(spline);
    }
    return true;
}

zeSplineNode::zeSplineNode(const zeIParameters* descriptor) {
    // Counted before the descriptor is checked, so a node whose construction fails changes the
    // generation too.
    ++g_NodeGeneration;
    const auto* record = dynamic_cast<const zeDescSplineNode*>(descriptor);
    if (!record) {
        ShowEngineError(L"SplineNode constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Position = record->m_Position;
    m_YawPitchRoll = record->m_YawPitchRoll;
    // A negative count becomes 0, which keeps the later conversion to size_t from turning it into
    // a huge size.
    m_StepCount = std::max(record->m_StepCount, 0);
    m_InHandleLength = record->m_InHandleLength;
    m_OutHandleLength = record->m_OutHandleLength;
    m_RollEaseOut = record->m_RollEaseOut;
    m_RollEaseIn = record->m_RollEaseIn;
    m_LevelFrames = record->m_LevelFrames;
    AnglesToDirection(m_YawPitchRoll, m_Forward, m_Up);
    m_Right = Normalized(Cross(m_Up, m_Forward));
    m_Steps.resize(static_cast<size_t>(m_StepCount));
}

zeSplineNode::~zeSplineNode() {
    ++g_NodeGeneration;
    ++g_NodeRemovals;
    // The count is raised first, so removal numbers start at 1 and the slot matches the one
    // SplinesLosingNodesSince reads. A node that was never told its spline stores null, which
    // makes each query reaching back over this removal fail instead of leaving a spline out.
    g_LostNodes[g_NodeRemovals % kLostNodesKept] = m_Spline;
    Dispatch(ZE_EVENT_SHUTDOWN);
}

int zeSplineNode::SetPosition(float x, float y, float z) {
    // The setters only store: steps already sampled keep their old values until a sampler runs
    // again.
    m_Position = {x, y, z};
    return 1;
}
int zeSplineNode::SetDirection(float x, float y, float z) {
    // The Bezier sampler takes its frames from the yaw, pitch and roll, so this vector does not
    // bend the curve.
    m_Forward = {x, y, z};
    return 1;
}
int zeSplineNode::SetUp(float x, float y, float z) {
    m_Up = {x, y, z};
    return 1;
}
int zeSplineNode::SetScale(float x, float y, float z) {
    m_Scale = {x, y, z};
    return 1;
}
int zeSplineNode::SetVisible(int visible) {
    m_Visible = visible;
    return 1;
}
int zeSplineNode::SetEnabled(int enabled) {
    m_Enabled = enabled;
    return 1;
}
int zeSplineNode::SetYawPitchRoll(float yaw, float pitch, float roll) {
    m_YawPitchRoll = {yaw, pitch, roll};
    return 1;
}
int zeSplineNode::SetRight(float x, float y, float z) {
    m_Right = {x, y, z};
    return 1;
}
int zeSplineNode::SetInHandle(float x, float y, float z) {
    m_InHandle = {x, y, z};
    return 1;
}
int zeSplineNode::SetOutHandle(float x, float y, float z) {
    m_OutHandle = {x, y, z};
    return 1;
}
int zeSplineNode::SetInHandleLength(float length) {
    m_InHandleLength = length;
    return 1;
}
int zeSplineNode::SetOutHandleLength(float length) {
    m_OutHandleLength = length;
    return 1;
}
int zeSplineNode::SetSegmentLength(float length) {
    m_SegmentLength = length;
    return 1;
}

zeSplineStep* zeSplineNode::GetStep(std::int32_t index) {
    // Checked against the valid count, not the capacity, so steps left over from a larger count
    // stay out of reach.
    if (index < 0 || index >= m_StepCount) return nullptr;
    return &m_Steps[static_cast<size_t>(index)];
}

int zeSplineNode::SetStep(std::int32_t index, const zeSplineStep& step) {
    if (index < 0 || index >= m_StepCount) return 0;
    m_Steps[static_cast<size_t>(index)] = step;
    return 1;
}

int zeSplineNode::SetStepCount(std::int32_t count) {
    if (count < 0) return 0;
    const size_t capacity = m_Steps.size();
    // With a capacity of 8, a count of 10 allocates 16 and a count of 20 allocates 20. Growing may
    // move the storage, so pointers obtained from GetStep must not be kept across this call.
    if (static_cast<size_t>(count) > capacity) {
        // Doubling keeps repeated growth cheap; a count beyond double gets exactly what it asks.
        const size_t grown = std::max(capacity * 2, static_cast<size_t>(count));
        m_Steps.assign(grown, zeSplineStep());
    }
    m_StepCount = count;
    return 1;
}

int zeSplineNode::SampleSplineSegment(zeISplineNode* next, const Vec3* centre) {
    if (!next) return 0;
    const int n = m_StepCount;

    Vec3 dirA, upA;
    OrientationVectors(m_YawPitchRoll, dirA, upA);
    // Both handles are written before the step count is looked at, so even a node without steps
    // leaves control points that GetStepAtFraction and the neighbour can read.
    m_OutHandle = m_Position + m_OutHandleLength * dirA;

    const Vec3 nextPosition = next->GetPosition();
    Vec3 dirN, upN;
    OrientationVectors(*next->GetYawPitchRoll(), dirN, upN);
    // The incoming handle lies behind the next node along its own forward, so the curve arrives in
    // the direction that node faces.
    const Vec3 inHandle = nextPosition - next->GetInHandleLength() * dirN;
    next->SetInHandle(inHandle.x, inHandle.y, inHandle.z);

    m_SegmentLength = 0.0f;
    if (n < 1) return 1;
    zeSplineStep* steps = m_Steps.data();
    if (n == 1) {
        // Nothing to interpolate: the one step is the node itself.
        steps[0].position = m_Position;
        steps[0].distance = 0.0f;
        steps[0].forward = Normalized(dirA);
        steps[0].up = Normalized(upA);
        steps[0].right = Cross(steps[0].up, steps[0].forward);
        steps[0].ComputeMatrix();
        return 1;
    }

    // Scaling moves the sampled points only. With a centre x of 10 and a scale of 2, a point at 13
    // goes to 16; a null centre means the origin.
    const bool scaled = m_Scale.x != 1.0f || m_Scale.y != 1.0f || m_Scale.z != 1.0f;
    const Vec3 c = centre ? *centre : Vec3{0, 0, 0};
    // n is at least 2 here, so the division is defined and t runs from exactly 0 to exactly 1,
    // which puts the end steps on the two nodes when no scale applies.
    const float last = static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) {
        Vec3 p;
        BezierPoint(p, m_Position, m_OutHandle, inHandle, nextPosition, static_cast<float>(i) / last);
        if (scaled) p = {(p.x - c.x) * m_Scale.x + c.x, (p.y - c.y) * m_Scale.y + c.y, (p.z - c.z) * m_Scale.z + c.z};
        // The length is the sum of straight chords between points after scaling, so it depends on
        // the step count and comes out slightly short on a bend.
        if (i > 0) m_SegmentLength += sm::Vec3Length(p - steps[i - 1].position);
        steps[i].position = p;
        steps[i].distance = m_SegmentLength;
    }

    Mat4 quarterTurn;
    sm::MatrixRotationAxis(&quarterTurn, {0, 1, 0}, kQuarterTurn);
    Vec3 carriedUp;  // the previous step's up, kept out of memory in this serial chain
    // Positions must all be known by now, because a middle step looks towards the step after it.
    // The first and last steps take the frames of the two nodes instead.
    for (int i = 0; i < n; ++i) {
        zeSplineStep& s = steps[i];
        if (i == 0) {
            s.forward = Normalized(dirA);
            s.up = Normalized(upA);
            s.right = Cross(s.up, s.forward);
        } else if (i == n - 1) {
            s.forward = Normalized(dirN);
            s.up = Normalized(upN);
            s.right = Cross(s.up, s.forward);
        } else {
            s.forward = Normalized(steps[i + 1].position - s.position);
            if (m_LevelFrames) {
                // The forward is flattened and turned a quarter about the vertical, so right stays
                // horizontal and the step cannot bank: forward (0, 0, 1) gives right (1, 0, 0).
                s.right = TurnDirection(Normalized({s.forward.x, 0.0f, s.forward.z}), quarterTurn);
                s.up = Cross(s.forward, s.right);
            } else {
                // Carried from the previous step without turning about the curve.
                s.right = Normalized(Cross(carriedUp, s.forward));
                s.up = Normalized(Cross(s.forward, s.right));
            }
        }
        carriedUp = s.up;
    }
    // The roll pass below recomputes the matrices of every other step.
    steps[n - 1].ComputeMatrix();

    // Spread the roll difference between the carried frame and the next node over the steps.
    Mat4 nodeView;
    // In this view the next node's up is the y axis, so x and y of the transformed vector show how
    // far the second-last step's up is rolled away from it.
    sm::MatrixLookAtLH(&nodeView, {0, 0, 0}, dirN, upN);
    const Vec3 r = TurnDirection(steps[n - 2].up, nodeView);
    float a = std::atan2(r.y, r.x);
    if (a < 0.0f) a += kTwoPi;
    // An up that already agrees points at 90 degrees, so subtracting that leaves 0. The wrap then
    // picks the shorter way round: an angle of 315 degrees becomes 225, then -135, and the twist
    // is 135.
    a -= 1.5707963705062866f;
    if (a < -kPi)
        a += kTwoPi;
    else if (a > kPi)
        a -= kTwoPi;
    const float twist = -a;
    // Without easing, step i turns by i/n of the twist: with 5 steps and a twist of 90 degrees,
    // steps 0 to 3 turn by 0, 18, 36 and 54. The last step is left out because it already has the
    // next node's frame.
    const float increment = twist / static_cast<float>(n);
    // The ease values act as switches: the cast drops the fraction, so 0.9 counts as off and 1.0
    // as on.
    const bool easeOut = static_cast<int>(m_RollEaseOut) >= 1;
    const bool easeIn = static_cast<int>(next->GetRollEaseIn()) >= 1;
    float accumulated = 0.0f;
    for (int i = 0; i <= n - 2; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(n);
        float angle = accumulated;
        if (easeOut || easeIn) {
            float w;
            // Halfway along (x = 0.5) easing out alone gives 0.29 of the twist, easing in alone
            // 0.71 and both 0.5. Each form gives 0 at x = 0, so the first step keeps the node's
            // own frame.
            if (easeOut && easeIn)
                w = 1.0f - (std::cos(kPi * x) + 1.0f) / 2.0f;
            else if (easeOut)
                w = 1.0f - std::cos(kQuarterTurn * x);
            else
                w = std::sin(kQuarterTurn * x);
            angle = std::clamp(w, 0.0f, 1.0f) * twist;
        }
        zeSplineStep& s = steps[i];
        Mat4 turn;
        sm::MatrixRotationAxis(&turn, s.forward, angle);
        s.up = TurnDirection(s.up, turn);
        // Turning about forward leaves forward as it was, so only up and right change.
        s.right = Cross(s.up, s.forward);
        accumulated += increment;
    }
    // Apart from the turns so that the processor overlaps the matrices of neighbouring steps.
    for (int i = 0; i <= n - 2; ++i) steps[i].ComputeMatrix();
    return 1;
}

zeSplineStep* zeSplineNode::GetStepAtFraction(zeSplineStep* out, zeISplineNode* next, float t) {
    if (!out) return out;
    if (!next || m_StepCount < 1) {
        *out = zeSplineStep();
        return out;
    }
    Vec3 p;
    // Uses the handles stored by the last SampleSplineSegment towards the same next node, which
    // must have run first.
    BezierPoint(p, m_Position, m_OutHandle, *next->GetInHandle(), next->GetPosition(), t);
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    // Rounds down to the step at or before t: with 11 steps, t = 0.37 gives 3.7 and so step 3.
    // Frame and distance come from that step without interpolation; only the position is exact for
    // t.
    const int k = static_cast<int>(static_cast<float>(m_StepCount - 1) * clamped);
    *out = m_Steps[static_cast<size_t>(k)];
    out->position = p;
    out->ComputeMatrix();
    return out;
}

zeSplineStep* zeSplineNode::GetStepAtDistance(zeSplineStep* out, float distance) {
    if (!out) return out;
    if (m_StepCount < 1) {
        *out = zeSplineStep();
        return out;
    }
    const int n = m_StepCount;
    *out = m_Steps[static_cast<size_t>(n - 1)];
    if (n - 1 <= 0) return out;
    for (int i = 0; i <= n - 2; ++i) {
        const zeSplineStep& a = m_Steps[static_cast<size_t>(i)];
        const zeSplineStep& b = m_Steps[static_cast<size_t>(i + 1)];
        // The first interval ending at or after the distance is taken: with steps at 0, 2 and 5,
        // distance 3 falls in the second with f = 1/3. Intervals of zero length are passed over,
        // as they would divide by zero. Beyond the last step the copy made above is returned;
        // below the first, f is negative and the result extrapolates.
        if (distance <= b.distance && b.distance != a.distance) {
            const float f = (distance - a.distance) / (b.distance - a.distance);
            out->distance = distance;
            // The blended vectors are not normalised again, so between differing frames they are a
            // little shorter than unit length.
            out->forward = Lerp(a.forward, b.forward, f);
            out->position = Lerp(a.position, b.position, f);
            out->right = Lerp(a.right, b.right, f);
            out->up = Lerp(a.up, b.up, f);
            out->ComputeMatrix();
            return out;
        }
    }
    return out;
}

int zeSplineNode::SampleCatmullRomSegment(zeISplineNode* previous, zeINode* next, zeINode* afterNext) {
    if (!previous || !next || !afterNext) return 0;
    const int n = m_StepCount;
    // A segment starts where the previous one ended: its first step takes the frame and the
    // distance of the previous node's last step. The first segment of a spline has itself as
    // previous node; it starts at distance 0 with a level frame instead of taking its own last
    // step of an earlier build, so building twice gives the same steps. A previous node without
    // steps still carries the distance reached in its segment length.
    const bool first = previous == this;
    const std::int32_t previousCount = first ? 0 : previous->GetStepCount();
    const zeSplineStep* start = previousCount > 0 ? previous->GetStep(previousCount - 1) : nullptr;
    // A zero forward marks a step that was never sampled; its frame is unusable, so a level one is
    // built instead.
    const bool startFrame = start && !(start->forward == Vec3{0, 0, 0});
    // Here the segment length is the distance reached since the spline's start, not this segment's
    // own: if the previous node ended at 40 and this stretch is 15 long, it ends as 55.
    m_SegmentLength = first ? 0.0f : start ? start->distance : previous->GetSegmentLength();

    Mat4 quarterTurn;
    sm::MatrixRotationAxis(&quarterTurn, {0, 1, 0}, kQuarterTurn);
    auto levelFrame = [&](zeSplineStep& s, const Vec3& target) {
        s.forward = Normalized(target - s.position);
        s.right = TurnDirection(Normalized({s.forward.x, 0.0f, s.forward.z}), quarterTurn);
        s.up = Cross(s.forward, s.right);
        s.ComputeMatrix(target);
    };
    // Copying the previous end frame, rather than aiming at the target, keeps the frame from
    // jumping where two segments meet.
    auto startStep = [&](zeSplineStep& s, const Vec3& target) {
        if (!startFrame) {
            levelFrame(s, target);
            return;
        }
        s.forward = start->forward;
        s.right = start->right;
        s.up = start->up;
        s.ComputeMatrix();
    };
    // With fewer than two steps no curve is walked, and the segment length passes the previous
    // node's distance on unchanged.
    if (n < 2) {
        if (n == 1) {
            m_Steps[0].position = m_Position;
            m_Steps[0].distance = m_SegmentLength;
            startStep(m_Steps[0], next->GetPosition());
        }
        return 1;
    }

    const Vec3 p0 = previous->GetPosition(), p1 = m_Position, p2 = next->GetPosition(), p3 = afterNext->GetPosition();
    zeSplineStep* steps = m_Steps.data();
    const float last = static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / last;
        const float t2 = t * t, t3 = t2 * t;
        // The weights add up to 2, hence the factor 0.5. At t = 0 only w1 is left and the point is
        // this node, at t = 1 only w2 and it is the next; at t = 0.5 they are -0.125, 1.125, 1.125
        // and -0.125.
        const float w0 = -t3 + 2.0f * t2 - t, w1 = 3.0f * t3 - 5.0f * t2 + 2.0f, w2 = -3.0f * t3 + 4.0f * t2 + t,
                    w3 = t3 - t2;
        const Vec3 p = 0.5f * (w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3);
        if (i > 0) m_SegmentLength += sm::Vec3Length(p - steps[i - 1].position);
        steps[i].position = p;
        steps[i].distance = m_SegmentLength;
    }

    for (int i = 1; i < n - 1; ++i) levelFrame(steps[i], steps[i + 1].position);
    // Must come before the end step is filled: with two steps, the step before the end is this
    // first one, and its frame is copied below.
    startStep(steps[0], steps[1].position);
    zeSplineStep& end = steps[n - 1];
    const zeSplineStep& before = steps[n - 2];
    // The end step has no following point to aim at, so it repeats the frame before it; the next
    // node's first step then picks that frame up.
    end.forward = before.forward;
    end.right = before.right;
    end.up = before.up;
    end.ComputeMatrix();
    return 1;
}

}  // namespace Zelta::Spline
