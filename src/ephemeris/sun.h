#pragma once
// The Sun: the Earth's orbit seen from the Earth (node and inclination 0,
// semi-major axis 1 AU), one Kepler start value without iteration.
// Computed first in every cycle: the Moon takes its mean anomaly, argument
// of perihelion and ecliptic longitude, the planets its rectangular
// ecliptic coordinates.

#include "ephemeris/planet.h"

class CSun : public CPlanet {
  public:
    CSun();

    // Geocentric position of the Sun.
    // Given:    m_current, m_dObliquity of this cycle's UpdateElements
    // Returned: m_dRA (rad, [0, 2pi)), m_dDec (rad), m_dDistance (AU),
    //           m_dX, m_dY (AU, ecliptic of date), m_dEclLongitude (rad, v + w,
    //           not reduced), m_dTrueAnomaly (rad, (-pi, pi]), m_dEccentricAnomaly
    void ComputePosition();

    double m_dX;             // geocentric rectangular ecliptic x (AU)
    double m_dY;             // geocentric rectangular ecliptic y (AU); z is 0
    double m_dEclLongitude;  // geocentric ecliptic longitude (rad), not normalised
};
