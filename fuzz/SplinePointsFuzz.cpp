// The spline-point file parser: no read outside the input and no allocation beyond what the
// input can hold. The stored records beside it have their own targets (fuzz_spline_step,
// fuzz_park_records).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/spline/SplinePointsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<Zelta::Spline::zeSplinePointsSet> sets;
    Zelta::Spline::ParseSplinePoints(std::span<const std::uint8_t>(data, size), sets);
    return 0;
}
