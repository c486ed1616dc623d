// The optional sky data: the deep sky, the faint stars and the places.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

#include "catalogue/bytereader.h"
#include "catalogue/cataloguetest.h"
#include "catalogue/datafile.h"
#include "catalogue/deepskyfile.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/placefile.h"
#include "support/skydatafixture.h"

namespace {

// Right ascension and declination are in radians throughout, so 2 * PI is a full turn and PI / 2
// the north pole. Only the latitudes and longitudes of places are in degrees.
constexpr double PI = 3.14159265358979323846;

// The sky data readers take a narrow path, so the wide one that WriteFixture returns is dropped
// and the folder is asked for the name again.
std::string Write(const CTempFolder& folder, const std::string& name,
                  const std::vector<std::uint8_t>& bytes) {
    WriteFixture(folder, name, bytes);
    return folder.File(name);
}

TEST(DataFile, HeaderAndTextsAreCheckedBeforeAnyRecord) {
    CTempFolder folder;
    std::vector<std::uint8_t> good = EncodeDeepSkyFile({AndromedaGalaxy()});
    std::vector<std::uint8_t> otherKind = good;
    // The first four bytes name the kind of file, so this turns SDSO into SXSO and leaves the rest
    // valid.
    otherKind[1] = 'X';
    std::vector<std::uint8_t> newer = good;
    // The version follows the four letters; its low byte comes first, so 2 here reads as version
    // 2.
    newer[4] = 2;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        DataFileState state;
        const char* error;
    } cases[] = {
        {"good", good, DataFileState::Read, ""},
        {"other", otherKind, DataFileState::Bad, "the file is not of this kind"},
        {"newer", newer, DataFileState::Bad, "the file is of version 2; this program reads 1"},
        {"short", {'S', 'D', 'S'}, DataFileState::Bad, "the file is not of this kind"},
    };
    // The three-byte file is too short even for the kind letters, and is reported as another kind
    // rather than as cut short.
    for (const Case& c : cases) {
        const DataFileBytes read = ReadDataFile(Write(folder, c.name, c.bytes), "SDSO", 1U << 20);
        EXPECT_EQ(read.state, c.state) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
    }
    // No file at all is a state of its own, Absent, so it can be told from a file that exists but
    // cannot be used.
    EXPECT_EQ(ReadDataFile(folder.File("none"), "SDSO", 1U << 20).state, DataFileState::Absent);
    // The last argument is the largest size accepted. A limit one byte below the file's size must
    // refuse a file that read well above.
    EXPECT_EQ(ReadDataFile(Write(folder, "big", good), "SDSO", good.size() - 1).state,
              DataFileState::Bad);
    // The path of a folder exists, so it counts as Bad and not as Absent.
    EXPECT_EQ(ReadDataFile(folder.Path(), "SDSO", 1U << 20).state, DataFileState::Bad);
}

// Folding lowers the case, strips accents and turns each run of spaces and punctuation into one
// space, with none left at the ends. So the full stop and space in "St. John's" give one space,
// and its apostrophe another. No space is put between letters and digits: "NGC7000" stays one
// word, apart from "ngc 7000".
TEST(DataFile, FoldedNamesIgnoreCaseAccentsAndPunctuation) {
    const std::pair<const char*, const char*> cases[] = {
        {"Zürich", "zurich"},        {"  SÃO-Paulo ", "sao paulo"},
        {"St. John's", "st john s"}, {"M  31", "m 31"},
        {"NGC7000", "ngc7000"},      {"Ærøskøbing", "aroskobing"},
        {"Ordinary", "ordinary"},    {"", ""},
    };
    for (const auto& [text, folded] : cases) {
        EXPECT_EQ(FoldedName(text), folded) << text;
    }
}

