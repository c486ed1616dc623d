#pragma once
// What the program knows from the GPS receiver: the latest UTC time and
// date, the position as texts, the course over ground and the fix flag, plus
// the serial port and notify window that the GPS thread uses.
//
// The GPS thread is the only writer. The texts are written and copied under
// one lock, so a reader never sees a half-written text; the lock is held only
// for the copy of a few short texts. The fix flag and the course are single
// 32-bit values that readers take without the lock.
//
// Text formats (written by the NMEA parser):
//   time       "hh:mm:ss"            UTC; "00:00:00" until a time arrives
//   date       "dd/mm/yy"            UTC; "00/00/00" until a date arrives
//   latitude   "dd mm.mmmmN"         up to 11 characters, N or S
//   longitude  "ddd mm.mmmmE"        up to 12 characters, E or W

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/messages.h"
#include "platform/serialport.h"

constexpr int GPS_TIME_CHARS = 9;
constexpr int GPS_DATE_CHARS = 9;
constexpr int GPS_LATITUDE_CHARS = 12;
constexpr int GPS_LONGITUDE_CHARS = 13;

class CGpsReceiver {
  public:
    CGpsReceiver();
    // Closes the port if it is still open.
    virtual ~CGpsReceiver();
    CGpsReceiver(const CGpsReceiver&) = delete;
    CGpsReceiver& operator=(const CGpsReceiver&) = delete;

    void GetTimeText(wchar_t (&buffer)[GPS_TIME_CHARS]) const;
    void GetDateText(wchar_t (&buffer)[GPS_DATE_CHARS]) const;
    void GetLatitudeText(wchar_t (&buffer)[GPS_LATITUDE_CHARS]) const;
    void GetLongitudeText(wchar_t (&buffer)[GPS_LONGITUDE_CHARS]) const;
    double GetCourse() const;  // course over ground, degrees
    std::int32_t HasFix() const;

    // The writer's side, used by the NMEA parser. Each call updates its texts
    // as one change; a text longer than its field is cut to fit.
    void SetTimeDate(const wchar_t* time, const wchar_t* date);
    void SetTime(const wchar_t* time);
    void SetPosition(const wchar_t* latitude, const wchar_t* longitude);
    void SetFix(std::int32_t nFix);
    void SetCourse(float fCourse);

    // ---- the GPS thread's operations (gpsthread.cpp) ----

    // Opens the port named by g_settings.m_szPort ("COM2": "COM%d:" of the
    // number after its first three characters, 2 when there is none) at
    // g_settings.m_nBaud. False, with no port left open, when the device
    // cannot be opened, has no serial settings, or its first read fails.
    bool OpenPort();
    bool ClosePort();
    // One read of at most 82 bytes, then every complete line parsed.
    // Returns the number of bytes read (0 when none, or the read failed).
    int Poll();
    void SetNotifyWindow(WindowHandle hWindow);
    void RequestClockSync();
    // Sets the system clock's time of day (UTC) from the time text, keeping
    // its date; false when the system refused (written to standard error).
    bool SetClockFromGps();

    // ---- the NMEA parser (nmeaparser.cpp) ----
    //
    // Line splitting keeps a pending-line buffer of NMEA_PENDING_BYTES; a
    // line ends at a CR or an LF, and the end characters themselves (CR,
    // LF, or the pair CR LF, even when a read splits the pair) are skipped.
    // Only "$GPRMC" (time, fix, position, course, date) and "$GPGGA" (time)
    // are used. A checksum mismatch is counted and the sentence still used.

    // Appends received bytes and parses every complete line.
    void FeedBytes(const char* pData, std::size_t nBytes);
    // Parses one line without its line end.
    void ParseSentence(const char* line);
    // The next comma-separated field at *ppCursor (the comma becomes a NUL);
    // once the fields are used up, the last field again.
    static char* NextField(char** ppCursor);

    std::int32_t FramingErrors() const { return m_nFramingErrors.load(); }
    std::int32_t ChecksumErrors() const { return m_nChecksumErrors.load(); }

    static constexpr std::size_t NMEA_PENDING_BYTES = 300;
    static constexpr std::size_t NMEA_READ_BYTES = 82;
    static constexpr std::size_t NMEA_LINE_CHARS = 83;

    // The GPS thread's own fields (serial port and notify window).
    PortHandle m_hPort;
    SerialSettings m_portSettings;
    std::atomic<WindowHandle> m_hNotifyWindow;
    std::atomic<std::int32_t> m_bSyncClockRequest;  // 1: set the clock from the next RMC

  private:
    // The RMC sentence's texts as one change.
    void StoreRmc(const wchar_t* time, const wchar_t* date, const wchar_t* latitude,
                  const wchar_t* longitude);

    char m_szPending[NMEA_PENDING_BYTES];  // received, not yet a line; NUL-terminated
    std::atomic<std::int32_t> m_nFramingErrors;
    std::atomic<std::int32_t> m_nChecksumErrors;
    mutable std::mutex m_lock;  // guards the four texts
    std::atomic<std::int32_t> m_nFix;
    wchar_t m_szTime[GPS_TIME_CHARS];
    wchar_t m_szDate[GPS_DATE_CHARS];
    std::atomic<float> m_fCourse;
    wchar_t m_szLatitude[GPS_LATITUDE_CHARS];
    wchar_t m_szLongitude[GPS_LONGITUDE_CHARS];
};

extern CGpsReceiver g_gps;
