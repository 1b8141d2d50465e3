#pragma once
// A placed point of a spline with an orientation and two handle lengths. It owns the steps of
// the segment that runs from it to the next node of its spline.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Node.h"
#include "engine/core/Process.h"
#include "engine/spline/SplineStep.h"

namespace Zelta::Spline {

class zeISpline;

class zeISplineNode : public zeINode {
public:
    virtual Vec3* GetYawPitchRoll() = 0;
    // Takes effect at the next sampling; the stored frame vectors are not recomputed.
    virtual int SetYawPitchRoll(float yaw, float pitch, float roll) = 0;
    virtual int SetRight(float x, float y, float z) = 0;
    virtual Vec3* GetRight() = 0;
    // The incoming control point (written by the previous node's sampling).
    virtual int SetInHandle(float x, float y, float z) = 0;
    virtual Vec3* GetInHandle() = 0;
    // The outgoing control point (written by this node's sampling).
    virtual int SetOutHandle(float x, float y, float z) = 0;
    virtual Vec3* GetOutHandle() = 0;
    virtual int SetInHandleLength(float length) = 0;
    virtual float GetInHandleLength() = 0;
    virtual int SetOutHandleLength(float length) = 0;
    virtual float GetOutHandleLength() = 0;
    // Null for an index outside the valid steps.
    virtual zeSplineStep* GetStep(std::int32_t index) = 0;
    // 0 (nothing copied) for an index outside the valid steps.
    virtual int SetStep(std::int32_t index, const zeSplineStep& step) = 0;
    // Within the capacity the samples stay; above it they are reset to zero and must be
    // sampled again.
    virtual int SetStepCount(std::int32_t count) = 0;
    virtual std::int32_t GetStepCount() = 0;
    // Samples the segment to `next` as a cubic Bezier curve; a node scale other than (1, 1, 1)
    // stretches the points about `centre`.
    virtual int SampleSplineSegment(zeISplineNode* next, const Vec3* centre) = 0;
    // The curve point at parameter t (not clamped) with the frame of the step at t clamped.
    virtual zeSplineStep* GetStepAtFraction(zeSplineStep* out, zeISplineNode* next, float t) = 0;
    // Catmull-Rom through previous, this, next and after-next; distances continue from the
    // previous node's last step.
    virtual int SampleCatmullRomSegment(zeISplineNode* previous, zeINode* next, zeINode* afterNext) = 0;
    virtual float GetSegmentLength() = 0;
    virtual int SetSegmentLength(float length) = 0;
    // Linear interpolation between the steps around distance d of this segment.
    virtual zeSplineStep* GetStepAtDistance(zeSplineStep* out, float distance) = 0;
    virtual float GetRollEaseOut() = 0;
    virtual float GetRollEaseIn() = 0;
};

// Changes whenever a spline node is made or destroyed anywhere, so a chain's node counts that were
// checked under one value still hold while it stays the same.
std::uint64_t SplineNodeGeneration();
// Changes whenever a spline node is destroyed anywhere: until it does, no spline has lost a node,
// so a spline found with two nodes still has them (and none has gone, so no other spline can
// stand at its address).
std::uint64_t SplineNodeRemovals();
// The splines whose nodes were destroyed after removal count `since`, appended to `splines`, while
// the last few are remembered: false when one is not (too long ago, or a node not made by its
// spline, which names itself to it).
bool SplinesLosingNodesSince(std::uint64_t since, std::vector<const zeISpline*>& splines);

class zeSplineNode : public zeISplineNode, public zeProcess, public zeEventManager {
public:
    // From a zeDescSplineNode; without one the node reports it and is not built.
    explicit zeSplineNode(const zeIParameters* descriptor);
    ~zeSplineNode() override;

    // zeINode
    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int) override { return 1; }
    zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &m_BoundingBox; }
    Vec3 GetPosition() override { return m_Position; }
    int SetPosition(float x, float y, float z) override;
    Vec3* GetDirection() override { return &m_Forward; }
    int SetDirection(float x, float y, float z) override;
    Vec3* GetUp() override { return &m_Up; }
    int SetUp(float x, float y, float z) override;
    Vec3* GetScale() override { return &m_Scale; }
    int SetScale(float x, float y, float z) override;
    int GetVisible() override { return m_Visible; }
    int SetVisible(int visible) override;
    int GetEnabled() override { return m_Enabled; }
    int SetEnabled(int enabled) override;
    Vec3 GetLocalPosition() override { return {0, 0, 0}; }
    int SetLocalPosition(float, float, float) override { return 1; }

    // zeISplineNode
    Vec3* GetYawPitchRoll() override { return &m_YawPitchRoll; }
    int SetYawPitchRoll(float yaw, float pitch, float roll) override;
    int SetRight(float x, float y, float z) override;
    Vec3* GetRight() override { return &m_Right; }
    int SetInHandle(float x, float y, float z) override;
    Vec3* GetInHandle() override { return &m_InHandle; }
    int SetOutHandle(float x, float y, float z) override;
    Vec3* GetOutHandle() override { return &m_OutHandle; }
    int SetInHandleLength(float length) override;
    float GetInHandleLength() override { return m_InHandleLength; }
    int SetOutHandleLength(float length) override;
    float GetOutHandleLength() override { return m_OutHandleLength; }
    zeSplineStep* GetStep(std::int32_t index) override;
    int SetStep(std::int32_t index, const zeSplineStep& step) override;
    int SetStepCount(std::int32_t count) override;
    std::int32_t GetStepCount() override { return m_StepCount; }
    int SampleSplineSegment(zeISplineNode* next, const Vec3* centre) override;
    zeSplineStep* GetStepAtFraction(zeSplineStep* out, zeISplineNode* next, float t) override;
    int SampleCatmullRomSegment(zeISplineNode* previous, zeINode* next, zeINode* afterNext) override;
    float GetSegmentLength() override { return m_SegmentLength; }
    int SetSegmentLength(float length) override;
    zeSplineStep* GetStepAtDistance(zeSplineStep* out, float distance) override;
    float GetRollEaseOut() override { return m_RollEaseOut; }
    float GetRollEaseIn() override { return m_RollEaseIn; }

    int RegisterEvents(zeIEventManager*) override { return 1; }
    std::int32_t GetStepCapacity() const { return static_cast<std::int32_t>(m_Steps.size()); }
    // The spline that made the node, told as it is made.
    void SetSpline(const zeISpline* spline) { m_Spline = spline; }

private:
    const zeISpline* m_Spline = nullptr;
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Forward{0, 0, 1};
    Vec3 m_Up{0, 1, 0};
    Vec3 m_Right{1, 0, 0};
    Vec3 m_YawPitchRoll{0, 0, 0};
    std::int32_t m_StepCount = 0;
    Vec3 m_OutHandle{0, 0, 0};
    float m_OutHandleLength = 0.0f;
    Vec3 m_InHandle{0, 0, 0};
    float m_InHandleLength = 0.0f;
    int m_Visible = 1;
    BoundingBox m_BoundingBox{{-10, -10, -10}, {10, 10, 10}};
    Vec3 m_Scale{1, 1, 1};
    int m_Enabled = 0;
    std::vector<zeSplineStep> m_Steps;  // the capacity; the first m_StepCount are valid
    float m_SegmentLength = 0.0f;
    float m_RollEaseOut = 0.0f;
    float m_RollEaseIn = 0.0f;
    std::uint8_t m_LevelFrames = 0;
};

}  // namespace Zelta::Spline
