#pragma once
// Spline-point files: little-endian, no header. A set count, then per set a spline count, then
// per spline a value and a point count, then per point its position, incoming and outgoing
// control points (9 × f32).
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta::Spline {

struct zeSplinePoint {
    Vec3 position;
    Vec3 incoming;
    Vec3 outgoing;
};

struct zeSplinePointsSpline {
    float value = 0.0f;
    std::vector<zeSplinePoint> points;
};

struct zeSplinePointsSet {
    std::vector<zeSplinePointsSpline> splines;
};

inline constexpr std::size_t kSplinePointBytes = 36;

// Parses the file; false (and `sets` untouched) for negative counts or counts the data cannot
// hold. Bytes after the last point are not read.
bool ParseSplinePoints(std::span<const std::uint8_t> data, std::vector<zeSplinePointsSet>& sets);

}  // namespace Zelta::Spline
