/*
 * Divides the sphere into numbered tiles, finds the tiles near a place, and reads and writes star
 * files ordered by those tiles. CStarTiling numbers the tiles band by band from the south, and its
 * lookups rest on a table of each band's first tile. Decode builds the tiling first, then the
 * offsets of each tile's stars, then the stars, checking each against its tile with TileOf.
 * EncodeFaintStarFile uses the same TileOf on places already rounded to the stored units, so both
 * sides agree about stars at a tile's edge.
 */
#include "catalogue/faintstarfile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "catalogue/bytereader.h"
#include "catalogue/datafile.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr char SIGNATURE[] = "SSTR";
constexpr double TURN_UNITS = 4294967296.0;  // 2^32
constexpr double NANO = 1e9;
constexpr std::uint8_t VERSION = 2;  // 1 had no constellations
// Right ascension, declination, magnitude, colour, constellation.
constexpr std::size_t STAR_BYTES = 15;

// Wraps the angle into one turn, so -π/2 becomes 0.75 turns, or 3221225472 units. An angle just
// short of a full turn can round up to 2^32, which 32 bits cannot hold; it becomes 0, the same
// place.
std::uint32_t RaUnits(double ra) {
    double turns = ra / (2 * PI);
    turns -= std::floor(turns);
    const double units = std::floor(turns * TURN_UNITS + 0.5);
    return units >= TURN_UNITS ? 0U : static_cast<std::uint32_t>(units);
}

double RaOf(std::uint32_t units) {
    return units / TURN_UNITS * 2 * PI;
}

// Three letters, or three zeros for none, into a text of four.
bool ReadAbbreviation(CByteCursor& cursor, char* pOut) {
    std::uint8_t bytes[3] = {};
    for (std::uint8_t& b : bytes) {
        cursor.ReadU8(&b);
    }
    const auto letter = [](std::uint8_t b) {
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    };
    const bool bNone = bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0;
    if (!bNone && !(letter(bytes[0]) && letter(bytes[1]) && letter(bytes[2]))) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        pOut[k] = static_cast<char>(bytes[k]);
    }
    pOut[3] = '\0';
    return true;
}

std::int32_t DecUnits(double dec) {
    return static_cast<std::int32_t>(std::lround(std::clamp(dec, -PI / 2, PI / 2) * NANO));
}

// The clamp matters at the poles: π/2 is stored as 1570796327 nanoradians, slightly more than π/2,
// and would otherwise read back as a place beyond the pole.
double DecOf(std::int32_t units) {
    return std::clamp(units / NANO, -PI / 2, PI / 2);
}

// Ties in magnitude are settled by place, since std::sort promises no order among equals. Stars
// that differ in magnitude or place thus come out in one order, however they came in.
bool BrightestFirst(const FaintStar& a, const FaintStar& b) {
    if (a.centiMagnitude != b.centiMagnitude) {
        return a.centiMagnitude < b.centiMagnitude;
    }
    return a.ra != b.ra ? a.ra < b.ra : a.dec < b.dec;
}

}  // namespace

// Running totals give each band's first tile: bands of 3, 8 and 3 cells make the table 0, 3, 11
// and 14 tiles in all.
CStarTiling::CStarTiling(std::vector<std::uint16_t> cellsPerBand)
    : m_cells(std::move(cellsPerBand)) {
    for (const std::uint16_t nCells : m_cells) {
        m_firstOfBand.push_back(m_nTiles);
        m_nTiles += nCells;
    }
}

// The cosine gives bands near the poles fewer tiles. For 30 degrees there are 6 bands; the middles
// -75, -45 and -15 give 3.11, 8.49 and 11.59, so the bands get 3, 8, 12, 12, 8 and 3 tiles.
// bandDegrees must be above zero.
CStarTiling CStarTiling::Even(double bandDegrees) {
    const int nBands = std::max(1, static_cast<int>(std::lround(180.0 / bandDegrees)));
    std::vector<std::uint16_t> cells;
    for (int b = 0; b < nBands; ++b) {
        const double middle = -90.0 + (b + 0.5) * 180.0 / nBands;
        const double width = 360.0 * std::cos(middle * PI / 180.0) / bandDegrees;
        cells.push_back(static_cast<std::uint16_t>(std::clamp<long>(std::lround(width), 1, 3600)));
    }
    return CStarTiling(std::move(cells));
}

