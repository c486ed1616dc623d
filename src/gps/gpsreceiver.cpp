#include "gps/gpsreceiver.h"

#include <cstdio>
#include <cwchar>

#include "gps/gpsdclient.h"
#include "gps/gpsmessages.h"
#include "platform/clock.h"
#include "platform/widetext.h"

namespace {

int SecondOfDay(const NmeaTime& time) {
    return (time.hour * 60 + time.minute) * 60 + time.second;
}

// "aa:bb:cc" or "aa/bb/cc" of three numbers from 0 to 99.
void ThreePairs(int a, int b, int c, wchar_t separator, wchar_t (&text)[9]) {
    const int values[3] = {a, b, c};
    for (std::size_t i = 0; i < 3; ++i) {
        text[i * 3] = static_cast<wchar_t>(L'0' + values[i] / 10 % 10);
        text[i * 3 + 1] = static_cast<wchar_t>(L'0' + values[i] % 10);
        if (i < 2) {
            text[i * 3 + 2] = separator;
        }
    }
    text[8] = L'\0';
}

}  // namespace

CGpsReceiver::CGpsReceiver()
    : m_hPort(INVALID_PORT),
      m_portSettings{},
      m_hNotifyWindow(nullptr),
      m_bSyncClockRequest(0),
      m_pGpsd(nullptr),
      m_nFramingErrors(0),
      m_nChecksumErrors(0),
      m_bSeenRmc(false),
      m_nFix(0),
      m_szTime{},
      m_szDate{},
      m_fCourse(0.0F),
      m_szLatitude{},
      m_szLongitude{} {
    CopyWide(m_szTime, GPS_TIME_CHARS, L"00:00:00");
    CopyWide(m_szDate, GPS_DATE_CHARS, L"00/00/00");
}

CGpsReceiver::~CGpsReceiver() {
    ClosePort();
    delete m_pGpsd;
}

void CGpsReceiver::GetTimeText(wchar_t (&buffer)[GPS_TIME_CHARS]) const {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(buffer, GPS_TIME_CHARS, m_szTime);
}

void CGpsReceiver::GetDateText(wchar_t (&buffer)[GPS_DATE_CHARS]) const {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(buffer, GPS_DATE_CHARS, m_szDate);
}

void CGpsReceiver::GetLatitudeText(wchar_t (&buffer)[GPS_LATITUDE_CHARS]) const {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(buffer, GPS_LATITUDE_CHARS, m_szLatitude);
}

void CGpsReceiver::GetLongitudeText(wchar_t (&buffer)[GPS_LONGITUDE_CHARS]) const {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(buffer, GPS_LONGITUDE_CHARS, m_szLongitude);
}

double CGpsReceiver::GetCourse() const {
    return m_fCourse.load(std::memory_order_relaxed);
}

std::int32_t CGpsReceiver::HasFix() const {
    return m_nFix.load(std::memory_order_acquire);
}

void CGpsReceiver::SetTimeDate(const wchar_t* time, const wchar_t* date) {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(m_szTime, GPS_TIME_CHARS, time);
    CopyWide(m_szDate, GPS_DATE_CHARS, date);
}

