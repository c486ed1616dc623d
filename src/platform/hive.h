#pragma once
// A registry hive kept as a text file in the syntax of a registry export.
//
// File layout (UTF-8, an optional byte-order mark, LF or CRLF line ends):
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Orvane\Stellaro]
//   "Baud"=dword:000012c0
//   "PosLat"="51 28.9000N"
//   "Port"=hex(1):43,00,4f,00,4d,00,31,00,30,00
//
// - The first line that is not blank is the version line above.
// - "[ROOT\key\path]" opens a key; ROOT is the hive's own root name.
// - "Name"=... (or @=... for the unnamed value) sets a value in the key
//   opened last. Names and quoted texts escape only \\ and \".
// - dword:XXXXXXXX   a 32-bit integer, hexadecimal, at most eight digits.
// - "text"          a string (type 1) whose bytes are the text in UTF-16LE
//                   plus a two-byte terminator.
// - hex:b,b,...      binary data (type 3); hex(T):b,b,... data of type T in
//                   hexadecimal. A string that is not a plain terminated text
//                   (fixed length without terminator, zero padding, control
//                   characters) is written this way as hex(1), so that its
//                   exact byte length survives.
// - A hex list may go on over lines that end with a backslash.
// - Lines starting with ';' are comments.
// Anything else is a parse error with its line number. Key paths and value
// names compare without regard to ASCII case, as registry keys do; a key
// exists when it, or a key below it, is listed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t REG_TYPE_SZ = 1;
constexpr std::uint32_t REG_TYPE_BINARY = 3;
constexpr std::uint32_t REG_TYPE_DWORD = 4;

// The largest hive file the program reads; a larger one is refused as corrupt.
constexpr std::size_t HIVE_MAX_FILE_BYTES = std::size_t{4} * 1024 * 1024;
// The most keys and values a hive holds (the program uses a dozen keys and
// some sixty values); a file with more is refused as corrupt.
constexpr std::size_t HIVE_MAX_KEYS = 4096;
constexpr std::size_t HIVE_MAX_VALUES = 65536;

struct HiveValue {
    std::string name;  // UTF-8, as written
    std::uint32_t type = REG_TYPE_SZ;
    std::vector<std::uint8_t> data;
};

struct HiveKey {
    std::string path;  // below the root, as written, '\' separated
    std::vector<HiveValue> values;
};

class CHive {
  public:
    explicit CHive(std::string rootName = "HKEY_CURRENT_USER") : m_root(std::move(rootName)) {}

    const std::string& RootName() const { return m_root; }

    // Replaces the contents with the parsed text. On failure the hive is left
    // as it was and *pError says what is wrong and on which line.
    bool Parse(const std::string& text, std::string* pError);
    std::string Serialize() const;

    bool HasKey(const std::string& path) const;
    // Adds the key if it is not there; returns it.
    HiveKey& EnsureKey(const std::string& path);
    HiveKey* FindKey(const std::string& path);
    const HiveKey* FindKey(const std::string& path) const;

    const HiveValue* FindValue(const std::string& keyPath, const std::string& name) const;
    // Sets a value of an existing key; false when the key does not exist.
    bool SetValue(const std::string& keyPath, const HiveValue& value);

    const std::vector<HiveKey>& Keys() const { return m_keys; }
    bool operator==(const CHive& other) const;

  private:
    std::string m_root;
    std::vector<HiveKey> m_keys;
};

// Reads and parses a hive file. Returns false with *pError set when the file
// cannot be read (*pbMissing tells whether it simply does not exist), is not
// a regular file (a pipe is refused, never waited on) or does not parse.
bool LoadHiveFile(const std::string& path, CHive* pHive, std::string* pError, bool* pbMissing);

// Writes the hive to a new file beside path and renames it into place, under
// the lock file path + ".lock", so that the file on disk is always a whole
// hive, old or new, and two running copies never interleave their saves.
// A path that is a symbolic link is saved at the link's target. A hive whose
// file would exceed HIVE_MAX_FILE_BYTES is refused, the file left as it is.
bool SaveHiveFile(const std::string& path, const CHive& hive, std::string* pError);
