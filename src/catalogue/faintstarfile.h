#pragma once
// The faint stars: those of a large public catalogue that the bright-star
// files do not hold, tiled on the sphere and, in each tile, brightest first,
// so that a pass reads only the tiles it sees and, in each, only the stars
// bright enough. Beside them, the designations and names the catalogue
// gives its stars (bright ones included), for finding a star by name.
//
// File layout after the data file header (signature "SSTR", version 2),
// little-endian:
//
//   2  number B of declination bands, 1 to 1800: band b spans declinations
//      from -90° + b·180°/B to -90° + (b + 1)·180°/B
//   B  × 2: the number of tiles of each band, 1 to 3600; tile c of a band
//      spans right ascensions from c·360°/n to (c + 1)·360°/n
//   4  number N of stars
//   T  × 4: the number of stars in each tile, the bands from the south, the
//      tiles of a band from 0h (T tiles in all; the numbers add up to N)
//   N  stars, tile by tile, each tile's brightest first:
//       4  right ascension, unsigned, turns × 2^32 (J2000)
//       4  declination, signed, nanoradians (J2000)
//       2  visual magnitude × 100, signed
//       2  B-V colour index × 100, signed; -32768 when not known
//       3  constellation abbreviation, ASCII letters ("Ori"); three zeros
//          when not known
//   4  number D of designated stars
//   D  × {8 right ascension, radians; 8 declination, radians; 2 magnitude ×
//       100; a text: the designation ("alp CMa"); a text: the proper name,
//       or empty}
//
// A star outside its tile, a tile not brightest first, or counts that do not
// add up make the file bad: nothing of it is kept.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FaintStar {
    double ra;   // radians
    double dec;  // radians
    std::int16_t centiMagnitude;
    std::int16_t centiColour;    // B-V × 100, FAINT_STAR_NO_COLOUR when not known
    char constellation[4] = {};  // its abbreviation and a NUL; empty when not known
    double Magnitude() const { return centiMagnitude / 100.0; }
};
constexpr std::int16_t FAINT_STAR_NO_COLOUR = -32768;

struct DesignatedStar {
    double ra;
    double dec;
    std::int16_t centiMagnitude;
    std::string designation;  // Bayer or Flamsteed, as the catalogue writes it: "alp CMa"
    std::string name;         // "Sirius", or empty
};

// The tiles of the sphere: equal bands of declination, each cut into equal
// spans of right ascension.
class CStarTiling {
  public:
    CStarTiling() = default;
    explicit CStarTiling(std::vector<std::uint16_t> cellsPerBand);
    // Bands of bandDegrees, their tiles about as wide at the band's middle.
    static CStarTiling Even(double bandDegrees);

    int BandCount() const { return static_cast<int>(m_cells.size()); }
    int CellsOf(int nBand) const { return m_cells[static_cast<std::size_t>(nBand)]; }
    int TileCount() const { return m_nTiles; }
    int TileOf(double ra, double dec) const;
    // The tiles that may hold a point within radius of the centre (radians),
    // in increasing order: those whose circle about their middle, out to
    // their farthest corner, meets the cap.
    std::vector<int> TilesNear(double ra, double dec, double radius) const;
    // A tile's bounds, radians: declination low and high, right ascension
    // from and to.
    void Bounds(int nTile, double* pDecLow, double* pDecHigh, double* pRaFrom, double* pRaTo) const;

    const std::vector<std::uint16_t>& Cells() const { return m_cells; }

  private:
    // Whether a tile may hold a point within radius of (ra, dec).
    bool MayReach(int nTile, double ra, double dec, double radius) const;

    std::vector<std::uint16_t> m_cells;
    std::vector<int> m_firstOfBand;  // the index of each band's first tile
    int m_nTiles = 0;
};

constexpr std::uint32_t FAINT_STAR_MAX_STARS = 4000000;
constexpr std::size_t FAINT_STAR_MAX_FILE_BYTES = 128U << 20;

class CFaintStarFile {
  public:
    // Reads the file at a UTF-8 path. Absent() when nothing is there;
    // a bad file keeps nothing and says why in Problem().
    explicit CFaintStarFile(const std::string& path);
    CFaintStarFile() = default;

    bool Absent() const { return m_bAbsent; }
    const std::string& Problem() const { return m_problem; }

    const CStarTiling& Tiling() const { return m_tiling; }
    const std::vector<FaintStar>& Stars() const { return m_stars; }
    // The stars of a tile: [first, first + count) of Stars(), brightest first.
    std::size_t FirstOf(int nTile) const { return m_first[static_cast<std::size_t>(nTile)]; }
    std::size_t CountOf(int nTile) const {
        return m_first[static_cast<std::size_t>(nTile) + 1] -
               m_first[static_cast<std::size_t>(nTile)];
    }
    const std::vector<DesignatedStar>& Designated() const { return m_designated; }

    // Parses the bytes after the header; false with the reason (and nothing
    // kept) at the first fault.
    bool Decode(const std::vector<std::uint8_t>& body, std::string* pProblem);

  private:
    CStarTiling m_tiling;
    std::vector<FaintStar> m_stars;
    std::vector<std::size_t> m_first;  // TileCount() + 1 offsets
    std::vector<DesignatedStar> m_designated;
    bool m_bAbsent = false;
    std::string m_problem;
};

// At least as many as the stars of the file at a path, without reading it:
// its size over a star's bytes, at most FAINT_STAR_MAX_STARS; 0 when nothing
// readable is there. For room made before the file is read.
std::size_t FaintStarsAtMost(const std::string& path);

// The file's bytes: the stars (in any order) tiled by the tiling and sorted.
std::vector<std::uint8_t> EncodeFaintStarFile(const CStarTiling& tiling,
                                              std::vector<FaintStar> stars,
                                              const std::vector<DesignatedStar>& designated);
