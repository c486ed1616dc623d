/*
 * Holds the observer's place and the date and time, with the day number, decimal year, universal
 * time and sidereal time derived from them. The setters change these inside m_momentLock.Write,
 * and Moment copies them out inside one Read, so a caller gets values that belong together. New
 * times end in StoreTimeBase, which finishes with ComputeSiderealTime; a new longitude needs the
 * latter too. The Store and Compute routines take no lock themselves and count on a caller that
 * holds it.
 */
#include "settings/skysettings.h"

#include <cwchar>

#include "base/timebase.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/widetext.h"

const wchar_t* const DEFAULT_NORTH_STAR_FILE = L"Reduced50North.ctd";
const wchar_t* const DEFAULT_SOUTH_STAR_FILE = L"Reduced50South.ctd";
const wchar_t* const DEFAULT_CONSTELLATION_FILE = L"ConData.ctd";
const wchar_t* const DEFAULT_NAMED_OBJECT_FILE = L"Named100.ctd";

CSkySettings::CSkySettings()
    : m_dLatitude(0.8985156400262222),
      m_dLongitude(-6.53974870722256e-05),
      m_dDayNumber(0),
      m_dDecimalYear(0),
      m_dUniversalTime(0),
      m_dSiderealTime(0),
      m_bRealTime(0),
      m_bGps(0),
      m_nPlanetTable(0),
      m_nBaud(4800),
      m_scales{1, 1, 1, 1, 1, 1, 1, 1, 1},
      m_bSlaveHeading(0),
      m_szNorthStarFile{},
      m_szSouthStarFile{},
      m_szConstellationFile{},
      m_szNamedObjectFile{} {
    m_port.Set(L"COM2");
    SetDefaultCataloguePaths(*this);

    const UtcDateTime now = PlatformClock().Now();
    // Replaces the zeros of the initialiser list, and needs the longitude set there for the
    // sidereal time. The seconds are dropped: a start at 14:37:52 is stored as 14:37:00.
    SetDateTimeToTheMinute(now.day, now.month, now.year, now.hour, now.minute);
}

void CSkySettings::SetDateTimeToTheMinute(int day, int month, int year, int hour, int minute) {
    wchar_t time[16];
    wchar_t date[16];
    std::swprintf(time, 16, L"%02d:%02d:00", hour, minute);
    std::swprintf(date, 16, L"%02d/%02d/%04d", day, month, year);
    // Texts of exactly the stored lengths read back as these numbers; any
    // other (a year past 9999, a negative field) goes the texts' way.
    const bool bWhole = day >= 0 && day <= 99 && month >= 0 && month <= 99 && year >= 1000 &&
                        year <= 9999 && hour >= 0 && hour <= 99 && minute >= 0 && minute <= 99;
    if (!bWhole) {
        SetDateTime(time, date);
        return;
    }
    // The day number comes straight from the numbers, without parsing the texts again. Texts and
    // numbers change in one write, so Moment can't pair a new date with an old day number.
    m_momentLock.Write([&] {
        m_time.Set(time);
        m_date.Set(date);
        StoreTimeBase(DayNumberOfParts(hour, minute, 0, day, month, year));
    });
}

void CSkySettings::SetDateTime(const wchar_t* time, const wchar_t* date) {
    m_momentLock.Write([this, time, date] { StoreDateTime(time, date); });
}

// Runs inside a Write of the caller. A null date counts as an empty one.
void CSkySettings::StoreDateTime(const wchar_t* time, const wchar_t* date) {
    m_time.Set(time);

    wchar_t newDate[11] = {};
    const std::size_t nLength = date != nullptr ? BoundedLength(date, 10) : 0;
    if (nLength < 10) {
        // day/month/two-digit year: "15/08/07" becomes "15/08/2007", and
        // "22/08/99" "22/08/1999" (YearOfTwoDigits).
        std::size_t n = 0;
        for (std::size_t i = 0; i < 6 && i < nLength; ++i) {
            newDate[n++] = date[i];
        }
        // The length is tested first, so the two year digits are read only where the text has
        // them.
        const bool b19 = nLength >= 8 && date[6] >= L'0' && date[6] <= L'9' && date[7] >= L'0' &&
                         date[7] <= L'9' &&
                         YearOfTwoDigits((date[6] - L'0') * 10 + (date[7] - L'0')) < 2000;
        // The century goes between the six characters "22/08/" and the year's "99", giving at most
        // 6 + 2 + 2 = 10 characters and leaving the eleventh place for the terminator.
        newDate[n++] = b19 ? L'1' : L'2';
        newDate[n++] = b19 ? L'9' : L'0';
        for (std::size_t i = 6; i < 8 && i < nLength; ++i) {
            newDate[n++] = date[i];
        }
        newDate[n] = L'\0';
    } else {
        CopyWide(newDate, 11, date);
    }
    m_date.Set(newDate);

    wchar_t storedTime[9];
    // The day number is computed from the time as m_time holds it, so it agrees with the text that
    // Moment hands out.
    m_time.Get(storedTime);
    StoreTimeBase(ComputeDayNumberOf(storedTime, newDate));
}

