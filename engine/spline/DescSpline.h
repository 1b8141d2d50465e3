/*
 * A plain parameter record whose name, position and orientation the caller fills in; both vectors
 * start at zero.
 */
#pragma once
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"

namespace Zelta::Spline {

// Creates a spline ("zeSpline").
class zeDescSpline : public zeIParameters {
public:
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Orientation{0, 0, 0};
};

}  // namespace Zelta::Spline