TEST(DeepSkyFile, RoundTripKeepsEveryField) {
    CTempFolder folder;
    DeepSkyObject unknown;
    unknown.kind = DeepSkyKind::Nebula;
    // Just under a full turn, and on the next line exactly the south pole: both lie at the edge of
    // the sky and must be accepted.
    unknown.ra = 2 * PI - 1e-9;
    unknown.dec = -PI / 2;
    unknown.designation = std::string(300, 'x');  // keeps its first 255 bytes
    const CDeepSkyFile file(
        Write(folder, "d.sky", EncodeDeepSkyFile({AndromedaGalaxy(), unknown})));
    ASSERT_EQ(file.Problem(), "");
    ASSERT_EQ(file.Objects().size(), 2U);
    const DeepSkyObject& a = file.Objects()[0];
    EXPECT_EQ(a.kind, DeepSkyKind::Galaxy);
    EXPECT_EQ(a.Label(), "M 31");
    EXPECT_EQ(a.ra, 0.18648);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, whereas the right ascension above
    // must come back bit for bit.
    EXPECT_DOUBLE_EQ(a.Magnitude(), 4.36);
    EXPECT_EQ(a.majorTenths, 1778);
    EXPECT_EQ(a.minorTenths, 697);
    EXPECT_EQ(a.positionAngle, 35);
    EXPECT_EQ(a.names, AndromedaGalaxy().names);
    const DeepSkyObject& b = file.Objects()[1];
    EXPECT_FALSE(b.HasMagnitude());
    EXPECT_EQ(b.designation, std::string(255, 'x'));
    // This object was given no Messier number, so its label falls back to the designation; the
    // galaxy above is labelled by its number instead.
    EXPECT_EQ(b.Label(), b.designation);
    EXPECT_FALSE(file.Absent());
    EXPECT_TRUE(CDeepSkyFile(folder.File("missing")).Absent());
}

TEST(DeepSkyFile, AFaultyRecordKeepsTheRecordsBeforeIt) {
    CTempFolder folder;
    // Puts the changed record between two good ones. Reading stops at the first fault, so one
    // record is kept, the problem names record 2, and the good third record is not reached.
    auto with = [](auto change) {
        DeepSkyObject o = AndromedaGalaxy();
        change(o);
        return EncodeDeepSkyFile({AndromedaGalaxy(), o, AndromedaGalaxy()});
    };
    std::vector<std::uint8_t> truncated = EncodeDeepSkyFile({AndromedaGalaxy(), AndromedaGalaxy()});
    truncated.resize(truncated.size() - 3);
    std::vector<std::uint8_t> badKind = EncodeDeepSkyFile({AndromedaGalaxy(), AndromedaGalaxy()});
    // Both records are the same galaxy and so equally long. Half of what follows the header and
    // the four-byte count is therefore the offset of the second record, whose first byte is its
    // kind.
    badKind[DATA_FILE_HEADER_BYTES + 4 + (badKind.size() - DATA_FILE_HEADER_BYTES - 4) / 2] = 9;
    std::vector<std::uint8_t> hugeCount = EncodeDeepSkyFile({AndromedaGalaxy()});
    // Sets the highest byte of the count, turning 1 into 0x7F000001, or 2130706433. The count is
    // refused before any record is read, so nothing is kept and the message names no record.
    hugeCount[DATA_FILE_HEADER_BYTES + 3] = 0x7f;
    // The values in the rows lie just beyond what is allowed: a right ascension of 7 exceeds 2 *
    // PI, about 6.283; a minor axis of 2000 exceeds the galaxy's major axis of 1778; and a
    // position angle must stay below 180. NAN is there because it compares false with both limits,
    // so a check that only looks for values too low or too high would let it pass.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t nKept;
        const char* problem;
    } cases[] = {
        {"truncated", truncated, 1, "the file ends inside a record (record 2)"},
        {"kind", badKind, 1, "a record is of no known kind (record 2)"},
        {"count", hugeCount, 0, "the count is larger than the program keeps"},
        {"ra", with([](DeepSkyObject& o) { o.ra = 7; }), 1,
         "a record's place is outside the sky (record 2)"},
        {"dec", with([](DeepSkyObject& o) { o.dec = NAN; }), 1,
         "a record's place is outside the sky (record 2)"},
        {"axes", with([](DeepSkyObject& o) { o.minorTenths = 2000; }), 1,
         "a record's size, angle or Messier number is out of range (record 2)"},
        {"angle", with([](DeepSkyObject& o) { o.positionAngle = 180; }), 1,
         "a record's size, angle or Messier number is out of range (record 2)"},
    };
    for (const Case& c : cases) {
        const CDeepSkyFile file(Write(folder, c.name, c.bytes));
        EXPECT_EQ(file.Objects().size(), c.nKept) << c.name;
        EXPECT_EQ(file.Problem(), c.problem) << c.name;
    }
}

