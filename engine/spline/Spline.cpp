/*
 * Owns a spline's nodes and turns neighbouring pairs into sampled segments. The build methods have
 * the first node of a pair sample the steps towards the second, then set the total length. Lookups
 * by step index, distance or fraction go through the segments in order, taking off each one's
 * steps or length until the rest falls inside one. They read what the last sampling left, so a
 * build has to follow node changes before they are used. NodeAt supplies the nodes to builds and
 * lookups alike.
 */
#include "engine/spline/Spline.h"

#include <memory>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/Zelta.h"
#include "engine/spline/DescSpline.h"
#include "engine/spline/DescSplineNode.h"
#include "engine/spline/SplineNode.h"

namespace Zelta::Spline {

namespace {

bool HasUnitScale(zeISplineNode* node) {
    // Compared exactly: a scale only close to 1 counts as scaled and costs a resample at most.
    const Vec3* s = node->GetScale();
    return s->x == 1.0f && s->y == 1.0f && s->z == 1.0f;
}

}  // namespace

zeSpline::zeSpline(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescSpline*>(descriptor);
    if (!record) {
        ShowEngineError(L"Spline constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Position = record->m_Position;
    m_Orientation = record->m_Orientation;
    m_UpRing.fill({0, 1, 0});
}

zeSpline::~zeSpline() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    for (zeIProcess* node : m_Nodes) delete node;
    m_Nodes.clear();
}

int zeSpline::SetPosition(float x, float y, float z) {
    m_Position = {x, y, z};
    return 1;
}
int zeSpline::SetDirection(float x, float y, float z) {
    m_Direction = {x, y, z};
    return 1;
}
int zeSpline::SetUp(float x, float y, float z) {
    m_Up = {x, y, z};
    return 1;
}
int zeSpline::SetScale(float x, float y, float z) {
    m_Scale = {x, y, z};
    return 1;
}
int zeSpline::SetVisible(int visible) {
    m_Visible = visible;
    return 1;
}
int zeSpline::SetEnabled(int enabled) {
    m_Enabled = enabled;
    return 1;
}
int zeSpline::SetLength(float length) {
    // Lasts until the next build. Fractions are taken of this value: set to 50 on a sampled length
    // of 100, fraction 1 finds the point halfway.
    m_Length = length;
    return 1;
}

zeISplineNode* zeSpline::NodeAt(size_t index) const {
    // The null test has to come before typeid, which throws std::bad_typeid for a null pointer.
    if (index >= m_Nodes.size() || !m_Nodes[index]) return nullptr;
    const zeIProcess* process = m_Nodes[index];
    if (m_NodeCasts.size() < m_Nodes.size()) m_NodeCasts.resize(m_Nodes.size());
    // Entries are checked on each use, so a list that shifts needs no clearing of the cache: if C
    // now sits at index 1 where B was, the addresses differ and the cast is made again.
    NodeCast& cast = m_NodeCasts[index];
    // The same address and dynamic type give the same cast, even for a node made anew there.
    const std::type_info* type = &typeid(*process);
    if (cast.process != process || cast.type != type)
        cast = {process, type, dynamic_cast<zeISplineNode*>(m_Nodes[index])};
    return cast.node;
}

zeISplineNode* zeSpline::GetNode(std::int32_t index) {
    return index < 0 ? nullptr : NodeAt(static_cast<size_t>(index));
}

zeISplineNode* zeSpline::FindNode(const std::wstring& name) {
    return dynamic_cast<zeISplineNode*>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Nodes));
}

zeISplineNode* zeSpline::CreateNode(const std::wstring& name, const Vec3* position, const Vec3* yawPitchRoll,
                                    std::int32_t stepCount, float inHandleLength, float outHandleLength,
                                    float rollEaseOut, float rollEaseIn, std::uint8_t levelFrames, int deferred,
                                    zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescSplineNode>();
    record->m_Name = name;
    if (position) record->m_Position = *position;
    if (yawPitchRoll) record->m_YawPitchRoll = *yawPitchRoll;
    record->m_StepCount = stepCount;
    record->m_InHandleLength = inHandleLength;
    record->m_OutHandleLength = outHandleLength;
    record->m_RollEaseOut = rollEaseOut;
    record->m_RollEaseIn = rollEaseIn;
    record->m_LevelFrames = levelFrames;
    zeIProcess* process = ::Zelta::Zelta::GetInstance()->CreateProcess(L"zeSplineNode", std::move(record), deferred,
                                                                       eventManager, &m_Nodes);
    if (auto* node = dynamic_cast<zeSplineNode*>(process)) node->SetSpline(this);
    // The last node's steps belong to no segment, so three nodes of 10 steps count 20. Nothing is
    // sampled here; the new segment needs a build.
    m_StepCount = 0;
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i)
        if (zeISplineNode* node = NodeAt(i)) m_StepCount += node->GetStepCount();
    return dynamic_cast<zeISplineNode*>(process);
}

int zeSpline::DeleteNode(zeISplineNode* node, int deferred) {
    return ::Zelta::Zelta::GetInstance()->DeleteProcess(dynamic_cast<zeIProcess*>(node), deferred, &m_Nodes);
}

