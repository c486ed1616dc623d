#pragma once
// The container of the optional sky data: the deep-sky objects, the faint
// stars and the places. Each is read whole into memory and parsed from there.
//
// Every such file starts with an eight-byte header (little-endian):
//
//   4  signature, ASCII: "SDSO", "SSTR" or "SPLC"
//   1  version of the format: 1, and 2 for the faint stars
//   3  zero
//
// Fields after it are read through a CByteCursor, all or nothing each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t DATA_FILE_HEADER_BYTES = 8;
constexpr std::uint8_t DATA_FILE_VERSION = 1;

// Reads fields from a span of bytes. A read that would pass the end reads
// nothing and returns false; the cursor stays where it was.
class CByteCursor {
  public:
    CByteCursor(const std::uint8_t* pData, std::size_t nBytes) : m_p(pData), m_n(nBytes) {}

    bool ReadU8(std::uint8_t* pOut);
    bool ReadU16(std::uint16_t* pOut);
    bool ReadI16(std::int16_t* pOut);
    bool ReadU32(std::uint32_t* pOut);
    bool ReadI32(std::int32_t* pOut);
    bool ReadDouble(double* pOut);
    // A text of a one-byte length and that many bytes (UTF-8, no terminator).
    bool ReadText(std::string* pOut);

    std::size_t Remaining() const { return m_n - m_at; }

  private:
    bool Take(std::size_t nBytes, const std::uint8_t** ppBytes);

    const std::uint8_t* m_p;
    std::size_t m_n;
    std::size_t m_at = 0;
};

// The writers' side of the two fields the older formats do not have.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value);
void PutI16(std::vector<std::uint8_t>& out, std::int16_t value);
// A text as ReadText reads it; longer than 255 bytes keeps its first 255.
void PutText(std::vector<std::uint8_t>& out, const std::string& text);
// The header for a signature of four characters and a version.
void PutDataFileHeader(std::vector<std::uint8_t>& out, const char* signature,
                       std::uint8_t version = DATA_FILE_VERSION);

enum class DataFileState : std::uint8_t {
    Absent,  // nothing at the path: the optional data is simply not there
    Bad,     // there, but not a file of the format (the reason in the error)
    Read,    // the bytes after the header are in the result
};

struct DataFileBytes {
    DataFileState state = DataFileState::Absent;
    std::vector<std::uint8_t> body;  // the bytes after the header
    std::string error;
};

// Reads a data file whole: a regular file of at most nMaxBytes, its header
// of the signature and the version this program reads.
DataFileBytes ReadDataFile(const std::string& path, const char* signature, std::size_t nMaxBytes,
                           std::uint8_t version = DATA_FILE_VERSION);

// The same, for a table's reader: true with the body, or false with
// *pbAbsent telling whether nothing was there and the reason in *pProblem.
bool ReadDataBody(const std::string& path, const char* signature, std::size_t nMaxBytes,
                  std::vector<std::uint8_t>* pBody, bool* pbAbsent, std::string* pProblem,
                  std::uint8_t version = DATA_FILE_VERSION);

// The count of records that opens a table: false with the reason when it is
// missing or larger than nMost.
bool ReadRecordCount(CByteCursor& cursor, std::uint32_t nMost, std::uint32_t* pCount,
                     std::string* pProblem);

// A text for comparing names: ASCII letters in lower case, the accented
// Latin letters of UTF-8's first page as their base letter, and every run of
// spaces, hyphens, dots, commas and apostrophes as one space, none at either
// end. Other bytes stay as they are.
std::string FoldedName(const std::string& text);
