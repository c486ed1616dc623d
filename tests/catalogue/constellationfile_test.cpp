/*
 * Tests reading a constellation file into fixed-size tables, walking its figures, names and
 * labels, and keeping display flags for each figure. A test encodes figures or writes raw bytes to
 * a temporary file, opens it, and compares the walks, flags and recorded messages with what was
 * written. Walk positions live inside the file object, so a walk begins with its GetFirst call and
 * goes on with GetNext calls. Hemisphere and horizon flags follow the observer only after
 * ClassifyVisibility has run. Damaged and oversized files must still give walks that end.
 */
#include "catalogue/constellationfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "base/skyconstants.h"
#include "catalogue/bytereader.h"
#include "catalogue/cataloguetest.h"
#include "settings/skysettings.h"

namespace {

// All figures get the same label point, (0.5, 0.25), so a test that looks at labels has to set its
// own. Each inner vector is one stroke, and the encoder puts a break between strokes.
ConstellationFigure Figure(const char* abbreviation, const char* name,
                           std::vector<std::vector<SkyPoint>> strokes) {
    return ConstellationFigure{abbreviation, name, SkyPoint{0.5, 0.25}, std::move(strokes)};
}

// One step of a figure walk, with the texts copied, since the next step overwrites the
// abbreviation buffer and moves the name pointer.
struct WalkStep {
    int nKind;
    double ra;
    double dec;
    std::string abbreviation;
    std::string name;
    std::uint32_t flags;
};

std::vector<WalkStep> WalkFigures(CConstellationFile& file) {
    std::vector<WalkStep> steps;
    double ra = 0;
    double dec = 0;
    char abbreviation[4] = {};
    const char* name = "";
    std::uint32_t flags = 0;
    int nKind = file.GetFirstPoint(&ra, &dec, abbreviation, &name, &flags);
    // A negative kind means there is no point at all, so an empty result stands for a file without
    // figures, as opposed to one whose walk ended.
    if (nKind < 0) {
        return steps;
    }
    // The limit turns an endless walk into a failed test instead of a hang: the last step is then
    // not PT_END, which callers check for.
    for (int nGuard = 0; nGuard < 10000; ++nGuard) {
        steps.push_back(WalkStep{nKind, ra, dec, abbreviation, name, flags});
        if (nKind == PT_END) {
            break;
        }
        nKind = file.GetNextPoint(&ra, &dec, abbreviation, &name, &flags);
    }
    return steps;
}

std::vector<int> Kinds(const std::vector<WalkStep>& steps) {
    std::vector<int> kinds;
    for (const WalkStep& step : steps) {
        kinds.push_back(step.nKind);
    }
    return kinds;
}

// Gives each test a fresh folder, observer and message recorder. The recorder is a member, so it
// is in place before a test body opens its first file.
class ConstellationFileTest : public ::testing::Test {
  protected:
    // The name is fixed, so a second Write in the same test replaces the earlier file.
    std::wstring Write(const std::vector<std::uint8_t>& bytes) {
        return WriteFixture(m_folder, "c.ctd", bytes);
    }
    std::wstring Write(const std::vector<ConstellationFigure>& figures) {
        return Write(EncodeConstellationFile(figures));
    }
    CSkySettings m_settings;  // the observer's place
    CTempFolder m_folder;
    CRecordingSink m_sink;
};

TEST_F(ConstellationFileTest, SingleFigureWalksItsLinesThenEnds) {
    const std::wstring path =
        Write({Figure("Ari", "Aries", {{{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}}})});
    CConstellationFile file(path.c_str());
    EXPECT_TRUE(m_sink.requests.empty());
    EXPECT_EQ(file.EntryCount(), 1);
    const std::vector<WalkStep> steps = WalkFigures(file);
    EXPECT_EQ(Kinds(steps), (std::vector<int>{PT_LINE, PT_LINE, PT_LINE, PT_END}));
    // Exact comparison is right here: coordinates are stored as whole doubles and must come back
    // bit for bit.
    EXPECT_EQ(steps[1].ra, 0.3);
    // The end step carries no point; its coordinates are zeroed rather than left at those of the
    // last point.
    EXPECT_EQ(steps[3].ra, 0.0);
    EXPECT_EQ(steps[0].abbreviation, "Ari");
    EXPECT_EQ(steps[0].name, "Aries");
    // Before any classification a figure has all its flags set.
    EXPECT_EQ(steps[0].flags, CF_ALL);
    // Past the end the walk stays at its end.
    double ra = 0;
    double dec = 0;
    char abbreviation[4];
    const char* name = nullptr;
    std::uint32_t flags = 0;
    EXPECT_EQ(file.GetNextPoint(&ra, &dec, abbreviation, &name, &flags), PT_END);
    EXPECT_EQ(file.GetNextPoint(&ra, &dec, abbreviation, &name, &flags), PT_END);
}

TEST_F(ConstellationFileTest, BreaksAndFiguresInTheWalk) {
    const std::wstring path = Write({
        Figure("And", "Andromeda", {{{1, 0.1}, {2, 0.2}}, {{3, 0.3}, {4, 0.4}}}),
        Figure("Ant", "Antlia", {{{5, -0.5}, {6, -0.6}}}),
    });
    CConstellationFile file(path.c_str());
    EXPECT_EQ(file.EntryCount(), 2);
    // The six points give six steps and the end a seventh. The kind tells how a point is reached:
    // PT_LINE within a stroke, PT_MOVE after a break, PT_FIGURE at the start of another figure.
    const std::vector<WalkStep> steps = WalkFigures(file);
    ASSERT_EQ(Kinds(steps),
              (std::vector<int>{PT_LINE, PT_LINE, PT_MOVE, PT_LINE, PT_FIGURE, PT_LINE, PT_END}));
    // The break itself is never handed out: PT_MOVE carries the point after it.
    EXPECT_EQ(steps[2].ra, 3.0);
    EXPECT_EQ(steps[2].abbreviation, "And");
    // PT_FIGURE carries the next figure's first point, abbreviation and name.
    EXPECT_EQ(steps[4].ra, 5.0);
    EXPECT_EQ(steps[4].abbreviation, "Ant");
    EXPECT_EQ(steps[4].name, "Antlia");
    EXPECT_EQ(steps[5].name, "Antlia");
}

TEST_F(ConstellationFileTest, ListAndLabelWalks) {
    std::vector<ConstellationFigure> figures = {Figure("And", "Andromeda", {{{1, 0.1}, {2, 0.2}}}),
                                                Figure("Ant", "Antlia", {{{5, -0.5}, {6, -0.6}}})};
    // Differs from the default label and from both points of the figure, so a walk that returned
    // either of those instead would be caught.
    figures[1].label = SkyPoint{2.75, -0.55};
    const std::wstring path = Write(figures);
    CConstellationFile file(path.c_str());
    char abbreviation[4];
    const char* name = nullptr;
    std::uint32_t flags = 0;
    ASSERT_TRUE(file.GetFirstConstellation(abbreviation, &name, &flags));
    EXPECT_STREQ(abbreviation, "And");
    ASSERT_TRUE(file.GetNextConstellation(abbreviation, &name, &flags));
    EXPECT_STREQ(name, "Antlia");
    EXPECT_FALSE(file.GetNextConstellation(abbreviation, &name, &flags));
    EXPECT_FALSE(file.GetNextConstellation(abbreviation, &name, &flags));
    double ra = 0;
    double dec = 0;
    // The label walk starts afresh although the list walk before it has run to its end.
    ASSERT_TRUE(file.GetFirstLabel(&ra, &dec, abbreviation, &name));
    ASSERT_TRUE(file.GetNextLabel(&ra, &dec, abbreviation, &name));
    EXPECT_EQ(ra, 2.75);
    EXPECT_EQ(dec, -0.55);
    EXPECT_FALSE(file.GetNextLabel(&ra, &dec, abbreviation, &name));
}

// Restarts the list walk and steps forward to the entry, so it disturbs a list walk in progress.
// The results of the calls are ignored; nIndex must therefore be below the entry count.
std::uint32_t FlagsOf(CConstellationFile& file, int nIndex) {
    char abbreviation[4];
    const char* name = nullptr;
    std::uint32_t flags = 0;
    file.GetFirstConstellation(abbreviation, &name, &flags);
    for (int i = 0; i < nIndex; ++i) {
        file.GetNextConstellation(abbreviation, &name, &flags);
    }
    return flags;
}

TEST_F(ConstellationFileTest, ClassifiesHemispheresAndTheHorizon) {
    const std::wstring path = Write({
        Figure("Nor", "Northern", {{{1, 0.1}, {2, 0.2}}}),
        Figure("Str", "Straddling", {{{1, 0.1}}, {{2, -0.2}}}),
        Figure("Sou", "Southern", {{{3, -0.1}, {4, -0.3}}}),
        Figure("Equ", "On the equator", {{{5, 0.0}}}),  // declination 0 counts as south
    });
    CConstellationFile file(path.c_str());
    file.ToggleShown(1);                    // the classification keeps CF_SHOWN as it is
    m_settings.SetLatitude(90, 0.0, L'N');  // at the pole only the north is up
    file.ClassifyVisibility(m_settings.CurrentObserver());
    // Seen from the pole, a point's altitude equals its declination, so only points north of the
    // equator are up.
    EXPECT_EQ(FlagsOf(file, 0), CF_SHOWN | CF_NORTH | CF_ABOVE_HORIZON);
    // One point in each hemisphere sets both bits, and the single point at 0.1 is enough to count
    // the figure as above the horizon. CF_SHOWN is missing because of the toggle before.
    EXPECT_EQ(FlagsOf(file, 1), CF_NORTH | CF_SOUTH | CF_ABOVE_HORIZON);
    EXPECT_EQ(FlagsOf(file, 2), CF_SHOWN | CF_SOUTH);
    // This figure lies exactly on the horizon as seen from the pole, so only its hemisphere bits
    // are compared.
    EXPECT_EQ(FlagsOf(file, 3) & (CF_NORTH | CF_SOUTH), CF_SOUTH);

    m_settings.SetLatitude(90, 0.0, L'S');
    file.ClassifyVisibility(m_settings.CurrentObserver());
    // The horizon bit is worked out anew for each observer: the northern figure loses it here, and
    // the southern one gains it.
    EXPECT_EQ(FlagsOf(file, 0), CF_SHOWN | CF_NORTH);
    EXPECT_EQ(FlagsOf(file, 2), CF_SHOWN | CF_SOUTH | CF_ABOVE_HORIZON);
}

TEST_F(ConstellationFileTest, FlagEdits) {
    const std::wstring path = Write({
        Figure("Nor", "Northern", {{{1, 0.1}}}),
        Figure("Sou", "Southern", {{{3, -0.1}}}),
    });
    CConstellationFile file(path.c_str());
    m_settings.SetLatitude(45, 0.0, L'N');
    // Gives figure 0 the north bit and figure 1 the south bit, so that the toggle by CF_NORTH
    // below has just one figure to act on.
    file.ClassifyVisibility(m_settings.CurrentObserver());
    const std::uint32_t before0 = FlagsOf(file, 0);
    const std::uint32_t before1 = FlagsOf(file, 1);
    file.ToggleShownWhere(CF_NORTH);
    // The whole flag word is compared, which also shows that the hemisphere and horizon bits
    // survive the toggle.
    EXPECT_EQ(FlagsOf(file, 0), before0 & ~CF_SHOWN);
    EXPECT_EQ(FlagsOf(file, 1), before1);
    file.ToggleShownWhere(CF_NORTH);
    EXPECT_EQ(FlagsOf(file, 0), before0);

    file.SetAllShown(false);
    EXPECT_EQ(FlagsOf(file, 0) & CF_SHOWN, 0U);
    EXPECT_EQ(FlagsOf(file, 1) & CF_SHOWN, 0U);
    // The return value is the new state: all figures are off, so the first flip gives true and the
    // second false. False also comes back for a bad index, so it does not tell the two cases
    // apart.
    EXPECT_TRUE(file.ToggleShown(1));
    EXPECT_FALSE(file.ToggleShown(1));
    EXPECT_FALSE(file.ToggleShown(2));  // out of range: nothing changes
    EXPECT_FALSE(file.ToggleShown(-1));
    file.SetAllShown(true);
    EXPECT_EQ(FlagsOf(file, 1) & CF_SHOWN, CF_SHOWN);
}

TEST_F(ConstellationFileTest, MissingAndForeignFiles) {
    const std::wstring missing = Utf8ToWide(m_folder.File("none.ctd"));
    CConstellationFile none(missing.c_str());
    const std::vector<std::uint8_t> starFile = {10, 1, 2, 3};
    const std::wstring foreign = Write(starFile);
    CConstellationFile other(foreign.c_str());
    EXPECT_EQ(Messages(m_sink),
              (std::vector<std::wstring>{L"Unable to open file " + missing,
                                         L"Not a Constellation File " + foreign}));
    // A file that could not be read still leaves a usable object with no entries: its walks report
    // nothing and classification has nothing to do.
    for (CConstellationFile* pFile : {&none, &other}) {
        EXPECT_EQ(pFile->EntryCount(), 0);
        EXPECT_TRUE(WalkFigures(*pFile).empty());
        char abbreviation[4];
        const char* name = nullptr;
        std::uint32_t flags = 0;
        EXPECT_FALSE(pFile->GetFirstConstellation(abbreviation, &name, &flags));
        pFile->ClassifyVisibility(m_settings.CurrentObserver());
    }
}

// Files larger than the tables: nothing is written beyond them, the walks end.
TEST_F(ConstellationFileTest, OversizedFilesStayInsideTheTables) {
    std::vector<ConstellationFigure> manyEntries;
    for (int i = 0; i < 120; ++i) {
        manyEntries.push_back(Figure("Abc", "N", {{{1, 0.1}}}));
    }
    std::vector<ConstellationFigure> manyPoints = {
        Figure("Big", "Big", {std::vector<SkyPoint>(800, SkyPoint{1, 0.5})})};
    std::vector<ConstellationFigure> longNames;
    for (int i = 0; i < 30; ++i) {
        // Each name takes 91 bytes with its terminator: 21 names fill 1911 bytes, and a 22nd would
        // need 2002, past the 2000 of the pool. That is where the 21 entries expected below come
        // from.
        longNames.push_back(Figure("Lng", std::string(90, 'n').c_str(), {{{1, 0.1}}}));
    }
    const struct {
        const char* name;
        std::vector<ConstellationFigure> figures;
        int nEntries;
    } rows[] = {
        {"120 entries", manyEntries, 100},
        {"800 points in one figure", manyPoints, 1},
        {"names past 2000 bytes", longNames, 21},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the previous row's message, since the check below expects exactly one.
        m_sink.requests.clear();
        const std::wstring path = Write(row.figures);
        CConstellationFile file(path.c_str());
        // An oversized file is reported once, but what fitted is kept and can be walked.
        EXPECT_EQ(Messages(m_sink), std::vector<std::wstring>{L"Bad Constellation File " + path});
        EXPECT_EQ(file.EntryCount(), row.nEntries);
        EXPECT_LE(file.PointCount(), CConstellationFile::MAX_POINTS);
        const std::vector<WalkStep> steps = WalkFigures(file);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().nKind, PT_END);
        file.ClassifyVisibility(m_settings.CurrentObserver());
    }
}

