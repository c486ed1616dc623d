// A star file of any bytes: the reader, the walk, and every record through
// one of the five projections (chosen per input) and the buffer walk that
// the renderers use.

#include <cstdint>

#include "catalogue/starfile.h"
#include "fuzzsupport.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nBytes) {
    static CSilentSink sink;
    static CSkyProjection projection(CStarFile::MAX_RECORDS);
    CMemoryFile file(pData, nBytes);
    CStarFile stars(file.Path());
    FUZZ_CHECK(stars.RecordCount() >= -1 && stars.RecordCount() < CStarFile::MAX_RECORDS);

    using Routine = void (CSkyProjection::*)(const StarRecord&);
    static constexpr Routine ROUTINES[] = {
        &CSkyProjection::ProjectEquatorial, &CSkyProjection::ProjectPolarNorth,
        &CSkyProjection::ProjectPolarSouth, &CSkyProjection::ProjectSky,
        &CSkyProjection::ProjectHorizon};
    // One view per input (a full table through all five made an input cost
    // five passes of 9200 stars): which one, the input's length and last
    // byte choose, so the fuzzer's mutations reach every view.
    const std::size_t nView = (nBytes + (nBytes > 0 ? pData[nBytes - 1] : 0U)) % 5;
    {
        const Routine routine = ROUTINES[nView];
        projection.BeginPass(Observer{0.9, 1.3});
        StarRecord star{};
        int nCursor = stars.GetFirstStar(&star);
        int nWalked = 0;
        if (nCursor >= 0) {
            do {
                FUZZ_CHECK(star.abbreviation[3] == '\0');
                (projection.*routine)(star);
                ++nWalked;
            } while (stars.GetNextStar(&nCursor, &star));
        }
        // Every star and the terminator, and nothing else.
        FUZZ_CHECK(nWalked == (stars.RecordCount() < 0 ? 0 : stars.RecordCount() + 1));
        projection.EndPass();

        ProjectedStar projected{};
        int nVisible = 0;
        for (bool bMore = projection.FirstVisible(&projected); bMore;
             bMore = projection.NextVisible(&projected)) {
            ++nVisible;
        }
        FUZZ_CHECK(nVisible <= nWalked);
    }
    return 0;
}
