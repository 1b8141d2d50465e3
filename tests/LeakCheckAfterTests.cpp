// Linked into every test program that runs on GoogleTest.
#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" void __lsan_do_leak_check();

namespace {
// The leak check runs once every test is done, while the process is quiet. At exit it would race
// the driver's worker threads as the driver's own exit handlers end them, and the sanitizer's
// tracer gives up on a thread that ends under it. Once run here, the exit-time check is skipped.
class LeakCheckAfterTheTests : public ::testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};
::testing::Environment* const g_LeakCheck = ::testing::AddGlobalTestEnvironment(new LeakCheckAfterTheTests);
}  // namespace
#endif
#endif
