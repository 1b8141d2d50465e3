/*
 * Runs pieces of work in a child process through RunInChild and checks what comes back: the bytes
 * on success, or a readable reason when the child crashes, exits, throws, hangs or returns too
 * much. The child works on its own copy of memory, so neither its changes nor its crashes reach
 * the test process. After the ordinary runs the tests also make sure that the child has been
 * reaped.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "sys/os/ChildProcess.h"

using namespace sys::os;
using Clock = std::chrono::steady_clock;

namespace {

// Set inside the child only; the parent's copy must still be 0 afterwards.
int g_Touched = 0;

// No child of this process is left, running or unreaped.
bool NoChildLeft() {
    int status = 0;
    // With WNOHANG the call gives 0 while a child is running and a process id when it collects a
    // finished one. Only -1 with ECHILD means there is none.
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// Searching backwards from position 0 tries that one position, so this is a plain prefix test.
bool StartsWith(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }

}  // namespace

TEST(ChildProcess, ReturnsTheChildsBytesAndKeepsItsChangesToItself) {
    // The parent has to read while the child is still writing; if it waited for the exit first,
    // both would wait for each other on a full pipe.
    std::vector<std::uint8_t> large(3 << 20);  // far beyond a pipe's buffer
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
    // The empty vector is included because a result without bytes is still a success.
    for (const std::vector<std::uint8_t>& expected :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 3}, large}) {
        const ChildResult result = RunInChild(
            [&] {
                g_Touched = 1;
                return expected;
            },
            L"helper");
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_EQ(result.bytes, expected);
        EXPECT_TRUE(result.reason.empty());
    }
    EXPECT_EQ(g_Touched, 0);
    EXPECT_TRUE(NoChildLeft());
}

TEST(ChildProcess, ACrashAHangOrAnEarlyExitIsAFailureWithItsReason) {
    const struct {
        const char* what;
        std::function<std::vector<std::uint8_t>()> work;
        ChildLimits limits;
        std::wstring reason;  // how the reason starts
    } cases[] = {
        {"null read",
         [] {
             // The volatile keeps the compiler from dropping the read, which has to happen for the
             // child to crash.
             volatile int* null = nullptr;
             return std::vector<std::uint8_t>(1, static_cast<std::uint8_t>(*null));
         },
         {},
         L"the helper crashed (signal 11, "},
        {"abort", []() -> std::vector<std::uint8_t> { std::abort(); }, {}, L"the helper crashed (signal 6, "},
        {"exit", []() -> std::vector<std::uint8_t> { ::_exit(7); }, {}, L"the helper stopped with exit code 7"},
        {"throw",
         []() -> std::vector<std::uint8_t> { throw std::runtime_error("no"); },
         {},
         L"the helper stopped with exit code 3"},
        {"hang",
         []() -> std::vector<std::uint8_t> {
             // Never ends by itself, so only the limit of 300 ms can stop it.
             for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
         },
         {std::chrono::milliseconds(300)},
         L"the helper took longer than 0.3 s"},
        {"too large",
         [] { return std::vector<std::uint8_t>(100); },
         {std::chrono::seconds(120), 99},
         L"the helper returned more than 99 bytes"},
    };
    // The table holds only the start of each reason, as some reasons go on after it. The too large
    // case returns 100 bytes against a limit of 99, one over.
    for (const auto& c : cases) {
        const auto start = Clock::now();
        const ChildResult result = RunInChild(c.work, L"helper", c.limits);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_TRUE(result.bytes.empty()) << c.what;
        EXPECT_TRUE(StartsWith(result.reason, c.reason))
            << c.what << ": " << std::string(result.reason.begin(), result.reason.end());
        // Leaves ample room for a slow machine, yet still fails if the short time limit is not
        // applied to the hanging child.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << c.what;
        EXPECT_TRUE(NoChildLeft()) << c.what;
    }
    // This process carries on and runs the next one.
    EXPECT_TRUE(RunInChild([] { return std::vector<std::uint8_t>{9}; }, L"helper").ok);
}

TEST(ChildProcess, WithChildStatusesIgnoredOnlyAWholeResultCounts) {
    struct sigaction ignore {
    }, old{};
    // When SIGCHLD is ignored the system discards the exit statuses, so the parent cannot learn
    // how a child ended and has to judge by the bytes received.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &old), 0);
    const ChildResult whole = RunInChild([] { return std::vector<std::uint8_t>{4, 5}; }, L"helper");
    const ChildResult crashed = RunInChild(
        []() -> std::vector<std::uint8_t> {
            ::raise(SIGSEGV);
            return {1};
        },
        L"helper");
    ::sigaction(SIGCHLD, &old, nullptr);
    // The previous handling of SIGCHLD is back in place before this line, because a failing ASSERT
    // leaves the test at once.
    ASSERT_TRUE(whole.ok) << std::string(whole.reason.begin(), whole.reason.end());
    EXPECT_EQ(whole.bytes, (std::vector<std::uint8_t>{4, 5}));
    EXPECT_FALSE(crashed.ok);
    // The signal is unknown here, so the reason speaks of the missing data and not of a crash.
    EXPECT_EQ(crashed.reason, L"the helper returned an incomplete result");
}
