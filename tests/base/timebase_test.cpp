/*
 * Checks the conversions that turn time, date and position texts into numbers for sky
 * calculations. Dates and positions run from tables of named rows, while the sidereal and angle
 * tests rebuild the expected value from its terms in degrees. The results fit together: day number
 * and universal time are what the sidereal time takes, and the upper-case letter the position
 * reader returns is the form the angle conversion needs to choose a sign.
 */
#include "base/timebase.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/skyconstants.h"

namespace {

// Dates are day first, so 15/08/07 is 15 August. The decimal year is the year plus month / 12,
// with the day left out: December 1999 gives 1999 + 12 / 12 = 2000.
struct DayNumberRow {
    const char* name;
    const wchar_t* time;
    const wchar_t* date;
    double dDayNumber;
    double dUniversalTime;
    double dDecimalYear;
};

// Whole days counted by hand from 1999 December 31 (day 0).
const DayNumberRow kDayNumberRows[] = {
    {"epoch day one", L"00:00:00", L"01/01/2000", 1.0, 0.0, 2000 + 1.0 / 12},
    {"noon before the epoch", L"12:00:00", L"31/12/1999", 0.5, 12.0, 1999 + 1.0},
    {"two-digit year, time as a fraction", L"21:30:45", L"15/08/07",
     2784 + (21 + 30 / 60.0 + 45 / 3600.0) / 24, 21 + 30 / 60.0 + 45 / 3600.0, 2007 + 8.0 / 12},
    {"leap day 2004", L"06:00:00", L"29/02/2004", 1521.25, 6.0, 2004 + 2.0 / 12},
    // The count has no century rule: past February 2100 it runs one day
    // ahead of the calendar (which gives 36585 here).
    {"March 2100 is past the formula's range", L"00:00:00", L"01/03/2100", 36586.0, 0.0,
     2100 + 3.0 / 12},
    // 1850 is below 1900, so it reads as 3850, with the same missing century days.
    {"year 1850 reads as 3850", L"00:00:00", L"01/01/1850", 675714.0, 0.0, 3850 + 1.0 / 12},
};

TEST(DayNumber, TableOfDates) {
    for (const DayNumberRow& row : kDayNumberRows) {
        SCOPED_TRACE(row.name);
        const DayNumberResult result = ComputeDayNumberOf(row.time, row.date);
        ASSERT_TRUE(std::isfinite(result.dDayNumber));
        // Near day 675714 neighbouring doubles are about 1.2e-10 apart, so this bound has to be
        // wider than the other two; 1e-9 day is still under 0.1 ms.
        EXPECT_NEAR(result.dDayNumber, row.dDayNumber, 1e-9);
        EXPECT_NEAR(result.dUniversalTime, row.dUniversalTime, 1e-12);
        EXPECT_NEAR(result.dDecimalYear, row.dDecimalYear, 1e-12);
    }
}

// Each text is tried both as time and as date, 64 pairs in all. The results need only be finite;
// no particular value is promised for fields that cannot be read.
TEST(DayNumber, MalformedTextsGiveFiniteResults) {
    const wchar_t* const texts[] = {L"",         L"::", L"ab:cd", L"99999999999999:1:1",
                                    L"-5:-5:-5", L"//", L"1/1",   L"7"};
    for (const wchar_t* time : texts) {
        for (const wchar_t* date : texts) {
            const DayNumberResult result = ComputeDayNumberOf(time, date);
            EXPECT_TRUE(std::isfinite(result.dDayNumber));
            EXPECT_TRUE(std::isfinite(result.dUniversalTime));
        }
    }
    const DayNumberResult none = ComputeDayNumberOf(nullptr, nullptr);
    EXPECT_TRUE(std::isfinite(none.dDayNumber));
}

TEST(SiderealTime, GreenwichAtEpochPlusLongitude) {
    // 98.9818 + 0.985647352 degrees at day 1.0, 0 h UT.
    const double greenwich = (98.9818 + 0.985647352) * sky::RAD_PER_DEG;
    EXPECT_NEAR(LocalSiderealTime(1.0, 0.0, 0.0), greenwich, 1e-12);
    // Longitude is in radians and is added with its sign unchanged.
    EXPECT_NEAR(LocalSiderealTime(1.0, 0.0, 0.5), greenwich + 0.5, 1e-12);
    // Six hours of UT turn the sky by 90 degrees (plus the daily drift).
    EXPECT_NEAR(LocalSiderealTime(1.25, 6.0, 0.0),
                (98.9818 + 1.25 * 0.985647352 + 90.0) * sky::RAD_PER_DEG, 1e-12);
}

TEST(SiderealTime, NegativeBeforeNormalisationGetsOneTurn) {
    // 1950: far before the epoch, so the raw angle is negative.
    const DayNumberResult t = ComputeDayNumberOf(L"00:00:00", L"01/01/1950");
    ASSERT_LT(t.dDayNumber, 0);
    // Universal time is 0 h here, so its term is left out. By the calendar the date is day -18261,
    // which makes the raw angle about -17957 degrees, nearly 50 turns below zero.
    const double raw = (t.dDayNumber * 0.985647352 + 98.9818) * sky::RAD_PER_DEG - 1.0;
    ASSERT_LT(raw, 0);
    const double lst = LocalSiderealTime(t.dDayNumber, t.dUniversalTime, -1.0);
    EXPECT_GE(lst, 0.0);
    EXPECT_LT(lst, sky::TWO_PI);
    // fmod keeps the sign of its first argument, so the remainder, about -317 degrees, is still
    // negative and one added turn brings it to about 43 degrees. Adding a turn without fmod would
    // leave it far below zero.
    EXPECT_DOUBLE_EQ(lst, std::fmod(raw, sky::TWO_PI) + sky::TWO_PI);
}

TEST(Angles, OnlyUpperCaseLetterMakesNegative) {
    const double expected = (28.9 / 60 + 51) * sky::RAD_PER_DEG;
    EXPECT_DOUBLE_EQ(AngleFromDegreesMinutes(51, 28.9, L'N', L'S'), expected);
    EXPECT_DOUBLE_EQ(AngleFromDegreesMinutes(51, 28.9, L's', L'S'), expected);
    EXPECT_DOUBLE_EQ(AngleFromDegreesMinutes(51, 28.9, L'S', L'S'), -expected);
    // With 0 degrees the sign has to come from the letter and apply to the whole angle, because an
    // int has no negative zero to carry it.
    const double west = (0.2 / 60) * sky::RAD_PER_DEG;
    EXPECT_DOUBLE_EQ(AngleFromDegreesMinutes(0, 0.2, L'W', L'W'), -west);
    EXPECT_DOUBLE_EQ(AngleFromDegreesMinutes(0, 0.2, L'w', L'W'), west);
}

// The last three values count only where bRead is true; rows that must be refused leave them at
// zero.
struct PositionRow {
    const char* name;
    const wchar_t* hemispheres;
    const wchar_t* text;
    bool bRead;
    int nDegrees;
    double dMinutes;
    wchar_t letter;
};

const PositionRow kPositionRows[] = {
    {"northern latitude", L"NS", L"51 28.9000N", true, 51, 28.9, L'N'},
    {"eastern longitude keeps its E", L"EW", L"013 24.0000E", true, 13, 24.0, L'E'},
    {"western longitude", L"EW", L"000 00.2000W", true, 0, 0.2, L'W'},
    {"no blank between fields", L"EW",
     L"48"
     L"51.4E",
     true, 4851, 0.4, L'E'},
    {"leading blanks", L"NS", L"   05 07.5000S", true, 5, 7.5, L'S'},
    {"blanks only", L"NS", L"            ", false, 0, 0, 0},
    {"empty", L"NS", L"", false, 0, 0, 0},
    {"no letter", L"NS", L"51 28.9000", false, 0, 0, 0},
    {"degrees only", L"NS", L"51", false, 0, 0, 0},
    {"no minutes", L"NS", L"51 N", false, 0, 0, 0},
    {"degrees overflow int", L"NS", L"99999999999 01.0000N", false, 0, 0, 0},
    {"letters first", L"NS", L"N51 28.9", false, 0, 0, 0},
    // A blank where the letter should be (3 decimals padded to 4) is no
    // hemisphere: read as north it would put a southern observer in the north.
    {"blank for a letter", L"NS", L"33 48.452 S", false, 0, 0, 0},
    // A user's "s" is south, and the letter comes back in upper case.
    {"lower-case letter", L"NS", L"33 48.4520s", true, 33, 48.452, L'S'},
    {"lower-case longitude", L"EW", L"118 21.1420w", true, 118, 21.142, L'W'},
    {"a lower-case letter of the other angle", L"NS", L"33 48.4520e", false, 0, 0, 0},
    {"a longitude's letter on a latitude", L"NS", L"33 48.4520E", false, 0, 0, 0},
    {"a latitude's letter on a longitude", L"EW", L"118 21.1420N", false, 0, 0, 0},
};

TEST(ReadDegreesMinutes, Table) {
    for (const PositionRow& row : kPositionRows) {
        SCOPED_TRACE(row.name);
        // No row expects these start values, so an output left unwritten on success shows up.
        int nDegrees = -1;
        double dMinutes = -1;
        wchar_t letter = L'?';
        const bool bRead =
            ReadDegreesMinutes(row.text, row.hemispheres, &nDegrees, &dMinutes, &letter);
        ASSERT_EQ(bRead, row.bRead);
        if (row.bRead) {
            EXPECT_EQ(nDegrees, row.nDegrees);
            EXPECT_NEAR(dMinutes, row.dMinutes, 1e-12);
            EXPECT_EQ(letter, row.letter);
        }
    }
    int n = 0;
    double d = 0;
    wchar_t c = 0;
    EXPECT_FALSE(ReadDegreesMinutes(nullptr, L"NS", &n, &d, &c));
}

}  // namespace
