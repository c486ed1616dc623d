/*
 * Computes the Moon's place in stages that hand results on through the object's fields.
 * ComputePerturbations reads the current mean elements and leaves corrections, which
 * ComputePosition adds to the Kepler orbit before turning it into right ascension and declination.
 * ApplyParallax then shifts those two in place, while ComputePhase needs only the ecliptic
 * longitude that ComputePosition left.
 */
#include "ephemeris/moon.h"

#include <cmath>

#include "base/skyconstants.h"
#include "ephemeris/orbitmath.h"

namespace {

constexpr double DEG = sky::RAD_PER_DEG;

}  // namespace

CMoon::CMoon()
    : CPlanet(MOON_ELEMENTS.atEpoch, MOON_ELEMENTS.perDay),
      m_dPertDistance(0),
      m_dGeoDistance(0),
      m_dEclLongitude(0),
      m_dEclLatitude(0) {}

void CMoon::ComputePerturbations(double Ms, double ws) {
    const double N = m_current.N;
    const double w = m_current.w;
    const double M = m_current.M;
    const double Ls = NormalizeAngle(Ms + ws);
    const double Lm = NormalizeAngle(N + w + M);
    const double D = NormalizeAngle(Lm - Ls);
    const double F = NormalizeAngle(Lm - N);
    const double Mm = M;
    // Both angle sums are in degrees until the conversion below: the first term alone moves the
    // longitude by up to 1.274 degrees. The distance terms are in Earth radii already.
    const double lon = -1.274 * std::sin(Mm - 2 * D) + 0.658 * std::sin(2 * D) -
                       0.186 * std::sin(Ms) - 0.059 * std::sin(2 * Mm - 2 * D) -
                       0.057 * std::sin(Mm - 2 * D + Ms) + 0.053 * std::sin(Mm + 2 * D) +
                       0.046 * std::sin(2 * D - Ms) + 0.041 * std::sin(Mm - Ms) -
                       0.035 * std::sin(D) - 0.031 * std::sin(Mm + Ms) -
                       0.015 * std::sin(2 * F - 2 * D) + 0.011 * std::sin(Mm - 4 * D);
    const double lat = -0.173 * std::sin(F - 2 * D) - 0.055 * std::sin(Mm - F - 2 * D) -
                       0.046 * std::sin(Mm + F - 2 * D) + 0.033 * std::sin(F + 2 * D) +
                       0.017 * std::sin(2 * Mm + F);
    m_dPertLongitude = lon * DEG;
    m_dPertLatitude = lat * DEG;
    m_dPertDistance = -0.58 * std::cos(Mm - 2 * D) - 0.46 * std::cos(2 * D);
}

void CMoon::ComputePosition() {
    const OrbitalElements& el = m_current;
    const double eps = m_dObliquity;
    const double E = SolveKepler(el.M, el.e, nullptr);
    m_dEccentricAnomaly = E;
    const OrbitPoint p = OrbitPlane(el.a, el.e, E);
    m_dTrueAnomaly = NormalizeAngle(std::atan2(p.yv, p.xv));
    const double r = std::sqrt(p.xv * p.xv + p.yv * p.yv);
    // Stays the bare orbit radius; the correction goes into m_dGeoDistance, the one ApplyParallax
    // divides by.
    m_dDistance = r;
    const Vector3 q = OrbitToEcliptic(el.N, el.i, el.w, m_dTrueAnomaly, r);
    m_dEclLongitude = std::atan2(q.y, q.x) + m_dPertLongitude;
    m_dEclLatitude = std::atan2(q.z, std::sqrt(q.x * q.x + q.y * q.y)) + m_dPertLatitude;
    m_dGeoDistance = r + m_dPertDistance;
    const double lambda = m_dEclLongitude;
    const double beta = m_dEclLatitude;
    // Unit length is enough here, since right ascension and declination do not depend on distance.
    const double xe = std::cos(beta) * std::cos(lambda);
    const double ye =
        std::cos(eps) * std::cos(beta) * std::sin(lambda) - std::sin(eps) * std::sin(beta);
    const double ze =
        std::sin(eps) * std::cos(beta) * std::sin(lambda) + std::cos(eps) * std::sin(beta);
    m_dRA = NormalizeAngle(std::atan2(ye, xe));
    m_dDec = std::atan2(ze, std::sqrt(xe * xe + ye * ye));
}

// Overwrites its own input, so a second call without a new ComputePosition would apply the shift
// twice.
void CMoon::ApplyParallax(double phi, double H) {
    const double delta = m_dDec;
    const double alpha = m_dRA;
    // At 60.2666 Earth radii this is about 0.0166 rad, or 0.95 degrees.
    const double parallax = std::asin(1 / m_dGeoDistance);
    const double phi1 = phi - 0.0033580134808369904 * std::sin(2 * phi);
    const double rho = 0.9983 + 0.00167 * std::cos(2 * phi);
    m_dRA = NormalizeAngle(alpha - parallax * rho * std::cos(phi1) * std::sin(H) / std::cos(delta));
    // As phi1 nears 0 so does sin(g), and the general form would end in 0 divided by 0.
    if (std::fabs(phi1) < 0.001) {
        m_dDec = delta - parallax * rho * std::sin(-delta) * std::cos(H);
    } else {
        const double g = std::atan2(std::tan(phi1), std::cos(H));
        m_dDec = delta - parallax * rho * std::sin(phi1) * std::sin(g - delta) / std::sin(g);
    }
}

// Sun minus Moon, so the angle falls as the Moon draws ahead: longitudes 1 and 2 give -1,
// normalised to about 5.283.
void CMoon::ComputePhase(double lambdaS) {
    m_dPhaseAngle = NormalizeAngle(lambdaS - m_dEclLongitude);
}
