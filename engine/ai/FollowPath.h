#pragma once
// An entity that moves one scene node over the ground on its own, along routes found on the
// path-finding grid: it hides from a target behind named meshes or roams on its far side, and
// reserves the cells it will cross with the times it will cross them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/PathGrid.h"
#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"

namespace Zelta {
class zeINode;
class zeIInstance;
}  // namespace Zelta

namespace Zelta::AI {

class zeIFollowPath {
public:
    virtual ~zeIFollowPath() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int SetEnabled(int) { return 1; }
    virtual int IsEnabled() { return 0; }
    virtual int GetState() { return 3; }
    virtual float GetSpeedMax() { return 0.0f; }
    virtual int SetSpeedMax(float) { return 1; }
    virtual float GetSpeedMin() { return 0.0f; }
    virtual int SetSpeedMin(float) { return 1; }
    virtual float GetSpeed() { return 0.0f; }
    virtual int SetSpeed(float) { return 1; }
};

// One hiding rule: meshes whose instance names contain `name` are cover.
struct zeHideEntry {
    std::wstring name;       // at most 50 characters
    float weight = 0;        // percent
    float offset = 0;        // world units behind the mesh, away from the target
    std::int32_t limit = 0;  // final covers kept, nearest first
    std::int32_t preferNearer = 0;
};

// The behaviour settings an owner keeps for its entities; read at every plan.
struct zeFollowPathSettings {
    std::int32_t isStatic = 0;  // non-zero: the target's movement never triggers a plan
    std::int32_t mode = 2;      // the entity acts only while this equals its own mode (2)
    std::int32_t unused = 0;
    float waitMin = 0, waitMax = 0;
    float replanDistance = 0;
    float roamMin = 0, roamMax = 0;
    float speedMin = 50, speedMax = 50;
    float value1 = 0, value2 = 0;
    std::int32_t slowDown = 1, brake = 1, avoid = 1;
    float slowDownDistance = 20, brakeDistance = 20;
    float turnValue = 90, lengthValue = 100;
    std::array<zeHideEntry*, 50> hide{};  // not owned
    std::int32_t hideCount = 0;
};

struct zeWaypoint {
    zeCell cell;
    float time = 0;  // crossing time
};

// One segment start of the smoothed path, in cell units on x and z.
struct zePathPoint {
    Vec2 position, direction, controlIn, controlOut;
    float halfLength = 0, step = 0, time = 0;
};

class zeAIManager;

// The creation record of "zeFollowPath": name, settings owner (not owned), node, target.
class zeDescFollowPath : public zeIParameters {
public:
    zeDescFollowPath(std::wstring name, void* settings, zeINode* node, zeINode* target)
        : m_Name(std::move(name)), m_Settings(settings), m_Node(node), m_Target(target) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    void* m_Settings;
    zeINode* m_Node;
    zeINode* m_Target;
};

class zeFollowPath : public zeIFollowPath, public zeProcess, public zeEventManager {
public:
    static constexpr int kMaxList = 1000;
    static constexpr float kHeld = 100000.0f;  // a reservation held for good (the goal)
    static constexpr int kRoamTries = 10;

    // The settings are not owned and must outlive the entity.
    zeFollowPath(std::wstring name, zeFollowPathSettings* settings, zeINode* node, zeINode* target);
    // From the factory: without a zeDescFollowPath holding settings and a node it is reported
    // and yields nothing.
    explicit zeFollowPath(const zeIParameters* descriptor);
    ~zeFollowPath() override;

    const std::wstring& GetName() const override { return m_Name; }
    int SetEnabled(int enabled) override { return m_Enabled = enabled, 1; }
    int IsEnabled() override { return m_Enabled & 0xFF; }
    int GetState() override { return m_State; }
    float GetSpeedMax() override { return m_Settings ? m_Settings->speedMax : 0.0f; }
    int SetSpeedMax(float v) override;
    float GetSpeedMin() override { return m_Settings ? m_Settings->speedMin : 0.0f; }
    int SetSpeedMin(float v) override;
    float GetSpeed() override { return m_Speed * 50.0f; }
    int SetSpeed(float speed) override { return m_Speed = speed / 50.0f, 1; }

