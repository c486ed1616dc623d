#pragma once
// The main window: one sky view over the whole client area, a menu bar along
// the bottom, and the life cycle of the engine and the catalogues.
//
// The window's OK command (its title-bar close button and the Enter key)
// asks "OK to Exit Stellaro?" and exits through the engine's stop report,
// which saves the settings; its Cancel command (Escape) ends at once without
// saving. The schedule thread's notifications arrive as posted messages.

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/inputsteps.h"
#include "app/programobjects.h"
#include "platform/messages.h"
#include "platform/qt/qtbridge.h"
#include "platform/surfacerecord.h"
#include "windows/setupdlg.h"

class CPlatformThread;
class QAction;
class QMenu;
class QWidget;

class QPainter;
class QPrinter;
class QTouchEvent;

class CStellaroDlg : public QDialog {
  public:
    static constexpr int PORTRAIT_WIDTH = 240;
    static constexpr int PORTRAIT_HEIGHT = 268;
    static constexpr int LANDSCAPE_WIDTH = 320;
    static constexpr int LANDSCAPE_HEIGHT = 188;
    static constexpr int MENU_BAR_HEIGHT = 26;

    // A window on the program's objects, which outlive it.
    CStellaroDlg(CProgramObjects& objects, bool bLandscape, QWidget* pParent = nullptr);
    ~CStellaroDlg() override;

    // The initialisation, run once before the window is first shown.
    bool OnInitDialog();

    // The exit command: ask, then stop the engine (first confirmation) or end
    // at once (a second confirmation, or no engine running).
    void OnOK();
    // Ends the window at once, without asking and without saving.
    void OnCancel();

    // Prints the time from process start to the first engine cycle.
    void SetTraceStartup(bool bTrace) { m_bTraceStartup = bTrace; }

    // The window's commands (menu items and zoom buttons).
    void OnCommand(int nId);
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
    // The current view drawn again as it stands, its drawing operations kept.
    SurfaceRecord RecordCurrentView();
    // The current view on the printer's page, scaled to fit it as vectors,
    // in the paper scheme (white ground, black stars).
    void PrintCurrentView(QPrinter& printer);
    int CurrentView() const { return m_nView; }  // 0 Equatorial .. 4 Horizon, or another value
    // The objects the window works on.
    CProgramObjects& Objects() { return m_objects; }
    // The renderers, from the first showing on (none before it).
    CSkyViews* Views() { return m_pViews.get(); }
    bool IsDataReady() const { return m_bDataReady == 1; }  // the first cycle was reported
    bool IsEngineRunning() const { return m_pScheduleThread != nullptr; }
    const CPlatformThread* EngineThread() const { return m_pScheduleThread; }
    // A catalogue reload has stopped the engine and not yet started the next.
    bool IsReloading() const { return m_bExitOnThreadStop != 1; }
    bool IsExitRequested() const { return m_bExitRequested == 1; }
    int Tick() const { return m_nTick; }  // the activity indicator's step, 0..7
    int PaintCount() const { return m_nPaintCount; }
    // The identify panel's lines while it is shown; none otherwise.
    const std::vector<std::wstring>& IdentifiedText() const { return m_identified; }
    // A tap at a point of the sky image (what a stylus tap there does).
    void TapAt(const QPoint& skyPoint) { OnTap(skyPoint); }
    // One beat of the activity indicator's own timer, which runs in real
    // time while the engine sleeps until the clock's minute turns.
    void OnHeartbeat();
    bool IsHeartbeatRunning() const { return m_heartbeat.isActive(); }

  private:
    int m_nView;                         // 0 Equatorial .. 4 Horizon
    CPlatformThread* m_pScheduleThread;  // the running schedule thread, or none
    int m_bExitOnThreadStop;             // 1: end on the stop report; 0: reload and restart
    int m_bDataReady;                    // the first engine cycle has been reported
    int m_bExitRequested;                // the user confirmed exit once

    int m_nTick;            // real-time indicator step 0..7
    int m_nPaintCount = 0;  // paints so far