// A place on a shared edge belongs to the tile of higher declination or right ascension. The
// clamps take in the north pole, whose quotient is nBands itself, and a fraction of a turn that
// rounds to 1. The tiling must have at least one band.
int CStarTiling::TileOf(double ra, double dec) const {
    const int nBands = BandCount();
    const int band =
        std::clamp(static_cast<int>(std::floor((dec + PI / 2) / PI * nBands)), 0, nBands - 1);
    const int nCells = CellsOf(band);
    double turns = ra / (2 * PI);
    turns -= std::floor(turns);
    const int cell = std::clamp(static_cast<int>(std::floor(turns * nCells)), 0, nCells - 1);
    return m_firstOfBand[static_cast<std::size_t>(band)] + cell;
}

void CStarTiling::Bounds(int nTile, double* pDecLow, double* pDecHigh, double* pRaFrom,
                         double* pRaTo) const {
    // The band is the last one whose first tile is not past nTile: with first tiles 0, 3 and 11,
    // tile 5 finds the entry 11, hence band 1 and cell 2.
    const auto it = std::upper_bound(m_firstOfBand.begin(), m_firstOfBand.end(), nTile);
    const int band = static_cast<int>(it - m_firstOfBand.begin()) - 1;
    const int cell = nTile - m_firstOfBand[static_cast<std::size_t>(band)];
    const int nCells = CellsOf(band);
    *pDecLow = -PI / 2 + band * PI / BandCount();
    *pDecHigh = -PI / 2 + (band + 1) * PI / BandCount();
    *pRaFrom = cell * 2 * PI / nCells;
    *pRaTo = (cell + 1) * 2 * PI / nCells;
}

namespace {

double Separation(double ra1, double dec1, double ra2, double dec2) {
    const double c =
        std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
    // Rounding can carry the cosine just past 1 for two equal places, and acos would then give
    // NaN.
    return std::acos(std::clamp(c, -1.0, 1.0));
}

}  // namespace

bool CStarTiling::MayReach(int nTile, double ra, double dec, double radius) const {
    double low = 0;
    double high = 0;
    double from = 0;
    double to = 0;
    Bounds(nTile, &low, &high, &from, &to);
    if (to - from > PI) {
        return true;  // a tile half a band wide or more: no centre to measure from
    }
    // Every point of the tile is within the farthest corner's distance of
    // its centre: along a parallel the distance grows with the difference in
    // right ascension, and along a meridian it has no maximum inside.
    const double raMid = (from + to) / 2;
    const double decMid = (low + high) / 2;
    double reach = 0;
    for (const double cornerDec : {low, high}) {
        reach = std::max(reach, Separation(raMid, decMid, from, cornerDec));
    }
    // The last term, about 0.2 arcseconds, keeps a tile that rounding would otherwise drop at the
    // edge of the cap. One tile too many does less harm than one missed.
    return Separation(raMid, decMid, ra, dec) <= radius + reach + 1e-6;
}

std::vector<int> CStarTiling::TilesNear(double ra, double dec, double radius) const {
    std::vector<int> tiles;
    const int nBands = BandCount();
    if (nBands == 0) {
        return tiles;
    }
    const double low = dec - radius;
    const double high = dec + radius;
    const int first =
        std::clamp(static_cast<int>(std::floor((low + PI / 2) / PI * nBands)), 0, nBands - 1);
    const int last =
        std::clamp(static_cast<int>(std::floor((high + PI / 2) / PI * nBands)), 0, nBands - 1);
    // The widest span of right ascension the cap reaches, on either side.
    const bool bAllAround = high >= PI / 2 || low <= -PI / 2 || std::sin(radius) >= std::cos(dec);
    // Near a pole the ratio could pass 1, or the cosine be zero, so that case is taken out first.
    // At declination 60° with radius 10° the ratio is 0.174 / 0.5 = 0.347 and the half width
    // 20.3°, twice the radius.
    const double halfWidth = bAllAround ? PI : std::asin(std::sin(radius) / std::cos(dec));
    double from = (ra - halfWidth) / (2 * PI);
    from -= std::floor(from);
    for (int band = first; band <= last; ++band) {
        const int nCells = CellsOf(band);
        const int base = m_firstOfBand[static_cast<std::size_t>(band)];
        if (bAllAround) {
            for (int c = 0; c < nCells; ++c) {
                if (MayReach(base + c, ra, dec, radius)) {
                    tiles.push_back(base + c);
                }
            }
            continue;
        }
        // In a band of 8 cells, with that half width and the centre at 0h, from is 0.944 turns,
        // start is 7 and span is 1 + 1 = 2: cells 7, 0 and 1, sorted below to keep the tiles in
        // increasing order. The added cell allows for a cap that begins partway through a cell,
        // and k < nCells keeps a cell from being taken twice.
        const int start = static_cast<int>(std::floor(from * nCells));
        const int span = static_cast<int>(std::ceil(halfWidth / PI * nCells)) + 1;
        std::vector<int> cells;
        for (int k = 0; k <= span && k < nCells; ++k) {
            cells.push_back((start + k) % nCells);
        }
        std::sort(cells.begin(), cells.end());
        for (const int c : cells) {
            if (MayReach(base + c, ra, dec, radius)) {
                tiles.push_back(base + c);
            }
        }
    }
    return tiles;
}

