#pragma once
// The program's start options.
//
//   --landscape     a client area of 320 x 188 instead of 240 x 268
//   --scale N       enlarge the whole interface N times (0.5 to 8)
//   --cycle-ms N    shortest engine cycle in milliseconds (default 1000; 0: no pause)
//   --trace-startup print the time from process start to the first complete cycle
//   --play FILE     play a script of user input (app/inputplayer.h)
//   --help, --version

#include <optional>
#include <string>

struct StartOptions {
    bool bLandscape = false;
    double dScale = 0;  // 0: the toolkit's own choice
    int nCyclePeriodMs = 1000;
    bool bTraceStartup = false;
    std::string playFile;  // empty: no script
    bool bHelp = false;
    bool bVersion = false;
};

// Reads the options; false with *pError set for an option that is not known
// or a value out of range.
bool ParseStartOptions(int argc, char** argv, StartOptions* pOptions, std::string* pError);

const char* StartOptionsHelp();

// What the screen says of itself, for the scale chosen without --scale.
struct ScreenFacts {
    double dPhysicalDpi;   // dots per inch of the glass (0 when unknown)
    double dLogicalDpi;    // the desktop's font setting (96 for "no scaling")
    double dPixelRatio;    // device pixels per logical pixel the toolkit already applies
    int nAvailableHeight;  // logical pixels the desktop leaves for windows
};

// The whole-number scale that suits a screen, for a window nWindowHeight
// logical pixels high at scale 1: the screen's density over 96 dots per inch
// (the larger of its physical and logical figures, less what the toolkit
// already applies), rounded, or the scale at which the window takes a third
// of the available height, whichever is larger; never more than the height
// holds, never less than 1. A handheld gets 1, a 4K monitor 2.
int AutomaticScale(const ScreenFacts& screen, int nWindowHeight);

// The options of "stellaro render": a chart to a file, without a display.
//
//   --view sky|horizon|equatorial|north|south   (default: the stored view)
//   --date DD/MM/YYYY --time HH:MM:SS           universal time (default: the
//                                               settings' moment)
//   --lat "51 28.9 N" --lon "0 0.2 W"           (default: the settings' place)
//   --zoom N        N zoom steps in from the view's widest (default: as stored)
//   --size WxH      any size from 240x188 to 8192x8192 (default 240x268);
//                   wider than tall takes the landscape layout
//   --dpi N         the density it is drawn for, 48 to 960 (default 96)
//   --center NAME   the chart turned to an object (as "stellaro find" finds it)
//   --magnitude M   the faintest stars drawn, -1.4 to 8.7 (default: as stored;
//                   the Stars window's slider)
//   --night         red on black only
//   --paper         white ground, black stars (as printed)
//   -o FILE         .png, or .svg for vectors
// The moment and place of a command that computes the sky without a
// display (render, find), laid over the user's settings.
struct MomentOptions {
    std::wstring date;  // "dd/mm/yyyy", empty: the settings' own
    std::wstring time;  // "hh:mm:ss"
    bool bPlace = false;
    int nLatDegrees = 0;
    double dLatMinutes = 0;
    wchar_t latLetter = L'N';
    int nLonDegrees = 0;
    double dLonMinutes = 0;
    wchar_t lonLetter = L'E';
};

// Reads one of --date, --time, --lat and --lon with its value (next):
// *pbTaken tells whether arg was one of them; false with *pError set for a
// bad value.
bool ParseMomentOption(const std::string& arg, const char* next, MomentOptions* pOptions,
                       bool* pbTaken, std::string* pError);

struct RenderOptions : MomentOptions {
    int nView = -1;    // 0 Equatorial .. 4 Horizon; -1: the stored view
    int nZoom = -1;    // -1: the stored zoom
    int nWidth = 240;  // the picture's pixels
    int nHeight = 268;
    int nDpi = 96;
    std::string center;               // empty: as stored
    std::optional<double> magnitude;  // none: the stored limit
    bool bNight = false;
    bool bPaper = false;  // white ground, black stars: the printed chart's colours
    std::string output;
    bool bSvg = false;
    bool bHelp = false;
};

constexpr int MIN_RENDER_WIDTH = 240;
constexpr int MIN_RENDER_HEIGHT = 188;
constexpr int MAX_RENDER_SIDE = 8192;
constexpr int MIN_RENDER_DPI = 48;
constexpr int MAX_RENDER_DPI = 960;

// argv[0] is "render". False with *pError set for an unknown option, a
// value out of range or a missing output file.
bool ParseRenderOptions(int argc, char** argv, RenderOptions* pOptions, std::string* pError);

// A universal date "D/M/YYYY" of a real day from 1 March 1900 to 28 February
// 2100 (the time base's exact range) as "dd/mm/yyyy", and a time "H:M:S" as
// "hh:mm:ss"; false for anything else.
bool ReadDate(const char* text, std::wstring* pDate);
bool ReadTime(const char* text, std::wstring* pTime);

const char* RenderOptionsHelp();

// The options of "stellaro find NAME": the name (its words joined by single
// spaces) and the moment and place it is seen at.
struct FindOptions : MomentOptions {
    std::string name;
    bool bHelp = false;
};

// argv[0] is "find". False with *pError set for an unknown option, a bad
// value or no name.
bool ParseFindOptions(int argc, char** argv, FindOptions* pOptions, std::string* pError);

const char* FindOptionsHelp();
