/*
 * Turns registry export text into keys and values and back, and moves that text to and from disk.
 * Parse joins continued lines, sorts each into version, key or value line, and builds a separate
 * list that replaces m_keys only when the whole text is accepted. Serialize writes the keys in
 * stored order, ValueLine choosing for each value one of the forms ParseValueData reads.
 * LoadHiveFile caps the size while reading and then parses. SaveHiveFile serializes first, checks
 * the target, takes the lock, writes a temporary file and renames it over the target.
 */
#include "platform/hive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "platform/paths.h"
#include "platform/widetext.h"

namespace {

const char* const VERSION_LINE = "Windows Registry Editor Version 5.00";

// Keys and names compare without regard to the case of ASCII letters.
char LowerAscii(char c) {
    // The bytes of a multi-byte UTF-8 character lie outside A..Z and pass unchanged, so accented
    // letters still differ by case.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// True when path names key or a key below it.
bool IsAtOrBelow(const std::string& key, const std::string& path) {
    if (key.size() < path.size()) {
        return false;
    }
    if (!EqualNoCase(key.substr(0, path.size()), path)) {
        return false;
    }
    // The next character must be a separator: for the path "Soft\Ab" the key "Soft\Ab\C" is below
    // it, but "Soft\Abc" only shares its first letters. An empty path would match only the empty
    // key here, so HasKey answers for the root before it calls this.
    return key.size() == path.size() || key[path.size()] == '\\';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // Callers must test for a negative result before they use the digit in arithmetic.
    return -1;
}

std::string TrimRight(const std::string& s) {
    std::size_t n = s.size();
    // Lines are split at '\n' alone, so dropping '\r' here is what makes CRLF files read like LF
    // ones.
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r')) {
        --n;
    }
    return s.substr(0, n);
}

std::string TrimLeft(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
        ++i;
    }
    return s.substr(i);
}

// Reads a quoted text starting at s[*pAt] == '"'; leaves *pAt after the
// closing quote.
bool ReadQuoted(const std::string& s, std::size_t* pAt, std::string* pOut) {
    std::size_t i = *pAt;
    if (i >= s.size() || s[i] != '"') {
        return false;
    }
    ++i;
    std::string out;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            *pAt = i + 1;
            *pOut = out;
            return true;
        }
        if (c == '\\') {
            // A backslash at the end, or before any character but a backslash or a quote, fails
            // the whole text rather than being kept literally.
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
                return false;
            }
            out.push_back(s[i + 1]);
            i += 2;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    // The text ended without a closing quote; *pAt and *pOut still hold what the caller put there.
    return false;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

bool ParseHexList(const std::string& list, std::vector<std::uint8_t>* pOut) {
    pOut->clear();
    std::size_t i = 0;
    const std::string s = TrimRight(list);
    // An empty list is valid and means data of zero bytes, which HexList writes as nothing after
    // the colon.
    if (s.empty()) {
        return true;
    }
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        // Each byte needs two adjacent digits. A digit missing at the end of the text counts as
        // -1, so "0a,4" fails, while "0a, ff" gives 10 and 255.
        const int hi = i < s.size() ? HexDigit(s[i]) : -1;
        const int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
            return false;
        }
        pOut->push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        if (i == s.size()) {
            return true;
        }
        if (s[i] != ',') {
            return false;
        }
        ++i;
        // Without this test the outer loop would simply end and "01," would be accepted.
        if (i == s.size()) {
            return false;  // a trailing comma with nothing after it
        }
    }
    return true;
}

