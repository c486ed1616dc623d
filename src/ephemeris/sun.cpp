#include "ephemeris/sun.h"

#include <cmath>

#include "engine/skyconstants.h"
#include "ephemeris/orbitmath.h"

CSun::CSun()
    : CPlanet(OrbitalElements{0, 0, 282.9404, 1.0, 0.016709, 356.047},
              OrbitalElements{0, 0, 4.70935e-05, 0, -1.151e-09, 0.9856002585}),
      m_dX(0),
      m_dY(0),
      m_dEclLongitude(0) {}

void CSun::ComputePosition() {
    const double e = m_current.e;
    const double M = m_current.M;
    const double w = m_current.w;
    const double eps = m_dObliquity;
    const double E = KeplerStart(M, e);
    m_dEccentricAnomaly = E;
    const double xv = std::cos(E) - e;
    const double yv = std::sqrt(1 - e * e) * std::sin(E);
    const double v = std::atan2(yv, xv);
    m_dTrueAnomaly = v;
    const double r = std::sqrt(xv * xv + yv * yv);
    m_dDistance = r;
    m_dEclLongitude = v + w;
    m_dX = r * std::cos(m_dEclLongitude);
    m_dY = r * std::sin(m_dEclLongitude);
    const double ye = m_dY * std::cos(eps);
    const double ze = m_dY * std::sin(eps);
    double ra = std::atan2(ye, m_dX);
    if (ra < 0) {
        ra += sky::TWO_PI;
    }
    m_dRA = ra;
    m_dDec = std::atan2(ze, std::sqrt(m_dX * m_dX + ye * ye));
}
