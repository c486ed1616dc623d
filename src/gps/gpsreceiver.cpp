#include "gps/gpsreceiver.h"

#include "platform/widetext.h"

CGpsReceiver::CGpsReceiver()
    : m_hPort(INVALID_PORT),
      m_portSettings{},
      m_hNotifyWindow(nullptr),
      m_bSyncClockRequest(0),
      m_nFix(0),
      m_szTime{},
      m_szDate{},
      m_fCourse(0.0F),
      m_szLatitude{},
      m_szLongitude{} {
    m_szPending[0] = '\0';
    m_nFramingErrors = 0;
    m_nChecksumErrors = 0;
    CopyWide(m_szTime, GPS_TIME_CHARS, L"00:00:00");
    CopyWide(m_szDate, GPS_DATE_CHARS, L"00/00/00");
}

CGpsReceiver::~CGpsReceiver() {
    ::ClosePort(m_hPort);
    m_hPort = INVALID_PORT;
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

void CGpsReceiver::SetTime(const wchar_t* time) {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(m_szTime, GPS_TIME_CHARS, time);
}

void CGpsReceiver::StoreRmc(const wchar_t* time, const wchar_t* date, const wchar_t* latitude,
                            const wchar_t* longitude) {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(m_szTime, GPS_TIME_CHARS, time);
    CopyWide(m_szDate, GPS_DATE_CHARS, date);
    CopyWide(m_szLatitude, GPS_LATITUDE_CHARS, latitude);
    CopyWide(m_szLongitude, GPS_LONGITUDE_CHARS, longitude);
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
