// Linked into every test program: OpenAL Soft's default device is its null output, so a test that
// starts the program's managers never opens the machine's sound card (tests that listen open a
// loopback device of their own).
#include <cstdlib>

namespace {

const bool g_NullSoundOutput = [] { return ::setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

}  // namespace
