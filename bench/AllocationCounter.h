#pragma once
// Counts every `operator new` of the benchmark program it is linked into, so that a benchmark can
// report allocations per step.
#include <cstddef>

std::size_t AllocationCount();
