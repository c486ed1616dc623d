#pragma once
// The constellations: abbreviation, full name, label position and stick
// figure of each, and their visibility flags.
//
// File layout (little-endian, binary64 reals, no padding):
//
//   magic                 1 byte, 205
//   header of entry 0
//   points, 16 bytes each: right ascension, declination (radians, J2000);
//   a figure marker point is followed directly by the next entry's header.
//
//   entry header:  4  abbreviation, 3 ASCII characters and a NUL
//                  4  unsigned length n of the full name
//                  n  full name, ASCII, no terminator
//                  8  label right ascension, radians
//                  8  label declination, radians
//
// A marker point carries one sentinel in both coordinates:
//   below -1e99            end marker: the last record of the file
//   -1e99 .. -1e49         stroke break (both bounds included): the next point
//                          starts a new polyline
//   above -1e49, below -1e9  figure marker: the next entry's header follows
// (writers use values strictly inside the ranges: CT_*_SENTINEL below;
// readers go by the right ascension).
//
// Limits: 100 entries, 750 points counting every marker, 2000 bytes of names
// counting one NUL each. A file that goes beyond a table, or ends before its
// end marker, is a "Bad Constellation File": reading stops there, nothing is
// written beyond a table, and the point table is closed with an end marker
// so every walk ends.
//
// An entry header followed directly by the next figure marker (an empty
// figure) would make the figure walk hand that marker out as a point; the
// bundled file never contains one.

#include <atomic>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "base/horizontal.h"

struct SkyPoint {
    double ra;   // right ascension, radians
    double dec;  // declination, radians
};

constexpr std::uint32_t CF_SHOWN = 1;          // the figure is drawn
constexpr std::uint32_t CF_ABOVE_HORIZON = 2;  // a point stood above the horizon
constexpr std::uint32_t CF_SOUTH = 4;          // a point has declination <= 0
constexpr std::uint32_t CF_NORTH = 8;          // a point has declination > 0
constexpr std::uint32_t CF_ALL = 15;

// What GetNextPoint reached.
constexpr int PT_LINE = 0;    // a point to draw a line to
constexpr int PT_MOVE = 1;    // the first point of a new stroke
constexpr int PT_FIGURE = 2;  // the first point of the next entry's figure
constexpr int PT_END = 3;     // no more points

constexpr std::uint8_t CONSTELLATION_FILE_MAGIC = 205;
constexpr double CT_END_SENTINEL = -1e100;
constexpr double CT_BREAK_SENTINEL = -1e70;
constexpr double CT_FIGURE_SENTINEL = -1e30;

// What a point's right ascension makes it, for the reader, the walk and the
// classification alike: the one reading of the ranges above.
enum class PointMarker { None, StrokeBreak, Figure, End };
constexpr PointMarker MarkerOf(double ra) {
    if (ra < -1e99) {
        return PointMarker::End;
    }
    if (ra <= -1e49) {
        return PointMarker::StrokeBreak;
    }
    return ra < -1e9 ? PointMarker::Figure : PointMarker::None;
}

struct ConstellationEntry {
    char abbreviation[4];              // 3 characters and a NUL
    std::atomic<std::uint32_t> flags;  // CF_* bits
    std::uint32_t firstPoint;          // index of its figure marker (0 for entry 0)
    std::uint32_t nameOffset;          // of its full name in the name pool
};

class CConstellationFile {
  public:
    static constexpr int MAX_ENTRIES = 100;
    static constexpr int MAX_POINTS = 750;
    static constexpr int NAME_POOL_BYTES = 2000;

    explicit CConstellationFile(const wchar_t* path);
    virtual ~CConstellationFile();
    CConstellationFile(const CConstellationFile&) = delete;
    CConstellationFile& operator=(const CConstellationFile&) = delete;

