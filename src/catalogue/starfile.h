#pragma once
// A star catalogue: for each star its position, magnitude and constellation.
//
// File layout (little-endian, no header beyond the magic byte, no padding):
//
//   offset 0          1 byte    magic, 10
//   offset 1 + 27 i   27 bytes  record i:
//       +0   8  visual magnitude            IEEE 754 binary64
//       +8   8  right ascension, radians    binary64 (J2000)
//       +16  8  declination, radians        binary64 (J2000)
//       +24  3  constellation abbreviation  ASCII, not terminated
//
// The list ends with a terminator record whose abbreviation is exactly
// "XXX"; it is read like a star and handed out by the walk after the last
// star, so its numbers should draw nothing visible (the bundled files give
// it magnitude 8.75, grey level 0). Bytes after it are never read.
//
// Limits: the table holds 9200 records, so a file holds at most 9198 stars
// and its terminator without a complaint. A file with no terminator among
// its first 9199 records, or that ends inside the list, is a "Bad Star File":
// what was read completely stays, the last record read taking the
// terminator's place.

#include <cstdint>
#include <vector>

struct StarRecord {
    char abbreviation[4];  // 3 characters and a NUL; compared by the first 3
    double ra;             // right ascension, radians
    double dec;            // declination, radians
    double magnitude;      // visual magnitude; smaller is brighter
};

constexpr std::uint8_t STAR_FILE_MAGIC = 10;
constexpr int STAR_FILE_RECORD_BYTES = 27;
constexpr double STAR_TERMINATOR_MAGNITUDE = 8.75;  // grey level 0

class CStarFile {
  public:
    static constexpr int MAX_RECORDS = 9200;

    // Reads the whole file; failures are reported in message boxes.
    explicit CStarFile(const wchar_t* path);
    virtual ~CStarFile();
    CStarFile(const CStarFile&) = delete;
    CStarFile& operator=(const CStarFile&) = delete;

    // Starts a walk: copies record 0 and returns 0 (the cursor), or returns
    // -1 when the file could not be read.
    int GetFirstStar(StarRecord* pStar) const;
    // Advances the walk: false at its end (after the terminator record).
    bool GetNextStar(int* pnCursor, StarRecord* pStar) const;

    // Stars before the terminator; -1 when the file could not be read.
    int RecordCount() const { return m_nCount; }

  private:
    int m_nCount;
    StarRecord* m_pRecords;
};

// The file's bytes for the stars and the terminator record that ends them.
std::vector<std::uint8_t> EncodeStarFile(const std::vector<StarRecord>& stars,
                                         const StarRecord& terminator);

// A terminator record: "XXX" at magnitude STAR_TERMINATOR_MAGNITUDE, 0, 0.
StarRecord StarTerminator();
