#pragma once
// NMEA 0183 sentences as checked values: pure functions from one line to a
// plain record. Nothing here keeps state, allocates, reads a clock or posts
// a message; CGpsReceiver applies the records to what it offers.
//
// A line is "$" talker(2) type(3) {"," field} "*" hh, without its line end:
// "$GNRMC,081419.000,A,5541.1973,N,03737.2934,E,0.00,342.94,260514,,,A*7C".
// The talker is any two characters ("GP", "GN", "GL", "GA", "GB", "BD",
// "QZ", "IN", ...); a type after "$P" is a maker's own sentence and is
// never taken. The checksum is the XOR of every character between "$" and
// "*", written as two hexadecimal digits that end the line. A line is read
// from its last "$", as gpsd reads it: a receiver that starts every line
// with "$$" (ST's Teseo LIV4F), or noise before the "$", loses nothing.
//
// Every field is checked on its own: a field that does not parse, or holds a
// value outside its range, is absent (std::nullopt), never padded or guessed.
// Values keep what the wire said (minutes as a decimal integer and its
// scale); conversions are separate, named calls.

#include <cstddef>
#include <cstdint>
#include <optional>

// The longest line taken, without its line end. NMEA 0183 allows 82
// characters with CR LF; high-precision and RTK receivers send up to about
// 110.
constexpr std::size_t NMEA_MAX_LINE_CHARS = 160;
// Fields after the identifier that a line may have.
constexpr int NMEA_MAX_FIELDS = 40;
// Decimals of a minute that a position field may carry.
constexpr int NMEA_MAX_MINUTE_DECIMALS = 10;

enum NmeaLineStatus {
    NMEA_LINE_OK = 0,
    NMEA_LINE_NOT_A_SENTENCE,  // no "$", or no talker and type after the last one
    NMEA_LINE_NO_CHECKSUM,     // no "*hh" at its end
    NMEA_LINE_BAD_CHECKSUM,    // "*hh" present and different from the characters' XOR
    NMEA_LINE_TOO_MANY_FIELDS,
};

enum NmeaSentenceType {
    NMEA_OTHER = 0,  // every sentence that is not taken, a maker's own included
    NMEA_RMC,        // recommended minimum: time, status, position, course, date
    NMEA_GGA,        // fix data: time, position, quality
    NMEA_GNS,        // multi-constellation fix data: time, position, mode per system
    NMEA_ZDA,        // time and date
    NMEA_GLL,        // geographic position: position, time, status
};

// One field: characters of the line, not terminated; an absent field is
// empty (and still points at characters, so that it can be searched).
struct NmeaField {
    const char* p = "";
    std::size_t n = 0;
};

// A line cut into its fields; the fields point into the line, which must
// outlive the record.
struct NmeaLine {
    char talker[3] = {};  // two characters and a terminator
    char type[4] = {};    // three characters and a terminator
    NmeaSentenceType kind = NMEA_OTHER;
    int nFields = 0;  // fields after the identifier
    NmeaField fields[NMEA_MAX_FIELDS];
};

// Checks and splits one line (n characters, no line end), from its last "$".
// Returned: NMEA_LINE_OK and *pLine filled, or the reason it was refused
//           (*pLine then undefined)
NmeaLineStatus SplitNmeaLine(const char* line, std::size_t n, NmeaLine* pLine);

struct NmeaTime {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60 (60: a leap second)
    bool operator==(const NmeaTime&) const = default;
};

struct NmeaDate {
    int day = 0;    // 1..31, a day the month has
    int month = 0;  // 1..12
    int year = 0;   // a two-digit year in 1980..2079 (YearOfTwoDigits); ZDA's four in 2000..2079
    bool operator==(const NmeaDate&) const = default;
};

// A latitude or longitude as the wire gave it: whole degrees, minutes as
// nMinutes / 10^nDecimals (below 60), and the hemisphere letter.
struct NmeaAngle {
    int degrees = 0;
    std::int64_t nMinutes = 0;
    int nDecimals = 0;    // 0..NMEA_MAX_MINUTE_DECIMALS
    char hemisphere = 0;  // 'N' or 'S' for a latitude, 'E' or 'W' for a longitude
    bool operator==(const NmeaAngle&) const = default;
};

struct NmeaPosition {
    NmeaAngle latitude;   // 0..90 degrees
    NmeaAngle longitude;  // 0..180 degrees
    bool operator==(const NmeaPosition&) const = default;
};

// The fix a mode indicator (RMC, GLL, one letter of GNS) tells: "A"
// autonomous, "D" differential, "P" precise, "R" RTK, "F" float RTK and "E"
// estimated (dead reckoning, as gpsd reports it) are fixes; "N" none, "M"
// manual input and "S" simulator are not.
bool IsFixMode(char mode);

