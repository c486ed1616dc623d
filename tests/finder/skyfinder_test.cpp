// Finding the sky's objects by name.

#include "finder/skyfinder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/cataloguetest.h"
#include "catalogue/constellationfile.h"
#include "catalogue/deepskyfile.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/namedobjectfile.h"
#include "ephemeris/bodies.h"
#include "support/skydatafixture.h"

namespace {

// Checks name search from the bottom up: first the key that spellings are reduced to, then the
// texts for a place, then a finder filled from several catalogues. The fixture writes two small
// files of its own, with known stars and deep-sky objects, and loads them beside the bundled
// constellation and named-object files. The later tests query that finder, by whole name with Find
// or by a ranked, limited list with Complete. The last one turns targets into coordinates.
constexpr double PI = 3.14159265358979323846;

TEST(SearchKey, NamesCompareAsTheirUsualSpellings) {
    // A space or hyphen goes only where letters meet a following number: "M 31" becomes "m31", but
    // "61 Cyg" and "alp1 Cen" keep theirs. Other runs of spaces shrink to one, the ends are
    // trimmed and accents fall away.
    const std::pair<const char*, const char*> cases[] = {
        {"M31", "m31"},         {"M 31", "m31"},
        {"m-31", "m31"},        {"NGC 7000", "ngc7000"},
        {"ngc7000", "ngc7000"}, {"  Andromeda  Galaxy ", "andromeda galaxy"},
        {"61 Cyg", "61 cyg"},   {"alp1 Cen", "alp1 cen"},
        {"Zürich", "zurich"},
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(SearchKey(text), key) << text;
    }
}

TEST(PlaceTexts, RightAscensionAndDeclinationRoundAndWrap) {
    EXPECT_EQ(RightAscensionText(0), "0h00m00s");
    // 1e-9 rad is about 0.00001 s short of a full turn, so it rounds up to 24h and must wrap to
    // 0h, not print "24h00m00s".
    EXPECT_EQ(RightAscensionText(2 * PI - 1e-9), "0h00m00s");
    // 10.6848° / 15 = 0.71232 h, which is 42 min 44.35 s, rounded to 44.
    EXPECT_EQ(RightAscensionText(10.6848 * PI / 180), "0h42m44s");
    EXPECT_EQ(RightAscensionText(-PI / 12), "23h00m00s");
    EXPECT_EQ(DeclinationText(41.2690 * PI / 180), "+41°16′");
    // The whole degrees are 0 here and cannot carry the minus sign, so it has to come from the
    // angle itself.
    EXPECT_EQ(DeclinationText(-0.5 * PI / 180), "-0°30′");
    EXPECT_EQ(DeclinationText(-PI / 2), "-90°00′");
}

class SkyFinderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const DeepSkyObject andromeda = AndromedaGalaxy();
        DeepSkyObject northAmerica;
        northAmerica.kind = DeepSkyKind::Nebula;
        // Radians: about 20h59m, and a declination of about +44.5°.
        northAmerica.ra = 5.4946;
        northAmerica.dec = 0.7772;
        northAmerica.designation = "NGC 7000";
        northAmerica.names = {"North America Nebula"};
        WriteFixture(m_folder, "d.sky", EncodeDeepSkyFile({andromeda, northAmerica}));
        // Magnitudes are stored in hundredths: 45 comes back as 0.45. "zet Ori" has no proper
        // name, so its target is called by its designation, "ζ Ori".
        WriteFixture(m_folder, "s.sky",
                     EncodeFaintStarFile(CStarTiling::Even(30), {},
                                         {{1.5497, 0.1292, 45, "alp Ori", "Betelgeuse"},
                                          {1.4868, -0.0339, 205, "zet Ori", ""},
                                          {3.8380, -1.0617, -1, "alp1Cen", "Rigil Kentaurus"}}));
        // The catalogue readers are locals, gone when SetUp returns, so the targets in m_finder
        // must not depend on them.
        const CDeepSkyFile deepSky(m_folder.File("d.sky"));
        const CFaintStarFile stars(m_folder.File("s.sky"));
        CRecordingSink sink;
        CConstellationFile constellations(Utf8ToWide(BundledCatalogue("ConData.ctd")).c_str());
        CNamedObjectFile named(Utf8ToWide(BundledCatalogue("Named100.ctd")).c_str());
        m_finder.AddBodies();
        m_finder.AddNamedObjects(named);  // before the designations: they join its stars
        m_finder.AddDesignatedStars(stars);
        m_finder.AddConstellations(constellations);
        m_finder.AddDeepSky(deepSky);
    }
    // A miss becomes "(none)", so tables can expect failures as plain text.
    std::string Found(const char* text) const {
        const SkyTarget* p = m_finder.Find(text);
        return p != nullptr ? p->name : std::string("(none)");
    }
    CTempFolder m_folder;
    CSkyFinder m_finder;
};

