// The start-up timer: launches the editor, then the play program as the editor's Play menu does,
// on the current display, and prints the time from each launch to its first presented picture,
// which each program reports on standard error when ZELTA_STARTUP_TIME is set. Run under a
// display: xvfb-run -a bench/startup_timer.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The program's "first frame presented" line, or an empty string when it did not come within the
// limit.
std::string FirstFrameLine(const std::vector<std::string>& arguments, int seconds) {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    ::setenv("ZELTA_STARTUP_TIME", "1", 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return {};
    }
    std::string text, line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (line.empty() && std::chrono::steady_clock::now() < end) {
        pollfd wait{out[0], POLLIN, 0};
        if (::poll(&wait, 1, 200) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        const std::size_t at = text.find("first frame presented");
        const std::size_t stop = at == std::string::npos ? at : text.find('\n', at);
        if (stop != std::string::npos) line = text.substr(at, stop - at);
    }
    ::kill(child, SIGTERM);
    for (int i = 0; i < 50 && ::waitpid(child, nullptr, WNOHANG) == 0; ++i) ::usleep(100000);
    if (::waitpid(child, nullptr, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ::close(out[0]);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string data = "-data:" + std::string(argc > 1 ? argv[1] : ZELTA_BENCH_DATA_DIR);
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 2;
    }
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } programs[] = {
        {"editor", {ZELTA_EDITOR_PROGRAM, data}},
        {"play program",
         {ZELTA_GAME_PROGRAM, "-mode:Campaign", "-theme:Tropical", "-windowed", "-width:1280", "-height:720", data}},
    };
    int failed = 0;
    for (const auto& program : programs) {
        const std::string line = FirstFrameLine(program.arguments, 120);
        if (line.empty()) {
            std::printf("%s: no presented frame within 120 s\n", program.name);
            failed = 1;
        } else {
            std::printf("%s: %s (goal: 3 s)\n", program.name, line.c_str());
        }
    }
    return failed;
}
