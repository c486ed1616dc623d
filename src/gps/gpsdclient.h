#pragma once
// A client of the gpsd daemon, through its own client library (libgps): on
// Linux a receiver is usually owned by gpsd, and other programs read its
// fixes from gpsd's TPV reports instead of the device.
//
// Used on the GPS thread only.

#include <cstddef>
#include <string>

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

// A TPV report of gpsd as a receiver report: the fix from its mode (2D or
// 3D), time, date, position and course when gpsd gave them and they are in
// range (a date outside 2000..2099 is absent).
// Given:    nMode         gpsd's fix mode (0 not seen, 1 no fix, 2 2D, 3 3D)
//           bTime, tSeconds, the time of the fix (seconds since 1970, UTC)
//           bLatLon, dLatitude, dLongitude  degrees, north and east positive
//           bTrack, dTrack                  course over ground, degrees true
GpsReport ReportOfTpv(int nMode, bool bTime, long long tSeconds, bool bLatLon, double dLatitude,
                      double dLongitude, bool bTrack, double dTrack);

class CGpsdClient {
  public:
    CGpsdClient();
    ~CGpsdClient();
    CGpsdClient(const CGpsdClient&) = delete;
    CGpsdClient& operator=(const CGpsdClient&) = delete;

    // Connects and asks for reports; false when gpsd does not answer.
    bool Open(const GpsdAddress& address);
    void Close();
    bool IsOpen() const { return m_bOpen; }

    // Waits at most nTimeoutMs for gpsd, then hands every TPV report that
    // has arrived to pReceiver (Apply). Returns the number of reports read,
    // 0 when none came, or -1 when gpsd has gone away (the connection is
    // then closed). nTpv counts the TPV reports among them.
    int Read(int nTimeoutMs, CGpsReceiver* pReceiver, int* pnTpv);

  private:
    struct Data;
    Data* m_pData;  // the client library's record, made once
    bool m_bOpen = false;
};
