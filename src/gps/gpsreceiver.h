#pragma once
// What the program knows from the GPS receiver: the latest UTC time and
// date, the position as texts, the course over ground and the fix flag, plus
// the serial port, gpsd connection and notify window that the GPS thread uses.
//
// The GPS thread is the only writer. The texts are written and copied under
// one lock, so a reader never sees a half-written text; the lock is held only
// for the copy of a few short texts. The fix flag and the course are single
// 32-bit values that readers take without the lock.
//
// Text formats (written from the receiver's sentences or gpsd's reports):
//   time       "hh:mm:ss"            UTC; "00:00:00" until a time arrives
//   date       "dd/mm/yy"            UTC; "00/00/00" until a date arrives
//   latitude   "dd mm.mmmmN"         11 characters, N or S
//   longitude  "ddd mm.mmmmE"        12 characters, E or W
// Minutes of any number of decimals are rounded to 4, so the hemisphere
// letter always follows the minutes.
//
// What a report is allowed to change:
//   - the fix flag: every report that says whether there is a fix. A
//     simulator's fix (mode "S", GGA quality 8) or one typed in (mode "M",
//     quality 7) is no fix; an estimated one (dead reckoning) is;
//   - position and course: only a report with a fix;
//   - time and date: only a report with a fix, or a time-and-date sentence
//     (ZDA) whose date is good (one whose date is refused gives nothing); a
//     time without a date that is earlier than the one held on a held date
//     is not taken (the day has turned: the next dated report brings both);
//   - the system clock, when asked: the first report taken by those rules
//     whose date and time are both complete. It sets the clock when they are
//     a moment IsClockMoment allows, and refuses the request otherwise (a
//     receiver's rollover date); until such a report arrives the request
//     stays pending.
// A receiver that sends no good sentence (gpsd: no report) for
// GPS_SILENCE_LIMIT_MS loses its fix and is said to be silent until data
// comes again.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "gps/nmeaframer.h"
#include "gps/nmeasentences.h"
#include "platform/messages.h"
#include "platform/serialport.h"
#include "platform/sharedtext.h"

constexpr int GPS_TIME_CHARS = 9;
constexpr int GPS_DATE_CHARS = 9;
constexpr int GPS_LATITUDE_CHARS = 12;
constexpr int GPS_LONGITUDE_CHARS = 13;

// The day this program was released (the release of its AppStream entry): a
// receiver date before it is the receiver's own default or a week-number
// rollover, never today. Nor is a date more than GPS_CLOCK_YEARS_AHEAD years
// after it: such a clock would be a receiver's fault, not the time.
constexpr NmeaDate GPS_RELEASE_DATE{21, 12, 2026};
constexpr int GPS_CLOCK_YEARS_AHEAD = 20;

// True when a date and time may set the system clock: a real moment of the
// calendar (a leap second included), from GPS_RELEASE_DATE to the same day
// GPS_CLOCK_YEARS_AHEAD years later.
bool IsClockMoment(const NmeaDate& date, const NmeaTime& time);

// How long a receiver may send nothing good before it counts as silent.
constexpr int GPS_SILENCE_LIMIT_MS = 5000;

// What Set Up says of the receiver besides its activity.
enum GpsStatus {
    GPS_STATUS_RECEIVING = 0,  // nothing to say
    GPS_STATUS_SILENT,         // no good sentence for GPS_SILENCE_LIMIT_MS
    GPS_STATUS_SIMULATING,     // it says its fixes are simulated
};

// What one sentence, or one report of gpsd, tells.
struct GpsReport {
    bool bFixKnown = false;    // the report says whether there is a fix
    bool bFix = false;         // ... and there is one
    bool bTimeSource = false;  // its time and date stand without a fix (ZDA)
    bool bSimulated = false;   // the receiver says it simulates
    std::optional<NmeaTime> time;
    std::optional<NmeaDate> date;
    std::optional<NmeaPosition> position;
    std::optional<double> course;  // degrees true, 0..360
};

