#pragma once
// The program's rand(): the classic 15-bit linear congruential sequence, the same on every
// machine, so that stored seeds and tests reproduce. Never the C library's.

namespace sys::os {

inline constexpr int kRandMax = 32767;

// Seeds the sequence; the state starts as if seeded with 1.
void SRand(unsigned int seed);
// state = state * 214013 + 2531011; returns bits 16..30 of the new state (0..32767).
int Rand();

}  // namespace sys::os
