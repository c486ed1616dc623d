#include "app/mainwindow.h"
#include "app/programobjects.h"

#include <gtest/gtest.h>

#include <QAction>

#include "support/qttestmain.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <thread>

#include "app/commands.h"
#include "app/settingsfile.h"
#include "engine/enginemessages.h"
#include "engine/schedulethread.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/qt/qtbridge.h"
#include "platform/qt/surfaceimage.h"
#include "platform/registry.h"
#include "platform/thread.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"
#include "support/stagedsettings.h"
#include "support/starpixels.h"
#include "views/skyviews.h"
#include "windows/sidewindow.h"

namespace {

// Pixels of the start-up text colour in the area of the two revision lines.
int RevisionTextPixels(MainWindow& dlg) {
    QImage image(dlg.size(), QImage::Format_RGB32);
    dlg.render(&image);
    int n = 0;
    for (int y = 34; y < 56; ++y) {
        for (int x = 130; x < 220; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) == 208 && qGreen(pixel) == 208 && qBlue(pixel) == 208) {
                ++n;
            }
        }
    }
    return n;
}

// A window target drops a redraw notification while one of the same code is
// still queued, so a fast sender cannot grow the queue; other codes all
// arrive, and a redraw posted after the queued one was taken arrives too.
class CCountingReceiver : public QObject {
  public:
    bool event(QEvent* pEvent) override {
        CMessageEvent::SeePostedEvents();
        if (pEvent->type() != MessageEventType()) {
            return QObject::event(pEvent);
        }
        const unsigned code = static_cast<CMessageEvent*>(pEvent)->Msg().code;
        m_pTarget->Taken(code);
        ++counts[code];
        return true;
    }
    CWindowTarget* m_pTarget = nullptr;
    std::map<unsigned, int> counts;
};

TEST(WindowTarget, RedrawNotificationsWaitInTheQueueOnceAtMost) {
    CCountingReceiver receiver;
    CWindowTarget target(&receiver, {ENGINE_SKY_READY, ENGINE_HORIZON_READY});
    receiver.m_pTarget = &target;
    std::thread engine([&target] {
        for (int i = 0; i < 5000; ++i) {
            PostWindowMessage(&target, ENGINE_SKY_READY);
            PostWindowMessage(&target, ENGINE_HORIZON_READY);
        }
        for (int i = 0; i < 3; ++i) {
            PostWindowMessage(&target, ENGINE_REFRESH);
        }
    });
    engine.join();
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.counts[ENGINE_SKY_READY], 1);
    EXPECT_EQ(receiver.counts[ENGINE_HORIZON_READY], 1);
    EXPECT_EQ(receiver.counts[ENGINE_REFRESH], 3);  // not coalesced: every one
    PostWindowMessage(&target, ENGINE_SKY_READY);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.counts[ENGINE_SKY_READY], 2);
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { m_objects.SetCyclePeriodMs(0); }
    void TearDown() override { m_objects.SetCyclePeriodMs(DEFAULT_CYCLE_PERIOD_MS); }
    std::string UserHive() const { return m_folder.File("user.reg"); }
    // The stop handler saves the catalogue paths: their values show a save.
    bool Saved() const { return ReadTextFile(UserHive()).find("\"North\"=") != std::string::npos; }
    static bool WaitUntil(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, 20000);
    }

    CProgramObjects m_objects;
    CTempFolder m_folder;
    CStagedSettings m_staged{m_folder, m_objects.Settings()};
    CRecordingSink m_sink;
};

TEST_F(MainWindowTest, StartupLinesShowUntilTheFirstCycle) {
    MainWindow dlg(m_objects, false);
    dlg.show();  // initialises and starts the engine
    EXPECT_TRUE(dlg.IsEngineRunning());
    EXPECT_FALSE(dlg.IsDataReady());
    EXPECT_GT(RevisionTextPixels(dlg), 20);
    ASSERT_TRUE(WaitUntil([&] { return dlg.IsDataReady(); }));
    EXPECT_EQ(RevisionTextPixels(dlg), 0);
    EXPECT_TRUE(m_sink.requests.empty());
    dlg.EndWithoutSaving();
}

