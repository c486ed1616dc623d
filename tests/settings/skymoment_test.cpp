#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/timebase.h"
#include "platform/clock.h"
#include "settings/skysettings.h"

namespace {

// While one thread moves the observer between two places and two moments, a
// reader of Moment() sees each setting whole: the sidereal time is always the
// one of the longitude and the day number read with it, the texts those of
// the same moment, never one setting's half with the next one's.
TEST(SkyMoment, ReadsNeverMixTwoSettings) {
    CManualClock clock(UtcDateTime{2026, 12, 21, 9, 5, 0, 0});
    SetPlatformClock(&clock);
    CSkySettings settings;
    std::atomic<bool> bDone{false};
    std::thread writer([&] {
        for (int i = 0; !bDone.load(); ++i) {
            const bool bOdd = (i & 1) != 0;
            settings.SetDateTime(bOdd ? L"21:30:00" : L"03:15:00",
                                 bOdd ? L"15/08/2007" : L"21/12/2026");
            settings.SetLongitude(bOdd ? 120 : 5, 30.0, bOdd ? L'W' : L'E');
            settings.SetLatitude(bOdd ? 33 : 51, 0.0, bOdd ? L'S' : L'N');
        }
    });
    // The reader goes on until it has seen both settings many times (the
    // writer runs until then), or for at most ten seconds.
    int nReads = 0;
    int nMixed = 0;
    int nSeen[2] = {0, 0};  // reads of the 2007 setting, of the 2026 one
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((nSeen[0] < 1000 || nSeen[1] < 1000) && std::chrono::steady_clock::now() < deadline) {
        const SkyMoment m = settings.Moment();
        const DayNumberResult day = ComputeDayNumberOf(m.time, m.date);
        if (day.dDayNumber != m.dayNumber || day.dDecimalYear != m.decimalYear ||
            LocalSiderealTime(m.dayNumber, day.dUniversalTime, m.longitude) !=
                m.observer.siderealTime) {
            ++nMixed;
        }
        if (m.decimalYear > 2000.0) {
            ++nSeen[m.decimalYear < 2010.0 ? 0 : 1];
        }
        ++nReads;
    }
    bDone = true;
    writer.join();
    SetPlatformClock(nullptr);
    EXPECT_EQ(nMixed, 0) << "of " << nReads;
    // The reads ran while the writer alternated.
    EXPECT_GT(nSeen[0], 0);
    EXPECT_GT(nSeen[1], 0);
}

// The receiver's place and moment go in as one change: a reader never sees
// one report's latitude with another's date.
TEST(SkyMoment, APlaceAndItsMomentChangeAsOne) {
    CManualClock clock(UtcDateTime{2026, 12, 21, 9, 5, 0, 0});
    SetPlatformClock(&clock);
    CSkySettings settings;
    constexpr double NORTH = 0.9;
    constexpr double SOUTH = -0.6;
    std::atomic<bool> bDone{false};
    std::thread writer([&] {
        for (int i = 0; !bDone.load(); ++i) {
            if ((i & 1) != 0) {
                settings.SetPlaceAndMoment(SOUTH, 2.0, L"21:30:00", L"15/08/2007");
            } else {
                settings.SetPlaceAndMoment(NORTH, -0.1, L"03:15:00", L"21/12/2026");
            }
        }
    });
    int nSeen[2] = {0, 0};
    int nMixed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((nSeen[0] < 1000 || nSeen[1] < 1000) && std::chrono::steady_clock::now() < deadline) {
        const SkyMoment m = settings.Moment();
        if (m.observer.latitude == SOUTH) {
            ++nSeen[0];
            nMixed += m.decimalYear < 2010.0 && m.longitude == 2.0 ? 0 : 1;
        } else if (m.observer.latitude == NORTH) {
            ++nSeen[1];
            nMixed += m.decimalYear > 2020.0 && m.longitude == -0.1 ? 0 : 1;
        }
    }
    bDone = true;
    writer.join();
    SetPlatformClock(nullptr);
    EXPECT_EQ(nMixed, 0);
    EXPECT_GT(nSeen[0], 0);
    EXPECT_GT(nSeen[1], 0);
}

}  // namespace
