/*
 * Connects to a gpsd daemon, reads its JSON reports and hands the TPV ones to a CGpsReceiver. Open
 * finds an address that answers with Reach, then lets libgps connect to it and ask for the stream;
 * Read waits for data, takes a bounded batch and turns each TPV into a GpsReport through
 * ReportOfTpv. Mode, position and track come from libgps's decoded fix, while class, status and
 * time are read from the report's own text. A failed or overlong read closes the client, so Open
 * has to be called again before more can be read.
 */
#include "gps/gpsdclient.h"

#include <gps.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/timebase.h"

namespace {

// Reports read in one call at the most, so a flood of them cannot keep the
// thread from its messages.
constexpr int MAX_REPORTS_PER_READ = 64;

// The digits are checked before strtol, which would itself accept blanks and a sign. At most five
// characters keeps the value small: "65535" passes, "65536" and "0" fail on range, "+80" on its
// first character.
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

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number of n digits at text[at], or -1 when one of them is no digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t n) {
    // A field running past the end counts as no number. The callers ask for at most nine digits,
    // so the value fits an int; "2026" builds up as 2, 20, 202, 2026.
    if (at + n > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!IsDigit(text[i])) {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Where the value of a member of the outermost object begins, after its
// "key": and any blanks; npos when the object has no such member.
std::size_t MemberValueAt(std::string_view json, std::string_view key) {
    // Depth counts the open braces and brackets, and strings are stepped over whole, so a brace
    // inside a string does not count. In {"a":{"status":1},"status":8} the first "status" is at
    // depth 2 and passed by; the second, at depth 1, is the one found.
    int nDepth = 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            ++nDepth;
        } else if (c == '}' || c == ']') {
            --nDepth;
        } else if (c == '"') {
            std::size_t end = i + 1;
            while (end < json.size() && json[end] != '"') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string. The step of two can pass the end of the text, hence the >= below.
                end += json[end] == '\\' ? 2 : 1;
            }
            if (end >= json.size()) {
                return std::string_view::npos;  // an unclosed string
            }
            std::size_t after = end + 1;
            while (after < json.size() && (json[after] == ' ' || json[after] == '\t')) {
                ++after;
            }
            // The colon tells a key from a string value of the same text: in
            // {"a":"time","time":"x"} the first "time" is followed by a comma and is not taken.
            if (nDepth == 1 && after < json.size() && json[after] == ':' &&
                json.substr(i + 1, end - i - 1) == key) {
                ++after;
                while (after < json.size() && (json[after] == ' ' || json[after] == '\t')) {
                    ++after;
                }
                return after;
            }
            // Goes on from the closing quote, so that it is not read as the opening of another
            // string.
            i = end;
        }
    }
    return std::string_view::npos;
}