TEST_F(MainWindowTest, ClientAreaAndHighResolution) {
    MainWindow portrait(m_objects, false);
    portrait.show();
    EXPECT_EQ(portrait.m_nClientWidth, 240);
    EXPECT_EQ(portrait.m_nClientHeight, 268);
    EXPECT_FALSE(portrait.m_bHighResolution);  // exactly 240 is not high resolution
    EXPECT_NE(portrait.m_pMenuBar, nullptr);
    portrait.EndWithoutSaving();
    portrait.StopThreadsAndRelease();  // one main window at a time, as in the program

    MainWindow landscape(m_objects, true);
    landscape.show();
    EXPECT_EQ(landscape.m_nClientWidth, 320);
    EXPECT_EQ(landscape.m_nClientHeight, 188);
    EXPECT_TRUE(landscape.m_bHighResolution);
    landscape.EndWithoutSaving();
}

// A window made larger draws the sky at the chart's own size, one sky pixel
// to a screen pixel, above the menu bar, which spans the window's foot: the
// engine projects every view again at that size, and a drag moves the
// chart by as many sky pixels as before.
TEST_F(MainWindowTest, ALargerWindowDrawsTheSkyAtItsOwnSize) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    ASSERT_TRUE(WaitUntil([&] { return dlg.IsDataReady(); }));
    auto dragPan = [&dlg](QPoint from, QPoint to) {
        const double before = dlg.Views()->Equatorial().m_dPanX;
        QTest::mousePress(dlg.Chart(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(dlg.Chart()->mapToGlobal(to)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.Chart(), &move);
        QTest::mouseRelease(dlg.Chart(), Qt::LeftButton, Qt::NoModifier, to);
        return dlg.Views()->Equatorial().m_dPanX - before;
    };
    const double dNative = dragPan(QPoint(100, 100), QPoint(120, 100));
    ASSERT_NE(dNative, 0.0);
    const int nStarsBefore = StarPixels(dlg.Views()->Equatorial().Surface());

    dlg.resize(2 * 240 + 30, 2 * 268 + 20 + 26);
    ASSERT_EQ(dlg.m_nClientWidth, 2 * 240 + 30);  // the chart's own pixels
    ASSERT_EQ(dlg.m_nClientHeight, 2 * 268 + 20);
    ASSERT_NE(dlg.m_pMenuBar, nullptr);
    EXPECT_EQ(dlg.m_pMenuBar->geometry(), QRect(0, 2 * 268 + 20, 2 * 240 + 30, 26));
    // The engine's passes at the new size, and the picture drawn from them.
    CSkyProjection& buffer = m_objects.Buffers().equatorial;
    ASSERT_TRUE(WaitUntil([&] {
        buffer.TakeNewestPass();
        return buffer.PassWidth() == dlg.m_nClientWidth;
    }));
    dlg.Trigger(ViewCommand(0));
    const QImage sky = SurfaceImage(*dlg.Views()->Surface(dlg.CurrentView()));
    ASSERT_EQ(sky.size(), QSize(dlg.m_nClientWidth, dlg.m_nClientHeight));
    const QImage shot = dlg.grab(QRect(0, 0, dlg.width(), dlg.height() - 26)).toImage();
    int nDiffering = 0;
    for (int y = 0; y < sky.height(); y += 3) {
        for (int x = 0; x < sky.width(); x += 2) {
            nDiffering += (shot.pixel(x, y) & 0xFFFFFFU) != (sky.pixel(x, y) & 0xFFFFFFU) ? 1 : 0;
        }
    }
    EXPECT_EQ(nDiffering, 0);
    // More sky pixels, not larger ones: stars that shared a pixel stand apart,
    // and each is still one pixel (enlarged, each would be four).
    const int nStarsAfter = StarPixels(dlg.Views()->Equatorial().Surface());
    EXPECT_GT(nStarsAfter, nStarsBefore);
    EXPECT_LT(nStarsAfter, 2 * nStarsBefore);
    EXPECT_EQ(dragPan(QPoint(200, 200), QPoint(220, 200)), dNative);
    // The magnifiers: at the bar's right end while it is narrow, beside the
    // menus on a desktop window.
    auto rightmostButton = [&dlg] {
        int right = 0;
        for (const QToolButton* pButton : dlg.m_pMenuBar->findChildren<QToolButton*>()) {
            right = std::max(right, pButton->geometry().right());
        }
        return right;
    };
    EXPECT_FALSE(dlg.IsMenuBarWide());
    EXPECT_GT(rightmostButton(), dlg.width() - 40);
    // A side window of a list takes the chart's place; a form keeps its size.
    for (const auto& [command, size] :
         {std::pair{Command::Stars, dlg.Chart()->size() + QSize(0, CSideWindow::MENU_BAR_HEIGHT)},
          std::pair{Command::SetUpFiles, QSize(240, 268 + CSideWindow::MENU_BAR_HEIGHT)}}) {
        QSize shown;
        QTimer::singleShot(100, [&shown] {
            if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = pDialog->size();
                pDialog->reject();
            }
        });
        dlg.Trigger(command);
        EXPECT_EQ(shown, size);
    }
    dlg.resize(1600, 900);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.IsMenuBarWide());
    EXPECT_LT(rightmostButton(), 400);
    dlg.EndWithoutSaving();
}