// Any cut of a file, and hostile markers, leave walks that end.
TEST_F(ConstellationFileTest, EveryTruncationAndOddMarkersAreSafe) {
    const std::vector<std::uint8_t> whole = EncodeConstellationFile({
        Figure("And", "Andromeda", {{{1, 0.1}, {2, 0.2}}, {{3, 0.3}}}),
        Figure("Ant", "Antlia", {{{5, -0.5}, {6, -0.6}}}),
    });
    // Covers each length from an empty file to one byte short, so the cut falls inside every field
    // in turn: magic byte, abbreviation, name length, name, label, points and markers.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(n));
        const std::wstring path = Write(bytes);
        CConstellationFile file(path.c_str());
        const std::vector<WalkStep> steps = WalkFigures(file);
        // A cut before the first usable point may leave nothing to walk; otherwise the walk has to
        // reach its end although the file's own end marker is gone.
        if (!steps.empty()) {
            EXPECT_EQ(steps.back().nKind, PT_END) << n;
        }
        file.ClassifyVisibility(m_settings.CurrentObserver());
    }
    // Boundary sentinels, markers in one coordinate only, a huge name length.
    std::vector<std::uint8_t> odd;
    // Written byte by byte to get markers and a length that no list of figures describes. A header
    // is a 4-byte abbreviation with its terminator, a 4-byte name length, the name without
    // terminator, and the label as two doubles.
    PutU8(odd, CONSTELLATION_FILE_MAGIC);
    PutBytes(odd, "Odd", 4);
    PutU32(odd, 3);
    PutBytes(odd, "Odd", 3);
    PutDouble(odd, 0);
    PutDouble(odd, 0);
    for (const SkyPoint point : {SkyPoint{-1e49, 0.1}, SkyPoint{-1e9, -1e20}, SkyPoint{0.2, -1e20},
                                 SkyPoint{-1e99, 0.5}, SkyPoint{0.3, -1e99}}) {
        PutDouble(odd, point.ra);
        PutDouble(odd, point.dec);
    }
    PutDouble(odd, -1e30);  // a figure marker whose header claims a 4 GiB name
    PutDouble(odd, -1e30);
    PutBytes(odd, "Bad", 4);
    // The data stops right after this length, so the reader must neither reserve nor copy that
    // many bytes on its word alone.
    PutU32(odd, 0xFFFFFFFFU);
    const std::wstring path = Write(odd);
    CConstellationFile file(path.c_str());
    const std::vector<WalkStep> steps = WalkFigures(file);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().nKind, PT_END);
    file.ClassifyVisibility(m_settings.CurrentObserver());
}