// A string value that can be written as a quoted text: UTF-16LE code units,
// the last one the only zero, no control characters, no lone surrogates.
bool IsPlainText(const std::vector<std::uint8_t>& data, std::string* pText) {
    // The shortest plain text is the terminator alone, two zero bytes, which yields an empty
    // string.
    if (data.size() < 2 || data.size() % 2 != 0) {
        return false;
    }
    const std::size_t nUnits = data.size() / 2;
    std::vector<std::uint16_t> units(nUnits);
    for (std::size_t i = 0; i < nUnits; ++i) {
        units[i] = static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    // This and the loop below, which refuses units under 0x20 and so any earlier zero, send
    // unterminated and zero-padded strings to the hex form.
    if (units[nUnits - 1] != 0) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < nUnits; ++i) {
        const std::uint16_t u = units[i];
        if (u < 0x20 || u == 0x7F) {
            return false;
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate needs a low one before the terminator. In D83D DE00 0000 there are
            // three units and i is 0, so i + 2 is still inside; in D83D 0000 it is not, and the
            // text is refused.
            if (i + 2 >= nUnits || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                return false;
            }
            // Steps over the low half, which the next round would otherwise refuse as a lone
            // surrogate.
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
    }
    const std::wstring wide = Utf16ToWide(units.data(), nUnits - 1);
    *pText = WideToUtf8(wide.c_str(), wide.size());
    return true;
}

// Builds the stored form of a quoted text, low byte first with a two-byte terminator: "A" becomes
// 41 00 00 00.
std::vector<std::uint8_t> TextToStringData(const std::string& utf8) {
    const std::wstring wide = Utf8ToWide(utf8);
    const std::vector<std::uint16_t> units = WideToUtf16(wide.c_str(), wide.size());
    std::vector<std::uint8_t> data;
    data.reserve(units.size() * 2 + 2);
    for (const std::uint16_t u : units) {
        data.push_back(static_cast<std::uint8_t>(u & 0xFF));
        data.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

std::string HexList(const std::vector<std::uint8_t>& data) {
    static const char* const DIGITS = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 3);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        // The high half goes first and a leading zero is kept, because ParseHexList accepts only
        // two-digit bytes: 10 is written as 0a.
        out.push_back(DIGITS[data[i] >> 4]);
        out.push_back(DIGITS[data[i] & 0xF]);
    }
    return out;
}

// The form is chosen by an exact prefix, lower case only, so "DWORD:1" is refused. On failure
// *pValue may already be partly filled, and the caller must drop it, as Parse does.
bool ParseValueData(const std::string& written, HiveValue* pValue) {
    if (!written.empty() && written[0] == '"') {
        std::size_t at = 0;
        std::string text;
        // Only blanks may follow the closing quote; "a"b is refused.
        if (!ReadQuoted(written, &at, &text) || !TrimRight(written.substr(at)).empty()) {
            return false;
        }
        pValue->type = REG_TYPE_SZ;
        pValue->data = TextToStringData(text);
        return true;
    }
    if (written.rfind("dword:", 0) == 0) {
        const std::string digits = TrimRight(written.substr(6));
        // Eight digits fill 32 bits exactly, so the sum below cannot overflow.
        if (digits.empty() || digits.size() > 8) {
            return false;
        }
        std::uint32_t n = 0;
        for (const char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) {
                return false;
            }
            // For "12c0" n goes 1, 18, 300, 4800.
            n = n * 16 + static_cast<std::uint32_t>(d);
        }
        pValue->type = REG_TYPE_DWORD;
        // The low byte comes first, so 0x12c0 is stored as c0 12 00 00; ValueLine puts the bytes
        // together in the same order.
        pValue->data = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                        static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
        return true;
    }
    if (written.rfind("hex:", 0) == 0) {
        pValue->type = REG_TYPE_BINARY;
        return ParseHexList(written.substr(4), &pValue->data);
    }
    if (written.rfind("hex(", 0) == 0) {
        const std::size_t close = written.find("):", 4);
        // The digits start at index 4, so a bracket at 5 to 12 means one to eight of them and the
        // type fits 32 bits. In "hex(1):" the bracket is at 5.
        if (close == std::string::npos || close == 4 || close > 12) {
            return false;
        }
        std::uint32_t type = 0;
        for (std::size_t i = 4; i < close; ++i) {
            const int d = HexDigit(written[i]);
            if (d < 0) {
                return false;
            }
            type = type * 16 + static_cast<std::uint32_t>(d);
        }
        pValue->type = type;
        return ParseHexList(written.substr(close + 2), &pValue->data);
    }
    return false;
}

