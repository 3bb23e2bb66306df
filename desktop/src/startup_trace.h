#pragma once

// With KELVORA_STARTUP_TRACE set, each start-up step prints one line to standard
// error: milliseconds since the process was created, since main() began, and the
// step's name. Costs one getenv per process otherwise. Used to find where start-up
// time goes (see desktop/bench/).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kelvora {

namespace startup_trace_detail {

using Clock = std::chrono::steady_clock;

// How long ago the kernel created this process, from /proc (ticks of CLOCK_BOOTTIME).
inline double msSinceProcessCreated() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    const char* field = stat.c_str() + close + 2;
    for (int i = 3; i < 22 && *field; ++i) { // field 22 is starttime
        while (*field && *field != ' ') ++field;
        while (*field == ' ') ++field;
    }
    const double startTicks = std::strtod(field, nullptr);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Origin {
    bool enabled = std::getenv("KELVORA_STARTUP_TRACE") != nullptr;
    Clock::time_point start = Clock::now();
    double processAgeMs = enabled ? msSinceProcessCreated() : 0;
};

inline Origin& origin() {
    static Origin o;
    return o;
}

} // namespace startup_trace_detail

inline bool startupTraced() { return startup_trace_detail::origin().enabled; }

inline void traceStartup(const char* step) {
    auto& o = startup_trace_detail::origin();
    if (!o.enabled) return;
    const double sinceMain =
        std::chrono::duration<double, std::milli>(startup_trace_detail::Clock::now() - o.start).count();
    std::fprintf(stderr, "startup %8.1f ms %8.1f ms  %s\n", o.processAgeMs + sinceMain, sinceMain, step);
}

} // namespace kelvora
