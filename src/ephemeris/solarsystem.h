#pragma once
// The nine bodies computed together for one moment, in the stages the
// engine runs one per turn of its loop: the Sun, the Moon (which takes the
// Sun's elements), the planets' elements, their perturbations (which take
// the giants' mean anomalies), then one planet's position each (which takes
// the Sun's rectangular coordinates).
//
// The stages work on any set of bodies: the program's own, which the engine
// alone writes, or a set of another computation's own that steps through a
// day without touching what the views draw.

#include "base/horizontal.h"
#include "ephemeris/bodies.h"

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
void RunBodyStage(CSolarSystem& bodies, int nStage, double d, double Y, const Observer* pParallax);

// Every stage in order.
void ComputeBodies(CSolarSystem& bodies, double d, double Y, const Observer* pParallax);