std::string ValueLine(const HiveValue& value) {
    // An empty name is written as @. A name read as "" is the same unnamed value, and so comes out
    // as @ too.
    std::string line = value.name.empty() ? std::string("@") : Quote(value.name);
    line += '=';
    std::string text;
    // The readable forms are used only when they lose nothing. A dword that is not four bytes
    // long, or a string that is not plain text, falls through to the last branch, which keeps type
    // and length: three bytes of type 4 are written as hex(4) with three bytes.
    if (value.type == REG_TYPE_DWORD && value.data.size() == 4) {
        const std::uint32_t n = static_cast<std::uint32_t>(value.data[0]) |
                                (static_cast<std::uint32_t>(value.data[1]) << 8) |
                                (static_cast<std::uint32_t>(value.data[2]) << 16) |
                                (static_cast<std::uint32_t>(value.data[3]) << 24);
        char digits[16];
        std::snprintf(digits, sizeof(digits), "dword:%08x", n);
        line += digits;
    } else if (value.type == REG_TYPE_SZ && IsPlainText(value.data, &text)) {
        line += Quote(text);
    } else if (value.type == REG_TYPE_BINARY) {
        line += "hex:" + HexList(value.data);
    } else {
        char prefix[24];
        std::snprintf(prefix, sizeof(prefix), "hex(%x):", value.type);
        line += prefix + HexList(value.data);
    }
    return line;
}

std::string LineError(std::size_t nLine, const char* what) {
    return "line " + std::to_string(nLine) + ": " + what;
}

// A key path or value name as compared: ASCII letters in lower case.
std::string Folded(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        c = LowerAscii(c);
    }
    return folded;
}

}  // namespace