std::size_t FaintStarsAtMost(const std::string& path) {
    std::error_code error;
    const std::uintmax_t nBytes = std::filesystem::file_size(std::filesystem::path(path), error);
    if (error || nBytes > FAINT_STAR_MAX_FILE_BYTES) {
        return 0;
    }
    // The header, the counts and the designated stars are in the size too, so for a file of the
    // format the quotient is never too low.
    return std::min<std::size_t>(static_cast<std::size_t>(nBytes) / STAR_BYTES,
                                 FAINT_STAR_MAX_STARS);
}

CFaintStarFile::CFaintStarFile(const std::string& path) {
    std::vector<std::uint8_t> body;
    if (ReadDataBody(path, SIGNATURE, FAINT_STAR_MAX_FILE_BYTES, &body, &m_bAbsent, &m_problem,
                     VERSION)) {
        Decode(body, &m_problem);
    }
}

bool CFaintStarFile::Decode(const std::vector<std::uint8_t>& body, std::string* pProblem) {
    CByteCursor cursor(body.data(), body.size());
    // Each refusal below goes through here, so that tiling, offsets and stars are emptied together
    // and cannot disagree.
    auto fail = [this, pProblem](const char* why) {
        m_tiling = CStarTiling();
        m_stars.clear();
        m_first.clear();
        m_designated.clear();
        *pProblem = why;
        return false;
    };
    std::uint16_t nBands = 0;
    if (!cursor.ReadU16(&nBands) || nBands < 1 || nBands > 1800) {
        return fail("the number of declination bands is missing or out of range");
    }
    std::vector<std::uint16_t> cells(nBands);
    for (std::uint16_t& n : cells) {
        if (!cursor.ReadU16(&n) || n < 1 || n > 3600) {
            return fail("a band's number of tiles is missing or out of range");
        }
    }
    m_tiling = CStarTiling(std::move(cells));
    std::uint32_t nStars = 0;
    if (!cursor.ReadU32(&nStars) || nStars > FAINT_STAR_MAX_STARS) {
        return fail("the number of stars is missing or larger than the program keeps");
    }
    const auto nTiles = static_cast<std::size_t>(m_tiling.TileCount());
    // This one check covers the tile counts and the stars, which is why their reads below are not
    // tested one by one. It comes before memory is taken for the stars. The limits above keep the
    // sum within 6480000 × 4 + 4000000 × 15 = 85920000 bytes, so it cannot overflow.
    if (cursor.Remaining() < nTiles * 4 + static_cast<std::size_t>(nStars) * STAR_BYTES) {
        return fail("the file ends before its stars do");
    }
    // Counts of 2, 0 and 3 become the offsets 0, 2, 2 and 5; the extra entry lets CountOf subtract
    // for the last tile too. Refusing a total past nStars keeps the indices into m_stars in range.
    m_first.assign(1, 0);
    for (std::size_t t = 0; t < nTiles; ++t) {
        std::uint32_t n = 0;
        cursor.ReadU32(&n);
        m_first.push_back(m_first.back() + n);
        if (m_first.back() > nStars) {
            return fail("the tiles hold more stars than the file");
        }
    }
    if (m_first.back() != nStars) {
        return fail("the tiles hold fewer stars than the file");
    }
    m_stars.resize(nStars);
    for (std::size_t t = 0; t < nTiles; ++t) {
        for (std::size_t i = m_first[t]; i < m_first[t + 1]; ++i) {
            std::uint32_t ra = 0;
            std::int32_t dec = 0;
            FaintStar& star = m_stars[i];
            cursor.ReadU32(&ra);
            cursor.ReadI32(&dec);
            cursor.ReadI16(&star.centiMagnitude);
            cursor.ReadI16(&star.centiColour);
            if (!ReadAbbreviation(cursor, star.constellation)) {
                return fail("a star's constellation is not three letters");
            }
            star.ra = RaOf(ra);
            star.dec = DecOf(dec);
            if (static_cast<std::size_t>(m_tiling.TileOf(star.ra, star.dec)) != t) {
                return fail("a star lies outside its tile");
            }
            if (i > m_first[t] && star.centiMagnitude < m_stars[i - 1].centiMagnitude) {
                return fail("a tile's stars are not brightest first");
            }
        }
    }
    std::uint32_t nDesignated = 0;
    if (!cursor.ReadU32(&nDesignated) || nDesignated > FAINT_STAR_MAX_STARS) {
        return fail("the number of designated stars is missing or out of range");
    }
    // The texts make these records vary in length, so their room cannot be checked ahead: each
    // read is tested, and the list grows only by stars read whole.
    for (std::uint32_t i = 0; i < nDesignated; ++i) {
        DesignatedStar star;
        if (!cursor.ReadDouble(&star.ra) || !cursor.ReadDouble(&star.dec) ||
            !cursor.ReadI16(&star.centiMagnitude) || !cursor.ReadText(&star.designation) ||
            !cursor.ReadText(&star.name)) {
            return fail("the file ends inside a designated star");
        }
        if (!(star.ra >= 0 && star.ra < 2 * PI) || !(std::fabs(star.dec) <= PI / 2)) {
            return fail("a designated star's place is outside the sky");
        }
        m_designated.push_back(std::move(star));
    }
    return true;
}