// View > Night Vision (and the N key): the chart and its menu bar in red on
// black only, stored in the settings under a value of its own; off again
// gives the colours back.
TEST_F(MainWindowTest, NightVisionIsRedOnBlackAndStored) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    ASSERT_TRUE(WaitUntil([&] { return dlg.IsDataReady(); }));
    auto coloured = [&dlg] {
        const QImage shot = dlg.grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                n += qGreen(shot.pixel(x, y)) > 8 || qBlue(shot.pixel(x, y)) > 8 ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(coloured(), 1000);
    dlg.Trigger(Command::NightVision);
    EXPECT_EQ(m_objects.Settings().m_bNightVision, 1);
    EXPECT_EQ(coloured(), 0);
    SettingsFile(StoredObjectsOf(m_objects.Sky(), dlg.Views())).SaveAll(dlg.CurrentView());
    EXPECT_NE(ReadTextFile(UserHive()).find("\"NightVision\"=dword:00000001"), std::string::npos);
    QTest::keyClick(&dlg, Qt::Key_N);
    EXPECT_EQ(m_objects.Settings().m_bNightVision, 0);
    EXPECT_GT(coloured(), 1000);
    dlg.EndWithoutSaving();
}

// View > Tidy labels and View > Deep sky: on from the start, checked; off,
// the names fall where they always did, or the galaxies, clusters and
// nebulae go, and the choice is stored.
TEST_F(MainWindowTest, TidyLabelsAndDeepSkyAreStoredSwitchesOfTheViewMenu) {
    const struct {
        Command command;
        int CSkySettings::*pSwitch;
        const char* stored;
    } switches[] = {
        {Command::TidyLabels, &CSkySettings::m_bTidyLabels, "\"TidyLabels\"=dword:00000000"},
        {Command::DeepSky, &CSkySettings::m_bDeepSky, "\"DeepSky\"=dword:00000000"},
    };
    MainWindow dlg(m_objects, false);
    dlg.show();
    ASSERT_TRUE(WaitUntil([&] { return dlg.IsDataReady(); }));
    dlg.Trigger(ViewCommand(SkyView::Sky));
    dlg.ZoomByButton(+1);
    dlg.ZoomByButton(+1);
    for (const auto& row : switches) {
        EXPECT_TRUE(dlg.Action(row.command)->isChecked());
        const QImage on = SurfaceImage(*dlg.Views()->Surface(dlg.CurrentView())).copy();
        dlg.Trigger(row.command);
        EXPECT_EQ(m_objects.Settings().*row.pSwitch, 0);
        EXPECT_FALSE(dlg.Action(row.command)->isChecked());
        EXPECT_NE(SurfaceImage(*dlg.Views()->Surface(dlg.CurrentView())), on);
        SettingsFile(StoredObjectsOf(m_objects.Sky(), dlg.Views())).SaveAll(dlg.CurrentView());
        EXPECT_NE(ReadTextFile(UserHive()).find(row.stored), std::string::npos);
    }
    dlg.EndWithoutSaving();
}