bool CHive::Parse(const std::string& input, std::string* pError) {
    std::string text = input;
    // The byte-order mark has to go first, or the version line would not match.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    std::vector<HiveKey> keys;
    // Where each key and each value already read is, by its folded name, so
    // that a repeated one is found at once, not by comparing with every
    // earlier one (a file of many keys would take minutes).
    std::unordered_map<std::string, std::size_t> keyIndex;
    std::unordered_map<std::string, std::size_t> valueIndex;  // "key\nname"
    std::size_t nValues = 0;
    // Marks that no key is open yet; HIVE_MAX_KEYS keeps real indexes far below it. The open key
    // is held as an index because adding to keys may move its elements.
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::size_t nCurrent = NONE;
    std::string currentFolded;
    bool bVersionSeen = false;
    std::size_t nLine = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // One logical line: a hex list may continue over lines ending in '\'.
        std::string line;
        // Errors in a joined line are reported at the physical line where it starts.
        const std::size_t nFirstLine = nLine + 1;
        for (;;) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) {
                end = text.size();
            }
            std::string physical = TrimRight(text.substr(at, end - at));
            // Skips the line end, or stops at the end of the text when the last line has none,
            // which ends the outer loop.
            at = end < text.size() ? end + 1 : end;
            ++nLine;
            // Only continuation lines lose their indentation here, so that the hex list joins
            // without gaps; the first line is trimmed once it is complete.
            if (!line.empty()) {
                physical = TrimLeft(physical);
            }
            // A backslash continues a line only once "=hex" has appeared in the joined text, so a
            // comment such as "; C:\" does not swallow the line after it. Testing the joined text
            // lets the third and later lines of a list continue too.
            const bool bContinues = !physical.empty() && physical.back() == '\\' &&
                                    (line + physical).find("=hex") != std::string::npos;
            // With nothing left to join, the backslash stays in the line and ParseHexList then
            // refuses it, so a list cut off at the end of the file is an error.
            if (bContinues && at < text.size()) {
                physical.pop_back();
                line += physical;
                continue;
            }
            line += physical;
            break;
        }
        // Tested before comments are skipped, so a zero byte is refused even inside one.
        if (line.find('\0') != std::string::npos) {
            *pError = LineError(nFirstLine, "the line holds a zero byte");
            return false;
        }
        const std::string trimmed = TrimLeft(line);
        if (trimmed.empty() || trimmed[0] == ';') {
            continue;
        }
        if (!bVersionSeen) {
            if (trimmed != VERSION_LINE) {
                *pError = LineError(nFirstLine, "the file does not start with the version line");
                return false;
            }
            bVersionSeen = true;
            continue;
        }
        if (trimmed[0] == '[') {
            // The length test refuses "[]", which names no key at all.
            if (trimmed.back() != ']' || trimmed.size() < 3) {
                *pError = LineError(nFirstLine, "a key line must end with ']'");
                return false;
            }
            const std::string full = trimmed.substr(1, trimmed.size() - 2);
            if (!full.empty() && full[0] == '-') {
                *pError = LineError(nFirstLine, "key deletions are not supported");
                return false;
            }
            std::string path;
            if (EqualNoCase(full, m_root)) {
                path.clear();
            } else if (full.size() > m_root.size() + 1 &&
                       EqualNoCase(full.substr(0, m_root.size()), m_root) &&
                       full[m_root.size()] == '\\') {
                path = full.substr(m_root.size() + 1);
            } else {
                *pError = LineError(nFirstLine, "the key is not under this file's root");
                return false;
            }
            if (path.find("\\\\") != std::string::npos || (!path.empty() && path.back() == '\\')) {
                *pError = LineError(nFirstLine, "the key path has an empty part");
                return false;
            }
            currentFolded = Folded(path);
            // A new key is given the index it is about to take in keys. For a repeated one
            // try_emplace keeps the earlier index, so the values that follow join the first
            // listing, under its spelling.
            const auto [it, bNew] = keyIndex.try_emplace(currentFolded, keys.size());
            if (bNew) {
                if (keys.size() >= HIVE_MAX_KEYS) {
                    *pError = LineError(nFirstLine, ("the file has more than " +
                                                     std::to_string(HIVE_MAX_KEYS) + " keys")
                                                        .c_str());
                    return false;
                }
                keys.push_back(HiveKey{path, {}});
            }
            nCurrent = it->second;
            continue;
        }
        if (nCurrent == NONE) {
            *pError = LineError(nFirstLine, "a value comes before any key");
            return false;
        }
        HiveValue value;
        std::size_t pos = 0;
        // The unnamed value keeps the empty name that HiveValue starts with.
        if (trimmed[0] == '@') {
            pos = 1;
        } else if (!ReadQuoted(trimmed, &pos, &value.name)) {
            *pError = LineError(nFirstLine, "a value name must be a quoted text or @");
            return false;
        }
        if (pos >= trimmed.size() || trimmed[pos] != '=') {
            *pError = LineError(nFirstLine, "'=' must follow the value name");
            return false;
        }
        if (!ParseValueData(trimmed.substr(pos + 1), &value)) {
            *pError = LineError(nFirstLine, "the value's data cannot be read");
            return false;
        }
        std::vector<HiveValue>& values = keys[nCurrent].values;
        // Names are unique only within a key, so the key is part of the index. Neither part can
        // hold '\n', since lines are split there, so two different pairs never give the same
        // entry.
        const auto [it, bNew] =
            valueIndex.try_emplace(currentFolded + '\n' + Folded(value.name), values.size());
        if (!bNew) {
            // The last listing wins, yet it takes the place of the first, so the order of the
            // values does not change. Repeats are not counted towards the limit below.
            values[it->second] = std::move(value);
            continue;
        }
        // The count runs over all keys together, not per key: value 65536 is accepted and the next
        // one is refused.
        if (++nValues > HIVE_MAX_VALUES) {
            *pError = LineError(
                nFirstLine,
                ("the file has more than " + std::to_string(HIVE_MAX_VALUES) + " values").c_str());
            return false;
        }
        values.push_back(std::move(value));
    }
    // Text holding only blank lines and comments ends here as well.
    if (!bVersionSeen) {
        *pError = "the file is empty";
        return false;
    }
    m_keys = std::move(keys);
    return true;
}

std::string CHive::Serialize() const {
    std::string out = VERSION_LINE;
    out += "\n";
    for (const HiveKey& key : m_keys) {
        // The header is written even for a key without values, because the header is the only
        // record that such a key exists.
        out += "\n[" + m_root + (key.path.empty() ? std::string() : "\\" + key.path) + "]\n";
        for (const HiveValue& value : key.values) {
            out += ValueLine(value) + "\n";
        }
    }
    return out;
}

