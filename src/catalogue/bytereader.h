#pragma once
// Little-endian fields read byte by byte from a catalogue file, and written
// back by the catalogue writers. No structure is ever overlaid on the bytes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CByteReader {
  public:
    // Opens the file for binary reading; IsOpen() tells whether that worked.
    explicit CByteReader(const wchar_t* path);
    ~CByteReader();
    CByteReader(const CByteReader&) = delete;
    CByteReader& operator=(const CByteReader&) = delete;

    bool IsOpen() const { return m_pFile != nullptr; }
    // Each read is all or nothing: false when the file ends first.
    bool ReadBytes(void* pOut, std::size_t nBytes);
    bool ReadU8(std::uint8_t* pOut);
    bool ReadU32(std::uint32_t* pOut);
    bool ReadI32(std::int32_t* pOut);
    bool ReadDouble(double* pOut);  // IEEE 754 binary64, least significant byte first
    bool Skip(std::uint64_t nBytes);
    // Bytes left from the current position to the end of the file.
    std::uint64_t Remaining();

  private:
    std::FILE* m_pFile;
};

// The fields' decoding from their bytes, shared with the in-memory cursor.
std::uint32_t DecodeU32(const std::uint8_t* pBytes);
double DecodeDouble(const std::uint8_t* pBytes);

// The writers' side: appends fields in the same encoding.
void PutU8(std::vector<std::uint8_t>& out, std::uint8_t value);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value);
void PutI32(std::vector<std::uint8_t>& out, std::int32_t value);
void PutDouble(std::vector<std::uint8_t>& out, double value);
void PutBytes(std::vector<std::uint8_t>& out, const void* pData, std::size_t nBytes);

// The start of every catalogue: the file opens and its first byte is the
// format's magic byte. Otherwise reports "Unable to open file " or
// wrongMagicText (each followed by the path) and returns false.
bool OpenCatalogue(CByteReader& file, const wchar_t* path, std::uint8_t magic,
                   const wchar_t* wrongMagicText);

// Shows a catalogue reader's message: the fixed text followed directly by
// the file's path, with the stop icon.
void ReportCatalogueProblem(const wchar_t* text, const wchar_t* path);