// The angle between two directions, by the spherical law of cosines. Rounding can carry the cosine
// slightly beyond 1 for nearly equal points, and acos would then return NaN, so it is clamped
// first.
double Separation(double ra1, double dec1, double ra2, double dec2) {
    const double c =
        std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
    return std::acos(std::fmin(1.0, std::fmax(-1.0, c)));
}

// Draws random caps and random points, and requires the tile of every point inside a cap to be
// among those TilesNear lists for it. A tile too many passes here; a missing one would lose stars.
// The last part bounds the surplus.
TEST(StarTiling, EveryPointOfACapLiesInOneOfItsTiles) {
    for (const double band : {5.0, 30.0, 90.0}) {
        const CStarTiling tiling = CStarTiling::Even(band);
        // The seed is fixed, so a failing cap turns up again on the next run.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int trial = 0; trial < 400; ++trial) {
            const double ra = unit(random) * 2 * PI;
            // The arcsine spreads points evenly over the sphere: a draw of 0.5 gives the equator
            // and 0.75 gives 30 degrees. An even draw of the declination itself would crowd the
            // poles.
            const double dec = std::asin(2 * unit(random) - 1);
            // Every fourth cap may reach 2 radians, more than a hemisphere, so that caps over a
            // pole and around the whole circle occur; the others stay within about 11 degrees.
            const double radius = unit(random) * (trial % 4 == 0 ? 2.0 : 0.2);
            const std::vector<int> near = tiling.TilesNear(ra, dec, radius);
            ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
            const std::set<int> tiles(near.begin(), near.end());
            // A set drops duplicates, so equal sizes mean that no tile is listed twice.
            ASSERT_EQ(tiles.size(), near.size());
            for (int k = 0; k < 50; ++k) {
                const double pra = unit(random) * 2 * PI;
                const double pdec = std::asin(2 * unit(random) - 1);
                // A cap of 0.2 radians covers only about 1% of the sphere, so few of the 50 points
                // fall in a small one. The fixed points below make sure that each cap is tested at
                // all.
                if (Separation(ra, dec, pra, pdec) <= radius) {
                    ASSERT_EQ(tiles.count(tiling.TileOf(pra, pdec)), 1U)
                        << band << " " << ra << " " << dec << " " << radius;
                }
            }
            // The cap's own centre, and its edge due north and south.
            for (const double pdec :
                 {dec, std::fmin(dec + radius, PI / 2), std::fmax(dec - radius, -PI / 2)}) {
                // The edge is held at the pole: a centre at 1.5 with a radius of 0.2 is tested at
                // PI / 2 and not at 1.7, which is no declination. The pole still lies within such
                // a cap.
                ASSERT_EQ(tiles.count(tiling.TileOf(ra, pdec)), 1U);
            }
        }
        double low = 0;
        double high = 0;
        double from = 0;
        double to = 0;
        // Tiles are numbered from south to north and eastward within a band, so the last one ends
        // at the north pole and at a full turn. Its middle must map back to its own number.
        const int last = tiling.TileCount() - 1;
        tiling.Bounds(last, &low, &high, &from, &to);
        EXPECT_DOUBLE_EQ(high, PI / 2);
        EXPECT_DOUBLE_EQ(to, 2 * PI);
        EXPECT_EQ(tiling.TileOf((from + to) / 2, (low + high) / 2), last);
    }
    // An observer's sky, a right angle about the zenith: little more than
    // the half of the sphere it is, not every tile a pole's band reaches.
    const CStarTiling tiling = CStarTiling::Even(5);
    for (const double latitude : {0.9, -0.4, 1.5}) {
        // The cap covers about 50.5% of the sphere, and the limit of 60% leaves room for tiles
        // that its edge only cuts.
        EXPECT_LT(tiling.TilesNear(1.0, latitude, PI / 2 + 0.01).size(),
                  static_cast<std::size_t>(tiling.TileCount()) * 6 / 10)
            << latitude;
    }
}

