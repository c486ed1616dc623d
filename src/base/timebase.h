#pragma once
// The time base: day number, universal time, decimal year and local sidereal
// time from the program's time and date texts, and the observer's latitude
// and longitude from degrees, minutes and a hemisphere letter.
//
// All times are universal time; there is no time zone and no daylight saving.
// The record that holds the results is CSkySettings (settings/skysettings.h),
// whose time-base operations call these functions.

#include <cstddef>

struct DayNumberResult {
    double dDayNumber = 0;      // days since 2000 January 0.0 UT (1999 December 31, 0 h UT)
    double dUniversalTime = 0;  // hours
    double dDecimalYear = 0;    // year + month / 12
};

// The year a receiver's two-digit year stands for: 80 to 99 are 1980 to
// 1999, 00 to 79 are 2000 to 2079 (a receiver's first possible year is
// 1980, when GPS time began).
// Given:    nTwoDigits   0..99
// Returned: the four-digit year
constexpr int YearOfTwoDigits(int nTwoDigits) {
    return nTwoDigits >= 80 ? 1900 + nTwoDigits : 2000 + nTwoDigits;
}
constexpr int TWO_DIGIT_YEAR_FIRST = 1980;
constexpr int TWO_DIGIT_YEAR_LAST = 2079;

// Day number of a time text "h:m:s" and a date text "D/M/Y".
// Given:    time, date   wide texts, as written by the program
// Returned: the day number, universal time and decimal year
// Notes:    1) A year below 1900 has 2000 added: "07" is 2007, "1850" is 3850.
//           2) The day count ignores the Gregorian century rule; it is exact
//              from March 1900 to February 2100.
//           3) A text that is not in these forms gives a finite but
//              meaningless result (missing fields read as 0); no input
//              overflows or reads beyond its terminator.
DayNumberResult ComputeDayNumberOf(const wchar_t* time, const wchar_t* date);

// The same of the numbers the texts hold: hours, minutes, seconds, day,
// month, year (a year below 1900 has 2000 added). The texts' form gives
// exactly these results for the numbers they read as.
DayNumberResult DayNumberOfParts(double h, double m, double s, double D, double M, double Y);

// Local sidereal time.
// Given:    dDayNumber (days since 2000 January 0.0 UT), dUniversalTime (hours),
//           dLongitude (radians, east positive)
// Returned: local sidereal time, radians, in [0, 2pi)
// Method:   Greenwich mean sidereal time 98.9818 deg + 0.985647352 deg/day +
//           15 deg/hour of UT, plus the longitude.
double LocalSiderealTime(double dDayNumber, double dUniversalTime, double dLongitude);

// An angle of integer degrees, decimal minutes and a hemisphere letter in
// radians; the letter cNegative (upper case only) makes it negative.
double AngleFromDegreesMinutes(int nDegrees, double dMinutes, wchar_t letter, wchar_t cNegative);

// Reads a position text: optional blanks, integer degrees, optional blanks,
// decimal minutes (digits with at most one point, no exponent) and the
// character that directly follows the minutes, e.g. "51 28.9000N" or
// "013 24.0000E". True only when all three were read and the letter is one
// of szHemispheres (L"NS" for a latitude, L"EW" for a longitude) in either
// case, which *pLetter returns in upper case ("s" is south); the minutes
// never swallow the hemisphere letter, even an "E".
bool ReadDegreesMinutes(const wchar_t* text, const wchar_t* szHemispheres, int* pnDegrees,
                        double* pdMinutes, wchar_t* pLetter);
