/*
 * Computes the nine bodies for one moment in stages that read each other's results. RunBodyStage
 * does a single stage, so a caller can spread a cycle over several turns, while ComputeBodies runs
 * them all in order. Within a cycle the Sun must precede the Moon and the planets' positions, and
 * all planets' elements must precede the perturbations.
 */
#include "ephemeris/solarsystem.h"

#include "ephemeris/bodies.h"

// m_all points into this same object, so a member-by-member copy would point at the old one's
// bodies; CPlanet's deleted copy operations rule that out.
CSolarSystem::CSolarSystem()
    : m_planets{CPlanet(PLANET_ELEMENTS[0]), CPlanet(PLANET_ELEMENTS[1]),
                CPlanet(PLANET_ELEMENTS[2]), CPlanet(PLANET_ELEMENTS[3]),
                CPlanet(PLANET_ELEMENTS[4]), CPlanet(PLANET_ELEMENTS[5]),
                CPlanet(PLANET_ELEMENTS[6])},
      m_all{&m_planets[0], &m_planets[1], &m_planets[2], &m_planets[3], &m_planets[4],
            &m_planets[5], &m_planets[6], &m_moon,       &m_sun} {}

void RunBodyStage(CSolarSystem& solarSystem, int nStage, double d, double Y,
                  const Observer* pParallax) {
    CSun& sun = solarSystem.Sun();
    CMoon& moon = solarSystem.Moon();
    std::array<CPlanet, PLANET_COUNT>& planets = solarSystem.Planets();
    switch (nStage) {
        case STAGE_SUN:
            sun.UpdateElements(d);
            sun.ComputePosition();
            break;
        case STAGE_MOON:
            moon.UpdateElements(d);
            moon.ComputePerturbations(sun.m_current.M, sun.m_current.w);
            moon.ComputePosition();
            if (pParallax != nullptr) {
                // The hour angle is formed from the right ascension ComputePosition has just
                // written, before the parallax is applied.
                moon.ApplyParallax(pParallax->latitude, pParallax->siderealTime - moon.m_dRA);
            }
            moon.ComputePhase(sun.m_dEclLongitude);
            break;
        case STAGE_PLANET_ELEMENTS:
            for (int p = 0; p < PLANET_COUNT; ++p) {
                planets[p].UpdateElements(d);
            }
            break;
        case STAGE_PERTURBATIONS: {
            const double Mj = planets[PLANET_JUPITER].m_current.M;
            const double Ms = planets[PLANET_SATURN].m_current.M;
            const double Mu = planets[PLANET_URANUS].m_current.M;
            for (int p = 0; p < PLANET_COUNT; ++p) {
                planets[p].ComputePerturbations(Mj, Ms, Mu);
            }
            break;
        }
        default:
            // Stage 4 takes planets[0] and stage 10 planets[6]; the test keeps other numbers from
            // indexing outside the array.
            if (nStage >= STAGE_FIRST_PLANET && nStage < STAGE_COUNT) {
                planets[nStage - STAGE_FIRST_PLANET].ComputePosition(sun.m_dX, sun.m_dY, d, Y);
            }
            break;
    }
}

void ComputeBodies(CSolarSystem& bodies, double d, double Y, const Observer* pParallax) {
    for (int nStage = 0; nStage < STAGE_COUNT; ++nStage) {
        RunBodyStage(bodies, nStage, d, Y, pParallax);
    }
}
