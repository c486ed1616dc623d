/*
 * Turns one line into checked fields, the fields into records, and angles into degrees, text or
 * radians. SplitNmeaLine has to run first: it verifies the checksum and stores pointers into the
 * caller's line, which the sentence parsers then read through FieldOf by fixed index, counted from
 * 0 after the identifier. The field parsers check length and digits before they call Digits, which
 * checks nothing itself. An angle's minutes are held as a scaled integer, and text and radians
 * both go through ShownAngleOf so that they round alike.
 */
#include "gps/nmeasentences.h"

#include <cmath>
#include <cstring>
#include <cwchar>

#include "base/timebase.h"

namespace {

// Plain comparisons accept any char value, negative ones included, which std::isdigit does not
// allow without a cast.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Takes both letter cases. The -1 for any other character lets the caller refuse a bad digit with
// a sign test.
int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool IsUpperAlnum(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z');
}

// The value of n decimal digits at p (n <= 18).
std::int64_t Digits(const char* p, std::size_t n) {
    // The characters must already be known to be digits. Eighteen of them stay below 10^18, which
    // fits a signed 64-bit integer; n = 0 gives 0.
    std::int64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

// True for n = 0, so a caller that needs at least one digit has to check the length as well.
bool AllDigits(const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (!IsDigit(p[i])) {
            return false;
        }
    }
    return true;
}

// Gives 1 for n = 0, so a value without decimals is scaled by one. An exponent above 18 would
// overflow.
std::int64_t PowerOfTen(int n) {
    std::int64_t value = 1;
    for (int i = 0; i < n; ++i) {
        value *= 10;
    }
    return value;
}

NmeaField FieldOf(const NmeaLine& line, int i) {
    // An index past the end gives an empty field with a valid pointer. A short sentence therefore
    // reads like one with empty trailing fields, and the unset entries of the record are not
    // touched.
    return i < line.nFields ? line.fields[i] : NmeaField{};
}

// The sentence types that are taken, by their three letters (compared as
// letters: most lines are of the types not taken, and every line asks).
NmeaSentenceType KindOf(const char* type) {
    const auto is = [type](char a, char b, char c) {
        return type[0] == a && type[1] == b && type[2] == c;
    };
    if (is('R', 'M', 'C')) {
        return NMEA_RMC;
    }
    if (is('G', 'G', 'A')) {
        return NMEA_GGA;
    }
    if (is('G', 'N', 'S')) {
        return NMEA_GNS;
    }
    if (is('Z', 'D', 'A')) {
        return NMEA_ZDA;
    }
    if (is('G', 'L', 'L')) {
        return NMEA_GLL;
    }
    return NMEA_OTHER;
}

// Latitude and longitude from four fields starting at the latitude; both or
// neither.
std::optional<NmeaPosition> PositionAt(const NmeaLine& line, int first) {
    const std::optional<NmeaAngle> latitude =
        ParseNmeaAngle(FieldOf(line, first), FieldOf(line, first + 1), 2, 90, 'N', 'S');
    const std::optional<NmeaAngle> longitude =
        ParseNmeaAngle(FieldOf(line, first + 2), FieldOf(line, first + 3), 3, 180, 'E', 'W');
    if (!latitude || !longitude) {
        return std::nullopt;
    }
    return NmeaPosition{*latitude, *longitude};
}

// A day or month field of one or two digits.
std::optional<int> SmallNumber(NmeaField field) {
    // Only the form is checked here: 0 and 99 pass, and IsCalendarDay refuses them later.
    if (field.n < 1 || field.n > 2 || !AllDigits(field.p, field.n)) {
        return std::nullopt;
    }
    return static_cast<int>(Digits(field.p, field.n));
}

// A status field and the mode indicator after it (absent before NMEA 2.3):
// a fix, and whether the receiver says it simulates.
void StatusAndMode(NmeaField status, NmeaField mode, bool* pbActive, bool* pbSimulated) {
    // A mode that was sent can overrule the status: "A" with mode "N" is no fix. Without a mode
    // the status decides alone.
    const bool bModeSent = mode.n >= 1;
    *pbActive = status.n == 1 && status.p[0] == 'A' && (!bModeSent || IsFixMode(mode.p[0]));
    *pbSimulated = bModeSent && mode.p[0] == 'S';
}

}  // namespace