// Found by name: the view turns to it and marks it, the panel says what it
// is and where; dragged away, an arrow at the edge points to it; Home
// takes the mark away. A name of nothing changes nothing.
TEST_F(MainWindowTest, AnObjectFoundIsCentredMarkedAndPointedTo) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    ASSERT_TRUE(WaitUntil([&] { return dlg.IsDataReady(); }));
    dlg.Trigger(ViewCommand(SkyView::Equatorial));
    dlg.ZoomByButton(+1);
    dlg.ZoomByButton(+1);
    ASSERT_TRUE(dlg.FindByName("Orion Nebula"));
    bool bArrow = true;
    std::optional<QPointF> mark = dlg.FoundMarkPoint(&bArrow);
    ASSERT_TRUE(mark.has_value());
    EXPECT_FALSE(bArrow);
    const CSurface* pSurface = dlg.Views()->Surface(dlg.CurrentView());
    const QSize chart(pSurface->Width(), pSurface->Height());
    EXPECT_NEAR(mark->x(), chart.width() / 2.0, 1.5);
    EXPECT_NEAR(mark->y(), chart.height() / 2.0, 1.5);
    ASSERT_GE(dlg.IdentifiedText().size(), 3U);
    EXPECT_EQ(dlg.IdentifiedText()[0], L"M 42 (NGC 1976)");
    EXPECT_EQ(dlg.IdentifiedText()[1], L"nebula, magnitude 4.0");
    // Looking left eight tenths of the view: the nebula off the right-hand
    // edge, the arrow there.
    for (int i = 0; i < 8; ++i) {
        dlg.Trigger(Command::PanLeft);
    }
    mark = dlg.FoundMarkPoint(&bArrow);
    ASSERT_TRUE(mark.has_value());
    EXPECT_TRUE(bArrow);
    EXPECT_GT(mark->x(), chart.width() * 0.8);
    EXPECT_FALSE(dlg.FindByName("Xyzzy"));
    EXPECT_TRUE(dlg.FoundMarkPoint(&bArrow).has_value());  // the last one stays
    dlg.Trigger(Command::ResetView);
    EXPECT_FALSE(dlg.FoundMarkPoint(&bArrow).has_value());
    dlg.EndWithoutSaving();
}

