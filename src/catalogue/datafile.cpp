/*
 * Loads a whole data file into memory, checks its signature and version, and hands on the body,
 * which a bounds-checked cursor then decodes field by field. A caller goes from ReadDataBody to a
 * cursor over the body, usually with ReadRecordCount before the records. The Put functions append
 * the same fields in the same byte order for writing. FoldedName stands apart: it reduces names to
 * a common form for comparison.
 */
#include "catalogue/datafile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalogue/bytereader.h"
#include "platform/paths.h"

// Every cursor read goes through here. It takes all the bytes or none, and a failure leaves the
// position alone. The pointer given out leads into the cursor's own buffer, with no copy, so it
// lasts only as long as those bytes.
bool CByteCursor::Take(std::size_t nBytes, const std::uint8_t** ppBytes) {
    if (nBytes > Remaining()) {
        return false;
    }
    *ppBytes = m_p + m_at;
    m_at += nBytes;
    return true;
}

bool CByteCursor::ReadU8(std::uint8_t* pOut) {
    const std::uint8_t* b = nullptr;
    if (!Take(1, &b)) {
        return false;
    }
    *pOut = b[0];
    return true;
}

// Low byte first: the bytes 0x34 0x12 give 0x1234.
bool CByteCursor::ReadU16(std::uint16_t* pOut) {
    const std::uint8_t* b = nullptr;
    if (!Take(2, &b)) {
        return false;
    }
    *pOut = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

// Reads the same bits as signed: 0xFFFE becomes -2.
bool CByteCursor::ReadI16(std::int16_t* pOut) {
    std::uint16_t value = 0;
    if (!ReadU16(&value)) {
        return false;
    }
    *pOut = static_cast<std::int16_t>(value);
    return true;
}

bool CByteCursor::ReadU32(std::uint32_t* pOut) {
    const std::uint8_t* b = nullptr;
    if (!Take(4, &b)) {
        return false;
    }
    *pOut = DecodeU32(b);
    return true;
}

bool CByteCursor::ReadI32(std::int32_t* pOut) {
    std::uint32_t value = 0;
    if (!ReadU32(&value)) {
        return false;
    }
    *pOut = static_cast<std::int32_t>(value);
    return true;
}

bool CByteCursor::ReadDouble(double* pOut) {
    const std::uint8_t* b = nullptr;
    if (!Take(8, &b)) {
        return false;
    }
    *pOut = DecodeDouble(b);
    return true;
}

// A text is one length byte and that many bytes. The length may already be consumed when the text
// proves too short, so the position is put back to keep a failed read without effect.
bool CByteCursor::ReadText(std::string* pOut) {
    const std::size_t at = m_at;
    std::uint8_t nLength = 0;
    const std::uint8_t* b = nullptr;
    if (!ReadU8(&nLength) || !Take(nLength, &b)) {
        m_at = at;
        return false;
    }
    pOut->assign(reinterpret_cast<const char*>(b), nLength);
    return true;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutI16(std::vector<std::uint8_t>& out, std::int16_t value) {
    PutU16(out, static_cast<std::uint16_t>(value));
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
    // The length must fit one byte, so a text of 300 bytes is cut to its first 255.
    const std::size_t nLength = text.size() < 255 ? text.size() : 255;
    out.push_back(static_cast<std::uint8_t>(nLength));
    PutBytes(out, text.data(), nLength);
}

void PutDataFileHeader(std::vector<std::uint8_t>& out, const char* signature,
                       std::uint8_t version) {
    PutBytes(out, signature, 4);
    // The version goes to byte 4, where ReadDataFile looks for it; three zero bytes fill the
    // header up to eight.
    const std::uint8_t rest[4] = {version, 0, 0, 0};
    PutBytes(out, rest, sizeof(rest));
}

DataFileBytes ReadDataFile(const std::string& path, const char* signature, std::size_t nMaxBytes,
                           std::uint8_t version) {
    DataFileBytes result;
    bool bMissing = false;
    const int fd = OpenRegularFile(path, &result.error, &bMissing);
    if (fd < 0) {
        result.state = bMissing ? DataFileState::Absent : DataFileState::Bad;
        return result;
    }
    // From here each early return means a file that is there but unusable; only the last step
    // changes the state to Read.
    result.state = DataFileState::Bad;
    struct stat info = {};
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    // nMaxBytes covers the header as well as the body.
    if (fstat(fd, &info) != 0 || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > nMaxBytes) {
        result.error = "the file is larger than such a file can be";
        close(fd);
        return result;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t nDone = 0;
    // read may deliver less than asked or be interrupted by a signal, so it is repeated until the
    // buffer is full or nothing more comes.
    while (nDone < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + nDone, bytes.size() - nDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        nDone += static_cast<std::size_t>(n);
    }
    close(fd);
    // Cuts off the part that was not filled, as when the file shrank after fstat; otherwise its
    // zeros would pass for data.
    bytes.resize(nDone);
    // The length test must come first: it keeps the signature comparison and the look at byte 4
    // inside the buffer.
    if (bytes.size() < DATA_FILE_HEADER_BYTES || std::memcmp(bytes.data(), signature, 4) != 0) {
        result.error = "the file is not of this kind";
        return result;
    }
    if (bytes[4] != version) {
        result.error = "the file is of version " + std::to_string(bytes[4]) +
                       "; this program reads " + std::to_string(version);
        return result;
    }
    result.body.assign(bytes.begin() + DATA_FILE_HEADER_BYTES, bytes.end());
    result.state = DataFileState::Read;
    return result;
}

// On failure *pBody is left as it was and *pbAbsent tells a missing file from a bad one, so a
// caller can pass over an optional file in silence.
bool ReadDataBody(const std::string& path, const char* signature, std::size_t nMaxBytes,
                  std::vector<std::uint8_t>* pBody, bool* pbAbsent, std::string* pProblem,
                  std::uint8_t version) {
    DataFileBytes bytes = ReadDataFile(path, signature, nMaxBytes, version);
    *pbAbsent = bytes.state == DataFileState::Absent;
    if (bytes.state != DataFileState::Read) {
        *pProblem = bytes.error;
        return false;
    }
    *pBody = std::move(bytes.body);
    return true;
}

// Bounds the count before a caller sizes anything by it; nMost itself is accepted. After a refusal
// *pCount may hold the excessive number, so the return value decides.
bool ReadRecordCount(CByteCursor& cursor, std::uint32_t nMost, std::uint32_t* pCount,
                     std::string* pProblem) {
    if (!cursor.ReadU32(pCount)) {
        *pProblem = "the file has no count";
        return false;
    }
    if (*pCount > nMost) {
        *pProblem = "the count is larger than the program keeps";
        return false;
    }
    return true;
}

namespace {

// The base letter of each character from U+00C0 to U+00FF, or 0 where the
// character has none (the signs × and ÷).
constexpr char LATIN1_BASE[65] =
    "aaaaaaaceeeeiiiidnooooo\0ouuuuyts"
    "aaaaaaaceeeeiiiidnooooo\0ouuuuyty";

bool IsSeparator(char c) {
    return c == ' ' || c == '-' || c == '.' || c == ',' || c == '\'' || c == '_' || c == '\t';
}

}  // namespace

// Lowercases ASCII letters, strips accents from Latin-1 letters in UTF-8, and turns each run of
// separators into one space: "Zürich - West" becomes "zurich west". Other bytes pass through
// unchanged.
std::string FoldedName(const std::string& text) {
    std::string out;
    bool bGap = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because where char is signed a byte such as 0xC3 would be negative and match
        // none of the tests below.
        const auto c = static_cast<unsigned char>(text[i]);
        char folded = static_cast<char>(c);
        if (c >= 'A' && c <= 'Z') {
            folded = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            // U+00C0 to U+00FF are 0xC3 followed by 0x80 to 0xBF, so the second byte less 0x80 is
            // the table index: é is C3 A9, index 41, giving e. The signs × and ÷ have no base
            // letter and keep both bytes.
            if (next >= 0x80 && next <= 0xBF && LATIN1_BASE[next - 0x80] != '\0') {
                folded = LATIN1_BASE[next - 0x80];
                ++i;
            }
        } else if (IsSeparator(static_cast<char>(c))) {
            // A gap is only noted here and written before the next kept character, so separators
            // at either end of the name leave no space.
            bGap = !out.empty();
            continue;
        }
        if (bGap) {
            out.push_back(' ');
            bGap = false;
        }
        out.push_back(folded);
    }
    return out;
}