  public:
    int m_nClientWidth;
    int m_nClientHeight;
    QWidget* m_pMenuBar;  // the menu bar, or none
    QPoint m_ptLast;      // last stylus point
    QIcon m_hIcon;
    bool m_bHighResolution;  // client area wider than 240 pixels

  protected:
    void setVisible(bool bVisible) override;
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void reject() override;
    void accept() override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

  private:
    void OnMessage(const Message& msg);
    void OnScheduleStopped();
    bool StartScheduleThread();
    void StartScheduleThreadOrDie();
    void CreateMenuBar();
    void CheckViewItem(int nView);
    void ReadClientSize();
    void PrepareCurrentView();
    void CreateCatalogues();
    void ReleaseCatalogues();
    void EndDialog(int nResult);
    void OnZoom(int nDirection);
    // A drag of a tenth of the view, as a full picture at its end.
    void OnPan(int nTenthsX, int nTenthsY);
    void OnAbout();
    void OnPrint();
    // Night vision as the settings hold it, on every window and the menu item.
    void ApplyNightVision();
    // Two touch points: their distance drives the pinch; fewer end it.
    bool OnTouch(QTouchEvent* pEvent);
    // A tap: a press and release within TAP_SLOP_PIXELS (of the sky) and
    // TAP_MILLISECONDS, by the stylus, the mouse or one finger. It names the
    // nearest drawn object in a panel over the chart.
    void BeginPress(const QPointF& windowPoint);
    void MovePress(const QPointF& windowPoint);
    // A drag's move to a sky pixel: the view pans by the move.
    void DragTo(const QPoint& skyPoint);
    void EndPress(const QPointF& windowPoint);
    void OnTap(const QPoint& skyPoint);
    void DrawIdentifyPanel(QPainter& painter) const;
    void OnScale();
    // Runs a side window modally; after OK the view is drawn anew.
    void RunSideWindow(QDialog& window);
    const QImage& CurrentViewImage() const;
    // The sky's enlargement in a window larger than the sky and its menu
    // bar (whole steps, at least 1), the sky's top left corner in the
    // window, and the sky pixel under a point of the window.
    int SkyScale() const;
    QPoint SkyOrigin() const;
    QPoint SkyPoint(const QPointF& windowPoint) const;

    // The activity indicator one step on, only its rows painted again.
    void StepActivity();
    // Starts the heartbeat when the indicator needs it (again from now when
    // bRestart), stops it otherwise.
    void KeepHeartbeat(bool bRestart);

    CProgramObjects& m_objects;
    CSkySettings& m_settings;  // the objects' settings
    CWindowTarget m_target;    // this window as the engine's notification target
    ScheduleStart m_scheduleStart{m_objects.Sky(), &m_target};
    CGpsRelay m_gpsRelay{m_settings, m_objects.Gps(), m_objects.GpsThread()};
    std::unique_ptr<CSkyViews> m_pViews;  // from the first showing on
    bool m_bInitialised = false;
    bool m_bEnded = false;
    bool m_bTraceStartup = false;
    QImage m_startupImage;
    QAction* m_viewActions[5] = {};
    QAction* m_pNightAction = nullptr;
    bool m_bDragging = false;
    static constexpr int TAP_SLOP_PIXELS = 4;
    static constexpr int TAP_MILLISECONDS = 500;
    static constexpr int PANEL_MILLISECONDS = 5000;
    static constexpr int PANEL_NOTHING_MILLISECONDS = 1500;
    QPointF m_ptPress;                       // where the stylus or finger went down (window)
    QPointF m_ptTouch;                       // the finger's last place (screen)
    QElapsedTimer m_pressClock;              // since it went down
    bool m_bTapPossible = false;             // no move beyond the slop since
    std::vector<std::wstring> m_identified;  // the panel's lines, or none
    QTimer m_panelTimer;                     // hides the panel
    QTimer m_heartbeat;                      // steps the activity indicator (OnHeartbeat)
    int m_nSkyWidth = PORTRAIT_WIDTH;        // the sky's own size, whatever the window's
    int m_nSkyHeight = PORTRAIT_HEIGHT;
    CWheelSteps m_wheel;
    CPinchSteps m_pinch;
};