bool IsFixMode(char mode) {
    // strchr also finds the terminator of its string, so a NUL has to be excluded first or it
    // would count as a fix.
    return mode != '\0' && std::strchr("ADPRFE", mode) != nullptr;
}

bool IsFixQuality(int quality) {
    return quality >= 1 && quality <= 6;
}

NmeaLineStatus SplitNmeaLine(const char* line, std::size_t n, NmeaLine* pLine) {
    // From the last "$": what comes before it is no part of the sentence.
    // Nearly every line has one, first: a search, not a walk back.
    const char* dollar = static_cast<const char*>(std::memchr(line, '$', n));
    if (dollar == nullptr) {
        return NMEA_LINE_NOT_A_SENTENCE;
    }
    const char* const lineEnd = line + n;
    // Steps forward to the last "$": in "$$GPRMC" that is the second one. A "$" at the very end
    // leaves a search over zero characters, which finds nothing and ends the loop.
    for (const char* next = dollar; next != nullptr;
         next = static_cast<const char*>(std::memchr(next + 1, '$', lineEnd - next - 1))) {
        dollar = next;
    }
    n -= static_cast<std::size_t>(dollar - line);
    line = dollar;
    // The checksum: the first "*", followed by exactly two hexadecimal digits.
    const char* star = static_cast<const char*>(std::memchr(line, '*', n));
    // The 3 stands for the star and its two digits: a star at offset 10 needs a length of 13.
    // Characters after the digits, or an earlier star, make the line count as having no checksum.
    if (star == nullptr || static_cast<std::size_t>(star - line) + 3 != n) {
        return NMEA_LINE_NO_CHECKSUM;
    }
    const int high = HexValue(star[1]);
    const int low = HexValue(star[2]);
    if (high < 0 || low < 0) {
        return NMEA_LINE_NO_CHECKSUM;
    }
    unsigned sum = 0;
    for (const char* p = line + 1; p < star; ++p) {
        sum ^= static_cast<unsigned char>(*p);
    }
    // Both sides lie in 0..255. The digits "7C" give 7 * 16 + 12 = 124, which the XOR has to
    // equal.
    if (sum != static_cast<unsigned>(high * 16 + low)) {
        return NMEA_LINE_BAD_CHECKSUM;
    }
    // The identifier: talker and type, up to the first comma.
    const char* body = line + 1;
    const std::size_t nBody = static_cast<std::size_t>(star - body);
    const char* comma = static_cast<const char*>(std::memchr(body, ',', nBody));
    const std::size_t nId = comma == nullptr ? nBody : static_cast<std::size_t>(comma - body);
    // Only what is read of the record is set: fields past nFields are never looked at.
    std::memset(pLine->talker, 0, sizeof(pLine->talker));
    std::memset(pLine->type, 0, sizeof(pLine->type));
    // Set before the early returns below, so an accepted sentence that is not taken leaves with
    // NMEA_OTHER and no fields. The zeroed arrays also supply the terminators that the copies of
    // two and three characters do not write.
    pLine->kind = NMEA_OTHER;
    pLine->nFields = 0;
    // Comes before the length test because a maker's identifier need not have five characters.
    if (nId >= 1 && body[0] == 'P') {
        pLine->talker[0] = 'P';  // a maker's own sentence
        return NMEA_LINE_OK;
    }
    if (nId != 5) {
        return NMEA_LINE_NOT_A_SENTENCE;
    }
    for (std::size_t i = 0; i < 5; ++i) {
        if (!IsUpperAlnum(body[i])) {
            return NMEA_LINE_NOT_A_SENTENCE;
        }
    }
    std::memcpy(pLine->talker, body, 2);
    std::memcpy(pLine->type, body + 2, 3);
    pLine->kind = KindOf(pLine->type);
    if (pLine->kind == NMEA_OTHER) {
        return NMEA_LINE_OK;  // not taken: its fields are never looked at
    }
    // The fields after the identifier.
    const char* p = body + nId;
    const char* end = star;
    // At the top of each round p rests on a comma. Empty fields are kept so that later indexes do
    // not shift: ",A,,*" gives "A" and two empty fields, the last one between the final comma and
    // the star.
    while (p < end) {
        ++p;  // the comma before this field
        const char* next = static_cast<const char*>(std::memchr(p, ',', end - p));
        const char* fieldEnd = next == nullptr ? end : next;
        // Tested before the store, so a line with exactly NMEA_MAX_FIELDS fields is accepted and
        // one more refuses the whole line instead of writing past the array.
        if (pLine->nFields == NMEA_MAX_FIELDS) {
            return NMEA_LINE_TOO_MANY_FIELDS;
        }
        pLine->fields[pLine->nFields++] = NmeaField{p, static_cast<std::size_t>(fieldEnd - p)};
        p = fieldEnd;
    }
    return NMEA_LINE_OK;
}

