/*
 * Keeps the moment shown as a straight line through an anchor: a clock reading and the moment it
 * stood for, with the rate between them. Step, SetRate and Start replace the anchor and the rate
 * under one lock, and Shown evaluates the line under that lock, so a reader gets numbers that
 * belong together. The caller passes in the clock's seconds; no clock is read here.
 */
#include "settings/timetravel.h"

#include <algorithm>
#include <cmath>

namespace {

// The time base's exact range: 1 March 1900 0 h and 28 February 2100 23:59:59.
constexpr double FIRST_SECONDS = -2203891200.0;
constexpr double LAST_SECONDS = 4107542399.0;

}  // namespace

double WithinTimeBase(double seconds) {
    return std::clamp(seconds, FIRST_SECONDS, LAST_SECONDS);
}

double SecondsWithFraction(const UtcDateTime& utc) {
    return static_cast<double>(SecondsOf(utc)) + utc.millisecond / 1000.0;
}

UtcDateTime UtcOfSecondsWithFraction(double seconds) {
    // Rounding down keeps the fraction positive before 1970 too: -0.25 splits into -1 and 750 ms.
    const double whole = std::floor(seconds);
    UtcDateTime utc = UtcOfSeconds(static_cast<time_t>(whole));
    utc.millisecond = std::clamp(static_cast<int>((seconds - whole) * 1000), 0, 999);
    return utc;
}

bool CTimeTravel::IsOn() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_bOn;
}

double CTimeTravel::Rate() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_bOn ? m_rate : 1.0;
}

double CTimeTravel::ShownLocked(double clockSeconds) const {
    if (!m_bOn) {
        return clockSeconds;
    }
    // With an anchor of 1000 and rate 10, a clock 3 seconds past its anchor shows 1030.
    return WithinTimeBase(m_anchorShown + m_rate * (clockSeconds - m_anchorClock));
}

double CTimeTravel::Shown(double clockSeconds) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return ShownLocked(clockSeconds);
}

void CTimeTravel::Step(double seconds, double clockSeconds) {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Read before the anchor changes, or the time run since the last anchor would be lost.
    const double shown = ShownLocked(clockSeconds);
    m_rate = m_bOn ? m_rate : 1.0;
    m_anchorShown = WithinTimeBase(shown + seconds);
    m_anchorClock = clockSeconds;
    m_bOn = true;
}

void CTimeTravel::SetRate(double rate, double clockSeconds) {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Anchoring at the moment now shown makes the new rate start there without a jump.
    m_anchorShown = ShownLocked(clockSeconds);
    m_anchorClock = clockSeconds;
    m_rate = rate;
    m_bOn = true;
}

void CTimeTravel::Start(double shownSeconds, double rate, double clockSeconds) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_anchorShown = WithinTimeBase(shownSeconds);
    m_anchorClock = clockSeconds;
    m_rate = rate;
    m_bOn = true;
}

void CTimeTravel::Stop() {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_bOn = false;
    m_rate = 1;
}

double CTimeTravel::FasterRate(double rate, int nDirection) {
    const double sign = nDirection >= 0 ? 1.0 : -1.0;
    for (const double r : TRAVEL_RATES) {
        // Rate 100 forward passes 10 and 100 and gives 1000; rate -100 forward is below 10 and
        // gives 10.
        if (rate * sign < r) {
            return sign * r;
        }
    }
    return sign * TRAVEL_RATES[std::size(TRAVEL_RATES) - 1];
}