// Connects to gpsd's address, waiting at most nTimeoutMs in all; on success
// the numeric form of the address that answered, so that libgps connects
// to it again at once, with no second look-up of the name.
GpsdOpenResult Reach(const GpsdAddress& address, int nTimeoutMs, std::string* pNumericHost) {
    addrinfo hints{};
    // Either IPv4 or IPv6 will do; the addresses are tried in the order the resolver lists them.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pList = nullptr;
    if (getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &pList) != 0) {
        return GPSD_UNKNOWN_HOST;
    }
    using Clock = std::chrono::steady_clock;
    // One deadline serves all the addresses: of 3000 ms, a first address that uses 2000 leaves
    // 1000 for the rest.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // Stands when no socket could be made or each connection failed outright. Once an address has
    // timed out, GPSD_NO_ANSWER stays even if a later one refuses.
    GpsdOpenResult result = GPSD_REFUSED;
    for (const addrinfo* p = pList; p != nullptr; p = p->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the waiting is done by
        // poll, which can be given a limit.
        const int s =
            socket(p->ai_family, p->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, p->ai_protocol);
        if (s < 0) {
            continue;
        }
        bool bConnected = connect(s, p->ai_addr, p->ai_addrlen) == 0;
        if (!bConnected && errno == EINPROGRESS) {
            int nReady = 0;
            // A signal can cut poll short. The time left is worked out anew on each turn, so
            // interruptions do not lengthen the wait, and it is held at 0 or more because a
            // negative time-out makes poll wait without end.
            do {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                pollfd one{s, POLLOUT, 0};
                nReady = poll(&one, 1, static_cast<int>(std::max<long long>(0, left.count())));
            } while (nReady < 0 && errno == EINTR);
            // A socket also becomes writable when its connection fails; SO_ERROR tells the two
            // apart.
            if (nReady == 1) {
                int nError = 0;
                socklen_t nLength = sizeof(nError);
                bConnected =
                    getsockopt(s, SOL_SOCKET, SO_ERROR, &nError, &nLength) == 0 && nError == 0;
            } else if (nReady == 0) {
                result = GPSD_NO_ANSWER;
            }
        }
        char host[NI_MAXHOST];
        if (bConnected && getnameinfo(p->ai_addr, p->ai_addrlen, host, sizeof(host), nullptr, 0,
                                      NI_NUMERICHOST) == 0) {
            *pNumericHost = host;
            result = GPSD_OPENED;
        }
        // Closed even after success: this connection only proves the address, and libgps makes its
        // own.
        close(s);
        if (result == GPSD_OPENED || Clock::now() >= deadline) {
            break;
        }
    }
    freeaddrinfo(pList);
    return result;
}

}  // namespace

// *pAddress is written only on success, so a caller's earlier address survives a text that is
// refused.
bool ParseGpsdAddress(const std::string& text, GpsdAddress* pAddress) {
    GpsdAddress address;
    std::string rest;
    if (!text.empty() && text[0] == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos) {
            return false;
        }
        // For "[::1]:2947" the bracket closes at 4, which gives the host "::1" and leaves ":2947"
        // as the rest.
        address.host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!rest.empty() && rest[0] != ':') {
            return false;
        }
    } else {
        const std::size_t colon = text.find(':');
        // A second colon outside brackets can only mean IPv6, since a host with a port has just
        // one.
        if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
            address.host = text;  // a bare IPv6 address: no port
        } else {
            address.host = text.substr(0, colon);
            rest = colon == std::string::npos ? std::string() : text.substr(colon);
        }
    }
    // The rest is either empty or starts with its colon, which is dropped here. "host:" therefore
    // leaves an empty port, and the default is filled in below, before the port is checked.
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

