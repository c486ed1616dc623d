/*
 * Reads a constellation file into four fixed-size arrays when the object is built, then serves it
 * through three walks, for the list, the labels and the figures. Each walk keeps its own cursor in
 * the object: its first call resets the cursor and its next calls advance it, so different walks
 * can interleave but two callers of one walk disturb each other. The flags are atomics that the
 * edits and the classification change under a lock, while the walks read them without it. The
 * encoder at the end writes the layout that the reader takes.
 */
#include "catalogue/constellationfile.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "catalogue/bytereader.h"

// The arrays start zeroed and the counts at 0 before Read runs, so a table whose file cannot be
// used still exists and its walks report no entries.
CConstellationFile::CConstellationFile(const wchar_t* path)
    : m_bShowNames(1),
      m_bShowZodiacSymbols(0),
      m_pEntries(new ConstellationEntry[MAX_ENTRIES]()),
      m_pPoints(new SkyPoint[MAX_POINTS]()),
      m_pLabels(new SkyPoint[MAX_ENTRIES]()),
      m_pNames(new char[NAME_POOL_BYTES]()),
      m_nEntries(0),
      m_nListCursor(0),
      m_nLabelCursor(0),
      m_nFigureEntry(0),
      m_nFigurePoint(0),
      m_nPoints(0) {
    Read(path);
}

CConstellationFile::~CConstellationFile() {
    delete[] m_pNames;
    delete[] m_pLabels;
    delete[] m_pPoints;
    delete[] m_pEntries;
}

// Reads one entry's header. The entry is filled and *pnNameFree advanced only after every field
// has been read; a failure part-way may leave name bytes in the pool, but in space that still
// counts as free.
bool CConstellationFile::ReadHeader(CByteReader& file, int nEntry, std::uint32_t nFirstPoint,
                                    std::uint32_t* pnNameFree) {
    ConstellationEntry& entry = m_pEntries[nEntry];
    char abbreviation[4];
    std::uint32_t nLength = 0;
    if (!file.ReadBytes(abbreviation, 4) || !file.ReadU32(&nLength)) {
        return false;
    }
    // The name and its NUL must fit the pool.
    if (nLength >= static_cast<std::uint32_t>(NAME_POOL_BYTES) - *pnNameFree) {
        // Comparing with the room left, not adding to the length, keeps a huge length from
        // wrapping. With 1990 bytes used the room is 10: a name of 9 fits with its NUL, one of 10
        // is refused. A name that passes leaves at most 2000 bytes used, so the subtraction cannot
        // go below zero.
        return false;
    }
    if (!file.ReadBytes(m_pNames + *pnNameFree, nLength)) {
        return false;
    }
    double ra = 0;
    double dec = 0;
    if (!file.ReadDouble(&ra) || !file.ReadDouble(&dec)) {
        return false;
    }
    // The file's fourth byte is read but not kept; the terminator is set here whatever the file
    // holds.
    std::memcpy(entry.abbreviation, abbreviation, 3);
    entry.abbreviation[3] = '\0';
    // Until ClassifyVisibility runs, an entry counts as shown, above the horizon and in both
    // hemispheres.
    entry.flags.store(CF_ALL, std::memory_order_relaxed);
    entry.firstPoint = nFirstPoint;
    entry.nameOffset = *pnNameFree;
    m_pNames[*pnNameFree + nLength] = '\0';
    *pnNameFree += nLength + 1;
    m_pLabels[nEntry] = SkyPoint{ra, dec};
    return true;
}

