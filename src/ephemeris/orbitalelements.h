#pragma once
// The mean orbital elements of the Sun (the Earth's orbit seen from the
// Earth), the Moon and the seven planets: each element's value at day number
// 0 (1999 Dec 31, 0h UT) and its rate per day. Angles in degrees; the
// semi-major axis in AU, in Earth radii for the Moon.

#include <cstdint>

struct OrbitalElements {
    double N;  // longitude of the ascending node
    double i;  // inclination to the ecliptic
    double w;  // argument of perihelion (of perigee for the Moon)
    double a;  // semi-major axis: AU (Earth radii for the Moon)
    double e;  // eccentricity
    double M;  // mean anomaly
};

enum PlanetId : std::int32_t {
    PID_MERCURY = 0,
    PID_VENUS = 1,
    PID_MARS = 3,
    PID_JUPITER = 4,
    PID_SATURN = 5,
    PID_URANUS = 6,
    PID_NEPTUNE = 7,
};

struct PlanetElements {
    std::int32_t id;  // PlanetId; 0 for the Sun and the Moon
    OrbitalElements atEpoch;
    OrbitalElements perDay;
};

constexpr int PLANET_COUNT = 7;

// Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune.
inline constexpr PlanetElements PLANET_ELEMENTS[PLANET_COUNT] = {
    {PID_MERCURY,
     {48.3313, 7.0047, 29.1241, 0.387098, 0.205635, 168.6562},
     {3.24587e-05, 5e-08, 1.01444e-05, 0, 5.59e-10, 4.0923344368}},
    {PID_VENUS,
     {76.6799, 3.3946, 54.891, 0.72333, 0.006773, 48.0052},
     {2.4659e-05, 2.75e-08, 1.38374e-05, 0, -1.302e-09, 1.6021302244}},
    {PID_MARS,
     {49.5574, 1.8497, 286.5016, 1.523688, 0.0933405, 18.6021},
     {2.11081e-05, -1.78e-08, 2.92961e-05, 0, 2.516e-09, 0.5240207766}},
    {PID_JUPITER,
     {100.4542, 1.303, 273.8777, 5.20256, 0.048498, 19.895},
     {2.76854e-05, -1.557e-07, 1.64505e-05, 0, 4.469e-09, 0.0830853001}},
    {PID_SATURN,
     {113.6634, 2.4886, 339.3939, 9.55475, 0.055546, 316.967},
     {2.3898e-05, -1.081e-07, 2.97661e-05, 0, -9.499e-09, 0.0334442282}},
    {PID_URANUS,
     {74.0005, 0.7733, 96.6612, 19.18171, 0.047318, 142.5905},
     {1.3978e-05, 1.9e-08, 3.0565e-05, -1.55e-08, 7.45e-09, 0.011725806}},
    {PID_NEPTUNE,
     {131.7806, 1.77, 272.8461, 30.05826, 0.008606, 260.2471},
     {3.0173e-05, -2.55e-07, -6.027e-06, 3.313e-08, 2.15e-09, 0.005995147}},
};

inline constexpr PlanetElements SUN_ELEMENTS = {
    0, {0, 0, 282.9404, 1.0, 0.016709, 356.047}, {0, 0, 4.70935e-05, 0, -1.151e-09, 0.9856002585}};

inline constexpr PlanetElements MOON_ELEMENTS = {
    0,
    {125.1228, 5.1454, 318.0634, 60.2666, 0.0549, 115.3654},
    {-0.0529538083, 0, 0.1643573223, 0, 0, 13.0649929509}};
