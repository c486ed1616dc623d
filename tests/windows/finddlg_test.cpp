// The Find window: offers as the text is typed, Enter or a tap chooses,
// Escape chooses nothing.

#include "windows/finddlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "catalogue/cataloguetest.h"
#include "catalogue/deepskyfile.h"
#include "support/skydatafixture.h"

namespace {

// Sets up a finder with the bodies and one deep-sky object, the Andromeda galaxy, then works the
// window by keys and list signals. Text typed or passed to the constructor yields the offers, and
// a choice closes the window and is read from Chosen(), which stays null after Escape.
class FindWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFixture(m_folder, "d.sky", EncodeDeepSkyFile({AndromedaGalaxy()}));
        const CDeepSkyFile deepSky(m_folder.File("d.sky"));
        m_finder.AddBodies();
        m_finder.AddDeepSky(deepSky);
    }
    CTempFolder m_folder;
    CSkyFinder m_finder;
};

TEST_F(FindWindow, OffersAsTypedAndEnterChoosesTheHighlighted) {
    CFindDlg window(m_finder, QString(), 240, 268, nullptr);
    window.show();
    auto* pText = qobject_cast<QLineEdit*>(window.Control(IDC_FIND_TEXT));
    ASSERT_NE(pText, nullptr);
    EXPECT_TRUE(window.Offers().isEmpty());
    QTest::keyClicks(pText, "ma");
    EXPECT_EQ(window.Offers(), QStringList{QStringLiteral("Mars · planet")});
    pText->clear();
    QTest::keyClicks(pText, "m");  // Mercury, Mars, Moon (bodies first), then M 31
    // Stops the test here on a wrong count, since back() needs a list that is not empty.
    ASSERT_EQ(window.Offers().size(), 4);
    EXPECT_EQ(window.Offers().back(), QStringLiteral("M 31 · galaxy, mag 4.4"));
    // The key goes to the text field but moves the list's highlight from Mercury, the first offer,
    // to Mars.
    QTest::keyClick(pText, Qt::Key_Down);
    QTest::keyClick(pText, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    ASSERT_NE(window.Chosen(), nullptr);
    EXPECT_EQ(window.Chosen()->name, "Mars");
}

TEST_F(FindWindow, ATapChoosesItsRowAndEscapeChoosesNothing) {
    {
        // The starting text is searched without any typing, and "andromeda" finds the object whose
        // name is "M 31".
        CFindDlg window(m_finder, QStringLiteral("andromeda"), 240, 268, nullptr);
        window.show();
        auto* pList = qobject_cast<QListWidget*>(window.Control(IDC_FIND_LIST));
        ASSERT_EQ(pList->count(), 1);
        // Sending the signal directly spares the test from working out where the row is drawn.
        emit pList->itemClicked(pList->item(0));
        ASSERT_NE(window.Chosen(), nullptr);
        EXPECT_EQ(window.Chosen()->name, "M 31");
    }
    CFindDlg window(m_finder, QStringLiteral("xyzzy"), 240, 268, nullptr);
    window.show();
    QTest::keyClick(window.Control(IDC_FIND_TEXT), Qt::Key_Return);  // no offer: it stays
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(window.Control(IDC_FIND_TEXT), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Chosen(), nullptr);
}

}  // namespace
