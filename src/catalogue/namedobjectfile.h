#pragma once
// The named objects that the charts can mark and label.
//
// File layout (little-endian, binary64 reals, no padding):
//
//   magic     1 byte, 240
//   count     4 bytes, signed: the number n of records
//   n records:
//       4  unsigned length m of the name
//       m  the name, ASCII, no terminator; at most 43 bytes
//       8  right ascension, radians (J2000)
//       8  declination, radians (J2000)
//
// There is no terminator record; bytes after the n-th record are never read.
//
// Limits: a name longer than 43 bytes keeps its first 43 (the rest is
// skipped); a count that is negative, or larger than the file can hold, is
// cut to what the file holds; a file that ends inside a record keeps the
// records before it. Each of these is reported as a "Bad Named Object File"
// and nothing is ever read beyond the table or the file. A file of more
// than NAMED_OBJECT_MAX_RECORDS records gives its first ones, reported as such.

#include <cstdint>
#include <string>
#include <vector>

constexpr int NAMED_OBJECT_NAME_BYTES = 44;  // 43 characters and a NUL

struct NamedObjectRecord {
    std::int32_t shown;                  // 1: marked and named on the charts
    char name[NAMED_OBJECT_NAME_BYTES];  // NUL-terminated
    double ra;                           // right ascension, radians
    double dec;                          // declination, radians
};

constexpr std::uint8_t NAMED_OBJECT_FILE_MAGIC = 240;

// The most objects a table keeps: far more than a chart or the list can
// show usefully (the bundled file has 100). The count a file announces is
// only that; a file with more objects gives its first ones and a report.
constexpr int NAMED_OBJECT_MAX_RECORDS = 10000;

class CNamedObjectFile {
  public:
    explicit CNamedObjectFile(const wchar_t* path);
    virtual ~CNamedObjectFile();
    CNamedObjectFile(const CNamedObjectFile&) = delete;
    CNamedObjectFile& operator=(const CNamedObjectFile&) = delete;

    // The walk: every record once, in file order. pName receives the name
    // with its NUL (NAMED_OBJECT_NAME_BYTES bytes).
    bool GetFirstObject(std::int32_t* pShown, char* pName, double* pRa, double* pDec);
    bool GetNextObject(std::int32_t* pShown, char* pName, double* pRa, double* pDec);

    // Flips one record's shown value; true when it is now shown. An index
    // out of range changes nothing and returns false.
    bool ToggleObject(int nIndex);
    void SetAllObjects(unsigned char value);

    int RecordCount() const { return m_nCount; }

    std::int32_t m_bShowObjectNames;  // write the names of shown objects
    std::int32_t m_bShowObjectMarks;  // draw a mark at each shown object

  private:
    bool GiveRecord(int nIndex, std::int32_t* pShown, char* pName, double* pRa, double* pDec) const;

    NamedObjectRecord* m_pRecords;  // none when the file could not be read
    int m_nCount;
    int m_nCursor;
};

struct NamedObject {
    std::string name;  // at most 43 characters
    double ra;         // radians
    double dec;        // radians
};

// The file's bytes for the objects, in their order.
std::vector<std::uint8_t> EncodeNamedObjectFile(const std::vector<NamedObject>& objects);

// Calls fn(index, shown, name, ra, dec) for every record of a table, in file
// order.
template <class Fn>
void ForEachNamedObject(CNamedObjectFile& table, Fn fn) {
    std::int32_t shown = 0;
    char name[NAMED_OBJECT_NAME_BYTES] = {};
    double ra = 0;
    double dec = 0;
    int nIndex = 0;
    for (bool bMore = table.GetFirstObject(&shown, name, &ra, &dec); bMore;
         bMore = table.GetNextObject(&shown, name, &ra, &dec), ++nIndex) {
        fn(nIndex, shown, static_cast<const char*>(name), ra, dec);
    }
}
