// The main window's commands, stylus, notifications and sequences, and the
// Scale dialog, on the offscreen platform with the bundled catalogues.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <optional>

#include "app/commands.h"
#include "app/mainwindow.h"
#include "app/programobjects.h"
#include "app/scaledlg.h"
#include "base/skyconstants.h"
#include "catalogue/catalogues.h"
#include "catalogue/namedobjectfile.h"
#include "engine/enginemessages.h"
#include "engine/schedulethread.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/qt/qtbridge.h"
#include "platform/qt/surfaceimage.h"
#include "platform/registry.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"
#include "support/allpasses.h"
#include "support/stagedsettings.h"
#include "support/starpixels.h"
#include "views/skyviews.h"
#include "views/viewfonts.h"

namespace {

constexpr std::uint32_t MARK = Rgb(1, 2, 3);

class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_objects.Settings().m_bRealTime = 0;
        for (int& s : m_objects.Settings().m_scales) {
            s = 1;
        }
    }
    void TearDown() override {
        m_objects.SetCyclePeriodMs(DEFAULT_CYCLE_PERIOD_MS);
        m_objects.Settings().m_bRealTime = 0;
        SetPlatformClock(nullptr);
    }
    // The window shown on the Sky view in real time at a clock that stands a
    // minute before its turn, so the engine sleeps; cycles 50 ms apart.
    void ShowSkyAtAStillClock(MainWindow& dlg) {
        SetPlatformClock(&m_stillClock);
        m_objects.Settings().m_bRealTime = 1;
        m_objects.SetCyclePeriodMs(50);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsDataReady(); }, 20000));
        dlg.Trigger(ViewCommand(SkyView::Sky));
    }
    // A started window whose engine waits an hour after its first cycle, so
    // that only the test's own messages arrive afterwards.
    void Start(MainWindow& dlg) {
        m_objects.SetCyclePeriodMs(3600 * 1000);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsDataReady(); }, 20000));
    }
    static void Send(MainWindow& dlg, unsigned code) {
        CMessageEvent event(Message{code, 0, 0});
        QCoreApplication::sendEvent(&dlg.EngineReports(), &event);
    }
    static void Mouse(MainWindow& dlg, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(p), QPointF(dlg.Chart()->mapToGlobal(p)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.Chart(), &event);
    }
    static bool ViewChecked(const MainWindow& dlg, Command command) {
        return dlg.Action(command)->isChecked();
    }

    CProgramObjects m_objects;
    CManualClock m_stillClock{UtcDateTime{2026, 12, 21, 22, 0, 0, 0}};
    CTempFolder m_folder;
    CStagedSettings m_staged{m_folder, m_objects.Settings()};
    CRecordingSink m_sink;
};

// In real time, a cycle that finds the sky unchanged moves only the activity
// indicator: on every view, at every step of it, the picture is exactly what
// a whole Draw at that step gives, and only the indicator's rows change.
TEST_F(CommandsTest, AnUnchangedSkyMovesOnlyTheActivityIndicator) {
    CManualClock clock(UtcDateTime{2026, 12, 21, 22, 0, 0, 0});
    SetPlatformClock(&clock);
    m_objects.Settings().m_bRealTime = 1;
    {
        MainWindow dlg(m_objects, false);
        Start(dlg);
        for (int nView = 0; nView < SKY_VIEW_COUNT; ++nView) {
            dlg.Trigger(ViewCommand(nView));
            QImage before = SurfaceImage(*dlg.Views()->Surface(nView)).copy();
            for (int i = 0; i < 2 * ACTIVITY_STEPS; ++i) {  // each step drawn, then kept
                Send(dlg, ENGINE_UNCHANGED);
                const QImage stepped = SurfaceImage(*dlg.Views()->Surface(nView)).copy();
                int nOutside = 0;
                int nInside = 0;
                for (int y = 0; y < stepped.height(); ++y) {
                    for (int x = 0; x < stepped.width(); ++x) {
                        const bool bDiffers = stepped.pixel(x, y) != before.pixel(x, y);
                        (y >= stepped.height() - ACTIVITY_ROWS ? nInside : nOutside) +=
                            bDiffers ? 1 : 0;
                    }
                }
                EXPECT_EQ(nOutside, 0) << "view " << nView << " step " << i;
                EXPECT_GT(nInside, 0) << "view " << nView << " step " << i;
                dlg.Views()->Draw(nView, dlg.Tick(), dlg.m_nClientWidth, dlg.m_nClientHeight);
                EXPECT_TRUE(SurfaceImage(*dlg.Views()->Surface(nView)) == stepped)
                    << "view " << nView << " step " << i;
                before = stepped;
            }
        }
        dlg.EndWithoutSaving();
    }
    SetPlatformClock(nullptr);
}