std::vector<std::uint8_t> EncodeFaintStarFile(const CStarTiling& tiling,
                                              std::vector<FaintStar> stars,
                                              const std::vector<DesignatedStar>& designated) {
    // Each star as the file will give it back, so that its tile is the one
    // its stored place falls in.
    for (FaintStar& star : stars) {
        star.ra = RaOf(RaUnits(star.ra));
        star.dec = DecOf(DecUnits(star.dec));
    }
    std::vector<std::vector<FaintStar>> byTile(static_cast<std::size_t>(tiling.TileCount()));
    for (const FaintStar& star : stars) {
        byTile[static_cast<std::size_t>(tiling.TileOf(star.ra, star.dec))].push_back(star);
    }
    std::vector<std::uint8_t> out;
    PutDataFileHeader(out, SIGNATURE, VERSION);
    PutU16(out, static_cast<std::uint16_t>(tiling.BandCount()));
    for (const std::uint16_t n : tiling.Cells()) {
        PutU16(out, n);
    }
    PutU32(out, static_cast<std::uint32_t>(stars.size()));
    for (std::vector<FaintStar>& tile : byTile) {
        std::sort(tile.begin(), tile.end(), BrightestFirst);
        PutU32(out, static_cast<std::uint32_t>(tile.size()));
    }
    for (const std::vector<FaintStar>& tile : byTile) {
        for (const FaintStar& star : tile) {
            PutU32(out, RaUnits(star.ra));
            PutI32(out, DecUnits(star.dec));
            PutI16(out, star.centiMagnitude);
            PutI16(out, star.centiColour);
            // The NUL after the letters is not written. Decode takes three letters or three zeros,
            // so an abbreviation of one or two letters would make it refuse the whole file.
            for (int k = 0; k < 3; ++k) {
                out.push_back(static_cast<std::uint8_t>(star.constellation[k]));
            }
        }
    }
    PutU32(out, static_cast<std::uint32_t>(designated.size()));
    for (const DesignatedStar& star : designated) {
        PutDouble(out, star.ra);
        PutDouble(out, star.dec);
        PutI16(out, star.centiMagnitude);
        PutText(out, star.designation);
        PutText(out, star.name);
    }
    return out;
}
