#pragma once
// Time travel: the moment the charts show, as a way from the clock's. Off,
// it is the clock's own moment. On, it is an anchor moment and a rate: the
// moment shown at a clock reading is the anchor plus the rate times the
// clock's time since the anchor was set (rate 1: time runs as the clock's,
// only shifted; 10: ten times as fast; -100: back a hundred times as
// fast; 0: held). A step moves the moment shown and keeps the rate.
//
// The moments are seconds of the system's count (from 1970, universal
// time), with their fractions; the moment shown never leaves the time
// base's exact range (1 March 1900 to 28 February 2100): running into an
// end holds it there.
//
// Either thread: the user interface sets it, the engine reads it at each
// cycle's start; one lock around the three numbers.

#include <mutex>

#include "platform/clock.h"

// The seconds of a date and time, with its milliseconds, and back.
double SecondsWithFraction(const UtcDateTime& utc);
UtcDateTime UtcOfSecondsWithFraction(double seconds);

// A moment held within the time base's exact range.
double WithinTimeBase(double seconds);

// The rates a run takes, up from the clock's own.
constexpr double TRAVEL_RATES[] = {10, 100, 1000, 10000};

class CTimeTravel {
  public:
    bool IsOn() const;
    double Rate() const;  // 1 while off
    // The moment shown at a clock reading.
    double Shown(double clockSeconds) const;
    // From the moment shown now: that moment plus seconds, at the same rate
    // (rate 1 when it was off).
    void Step(double seconds, double clockSeconds);
    // From the moment shown now, at another rate.
    void SetRate(double rate, double clockSeconds);
    // From a moment of one's own (a held moment of fixed time), at a rate.
    void Start(double shownSeconds, double rate, double clockSeconds);
    // Back to the clock's own moment.
    void Stop();
    // The next faster rate of a run forward (direction > 0) or back, from
    // the rate now: ×10 to start, then each of TRAVEL_RATES in turn, the
    // fastest staying; a run the other way starts again at ×10.
    static double FasterRate(double rate, int nDirection);

  private:
    double ShownLocked(double clockSeconds) const;

    mutable std::mutex m_lock;
    bool m_bOn = false;
    double m_anchorShown = 0;
    double m_anchorClock = 0;
    double m_rate = 1;
};
