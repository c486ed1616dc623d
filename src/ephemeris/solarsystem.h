#pragma once
// The nine bodies computed together for one moment, in the stages the
// engine runs one per turn of its loop: the Sun, the Moon (which takes the
// Sun's elements), the planets' elements, their perturbations (which take
// the giants' mean anomalies), then one planet's position each (which takes
// the Sun's rectangular coordinates).
//
// The stages work on any set of bodies: the program's own (g_sun, g_moon,
// g_planets), which the engine alone writes, or a private set that another
// computation steps through a day without touching what the views draw.

#include <array>

#include "base/horizontal.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"

struct SolarSystem {
    CSun& sun;
    CMoon& moon;
    CPlanet* planets;  // PLANET_COUNT, Mercury to Neptune
};

// The program's own bodies.
SolarSystem ProgramSolarSystem();

constexpr int STAGE_SUN = 0;
constexpr int STAGE_MOON = 1;
constexpr int STAGE_PLANET_ELEMENTS = 2;
constexpr int STAGE_PERTURBATIONS = 3;
constexpr int STAGE_FIRST_PLANET = 4;  // Mercury; Neptune is stage 10
constexpr int STAGE_COUNT = STAGE_FIRST_PLANET + PLANET_COUNT;

// One stage for day number d and decimal year Y. pParallax: the observer
// the Moon is seen from (its hour angle taken as the difference of the
// sidereal time and the geocentric right ascension, not reduced), or
// nullptr for the geocentric Moon. Another stage number does nothing.
void RunBodyStage(const SolarSystem& bodies, int nStage, double d, double Y,
                  const Observer* pParallax);

// Every stage in order.
void ComputeBodies(const SolarSystem& bodies, double d, double Y, const Observer* pParallax);

// A set of bodies of the program's own elements, apart from the program's.
class CPrivateSolarSystem {
  public:
    CPrivateSolarSystem();
    CPrivateSolarSystem(const CPrivateSolarSystem&) = delete;
    CPrivateSolarSystem& operator=(const CPrivateSolarSystem&) = delete;

    SolarSystem Bodies() { return {m_sun, m_moon, m_planets.data()}; }
    // Body b in the order of AllBodies(): planets, Moon, Sun.
    const CPlanet& Body(int b) const;
    const CMoon& Moon() const { return m_moon; }

  private:
    CSun m_sun;
    CMoon m_moon;
    std::array<CPlanet, PLANET_COUNT> m_planets;
};
