/*
 * Converts texts between wide characters, UTF-8 and UTF-16, and copies or measures them within a
 * given size. The UTF-8 readers share DecodeUtf8, which takes one character per call and reports
 * how far to move on; the UTF-8 writers share AppendUtf8. Code points that are not valid turn into
 * U+FFFD instead of stopping a conversion, except in CatalogueText, which then reads the whole
 * text as Latin-1.
 */
#include "platform/widetext.h"

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Writes one code point as one to four bytes, the lead byte telling how many follow and each later
// byte carrying six bits. U+20AC takes three: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2
// 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = REPLACEMENT;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// One character of UTF-8 from n > 0 bytes: its code point and how many bytes
// it took; not valid for a stray or overlong byte sequence, a surrogate or a
// code point beyond U+10FFFF (it then takes the lead byte and the
// continuation bytes that followed it).
struct Utf8Step {
    char32_t c;
    // At least 1, also for a malformed sequence, so a loop that adds it always moves on.
    std::size_t nBytes;
    bool bValid;
};

Utf8Step DecodeUtf8(const unsigned char* p, std::size_t n) {
    const unsigned char lead = p[0];
    int nMore = 0;
    char32_t c = 0;
    // The smallest code point that needs this many bytes. The bytes C0 80 decode to 0, which is
    // below 0x80, and are refused as overlong.
    char32_t nMin = 0;
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    if ((lead & 0xE0) == 0xC0) {
        c = lead & 0x1F;
        nMore = 1;
        nMin = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        c = lead & 0x0F;
        nMore = 2;
        nMin = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        c = lead & 0x07;
        nMore = 3;
        nMin = 0x10000;
    } else {
        return {REPLACEMENT, 1, false};
    }
    std::size_t j = 1;
    for (; j <= static_cast<std::size_t>(nMore); ++j) {
        // The end of the input is tested before the byte is read. A text that stops after E2 82
        // gives a step of 2 bytes that is not valid, and a byte that is no continuation is left
        // for the next step.
        if (j >= n || (p[j] & 0xC0) != 0x80) {
            return {REPLACEMENT, j, false};
        }
        c = (c << 6) | (p[j] & 0x3F);
    }
    if (c < nMin || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return {REPLACEMENT, j, false};
    }
    return {c, j, true};
}

}  // namespace

bool CopyWide(wchar_t* dst, std::size_t nCapacity, const wchar_t* src) {
    // There is no room even for a terminator, so dst is not touched and only an empty or null
    // source counts as copied whole.
    if (nCapacity == 0) {
        return src == nullptr || src[0] == L'\0';
    }
    std::size_t i = 0;
    if (src != nullptr) {
        // One place is kept for the terminator. With a capacity of 4, "Vega" is copied as "Veg";
        // src[3] is then 'a' and not the end, so the result is false.
        for (; i + 1 < nCapacity && src[i] != L'\0'; ++i) {
            dst[i] = src[i];
        }
    }
    dst[i] = L'\0';
    return src == nullptr || src[i] == L'\0';
}

std::size_t BoundedLength(const wchar_t* text, std::size_t nMax) {
    std::size_t n = 0;
    // The limit is tested first, so text[nMax] is never read.
    while (n < nMax && text[n] != L'\0') {
        ++n;
    }
    return n;
}

// A null text gives an empty string: n stays 0 and the other form then reads nothing.
std::string WideToUtf8(const wchar_t* text) {
    std::size_t n = 0;
    if (text != nullptr) {
        while (text[n] != L'\0') {
            ++n;
        }
    }
    return WideToUtf8(text, n);
}

std::string WideToUtf8(const wchar_t* text, std::size_t nLength) {
    std::string out;
    out.reserve(nLength);
    for (std::size_t i = 0; i < nLength; ++i) {
        AppendUtf8(out, static_cast<char32_t>(text[i]));
    }
    return out;
}

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const Utf8Step step = DecodeUtf8(p + i, n - i);
        out.push_back(static_cast<wchar_t>(step.bValid ? step.c : REPLACEMENT));
        i += step.nBytes;
    }
    return out;
}

std::size_t CatalogueText(const char* bytes, std::size_t nMax, wchar_t* out,
                          std::size_t nCapacity) {
    if (nCapacity == 0) {
        return 0;
    }
    std::size_t n = 0;
    // A null pointer leaves n at 0 and gives an empty text.
    while (bytes != nullptr && n < nMax && bytes[n] != '\0') {
        ++n;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    // The whole text is judged before anything is written, because one bad byte changes how all
    // the others are read. In 42 6F F6 74 65 73 the F6 announces three more bytes but 74 is not
    // one of them, so each byte becomes a character: "Boötes". A character cut off by nMax counts
    // as malformed too.
    bool bUtf8 = true;
    for (std::size_t i = 0; i < n && bUtf8;) {
        const Utf8Step step = DecodeUtf8(p + i, n - i);
        bUtf8 = step.bValid;
        i += step.nBytes;
    }
    std::size_t nOut = 0;
    for (std::size_t i = 0; i < n && nOut + 1 < nCapacity;) {
        if (bUtf8) {
            const Utf8Step step = DecodeUtf8(p + i, n - i);
            out[nOut++] = static_cast<wchar_t>(step.c);
            i += step.nBytes;
        } else {
            out[nOut++] = static_cast<wchar_t>(p[i++]);  // Latin-1: the byte is the code point
        }
    }
    out[nOut] = L'\0';
    return nOut;
}

std::wstring CatalogueText(const char* bytes, std::size_t nMax) {
    // No byte gives more than one character, so nMax places and a terminator are enough; the
    // resize drops what was not used.
    std::wstring out(nMax + 1, L'\0');
    out.resize(CatalogueText(bytes, nMax, out.data(), out.size()));
    return out;
}

std::vector<std::uint16_t> WideToUtf16(const wchar_t* text, std::size_t nLength) {
    std::vector<std::uint16_t> out;
    out.reserve(nLength);
    for (std::size_t i = 0; i < nLength; ++i) {
        auto c = static_cast<char32_t>(text[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = REPLACEMENT;
        }
        if (c >= 0x10000) {
            // The 20 bits left are split in two halves. U+1F600 leaves 0xF600: the upper ten bits
            // are 0x3D and the lower ten 0x200, which gives D83D DE00.
            c -= 0x10000;
            out.push_back(static_cast<std::uint16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<std::uint16_t>(c));
        }
    }
    return out;
}

std::wstring Utf16ToWide(const std::uint16_t* units, std::size_t nUnits) {
    std::wstring out;
    out.reserve(nUnits);
    for (std::size_t i = 0; i < nUnits; ++i) {
        const std::uint16_t u = units[i];
        // A high half counts only with a low half right after it, and the length is tested before
        // that unit is read. D83D DE00 goes back to 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < nUnits && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                               (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            out.push_back(static_cast<wchar_t>(c));
            // The low half has been used with the high one; without this step it would come up
            // again as unpaired.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(static_cast<wchar_t>(REPLACEMENT));
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}
