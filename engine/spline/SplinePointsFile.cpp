/*
 * Parses the nested counts in one pass over the reader. Each level reads its count, refuses a
 * negative or oversized one, sizes its vector and fills the elements in place. All of it goes into
 * a local vector that is handed over at the end.
 */
#include "engine/spline/SplinePointsFile.h"

#include "sys/os/BinaryReader.h"

namespace Zelta::Spline {

namespace {

// Smallest stored sizes, against which every count is checked before anything is allocated.
constexpr std::size_t kMinSetBytes = 4;
// A spline without points still takes its f32 value and its i32 point count, 4 + 4 bytes; an empty
// set takes just its 4-byte count.
constexpr std::size_t kMinSplineBytes = 8;

bool ReadVec3(sys::os::BinaryReader& reader, Vec3& v) {
    return reader.ReadF32(v.x) && reader.ReadF32(v.y) && reader.ReadF32(v.z);
}

}  // namespace

bool ParseSplinePoints(std::span<const std::uint8_t> data, std::vector<zeSplinePointsSet>& sets) {
    sys::os::BinaryReader reader(data);
    std::int32_t setCount = 0;
    if (!reader.ReadI32(setCount) || setCount < 0 ||
        !reader.CheckCount(static_cast<std::uint64_t>(setCount), kMinSetBytes))
        return false;
    std::vector<zeSplinePointsSet> read(static_cast<size_t>(setCount));
    for (zeSplinePointsSet& set : read) {
        std::int32_t splineCount = 0;
        // Checked before the resize, so that a corrupt count cannot ask for a huge allocation.
        if (!reader.ReadI32(splineCount) || splineCount < 0 ||
            !reader.CheckCount(static_cast<std::uint64_t>(splineCount), kMinSplineBytes))
            return false;
        set.splines.resize(static_cast<size_t>(splineCount));
        for (zeSplinePointsSpline& spline : set.splines) {
            std::int32_t pointCount = 0;
            if (!reader.ReadF32(spline.value) || !reader.ReadI32(pointCount) || pointCount < 0 ||
                !reader.CheckCount(static_cast<std::uint64_t>(pointCount), kSplinePointBytes))
                return false;
            spline.points.resize(static_cast<size_t>(pointCount));
            for (zeSplinePoint& point : spline.points)
                if (!ReadVec3(reader, point.position) || !ReadVec3(reader, point.incoming) ||
                    !ReadVec3(reader, point.outgoing))
                    return false;
        }
    }
    // Reached only after the last point was read; each earlier return leaves the caller's vector
    // as it was.
    sets = std::move(read);
    return true;
}

}  // namespace Zelta::Spline
