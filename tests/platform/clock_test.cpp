#include "platform/clock.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

UtcDateTime Utc(int year, int month, int day, int hour, int minute) {
    UtcDateTime utc;
    utc.year = year;
    utc.month = month;
    utc.day = day;
    utc.hour = hour;
    utc.minute = minute;
    return utc;
}

// Rules written out, so that no zone file is needed.
TEST(LocalClock, FollowsTheZoneAcrossDaysAndSummerTime) {
    const struct {
        const char* tz;
        UtcDateTime utc;
        int year, month, day, hour, minute, offset;
        const wchar_t* zone;
    } rows[] = {
        // New York in winter: five hours behind, the evening of the day before.
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2027, 1, 1, 2, 30), 2026, 12, 31, 21, 30, -300, L"EST"},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2026, 7, 4, 12, 0), 2026, 7, 4, 8, 0, -240, L"EDT"},
        // Half an hour's offset east, past midnight into the next day.
        {"IST-5:30", Utc(2026, 12, 21, 22, 0), 2026, 12, 22, 3, 30, 330, L"IST"},
        {"UTC0", Utc(2026, 12, 21, 22, 0), 2026, 12, 21, 22, 0, 0, L"UTC"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tz);
        const CZoneOverride zone(row.tz);
        const ZoneClock clock = LocalClockOf(row.utc);
        EXPECT_EQ(clock.local.year, row.year);
        EXPECT_EQ(clock.local.month, row.month);
        EXPECT_EQ(clock.local.day, row.day);
        EXPECT_EQ(clock.local.hour, row.hour);
        EXPECT_EQ(clock.local.minute, row.minute);
        EXPECT_EQ(clock.nOffsetMinutes, row.offset);
        EXPECT_STREQ(clock.zone, row.zone);
    }
}

}  // namespace
