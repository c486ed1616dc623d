#pragma once
// Each view's transform from the sky to its map, written once: the star
// passes (skyprojection.cpp) and the renderers (views/skyviews.cpp) both
// take it from here.
//
// Map units: the Equatorial, polar and Sky maps span 128 client widths and
// heights (CMapSize); the Horizon map is the horizontal coordinates, 4096
// units a radian. A projector gives the map point unrounded, and each
// caller rounds as it always has: a pass truncates each coordinate as it
// stores it; a renderer adds its pan first and truncates the sum (every
// stored star and every drawn point depends on which, to the pixel).
//
// The maps' y: the Equatorial and Sky maps' y runs down the picture, the
// polar maps' up (toward right ascension 0), so a polar renderer subtracts
// the map's y from its pan where the others add it.

#include <cmath>
#include <cstdint>

#include "base/horizontal.h"
#include "base/skyconstants.h"
#include "projection/mapsize.h"

struct MapPoint {
    double x;
    double y;
};

// Right ascension runs from the map's right edge (0 h) to its left (24 h),
// declination from the middle (the equator) up.
struct EquatorialProjector {
    // The map units west of the right edge, and north of the equator; the
    // pass subtracts each truncated from the map's whole width and half
    // height.
    static double RaUnits(const CMapSize& map, double ra) {
        return map.m_dWidth64 * ra * sky::INV_PI;
    }
    static double DecUnits(const CMapSize& map, double dec) {
        return map.m_dHeight128 * dec * sky::INV_PI;
    }
    static MapPoint Of(const CMapSize& map, double ra, double dec) {
        return {map.m_dWidth128 - RaUnits(map, ra), map.m_dHeight64 - DecUnits(map, dec)};
    }
};

// A pole at the centre, declination in equal steps of radius out to the
// other pole at twice the map's half width; right ascension clockwise
// (north) or counterclockwise (south) from the top.
template <bool NORTH>
struct PolarProjector {
    static double Radius(const CMapSize& map, double dec) {
        return NORTH ? map.m_dWidth64 - map.m_dWidth128 * dec * sky::INV_PI
                     : map.m_dWidth128 * dec * sky::INV_PI + map.m_dWidth64;
    }
    static MapPoint Of(const CMapSize& map, double ra, double dec) {
        const double rho = Radius(map, dec);
        return {rho * std::sin(ra), rho * std::cos(ra)};
    }
};

// The zenith at the centre, altitude in equal steps of radius out to the
// horizon at the map's half width; azimuth 0 (the south) toward the bottom.
struct SkyProjector {
    static double Radius(const CMapSize& map, double altitude) {
        return map.m_dWidth64 - map.m_dWidth128 * altitude * sky::INV_PI;
    }
    // A radius of the circle inside the horizon.
    static bool AboveHorizon(const CMapSize& map, double rho) {
        return std::fabs(rho) < map.m_dWidth64;
    }
    static MapPoint Of(double rho, double azimuth) {
        return {std::sin(azimuth) * rho, std::cos(azimuth) * rho};
    }
};

// The horizontal coordinates themselves, in fixed point: the renderer turns
// them into the picture for the viewer's heading.
struct HorizonProjector {
    static constexpr double UNITS_PER_RADIAN = 4096.0;
    static constexpr double RADIANS_PER_UNIT = 1.0 / UNITS_PER_RADIAN;  // exact: a power of 2
    static MapPoint Of(const HorizontalPoint& point) {
        return {point.azimuth * UNITS_PER_RADIAN, point.altitude * UNITS_PER_RADIAN};
    }
    static HorizontalPoint PointOf(std::int32_t x, std::int32_t y) {
        return {y * RADIANS_PER_UNIT, x * RADIANS_PER_UNIT};
    }
};
