// The method's own edge cases: elements, obliquity, the Sun, the Moon's
// iteration, parallax and phase, the planets' perturbations and precession.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "base/skyconstants.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/orbitmath.h"
#include "ephemeris/planet.h"
#include "ephemeris/solarsystem.h"
#include "ephemeris/sun.h"
#include "settings/skysettings.h"

namespace {

constexpr double DEG = sky::RAD_PER_DEG;
constexpr double ARCMIN = DEG / 60;

class EphemerisTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.SetLatitude(51, 28.9, L'N');
        settings.SetLongitude(0, 0.2, L'W');
    }
    // Sets the moment from a date and a time text.
    void At(const wchar_t* date, const wchar_t* time) { settings.SetDateTime(time, date); }

    CSkySettings settings;
    CSolarSystem bodies;
    CSun& sun = bodies.Sun();
    CMoon& moon = bodies.Moon();
    std::array<CPlanet, PLANET_COUNT>& planets = bodies.Planets();
};

TEST_F(EphemerisTest, ElementsAtDayZeroAreTheEpochValuesInRadians) {
    At(L"31/12/1999", L"00:00:00");
    ASSERT_EQ(settings.m_dDayNumber, 0.0);
    for (CPlanet* pBody : {static_cast<CPlanet*>(&sun), static_cast<CPlanet*>(&moon),
                           &planets[PLANET_MERCURY], &planets[PLANET_NEPTUNE]}) {
        pBody->UpdateElements(settings.m_dDayNumber);
        EXPECT_DOUBLE_EQ(pBody->m_current.N, NormalizeAngle(pBody->m_atEpoch.N * DEG));
        EXPECT_DOUBLE_EQ(pBody->m_current.w, NormalizeAngle(pBody->m_atEpoch.w * DEG));
        EXPECT_DOUBLE_EQ(pBody->m_current.M, NormalizeAngle(pBody->m_atEpoch.M * DEG));
        EXPECT_DOUBLE_EQ(pBody->m_current.a, pBody->m_atEpoch.a);
        EXPECT_DOUBLE_EQ(pBody->m_current.e, pBody->m_atEpoch.e);
        EXPECT_DOUBLE_EQ(pBody->m_dObliquity, 23.4393 * DEG);
    }
}

TEST_F(EphemerisTest, ElementsBeforeTwoThousandStayInOneTurn) {
    At(L"01/01/1950", L"06:00:00");
    ASSERT_LT(settings.m_dDayNumber, 0);
    for (CPlanet& planet : planets) {
        planet.UpdateElements(settings.m_dDayNumber);
        for (const double angle :
             {planet.m_current.N, planet.m_current.i, planet.m_current.w, planet.m_current.M}) {
            EXPECT_GE(angle, 0.0);
            EXPECT_LT(angle, sky::TWO_PI);
        }
    }
    // Rates of zero keep a and e exactly (Mercury's a, the Moon's a and e).
    moon.UpdateElements(settings.m_dDayNumber);
    EXPECT_EQ(moon.m_current.a, 60.2666);
    EXPECT_EQ(moon.m_current.e, 0.0549);
    EXPECT_EQ(planets[PLANET_MERCURY].m_current.a, 0.387098);
    // The obliquity was larger before 2000 and is smaller after it.
    EXPECT_GT(moon.m_dObliquity, 23.4393 * DEG);
    At(L"01/01/2030", L"00:00:00");
    moon.UpdateElements(settings.m_dDayNumber);
    EXPECT_LT(moon.m_dObliquity, 23.4393 * DEG);
    EXPECT_NEAR(moon.m_dObliquity, (23.4393 - 3.563e-7 * settings.m_dDayNumber) * DEG, 1e-15);
}

