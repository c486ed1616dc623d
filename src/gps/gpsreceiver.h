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
    void SetPosition(const wchar_t* latitude, const wchar_t* longitude);
    void SetFix(std::int32_t nFix);
    void SetCourse(float fCourse);

    // The GPS thread's own fields (serial port and notify window).
    PortHandle m_hPort;
    std::atomic<WindowHandle> m_hNotifyWindow;
    std::atomic<std::int32_t> m_bSyncClockRequest;  // 1: set the clock from the next RMC

  private:
    mutable std::mutex m_lock;  // guards the four texts
    std::atomic<std::int32_t> m_nFix;
    wchar_t m_szTime[GPS_TIME_CHARS];
    wchar_t m_szDate[GPS_DATE_CHARS];
    std::atomic<float> m_fCourse;
    wchar_t m_szLatitude[GPS_LATITUDE_CHARS];
    wchar_t m_szLongitude[GPS_LONGITUDE_CHARS];
};

extern CGpsReceiver g_gps;
