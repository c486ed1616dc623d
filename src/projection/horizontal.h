#pragma once
// Altitude and azimuth of a point of the sky for the observer of g_settings.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "settings/skysettings.h"

// The two formulas from the trigonometry of the observer's latitude phi, the
// hour angle H and the declination d, one expression each, so that every
// user of them gets the same bits:
//   sin h = cos H cos d cos phi + sin d sin phi
//   A     = atan2(sin H, sin phi cos H - cos phi tan d)
inline double SinAltitudeOf(double cosH, double cosDec, double sinDec, double cosPhi,
                            double sinPhi) {
    return cosH * cosDec * cosPhi + sinDec * sinPhi;
}

inline double AzimuthOf(double sinH, double cosH, double tanDec, double sinPhi, double cosPhi) {
    return std::atan2(sinH, sinPhi * cosH - cosPhi * tanDec);
}

// The bits of an angle that no caller gives: a NaN of its own. A memo entry
// starts with them and with NaN results, which is what that NaN would give.
constexpr std::uint64_t NO_ANGLE_BITS = 0x7FF8DEC0DEC0DEC0ULL;

// A declination's sine, cosine and tangent, named by the declination's bits.
struct DeclinationTrig {
    std::uint64_t bits;
    double sinDec;
    double cosDec;
    double tanDec;

    static DeclinationTrig Of(double dec) {
        return {std::bit_cast<std::uint64_t>(dec), std::sin(dec), std::cos(dec), std::tan(dec)};
    }
    static DeclinationTrig None() {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {NO_ANGLE_BITS, nan, nan, nan};
    }
    // Made good for dec: computed again unless it already holds for it.
    // True when it was computed again.
    bool Hold(double dec) {
        if (bits == std::bit_cast<std::uint64_t>(dec)) {
            return false;
        }
        *this = Of(dec);
        return true;
    }
};

// Given:    ra, dec (rad); phi = m_dLatitude, theta = m_dSiderealTime of g_settings
// Returned: *pAltitude (rad); *pAzimuth (rad, from the south, positive toward
//           the west, -pi..pi)
// Method:   H = theta - ra (not reduced); h = asin(sin h) and A of the formulas above
inline void HorizontalOf(double ra, double dec, double* pAltitude, double* pAzimuth) {
    const double phi = g_settings.m_dLatitude;
    const double H = g_settings.m_dSiderealTime - ra;
    const double cosH = std::cos(H);
    *pAltitude =
        std::asin(SinAltitudeOf(cosH, std::cos(dec), std::sin(dec), std::cos(phi), std::sin(phi)));
    *pAzimuth = AzimuthOf(std::sin(H), cosH, std::tan(dec), std::sin(phi), std::cos(phi));
}

// HorizontalOf for the many points of a drawing: the latitude's sine and
// cosine are kept while the latitude stays the same, and the declinations'
// trigonometry in a small table (32 KiB). One per user-interface object; not
// shared between threads.
class CHorizontalConverter {
  public:
    CHorizontalConverter() {
        for (DeclinationTrig& d : m_decTable) {
            d = DeclinationTrig::None();
        }
    }

    // Exactly HorizontalOf.
    void Convert(double ra, double dec, double* pAltitude, double* pAzimuth) const {
        (void)ConvertAbove(ra, dec, -std::numeric_limits<double>::infinity(), pAltitude, pAzimuth,
                           true);
    }
    // HorizontalOf for a point whose altitude's sine exceeds dMinSin; false,
    // with nothing computed past that test, for any other point (or NaN).
    bool ConvertAbove(double ra, double dec, double dMinSin, double* pAltitude,
                      double* pAzimuth) const {
        return ConvertAbove(ra, dec, dMinSin, pAltitude, pAzimuth, false);
    }

  private:
    bool ConvertAbove(double ra, double dec, double dMinSin, double* pAltitude, double* pAzimuth,
                      bool bAlways) const {
        const double phi = g_settings.m_dLatitude;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(phi);
        if (bits != m_phiBits) {
            m_phiBits = bits;
            m_sinPhi = std::sin(phi);
            m_cosPhi = std::cos(phi);
        }
        const DeclinationTrig& d = TrigOf(dec);
        const double H = g_settings.m_dSiderealTime - ra;
        const double cosH = std::cos(H);
        const double sinAlt = SinAltitudeOf(cosH, d.cosDec, d.sinDec, m_cosPhi, m_sinPhi);
        if (!bAlways && !(sinAlt > dMinSin)) {
            return false;
        }
        *pAltitude = std::asin(sinAlt);
        *pAzimuth = AzimuthOf(std::sin(H), cosH, d.tanDec, m_sinPhi, m_cosPhi);
        return true;
    }

    // A declination's trigonometry, kept by its bits in a small table: a
    // drawing converts the same figure and grid points again and again.
    static constexpr std::size_t DEC_TABLE_SIZE = 1024;
    const DeclinationTrig& TrigOf(double dec) const {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(dec);
        DeclinationTrig& d = m_decTable[(bits ^ (bits >> 21) ^ (bits >> 42)) % DEC_TABLE_SIZE];
        d.Hold(dec);
        return d;
    }

    mutable std::uint64_t m_phiBits = NO_ANGLE_BITS;
    mutable double m_sinPhi = std::numeric_limits<double>::quiet_NaN();
    mutable double m_cosPhi = std::numeric_limits<double>::quiet_NaN();
    mutable DeclinationTrig m_decTable[DEC_TABLE_SIZE] = {};
};
