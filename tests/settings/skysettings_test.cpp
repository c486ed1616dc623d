/*
 * Checks how a CSkySettings record fills itself and keeps its derived numbers in step with what is
 * set. The fixture installs a fixed clock and an installation folder for the whole process; a
 * record takes its default moment and catalogue paths from them as it is constructed, so each test
 * creates its records inside its own body. The tests then change the moment, the place or the
 * folder, and compare the stored texts with the day number, universal time and sidereal time
 * derived from them.
 */
#include "settings/skysettings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "base/skyconstants.h"
#include "base/timebase.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace {

// The sizes leave room for the terminator: 9 holds "hh:mm:ss" and 11 holds "dd/mm/yyyy". Copying
// into a wstring makes EXPECT_EQ compare characters, not addresses.
std::wstring TextOf(const CSharedText<9>& text) {
    return text.Value().data();
}
std::wstring TextOf(const CSharedText<11>& text) {
    return text.Value().data();
}

class SkySettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPlatformClock(&m_clock);
        SetInstallFolder("/opt/stellaro-test");
    }
    // m_clock dies with the fixture, so the process-wide pointer to it has to be cleared first.
    void TearDown() override {
        SetPlatformClock(nullptr);
        SetInstallFolder("");
    }
    // The 37.250 seconds are there to be dropped: a default time that kept them would not read
    // 09:05:00.
    CManualClock m_clock{UtcDateTime{2026, 12, 21, 9, 5, 37, 250}};
};

TEST_F(SkySettingsTest, FreshRecordHoldsTheDefaults) {
    CSkySettings settings;
    // Both are radians, with north and east positive: about 51.48 degrees north and 0.0037 degrees
    // west.
    EXPECT_DOUBLE_EQ(settings.m_dLatitude, 0.8985156400262222);
    EXPECT_DOUBLE_EQ(settings.m_dLongitude, -6.53974870722256e-05);
    EXPECT_EQ(TextOf(settings.m_time), L"09:05:00");  // whole minutes
    EXPECT_EQ(TextOf(settings.m_date), L"21/12/2026");
    EXPECT_EQ(settings.m_bRealTime.load(), 0);
    EXPECT_EQ(settings.m_bGps.load(), 0);
    EXPECT_EQ(settings.m_nPlanetTable, 0);
    EXPECT_EQ(settings.m_nBaud.load(), 4800);
    EXPECT_STREQ(settings.m_port.Value().data(), L"COM2");
    for (int i = 0; i < SCALE_COUNT; ++i) {
        EXPECT_EQ(settings.m_scales[i], 1) << i;
    }
    EXPECT_EQ(settings.m_bSlaveHeading.load(), 0);
    EXPECT_STREQ(settings.m_szNorthStarFile, L"/opt/stellaro-test/Data/Reduced50North.ctd");
    EXPECT_STREQ(settings.m_szSouthStarFile, L"/opt/stellaro-test/Data/Reduced50South.ctd");
    EXPECT_STREQ(settings.m_szConstellationFile, L"/opt/stellaro-test/Data/ConData.ctd");
    EXPECT_STREQ(settings.m_szNamedObjectFile, L"/opt/stellaro-test/Data/Named100.ctd");

    // The expected numbers come from the whole-minute texts, so a record that derived its numbers
    // from 09:05:37 would fail here.
    const DayNumberResult t = ComputeDayNumberOf(L"09:05:00", L"21/12/2026");
    EXPECT_DOUBLE_EQ(settings.m_dDayNumber, t.dDayNumber);
    EXPECT_DOUBLE_EQ(settings.m_dUniversalTime, t.dUniversalTime);
    EXPECT_DOUBLE_EQ(settings.m_dDecimalYear, t.dDecimalYear);
    // Computed with the default longitude, so it differs from Greenwich by it.
    const double greenwich = LocalSiderealTime(t.dDayNumber, t.dUniversalTime, 0.0);
    EXPECT_NEAR(greenwich - settings.m_dSiderealTime, 6.53974870722256e-05, 1e-12);
}

