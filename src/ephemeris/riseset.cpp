/*
 * Finds when each body crosses its horizon and the meridian, and when the Sun passes the twilight
 * altitudes, within 24 hours of a place's start hour. CDaySearch recomputes its own set of bodies
 * for each sampled time. A change of sign between neighbouring samples goes to Narrow, which
 * leaves m_point at the moment found, so the crossing's azimuth or altitude can be read straight
 * after it.
 */
#include "ephemeris/riseset.h"

#include <cmath>

#include "base/skyconstants.h"
#include "base/timebase.h"
#include "ephemeris/solarsystem.h"

const double TWILIGHT_ALTITUDES[TWILIGHT_COUNT] = {-6 * sky::RAD_PER_DEG, -12 * sky::RAD_PER_DEG,
                                                   -18 * sky::RAD_PER_DEG};

namespace {

constexpr double REFRACTION = 34.0 / 60 * sky::RAD_PER_DEG;
// About 50 minutes of arc: 34' of refraction and 16' for the Sun's semi-diameter.
constexpr double SUN_HORIZON = -0.833 * sky::RAD_PER_DEG;
constexpr double MOON_RADIUS = 0.2725;  // Earth radii
// The step decides which crossings are seen: two opposite ones inside one step leave the sign
// unchanged.
constexpr int SAMPLES = 240;            // six minutes apart
constexpr double SAMPLE_HOURS = 24.0 / SAMPLES;
constexpr int BISECTIONS = 14;  // six minutes to a fortieth of a second

// The quantities whose changes of sign are the day's events: per body its
// altitude above its horizon and its hour angle in (-pi, pi]; per twilight
// the Sun's altitude above the twilight's.
struct Sample {
    double aboveHorizon[BODY_COUNT];
    double hourAngle[BODY_COUNT];
    double aboveTwilight[TWILIGHT_COUNT];
};

class CDaySearch {
  public:
    explicit CDaySearch(const RiseSetPlace& place) : m_place(place) {}

    RiseSetDay Run() {
        RiseSetDay day;
        Sample before = SampleAt(0);
        // Kept because before is overwritten at each step; MarkCircumpolar needs the day's first
        // values.
        const Sample first = before;
        for (int k = 1; k <= SAMPLES; ++k) {
            const double t0 = (k - 1) * SAMPLE_HOURS;
            const double t1 = k * SAMPLE_HOURS;
            const Sample after = SampleAt(t1);
            for (int b = 0; b < BODY_COUNT; ++b) {
                DayCrossings& events = day.bodies[b];
                const double f0 = before.aboveHorizon[b];
                const double f1 = after.aboveHorizon[b];
                // Exactly 0 counts as below, so a sample landing on the horizon gives one event,
                // not two: -1, 0, 1 is a rise in the second step only.
                if ((f0 > 0) != (f1 > 0)) {
                    const double t =
                        Narrow(t0, t1, f0 > 0, [b](const Sample& s) { return s.aboveHorizon[b]; });
                    // Reads m_point, so it must follow Narrow with no other sampling between.
                    Keep(f1 > 0 ? events.rises : events.sets, f1 > 0 ? events.nRises : events.nSets,
                         {t, m_point[b].azimuth});
                }
                const double h0 = before.hourAngle[b];
                const double h1 = after.hourAngle[b];
                // Negative to positive near 0, not across the wrap at pi.
                if (h0 < 0 && h1 >= 0 && h0 > -sky::HALF_PI) {
                    const double t =
                        Narrow(t0, t1, false, [b](const Sample& s) { return s.hourAngle[b]; });
                    Keep(events.transits, events.nTransits, {t, m_point[b].altitude});
                }
            }
            for (int w = 0; w < TWILIGHT_COUNT; ++w) {
                const double f0 = before.aboveTwilight[w];
                const double f1 = after.aboveTwilight[w];
                if ((f0 > 0) != (f1 > 0)) {
                    DayCrossings& events = day.twilights[w];
                    const double t =
                        Narrow(t0, t1, f0 > 0, [w](const Sample& s) { return s.aboveTwilight[w]; });
                    Keep(f1 > 0 ? events.rises : events.sets, f1 > 0 ? events.nRises : events.nSets,
                         {t, m_point[BODY_SUN].azimuth});
                }
            }
            before = after;
        }
        for (int b = 0; b < BODY_COUNT; ++b) {
            MarkCircumpolar(day.bodies[b], first.aboveHorizon[b]);
        }
        for (int w = 0; w < TWILIGHT_COUNT; ++w) {
            MarkCircumpolar(day.twilights[w], first.aboveTwilight[w]);
        }
        return day;
    }

