#include "sys/os/StartUpTime.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace sys::os {

double SecondsSinceLaunch() {
    // Field 22 of /proc/self/stat: the start time in clock ticks after boot; the name in field 2
    // may hold spaces, so the fields are counted from its closing parenthesis.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i != 22) continue;
        const long ticks = ::sysconf(_SC_CLK_TCK);
        timespec now{};
        if (ticks <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
        const double started = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticks);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
    }
    return -1.0;
}

void ReportFirstPresentedFrame() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    if (!std::getenv("ZELTA_STARTUP_TIME")) return;
    std::fprintf(stderr, "first frame presented after %.3f s\n", SecondsSinceLaunch());
    std::fflush(stderr);
}

}  // namespace sys::os