TEST_F(SkySettingsTest, SetDateTimeWidensTwoDigitYears) {
    CSkySettings settings;
    settings.SetDateTime(L"21:30:45", L"15/08/07");
    EXPECT_EQ(TextOf(settings.m_date), L"15/08/2007");
    EXPECT_EQ(TextOf(settings.m_time), L"21:30:45");
    EXPECT_NEAR(settings.m_dUniversalTime, 21 + 30 / 60.0 + 45 / 3600.0, 1e-12);
    // Day 1 is 1 January 2000. The seven years 2000 to 2006 have 2557 days and 15 August is day
    // 227 of 2007, which gives 2784; the time of day is the fraction.
    EXPECT_NEAR(settings.m_dDayNumber, 2784 + settings.m_dUniversalTime / 24, 1e-9);

    // A receiver's two-digit years from 1980: a rollover receiver's 99 is
    // 1999 (a day number before 2000), never 2099.
    const struct {
        const wchar_t* date;
        const wchar_t* widened;
    } rows[] = {{L"22/08/99", L"22/08/1999"},
                {L"06/01/80", L"06/01/1980"},
                {L"31/12/79", L"31/12/2079"},
                {L"01/01/00", L"01/01/2000"}};
    // The same record is used for every row, so a century left over from the row before would
    // show.
    for (const auto& row : rows) {
        settings.SetDateTime(L"00:02:31", row.date);
        EXPECT_EQ(TextOf(settings.m_date), row.widened);
    }
    settings.SetDateTime(L"00:02:31", L"22/08/99");
    // 31 December 1999 is day 0, and 22 August is day 234 of 365, hence -131. The time of day is
    // still added, so the number moves towards zero.
    EXPECT_NEAR(settings.m_dDayNumber, -131 + (2 + 31 / 60.0) / 60 / 24, 1e-9);
}

TEST_F(SkySettingsTest, SetDateTimeNeverOverrunsItsFields) {
    CSkySettings settings;
    settings.SetDateTime(L"123:456:789012", L"1/1/7");  // time cut to 8, date short
    EXPECT_EQ(TextOf(settings.m_time), L"123:456:");
    // The two literals join into "1/1/720": the short date as given, then the century, which goes
    // in even when there is no full date to widen. An empty date therefore becomes "20".
    EXPECT_EQ(TextOf(settings.m_date),
              L"1/1/7"
              L"20");
    settings.SetDateTime(L"", L"");
    EXPECT_EQ(TextOf(settings.m_date), L"20");
    // Only the first ten characters are kept, and a year that already has four digits gets no
    // century.
    settings.SetDateTime(L"00:00:00", L"01/01/2000 and more");
    EXPECT_EQ(TextOf(settings.m_date), L"01/01/2000");
    EXPECT_DOUBLE_EQ(settings.m_dDayNumber, 1.0);
}