void CSkySettings::StoreTimeBase(const DayNumberResult& day) {
    m_dUniversalTime = day.dUniversalTime;
    m_dDayNumber = day.dDayNumber;
    m_dDecimalYear = day.dDecimalYear;
    // Comes last, because it reads the day number and universal time just stored.
    ComputeSiderealTime();
}

void CSkySettings::SetLatitude(int nDegrees, double dMinutes, wchar_t letter) {
    // The sidereal time doesn't depend on the latitude, so nothing is recomputed.
    m_momentLock.Write(
        [&] { m_dLatitude = AngleFromDegreesMinutes(nDegrees, dMinutes, letter, L'S'); });
}

void CSkySettings::SetLongitude(int nDegrees, double dMinutes, wchar_t letter) {
    m_momentLock.Write([&] {
        m_dLongitude = AngleFromDegreesMinutes(nDegrees, dMinutes, letter, L'W');
        ComputeSiderealTime();
    });
}

void CSkySettings::SetPlaceAndMoment(double latitude, double longitude, const wchar_t* time,
                                     const wchar_t* date) {
    // One write covers place and moment. The longitude is stored first because both branches end
    // in ComputeSiderealTime, which reads it. Without both texts the moment stays and only its
    // sidereal time follows the new longitude.
    m_momentLock.Write([&] {
        m_dLatitude = latitude;
        m_dLongitude = longitude;
        if (time != nullptr && date != nullptr) {
            StoreDateTime(time, date);
        } else {
            ComputeSiderealTime();
        }
    });
}

SkyMoment CSkySettings::Moment() const {
    SkyMoment moment{};
    m_momentLock.Read([this, &moment] {
        // The loads are relaxed, so only the lock makes the values match one another.
        moment.observer.latitude = m_dLatitude.load(std::memory_order_relaxed);
        moment.observer.siderealTime = m_dSiderealTime.load(std::memory_order_relaxed);
        moment.longitude = m_dLongitude.load(std::memory_order_relaxed);
        m_time.Get(moment.time);
        m_date.Get(moment.date);
        moment.dayNumber = m_dDayNumber.load(std::memory_order_relaxed);
        moment.decimalYear = m_dDecimalYear.load(std::memory_order_relaxed);
    });
    return moment;
}

void CSkySettings::ComputeSiderealTime() {
    m_dSiderealTime = LocalSiderealTime(m_dDayNumber, m_dUniversalTime, m_dLongitude);
}

bool SetDefaultCataloguePaths(CSkySettings& settings) {
    bool bOk =
        MakeDataPath(settings.m_szNorthStarFile, SETTINGS_PATH_CHARS, DEFAULT_NORTH_STAR_FILE);
    // The call stands before bOk so that && can't skip it: every path is filled in even after one
    // fails, and the result is true only when all succeed.
    bOk = MakeDataPath(settings.m_szSouthStarFile, SETTINGS_PATH_CHARS, DEFAULT_SOUTH_STAR_FILE) &&
          bOk;
    bOk = MakeDataPath(settings.m_szConstellationFile, SETTINGS_PATH_CHARS,
                       DEFAULT_CONSTELLATION_FILE) &&
          bOk;
    bOk = MakeDataPath(settings.m_szNamedObjectFile, SETTINGS_PATH_CHARS,
                       DEFAULT_NAMED_OBJECT_FILE) &&
          bOk;
    return bOk;
}

UtcDateTime UtcOf(const SkyMoment& moment) {
    UtcDateTime utc;
    // Relies on the four-digit year that StoreDateTime writes: "15/08/2007" gives 15, 8 and 2007,
    // while "15/08/07" would give the year 7.
    std::swscanf(moment.date, L"%2d/%2d/%4d", &utc.day, &utc.month, &utc.year);
    std::swscanf(moment.time, L"%2d:%2d:%2d", &utc.hour, &utc.minute, &utc.second);
    return utc;
}
