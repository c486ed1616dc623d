#include "app/startoptions.h"

#include "app/inputplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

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
    EXPECT_EQ(options.nCyclePeriodMs, 0);
    EXPECT_TRUE(options.bTraceStartup);
}

TEST(StartOptions, RefusesBadInput) {
    const std::vector<std::vector<const char*>> rows = {
        {"--scale"},          {"--scale", "0"},       {"--scale", "nan"}, {"--scale", "2x"},
        {"--cycle-ms", "-1"}, {"--cycle-ms", "1e99"}, {"--bogus"},        {"--play"},
    };
    for (const auto& row : rows) {
        StartOptions options;
        std::string error;
        EXPECT_FALSE(Parse(row, &options, &error)) << row[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlayScript, ReadsStepsAndNestedRepeats) {
    PlayScript script;
    std::string error;
    ASSERT_TRUE(
        ParsePlayScript("ready\n"
                        "repeat 3   # rounds\n"
                        "  view horizon\n"
                        "  repeat 2s\n"
                        "    drag 1 2 30 -40 7\n"
                        "  end\n"
                        "  menu  Zodiac Symbols \n"
                        "end\n"
                        "zoom out 4\n",
                        &script, &error))
        << error;
    ASSERT_EQ(script.steps.size(), 9U);
    EXPECT_EQ(script.steps[1].op, PlayOp::Repeat);
    EXPECT_EQ(script.steps[1].n[0], 3);
    EXPECT_EQ(script.steps[1].nJump, 7);
    EXPECT_EQ(script.steps[7].nJump, 1);
    EXPECT_EQ(script.steps[3].nJump, 5);
    EXPECT_EQ(script.steps[3].n[0], 2);
    EXPECT_EQ(script.steps[3].n[1], 1);  // seconds, not rounds
    EXPECT_EQ(script.steps[2].n[0], 4);
    const int drag[5] = {1, 2, 30, -40, 7};
    EXPECT_TRUE(std::equal(drag, drag + 5, script.steps[4].n));
    EXPECT_EQ(script.steps[6].text, "Zodiac Symbols");
    EXPECT_EQ(script.steps[6].nLine, 7);
    EXPECT_EQ(script.steps[8].n[0], -1);
    EXPECT_EQ(script.steps[8].n[1], 4);
}

TEST(PlayScript, RefusesBadLinesWithTheirNumber) {
    const std::pair<const char*, const char*> rows[] = {
        {"ready\nfly away\n", "line 2: unknown step 'fly'"},
        {"view west\n", "line 1: 'view' takes"},
        {"zoom in 0\n", "line 1: 'zoom' takes a whole number from 1"},
        {"drag 1 2 3\n", "line 1: 'drag' takes X1 Y1 X2 Y2"},
        {"drag 1 2 3 x\n", "line 1: 'drag' takes a whole number"},
        {"wait 99999999999999999999\n", "line 1: 'wait' takes a whole number"},
        {"ready now\n", "line 1: 'ready' takes nothing"},
        {"button\n", "line 1: 'button' takes the text"},
        {"\n\nrepeat 2\nready\n", "line 3: 'repeat' without its 'end'"},
        {"end\n", "line 1: 'end' without its 'repeat'"},
        {"repeat s\nend\n", "line 1: 'repeat' takes a number"},
    };
    for (const auto& [text, message] : rows) {
        PlayScript script;
        std::string error;
        EXPECT_FALSE(ParsePlayScript(text, &script, &error)) << text;
        EXPECT_EQ(error.rfind(message, 0), 0U) << error;
    }
    PlayScript script;
    std::string error;
    EXPECT_FALSE(LoadPlayScript("/nonexistent/soak.play", &script, &error));
    EXPECT_EQ(error, "cannot read /nonexistent/soak.play");
}

}  // namespace
