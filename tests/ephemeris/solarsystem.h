#pragma once
// One recomputation of the nine bodies in the engine's order, for tests and
// benchmarks that run it without the schedule thread.

#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "settings/skysettings.h"

// Steps 1 to 11 of a cycle; the Moon stays geocentric when bParallax is false.
inline void ComputeSolarSystem(bool bParallax) {
    g_sun.UpdateElements();
    g_sun.ComputePosition();
    g_moon.UpdateElements();
    g_moon.ComputePerturbations(g_sun.m_current.M, g_sun.m_current.w);
    g_moon.ComputePosition();
    if (bParallax) {
        g_moon.ApplyParallax(g_settings.m_dLatitude, g_settings.m_dSiderealTime - g_moon.m_dRA);
    }
    g_moon.ComputePhase(g_sun.m_dEclLongitude);
    for (CPlanet& planet : g_planets) {
        planet.UpdateElements();
    }
    const double Mj = g_planets[PLANET_JUPITER].m_current.M;
    const double Ms = g_planets[PLANET_SATURN].m_current.M;
    const double Mu = g_planets[PLANET_URANUS].m_current.M;
    for (CPlanet& planet : g_planets) {
        planet.ComputePerturbations(Mj, Ms, Mu);
    }
    for (CPlanet& planet : g_planets) {
        planet.ComputePosition(g_sun.m_dX, g_sun.m_dY);
    }
}
