/*
 * Runs a callable in a forked child and turns whatever becomes of it into a ChildResult. The child
 * sends an eight-byte length and then the payload through a pipe, while the parent collects both
 * against a single deadline. The parent then kills the child if it gave up on it, reaps it, and
 * judges the outcome. Its own reasons for giving up are tested first, then the exit status, and
 * last whether the byte count matches the announced length.
 */
#include "sys/os/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Text.h"

namespace sys::os {

namespace {

// Exit codes of the child besides 0; a crash shows as a signal instead.
constexpr int kWorkThrew = 3;
constexpr int kWriteFailed = 4;
constexpr int kParentGone = 5;
constexpr std::size_t kHeaderBytes = 8;  // the result's length, little-endian

// A pipe may take only part of a large block, so each pass goes on from where the last write
// stopped. With `n` at 0 nothing is written and the result is true, which lets an empty payload
// through.
bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, p, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

// Every path ends in _exit(), so the child never returns into the parent's half of RunInChild.
[[noreturn]] void ChildMain(int fd, pid_t parent, const std::function<std::vector<std::uint8_t>()>& work) {
    sigset_t crashes;
    sigemptyset(&crashes);
    // Both the handlers and the signal mask are inherited across fork(), so each signal is reset
    // here and unblocked below.
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE}) {
        std::signal(signal, SIG_DFL);
        sigaddset(&crashes, signal);
    }
    ::sigprocmask(SIG_UNBLOCK, &crashes, nullptr);
    // A child left waiting on a dead parent would run on unseen.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after the prctl call; one that died earlier
    // shows as a changed parent id.
    if (::getppid() != parent) ::_exit(kParentGone);

    std::vector<std::uint8_t> bytes;
    try {
        bytes = work();
    } catch (...) {
        ::_exit(kWorkThrew);
    }
    std::uint8_t header[kHeaderBytes];
    StoreLittleEndian<std::uint64_t>(header, bytes.size());
    // The length goes first so that the parent can refuse a large result early and notice a cut
    // one: a 5-byte payload travels as 13 bytes.
    if (!WriteAll(fd, header, sizeof header) || !WriteAll(fd, bytes.data(), bytes.size())) ::_exit(kWriteFailed);
    ::_exit(0);
}

std::wstring ErrnoText() { return Utf8ToWide(std::strerror(errno)); }

}  // namespace

ChildResult RunInChild(const std::function<std::vector<std::uint8_t>()>& work, std::wstring_view what,
                       const ChildLimits& limits) {
    ChildResult result;
    const std::wstring name(what);
    const auto fail = [&](std::wstring reason) {
        result.ok = false;
        result.bytes.clear();
        result.reason = std::move(reason);
        return result;
    };

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(L"the " + name + L" could not be started: " + ErrnoText());
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        // Taken before the closes, which may change errno.
        const std::wstring reason = ErrnoText();
        ::close(fds[0]);
        ::close(fds[1]);
        return fail(L"the " + name + L" could not be started: " + reason);
    }
    if (pid == 0) {
        ::close(fds[0]);
        ChildMain(fds[1], parent, work);
    }
    ::close(fds[1]);

    // Read to the end of the pipe (the child's exit closes it) or the deadline.
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    std::vector<std::uint8_t> received;
    bool timedOut = false, tooLarge = false, broken = false;
    std::uint8_t buffer[1 << 16];
    for (;;) {
        // Rounded up, so that 0.4 ms left becomes a 1 ms wait; rounded down it would be 0 and
        // count as a timeout too early.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd ready{fds[0], POLLIN, 0};
        // poll() takes an int, so a longer wait is cut to INT_MAX and the next pass works out the
        // rest.
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
        if (polled < 0) {
            broken = true;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            broken = true;
            break;
        }
        // The end is seen only once no write end is open, which is why the parent closed its own
        // copy before the loop.
        if (n == 0) break;
        received.insert(received.end(), buffer, buffer + n);
        // With a limit of 100, an announced length of 200 stops the loop as soon as the header is
        // in; an announced 5 stops it once more than 13 bytes have come. The size test comes
        // first, so the subtraction cannot wrap.
        if (received.size() >= kHeaderBytes &&
            (LoadLittleEndian<std::uint64_t>(received.data()) > limits.maxBytes ||
             received.size() - kHeaderBytes > LoadLittleEndian<std::uint64_t>(received.data()))) {
            tooLarge = true;
            break;
        }
    }
    ::close(fds[0]);
    // Must precede waitpid(), which would otherwise wait for a child that may still be running.
    if (timedOut || tooLarge || broken) ::kill(pid, SIGKILL);

    // Reaped here in every case. With SIGCHLD ignored the system reaps it and the status is
    // unknown; the complete result then decides.
    int status = 0;
    pid_t waited;
    do waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    const bool reaped = waited == pid;

    // The SIGKILL sent above also shows in the status, so the parent's own reasons are tested
    // before WIFSIGNALED; otherwise a timeout would be reported as a crash.
    if (timedOut) {
        const double seconds = std::chrono::duration<double>(limits.time).count();
        return fail(FormatW(L"the %s took longer than %g s", name, seconds));
    }
    if (tooLarge) return fail(FormatW(L"the %s returned more than %u bytes", name, limits.maxBytes));
    if (broken) return fail(L"the " + name + L" could not be read from: " + ErrnoText());
    if (reaped && WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return fail(FormatW(L"the %s crashed (signal %d, %s)", name, signal, Utf8ToWide(::strsignal(signal))));
    }
    if (reaped && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        return fail(FormatW(L"the %s stopped with exit code %d", name, WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    // Exit code 0 alone proves nothing, since `work` may itself end the process before the result
    // is written.
    if (received.size() < kHeaderBytes ||
        received.size() - kHeaderBytes != LoadLittleEndian<std::uint64_t>(received.data()))
        return fail(L"the " + name + L" returned an incomplete result");
    result.ok = true;
    result.bytes.assign(received.begin() + kHeaderBytes, received.end());
    return result;
}

}  // namespace sys::os
