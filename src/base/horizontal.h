#pragma once
// Altitude and azimuth of a point of the sky for an observer: the one
// routine of the program, in the stages that its fast paths take one by one.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// Where and when the sky is seen from: the latitude and the local sidereal
// time, both in radians.
struct Observer {
    double latitude;      // north positive
    double siderealTime;  // [0, 2pi) as the settings keep it
};

// An observer's trigonometry, taken once for the many points of a pass or a
// drawing, and the bits of the numbers it was taken from.
struct ObserverFrame {
    double sinPhi;
    double cosPhi;
    double theta;
    std::uint64_t phiBits;
    std::uint64_t thetaBits;

    static ObserverFrame Of(const Observer& observer) {
        const double phi = observer.latitude;
        return {std::sin(phi), std::cos(phi), observer.siderealTime,
                std::bit_cast<std::uint64_t>(phi),
                std::bit_cast<std::uint64_t>(observer.siderealTime)};
    }
};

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

// The stages, from the trigonometry of the observer's latitude phi, the hour
// angle H = theta - ra (not reduced) and the declination d, one expression
// each, so that every user of them gets the same bits:
//   sin h = cos H cos d cos phi + sin d sin phi
//   h     = asin(sin h)
//   A     = atan2(sin H, sin phi cos H - cos phi tan d)
inline double HourAngleOf(const ObserverFrame& frame, double ra) {
    return frame.theta - ra;
}

inline double SinAltitudeOf(const ObserverFrame& frame, const DeclinationTrig& dec, double cosH) {
    return cosH * dec.cosDec * frame.cosPhi + dec.sinDec * frame.sinPhi;
}

inline double AltitudeOfSine(double sinAltitude) {
    return std::asin(sinAltitude);
}

inline double AzimuthOf(const ObserverFrame& frame, const DeclinationTrig& dec, double H,
                        double cosH) {
    return std::atan2(std::sin(H), frame.sinPhi * cosH - frame.cosPhi * dec.tanDec);
}

struct HorizontalPoint {
    double altitude;  // rad
    double azimuth;   // rad, from the south, positive toward the west, -pi..pi
};

// Given:    the observer's frame; ra, dec (rad)
// Returned: altitude and azimuth by the stages above
inline HorizontalPoint HorizontalOf(const ObserverFrame& frame, double ra, double dec) {
    const DeclinationTrig d = DeclinationTrig::Of(dec);
    const double H = HourAngleOf(frame, ra);
    const double cosH = std::cos(H);
    return {AltitudeOfSine(SinAltitudeOf(frame, d, cosH)), AzimuthOf(frame, d, H, cosH)};
}

inline HorizontalPoint HorizontalOf(const Observer& observer, double ra, double dec) {
    return HorizontalOf(ObserverFrame::Of(observer), ra, dec);
}

// HorizontalOf for a point whose altitude's sine exceeds dMinSin; none, with
// nothing computed past that test, for any other point (or NaN).
inline std::optional<HorizontalPoint> HorizontalAbove(const ObserverFrame& frame, double ra,
                                                      double dec, double dMinSin) {
    const DeclinationTrig d = DeclinationTrig::Of(dec);
    const double H = HourAngleOf(frame, ra);
    const double cosH = std::cos(H);
    const double sinAlt = SinAltitudeOf(frame, d, cosH);
    if (!(sinAlt > dMinSin)) {
        return std::nullopt;
    }
    return HorizontalPoint{AltitudeOfSine(sinAlt), AzimuthOf(frame, d, H, cosH)};
}
