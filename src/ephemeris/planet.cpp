/*
 * Turns mean orbital elements into a planet's right ascension, declination and distance. For one
 * moment the calls go in order: UpdateElements fills m_current and m_dObliquity,
 * ComputePerturbations sets the corrections in longitude and latitude, and ComputePosition reads
 * all of these and writes the results. Everything passes through members, so ComputePosition
 * called alone works with whatever elements and corrections the last calls left.
 */
#include "ephemeris/planet.h"

#include <cmath>

#include "base/skyconstants.h"
#include "ephemeris/orbitmath.h"

namespace {

constexpr double DEG = sky::RAD_PER_DEG;

double Degrees(double x) {
    return x * DEG;
}

}  // namespace

CPlanet::CPlanet(const PlanetElements& elements)
    : CPlanet(elements.id, elements.atEpoch, elements.perDay) {}

// The protected constructor sets m_nId to 0, and a delegating constructor can have no other
// initialiser, so the id is assigned in the body.
CPlanet::CPlanet(std::int32_t nId, const OrbitalElements& atEpoch, const OrbitalElements& perDay)
    : CPlanet(atEpoch, perDay) {
    m_nId = nId;
}

CPlanet::CPlanet(const OrbitalElements& atEpoch, const OrbitalElements& perDay)
    : m_bShow(1),
      m_bShowSymbol(0),
      m_bShowName(0),
      m_bShowCross(1),
      m_dRA(0),
      m_dDec(0),
      m_dPhaseAngle(0),
      m_dDistance(0),
      m_current{},
      m_atEpoch(atEpoch),
      m_perDay(perDay),
      m_dTrueAnomaly(0),
      m_dEccentricAnomaly(0),
      m_nId(0),
      m_dPertLongitude(0),
      m_dPertLatitude(0),
      m_dObliquity(0) {}

void CPlanet::UpdateElements(double d) {
    m_dObliquity = ObliquityOfDate(d);
    m_current.N = NormalizeAngle((m_atEpoch.N + m_perDay.N * d) * DEG);
    m_current.i = NormalizeAngle((m_atEpoch.i + m_perDay.i * d) * DEG);
    m_current.w = NormalizeAngle((m_atEpoch.w + m_perDay.w * d) * DEG);
    // Dropping whole turns does not disturb ComputePerturbations, which uses the mean anomalies
    // only in whole-number multiples.
    m_current.M = NormalizeAngle((m_atEpoch.M + m_perDay.M * d) * DEG);
    m_current.a = m_atEpoch.a + m_perDay.a * d;
    m_current.e = m_atEpoch.e + m_perDay.e * d;
}

void CPlanet::ComputePerturbations(double Mj, double Ms, double Mu) {
    double lon = 0;
    double lat = 0;
    // The amplitudes are in degrees and are converted once, after the switch.
    switch (m_nId) {
        case PID_JUPITER:
            lon = -0.332 * std::sin(2 * Mj - 5 * Ms - Degrees(67.6)) -
                  0.056 * std::sin(2 * Mj - 2 * Ms + Degrees(21)) +
                  0.042 * std::sin(3 * Mj - 5 * Ms + Degrees(21)) - 0.036 * std::sin(Mj - 2 * Ms) +
                  0.022 * std::cos(Mj - Ms) + 0.023 * std::sin(2 * Mj - 3 * Ms + Degrees(52)) -
                  0.016 * std::sin(Mj - 5 * Ms - Degrees(69));
            break;
        case PID_SATURN:
            lon = 0.812 * std::sin(2 * Mj - 5 * Ms - Degrees(67.6)) -
                  0.229 * std::cos(2 * Mj - 4 * Ms - Degrees(2)) +
                  0.119 * std::sin(Mj - 2 * Ms - Degrees(3)) +
                  0.046 * std::sin(2 * Mj - 6 * Ms - Degrees(69)) +
                  0.014 * std::sin(Mj - 3 * Ms + Degrees(32));
            lat = -0.020 * std::cos(2 * Mj - 4 * Ms - Degrees(2)) +
                  0.018 * std::sin(2 * Mj - 6 * Ms - Degrees(49));
            break;
        case PID_URANUS:
            lon = 0.040 * std::sin(Ms - 2 * Mu + Degrees(6)) +
                  0.035 * std::sin(Ms - 3 * Mu + Degrees(33)) -
                  0.015 * std::sin(Mj - Mu + Degrees(20));
            break;
        // The other planets still get both corrections written, as zero.
        default:
            break;
    }
    m_dPertLongitude = lon * DEG;
    m_dPertLatitude = lat * DEG;
}

void CPlanet::ComputePosition(double xs, double ys, double d, double Y) {
    const OrbitalElements& el = m_current;
    const double E = KeplerStart(el.M, el.e);
    m_dEccentricAnomaly = E;
    const OrbitPoint p = OrbitPlane(el.a, el.e, E);
    const double v = std::atan2(p.yv, p.xv);
    m_dTrueAnomaly = v;
    const double r = std::sqrt(p.xv * p.xv + p.yv * p.yv);
    const Vector3 h = OrbitToEcliptic(el.N, el.i, el.w, v, r);
    const double lambda = std::atan2(h.y, h.x);
    const double beta = std::atan2(h.z, std::sqrt(h.x * h.x + h.y * h.y));
    // For a decimal year that agrees with d the two day counts nearly cancel; a difference of one
    // day shifts the longitude by 3.8e-5 degrees.
    const double precession = ((Y - 2000.0) * 365.2422 - d) * 3.82394e-5 * DEG;
    const double lambda1 = lambda + m_dPertLongitude + precession;
    const double beta1 = beta + m_dPertLatitude;
    // The corrections apply to angles, so the vector is rebuilt from r and the corrected angles.
    // Adding the Sun's x and y moves the origin from the Sun to the Earth; z needs no term because
    // the Sun's is 0.
    const double xg = r * std::cos(beta1) * std::cos(lambda1) + xs;
    const double yg = r * std::cos(beta1) * std::sin(lambda1) + ys;
    const double zg = r * std::sin(beta1);
    m_dDistance = std::sqrt(xg * xg + yg * yg + zg * zg);
    const Equatorial q = EclipticToEquatorial(xg, yg, zg, m_dObliquity);
    m_dRA = q.ra;
    m_dDec = q.dec;
}
