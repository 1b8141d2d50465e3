#pragma once
// Counts every `operator new` of the program it is linked into (a benchmark, or a test program that
// checks a path allocates nothing), so that allocations per step can be reported.
#include <cstddef>

std::size_t AllocationCount();
// False in a sanitizer build, whose own allocator stays in place and where nothing is counted.
bool AllocationCounting();