bool CHive::HasKey(const std::string& path) const {
    if (path.empty()) {
        return true;  // the root itself
    }
    for (const HiveKey& key : m_keys) {
        // A parent need not be listed itself: when only "A\B" is, HasKey("A") is true although
        // FindKey("A") returns nullptr.
        if (IsAtOrBelow(key.path, path)) {
            return true;
        }
    }
    return false;
}

// Finds only keys listed themselves, not parents implied by a longer path. The pointer leads into
// m_keys and holds only until a key is added or Parse replaces the list.
HiveKey* CHive::FindKey(const std::string& path) {
    for (HiveKey& key : m_keys) {
        if (EqualNoCase(key.path, path)) {
            return &key;
        }
    }
    return nullptr;
}

const HiveKey* CHive::FindKey(const std::string& path) const {
    for (const HiveKey& key : m_keys) {
        if (EqualNoCase(key.path, path)) {
            return &key;
        }
    }
    return nullptr;
}

HiveKey& CHive::EnsureKey(const std::string& path) {
    HiveKey* pKey = FindKey(path);
    if (pKey != nullptr) {
        return *pKey;
    }
    // Adding may move the whole list, so pointers and references to keys obtained earlier must not
    // be used after this.
    m_keys.push_back(HiveKey{path, {}});
    return m_keys.back();
}

