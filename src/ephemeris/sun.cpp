/*
 * Finds the Sun's geocentric place from the elements and obliquity left by UpdateElements, and
 * keeps x, y and the longitude for the other bodies' stages.
 */
#include "ephemeris/sun.h"

#include <cmath>

#include "base/skyconstants.h"
#include "ephemeris/orbitmath.h"

CSun::CSun()
    : CPlanet(SUN_ELEMENTS.atEpoch, SUN_ELEMENTS.perDay), m_dX(0), m_dY(0), m_dEclLongitude(0) {}

void CSun::ComputePosition() {
    const double e = m_current.e;
    const double M = m_current.M;
    const double w = m_current.w;
    const double eps = m_dObliquity;
    const double E = KeplerStart(M, e);
    m_dEccentricAnomaly = E;
    const OrbitPoint p = OrbitPlane(1.0, e, E);  // the Earth's orbit: a = 1 AU
    const double v = std::atan2(p.yv, p.xv);
    m_dTrueAnomaly = v;
    const double r = std::sqrt(p.xv * p.xv + p.yv * p.yv);
    m_dDistance = r;
    // With no node or inclination, adding w gives the longitude directly; sine and cosine accept a
    // sum beyond a full turn.
    m_dEclLongitude = v + w;
    m_dX = r * std::cos(m_dEclLongitude);
    m_dY = r * std::sin(m_dEclLongitude);
    const Equatorial q = EclipticToEquatorial(m_dX, m_dY, 0.0, eps);  // in the ecliptic
    m_dRA = q.ra;
    m_dDec = q.dec;
}
