#pragma once
// The nine bodies the program computes and draws, owned together, and their
// table in the drawing order: the seven planets (Mercury to Neptune), the
// Moon, the Sun.

#include <array>

#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"

constexpr int BODY_COUNT = PLANET_COUNT + 2;
constexpr int BODY_MOON = PLANET_COUNT;  // its index in CSolarSystem::All()

// The bodies' names, in the order of CSolarSystem::All().
constexpr const wchar_t* BODY_NAMES[9] = {L"Mercury", L"Venus",   L"Mars", L"Jupiter", L"Saturn",
                                          L"Uranus",  L"Neptune", L"Moon", L"Sun"};
constexpr int BODY_SUN = PLANET_COUNT + 1;

// The Sun, the Moon and the planets of their constant elements, every
// display switch at its default and no result yet. The program owns one set,
// which the engine alone computes; another computation (a day's rising and
// setting) steps a set of its own.
class CSolarSystem {
  public:
    CSolarSystem();
    CSolarSystem(const CSolarSystem&) = delete;
    CSolarSystem& operator=(const CSolarSystem&) = delete;

    CSun& Sun() { return m_sun; }
    const CSun& Sun() const { return m_sun; }
    CMoon& Moon() { return m_moon; }
    const CMoon& Moon() const { return m_moon; }
    // Mercury to Neptune, indexed by PlanetIndex.
    std::array<CPlanet, PLANET_COUNT>& Planets() { return m_planets; }
    const std::array<CPlanet, PLANET_COUNT>& Planets() const { return m_planets; }
    // Body b in the drawing order: planets, Moon, Sun.
    CPlanet& Body(int b) { return *m_all[static_cast<std::size_t>(b)]; }
    const CPlanet& Body(int b) const { return *m_all[static_cast<std::size_t>(b)]; }
    // All nine in the drawing order.
    const std::array<CPlanet*, BODY_COUNT>& All() const { return m_all; }

  private:
    CSun m_sun;
    CMoon m_moon;
    std::array<CPlanet, PLANET_COUNT> m_planets;
    std::array<CPlanet*, BODY_COUNT> m_all;
};
