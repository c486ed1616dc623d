// The day's rise, transit and set times against ERFA: the same events found
// from ERFA's apparent places, its sidereal time and its geodetic observer,
// with another root finder, at four latitudes on the solstices and
// equinoxes, and through months of moonrises.

#include "ephemeris/riseset.h"
#include "ephemeris/bodies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "base/skyconstants.h"
#include "ephemeris/erfaplaces.h"
#include "ephemeris/moon.h"

namespace {

using erfaref::Apparent;
using erfaref::ApparentAt;
using erfaref::DeltaT;
using erfaref::Epoch;

constexpr double DEG = ERFA_DD2R;
constexpr double EARTH_RADIUS_M = 6378137.0;
constexpr double MOON_RADIUS_M = 1737400.0;

// ERFA's body numbers in the order of CSolarSystem::All().
constexpr int ERFA_BODIES[BODY_COUNT] = {1, 2, 4, 5, 6, 7, 8, erfaref::MOON, erfaref::SUN};

struct Place {
    const char* name;
    double latitude;  // degrees
    double longitude;
};

// The functions whose changes of sign are the events, from ERFA.
struct Reference {
    double aboveHorizon[BODY_COUNT];
    double hourAngle[BODY_COUNT];
    double azimuth[BODY_COUNT];  // from the north toward the east
    double altitude[BODY_COUNT];
    double aboveTwilight[TWILIGHT_COUNT];
};

class CErfaDay {
  public:
    CErfaDay(const Place& place, int year, int month, int day)
        : m_phi(place.latitude * DEG), m_lambda(place.longitude * DEG), m_year(year) {
        double jd1 = 0;
        eraCal2jd(year, month, day, &jd1, &m_jd0);
        m_jd0 += jd1;  // 0 h UT
        double xyz[3];
        eraGd2gc(ERFA_WGS84, m_lambda, m_phi, 0, xyz);
        m_rho = std::sqrt(eraPdp(xyz, xyz)) / EARTH_RADIUS_M;
        m_phiGeocentric = std::atan2(xyz[2], std::hypot(xyz[0], xyz[1]));
        for (int k = 0; k <= SAMPLES; ++k) {
            m_samples.push_back(At(24.0 * k / SAMPLES));
        }
    }

    static constexpr int SAMPLES = 144;  // ten minutes apart
    const Reference& Sample(int k) const { return m_samples[static_cast<std::size_t>(k)]; }

    Reference At(double hours) const {
        const double ut = m_jd0 - 2451545.0 + hours / 24;
        const double tt = ut + DeltaT(m_year) / ERFA_DAYSEC;
        const Epoch epoch(2451545.0, tt);
        const double last = eraGst06a(2451545.0, ut, 2451545.0, tt) + m_lambda;
        Reference r{};
        for (int b = 0; b < BODY_COUNT; ++b) {
            const Apparent a = ApparentAt(epoch, ERFA_BODIES[b]);
            double H = last - a.ra;
            double dec = a.dec;
            double horizon = -34.0 / 60 * DEG;
            if (b == BODY_SUN) {
                horizon = -0.833 * DEG;
            } else if (b == BODY_MOON) {
                // From the Earth's centre to the observer, as vectors in the
                // frame of the local meridian.
                const double D = a.distance * ERFA_DAU / EARTH_RADIUS_M;
                const double x =
                    D * std::cos(dec) * std::cos(H) - m_rho * std::cos(m_phiGeocentric);
                const double y = D * std::cos(dec) * std::sin(H);
                const double z = D * std::sin(dec) - m_rho * std::sin(m_phiGeocentric);
                H = std::atan2(y, x);
                dec = std::atan2(z, std::hypot(x, y));
                const double topocentric = std::sqrt(x * x + y * y + z * z) * EARTH_RADIUS_M;
                horizon -= std::asin(MOON_RADIUS_M / topocentric);
            }
            double az = 0;
            double el = 0;
            eraHd2ae(H, dec, m_phi, &az, &el);
            r.aboveHorizon[b] = el - horizon;
            r.hourAngle[b] = std::remainder(H, ERFA_D2PI);
            r.azimuth[b] = az;
            r.altitude[b] = el;
        }
        for (int w = 0; w < TWILIGHT_COUNT; ++w) {
            r.aboveTwilight[w] = r.altitude[BODY_SUN] - TWILIGHT_ALTITUDES[w];
        }
        return r;
    }

