/*
 * Checks that a star file is read whole, up to its table limit, and that a damaged one gives only
 * its complete records and one message. The tests write encoded stars to a temporary folder,
 * construct a CStarFile on the path, and compare its record count, a walk through its stars and
 * the messages in the recording sink. The count leaves out the last record, the terminator's
 * place, while the walk includes it, so a walk is one longer than the count; a count of -1 means
 * there is nothing to walk.
 */
#include "catalogue/starfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "catalogue/bytereader.h"
#include "catalogue/cataloguetest.h"

namespace {

// Copies exactly three characters, so shorter abbreviations must be padded, as in "XX ". The
// zeroed record supplies the end of the string.
StarRecord Star(const char* abbreviation, double magnitude, double ra = 1.25, double dec = -0.5) {
    StarRecord star{};
    std::memcpy(star.abbreviation, abbreviation, 3);
    star.ra = ra;
    star.dec = dec;
    star.magnitude = magnitude;
    return star;
}

// Gives each star its own values, so that mixed-up records would show, and uses an abbreviation
// that is never taken for the terminator.
std::vector<StarRecord> Stars(int n) {
    std::vector<StarRecord> stars;
    for (int i = 0; i < n; ++i) {
        stars.push_back(Star("Ori", i * 0.001, i * 1e-4, -i * 1e-4));
    }
    return stars;
}

// GetFirstStar returns the cursor that GetNextStar then moves on, or a negative number when there
// is no record. The star is already filled on entering the loop, so it is stored before the next
// one is asked for.
std::vector<StarRecord> Walk(const CStarFile& file) {
    std::vector<StarRecord> records;
    StarRecord star;
    int nCursor = file.GetFirstStar(&star);
    if (nCursor < 0) {
        return records;
    }
    do {
        records.push_back(star);
    } while (file.GetNextStar(&nCursor, &star));
    return records;
}

class StarFileTest : public ::testing::Test {
  protected:
    CTempFolder m_folder;
    CRecordingSink m_sink;
};

TEST_F(StarFileTest, RoundTripKeepsEveryFieldAndWalksTheTerminatorLast) {
    // The lower-case "xxx" is an ordinary star, since only "XXX" ends the list; its position lies
    // close to the upper ends of both ranges.
    const std::vector<StarRecord> stars = {Star("CMa", -1.46, 1.7677, -0.2918),
                                           Star("Car", -0.72, 1.6753, -0.9197),
                                           Star("xxx", 9.99, 6.2831853071794, 1.5707963)};
    const std::wstring path =
        WriteFixture(m_folder, "a.ctd", EncodeStarFile(stars, StarTerminator()));
    const CStarFile file(path.c_str());
    EXPECT_TRUE(m_sink.requests.empty());
    EXPECT_EQ(file.RecordCount(), 3);
    const std::vector<StarRecord> walked = Walk(file);
    ASSERT_EQ(walked.size(), 4U);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        EXPECT_STREQ(walked[i].abbreviation, stars[i].abbreviation);
        EXPECT_EQ(walked[i].ra, stars[i].ra);
        EXPECT_EQ(walked[i].dec, stars[i].dec);
        EXPECT_EQ(walked[i].magnitude, stars[i].magnitude);
    }
    EXPECT_STREQ(walked[3].abbreviation, "XXX");
    EXPECT_EQ(walked[3].magnitude, STAR_TERMINATOR_MAGNITUDE);
    EXPECT_EQ(Walk(file).size(), 4U);  // a walk changes nothing
}

struct StarFileRow {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int nCount;
    std::size_t nWalked;
    const wchar_t* message;  // the text before the path, or nullptr
};

// The caller must not drop more bytes than there are: the unsigned size would wrap round and
// resize would throw.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t nDrop) {
    bytes.resize(bytes.size() - nDrop);
    return bytes;
}