std::optional<NmeaTime> ParseNmeaTime(NmeaField field) {
    if (field.n < 6 || !AllDigits(field.p, 6)) {
        return std::nullopt;
    }
    // The fraction is checked but not kept: "081419.000" gives 8, 14 and 19. A point with no
    // digits after it passes, as AllDigits is true for zero characters.
    if (field.n > 6 && (field.p[6] != '.' || !AllDigits(field.p + 7, field.n - 7))) {
        return std::nullopt;
    }
    const NmeaTime time{static_cast<int>(Digits(field.p, 2)),
                        static_cast<int>(Digits(field.p + 2, 2)),
                        static_cast<int>(Digits(field.p + 4, 2))};
    if (time.hour > 23 || time.minute > 59 || time.second > 60) {
        return std::nullopt;
    }
    return time;
}

bool IsCalendarDay(int day, int month, int year) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be in range before it indexes kDays below.
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    // Century years are leap years only when 400 divides them: 2000 has a 29 February, 2100 does
    // not.
    const bool bLeap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int nDays = month == 2 && bLeap ? 29 : kDays[month - 1];
    return day <= nDays;
}

std::optional<NmeaDate> ParseNmeaDate(NmeaField field) {
    if (field.n != 6 || !AllDigits(field.p, 6)) {
        return std::nullopt;
    }
    // The wire order is day, month, year: "260514" is 26 May 2014.
    const NmeaDate date{static_cast<int>(Digits(field.p, 2)),
                        static_cast<int>(Digits(field.p + 2, 2)),
                        YearOfTwoDigits(static_cast<int>(Digits(field.p + 4, 2)))};
    if (!IsCalendarDay(date.day, date.month, date.year)) {
        return std::nullopt;
    }
    return date;
}

std::optional<NmeaAngle> ParseNmeaAngle(NmeaField value, NmeaField hemisphere, int nMaxDegreeDigits,
                                        int nMaxDegrees, char cPositive, char cNegative) {
    if (hemisphere.n != 1 || (hemisphere.p[0] != cPositive && hemisphere.p[0] != cNegative)) {
        return std::nullopt;
    }
    // Splits at the first point. A second one would fall among the decimals and fail the digit
    // check.
    const char* point = static_cast<const char*>(std::memchr(value.p, '.', value.n));
    const std::size_t nWhole =
        point == nullptr ? value.n : static_cast<std::size_t>(point - value.p);
    const std::size_t nDecimals = point == nullptr ? 0 : value.n - nWhole - 1;
    // At least one digit of degrees and the two of the minutes.
    if (nWhole < 3 || nWhole > 2 + static_cast<std::size_t>(nMaxDegreeDigits) ||
        nDecimals > NMEA_MAX_MINUTE_DECIMALS || !AllDigits(value.p, nWhole) ||
        (point != nullptr && !AllDigits(point + 1, nDecimals))) {
        return std::nullopt;
    }
    NmeaAngle angle;
    // The last two whole digits are minutes and those before them degrees. "03737.2934" has five
    // whole digits and four decimals: 37 degrees, 37 whole minutes, and nMinutes = 37 * 10000 +
    // 2934 = 372934.
    angle.degrees = static_cast<int>(Digits(value.p, nWhole - 2));
    const std::int64_t wholeMinutes = Digits(value.p + nWhole - 2, 2);
    angle.nDecimals = static_cast<int>(nDecimals);
    angle.nMinutes = wholeMinutes * PowerOfTen(angle.nDecimals) +
                     (point == nullptr ? 0 : Digits(point + 1, nDecimals));
    angle.hemisphere = hemisphere.p[0];
    // At the limit itself only zero minutes pass: with nMaxDegrees 90, "9000.0000" is taken and
    // "9000.0001" refused.
    if (wholeMinutes >= 60 || angle.degrees > nMaxDegrees ||
        (angle.degrees == nMaxDegrees && angle.nMinutes != 0)) {
        return std::nullopt;
    }
    return angle;
}

