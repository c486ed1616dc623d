#pragma once
// The receiver's state set against gpsd's reading of the same capture, as
// the engine would read it: latitude and longitude within a metre (through
// the engine's own position reader), time to the second, date equal, and a
// fix exactly when gpsd's last report had one.

#include <gtest/gtest.h>

#include <string>

#include "base/timebase.h"
#include "gps/gpsreceiver.h"
#include "platform/widetext.h"
#include "support/nmeacaptures.h"

// The receiver's position read back by the engine's reader, in degrees;
// false when either text does not read.
inline bool ReceiverPosition(const CGpsReceiver& gps, double* pdLatitude, double* pdLongitude) {
    wchar_t lat[GPS_LATITUDE_CHARS];
    wchar_t lon[GPS_LONGITUDE_CHARS];
    gps.GetLatitudeText(lat);
    gps.GetLongitudeText(lon);
    int nDegrees = 0;
    double dMinutes = 0;
    wchar_t letter = 0;
    if (!ReadDegreesMinutes(lat, L"NS", &nDegrees, &dMinutes, &letter)) {
        return false;
    }
    *pdLatitude = (nDegrees + dMinutes / 60) * (letter == L'S' ? -1 : 1);
    if (!ReadDegreesMinutes(lon, L"EW", &nDegrees, &dMinutes, &letter)) {
        return false;
    }
    *pdLongitude = (nDegrees + dMinutes / 60) * (letter == L'W' ? -1 : 1);
    return true;
}

inline std::string ReceiverTime(const CGpsReceiver& gps) {
    wchar_t time[GPS_TIME_CHARS];
    gps.GetTimeText(time);
    return WideToUtf8(time);
}

inline std::string ReceiverDate(const CGpsReceiver& gps) {
    wchar_t date[GPS_DATE_CHARS];
    gps.GetDateText(date);
    return WideToUtf8(date);
}

// The position's distance from gpsd's last fix, metres; -1 without one.
inline double MetresFromGpsd(const CGpsReceiver& gps, const GpsdReading& gpsd) {
    double lat = 0;
    double lon = 0;
    if (!gpsd.bAnyFix || !ReceiverPosition(gps, &lat, &lon)) {
        return -1;
    }
    return DistanceMetres(lat, lon, gpsd.dLatitude, gpsd.dLongitude);
}
