/*
 * Tests how command-line words become start options and chart rendering options, and how a default
 * whole-number scale is picked from facts about the screen. The two helper functions put a program
 * name before the words under test and pass the resulting argument array to the matching parser.
 * Accepting tests then compare the filled fields, while refusing tests run a table of bad inputs
 * and require both a false result and an error text. The scale test calls its function directly
 * with one set of screen facts per row.
 */
#include "app/startoptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The vector is taken by value, so adding the program name leaves the caller's row unchanged. No
// null pointer closes the array, so a parser has to stop at the count. The words are string
// literals behind a const_cast and must not be written to.
bool Parse(std::vector<const char*> args, StartOptions* pOptions, std::string* pError) {
    args.insert(args.begin(), "stellaro");
    return ParseStartOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()),
                             pOptions, pError);
}

TEST(StartOptions, ReadsEveryOption) {
    StartOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--landscape", "--scale", "2", "--cycle-ms", "0", "--trace-startup",
                       "--play", "soak.play"},
                      &options, &error))
        << error;
    EXPECT_EQ(options.playFile, "soak.play");
    EXPECT_TRUE(options.bLandscape);
    EXPECT_DOUBLE_EQ(options.dScale, 2.0);
    // Zero is a valid period and the lowest one, since -1 is among the refused inputs below.
    EXPECT_EQ(options.nCyclePeriodMs, 0);
    EXPECT_TRUE(options.bTraceStartup);
}

TEST(StartOptions, RefusesBadInput) {
    // Covers missing values, trailing text as in 2x, and numbers that convert but cannot be used:
    // nan compares false against any bound, and 1e99 does not fit an int.
    const std::vector<std::vector<const char*>> rows = {
        {"--scale"},          {"--scale", "0"},       {"--scale", "nan"}, {"--scale", "2x"},
        {"--cycle-ms", "-1"}, {"--cycle-ms", "1e99"}, {"--bogus"},        {"--play"},
    };
    for (const auto& row : rows) {
        // Fresh for each row, so an error text left by an earlier row cannot satisfy the check
        // below.
        StartOptions options;
        std::string error;
        EXPECT_FALSE(Parse(row, &options, &error)) << row[0];
        EXPECT_FALSE(error.empty());
    }
}

// The scale chosen without --scale: the density over 96 dpi or a third of
// the available height, held to what the height holds, never below 1.
TEST(StartOptions, AutomaticScaleSuitsTheScreen) {
    const struct {
        const char* screen;
        ScreenFacts facts;
        int nScale;
    } rows[] = {
        {"handheld, 240 x 320", {110, 96, 1, 300}, 1},
        {"phone-sized 720 x 1280 at 300 dpi", {300, 96, 1, 1240}, 3},
        {"desktop 1080p, 24 inch", {92, 96, 1, 1040}, 1},
        {"4K, 27 inch, no desktop scaling", {163, 96, 1, 2120}, 2},
        {"4K with the desktop's own 2x", {163, 192, 2, 1060}, 1},
        {"4K, 192 dpi font setting only", {0, 192, 1, 2120}, 2},
        {"4K whose density is not known", {0, 96, 1, 2120}, 2},
        {"1440p, 27 inch", {109, 96, 1, 1400}, 1},
        {"an 8K wall", {280, 96, 1, 4280}, 4},
        {"unknown density", {0, 0, 1, 1000}, 1},
        {"too short for twice", {200, 96, 1, 500}, 1},
    };
    for (const auto& row : rows) {
        // With 334 as the height for one step, the 8K row has 280 / 96 = 2.9 by density but 4280 /
        // 3 / 334 = 4.3 by height, giving 4. In the last row density suggests 2, but 500 / 334 =
        // 1.5 holds only 1.
        EXPECT_EQ(AutomaticScale(row.facts, 334), row.nScale) << row.screen;
    }
}

}  // namespace

namespace {

bool ParseRender(std::vector<const char*> args, RenderOptions* pOptions, std::string* pError) {
    args.insert(args.begin(), "render");
    return ParseRenderOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()),
                              pOptions, pError);
}

