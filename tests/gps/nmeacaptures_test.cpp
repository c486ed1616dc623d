// Real receivers, old and new, through the serial path: each capture of
// ../shared/data/nmea*/ fed as the port delivers it, the result set against
// gpsd's reading of the same bytes (.log.chk beside it).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gps/capturecheck.h"
#include "gps/gpsreceiver.h"
#include "support/nmeacaptures.h"
#include "support/testsupport.h"

namespace {

void FeedInReads(CGpsReceiver& gps, const std::string& text) {
    for (std::size_t at = 0; at < text.size(); at += CGpsReceiver::NMEA_READ_BYTES) {
        gps.FeedBytes(text.data() + at, std::min(CGpsReceiver::NMEA_READ_BYTES, text.size() - at));
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

TEST(NmeaCaptures, FoldersArePresent) {
    const std::vector<std::string> missing = MissingCaptureFolders();
    if (missing.empty()) {
        return;
    }
    if (RunningInCi()) {
        FAIL() << "no NMEA captures at " << missing.front();
    }
    GTEST_SKIP() << "no NMEA captures at " << missing.front()
                 << ": the capture tests have nothing to read";
}

class NmeaCaptureTest : public ::testing::TestWithParam<NmeaCapture> {};

TEST_P(NmeaCaptureTest, LastFixTimeAndDateAgreeWithGpsd) {
    const NmeaCapture& capture = GetParam();
    const GpsdReading gpsd = ReadGpsdReading(capture.Path() + ".chk");
    CGpsReceiver gps;
    FeedInReads(gps, CaptureUpToGpsdReport(ReadTextFile(capture.Path()), gpsd));
    EXPECT_EQ(gps.HasFix(), gpsd.bLastFix ? 1 : 0);
    if (!gpsd.bAnyFix) {
        // gpsd saw no fix (or only a simulated one): neither is any position
        // offered, nor a fix at any line, not even for a moment.
        double lat = 0;
        double lon = 0;
        EXPECT_FALSE(ReceiverPosition(gps, &lat, &lon));
        CGpsReceiver lineByLine;
        int nFixLines = 0;
        for (const std::string& line : Lines(ReadTextFile(capture.Path()))) {
            lineByLine.FeedBytes(line.data(), line.size());
            nFixLines += lineByLine.HasFix();
        }
        EXPECT_EQ(nFixLines, 0);
    } else {
        const double metres = MetresFromGpsd(gps, gpsd);
        EXPECT_GE(metres, 0) << "no position";
        EXPECT_LT(metres, 1.0) << "gpsd " << gpsd.dLatitude << " " << gpsd.dLongitude;
    }
    if (!gpsd.lastTime.empty()) {
        EXPECT_EQ(ReceiverTime(gps), gpsd.lastTime);
        EXPECT_EQ(ReceiverDate(gps), gpsd.lastDate);
    }
    double lat = 0;
    double lon = 0;
    const bool bPosition = ReceiverPosition(gps, &lat, &lon);
    std::printf("figure: %s gpsd %s %s %.9f %.9f fix %d, stellaro %s %s %.9f %.9f fix %d, %.3f m\n",
                capture.TestName().c_str(), gpsd.lastDate.c_str(), gpsd.lastTime.c_str(),
                gpsd.dLatitude, gpsd.dLongitude, gpsd.bLastFix ? 1 : 0, ReceiverDate(gps).c_str(),
                ReceiverTime(gps).c_str(), bPosition ? lat : 0.0, bPosition ? lon : 0.0,
                gps.HasFix(), MetresFromGpsd(gps, gpsd));
}

// The place the engine takes is the numbers of the position texts shown,
// to the bit, after every line of every capture: the receiver never reads
// its own texts back, and never says a place its texts do not.
TEST_P(NmeaCaptureTest, ThePlaceIsWhatThePositionTextsSay) {
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    CGpsReceiver gps;
    int nPlaces = 0;
    for (const std::string& line : Lines(ReadTextFile(GetParam().Path()))) {
        gps.FeedBytes(line.data(), line.size());
        const GpsReading reading = gps.Reading();
        const std::optional<GpsPlace> texts = PlaceOfTexts(reading.latitude, reading.longitude);
        ASSERT_EQ(reading.place.has_value(), texts.has_value()) << line;
        if (texts) {
            ++nPlaces;
            ASSERT_EQ(bits(reading.place->latitude), bits(texts->latitude)) << line;
            ASSERT_EQ(bits(reading.place->longitude), bits(texts->longitude)) << line;
        }
    }
    const GpsdReading gpsd = ReadGpsdReading(GetParam().Path() + ".chk");
    EXPECT_EQ(nPlaces > 0, gpsd.bAnyFix);
}

// One bit flipped in about a tenth of the lines, as a noisy line gives:
// whatever the receiver then offers, the clean capture offered too.
TEST_P(NmeaCaptureTest, FlippedBitsNeverGiveAValueTheCleanCaptureDidNot) {
    const std::vector<std::string> lines = Lines(ReadTextFile(GetParam().Path()));
    struct Seen {
        std::set<std::wstring> positions, dates, times;
        std::set<double> courses;
    };
    // Records what the receiver offers after each line, or counts what the
    // clean run never offered.
    const auto run = [](const std::vector<std::string>& feed, Seen* pSeen, const Seen* pAgainst,
                        int* pnUnknown) {
        CGpsReceiver gps;
        for (const std::string& line : feed) {
            gps.FeedBytes(line.data(), line.size());
            wchar_t lat[GPS_LATITUDE_CHARS];
            wchar_t lon[GPS_LONGITUDE_CHARS];
            wchar_t date[GPS_DATE_CHARS];
            wchar_t time[GPS_TIME_CHARS];
            gps.GetLatitudeText(lat);
            gps.GetLongitudeText(lon);
            gps.GetDateText(date);
            gps.GetTimeText(time);
            const std::wstring position = std::wstring(lat) + L"|" + lon;
            if (pSeen != nullptr) {
                pSeen->positions.insert(position);
                pSeen->dates.insert(date);
                pSeen->times.insert(time);
                pSeen->courses.insert(gps.GetCourse());
            } else {
                EXPECT_EQ(pAgainst->positions.count(position), 1U) << WideToUtf8(position.c_str());
                EXPECT_EQ(pAgainst->dates.count(date), 1U) << WideToUtf8(date);
                EXPECT_EQ(pAgainst->times.count(time), 1U) << WideToUtf8(time);
                EXPECT_EQ(pAgainst->courses.count(gps.GetCourse()), 1U) << gps.GetCourse();
                *pnUnknown += static_cast<int>(pAgainst->positions.count(position) == 0) +
                              static_cast<int>(pAgainst->dates.count(date) == 0) +
                              static_cast<int>(pAgainst->times.count(time) == 0) +
                              static_cast<int>(pAgainst->courses.count(gps.GetCourse()) == 0);
            }
        }
    };
    Seen clean;
    run(lines, &clean, nullptr, nullptr);
    std::mt19937 random(20261221);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<std::string> noisy = lines;
        for (std::string& line : noisy) {
            if (random() % 10 == 0 && !line.empty()) {
                line[random() % line.size()] ^= static_cast<char>(1U << (random() % 8));
            }
        }
        int nUnknown = 0;
        run(noisy, nullptr, &clean, &nUnknown);
        ASSERT_EQ(nUnknown, 0) << "trial " << trial;
    }
}

INSTANTIATE_TEST_SUITE_P(Captures, NmeaCaptureTest, ::testing::ValuesIn(ListNmeaCaptures()),
                         [](const ::testing::TestParamInfo<NmeaCapture>& param) {
                             return param.param.TestName();
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NmeaCaptureTest);

}  // namespace