GpsReport ReportOf(const RmcSentence& rmc);
GpsReport ReportOf(const GgaSentence& gga);
GpsReport ReportOf(const GnsSentence& gns);
GpsReport ReportOf(const ZdaSentence& zda);
GpsReport ReportOf(const GllSentence& gll);

class CGpsdClient;

// The observer's place of a position, in radians (north and east positive):
// the values its two texts read as.
struct GpsPlace {
    double latitude;
    double longitude;
};

// What the receiver last said, taken as one: the texts of one report (or of
// consecutive reports, never half of one), the place of its position texts
// as numbers (none while they do not read as a position) and the fix flag.
// The place two position texts read as: degrees, minutes and a hemisphere
// letter each; none when either does not.
std::optional<GpsPlace> PlaceOfTexts(const wchar_t* latitude, const wchar_t* longitude);

struct GpsReading {
    wchar_t time[GPS_TIME_CHARS];
    wchar_t date[GPS_DATE_CHARS];
    wchar_t latitude[GPS_LATITUDE_CHARS];
    wchar_t longitude[GPS_LONGITUDE_CHARS];
    std::optional<GpsPlace> place;
    bool bFix;
};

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
    // The four texts and the fix flag as one reading.
    GpsReading Reading() const;
    double GetCourse() const;  // course over ground, degrees
    std::int32_t HasFix() const;
    // Why the source could not be opened or was lost ("gpsd is not running
    // on localhost:2947."); empty when there is nothing more to say than
    // that the port did not open.
    void GetFailureText(wchar_t* pText, std::size_t nCapacity) const;
    // Why the last clock request was refused ("The GPS gives the date
    // 22/08/1999 ..."); empty when the system refused to be set.
    void GetClockRefusalText(wchar_t* pText, std::size_t nCapacity) const;
    // What is to be said of the receiver (GPS_STATUS tells each change),
    // and that as a text: "No data from the GPS receiver on COM2."; empty
    // while it is receiving.
    GpsStatus Status() const { return static_cast<GpsStatus>(m_nStatus.load()); }
    void GetStatusText(wchar_t* pText, std::size_t nCapacity) const;

    // The writer's side. Each call updates its texts as one change; a text
    // longer than its field is cut to fit.
    void SetTimeDate(const wchar_t* time, const wchar_t* date);
    void SetPosition(const wchar_t* latitude, const wchar_t* longitude);
    void SetFix(std::int32_t nFix);
    void SetCourse(float fCourse);

    // Applies what one sentence or report tells, by the rules at the top of
    // this file, and sets the clock when that was asked for and the report
    // allows it.
    void Apply(const GpsReport& report);
    // Forgets the time and date the rules compare with, any partial line and
    // what was said of the last source: a new source starts afresh.
    void ForgetSource();
    // Counts a good sentence or report: the receiver is not silent.
    void NoteData() { ++m_nDataSeen; }
    // Called on every pass of the GPS thread with the steady clock's time:
    // after GPS_SILENCE_LIMIT_MS without NoteData the fix drops and the
    // receiver is silent, until data comes again.
    void WatchSilence(std::chrono::steady_clock::time_point now);

    // ---- the GPS thread's operations (gpsthread.cpp) ----

    // Opens the source of a port name: "gpsd" connects to the
    // gpsd daemon at the address of the Ports key's "gpsd" value (default
    // localhost:2947); any other name is a serial port, "COM%d:" of the
    // number after its first three characters (2 when there is none), at
    // nBaud. False, with nothing left open, when the device
    // cannot be opened, has no serial settings or fails its first read, or
    // when gpsd does not answer.
    bool OpenPort(const wchar_t* port, int nBaud);
    bool ClosePort();
    // One read (at most 82 bytes of a serial port, or what gpsd has sent
    // within the read time-out), then every complete sentence or report
    // applied. Returns the number of bytes read (0 when none), or -1 when
    // gpsd has gone away (the source is then closed).
    int Poll();
    void SetNotifyWindow(WindowHandle hWindow);
    void RequestClockSync();
    std::int32_t ClockSyncPending() const { return m_bSyncClockRequest.load(); }
    // Sets the system clock (UTC) to the date and time, the milliseconds 0
    // and a leap second as 59; false when the system refused (written to
    // standard error).
    bool SetClockFromGps(const NmeaDate& date, const NmeaTime& time);

    // ---- the NMEA parser (nmeaparser.cpp) ----
    //
    // Lines are cut by CNmeaFramer; a line whose checksum is missing or
    // wrong is dropped, and only RMC, GGA, GNS, GLL and ZDA, from any talker,
    // are taken (nmeasentences.h).

    // Takes received bytes and applies every complete sentence.
    void FeedBytes(const char* pData, std::size_t nBytes);
    // Checks and applies one line of n characters, without its line end.
    void ParseSentence(const char* line, std::size_t n);

    std::int32_t FramingErrors() const { return m_nFramingErrors.load(); }
    std::int32_t ChecksumErrors() const { return m_nChecksumErrors.load(); }
    // Lines dropped for their length or for a byte outside printable ASCII.
    std::uint32_t OverlongLines() const { return m_framer.OverlongLines(); }
    std::uint32_t BrokenLines() const { return m_framer.BrokenLines(); }

    static constexpr std::size_t NMEA_READ_BYTES = 82;

    // The GPS thread's own fields (serial port, gpsd and notify window).
    PortHandle m_hPort;
    SerialSettings m_portSettings;
    std::atomic<WindowHandle> m_hNotifyWindow;
    std::atomic<std::int32_t> m_bSyncClockRequest;  // 1: set the clock from the next good report

  private:
    // The texts of one report as one change; a null text is left as it is,
    // and the place with the position texts.
    void StoreTexts(const wchar_t* time, const wchar_t* date, const wchar_t* latitude,
                    const wchar_t* longitude, std::optional<GpsPlace> place);
    void PostActivity();
    // Sets what is said of the receiver; posts GPS_STATUS when it changed.
    void UpdateStatus();
    void RefuseClock(const NmeaDate& date, const NmeaTime& time);

    CNmeaFramer m_framer;
    CGpsdClient* m_pGpsd;       // made at the first use of gpsd
    std::string m_gpsdAddress;  // "host:port" of the open gpsd
    std::atomic<std::int32_t> m_nFramingErrors;
    std::atomic<std::int32_t> m_nChecksumErrors;
    // What the rules compare with (the GPS thread's alone).
    std::optional<NmeaTime> m_heldTime;
    std::optional<NmeaDate> m_heldDate;
    bool m_bSeenRmc;            // RMC moves the activity bar; GGA, GNS and GLL only without it
    std::wstring m_sourceName;  // the port as the settings name it ("COM2", "gpsd")
    bool m_bSimulating;         // the last report that spoke of it said it simulates
    bool m_bSilent;
    std::uint64_t m_nDataSeen;  // good sentences and reports so far
    std::uint64_t m_nDataAtWatch;
    std::optional<std::chrono::steady_clock::time_point> m_lastData;
    std::atomic<int> m_nStatus;
    mutable std::mutex m_lock;  // guards the four texts
    std::atomic<std::int32_t> m_nFix;
    wchar_t m_szTime[GPS_TIME_CHARS];
    wchar_t m_szDate[GPS_DATE_CHARS];
    std::atomic<float> m_fCourse;
    wchar_t m_szLatitude[GPS_LATITUDE_CHARS];
    wchar_t m_szLongitude[GPS_LONGITUDE_CHARS];
    std::optional<GpsPlace> m_place;  // of the two position texts
    CSharedText<160> m_szFailure;
    CSharedText<160> m_szClockRefusal;
    CSharedText<96> m_szStatus;
};
