#pragma once
// Integer helpers of the sky views' transforms, and angles as degrees and
// minutes for every text that shows one.

#include <cmath>
#include <cstdint>

#include "base/skyconstants.h"

// A double to a signed 32-bit integer, toward zero. Values beyond the range
// (far off any map) saturate and NaN gives 0, so no input is undefined.
inline std::int32_t TruncToInt32(double v) {
    if (v != v) {
        return 0;
    }
    if (!(v > -2147483648.0)) {
        return INT32_MIN;
    }
    if (!(v < 2147483647.0)) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(v);
}

// An angle as whole degrees and minutes of arc, both of its magnitude and
// truncated toward zero (never rounded), and its sign. The minutes are never
// negative, not even a negative zero, so no text writes "-0.000".
// Given:    angle   radians
// Returned: degrees (>= 0), minutes (0 <= minutes < 60 for a finite angle),
//           bNegative (angle < 0)
struct DegreesMinutes {
    int degrees = 0;
    double minutes = 0;
    bool bNegative = false;
};
inline DegreesMinutes SplitDegreesMinutes(double angle) {
    const double degrees = angle * sky::DEG_PER_RAD;
    const std::int32_t whole = TruncToInt32(degrees);
    const double fraction = degrees - whole;
    return DegreesMinutes{whole < 0 ? (whole == INT32_MIN ? INT32_MAX : -whole) : whole,
                          std::fabs(fraction) * 60.0, angle < 0};
}

// a - b, held to the 32-bit range (a point that far off is off every map).
inline std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    const std::int64_t r = std::int64_t{a} - std::int64_t{b};
    return r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(r);
}

// An arithmetic right shift by the zoom level, from a wide intermediate.
inline int ShiftDown(std::int64_t v, int nZoom) {
    const std::int64_t r = v >> nZoom;
    return r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : static_cast<int>(r);
}
