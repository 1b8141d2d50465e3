// Spline-step records read one after another: every record is 120 bytes, a short rest is refused
// and leaves the step as it was.
#include <cstddef>
#include <cstdint>

#include "engine/spline/SplineStep.h"
#include "sys/os/BinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    sys::os::BinaryReader reader(data, size);
    Zelta::Spline::zeSplineStep step;
    size_t records = 0;
    while (Zelta::Spline::ReadSplineStep(reader, step)) ++records;
    if (records != size / Zelta::Spline::kSplineStepRecordSize) __builtin_trap();
    if (reader.Position() != records * Zelta::Spline::kSplineStepRecordSize) __builtin_trap();
    return 0;
}
