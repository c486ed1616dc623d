// Every dialog and window, in both layouts, measured as the toolkit draws
// it: no control leaves the window, no two controls overlap, and no text is
// wider than the control that shows it. The suite runs once at scale 1 and
// once with QT_SCALE_FACTOR=2 (see tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogues.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/qt/qtbridge.h"
#include "platform/qt/screenfit.h"
#include "settings/skysettings.h"
#include "sidewindows.h"
#include "support/qttestmain.h"
#include "support/testsupport.h"

namespace {

bool IsControl(const QWidget* pWidget) {
    return qobject_cast<const QLabel*>(pWidget) || qobject_cast<const QAbstractButton*>(pWidget) ||
           qobject_cast<const QLineEdit*>(pWidget) || qobject_cast<const QComboBox*>(pWidget) ||
           qobject_cast<const QSlider*>(pWidget) || qobject_cast<const QProgressBar*>(pWidget) ||
           qobject_cast<const QTreeWidget*>(pWidget);
}

// How much narrower a control's text must be than the control: a button's
// and a field's frame and margins, a list's arrow.
int TextRoom(const QWidget* pWidget) {
    if (qobject_cast<const QLabel*>(pWidget) != nullptr) {
        return pWidget->contentsRect().width();
    }
    if (qobject_cast<const QComboBox*>(pWidget) != nullptr) {
        return pWidget->width() - 16;
    }
    return pWidget->width() - 4;
}

QString TextOf(const QWidget* pWidget) {
    if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
        return pLabel->text();
    }
    if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget)) {
        QString text = pButton->text();
        return text.remove(QLatin1Char('&'));
    }
    if (const auto* pEdit = qobject_cast<const QLineEdit*>(pWidget)) {
        return pEdit->text();
    }
    if (const auto* pCombo = qobject_cast<const QComboBox*>(pWidget)) {
        return pCombo->currentText();
    }
    return {};
}

// Every fault of one window, one line each.
std::vector<std::string> LayoutFaults(QWidget& window, bool bLongFieldsScroll) {
    std::vector<std::string> faults;
    std::vector<QWidget*> controls;
    for (QWidget* pWidget : window.findChildren<QWidget*>()) {
        if (pWidget->isVisible() && IsControl(pWidget) &&
            IsControl(pWidget->parentWidget()) == false &&
            qobject_cast<QTreeWidget*>(pWidget->parentWidget()->parentWidget()) == nullptr) {
            controls.push_back(pWidget);
        }
    }
    auto name = [](const QWidget* pWidget) {
        return std::string(pWidget->metaObject()->className()) + " '" +
               TextOf(pWidget).toStdString() + "'";
    };
    // A side window's own controls (not the menu bar's buttons) stand above
    // its menu bar.
    const auto* pSide = dynamic_cast<const CSideWindow*>(&window);
    const QRect room =
        pSide != nullptr ? QRect(0, 0, window.width(), pSide->ClientHeight()) : window.rect();
    for (QWidget* pControl : controls) {
        const QRect place(pControl->mapTo(&window, QPoint(0, 0)), pControl->size());
        if (!window.rect().contains(place)) {
            faults.push_back(name(pControl) + " leaves the window");
        } else if (pControl->parentWidget() == &window && !room.contains(place)) {
            faults.push_back(name(pControl) + " reaches into the menu bar");
        }
        const bool bScrolls = bLongFieldsScroll && qobject_cast<QLineEdit*>(pControl) != nullptr;
        const QFontMetrics metrics(pControl->font());
        const auto* pLabel = qobject_cast<const QLabel*>(pControl);
        if (pLabel != nullptr && pLabel->wordWrap()) {
            // A label that wraps: every word within its width, every line within its height.
            for (const QString& word : pLabel->text().split(QLatin1Char(' '))) {
                if (metrics.horizontalAdvance(word) > TextRoom(pControl)) {
                    faults.push_back(name(pControl) + " has a word wider than its control");
                }
            }
            const QRect wrapped = metrics.boundingRect(QRect(0, 0, TextRoom(pControl), 10000),
                                                       Qt::TextWordWrap, pLabel->text());
            if (wrapped.height() > pControl->contentsRect().height() + 2) {
                faults.push_back(name(pControl) + " wraps to more lines than it has room for");
            }
            continue;
        }
        for (const QString& line : TextOf(pControl).split(QLatin1Char('\n'))) {
            if (!bScrolls && metrics.horizontalAdvance(line) > TextRoom(pControl)) {
                faults.push_back(name(pControl) + " is wider than its control");
            }
        }
        if (qobject_cast<QLabel*>(pControl) != nullptr ||
            qobject_cast<QAbstractButton*>(pControl)) {
            const int nLines = static_cast<int>(TextOf(pControl).count(QLatin1Char('\n'))) + 1;
            if (metrics.height() * nLines > pControl->height() + 2) {
                faults.push_back(name(pControl) + " is taller than its control");
            }
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->parentWidget() != controls[j]->parentWidget()) {
                continue;
            }
            if (controls[i]->geometry().intersects(controls[j]->geometry())) {
                faults.push_back(name(controls[i]) + " overlaps " + name(controls[j]));
            }
        }
    }
    return faults;
}

class LayoutTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    void SetUp() override {
        SetInstallFolder(StagedInstallation());
        SetDefaultCataloguePaths(m_objects.sky.settings);
        m_objects.sky.catalogues.Read(m_objects.sky.settings);
    }
    void TearDown() override { SetInstallFolder(""); }
    TestWindows m_objects;
    CRecordingSink m_sink;
};

TEST_P(LayoutTest, EveryWindowFitsItsControlsAndTexts) {
    const auto [w, h] = GetParam();
    for (const SideWindowMaker& window : EverySideWindow()) {
        SCOPED_TRACE(window.name);
        const std::unique_ptr<QWidget> pWindow = window.make(m_objects, w, h);
        pWindow->show();
        // The Files dialog's paths scroll in their fields.
        const bool bLongFieldsScroll = std::string(window.name) == "Files";
        for (const std::string& fault : LayoutFaults(*pWindow, bLongFieldsScroll)) {
            ADD_FAILURE() << window.name << " at " << w << " x " << h << ": " << fault;
        }
        pWindow->hide();
    }
    EXPECT_TRUE(m_sink.requests.empty());
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, LayoutTest,
                         ::testing::Values(std::make_pair(240, 268), std::make_pair(320, 188)));

}  // namespace

STELLARO_QT_TEST_MAIN(QApplication)

namespace {

// The toolkit's windows on the two smallest screens: shown through
// ExecFitting, each takes no more than the room, and each of its buttons
// lies within what its frame shows or scrolls to.
TEST(ScreenFit, ToolkitWindowsKeepEveryButtonWithinReachOnSmallScreens) {
    StagedWindowObjects staged;
    for (const QSize room : {QSize(240 - 8, 320 - 32), QSize(320 - 8, 240 - 32)}) {
        int nFramed = 0;
        for (const auto& make : EveryToolkitWindow()) {
            const std::unique_ptr<QWidget> pWindow = make();
            auto* pDialog = qobject_cast<QDialog*>(pWindow.get());
            if (pDialog == nullptr) {
                continue;  // a menu pops up where it fits of itself
            }
            SCOPED_TRACE(pDialog->windowTitle().toStdString() + " in " +
                         std::to_string(room.width()) + "x" + std::to_string(room.height()));
            QTimer::singleShot(0, [&] {
                QWidget* pShown = QApplication::activeModalWidget();
                ASSERT_NE(pShown, nullptr);
                EXPECT_LE(pShown->width(), room.width());
                EXPECT_LE(pShown->height(), room.height());
                const bool bFramed = pShown != pDialog;
                nFramed += bFramed ? 1 : 0;
                auto* pScroll = pShown->findChild<QScrollArea*>();
                for (QAbstractButton* pButton : pDialog->findChildren<QAbstractButton*>()) {
                    if (!pButton->isVisibleTo(pDialog)) {
                        continue;
                    }
                    const QRect place(pButton->mapTo(pDialog, QPoint(0, 0)), pButton->size());
                    if (bFramed) {
                        ASSERT_NE(pScroll, nullptr);
                        // Within the scrolled content: its bars reach it.
                        EXPECT_TRUE(pDialog->rect().contains(place))
                            << pButton->text().toStdString();
                    } else {
                        EXPECT_TRUE(pShown->rect().contains(place))
                            << pButton->text().toStdString();
                    }
                }
                pDialog->reject();
            });
            EXPECT_EQ(ExecFitting(*pDialog, room), QDialog::Rejected);
            EXPECT_EQ(pDialog->parentWidget(), nullptr);  // the dialog itself again
        }
        EXPECT_GE(nFramed, 1);  // the file chooser at least needs the frame
    }
}

// A long message through the program's message boxes on a screen with room
// for it: the box wraps its text to its own width and shows as itself, not
// in a scrolling frame as wide as the screen.
TEST(ScreenFit, ALongMessageShowsAsItselfWhereTheScreenHasRoom) {
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    MessageBoxRequest request;
    request.caption = L"About Stellaro";
    request.text = std::wstring(40, L'x') + L"\n\n";
    for (int i = 0; i < 12; ++i) {
        request.text += L"A line of words as long as the About text's lines are. ";
    }
    bool bShown = false;
    QTimer::singleShot(0, [&] {
        QWidget* pShown = QApplication::activeModalWidget();
        ASSERT_NE(pShown, nullptr);
        bShown = true;
        EXPECT_LE(pShown->width(), room.width());
        if (room.width() >= 640) {
            EXPECT_NE(qobject_cast<QMessageBox*>(pShown), nullptr) << pShown->width();
        }
        pShown->close();
    });
    ToolkitMessageSink()->Show(request);
    EXPECT_TRUE(bShown);
}

}  // namespace
