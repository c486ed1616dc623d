// The Stars window over the bundled named objects.

#include <gtest/gtest.h>

#include "listcolumns.h"

#include <QAction>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

#include "catalogue/catalogues.h"
#include "catalogue/namedobjectfile.h"
#include "platform/messagebox.h"
#include "platform/qt/qtbridge.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "support/testsky.h"
#include "support/testsupport.h"
#include "windows/objectformats.h"
#include "windows/starsdlg.h"

namespace {

// Checks the Stars window against the catalogue and the projection buffers it edits. The fixture
// loads the bundled named objects and gives every buffer a threshold of 100; each test then opens
// a CStarsDlg on them and works its menu, slider or list. Two kinds of change are told apart:
// ticks go to the catalogue at once and survive a cancel, while the slider reaches the buffers
// only through accept. Shown walks the catalogue and compares each record with its row, so a call
// to it checks that window and data agree.
class StarsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::wstring path = Utf8ToWide(BundledCatalogue("Named100.ctd"));
        m_sky.catalogues.namedObjects = std::make_unique<CNamedObjectFile>(path.c_str());
        for (CSkyProjection* pBuffer : m_sky.buffers.All()) {
            pBuffer->m_nThreshold = 100;
        }
    }
    // The shown values of the table, checked against the rows' marks.
    std::vector<int> Shown(const CStarsDlg& window) {
        std::vector<int> values;
        std::int32_t shown = 0;
        char name[NAMED_OBJECT_NAME_BYTES];
        double ra = 0;
        double dec = 0;
        // The catalogue keeps the place between the two calls: the first starts at the beginning,
        // each further one moves on, and false ends the walk. An empty catalogue gives an empty
        // vector.
        for (bool bMore = m_sky.catalogues.namedObjects->GetFirstObject(&shown, name, &ra, &dec);
             bMore; bMore = m_sky.catalogues.namedObjects->GetNextObject(&shown, name, &ra, &dec)) {
            // Taken before the push, so it is the index of the current record and of the row that
            // must show it.
            const int i = static_cast<int>(values.size());
            EXPECT_EQ(window.RowTicked(i), shown == 1) << i;
            values.push_back(shown);
        }
        return values;
    }
    CRecordingSink m_sink;
    TestSky m_sky;
};

