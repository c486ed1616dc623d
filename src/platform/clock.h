#pragma once
// The system clock in universal time, behind one seam.
//
// Every part of the program reads and sets the clock through PlatformClock().
// The system clock is the default; tests install a clock that moves only when
// told to (SetPlatformClock), so no test reads a changing clock where it
// asserts a time, and none ever sets the real one.

#include <atomic>
#include <ctime>

struct UtcDateTime {
    int year = 2000;  // four digits
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;     // 0..23
    int minute = 0;   // 0..59
    int second = 0;   // 0..59
    int millisecond = 0;
};

class CClock {
  public:
    virtual ~CClock() = default;
    virtual UtcDateTime Now() = 0;
    // Sets the clock; false when the system refused.
    virtual bool Set(const UtcDateTime& utc) = 0;
};

// A date and time as seconds of the system's count (from 1970, universal
// time; out-of-range fields are carried: 32 January is 1 February), and back.
time_t SecondsOf(const UtcDateTime& utc);
UtcDateTime UtcOfSeconds(time_t seconds);

// A moment of universal time as the clocks of the system's time zone show
// it (the TZ variable, else the system's zone): the date and time there,
// the zone's offset from universal time and its abbreviation ("CET",
// "EDT"; "UTC" where the system has no zone).
struct ZoneClock {
    UtcDateTime local;
    int nOffsetMinutes = 0;  // east of Greenwich positive
    wchar_t zone[16] = {};
};
ZoneClock LocalClockOf(const UtcDateTime& utc);

// The clock in force: the system clock unless a test installed another.
CClock& PlatformClock();

// Installs a clock (nullptr restores the system clock). The clock must outlive
// its use; installing is not meant to race with readers.
void SetPlatformClock(CClock* pClock);

// A clock one minute further on at every reading, from 0 h on 15 August
// 2007 round that one day, for tests and benchmarks whose every engine cycle
// must compute a new sky.
class CMinuteStepClock : public CClock {
  public:
    UtcDateTime Now() override {
        UtcDateTime now;
        now.year = 2007;
        now.month = 8;
        now.day = 15;
        const int nMinute = m_nReadings.fetch_add(1, std::memory_order_relaxed) % 1440;
        now.hour = nMinute / 60;
        now.minute = nMinute % 60;
        return now;
    }
    bool Set(const UtcDateTime&) override { return false; }

  private:
    std::atomic<int> m_nReadings{0};
};

// A clock that stands still until it is told to move, for tests.
class CManualClock : public CClock {
  public:
    explicit CManualClock(const UtcDateTime& start) : m_now(start) {}
    UtcDateTime Now() override { return m_now; }
    bool Set(const UtcDateTime& utc) override {
        m_now = utc;
        ++m_nSets;
        return true;
    }
    int SetCount() const { return m_nSets; }

  private:
    UtcDateTime m_now;
    int m_nSets = 0;
};