// The clock's minute is taken as numbers, never formatted and parsed back:
// every value of the moment is the one its texts give, to the bit, over a
// century of minutes, at the edges of the numbers' range and beyond it.
TEST_F(SkySettingsTest, AMinuteOfNumbersIsTheMinuteOfItsTexts) {
    struct Minute {
        int day, month, year, hour, minute;
    };
    // The first five rows keep to two-digit fields and four-digit years. Some are no calendar
    // dates, such as 0/0/1900, yet both ways must still agree on them.
    std::vector<Minute> minutes = {
        {1, 1, 1000, 0, 0},
        {31, 12, 9999, 23, 59},
        {29, 2, 2000, 12, 30},
        {0, 0, 1900, 0, 0},
        {99, 99, 2026, 99, 99},
        // Beyond what a text of the stored form holds: the texts' way.
        {1, 1, 999, 0, 0},
        {1, 1, 10000, 0, 0},
        {-1, 1, 2026, 0, 0},
        {1, 1, 2026, 100, 0},
    };
    for (int n = 0; n < 4000; ++n) {  // every 9133rd minute from 1950 to 2050
        const long long m = 9133LL * n;
        // Days stop at 28, so each generated date exists in its month. For n = 1, m is 9133, which
        // gives 6/3/1950 08:13; the last, n = 3999, falls in 2019.
        minutes.push_back({static_cast<int>(1 + m % 28), static_cast<int>(1 + m / 28 % 12),
                           static_cast<int>(1950 + m / 525960), static_cast<int>(m / 60 % 24),
                           static_cast<int>(m % 60)});
    }
    // Comparing bit patterns is stricter than EXPECT_DOUBLE_EQ, which lets the last few places
    // differ.
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    CSkySettings numbers;
    CSkySettings texts;
    // Sidereal time depends on the longitude, so both records need the same one before their bits
    // can match.
    numbers.SetLongitude(151, 12.5, L'E');
    texts.SetLongitude(151, 12.5, L'E');
    for (const Minute& t : minutes) {
        numbers.SetDateTimeToTheMinute(t.day, t.month, t.year, t.hour, t.minute);
        wchar_t time[16];
        wchar_t date[16];
        // The widths are minimums: 100 hours gives "100:00:00" and year 10000 gives "01/01/10000".
        // Sixteen characters hold these longer texts too, so any cutting is left to SetDateTime.
        std::swprintf(time, 16, L"%02d:%02d:00", t.hour, t.minute);
        std::swprintf(date, 16, L"%02d/%02d/%04d", t.day, t.month, t.year);
        texts.SetDateTime(time, date);
        SCOPED_TRACE(testing::Message() << t.day << "/" << t.month << "/" << t.year << " " << t.hour
                                        << ":" << t.minute);
        EXPECT_EQ(TextOf(numbers.m_time), TextOf(texts.m_time));
        EXPECT_EQ(TextOf(numbers.m_date), TextOf(texts.m_date));
        EXPECT_EQ(bits(numbers.m_dDayNumber), bits(texts.m_dDayNumber));
        EXPECT_EQ(bits(numbers.m_dDecimalYear), bits(texts.m_dDecimalYear));
        EXPECT_EQ(bits(numbers.m_dUniversalTime), bits(texts.m_dUniversalTime));
        EXPECT_EQ(bits(numbers.m_dSiderealTime), bits(texts.m_dSiderealTime));
    }
}

TEST_F(SkySettingsTest, LatitudeLeavesSiderealTimeLongitudeMovesIt) {
    CSkySettings settings;
    const double before = settings.m_dSiderealTime;
    settings.SetLatitude(33, 51.0, L'S');
    EXPECT_DOUBLE_EQ(settings.m_dSiderealTime, before);
    EXPECT_NEAR(settings.m_dLatitude, -(51.0 / 60 + 33) * sky::RAD_PER_DEG, 1e-15);

    settings.SetLongitude(10, 0.0, L'E');
    // The sidereal time may wrap past a full turn, which makes the plain difference negative, and
    // fmod keeps the sign of its first argument. Adding two turns first makes it positive: from
    // 6.20 to 0.0914 is -6.1086, which becomes 0.1746.
    const double moved =
        std::fmod(settings.m_dSiderealTime - before + 2 * sky::TWO_PI, sky::TWO_PI);
    // The move starts from the default longitude, slightly west of Greenwich, so it is a little
    // more than 10 degrees.
    EXPECT_NEAR(moved, 10 * sky::RAD_PER_DEG + 6.53974870722256e-05, 1e-12);
}

TEST_F(SkySettingsTest, OverlongInstallFolderIsRefusedNotCut) {
    SetInstallFolder("/" + std::string(300, 'x'));
    CSkySettings settings;
    // A path that does not fit leaves the field empty, not holding a shortened path that could
    // name another file.
    EXPECT_STREQ(settings.m_szNorthStarFile, L"");
    EXPECT_FALSE(SetDefaultCataloguePaths(settings));
    // Exactly at the limit: 259 characters and the terminator fit.
    const std::string name = "/Data/Reduced50North.ctd";
    // The name has 24 characters, so 234 fillers and the leading slash bring the whole path to
    // exactly 259.
    SetInstallFolder("/" + std::string(259 - name.size() - 1, 'y'));
    wchar_t field[SETTINGS_PATH_CHARS];
    EXPECT_TRUE(MakeDataPath(field, SETTINGS_PATH_CHARS, L"Reduced50North.ctd"));
    EXPECT_EQ(std::wcslen(field), 259U);
}

}  // namespace
