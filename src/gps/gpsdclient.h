#pragma once
// A client of the gpsd daemon, through its own client library (libgps): on
// Linux a receiver is usually owned by gpsd, and other programs read its
// fixes from gpsd's TPV reports instead of the device.
//
// Used on the GPS thread only.

#include <cstddef>
#include <string>
#include <string_view>

#include "gps/gpsreceiver.h"

// The default address of gpsd: the port it listens on everywhere.
constexpr const char* GPSD_DEFAULT_HOST = "localhost";
constexpr const char* GPSD_DEFAULT_PORT = "2947";

struct GpsdAddress {
    std::string host;
    std::string port;
};

// Reads "host", "host:port", "[v6 address]" or "[v6 address]:port"; an empty
// part takes its default. False for a text that is none of these (a port
// that is not a number from 1 to 65535, an unclosed bracket).
bool ParseGpsdAddress(const std::string& text, GpsdAddress* pAddress);

// "localhost:2947", "[::1]:2947": the address as a user writes it.
std::string GpsdAddressText(const GpsdAddress& address);

// How long the opening waits for gpsd to answer, at the most.
constexpr int GPSD_CONNECT_TIMEOUT_MS = 3000;
// The longest report gpsd sends (its GPS_JSON_RESPONSE_MAX): a longer line
// is no report of gpsd's, and ends the connection.
constexpr std::size_t GPSD_REPORT_MAX_CHARS = 10240;

// What one TPV report of gpsd says, as its JSON text and libgps give it.
struct GpsdTpv {
    int nMode = 0;          // gpsd's fix mode (0 not seen, 1 no fix, 2 2D, 3 3D)
    int nStatus = -1;       // its "status" (7 time only or typed in, 8 simulated); -1 none
    std::string_view time;  // its own "time" text, as sent; empty when none
    bool bLatLon = false;
    double dLatitude = 0;   // degrees, north positive
    double dLongitude = 0;  // degrees, east positive
    bool bTrack = false;
    double dTrack = 0;  // course over ground, degrees true
};

// A TPV report as a receiver report: a fix for mode 2D or 3D alone, and not
// for a simulated one or one typed in (status 8, 7); time and date together,
// from the report's own time text when it is a strict ISO 8601 UTC time
// (ParseGpsdTime) whose year a two-digit date text can carry (1980..2079);
// position and course when they are in range.
GpsReport ReportOfTpv(const GpsdTpv& tpv);

// Reads gpsd's time text "yyyy-mm-ddThh:mm:ss[.fff]Z" strictly: every field
// of its digits, in range, on a day the calendar has (a second of 60, a leap
// second, included). False for anything else, "2026-02-30T12:00:00Z" or
// "2026-12-25T24:00:00Z" among them: libgps would roll such a time into
// another day, so its own reading of the time is never used.
bool ParseGpsdTime(std::string_view text, NmeaDate* pDate, NmeaTime* pTime);

// A string or whole-number member of a one-level JSON object text, by its
// key; false when there is none. A key inside a string is not a key.
bool JsonStringMember(std::string_view json, std::string_view key, std::string_view* pValue);
bool JsonIntegerMember(std::string_view json, std::string_view key, int* pValue);

enum GpsdOpenResult {
    GPSD_OPENED = 0,
    GPSD_REFUSED,       // nothing listens there, or gpsd refused the stream
    GPSD_NO_ANSWER,     // no answer within GPSD_CONNECT_TIMEOUT_MS
    GPSD_UNKNOWN_HOST,  // the host's name does not resolve
};

// What CGpsdClient::Read returns besides a count of reports.
constexpr int GPSD_READ_GONE = -1;      // gpsd closed the connection, or it failed
constexpr int GPSD_READ_OVERLONG = -2;  // a line longer than GPSD_REPORT_MAX_CHARS

class CGpsdClient {
  public:
    CGpsdClient();
    ~CGpsdClient();
    CGpsdClient(const CGpsdClient&) = delete;
    CGpsdClient& operator=(const CGpsdClient&) = delete;

    // Connects, waiting at most GPSD_CONNECT_TIMEOUT_MS for an answer, and
    // asks for reports.
    GpsdOpenResult Open(const GpsdAddress& address);
    void Close();
    bool IsOpen() const { return m_bOpen; }

    // Waits at most nTimeoutMs for gpsd, then hands every TPV report that
    // has arrived to pReceiver (Apply). Returns the number of reports read,
    // 0 when none came, or GPSD_READ_GONE or GPSD_READ_OVERLONG (the
    // connection is then closed). nTpv counts the TPV reports among them.
    int Read(int nTimeoutMs, CGpsReceiver* pReceiver, int* pnTpv);

  private:
    struct Data;
    Data* m_pData;  // the client library's record, made once
    bool m_bOpen = false;
};
