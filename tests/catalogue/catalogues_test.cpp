#include "catalogue/catalogues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/cataloguetest.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"

namespace {

ConstellationFigure Figure(const char* abbreviation) {
    return ConstellationFigure{abbreviation, abbreviation, SkyPoint{0.5, 0.25}, {{{1, 0.1}}}};
}

std::vector<bool> FigureFlags(const Catalogues& catalogues) {
    std::vector<bool> flags;
    ForEachConstellation(*catalogues.constellations,
                         [&flags](int, const char*, const char*, std::uint32_t f) {
                             flags.push_back((f & CF_SHOWN) != 0);
                         });
    return flags;
}

std::vector<bool> ObjectTicks(const Catalogues& catalogues) {
    std::vector<bool> ticks;
    ForEachNamedObject(*catalogues.namedObjects,
                       [&ticks](int, std::int32_t shown, const char*, double, double) {
                           ticks.push_back(shown == 1);
                       });
    return ticks;
}

// The choices made on the old tables come back on the new ones wherever a
// key still names an entry: switches whole, figures by abbreviation (a
// repeated one in its order), objects by name; new entries keep their own.
TEST(CatalogueChoices, ComeBackOnTheNewTablesByKey) {
    CTempFolder folder;
    const std::wstring oldFigures = WriteFixture(
        folder, "c1.ctd", EncodeConstellationFile({Figure("Ori"), Figure("Lyr"), Figure("Lyr")}));
    const std::wstring newFigures = WriteFixture(
        folder, "c2.ctd",
        EncodeConstellationFile({Figure("Cyg"), Figure("Lyr"), Figure("Ori"), Figure("Lyr")}));
    const std::wstring oldObjects = WriteFixture(
        folder, "o1.ctd", EncodeNamedObjectFile({{"Vega", 1.0, 0.5}, {"Deneb", 2.0, 0.7}}));
    const std::wstring newObjects = WriteFixture(
        folder, "o2.ctd",
        EncodeNamedObjectFile({{"Altair", 1.5, 0.1}, {"Deneb", 2.0, 0.7}, {"Vega", 1.0, 0.5}}));

    Catalogues catalogues;
    catalogues.constellations = std::make_unique<CConstellationFile>(oldFigures.c_str());
    catalogues.namedObjects = std::make_unique<CNamedObjectFile>(oldObjects.c_str());
    catalogues.constellations->ToggleShown(0);  // Ori off
    catalogues.constellations->ToggleShown(2);  // the second Lyr off
    catalogues.constellations->m_bShowNames = 0;
    catalogues.constellations->m_bShowZodiacSymbols = 1;
    const bool bVega = ObjectTicks(catalogues)[0];
    catalogues.namedObjects->ToggleObject(0);  // Vega flipped
    catalogues.namedObjects->m_bShowObjectMarks = 0;
    const CatalogueChoices choices = catalogues.TakeChoices();
    catalogues.Release();

    catalogues.constellations = std::make_unique<CConstellationFile>(newFigures.c_str());
    catalogues.namedObjects = std::make_unique<CNamedObjectFile>(newObjects.c_str());
    const std::vector<bool> freshTicks = ObjectTicks(catalogues);
    catalogues.RestoreChoices(choices);
    EXPECT_EQ(FigureFlags(catalogues), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(catalogues.constellations->m_bShowNames, 0);
    EXPECT_EQ(catalogues.constellations->m_bShowZodiacSymbols, 1);
    const std::vector<bool> ticks = ObjectTicks(catalogues);
    EXPECT_EQ(ticks[0], freshTicks[0]);  // Altair: new, its own
    EXPECT_EQ(ticks[2], !bVega);
    EXPECT_EQ(catalogues.namedObjects->m_bShowObjectMarks, 0);

    // Nothing taken from tables that did not exist: the new ones stay as read.
    catalogues.RestoreChoices(CatalogueChoices{});
    EXPECT_EQ(FigureFlags(catalogues), (std::vector<bool>{true, true, false, false}));
}

}  // namespace
