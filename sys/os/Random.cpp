/*
 * Steps one process-wide 32-bit state that wraps on overflow; after seed 1, Rand() first returns
 * 41.
 */
#include "sys/os/Random.h"

#include <cstdint>

namespace sys::os {
namespace {
std::uint32_t g_state = 1;
}

void SRand(unsigned int seed) { g_state = seed; }

int Rand() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

}  // namespace sys::os
