// A star file of any bytes: the reader, the walk, and every record through
// the five projections and the buffer walk that the renderers use.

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

    g_settings.m_dLatitude = 0.9;
    g_settings.m_dSiderealTime = 1.3;
    using Routine = void (CSkyProjection::*)(const StarRecord&);
    static constexpr Routine ROUTINES[] = {
        &CSkyProjection::ProjectEquatorial, &CSkyProjection::ProjectPolarNorth,
        &CSkyProjection::ProjectPolarSouth, &CSkyProjection::ProjectSky,
        &CSkyProjection::ProjectHorizon};
    for (const Routine routine : ROUTINES) {
        projection.BeginPass(g_settings.CurrentObserver());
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