    // The list walk: abbreviation (4 bytes out), full name and flags.
    bool GetFirstConstellation(char* pAbbreviation, const char** ppName, std::uint32_t* pFlags);
    bool GetNextConstellation(char* pAbbreviation, const char** ppName, std::uint32_t* pFlags);

    // The label walk: label position, abbreviation and name.
    bool GetFirstLabel(double* pRa, double* pDec, char* pAbbreviation, const char** ppName);
    bool GetNextLabel(double* pRa, double* pDec, char* pAbbreviation, const char** ppName);

    // The figure walk. GetFirstPoint gives entry 0 and point 0 (returns 0,
    // or -1 without entries); GetNextPoint returns PT_LINE, PT_MOVE,
    // PT_FIGURE or PT_END. The abbreviation and name change only with
    // PT_FIGURE; the flags are those of the entry the walk is in.
    int GetFirstPoint(double* pRa, double* pDec, char* pAbbreviation, const char** ppName,
                      std::uint32_t* pFlags);
    int GetNextPoint(double* pRa, double* pDec, char* pAbbreviation, const char** ppName,
                     std::uint32_t* pFlags);

    // Flag edits; each takes the table lock.
    void SetAllShown(bool bOn);
    bool ToggleShown(int nIndex);  // the new state; false for an index out of range
    void ToggleShownWhere(std::uint32_t mask);

    // Marks each entry's hemisphere and whether any point of its figure
    // stands above the horizon, for an observer.
    // Method:   above the horizon when the altitude of HorizontalOf is
    //           positive (its sine is). Markers are recognised by their
    //           right ascension (MarkerOf); they take no part in the test.
    void ClassifyVisibility(const Observer& observer);
    // What the last classification found: bit n for entry n above the horizon.
    std::bitset<MAX_ENTRIES> AboveHorizon() const;

    int EntryCount() const { return m_nEntries; }
    int PointCount() const { return m_nPoints; }

    unsigned char m_bShowNames;          // draw the constellation names
    unsigned char m_bShowZodiacSymbols;  // draw the zodiac symbols

  private:
    void Read(const wchar_t* path);
    bool ReadHeader(class CByteReader& file, int nEntry, std::uint32_t nFirstPoint,
                    std::uint32_t* pnNameFree);
    void GiveEntry(int nEntry, char* pAbbreviation, const char** ppName) const;
    void Lock();
    void Unlock();

    ConstellationEntry* m_pEntries;
    SkyPoint* m_pPoints;
    SkyPoint* m_pLabels;
    char* m_pNames;
    std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
    int m_nEntries;
    int m_nListCursor;
    int m_nLabelCursor;
    int m_nFigureEntry;
    int m_nFigurePoint;
    int m_nPoints;  // points stored, markers included; the last is an end marker
};

// One constellation as the writer takes it.
struct ConstellationFigure {
    std::string abbreviation;  // 3 characters
    std::string name;
    SkyPoint label;
    std::vector<std::vector<SkyPoint>> strokes;  // polylines of the figure
};

// The file's bytes: each figure's strokes separated by stroke breaks, the
// figures by figure markers, an end marker last.
std::vector<std::uint8_t> EncodeConstellationFile(const std::vector<ConstellationFigure>& figures);

// Points a figure takes in the point table, markers included (its strokes,
// the breaks between them, and the marker that ends it).
int ConstellationPointCount(const ConstellationFigure& figure);

// Calls fn(index, abbreviation, name, flags) for every entry of a table, in
// the order of the list walk.
template <class Fn>
void ForEachConstellation(CConstellationFile& table, Fn fn) {
    char abbreviation[4] = {};
    const char* pName = nullptr;
    std::uint32_t flags = 0;
    int nIndex = 0;
    for (bool bMore = table.GetFirstConstellation(abbreviation, &pName, &flags); bMore;
         bMore = table.GetNextConstellation(abbreviation, &pName, &flags), ++nIndex) {
        fn(nIndex, static_cast<const char*>(abbreviation), pName, flags);
    }
}
