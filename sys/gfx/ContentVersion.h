#pragma once
// Content versions of buffers and textures: unique over the program's life, so an object made
// at the address of a deleted one never shows the deleted one's version.
#include <cstdint>

namespace sys::gfx {

inline std::uint64_t NextContentVersion() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace sys::gfx
