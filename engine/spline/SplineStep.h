#pragma once
// One sample of a spline segment: a point, its moving frame, its distance along the segment and
// its world matrix (rows right, up, forward, position).
#include <cstddef>
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta::Spline {

class zeSplineStep {
public:
    // Position to distance start at zero; the matrix is left as the identity.
    zeSplineStep() = default;
    zeSplineStep(const zeSplineStep&) = default;
    zeSplineStep& operator=(const zeSplineStep&) = default;
    virtual ~zeSplineStep() = default;

    // The inverse of the left-handed look-at from position toward `target` with the step's up.
    void ComputeMatrix(const Vec3& target);
    // The same with target = position + forward.
    void ComputeMatrix() { ComputeMatrix(position + forward); }

    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 0};
    Vec3 right{0, 0, 0};
    Vec3 up{0, 0, 0};
    float distance = 0.0f;
    Mat4 matrix;
};

// The stored image of a step in coaster data and pre-built track files.
struct zeSplineStepRecord {
    std::uint32_t typeWord;
    float position[3];
    float forward[3];
    float right[3];
    float up[3];
    float distance;
    float matrix[16];
};
static_assert(sizeof(zeSplineStepRecord) == 120, "a stored spline step is 120 bytes");

inline constexpr std::size_t kSplineStepRecordSize = sizeof(zeSplineStepRecord);
// What writers store in the first word; readers ignore it.
inline constexpr std::uint32_t kSplineStepTypeWord = 0x008BA4D8;

// Reads one 120-byte record into `step`; false (and `step` untouched) when the input is short.
bool ReadSplineStep(sys::os::BinaryReader& reader, zeSplineStep& step);
void WriteSplineStep(sys::os::BinaryWriter& writer, const zeSplineStep& step);

}  // namespace Zelta::Spline
