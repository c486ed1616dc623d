/*
 * Keeps the latest time, date, position, course and fix of a GPS source for other threads to read,
 * and tells a notify window of changes. Apply takes in each report: it makes the texts, stores
 * them under m_lock, then publishes the fix and, when asked, sets the system clock. WatchSilence
 * notices a source that has stopped sending, and ForgetSource clears what was remembered of the
 * last one. These three work on the held time and date and on the flags without the lock, so they
 * belong on one thread.
 */
#include "gps/gpsreceiver.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "base/timebase.h"
#include "gps/gpsdclient.h"
#include "gps/gpsmessages.h"
#include "platform/clock.h"
#include "platform/widetext.h"

namespace {

// 12:34:56 gives 45296. A leap second, 23:59:60, gives 86400 and so still orders after 23:59:59.
int SecondOfDay(const NmeaTime& time) {
    return (time.hour * 60 + time.minute) * 60 + time.second;
}

// "aa:bb:cc" or "aa/bb/cc" of three numbers from 0 to 99.
void ThreePairs(int a, int b, int c, wchar_t separator, wchar_t (&text)[9]) {
    // 7, 30 and 5 with a colon give "07:30:05": the digits go to 0, 1, 3, 4, 6 and 7, the
    // separators to 2 and 5, and the terminator fills the ninth place.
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

// A date as one number that orders dates: yyyymmdd.
int DateKey(const NmeaDate& date) {
    // 9 March 2026 gives 20260309; the year weighs most, so comparing the numbers compares the
    // dates.
    return (date.year * 100 + date.month) * 100 + date.day;
}

}  // namespace

// Tells whether a GPS date can be now: a real day, no earlier than the release and no later than
// the same day GPS_CLOCK_YEARS_AHEAD years on, both ends included. The last date is only compared
// as a number, so it need not be a day the calendar has.
bool IsClockMoment(const NmeaDate& date, const NmeaTime& time) {
    const NmeaDate last{GPS_RELEASE_DATE.day, GPS_RELEASE_DATE.month,
                        GPS_RELEASE_DATE.year + GPS_CLOCK_YEARS_AHEAD};
    return IsCalendarDay(date.day, date.month, date.year) && time.hour >= 0 && time.hour <= 23 &&
           time.minute >= 0 && time.minute <= 59 && time.second >= 0 && time.second <= 60 &&
           DateKey(date) >= DateKey(GPS_RELEASE_DATE) && DateKey(date) <= DateKey(last);
}

CGpsReceiver::CGpsReceiver()
    : m_hPort(INVALID_PORT),
      m_portSettings{},
      m_hNotifyWindow(nullptr),
      m_bSyncClockRequest(0),
      m_pGpsd(nullptr),
      m_nFramingErrors(0),
      m_nChecksumErrors(0),
      m_bSeenRmc(false),
      m_bSimulating(false),
      m_bSilent(false),
      m_nDataSeen(0),
      m_nDataAtWatch(0),
      m_nStatus(GPS_STATUS_RECEIVING),
      m_nFix(0),
      m_szTime{},
      m_szDate{},
      m_fCourse(0.0F),
      m_szLatitude{},
      m_szLongitude{} {
    // Readers get a text of the usual shape even before the first report arrives.
    CopyWide(m_szTime, GPS_TIME_CHARS, L"00:00:00");
    CopyWide(m_szDate, GPS_DATE_CHARS, L"00/00/00");
}

CGpsReceiver::~CGpsReceiver() {
    // Closes the gpsd connection as well, so it has to come before the client is deleted.
    ClosePort();
    delete m_pGpsd;
}

// Copied out under the lock, as the three below are, so a caller cannot see a text half written.
// Texts fetched by separate calls may come from different reports; Reading takes them together.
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

GpsReading CGpsReceiver::Reading() const {
    GpsReading reading{};
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(reading.time, GPS_TIME_CHARS, m_szTime);
    CopyWide(reading.date, GPS_DATE_CHARS, m_szDate);
    CopyWide(reading.latitude, GPS_LATITUDE_CHARS, m_szLatitude);
    CopyWide(reading.longitude, GPS_LONGITUDE_CHARS, m_szLongitude);
    reading.place = m_place;
    // Read while the lock is held: Apply stores the texts before it sets the fix, so a fix just
    // gained cannot be paired here with the texts from before it.
    reading.bFix = HasFix() != 0;
    return reading;
}

double CGpsReceiver::GetCourse() const {
    return m_fCourse.load(std::memory_order_relaxed);
}

std::int32_t CGpsReceiver::HasFix() const {
    // Pairs with the release in SetFix: a thread that sees the new fix also sees what was written
    // before it.
    return m_nFix.load(std::memory_order_acquire);
}

void CGpsReceiver::SetTimeDate(const wchar_t* time, const wchar_t* date) {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(m_szTime, GPS_TIME_CHARS, time);
    CopyWide(m_szDate, GPS_DATE_CHARS, date);
}

void CGpsReceiver::StoreTexts(const wchar_t* time, const wchar_t* date, const wchar_t* latitude,
                              const wchar_t* longitude, std::optional<GpsPlace> place) {
    // A null text means "leave the stored one as it is", so with four nulls there is nothing to
    // lock for.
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
    // The numbers change only together with both texts, so they describe the same place. An empty
    // place is stored too and clears the old one, rather than leaving it beside new texts.
    if (latitude != nullptr && longitude != nullptr) {
        m_place = place;
    }
}

void CGpsReceiver::GetFailureText(wchar_t* pText, std::size_t nCapacity) const {
    m_szFailure.Copy(pText, nCapacity);
}

void CGpsReceiver::GetClockRefusalText(wchar_t* pText, std::size_t nCapacity) const {
    m_szClockRefusal.Copy(pText, nCapacity);
}

void CGpsReceiver::GetStatusText(wchar_t* pText, std::size_t nCapacity) const {
    m_szStatus.Copy(pText, nCapacity);
}

// Silence outranks simulating. A simulator that falls silent shows as silent, and as simulating
// again once data returns, since m_bSimulating is kept meanwhile. The window hears only of a
// change.
void CGpsReceiver::UpdateStatus() {
    const GpsStatus status = m_bSilent       ? GPS_STATUS_SILENT
                             : m_bSimulating ? GPS_STATUS_SIMULATING
                                             : GPS_STATUS_RECEIVING;
    if (status == Status()) {
        return;
    }
    const std::wstring text = status == GPS_STATUS_SILENT
                                  ? L"No data from the GPS receiver on " + m_sourceName + L"."
                              : status == GPS_STATUS_SIMULATING
                                  ? L"The GPS receiver on " + m_sourceName + L" is simulating."
                                  : std::wstring();
    m_szStatus.Set(text.c_str());  // before the number, so the text is there when it is read
    m_nStatus.store(status);
    PostWindowMessage(m_hNotifyWindow.load(), GPS_STATUS);
}

void CGpsReceiver::WatchSilence(std::chrono::steady_clock::time_point now) {
    // Data is noticed by its count having moved since the last pass, so the silence is timed from
    // the pass that saw it and not from the moment of arrival.
    if (!m_lastData || m_nDataSeen != m_nDataAtWatch) {
        m_lastData = now;  // the source's first pass, or data since the last one
        m_nDataAtWatch = m_nDataSeen;
        // Only the status comes back here; the fix stays cleared until a report brings one.
        if (m_bSilent) {
            m_bSilent = false;
            UpdateStatus();
        }
        return;
    }
    // m_bSilent keeps this to once for each silence. The fix is cleared before the status is
    // posted, so a window that answers the message finds no fix.
    if (!m_bSilent && now - *m_lastData >= std::chrono::milliseconds(GPS_SILENCE_LIMIT_MS)) {
        m_bSilent = true;
        SetFix(0);  // a receiver that says nothing has no fix to offer
        UpdateStatus();
    }
}

void CGpsReceiver::RefuseClock(const NmeaDate& date, const NmeaTime& time) {
    wchar_t text[160];
    std::swprintf(text, 160,
                  L"The GPS gives the date %02d/%02d/%04d %02d:%02d:%02d, which cannot be now: "
                  L"the system clock was not set.",
                  date.day, date.month, date.year, time.hour, time.minute, time.second);
    // Set before the message goes out, so the window finds the reason when it asks for it.
    m_szClockRefusal.Set(text);
    PostWindowMessage(m_hNotifyWindow.load(), GPS_CLOCK_REFUSED);
}

void CGpsReceiver::Apply(const GpsReport& report) {
    const bool bFix = report.bFixKnown && report.bFix;
    // Position and course only with a fix.
    wchar_t latitude[GPS_LATITUDE_CHARS];
    wchar_t longitude[GPS_LONGITUDE_CHARS];
    // The texts are filled only when there is a fix with a position, and both must succeed: a
    // latitude is not stored without its longitude. They hold nothing usable unless bPosition is
    // true.
    const bool bPosition =
        bFix && report.position &&
        FormatNmeaAngle(report.position->latitude, 2, latitude, GPS_LATITUDE_CHARS) &&
        FormatNmeaAngle(report.position->longitude, 3, longitude, GPS_LONGITUDE_CHARS);
    // The place as numbers, as the texts read: the engine takes it without
    // reading the texts back.
    std::optional<GpsPlace> place;
    if (bPosition) {
        const std::optional<double> dLatitude =
            NmeaAngleRadians(report.position->latitude, 2, L"NS");
        const std::optional<double> dLongitude =
            NmeaAngleRadians(report.position->longitude, 3, L"EW");
        if (dLatitude && dLongitude) {
            place = GpsPlace{*dLatitude, *dLongitude};
        }
    }
    // Time and date with a fix, or from a time-and-date sentence with its date.
    bool bTime = false;
    bool bDate = false;
    // A time with its date is taken even if it goes back. A time alone is checked against the held
    // one: after 23:59:58 on a held date, 00:00:01 is second 1 against 86398, and is left out so
    // that it does not show beside yesterday's date.
    if ((bFix || (report.bTimeSource && report.date)) && report.time) {
        if (report.date) {
            bTime = true;
            bDate = true;
            m_heldDate = report.date;
        } else {
            // A time alone that goes back on a held date belongs to the next day.
            bTime =
                !m_heldDate || !m_heldTime || SecondOfDay(*report.time) >= SecondOfDay(*m_heldTime);
        }
        // A time left out is not held either, so the ones after it, such as 00:00:02, are refused
        // as well until a report brings the new date.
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
    // Only the last two digits of the year are shown: 2026 becomes "26".
    if (bDate) {
        ThreePairs(report.date->day, report.date->month, report.date->year % 100, L'/', date);
    }
    // What this report lacks goes in as null and leaves the earlier text standing.
    StoreTexts(bTime ? time : nullptr, bDate ? date : nullptr, bPosition ? latitude : nullptr,
               bPosition ? longitude : nullptr, place);
    if (bFix && report.course) {
        SetCourse(static_cast<float>(*report.course));
    }
    // A report that does not speak of the fix changes neither it nor the simulating state.
    if (report.bFixKnown) {
        SetFix(bFix ? 1 : 0);  // after the texts, so a new fix comes with its position
        // A simulator's word holds until a real fix says otherwise.
        const bool bSimulating = report.bSimulated || (m_bSimulating && !bFix);
        if (bSimulating != m_bSimulating) {
            m_bSimulating = bSimulating;
            UpdateStatus();
        }
    }
    // bDate is tested first, so a report with no date leaves the request waiting for one that has
    // it. The exchange takes the request once, and a refusal uses it up too: another try needs
    // another RequestClockSync.
    if (bDate && m_bSyncClockRequest.exchange(0) != 0) {
        // bDate is set only when the report has both a time and a date, so both can be read here.
        if (!IsClockMoment(*report.date, *report.time)) {
            RefuseClock(*report.date, *report.time);
        } else if (SetClockFromGps(*report.date, *report.time)) {
            PostWindowMessage(m_hNotifyWindow.load(), GPS_CLOCK_SET);
        } else {
            m_szClockRefusal.Set(L"");  // the system's refusal: the plain message says it
            PostWindowMessage(m_hNotifyWindow.load(), GPS_CLOCK_REFUSED);
        }
    }
}

// Without this, the first times of a new source would be judged against the old one's held time
// and date. The stored texts, the course and the fix are left as they are.
void CGpsReceiver::ForgetSource() {
    m_framer.Reset();
    m_heldTime.reset();
    m_heldDate.reset();
    m_bSeenRmc = false;
    m_bSimulating = false;
    m_bSilent = false;
    m_lastData.reset();
    // Comes after the flags are cleared, so the status returns to receiving, and the window is
    // told if it was anything else.
    UpdateStatus();
}

void CGpsReceiver::PostActivity() {
    PostWindowMessage(m_hNotifyWindow.load(), GPS_RMC);  // nothing without a window
}

void CGpsReceiver::SetPosition(const wchar_t* latitude, const wchar_t* longitude) {
    std::lock_guard<std::mutex> guard(m_lock);
    CopyWide(m_szLatitude, GPS_LATITUDE_CHARS, latitude);
    CopyWide(m_szLongitude, GPS_LONGITUDE_CHARS, longitude);
    // Worked out from the stored copies and under the same lock, so Reading gets texts and numbers
    // that agree. PlaceOfTexts takes no lock itself.
    m_place = PlaceOfTexts(m_szLatitude, m_szLongitude);
}

std::optional<GpsPlace> PlaceOfTexts(const wchar_t* latitude, const wchar_t* longitude) {
    int nLatDegrees = 0;
    int nLonDegrees = 0;
    double dLatMinutes = 0;
    double dLonMinutes = 0;
    wchar_t latLetter = 0;
    wchar_t lonLetter = 0;
    // Both texts must read as angles with their own letters; if one does not, there is no place at
    // all rather than half of one.
    if (!ReadDegreesMinutes(latitude, L"NS", &nLatDegrees, &dLatMinutes, &latLetter) ||
        !ReadDegreesMinutes(longitude, L"EW", &nLonDegrees, &dLonMinutes, &lonLetter)) {
        return std::nullopt;
    }
    return GpsPlace{AngleFromDegreesMinutes(nLatDegrees, dLatMinutes, latLetter, L'S'),
                    AngleFromDegreesMinutes(nLonDegrees, dLonMinutes, lonLetter, L'W')};
}

void CGpsReceiver::SetFix(std::int32_t nFix) {
    m_nFix.store(nFix, std::memory_order_release);
}

void CGpsReceiver::SetCourse(float fCourse) {
    m_fCourse.store(fCourse, std::memory_order_relaxed);
}

// Closes whichever source is in use, the port or gpsd. The handle is reset so that it is not used
// once closed, and the gpsd client itself is kept until the destructor.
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
    // Only leaves a mark; the clock is set later, by Apply, from the next report with a usable
    // time and date.
    m_bSyncClockRequest.store(1);
}

// Does not check the date itself: Apply passes it through IsClockMoment first. On false, Apply
// tells the window that the clock was refused.
bool CGpsReceiver::SetClockFromGps(const NmeaDate& date, const NmeaTime& time) {
    UtcDateTime utc;
    utc.year = date.year;
    utc.month = date.month;
    utc.day = date.day;
    utc.hour = time.hour;
    utc.minute = time.minute;
    // A leap second is set as the second before it: 23:59:60 becomes 23:59:59.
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
