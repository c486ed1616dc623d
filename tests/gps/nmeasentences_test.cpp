// The pure NMEA functions: line checks, field parsers, sentence records and
// the angle texts. Lines come from real receivers' captures (named in each
// row) or are made with their checksum fixed up.

#include "gps/nmeasentences.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "base/timebase.h"
#include "platform/widetext.h"
#include "support/nmeasentence.h"

namespace {

// The radians a position text reads as, as the receiver's texts are read.
std::optional<double> TextRadians(const wchar_t* text, bool bLongitude) {
    int nDegrees = 0;
    double dMinutes = 0;
    wchar_t letter = 0;
    // The letters allowed depend on the axis, so a latitude text with an E is refused here and
    // comes out as nullopt.
    if (!ReadDegreesMinutes(text, bLongitude ? L"EW" : L"NS", &nDegrees, &dMinutes, &letter)) {
        return std::nullopt;
    }
    // The last argument is the letter of the axis's southern or western half. The comparisons to
    // the last bit below need the same conversion that position texts get elsewhere, not a formula
    // of the test's own.
    return AngleFromDegreesMinutes(nDegrees, dMinutes, letter, bLongitude ? L'W' : L'S');
}

// The field is a pointer and a length without the terminator, and nothing is copied, so the text
// has to outlive it. The string literals used here do.
NmeaField F(const char* text) {
    return NmeaField{text, std::strlen(text)};
}

// The fields point into the line, so the line must outlive the result. A temporary lasts to the
// end of the full expression, which is enough for ParseRmc(Split(NmeaSentence(...))), but a result
// kept in a variable needs a named string beside it. The check is not fatal: after a failure the
// fields are still returned.
NmeaLine Split(const std::string& line) {
    NmeaLine fields;
    EXPECT_EQ(SplitNmeaLine(line.data(), line.size(), &fields), NMEA_LINE_OK) << line;
    return fields;
}

// Minutes are an integer scaled by the number of decimals: 48.452 is 48452 with 3. No digit is
// lost to floating point, and 48.4520 stays distinct from 48.452.
NmeaAngle Angle(int degrees, std::int64_t nMinutes, int nDecimals, char hemisphere) {
    return NmeaAngle{degrees, nMinutes, nDecimals, hemisphere};
}

TEST(SplitNmeaLine, ChecksIdentifierAndChecksum) {
    const std::string good = "$GPRMC,142216,A,3348.452,N,11821.143,W,000.0,353.6,081002,013.8,E*66";
    struct Row {
        const char* name;
        std::string line;
        NmeaLineStatus status;
    };
    // A checksum counts as missing unless the line ends in a star and exactly two hexadecimal
    // digits; it is bad only when it has that form and does not match. Cutting 1, 2 or 3
    // characters off the good line leaves "*6", "*" or nothing. The flipped bit turns 081002 into
    // 081012, which changes the XOR by 1. A line ending in a lone dollar reports the missing
    // checksum, so that is looked at before the identifier. The rows with odd identifiers
    // therefore carry a correct checksum, leaving the identifier as their only fault.
    const Row rows[] = {
        {"a Garmin 38's RMC", good, NMEA_LINE_OK},
        {"lower-case checksum digits", "$GPRMC,205150.00,V,,,,,,,,,,,V*4a", NMEA_LINE_OK},
        {"one bit flipped in a field",
         "$GPRMC,142216,A,3348.452,N,11821.143,W,000.0,353.6,081012,"
         "013.8,E*66",
         NMEA_LINE_BAD_CHECKSUM},
        {"checksum digits changed", good.substr(0, good.size() - 2) + "67", NMEA_LINE_BAD_CHECKSUM},
        {"no checksum at all", good.substr(0, good.size() - 3), NMEA_LINE_NO_CHECKSUM},
        {"one checksum digit", good.substr(0, good.size() - 1), NMEA_LINE_NO_CHECKSUM},
        {"text after the checksum", good + "J", NMEA_LINE_NO_CHECKSUM},
        {"checksum not hexadecimal", good.substr(0, good.size() - 2) + "6G", NMEA_LINE_NO_CHECKSUM},
        // A line is read from its last "$", as gpsd reads it.
        {"leading garbage before the dollar", "xx" + good, NMEA_LINE_OK},
        {"an ST Teseo LIV4F's doubled dollar",
         "$$GNGSA,A,3,44,34,25,11,19,23,38,,,,,,2.5,1.7,1.8,4*3E", NMEA_LINE_OK},
        {"a cut line before a whole one", good.substr(0, 30) + good, NMEA_LINE_OK},
        {"a dollar after the checksum", good + "$", NMEA_LINE_NO_CHECKSUM},
        {"no dollar", good.substr(1), NMEA_LINE_NOT_A_SENTENCE},
        {"identifier too short", NmeaSentence("GPRM,1"), NMEA_LINE_NOT_A_SENTENCE},
        {"identifier of punctuation", NmeaSentence("GP.MC,1"), NMEA_LINE_NOT_A_SENTENCE},
        {"too many fields", NmeaSentence("GPRMC" + std::string(NMEA_MAX_FIELDS + 1, ',')),
         NMEA_LINE_TOO_MANY_FIELDS},
        {"empty", "", NMEA_LINE_NOT_A_SENTENCE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NmeaLine fields;
        // The length is passed along with the pointer, so the end of the line comes from the size
        // and not from a terminator.
        EXPECT_EQ(SplitNmeaLine(row.line.data(), row.line.size(), &fields), row.status) << row.line;
    }
}

TEST(SplitNmeaLine, EveryTalkerAndOnlyTheFiveSentences) {
    struct Row {
        std::string body;
        const char* talker;
        NmeaSentenceType kind;
    };
    // The talker is the first two letters and the kind the three after it, whoever the talker is:
    // GAGNS is GA and GNS. A leading P is different: it alone becomes the talker, and the rest is
    // not searched for a known kind.
    const Row rows[] = {
        {"GPRMC,", "GP", NMEA_RMC},
        {"GNRMC,", "GN", NMEA_RMC},
        {"GLGGA,", "GL", NMEA_GGA},
        {"GAGNS,", "GA", NMEA_GNS},
        {"GBRMC,", "GB", NMEA_RMC},
        {"BDGGA,", "BD", NMEA_GGA},
        {"QZRMC,", "QZ", NMEA_RMC},
        {"INGGA,", "IN", NMEA_GGA},
        {"GNZDA,", "GN", NMEA_ZDA},
        {"GPGSV,3,1,12", "GP", NMEA_OTHER},
        {"GPGLL,3348.451,N", "GP", NMEA_GLL},
        {"ECGLL,5119.881,N", "EC", NMEA_GLL},  // a depth sounder's position
        {"PGRME,19.2,M", "P", NMEA_OTHER},     // a maker's own sentence
        {"PSTMVER,GNSSLIB", "P", NMEA_OTHER},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        // Kept in a variable because the fields read below point into it.
        const std::string line = NmeaSentence(row.body);
        const NmeaLine fields = Split(line);
        EXPECT_STREQ(fields.talker, row.talker);
        EXPECT_EQ(fields.kind, row.kind);
    }
    const std::string gga = NmeaSentence("GNGGA,1,,3");  // the fields point into it
    const NmeaLine fields = Split(gga);
    // Fatal, since the next lines index the fields. Three commas give three fields, and the empty
    // one in the middle keeps its place, so the fields after it do not shift.
    ASSERT_EQ(fields.nFields, 3);
    EXPECT_EQ(std::string(fields.fields[0].p, fields.fields[0].n), "1");
    EXPECT_EQ(fields.fields[1].n, 0U);
    EXPECT_EQ(std::string(fields.fields[2].p, fields.fields[2].n), "3");
}

TEST(NmeaFields, TimesDatesAndDecimals) {
    EXPECT_EQ(ParseNmeaTime(F("142216")), (NmeaTime{14, 22, 16}));
    // The fraction is cut off, not rounded: 59.799 seconds stay 59.
    EXPECT_EQ(ParseNmeaTime(F("074159.799")), (NmeaTime{7, 41, 59}));
    EXPECT_EQ(ParseNmeaTime(F("235960")), (NmeaTime{23, 59, 60}));  // a leap second
    // The whole part must be exactly six digits, with hours up to 23 and minutes up to 59. Second
    // 60 passed above as a leap second, but 61 does not. An empty or blank field gives no time,
    // rather than midnight.
    for (const char* bad : {"", "      ", "2400000", "240000", "126000", "120061", "12345",
                            "12345a", "123456.7x", "123456:00", "-12345"}) {
        EXPECT_FALSE(ParseNmeaTime(F(bad))) << '"' << bad << '"';
    }
    EXPECT_EQ(ParseNmeaDate(F("081002")), (NmeaDate{8, 10, 2002}));
    EXPECT_EQ(ParseNmeaDate(F("290224")), (NmeaDate{29, 2, 2024}));
    // Two-digit years from 1980, when GPS time began: a Telit HE910 just
    // after the April 2019 week rollover sends 1999, never 2099.
    EXPECT_EQ(ParseNmeaDate(F("220899")), (NmeaDate{22, 8, 1999}));
    // The turn of the two-digit year lies between 79 and 80: 80 to 99 are read as 1980 to 1999,
    // and 00 to 79 as 2000 to 2079.
    EXPECT_EQ(ParseNmeaDate(F("060180")), (NmeaDate{6, 1, 1980}));
    EXPECT_EQ(ParseNmeaDate(F("311279")), (NmeaDate{31, 12, 2079}));
    EXPECT_EQ(ParseNmeaDate(F("290200")), (NmeaDate{29, 2, 2000}));
    // Six digits are not enough, the day has to exist: 290223 falls in a common year, 310424 asks
    // for a 31st of April and 011326 for a 13th month.
    for (const char* bad :
         {"", "      ", "000000", "290223", "310424", "011326", "32122", "0112260", "01x226"}) {
        EXPECT_FALSE(ParseNmeaDate(F(bad))) << '"' << bad << '"';
    }
    // 2000 divides by 400 and is a leap year; 2100 divides by 100 but not by 400 and is not.
    EXPECT_TRUE(IsCalendarDay(29, 2, 2000));
    EXPECT_FALSE(IsCalendarDay(29, 2, 2100));
    EXPECT_EQ(ParseNmeaDecimal(F("353.6"), 360), 353.6);
    EXPECT_EQ(ParseNmeaDecimal(F("084.4"), 360), 84.4);
    // The limit given is itself allowed: 360 passes and 360.1 does not.
    EXPECT_EQ(ParseNmeaDecimal(F("360"), 360), 360.0);
    EXPECT_EQ(ParseNmeaDecimal(F("0."), 360), 0.0);
    // Only digits with at most one point are taken, and at least one digit is needed. Signs,
    // exponents, blanks, "nan" and "inf", which the standard library's conversions accept, are
    // refused here. 230324 is a date that slipped into a number's place, and the limit catches it.
    for (const char* bad :
         {"", ".", "360.1", "230324", "-1.5", "+1", "nan", "inf", "1e2", "1.2.3", " 12", "12 "}) {
        EXPECT_FALSE(ParseNmeaDecimal(F(bad), 360)) << '"' << bad << '"';
    }
}

TEST(NmeaFields, AnglesFromZeroToTenDecimals) {
    struct Row {
        const char* value;
        const char* hemisphere;
        bool bLongitude;
        // Empty where the field must be refused; the text is then nullptr and is not looked at.
        std::optional<NmeaAngle> expected;
        const wchar_t* text;  // as the receiver offers it
    };
    // The last two digits before the point are the minutes and whatever stands before them the
    // degrees: 11821.143 is 118 and 21.143, while 48 is minutes alone and refused. The text rounds
    // to four decimals and carries: 5959.99995 has 59.99995 minutes, which round to 60.0000 and so
    // show as 60 00.0000. The limit holds for the whole angle, so 9000.0000 passes and 9000.0001
    // does not.
    const Row rows[] = {
        {"3348", "S", false, Angle(33, 48, 0, 'S'), L"33 48.0000S"},
        {"3348.4", "S", false, Angle(33, 484, 1, 'S'), L"33 48.4000S"},
        {"3348.452", "N", false, Angle(33, 48452, 3, 'N'), L"33 48.4520N"},  // Garmin 38
        {"11821.143", "W", true, Angle(118, 21143, 3, 'W'), L"118 21.1430W"},
        {"4215.07755", "N", false, Angle(42, 1507755, 5, 'N'), L"42 15.0776N"},         // Teseo
        {"4404.1306024", "N", false, Angle(44, 41306024, 7, 'N'), L"44 04.1306N"},      // F9P
        {"09345.03431408", "W", true, Angle(93, 4503431408, 8, 'W'), L"093 45.0343W"},  // RTK
        {"0000.0000000000", "E", true, Angle(0, 0, 10, 'E'), L"000 00.0000E"},
        {"5959.99995", "N", false, Angle(59, 5999995, 5, 'N'), L"60 00.0000N"},  // carried
        {"17959.99996", "E", true, Angle(179, 5999996, 5, 'E'), L"180 00.0000E"},
        {"9000.0000", "S", false, Angle(90, 0, 4, 'S'), L"90 00.0000S"},
        {"9000.0001", "N", false, std::nullopt, nullptr},
        {"9100.0000", "N", false, std::nullopt, nullptr},
        {"18000.0001", "E", true, std::nullopt, nullptr},
        {"3360.0000", "N", false, std::nullopt, nullptr},                  // minutes of 60
        {"3348.45200000000", "N", false, std::nullopt, nullptr},           // 11 decimals
        {"348.452", "N", false, Angle(3, 48452, 3, 'N'), L"03 48.4520N"},  // unpadded degrees
        {"48", "N", false, std::nullopt, nullptr},                         // no degrees
        {"33484.52", "N", false, std::nullopt, nullptr},  // 3 degree digits on a latitude
        {"3348.452", " ", false, std::nullopt, nullptr},  // blank for a letter
        {"3348.452", "E", false, std::nullopt, nullptr},  // a longitude's letter
        {"3348.452", "n", false, std::nullopt, nullptr},
        {"3348.452", "NS", false, std::nullopt, nullptr},
        {"3348.452", "", false, std::nullopt, nullptr},
        {"", "N", false, std::nullopt, nullptr},
        {"33-8.452", "N", false, std::nullopt, nullptr},
        {"3348.4-2", "N", false, std::nullopt, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.value) + " " + row.hemisphere);
        // The numbers are the most degree digits the axis may have and its largest degree. The two
        // letters are the hemispheres it accepts, the positive one first.
        const std::optional<NmeaAngle> angle =
            row.bLongitude ? ParseNmeaAngle(F(row.value), F(row.hemisphere), 3, 180, 'E', 'W')
                           : ParseNmeaAngle(F(row.value), F(row.hemisphere), 2, 90, 'N', 'S');
        ASSERT_EQ(angle.has_value(), row.expected.has_value());
        // A refused angle has nothing to format, and reading an empty optional would be undefined.
        if (!angle) {
            continue;
        }
        // The minutes as the wire gave them, to the last digit.
        EXPECT_EQ(*angle, *row.expected);
        // The longest text here, such as "118 21.1430W", is 12 characters and a terminator.
        wchar_t text[16];
        ASSERT_TRUE(FormatNmeaAngle(*angle, row.bLongitude ? 3 : 2, text, 16));
        EXPECT_STREQ(text, row.text);
        // Equal without a tolerance, so the radians have to come from the minutes as rounded for
        // the text: for 4404.1306024 that is 4.1306, not the seven decimals of the wire.
        EXPECT_EQ(NmeaAngleRadians(*angle, row.bLongitude ? 3 : 2, row.bLongitude ? L"EW" : L"NS"),
                  TextRadians(text, row.bLongitude));
    }
    const NmeaAngle south = *ParseNmeaAngle(F("3348.452"), F("S"), 2, 90, 'N', 'S');
    EXPECT_EQ(south.nMinutes, 48452);
    // The angle itself holds no sign; the letter S makes the degrees negative.
    EXPECT_NEAR(NmeaAngleDegrees(south), -(33 + 48.452 / 60), 1e-12);
    wchar_t small[10];
    EXPECT_FALSE(FormatNmeaAngle(south, 2, small, 10));  // 11 characters and a terminator
}

// The angle as numbers is, to the bit, what its text reads as: every
// number of decimals, the rounding and its carry into the degrees, degrees
// that do not fit the text's digits, a letter in lower case or of the other
// axis.
TEST(NmeaFields, TheAngleAsNumbersIsTheAngleOfItsText) {
    // The seed is fixed, so the same 20000 angles come up on every run.
    std::mt19937 random(29);
    for (int i = 0; i < 20000; ++i) {
        const bool bLongitude = i % 2 == 1;
        NmeaAngle angle;
        angle.nDecimals = static_cast<int>(random() % 9);
        // Degrees normally stay within the axis, its limit included. Every 97th angle may go up to
        // 999, which gives a latitude three digits where its text is laid out for two.
        angle.degrees = static_cast<int>(random() % (i % 97 == 0 ? 1000 : bLongitude ? 181 : 91));
        std::int64_t scale = 1;
        for (int d = 0; d < angle.nDecimals; ++d) {
            scale *= 10;
        }
        // Every fifth angle gets the largest minutes below 60 that its decimals can express. With
        // five decimals that is 59.99999, which rounds to 60.0000 and must carry; with four it is
        // 59.9999, which stays as it is.
        angle.nMinutes =
            i % 5 == 0 ? 60 * scale - 1 : static_cast<std::int64_t>(random() % (60 * scale));
        // Every 89th angle takes n or s: on a latitude that is the right letter in lower case, on
        // a longitude a letter of the other axis.
        const char* letters = i % 89 == 0 ? "nsEW" : bLongitude ? "EW" : "NS";
        angle.hemisphere = letters[random() % 2];
        wchar_t text[16];
        ASSERT_TRUE(FormatNmeaAngle(angle, bLongitude ? 3 : 2, text, 16));
        const std::optional<double> numbers =
            NmeaAngleRadians(angle, bLongitude ? 3 : 2, bLongitude ? L"EW" : L"NS");
        const std::optional<double> read = TextRadians(text, bLongitude);
        // The two ways also have to agree on refusing: an angle whose text cannot be read back
        // must give no numbers either.
        ASSERT_EQ(numbers.has_value(), read.has_value()) << WideToUtf8(text);
        if (numbers) {
            // Compares the bits because == takes 0.0 and -0.0 as equal.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*numbers), std::bit_cast<std::uint64_t>(*read))
                << WideToUtf8(text);
        }
    }
}

TEST(NmeaFields, AngleFromDegreesRoundTrips) {
    // 89.99999999999 has 59.9999999994 minutes, which at eight decimals round to a full 60 and
    // belong in the degrees. -0.0000001 has 0 whole degrees, so its sign can survive only in the
    // letter.
    for (const double degrees : {-118.352383333, 33.807516667, 0.0, -0.0000001, 89.99999999999,
                                 179.999999999, -37.784795}) {
        SCOPED_TRACE(degrees);
        const NmeaAngle angle = NmeaAngleFromDegrees(degrees, 'E', 'W');
        // One step of eight decimals of a minute is about 1.7e-10 degrees, well inside this
        // tolerance.
        EXPECT_NEAR(NmeaAngleDegrees(angle), degrees, 1e-9);
        // 60 minutes at eight decimals; an angle that reached it would have missed its carry into
        // the degrees.
        EXPECT_LT(angle.nMinutes, 60 * 100000000LL);
    }
}

// Compares whole records, so a field that should be absent is checked along with those that are
// there. Members not named in an expected record keep their defaults, as bSimulated does in most
// of them. Positions keep the decimals of the wire: 00339.1630 is 3 degrees and 391630 with 4
// decimals.
TEST(NmeaSentences, RecordsFromRealLines) {
    // Garmin 38: 3 decimals, the western hemisphere, course and date.
    EXPECT_EQ(
        ParseRmc(Split("$GPRMC,142216,A,3348.452,N,11821.143,W,000.0,353.6,081002,013.8,E*66")),
        (RmcSentence{.time = NmeaTime{14, 22, 16},
                     .bActive = true,
                     .position = NmeaPosition{Angle(33, 48452, 3, 'N'), Angle(118, 21143, 3, 'W')},
                     .course = 353.6,
                     .date = NmeaDate{8, 10, 2002}}));
    // u-blox F9P high precision: 7 decimals, no course, mode D, navigation status.
    EXPECT_EQ(
        ParseRmc(Split("$GNRMC,014500.00,A,4404.1306024,N,12118.8446777,W,0.013,,231221,,,D,V*04")),
        (RmcSentence{
            .time = NmeaTime{1, 45, 0},
            .bActive = true,
            .position = NmeaPosition{Angle(44, 41306024, 7, 'N'), Angle(121, 188446777, 7, 'W')},
            .course = std::nullopt,
            .date = NmeaDate{23, 12, 2021}}));
    // SiRF-TriG cold start: void, the receiver's date, no position.
    EXPECT_EQ(ParseRmc(Split("$GNRMC,074150.799,V,,,,,,,250215,,,N*52")),
              (RmcSentence{.time = NmeaTime{7, 41, 50},
                           .bActive = false,
                           .position = std::nullopt,
                           .course = std::nullopt,
                           .date = NmeaDate{25, 2, 2015}}));
    // Status A with the mode "N" (no fix) is no fix.
    EXPECT_FALSE(ParseRmc(Split(NmeaSentence("GPRMC,010101,A,4807.038,N,01131.000,E,,,230394,,,N")))
                     .bActive);
    // Modes: "M" typed in and "S" simulated are no fix; "E" estimated is one.
    // A Garmin Geko 201 in demo mode says "V" and "S".
    EXPECT_EQ(
        ParseRmc(Split("$GPRMC,214350,V,4023.8600,N,00339.1630,W,10.8,0.0,140605,2.5,W,S*21")),
        (RmcSentence{.time = NmeaTime{21, 43, 50},
                     .bActive = false,
                     .bSimulated = true,
                     .position = NmeaPosition{Angle(40, 238600, 4, 'N'), Angle(3, 391630, 4, 'W')},
                     .course = 0.0,
                     .date = NmeaDate{14, 6, 2005}}));
    // The status is A and the position complete in each of these lines, so the mode letter alone
    // takes the fix away. X stands for a letter the parser does not know, which counts as no fix.
    for (const char mode : {'M', 'S', 'N', 'X'}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(
            ParseRmc(Split(NmeaSentence(
                         std::string("GPRMC,010101,A,4807.038,N,01131.000,E,,,230394,,,") + mode)))
                .bActive);
    }
    for (const char mode : {'A', 'D', 'E', 'F', 'P', 'R'}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(
            ParseRmc(Split(NmeaSentence(
                         std::string("GPRMC,010101,A,4807.038,N,01131.000,E,,,230394,,,") + mode)))
                .bActive);
    }
    // An empty RMC, as every receiver sends at a cold start.
    EXPECT_EQ(ParseRmc(Split(NmeaSentence("GPRMC,,V,,,,,,,,,,N"))), RmcSentence{});

    EXPECT_EQ(ParseGga(Split("$GNGGA,000653.00,4404.12994,N,12118.84613,W,1,29,0.69,1109.2,M,,M,,"
                             "*71")),
              (GgaSentence{
                  .time = NmeaTime{0, 6, 53},
                  .position = NmeaPosition{Angle(44, 412994, 5, 'N'), Angle(121, 1884613, 5, 'W')},
                  .quality = 1}));
    // The fields are parsed one by one: without a position the time still comes through.
    EXPECT_EQ(ParseGga(Split(NmeaSentence("GPGGA,081429.000,,,,,0,0,,,M,,M,,"))),
              (GgaSentence{.time = NmeaTime{8, 14, 29}, .position = std::nullopt, .quality = 0}));
    // A 9 is not taken as a quality, so it cannot pass for a fix.
    EXPECT_FALSE(ParseGga(Split(NmeaSentence("GPGGA,081429.000,,,,,9,0,,,M,,M,,"))).quality);

    // Furuno GT-88 and SiRF-TriG: one mode letter per satellite system.
    EXPECT_EQ(
        ParseGns(Split("$GNGNS,120213.000,5957.0062,N,01100.6429,E,NDD,11,1.3,168.9,39.5,,,V"
                       "*57")),
        (GnsSentence{.time = NmeaTime{12, 2, 13},
                     .position = NmeaPosition{Angle(59, 570062, 4, 'N'), Angle(11, 6429, 4, 'E')},
                     .bFix = true}));
    EXPECT_EQ(ParseGns(Split("$GNGNS,074150.799,,,,,NNNN,00,,,0.0,,0000*63")),
              (GnsSentence{.time = NmeaTime{7, 41, 50}, .position = std::nullopt, .bFix = false}));
    // An N beside a letter that gives a fix does no harm, as NDD and NE show, but the unknown X
    // spoils the whole field even with an A in front of it.
    EXPECT_FALSE(ParseGns(Split(NmeaSentence("GNGNS,074150,,,,,AXN,00"))).bFix);
    const GnsSentence simulated = ParseGns(Split(NmeaSentence("GNGNS,074150,,,,,SSN,00")));
    EXPECT_FALSE(simulated.bFix);
    EXPECT_TRUE(simulated.bSimulated);
    EXPECT_FALSE(ParseGns(Split(NmeaSentence("GNGNS,074150,,,,,MN,00"))).bFix);
    EXPECT_TRUE(ParseGns(Split(NmeaSentence("GNGNS,074150,,,,,NE,00"))).bFix);

    // A depth sounder's only position sentence, and the Geko's in demo mode.
    EXPECT_EQ(
        ParseGll(Split("$ECGLL,5119.881,N,00125.169,E,164326,A,D*52")),
        (GllSentence{.position = NmeaPosition{Angle(51, 19881, 3, 'N'), Angle(1, 25169, 3, 'E')},
                     .time = NmeaTime{16, 43, 26},
                     .bActive = true}));
    // The record keeps a simulated position, so whoever uses it has to look at bActive first.
    EXPECT_EQ(
        ParseGll(Split("$GPGLL,4023.8600,N,00339.1630,W,214350,V,S*57")),
        (GllSentence{.position = NmeaPosition{Angle(40, 238600, 4, 'N'), Angle(3, 391630, 4, 'W')},
                     .time = NmeaTime{21, 43, 50},
                     .bActive = false,
                     .bSimulated = true}));
    // Before NMEA 2.3: no mode, the status alone.
    EXPECT_TRUE(ParseGll(Split(NmeaSentence("GPGLL,4916.45,N,12311.12,W,225444,A"))).bActive);
    // The status says A, but the mode M overrules it.
    EXPECT_FALSE(ParseGll(Split(NmeaSentence("GPGLL,4916.45,N,12311.12,W,225444,A,M"))).bActive);

    // Quectel L76K and a SiRF III: four-digit years.
    EXPECT_EQ(ParseZda(Split("$GNZDA,055234.000,05,08,2026,00,00*46")),
              (ZdaSentence{.time = NmeaTime{5, 52, 34}, .date = NmeaDate{5, 8, 2026}}));
    EXPECT_EQ(ParseZda(Split("$GPZDA,081411.000,26,05,2014,,*5D")),
              (ZdaSentence{.time = NmeaTime{8, 14, 11}, .date = NmeaDate{26, 5, 2014}}));
    // A receiver's default before its first fix: no date the texts can hold.
    EXPECT_FALSE(ParseZda(Split(NmeaSentence("GPZDA,000012.00,06,01,1980,,"))).date);
    // The date is dropped because February has no 30th; the year alone would pass.
    EXPECT_FALSE(ParseZda(Split(NmeaSentence("GPZDA,000012.00,30,02,2026,,"))).date);
    // Nor a year past what a two-digit date text can carry back.
    EXPECT_FALSE(ParseZda(Split(NmeaSentence("GPZDA,000012.00,06,01,2080,,"))).date);
    // The last year that survives the two-digit text: 79 reads back as 2079, but 80 would come
    // back as 1980.
    EXPECT_EQ(ParseZda(Split(NmeaSentence("GPZDA,000012.00,31,12,2079,,"))).date,
              (NmeaDate{31, 12, 2079}));
    // Empty fields give the default record, with neither a time nor a date made up from zeros.
    EXPECT_EQ(ParseZda(Split(NmeaSentence("GPZDA,,,,,,"))), ZdaSentence{});
}

}  // namespace