// The brackets let ParseGpsdAddress read the text back: "::1:2947" without them would be taken
// whole as a host.
std::string GpsdAddressText(const GpsdAddress& address) {
    const bool bV6 = address.host.find(':') != std::string::npos;
    return (bV6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
}

// The value found is a view into json, not a copy, and is good only while that text is unchanged.
bool JsonStringMember(std::string_view json, std::string_view key, std::string_view* pValue) {
    const std::size_t at = MemberValueAt(json, key);
    if (at == std::string_view::npos || json[at] != '"') {
        return false;
    }
    const std::size_t end = json.find('"', at + 1);
    if (end == std::string_view::npos) {
        return false;
    }
    *pValue = json.substr(at + 1, end - at - 1);
    return true;
}

// A fraction or an exponent fails at the character after the digits, so "1.5" is refused rather
// than read as 1. Nine digits at the most keep the value within an int. *pValue is left alone on
// failure.
bool JsonIntegerMember(std::string_view json, std::string_view key, int* pValue) {
    std::size_t at = MemberValueAt(json, key);
    if (at == std::string_view::npos) {
        return false;
    }
    const bool bNegative = json[at] == '-';
    at += bNegative ? 1 : 0;
    std::size_t end = at;
    while (end < json.size() && IsDigit(json[end])) {
        ++end;
    }
    // Whole numbers of at most nine digits, ended as a member is.
    if (end == at || end - at > 9 ||
        (end < json.size() && std::strchr(",} \t", json[end]) == nullptr)) {
        return false;
    }
    const int value = DigitsAt(json, at, end - at);
    *pValue = bNegative ? -value : value;
    return true;
}

bool ParseGpsdTime(std::string_view text, NmeaDate* pDate, NmeaTime* pTime) {
    // "yyyy-mm-ddThh:mm:ss", then an optional fraction, then "Z" at the end.
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    // The shape's 19 characters and the "Z" make 20 at the least, so the loop below can index the
    // text freely.
    if (text.size() < kShape.size() + 1 || text.back() != 'Z') {
        return false;
    }
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == 'd' ? !IsDigit(text[i]) : text[i] != kShape[i]) {
            return false;
        }
    }
    // What lies between the seconds and the "Z": ".500" in "2026-03-01T12:00:00.500Z". It may be a
    // point and one to nine digits; it is checked, then dropped.
    const std::string_view rest = text.substr(kShape.size(), text.size() - kShape.size() - 1);
    if (!rest.empty()) {
        if (rest.size() < 2 || rest.size() > 10 || rest[0] != '.' ||
            DigitsAt(rest, 1, rest.size() - 1) < 0) {
            return false;
        }
    }
    // NmeaDate takes day, month, year, the reverse of the text. The shape check has proved these
    // characters to be digits, so no field is -1 and only the upper limits of the time need
    // testing.
    const NmeaDate date{DigitsAt(text, 8, 2), DigitsAt(text, 5, 2), DigitsAt(text, 0, 4)};
    const NmeaTime time{DigitsAt(text, 11, 2), DigitsAt(text, 14, 2), DigitsAt(text, 17, 2)};
    if (!IsCalendarDay(date.day, date.month, date.year) || time.hour > 23 || time.minute > 59 ||
        time.second > 60) {
        return false;
    }
    *pDate = date;
    *pTime = time;
    return true;
}

GpsReport ReportOfTpv(const GpsdTpv& tpv) {
    GpsReport report;
    // Mode 0 leaves the fix unknown, and Apply then keeps the fix it had. A simulated or time-only
    // report is known but no fix, so Apply clears it.
    report.bFixKnown = tpv.nMode >= MODE_NO_FIX;
    report.bSimulated = tpv.nStatus == STATUS_SIM;
    report.bFix = (tpv.nMode == MODE_2D || tpv.nMode == MODE_3D) && tpv.nStatus != STATUS_SIM &&
                  tpv.nStatus != STATUS_TIME;
    NmeaDate date;
    NmeaTime time;
    // A time that is refused costs only the time and date; the position and course below are still
    // passed on.
    if (ParseGpsdTime(tpv.time, &date, &time) && date.year >= TWO_DIGIT_YEAR_FIRST &&
        date.year <= TWO_DIGIT_YEAR_LAST) {
        report.time = time;
        report.date = date;
    }
    // libgps marks a missing number with NaN, so a set flag alone is not enough to go by.
    if (tpv.bLatLon && std::isfinite(tpv.dLatitude) && std::isfinite(tpv.dLongitude) &&
        std::fabs(tpv.dLatitude) <= 90 && std::fabs(tpv.dLongitude) <= 180) {
        report.position = NmeaPosition{NmeaAngleFromDegrees(tpv.dLatitude, 'N', 'S'),
                                       NmeaAngleFromDegrees(tpv.dLongitude, 'E', 'W')};
    }
    if (tpv.bTrack && std::isfinite(tpv.dTrack) && tpv.dTrack >= 0 && tpv.dTrack <= 360) {
        report.course = tpv.dTrack;
    }
    return report;
}

// The header only declares this type, which keeps gps.h out of the files that include it.
struct CGpsdClient::Data {
    gps_data_t gps;
    // Each report's own text, one character past the longest gpsd sends so
    // that a longer one shows, and the terminator.
    char report[GPSD_REPORT_MAX_CHARS + 2];
};

CGpsdClient::CGpsdClient() : m_pData(new Data{}) {}

CGpsdClient::~CGpsdClient() {
    // gps_close works on the record, so it has to come before the delete.
    Close();
    delete m_pData;
}

