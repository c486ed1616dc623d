#pragma once
// The main window: the chart of one sky view over the whole window, a menu
// bar along the bottom, and the life cycle of the engine and the catalogues.
//
// Its exit command (the title bar's close button and the Enter key) asks
// "OK to Exit Stellaro?" and ends on the engine's stop report, which saves
// the settings; Escape only hides the identify panel. Every command is a
// QAction of the window (commands.h); the engine's reports arrive as the
// signals of an EngineRelay.

#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QPointF>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/enginerelay.h"
#include "app/inputsteps.h"
#include "app/programobjects.h"
#include "engine/engine.h"
#include "finder/skyfinder.h"
#include "platform/surfacerecord.h"
#include "windows/setupdlg.h"

class CPlatformThread;
class QAction;
class QDialog;
class QPainter;
class QPrinter;
class QSpacerItem;
class QTouchEvent;
class SkyChart;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr int PORTRAIT_WIDTH = 240;
    static constexpr int PORTRAIT_HEIGHT = 268;
    static constexpr int LANDSCAPE_WIDTH = 320;
    static constexpr int LANDSCAPE_HEIGHT = 188;
    static constexpr int MENU_BAR_HEIGHT = 26;

    // How the window ended: by the exit command, or without saving.
    enum class Ending { Running, Exited, Cancelled };

    // A window on the program's objects, which outlive it.
    MainWindow(CProgramObjects& objects, bool bLandscape, QWidget* pParent = nullptr);
    ~MainWindow() override;

    // Prints the time from process start to the first engine cycle.
    void SetTraceStartup(bool bTrace) { m_bTraceStartup = bTrace; }

    // The window's commands (menu items, buttons and keys).
    QAction* Action(Command command) const { return m_actions[static_cast<int>(command)]; }
    void Trigger(Command command);
    // A magnifier button's zoom step: about the centre (in above 0).
    void ZoomByButton(int nDirection);
    void SwitchView(int nView);

    // The Set Up sequence around a dialog that runModal runs and whose
    // result it returns (QDialog::Accepted or Rejected): the engine is
    // silenced while it is open and, after OK, restarts its cycle.
    void RunSetUp(const std::function<int()>& runModal);
    // The Files sequence: runModal returns the dialog's result and sets
    // *pbChanged when a path changed; a change restarts the engine on the
    // new catalogues.
    void RunFiles(const std::function<int(bool* pbChanged)>& runModal);

    // Asks the GPS and schedule threads to stop, waits until both have ended
    // and then releases the catalogue tables. Safe to call more than once.
    void StopThreadsAndRelease();
    // Stops the engine; its stop report saves the settings, reads the
    // catalogues again and starts a new engine, and the window stays.
    void ReloadCatalogues();

    // What the window is doing, for the script player and the tests.
    // The current view drawn again as it stands, its drawing operations kept,
    // for paper: without the activity indicator.
    SurfaceRecord RecordCurrentView();
    // The current view on the printer's page, scaled to fit it as vectors,
    // in the paper scheme (white ground, black stars).
    void PrintCurrentView(QPrinter& printer);
    int CurrentView() const { return m_nView; }  // 0 Equatorial .. 4 Horizon, or another value
    // The objects the window works on.
    CProgramObjects& Objects() { return m_objects; }
    // The renderers, from the first showing on (none before it).
    CSkyViews* Views() { return m_pViews.get(); }
    // The chart: the widget that shows the sky and takes the pointer, the
    // wheel and touch.
    QWidget* Chart() const;
    // Where the engine's reports arrive.
    EngineRelay& EngineReports() { return m_engineReports; }
    Engine& SkyEngine() { return m_engine; }
    // The first cycle was reported, and the faint stars read and, when there
    // are any, projected and reported.
    bool IsDataReady() const { return m_bDataReady && !m_bFaintStarsPending; }
    bool IsEngineRunning() const { return m_engine.IsRunning(); }
    const CPlatformThread* EngineThread() const { return m_engine.Thread(); }
    // A catalogue reload has stopped the engine and not yet started the next.
    bool IsReloading() const { return m_bReloading; }
    bool IsExitRequested() const { return m_bExitRequested; }
    Ending Ended() const { return m_ending; }
    int Tick() const { return m_nTick; }               // the activity indicator's step, 0..7
    int RefreshCount() const { return m_nRefreshes; }  // the engine's refresh reports taken
    int PaintCount() const { return m_nPaintCount; }
    // The identify panel's lines while it is shown; none otherwise.
    const std::vector<std::wstring>& IdentifiedText() const { return m_identified; }
    // An object found (View > Find… or a script): the current view turned
    // to it, a mark on it and its panel. FindByName finds by a name as the
    // Find window does; false, with nothing changed, when nothing has it.
    void ShowFound(const SkyTarget& target);
    bool FindByName(const std::string& name);
    // Where the found object's mark stands on the chart, in the sky's
    // pixels: on it, or (*pbArrow) the arrow's tip at the edge toward it.
    std::optional<QPointF> FoundMarkPoint(bool* pbArrow) const;
    // Where the identify panel stands, in the sky's pixels (empty without one):
    // at the bottom, or at the top for a tap in the lower half.
    QRect IdentifyPanelRect() const;
    // A tap at a point of the sky image (what a stylus tap there does).
    void TapAt(const QPoint& skyPoint) { OnTap(skyPoint); }
    bool IsHeartbeatRunning() const { return m_heartbeat.isActive(); }

    int m_nClientWidth = 0;  // the sky's size in its own pixels (the screen's)
    int m_nClientHeight = 0;
    static constexpr int MAX_SKY_SIDE = 8192;
    // A menu bar wider than this (a desktop window's) keeps the magnifiers
    // beside the menus; a narrower one has them at its right end.
    static constexpr int WIDE_MENU_BAR = 640;
    bool IsMenuBarWide() const { return m_bWideMenuBar; }
    // The chart was resized, or moved to a screen of another density.
    void ChartResized();
    QWidget* m_pMenuBar = nullptr;   // the menu bar, or none
    bool m_bHighResolution = false;  // a sky wider than 240 pixels

  public slots:
    // The exit command: ask, then stop the engine (first confirmation) or end
    // at once (a second confirmation, or no engine running).
    void RequestExit();
    // Ends the window at once, without asking and without saving (no key or
    // menu does: the script player's end after a failed step, and tests).
    void EndWithoutSaving();
    // One beat of the activity indicator's own timer, which runs in real
    // time while the engine sleeps until the clock's minute turns.
    void OnHeartbeat();

  signals:
    // The window has ended (Ended() says how).
    void finished();

  protected:
    void showEvent(QShowEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

  private slots:
    // The engine's reports.
    void OnFirstCycle();
    void OnCycleRestarted();
    void OnPlanetsReady();
    void OnViewReady(SkyView view);
    void OnSkyUnchanged();
    void OnEngineStopped();

  private slots:
    // The commands' slots.
    void OnConstellations();
    void OnStars();
    void OnPlanets();
    void OnSunMoon();
    void OnRiseSet();
    void OnScale();
    void ToggleTidyLabels();
    void ToggleDeepSky();
    void OnFind();
    // Time travel: a step of the moment shown (fixed time: of the held
    // moment), a run ten times faster each time, the clock's rate again, and
    // back to the clock's own moment.
    void StepTime(TimeStep step, int nSign);
    void RunTime(int nDirection);
    void OnRunForward();
    void OnRunBack();
    void OnClockRate();
    void OnTimeNow();
    // The time bar: made hidden, placed over the chart's foot and shown
    // while its switch is on, and the switch.
    void CreateTimeBar();
    void ShowTimeBar();
    void ToggleTimeBar();
    // The finder over the tables, indexed when first asked.
    const CSkyFinder& Finder();
    // The found object's mark on the chart, or an arrow at the edge toward it.
    void DrawFoundMark(QPainter& painter) const;
    void ToggleNightVision();
    void OnPrint();
    void OnSetUp();
    void OnFiles();
    void OnAbout();
    void ZoomIn();
    void ZoomOut();
    void PanLeft();
    void PanRight();
    void PanUp();
    void PanDown();
    void OnResetView();

  private:
    friend class SkyChart;

    // Before the first showing: the buffers' size, the renderers, the
    // stored settings and catalogues, and the engine.
    void Start();
    void CreateActions();
    // The bar of menu buttons and zoom buttons, or none when its images are
    // missing.
    void CreateMenuBar(QWidget* pParent);
    void CheckViewItem(int nView);
    void ReadClientSize();
    void PrepareCurrentView();
    // Shown and not minimised: only then does the window draw and paint.
    bool IsOnScreen() const;
    void CatchUpOnScreen();
    void CreateCatalogues();
    // Reads the faint stars once (a file that is not there reads as none),
    // and has the engine project every view again with them.
    void ReadFaintStars();
    void StartEngineOrDie();
    void Finish(Ending ending);
    // One zoom step about a pixel of the sky; about the image's centre for
    // none, or for a pixel off the sky.
    void OnZoom(int nDirection, std::optional<QPoint> anchor);
    // The sky pixel under the pointer while the pointer is over the chart.
    std::optional<QPoint> PointerOnSky() const;
    // A drag of a tenth of the view, as a full picture at its end.
    void OnPan(int nTenthsX, int nTenthsY);
    // Night vision as the settings hold it, on every window and the menu item.
    void ApplyNightVision();
    // Runs a side window modally; after OK the view is drawn anew.
    void RunSideWindow(QDialog& window);
    void RepaintChart();

    // The chart's input and painting (SkyChart forwards them).
    void PaintSky(QPainter& painter, const QRect& asked);
    void MousePress(QMouseEvent* pEvent);
    void MouseMove(QMouseEvent* pEvent);
    void MouseRelease(QMouseEvent* pEvent);
    void Wheel(QWheelEvent* pEvent);
    // nSteps zoom steps (in above 0) about a sky pixel, as OnZoom.
    void ZoomSteps(int nSteps, QPoint anchor);
    // Two touch points: their distance drives the pinch; fewer end it.
    bool OnTouch(QTouchEvent* pEvent);
    // A tap: a press and release within TAP_SLOP_PIXELS (of the sky) and
    // TAP_MILLISECONDS, by the stylus, the mouse or one finger. It names the
    // nearest drawn object in a panel over the chart.
    void BeginPress(const QPointF& chartPoint);
    void MovePress(const QPointF& chartPoint);
    // A drag's move to a sky pixel: the view pans by the move.
    void DragTo(const QPoint& skyPoint);
    void EndPress(const QPointF& chartPoint);
    void OnTap(const QPoint& skyPoint);
    void DrawIdentifyPanel(QPainter& painter) const;
    void HideIdentifyPanel();
    const QImage& CurrentViewImage() const;
    // The sky pixel under a point of the chart (the screen's pixels), the
    // chart's pixels over its units, and a length of the layout in the
    // sky's pixels.
    QPoint SkyPoint(const QPointF& chartPoint) const;
    double SkyDensity() const;
    int SkyPx(int n) const;
    int SideWidth() const;
    int SideHeight() const;

    // The activity indicator one step on, only its rows painted again.
    void StepActivity();
    // Starts the heartbeat when the indicator needs it (again from now when
    // bRestart), stops it otherwise. It beats every HEARTBEAT_CYCLES cycle
    // periods.
    static constexpr int HEARTBEAT_CYCLES = 2;
    void KeepHeartbeat(bool bRestart);

    CProgramObjects& m_objects;
    CSkySettings& m_settings;     // the objects' settings
    EngineRelay m_engineReports;  // outlives the engine's thread
    Engine m_engine{m_objects.Sky(), m_engineReports.Handle()};
    CGpsRelay m_gpsRelay{m_settings, m_objects.Gps(), m_objects.GpsThread()};
    std::unique_ptr<CSkyViews> m_pViews;  // from the first showing on
    SkyChart* m_pChart = nullptr;
    std::array<QAction*, COMMAND_COUNT> m_actions{};

    int m_nView = 0;               // 0 Equatorial .. 4 Horizon
    bool m_bStarted = false;       // the first showing has started the window
    bool m_bPictureStale = false;  // hidden or minimised, it skipped a picture
    bool m_bReloading = false;     // the engine stops for a reload, not the end
    bool m_bDataReady = false;     // the first engine cycle has been reported
    int m_nRefreshes = 0;
    bool m_bFaintStarsPending = true;  // not yet read, or their passes not yet reported
    bool m_bExitRequested = false;     // the user confirmed exit once
    Ending m_ending = Ending::Running;
    bool m_bTraceStartup = false;
    int m_nTick = 0;        // real-time indicator step 0..7
    int m_nPaintCount = 0;  // the chart's paints so far
    QImage m_startupImage;
    bool m_bDragging = false;
    static constexpr int TAP_SLOP_PIXELS = 4;
    static constexpr int TAP_MILLISECONDS = 500;
    static constexpr int PANEL_MILLISECONDS = 5000;
    static constexpr int PANEL_NOTHING_MILLISECONDS = 1500;
    QPoint m_ptLast;                         // last stylus point (sky)
    QPointF m_ptPress;                       // where the stylus or finger went down (chart)
    QPointF m_ptTouch;                       // the finger's last place (screen)
    QElapsedTimer m_pressClock;              // since it went down
    bool m_bTapPossible = false;             // no move beyond the slop since
    std::vector<std::wstring> m_identified;  // the panel's lines, or none
    std::unique_ptr<CSkyFinder> m_pFinder;   // none until asked, and after a reload
    std::optional<SkyTarget> m_found;        // the object found last, until Home
    QWidget* m_pTimeBar = nullptr;           // a child of the chart
    QPoint m_tapPoint;                       // where they were asked for, in the sky's pixels
    QTimer m_panelTimer;                     // hides the panel
    QTimer m_heartbeat;                      // steps the activity indicator (OnHeartbeat)
    int m_nSkyWidth = PORTRAIT_WIDTH;        // the layout's size: the chart's least
    int m_nSkyHeight = PORTRAIT_HEIGHT;
    double m_dDensity = 1;             // the chart's device pixels over its units
    QSpacerItem* m_pBarGap = nullptr;  // the menu bar's, between the menus and the magnifiers
    QSpacerItem* m_pBarEnd = nullptr;  // after the magnifiers
    bool m_bWideMenuBar = false;
    void LayOutMenuBar();
    CWheelSteps m_wheel;
    CPinchSteps m_pinch;
};
