/*
 * Checks how a named object file is read, walked and edited, and which messages its faults raise.
 * The tests mostly encode objects to bytes, damage them where needed, write them to a temporary
 * folder and construct a CNamedObjectFile on the path. Walk then collects the records through the
 * first and next calls, while the fixture's sink gathers the messages. A damaged file may still
 * yield its leading records, so several tests compare both the walk and the messages.
 */
#include "catalogue/namedobjectfile.h"

#include <gtest/gtest.h>

#include "catalogue/bytereader.h"
#include "catalogue/cataloguetest.h"

namespace {

struct Walked {
    std::int32_t shown;
    std::string name;
    double ra;
    double dec;
};

// The first call fills the variables and tells whether there was a record at all, so an empty
// table gives an empty vector. The name buffer is reused by each call; the push copies it into a
// string up to its terminating zero before the next call overwrites it.
std::vector<Walked> Walk(CNamedObjectFile& file) {
    std::vector<Walked> records;
    std::int32_t shown = 0;
    char name[NAMED_OBJECT_NAME_BYTES];
    double ra = 0;
    double dec = 0;
    bool bMore = file.GetFirstObject(&shown, name, &ra, &dec);
    while (bMore) {
        records.push_back(Walked{shown, name, ra, dec});
        bMore = file.GetNextObject(&shown, name, &ra, &dec);
    }
    return records;
}

// A file with an announced count that may differ from its records.
std::vector<std::uint8_t> Raw(std::int32_t nAnnounced, const std::vector<NamedObject>& objects) {
    std::vector<std::uint8_t> bytes = EncodeNamedObjectFile(objects);
    std::vector<std::uint8_t> count;
    PutI32(count, nAnnounced);
    // The count sits in the four bytes after the leading magic byte, so only those change and the
    // records stay as encoded. With two objects and an announced 3, the reader runs out of bytes
    // at the third record.
    std::copy(count.begin(), count.end(), bytes.begin() + 1);
    return bytes;
}

// The test framework builds a new fixture for each test, so the folder and the recorded messages
// start empty every time.
class NamedObjectFileTest : public ::testing::Test {
  protected:
    CTempFolder m_folder;
    CRecordingSink m_sink;
};

TEST_F(NamedObjectFileTest, RoundTripEveryRecordShown) {
    const std::string name43(43, 'N');
    const std::vector<NamedObject> objects = {
        {"Sirius", 1.7677, -0.2918}, {name43, 0.5, 0.25}, {"", 6.28, -1.57}};
    const std::wstring path = WriteFixture(m_folder, "n.ctd", EncodeNamedObjectFile(objects));
    CNamedObjectFile file(path.c_str());
    EXPECT_TRUE(m_sink.requests.empty());
    // Both display switches are on for a newly constructed file.
    EXPECT_EQ(file.m_bShowObjectNames, 1);
    EXPECT_EQ(file.m_bShowObjectMarks, 1);
    const std::vector<Walked> walked = Walk(file);
    ASSERT_EQ(walked.size(), 3U);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(walked[i].shown, 1);
        EXPECT_EQ(walked[i].name, objects[i].name);  // 43 characters arrive whole
        EXPECT_EQ(walked[i].ra, objects[i].ra);
        EXPECT_EQ(walked[i].dec, objects[i].dec);
    }
}

TEST_F(NamedObjectFileTest, ShownEdits) {
    const std::wstring path =
        WriteFixture(m_folder, "n.ctd", EncodeNamedObjectFile({{"A", 0, 0}, {"B", 1, 1}}));
    CNamedObjectFile file(path.c_str());
    // ToggleObject returns the new state, not the old one: a record starts shown, so the first
    // call gives false.
    EXPECT_FALSE(file.ToggleObject(1));
    EXPECT_TRUE(file.ToggleObject(1));  // twice: as it was
    // Indices run from 0 to 1 for two objects. One below and one past the end both return false
    // and, as the walk after them confirms, leave record 1 shown.
    EXPECT_FALSE(file.ToggleObject(-1));
    EXPECT_FALSE(file.ToggleObject(2));
    EXPECT_EQ(Walk(file)[1].shown, 1);
    file.SetAllObjects(0);
    for (const Walked& record : Walk(file)) {
        EXPECT_EQ(record.shown, 0);
    }
}

