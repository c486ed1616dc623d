#pragma once
// Cuts a receiver's byte stream into lines.
//
// A line ends at a CR or an LF (a CR LF pair, or an LF alone, ends one line;
// a read may split the pair). A byte outside printable ASCII (a NUL, a
// control character, a byte above 126) ends the line it falls in, and that
// line is dropped: the two halves of the stream around it are never glued
// into one. A line longer than NMEA_MAX_LINE_CHARS is dropped whole. The
// framer keeps one fixed line buffer and never allocates.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gps/nmeasentences.h"

class CNmeaFramer {
  public:
    // Takes nBytes and calls onLine(const char* line, std::size_t n) for every
    // complete line (n >= 1, no line end, not terminated).
    template <typename F>
    void Feed(const char* pData, std::size_t nBytes, F&& onLine) {
        for (std::size_t i = 0; i < nBytes; ++i) {
            // A run of printable characters goes into the line in one copy.
            std::size_t nRun = 0;
            while (i + nRun < nBytes && IsPrintable(pData[i + nRun])) {
                ++nRun;
            }
            if (nRun > 0) {
                Append(pData + i, nRun);
                i += nRun;
                if (i == nBytes) {
                    break;
                }
            }
            const unsigned char c = static_cast<unsigned char>(pData[i]);
            if (c == '\r' || c == '\n') {
                if (m_nLine > 0 && !m_bOverlong) {
                    onLine(static_cast<const char*>(m_line), m_nLine);
                }
                Reset();
            } else {
                // A byte outside printable ASCII ends its line, which is dropped.
                if (m_nLine > 0 || m_bOverlong) {
                    ++m_nBrokenLines;
                }
                Reset();
            }
        }
    }

    // Forgets a partial line (the port was closed or changed).
    void Reset() {
        m_nLine = 0;
        m_bOverlong = false;
    }

    std::uint32_t OverlongLines() const { return m_nOverlongLines; }
    std::uint32_t BrokenLines() const { return m_nBrokenLines; }

  private:
    static bool IsPrintable(char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 0x20 && u <= 0x7E;
    }
    void Append(const char* p, std::size_t n) {
        if (m_bOverlong) {
            return;
        }
        if (n > NMEA_MAX_LINE_CHARS - m_nLine) {
            ++m_nOverlongLines;
            m_bOverlong = true;  // dropped up to its end
            return;
        }
        std::memcpy(m_line + m_nLine, p, n);
        m_nLine += n;
    }

    char m_line[NMEA_MAX_LINE_CHARS];
    std::size_t m_nLine = 0;
    bool m_bOverlong = false;  // past the longest line: dropped up to its end
    std::uint32_t m_nOverlongLines = 0;
    std::uint32_t m_nBrokenLines = 0;  // lines ended by a byte outside printable ASCII
};