TEST(FaintStarFile, StarsComeBackTiledBrightestFirst) {
    CTempFolder folder;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<FaintStar> stars;
    // Magnitudes run from 6.00 to 8.99 in hundredths. Every seventh star has no colour, and the
    // others run from -20 to 179, so negative colours and the missing mark both make the trip.
    for (int i = 0; i < 2000; ++i) {
        stars.push_back(
            {unit(random) * 2 * PI, std::asin(2 * unit(random) - 1),
             static_cast<std::int16_t>(600 + random() % 300),
             static_cast<std::int16_t>(i % 7 == 0 ? FAINT_STAR_NO_COLOUR : -20 + i % 200)});
    }
    stars.push_back({0, PI / 2, 700, 0, "UMi"});  // the pole
    stars.push_back({2 * PI, -PI / 2, 700, 0});   // a full turn is 0h
    // Every third star gets a constellation and the others mostly keep an empty one. The north
    // pole star, at index 2000, is not a multiple of 3 and so keeps UMi. Four bytes are copied to
    // include the terminating zero.
    for (std::size_t i = 0; i < stars.size(); i += 3) {
        std::memcpy(stars[i].constellation, i % 2 == 0 ? "Ori" : "CMa", 4);
    }
    const CStarTiling tiling = CStarTiling::Even(10);
    const std::vector<DesignatedStar> designated = {{1.7677, -0.2918, -144, "alp CMa", "Sirius"}};
    const CFaintStarFile file(
        Write(folder, "s.sky", EncodeFaintStarFile(tiling, stars, designated)));
    ASSERT_EQ(file.Problem(), "");
    ASSERT_EQ(file.Stars().size(), stars.size());
    // The loop below looks up tiles in the local tiling but star ranges in the file's, so the two
    // must number their tiles alike.
    ASSERT_EQ(file.Tiling().Cells(), tiling.Cells());
    std::size_t nSeen = 0;
    for (int t = 0; t < tiling.TileCount(); ++t) {
        // The stars of a tile are one unbroken run in the list, found by its first index and its
        // length; an empty tile gives no turns.
        for (std::size_t i = file.FirstOf(t); i < file.FirstOf(t) + file.CountOf(t); ++i) {
            const FaintStar& s = file.Stars()[i];
            EXPECT_EQ(tiling.TileOf(s.ra, s.dec), t);
            if (i > file.FirstOf(t)) {
                EXPECT_LE(file.Stars()[i - 1].centiMagnitude, s.centiMagnitude);
            }
            ++nSeen;
        }
    }
    // The runs must add up to all 2002 stars, so none is left outside the tiles.
    EXPECT_EQ(nSeen, stars.size());
    // Each star is where it was, to a thousandth of an arcsecond.
    const std::vector<FaintStar>& back = file.Stars();
    for (const FaintStar& s : stars) {
        // Tiling changes the order, so each star is searched for by value. The remainder takes the
        // right ascensions the short way round the circle: the star written at 2 * PI comes back
        // at 0, and the difference is still 0.
        const bool bFound = std::any_of(back.begin(), back.end(), [&](const FaintStar& b) {
            return b.centiMagnitude == s.centiMagnitude && b.centiColour == s.centiColour &&
                   std::strcmp(b.constellation, s.constellation) == 0 &&
                   std::fabs(std::remainder(b.ra - s.ra, 2 * PI)) < 2e-9 &&
                   std::fabs(b.dec - s.dec) < 1e-9;
        });
        ASSERT_TRUE(bFound) << s.ra << " " << s.dec;
    }
    ASSERT_EQ(file.Designated().size(), 1U);
    EXPECT_EQ(file.Designated()[0].designation, "alp CMa");
    EXPECT_EQ(file.Designated()[0].name, "Sirius");
}

