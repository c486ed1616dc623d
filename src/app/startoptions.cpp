/*
 * Turns the command lines of the program and of its render and find commands into option
 * structures, and holds their help texts. The three parsers walk argv from index 1 and stop at the
 * first bad option with a message in *pError; render and find first offer an argument to
 * ParseMomentOption, which they share for date, time and place. Small readers require the whole
 * text of a value to match and refuse a null pointer, the sign that no argument follows.
 * AutomaticScale stands apart: it works out an interface scale from the screen's figures.
 */
#include "app/startoptions.h"

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>

#include "base/timebase.h"
#include "platform/widetext.h"
#include "projection/viewtable.h"

namespace {

// strtod does the reading, and the text passes when nothing is left after the number: "8" is read,
// "8x" is not. *pValue is written on success alone.
bool ReadNumber(const char* text, double dMin, double dMax, double* pValue) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    // Written as a negated range test so that NaN fails too: strtod accepts the word "nan", which
    // compares false with both limits. errno is cleared beforehand because strtod sets it on
    // overflow but does not reset it.
    if (errno != 0 || *end != '\0' || !(value >= dMin && value <= dMax)) {
        return false;
    }
    *pValue = value;
    return true;
}

// "51 28.9 N" (blanks before the letter allowed), degrees up to nMaxDegrees.
bool ReadPosition(const char* text, const wchar_t* szLetters, int nMaxDegrees, int* pnDegrees,
                  double* pdMinutes, wchar_t* pLetter) {
    if (text == nullptr || std::strlen(text) > 40) {
        return false;
    }
    std::wstring wide = Utf8ToWide(text);
    const std::size_t letter = wide.find_last_not_of(L" \t");
    if (letter == std::wstring::npos) {
        return false;
    }
    // Drops the blanks before the last character as well as those after it: "51 28.9 N " reaches
    // ReadDegreesMinutes as "51 28.9N".
    std::size_t end = letter;
    while (end > 0 && (wide[end - 1] == L' ' || wide[end - 1] == L'\t')) {
        --end;
    }
    wide = wide.substr(0, end) + wide[letter];
    wchar_t letterRead = 0;
    // The last test compares totals in minutes, so the limit itself passes and nothing beyond it:
    // for 90 degrees, "90 0 N" gives 5400 and is taken, "90 0.1 N" gives 5400.1 and is refused.
    // Degrees and minutes go straight to the caller's variables, which must not be relied on after
    // a false return.
    if (!ReadDegreesMinutes(wide.c_str(), szLetters, pnDegrees, pdMinutes, &letterRead) ||
        *pnDegrees < 0 || *pdMinutes < 0 || *pdMinutes >= 60 ||
        *pnDegrees * 60 + *pdMinutes > nMaxDegrees * 60.0) {
        return false;
    }
    *pLetter = letterRead;
    return true;
}

// Lowers A to Z in the text but not in the suffix, which must therefore be given in lower case:
// "CHART.PNG" ends with ".png".
bool EndsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[text.size() - n + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// "D/M/YYYY" of a real day from 1 March 1900 to 28 February 2100, the
// time base's exact range, as "dd/mm/yyyy".
bool ReadDate(const char* text, std::wstring* pDate) {
    int d = 0;
    int m = 0;
    int y = 0;
    char tail = 0;
    // The final %c must find nothing: "1/3/2000" fills three fields, while "1/3/2000x" or a
    // trailing blank fills four and is refused. The field widths keep the numbers far below the
    // range of an int.
    if (text == nullptr || std::sscanf(text, "%2d/%2d/%4d%c", &d, &m, &y, &tail) != 3) {
        return false;
    }
    const bool bLeap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    const int days[] = {31, bLeap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes days[], so the order of these conditions matters. 2100
    // is no leap year, so m > 2 leaves that year ending on 28 February.
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1] || y < 1900 || y > 2100 ||
        (y == 1900 && m < 3) || (y == 2100 && m > 2)) {
        return false;
    }
    wchar_t date[16];
    std::swprintf(date, 16, L"%02d/%02d/%04d", d, m, y);
    *pDate = date;
    return true;
}

