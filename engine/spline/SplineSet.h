#pragma once
// A named, ordered collection of splines, each entry carrying one value.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"

namespace Zelta::Spline {

class zeISpline;

class zeISplineGroup {
public:
    virtual ~zeISplineGroup() = default;
    virtual zeISpline* GetSpline() = 0;
    virtual float GetValue() = 0;
};

class zeISplineSet {
public:
    virtual ~zeISplineSet() = default;
    virtual std::int32_t GetGroupCount() = 0;
    virtual int AddGroup(zeISpline* spline, float value) = 0;
    // Null for an index outside the entries.
    virtual zeISplineGroup* GetGroup(std::int32_t index) = 0;
};

// Creates a spline set ("zeSplineSet").
class zeDescSplineSet : public zeIParameters {
public:
    const std::wstring& GetName() const override { return m_Name; }
    std::wstring m_Name;
};

class zeSplineSet : public zeISplineSet, public zeProcess, public zeEventManager {
public:
    // One entry: a spline (not owned) and its value.
    class zeSplineGroup : public zeISplineGroup {
    public:
        zeSplineGroup(zeISpline* spline, float value) : m_Spline(spline), m_Value(value) {}
        zeISpline* GetSpline() override { return m_Spline; }
        float GetValue() override { return m_Value; }

    private:
        zeISpline* m_Spline;
        float m_Value;
    };

    // From a zeDescSplineSet; without one the set reports it and is not built.
    explicit zeSplineSet(const zeIParameters* descriptor);
    ~zeSplineSet() override;

    std::int32_t GetGroupCount() override { return static_cast<std::int32_t>(m_Groups.size()); }
    int AddGroup(zeISpline* spline, float value) override;
    zeISplineGroup* GetGroup(std::int32_t index) override;
    zeIEventManager* GetEventManager() { return this; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

private:
    std::vector<std::unique_ptr<zeISplineGroup>> m_Groups;
};

}  // namespace Zelta::Spline
