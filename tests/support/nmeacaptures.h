#pragma once
// Real receivers' captures (../shared/data/nmea*/NAME.log) and gpsd's own
// reading of each (NAME.log.chk, JSON lines among the sentences): what a
// test of the GPS path compares against. The captures are read where they
// are, never copied.

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "support/testsupport.h"

struct NmeaCapture {
    std::string folder;  // "nmea" or "nmea-modern"
    std::string name;    // "garmin38.log"
    std::string Path() const {
        return std::string(STELLARO_SHARED_DATA) + "/" + folder + "/" + name;
    }
    // A test name: letters and digits only.
    std::string TestName() const {
        std::string out;
        for (const char c : folder + "_" + name.substr(0, name.size() - 4)) {
            out.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
        }
        return out;
    }
};

// How a test names its capture.
inline void PrintTo(const NmeaCapture& capture, std::ostream* pOut) {
    *pOut << capture.folder << "/" << capture.name;
}

inline const char* const kCaptureFolders[] = {"nmea", "nmea-modern"};

// Every *.log of the capture folders that exist, sorted by folder and name.
inline std::vector<NmeaCapture> ListNmeaCaptures() {
    std::vector<NmeaCapture> captures;
    for (const char* folder : kCaptureFolders) {
        DIR* dir = opendir((std::string(STELLARO_SHARED_DATA) + "/" + folder).c_str());
        if (dir == nullptr) {
            continue;
        }
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) {
                captures.push_back(NmeaCapture{folder, name});
            }
        }
        closedir(dir);
    }
    std::sort(captures.begin(), captures.end(), [](const NmeaCapture& a, const NmeaCapture& b) {
        return a.folder + "/" + a.name < b.folder + "/" + b.name;
    });
    return captures;
}

// The capture folders missing here, for a test that fails under CI and skips elsewhere.
inline std::vector<std::string> MissingCaptureFolders() {
    std::vector<std::string> missing;
    for (const char* folder : kCaptureFolders) {
        const std::string path = std::string(STELLARO_SHARED_DATA) + "/" + folder;
        DIR* dir = opendir(path.c_str());
        if (dir == nullptr) {
            missing.push_back(path);
        } else {
            closedir(dir);
        }
    }
    return missing;
}

// What gpsd made of a capture.
struct GpsdReading {
    bool bAnyFix = false;  // some TPV report had a 2D or 3D fix, not a simulated one
    double dLatitude = 0;  // of the last such report, degrees
    double dLongitude = 0;
    std::string fixTime;   // "hh:mm:ss" of that report
    std::string fixDate;   // "dd/mm/yy"
    std::string lastTime;  // of the last TPV report with a time
    std::string lastDate;
    bool bLastFix = false;  // the last TPV report that no maker's own sentence led to has a fix
    std::vector<std::string> unreported;  // the sentences after the last TPV report
};

namespace nmeacaptures_detail {

inline bool NumberAfter(const std::string& line, const std::string& key, double* pValue) {
    const std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) {
        return false;
    }
    *pValue = std::strtod(line.c_str() + at + key.size() + 3, nullptr);
    return true;
}

// "2014-05-26T08:14:19.000Z" as "08:14:19" and "26/05/14".
inline bool TimeAfter(const std::string& line, std::string* pTime, std::string* pDate) {
    const std::size_t at = line.find("\"time\":\"");
    if (at == std::string::npos || line.size() < at + 8 + 19) {
        return false;
    }
    const std::string t = line.substr(at + 8, 19);
    *pTime = t.substr(11, 8);
    *pDate = t.substr(8, 2) + "/" + t.substr(5, 2) + "/" + t.substr(2, 2);
    return true;
}

}  // namespace nmeacaptures_detail