// Works as ReadDate does: "7:5:9" becomes "07:05:09", while "24:00:00" and a leap second such as
// "23:59:60" are refused.
bool ReadTime(const char* text, std::wstring* pTime) {
    int h = 0;
    int m = 0;
    int s = 0;
    char tail = 0;
    if (text == nullptr || std::sscanf(text, "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3 || h < 0 ||
        h > 23 || m < 0 || m > 59 || s < 0 || s > 59) {
        return false;
    }
    wchar_t time[16];
    std::swprintf(time, 16, L"%02d:%02d:%02d", h, m, s);
    *pTime = time;
    return true;
}

// *pbTaken stays true when the value is bad, so callers look at the return value first. Nothing
// here advances through argv: a caller that finds *pbTaken set must skip the value itself.
bool ParseMomentOption(const std::string& arg, const char* next, MomentOptions* pOptions,
                       bool* pbTaken, std::string* pError) {
    *pbTaken = true;
    if (arg == "--date") {
        if (!ReadDate(next, &pOptions->date)) {
            *pError = "--date takes a day as DD/MM/YYYY, from 01/03/1900 to 28/02/2100";
            return false;
        }
    } else if (arg == "--time") {
        if (!ReadTime(next, &pOptions->time)) {
            *pError = "--time takes a universal time as HH:MM:SS";
            return false;
        }
    } else if (arg == "--lat") {
        if (!ReadPosition(next, L"NS", 90, &pOptions->nLatDegrees, &pOptions->dLatMinutes,
                          &pOptions->latLetter)) {
            *pError = "--lat takes degrees, minutes and N or S, as \"51 28.9 N\"";
            return false;
        }
        // One flag serves both coordinates: after --lat alone the longitude is still its default,
        // 0 degrees E.
        pOptions->bPlace = true;
    } else if (arg == "--lon") {
        if (!ReadPosition(next, L"EW", 180, &pOptions->nLonDegrees, &pOptions->dLonMinutes,
                          &pOptions->lonLetter)) {
            *pError = "--lon takes degrees, minutes and E or W, as \"0 0.2 W\"";
            return false;
        }
        pOptions->bPlace = true;
    } else {
        *pbTaken = false;
    }
    return true;
}

// Options may come in any order, and a repeated value replaces the earlier one. Checks that
// concern the line as a whole, on the colours and the output name, wait until the loop is done.
bool ParseRenderOptions(int argc, char** argv, RenderOptions* pOptions, std::string* pError) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        // Assumed true and cleared in the branch for flags, so the step at the end of the loop
        // body passes over the value of an option that has one.
        bool bTakesValue = true;
        bool bMoment = false;
        if (!ParseMomentOption(arg, next, pOptions, &bMoment, pError)) {
            return false;
        }
        // continue bypasses the step at the loop's end, so the value is skipped here.
        if (bMoment) {
            ++i;
            continue;
        }
        if (arg == "--view") {
            const std::optional<SkyView> view =
                next != nullptr ? SkyViewOfWord(next) : std::nullopt;
            if (!view) {
                *pError = "--view takes " + SkyViewWords();
                return false;
            }
            pOptions->nView = static_cast<int>(*view);
        } else if (arg == "--zoom") {
            double value = 0;
            // The range is checked first; comparing with the floor then refuses fractions, so
            // "2.5" fails and "3" is kept.
            if (!ReadNumber(next, 0, 8, &value) || value != std::floor(value)) {
                *pError = "--zoom takes a whole number of steps from 0 to 8";
                return false;
            }
            pOptions->nZoom = static_cast<int>(value);
        } else if (arg == "--size") {
            int w = 0;
            int h = 0;
            char tail = 0;
            // Exactly two conversions mean that nothing follows the height: "1920x1080" gives 2,
            // "1920x1080p" gives 3.
            const bool bGood = next != nullptr &&
                               std::sscanf(next, "%5dx%5d%c", &w, &h, &tail) == 2 &&
                               w >= MIN_RENDER_WIDTH && h >= MIN_RENDER_HEIGHT &&
                               w <= MAX_RENDER_SIDE && h <= MAX_RENDER_SIDE;
            if (!bGood) {
                *pError =
                    "--size takes a width from 240 and a height from 188, each up to 8192, "
                    "as 1920x1080";
                return false;
            }
            pOptions->nWidth = w;
            pOptions->nHeight = h;
        } else if (arg == "--dpi") {
            double value = 0;
            if (!ReadNumber(next, MIN_RENDER_DPI, MAX_RENDER_DPI, &value) ||
                value != std::floor(value)) {
                *pError = "--dpi takes a whole number of dots per inch from 48 to 960";
                return false;
            }
            pOptions->nDpi = static_cast<int>(value);
        } else if (arg == "--magnitude") {
            double value = 0;
            if (!ReadNumber(next, -1.4, 8.7, &value)) {
                *pError = "--magnitude takes the faintest magnitude drawn, from -1.4 to 8.7";
                return false;
            }
            // Held in an optional because 0 is itself a valid magnitude and could not stand for
            // "not given".
            pOptions->magnitude = value;
        } else if (arg == "--center" || arg == "--centre") {
            if (next == nullptr || *next == '\0') {
                *pError = "--center takes the name of what to centre the chart on";
                return false;
            }
            pOptions->center = next;
        } else if (arg == "-o" || arg == "--output") {
            if (next == nullptr || *next == '\0') {
                *pError = "-o takes the file to write";
                return false;
            }
            pOptions->output = next;
        } else {
            bTakesValue = false;
            if (arg == "--night") {
                pOptions->bNight = true;
            } else if (arg == "--paper") {
                pOptions->bPaper = true;
            } else if (arg == "--help" || arg == "-h") {
                pOptions->bHelp = true;
            } else {
                *pError = "unknown option " + arg;
                return false;
            }
        }
        if (bTakesValue) {
            ++i;
        }
    }
    // Decided before the output is required, so "render --help" succeeds without -o. An unknown
    // option or bad value on the same line has already failed in the loop.
    if (pOptions->bHelp) {
        return true;
    }
    if (pOptions->bNight && pOptions->bPaper) {
        *pError = "--night and --paper are two colour schemes: choose one";
        return false;
    }
    if (pOptions->output.empty()) {
        *pError = "render needs -o FILE";
        return false;
    }
    // The suffix alone decides the format, in either case of letters: "chart.SVG" sets bSvg,
    // "chart.png" leaves it false.
    pOptions->bSvg = EndsWith(pOptions->output, ".svg");
    if (!pOptions->bSvg && !EndsWith(pOptions->output, ".png")) {
        *pError = "the output file must end in .png or .svg";
        return false;
    }
    return true;
}