TEST(RenderOptions, ReadsTheChartsStateAndFile) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRender(
        {"--view",    "horizon", "--date",      "1/3/2026", "--time",  "7:05:09", "--lat",
         "33 52.1 S", "--lon",   "151 12.5E",   "--zoom",   "2",       "--size",  "1920x1080",
         "--dpi",     "144",     "--magnitude", "6.5",      "--night", "-o",      "Chart.SVG"},
        &options, &error))
        << error;
    EXPECT_EQ(options.nView, 4);
    // Date and time come back padded: 1/3/2026 gains two zeros and 7:05:09 gains one.
    EXPECT_EQ(options.date, L"01/03/2026");
    EXPECT_EQ(options.time, L"07:05:09");
    EXPECT_TRUE(options.bPlace);
    // The hemisphere stays in its letter, so degrees are positive even for south. The longitude
    // 151 12.5E shows that the space before the letter is optional.
    EXPECT_EQ(options.nLatDegrees, 33);
    EXPECT_DOUBLE_EQ(options.dLatMinutes, 52.1);
    EXPECT_EQ(options.latLetter, L'S');
    EXPECT_EQ(options.nLonDegrees, 151);
    EXPECT_EQ(options.lonLetter, L'E');
    EXPECT_EQ(options.nZoom, 2);
    EXPECT_EQ(options.nWidth, 1920);
    EXPECT_EQ(options.nHeight, 1080);
    EXPECT_EQ(options.nDpi, 144);
    // Exact comparison works because 6.5 has an exact binary form; 52.1 has none, hence the
    // tolerant check above.
    EXPECT_EQ(options.magnitude, 6.5);
    EXPECT_TRUE(options.bNight);
    // Chosen by the file's ending whatever its case, here from Chart.SVG.
    EXPECT_TRUE(options.bSvg);

    RenderOptions plain;
    ASSERT_TRUE(ParseRender({"-o", "sky.png"}, &plain, &error)) << error;
    EXPECT_EQ(plain.nView, -1);  // the stored view, moment and place
    EXPECT_TRUE(plain.date.empty());
    EXPECT_FALSE(plain.bPlace);
    EXPECT_EQ(plain.nWidth, 240);  // the portrait layout's own size, at 96 dots per inch
    EXPECT_EQ(plain.nHeight, 268);
    EXPECT_EQ(plain.nDpi, 96);
    EXPECT_FALSE(plain.bSvg);
}

TEST(RenderOptions, RefusesBadInput) {
    // Most rows end in a valid output file, so the refusal must come from the option before it.
    // Several values sit just past a limit, such as 60 minutes, 91 degrees or 24 hours.
    const std::vector<std::vector<const char*>> rows = {
        {},  // no file
        {"-o", "chart.jpg"},
        {"--view", "moon", "-o", "a.png"},
        {"--date", "31/02/2026", "-o", "a.png"},
        {"--date", "01/01/1900", "-o", "a.png"},  // before the time base is exact
        {"--date", "2026-12-21", "-o", "a.png"},
        {"--time", "24:00:00", "-o", "a.png"},
        {"--lat", "91 0 N", "-o", "a.png"},
        {"--lat", "51 60 N", "-o", "a.png"},
        {"--lat", "51 28.9 E", "-o", "a.png"},
        {"--lon", "181 0 W", "-o", "a.png"},
        {"--zoom", "1.5", "-o", "a.png"},
        {"--zoom", "9", "-o", "a.png"},
        {"--magnitude", "8.8", "-o", "a.png"},  // beyond the slider
        {"--magnitude", "bright", "-o", "a.png"},
        {"--size", "239x300", "-o", "a.png"},   // narrower than the least layout
        {"--size", "300x187", "-o", "a.png"},   // lower than it
        {"--size", "8193x600", "-o", "a.png"},  // wider than the largest picture
        {"--size", "99999x99999", "-o", "a.png"},
        {"--size", "640x480x2", "-o", "a.png"},
        {"--dpi", "47", "-o", "a.png"},
        {"--dpi", "961", "-o", "a.png"},
        {"--dpi", "96.5", "-o", "a.png"},
        {"--bogus", "-o", "a.png"},
        {"--night", "--paper", "-o", "a.png"},
        {"-o"},
    };
    for (const auto& row : rows) {
        RenderOptions options;
        std::string error;
        // The first row is empty, so row[0] may be read only after this check.
        EXPECT_FALSE(ParseRender(row, &options, &error)) << (row.empty() ? "(none)" : row[0]);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