// A marker on a bound of its range (-1e49, -1e99) is read, walked and
// classified alike: a stroke break inside the same figure, so the points
// after it stay the first figure's and the second header is read as one.
TEST_F(ConstellationFileTest, MarkersOnTheBoundsMeanOneThingEverywhere) {
    std::vector<std::uint8_t> bytes;
    PutU8(bytes, CONSTELLATION_FILE_MAGIC);
    const auto header = [&bytes](const char* abbreviation) {
        PutBytes(bytes, abbreviation, 4);
        PutU32(bytes, 3);
        PutBytes(bytes, abbreviation, 3);
        PutDouble(bytes, 0);
        PutDouble(bytes, 0);
    };
    header("One");
    for (const double v : {0.1, -1e49, -0.2, -1e99, 0.3, CT_FIGURE_SENTINEL}) {
        // Values below -1 are markers and go into both coordinates; the others are declinations,
        // paired with a right ascension of 1.0. Here -0.2 is a point and -1e49 is a marker.
        PutDouble(bytes, v < -1 ? v : 1.0);
        PutDouble(bytes, v);
    }
    header("Two");
    for (const double v : {-0.4, CT_END_SENTINEL}) {
        PutDouble(bytes, v < -1 ? v : 2.0);
        PutDouble(bytes, v);
    }
    CRecordingSink sink;
    CConstellationFile file(Write(bytes).c_str());
    EXPECT_TRUE(sink.requests.empty());  // the file is whole
    ASSERT_EQ(file.EntryCount(), 2);
    // Four points and the end: 0.1 is a line step, -0.2 and 0.3 each follow a break, and -0.4
    // opens the second figure.
    EXPECT_EQ(Kinds(WalkFigures(file)),
              (std::vector<int>{PT_LINE, PT_MOVE, PT_MOVE, PT_FIGURE, PT_END}));
    file.ClassifyVisibility(m_settings.CurrentObserver());
    // The only southern point, -0.2, comes after the first break. If classification took that
    // break for the end of the figure, the south bit would be missing here and the next figure
    // would get the wrong points.
    EXPECT_EQ(FlagsOf(file, 0) & (CF_NORTH | CF_SOUTH), CF_NORTH | CF_SOUTH);
    EXPECT_EQ(FlagsOf(file, 1) & (CF_NORTH | CF_SOUTH), CF_SOUTH);
}