  private:
    // The bodies at t hours from the day's start, and their horizontal
    // places in m_point.
    Sample SampleAt(double t) {
        const double ut = m_place.startHours + t;  // from 0 h UT of the date
        // A zone's day can start before 0 h UT: with startHours -1 and t 0, ut is -1 and d is
        // dayNumber - 1/24.
        const double d = m_place.dayNumber + ut / 24;
        const Observer observer{m_place.latitude, LocalSiderealTime(d, ut, m_place.longitude)};
        // The decimal year stays fixed while d advances, which moves the planets' precession term
        // by less than 4e-5 degrees in a day.
        ComputeBodies(m_bodies, d, m_place.decimalYear, &observer);
        const ObserverFrame frame = ObserverFrame::Of(observer);
        Sample s{};
        for (int b = 0; b < BODY_COUNT; ++b) {
            const CPlanet& body = m_bodies.Body(b);
            const double ra = body.m_dRA;
            m_point[b] = HorizontalOf(frame, ra, body.m_dDec);
            // HorizonOf reads the Moon's distance, so it must come after ComputeBodies for the
            // same moment.
            s.aboveHorizon[b] = m_point[b].altitude - HorizonOf(b);
            s.hourAngle[b] = std::remainder(HourAngleOf(frame, ra), sky::TWO_PI);
        }
        for (int w = 0; w < TWILIGHT_COUNT; ++w) {
            s.aboveTwilight[w] = m_point[BODY_SUN].altitude - TWILIGHT_ALTITUDES[w];
        }
        return s;
    }

    double HorizonOf(int b) const {
        if (b == BODY_SUN) {
            return SUN_HORIZON;
        }
        if (b == BODY_MOON) {
            // At a distance of 60 the semi-diameter is asin(0.2725 / 60), about 0.26 degrees,
            // which puts the horizon near -0.83 degrees.
            return -REFRACTION - std::asin(MOON_RADIUS / m_bodies.Moon().m_dGeoDistance);
        }
        return -REFRACTION;
    }

    // The time in [t0, t1] where value(sample) changes sign, the value
    // being positive at t0 when bPositiveFirst; the bodies are left at it.
    template <typename Value>
    double Narrow(double t0, double t1, bool bPositiveFirst, Value value) {
        double t = t0;
        for (int i = 0; i < BISECTIONS; ++i) {
            t = (t0 + t1) / 2;
            // Keeps the sign of t0 at t0 and the opposite one at t1, so the crossing stays between
            // them.
            if ((value(SampleAt(t)) > 0) == bPositiveFirst) {
                t0 = t;
            } else {
                t1 = t;
            }
        }
        t = (t0 + t1) / 2;
        // Called for its effect on m_point and m_bodies; without it they would stay at the last
        // midpoint tested.
        SampleAt(t);
        return t;
    }

    // nCount can exceed the array's length, so a reader must stop at MAX_DAY_CROSSINGS.
    static void Keep(Crossing* pCrossings, int& nCount, const Crossing& crossing) {
        if (nCount < MAX_DAY_CROSSINGS) {
            pCrossings[nCount] = crossing;
        }
        ++nCount;
    }

    static void MarkCircumpolar(DayCrossings& events, double firstValue) {
        // With no change of sign found, the first sample speaks for the whole day. For a twilight,
        // bAlwaysUp means that the Sun stays above that altitude.
        if (events.nRises == 0 && events.nSets == 0) {
            events.bAlwaysUp = firstValue > 0;
            events.bNeverRises = !events.bAlwaysUp;
        }
    }

    RiseSetPlace m_place;
    CSolarSystem m_bodies;
    HorizontalPoint m_point[BODY_COUNT] = {};
};

}  // namespace

RiseSetPlace RiseSetPlaceOf(double latitude, double longitude, const wchar_t* date) {
    // Midnight gives the day number of 0 h UT; startHours keeps its default 0, and a caller
    // wanting a zone's day sets it afterwards.
    const DayNumberResult day = ComputeDayNumberOf(L"00:00:00", date);
    return {latitude, longitude, day.dDayNumber, day.dDecimalYear};
}

RiseSetDay ComputeRiseSet(const RiseSetPlace& place) {
    CDaySearch search(place);
    return search.Run();
}
