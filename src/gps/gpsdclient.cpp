#include "gps/gpsdclient.h"

#include <gps.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// Reports read in one call at the most, so a flood of them cannot keep the
// thread from its messages.
constexpr int MAX_REPORTS_PER_READ = 64;

bool IsPortNumber(const std::string& text) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

}  // namespace

bool ParseGpsdAddress(const std::string& text, GpsdAddress* pAddress) {
    GpsdAddress address;
    std::string rest;
    if (!text.empty() && text[0] == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos) {
            return false;
        }
        address.host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!rest.empty() && rest[0] != ':') {
            return false;
        }
    } else {
        const std::size_t colon = text.find(':');
        if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
            address.host = text;  // a bare IPv6 address: no port
        } else {
            address.host = text.substr(0, colon);
            rest = colon == std::string::npos ? std::string() : text.substr(colon);
        }
    }
    address.port = rest.empty() ? std::string() : rest.substr(1);
    if (address.host.empty()) {
        address.host = GPSD_DEFAULT_HOST;
    }
    if (address.port.empty()) {
        address.port = GPSD_DEFAULT_PORT;
    }
    if (!IsPortNumber(address.port)) {
        return false;
    }
    *pAddress = address;
    return true;
}

std::string GpsdAddressText(const GpsdAddress& address) {
    const bool bV6 = address.host.find(':') != std::string::npos;
    return (bV6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
}

GpsReport ReportOfTpv(int nMode, bool bTime, long long tSeconds, bool bLatLon, double dLatitude,
                      double dLongitude, bool bTrack, double dTrack) {
    GpsReport report;
    report.bFixKnown = nMode >= MODE_NO_FIX;
    report.bFix = nMode >= MODE_2D;
    if (bTime && tSeconds > 0) {
        const std::time_t t = static_cast<std::time_t>(tSeconds);
        std::tm utc{};
        if (gmtime_r(&t, &utc) != nullptr) {
            report.time = NmeaTime{utc.tm_hour, utc.tm_min, utc.tm_sec};
            const int year = utc.tm_year + 1900;
            if (year >= 2000 && year <= 2099) {
                report.date = NmeaDate{utc.tm_mday, utc.tm_mon + 1, year};
            }
        }
    }
    if (bLatLon && std::isfinite(dLatitude) && std::isfinite(dLongitude) &&
        std::fabs(dLatitude) <= 90 && std::fabs(dLongitude) <= 180) {
        report.position = NmeaPosition{NmeaAngleFromDegrees(dLatitude, 'N', 'S'),
                                       NmeaAngleFromDegrees(dLongitude, 'E', 'W')};
    }
    if (bTrack && std::isfinite(dTrack) && dTrack >= 0 && dTrack <= 360) {
        report.course = dTrack;
    }
    return report;
}

struct CGpsdClient::Data {
    gps_data_t gps;
};

CGpsdClient::CGpsdClient() : m_pData(new Data{}) {}

CGpsdClient::~CGpsdClient() {
    Close();
    delete m_pData;
}

bool CGpsdClient::Open(const GpsdAddress& address) {
    Close();
    m_pData->gps = gps_data_t{};
    if (gps_open(address.host.c_str(), address.port.c_str(), &m_pData->gps) != 0) {
        return false;
    }
    if (gps_stream(&m_pData->gps, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        gps_close(&m_pData->gps);
        return false;
    }
    m_bOpen = true;
    return true;
}

void CGpsdClient::Close() {
    if (m_bOpen) {
        gps_close(&m_pData->gps);
        m_bOpen = false;
    }
}

int CGpsdClient::Read(int nTimeoutMs, CGpsReceiver* pReceiver, int* pnTpv) {
    *pnTpv = 0;
    if (!m_bOpen) {
        return -1;
    }
    gps_data_t& gps = m_pData->gps;
    if (!gps_waiting(&gps, nTimeoutMs * 1000)) {
        return 0;
    }
    int nReports = 0;
    do {
        gps.set = 0;
        if (gps_read(&gps, nullptr, 0) < 0) {
            Close();  // gpsd closed the connection or it failed
            return -1;
        }
        if ((gps.set & PACKET_SET) == 0) {
            break;  // no whole report yet
        }
        ++nReports;
        if ((gps.set & MODE_SET) != 0) {
            ++*pnTpv;
            pReceiver->Apply(ReportOfTpv(
                gps.fix.mode, (gps.set & TIME_SET) != 0,
                static_cast<long long>(gps.fix.time.tv_sec), (gps.set & LATLON_SET) != 0,
                gps.fix.latitude, gps.fix.longitude, (gps.set & TRACK_SET) != 0, gps.fix.track));
        }
    } while (nReports < MAX_REPORTS_PER_READ && gps_waiting(&gps, 0));
    return nReports;
}
