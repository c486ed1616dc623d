#include "app/startoptions.h"

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool ReadNumber(const char* text, double dMin, double dMax, double* pValue) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !(value >= dMin && value <= dMax)) {
        return false;
    }
    *pValue = value;
    return true;
}

}  // namespace

bool ParseStartOptions(int argc, char** argv, StartOptions* pOptions, std::string* pError) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        double value = 0;
        if (std::strcmp(arg, "--landscape") == 0) {
            pOptions->bLandscape = true;
        } else if (std::strcmp(arg, "--scale") == 0) {
            if (!ReadNumber(next, 0.5, 8, &value)) {
                *pError = "--scale takes a number from 0.5 to 8";
                return false;
            }
            pOptions->dScale = value;
            ++i;
        } else if (std::strcmp(arg, "--cycle-ms") == 0) {
            if (!ReadNumber(next, 0, 3600000, &value)) {
                *pError = "--cycle-ms takes a whole number of milliseconds from 0 to 3600000";
                return false;
            }
            pOptions->nCyclePeriodMs = static_cast<int>(value);
            ++i;
        } else if (std::strcmp(arg, "--play") == 0) {
            if (next == nullptr || *next == '\0') {
                *pError = "--play takes the path of a script";
                return false;
            }
            pOptions->playFile = next;
            ++i;
        } else if (std::strcmp(arg, "--trace-startup") == 0) {
            pOptions->bTraceStartup = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            pOptions->bHelp = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            pOptions->bVersion = true;
        } else {
            *pError = std::string("unknown option ") + arg;
            return false;
        }
    }
    return true;
}

const char* StartOptionsHelp() {
    return "Usage: stellaro [options]\n"
           "  --landscape      a 320 x 188 sky instead of 240 x 268\n"
           "  --scale N        enlarge the whole interface N times (0.5 to 8)\n"
           "  --cycle-ms N     shortest engine cycle in milliseconds (default 1000)\n"
           "  --trace-startup  print the time from start to the first computed sky\n"
           "  --play FILE      play a script of user input (views, drags, windows, exit)\n"
           "  --version        print the version and exit\n"
           "  --help           print this help and exit\n";
}

int AutomaticScale(const ScreenFacts& screen, int nWindowHeight) {
    if (nWindowHeight <= 0 || screen.nAvailableHeight <= 0) {
        return 1;
    }
    const double dDpi = std::max(screen.dPhysicalDpi, screen.dLogicalDpi);
    const double dRatio = screen.dPixelRatio > 0 ? screen.dPixelRatio : 1.0;
    const int nByDensity =
        dDpi > 0 && std::isfinite(dDpi) ? static_cast<int>(std::lround(dDpi / 96.0 / dRatio)) : 1;
    const int nByShare = screen.nAvailableHeight / (3 * nWindowHeight);
    const int nFits = screen.nAvailableHeight / nWindowHeight;
    return std::max(1, std::min({std::max(nByDensity, nByShare), nFits, 8}));
}