// Fills the tables in one pass, with e as the current entry and p as the next free point slot. The
// counts are set last, so a file refused at its magic or its first header leaves none, while one
// that goes wrong later keeps what was read up to there.
void CConstellationFile::Read(const wchar_t* path) {
    CByteReader file(path);
    if (!OpenCatalogue(file, path, CONSTELLATION_FILE_MAGIC, L"Not a Constellation File ")) {
        return;
    }
    std::uint32_t nNameFree = 0;
    if (!ReadHeader(file, 0, 0, &nNameFree)) {
        ReportCatalogueProblem(L"Bad Constellation File ", path);
        return;
    }
    int e = 0;
    int p = 0;
    bool bComplete = false;
    while (p < MAX_POINTS) {
        SkyPoint& point = m_pPoints[p];
        if (!file.ReadDouble(&point.ra) || !file.ReadDouble(&point.dec)) {
            break;  // the file ends before its end marker
        }
        const PointMarker marker = MarkerOf(point.ra);
        if (marker == PointMarker::End) {
            ++p;
            bComplete = true;
            break;
        }
        // The marker already stands in slot p and becomes the new entry's firstPoint. p moves on
        // only once the header has been read, so after a failed header the closing end marker
        // overwrites this slot and no marker is left without its entry.
        if (marker == PointMarker::Figure) {
            if (e + 1 >= MAX_ENTRIES ||
                !ReadHeader(file, e + 1, static_cast<std::uint32_t>(p), &nNameFree)) {
                break;  // no room for another entry, or its header is cut short
            }
            ++e;
        }
        ++p;
    }
    if (!bComplete) {
        ReportCatalogueProblem(L"Bad Constellation File ", path);
        // Close the figures with an end marker, in the last slot if the table is full.
        if (p >= MAX_POINTS) {
            p = MAX_POINTS - 1;
        }
        m_pPoints[p] = SkyPoint{CT_END_SENTINEL, CT_END_SENTINEL};
        ++p;
        // An entry whose figure marker was overwritten keeps no figure.
        while (e > 0 && m_pEntries[e].firstPoint >= static_cast<std::uint32_t>(p - 1)) {
            // If the table fills up with a figure marker in slot 749, the end marker replaces it,
            // p - 1 is 749 and that entry is dropped. Entry 0 stays in every case.
            --e;
        }
    }
    m_nPoints = p;
    m_nEntries = e + 1;
}

// Copies the abbreviation with its NUL, but hands out the name as a pointer into the pool, valid
// only as long as this table exists.
void CConstellationFile::GiveEntry(int nEntry, char* pAbbreviation, const char** ppName) const {
    std::memcpy(pAbbreviation, m_pEntries[nEntry].abbreviation, 4);
    *ppName = m_pNames + m_pEntries[nEntry].nameOffset;
}

bool CConstellationFile::GetFirstConstellation(char* pAbbreviation, const char** ppName,
                                               std::uint32_t* pFlags) {
    m_nListCursor = 0;
    if (m_nEntries < 1) {
        return false;
    }
    GiveEntry(0, pAbbreviation, ppName);
    *pFlags = m_pEntries[0].flags.load(std::memory_order_relaxed);
    return true;
}

bool CConstellationFile::GetNextConstellation(char* pAbbreviation, const char** ppName,
                                              std::uint32_t* pFlags) {
    if (m_nEntries < 1 || m_nListCursor + 1 >= m_nEntries) {
        // Parking the cursor at the end makes further calls return false too, until the walk is
        // started again.
        m_nListCursor = m_nEntries;
        return false;
    }
    ++m_nListCursor;
    GiveEntry(m_nListCursor, pAbbreviation, ppName);
    *pFlags = m_pEntries[m_nListCursor].flags.load(std::memory_order_relaxed);
    return true;
}

bool CConstellationFile::GetFirstLabel(double* pRa, double* pDec, char* pAbbreviation,
                                       const char** ppName) {
    m_nLabelCursor = 0;
    if (m_nEntries < 1) {
        return false;
    }
    GiveEntry(0, pAbbreviation, ppName);
    *pRa = m_pLabels[0].ra;
    *pDec = m_pLabels[0].dec;
    return true;
}

bool CConstellationFile::GetNextLabel(double* pRa, double* pDec, char* pAbbreviation,
                                      const char** ppName) {
    if (m_nEntries < 1 || m_nLabelCursor + 1 >= m_nEntries) {
        m_nLabelCursor = m_nEntries;
        return false;
    }
    ++m_nLabelCursor;
    GiveEntry(m_nLabelCursor, pAbbreviation, ppName);
    *pRa = m_pLabels[m_nLabelCursor].ra;
    *pDec = m_pLabels[m_nLabelCursor].dec;
    return true;
}

// Point 0 is handed out without a look at its marker; only GetNextPoint interprets markers.
int CConstellationFile::GetFirstPoint(double* pRa, double* pDec, char* pAbbreviation,
                                      const char** ppName, std::uint32_t* pFlags) {
    m_nFigureEntry = 0;
    m_nFigurePoint = 0;
    if (m_nEntries < 1) {
        return -1;
    }
    GiveEntry(0, pAbbreviation, ppName);
    *pFlags = m_pEntries[0].flags.load(std::memory_order_relaxed);
    *pRa = m_pPoints[0].ra;
    *pDec = m_pPoints[0].dec;
    return 0;
}