    int RegisterEvents(zeIEventManager* manager) override;
    // One frame: decide, move, write the node back.
    int Update();

    // What the grid and other entities read.
    float GetReservation(std::int32_t index) const { return m_Reserved[static_cast<std::size_t>(index)]; }
    float GetPlannedReservation(std::int32_t index) const { return m_Planned[static_cast<std::size_t>(index)]; }
    float GetClock() const { return m_Clock; }
    std::int32_t GetSearchNumber() const { return m_SearchNumber; }
    void SetSearchNumber(std::int32_t number) { m_SearchNumber = number; }
    // The route of the last search, goal first.
    std::array<zeCell, kMaxList>& Route() { return m_Route; }
    std::int32_t& RouteCount() { return m_RouteCount; }
    const zeWaypoint* GetWaypoints() const { return m_Waypoints.data(); }
    std::int32_t GetWaypointCount() const { return m_WaypointCount; }
    const zePathPoint* GetPathPoints() const { return m_Path.data(); }
    std::int32_t GetPathPointCount() const { return m_PathCount; }
    Vec3 GetGoal() const { return m_Goal; }
    // Clears the path position, progress and clock, as a successful search does.
    void ResetPathPosition();

    // Chooses a goal (hiding or roaming), searches and builds the path. 1 when a path was made.
    int Plan();
    // Builds waypoints, crossing times, reservations and curve segments from the route.
    int BuildPath();
    // One step along the path.
    int Move();
    // Searches from the node to `goal` and, on success, builds the path and starts moving.
    int PlanTo(const Vec3& goal);

    float GetRemaining() const { return m_Remaining; }
    float GetSpeedFactor() const { return m_SpeedFactor; }
    float GetHeading() const { return m_Heading; }

private:
    void OnUpdate(std::uint32_t) { Update(); }
    void OnRender(std::uint32_t) { zeEventManager::Dispatch(ZE_EVENT_RENDER); }
    int Decide();
    int Roam();
    int Hide(const zeHideEntry& entry);
    bool CellsFreeForPath(const zeCell& cell, float time) const;
    void ClearReservations();

    zeFollowPathSettings* m_Settings = nullptr;  // not owned
    zeINode* m_Node = nullptr;                   // not owned
    zeINode* m_Target = nullptr;                 // not owned
    std::int32_t m_Enabled = 1;
    std::int32_t m_Mode = 2;
    std::int32_t m_State = 3;
    float m_Speed = 1.0f;
    Vec3 m_Goal{kHeld, 0, kHeld};
    Vec3 m_TargetAtPlan{};
    float m_WaitTimer = 0, m_WaitTime = 0;
    // Planning values copied from the settings at each plan.
    std::int32_t m_SlowDown = 1, m_Brake = 1, m_Avoid = 1;
    float m_SlowDownDistance = 20, m_BrakeDistance = 20, m_TurnValue = 90, m_LengthValue = 100;
    float m_Value1 = 0, m_Value2 = 0;

    std::array<zeCell, kMaxList> m_Route{};
    std::int32_t m_RouteCount = 0;
    std::array<zeWaypoint, kMaxList> m_Waypoints{};
    std::int32_t m_WaypointCount = 0;
    std::int32_t m_WaypointIndex = 0;
    std::array<zePathPoint, kMaxList> m_Path{};
    std::int32_t m_PathCount = 0;
    std::int32_t m_Segment = 0;
    float m_Progress = 0;
    Vec3 m_Sample{};
    float m_StartHeight = 0;
    std::vector<float> m_Reserved;  // read by the search and IsPositionFree
    std::vector<float> m_Planned;   // read by other entities' path building
    float m_Clock = 0;
    std::int32_t m_SearchNumber = 0;
    Vec3 m_Position{}, m_Direction{0, 0, 1}, m_Up{0, 1, 0}, m_TargetPosition{};
    float m_Remaining = -1.0f;
    float m_EndHeadingChange = 0;
    std::int32_t m_EndsAtGoal = 0;
    float m_SpeedFactor = 0;
    float m_Heading = 0;
    bool m_HeadingKnown = false;
    zeIInstance* m_LastHide = nullptr;
    bool m_Intermediate = false;
    bool m_TurnMark = false;
    bool m_FullListReported = false;
};

}  // namespace Zelta::AI