TEST_F(SkyFinderTest, EveryUsualSpellingFindsItsObject) {
    // "Andromeda" must give the constellation, not the galaxy whose longer name starts with it.
    // Empty and blank texts find nothing, though every name could be said to start with them.
    const std::pair<const char*, const char*> cases[] = {
        {"M31", "M 31"},
        {"m 31", "M 31"},
        {"NGC 224", "M 31"},
        {"ngc224", "M 31"},
        {"andromeda galaxy", "M 31"},
        {"PGC 2557", "M 31"},
        {"Andromeda", "Andromeda"},
        {"And", "Andromeda"},
        {"NGC7000", "NGC 7000"},
        {"north america", "NGC 7000"},
        {"Betelgeuse", "Betelgeuse"},
        {"alpha ori", "Betelgeuse"},
        {"alp Ori", "Betelgeuse"},
        {"α Ori", "Betelgeuse"},
        {"zeta ori", "ζ Ori"},
        {"alpha1 cen", "Rigil Kentaurus"},
        {"Jupiter", "Jupiter"},
        {"jup", "Jupiter"},
        {"sun", "Sun"},
        {"Orion", "Orion"},
        {"ORI", "Orion"},
        {"Xyzzy", "(none)"},
        {"", "(none)"},
        {"   ", "(none)"},
    };
    for (const auto& [text, name] : cases) {
        EXPECT_EQ(Found(text), name) << text;
    }
}

TEST_F(SkyFinderTest, NamedStarsAndTheirDesignationsAreOneTarget) {
    const std::vector<const SkyTarget*> found = m_finder.Complete("Betelgeuse", 10);
    ASSERT_EQ(found.size(), 1U);
    // The whole list is compared: the catalogue's spelling "alp Ori" must not appear as a second
    // alias.
    EXPECT_EQ(found[0]->aliases, std::vector<std::string>{"α Ori"});
    ASSERT_TRUE(found[0]->magnitude.has_value());
    EXPECT_DOUBLE_EQ(*found[0]->magnitude, 0.45);
    EXPECT_EQ(found[0]->kindText, "star");
}

TEST_F(SkyFinderTest, CompletionsPutWholeNamesAndBodiesFirst) {
    // "Sa": Saturn (a body) before the named stars and constellations.
    const std::vector<const SkyTarget*> sa = m_finder.Complete("Sa", 3);
    ASSERT_FALSE(sa.empty());
    EXPECT_EQ(sa[0]->name, "Saturn");
    EXPECT_LE(sa.size(), 3U);
    // A whole name before longer names that start with it.
    const std::vector<const SkyTarget*> andromeda = m_finder.Complete("andromeda", 5);
    ASSERT_GE(andromeda.size(), 2U);
    EXPECT_EQ(andromeda[0]->name, "Andromeda");
    // The galaxy matches through its name "Andromeda Galaxy", but a target shows its main name, "M
    // 31".
    EXPECT_EQ(andromeda[1]->name, "M 31");
    // A word inside a name counts after the names that start with the text.
    const std::vector<const SkyTarget*> galaxy = m_finder.Complete("galaxy", 5);
    ASSERT_EQ(galaxy.size(), 1U);
    EXPECT_EQ(galaxy[0]->name, "M 31");
}

TEST_F(SkyFinderTest, BodiesStandWhereTheirLastComputationPutThem) {
    const SkyTarget* jupiter = m_finder.Find("Jupiter");
    ASSERT_NE(jupiter, nullptr);
    CSolarSystem bodies;
    // The target holds only which body it is; the place is read from the CSolarSystem passed in,
    // so the finder need not be refilled when bodies move.
    bodies.Body(jupiter->body).m_dRA = 2.5;
    bodies.Body(jupiter->body).m_dDec = 0.2;
    double ra = 0;
    double dec = 0;
    PlaceOf(*jupiter, bodies, &ra, &dec);
    EXPECT_EQ(ra, 2.5);
    EXPECT_EQ(dec, 0.2);
    const SkyTarget* m31 = m_finder.Find("M31");
    PlaceOf(*m31, bodies, &ra, &dec);
    // A fixed object brings its own place: ra still held Jupiter's 2.5 and must be overwritten.
    EXPECT_EQ(ra, 0.18648);
}

}  // namespace
