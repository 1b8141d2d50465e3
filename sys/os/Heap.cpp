#include "sys/os/Heap.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace sys::os {

void RetainFreedHeapMemory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // Blocks below 32 MiB come from the heap rather than from mappings of their own, which go
    // back to the system when freed; up to 64 MiB free at the top of the heap stays.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace sys::os