// The classification and the flag edits exclude each other: no flip of
// CF_SHOWN is lost while the schedule thread classifies.
TEST_F(ConstellationFileTest, ConcurrentFlipsAreNeverLost) {
    std::vector<ConstellationFigure> figures;
    for (int i = 0; i < 20; ++i) {
        // Each figure has a point on either side of the equator, so CF_SOUTH holds for all of them
        // however often they are classified, and each pair of ToggleShownWhere calls below cancels
        // out.
        figures.push_back(Figure("Fig", "F", {{{i * 0.1, 0.2}, {i * 0.1, -0.2}}}));
    }
    const std::wstring path = Write(figures);
    CConstellationFile file(path.c_str());
    std::atomic<bool> bStop{false};
    // The thread uses file and bStop by reference, so it must be joined before they go out of
    // scope. Keep ASSERT macros out of the stretch up to the join: an early return would destroy a
    // running std::thread, which ends the program.
    std::thread engine([&] {
        while (!bStop.load()) {
            file.ClassifyVisibility(m_settings.CurrentObserver());
        }
    });
    for (int i = 0; i < 200; ++i) {
        file.ToggleShown(i % 20);
        if (i % 50 == 0) {
            file.ToggleShownWhere(CF_SOUTH);
            file.ToggleShownWhere(CF_SOUTH);
        }
    }
    bStop = true;
    engine.join();
    // Flags are read only after the join. An even number of flips restores CF_SHOWN, so a single
    // flip overwritten by the classifying thread would leave its figure hidden.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(FlagsOf(file, i) & CF_SHOWN, CF_SHOWN) << i;  // ten flips each
    }
}

}  // namespace
