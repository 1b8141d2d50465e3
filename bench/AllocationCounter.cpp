#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The sanitizers replace `operator new` themselves; a second replacement would clash with theirs.
#if defined(__SANITIZE_ADDRESS__)
#define ZELTA_ALLOCATIONS_UNCOUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELTA_ALLOCATIONS_UNCOUNTED 1
#endif
#endif

namespace {
std::atomic<std::size_t> g_Allocations{0};
}  // namespace

std::size_t AllocationCount() { return g_Allocations.load(std::memory_order_relaxed); }

#ifdef ZELTA_ALLOCATIONS_UNCOUNTED
bool AllocationCounting() { return false; }
#else
bool AllocationCounting() { return true; }

void* operator new(std::size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC pairs these frees with the replaced new's callers and warns of a mismatch; the pair matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
