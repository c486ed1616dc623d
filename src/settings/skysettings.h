#pragma once
// The settings record of the program: the observer, the current moment and
// its derived time base, the time and GPS modes, the display switches, the
// GPS port and the catalogue paths. The program owns one instance
// (app/programobjects.h) and lends it to what reads or writes it.
//
// Sharing between threads: the schedule thread writes the time fields (and,
// with the GPS on, the position) while the user interface reads them and the
// Set Up dialog may write them. Every such field is an atomic number or a
// CSharedText, so a reader sees each value whole, from the previous or the
// current cycle, and nobody waits longer than one copy. The fields only the
// user interface touches are plain. The observer and the moment are
// written together under one sequence counter, so Moment() returns the
// position, the time texts and the time base of one setting.

#include <atomic>

#include "base/horizontal.h"
#include "base/timebase.h"
#include "platform/clock.h"
#include "platform/seqlock.h"
#include "platform/sharedtext.h"
#include "settings/timetravel.h"

// Index of each display switch in m_scales (also the order of the
// characters of the stored "Scales" value).
enum ScaleSwitch {
    SCALE_HORIZON_LINE = 0,
    SCALE_CELESTIAL_GRID = 1,
    SCALE_ECLIPTIC = 2,
    SCALE_GALACTIC_EQUATOR = 3,
    SCALE_TITLE = 4,
    SCALE_UNIVERSAL_TIME = 5,
    SCALE_DATE = 6,
    SCALE_SIDEREAL_TIME = 7,
    SCALE_POSITION = 8,
    SCALE_COUNT = 9,
};

constexpr int SETTINGS_PATH_CHARS = 260;  // a catalogue path field, terminator included
// A port setting with its terminator: a name of up to 5 characters ("COM2",
// "gpsd") or a device's path ("/dev/serial/by-id/usb-...").
constexpr int SETTINGS_PORT_CHARS = 128;

// The observer and the moment as one value: what a cycle of the engine or
// one drawing computes from and shows.
struct SkyMoment {
    Observer observer;
    double longitude;    // radians, east positive
    double dayNumber;    // days since 2000 January 0.0 UT
    double decimalYear;  // year + month / 12
    wchar_t time[9];     // "hh:mm:ss", universal time
    wchar_t date[11];    // "dd/mm/yyyy", universal date
};

class CSkySettings {
  public:
    // Defaults: 51 28.9' N, 0 0.2' W; fixed time at the platform clock's
    // universal time (whole minutes); GPS off; port "COM2" at 4800 bit/s; all
    // display switches on; the four catalogues in the installation's Data folder.
    CSkySettings();
    virtual ~CSkySettings() = default;
    CSkySettings(const CSkySettings&) = delete;
    CSkySettings& operator=(const CSkySettings&) = delete;

    // Stores the time (at most 8 characters) and the date; a date shorter
    // than 10 characters is day/month/two-digit year and gets the century of
    // YearOfTwoDigits before its year ("19" for 80 to 99, else "20"). Recomputes the day number,
    // decimal year, universal time and the local sidereal time.
    void SetDateTime(const wchar_t* time, const wchar_t* date);

    // A moment to the minute, as a clock or the Set Up fields give it: the
    // time "hh:mm:00" (the seconds always 00) and the date "dd/mm/yyyy",
    // stored as by SetDateTime, with the time base computed from the
    // numbers themselves (the same values, to the bit, as from the texts).
    void SetDateTimeToTheMinute(int day, int month, int year, int hour, int minute);

    // Latitude from degrees, minutes and a letter; only 'S' makes it south.
    // The sidereal time is not touched.
    void SetLatitude(int nDegrees, double dMinutes, wchar_t letter);

    // Longitude from degrees, minutes and a letter; only 'W' makes it west.
    // Recomputes the sidereal time for the new longitude.
    void SetLongitude(int nDegrees, double dMinutes, wchar_t letter);

    // The observer's place (radians, north and east positive) and, when time
    // and date are given, the moment (as SetDateTime stores them), as one
    // change: a reader of Moment() sees all of it or none of it.
    void SetPlaceAndMoment(double latitude, double longitude, const wchar_t* time,
                           const wchar_t* date);

    // The position, time texts and time base as one consistent value (never
    // half of one setting and half of the next).
    SkyMoment Moment() const;
    Observer CurrentObserver() const { return Moment().observer; }

    std::atomic<double> m_dLatitude;       // radians, north positive
    std::atomic<double> m_dLongitude;      // radians, east positive
    CSharedText<9> m_time;                 // "hh:mm:ss", universal time
    CSharedText<11> m_date;                // "dd/mm/yyyy", universal date
    std::atomic<double> m_dDayNumber;      // days since 2000 January 0.0 UT
    std::atomic<double> m_dDecimalYear;    // year + month / 12
    std::atomic<double> m_dUniversalTime;  // hours
    std::atomic<double> m_dSiderealTime;   // local sidereal time, radians, [0, 2pi)
    std::atomic<int> m_bRealTime;          // 1: the time follows a clock; 0: fixed time
    std::atomic<int> m_bGps;               // 1: time and position from the GPS receiver
    int m_nPlanetTable;                    // Planets window table: 0 RA/Dec, 1 Az/Elv, 2 Distance
    std::atomic<int> m_nBaud;              // GPS serial speed, bit/s
    CSharedText<SETTINGS_PORT_CHARS> m_port;  // GPS port ("COM2", "gpsd", "/dev/ttyUSB0")
    int m_scales[SCALE_COUNT];                // display switches, 0 or 1
    std::atomic<int> m_bSlaveHeading;         // the Horizon view follows the GPS course
    int m_bNightVision = 0;                   // red on black only (user interface only)
    int m_bTidyLabels = 1;                    // names placed so that none overlaps another
    int m_bDeepSky = 1;                       // the deep-sky objects drawn
    int m_bTimeBar = 0;                       // the time bar shown over the chart
    // In real time, the moment shown as a way from the clock's (off: the
    // clock's own); never stored.
    CTimeTravel m_travel;
    std::atomic<int> m_bLocalTime{0};  // the corner and Rise/Set show the system zone's time too
    wchar_t m_szNorthStarFile[SETTINGS_PATH_CHARS];
    wchar_t m_szSouthStarFile[SETTINGS_PATH_CHARS];
    wchar_t m_szConstellationFile[SETTINGS_PATH_CHARS];
    wchar_t m_szNamedObjectFile[SETTINGS_PATH_CHARS];

  private:
    void StoreDateTime(const wchar_t* time, const wchar_t* date);
    void StoreTimeBase(const DayNumberResult& day);
    void ComputeSiderealTime();

    CSeqLock m_momentLock;  // around every write of the fields of Moment()
};

// The default catalogue file names inside the installation's Data folder.
extern const wchar_t* const DEFAULT_NORTH_STAR_FILE;
extern const wchar_t* const DEFAULT_SOUTH_STAR_FILE;
extern const wchar_t* const DEFAULT_CONSTELLATION_FILE;
extern const wchar_t* const DEFAULT_NAMED_OBJECT_FILE;

// Sets the four catalogue paths to the installation's defaults. False when
// the installation folder's path is too long for a path field; those fields
// are then left empty.
bool SetDefaultCataloguePaths(CSkySettings& settings);

// A moment's universal date and time as the clock gives them.
UtcDateTime UtcOf(const SkyMoment& moment);