// In real time without a receiver the engine sleeps until the clock's minute
// turns; meanwhile the window's own heartbeat steps the indicator once a
// period, painting it each time. In fixed time or with the receiver on
// there is no heartbeat.
TEST_F(CommandsTest, TheHeartbeatStepsTheIndicatorWhileTheEngineSleeps) {
    {
        MainWindow dlg(m_objects, false);
        ShowSkyAtAStillClock(dlg);
        EXPECT_TRUE(dlg.IsHeartbeatRunning());
        const int nTick = dlg.Tick();
        const int nPaints = dlg.PaintCount();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return dlg.Tick() == (nTick + 5) % ACTIVITY_STEPS; }, 20000));
        EXPECT_GE(dlg.PaintCount() - nPaints, 5);
        m_objects.Settings().m_bGps = 1;
        dlg.OnHeartbeat();
        EXPECT_FALSE(dlg.IsHeartbeatRunning());
        m_objects.Settings().m_bGps = 0;
        m_objects.Settings().m_bRealTime = 0;
        Send(dlg, ENGINE_UNCHANGED);
        EXPECT_FALSE(dlg.IsHeartbeatRunning());
        m_objects.Settings().m_bRealTime = 1;
        Send(dlg, ENGINE_UNCHANGED);
        EXPECT_TRUE(dlg.IsHeartbeatRunning());
        dlg.EndWithoutSaving();
        EXPECT_FALSE(dlg.IsHeartbeatRunning());
    }
}

// Minimised or hidden, the window neither draws nor paints, and its
// heartbeat stops; shown again, it paints the sky of now at once.
TEST_F(CommandsTest, AWindowOffTheScreenPaintsNothingUntilItIsBack) {
    {
        MainWindow dlg(m_objects, false);
        ShowSkyAtAStillClock(dlg);
        for (const bool bMinimise : {true, false}) {
            SCOPED_TRACE(bMinimise ? "minimised" : "hidden");
            if (bMinimise) {
                dlg.showMinimized();
            } else {
                dlg.hide();
            }
            QTest::qWait(20);
            const int nPaints = dlg.PaintCount();
            dlg.Views()->Sky().Surface().SetPixel(5, 200, MARK);
            Send(dlg, ENGINE_PLANETS_READY);
            Send(dlg, ENGINE_SKY_READY);
            Send(dlg, ENGINE_UNCHANGED);
            QTest::qWait(200);  // four heartbeats' time
            EXPECT_FALSE(dlg.IsHeartbeatRunning());
            EXPECT_EQ(dlg.PaintCount(), nPaints);
            EXPECT_EQ(dlg.Views()->Sky().Surface().GetPixel(5, 200), MARK);  // nothing drawn
            dlg.showNormal();
            ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.PaintCount() > nPaints; }, 20000));
            EXPECT_NE(dlg.Views()->Sky().Surface().GetPixel(5, 200), MARK);
            EXPECT_TRUE(dlg.IsHeartbeatRunning());
        }
        dlg.EndWithoutSaving();
    }
}