// View > Time: in fixed time the held moment steps (a calendar year keeps
// the date); a run starts from it in real time, ten times faster at each
// press; the clock's rate and Now come back.
TEST_F(MainWindowTest, TimeStepsMoveTheMomentAndRunsGoFaster) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    ASSERT_TRUE(WaitUntil([&] { return dlg.IsDataReady(); }));
    CSkySettings& settings = m_objects.Settings();
    // Fixed time, once a cycle that may have read the clock before it has
    // written its moment.
    settings.m_bRealTime = 0;
    QTest::qWait(200);
    settings.SetDateTime(L"22:00:00", L"28/02/2027");
    const struct {
        Command command;
        const wchar_t* date;
        const wchar_t* time;
    } steps[] = {
        {Command::StepDayForward, L"01/03/2027", L"22:00:00"},
        {Command::StepYearBack, L"01/03/2026", L"22:00:00"},
        {Command::StepHourBack, L"01/03/2026", L"21:00:00"},
        {Command::StepMinuteForward, L"01/03/2026", L"21:01:00"},
        {Command::StepSiderealDayForward, L"02/03/2026", L"20:57:04"},
        {Command::StepWeekBack, L"23/02/2026", L"20:57:04"},
    };
    for (const auto& step : steps) {
        dlg.Trigger(step.command);
        const SkyMoment moment = settings.Moment();
        EXPECT_EQ(std::wstring(moment.date), step.date);
        EXPECT_EQ(std::wstring(moment.time), step.time);
    }
    dlg.Trigger(Command::TimeRunForward);
    EXPECT_EQ(settings.m_bRealTime, 1);
    EXPECT_EQ(settings.m_travel.Rate(), 10);
    dlg.Trigger(Command::TimeRunForward);
    EXPECT_EQ(settings.m_travel.Rate(), 100);
    dlg.Trigger(Command::TimeRunBack);
    EXPECT_EQ(settings.m_travel.Rate(), -10);
    // The engine computes the moment shown: still that February.
    ASSERT_TRUE(WaitUntil([&] { return std::wstring(settings.Moment().date) == L"23/02/2026"; }));
    dlg.Trigger(Command::TimeClockRate);
    EXPECT_TRUE(settings.m_travel.IsOn());
    EXPECT_EQ(settings.m_travel.Rate(), 1);
    dlg.Trigger(Command::TimeNow);
    EXPECT_FALSE(settings.m_travel.IsOn());
    EXPECT_EQ(settings.m_bRealTime, 1);

    // The time bar for fingers: over the chart's foot, its buttons the
    // same commands; its last button folds it away; the choice is stored.
    settings.m_bRealTime = 0;
    QTest::qWait(200);
    settings.SetDateTime(L"22:00:00", L"28/02/2027");
    dlg.Trigger(Command::TimeBar);
    EXPECT_EQ(settings.m_bTimeBar, 1);
    auto* pBar = dlg.Chart()->findChild<QWidget*>();
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(pBar->isVisible());
    EXPECT_EQ(pBar->geometry().bottom() + 1, dlg.Chart()->height() - ACTIVITY_ROWS);
    const QList<QToolButton*> buttons = pBar->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 6);
    buttons[3]->click();  // +1h
    EXPECT_EQ(std::wstring(settings.Moment().time), L"23:00:00");
    SettingsFile(StoredObjectsOf(m_objects.Sky(), dlg.Views())).SaveAll(dlg.CurrentView());
    EXPECT_NE(ReadTextFile(UserHive()).find("\"TimeBar\"=dword:00000001"), std::string::npos);
    buttons[5]->click();  // fold it away
    EXPECT_FALSE(pBar->isVisible());
    EXPECT_EQ(settings.m_bTimeBar, 0);
    dlg.EndWithoutSaving();
}

TEST_F(MainWindowTest, ExitAsksWaitsForTheEngineThenSavesAndEnds) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    ASSERT_TRUE(WaitUntil([&] { return dlg.IsDataReady(); }));
    ASSERT_FALSE(Saved());

    dlg.RequestExit();
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"OK to Exit Stellaro?");
    EXPECT_EQ(m_sink.requests[0].caption, L"Exit");
    EXPECT_EQ(m_sink.requests[0].flags, static_cast<unsigned>(MB_OKCANCEL | MB_ICONQUESTION));
    // The window stays until the engine has reported its stop.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.IsExitRequested());
    EXPECT_FALSE(Saved());

    ASSERT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.Ended(), MainWindow::Ending::Exited);
    EXPECT_FALSE(dlg.IsEngineRunning());
    EXPECT_TRUE(Saved());
}

