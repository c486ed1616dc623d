// The Constellations window over the bundled constellation file.

#include <gtest/gtest.h>

#include "listcolumns.h"

#include <QAction>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "platform/messagebox.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"
#include "support/testsky.h"
#include "support/testsupport.h"
#include "windows/constellationdlg.h"

namespace {

// Shared fixture: GoogleTest builds a new instance per test, so flags flipped in one test don't
// reach the next. The sink is declared before the sky, so it is constructed first and destroyed
// last, and message requests can be recorded for the sky's whole life.
class ConstellationWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::wstring path = Utf8ToWide(BundledCatalogue("ConData.ctd"));
        m_sky.catalogues.constellations = std::make_unique<CConstellationFile>(path.c_str());
        m_sky.settings.SetLatitude(51, 28.9, L'N');
        m_sky.settings.m_dSiderealTime = 0.0;
        // Has to follow the latitude and sidereal time, because the observer passed in comes from
        // those settings. The expected V column and the visible filter both rest on this
        // classification.
        m_sky.catalogues.constellations->ClassifyVisibility(m_sky.settings.CurrentObserver());
    }
    // Looks for an exact match in column 0 and gives the row index, or -1 when the abbreviation
    // isn't listed.
    static int Row(const CConstellationDlg& window, const char* abbreviation) {
        const auto found =
            window.List()->findItems(QString::fromLatin1(abbreviation), Qt::MatchExactly, 0);
        return found.isEmpty() ? -1 : window.List()->indexOfTopLevelItem(found.front());
    }
    // The rows that show the tick; each agrees with the table's flag.
    std::vector<int> Ticked(const CConstellationDlg& window) {
        // Walks the table and the list in step: i counts table entries and doubles as the row
        // number, so this holds only while the list keeps the table's order. The result is
        // therefore in ascending order, which the vector comparisons in the tests rely on.
        std::vector<int> rows;
        char abbreviation[4];
        const char* name = nullptr;
        std::uint32_t flags = 0;
        int i = 0;
        for (bool bMore = m_sky.catalogues.constellations->GetFirstConstellation(abbreviation,
                                                                                 &name, &flags);
             bMore; bMore = m_sky.catalogues.constellations->GetNextConstellation(abbreviation,
                                                                                  &name, &flags)) {
            // EXPECT rather than ASSERT, so the walk goes on after a mismatch and reports further
            // rows by number.
            EXPECT_EQ(window.RowTicked(i), (flags & CF_SHOWN) != 0) << i;
            if (window.RowTicked(i)) {
                rows.push_back(i);
            }
            ++i;
        }
        return rows;
    }
    CRecordingSink m_sink;
    TestSky m_sky;
};

