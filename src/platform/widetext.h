#pragma once
// Wide texts: bounded copies and conversions between the program's wchar_t
// texts (UTF-32 on Linux), UTF-8 (files, the toolkit) and UTF-16 (the byte
// form of registry strings, where a character counts two bytes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Copies at most nCapacity - 1 characters and a terminator; returns false when
// the source had to be cut (the destination then holds the cut text).
bool CopyWide(wchar_t* dst, std::size_t nCapacity, const wchar_t* src);

// Length of a text of at most nMax characters that need not be terminated.
std::size_t BoundedLength(const wchar_t* text, std::size_t nMax);

std::string WideToUtf8(const wchar_t* text);
std::string WideToUtf8(const wchar_t* text, std::size_t nLength);
// Malformed UTF-8 becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& text);

// The name bytes of a catalogue (at most nMax, up to a NUL) as text: UTF-8
// when all of them are valid UTF-8, otherwise each byte as its Latin-1
// character, so that no name is lost or garbled into replacement marks. The
// field form writes at most nCapacity - 1 characters and a terminator and
// returns how many it wrote; it never allocates.
std::size_t CatalogueText(const char* bytes, std::size_t nMax, wchar_t* out, std::size_t nCapacity);
std::wstring CatalogueText(const char* bytes, std::size_t nMax);

// UTF-16 code units (little-endian byte pairs in storage) of nLength characters.
std::vector<std::uint16_t> WideToUtf16(const wchar_t* text, std::size_t nLength);
// Unpaired surrogates become U+FFFD.
std::wstring Utf16ToWide(const std::uint16_t* units, std::size_t nUnits);
