#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/timebase.h"
#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "platform/clock.h"
#include "support/nmeasentence.h"
#include "support/testsupport.h"

namespace {

// A sentence with its checksum computed: "$" + body + "*hh".
std::string Sentence(const std::string& body) {
    return NmeaSentence(body);
}

struct Texts {
    std::wstring time, date, latitude, longitude;
    int nFix;
    double course;
};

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

void Feed(CGpsReceiver& gps, const std::string& text) {
    gps.FeedBytes(text.data(), text.size());
}

const std::string kRmc =
    Sentence("GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W");

TEST(NmeaParser, GoodRmcGivesEveryText) {
    CGpsReceiver gps;
    CRecordingTarget window;
    gps.SetNotifyWindow(&window);
    Feed(gps, kRmc + "\r\n");
    const Texts t = Read(gps);
    EXPECT_EQ(t.time, L"12:35:19");
    EXPECT_EQ(t.date, L"23/03/94");
    EXPECT_EQ(t.latitude, L"48 07.0380N");
    EXPECT_EQ(t.longitude, L"011 31.0000E");
    EXPECT_EQ(t.nFix, 1);
    EXPECT_NEAR(t.course, 84.4, 1e-5);
    EXPECT_EQ(gps.ChecksumErrors(), 0);
    EXPECT_EQ(window.Codes(), std::vector<unsigned>{WM_GPS_RMC});
    // The schedule thread reads the texts back as degrees, minutes, letter.
    int nDegrees = 0;
    double dMinutes = 0;
    wchar_t letter = 0;
    ASSERT_TRUE(ReadDegreesMinutes(t.longitude.c_str(), &nDegrees, &dMinutes, &letter));
    EXPECT_EQ(nDegrees, 11);
    EXPECT_EQ(letter, L'E');
}

struct ParserRow {
    const char* name;
    std::string input;
    Texts expected;
    int nChecksumErrors;
    int nFramingErrors;
    std::size_t nRmcPosts;
};

const Texts kInitial{L"00:00:00", L"00/00/00", L"", L"", 0, 0.0};
const Texts kGood{L"12:35:19", L"23/03/94", L"48 07.0380N", L"011 31.0000E", 1, 84.4};

TEST(NmeaParser, Table) {
    const std::string badSum = kRmc.substr(0, kRmc.size() - 2) + "00";
    const std::string gga =
        Sentence("GPGGA,171500.25,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    const std::string half = kRmc.substr(0, 30);
    const ParserRow rows[] = {
        {"wrong checksum: used and counted", badSum + "\r\n", kGood, 1, 0, 1},
        {"status V with empty fields", Sentence("GPRMC,,V,,,,,,,,,,N") + "\r\n",
         Texts{L"  :  :  ", L"  /  /  ", L"           ", L"            ", 0, 0.0}, 0, 0, 1},
        {"GGA changes only the time", gga + "\r\n",
         Texts{L"17:15:00", L"00/00/00", L"", L"", 0, 0.0}, 0, 0, 0},
        {"another identifier changes nothing", Sentence("GPGSV,3,1,12,17,72,207,32") + "\r\n",
         kInitial, 0, 0, 0},
        {"two sentences in one chunk, in order", gga + "\r\n" + kRmc + "\r\n", kGood, 0, 0, 1},
        {"leading garbage: no such identifier", "xx" + kRmc + "\r\n", kInitial, 0, 0, 0},
        {"no dollar: a framing error", kRmc.substr(1) + "\r\n", kInitial, 0, 1, 0},
        {"over-long line is not parsed", "$GPRMC," + std::string(90, '1') + "*00\r\n", kInitial, 0,
         0, 0},
        {"pending text without a line end is discarded, then parsing goes on",
         std::string(350, 'x') + "\r\n" + kRmc + "\r\n", kGood, 0, 0, 1},
        {"line ends of LF only", gga + "\n" + kRmc + "\n", kGood, 0, 0, 1},
        {"no line end yet: nothing parsed", kRmc, kInitial, 0, 0, 0},
    };
    for (const ParserRow& row : rows) {
        SCOPED_TRACE(row.name);
        CGpsReceiver gps;
        CRecordingTarget window;
        gps.SetNotifyWindow(&window);
        // In read-sized chunks, as the port delivers them.
        for (std::size_t at = 0; at < row.input.size(); at += CGpsReceiver::NMEA_READ_BYTES) {
            gps.FeedBytes(row.input.data() + at,
                          std::min(CGpsReceiver::NMEA_READ_BYTES, row.input.size() - at));
        }
        const Texts t = Read(gps);
        EXPECT_EQ(t.time, row.expected.time);
        EXPECT_EQ(t.date, row.expected.date);
        EXPECT_EQ(t.latitude, row.expected.latitude);
        EXPECT_EQ(t.longitude, row.expected.longitude);
        EXPECT_EQ(t.nFix, row.expected.nFix);
        EXPECT_NEAR(t.course, row.expected.course, 1e-5);
        EXPECT_EQ(gps.ChecksumErrors(), row.nChecksumErrors);
        EXPECT_EQ(gps.FramingErrors(), row.nFramingErrors);
        EXPECT_EQ(window.Codes().size(), row.nRmcPosts);
    }
}

TEST(NmeaParser, SentenceSplitOverReadsAndCrLfSplitAcrossThem) {
    CGpsReceiver gps;
    Feed(gps, kRmc.substr(0, 30));
    EXPECT_EQ(Read(gps).time, L"00:00:00");
    Feed(gps, kRmc.substr(30) + "\r");  // the CR ends one read, the LF starts the next
    EXPECT_EQ(Read(gps).time, L"12:35:19");
    const std::string gga = Sentence("GPGGA,010203,,,,,0,00,,,M,,M,,");
    Feed(gps, "\n" + gga + "\r\n");  // the next sentence keeps its "$"
    EXPECT_EQ(Read(gps).time, L"01:02:03");
    EXPECT_EQ(gps.FramingErrors(), 0);
}

TEST(NmeaParser, NextFieldRepeatsTheLastField) {
    char line[] = "$GPGGA,1,,3*00";
    char* cursor = line;
    EXPECT_STREQ(CGpsReceiver::NextField(&cursor), "$GPGGA");
    EXPECT_STREQ(CGpsReceiver::NextField(&cursor), "1");
    EXPECT_STREQ(CGpsReceiver::NextField(&cursor), "");
    EXPECT_STREQ(CGpsReceiver::NextField(&cursor), "3*00");
    EXPECT_STREQ(CGpsReceiver::NextField(&cursor), "3*00");
}

TEST(NmeaParser, ClockSyncAtTheNextRmcKeepsTheDate) {
    CManualClock clock(UtcDateTime{2026, 12, 21, 9, 0, 0, 500});
    SetPlatformClock(&clock);
    CGpsReceiver gps;
    gps.RequestClockSync();
    Feed(gps, Sentence("GPGGA,111111,,,,,0,00,,,M,,M,,") + "\r\n");  // not an RMC
    EXPECT_EQ(clock.SetCount(), 0);
    Feed(gps, Sentence("GPRMC,234501,V,,,,,,,010199,,,N") + "\r\n");
    EXPECT_EQ(clock.SetCount(), 1);
    const UtcDateTime now = clock.Now();
    EXPECT_EQ(now.year, 2026);  // today's date stays
    EXPECT_EQ(now.day, 21);
    EXPECT_EQ(now.hour, 23);
    EXPECT_EQ(now.minute, 45);
    EXPECT_EQ(now.second, 1);
    EXPECT_EQ(now.millisecond, 0);
    Feed(gps, kRmc + "\r\n");  // the request was used up
    EXPECT_EQ(clock.SetCount(), 1);
    SetPlatformClock(nullptr);
}

TEST(NmeaParser, GarbageNeverBreaksIt) {
    CGpsReceiver gps;
    std::string noise;
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245 + 12345;
        const char c = static_cast<char>((seed >> 16) & 0xFF);
        noise.push_back(i % 97 == 0 ? '$' : i % 89 == 0 ? '*' : i % 71 == 0 ? '\n' : c);
    }
    for (std::size_t at = 0; at < noise.size(); at += 82) {
        gps.FeedBytes(noise.data() + at, std::min<std::size_t>(82, noise.size() - at));
    }
    Feed(gps, "\r\n" + kRmc + "\r\n");
    EXPECT_EQ(Read(gps).latitude, L"48 07.0380N");
}

// ---- real receivers ----

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

TEST(NmeaCaptures, RealReceiversGiveTheirOwnPositionsAndTimes) {
    const std::string folder = STELLARO_NMEA_CAPTURES;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        GTEST_SKIP() << "no NMEA captures at " << folder;
    }
    std::vector<std::string> logs;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".log") {
            logs.push_back(name);
        }
    }
    closedir(dir);
    ASSERT_FALSE(logs.empty());
    for (const std::string& name : logs) {
        SCOPED_TRACE(name);
        const std::string text = ReadTextFile(folder + "/" + name);
        CGpsReceiver gps;
        for (std::size_t at = 0; at < text.size(); at += 82) {
            gps.FeedBytes(text.data() + at, std::min<std::size_t>(82, text.size() - at));
        }
        // The capture's last RMC sentence, read field by field.
        std::string lastRmc;
        for (const std::string& line : Split(text, '\n')) {
            if (line.rfind("$GPRMC,", 0) == 0) {
                lastRmc = line;
            }
        }
        ASSERT_FALSE(lastRmc.empty());
        const std::vector<std::string> f = Split(lastRmc, ',');
        const Texts t = Read(gps);
        // The time comes from the last RMC or GGA sentence the parser takes
        // (with a "*", within the 83 characters of a line).
        std::string lastTimed;
        for (const std::string& line : Split(text, '\n')) {
            const bool bTimed = line.rfind("$GPRMC,", 0) == 0 || line.rfind("$GPGGA,", 0) == 0;
            const std::size_t star = line.find('*');
            if (bTimed && star != std::string::npos && star < 84 && line.size() <= 83) {
                lastTimed = line;
            }
        }
        const std::string hhmmss = Split(lastTimed, ',')[1].substr(0, 6);
        EXPECT_EQ(t.time,
                  std::wstring({wchar_t(hhmmss[0]), wchar_t(hhmmss[1]), L':', wchar_t(hhmmss[2]),
                                wchar_t(hhmmss[3]), L':', wchar_t(hhmmss[4]), wchar_t(hhmmss[5])}));
        // An empty date field leaves blanks.
        const std::string dd = (f.size() > 9 ? f[9] : std::string()) + "      ";
        EXPECT_EQ(t.date, std::wstring({wchar_t(dd[0]), wchar_t(dd[1]), L'/', wchar_t(dd[2]),
                                        wchar_t(dd[3]), L'/', wchar_t(dd[4]), wchar_t(dd[5])}));
        EXPECT_EQ(t.nFix, f[2] == "A" ? 1 : 0);
        if (f[3].size() >= 9) {
            int nDegrees = 0;
            double dMinutes = 0;
            wchar_t letter = 0;
            ASSERT_TRUE(ReadDegreesMinutes(t.latitude.c_str(), &nDegrees, &dMinutes, &letter));
            EXPECT_EQ(nDegrees, std::stoi(f[3].substr(0, 2)));
            EXPECT_NEAR(dMinutes, std::stod(f[3].substr(2, 7)), 1e-9);
            EXPECT_EQ(letter, static_cast<wchar_t>(f[4][0]));
        }
        // Where the capture names its place, the position is there.
        for (const std::string& line : Split(text, '\n')) {
            double lat = 0;
            double lon = 0;
            char ns = 0;
            char ew = 0;
            const std::size_t at = line.find("Location");
            if (line[0] != '#' || at == std::string::npos) {
                continue;
            }
            const std::size_t comma = line.rfind(',');
            if (std::sscanf(line.c_str() + comma + 1, " %lf%c %lf%c", &lat, &ns, &lon, &ew) == 4) {
                int nDegrees = 0;
                double dMinutes = 0;
                wchar_t letter = 0;
                ASSERT_TRUE(ReadDegreesMinutes(t.latitude.c_str(), &nDegrees, &dMinutes, &letter));
                const double ours = (nDegrees + dMinutes / 60) * (letter == L'S' ? -1 : 1);
                EXPECT_NEAR(ours, ns == 'S' ? -lat : lat, 0.2);
            }
        }
    }
}

}  // namespace
