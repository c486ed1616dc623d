// The method against an independent reference: ERFA's apparent places of
// date (light time, aberration, true equator and equinox of date) over a
// grid of dates from 1950 to 2050. A slip in any of the many constants shows
// as degrees; the method's own error is arcminutes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "base/skyconstants.h"
#include "ephemeris/bodies.h"
#include "ephemeris/erfaplaces.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/solarsystem.h"
#include "ephemeris/sun.h"
#include "settings/skysettings.h"

namespace {

constexpr double ARCMIN_PER_RAD = 60 * 180 / ERFA_DPI;

using erfaref::DeltaT;
using erfaref::ErfaApparent;
using erfaref::MOON;
using erfaref::SUN;

struct BodyCase {
    const char* name;
    int erfaBody;
    const CPlanet* pBody;
    // The largest separation allowed, arcminutes: a little above the
    // method's own largest error over the grid, which comes from mean
    // elements with a few periodic terms and no nutation or aberration.
    double tolerance;
};

TEST(ErfaCrossCheck, GeocentricPlacesFrom1950To2050) {
    CSkySettings settings;
    CSolarSystem solarSystem;
    const BodyCase bodies[] = {
        // One Kepler start value and no planetary terms: about 1'.
        {"Sun", SUN, &solarSystem.Sun(), 1.5},
        // Twelve terms in longitude, five in latitude; before parallax.
        {"Moon", MOON, &solarSystem.Moon(), 7.5},
        // A single Kepler start without iteration at e = 0.2: the largest error.
        {"Mercury", 1, &solarSystem.Planets()[PLANET_MERCURY], 11.0},
        {"Venus", 2, &solarSystem.Planets()[PLANET_VENUS], 3.0},
        // Mars comes close to the Earth, so its heliocentric error grows.
        {"Mars", 4, &solarSystem.Planets()[PLANET_MARS], 7.0},
        {"Jupiter", 5, &solarSystem.Planets()[PLANET_JUPITER], 3.0},
        // Only the largest of the great-inequality terms.
        {"Saturn", 6, &solarSystem.Planets()[PLANET_SATURN], 4.5},
        {"Uranus", 7, &solarSystem.Planets()[PLANET_URANUS], 3.0},
        {"Neptune", 8, &solarSystem.Planets()[PLANET_NEPTUNE], 3.0},
    };
    std::vector<std::vector<double>> errors(std::size(bodies));
    // Every 37 days from 1950 January 1, at an hour that moves through the day.
    const double jd0 = 2433282.5;
    for (int k = 0; jd0 + 37.0 * k < 2469807.5; ++k) {
        int year = 0;
        int month = 0;
        int day = 0;
        double fraction = 0;
        eraJd2cal(jd0, 37.0 * k, &year, &month, &day, &fraction);
        const int hour = k % 24;
        wchar_t date[11];
        wchar_t time[9];
        std::swprintf(date, 11, L"%02d/%02d/%04d", day, month, year);
        std::swprintf(time, 9, L"%02d:00:00", hour);
        settings.SetDateTime(time, date);
        ComputeBodies(solarSystem, settings.m_dDayNumber, settings.m_dDecimalYear, nullptr);
        const double jdUt = 2451543.5 + settings.m_dDayNumber;
        const double tt2 = jdUt - 2451545.0 + DeltaT(year) / ERFA_DAYSEC;
        for (std::size_t b = 0; b < std::size(bodies); ++b) {
            double ra = 0;
            double dec = 0;
            ErfaApparent(bodies[b].erfaBody, 2451545.0, tt2, &ra, &dec);
            const double ours_ra = bodies[b].pBody->m_dRA;
            const double ours_dec = bodies[b].pBody->m_dDec;
            ASSERT_TRUE(std::isfinite(ours_ra) && std::isfinite(ours_dec)) << bodies[b].name;
            const double error = eraSeps(ours_ra, ours_dec, ra, dec) * ARCMIN_PER_RAD;
            errors[b].push_back(error);
            EXPECT_LT(error, bodies[b].tolerance) << bodies[b].name << " on " << year << "-"
                                                  << month << "-" << day << " " << hour << "h";
        }
    }
    std::printf("%-8s %8s %8s %8s  (arcminutes, %zu dates)\n", "body", "median", "largest",
                "allowed", errors[0].size());
    for (std::size_t b = 0; b < std::size(bodies); ++b) {
        std::vector<double> sorted = errors[b];
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-8s %8.2f %8.2f %8.1f\n", bodies[b].name, sorted[sorted.size() / 2],
                    sorted.back(), bodies[b].tolerance);
    }
}

}  // namespace
