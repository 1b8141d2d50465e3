#pragma once
// The water's generated images, shared by the sample-data generator and the resource build:
// the 17 bump frames (procedural ripples, three V8U8 levels each, 43008 bytes) and the Fresnel
// curve (a 256 x 256 A8R8G8B8 DDS image, the reflected share by the cosine of the view angle
// along x). Plain standard C++, so the resource build needs no library of ours.
#include <cstdint>
#include <vector>

namespace zelta::tools {

inline constexpr int kWaterBumpFrames = 17;

// Frame `n` (0..16): levels of 128, 64 and 32 texels square, du then dv as signed bytes.
std::vector<std::uint8_t> MakeWaterBumpFrame(int n);
std::vector<std::uint8_t> MakeFresnelDds();

}  // namespace zelta::tools