  private:
    double m_phi;
    double m_lambda;
    int m_year;
    double m_jd0 = 0;
    double m_rho = 1;
    double m_phiGeocentric = 0;
    std::vector<Reference> m_samples;
};

// Times (UT hours) where f changes sign over the day: ten-minute samples,
// each change narrowed by the Illinois form of regula falsi to a second.
template <typename F>
std::vector<double> SignChanges(const CErfaDay& day, F f, bool bRising, bool bTransit) {
    std::vector<double> times;
    double t0 = 0;
    double f0 = f(day.Sample(0));
    for (int k = 1; k <= CErfaDay::SAMPLES; ++k) {
        const double t1 = 24.0 * k / CErfaDay::SAMPLES;
        const double f1 = f(day.Sample(k));
        const bool bCrosses = bTransit ? (f0 < 0 && f1 >= 0 && f0 > -ERFA_DPI / 2)
                                       : ((f0 > 0) != (f1 > 0) && (f1 > 0) == bRising);
        if (bCrosses) {
            double a = t0;
            double fa = f0;
            double b = t1;
            double fb = f1;
            int side = 0;
            double t = a;
            for (int i = 0; i < 60 && b - a > 0.5 / 3600; ++i) {
                t = (a * fb - b * fa) / (fb - fa);
                const double ft = f(day.At(t));
                if ((ft > 0) == (fb > 0)) {
                    b = t;
                    fb = ft;
                    if (side == -1) {
                        fa /= 2;
                    }
                    side = -1;
                } else {
                    a = t;
                    fa = ft;
                    if (side == 1) {
                        fb /= 2;
                    }
                    side = 1;
                }
            }
            times.push_back(t);
        }
        t0 = t1;
        f0 = f1;
    }
    return times;
}

std::string Clock(double hours) {
    char text[16];
    const int seconds = static_cast<int>(std::lround(hours * 3600));
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

struct Differences {
    double largest[BODY_COUNT + TWILIGHT_COUNT] = {};  // minutes
    int events = 0;
};

RiseSetDay OursOn(const Place& place, int year, int month, int day) {
    wchar_t date[16];
    std::swprintf(date, 16, L"%02d/%02d/%04d", day, month, year);
    return ComputeRiseSet(RiseSetPlaceOf(place.latitude * DEG, place.longitude * DEG, date));
}

// One kind of event of one row: the same number as ERFA's, each within
// toleranceMinutes.
void CompareKind(const char* what, const std::string& where, const Crossing* pOurs, int nOurs,
                 const std::vector<double>& reference, double toleranceMinutes, double* pLargest,
                 int* pEvents) {
    ASSERT_EQ(nOurs, static_cast<int>(reference.size())) << what << " " << where;
    for (int i = 0; i < nOurs && i < MAX_DAY_CROSSINGS; ++i) {
        const double minutes =
            std::fabs(pOurs[i].hours - reference[static_cast<std::size_t>(i)]) * 60;
        *pLargest = std::fmax(*pLargest, minutes);
        ++*pEvents;
        EXPECT_LT(minutes, toleranceMinutes)
            << what << " " << where << ": ours " << Clock(pOurs[i].hours) << ", ERFA "
            << Clock(reference[static_cast<std::size_t>(i)]);
    }
}

void CompareDay(const Place& place, int year, int month, int day, Differences* pDiff,
                bool bMoonOnly = false) {
    const RiseSetDay ours = OursOn(place, year, month, day);
    const CErfaDay erfa(place, year, month, day);
    char where[64];
    std::snprintf(where, sizeof where, "at %s on %04d-%02d-%02d", place.name, year, month, day);
    for (int b = bMoonOnly ? BODY_MOON : 0; b < (bMoonOnly ? BODY_MOON + 1 : BODY_COUNT); ++b) {
        // Within 2 minutes for the Sun and the planets, 5 for the Moon.
        const double tolerance = b == BODY_MOON ? 5.0 : 2.0;
        const std::string row =
            std::string(where) + " " +
            std::string(BODY_NAMES[b], BODY_NAMES[b] + std::wcslen(BODY_NAMES[b]));
        const DayCrossings& e = ours.bodies[b];
        auto above = [b](const Reference& r) { return r.aboveHorizon[b]; };
        auto hourAngle = [b](const Reference& r) { return r.hourAngle[b]; };
        CompareKind("rise", row, e.rises, e.nRises, SignChanges(erfa, above, true, false),
                    tolerance, &pDiff->largest[b], &pDiff->events);
        CompareKind("set", row, e.sets, e.nSets, SignChanges(erfa, above, false, false), tolerance,
                    &pDiff->largest[b], &pDiff->events);
        CompareKind("transit", row, e.transits, e.nTransits,
                    SignChanges(erfa, hourAngle, true, true), tolerance, &pDiff->largest[b],
                    &pDiff->events);
        const bool bUp = erfa.At(0).aboveHorizon[b] > 0;
        if (e.nRises == 0 && e.nSets == 0) {
            EXPECT_EQ(e.bAlwaysUp, bUp) << row;
            EXPECT_EQ(e.bNeverRises, !bUp) << row;
        }
    }
    if (bMoonOnly) {
        return;
    }
    for (int w = 0; w < TWILIGHT_COUNT; ++w) {
        const DayCrossings& e = ours.twilights[w];
        auto above = [w](const Reference& r) { return r.aboveTwilight[w]; };
        const std::string row = std::string(where) + " twilight " + std::to_string(w);
        CompareKind("begins", row, e.rises, e.nRises, SignChanges(erfa, above, true, false), 2.0,
                    &pDiff->largest[BODY_COUNT + w], &pDiff->events);
        CompareKind("ends", row, e.sets, e.nSets, SignChanges(erfa, above, false, false), 2.0,
                    &pDiff->largest[BODY_COUNT + w], &pDiff->events);
    }
}

const Place PLACES[] = {
    {"the equator", 0, 0},
    {"51N", 51 + 28.9 / 60, -0.2 / 60},
    {"70N", 70, 20},
    {"45S", -45, 170},
};

TEST(RiseSet, AgreesWithErfaAtFourLatitudesOnTheSolsticesAndEquinoxes) {
    const int dates[][3] = {{2026, 3, 20}, {2026, 6, 21}, {2026, 9, 23}, {2026, 12, 21}};
    Differences diff;
    for (const Place& place : PLACES) {
        for (const auto& date : dates) {
            CompareDay(place, date[0], date[1], date[2], &diff);
        }
    }
    std::printf("largest differences from ERFA over %d events (minutes):\n", diff.events);
    for (int b = 0; b < BODY_COUNT; ++b) {
        std::printf("  %-9ls %5.2f\n", BODY_NAMES[b], diff.largest[b]);
    }
    const char* const twilights[TWILIGHT_COUNT] = {"civil", "nautical", "astronomical"};
    for (int w = 0; w < TWILIGHT_COUNT; ++w) {
        std::printf("  %-9s %5.2f\n", twilights[w], diff.largest[BODY_COUNT + w]);
    }
}

}  // namespace

namespace {

TEST(RiseSet, PolarDayAndPolarNight) {
    const Place& north = PLACES[2];
    const RiseSetDay summer = OursOn(north, 2026, 6, 21);
    const DayCrossings& sun = summer.bodies[BODY_SUN];
    EXPECT_TRUE(sun.bAlwaysUp);
    EXPECT_EQ(sun.nRises + sun.nSets, 0);
    EXPECT_EQ(sun.nTransits, 1);  // the midday Sun, about 43.4 degrees up
    EXPECT_NEAR(sun.transits[0].angle / DEG, 90 - 70 + 23.44, 0.1);
    for (const DayCrossings& twilight : summer.twilights) {
        EXPECT_TRUE(twilight.bAlwaysUp);  // not even civil twilight: white night
    }
    const RiseSetDay winter = OursOn(north, 2026, 12, 21);
    EXPECT_TRUE(winter.bodies[BODY_SUN].bNeverRises);
    EXPECT_NEAR(winter.bodies[BODY_SUN].transits[0].angle / DEG, 90 - 70 - 23.44, 0.1);
    // The noon Sun at -3.4 degrees: civil twilight begins and ends, at the
    // same azimuth's two sides of the south.
    const DayCrossings& civil = winter.twilights[TWILIGHT_CIVIL];
    ASSERT_EQ(civil.nRises, 1);
    ASSERT_EQ(civil.nSets, 1);
    EXPECT_NEAR(civil.rises[0].angle, -civil.sets[0].angle, 0.01);
    EXPECT_LT(civil.rises[0].hours, winter.bodies[BODY_SUN].transits[0].hours);
}

// The Moon rises some 50 minutes later each day: about once a month a day
// has no moonrise at middle latitudes; far north, where its rise times run
// by hours from day to day, a day may have two.
TEST(RiseSet, MoonThatRisesTwiceOrNotAtAllInADay) {
    Differences diff;
    for (int day = 1; day <= 31; ++day) {
        CompareDay(PLACES[1], 2026, 1, day, &diff, true);
    }
    EXPECT_EQ(OursOn(PLACES[1], 2026, 1, 9).bodies[BODY_MOON].nRises, 0);
    for (int day = 10; day <= 18; ++day) {
        CompareDay(PLACES[2], 2026, 5, day, &diff, true);
    }
    const DayCrossings twice = OursOn(PLACES[2], 2026, 5, 14).bodies[BODY_MOON];
    ASSERT_EQ(twice.nRises, 2);
    EXPECT_GT(twice.rises[1].hours - twice.rises[0].hours, 12);
    std::printf("Moon: largest difference from ERFA over %d events: %.2f minutes\n", diff.events,
                diff.largest[BODY_MOON]);
}

}  // namespace

namespace {

// A zone's day is the universal days' events between its midnights, on its
// clock: New York's 21 June (UT-4) begins at 4 h UT, so its sunrise is the
// UT sunrise less four hours and its sunset the next UT day's, plus twenty.
TEST(RiseSet, AZonesDayTakesItsEventsFromBothUniversalDays) {
    const double latitude = 40.7128 * DEG;
    const double longitude = -74.006 * DEG;
    const RiseSetDay ut = ComputeRiseSet(RiseSetPlaceOf(latitude, longitude, L"21/06/2026"));
    const RiseSetDay next = ComputeRiseSet(RiseSetPlaceOf(latitude, longitude, L"22/06/2026"));
    RiseSetPlace zone = RiseSetPlaceOf(latitude, longitude, L"21/06/2026");
    zone.startHours = 4;
    const RiseSetDay local = ComputeRiseSet(zone);
    const DayCrossings& sun = local.bodies[BODY_SUN];
    ASSERT_EQ(sun.nRises, 1);
    ASSERT_EQ(sun.nSets, 1);
    EXPECT_NEAR(sun.rises[0].hours, ut.bodies[BODY_SUN].rises[0].hours - 4, 1e-3);
    EXPECT_NEAR(sun.sets[0].hours, next.bodies[BODY_SUN].sets[0].hours + 20, 1e-3);
    EXPECT_NEAR(sun.rises[0].hours, 5 + 25.0 / 60, 0.05);  // the almanac's 05:25 EDT
    EXPECT_NEAR(sun.sets[0].hours, 20 + 31.0 / 60, 0.05);  // and 20:31
}

}  // namespace