// The wheel zooms about the pointer, and so do the keys while the pointer
// is over the chart: a star under it stays under it. The magnifier buttons
// zoom about the centre. Home (Reset view) brings the view back to its
// opening centre and zoom.
TEST_F(CommandsTest, TheWheelZoomsAboutThePointerAndHomeResetsTheView) {
    MainWindow dlg(m_objects, false);
    Start(dlg);
    dlg.Trigger(ViewCommand(SkyView::Sky));
    CSkyView& sky = dlg.Views()->Sky();
    const auto drawnAt = [&sky](std::int32_t source) {
        std::optional<SurfacePoint> at;
        sky.ForEachDrawnStar([&](SurfacePoint p, std::int32_t s, std::uint32_t) {
            if (s == source) {
                at = p;
            }
        });
        return at;
    };
    // A star well off the centre.
    std::int32_t source = -1;
    SurfacePoint star{};
    sky.ForEachDrawnStar([&](SurfacePoint p, std::int32_t s, std::uint32_t) {
        if (source < 0 && p.x > 30 && p.x < 80 && p.y > 150 && p.y < 220) {
            source = s;
            star = p;
        }
    });
    ASSERT_GE(source, 0);
    const int nZoom = sky.m_nZoom;
    QWheelEvent wheel(QPointF(star.x + 0.5, star.y + 0.5), QPointF(), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A notch is half a level, the scale by the square root of 2; two are a level.
    QCoreApplication::sendEvent(dlg.Chart(), &wheel);
    EXPECT_EQ(sky.m_nZoom, nZoom);
    EXPECT_TRUE(sky.m_bHalfStep);
    const std::optional<SurfacePoint> half = drawnAt(source);
    ASSERT_TRUE(half.has_value());
    EXPECT_NEAR(half->x, star.x, 1);
    EXPECT_NEAR(half->y, star.y, 1);
    QCoreApplication::sendEvent(dlg.Chart(), &wheel);
    EXPECT_EQ(sky.m_nZoom, nZoom - 1);
    EXPECT_FALSE(sky.m_bHalfStep);
    const std::optional<SurfacePoint> after = drawnAt(source);
    ASSERT_TRUE(after.has_value());
    EXPECT_NEAR(after->x, star.x, 1);
    EXPECT_NEAR(after->y, star.y, 1);
    // The key zooms about the pointer over the chart; the magnifier button
    // about the centre.
    QCursor::setPos(dlg.Chart()->mapToGlobal(QPoint(after->x, after->y)));
    QTest::mouseMove(dlg.Chart(), QPoint(after->x, after->y));
    ASSERT_TRUE(dlg.Chart()->underMouse());
    dlg.Trigger(Command::ZoomIn);
    EXPECT_EQ(sky.m_nZoom, nZoom - 2);
    const std::optional<SurfacePoint> keyed = drawnAt(source);
    ASSERT_TRUE(keyed.has_value());
    EXPECT_NEAR(keyed->x, after->x, 1);
    EXPECT_NEAR(keyed->y, after->y, 1);
    dlg.ZoomByButton(-1);
    const std::optional<SurfacePoint> buttoned = drawnAt(source);
    ASSERT_TRUE(buttoned.has_value());
    EXPECT_NEAR(buttoned->x, 120 + (keyed->x - 120) / 2, 1);
    EXPECT_NEAR(buttoned->y, 134 + (keyed->y - 134) / 2, 1);
    // The pointer off the chart again, for the tests after this one.
    QTest::mouseMove(&dlg, QPoint(2, dlg.height() - 2));
    QCursor::setPos(QPoint(4000, 4000));
    ASSERT_FALSE(dlg.Chart()->underMouse());
    dlg.Trigger(Command::PanLeft);
    ASSERT_NE(sky.m_dPanX, sky.m_dWidth64);
    dlg.Trigger(Command::ResetView);
    EXPECT_EQ(sky.m_nZoom, 7);
    EXPECT_EQ(sky.m_dPanX, sky.m_dWidth64);
    EXPECT_EQ(sky.m_dPanY, sky.m_dHeight64);
    EXPECT_EQ(drawnAt(source)->x, star.x);  // drawn again as it opened
    dlg.EndWithoutSaving();
}

// A tap names the nearest drawn object, on every view, at two zooms and both
// sizes: a named star by its name, the Moon with its phase, the nearer of
// two planets, and empty sky as nothing.
TEST_F(CommandsTest, TapNamesTheNearestDrawnObject) {
    for (const bool bLandscape : {false, true}) {
        MainWindow dlg(m_objects, bLandscape);
        Start(dlg);
        // The naked eye's sky: each of the many taps walks every star drawn
        // (a faint star's own rule has a test of its own).
        m_objects.Buffers().SetThreshold(static_cast<std::int32_t>(CSkyProjection::GreyLevel(6.5)));
        for (CPlanet* pBody : m_objects.Bodies().All()) {
            pBody->m_bShow = 1;
            pBody->m_bShowCross = 1;
        }
        for (int nView = 0; nView < SKY_VIEW_COUNT; ++nView) {
            dlg.Trigger(ViewCommand(nView));
            for (int nZoomSteps = 0; nZoomSteps < 2; ++nZoomSteps) {
                SCOPED_TRACE(testing::Message() << (bLandscape ? "landscape" : "portrait")
                                                << " view " << nView << " zoom in " << nZoomSteps);
                const SkyView view = static_cast<SkyView>(nView);
                auto screen = [view, &dlg](double ra, double dec) {
                    SurfacePoint p{-1, -1};
                    dlg.Views()->With(view, [&](auto& r) { p = r.SkyToScreen(ra, dec); });
                    return p;
                };
                auto inside = [&dlg](SurfacePoint p) {
                    return p.x >= 2 && p.y >= 2 && p.x < dlg.m_nClientWidth - 2 &&
                           p.y < dlg.m_nClientHeight - 2;
                };
                auto tap = [&dlg](SurfacePoint p) {
                    dlg.TapAt(QPoint(p.x, p.y));
                    return dlg.IdentifiedText();
                };
                // The brightest named star the view shows.
                bool bNamed = false;
                ForEachNamedObject(
                    *m_objects.Tables().namedObjects,
                    [&](int, std::int32_t, const char* name, double ra, double dec) {
                        const SurfacePoint p = screen(ra, dec);
                        if (bNamed || !inside(p) ||
                            dlg.Views()->Identify(nView, p, 0).has_value() == false) {
                            return;
                        }
                        bNamed = true;
                        const std::vector<std::wstring> lines = tap(p);
                        ASSERT_GE(lines.size(), 4U);
                        EXPECT_EQ(lines[0], Utf8ToWide(name));
                        EXPECT_EQ(lines[1].rfind(L"Magnitude ", 0), 0U);
                    });
                EXPECT_TRUE(bNamed);
                // The Moon, and two planets a few pixels apart: the nearer.
                const double moonDec = m_objects.Bodies().Moon().m_dDec;
                const SurfacePoint moon = screen(m_objects.Bodies().Moon().m_dRA, moonDec);
                // A polar view marks a body on its own side of the equator only.
                const bool bMarked = view == SkyView::PolarNorth   ? moonDec > -0.0001
                                     : view == SkyView::PolarSouth ? moonDec < 0.0001
                                                                   : true;
                if (inside(moon) && bMarked) {
                    const std::vector<std::wstring> lines = tap(moon);
                    ASSERT_GE(lines.size(), 2U);
                    EXPECT_EQ(lines[0], L"Moon");
                    EXPECT_EQ(lines[1].rfind(L"Phase: ", 0), 0U);
                }
                // Empty sky: a point with nothing drawn within the radius.
                bool bEmpty = false;
                for (int y = 10; y < dlg.m_nClientHeight - 10 && !bEmpty; y += 6) {
                    for (int x = 10; x < dlg.m_nClientWidth - 10 && !bEmpty; x += 6) {
                        if (!dlg.Views()->Identify(nView, {x, y}, TOUCH_RADIUS)) {
                            bEmpty = true;
                            EXPECT_EQ(tap({x, y}), std::vector<std::wstring>{L"Nothing here"});
                        }
                    }
                }
                dlg.Trigger(Command::ZoomIn);
            }
            for (int i = 0; i < 2; ++i) {
                dlg.Trigger(Command::ZoomOut);
            }
        }
        // Two planets 5 pixels apart on the Equatorial chart, both within the
        // radius of either: a tap on one names that one, the nearer. The
        // tap names what the picture shows: the chart is drawn again from a
        // frame with the planets where they are put.
        CPlanet& mars = m_objects.Bodies().Planets()[PLANET_MARS];
        CPlanet& jupiter = m_objects.Bodies().Planets()[PLANET_JUPITER];
        mars.m_dRA = 3.0;
        mars.m_dDec = 0.2;
        jupiter.m_dRA = 3.0 - 5.0 / (dlg.m_nClientWidth / sky::TWO_PI);  // 5 pixels east
        jupiter.m_dDec = 0.2;
        PublishSettingsFrame(m_objects.Sky());
        dlg.Trigger(ViewCommand(SkyView::Equatorial));
        const SurfacePoint a = dlg.Views()->Equatorial().SkyToScreen(3.0, 0.2);
        const SurfacePoint b = dlg.Views()->Equatorial().SkyToScreen(jupiter.m_dRA, 0.2);
        ASSERT_GE(b.x - a.x, 4);
        dlg.TapAt(QPoint(a.x, a.y));
        EXPECT_EQ(dlg.IdentifiedText().front(), L"Mars");
        dlg.TapAt(QPoint(b.x, b.y));
        EXPECT_EQ(dlg.IdentifiedText().front(), L"Jupiter");
        dlg.EndWithoutSaving();
        dlg.StopThreadsAndRelease();
    }
}

// A tap a little off a bright star or the Moon names it, though a faint
// star lies nearer the tap: the fingertip aimed at what it could see. Only
// a tap on the faint star itself (or about a pixel from it) names that.
TEST_F(CommandsTest, TapNamesWhatWasAimedAtOverAFainterNearerStar) {
    MainWindow dlg(m_objects, false);
    Start(dlg);
    for (CPlanet* pBody : m_objects.Bodies().All()) {
        pBody->m_bShow = 0;
    }
    CMoon& moon = m_objects.Bodies().Moon();
    moon.m_bShow = 1;
    moon.m_bShowCross = 1;
    // The naked eye's sky: with every faint star few taps are plain.
    m_objects.Buffers().SetThreshold(static_cast<std::int32_t>(CSkyProjection::GreyLevel(6.5)));
    struct Drawn {
        SurfacePoint at;
        std::int32_t source;
        double magnitude;
    };
    const auto distance = [](SurfacePoint a, SurfacePoint b) {
        return std::hypot(double(a.x - b.x), double(a.y - b.y));
    };
    const SurfacePoint offsets[] = {{2, 0}, {-2, 0}, {0, 2},  {0, -2},  {2, 1},  {-2, 1},
                                    {1, 2}, {1, -2}, {2, -1}, {-2, -1}, {-1, 2}, {-1, -2}};
    int nFainterNearer = 0;  // taps that the nearest object alone would give to a faint star
    int nTaps = 0;
    for (const SkyView view : {SkyView::Equatorial, SkyView::Sky}) {
        SCOPED_TRACE(static_cast<int>(view));
        dlg.Trigger(ViewCommand(view));
        std::vector<Drawn> stars;
        dlg.Views()->With(view, [&](auto& renderer) {
            renderer.ForEachDrawnStar([&](SurfacePoint at, std::int32_t source, std::uint32_t g) {
                stars.push_back({at, source, CSkyProjection::MagnitudeOfGrey(g)});
            });
        });
        ASSERT_GT(stars.size(), 100U);
        // Aims: each star of magnitude 2.5 or brighter two pixels off, and
        // the Moon four pixels off; a tap with another bright star near, or
        // any star within a pixel and a half, aims at nothing plain.
        struct Aim {
            SurfacePoint at;
            std::int32_t source;  // -1: the Moon
            int scale;
        };
        std::vector<Aim> aims;
        for (const Drawn& star : stars) {
            if (star.magnitude <= 2.5) {
                aims.push_back({star.at, star.source, 1});
            }
        }
        dlg.Views()->With(view, [&](auto& renderer) {
            const SurfacePoint at = renderer.SkyToScreen(moon.m_dRA, moon.m_dDec);
            if (renderer.Inside(at)) {
                aims.push_back({at, -1, 2});
            }
        });
        for (const Aim& aim : aims) {
            for (const SurfacePoint offset : offsets) {
                const SurfacePoint tap{aim.at.x + offset.x * aim.scale,
                                       aim.at.y + offset.y * aim.scale};
                const double aimDistance = distance(tap, aim.at);
                bool bPlain = true;
                bool bFainterNearer = false;
                for (const Drawn& other : stars) {
                    if (other.source == aim.source) {
                        continue;
                    }
                    const double d = distance(tap, other.at);
                    bPlain = bPlain && d >= 1.5 && (other.magnitude > 3.5 || d > 2 * aimDistance);
                    bFainterNearer = bFainterNearer || d < aimDistance;
                }
                if (!bPlain) {
                    continue;
                }
                ++nTaps;
                nFainterNearer += bFainterNearer ? 1 : 0;
                const std::optional<SkyHit> hit =
                    dlg.Views()->Identify(static_cast<int>(view), tap, TOUCH_RADIUS);
                ASSERT_TRUE(hit.has_value());
                EXPECT_EQ(hit->kind, aim.source < 0 ? SkyHit::BODY : SkyHit::STAR);
                if (aim.source >= 0) {
                    EXPECT_EQ(hit->nIndex, aim.source) << "tap " << tap.x << "," << tap.y;
                }
            }
        }
    }
    EXPECT_GT(nTaps, 20);
    EXPECT_GT(nFainterNearer, 0);  // the cases the nearest object alone got wrong
    // The panel stands away from every tap, high or low.
    for (int y = 4; y < dlg.m_nClientHeight; y += 16) {
        const QPoint tap(120, y);
        dlg.TapAt(tap);
        EXPECT_FALSE(dlg.IdentifyPanelRect().isEmpty());
        EXPECT_FALSE(dlg.IdentifyPanelRect().adjusted(-2, -2, 2, 2).contains(tap)) << y;
    }
    // On a faint star itself, that star.
    EXPECT_EQ(IdentifyReach(false, CSkyProjection::GreyLevel(5.6)), 0.25);
    EXPECT_EQ(IdentifyReach(true, 0), 1.25);
    dlg.EndWithoutSaving();
}

TEST_F(CommandsTest, PlanetsReportRedrawsOnlyInRealTime) {
    MainWindow dlg(m_objects, false);
    Start(dlg);
    m_objects.Settings().m_bRealTime = 0;  // the program opens in real time: held here
    dlg.Views()->Equatorial().Surface().SetPixel(5, 200, MARK);
    const int tick = dlg.Tick();
    Send(dlg, ENGINE_PLANETS_READY);
    EXPECT_EQ(dlg.Tick(), (tick + 1) % 8);
    EXPECT_EQ(dlg.Views()->Equatorial().Surface().GetPixel(5, 200), MARK);  // fixed time: no redraw
    m_objects.Settings().m_bRealTime = 1;
    Send(dlg, ENGINE_PLANETS_READY);
    EXPECT_NE(dlg.Views()->Equatorial().Surface().GetPixel(5, 200), MARK);
    for (int i = 0; i < 8; ++i) {
        Send(dlg, ENGINE_PLANETS_READY);
    }
    EXPECT_EQ(dlg.Tick(), (tick + 10) % 8);  // wraps through 0..7
    dlg.EndWithoutSaving();
}

TEST_F(CommandsTest, ViewSwitchingAndZoom) {
    MainWindow dlg(m_objects, false);
    Start(dlg);
    EXPECT_TRUE(ViewChecked(dlg, ViewCommand(SkyView::Equatorial)));
    dlg.Trigger(ViewCommand(SkyView::Sky));
    EXPECT_EQ(dlg.CurrentView(), 3);
    EXPECT_TRUE(ViewChecked(dlg, ViewCommand(SkyView::Sky)));
    EXPECT_FALSE(ViewChecked(dlg, ViewCommand(SkyView::Equatorial)));
    // The view already shown, chosen again, is drawn anew; the marks stay.
    dlg.Views()->Sky().Surface().SetPixel(5, 200, MARK);
    dlg.Trigger(ViewCommand(SkyView::Sky));
    EXPECT_NE(dlg.Views()->Sky().Surface().GetPixel(5, 200), MARK);
    EXPECT_TRUE(ViewChecked(dlg, ViewCommand(SkyView::Sky)));
    // Zoom; at a limit the zoom stays but the window is painted all the same.
    dlg.Trigger(Command::ZoomIn);
    EXPECT_EQ(dlg.Views()->Sky().m_nZoom, 6);
    dlg.Trigger(Command::ZoomOut);
    const int paints = dlg.PaintCount();
    dlg.Trigger(Command::ZoomOut);
    EXPECT_EQ(dlg.Views()->Sky().m_nZoom, 7);
    EXPECT_GT(dlg.PaintCount(), paints);
    dlg.EndWithoutSaving();
}

TEST_F(CommandsTest, DragPansOutsideTheClientAreaAndReleaseDrawsInFull) {
    MainWindow dlg(m_objects, false);
    Start(dlg);
    const double panX = dlg.Views()->Equatorial().m_dPanX;
    Mouse(dlg, QEvent::MouseButtonPress, QPoint(120, 100), Qt::LeftButton);
    Mouse(dlg, QEvent::MouseMove, QPoint(150, 100), Qt::LeftButton);
    Mouse(dlg, QEvent::MouseMove, QPoint(-40, 100), Qt::LeftButton);  // outside the window
    EXPECT_EQ(dlg.Views()->Equatorial().m_dPanX, panX + (30 - 190) * 128.0 + 128 * 240);
    EXPECT_LT(StarPixels(dlg.Views()->Equatorial().Surface()), 50);  // the reduced set has no stars
    Mouse(dlg, QEvent::MouseButtonRelease, QPoint(-40, 100), Qt::NoButton);
    EXPECT_GT(StarPixels(dlg.Views()->Equatorial().Surface()), 500);
    dlg.EndWithoutSaving();
}

TEST_F(CommandsTest, ScaleDialogLayoutsAndResult) {
    CScaleDlg narrow(m_objects.Settings(), 240, nullptr);
    EXPECT_EQ(narrow.Box(4)->geometry(), QRect(7, 100, 150, 15));
    EXPECT_EQ(narrow.Box(8)->geometry(), QRect(7, 180, 150, 15));
    CScaleDlg wide(m_objects.Settings(), 320, nullptr);
    EXPECT_EQ(wide.Box(3)->geometry(), QRect(7, 70, 150, 15));
    EXPECT_EQ(wide.Box(4)->geometry(), QRect(157, 10, 150, 15));
    EXPECT_EQ(wide.Box(4)->text(), "Title");
    wide.Box(1)->setChecked(false);
    wide.reject();  // Cancel: nothing changes
    EXPECT_EQ(m_objects.Settings().m_scales[SCALE_CELESTIAL_GRID], 1);
    wide.Box(1)->setChecked(false);
    QTest::keyClick(&wide, Qt::Key_Return);  // OK
    EXPECT_EQ(m_objects.Settings().m_scales[SCALE_CELESTIAL_GRID], 0);
    EXPECT_EQ(m_objects.Settings().m_scales[SCALE_HORIZON_LINE], 1);
}

// The faint stars come after the first sky and reach every view; the Stars
// slider's OK takes them out of the passes (not only the walks) and back.
TEST_F(CommandsTest, TheStarsSliderReachesTheFaintStars) {
    MainWindow dlg(m_objects, false);
    Start(dlg);
    ASSERT_NE(m_objects.Tables().FaintStarsOfPasses(), nullptr);
    ASSERT_GT(m_objects.Tables().faintStars->Stars().size(), 100000U);
    // The faint stars the five passes hold, and those of them fainter than
    // a magnitude.
    struct Held {
        int nFaint = 0;
        int nFainter = 0;
    };
    const auto held = [this](double magnitude) {
        Held h;
        const std::uint32_t grey = CSkyProjection::GreyLevel(magnitude);
        for (CSkyProjection* pBuffer : m_objects.Buffers().All()) {
            const std::int32_t nThreshold = pBuffer->m_nThreshold;
            pBuffer->m_nThreshold = 0;  // the whole pass
            ProjectedStar star;
            for (bool b = pBuffer->FirstVisible(&star); b; b = pBuffer->NextVisible(&star)) {
                if (star.source >= FAINT_SOURCE_BASE) {
                    ++h.nFaint;
                    h.nFainter += (star.color & 0xFFU) < grey ? 1 : 0;
                }
            }
            pBuffer->m_nThreshold = nThreshold;
        }
        return h;
    };
    const int nToFaintEnd = held(8.7).nFaint;
    EXPECT_GT(nToFaintEnd, 150000);  // to the slider's faint end, on five views
    const auto slideTo = [&dlg](double magnitude) {
        QTimer::singleShot(100, [magnitude] {
            auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (auto* pSlider = pDialog != nullptr ? pDialog->findChild<QSlider*>() : nullptr) {
                pSlider->setValue(static_cast<int>(CSkyProjection::GreyLevel(magnitude)));
                pDialog->accept();
            } else if (pDialog != nullptr) {
                pDialog->reject();
            }
        });
        const int nRefreshes = dlg.RefreshCount();
        dlg.Trigger(Command::Stars);
        return QTest::qWaitFor([&] { return dlg.RefreshCount() > nRefreshes; }, 20000);
    };
    ASSERT_TRUE(slideTo(6.0));
    const Held to6 = held(6.0);
    EXPECT_GT(to6.nFaint, 0);
    EXPECT_LT(to6.nFaint, 50);
    EXPECT_EQ(to6.nFainter, 0);
    ASSERT_TRUE(slideTo(8.0));
    const Held to8 = held(8.0);
    EXPECT_GT(to8.nFaint, 50000);
    EXPECT_LT(to8.nFaint, nToFaintEnd);
    EXPECT_EQ(to8.nFainter, 0);
    dlg.EndWithoutSaving();
}

TEST_F(CommandsTest, SetUpSequenceRefreshesOnlyAfterOk) {
    MainWindow dlg(m_objects, false);
    Start(dlg);
    int tick = dlg.Tick();
    dlg.RunSetUp([] { return static_cast<int>(QDialog::Rejected); });
    QTest::qWait(200);
    EXPECT_EQ(dlg.Tick(), tick);  // Cancel: no new cycle
    // ... and the target comes back: a cycle asked for now reports to it.
    const_cast<CPlatformThread*>(dlg.EngineThread())->PostThreadMessage(ENGINE_REFRESH);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.Tick() != tick; }, 20000))
        << "the notification target was not restored after Cancel";
    tick = dlg.Tick();
    dlg.RunSetUp([] { return static_cast<int>(QDialog::Accepted); });
    // The restarted cycle reports its planets to the restored target.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.Tick() != tick; }, 20000));
    dlg.EndWithoutSaving();
}

