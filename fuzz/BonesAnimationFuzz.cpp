// The bone animation reader and key sampling: any input is read or refused without reading
// outside it or allocating beyond it, and every track it accepts samples at any time.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/mesh/skinned/BonesAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Zelta::Mesh::zeBonesAnimation::Image image;
    if (!Zelta::Mesh::zeBonesAnimation::Parse(std::span(data, size), image)) return 0;
    Zelta::Mesh::BoneFrame frame;
    for (const Zelta::Mesh::BoneTrack& track : image.tracks)
        for (float time : {0.0f, 1.0f, 119.5f, image.duration, -3.0f, 1e9f})
            Zelta::Mesh::zeBonesAnimation::SampleBoneKeys(track, time, frame);
    return 0;
}
