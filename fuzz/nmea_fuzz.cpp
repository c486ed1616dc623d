// Any byte stream from a receiver: the line splitter and sentence parser,
// fed in reads of 1 to 82 bytes as the port delivers them, then the texts
// through the engine's use of them (position and moment of the observer).

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "base/timebase.h"
#include "fuzzsupport.h"
#include "gps/gpsreceiver.h"
#include "settings/skysettings.h"

namespace {

template <std::size_t N>
void CheckText(const wchar_t (&text)[N]) {
    FUZZ_CHECK(wmemchr(text, L'\0', N) != nullptr);
}

// A position text is empty or a place on the Earth with its own letters.
void CheckPosition(const wchar_t* text, const wchar_t* szHemispheres, int nMaxDegrees) {
    if (text[0] == L'\0') {
        return;
    }
    int nDegrees = 0;
    double dMinutes = 0;
    wchar_t letter = 0;
    FUZZ_CHECK(ReadDegreesMinutes(text, szHemispheres, &nDegrees, &dMinutes, &letter));
    FUZZ_CHECK(nDegrees >= 0 && dMinutes >= 0 && dMinutes < 60);
    FUZZ_CHECK(nDegrees + dMinutes / 60 <= nMaxDegrees);
}

// "aa?bb?cc" of two-digit numbers, each no more than its maximum.
void CheckPairs(const wchar_t* text, wchar_t separator, int nMax1, int nMax2, int nMax3) {
    FUZZ_CHECK(std::wcslen(text) == 8 && text[2] == separator && text[5] == separator);
    const int nMax[3] = {nMax1, nMax2, nMax3};
    for (int i = 0; i < 3; ++i) {
        const wchar_t a = text[i * 3];
        const wchar_t b = text[i * 3 + 1];
        FUZZ_CHECK(a >= L'0' && a <= L'9' && b >= L'0' && b <= L'9');
        FUZZ_CHECK((a - L'0') * 10 + (b - L'0') <= nMax[i]);
    }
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
    // Whatever the bytes, only well-formed values are offered.
    CheckPosition(latitude, L"NS", 90);
    CheckPosition(longitude, L"EW", 180);
    CheckPairs(time, L':', 23, 59, 60);
    CheckPairs(date, L'/', 31, 12, 99);
    const double dCourse = receiver.GetCourse();
    FUZZ_CHECK(dCourse >= 0 && dCourse <= 360);

    static CSkySettings settings;
    int nDegrees = 0;
    double dMinutes = 0;
    wchar_t letter = 0;
    if (ReadDegreesMinutes(latitude, L"NS", &nDegrees, &dMinutes, &letter)) {
        settings.SetLatitude(nDegrees, dMinutes, letter);
    }
    if (ReadDegreesMinutes(longitude, L"EW", &nDegrees, &dMinutes, &letter)) {
        settings.SetLongitude(nDegrees, dMinutes, letter);
    }
    settings.SetDateTime(time, date);
    const double dSidereal = settings.m_dSiderealTime;
    FUZZ_CHECK(dSidereal != dSidereal || (dSidereal >= 0 && dSidereal < 6.3));
    return 0;
}