// A catalogue change stops the engine for a reload: the stop
// report saves, reloads and starts a new engine, which reports its first
// cycle again; the window stays.
TEST_F(MainWindowTest, EngineStopForACatalogueChangeSavesAndRestarts) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    const CPlatformThread* pFirst = dlg.EngineThread();
    ASSERT_NE(pFirst, nullptr);
    dlg.ReloadCatalogues();
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsReloading(); }));
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.IsEngineRunning());
    ASSERT_TRUE(WaitUntil([&] { return dlg.IsDataReady(); }));
    dlg.RequestExit();
    ASSERT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.Ended(), MainWindow::Ending::Exited);
}

TEST_F(MainWindowTest, ExitAnsweredCancelChangesNothing) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    m_sink.Answer(IDCANCEL);
    dlg.close();  // the title bar's close button is the exit command
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"OK to Exit Stellaro?");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.IsExitRequested());
    dlg.EndWithoutSaving();
}

TEST_F(MainWindowTest, SecondConfirmationEndsAtOnceWithoutSaving) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    dlg.RequestExit();
    EXPECT_TRUE(dlg.isVisible());
    dlg.RequestExit();  // before the engine's report has been handled
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Ended(), MainWindow::Ending::Exited);
    QTest::qWait(100);  // a late stop report must not save
    dlg.StopThreadsAndRelease();
    EXPECT_FALSE(dlg.IsEngineRunning());
    EXPECT_FALSE(Saved());
}

// Escape, the key people press to close a menu, never ends the program: it
// hides the identify panel, and on the bare chart does nothing.
TEST_F(MainWindowTest, EscapeHidesTheIdentifyPanelAndNeverQuits) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    ASSERT_TRUE(WaitUntil([&] { return dlg.IsDataReady(); }));
    dlg.TapAt(QPoint(120, 134));
    ASSERT_FALSE(dlg.IdentifiedText().empty());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.IdentifiedText().empty());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Ended(), MainWindow::Ending::Running);
    EXPECT_TRUE(dlg.IsEngineRunning());
    EXPECT_TRUE(m_sink.requests.empty());
    EXPECT_FALSE(Saved());
    dlg.EndWithoutSaving();
}

TEST_F(MainWindowTest, EnterKeyAsksToExit) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    m_sink.Answer(IDCANCEL);
    QTest::keyClick(&dlg, Qt::Key_Return);
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"OK to Exit Stellaro?");
    dlg.EndWithoutSaving();
}

// SetUp > About: the version, the licence, the data and the keys, in a box
// of its own, from the menu item and as a command.
TEST_F(MainWindowTest, AboutNamesVersionLicenceDataAndKeys) {
    MainWindow dlg(m_objects, false);
    dlg.show();
    QAction* pAbout = nullptr;
    for (QAction* pAction : dlg.findChildren<QAction*>()) {
        if (pAction->text() == QStringLiteral("About")) {
            pAbout = pAction;
        }
    }
    ASSERT_NE(pAbout, nullptr);
    pAbout->trigger();
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].caption, L"About Stellaro");
    const std::wstring& text = m_sink.requests[0].text;
    for (const wchar_t* part :
         {L"Stellaro " STELLARO_VERSION, L"GPL-2.0-or-later", L"Bright Star Catalogue",
          L"kstars-data", L"mouse wheel", L"arrow keys", L"pinch"}) {
        EXPECT_NE(text.find(part), std::wstring::npos) << part;
    }
    dlg.EndWithoutSaving();
}

TEST_F(MainWindowTest, EngineThatCannotStartIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetMessageSink(nullptr);
            CPlatformThread::FailNextStartsForTest(1);
            MainWindow dlg(m_objects, false);
            dlg.show();
        },
        ::testing::ExitedWithCode(1), "Error creating Schedule thread\\.");
}

}  // namespace

STELLARO_QT_TEST_MAIN(QApplication)