TEST(FaintStarFile, AnInconsistentFileKeepsNothing) {
    // This makes three tiles: 0 is the south, 1 the north up to PI and 2 the north beyond it. The
    // stars below fall in tiles 1, 2 and 0, so the third one comes first in the file.
    const CStarTiling tiling({1, 2});  // two bands: the south whole, the north in halves
    const std::vector<FaintStar> stars = {
        {0.5, 0.5, 700, 0}, {4.0, 0.5, 800, 0}, {0.5, -0.5, 650, 0}};
    const std::vector<std::uint8_t> good = EncodeFaintStarFile(tiling, stars, {});
    // header, bands (2 + 2 × 2), star count (4), tile counts (3 × 4), stars of 15 bytes
    const std::size_t tileCounts = DATA_FILE_HEADER_BYTES + 6 + 4;
    const std::size_t firstStar = tileCounts + 12;
    constexpr std::size_t STAR = 15;
    // Overwrites bytes in a copy of the good file without changing its length, so each case has
    // one fault and the offsets hold for all.
    auto changed = [&good](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::vector<std::uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    // The counts become 2, 1 and 1, four stars in all, where the file has three.
    std::vector<std::uint8_t> twoInFirst = changed(tileCounts, {2});  // the south holds one star
    std::vector<std::uint8_t> moved =
        changed(firstStar + 4, {0, 0, 0, 0x40});  // the south star to the north
    std::vector<std::uint8_t> truncated = good;
    // Cuts exactly between two stars, so only a comparison with the star count can notice it.
    truncated.resize(firstStar + 2 * STAR);
    std::vector<std::uint8_t> noBands = changed(DATA_FILE_HEADER_BYTES, {0, 0});
    std::vector<std::uint8_t> badConstellation = changed(firstStar + 12, {'O', '1', 'i'});
    std::vector<std::uint8_t> versionOne = changed(4, {1});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* problem;
    } cases[] = {
        {"good", good, ""},
        {"counts", twoInFirst, "the tiles hold more stars than the file"},
        {"moved", moved, "a star lies outside its tile"},
        {"truncated", truncated, "the file ends before its stars do"},
        {"bands", noBands, "the number of declination bands is missing or out of range"},
        {"constellation", badConstellation, "a star's constellation is not three letters"},
        {"version 1", versionOne, "the file is of version 1; this program reads 2"},
    };
    CTempFolder folder;
    for (const Case& c : cases) {
        const CFaintStarFile file(Write(folder, c.name, c.bytes));
        EXPECT_EQ(file.Problem(), c.problem) << c.name;
        // Unlike a deep sky file, which keeps the records before a fault, a faint star file keeps
        // all its stars or none.
        EXPECT_EQ(file.Stars().size(), *c.problem == '\0' ? stars.size() : 0U) << c.name;
    }
    // Stars of one tile out of order.
    std::vector<std::uint8_t> swapped =
        EncodeFaintStarFile(CStarTiling({1}), {{0.5, 0.5, 700, 0}, {4.0, 0.5, 800, 0}}, {});
    const auto first = static_cast<long>(DATA_FILE_HEADER_BYTES + 12);  // after 1 band, 1 tile
    // Exchanges the two 15-byte records, so magnitude 8.00 precedes 7.00. The counts and the
    // single tile still fit, which leaves the order as the only fault.
    std::swap_ranges(swapped.begin() + first, swapped.begin() + first + static_cast<long>(STAR),
                     swapped.begin() + first + static_cast<long>(STAR));
    EXPECT_EQ(CFaintStarFile(Write(folder, "swapped", swapped)).Problem(),
              "a tile's stars are not brightest first");
}

