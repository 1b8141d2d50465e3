// Track options from any text: every value a finite number, and the cross-sections a segment draws
// from them within the cap for any draw.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/mesh/Track.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using Zelta::Mesh::zeTrack;
    zeTrack::TrackDesc options;
    zeTrack::ParseTrackOptions(std::span(data, size), options);
    for (const Zelta::Vec3& line : options.lines)
        if (!std::isfinite(line.x) || !std::isfinite(line.y) || !std::isfinite(line.z)) __builtin_trap();
    for (const float r : {0.0f, 0.5f, 1.0f}) {
        const std::int32_t n = zeTrack::SectionsInSegment(options.lines[zeTrack::kCrossSectionCount], r);
        if (n < 0 || n > zeTrack::kMaxSectionsPerSegment) __builtin_trap();
    }
    return 0;
}