std::optional<double> ParseNmeaDecimal(NmeaField field, double dMax) {
    const char* point = static_cast<const char*>(std::memchr(field.p, '.', field.n));
    // One digit on either side of the point is enough, so "5." and ".5" pass while "." and an
    // empty field do not. A sign or an exponent fails the digit checks.
    const std::size_t nWhole =
        point == nullptr ? field.n : static_cast<std::size_t>(point - field.p);
    const std::size_t nFraction = point == nullptr ? 0 : field.n - nWhole - 1;
    // Enough digits for any real value; more would be a receiver's garbage.
    if (nWhole + nFraction < 1 || nWhole > 9 || nFraction > 9 || !AllDigits(field.p, nWhole) ||
        (point != nullptr && !AllDigits(point + 1, nFraction))) {
        return std::nullopt;
    }
    // Each part is read as an exact integer and the fraction is then scaled: "342.94" gives 342 +
    // 94 / 100.
    const double value =
        static_cast<double>(Digits(field.p, nWhole)) +
        (point == nullptr ? 0.0
                          : static_cast<double>(Digits(point + 1, nFraction)) /
                                static_cast<double>(PowerOfTen(static_cast<int>(nFraction))));
    // dMax itself is accepted, so a course of 360.0 stays 360 and is not turned into 0.
    if (value > dMax) {
        return std::nullopt;
    }
    return value;
}

RmcSentence ParseRmc(const NmeaLine& line) {
    RmcSentence rmc;
    rmc.time = ParseNmeaTime(FieldOf(line, 0));
    // In a sentence that ends before the mode indicator, field 11 reads as empty and the status
    // alone decides.
    StatusAndMode(FieldOf(line, 1), FieldOf(line, 11), &rmc.bActive, &rmc.bSimulated);
    rmc.position = PositionAt(line, 2);
    rmc.course = ParseNmeaDecimal(FieldOf(line, 7), 360.0);
    rmc.date = ParseNmeaDate(FieldOf(line, 8));
    return rmc;
}

GgaSentence ParseGga(const NmeaLine& line) {
    GgaSentence gga;
    gga.time = ParseNmeaTime(FieldOf(line, 0));
    gga.position = PositionAt(line, 1);
    const NmeaField quality = FieldOf(line, 5);
    // Any other content leaves quality unset, which ReportOf keeps apart from 0, a stated lack of
    // a fix.
    if (quality.n == 1 && quality.p[0] >= '0' && quality.p[0] <= '8') {
        gga.quality = quality.p[0] - '0';
    }
    return gga;
}

GnsSentence ParseGns(const NmeaLine& line) {
    GnsSentence gns;
    gns.time = ParseNmeaTime(FieldOf(line, 0));
    gns.position = PositionAt(line, 1);
    const NmeaField mode = FieldOf(line, 5);
    // One unknown letter voids the whole field: "AN" is a fix, "AX" is neither fix nor simulated.
    // The two flags are independent, so "AS" sets both. An empty mode sets none.
    bool bValid = mode.n >= 1;
    bool bAnyFix = false;
    bool bAnySimulated = false;
    for (std::size_t i = 0; i < mode.n; ++i) {
        if (mode.p[i] == '\0' || std::strchr("NADPRFEMS", mode.p[i]) == nullptr) {
            bValid = false;
        } else {
            bAnyFix = bAnyFix || IsFixMode(mode.p[i]);
            bAnySimulated = bAnySimulated || mode.p[i] == 'S';
        }
    }
    gns.bFix = bValid && bAnyFix;
    gns.bSimulated = bValid && bAnySimulated;
    return gns;
}