// Whole-name matches come first, in file order here, and then names that merely begin with the
// text. A title leaves out the region when it is empty or repeats the name, as for Paris in
// France.
TEST(PlaceFile, FindsByNameWholeMatchesFirst) {
    const std::vector<Place> places = {
        {"Paris", "Illinois", "USA", 39.58, -87.67, -360, "US"},
        {"Paris", "Paris", "France", 48.85, 2.33, 60, "EU"},
        {"Parisville", "", "Nowhere", 1, 1, 0, "--"},
        {"Zürich", "", "Switzerland", 47.38, 8.54, 60, "EU"},
        {"Springfield", "Illinois", "USA", 39.8, -89.65, -360, "US"},
    };
    CTempFolder folder;
    const CPlaceFile file(Write(folder, "p.sky", EncodePlaceFile(places)));
    ASSERT_EQ(file.Problem(), "");
    ASSERT_EQ(file.Places().size(), places.size());
    EXPECT_EQ(file.Places()[3].zoneMinutes, 60);
    auto titles = [&file](const char* text, std::size_t nMost) {
        std::vector<std::string> out;
        for (const Place* p : file.Find(text, nMost)) {
            out.push_back(p->Title());
        }
        return out;
    };
    EXPECT_EQ(
        titles("paris", 10),
        (std::vector<std::string>{"Paris, Illinois, USA", "Paris, France", "Parisville, Nowhere"}));
    // Words after the name narrow the search by their beginnings: "fr" fits France and drops the
    // Paris in Illinois.
    EXPECT_EQ(titles("PARIS, fr", 10), (std::vector<std::string>{"Paris, France"}));
    EXPECT_EQ(titles("zurich", 10), (std::vector<std::string>{"Zürich, Switzerland"}));
    // Three names begin with "par", so the limit of 1 is what cuts the list.
    EXPECT_EQ(titles("par", 1).size(), 1U);
    // Empty text finds nothing, rather than every place.
    EXPECT_TRUE(titles("", 10).empty());
    EXPECT_TRUE(titles("Atlantis", 10).empty());

    std::vector<Place> bad = places;
    // Latitude ends at 90. The fault is at index 2, which the message counts as record 3; the two
    // places before it are kept and the two after it are not.
    bad[2].latitude = 91;
    const CPlaceFile badFile(Write(folder, "bad.sky", EncodePlaceFile(bad)));
    EXPECT_EQ(badFile.Places().size(), 2U);
    EXPECT_EQ(badFile.Problem(), "a record's name, place or time zone is out of range (record 3)");
}

// The files that ship with the program.
TEST(BundledSkyData, HoldsTheDeepSkyTheFaintStarsAndThePlaces) {
    const CDeepSkyFile deepSky(BundledCatalogue("DeepSky.sky"));
    ASSERT_EQ(deepSky.Problem(), "");
    std::set<int> messier;
    const DeepSkyObject* pAndromeda = nullptr;
    for (const DeepSkyObject& o : deepSky.Objects()) {
        if (o.messier != 0) {
            messier.insert(o.messier);
        }
        if (o.messier == 31) {
            pAndromeda = &o;
        }
    }
    // A set counts each number once however many objects carry it: 110 Messier numbers less one.
    EXPECT_EQ(messier.size(), 109U);  // M 102 is not in the table
    EXPECT_GT(deepSky.Objects().size(), 2000U);
    ASSERT_NE(pAndromeda, nullptr);
    EXPECT_EQ(pAndromeda->designation, "NGC 224");
    EXPECT_EQ(pAndromeda->kind, DeepSkyKind::Galaxy);
    // 10.6848 degrees are about 0.18649 radians, and the tolerance is about 2 arcseconds.
    EXPECT_NEAR(pAndromeda->ra, 10.6848 * PI / 180, 1e-5);
    EXPECT_NE(std::find(pAndromeda->names.begin(), pAndromeda->names.end(), "Andromeda Galaxy"),
              pAndromeda->names.end());

    const CFaintStarFile stars(BundledCatalogue("FaintStars.sky"));
    ASSERT_EQ(stars.Problem(), "");
    EXPECT_GT(stars.Stars().size(), 100000U);
    std::size_t nToEight = 0;
    for (const FaintStar& s : stars.Stars()) {
        nToEight += s.centiMagnitude <= 800 ? 1 : 0;
    }
    EXPECT_GT(nToEight, 30000U);  // with the bright stars' 9096, about 41,700 to magnitude 8
    EXPECT_GT(stars.Designated().size(), 1500U);

    const CPlaceFile places(BundledCatalogue("Places.sky"));
    ASSERT_EQ(places.Problem(), "");
    EXPECT_GT(places.Places().size(), 3000U);
    const std::vector<const Place*> paris = places.Find("Paris, France", 5);
    ASSERT_EQ(paris.size(), 1U);
    EXPECT_NEAR(paris[0]->latitude, 48.85, 0.01);
    EXPECT_EQ(paris[0]->zoneMinutes, 60);
}

}  // namespace