// Steps to the next point to draw and tells how it is reached, passing over the markers. For the
// stored points A, B, break, C, figure marker, D, end, GetFirstPoint gives A and the calls here
// give B as PT_LINE, C as PT_MOVE, D as PT_FIGURE and then PT_END, which repeats on later calls.
// Without entries no output is written.
int CConstellationFile::GetNextPoint(double* pRa, double* pDec, char* pAbbreviation,
                                     const char** ppName, std::uint32_t* pFlags) {
    if (m_nEntries < 1) {
        return PT_END;
    }
    // Loads the flags afresh for each point, so an edit made during a walk shows from the next
    // point on. At the end the coordinates are zeroed so that no sentinel reaches the caller.
    auto give = [&](int nKind) {
        *pFlags = m_pEntries[m_nFigureEntry].flags.load(std::memory_order_relaxed);
        if (nKind == PT_END) {
            *pRa = 0;
            *pDec = 0;
        } else {
            *pRa = m_pPoints[m_nFigurePoint].ra;
            *pDec = m_pPoints[m_nFigurePoint].dec;
        }
        return nKind;
    };
    // The walk never steps past the last stored point, which is an end marker.
    if (m_nFigurePoint + 1 >= m_nPoints) {
        return give(PT_END);
    }
    ++m_nFigurePoint;
    const PointMarker marker = MarkerOf(m_pPoints[m_nFigurePoint].ra);
    if (marker == PointMarker::End) {
        return give(PT_END);
    }
    if (marker == PointMarker::StrokeBreak) {
        if (m_nFigurePoint + 1 >= m_nPoints) {
            return give(PT_END);
        }
        ++m_nFigurePoint;
        return give(PT_MOVE);
    }
    if (marker == PointMarker::Figure) {
        if (m_nFigureEntry + 1 >= m_nEntries || m_nFigurePoint + 1 >= m_nPoints) {
            return give(PT_END);
        }
        // The entry must advance before give runs, because give takes the flags from the current
        // entry.
        ++m_nFigureEntry;
        GiveEntry(m_nFigureEntry, pAbbreviation, ppName);
        ++m_nFigurePoint;
        return give(PT_FIGURE);
    }
    return give(PT_LINE);
}

