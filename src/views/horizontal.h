#pragma once
// Altitude and azimuth of a point of the sky for the observer of g_settings.

#include <cmath>

#include "settings/skysettings.h"

// Given:    ra, dec (rad); phi = m_dLatitude, theta = m_dSiderealTime of g_settings
// Returned: *pAltitude (rad); *pAzimuth (rad, from the south, positive toward
//           the west, -pi..pi)
// Method:   H = theta - ra (not reduced); h = asin(cos H cos d cos phi + sin d sin phi);
//           A = atan2(sin H, sin phi cos H - cos phi tan d)
inline void HorizontalOf(double ra, double dec, double* pAltitude, double* pAzimuth) {
    const double phi = g_settings.m_dLatitude;
    const double H = g_settings.m_dSiderealTime - ra;
    const double cosH = std::cos(H);
    *pAltitude = std::asin(cosH * std::cos(dec) * std::cos(phi) + std::sin(dec) * std::sin(phi));
    *pAzimuth = std::atan2(std::sin(H), std::sin(phi) * cosH - std::cos(phi) * std::tan(dec));
}