// The ranges and defaults are plain text that repeats the limits of ParseRenderOptions and the
// initial values in RenderOptions, so a change there needs a change here.
const char* RenderOptionsHelp() {
    return "Usage: stellaro render [options] -o FILE\n"
           "  --view V         sky, horizon, equatorial, north or south (default: the stored "
           "view)\n"
           "  --date DD/MM/YYYY, --time HH:MM:SS   universal time (default: the settings')\n"
           "  --lat \"51 28.9 N\", --lon \"0 0.2 W\"   the place (default: the settings')\n"
           "  --zoom N         N zoom steps in from the view's widest (default: as stored)\n"
           "  --center NAME    turn the chart to an object: M31, Jupiter, Betelgeuse, Orion\n"
           "  --magnitude M    the faintest stars drawn, -1.4 to 8.7 (default: as stored)\n"
           "  --size WxH       the picture's pixels, 240x188 to 8192x8192 (default 240x268);\n"
           "                   wider than tall takes the landscape layout\n"
           "  --dpi N          the dots per inch it is drawn for, 48 to 960 (default 96)\n"
           "  --night          red on black only\n"
           "  --paper          white ground and black stars, as printed\n"
           "  -o FILE          a PNG picture, or SVG vectors when FILE ends in .svg\n"
           "The layer switches, figures and names are the user's settings (or the\n"
           "defaults); the settings are only read.\n";
}

