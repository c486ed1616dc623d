#include "app/startoptions.h"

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

}  // namespace
