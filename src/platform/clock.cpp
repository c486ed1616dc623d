#include "platform/clock.h"

#include <ctime>

#include <atomic>

namespace {

class CSystemClock : public CClock {
  public:
    UtcDateTime Now() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm parts{};
        gmtime_r(&ts.tv_sec, &parts);
        UtcDateTime utc;
        utc.year = parts.tm_year + 1900;
        utc.month = parts.tm_mon + 1;
        utc.day = parts.tm_mday;
        utc.hour = parts.tm_hour;
        utc.minute = parts.tm_min;
        utc.second = parts.tm_sec;
        utc.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
        return utc;
    }

    bool Set(const UtcDateTime& utc) override {
        tm parts{};
        parts.tm_year = utc.year - 1900;
        parts.tm_mon = utc.month - 1;
        parts.tm_mday = utc.day;
        parts.tm_hour = utc.hour;
        parts.tm_min = utc.minute;
        parts.tm_sec = utc.second;
        const time_t seconds = timegm(&parts);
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

CClock& PlatformClock() {
    CClock* pClock = g_pClock.load(std::memory_order_acquire);
    return pClock != nullptr ? *pClock : SystemClock();
}

void SetPlatformClock(CClock* pClock) {
    g_pClock.store(pClock, std::memory_order_release);
}
