#pragma once
// Work that may crash or hang (a third-party reader given untrusted bytes) run in a forked copy of
// this process. Only the bytes the work returns come back, over a pipe; a crash, a kill or the
// time limit in the child becomes a failure with a reason here, never a crash of this process.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sys::os {

struct ChildLimits {
    std::chrono::milliseconds time{120000};           // the child is killed after this
    std::uint64_t maxBytes = std::uint64_t(1) << 31;  // a larger result is refused
};

struct ChildResult {
    bool ok = false;
    std::vector<std::uint8_t> bytes;  // what the work returned, when ok
    std::wstring reason;              // why not, when not ok: "the <what> crashed (signal 11)"
};

// Runs `work` in a child made by fork() and returns its bytes. The child sees this process's
// memory as it stood, without its other threads: the work must not wait on anything another
// thread would release (if it does, the time limit ends it). The child restores the default
// action of the crash signals, so handlers of this process (a sanitizer's, a crash saver's) do not
// run there, and leaves with _exit(): nothing of this process is flushed, destroyed or checked
// twice. `what` names the work in reasons ("model reader"). The caller waits; nothing is left
// running or unreaped when this returns.
ChildResult RunInChild(const std::function<std::vector<std::uint8_t>()>& work, std::wstring_view what,
                       const ChildLimits& limits = {});

}  // namespace sys::os
