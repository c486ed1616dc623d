#pragma once
// The nine bodies the program computes and draws, as one table in its
// drawing order: the seven planets (Mercury to Neptune), the Moon, the Sun.

#include <array>

#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"

constexpr int BODY_COUNT = PLANET_COUNT + 2;
constexpr int BODY_MOON = PLANET_COUNT;  // its index in AllBodies()

// The bodies' names, in the order of AllBodies().
constexpr const wchar_t* BODY_NAMES[9] = {L"Mercury", L"Venus",   L"Mars", L"Jupiter", L"Saturn",
                                          L"Uranus",  L"Neptune", L"Moon", L"Sun"};
constexpr int BODY_SUN = PLANET_COUNT + 1;

inline const std::array<CPlanet*, BODY_COUNT>& AllBodies() {
    static const std::array<CPlanet*, BODY_COUNT> s_bodies = {
        &g_planets[0], &g_planets[1], &g_planets[2], &g_planets[3], &g_planets[4],
        &g_planets[5], &g_planets[6], &g_moon,       &g_sun};
    return s_bodies;
}
