/*
 * Converts between broken-down UTC dates and the system's count of seconds, and hands out the
 * clock object that callers read or set. PlatformClock returns the installed clock when the atomic
 * pointer is set and otherwise a system clock built on first use, so storing nullptr is enough to
 * go back. The system clock and LocalClockOf share the two conversion functions, which carry whole
 * seconds only, so milliseconds have to be passed along separately.
 */
#include "platform/clock.h"

#include <ctime>

#include <atomic>
#include <cwchar>
#include <iterator>

namespace {

class CSystemClock : public CClock {
  public:
    UtcDateTime Now() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        UtcDateTime utc = UtcOfSeconds(ts.tv_sec);
        // The division truncates: 999,999,999 ns gives 999, so the result stays within 0..999.
        utc.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
        return utc;
    }

    bool Set(const UtcDateTime& utc) override {
        const time_t seconds = SecondsOf(utc);
        // timegm reports failure as -1, which is also the count for 23:59:59 on 31 December 1969,
        // so that second is refused too.
        if (seconds == static_cast<time_t>(-1)) {
            return false;
        }
        timespec ts{};
        ts.tv_sec = seconds;
        ts.tv_nsec = static_cast<long>(utc.millisecond) * 1000000L;
        return clock_settime(CLOCK_REALTIME, &ts) == 0;
    }
};

CSystemClock& SystemClock() {
    static CSystemClock s_clock;
    return s_clock;
}

std::atomic<CClock*> g_pClock{nullptr};

}  // namespace

time_t SecondsOf(const UtcDateTime& utc) {
    tm parts{};
    parts.tm_year = utc.year - 1900;
    parts.tm_mon = utc.month - 1;
    parts.tm_mday = utc.day;
    parts.tm_hour = utc.hour;
    parts.tm_min = utc.minute;
    parts.tm_sec = utc.second;
    return timegm(&parts);
}

UtcDateTime UtcOfSeconds(time_t seconds) {
    tm parts{};
    gmtime_r(&seconds, &parts);
    UtcDateTime utc;
    utc.year = parts.tm_year + 1900;
    utc.month = parts.tm_mon + 1;
    utc.day = parts.tm_mday;
    utc.hour = parts.tm_hour;
    utc.minute = parts.tm_min;
    utc.second = parts.tm_sec;
    return utc;
}

ZoneClock LocalClockOf(const UtcDateTime& utc) {
    const time_t seconds = SecondsOf(utc);
    tzset();  // the zone as TZ names it now
    tm local{};
    ZoneClock clock;
    // Starting from utc keeps the millisecond, which no later line sets, and leaves universal time
    // with offset 0 as the answer when the conversion fails.
    clock.local = utc;
    if (seconds == static_cast<time_t>(-1) || localtime_r(&seconds, &local) == nullptr) {
        std::swprintf(clock.zone, std::size(clock.zone), L"UTC");
        return clock;
    }
    clock.local.year = local.tm_year + 1900;
    clock.local.month = local.tm_mon + 1;
    clock.local.day = local.tm_mday;
    clock.local.hour = local.tm_hour;
    clock.local.minute = local.tm_min;
    clock.local.second = local.tm_sec;
    // tm_gmtoff is in seconds east: 19800 becomes 330 minutes, five and a half hours.
    clock.nOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    const char* zone = local.tm_zone != nullptr && local.tm_zone[0] != '\0' ? local.tm_zone : "UTC";
    // An abbreviation is a few letters, digits and signs ("+0530"): no more
    // than the field holds.
    std::size_t i = 0;
    for (; zone[i] != '\0' && i + 1 < std::size(clock.zone); ++i) {
        clock.zone[i] = static_cast<unsigned char>(zone[i]) < 0x80 ? zone[i] : L'?';
    }
    clock.zone[i] = L'\0';
    return clock;
}

CClock& PlatformClock() {
    CClock* pClock = g_pClock.load(std::memory_order_acquire);
    return pClock != nullptr ? *pClock : SystemClock();
}

void SetPlatformClock(CClock* pClock) {
    g_pClock.store(pClock, std::memory_order_release);
}