// Waits in steps of a millisecond. The lock is not recursive: a method that holds it must not call
// another that takes it, or it waits for ever.
void CConstellationFile::Lock() {
    while (m_lock.test_and_set(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CConstellationFile::Unlock() {
    m_lock.clear(std::memory_order_release);
}

void CConstellationFile::SetAllShown(bool bOn) {
    Lock();
    for (int i = 0; i < m_nEntries; ++i) {
        if (bOn) {
            m_pEntries[i].flags.fetch_or(CF_SHOWN, std::memory_order_relaxed);
        } else {
            m_pEntries[i].flags.fetch_and(~CF_SHOWN, std::memory_order_relaxed);
        }
    }
    Unlock();
}

bool CConstellationFile::ToggleShown(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nEntries) {
        return false;
    }
    Lock();
    // fetch_xor returns the old flags, so the second xor yields the new ones: 15 is stored as 14,
    // and 15 ^ 1 = 14 has CF_SHOWN clear, which returns false.
    const std::uint32_t flags =
        m_pEntries[nIndex].flags.fetch_xor(CF_SHOWN, std::memory_order_relaxed) ^ CF_SHOWN;
    Unlock();
    return (flags & CF_SHOWN) != 0;
}

// Flips the entries that have every bit of the mask. With mask 6 (above the horizon and south),
// flags 15 match and flags 10 do not, as 10 & 6 is 2; a mask of 0 matches every entry.
void CConstellationFile::ToggleShownWhere(std::uint32_t mask) {
    Lock();
    for (int i = 0; i < m_nEntries; ++i) {
        if ((m_pEntries[i].flags.load(std::memory_order_relaxed) & mask) == mask) {
            m_pEntries[i].flags.fetch_xor(CF_SHOWN, std::memory_order_relaxed);
        }
    }
    Unlock();
}

void CConstellationFile::ClassifyVisibility(const Observer& observer) {
    if (m_nEntries < 1) {
        return;
    }
    const ObserverFrame frame = ObserverFrame::Of(observer);
    // Held over the whole scan: each entry's shown bit is read at its start and stored back at its
    // end, and a toggle in between would be lost.
    Lock();
    int e = 0;
    // The new flags start from the shown bit alone and gather in a local. They are stored in one
    // go, so a reader without the lock sees the old set or the new one, never a half-built one.
    std::uint32_t flags = m_pEntries[0].flags.load(std::memory_order_relaxed) & CF_SHOWN;
    int p = static_cast<int>(m_pEntries[0].firstPoint);
    // One point above is enough: the bit is set and never cleared within a figure.
    auto horizon = [&](const SkyPoint& point) {
        if (HorizontalAbove(frame, point.ra, point.dec, 0.0)) {
            flags |= CF_ABOVE_HORIZON;
        }
    };
    while (p < m_nPoints) {
        const SkyPoint& point = m_pPoints[p];
        const PointMarker marker = MarkerOf(point.ra);
        if (marker == PointMarker::End) {
            break;
        }
        if (marker == PointMarker::Figure) {
            if (e + 1 >= m_nEntries) {
                break;  // a marker with no entry after it
            }
            // A figure marker closes the current entry, so its flags are stored before e moves on.
            m_pEntries[e].flags.store(flags, std::memory_order_relaxed);
            ++e;
            flags = m_pEntries[e].flags.load(std::memory_order_relaxed) & CF_SHOWN;
            // For every entry but the first, firstPoint is the marker itself, so the figure begins
            // one slot later.
            p = static_cast<int>(m_pEntries[e].firstPoint) + 1;
            continue;
        }
        if (marker == PointMarker::None) {
            // A declination of exactly 0 counts as south. A figure that crosses the equator gets
            // both bits.
            flags |= point.dec > 0 ? CF_NORTH : CF_SOUTH;
            horizon(point);
        }
        ++p;
    }
    // The last entry has no figure marker after it, so its flags are stored here.
    m_pEntries[e].flags.store(flags, std::memory_order_relaxed);
    Unlock();
}

// Takes no lock, so a call during a classification may mix entries of the old result and the new.
// Bits from EntryCount() upwards stay 0.
std::bitset<CConstellationFile::MAX_ENTRIES> CConstellationFile::AboveHorizon() const {
    std::bitset<MAX_ENTRIES> above;
    for (int e = 0; e < m_nEntries; ++e) {
        above[static_cast<std::size_t>(e)] =
            (m_pEntries[e].flags.load(std::memory_order_relaxed) & CF_ABOVE_HORIZON) != 0;
    }
    return above;
}

// Strokes of 3 and 2 points take 3 + 1 + 2 + 1 = 7 slots: the points, one break and the closing
// marker. Summed over all figures, this is what the reader counts against MAX_POINTS.
int ConstellationPointCount(const ConstellationFigure& figure) {
    int n = 1;  // the marker that ends the figure
    for (std::size_t i = 0; i < figure.strokes.size(); ++i) {
        n += static_cast<int>(figure.strokes[i].size()) + (i > 0 ? 1 : 0);
    }
    return n;
}

std::vector<std::uint8_t> EncodeConstellationFile(const std::vector<ConstellationFigure>& figures) {
    std::vector<std::uint8_t> out;
    PutU8(out, CONSTELLATION_FILE_MAGIC);
    auto marker = [&out](double sentinel) {
        PutDouble(out, sentinel);
        PutDouble(out, sentinel);
    };
    for (std::size_t f = 0; f < figures.size(); ++f) {
        const ConstellationFigure& figure = figures[f];
        // Entry 0's header follows the magic directly, so only later figures have a marker in
        // front.
        if (f > 0) {
            marker(CT_FIGURE_SENTINEL);
        }
        char abbreviation[4] = {};  // at most 3 characters and a NUL
        // copy adds no terminator; the zeroed array supplies it and pads a shorter abbreviation.
        figure.abbreviation.copy(abbreviation, 3);
        PutBytes(out, abbreviation, 4);
        PutU32(out, static_cast<std::uint32_t>(figure.name.size()));
        PutBytes(out, figure.name.data(), figure.name.size());
        PutDouble(out, figure.label.ra);
        PutDouble(out, figure.label.dec);
        for (std::size_t s = 0; s < figure.strokes.size(); ++s) {
            if (s > 0) {
                marker(CT_BREAK_SENTINEL);
            }
            for (const SkyPoint& point : figure.strokes[s]) {
                PutDouble(out, point.ra);
                PutDouble(out, point.dec);
            }
        }
    }
    marker(CT_END_SENTINEL);
    return out;
}