TEST_F(StarsWindow, ListsTheObjectsAndPlacesTheSlider) {
    // Names off and marks on: with opposite values, menu items that were swapped would be noticed.
    m_sky.catalogues.namedObjects->m_bShowObjectNames = 0;
    m_sky.catalogues.namedObjects->m_bShowObjectMarks = 1;
    CStarsDlg window(m_sky.catalogues, m_sky.buffers, 240, 268, nullptr);
    EXPECT_TRUE(m_sink.requests.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Stars"));
    QTreeWidget* pList = window.List();
    ASSERT_EQ(pList->topLevelItemCount(), m_sky.catalogues.namedObjects->RecordCount());
    ASSERT_GT(pList->topLevelItemCount(), 0);
    EXPECT_EQ(pList->geometry(), QRect(0, 0, 240, 248));
    // The list and the slider share the height, 248 + 20 = 268, and the slider is centred in the
    // width, 26 + 188 + 26 = 240.
    EXPECT_EQ(window.Slider()->geometry(), QRect(26, 248, 188, 20));
    EXPECT_EQ(window.Slider()->minimum(), 0);
    EXPECT_EQ(window.Slider()->maximum(), 255);
    // The position comes from the buffers' threshold, set to 100 by the fixture.
    EXPECT_EQ(window.Slider()->value(), 100);
    const char* const headers[3] = {"Name", "RA", "Dec"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(pList->headerItem()->text(c), QString::fromLatin1(headers[c]));
    }
    // The widths 105, 60, 60, fitted beside the scroll bar.
    ExpectColumnsFitBesideTheScrollBar(pList, {105, 60, 60});
    // Every row: the record's name and its coordinates as the tables write them.
    std::int32_t shown = 0;
    char name[NAMED_OBJECT_NAME_BYTES];
    double ra = 0;
    double dec = 0;
    int i = 0;
    // The row index advances with the record, so the list must keep the catalogue's order.
    for (bool bMore = m_sky.catalogues.namedObjects->GetFirstObject(&shown, name, &ra, &dec); bMore;
         bMore = m_sky.catalogues.namedObjects->GetNextObject(&shown, name, &ra, &dec), ++i) {
        wchar_t raText[24];
        wchar_t decText[24];
        FormatEquatorial(ra, dec, raText, decText, 24);
        const QTreeWidgetItem* pRow = pList->topLevelItem(i);
        EXPECT_EQ(pRow->text(0), QString::fromLatin1(name));
        EXPECT_EQ(pRow->text(1), ToQString(raText));
        EXPECT_EQ(pRow->text(2), ToQString(decText));
    }
    // Called for the checks inside it; the values are not needed here.
    Shown(window);
    EXPECT_FALSE(window.Item(ID_STARS_NAME)->isChecked());
    EXPECT_TRUE(window.Item(ID_STARS_MARK)->isChecked());
    window.Item(ID_STARS_NAME)->trigger();
    window.Item(ID_STARS_MARK)->trigger();
    EXPECT_EQ(m_sky.catalogues.namedObjects->m_bShowObjectNames, 1);
    EXPECT_EQ(m_sky.catalogues.namedObjects->m_bShowObjectMarks, 0);
    EXPECT_TRUE(window.Item(ID_STARS_NAME)->isChecked());
    EXPECT_FALSE(window.Item(ID_STARS_MARK)->isChecked());
}

TEST_F(StarsWindow, TheMagnitudeFollowsTheSliderAndTheStarScale) {
    CStarsDlg window(m_sky.catalogues, m_sky.buffers, 240, 268, nullptr);
    // The scale is linear and falls as the slider rises: 10.2 magnitudes over 255 steps is 0.04 a
    // step, so 180 gives 8.7 - 7.2 = 1.5.
    const std::pair<int, const char*> texts[] = {{255, "-1.5"}, {0, "8.7"}, {180, "1.5"}};
    for (const auto& [position, text] : texts) {
        window.Slider()->setValue(position);
        EXPECT_EQ(window.MagnitudeText(), QString::fromLatin1(text)) << position;
    }
    // A star at the limiting magnitude of a threshold has the threshold's grey level.
    for (const int t : {0, 55, 100, 200, 255}) {
        // The added 1e-9 is tiny beside the 0.04 magnitudes of one step, so the level must come
        // back as exactly t, at both ends of the range too.
        EXPECT_EQ(static_cast<int>(CSkyProjection::GreyLevel(LimitingMagnitude(t) + 1e-9)), t) << t;
    }
}

TEST_F(StarsWindow, OkAppliesTheSliderToEveryViewAndCancelDoesNot) {
    {
        CStarsDlg window(m_sky.catalogues, m_sky.buffers, 240, 268, nullptr);
        // Two changes before the cancel: the slider's must be lost, the command's must stay.
        window.Slider()->setValue(200);
        window.OnCommand(ID_STARS_NONE);
        window.reject();
    }
    for (CSkyProjection* pBuffer : m_sky.buffers.All()) {
        EXPECT_EQ(pBuffer->m_nThreshold, 100);
    }
    CStarsDlg window(m_sky.catalogues, m_sky.buffers, 240, 268, nullptr);
    // Read through a new window, so its ticks are also shown to come from the catalogue.
    const std::vector<int> none = Shown(window);  // the ticks changed before stay changed
    EXPECT_EQ(std::count(none.begin(), none.end(), 1), 0);
    window.Slider()->setValue(200);
    window.accept();
    for (CSkyProjection* pBuffer : m_sky.buffers.All()) {
        EXPECT_EQ(pBuffer->m_nThreshold, 200);
    }
    // The window object outlives accept, so its commands still reach the catalogue.
    window.OnCommand(ID_STARS_ALL);
    const std::vector<int> all = Shown(window);
    EXPECT_EQ(std::count(all.begin(), all.end(), 1), static_cast<long>(all.size()));
}

TEST_F(StarsWindow, ATapFlipsOnlyItsObject) {
    CStarsDlg window(m_sky.catalogues, m_sky.buffers, 240, 268, nullptr);
    window.show();
    // Starts from no ticks, so the single one counted at the end can only come from the tap.
    window.OnCommand(ID_STARS_NONE);
    QTreeWidget* pList = window.List();
    // Row 40 may lie below the visible part, where a click would miss it; the rectangle is
    // therefore asked for after scrolling.
    pList->scrollToItem(pList->topLevelItem(40));
    const QRect rect = pList->visualItemRect(pList->topLevelItem(40));
    // visualItemRect answers in the viewport's coordinates, so the click goes to the viewport and
    // not to the list widget.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rect.center());
    const std::vector<int> shown = Shown(window);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 1), 1);
    EXPECT_EQ(shown[40], 1);
}

TEST_F(StarsWindow, WithoutObjectsItSaysSoAndTheButtonsDoNothing) {
    m_sky.catalogues.namedObjects.reset();
    CTempFolder folder;
    const std::wstring missing = Utf8ToWide(folder.Path() + "/none.ctd");
    m_sky.catalogues.namedObjects = std::make_unique<CNamedObjectFile>(missing.c_str());
    // Without this the reader's message about the missing file would be counted with the window's
    // own.
    m_sink.requests.clear();  // the reader's own report
    CStarsDlg window(m_sky.catalogues, m_sky.buffers, 240, 268, nullptr);
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"No Star Data.");
    EXPECT_EQ(m_sink.requests[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
    window.OnCommand(ID_STARS_ALL);
    window.OnCommand(ID_STARS_NONE);
    EXPECT_EQ(window.List()->topLevelItemCount(), 0);
    // Still the one message from opening: the two commands on an empty list neither complain nor
    // add rows.
    EXPECT_EQ(m_sink.requests.size(), 1U);
}

}  // namespace
