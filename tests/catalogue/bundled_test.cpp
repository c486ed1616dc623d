// The catalogues that ship with the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "catalogue/cataloguetest.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"

namespace {

std::wstring Bundled(const char* name) {
    return Utf8ToWide(BundledCatalogue(name));
}

// The abbreviations and names of the entries, in file order.
std::vector<std::pair<std::string, std::string>> Entries(CConstellationFile& file) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Room for three letters and the terminator. The walk refills this buffer at each step, so the
    // entries keep std::string copies instead of pointers to it.
    char abbreviation[4];
    const char* name = nullptr;
    std::uint32_t flags = 0;
    bool bMore = file.GetFirstConstellation(abbreviation, &name, &flags);
    while (bMore) {
        entries.emplace_back(abbreviation, name);
        bMore = file.GetNextConstellation(abbreviation, &name, &flags);
    }
    return entries;
}

TEST(BundledCatalogues, StarFilesHoldTheWholeCatalogueBrightestFirst) {
    // Has to exist before the files are opened, so that a message raised while they are read is
    // recorded and the check for an empty list means something.
    CRecordingSink sink;
    const std::wstring constellationPath = Bundled("ConData.ctd");
    CConstellationFile constellations(constellationPath.c_str());
    // The abbreviations from the constellation file; a star that names a constellation outside
    // this set fails below, which ties the two kinds of catalogue together.
    std::set<std::string> known;
    for (const auto& [abbreviation, name] : Entries(constellations)) {
        known.insert(abbreviation);
    }
    const struct {
        const char* file;
        int nStars;
        bool bNorth;
    } rows[] = {{"Reduced50North.ctd", 4428, true}, {"Reduced50South.ctd", 4668, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const std::wstring path = Bundled(row.file);
        const CStarFile file(path.c_str());
        ASSERT_EQ(file.RecordCount(), row.nStars);
        StarRecord star;
        int nCursor = file.GetFirstStar(&star);
        // Lower than any star's magnitude (Sirius is about -1.5), so the first comparison passes.
        double previous = -10;
        int n = 0;
        do {
            // RecordCount leaves out the closing XXX record, but the walk hands it out after the
            // last star. Its magnitude must lie from 8.74 to just under 8.78 for the grey level to
            // be 0: (8.75 + 1.46) * 25 = 255.25, which truncates to 255.
            if (n == row.nStars) {
                EXPECT_STREQ(star.abbreviation, "XXX");
                // Grey level 255 - trunc((m + 1.46) * 25) is 0: it draws nothing.
                EXPECT_EQ(255 - static_cast<int>((star.magnitude + 1.46) * 25.0), 0);
                break;
            }
            ASSERT_TRUE(std::isfinite(star.ra) && std::isfinite(star.dec));
            // A declination of exactly 0 belongs to the northern file.
            EXPECT_EQ(star.dec >= 0, row.bNorth) << n;
            // Equal magnitudes may follow each other; only a step back to a brighter star breaks
            // the order.
            EXPECT_GE(star.magnitude, previous) << n;
            EXPECT_EQ(known.count(star.abbreviation), 1U) << star.abbreviation;
            previous = star.magnitude;
            ++n;
        } while (file.GetNextStar(&nCursor, &star));
    }
    EXPECT_TRUE(sink.requests.empty());
}

TEST(BundledCatalogues, ConstellationFileFitsItsTablesInLatinOrder) {
    CRecordingSink sink;
    const std::wstring path = Bundled("ConData.ctd");
    CConstellationFile file(path.c_str());
    EXPECT_TRUE(sink.requests.empty());
    std::vector<std::string> names;
    for (const auto& [abbreviation, name] : Entries(file)) {
        names.push_back(name);
    }
    // Stops the test on a wrong count, because the zodiac check below indexes this vector
    // directly, up to 85.
    ASSERT_EQ(names.size(), 88U);
    EXPECT_EQ(names.front(), "Andromeda");
    EXPECT_EQ(names.back(), "Vulpecula");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Serpens lies in two separate parts of the sky, yet must stay one entry, or all indexes after
    // it would shift.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Serpens"), 1);
    // The zodiac, Aries to Pisces, at the indexes the program relies on.
    const std::pair<int, const char*> zodiac[] = {
        {6, "Aries"},        {77, "Taurus"},      {37, "Gemini"},  {11, "Cancer"},
        {45, "Leo"},         {85, "Virgo"},       {48, "Libra"},   {72, "Scorpius"},
        {71, "Sagittarius"}, {15, "Capricornus"}, {3, "Aquarius"}, {65, "Pisces"}};
    for (const auto& [index, name] : zodiac) {
        EXPECT_EQ(names[static_cast<std::size_t>(index)], name) << index;
    }
    std::size_t nNameBytes = 0;
    for (const std::string& name : names) {
        // The extra byte is the terminator: Aries takes 6 bytes of the pool.
        nNameBytes += name.size() + 1;
    }
    EXPECT_LE(nNameBytes, static_cast<std::size_t>(CConstellationFile::NAME_POOL_BYTES));
    // Every point the file holds (markers included) fits, the file ends with
    // its own end marker, and no figure is empty.
    EXPECT_LE(file.PointCount(), CConstellationFile::MAX_POINTS);
    double ra = 0;
    double dec = 0;
    char abbreviation[4];
    const char* name = nullptr;
    std::uint32_t flags = 0;
    int nKind = file.GetFirstPoint(&ra, &dec, abbreviation, &name, &flags);
    // Starts at 1 because the first figure opens with GetFirstPoint and gets no PT_FIGURE; 88
    // figures therefore give 87 such steps.
    int nFigures = 1;
    int nPoints = 0;
    while (nKind != PT_END) {
        // Markers are huge negative numbers stored in place of coordinates, while real angles in
        // radians stay far above this bound.
        EXPECT_GT(ra, -1e9) << "a marker handed out as a point in " << abbreviation;
        EXPECT_GT(dec, -1e9) << abbreviation;
        ++nPoints;
        nKind = file.GetNextPoint(&ra, &dec, abbreviation, &name, &flags);
        nFigures += nKind == PT_FIGURE ? 1 : 0;
    }
    EXPECT_EQ(nFigures, 88);
    EXPECT_GT(nPoints, 88 * 2);
}

TEST(BundledCatalogues, HundredNamedStars) {
    CRecordingSink sink;
    const std::wstring path = Bundled("Named100.ctd");
    CNamedObjectFile file(path.c_str());
    EXPECT_TRUE(sink.requests.empty());
    ASSERT_EQ(file.RecordCount(), 100);
    std::int32_t shown = 0;
    char name[NAMED_OBJECT_NAME_BYTES];
    double ra = 0;
    double dec = 0;
    ASSERT_TRUE(file.GetFirstObject(&shown, name, &ra, &dec));
    EXPECT_STREQ(name, "Sirius");
    // A repeated name would collapse in the set and leave fewer than 100.
    std::set<std::string> names;
    do {
        names.insert(name);
        for (const char* p = name; *p != '\0'; ++p) {
            // Printable ASCII only. A byte of 128 or more fails whether char is signed (it is
            // negative) or unsigned (it is above 126).
            EXPECT_TRUE(*p >= 32 && *p < 127) << name;
        }
    } while (file.GetNextObject(&shown, name, &ra, &dec));
    EXPECT_EQ(names.size(), 100U);
    EXPECT_EQ(names.count("Polaris"), 1U);
}

}  // namespace
