#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"

namespace {

// Copies up to n characters of a field into a scratch buffer of blanks; a
// shorter field leaves the rest blank.
void CopyField(char* scratch, std::size_t n, const char* field) {
    for (std::size_t i = 0; i < n && field[i] != '\0'; ++i) {
        scratch[i] = field[i];
    }
}

void Widen(wchar_t* out, const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    }
    out[n] = L'\0';
}

// Position of the first line end (CR or LF) in text, or -1.
long LineEnd(const char* text) {
    const char* p = std::strpbrk(text, "\r\n");
    return p == nullptr ? -1 : p - text;
}

}  // namespace

char* CGpsReceiver::NextField(char** ppCursor) {
    char* field = *ppCursor;
    char* comma = std::strchr(field, ',');
    if (comma != nullptr) {
        *comma = '\0';
        *ppCursor = comma + 1;
    }
    return field;
}

void CGpsReceiver::FeedBytes(const char* pData, std::size_t nBytes) {
    // The bytes as a text: up to the first NUL, if any.
    const std::size_t nText = strnlen(pData, nBytes);
    std::size_t nDone = 0;
    while (nDone < nText) {
        std::size_t nPending = std::strlen(m_szPending);
        const std::size_t nRoom = NMEA_PENDING_BYTES - 1 - nPending;
        const std::size_t nTake = nText - nDone < nRoom ? nText - nDone : nRoom;
        std::memcpy(m_szPending + nPending, pData + nDone, nTake);
        nPending += nTake;
        m_szPending[nPending] = '\0';
        nDone += nTake;
        long end = LineEnd(m_szPending);
        if (end < 0) {
            if (nPending >= NMEA_PENDING_BYTES - 1) {
                m_szPending[0] = '\0';  // no line end in the whole buffer: discard it
            }
            continue;
        }
        // Cut every complete line; skip the line end characters actually there.
        std::size_t nStart = 0;
        while (end >= 0) {
            char* line = m_szPending + nStart;
            const char first = line[end];
            line[end] = '\0';
            std::size_t nNext = nStart + static_cast<std::size_t>(end) + 1;
            if (first == '\r' && m_szPending[nNext] == '\n') {
                ++nNext;
            }
            ParseSentence(line);
            nStart = nNext;
            end = LineEnd(m_szPending + nStart);
        }
        std::memmove(m_szPending, m_szPending + nStart, std::strlen(m_szPending + nStart) + 1);
    }
}

void CGpsReceiver::ParseSentence(const char* line) {
    // A line without "*", or with it 84 or more characters in, is ignored.
    const char* star = std::strchr(line, '*');
    if (star == nullptr || star - line >= 84) {
        return;
    }
    char copy[NMEA_LINE_CHARS + 1];
    std::size_t n = 0;
    while (n < NMEA_LINE_CHARS && line[n] != '\0') {
        copy[n] = line[n];
        ++n;
    }
    copy[n] = '\0';
    char* dollar = std::strchr(copy, '$');
    char* asterisk = std::strchr(copy, '*');
    if (dollar == nullptr || asterisk == nullptr) {
        m_nFramingErrors.fetch_add(1);
        return;
    }
    // Checksum: the XOR of everything between "$" and "*" against "*%x".
    unsigned sum = 0;
    for (const char* p = dollar + 1; p < asterisk; ++p) {
        sum ^= static_cast<unsigned char>(*p);
    }
    long given = -1;
    if (std::strchr("0123456789abcdefABCDEF", asterisk[1]) != nullptr && asterisk[1] != '\0') {
        given = std::strtol(asterisk + 1, nullptr, 16);
    }
    if (given != static_cast<long>(sum)) {
        m_nChecksumErrors.fetch_add(1);  // counted; the sentence is used all the same
    }

    char time[6];
    char date[6];
    char degrees[3];
    char minutes[7];
    char ns[1];
    char ew[1];
    std::memset(time, ' ', sizeof(time));
    std::memset(date, ' ', sizeof(date));
    std::memset(degrees, ' ', sizeof(degrees));
    std::memset(minutes, ' ', sizeof(minutes));
    ns[0] = ' ';
    ew[0] = ' ';

    char* cursor = copy;
    const char* id = NextField(&cursor);
    wchar_t timeText[GPS_TIME_CHARS];
    auto buildTime = [&] {
        const char t[8] = {time[0], time[1], ':', time[2], time[3], ':', time[4], time[5]};
        Widen(timeText, t, 8);
    };
    if (std::strcmp(id, "$GPGGA") == 0) {
        CopyField(time, 6, NextField(&cursor));
        buildTime();
        SetTime(timeText);
        return;
    }
    if (std::strcmp(id, "$GPRMC") != 0) {
        return;
    }
    const WindowHandle hWindow = m_hNotifyWindow.load();
    if (hWindow != nullptr) {
        PostWindowMessage(hWindow, WM_GPS_RMC);
    }
    CopyField(time, 6, NextField(&cursor));
    const char* status = NextField(&cursor);
    const std::int32_t nFix = status[0] == 'A' ? 1 : 0;
    // Latitude: 2 characters of degrees and 7 of minutes, then N or S.
    const char* latitude = NextField(&cursor);
    CopyField(degrees, 2, latitude);
    if (std::strlen(latitude) > 2) {
        CopyField(minutes, 7, latitude + 2);
    }
    CopyField(ns, 1, NextField(&cursor));
    const char lat[11] = {degrees[0], degrees[1], ' ',        minutes[0], minutes[1], minutes[2],
                          minutes[3], minutes[4], minutes[5], minutes[6], ns[0]};
    // Longitude: 3 and 7 characters, then E or W; the same scratch buffers.
    const char* longitude = NextField(&cursor);
    CopyField(degrees, 3, longitude);
    if (std::strlen(longitude) > 3) {
        CopyField(minutes, 7, longitude + 3);
    }
    CopyField(ew, 1, NextField(&cursor));
    const char lon[12] = {degrees[0], degrees[1], degrees[2], ' ',        minutes[0], minutes[1],
                          minutes[2], minutes[3], minutes[4], minutes[5], minutes[6], ew[0]};
    (void)NextField(&cursor);  // speed over ground
    const char* course = NextField(&cursor);
    char* end = nullptr;
    const float fCourse = std::strtof(course, &end);
    CopyField(date, 6, NextField(&cursor));
    const char d[8] = {date[0], date[1], '/', date[2], date[3], '/', date[4], date[5]};

    buildTime();
    wchar_t dateText[GPS_DATE_CHARS];
    wchar_t latText[GPS_LATITUDE_CHARS];
    wchar_t lonText[GPS_LONGITUDE_CHARS];
    Widen(dateText, d, 8);
    Widen(latText, lat, 11);
    Widen(lonText, lon, 12);
    StoreRmc(timeText, dateText, latText, lonText);
    SetFix(nFix);
    if (end != course) {
        SetCourse(fCourse);  // a course that cannot be read keeps its value
    }
    if (m_bSyncClockRequest.exchange(0) != 0) {
        SetClockFromGps();
    }
}
