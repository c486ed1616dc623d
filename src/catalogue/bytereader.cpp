/*
 * Reads catalogue fields one at a time from a stdio stream and appends the same encoding to byte
 * vectors. Multi-byte reads fetch their bytes through ReadBytes and assemble them by shifts, so
 * the result does not depend on the machine's byte order. The reader owns the stream until its
 * destructor; if opening fails the pointer stays null and reads return false. OpenCatalogue goes
 * first on a fresh reader, since it consumes the magic byte and leaves the position just after it.
 */
#include "catalogue/bytereader.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/widetext.h"

CByteReader::CByteReader(const wchar_t* path) : m_pFile(nullptr) {
    if (path == nullptr || path[0] == L'\0') {
        return;
    }
    // Only a regular file: a pipe at a catalogue's path would otherwise hold
    // the start for ever, waiting for a writer. Anything else reads as a
    // file that cannot be opened.
    std::string error;
    bool bMissing = false;
    const int fd = OpenRegularFile(WideToUtf8(path), &error, &bMissing);
    if (fd >= 0) {
        m_pFile = fdopen(fd, "rb");
        // A stream from fdopen takes over the descriptor and fclose closes both; on failure the
        // descriptor is still ours and would leak.
        if (m_pFile == nullptr) {
            close(fd);
        }
    }
}

CByteReader::~CByteReader() {
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
    }
}

// A short read may leave part of pOut filled and the position moved. The typed multi-byte reads go
// through a local buffer, so they leave their output untouched on failure.
bool CByteReader::ReadBytes(void* pOut, std::size_t nBytes) {
    return m_pFile != nullptr && std::fread(pOut, 1, nBytes, m_pFile) == nBytes;
}

bool CByteReader::ReadU8(std::uint8_t* pOut) {
    return ReadBytes(pOut, 1);
}

std::uint32_t DecodeU32(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

double DecodeDouble(const std::uint8_t* b) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        // The last byte goes in first and ends up highest: for 1.0, b[7] = 3F and b[6] = F0 start
        // the pattern 3FF0..., and the six zero bytes follow.
        bits = (bits << 8) | b[i];
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof(bits));
    return value;
}

bool CByteReader::ReadU32(std::uint32_t* pOut) {
    std::uint8_t b[4];
    if (!ReadBytes(b, 4)) {
        return false;
    }
    *pOut = DecodeU32(b);
    return true;
}

bool CByteReader::ReadI32(std::int32_t* pOut) {
    std::uint32_t value = 0;
    if (!ReadU32(&value)) {
        return false;
    }
    *pOut = static_cast<std::int32_t>(value);
    return true;
}

bool CByteReader::ReadDouble(double* pOut) {
    std::uint8_t b[8];
    if (!ReadBytes(b, 8)) {
        return false;
    }
    *pOut = DecodeDouble(b);
    return true;
}

bool CByteReader::Skip(std::uint64_t nBytes) {
    // Checked first because fseek accepts a position past the end, and the shortage would show
    // only at the next read.
    if (nBytes > Remaining()) {
        return false;
    }
    return std::fseek(m_pFile, static_cast<long>(nBytes), SEEK_CUR) == 0;
}

std::uint64_t CByteReader::Remaining() {
    if (m_pFile == nullptr) {
        return 0;
    }
    const long here = std::ftell(m_pFile);
    if (here < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0) {
        return 0;
    }
    const long end = std::ftell(m_pFile);
    // Puts the position back, so that asking between two reads does not disturb them.
    std::fseek(m_pFile, here, SEEK_SET);
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

void PutU8(std::vector<std::uint8_t>& out, std::uint8_t value) {
    out.push_back(value);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // The cast keeps the low eight bits: 0x01020304 is appended as 04 03 02 01.
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value) {
    PutU32(out, static_cast<std::uint32_t>(value));
}

void PutDouble(std::vector<std::uint8_t>& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

void PutBytes(std::vector<std::uint8_t>& out, const void* pData, std::size_t nBytes) {
    const auto* p = static_cast<const std::uint8_t*>(pData);
    out.insert(out.end(), p, p + nBytes);
}

void ReportCatalogueProblem(const wchar_t* text, const wchar_t* path) {
    const std::wstring message = std::wstring(text) + (path != nullptr ? path : L"");
    ShowMessageBox(message.c_str(), nullptr, MB_OK | MB_ICONSTOP);
}

bool OpenCatalogue(CByteReader& file, const wchar_t* path, std::uint8_t magic,
                   const wchar_t* wrongMagicText) {
    if (!file.IsOpen()) {
        ReportCatalogueProblem(L"Unable to open file ", path);
        return false;
    }
    std::uint8_t first = 0;
    // An empty file fails in ReadU8 and so gets the wrong-magic message too.
    if (!file.ReadU8(&first) || first != magic) {
        ReportCatalogueProblem(wrongMagicText, path);
        return false;
    }
    return true;
}
