/*
 * Checks the conversions between wide text, UTF-8, UTF-16 and catalogue bytes, and the copies into
 * fixed fields. Valid text must survive a round trip, while malformed input must give a defined
 * result: replacement characters from the general decoders, a Latin-1 reading for catalogue names.
 * Capacities count the terminator, so a field of 6 holds at most 5 characters.
 */
#include "platform/widetext.h"

#include <gtest/gtest.h>

namespace {

TEST(WideText, CopyNeverOverrunsAndSaysWhenItCut) {
    wchar_t field[6];
    EXPECT_TRUE(CopyWide(field, 6, L"COM2"));
    EXPECT_STREQ(field, L"COM2");
    // Six characters need seven places with the terminator, so the last one is dropped and the
    // result is false. A null source below counts as an empty text that fits.
    EXPECT_FALSE(CopyWide(field, 6, L"COM123"));
    EXPECT_STREQ(field, L"COM12");
    EXPECT_TRUE(CopyWide(field, 6, nullptr));
    EXPECT_STREQ(field, L"");
    EXPECT_EQ(BoundedLength(L"abcdef", 4), 4U);
    EXPECT_EQ(BoundedLength(L"ab", 4), 2U);
}

TEST(WideText, Utf8BothWays) {
    const std::wstring text = L"51\u00b0 28.9\u2032 N \U0001F52D";
    EXPECT_EQ(WideToUtf8(text.c_str()), "51\xC2\xB0 28.9\xE2\x80\xB2 N \xF0\x9F\x94\xAD");
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text.c_str())), text);
}

TEST(WideText, MalformedUtf8BecomesReplacementCharacters) {
    // A broken sequence gives one replacement as a whole, not one for each byte: the four bytes of
    // the value beyond U+10FFFF become a single U+FFFD. The literal after \x80 is split because b
    // is a hex digit and would join the escape.
    const struct {
        const char* name;
        std::string bytes;
        std::wstring wide;
    } rows[] = {
        {"stray continuation",
         "a\x80"
         "b",
         L"a\uFFFD"
         L"b"},
        {"cut sequence at the end", "a\xE2\x80", L"a\uFFFD"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD"},
        {"invalid lead byte",
         "\xFF"
         "x",
         L"\uFFFD"
         L"x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8ToWide(row.bytes), row.wide);
    }
}

// Catalogue names are UTF-8 when they are valid UTF-8 and Latin-1 bytes
// otherwise: nothing is lost, and the field form stops at its capacity.
TEST(WideText, CatalogueNamesAreUtf8OrElseLatin1) {
    // The choice is made for the whole name: in C3 A9 74 E9 the last byte is invalid, so the valid
    // pair C3 A9 is also read as two Latin-1 characters.
    const struct {
        const char* name;
        std::string bytes;
        std::wstring text;
    } rows[] = {
        {"ASCII", "Betelgeuse", L"Betelgeuse"},
        {"UTF-8", "Ach\xC3\xA9rnar \xCE\xB1 Eri", L"Ach\u00e9rnar \u03b1 Eri"},
        {"Latin-1", "Ach\xE9rnar", L"Ach\u00e9rnar"},
        {"one bad byte makes it all Latin-1", "\xC3\xA9t\xE9", L"\u00c3\u00a9t\u00e9"},
        {"overlong form", "\xC0\xAF", L"\u00c0\u00af"},
        {"a surrogate", "\xED\xA0\x80", L"\u00ed\u00a0\u0080"},
        {"cut sequence at the end", "Vega\xE2\x82", L"Vega\u00e2\u0082"},
        {"empty", "", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CatalogueText(row.bytes.c_str(), row.bytes.size()), row.text);
    }
    // Bounded by the byte count, the NUL and the field.
    EXPECT_EQ(CatalogueText("Sirius\0junk", 12), L"Sirius");
    EXPECT_EQ(CatalogueText("Sirius", 3), L"Sir");
    wchar_t field[4];
    // The result counts characters without the terminator: four places hold "Ach" and the NUL, so
    // 3 comes back from 9 bytes.
    EXPECT_EQ(CatalogueText("Ach\xC3\xA9rnar", 9, field, 4), 3U);
    EXPECT_STREQ(field, L"Ach");
    EXPECT_EQ(CatalogueText(nullptr, 5, field, 4), 0U);
    EXPECT_STREQ(field, L"");
}

TEST(WideText, Utf16SurrogatesBothWays) {
    const std::wstring text = L"A\U0001F52Dz";
    const std::vector<std::uint16_t> units = WideToUtf16(text.c_str(), text.size());
    // U+1F52D less 0x10000 is 0xF52D; its upper bits 0x3D give D83D and its lower ten bits 0x12D
    // give DD2D. Three wide characters thus become four units.
    EXPECT_EQ(units, (std::vector<std::uint16_t>{0x41, 0xD83D, 0xDD2D, 0x7A}));
    EXPECT_EQ(Utf16ToWide(units.data(), units.size()), text);
    // A low half with no high half before it and a high half at the end are each replaced alone;
    // the A between them is kept.
    const std::uint16_t lone[] = {0xDC00, 0x41, 0xD800};
    EXPECT_EQ(Utf16ToWide(lone, 3),
              L"\uFFFD"
              L"A"
              L"\uFFFD");
}

}  // namespace