ZdaSentence ParseZda(const NmeaLine& line) {
    ZdaSentence zda;
    zda.time = ParseNmeaTime(FieldOf(line, 0));
    const std::optional<int> day = SmallNumber(FieldOf(line, 1));
    const std::optional<int> month = SmallNumber(FieldOf(line, 2));
    const NmeaField year = FieldOf(line, 3);
    // The date needs all three parts, but the time stands on its own and is kept when the date is
    // refused.
    if (day && month && year.n == 4 && AllDigits(year.p, 4)) {
        const NmeaDate date{*day, *month, static_cast<int>(Digits(year.p, 4))};
        // Four digits, but held to the years a two-digit date text can
        // carry; a receiver's default (1980) is no date.
        if (date.year >= 2000 && date.year <= TWO_DIGIT_YEAR_LAST &&
            IsCalendarDay(date.day, date.month, date.year)) {
            zda.date = date;
        }
    }
    return zda;
}

GllSentence ParseGll(const NmeaLine& line) {
    GllSentence gll;
    gll.position = PositionAt(line, 0);
    // The position comes first in this sentence, so the time follows its four fields.
    gll.time = ParseNmeaTime(FieldOf(line, 4));
    StatusAndMode(FieldOf(line, 5), FieldOf(line, 6), &gll.bActive, &gll.bSimulated);
    return gll;
}

double NmeaAngleDegrees(const NmeaAngle& angle) {
    // For "5541.1973" this is 411973 / 10000 = 41.1973 minutes, which makes about 55.68662
    // degrees. The sign is applied last, to degrees and minutes together.
    const double minutes =
        static_cast<double>(angle.nMinutes) / static_cast<double>(PowerOfTen(angle.nDecimals));
    const double degrees = angle.degrees + minutes / 60.0;
    return angle.hemisphere == 'S' || angle.hemisphere == 'W' ? -degrees : degrees;
}

namespace {

// The degrees and the minutes in units of 1/10000 (rounded half up, carried
// into the degrees at 60) that the text of an angle shows.
struct ShownAngle {
    int degrees;
    std::int64_t minutes;
};

ShownAngle ShownAngleOf(const NmeaAngle& angle) {
    std::int64_t minutes = 0;
    // Up to four decimals scale up exactly. More are rounded by adding half the divisor before the
    // division: 59.999950 minutes with six decimals is (59999950 + 50) / 100 = 600000, which is 60
    // minutes and carries into the degrees below.
    if (angle.nDecimals <= 4) {
        minutes = angle.nMinutes * PowerOfTen(4 - angle.nDecimals);
    } else {
        const std::int64_t divisor = PowerOfTen(angle.nDecimals - 4);
        minutes = (angle.nMinutes + divisor / 2) / divisor;
    }
    int degrees = angle.degrees;
    // The minutes start below 60, so rounding can reach 600000 but not pass it, and one carry is
    // enough.
    if (minutes >= 600000) {
        minutes -= 600000;
        ++degrees;
    }
    return {degrees, minutes};
}

// The digits a text of nDegreeDigits degree digits and six minute digits keeps.
ShownAngle KeptDigits(ShownAngle shown, int nDegreeDigits) {
    // Matches the digits FormatNmeaAngle writes, which loses the higher ones when the degrees do
    // not fit: 123 with two digits keeps 23. Minutes that were carried are below 600000 and pass
    // unchanged.
    const int nDegreeModulus = nDegreeDigits == 3 ? 1000 : nDegreeDigits == 2 ? 100 : 10;
    return {shown.degrees % nDegreeModulus, shown.minutes % 1000000};
}

}  // namespace