void CGpsReceiver::StoreTexts(const wchar_t* time, const wchar_t* date, const wchar_t* latitude,
                              const wchar_t* longitude) {
    if (time == nullptr && date == nullptr && latitude == nullptr && longitude == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (time != nullptr) {
        CopyWide(m_szTime, GPS_TIME_CHARS, time);
    }
    if (date != nullptr) {
        CopyWide(m_szDate, GPS_DATE_CHARS, date);
    }
    if (latitude != nullptr) {
        CopyWide(m_szLatitude, GPS_LATITUDE_CHARS, latitude);
    }
    if (longitude != nullptr) {
        CopyWide(m_szLongitude, GPS_LONGITUDE_CHARS, longitude);
    }
}

void CGpsReceiver::GetFailureText(wchar_t* pText, std::size_t nCapacity) const {
    m_szFailure.Copy(pText, nCapacity);
}

void CGpsReceiver::Apply(const GpsReport& report) {
    const bool bFix = report.bFixKnown && report.bFix;
    // Position and course only with a fix.
    wchar_t latitude[GPS_LATITUDE_CHARS];
    wchar_t longitude[GPS_LONGITUDE_CHARS];
    const bool bPosition =
        bFix && report.position &&
        FormatNmeaAngle(report.position->latitude, 2, latitude, GPS_LATITUDE_CHARS) &&
        FormatNmeaAngle(report.position->longitude, 3, longitude, GPS_LONGITUDE_CHARS);
    // Time and date with a fix, or from a time-and-date sentence.
    bool bTime = false;
    bool bDate = false;
    if ((bFix || report.bTimeSource) && report.time) {
        if (report.date) {
            bTime = true;
            bDate = true;
            m_heldDate = report.date;
        } else {
            // A time alone that goes back on a held date belongs to the next day.
            bTime =
                !m_heldDate || !m_heldTime || SecondOfDay(*report.time) >= SecondOfDay(*m_heldTime);
        }
        if (bTime) {
            m_heldTime = report.time;
        }
    }
    wchar_t time[GPS_TIME_CHARS];
    wchar_t date[GPS_DATE_CHARS];
    static_assert(GPS_TIME_CHARS == 9 && GPS_DATE_CHARS == 9, "hh:mm:ss and dd/mm/yy");
    if (bTime) {
        ThreePairs(report.time->hour, report.time->minute, report.time->second, L':', time);
    }
    if (bDate) {
        ThreePairs(report.date->day, report.date->month, report.date->year % 100, L'/', date);
    }
    StoreTexts(bTime ? time : nullptr, bDate ? date : nullptr, bPosition ? latitude : nullptr,
               bPosition ? longitude : nullptr);
    if (bFix && report.course) {
        SetCourse(static_cast<float>(*report.course));
    }
    if (report.bFixKnown) {
        SetFix(bFix ? 1 : 0);  // after the texts, so a new fix comes with its position
    }
    if (bDate && report.date->year >= GPS_RELEASE_YEAR && m_bSyncClockRequest.exchange(0) != 0) {
        const bool bSet = SetClockFromGps(*report.date, *report.time);
        PostWindowMessage(m_hNotifyWindow.load(), bSet ? WM_GPS_CLOCK_SET : WM_GPS_CLOCK_REFUSED);
    }
}

void CGpsReceiver::ForgetSource() {
    m_framer.Reset();
    m_heldTime.reset();
    m_heldDate.reset();
    m_bSeenRmc = false;
}

void CGpsReceiver::PostActivity() {
    PostWindowMessage(m_hNotifyWindow.load(), WM_GPS_RMC);  // nothing without a window
}

void CGpsReceiver::SetPosition(const wchar_t* latitude, const wchar_t* longitude) {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(m_szLatitude, GPS_LATITUDE_CHARS, latitude);
    CopyWide(m_szLongitude, GPS_LONGITUDE_CHARS, longitude);
}

void CGpsReceiver::SetFix(std::int32_t nFix) {
    m_nFix.store(nFix, std::memory_order_release);
}

void CGpsReceiver::SetCourse(float fCourse) {
    m_fCourse.store(fCourse, std::memory_order_relaxed);
}

bool CGpsReceiver::ClosePort() {
    ::ClosePort(m_hPort);
    m_hPort = INVALID_PORT;
    if (m_pGpsd != nullptr) {
        m_pGpsd->Close();
    }
    return true;
}

void CGpsReceiver::SetNotifyWindow(WindowHandle hWindow) {
    m_hNotifyWindow.store(hWindow);
}

void CGpsReceiver::RequestClockSync() {
    m_bSyncClockRequest.store(1);
}

bool CGpsReceiver::SetClockFromGps(const NmeaDate& date, const NmeaTime& time) {
    UtcDateTime utc;
    utc.year = date.year;
    utc.month = date.month;
    utc.day = date.day;
    utc.hour = time.hour;
    utc.minute = time.minute;
    utc.second = time.second > 59 ? 59 : time.second;
    utc.millisecond = 0;
    if (!PlatformClock().Set(utc)) {
        std::fprintf(stderr,
                     "stellaro: the system clock could not be set from the GPS "
                     "(setting the time needs the right to do so)\n");
        return false;
    }
    return true;
}