TEST_F(StarFileTest, LimitsTerminatorsAndDamagedFiles) {
    const StarRecord xx = Star("XX ", 1);
    const StarRecord lower = Star("xxX", 1);
    const std::vector<std::uint8_t> constellationMagic = {205, 0, 0, 0};
    // A file is one magic byte and records of 27 bytes: three letters and three 8-byte numbers.
    // Cutting 27 bytes thus removes just the terminator. Cutting 37 from three stars and a
    // terminator leaves two whole records and 17 bytes of the third; the second record then takes
    // the terminator's place, so the count is 1 and the walk 2.
    const StarFileRow rows[] = {
        {"only a terminator", EncodeStarFile({}, StarTerminator()), 0, 1, nullptr},
        {"9198 stars: the most without a message", EncodeStarFile(Stars(9198), StarTerminator()),
         9198, 9199, nullptr},
        {"9199 stars: the terminator is the 9200th record",
         EncodeStarFile(Stars(9199), StarTerminator()), 9199, 9200, L"Bad Star File "},
        {"9200 records without a terminator",
         Cut(EncodeStarFile(Stars(9200), StarTerminator()), 27), 9199, 9200, L"Bad Star File "},
        {"near-terminators are stars", EncodeStarFile({xx, lower}, StarTerminator()), 2, 3,
         nullptr},
        {"ends inside the third record", Cut(EncodeStarFile(Stars(3), StarTerminator()), 27 + 10),
         1, 2, L"Bad Star File "},
        {"magic byte only", {STAR_FILE_MAGIC}, -1, 0, L"Bad Star File "},
        {"a constellation file chosen instead", constellationMagic, -1, 0, L"Not a Star File "},
        {"empty file", {}, -1, 0, L"Not a Star File "},
    };
    for (const StarFileRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_sink.requests.clear();
        const std::wstring path = WriteFixture(m_folder, "s.ctd", row.bytes);
        const CStarFile file(path.c_str());
        EXPECT_EQ(file.RecordCount(), row.nCount);
        const std::vector<StarRecord> walked = Walk(file);
        EXPECT_EQ(walked.size(), row.nWalked);
        if (row.message == nullptr) {
            EXPECT_TRUE(m_sink.requests.empty());
        } else {
            // Stops the row here unless there is exactly one message, as the next lines read the
            // first.
            ASSERT_EQ(m_sink.requests.size(), 1U);
            EXPECT_EQ(m_sink.requests[0].text, std::wstring(row.message) + path);
            EXPECT_EQ(m_sink.requests[0].flags, static_cast<unsigned>(MB_OK | MB_ICONSTOP));
        }
    }
}

// A missing file, a named pipe (never waited on: a pipe without a writer
// would hold the start for ever) and a folder are files that cannot be
// opened; every catalogue reads through the same reader.
TEST_F(StarFileTest, MissingFileIsReportedAndWalksNothing) {
    // Asserted because a pipe or folder that was not created would merely be a missing file, and
    // its turn in the loop would pass without testing anything.
    ASSERT_EQ(mkfifo(m_folder.File("pipe.ctd").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(m_folder.File("folder.ctd").c_str(), 0700), 0);
    for (const char* name : {"none.ctd", "pipe.ctd", "folder.ctd"}) {
        m_sink.requests.clear();
        const std::wstring path = Utf8ToWide(m_folder.File(name));
        const CStarFile file(path.c_str());
        EXPECT_EQ(Messages(m_sink), std::vector<std::wstring>{L"Unable to open file " + path})
            << name;
        EXPECT_EQ(file.RecordCount(), -1) << name;
        EXPECT_TRUE(Walk(file).empty()) << name;
    }
}

// However a file is cut short, reading keeps to the file and the table.
TEST_F(StarFileTest, EveryTruncationIsSafe) {
    const std::vector<std::uint8_t> whole = EncodeStarFile(Stars(4), StarTerminator());
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(n));
        const std::wstring path = WriteFixture(m_folder, "t.ctd", bytes);
        const CStarFile file(path.c_str());
        // The whole file is 1 + 5 * 27 = 136 bytes. A cut at 27 leaves no complete record, at 28
        // one and at 135 four. Zero is handled apart because n - 1 would wrap round.
        const int nComplete = n < 1 ? 0 : static_cast<int>((n - 1) / 27);
        // The last complete record stands where the terminator would, so four complete records
        // count as 3, and none as -1.
        EXPECT_EQ(file.RecordCount(), nComplete - 1) << n;
        EXPECT_EQ(Walk(file).size(), static_cast<std::size_t>(nComplete)) << n;
    }
}

}  // namespace
