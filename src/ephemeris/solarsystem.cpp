#include "ephemeris/solarsystem.h"

#include "ephemeris/bodies.h"

SolarSystem ProgramSolarSystem() {
    return {g_sun, g_moon, g_planets};
}

void RunBodyStage(const SolarSystem& bodies, int nStage, double d, double Y,
                  const Observer* pParallax) {
    switch (nStage) {
        case STAGE_SUN:
            bodies.sun.UpdateElements(d);
            bodies.sun.ComputePosition();
            break;
        case STAGE_MOON:
            bodies.moon.UpdateElements(d);
            bodies.moon.ComputePerturbations(bodies.sun.m_current.M, bodies.sun.m_current.w);
            bodies.moon.ComputePosition();
            if (pParallax != nullptr) {
                bodies.moon.ApplyParallax(pParallax->latitude,
                                          pParallax->siderealTime - bodies.moon.m_dRA);
            }
            bodies.moon.ComputePhase(bodies.sun.m_dEclLongitude);
            break;
        case STAGE_PLANET_ELEMENTS:
            for (int p = 0; p < PLANET_COUNT; ++p) {
                bodies.planets[p].UpdateElements(d);
            }
            break;
        case STAGE_PERTURBATIONS: {
            const double Mj = bodies.planets[PLANET_JUPITER].m_current.M;
            const double Ms = bodies.planets[PLANET_SATURN].m_current.M;
            const double Mu = bodies.planets[PLANET_URANUS].m_current.M;
            for (int p = 0; p < PLANET_COUNT; ++p) {
                bodies.planets[p].ComputePerturbations(Mj, Ms, Mu);
            }
            break;
        }
        default:
            if (nStage >= STAGE_FIRST_PLANET && nStage < STAGE_COUNT) {
                bodies.planets[nStage - STAGE_FIRST_PLANET].ComputePosition(bodies.sun.m_dX,
                                                                            bodies.sun.m_dY, d, Y);
            }
            break;
    }
}

void ComputeBodies(const SolarSystem& bodies, double d, double Y, const Observer* pParallax) {
    for (int nStage = 0; nStage < STAGE_COUNT; ++nStage) {
        RunBodyStage(bodies, nStage, d, Y, pParallax);
    }
}

namespace {

CPlanet CopyOf(const CPlanet& planet) {
    return CPlanet(planet.m_nId, planet.m_atEpoch, planet.m_perDay);
}

}  // namespace

CPrivateSolarSystem::CPrivateSolarSystem()
    : m_planets{CopyOf(g_planets[0]), CopyOf(g_planets[1]), CopyOf(g_planets[2]),
                CopyOf(g_planets[3]), CopyOf(g_planets[4]), CopyOf(g_planets[5]),
                CopyOf(g_planets[6])} {}

const CPlanet& CPrivateSolarSystem::Body(int b) const {
    if (b == BODY_MOON) {
        return m_moon;
    }
    if (b == BODY_SUN) {
        return m_sun;
    }
    return m_planets[static_cast<std::size_t>(b)];
}