inline GpsdReading ReadGpsdReading(const std::string& chkPath) {
    using namespace nmeacaptures_detail;
    GpsdReading reading;
    const std::string text = ReadTextFile(chkPath);
    bool bAfterOwnSentence = false;  // the line before is a maker's own "$P..." sentence
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("$", 0) == 0) {
            bAfterOwnSentence = line.rfind("$P", 0) == 0;
            reading.unreported.push_back(line.back() == '\r' ? line.substr(0, line.size() - 1)
                                                             : line);
        }
        if (line.rfind("{\"class\":\"TPV\"", 0) != 0) {
            continue;
        }
        reading.unreported.clear();
        double mode = 0;
        double lat = 0;
        double lon = 0;
        NumberAfter(line, "mode", &mode);
        // A fix gpsd flags as simulated (status 8) or typed in (status 7)
        // is none for a sky chart.
        double status = -1;
        if (NumberAfter(line, "status", &status) && (status == 7 || status == 8)) {
            mode = 1;
        }
        std::string time;
        std::string date;
        const bool bTime = TimeAfter(line, &time, &date);
        if (bTime) {
            reading.lastTime = time;
            reading.lastDate = date;
        }
        if (!bAfterOwnSentence) {
            reading.bLastFix = mode >= 2;
        }
        if (mode >= 2 && NumberAfter(line, "lat", &lat) && NumberAfter(line, "lon", &lon)) {
            reading.bAnyFix = true;
            reading.dLatitude = lat;
            reading.dLongitude = lon;
            if (bTime) {
                reading.fixTime = time;
                reading.fixDate = date;
            }
        }
    }
    return reading;
}

// The capture's last fix in the log of a replay that goes round and round
// (gpsfake -p: the sentences as gpsd echoes them, each followed by the
// reports it led to): the last fix of its first round. False before a
// round has passed, or when that round has no fix; the
// time is empty when that fix has none (a receiver that sends no date).
inline bool LatestGpsdFix(const std::string& json, double* pdLatitude, double* pdLongitude,
                          std::string* pTime) {
    using namespace nmeacaptures_detail;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < json.size()) {
        std::size_t end = json.find('\n', start);
        end = end == std::string::npos ? json.size() : end;
        std::string line = json.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    std::vector<std::size_t> sentences;  // where each echoed sentence stands
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("$", 0) == 0) {
            sentences.push_back(i);
        }
    }
    // The round: the fewest sentences after which the whole log repeats
    // itself, with at least one round seen after the first.
    std::size_t roundEnd = 0;
    for (std::size_t k = 1; roundEnd == 0 && 2 * k <= sentences.size(); ++k) {
        bool bSame = true;
        for (std::size_t j = 0; bSame && j + k < sentences.size(); ++j) {
            bSame = lines[sentences[j + k]] == lines[sentences[j]];
        }
        roundEnd = bSame ? sentences[k] : 0;
    }
    bool bFound = false;
    for (std::size_t i = sentences.empty() ? 0 : sentences[0]; i < roundEnd; ++i) {
        const std::string& line = lines[i];
        double mode = 0;
        double status = -1;
        double lat = 0;
        double lon = 0;
        std::string time;
        std::string date;
        if (line.rfind("{\"class\":\"TPV\"", 0) != 0 || !NumberAfter(line, "mode", &mode) ||
            mode < 2 || (NumberAfter(line, "status", &status) && (status == 7 || status == 8)) ||
            !NumberAfter(line, "lat", &lat) || !NumberAfter(line, "lon", &lon)) {
            continue;
        }
        bFound = true;
        *pdLatitude = lat;
        *pdLongitude = lon;
        *pTime = TimeAfter(line, &time, &date) ? time : std::string();
    }
    return bFound;
}

// The capture without the sentences that come after gpsd's last report
// (the start of a second that gpsd had not reported on when the capture
// ended); the capture as it is when its end differs from gpsd's echo of it.
inline std::string CaptureUpToGpsdReport(const std::string& log, const GpsdReading& gpsd) {
    const std::vector<std::string>& tail = gpsd.unreported;
    std::size_t cut = log.size();
    for (std::size_t k = tail.size(); k > 0; --k) {
        // The start of the k-th sentence from the end.
        std::size_t at = cut < 2 ? std::string::npos : log.rfind("\n$", cut - 2);
        at = at == std::string::npos ? 0 : at + 1;
        std::string line = log.substr(at, log.find('\n', at) - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line != tail[k - 1] || (at == 0 && log[0] != '$')) {
            return log;
        }
        cut = at;
    }
    return log.substr(0, cut);
}

// Metres between two places, degrees (a sphere of the Earth's mean radius:
// far closer than the metre the tests ask for at these distances).
inline double DistanceMetres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRadius = 6371008.8;
    constexpr double kRad = 3.14159265358979323846 / 180;
    double dLon = std::fabs(lon1 - lon2);
    if (dLon > 180) {
        dLon = 360 - dLon;
    }
    const double x = dLon * kRad * std::cos((lat1 + lat2) / 2 * kRad);
    const double y = (lat1 - lat2) * kRad;
    return kRadius * std::sqrt(x * x + y * y);
}
