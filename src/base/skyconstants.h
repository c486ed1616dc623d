#pragma once
// Angle constants of the whole program.
//
// Every value derives from pi TRUNCATED ON PURPOSE to 3.1415926535897, not the
// full double-precision pi. Stored settings (the Horizon azimuth in hundredths
// of a degree), the catalogue files and the results that different parts of
// the program must agree on were all computed with these exact values. Do not
// "fix" them to full precision.

namespace sky {

constexpr double PI = 3.1415926535897;                // truncated pi
constexpr double TWO_PI = 6.2831853071794;            // one full turn, radians
constexpr double RAD_PER_DEG = 0.01745329251994278;   // one degree in radians
constexpr double DEG_PER_RAD = 57.29577951308402;     // one radian in degrees
constexpr double HALF_PI = 1.57079632679485;          // a quarter turn, pi / 2
constexpr double RAD_PER_HOUR = 0.26179938779914164;  // one hour of right ascension
constexpr double INV_PI = 0.31830988618380013;        // 1 / pi
constexpr double HOURS_PER_RAD = 3.8197186342056018;  // 12 / pi

}  // namespace sky
