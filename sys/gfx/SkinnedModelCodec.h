#pragma once
// A SkinnedModel as plain bytes, to hand one from a reader process to the editor: every field,
// little-endian, strings as their 32-bit characters, so a model reads back exactly as written.
// Decoding checks each count against the bytes left before allocating, and each index against what
// it points into (parents before children, meshes of frames, vertex indices, vertex elements within
// the stride, bones and their influences), so no input makes a user of the model read outside it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sys/gfx/SkinnedModel.h"

namespace sys::gfx {

class SkinnedModelCodec {
public:
    static std::vector<std::uint8_t> Encode(const SkinnedModel& model);
    // False with a reason, `out` untouched, for bytes that are not a whole, consistent model.
    static bool Decode(std::span<const std::uint8_t> bytes, SkinnedModel& out, std::wstring* error = nullptr);
};

}  // namespace sys::gfx