zeSplineStep* zeSpline::GetStep(std::int32_t index) {
    if (m_Nodes.size() < 2 || index < 0) return nullptr;
    const size_t segments = m_Nodes.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        zeISplineNode* node = NodeAt(i);
        // With 10 steps in each segment, index 13 leaves 3 and finds step 3 of the second.
        if (index < node->GetStepCount()) return node->GetStep(index);
        index -= node->GetStepCount();
    }
    zeISplineNode* last = NodeAt(segments - 1);
    return last->GetStep(last->GetStepCount() - 1);
}

// An index past the end is ignored, where GetStep would give the last step; the result is 1 either
// way.
int zeSpline::SetStep(std::int32_t index, const zeSplineStep& step) {
    if (m_Nodes.size() < 2 || index < 0) return 1;
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) {
        zeISplineNode* node = NodeAt(i);
        if (index < node->GetStepCount()) {
            node->SetStep(index, step);
            return 1;
        }
        index -= node->GetStepCount();
    }
    return 1;
}

bool zeSpline::UpdateBoxAndCentre() {
    // The last node is left out, so moving it does not shift the centre. With fewer than two nodes
    // the box keeps its earlier value.
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) {
        const Vec3 p = NodeAt(i)->GetPosition();
        if (i == 0) {
            m_BoundingBox.min = p;
            m_BoundingBox.max = p;
        } else {
            sys::math::Vec3Minimize(&m_BoundingBox.min, m_BoundingBox.min, p);
            sys::math::Vec3Maximize(&m_BoundingBox.max, m_BoundingBox.max, p);
        }
    }
    const Vec3 centre = m_BoundingBox.min + (m_BoundingBox.max - m_BoundingBox.min) * 0.5f;
    const bool moved = !(centre == m_Centre);
    m_Centre = centre;
    return moved;
}

void zeSpline::SumLength() {
    m_Length = 0.0f;
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) m_Length += NodeAt(i)->GetSegmentLength();
}

int zeSpline::Build() {
    // Comes first because scaled segments are sampled about the centre.
    UpdateBoxAndCentre();
    m_Length = 0.0f;
    if (m_Nodes.size() < 2) return 1;
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) {
        zeISplineNode* node = NodeAt(i);
        node->SampleSplineSegment(NodeAt(i + 1), &m_Centre);
        m_Length += node->GetSegmentLength();
    }
    return 1;
}

int zeSpline::RebuildAroundNode(std::int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_Nodes.size()) return 0;
    const bool centreMoved = UpdateBoxAndCentre();
    if (m_Nodes.size() < 2) {
        m_Length = 0.0f;
        return 1;
    }
    const size_t moved = static_cast<size_t>(index);
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) {
        zeISplineNode* node = NodeAt(i);
        // Moving node 3 touches segments 2 and 3; the first or last node has only one segment.
        const bool neighbour = i + 1 == moved || i == moved;
        // Scaled segments stretch about the centre, so they follow it when it moves.
        if (neighbour || (centreMoved && !HasUnitScale(node))) node->SampleSplineSegment(NodeAt(i + 1), &m_Centre);
    }
    SumLength();
    return 1;
}

int zeSpline::BuildCatmullRom() {
    m_Length = 0.0f;
    if (m_Nodes.size() < 2) return 1;
    const size_t n = m_Nodes.size();
    for (size_t i = 1; i < n; ++i) {
        // A segment's curve also needs a node on either side; at the ends of the spline the end
        // node is used twice. For four nodes the sets are 0 0 1 2, 0 1 2 3 and 1 2 3 3.
        const size_t previous = i >= 2 ? i - 2 : 0;
        const size_t afterNext = i + 1 < n ? i + 1 : n - 1;
        NodeAt(i - 1)->SampleCatmullRomSegment(NodeAt(previous), NodeAt(i), NodeAt(afterNext));
    }
    // Catmull-Rom distances run on from segment to segment: the last segment ends at the total.
    m_Length = NodeAt(n - 2)->GetSegmentLength();
    return 1;
}

zeSplineStep* zeSpline::GetStepAtFraction(zeSplineStep* out, float fraction) {
    if (!out) return out;
    // With segments of 10 and 30, fraction 0.5 gives 20: the first takes off 10 and the second is
    // asked for 10 / 30 of its length.
    float b = GetLength() * fraction;
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) {
        zeISplineNode* node = NodeAt(i);
        const float length = node->GetSegmentLength();
        // At a joint the earlier segment answers. A segment without length is asked for its start
        // instead of dividing by zero.
        if (b <= length) return node->GetStepAtFraction(out, NodeAt(i + 1), length > 0.0f ? b / length : 0.0f);
        b -= length;
    }
    *out = zeSplineStep();
    // Reached, for instance, with a fraction above 1 or with fewer than two nodes.
    return out;
}

zeSplineStep* zeSpline::GetStepAtDistance(zeSplineStep* out, float distance) {
    if (!out) return out;
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) {
        zeISplineNode* node = NodeAt(i);
        // The distance handed on counts from this segment's start.
        if (distance <= node->GetSegmentLength()) return node->GetStepAtDistance(out, distance);
        distance -= node->GetSegmentLength();
    }
    *out = zeSplineStep();
    return out;
}

std::int32_t zeSpline::GetNodeIndexAtFraction(float fraction) {
    float r = GetLength() * fraction;
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i) {
        const float length = NodeAt(i)->GetSegmentLength();
        if (r <= length) return static_cast<std::int32_t>(i);
        r -= length;
    }
    // Past the end this is the last node, which starts no segment; without nodes it is -1.
    return static_cast<std::int32_t>(m_Nodes.size()) - 1;
}

}  // namespace Zelta::Spline