TEST_F(EphemerisTest, SunAtDayZeroAndInAugust) {
    At(L"31/12/1999", L"00:00:00");
    sun.UpdateElements(settings.m_dDayNumber);
    sun.ComputePosition();
    EXPECT_NEAR(sun.m_dEclLongitude, 4.87, 0.01);  // about 279 degrees
    EXPECT_NEAR(sun.m_dRA * sky::HOURS_PER_RAD, 18 + 38 / 60.0, 2 / 60.0);
    EXPECT_NEAR(sun.m_dDec, -(23 + 8 / 60.0) * DEG, 2 * ARCMIN);
    EXPECT_NEAR(sun.m_dDistance, 0.983, 0.001);  // near perihelion
    EXPECT_LT(sun.m_dTrueAnomaly, 0);            // stored as atan2 gives it
    EXPECT_DOUBLE_EQ(sun.m_dEccentricAnomaly, KeplerStart(sun.m_current.M, sun.m_current.e));

    At(L"05/08/2007", L"12:00:00");
    sun.UpdateElements(settings.m_dDayNumber);
    sun.ComputePosition();
    EXPECT_NEAR(sun.m_dDec, 17 * DEG, 1 * DEG);
    EXPECT_NEAR(sun.m_dDistance, 1.014, 0.002);
    EXPECT_LT(sun.m_dTrueAnomaly, 0);

    // In April v + w passes one turn; it is left as it is.
    At(L"10/04/2007", L"12:00:00");
    sun.UpdateElements(settings.m_dDayNumber);
    sun.ComputePosition();
    EXPECT_GT(sun.m_dEclLongitude, sky::TWO_PI);
    EXPECT_GT(sun.m_dTrueAnomaly, 0);
    EXPECT_GE(sun.m_dRA, 0);
    EXPECT_LT(sun.m_dRA, sky::TWO_PI);
}

