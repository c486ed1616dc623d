#include <gtest/gtest.h>

#include <atomic>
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
    std::atomic<bool> bReading{false};
    std::thread writer([&] {
        // Under load the writer could otherwise finish before the first read.
        while (!bReading.load()) {
            std::this_thread::yield();
        }
        for (int i = 0; i < 20000; ++i) {
            const bool bOdd = (i & 1) != 0;
            settings.SetDateTime(bOdd ? L"21:30:00" : L"03:15:00",
                                 bOdd ? L"15/08/2007" : L"21/12/2026");
            settings.SetLongitude(bOdd ? 120 : 5, 30.0, bOdd ? L'W' : L'E');
            settings.SetLatitude(bOdd ? 33 : 51, 0.0, bOdd ? L'S' : L'N');
        }
        bDone = true;
    });
    int nReads = 0;
    int nMixed = 0;
    bReading = true;
    do {
        const SkyMoment m = settings.Moment();
        const DayNumberResult day = ComputeDayNumberOf(m.time, m.date);
        if (day.dDayNumber != m.dayNumber || day.dDecimalYear != m.decimalYear ||
            LocalSiderealTime(m.dayNumber, day.dUniversalTime, m.longitude) !=
                m.observer.siderealTime) {
            ++nMixed;
        }
        ++nReads;
    } while (!bDone.load());
    writer.join();
    SetPlatformClock(nullptr);
    EXPECT_GT(nReads, 0);
    EXPECT_EQ(nMixed, 0) << "of " << nReads;
}

}  // namespace
