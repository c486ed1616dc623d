// The receiver fed with byte streams: line framing, which sentences move
// which texts, the fix rules and the clock request.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/timebase.h"
#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "platform/clock.h"
#include "platform/widetext.h"
#include "support/nmeasentence.h"
#include "support/testsupport.h"

namespace {

// Feeds CGpsReceiver whole byte streams and checks what it then offers: texts, fix, course,
// counters and the messages it posts. Sentence bodies get their checksum and line end from Line,
// go in through Feed in chunks and come out through Read as one Texts value to compare with.
// Tables hold most of the cases, with a new receiver for each row, so nothing held from one row
// can colour the next. The recording window has to be attached before the bytes go in, or the
// posts it should count are lost. The clock rows also swap the platform clock, which is shared
// state and has to be put back.
std::string Line(const std::string& body) {
    return NmeaSentence(body) + "\r\n";
}

// The members are filled by position in kInitial, kGood, Read and the rows, so their order is part
// of every expected value: time, date, latitude, longitude, fix, course.
struct Texts {
    std::wstring time, date, latitude, longitude;
    int nFix;
    double course;
};

// Copies the receiver's state into strings that outlive the local buffers, so a test can go on
// feeding the receiver and still hold the earlier values.
Texts Read(const CGpsReceiver& gps) {
    wchar_t time[GPS_TIME_CHARS];
    wchar_t date[GPS_DATE_CHARS];
    wchar_t lat[GPS_LATITUDE_CHARS];
    wchar_t lon[GPS_LONGITUDE_CHARS];
    gps.GetTimeText(time);
    gps.GetDateText(date);
    gps.GetLatitudeText(lat);
    gps.GetLongitudeText(lon);
    return Texts{time, date, lat, lon, gps.HasFix(), gps.GetCourse()};
}

// In read-sized chunks, as the port delivers them.
void Feed(CGpsReceiver& gps, const std::string& text, std::size_t nChunk = 82) {
    // The last chunk is cut to what is left: 200 bytes go in as 82, 82 and 36. An empty text makes
    // no call at all, and nChunk must not be 0 or the loop would never end.
    for (std::size_t at = 0; at < text.size(); at += nChunk) {
        gps.FeedBytes(text.data() + at, std::min(nChunk, text.size() - at));
    }
}

// The line ends in a star, two checksum digits, CR and LF, which the tests cut by counting from
// the end. Taking off 2 characters removes the line end, 4 the digits as well, and 5 the star too.
// Rows that put "00" in place of the digits rely on this sentence's own checksum not being 00.
const std::string kRmc = Line("GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W");
// What a receiver offers before it has accepted anything, and so the expected state for streams
// that are dropped. Time and date show zeros, but the position texts are empty.
const Texts kInitial{L"00:00:00", L"00/00/00", L"", L"", 0, 0.0};
// What kRmc gives: 4807.0380,N is 48 degrees and 07.0380 minutes, longitude degrees take three
// digits (011), and the date 230394 is day, month, year.
const Texts kGood{L"12:35:19", L"23/03/94", L"48 07.0380N", L"011 31.0000E", 1, 84.4};

// Follows one sentence from bytes to texts, then reads the longitude text back with
// ReadDegreesMinutes, so the format written and the format read have to agree: "011 31.0000E"
// gives 11 and E.
TEST(NmeaParser, GoodRmcGivesEveryTextReadBackByTheEngine) {
    CGpsReceiver gps;
    CRecordingTarget window;
    gps.SetNotifyWindow(&window);
    Feed(gps, kRmc);
    const Texts t = Read(gps);
    EXPECT_EQ(t.time, kGood.time);
    EXPECT_EQ(t.date, kGood.date);
    EXPECT_EQ(t.latitude, kGood.latitude);
    EXPECT_EQ(t.longitude, kGood.longitude);
    EXPECT_EQ(t.nFix, 1);
    EXPECT_NEAR(t.course, 84.4, 1e-5);
    EXPECT_EQ(gps.ChecksumErrors(), 0);
    // The whole list is compared, not just a count: a first good sentence posts GPS_RMC once and
    // no GPS_STATUS with it.
    EXPECT_EQ(window.Codes(), std::vector<unsigned>{GPS_RMC});
    int nDegrees = 0;
    double dMinutes = 0;
    wchar_t letter = 0;
    ASSERT_TRUE(ReadDegreesMinutes(t.longitude.c_str(), L"EW", &nDegrees, &dMinutes, &letter));
    EXPECT_EQ(nDegrees, 11);
    EXPECT_EQ(letter, L'E');
}

// The expected state is complete, so a row also proves what its stream must leave alone.
// nActivityPosts counts GPS_RMC messages: in these rows an accepted RMC posts one even when void,
// while a GGA, GNS or GLL with a fix posts only when no RMC came before it.
struct StreamRow {
    const char* name;
    std::string input;
    Texts expected;
    int nChecksumErrors;
    std::size_t nActivityPosts;
};

TEST(NmeaParser, WhatEachStreamChanges) {
    // The cut falls inside the longitude, after "01". Both halves joined again make a valid
    // sentence, so a receiver that merely skipped the byte put between them would accept it, and
    // the row would show it.
    const std::string half = kRmc.substr(0, 30);
    // The quarter second does not reach the time text, which has whole seconds only.
    const std::string ggaFix =
        Line("GNGGA,171500.25,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    // One second later than ggaFix, so 17:15:01 in the combined row shows that the ZDA moved the
    // time as well as the date.
    const std::string zda = Line("GNZDA,171501.00,21,12,2026,00,00");
    // A course already held, so a sentence that must keep it is seen to.
    const std::string before = kRmc;
    // Rows that start with "before" hold a good fix first, so a value wrongly overwritten or
    // cleared shows up. The second void RMC, for instance, carries a course of 200.0 and the date
    // 311299, and neither may appear. The overlong line has a correct checksum, so its length
    // alone drops it, and the kRmc behind it shows that reading picks up again at the next line.
    const StreamRow rows[] = {
        {"wrong checksum: dropped and counted", kRmc.substr(0, kRmc.size() - 4) + "00\r\n",
         kInitial, 1, 0},
        {"no checksum: dropped", kRmc.substr(0, kRmc.size() - 5) + "\r\n", kInitial, 0, 0},
        {"cold start, empty RMC: no text changes", before + Line("GPRMC,,V,,,,,,,,,,N"),
         Texts{kGood.time, kGood.date, kGood.latitude, kGood.longitude, 0, 84.4}, 0, 2},
        {"void RMC with the receiver's default date: no text changes",
         before + Line("GPRMC,000012,V,,,,,,,010180,,,N") +
             Line("GPRMC,000013,V,4807.0,N,01131.0,E,1.0,200.0,311299,,,N"),
         Texts{kGood.time, kGood.date, kGood.latitude, kGood.longitude, 0, 84.4}, 0, 3},
        {"status A with a course out of range keeps the course",
         before + Line("GPRMC,123520,A,4807.0380,N,01131.0000,E,022.4,230324.0,230394,003.1,W"),
         Texts{L"12:35:20", kGood.date, kGood.latitude, kGood.longitude, 1, 84.4}, 0, 2},
        {"every talker: GN", Line("GNRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,,"),
         kGood, 0, 1},
        {"every talker: BD", Line("BDRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,,"),
         kGood, 0, 1},
        {"GGA alone gives fix, position and time; ZDA the date", ggaFix + zda,
         Texts{L"17:15:01", L"21/12/26", L"48 07.0380N", L"011 31.0000E", 1, 0.0}, 0, 1},
        {"GGA of quality 0 moves nothing but the fix",
         before + Line("GPGGA,081429,,,,,0,0,,,M,,M,,"),
         Texts{kGood.time, kGood.date, kGood.latitude, kGood.longitude, 0, 84.4}, 0, 1},
        {"GNS with a fix in one system",
         Line("GNGNS,120213.000,5957.0062,N,01100.6429,E,NDD,11,1.3,168.9,39.5,,,V"),
         Texts{L"12:02:13", L"00/00/00", L"59 57.0062N", L"011 00.6429E", 1, 0.0}, 0, 1},
        {"3 decimals of a minute: the letter follows the minutes",
         Line("GPRMC,142216,A,3348.452,S,11821.143,W,000.0,353.6,081002,013.8,E"),
         Texts{L"14:22:16", L"08/10/02", L"33 48.4520S", L"118 21.1430W", 1, 353.6}, 0, 1},
        {"an RTK receiver's 92-character line",
         Line("GNRMC,132819.60,A,4134.49795459,N,09345.03431408,W,0.148,124.888,180320,11.5985,"
              "E,D"),
         Texts{L"13:28:19", L"18/03/20", L"41 34.4980N", L"093 45.0343W", 1, 124.888}, 0, 1},
        {"a line of more than the longest is dropped",
         Line("GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W," +
              std::string(120, '0')) +
             kRmc,
         kGood, 0, 1},
        {"a NUL ends its line: the halves are not glued",
         half + std::string(1, '\0') + kRmc.substr(30) + kRmc, kGood, 0, 1},
        {"a byte above 126 ends its line", half + "\xb5" + kRmc.substr(30), kInitial, 0, 0},
        {"leading garbage: read from the dollar", "xx" + kRmc, kGood, 0, 1},
        {"an ST Teseo LIV4F's doubled dollar", "$" + kRmc, kGood, 0, 1},
        {"a rollover receiver's year 99 is 1999",
         Line("GPRMC,000231.42,A,4829.0005,N,00022.0016,E,0.16,212.28,220899,,,A"),
         Texts{L"00:02:31", L"22/08/99", L"48 29.0005N", L"000 22.0016E", 1, 212.28}, 0, 1},
        {"GLL alone gives fix, position and time (a depth sounder)",
         Line("ECGLL,5119.881,N,00125.169,E,164326,A,D"),
         Texts{L"16:43:26", L"00/00/00", L"51 19.8810N", L"001 25.1690E", 1, 0.0}, 0, 1},
        {"a simulator's RMC, GGA and GLL give no fix and no position (Garmin Geko 201)",
         before + Line("GPRMC,214350,V,4023.8600,N,00339.1630,W,10.8,0.0,140605,2.5,W,S") +
             Line("GPGGA,214350,4023.8600,N,00339.1630,W,8,09,2.0,695.7,M,51.6,M,,") +
             Line("GPGLL,4023.8600,N,00339.1630,W,214350,V,S"),
         Texts{kGood.time, kGood.date, kGood.latitude, kGood.longitude, 0, 84.4}, 0, 2},
        {"GGA of quality 7, typed in, is no fix",
         before + Line("GPGGA,123520,4807.0380,N,01131.0000,E,7,00,,545.4,M,46.9,M,,"),
         Texts{kGood.time, kGood.date, kGood.latitude, kGood.longitude, 0, 84.4}, 0, 1},
        {"GGA of quality 6, estimated, is a fix",
         before + Line("GPGGA,123520,4807.0390,N,01131.0000,E,6,00,,545.4,M,46.9,M,,"),
         Texts{L"12:35:20", kGood.date, L"48 07.0390N", kGood.longitude, 1, 84.4}, 0, 1},
        {"RMC of mode M, typed in, is no fix",
         before + Line("GPRMC,123520,A,4807.0390,N,01131.0000,E,022.4,090.0,230394,,,M"),
         Texts{kGood.time, kGood.date, kGood.latitude, kGood.longitude, 0, 84.4}, 0, 2},
        {"a ZDA whose date is refused gives nothing, its time included",
         before + Line("GPZDA,000012.00,06,01,1980,,"), kGood, 0, 1},
        {"another sentence changes nothing", Line("GPGSV,3,1,12,17,72,207,32"), kInitial, 0, 0},
        {"a maker's own sentence changes nothing", Line("PGRMC,123519,A,4807.0380,N"), kInitial, 0,
         0},
        {"two sentences in one chunk, in order", ggaFix + kRmc, kGood, 0, 2},
        {"line ends of LF only",
         ggaFix.substr(0, ggaFix.size() - 2) + "\n" + kRmc.substr(0, kRmc.size() - 2) + "\n", kGood,
         0, 2},
        {"no line end yet: nothing parsed", kRmc.substr(0, kRmc.size() - 2), kInitial, 0, 0},
    };
    for (const StreamRow& row : rows) {
        SCOPED_TRACE(row.name);
        CGpsReceiver gps;
        CRecordingTarget window;
        // Attached before the first byte, since the posts are counted from here on.
        gps.SetNotifyWindow(&window);
        Feed(gps, row.input);
        const Texts t = Read(gps);
        EXPECT_EQ(t.time, row.expected.time);
        EXPECT_EQ(t.date, row.expected.date);
        EXPECT_EQ(t.latitude, row.expected.latitude);
        EXPECT_EQ(t.longitude, row.expected.longitude);
        EXPECT_EQ(t.nFix, row.expected.nFix);
        EXPECT_NEAR(t.course, row.expected.course, 1e-4);
        // Counts only checksums that are there and wrong; a sentence with no checksum is dropped
        // without being counted.
        EXPECT_EQ(gps.ChecksumErrors(), row.nChecksumErrors);
        const std::vector<unsigned> codes = window.Codes();
        // Only GPS_RMC is counted, because other codes can be in the list too: a simulator's
        // sentences also post GPS_STATUS.
        EXPECT_EQ(static_cast<std::size_t>(std::count(codes.begin(), codes.end(), GPS_RMC)),
                  row.nActivityPosts);
    }
}

TEST(NmeaParser, ChunkingNeverChangesTheResult) {
    // The stream crosses midnight, with the GGA of the new day ahead of the RMC that brings its
    // date. The result therefore depends on the order of the sentences, and a line lost at a chunk
    // border can change it.
    const std::string stream =
        Line("GNGGA,235959.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
        Line("GNRMC,235959.00,A,4807.0380,N,01131.0000,E,0.1,10.0,311226,,,A") +
        Line("GNGGA,000000.00,4807.039,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
        Line("GNRMC,000000.00,A,4807.0390,N,01131.0000,E,0.1,10.0,010127,,,A");
    // Size 1 splits the stream at every possible place, 7 splits inside fields, and 1000 hands
    // over all four sentences in one call.
    for (const std::size_t nChunk : {1U, 2U, 7U, 82U, 1000U}) {
        SCOPED_TRACE(nChunk);
        CGpsReceiver gps;
        Feed(gps, stream, nChunk);
        const Texts t = Read(gps);
        EXPECT_EQ(t.time, L"00:00:00");
        EXPECT_EQ(t.date, L"01/01/27");
        EXPECT_EQ(t.latitude, L"48 07.0390N");
        // Both counts are unsigned, so a sum of 0 means that each is 0: no line was given up
        // because it came in pieces.
        EXPECT_EQ(gps.OverlongLines() + gps.BrokenLines(), 0U);
    }
}

TEST(NmeaParser, ATimeAloneNeverTakesTheMomentBackADay) {
    // At midnight a GGA comes before the RMC that carries the new date.
    CGpsReceiver gps;
    Feed(gps, Line("GNRMC,235959.00,A,4807.0380,N,01131.0000,E,0.1,10.0,311226,,,A"));
    // Put on the held date, 00:00:00 would lie 86399 seconds before the moment already shown, so
    // the time is not taken.
    Feed(gps, Line("GNGGA,000000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_EQ(Read(gps).time, L"23:59:59");  // not 00:00:00 on the old date
    EXPECT_EQ(Read(gps).date, L"31/12/26");
    // This sentence has its own date, so time and date move together and midnight is a step of one
    // second forward.
    Feed(gps, Line("GNRMC,000000.00,A,4807.0380,N,01131.0000,E,0.1,10.0,010127,,,A"));
    EXPECT_EQ(Read(gps).time, L"00:00:00");
    EXPECT_EQ(Read(gps).date, L"01/01/27");
    // With the new date held, a time alone moves the clock text forward again.
    Feed(gps, Line("GNGGA,000001.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_EQ(Read(gps).time, L"00:00:01");
}

TEST(NmeaParser, GarbageNeverBreaksIt) {
    CGpsReceiver gps;
    std::string noise;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. Being
    // unsigned, it wraps on overflow, which the language defines.
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // The byte is taken from bits 16 to 23, because the lowest bits of such a generator repeat
        // after a short cycle.
        seed = seed * 1103515245 + 12345;
        const char c = static_cast<char>((seed >> 16) & 0xFF);
        // Dollars, stars and line feeds are planted so that the noise gets past the framing and
        // reaches the later checks. The first test that matches wins: i = 0 satisfies all three
        // and gives a dollar.
        noise.push_back(i % 97 == 0 ? '$' : i % 89 == 0 ? '*' : i % 71 == 0 ? '\n' : c);
    }
    Feed(gps, noise);
    EXPECT_EQ(Read(gps).latitude, L"");
    // The line end closes whatever line the noise left open, so that kRmc starts on a line of its
    // own.
    Feed(gps, "\r\n" + kRmc);
    EXPECT_EQ(Read(gps).latitude, L"48 07.0380N");
}

TEST(NmeaParser, ASimulatorIsSaidOnceAndARealFixEndsIt) {
    CGpsReceiver gps;
    CRecordingTarget window;
    gps.SetNotifyWindow(&window);
    const std::string demo =
        Line("GPRMC,214350,V,4023.8600,N,00339.1630,W,10.8,0.0,140605,2.5,W,S") +
        Line("GPGGA,214350,4023.8600,N,00339.1630,W,8,09,2.0,695.7,M,51.6,M,,");
    // Four simulated sentences in a row may post the status only once; the second GPS_STATUS
    // counted below comes from the real fix.
    Feed(gps, demo + demo);
    EXPECT_EQ(gps.Status(), GPS_STATUS_SIMULATING);
    Feed(gps, kRmc);
    EXPECT_EQ(gps.Status(), GPS_STATUS_RECEIVING);
    const std::vector<unsigned> codes = window.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), GPS_STATUS), 2);  // on, then off
}

TEST(NmeaParser, FiveSecondsWithoutAGoodSentenceDropTheFix) {
    using std::chrono::milliseconds;
    CGpsReceiver gps;
    CRecordingTarget window;
    gps.SetNotifyWindow(&window);
    // The time is handed to WatchSilence, so five seconds pass without waiting. The hour keeps t0
    // apart from a default time_point.
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    Feed(gps, kRmc);
    // FeedBytes is given no time, so the limit runs from this call, the first one after the good
    // sentence.
    gps.WatchSilence(t0);
    // If this line counted as data, the next call would start the limit afresh and the fix would
    // outlast t0 + GPS_SILENCE_LIMIT_MS.
    Feed(gps, kRmc.substr(0, kRmc.size() - 4) + "00\r\n");  // a wrong checksum is no data
    gps.WatchSilence(t0 + milliseconds(GPS_SILENCE_LIMIT_MS - 1));
    EXPECT_EQ(gps.HasFix(), 1);
    EXPECT_EQ(gps.Status(), GPS_STATUS_RECEIVING);
    // The limit is inclusive: one millisecond earlier the fix still held, and at the exact limit
    // it is gone.
    gps.WatchSilence(t0 + milliseconds(GPS_SILENCE_LIMIT_MS));
    EXPECT_EQ(gps.HasFix(), 0);
    EXPECT_EQ(gps.Status(), GPS_STATUS_SILENT);
    // Any good sentence is data again; the fix comes back with a fix.
    Feed(gps, Line("GPGSV,3,1,12,17,72,207,32"));
    gps.WatchSilence(t0 + milliseconds(GPS_SILENCE_LIMIT_MS + 100));
    EXPECT_EQ(gps.Status(), GPS_STATUS_RECEIVING);
    EXPECT_EQ(gps.HasFix(), 0);
    const std::vector<unsigned> codes = window.Codes();
    // One post for falling silent and one for receiving again; the first good sentence posted
    // none.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), GPS_STATUS), 2);
}

// CLOCK_SET and CLOCK_REFUSED both use the request up, the second leaving the clock alone and a
// refusal text behind. CLOCK_WAITS keeps the request pending for a later sentence.
enum ClockOutcome { CLOCK_SET, CLOCK_WAITS, CLOCK_REFUSED };

struct ClockRow {
    const char* name;
    std::string input;
    ClockOutcome outcome;
    UtcDateTime set;  // where the clock was set
};

TEST(NmeaParser, ClockIsSetOnlyFromACompleteDateAndTimeThatCanBeNow) {
    const std::string rmcFix =
        Line("GNRMC,171501.00,A,4807.0380,N,01131.0000,E,0.1,10.0,211226,,,A");
    const UtcDateTime release{2026, 12, 21, 17, 15, 1, 0};
    // The days accepted run from 21/12/2026 to 21/12/2046, both included: 201226 and 221246 are
    // refused. A date outside that range ends the request, while a sentence that is void,
    // simulated, damaged or without a usable date leaves it waiting.
    const ClockRow rows[] = {
        {"a fix with date and time on the release day", rmcFix, CLOCK_SET, release},
        {"ZDA without a fix", Line("GNZDA,171501.00,21,12,2026,00,00"), CLOCK_SET, release},
        {"twenty years after the release",
         Line("GNRMC,120000.00,A,4807.0380,N,01131.0000,E,0.1,10.0,211246,,,A"), CLOCK_SET,
         UtcDateTime{2046, 12, 21, 12, 0, 0, 0}},
        {"a leap second is set as the second before",
         Line("GNRMC,235960.00,A,4807.0380,N,01131.0000,E,0.1,10.0,311226,,,A"), CLOCK_SET,
         UtcDateTime{2026, 12, 31, 23, 59, 59, 0}},
        {"void RMC", Line("GNRMC,171501.00,V,,,,,,,211226,,,N"), CLOCK_WAITS, {}},
        {"empty RMC of a cold start", Line("GPRMC,,V,,,,,,,,,,N"), CLOCK_WAITS, {}},
        {"GGA: no date",
         Line("GNGGA,171501.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
         CLOCK_WAITS,
         {}},
        {"ZDA with the receiver's default date",
         Line("GPZDA,000012.00,06,01,1980,,"),
         CLOCK_WAITS,
         {}},
        {"a simulator's date",
         Line("GPRMC,214350,V,4023.86,N,00339.16,W,10.8,0.0,211226,2.5,W,S"),
         CLOCK_WAITS,
         {}},
        {"wrong checksum", rmcFix.substr(0, rmcFix.size() - 4) + "00\r\n", CLOCK_WAITS, {}},
        {"the day before the release",
         Line("GPRMC,171501,A,4807.0380,N,01131.0000,E,0.1,10.0,201226,,,A"),
         CLOCK_REFUSED,
         {}},
        {"a rollover receiver's 1999 (Telit HE910), never 2099",
         Line("GPRMC,000231.42,A,4829.0005,N,00022.0016,E,0.16,212.28,220899,,,A"),
         CLOCK_REFUSED,
         {}},
        {"a day past twenty years",
         Line("GNRMC,120000.00,A,4807.0380,N,01131.0000,E,0.1,10.0,221246,,,A"),
         CLOCK_REFUSED,
         {}},
        {"ZDA of 2079", Line("GNZDA,171501.00,21,12,2079,00,00"), CLOCK_REFUSED, {}},
    };
    for (const ClockRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts at 500 milliseconds, so the check for 0 further down shows that setting the clock
        // clears them too.
        CManualClock clock(UtcDateTime{2000, 1, 1, 9, 0, 0, 500});
        SetPlatformClock(&clock);
        CGpsReceiver gps;
        CRecordingTarget window;
        gps.SetNotifyWindow(&window);
        gps.RequestClockSync();
        Feed(gps, row.input);
        EXPECT_EQ(clock.SetCount(), row.outcome == CLOCK_SET ? 1 : 0);
        EXPECT_EQ(gps.ClockSyncPending(), row.outcome == CLOCK_WAITS ? 1 : 0);
        const std::vector<unsigned> codes = window.Codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), GPS_CLOCK_SET),
                  row.outcome == CLOCK_SET ? 1 : 0);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), GPS_CLOCK_REFUSED),
                  row.outcome == CLOCK_REFUSED ? 1 : 0);
        wchar_t refusal[160];
        gps.GetClockRefusalText(refusal, 160);
        // The text is filled only on a refusal; a request that was met or still waits leaves it
        // empty.
        EXPECT_EQ(refusal[0] != L'\0', row.outcome == CLOCK_REFUSED) << WideToUtf8(refusal);
        if (row.outcome == CLOCK_SET) {
            const UtcDateTime now = clock.Now();
            EXPECT_EQ(now.year, row.set.year);
            EXPECT_EQ(now.month, row.set.month);
            EXPECT_EQ(now.day, row.set.day);
            EXPECT_EQ(now.hour, row.set.hour);
            EXPECT_EQ(now.minute, row.set.minute);
            EXPECT_EQ(now.second, row.set.second);
            EXPECT_EQ(now.millisecond, 0);
        }
        // The request was used up, or waited for a good sentence.
        Feed(gps, rmcFix);
        // A waiting request is met now, giving 1. One already met must not set the clock again, so
        // its count stays 1, and a refused one is gone, so its count stays 0.
        EXPECT_EQ(clock.SetCount(), row.outcome == CLOCK_REFUSED ? 0 : 1);
        // The platform holds a pointer to the local clock, so it has to be reset before the row
        // ends. The checks above are EXPECTs, which do not leave the loop early, so this line is
        // reached even after a failure.
        SetPlatformClock(nullptr);
    }
}

}  // namespace
