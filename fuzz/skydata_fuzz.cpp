// The optional sky data of any bytes: the first byte picks the format (deep
// sky, faint stars, places), the rest is the file after its header. Whatever
// a decode keeps must be within the format's limits.

#include <cmath>
#include <cstdint>
#include <vector>

#include "catalogue/deepskyfile.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/placefile.h"
#include "fuzzsupport.h"

// Decodes the input with one of three decoders and checks what it returns. Success and an empty
// problem text must go together for each of them. Deep-sky objects and places are checked even
// when the decode fails, while faint stars must then be gone altogether.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nBytes) {
    if (nBytes == 0) {
        return 0;
    }
    const std::vector<std::uint8_t> body(pData + 1, pData + nBytes);
    std::string problem;
    // The remainder lets every byte value select a format: 7, for example, gives the faint stars.
    switch (pData[0] % 3) {
        case 0: {
            std::vector<DeepSkyObject> objects;
            const bool bWhole = DecodeDeepSky(body, &objects, &problem);
            FUZZ_CHECK(bWhole == problem.empty());
            for (const DeepSkyObject& o : objects) {
                FUZZ_CHECK(static_cast<int>(o.kind) < DEEP_SKY_KIND_COUNT);
                // The limits are 2 pi and pi / 2 rounded up slightly, so a value at the edge is
                // not refused for its rounding.
                FUZZ_CHECK(o.ra >= 0 && o.ra < 6.2832 && std::fabs(o.dec) <= 1.5708);
                FUZZ_CHECK(o.minorTenths <= o.majorTenths && o.positionAngle < 180);
            }
            break;
        }
        case 1: {
            CFaintStarFile file;
            const bool bWhole = file.Decode(body, &problem);
            FUZZ_CHECK(bWhole == problem.empty());
            FUZZ_CHECK(bWhole || (file.Stars().empty() && file.Designated().empty()));
            const CStarTiling& tiling = file.Tiling();
            for (int t = 0; bWhole && t < tiling.TileCount(); ++t) {
                // A tile's stars are one run of Stars(), starting at FirstOf(t). Each must map
                // back to that tile by its own position.
                for (std::size_t i = file.FirstOf(t); i < file.FirstOf(t) + file.CountOf(t); ++i) {
                    const FaintStar& s = file.Stars()[i];
                    FUZZ_CHECK(tiling.TileOf(s.ra, s.dec) == t);
                }
            }
            // front() needs at least one star, and a whole file may have none.
            if (bWhole && !file.Stars().empty()) {
                const FaintStar& s = file.Stars().front();
                for (const int t : tiling.TilesNear(s.ra, s.dec, 0.1)) {
                    FUZZ_CHECK(t >= 0 && t < tiling.TileCount());
                }
            }
            break;
        }
        default: {
            std::vector<Place> places;
            const bool bWhole = DecodePlaces(body, &places, &problem);
            FUZZ_CHECK(bWhole == problem.empty());
            for (const Place& p : places) {
                FUZZ_CHECK(std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180);
            }
            break;
        }
    }
    return 0;
}