// "$--RMC,hhmmss.ss,A,llll.ll,a,yyyyy.yy,a,x.x,x.x,ddmmyy,x.x,a,m*hh"
struct RmcSentence {
    std::optional<NmeaTime> time;
    bool bActive = false;     // status "A", and a mode indicator, when sent, that IsFixMode
    bool bSimulated = false;  // mode indicator "S": the receiver makes its positions up
    std::optional<NmeaPosition> position;
    std::optional<double> course;  // degrees true, 0..360
    std::optional<NmeaDate> date;
    bool operator==(const RmcSentence&) const = default;
};

// "$--GGA,hhmmss.ss,llll.ll,a,yyyyy.yy,a,q,nn,x.x,x.x,M,x.x,M,x.x,xxxx*hh"
struct GgaSentence {
    std::optional<NmeaTime> time;
    std::optional<NmeaPosition> position;
    // 0 no fix, 1 GPS, 2 differential, 3 precise, 4 RTK, 5 float RTK, 6
    // estimated, 7 manual input, 8 simulator: 1 to 6 are fixes
    std::optional<int> quality;
    bool operator==(const GgaSentence&) const = default;
};

// A GGA quality that is a fix: 1 to 6.
bool IsFixQuality(int quality);

// "$--GNS,hhmmss.ss,llll.ll,a,yyyyy.yy,a,c--c,xx,x.x,x.x,x.x,x.x,x.x,a*hh";
// the mode has one letter per satellite system, "N" where it has no fix.
struct GnsSentence {
    std::optional<NmeaTime> time;
    std::optional<NmeaPosition> position;
    bool bFix = false;        // a mode letter that IsFixMode
    bool bSimulated = false;  // a mode letter "S"
    bool operator==(const GnsSentence&) const = default;
};

// "$--ZDA,hhmmss.ss,dd,mm,yyyy,hh,mm*hh"
struct ZdaSentence {
    std::optional<NmeaTime> time;
    std::optional<NmeaDate> date;
    bool operator==(const ZdaSentence&) const = default;
};

// "$--GLL,llll.ll,a,yyyyy.yy,a,hhmmss.ss,A,m*hh" (the mode since NMEA 2.3)
struct GllSentence {
    std::optional<NmeaPosition> position;
    std::optional<NmeaTime> time;
    bool bActive = false;     // status "A", and a mode indicator, when sent, that IsFixMode
    bool bSimulated = false;  // mode indicator "S"
    bool operator==(const GllSentence&) const = default;
};

// One parser per sentence type, from a line SplitNmeaLine accepted with that
// kind. A missing or malformed field is absent; the record is always made.
RmcSentence ParseRmc(const NmeaLine& line);
GgaSentence ParseGga(const NmeaLine& line);
GnsSentence ParseGns(const NmeaLine& line);
ZdaSentence ParseZda(const NmeaLine& line);
GllSentence ParseGll(const NmeaLine& line);

// ---- the fields, each on its own ----

// "hhmmss" with an optional fraction of digits.
std::optional<NmeaTime> ParseNmeaTime(NmeaField field);
// "ddmmyy", a day the calendar has; yy by YearOfTwoDigits.
std::optional<NmeaDate> ParseNmeaDate(NmeaField field);
// Degrees and minutes "dddmm.mmmm" (up to nMaxDegreeDigits of degrees, two
// of minutes, 0 to NMEA_MAX_MINUTE_DECIMALS decimals) and a hemisphere field
// of exactly cPositive or cNegative; no more than nMaxDegrees in all.
std::optional<NmeaAngle> ParseNmeaAngle(NmeaField value, NmeaField hemisphere, int nMaxDegreeDigits,
                                        int nMaxDegrees, char cPositive, char cNegative);
// A decimal "ddd.dd" from 0 to nMax (no sign, exponent, NaN or infinity).
std::optional<double> ParseNmeaDecimal(NmeaField field, double dMax);

// True when day/month/year is a day of the Gregorian calendar.
bool IsCalendarDay(int day, int month, int year);

// ---- conversions ----

// The angle in degrees, negative in the south and the west.
double NmeaAngleDegrees(const NmeaAngle& angle);

// The angle as the receiver's text "dd mm.mmmmH" (nDegreeDigits 2) or
// "ddd mm.mmmmH" (3): minutes rounded to 4 decimals, half up, carried into
// the degrees at 60. Writes at most nDegreeDigits + 9 characters and a
// terminator; false (nothing written) when the capacity is too small.
bool FormatNmeaAngle(const NmeaAngle& angle, int nDegreeDigits, wchar_t* pText,
                     std::size_t nCapacity);

// The angle in radians exactly as its text of FormatNmeaAngle reads back
// (degrees, minutes and letter, south and west negative), without the text:
// the same rounding, the same digits kept. None for a hemisphere letter
// that is not one of szHemispheres (L"NS" or L"EW").
std::optional<double> NmeaAngleRadians(const NmeaAngle& angle, int nDegreeDigits,
                                       const wchar_t* szHemispheres);

// An angle in degrees (negative south or west) as the wire would give it,
// with 8 decimals of a minute (well below a millimetre); cPositive and
// cNegative are the hemisphere letters. The magnitude must be finite.
NmeaAngle NmeaAngleFromDegrees(double dDegrees, char cPositive, char cNegative);
