#pragma once
// A named curve made of an ordered list of nodes: segment i runs from node i to node i + 1 and
// its steps are stored in node i.
#include <array>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Node.h"
#include "engine/core/Process.h"
#include "engine/spline/SplineStep.h"

namespace Zelta::Light {
class zeIPoint;
}  // namespace Zelta::Light

namespace Zelta::Particle {
class zeIParticleEmitter;
}  // namespace Zelta::Particle

namespace Zelta::Spline {

using zePointLightList = std::vector<Light::zeIPoint*>;
using zeEmitterList = std::vector<Particle::zeIParticleEmitter*>;

class zeISplineNode;
class zeDistributeEntityDesc;

class zeISpline : public zeINode {
public:
    // Null for an index outside the nodes.
    virtual zeISplineNode* GetNode(std::int32_t index) = 0;
    virtual zeISplineNode* FindNode(const std::wstring& name) = 0;
    // Appends a node; a name the spline already holds returns that node.
    virtual zeISplineNode* CreateNode(const std::wstring& name, const Vec3* position, const Vec3* yawPitchRoll,
                                      std::int32_t stepCount, float inHandleLength, float outHandleLength,
                                      float rollEaseOut, float rollEaseIn, std::uint8_t levelFrames, int deferred,
                                      zeIEventManager* eventManager) = 0;
    // The step count is recounted only by the next CreateNode.
    virtual int DeleteNode(zeISplineNode* node, int deferred) = 0;
    virtual std::int32_t GetNodeCount() = 0;
    // Global step index over the segments; beyond the end the last step. Null with fewer than
    // two nodes.
    virtual zeSplineStep* GetStep(std::int32_t index) = 0;
    virtual int SetStep(std::int32_t index, const zeSplineStep& step) = 0;
    virtual std::int32_t GetStepCount() = 0;
    // Samples every segment as a Bezier curve and sums the length.
    virtual int Build() = 0;
    // Resamples only the segments that start or end at node `index` (after that node was moved
    // or changed); gives the same steps and length as a full Build.
    virtual int RebuildAroundNode(std::int32_t index) = 0;
    virtual zeSplineStep* GetStepAtFraction(zeSplineStep* out, float fraction) = 0;
    virtual int BuildCatmullRom() = 0;
    // Places the description's entities along the spline, reusing the instances in `reuse`
    // before creating new ones (appended to `reuse`). New instances get their group's light and
    // emitter, appended to `lights` and `emitters` (either may be null).
    virtual int DistributeEntities(const zeDistributeEntityDesc* description, std::vector<zeINode*>* reuse,
                                   zePointLightList* lights, zeEmitterList* emitters) = 0;
    virtual float GetLength() = 0;
    virtual int SetLength(float length) = 0;
    virtual std::int32_t GetNodeIndexAtFraction(float fraction) = 0;
};

class zeSpline : public zeISpline, public zeProcess, public zeEventManager {
public:
    // From a zeDescSpline; without one the spline reports it and is not built.
    explicit zeSpline(const zeIParameters* descriptor);
    ~zeSpline() override;

    // zeINode
    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int) override { return 1; }
    zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &m_BoundingBox; }
    Vec3 GetPosition() override { return m_Position; }
    int SetPosition(float x, float y, float z) override;
    Vec3* GetDirection() override { return &m_Direction; }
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

    // zeISpline
    zeISplineNode* GetNode(std::int32_t index) override;
    zeISplineNode* FindNode(const std::wstring& name) override;
    zeISplineNode* CreateNode(const std::wstring& name, const Vec3* position, const Vec3* yawPitchRoll,
                              std::int32_t stepCount, float inHandleLength, float outHandleLength, float rollEaseOut,
                              float rollEaseIn, std::uint8_t levelFrames, int deferred,
                              zeIEventManager* eventManager) override;
    int DeleteNode(zeISplineNode* node, int deferred) override;
    std::int32_t GetNodeCount() override { return static_cast<std::int32_t>(m_Nodes.size()); }
    zeSplineStep* GetStep(std::int32_t index) override;
    int SetStep(std::int32_t index, const zeSplineStep& step) override;
    std::int32_t GetStepCount() override { return m_StepCount; }
    int Build() override;
    int RebuildAroundNode(std::int32_t index) override;
    zeSplineStep* GetStepAtFraction(zeSplineStep* out, float fraction) override;
    int BuildCatmullRom() override;
    int DistributeEntities(const zeDistributeEntityDesc* description, std::vector<zeINode*>* reuse,
                           zePointLightList* lights, zeEmitterList* emitters) override;
    // A run stops after this many points, so that a spacing too small to move the run on cannot
    // keep it going.
    static constexpr std::int32_t kDistributionPointLimit = 100000;
    float GetLength() override { return m_Length; }
    int SetLength(float length) override;
    std::int32_t GetNodeIndexAtFraction(float fraction) override;

    // Walks the sampled steps and places the groups' entities at every tenth point found one
    // spacing apart (with cross-sections: at every tenth point found across them); new
    // instances are appended to `output`.
    int DistributeEntitiesByStep(const zeDistributeEntityDesc* description, std::vector<zeINode*>* output);
    // A step at distance d from the start of the spline; a zeroed step past the end.
    zeSplineStep* GetStepAtDistance(zeSplineStep* out, float distance);
    const Vec3& GetCentre() const { return m_Centre; }
    const Vec3& GetOrientation() const { return m_Orientation; }

    int RegisterEvents(zeIEventManager*) override { return 1; }

private:
    zeISplineNode* NodeAt(size_t index) const;
    // Box over nodes 0 … n − 2 and its centre; true when the centre moved.
    bool UpdateBoxAndCentre();
    void SumLength();

    Vec3 m_Position{0, 0, 0};
    Vec3 m_Direction{0, 0, 0};
    Vec3 m_Up{0, 0, 0};
    Vec3 m_Orientation{0, 0, 0};
    std::int32_t m_StepCount = 0;
    int m_Visible = 1;
    BoundingBox m_BoundingBox{{-10, -10, -10}, {10, 10, 10}};
    Vec3 m_Scale{1, 1, 1};
    int m_Enabled = 0;
    zeProcessList m_Nodes;  // owned
    float m_Length = 0.0f;
    // Entity distribution's ring of recent points and up vectors.
    std::int32_t m_RingCounter = 0;
    std::array<Vec3, 8> m_PositionRing{};
    std::array<Vec3, 8> m_UpRing{};
    Vec3 m_Centre{0, 0, 0};
    // NodeAt's cross-casts, kept per index while the same object sits there: sampling asks for
    // every node on each build.
    struct NodeCast {
        const zeIProcess* process = nullptr;
        const std::type_info* type = nullptr;
        zeISplineNode* node = nullptr;
    };
    mutable std::vector<NodeCast> m_NodeCasts;
};

}  // namespace Zelta::Spline
