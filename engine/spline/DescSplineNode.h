/*
 * A plain parameter record for one spline node: its placement, step count, two handle lengths and
 * roll settings. Numbers left unset stay zero, which leaves the roll ease-out off.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"

namespace Zelta::Spline {

// Creates a spline node ("zeSplineNode").
class zeDescSplineNode : public zeIParameters {
public:
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    Vec3 m_Position{0, 0, 0};
    Vec3 m_YawPitchRoll{0, 0, 0};
    std::int32_t m_StepCount = 0;
    float m_InHandleLength = 0.0f;
    float m_OutHandleLength = 0.0f;
    // On when at least 1.
    float m_RollEaseOut = 0.0f;
    float m_RollEaseIn = 0.0f;
    std::uint8_t m_LevelFrames = 0;
};

}  // namespace Zelta::Spline
