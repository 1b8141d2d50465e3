#pragma once
// The process heap's policy for memory the program frees.

namespace sys::os {

// Keeps memory that large loads free (mesh files, their parsed arrays, buffer copies) with the
// process for the next load, as the Windows process heap does, instead of handing it back to the
// system and faulting it in again page by page. By default glibc maps large blocks on their own and
// returns the top of its heap as soon as more than twice its largest freed block lies free there,
// so every build of a large mesh would do so.
// Call once at start-up, before the first large allocation.
void RetainFreedHeapMemory();

}  // namespace sys::os
