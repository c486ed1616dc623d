// Any byte stream from a receiver: the line splitter and sentence parser,
// fed in reads of 1 to 82 bytes as the port delivers them, then the texts
// through the engine's use of them (position and moment of the observer).

#include <cstdint>
#include <cwchar>

#include "engine/timebase.h"
#include "fuzzsupport.h"
#include "gps/gpsreceiver.h"
#include "settings/skysettings.h"

namespace {

template <std::size_t N>
void CheckText(const wchar_t (&text)[N]) {
    FUZZ_CHECK(wmemchr(text, L'\0', N) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nBytes) {
    static CSilentSink sink;
    static CGpsReceiver receiver;
    if (nBytes == 0) {
        return 0;
    }
    // The first byte sets the size of the reads.
    const std::size_t nRead = 1 + pData[0] % CGpsReceiver::NMEA_READ_BYTES;
    const char* pStream = reinterpret_cast<const char*>(pData + 1);
    for (std::size_t nDone = 0; nDone < nBytes - 1; nDone += nRead) {
        const std::size_t nLeft = nBytes - 1 - nDone;
        receiver.FeedBytes(pStream + nDone, nLeft < nRead ? nLeft : nRead);
    }

    wchar_t time[GPS_TIME_CHARS];
    wchar_t date[GPS_DATE_CHARS];
    wchar_t latitude[GPS_LATITUDE_CHARS];
    wchar_t longitude[GPS_LONGITUDE_CHARS];
    receiver.GetTimeText(time);
    receiver.GetDateText(date);
    receiver.GetLatitudeText(latitude);
    receiver.GetLongitudeText(longitude);
    CheckText(time);
    CheckText(date);
    CheckText(latitude);
    CheckText(longitude);
    (void)receiver.GetCourse();

    int nDegrees = 0;
    double dMinutes = 0;
    wchar_t letter = 0;
    if (ReadDegreesMinutes(latitude, L"NS", &nDegrees, &dMinutes, &letter)) {
        g_settings.SetLatitude(nDegrees, dMinutes, letter);
    }
    if (ReadDegreesMinutes(longitude, L"EW", &nDegrees, &dMinutes, &letter)) {
        g_settings.SetLongitude(nDegrees, dMinutes, letter);
    }
    g_settings.SetDateTime(time, date);
    const double dSidereal = g_settings.m_dSiderealTime;
    FUZZ_CHECK(dSidereal != dSidereal || (dSidereal >= 0 && dSidereal < 6.3));
    return 0;
}
