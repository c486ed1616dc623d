// Time travel: the moment shown as a way from the clock's.

#include "settings/timetravel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double T0 = 1798000000;  // a clock reading (12 December 2026)

TEST(TimeTravel, TheMomentShownRunsFromItsAnchorAtItsRate) {
    CTimeTravel travel;
    EXPECT_FALSE(travel.IsOn());
    EXPECT_EQ(travel.Shown(T0), T0);  // off: the clock's own
    EXPECT_EQ(travel.Rate(), 1);
    travel.Step(3600, T0);  // an hour on, at the clock's rate
    EXPECT_TRUE(travel.IsOn());
    EXPECT_EQ(travel.Shown(T0), T0 + 3600);
    EXPECT_EQ(travel.Shown(T0 + 10), T0 + 3610);
    travel.SetRate(100, T0 + 10);  // no jump where the rate changes
    EXPECT_EQ(travel.Shown(T0 + 10), T0 + 3610);
    EXPECT_EQ(travel.Shown(T0 + 20), T0 + 3610 + 1000);
    travel.Step(-86400, T0 + 20);  // a step keeps the rate
    EXPECT_EQ(travel.Rate(), 100);
    EXPECT_EQ(travel.Shown(T0 + 21), T0 + 3610 + 1000 - 86400 + 100);
    travel.SetRate(-10, T0 + 21);
    EXPECT_EQ(travel.Shown(T0 + 31), T0 + 3610 + 1000 - 86400 + 100 - 100);
    travel.Start(1000, 0, T0);  // held at a moment of one's own
    EXPECT_EQ(travel.Shown(T0 + 999), 1000);
    travel.Stop();
    EXPECT_FALSE(travel.IsOn());
    EXPECT_EQ(travel.Shown(T0 + 5), T0 + 5);
}

TEST(TimeTravel, TheMomentShownStaysWithinTheTimeBase) {
    CTimeTravel travel;
    travel.Step(-200.0 * 365 * 86400, T0);  // 1826: before 1 March 1900
    EXPECT_EQ(UtcOfSecondsWithFraction(travel.Shown(T0)).year, 1900);
    travel.SetRate(10000, T0);
    travel.Step(0, T0);
    EXPECT_EQ(UtcOfSecondsWithFraction(travel.Shown(T0 + 1e4)).year, 1903);  // 3.2 years on
    EXPECT_EQ(UtcOfSecondsWithFraction(travel.Shown(T0 + 1e6)).year, 2100);  // held at the end
    const UtcDateTime last = UtcOfSecondsWithFraction(travel.Shown(T0 + 1e12));
    EXPECT_EQ(last.month, 2);
    EXPECT_EQ(last.day, 28);
    EXPECT_EQ(UtcOfSecondsWithFraction(WithinTimeBase(-1e12)).year, 1900);
    EXPECT_EQ(WithinTimeBase(T0), T0);
}

TEST(TimeTravel, EachRunIsTenTimesFasterUpToTenThousand) {
    const struct {
        double from;
        int nDirection;
        double to;
    } rows[] = {{1, +1, 10},    {10, +1, 100},   {1000, +1, 10000},    {10000, +1, 10000},
                {1, -1, -10},   {-10, -1, -100}, {-10000, -1, -10000}, {100, -1, -10},
                {-100, +1, 10}, {0, +1, 10}};
    for (const auto& r : rows) {
        EXPECT_EQ(CTimeTravel::FasterRate(r.from, r.nDirection), r.to)
            << r.from << " " << r.nDirection;
    }
}

TEST(TimeTravel, SecondsAndDatesTurnIntoEachOther) {
    const UtcDateTime utc{2026, 12, 26, 17, 45, 30, 250};
    const double seconds = SecondsWithFraction(utc);
    EXPECT_DOUBLE_EQ(seconds - std::floor(seconds), 0.25);
    const UtcDateTime back = UtcOfSecondsWithFraction(seconds);
    EXPECT_EQ(back.year, 2026);
    EXPECT_EQ(back.minute, 45);
    EXPECT_EQ(back.second, 30);
    EXPECT_EQ(back.millisecond, 250);
}

}  // namespace