TEST_F(EphemerisTest, MoonParallaxByHemisphere) {
    At(L"15/08/2007", L"21:30:00");
    sun.UpdateElements(settings.m_dDayNumber);
    sun.ComputePosition();
    moon.UpdateElements(settings.m_dDayNumber);
    moon.ComputePerturbations(sun.m_current.M, sun.m_current.w);
    moon.ComputePosition();
    const double ra0 = moon.m_dRA;
    const double dec0 = moon.m_dDec;
    EXPECT_GT(moon.m_dGeoDistance, 55);
    EXPECT_LT(moon.m_dGeoDistance, 65);
    const double parallax = std::asin(1 / moon.m_dGeoDistance);
    const struct {
        const char* name;
        double phi;
        double H;
        int nSign;  // of the shift in declination
    } rows[] = {
        {"northern observer: the Moon stands further south", 51.5 * DEG, 0.3, -1},
        {"southern observer: further north", -33.9 * DEG, -0.4, +1},
        // Parallax moves the Moon away from the zenith, which is on the equator.
        {"on the equator, the equator form", 0.0, 0.2, dec0 > 0 ? +1 : -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        moon.m_dRA = ra0;
        moon.m_dDec = dec0;
        moon.ApplyParallax(row.phi, row.H);
        const double shift = moon.m_dDec - dec0;
        EXPECT_EQ(shift > 0 ? 1 : -1, row.nSign) << shift;
        EXPECT_LE(std::fabs(shift), parallax);
        EXPECT_GE(moon.m_dRA, 0);
        EXPECT_LT(moon.m_dRA, sky::TWO_PI);
    }
    // On the equator: delta - pi rho sin(-delta) cos H, exactly.
    moon.m_dRA = ra0;
    moon.m_dDec = dec0;
    moon.ApplyParallax(0.0, 0.2);
    EXPECT_DOUBLE_EQ(moon.m_dDec,
                     dec0 - parallax * (0.9983 + 0.00167) * std::sin(-dec0) * std::cos(0.2));
    // A geocentric right ascension just above 0 shifted west ends just below 2pi.
    moon.m_dRA = 0.001;
    moon.m_dDec = dec0;
    moon.ApplyParallax(51.5 * DEG, 1.2);
    EXPECT_GT(moon.m_dRA, sky::TWO_PI - 0.02);
    EXPECT_LT(moon.m_dRA, sky::TWO_PI);
}

TEST_F(EphemerisTest, MoonPhaseAtNewAndFull) {
    moon.m_dEclLongitude = 1.0;
    moon.ComputePhase(1.0);
    EXPECT_DOUBLE_EQ(moon.m_dPhaseAngle, 0.0);
    moon.ComputePhase(1.0 + sky::PI);
    EXPECT_NEAR(moon.m_dPhaseAngle, sky::PI, 1e-12);
    moon.ComputePhase(0.5);  // the Sun west of the Moon: waxing, in (pi, 2pi)
    EXPECT_NEAR(moon.m_dPhaseAngle, sky::TWO_PI - 0.5, 1e-12);
    // A real full Moon: 2007 August 28, 10:35 UT (a total lunar eclipse).
    At(L"28/08/2007", L"10:35:00");
    const SkyMoment moment = settings.Moment();
    ComputeBodies(bodies, moment.dayNumber, moment.decimalYear, &moment.observer);
    EXPECT_NEAR(moon.m_dPhaseAngle, sky::PI, 2 * DEG);
}

TEST_F(EphemerisTest, OnlyTheGiantsArePerturbed) {
    for (CPlanet& planet : planets) {
        planet.ComputePerturbations(1.1, 2.2, 3.3);
        const bool bGiant =
            planet.m_nId == PID_JUPITER || planet.m_nId == PID_SATURN || planet.m_nId == PID_URANUS;
        EXPECT_EQ(planet.m_dPertLongitude != 0, bGiant) << planet.m_nId;
        EXPECT_EQ(planet.m_dPertLatitude != 0, planet.m_nId == PID_SATURN) << planet.m_nId;
    }
    EXPECT_EQ(planets[PLANET_MARS].m_nId, PID_MARS);
    EXPECT_EQ(planets[PLANET_NEPTUNE].m_nId, PID_NEPTUNE);
}

TEST_F(EphemerisTest, PrecessionTermVanishesAndMercuryIsNotIterated) {
    // With Y = 2000 + d / 365.2422 the precession term is 0. Neptune, as far
    // from the Sun as from the Earth, shows the term's size undiluted.
    At(L"01/01/2010", L"00:00:00");
    CPlanet& neptune = planets[PLANET_NEPTUNE];
    sun.UpdateElements(settings.m_dDayNumber);
    sun.ComputePosition();
    neptune.UpdateElements(settings.m_dDayNumber);
    neptune.ComputePerturbations(0, 0, 0);
    const double d = settings.m_dDayNumber;
    settings.m_dDecimalYear = 2000 + d / 365.2422;
    neptune.ComputePosition(sun.m_dX, sun.m_dY, d, settings.m_dDecimalYear);
    const double ra = neptune.m_dRA;
    // 100 days' worth of the term: 100 x 3.82394e-5 degrees in longitude,
    // about as much in right ascension.
    settings.m_dDecimalYear = 2000 + (d + 100) / 365.2422;
    neptune.ComputePosition(sun.m_dX, sun.m_dY, d, settings.m_dDecimalYear);
    const double shift = std::fabs(neptune.m_dRA - ra) / (100 * 3.82394e-5 * DEG);
    EXPECT_GT(shift, 0.8);
    EXPECT_LT(shift, 1.25);
    CPlanet& first = planets[PLANET_MERCURY];
    first.UpdateElements(settings.m_dDayNumber);
    first.ComputePosition(sun.m_dX, sun.m_dY, d, settings.m_dDecimalYear);
    EXPECT_DOUBLE_EQ(first.m_dEccentricAnomaly, KeplerStart(first.m_current.M, first.m_current.e));
}

TEST_F(EphemerisTest, FreshBodiesHaveTheirSwitchesAndNoResults) {
    const CSun freshSun;
    const CMoon freshMoon;
    for (const CPlanet* pBody :
         {static_cast<const CPlanet*>(&freshSun), static_cast<const CPlanet*>(&freshMoon)}) {
        EXPECT_EQ(pBody->m_bShow, 1);
        EXPECT_EQ(pBody->m_bShowSymbol, 0);
        EXPECT_EQ(pBody->m_bShowName, 0);
        EXPECT_EQ(pBody->m_bShowCross, 1);
        EXPECT_EQ(pBody->m_dRA.load(), 0.0);
        EXPECT_EQ(pBody->m_nId, 0);
    }
    EXPECT_EQ(freshMoon.m_atEpoch.a, 60.2666);
    EXPECT_EQ(planets[PLANET_MARS].m_atEpoch.e, 0.0933405);
}

}  // namespace
