#pragma once
// The computations every body shares: angle normalisation, the Kepler start
// value and its Newton refinement, the position in the orbit plane, and the
// rotations from the orbit to the ecliptic and from the ecliptic to the
// equator. All angles in radians, all arithmetic in double precision, with
// the program's truncated pi (base/skyconstants.h).

// An angle reduced to [0, 2pi).
// Given:    x      angle (rad)
// Returned: fmod(x, 2pi), plus 2pi when x < 0 (fmod keeps the sign of x)
// Notes:    1) With the truncated 2pi = 6.2831853071794; a negative x whose
//              remainder is exactly 0 gives 2pi itself (a remainder of -0
//              plus 2pi), as the method prescribes.
double NormalizeAngle(double x);

// First approximation of the eccentric anomaly.
// Given:    M (rad) mean anomaly, e eccentricity
// Returned: E = M + e sin M (1 + e cos M)  (rad)
double KeplerStart(double M, double e);

// The eccentric anomaly by Newton's iteration on Kepler's equation
// E - e sin E = M, from KeplerStart, until a step changes E by less than
// 1e-7 rad. At least one step is made.
// Given:    M (rad), e
// Returned: E (rad); *pnSteps (optional) the number of Newton steps made
// Notes:    1) At most 50 steps: no input that the program can meet gets near
//              that, and no input can make the loop endless.
double SolveKepler(double M, double e, int* pnSteps);

struct OrbitPoint {
    double xv;  // along the line to perihelion (units of a)
    double yv;  // perpendicular to it, in the orbit plane
};

// Position in the orbit plane.
// Given:    a semi-major axis, e eccentricity, E (rad) eccentric anomaly
// Returned: xv = a (cos E - e), yv = a sqrt(1 - e^2) sin E
OrbitPoint OrbitPlane(double a, double e, double E);

struct Vector3 {
    double x;
    double y;
    double z;
};

// From the orbit to rectangular ecliptic coordinates.
// Given:    N node, i inclination, w argument of perihelion, v true anomaly
//           (all rad), r radius
// Returned: x, y, z in the units of r, ecliptic and equinox of the elements
Vector3 OrbitToEcliptic(double N, double i, double w, double v, double r);

struct Equatorial {
    double ra;   // right ascension (rad), [0, 2pi)
    double dec;  // declination (rad)
};

// Obliquity of the ecliptic of the day.
// Given:    d   day number: days since 2000 January 0.0 UT
// Returned: (23.4393 - 3.563e-7 d) degrees, in radians, brought into [0, 2pi)
double ObliquityOfDate(double d);

// From rectangular ecliptic to equatorial coordinates.
// Given:    x, y, z ecliptic, eps obliquity of the ecliptic (rad)
// Returned: ra = NormalizeAngle(atan2(ye, xe)), dec = atan2(ze, sqrt(xe^2 + ye^2))
Equatorial EclipticToEquatorial(double x, double y, double z, double eps);