GpsdOpenResult CGpsdClient::Open(const GpsdAddress& address) {
    Close();
    // libgps connects without a time-out of its own: a host that does not
    // answer would hold the thread, and a stop, for the system's. So the
    // address is reached first within the time-out, and libgps connects to
    // the numeric address that answered.
    std::string numericHost;
    const GpsdOpenResult reached = Reach(address, GPSD_CONNECT_TIMEOUT_MS, &numericHost);
    if (reached != GPSD_OPENED) {
        return reached;
    }
    // A fresh record, so nothing of an earlier connection shows in the new one.
    m_pData->gps = gps_data_t{};
    if (gps_open(numericHost.c_str(), address.port.c_str(), &m_pData->gps) != 0) {
        return GPSD_REFUSED;
    }
    if (gps_stream(&m_pData->gps, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        // m_bOpen is still false here, so Close would pass this connection by; it has to be closed
        // directly.
        gps_close(&m_pData->gps);
        return GPSD_REFUSED;
    }
    m_bOpen = true;
    return GPSD_OPENED;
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
        return GPSD_READ_GONE;
    }
    gps_data_t& gps = m_pData->gps;
    // gps_waiting counts in microseconds: 200 ms becomes 200000. Only this first wait takes time;
    // the one that ends the loop has a time-out of 0.
    if (!gps_waiting(&gps, nTimeoutMs * 1000)) {
        return 0;
    }
    int nReports = 0;
    do {
        // The flags and the text are cleared before each read, so what is tested below belongs to
        // this report and not the last one.
        gps.set = 0;
        m_pData->report[0] = '\0';
        if (gps_read(&gps, m_pData->report, sizeof(m_pData->report)) < 0) {
            // libgps says the same of a closed connection and of a line that
            // filled its buffer; a connection that is still there, with or
            // without more to read, sent the line.
            char c = 0;
            // MSG_PEEK leaves the byte in place and MSG_DONTWAIT returns at once. A result of 0 is
            // the other side's orderly close. This must come before Close, which gives up the
            // socket.
            const ssize_t nPeek = recv(gps.gps_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
            const bool bAlive =
                nPeek > 0 || (nPeek < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
            Close();
            return bAlive ? GPSD_READ_OVERLONG : GPSD_READ_GONE;
        }
        if ((gps.set & PACKET_SET) == 0) {
            break;  // no whole report yet
        }
        const std::string_view report(m_pData->report);
        // The buffer holds 10241 characters and a terminator, so a text of 10241 shows as too long
        // while one of 10240 passes.
        if (report.size() > GPSD_REPORT_MAX_CHARS) {
            Close();
            return GPSD_READ_OVERLONG;
        }
        // Reports of each class count towards the limit and the result; *pnTpv counts the TPV ones
        // alone.
        ++nReports;
        std::string_view type;
        if ((gps.set & MODE_SET) != 0 && JsonStringMember(report, "class", &type) &&
            type == "TPV") {
            ++*pnTpv;
            pReceiver->NoteData();
            GpsdTpv tpv;
            tpv.nMode = gps.fix.mode;
            if (!JsonIntegerMember(report, "status", &tpv.nStatus)) {
                tpv.nStatus = -1;
            }
            // The time is a view into the report buffer, which the next pass overwrites, so it has
            // to be used up by ReportOfTpv within this one.
            if (!JsonStringMember(report, "time", &tpv.time)) {
                tpv.time = {};
            }
            tpv.bLatLon = (gps.set & LATLON_SET) != 0;
            tpv.dLatitude = gps.fix.latitude;
            tpv.dLongitude = gps.fix.longitude;
            tpv.bTrack = (gps.set & TRACK_SET) != 0;
            tpv.dTrack = gps.fix.track;
            pReceiver->Apply(ReportOfTpv(tpv));
        }
    } while (nReports < MAX_REPORTS_PER_READ && gps_waiting(&gps, 0));
    return nReports;
}