// Branches that read a value advance i themselves, so the value is not taken for an option on the
// next turn.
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
           "  --help           print this help and exit\n"
           "       stellaro render [options] -o FILE   (stellaro render --help)\n";
}

// Takes the larger of two wishes, by density and by share of the height, then cuts it to what
// fits. With 2100 pixels available, a window of 294, 163 dots per inch and a ratio of 1: the
// density 1.70 rounds to 2, the share 2100 / 882 is 2, the fit is 7, so the scale is 2.
int AutomaticScale(const ScreenFacts& screen, int nWindowHeight) {
    if (nWindowHeight <= 0 || screen.nAvailableHeight <= 0) {
        return 1;
    }
    const double dDpi = std::max(screen.dPhysicalDpi, screen.dLogicalDpi);
    const double dRatio = screen.dPixelRatio > 0 ? screen.dPixelRatio : 1.0;
    // A density that is 0, NaN or infinite counts as scale 1, since lround has no defined result
    // for a value that is not finite.
    const int nByDensity =
        dDpi > 0 && std::isfinite(dDpi) ? static_cast<int>(std::lround(dDpi / 96.0 / dRatio)) : 1;
    const int nByShare = screen.nAvailableHeight / (3 * nWindowHeight);
    const int nFits = screen.nAvailableHeight / nWindowHeight;
    // nFits is 0 when the window is taller than the space, hence the outer max with 1. The cap of
    // 8 equals the upper limit of --scale.
    return std::max(1, std::min({std::max(nByDensity, nByShare), nFits, 8}));
}

// Arguments that are not options are joined into the name, so NGC 7000 works quoted or not, and
// options may stand between its words. A dash alone, or one followed by a digit, belongs to the
// name.
bool ParseFindOptions(int argc, char** argv, FindOptions* pOptions, std::string* pError) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        bool bMoment = false;
        if (!ParseMomentOption(arg, next, pOptions, &bMoment, pError)) {
            return false;
        }
        if (bMoment) {
            ++i;
        } else if (arg == "--help" || arg == "-h") {
            pOptions->bHelp = true;
        } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            *pError = "unknown option " + arg;
            return false;
        } else {
            pOptions->name += (pOptions->name.empty() ? "" : " ") + arg;
        }
    }
    // A name made of blanks counts as no name; --help excuses its absence.
    if (!pOptions->bHelp && pOptions->name.find_first_not_of(' ') == std::string::npos) {
        *pError = "find needs the name of what to find";
        return false;
    }
    return true;
}

const char* FindOptionsHelp() {
    return "Usage: stellaro find NAME [options]\n"
           "  NAME             a planet, the Sun or the Moon, a star (\"Betelgeuse\", \"alp "
           "Ori\"),\n"
           "                   a constellation (\"Orion\", \"Ori\"), or a deep-sky object\n"
           "                   (\"M31\", \"NGC 7000\", \"Andromeda Galaxy\")\n"
           "  --date DD/MM/YYYY, --time HH:MM:SS   universal time (default: the settings')\n"
           "  --lat \"51 28.9 N\", --lon \"0 0.2 W\"   the place (default: the settings')\n"
           "Prints the object's names, kind, right ascension and declination, magnitude\n"
           "where known, and altitude and azimuth at that moment. Exits 0, or 1 when\n"
           "nothing has that name.\n";
}