TEST_F(CommandsTest, FilesSequenceRestartsOnlyForAChangedPath) {
    MainWindow dlg(m_objects, false);
    Start(dlg);
    const CPlatformThread* pFirst = dlg.EngineThread();
    dlg.RunFiles([](bool* pbChanged) {
        *pbChanged = false;
        return static_cast<int>(QDialog::Accepted);
    });
    QTest::qWait(100);
    EXPECT_EQ(dlg.EngineThread(), pFirst);
    EXPECT_FALSE(dlg.IsReloading());
    dlg.RunFiles([](bool* pbChanged) {
        *pbChanged = true;
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_TRUE(dlg.IsReloading());
    // The stop report saves, reloads and starts a new engine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.IsReloading(); }, 20000));
    EXPECT_NE(ReadTextFile(m_folder.File("user.reg")).find("\"North\"="), std::string::npos);
    EXPECT_TRUE(dlg.IsEngineRunning());
    EXPECT_TRUE(dlg.isVisible());
    dlg.EndWithoutSaving();
}

// The whole program as a user meets it: every view, zoom, drag, the Scale
// dialog and the exit; an image of each view is kept for the README.
TEST_F(CommandsTest, SmokeEveryViewThenExit) {
    m_objects.SetCyclePeriodMs(0);
    MainWindow dlg(m_objects, false);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsDataReady(); }, 20000));
    QDir().mkpath(QStringLiteral(STELLARO_SCREENSHOT_FOLDER));
    const Command commands[VIEW_COUNT] = {
        ViewCommand(SkyView::Equatorial), ViewCommand(SkyView::PolarNorth),
        ViewCommand(SkyView::PolarSouth), ViewCommand(SkyView::Sky), ViewCommand(SkyView::Horizon)};
    const char* const names[VIEW_COUNT] = {"equatorial", "polar-north", "polar-south", "sky",
                                           "horizon"};
    for (int v = 0; v < VIEW_COUNT; ++v) {
        dlg.Trigger(commands[v]);
        dlg.Trigger(Command::ZoomIn);
        Mouse(dlg, QEvent::MouseButtonPress, QPoint(120, 130), Qt::LeftButton);
        Mouse(dlg, QEvent::MouseMove, QPoint(110, 125), Qt::LeftButton);
        Mouse(dlg, QEvent::MouseButtonRelease, QPoint(110, 125), Qt::NoButton);
        QTest::qWait(50);  // let the engine's notifications redraw it
        QImage image(dlg.size(), QImage::Format_RGB32);
        dlg.render(&image);
        EXPECT_TRUE(image.save(QStringLiteral(STELLARO_SCREENSHOT_FOLDER "/%1.png").arg(names[v])));
        dlg.Trigger(Command::ZoomOut);
    }
    // The side windows and the Set Up dialog: an image of each,
    // closed with OK.
    for (const auto& [command, name] :
         {std::pair{Command::Planets, "planets"}, std::pair{Command::SunMoon, "sunmoon"},
          std::pair{Command::RiseSet, "riseset"},
          std::pair{Command::Constellations, "constellations"}, std::pair{Command::Stars, "stars"},
          std::pair{Command::SetUpBasic, "setup"}, std::pair{Command::SetUpFiles, "files"}}) {
        const QString file = QStringLiteral(STELLARO_SCREENSHOT_FOLDER "/%1.png").arg(name);
        QTimer::singleShot(100, [file] {
            if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                QImage image(pDialog->size(), QImage::Format_RGB32);
                pDialog->render(&image);
                image.save(file);
                pDialog->accept();
            }
        });
        dlg.Trigger(command);
        EXPECT_TRUE(QFile::exists(file)) << name;
    }
    // The Scale dialog: switch the grid off and close it with OK.
    QTimer::singleShot(100, [] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* pScale = dynamic_cast<CScaleDlg*>(pDialog)) {
            pScale->Box(SCALE_CELESTIAL_GRID)->setChecked(false);
            pScale->accept();
        } else if (pDialog != nullptr) {
            pDialog->reject();
        }
    });
    dlg.Trigger(Command::Scale);
    EXPECT_EQ(m_objects.Settings().m_scales[SCALE_CELESTIAL_GRID], 0);
    dlg.RequestExit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, 20000));
    EXPECT_EQ(dlg.Ended(), MainWindow::Ending::Exited);
    // The only box was the exit question.
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"OK to Exit Stellaro?");
}

}  // namespace
