/*
 * Reports how many milliseconds have passed since the process was created or since its main
 * function began. MarkProcessStart must run before MillisecondsSinceMainStart, whose result is
 * also what MillisecondsSinceProcessStart falls back on when the kernel's record cannot be read.
 */
#include "platform/startuptrace.h"

#include <unistd.h>
#include <ctime>

#include <cstdio>
#include <cstring>

namespace {

timespec g_mainStart{};

// The nanosecond part may be negative: from 1.9 s to 2.1 s gives 1000 - 800 = 200 ms.
double Elapsed(const timespec& from, const timespec& to) {
    return static_cast<double>(to.tv_sec - from.tv_sec) * 1000.0 +
           static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e6;
}

}  // namespace

void MarkProcessStart() {
    clock_gettime(CLOCK_MONOTONIC, &g_mainStart);
}

double MillisecondsSinceMainStart() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Elapsed(g_mainStart, now);
}

double MillisecondsSinceProcessStart() {
    // Field 22 of /proc/self/stat: start time in clock ticks since boot,
    // on the same clock as CLOCK_BOOTTIME.
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (file == nullptr) {
        return MillisecondsSinceMainStart();
    }
    char text[1024] = {};
    const std::size_t n = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    text[n] = '\0';
    const char* p = std::strrchr(text, ')');  // the command name may hold blanks
    unsigned long long nStartTicks = 0;
    // p + 2 skips the bracket and a blank to field 3; nineteen fields are then passed over to
    // reach field 22.
    if (p == nullptr ||
        std::sscanf(p + 2,
                    "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d "
                    "%*d %*d %llu",
                    &nStartTicks) != 1) {
        return MillisecondsSinceMainStart();
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double dTicks = static_cast<double>(sysconf(_SC_CLK_TCK));
    // 500 ticks at 100 a second put the start at 5 s; a clock of 5.25 s then gives 250 ms.
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
            static_cast<double>(nStartTicks) / dTicks) *
           1000.0;
}
