#include "ephemeris/orbitmath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/skyconstants.h"

namespace {

TEST(NormalizeAngle, Table) {
    const struct {
        const char* name;
        double x;
        double expected;
    } rows[] = {
        {"zero", 0.0, 0.0},
        {"inside", 1.5, 1.5},
        {"one turn and a bit", sky::TWO_PI + 0.25, 0.25},
        {"negative", -0.5, sky::TWO_PI - 0.5},
        {"many turns back", -3 * sky::TWO_PI - 1.0, sky::TWO_PI - 1.0},
        {"exactly one turn", sky::TWO_PI, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double r = NormalizeAngle(row.x);
        ASSERT_TRUE(std::isfinite(r));
        EXPECT_NEAR(r, row.expected, 1e-12);
    }
}

TEST(Kepler, StartValueAndNewtonSteps) {
    EXPECT_DOUBLE_EQ(KeplerStart(0.0, 0.3), 0.0);
    EXPECT_DOUBLE_EQ(KeplerStart(1.0, 0.1), 1.0 + 0.1 * std::sin(1.0) * (1 + 0.1 * std::cos(1.0)));
    int nSteps = 0;
    // M = 0: the start is 0 and the first step changes nothing.
    EXPECT_EQ(SolveKepler(0.0, 0.0549, &nSteps), 0.0);
    EXPECT_EQ(nSteps, 1);
    // The Moon's eccentricity: two steps as a rule, never more than three,
    // and the result solves Kepler's equation.
    int nTwo = 0;
    for (int k = 1; k < 360; ++k) {
        const double M = k * sky::RAD_PER_DEG;
        const double E = SolveKepler(M, 0.0549, &nSteps);
        EXPECT_NEAR(E - 0.0549 * std::sin(E), M, 1e-12) << k;
        EXPECT_LE(nSteps, 3) << k;
        nTwo += nSteps == 2 ? 1 : 0;
    }
    EXPECT_GT(nTwo, 300);
}

TEST(OrbitGeometry, PlaneEclipticEquator) {
    const OrbitPoint p = OrbitPlane(2.0, 0.5, sky::PI / 2);
    EXPECT_NEAR(p.xv, 2.0 * (0 - 0.5), 1e-12);
    EXPECT_NEAR(p.yv, 2.0 * std::sqrt(0.75), 1e-12);
    // An orbit in the ecliptic (i = 0, N = 0) puts the body at longitude v + w.
    const Vector3 q = OrbitToEcliptic(0.0, 0.0, 0.3, 0.4, 1.5);
    EXPECT_NEAR(q.x, 1.5 * std::cos(0.7), 1e-12);
    EXPECT_NEAR(q.y, 1.5 * std::sin(0.7), 1e-12);
    EXPECT_NEAR(q.z, 0.0, 1e-12);
    // At the top of an inclined orbit the latitude is the inclination.
    const Vector3 top = OrbitToEcliptic(0.0, 0.2, sky::PI / 2, 0.0, 1.0);
    EXPECT_NEAR(std::asin(top.z), 0.2, 1e-12);
    // The ecliptic pole is at declination 90 - eps; RA comes out in [0, 2pi).
    const double eps = 23.4393 * sky::RAD_PER_DEG;
    const Equatorial pole = EclipticToEquatorial(0.0, 0.0, 1.0, eps);
    EXPECT_NEAR(pole.dec, sky::PI / 2 - eps, 1e-12);
    const Equatorial west = EclipticToEquatorial(1.0, -0.1, 0.0, 0.0);
    EXPECT_NEAR(west.ra, sky::TWO_PI + std::atan2(-0.1, 1.0), 1e-12);
}

}  // namespace
