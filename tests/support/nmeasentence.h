#pragma once
// An NMEA sentence with its checksum: "$" + body + "*hh" (no line end).

#include <cstdio>
#include <string>

inline std::string NmeaSentence(const std::string& body) {
    unsigned sum = 0;
    for (const char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    char tail[8];
    std::snprintf(tail, sizeof(tail), "*%02X", sum);
    return "$" + body + tail;
}
