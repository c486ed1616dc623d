// A constellation file of any bytes: the list, label and figure walks, the
// visibility pass and the flag edits.

#include <cstdint>
#include <cstring>

#include "catalogue/constellationfile.h"
#include "fuzzsupport.h"
#include "settings/skysettings.h"

namespace {

// A name handed out must end inside the name pool.
void CheckName(const char* pName) {
    FUZZ_CHECK(pName != nullptr);
    // strnlen returns its limit when it meets no terminator, so an unterminated name gives exactly
    // NAME_POOL_BYTES and fails the strict comparison.
    FUZZ_CHECK(strnlen(pName, CConstellationFile::NAME_POOL_BYTES) <
               static_cast<std::size_t>(CConstellationFile::NAME_POOL_BYTES));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nBytes) {
    // Static, so it registers once and stays the message sink for every later input; a box raised
    // while reading a bad file is answered at once.
    static CSilentSink sink;
    // Declared before the table so that it is destroyed after it: the path names this object's
    // open descriptor and stops working once that closes.
    CMemoryFile file(pData, nBytes);
    CConstellationFile table(file.Path());
    const int nEntries = table.EntryCount();
    FUZZ_CHECK(nEntries >= 0 && nEntries <= CConstellationFile::MAX_ENTRIES);
    FUZZ_CHECK(table.PointCount() <= CConstellationFile::MAX_POINTS);

    char abbreviation[4];
    const char* pName = nullptr;
    std::uint32_t flags = 0;
    int nListed = 0;
    for (bool bMore = table.GetFirstConstellation(abbreviation, &pName, &flags); bMore;
         bMore = table.GetNextConstellation(abbreviation, &pName, &flags)) {
        CheckName(pName);
        FUZZ_CHECK(abbreviation[3] == '\0');
        ++nListed;
    }
    FUZZ_CHECK(nListed == nEntries);

    double ra = 0;
    double dec = 0;
    int nLabels = 0;
    for (bool bMore = table.GetFirstLabel(&ra, &dec, abbreviation, &pName); bMore;
         bMore = table.GetNextLabel(&ra, &dec, abbreviation, &pName)) {
        CheckName(pName);
        ++nLabels;
    }
    FUZZ_CHECK(nLabels == nEntries);

    // The figure walk hands out each stored point at most once and ends.
    if (table.GetFirstPoint(&ra, &dec, abbreviation, &pName, &flags) == 0) {
        // Counts the GetNextPoint calls, the one returning PT_END included. With three points, two
        // calls give the rest and a third ends the walk, so a full table just reaches MAX_POINTS.
        int nSteps = 0;
        int nKind = PT_LINE;
        do {
            nKind = table.GetNextPoint(&ra, &dec, abbreviation, &pName, &flags);
            FUZZ_CHECK(nKind >= PT_LINE && nKind <= PT_END);
            CheckName(pName);
            FUZZ_CHECK(++nSteps <= CConstellationFile::MAX_POINTS);
        } while (nKind != PT_END);
    }

    // The input's length picks the observer: even, zero included, gives 0.9 and odd gives -0.4, so
    // both signs are run.
    table.ClassifyVisibility(Observer{nBytes % 2 == 0 ? 0.9 : -0.4, 2.1});
    table.SetAllShown(true);
    table.ToggleShownWhere(CF_ABOVE_HORIZON);
    table.ToggleShownWhere(CF_SOUTH);
    // Starts one below and ends one past the valid indices, which must both return false; with no
    // entries, that is -1 and 0.
    for (int i = -1; i <= nEntries; ++i) {
        const bool bShown = table.ToggleShown(i);
        FUZZ_CHECK(!bShown || (i >= 0 && i < nEntries));
    }
    table.SetAllShown(false);
    return 0;
}
