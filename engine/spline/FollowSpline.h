#pragma once
// A process that travels a distance along a chain of splines at a speed scaled by the engine's
// frame factor and places its followers one behind the other on the curve.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/spline/FollowSplineInstance.h"

namespace Zelta::Spline {

class zeISpline;

using zeSplineList = std::vector<zeISpline*>;
using zeFollowerList = std::vector<zeFollowSplineInstance*>;

// How much of the start of `chain`, found with two nodes to every spline under node removal count
// `since`, still is: up to the first spline that has lost a node since, or none when those splines
// are not all known.
std::size_t ChainStartStillWhole(const zeSplineList& chain, std::size_t whole, std::uint64_t since);

class zeIFollowSpline {
public:
    virtual ~zeIFollowSpline() = default;
    // Moves the followers; the argument is not used.
    virtual int Update(std::uint32_t unused) = 0;
    virtual const zeSplineList& GetSplines() = 0;
    virtual int SetSplines(const zeSplineList& splines) = 0;
    virtual float GetSpeed() = 0;
    virtual int SetSpeed(float speed) = 0;
    virtual std::int32_t GetSplineIndex() = 0;
    virtual int SetSplineIndex(std::int32_t index) = 0;
    virtual float GetDistance() = 0;
    virtual int SetDistance(float distance) = 0;
    // The spline that held the last follower after the latest update.
    virtual std::int32_t GetLastSplineIndex() = 0;
    virtual std::int32_t GetStepIndex() = 0;
    virtual int SetStepIndex(std::int32_t index) = 0;
    // Set when the lead follower wrapped around the chain in the latest update.
    virtual std::uint8_t IsAtEnd() = 0;
    virtual const zeFollowerList& GetFollowers() = 0;
    // Deletes the current followers, then takes the new list (the objects become owned here).
    virtual int SetFollowers(const zeFollowerList& followers) = 0;
};

// Creates a follow-spline process ("zeFollowSpline").
class zeDescFollowSpline : public zeIParameters {
public:
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    zeSplineList m_Splines;
    zeFollowerList m_Followers;
    std::int32_t m_StartSplineIndex = 0;
    float m_Distance = 0.0f;
    float m_Speed = 0.0f;
};

class zeFollowSpline : public zeIFollowSpline, public zeProcess, public zeEventManager {
public:
    // The chain's speed unit: a speed of 1 travels this far per second at 30 frames a second.
    static constexpr double kSpeedFactor = 1.4666666984558105;

    // From a zeDescFollowSpline; without one the process reports it and is not built.
    explicit zeFollowSpline(const zeIParameters* descriptor);
    // Leaves the followers and splines alone.
    ~zeFollowSpline() override;

    int Update(std::uint32_t unused) override;
    const zeSplineList& GetSplines() override { return *m_Chain; }
    int SetSplines(const zeSplineList& splines) override;
    float GetSpeed() override { return m_Speed; }
    int SetSpeed(float speed) override;
    std::int32_t GetSplineIndex() override { return m_SplineIndex; }
    int SetSplineIndex(std::int32_t index) override;
    float GetDistance() override { return m_Distance; }
    int SetDistance(float distance) override;
    std::int32_t GetLastSplineIndex() override { return m_LastSplineIndex; }
    std::int32_t GetStepIndex() override { return m_StepIndex; }
    int SetStepIndex(std::int32_t index) override;
    std::uint8_t IsAtEnd() override { return m_AtEnd; }
    const zeFollowerList& GetFollowers() override { return m_Followers; }
    int SetFollowers(const zeFollowerList& followers) override;
    zeIEventManager* GetEventManager() { return this; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    std::int32_t GetNodeIndex() const { return m_NodeIndex; }

private:
    void MoveFollowers();
    // The chain's node counts are read again only after spline nodes were made or destroyed, and
    // then only past the start of the chain already found whole while no node was destroyed.
    bool ChainHasSegments();

    // Shared with the other follow splines handed the same chain (a coaster's supports all follow
    // its track), so a coaster of many supports holds its chain once; never changed in place.
    std::shared_ptr<const zeSplineList> m_Chain = std::make_shared<const zeSplineList>();
    zeFollowerList m_Followers;
    std::int32_t m_SplineIndex = 0;
    float m_Distance = 0.0f;
    float m_Speed = 0.0f;
    std::int32_t m_NodeIndex = 0;
    std::int32_t m_StepIndex = 0;
    std::int32_t m_LastSplineIndex = 0;
    std::uint8_t m_AtEnd = 0;
    std::uint64_t m_CheckedGeneration = 0;
    bool m_ChainChecked = false, m_ChainHasSegments = false;
    // The first splines of the chain seen with two nodes each, under the given removal count.
    std::size_t m_WholeSplines = 0;
    std::uint64_t m_WholeRemovals = 0;
};

}  // namespace Zelta::Spline