TEST_F(NamedObjectFileTest, CountsAndNamesThatLie) {
    const std::vector<NamedObject> two = {{"Vega", 4.87, 0.68}, {"Deneb", 5.42, 0.79}};
    const NamedObject longName{std::string(60, 'L'), 1.0, 0.5};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t nRecords;
        bool bMessage;
    } rows[] = {
        {"count 0", EncodeNamedObjectFile({}), 0, false},
        {"negative count", Raw(-5, two), 0, true},
        {"huge count", Raw(0x7FFFFFFF, two), 2, true},
        {"count beyond the records", Raw(3, two), 2, true},
        {"count below the records", Raw(1, two), 1, false},
        {"name longer than 43", EncodeNamedObjectFile({longName, two[0]}), 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The sink goes on collecting through the whole loop, so without this a message from one
        // row would count against the next.
        m_sink.requests.clear();
        const std::wstring path = WriteFixture(m_folder, "n.ctd", row.bytes);
        CNamedObjectFile file(path.c_str());
        const std::vector<Walked> walked = Walk(file);
        EXPECT_EQ(walked.size(), row.nRecords);
        EXPECT_EQ(file.RecordCount(), static_cast<int>(row.nRecords));
        if (row.bMessage) {
            // The whole list is compared, so a fault must be reported exactly once per file, with
            // its path.
            EXPECT_EQ(Messages(m_sink),
                      std::vector<std::wstring>{L"Bad Named Object File " + path});
        } else {
            EXPECT_TRUE(m_sink.requests.empty());
        }
    }
    // The long name keeps its first 43 characters; the record after it is intact.
    const std::wstring path =
        WriteFixture(m_folder, "n.ctd", EncodeNamedObjectFile({longName, two[0]}));
    CNamedObjectFile file(path.c_str());
    const std::vector<Walked> walked = Walk(file);
    ASSERT_EQ(walked.size(), 2U);
    EXPECT_EQ(walked[0].name, std::string(43, 'L'));
    EXPECT_EQ(walked[0].ra, 1.0);
    EXPECT_EQ(walked[1].name, "Vega");
}

TEST_F(NamedObjectFileTest, MissingForeignAndTruncatedFiles) {
    const std::wstring missing = Utf8ToWide(m_folder.File("none.ctd"));
    CNamedObjectFile none(missing.c_str());
    EXPECT_TRUE(Walk(none).empty());
    const std::vector<std::uint8_t> starFile = {10, 0, 0, 0, 0};
    const std::wstring foreign = WriteFixture(m_folder, "f.ctd", starFile);
    CNamedObjectFile other(foreign.c_str());
    EXPECT_TRUE(Walk(other).empty());
    // The messages come in the order the two files were constructed, and are compared before the
    // damaged files below can add their own.
    EXPECT_EQ(Messages(m_sink), (std::vector<std::wstring>{L"Unable to open file " + missing,
                                                           L"Not a Named Object File " + foreign}));

    std::vector<NamedObject> objects = {{"Vega", 4.87, 0.68}, {"Deneb", 5.42, 0.79}};
    std::vector<std::uint8_t> whole = EncodeNamedObjectFile(objects);
    // A name length that reaches past the end of the file.
    std::vector<std::uint8_t> lying = EncodeNamedObjectFile({{"Vega", 4.87, 0.68}});
    // Bytes 5 to 8 follow the magic byte and the count, and hold the first name's length. All bits
    // set read as -1 if signed, or 4294967295 if unsigned.
    lying[5] = lying[6] = lying[7] = lying[8] = 0xFF;
    const std::wstring lyingPath = WriteFixture(m_folder, "l.ctd", lying);
    CNamedObjectFile lyingFile(lyingPath.c_str());
    EXPECT_TRUE(Walk(lyingFile).empty());
    // Lengths run from an empty file to one byte short of the whole. Even the longest cut damages
    // the second record, so at most one can be complete.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(n));
        const std::wstring path = WriteFixture(m_folder, "t.ctd", bytes);
        CNamedObjectFile file(path.c_str());
        EXPECT_LE(Walk(file).size(), 1U) << n;
    }
}

// The count a file announces is no licence: a file of more objects than a
// table keeps gives its first ones and says so.
TEST_F(NamedObjectFileTest, AFileOfTooManyObjectsGivesTheFirstOnes) {
    // One object more than the table keeps, the smallest file that must be cut. The expected
    // message spells the limit out as 10000.
    std::vector<NamedObject> objects(NAMED_OBJECT_MAX_RECORDS + 1, NamedObject{"M", 1.0, 0.5});
    objects.back().name = "Last";
    const std::wstring path = WriteFixture(m_folder, "many.ctd", EncodeNamedObjectFile(objects));
    CNamedObjectFile file(path.c_str());
    const auto walked = Walk(file);
    EXPECT_EQ(walked.size(), static_cast<std::size_t>(NAMED_OBJECT_MAX_RECORDS));
    EXPECT_EQ(
        Messages(m_sink),
        std::vector<std::wstring>{L"More than 10000 Named Objects, the first 10000 used: " + path});
}

}  // namespace
