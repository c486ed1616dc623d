/*
 * Stateless orbit arithmetic in radians: SolveKepler turns a mean anomaly into an eccentric one,
 * OrbitPlane places the body in its orbit's plane, and OrbitToEcliptic and EclipticToEquatorial
 * turn the axes.
 */
#include "ephemeris/orbitmath.h"

#include <cmath>

#include "base/skyconstants.h"

double NormalizeAngle(double x) {
    double r = std::fmod(x, sky::TWO_PI);
    // fmod keeps the sign of x, so a negative angle needs a turn added: -1 becomes about 5.283.
    if (x < 0) {
        r = r + sky::TWO_PI;
    }
    return r;
}

double KeplerStart(double M, double e) {
    // For M = 1 and e = 0.0549 this starts Newton's iteration at about 1.0476.
    return M + e * std::sin(M) * (1 + e * std::cos(M));
}

double SolveKepler(double M, double e, int* pnSteps) {
    constexpr double TOLERANCE = 1e-7;  // rad
    constexpr int MAX_STEPS = 50;
    double E = KeplerStart(M, e);
    int nSteps = 0;
    for (;;) {
        const double next = E - (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
        ++nSteps;
        const double change = std::fabs(next - E);
        E = next;
        // At the step cap the last estimate is returned as it stands; pnSteps tells how many steps
        // ran.
        if (!(change >= TOLERANCE) || nSteps >= MAX_STEPS) {
            break;  // converged (a NaN change ends the loop too)
        }
    }
    if (pnSteps != nullptr) {
        *pnSteps = nSteps;
    }
    return E;
}

OrbitPoint OrbitPlane(double a, double e, double E) {
    return OrbitPoint{a * (std::cos(E) - e), a * std::sqrt(1 - e * e) * std::sin(E)};
}

Vector3 OrbitToEcliptic(double N, double i, double w, double v, double r) {
    // Angle from the ascending node; with i = 0 the longitude is simply N + v + w.
    const double u = v + w;
    const double cosN = std::cos(N);
    const double sinN = std::sin(N);
    const double cosU = std::cos(u);
    const double sinU = std::sin(u);
    const double cosI = std::cos(i);
    return Vector3{r * (cosN * cosU - sinN * sinU * cosI), r * (sinN * cosU + cosN * sinU * cosI),
                   r * sinU * std::sin(i)};
}

double ObliquityOfDate(double d) {
    return NormalizeAngle((23.4393 - 3.563e-7 * d) * sky::RAD_PER_DEG);
}

// Turns about the x axis, so x is unchanged: (0, 1, 0) gets declination eps.
Equatorial EclipticToEquatorial(double x, double y, double z, double eps) {
    const double xe = x;
    const double ye = y * std::cos(eps) - z * std::sin(eps);
    const double ze = y * std::sin(eps) + z * std::cos(eps);
    return Equatorial{NormalizeAngle(std::atan2(ye, xe)),
                      std::atan2(ze, std::sqrt(xe * xe + ye * ye))};
}
