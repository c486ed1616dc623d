#pragma once
// The Moon as the observer sees it: the mean orbit with Newton's iteration
// on Kepler's equation, twelve periodic terms in longitude, five in latitude
// and two in distance, rotation into the equator of date, then the parallax
// from the Earth's centre to the observer, and the phase angle.

#include "ephemeris/planet.h"

class CMoon : public CPlanet {
  public:
    CMoon();

    // Periodic terms from the Sun.
    // Given:    Ms, ws   the Sun's mean anomaly and argument of perihelion (rad)
    // Returned: m_dPertLongitude, m_dPertLatitude (rad), m_dPertDistance (Earth radii)
    void ComputePerturbations(double Ms, double ws);

    // Geocentric position.
    // Returned: m_dRA (rad, [0, 2pi)), m_dDec (rad), m_dDistance (orbit radius,
    //           Earth radii), m_dGeoDistance (with the distance terms),
    //           m_dEclLongitude, m_dEclLatitude (rad, with the periodic terms)
    // Notes:    1) Newton's iteration until a step is below 1e-7 rad; usually
    //              two steps for the Moon's eccentricity.
    void ComputePosition();

    // From the Earth's centre to the observer.
    // Given:    phi  geographic latitude (rad, north positive)
    //           H    hour angle: local sidereal time minus geocentric RA (rad)
    // Returned: m_dRA, m_dDec topocentric (rad)
    // Notes:    1) Geocentric latitude phi' = phi - 0.0033580134808369904 sin 2phi,
    //              distance rho = 0.9983 + 0.00167 cos 2phi Earth radii.
    //           2) On the equator (|phi'| < 0.001) the declination takes the
    //              equator form.
    void ApplyParallax(double phi, double H);

    // Phase angle from the Sun's ecliptic longitude lambdaS (rad):
    // m_dPhaseAngle = Norm(lambdaS - m_dEclLongitude); 0 new Moon, pi full.
    void ComputePhase(double lambdaS);

    double m_dPertDistance;  // distance perturbation (Earth radii)
    double m_dGeoDistance;   // from the Earth's centre: orbit radius plus perturbation
    double m_dEclLongitude;  // geocentric ecliptic longitude (rad), not normalised
    double m_dEclLatitude;   // geocentric ecliptic latitude (rad)
};
