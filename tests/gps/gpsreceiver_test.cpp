/*
 * Checks the receiver object as a store that one thread fills and another reads. Values go in
 * through the Set calls and come back as copies in buffers the caller sizes with the GPS_*_CHARS
 * constants. The tests cover the values before any write, the cutting of long texts, and copying
 * while a second thread writes.
 */
#include "gps/gpsreceiver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(GpsReceiver, StartsIdleWithNoTimeDateOrFix) {
    CGpsReceiver gps;
    wchar_t time[GPS_TIME_CHARS];
    wchar_t date[GPS_DATE_CHARS];
    wchar_t lat[GPS_LATITUDE_CHARS];
    wchar_t lon[GPS_LONGITUDE_CHARS];
    gps.GetTimeText(time);
    gps.GetDateText(date);
    gps.GetLatitudeText(lat);
    gps.GetLongitudeText(lon);
    EXPECT_STREQ(time, L"00:00:00");
    EXPECT_STREQ(date, L"00/00/00");
    EXPECT_STREQ(lat, L"");
    EXPECT_STREQ(lon, L"");
    EXPECT_EQ(gps.HasFix(), 0);
    EXPECT_EQ(gps.GetCourse(), 0.0);
    EXPECT_EQ(gps.m_hPort, INVALID_PORT);
    EXPECT_EQ(gps.m_hNotifyWindow.load(), nullptr);
}

TEST(GpsReceiver, TextsAreCutToTheirFields) {
    CGpsReceiver gps;
    // Eleven characters of the latitude and twelve of the longitude are kept, so the hemisphere
    // letter at the end is lost as well.
    gps.SetPosition(L"51 28.90000000N", L"0013 24.00000000E");
    wchar_t lat[GPS_LATITUDE_CHARS];
    wchar_t lon[GPS_LONGITUDE_CHARS];
    gps.GetLatitudeText(lat);
    gps.GetLongitudeText(lon);
    EXPECT_STREQ(lat, L"51 28.90000");
    EXPECT_STREQ(lon, L"0013 24.0000");
}

// The parser's thread writes while the engine copies: each copy is the whole
// old text or the whole new one.
TEST(GpsReceiver, CopiesDuringWritesAreWhole) {
    CGpsReceiver gps;
    std::atomic<bool> bStop{false};
    std::atomic<int> nTorn{0};
    std::thread writer([&] {
        for (int i = 0; i < 50000; ++i) {
            // The two sets differ in every digit of the time and latitude, so a copy mixing them
            // matches neither.
            if (i % 2 == 0) {
                gps.SetTimeDate(L"11:11:11", L"11/11/11");
                gps.SetPosition(L"11 11.1111N", L"011 11.1111E");
            } else {
                gps.SetTimeDate(L"22:22:22", L"22/22/22");
                gps.SetPosition(L"22 22.2222S", L"022 22.2222W");
            }
            gps.SetFix(i % 2);
            gps.SetCourse(static_cast<float>(i));
        }
        bStop = true;
    });
    while (!bStop.load()) {
        wchar_t time[GPS_TIME_CHARS];
        wchar_t lat[GPS_LATITUDE_CHARS];
        gps.GetTimeText(time);
        gps.GetLatitudeText(lat);
        const std::wstring t = time;
        const std::wstring l = lat;
        // The starting texts count as whole too, since a copy may come before the first write.
        // Time and latitude are judged separately because separate calls set them.
        if ((t != L"11:11:11" && t != L"22:22:22" && t != L"00:00:00") ||
            (l != L"11 11.1111N" && l != L"22 22.2222S" && l != L"")) {
            nTorn.fetch_add(1);
        }
        (void)gps.HasFix();
        (void)gps.GetCourse();
    }
    // The writer uses this function's locals by reference, so it must end before they go.
    writer.join();
    EXPECT_EQ(nTorn.load(), 0);
}

}  // namespace