// nullptr stands for a missing key and a missing value alike; a caller that must tell them apart
// has to ask HasKey.
const HiveValue* CHive::FindValue(const std::string& keyPath, const std::string& name) const {
    const HiveKey* pKey = FindKey(keyPath);
    if (pKey == nullptr) {
        return nullptr;
    }
    for (const HiveValue& value : pKey->values) {
        if (EqualNoCase(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

bool CHive::SetValue(const std::string& keyPath, const HiveValue& value) {
    // HasKey also accepts the root and parents that are merely implied, so EnsureKey may still
    // have to add an entry: with only "A\B" listed, setting a value in "A" appends a key "A".
    if (!HasKey(keyPath)) {
        return false;
    }
    HiveKey& key = EnsureKey(keyPath);
    for (HiveValue& old : key.values) {
        if (EqualNoCase(old.name, value.name)) {
            // Type, data and the spelling of the name are all replaced; the position in the key
            // stays.
            old = value;
            return true;
        }
    }
    key.values.push_back(value);
    return true;
}

// Stricter than the searches: only the root ignores case, while paths and names must be spelled
// alike and stand in the same order. Two hives with the same values listed differently are
// unequal.
bool CHive::operator==(const CHive& other) const {
    if (!EqualNoCase(m_root, other.m_root) || m_keys.size() != other.m_keys.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const HiveKey& a = m_keys[i];
        const HiveKey& b = other.m_keys[i];
        if (a.path != b.path || a.values.size() != b.values.size()) {
            return false;
        }
        for (std::size_t j = 0; j < a.values.size(); ++j) {
            if (a.values[j].name != b.values[j].name || a.values[j].type != b.values[j].type ||
                a.values[j].data != b.values[j].data) {
                return false;
            }
        }
    }
    return true;
}

bool LoadHiveFile(const std::string& path, CHive* pHive, std::string* pError, bool* pbMissing) {
    const int fd = OpenRegularFile(path, pError, pbMissing);
    if (fd < 0) {
        return false;
    }
    std::string text;
    char buffer[65536];
    bool bOk = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) {
                continue;
            }
            *pError = std::string("cannot read the file: ") + std::strerror(errno);
            bOk = false;
            break;
        }
        if (n == 0) {
            break;
        }
        // Tested before appending, so text never grows past the limit however long the file turns
        // out to be; a file of exactly the limit is accepted.
        if (text.size() + static_cast<std::size_t>(n) > HIVE_MAX_FILE_BYTES) {
            *pError = "the file is larger than a settings file can be";
            bOk = false;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // Every way out of the loop is a break, so the descriptor is closed once, after any message
    // has been made from errno.
    close(fd);
    if (!bOk) {
        return false;
    }
    return pHive->Parse(text, pError);
}

namespace {

// Takes the lock file, waiting up to a few seconds for another copy's save.
int TakeLock(const std::string& lockPath, std::string* pError) {
    // Never through a link: one planted there would make the lock's target.
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *pError = std::string("cannot open ") + lockPath + ": " + std::strerror(errno);
        return -1;
    }
    // Each attempt returns at once, and 500 of them with 10 ms pauses make a wait of about five
    // seconds.
    for (int nTry = 0; nTry < 500; ++nTry) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The open descriptor carries the lock, so the caller must keep it open for as long as
            // it needs the lock and close it afterwards.
            return fd;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(fd);
    *pError = "another copy of the program holds the settings lock";
    return -1;
}

}  // namespace

bool SaveHiveFile(const std::string& linkOrPath, const CHive& hive, std::string* pError) {
    const std::string text = hive.Serialize();
    // Never write what loading would refuse: the settings on disk stay the
    // last ones that can be read back.
    if (text.size() > HIVE_MAX_FILE_BYTES) {
        *pError = "the settings would take " + std::to_string(text.size()) +
                  " bytes, more than a settings file can hold (" +
                  std::to_string(HIVE_MAX_FILE_BYTES) + ")";
        return false;
    }
    // A settings file that is a symbolic link is saved where the link
    // points, so that the link stays a link to the new settings.
    std::string path;
    // All later names derive from the resolved path, which puts the temporary file in the target's
    // own folder; rename cannot move a file between file systems.
    if (!FollowLink(linkOrPath, &path, pError)) {
        return false;
    }
    // A rename replaces a file whatever its mode; a hive the user has made
    // read-only (no write bit for anyone) is kept as it is.
    struct stat info {};
    // When the file does not exist yet stat fails and the check is passed over, so a first save
    // can create it.
    if (stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        *pError = "the file is read-only";
        return false;
    }
    // Only in a folder of the user's own: in one that others may write in,
    // they could plant the names a save uses.
    std::string why;
    if (!IsPrivateFolder(ParentFolder(path), &why)) {
        *pError = why;
        return false;
    }
    // From here on the lock is held, so the steps below record failure in bOk instead of
    // returning, and all reach the release at the end.
    const int lock = TakeLock(path + ".lock", pError);
    if (lock < 0) {
        return false;
    }
    // One temporary name is enough: the lock keeps other savers out. What a
    // save that died left there (or a link someone put there) is removed, not
    // written through, and the file is made new.
    const std::string temp = path + ".new";
    bool bOk = false;
    (void)unlink(temp.c_str());
    // O_EXCL makes the open fail if the name has come back since the unlink. The mode gives the
    // saved file to its owner alone, whatever mode the replaced file had.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *pError = std::string("cannot create ") + temp + ": " + std::strerror(errno);
    } else {
        // The data must reach the disk before the rename; otherwise a crash could leave the final
        // name on a file whose contents were never written.
        bOk = WriteAllBytes(fd, text) && fsync(fd) == 0;
        if (!bOk) {
            *pError = std::string("cannot write ") + temp + ": " + std::strerror(errno);
        }
        if (close(fd) != 0) {
            bOk = false;
        }
        // Tried only after the write, the sync and the close have all succeeded, so an incomplete
        // file never takes the final name.
        if (bOk && rename(temp.c_str(), path.c_str()) != 0) {
            *pError = std::string("cannot replace ") + path + ": " + std::strerror(errno);
            bOk = false;
        }
        if (!bOk) {
            // After a failure the half-made file is removed, and the old settings are still under
            // their own name.
            unlink(temp.c_str());
        } else {
            // Make the rename itself durable.
            const int dir = open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // A failure here does not change the result, since the new file already stands under
            // its final name.
            if (dir >= 0) {
                (void)fsync(dir);
                close(dir);
            }
        }
    }
    // The lock file itself stays on disk. If it were deleted, one process could lock a new file of
    // that name while another still held or awaited the old one, and both would save at once.
    flock(lock, LOCK_UN);
    close(lock);
    return bOk;
}