bool FormatNmeaAngle(const NmeaAngle& angle, int nDegreeDigits, wchar_t* pText,
                     std::size_t nCapacity) {
    // The 10 covers the space, two digits of minutes, the point, four decimals, the hemisphere
    // letter and the terminator.
    if (nCapacity < static_cast<std::size_t>(nDegreeDigits) + 10 || nDegreeDigits < 1 ||
        nDegreeDigits > 3) {
        return false;
    }
    const ShownAngle shown = ShownAngleOf(angle);
    const int degrees = shown.degrees;
    const std::int64_t minutes = shown.minutes;
    std::size_t at = 0;
    int scale = nDegreeDigits == 3 ? 100 : nDegreeDigits == 2 ? 10 : 1;
    // Writes the highest digit first and keeps leading zeros: 37 in three digits comes out as 037.
    for (; scale > 0; scale /= 10) {
        pText[at++] = static_cast<wchar_t>(L'0' + degrees / scale % 10);
    }
    pText[at++] = L' ';
    // In units of 1/10000 minute, 100000 is ten minutes, so the point belongs before the third
    // digit: 411973 is written as 41.1973.
    std::int64_t unit = 100000;
    for (int i = 0; i < 6; ++i, unit /= 10) {
        if (i == 2) {
            pText[at++] = L'.';
        }
        pText[at++] = static_cast<wchar_t>(L'0' + minutes / unit % 10);
    }
    pText[at++] = static_cast<wchar_t>(angle.hemisphere);
    pText[at] = L'\0';
    return true;
}

std::optional<double> NmeaAngleRadians(const NmeaAngle& angle, int nDegreeDigits,
                                       const wchar_t* szHemispheres) {
    // A small hemisphere letter is raised first, so 'n' is found in L"NS" as well.
    const char upper = angle.hemisphere >= 'a' && angle.hemisphere <= 'z'
                           ? static_cast<char>(angle.hemisphere - 'a' + 'A')
                           : angle.hemisphere;
    const wchar_t letter = static_cast<wchar_t>(upper);
    // wcschr would find the terminator for a zero letter, so an angle without a hemisphere is
    // refused before the search.
    if (nDegreeDigits < 1 || nDegreeDigits > 3 || letter == L'\0' ||
        std::wcschr(szHemispheres, letter) == nullptr) {
        return std::nullopt;
    }
    const ShownAngle kept = KeptDigits(ShownAngleOf(angle), nDegreeDigits);
    // The minutes' text, read by strtod, is the nearest double to the
    // digits' value: so is the quotient of the two exact integers.
    const double dMinutes = static_cast<double>(kept.minutes) / 10000.0;
    // The second letter of szHemispheres, S or W, is handed over beside the angle's own, so the
    // string must hold at least two letters in that order.
    return AngleFromDegreesMinutes(kept.degrees, dMinutes, letter, szHemispheres[1]);
}

NmeaAngle NmeaAngleFromDegrees(double dDegrees, char cPositive, char cNegative) {
    constexpr int kDecimals = 8;
    const double magnitude = dDegrees < 0 ? -dDegrees : dDegrees;
    NmeaAngle angle;
    // Negative zero is not below zero and so gets the positive letter.
    angle.hemisphere = dDegrees < 0 ? cNegative : cPositive;
    angle.nDecimals = kDecimals;
    angle.degrees = static_cast<int>(magnitude);
    // With 8 decimals, 60 minutes are 6000000000 units, more than 32 bits hold. For -55.5 the
    // result is cNegative, 55 degrees and 3000000000 units, which is 30 minutes.
    const std::int64_t full = 60 * PowerOfTen(kDecimals);
    angle.nMinutes = std::llround((magnitude - angle.degrees) * static_cast<double>(full));
    // A fraction just under a whole degree can round up to the full 60 minutes. The carry keeps
    // nMinutes below that, as NmeaAngle requires.
    if (angle.nMinutes >= full) {
        angle.nMinutes -= full;
        ++angle.degrees;
    }
    return angle;
}