TEST_F(ConstellationWindow, ListsEveryConstellationWithItsColumns) {
    // Set before the window is built, since the check marks tested at the end come from these
    // values without a command being sent.
    m_sky.catalogues.constellations->m_bShowNames = 1;
    m_sky.catalogues.constellations->m_bShowZodiacSymbols = 0;
    CConstellationDlg window(m_sky.catalogues, 240, 268, nullptr);
    EXPECT_TRUE(m_sink.requests.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Constellations"));
    QTreeWidget* pList = window.List();
    ASSERT_EQ(pList->topLevelItemCount(), 88);
    EXPECT_EQ(pList->geometry(), QRect(0, 0, 240, 268));
    const char* const headers[4] = {"Short", "Full Name", "NS", "V"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(pList->headerItem()->text(c), QString::fromLatin1(headers[c]));
    }
    // The widths 45, 130, 30, 20, fitted beside the scroll bar.
    ExpectColumnsFitBesideTheScrollBar(pList, {45, 130, 30, 20});
    // Integer division toward zero on another width (37, 108, 25, 16), then fitted.
    CConstellationDlg narrow(m_sky.catalogues, 200, 200, nullptr);
    // The columns scale by 200/240: 45 * 200 / 240 = 37.5 gives 37, 130 gives 108.3 and so 108, 30
    // gives exactly 25, and 20 gives 16.7 and so 16.
    ExpectColumnsFitBesideTheScrollBar(narrow.List(), {37, 108, 25, 16});

    // Orion straddles the equator; Ursa Minor never sets in London and
    // Octans never rises there.
    const struct {
        const char* abbreviation;
        const char* name;
        const char* ns;
        const char* v;
    } rows[] = {
        {"Ori", "Orion", "NS", "V"}, {"UMi", "Ursa Minor", "N", "V"}, {"Oct", "Octans", "S", ""}};
    for (const auto& row : rows) {
        const int i = Row(window, row.abbreviation);
        // Stops the test here on -1, because topLevelItem would then return null and the lines
        // below dereference it.
        ASSERT_GE(i, 0) << row.abbreviation;
        const QTreeWidgetItem* pRow = pList->topLevelItem(i);
        EXPECT_EQ(pRow->text(1), QString::fromLatin1(row.name));
        EXPECT_EQ(pRow->text(2), QString::fromLatin1(row.ns)) << row.abbreviation;
        EXPECT_EQ(pRow->text(3), QString::fromLatin1(row.v)) << row.abbreviation;
        EXPECT_FALSE(pRow->icon(0).isNull());
    }
    // No command has been sent yet, so the table starts with all 88 shown. The other tests count
    // from this state.
    EXPECT_EQ(Ticked(window).size(), 88U);
    EXPECT_TRUE(window.Item(ID_CON_NAMES)->isChecked());
    EXPECT_FALSE(window.Item(ID_CON_ZODIAC_SYMBOLS)->isChecked());
}

TEST_F(ConstellationWindow, GroupFiltersFlipRatherThanSet) {
    CConstellationDlg window(m_sky.catalogues, 240, 268, nullptr);
    // The bar's six buttons carry the filters in order; "none" by its button.
    std::vector<QToolButton*> buttons;
    std::vector<int> commands;
    // Qt widgets can create tool buttons of their own, so only those carrying a "command" property
    // are collected. The comparison below is sensitive to order, and as an ASSERT it also guards
    // the buttons[1] access.
    for (QToolButton* pButton : window.findChildren<QToolButton*>()) {
        if (pButton->property("command").isValid()) {
            buttons.push_back(pButton);
            commands.push_back(pButton->property("command").toInt());
        }
    }
    ASSERT_EQ(commands, (std::vector<int>{ID_CON_ALL, ID_CON_NONE, ID_CON_NORTH, ID_CON_SOUTH,
                                          ID_CON_VISIBLE, ID_CON_ZODIAC}));
    // Goes through the button's own signal, whereas the later steps call OnCommand directly.
    buttons[1]->click();
    EXPECT_TRUE(Ticked(window).empty());
    window.OnCommand(ID_CON_ALL);
    EXPECT_EQ(Ticked(window).size(), 88U);

    // none, then the zodiac: exactly its twelve rows; again: none.
    window.OnCommand(ID_CON_NONE);
    window.OnCommand(ID_CON_ZODIAC);
    std::vector<int> zodiac(std::begin(ZODIAC_ROWS), std::end(ZODIAC_ROWS));
    // Ticked returns ascending rows, so the zodiac table is sorted to match whatever order it is
    // stored in.
    std::sort(zodiac.begin(), zodiac.end());
    EXPECT_EQ(Ticked(window), zodiac);
    window.OnCommand(ID_CON_ZODIAC);
    EXPECT_TRUE(Ticked(window).empty());

    // N twice restores; a figure in both hemispheres is flipped by N and by S.
    const int orion = Row(window, "Ori");
    const int octans = Row(window, "Oct");
    // Nothing is ticked at this point. N ticks Orion (NS) but not Octans (S); S then flips Orion
    // off and Octans on. The second S undoes the first, bringing back the count saved after N, and
    // the second N empties the list again.
    window.OnCommand(ID_CON_NORTH);
    EXPECT_TRUE(window.RowTicked(orion));
    EXPECT_FALSE(window.RowTicked(octans));
    const std::size_t nNorthern = Ticked(window).size();
    window.OnCommand(ID_CON_SOUTH);
    EXPECT_FALSE(window.RowTicked(orion));
    EXPECT_TRUE(window.RowTicked(octans));
    window.OnCommand(ID_CON_SOUTH);
    EXPECT_EQ(Ticked(window).size(), nNorthern);
    window.OnCommand(ID_CON_NORTH);
    EXPECT_TRUE(Ticked(window).empty());

    // V uses the flags of the moment: below the horizon, Octans stays.
    window.OnCommand(ID_CON_VISIBLE);
    EXPECT_FALSE(window.RowTicked(octans));
    EXPECT_TRUE(window.RowTicked(Row(window, "UMi")));
    EXPECT_TRUE(m_sink.requests.empty());
}

TEST_F(ConstellationWindow, ATapFlipsOnlyItsRow) {
    CConstellationDlg window(m_sky.catalogues, 240, 268, nullptr);
    window.show();
    QTreeWidget* pList = window.List();
    const int leo = Row(window, "Leo");
    // visualItemRect is in viewport coordinates, so the row must be scrolled into view before its
    // rectangle is taken, or the click could land outside the viewport.
    pList->scrollToItem(pList->topLevelItem(leo));
    const QRect rect = pList->visualItemRect(pList->topLevelItem(leo));
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rect.center());
    // With everything ticked at the start, one tap on Leo should leave the other 87 rows.
    std::vector<int> expected;
    for (int i = 0; i < 88; ++i) {
        if (i != leo) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(Ticked(window), expected);
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(Ticked(window).size(), 88U);
    // A tap below the last row selects nothing and flips nothing.
    pList->scrollToBottom();
    // Viewport coordinates start at 0, so height - 1 is the last pixel line. The check needs the
    // list scrolled to its end, otherwise a row would lie under that point.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                      QPoint(5, pList->viewport()->height() - 1));
    EXPECT_EQ(Ticked(window).size(), 88U);
}

TEST_F(ConstellationWindow, MenuSwitchesFlipAndCheck) {
    m_sky.catalogues.constellations->m_bShowNames = 0;
    m_sky.catalogues.constellations->m_bShowZodiacSymbols = 1;
    CConstellationDlg window(m_sky.catalogues, 240, 268, nullptr);
    EXPECT_FALSE(window.Item(ID_CON_NAMES)->isChecked());
    EXPECT_TRUE(window.Item(ID_CON_ZODIAC_SYMBOLS)->isChecked());
    // Triggering the action takes the menu's path. Both the table's field and the check mark are
    // then tested, since the two must change together.
    window.Item(ID_CON_NAMES)->trigger();
    window.Item(ID_CON_ZODIAC_SYMBOLS)->trigger();
    EXPECT_EQ(m_sky.catalogues.constellations->m_bShowNames, 1);
    EXPECT_EQ(m_sky.catalogues.constellations->m_bShowZodiacSymbols, 0);
    EXPECT_TRUE(window.Item(ID_CON_NAMES)->isChecked());
    EXPECT_FALSE(window.Item(ID_CON_ZODIAC_SYMBOLS)->isChecked());
}

TEST_F(ConstellationWindow, WithoutDataItSaysSoAndTheFiltersDoNothing) {
    m_sky.catalogues.constellations.reset();
    CTempFolder folder;
    const std::wstring missing = Utf8ToWide(folder.Path() + "/none.ctd");
    m_sky.catalogues.constellations = std::make_unique<CConstellationFile>(missing.c_str());
    m_sink.requests.clear();  // the reader's own report
    CConstellationDlg window(m_sky.catalogues, 240, 268, nullptr);
    // The requests were cleared after the file object was built, so this one comes from the
    // window's constructor. ASSERT protects the index into requests below.
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"Constellation Data not found.");
    // The mask keeps only the icon bits, so the choice of buttons doesn't affect the comparison.
    EXPECT_EQ(m_sink.requests[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
    // Runs the six filters against an empty table; the checks after the loop show that they add no
    // rows and raise no second message.
    for (const int nId :
         {ID_CON_ALL, ID_CON_NONE, ID_CON_NORTH, ID_CON_SOUTH, ID_CON_VISIBLE, ID_CON_ZODIAC}) {
        window.OnCommand(nId);
    }
    EXPECT_EQ(window.List()->topLevelItemCount(), 0);
    EXPECT_EQ(m_sink.requests.size(), 1U);
}

}  // namespace
