#include "platform/widetext.h"

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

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

}  // namespace

bool CopyWide(wchar_t* dst, std::size_t nCapacity, const wchar_t* src) {
    if (nCapacity == 0) {
        return src == nullptr || src[0] == L'\0';
    }
    std::size_t i = 0;
    if (src != nullptr) {
        for (; i + 1 < nCapacity && src[i] != L'\0'; ++i) {
            dst[i] = src[i];
        }
    }
    dst[i] = L'\0';
    return src == nullptr || src[i] == L'\0';
}

std::size_t BoundedLength(const wchar_t* text, std::size_t nMax) {
    std::size_t n = 0;
    while (n < nMax && text[n] != L'\0') {
        ++n;
    }
    return n;
}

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
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        int nMore = 0;
        char32_t c = 0;
        char32_t nMin = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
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
            out.push_back(static_cast<wchar_t>(REPLACEMENT));
            ++i;
            continue;
        }
        std::size_t j = 1;
        bool bOk = true;
        for (; j <= static_cast<std::size_t>(nMore); ++j) {
            if (i + j >= n || (p[i + j] & 0xC0) != 0x80) {
                bOk = false;
                break;
            }
            c = (c << 6) | (p[i + j] & 0x3F);
        }
        if (!bOk || c < nMin || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(static_cast<wchar_t>(REPLACEMENT));
            i += j;  // the lead byte and the continuation bytes it had
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i += j;
    }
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
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < nUnits && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                               (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            out.push_back(static_cast<wchar_t>(c));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(static_cast<wchar_t>(REPLACEMENT));
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}
