/*
 * Runs the main window: it prepares the views, catalogues and engine at the first show, turns
 * menus, keys, mouse and touch into commands, and paints the current renderer's image enlarged by
 * a whole factor. The engine works on its own thread and reports through posted messages, which
 * event() hands to OnMessage; that redraws the current view when the report concerns it. Input
 * handlers and reports share the view index, the activity tick and the renderers, on the window's
 * thread. A normal exit is a round trip: OnOK asks the engine to quit, and its stop report saves
 * the settings, releases the catalogues and closes the window.
 */
#include "app/stellarodlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "app/commandids.h"
#include "app/registrystore.h"
#include "app/scaledlg.h"
#include "catalogue/catalogues.h"
#include "engine/schedmessages.h"
#include "engine/schedulethread.h"
#include "gps/gpsmessages.h"
#include "gps/gpsthread.h"
#include "platform/messagebox.h"
#include "platform/qt/chartexport.h"
#include "platform/qt/nightvision.h"
#include "platform/qt/surfaceimage.h"
#include "platform/resourcestrings.h"
#include "platform/startuptrace.h"
#include "platform/thread.h"
#include "projection/skyprojection.h"
#include "projection/viewtable.h"
#include "settings/skysettings.h"
#include "views/skyviews.h"
#include "windows/constellationdlg.h"
#include "windows/filesdlg.h"
#include "windows/objectformats.h"
#include "windows/planetdlg.h"
#include "windows/risesetdlg.h"
#include "windows/setupdlg.h"
#include "windows/sidewindow.h"
#include "windows/starsdlg.h"
#include "windows/sunmoondlg.h"

namespace {

const QColor MENU_BAR_COLOUR(0, 0, 128);
const QColor STARTUP_TEXT_COLOUR(208, 208, 208);

// A point size at 96 dots per inch, so text has the same pixel size everywhere.
int PixelsForPoints(int nPoints) {
    // Adding 36, half of 72, rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11.
    return (nPoints * 96 + 36) / 72;
}

}  // namespace

// Sets up the bare window and its timers. Renderers, menu bar, catalogues and engine follow in
// OnInitDialog at the first show, which is why later methods test m_pViews and the thread for
// null.
CStellaroDlg::CStellaroDlg(CProgramObjects& objects, bool bLandscape, QWidget* pParent)
    : QDialog(pParent),
      m_nView(0),
      m_pScheduleThread(nullptr),
      m_bExitOnThreadStop(1),
      m_bDataReady(0),
      m_bExitRequested(0),
      m_nTick(0),
      m_nClientWidth(0),
      m_nClientHeight(0),
      m_pMenuBar(nullptr),
      m_ptLast(0, 0),
      m_hIcon(LoadIconResource(IDI_STELLARO)),
      m_bHighResolution(false),
      m_objects(objects),
      m_settings(objects.Settings()),
      // The redraw notifications wait in the queue once at most.
      m_target(this, {WM_SCHED_PLANETS_READY, WM_SCHED_SKY_READY, WM_SCHED_HORIZON_READY,
                      WM_SCHED_UNCHANGED}) {
    setWindowTitle(QStringLiteral("Stellaro"));
    const int nWidth = bLandscape ? LANDSCAPE_WIDTH : PORTRAIT_WIDTH;
    const int nHeight = bLandscape ? LANDSCAPE_HEIGHT : PORTRAIT_HEIGHT;
    // The sky keeps its pixels; a larger window (resized or maximised) shows
    // it enlarged by whole steps and centred above the menu bar.
    m_nSkyWidth = nWidth;
    m_nSkyHeight = nHeight;
    // The smallest window shows the sky at scale 1, so SkyScale has a whole step to work with.
    setMinimumSize(nWidth, nHeight + MENU_BAR_HEIGHT);
    resize(nWidth, nHeight + MENU_BAR_HEIGHT);
    // Qt no longer clears the background, so paintEvent has to cover what it is asked for, margins
    // included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);  // one finger drags, two pinch
    setFocusPolicy(Qt::StrongFocus);         // the keys reach the chart
    // Single shot: the identification panel goes away once by itself, and a new tap restarts the
    // time.
    m_panelTimer.setSingleShot(true);
    connect(&m_panelTimer, &QTimer::timeout, this, [this] {
        m_identified.clear();
        repaint();
    });
    connect(&m_heartbeat, &QTimer::timeout, this, [this] { OnHeartbeat(); });
    m_startupImage = LoadBitmapResource(bLandscape ? IDB_STARTUP_LANDSCAPE : IDB_STARTUP_PORTRAIT);
}

// Covers the ways out that skip the engine's stop report, such as Escape. After a normal exit the
// thread pointer is already null and just the GPS exit and the release run.
CStellaroDlg::~CStellaroDlg() {
    StopThreadsAndRelease();
}

// Initialisation runs once, before the window appears. The flag is set first so that a show
// requested from within OnInitDialog cannot start it again.
void CStellaroDlg::setVisible(bool bVisible) {
    if (bVisible && !m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(bVisible);
}

// The order of the steps matters: the buffers have their size before renderers are built on them,
// the paths are loaded before the tables are read from them, and the tables exist before LoadAll,
// which sets their layer switches. The engine comes last, when what it works on is in place.
bool CStellaroDlg::OnInitDialog() {
    // 1. (The registry store for the routine is made with the renderers.)

    // 2. Icons; centred on the screen.
    setWindowIcon(m_hIcon);
    if (const QScreen* pScreen = screen()) {
        const QRect area = pScreen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    // 3. The client area; wider than 240 pixels is high resolution.
    ReadClientSize();
    // A 320 pixel client sets the flag, the 240 pixel portrait one does not.
    m_bHighResolution = m_nClientWidth > PORTRAIT_WIDTH;

    // 4. The five projection buffers take the client size.
    for (CSkyProjection* pBuffer : m_objects.Buffers().All()) {
        pBuffer->SetSize(m_nClientWidth, m_nClientHeight);
    }
    // 5. The five renderers, with the high-resolution flag, and a registry
    // store for the rest of the routine.
    m_pViews = std::make_unique<CSkyViews>(ViewSourcesOf(m_objects.Sky(), &m_objects.Fonts()),
                                           m_bHighResolution);
    CRegistryStore store(StoredObjectsOf(m_objects.Sky(), m_pViews.get()));

    // 6. The menu bar.
    CreateMenuBar();

    // 7. The catalogue paths, then 8. the catalogue tables.
    store.LoadFilePaths();
    CreateCatalogues();

    // 9. Every other stored setting, and the view index.
    store.LoadAll(&m_nView);

    // 10. The current view's menu item, and night vision as stored.
    CheckViewItem(m_nView);
    ApplyNightVision();

    // 11. The engine.
    if (m_pScheduleThread == nullptr) {
        StartScheduleThreadOrDie();
    }
    // 12. The store is released on return.
    return true;
}

// Builds the bar with its two menus and two zoom buttons, whose images come from one strip. If the
// strip is too small it returns before a button or action exists; the null checks in
// CheckViewItem, ApplyNightVision and resizeEvent let the window run on without the bar, and the
// keys still work.
void CStellaroDlg::CreateMenuBar() {
    const QImage toolbar = LoadBitmapResource(IDB_MENU_TOOLBAR);
    if (toolbar.width() < 32 || toolbar.height() < 16) {
        ShowMessageBox(L"Error Creating Menu Bar", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* pBar = new QWidget(this);
    pBar->setGeometry(0, m_nClientHeight, m_nClientWidth, MENU_BAR_HEIGHT);
    pBar->setAutoFillBackground(true);
    QPalette palette = pBar->palette();
    palette.setColor(QPalette::Window, MENU_BAR_COLOUR);
    palette.setColor(QPalette::Button, MENU_BAR_COLOUR);
    palette.setColor(QPalette::ButtonText, Qt::white);
    pBar->setPalette(palette);
    auto* pLayout = new QHBoxLayout(pBar);
    pLayout->setContentsMargins(2, 1, 2, 1);
    pLayout->setSpacing(2);

    // The menu is a child of its button and the button a child of the bar, so Qt deletes them with
    // the window.
    auto addMenuButton = [this, pBar, pLayout](const QString& title) {
        auto* pButton = new QToolButton(pBar);
        pButton->setText(title);
        pButton->setPopupMode(QToolButton::InstantPopup);
        pButton->setAutoRaise(true);
        auto* pMenu = new QMenu(pButton);
        // Menus keep the style's readable colours, not the windows' black.
        pMenu->setPalette(style()->standardPalette());
        pButton->setMenu(pMenu);
        pLayout->addWidget(pButton);
        return pMenu;
    };
    // Items carry no behaviour of their own: they send their identifier to OnCommand, as the zoom
    // buttons and keys do. nId is captured by value because the lambda runs long after this call
    // has returned.
    auto addItem = [this](QMenu* pMenu, const QString& text, int nId, bool bCheckable) {
        QAction* pAction = pMenu->addAction(text);
        pAction->setData(nId);
        pAction->setCheckable(bCheckable);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        return pAction;
    };

    QMenu* pView = addMenuButton(QStringLiteral("View"));
    for (int i = 0; i < VIEW_COUNT; ++i) {
        // Stored under the view's own index, which CheckViewItem relies on.
        m_viewActions[i] =
            addItem(pView, QString::fromLatin1(SKY_VIEW_ROWS[i].menuName), VIEW_COMMANDS[i], true);
    }
    pView->addSeparator();
    addItem(pView, QStringLiteral("Constellations"), ID_VIEW_CONSTELLATIONS, false);
    addItem(pView, QStringLiteral("Stars"), ID_VIEW_STARS, false);
    addItem(pView, QStringLiteral("Planets"), ID_VIEW_PLANETS, false);
    addItem(pView, QStringLiteral("Sun/Moon"), ID_VIEW_SUNMOON, false);
    addItem(pView, QStringLiteral("Rise/Set"), ID_VIEW_RISESET, false);
    addItem(pView, QStringLiteral("Scale"), ID_VIEW_SCALE, false);
    pView->addSeparator();
    m_pNightAction = addItem(pView, QStringLiteral("Night Vision"), ID_VIEW_NIGHT, true);
    addItem(pView, QStringLiteral("Print\u2026"), ID_VIEW_PRINT, false);

    QMenu* pSetUp = addMenuButton(QStringLiteral("SetUp"));
    addItem(pSetUp, QStringLiteral("Basic"), ID_SETUP_BASIC, false);
    addItem(pSetUp, QStringLiteral("Files"), ID_SETUP_FILES, false);
    pSetUp->addSeparator();
    addItem(pSetUp, QStringLiteral("About"), ID_HELP_ABOUT, false);

    // The stretch takes the free width and pushes the zoom buttons to the right edge.
    pLayout->addStretch(1);
    const int zoomIds[2] = {ID_ZOOM_IN, ID_ZOOM_OUT};
    for (int i = 0; i < 2; ++i) {
        QToolButton* pButton = ImageButton(pBar, toolbar, i);
        pButton->setToolTip(i == 0 ? QStringLiteral("Zoom in") : QStringLiteral("Zoom out"));
        const int nId = zoomIds[i];
        connect(pButton, &QToolButton::clicked, this, [this, nId] { OnCommand(nId); });
        pLayout->addWidget(pButton);
    }
    m_pMenuBar = pBar;
}

// Makes the view items behave as one exclusive choice. Choosing the current view again makes Qt
// untick its item first; SwitchView then comes through here and ticks it again.
void CStellaroDlg::CheckViewItem(int nView) {
    for (int i = 0; i < VIEW_COUNT; ++i) {
        if (m_viewActions[i] != nullptr) {
            // setChecked does not emit triggered, so this cannot lead back into OnCommand.
            m_viewActions[i]->setChecked(i == nView);
        }
    }
}

// The single entry for menu items, buttons, keys, wheel and pinch. View identifiers are looked up
// in VIEW_COMMANDS first, and the position found is the view index; an identifier that matches
// nothing is ignored.
void CStellaroDlg::OnCommand(int nId) {
    for (int v = 0; v < VIEW_COUNT; ++v) {
        if (nId == VIEW_COMMANDS[v]) {
            SwitchView(v);
            return;
        }
    }
    switch (nId) {
        case ID_ZOOM_IN:
            OnZoom(+1);
            break;
        // The signs are those of a drag: panning left moves the chart to the right, as a finger
        // would, and brings in what lies to the left.
        case ID_PAN_LEFT:
            OnPan(+1, 0);
            break;
        case ID_PAN_RIGHT:
            OnPan(-1, 0);
            break;
        case ID_PAN_UP:
            OnPan(0, +1);
            break;
        case ID_PAN_DOWN:
            OnPan(0, -1);
            break;
        case ID_HELP_ABOUT:
            OnAbout();
            break;
        case ID_VIEW_PRINT:
            OnPrint();
            break;
        case ID_VIEW_NIGHT:
            m_settings.m_bNightVision = m_settings.m_bNightVision != 0 ? 0 : 1;
            ApplyNightVision();
            break;
        case ID_ZOOM_OUT:
            OnZoom(-1);
            break;
        case ID_VIEW_SCALE:
            OnScale();
            break;
        // Such windows live on the stack for the length of their modal run; the braces give the
        // declaration its own scope within the switch.
        case ID_VIEW_CONSTELLATIONS: {
            CConstellationDlg window(m_objects.Tables(), m_nClientWidth, m_nClientHeight, this);
            RunSideWindow(window);
            break;
        }
        case ID_VIEW_STARS: {
            CStarsDlg window(m_objects.Tables(), m_objects.Buffers(), m_nClientWidth,
                             m_nClientHeight, this);
            RunSideWindow(window);
            break;
        }
        case ID_SETUP_FILES:
            // The lambda asks for PathsChanged while the dialog still exists and hands the answer
            // out through pbChanged.
            RunFiles([this](bool* pbChanged) {
                CFilesDlg dialog(m_settings, m_nClientWidth, m_nClientHeight, this);
                const int nResult = dialog.exec();
                *pbChanged = dialog.PathsChanged();
                return nResult;
            });
            break;
        case ID_SETUP_BASIC:
            RunSetUp([this] {
                CSetUpDlg dialog(m_gpsRelay, m_nClientWidth, m_nClientHeight, this);
                return dialog.exec();
            });
            break;
        case ID_VIEW_PLANETS: {
            CPlanetDlg window(m_objects.Bodies(), m_settings, m_nClientWidth, m_nClientHeight,
                              this);
            RunSideWindow(window);
            break;
        }
        case ID_VIEW_SUNMOON: {
            CSunMoonDlg window(m_objects.Bodies(), m_settings, m_nClientWidth, m_nClientHeight,
                               this);
            RunSideWindow(window);
            break;
        }
        case ID_VIEW_RISESET: {
            CRiseSetDlg window(m_settings, m_nClientWidth, m_nClientHeight, this);
            RunSideWindow(window);
            break;
        }
        default:
            break;
    }
}

// The new view is drawn at once because reports redraw just the view being shown, so the image of
// another one may be out of date.
void CStellaroDlg::SwitchView(int nView) {
    ReadClientSize();
    CheckViewItem(nView);
    m_nView = nView;
    if (m_pViews != nullptr) {
        m_pViews->Draw(m_nView, m_nTick, m_nClientWidth, m_nClientHeight);
    }
    repaint();
}

void CStellaroDlg::OnZoom(int nDirection) {
    ReadClientSize();
    if (m_pViews != nullptr) {
        m_pViews->Zoom(m_nView, nDirection, m_nTick, m_nClientWidth, m_nClientHeight);
    }
    repaint();  // even at a limit, where the renderer leaves its image
}

// Moves the chart by tenths of the sky's size: one tenth of 240 x 268 is 24 pixels across or 26
// down. Multiplying before dividing keeps the tenth from being lost to integer division, and
// truncation towards zero makes opposite steps equal.
void CStellaroDlg::OnPan(int nTenthsX, int nTenthsY) {
    if (m_bDragging) {
        return;  // the stylus has the chart
    }
    ReadClientSize();
    if (m_pViews != nullptr) {
        m_pViews->Pan(m_nView, nTenthsX * m_nClientWidth / 10, nTenthsY * m_nClientHeight / 10,
                      m_nTick, m_nClientWidth, m_nClientHeight);
    }
    PrepareCurrentView();  // the full picture, as at the end of a drag
    repaint();
}

// Brings the display and the menu tick into line with the setting, which is the one place the
// state is kept. Serves both start-up and the toggle command, so the setting must be changed
// before the call.
void CStellaroDlg::ApplyNightVision() {
    const bool bOn = m_settings.m_bNightVision != 0;
    SetNightVision(bOn);
    if (m_pNightAction != nullptr) {
        m_pNightAction->setChecked(bOn);
    }
    repaint();
}

// Captures the current view as drawing operations instead of pixels by letting the renderer draw
// once with a record attached to its surface. Without renderers, or with an index outside the
// table, the record comes back empty.
SurfaceRecord CStellaroDlg::RecordCurrentView() {
    SurfaceRecord record;
    if (m_nView < 0 || m_nView >= VIEW_COUNT || m_pViews == nullptr) {
        return record;
    }
    ReadClientSize();
    m_pViews->With(static_cast<SkyView>(m_nView), [&](auto& renderer) {
        renderer.Surface().Record(&record);
        renderer.Draw(m_nTick, m_nClientWidth, m_nClientHeight);
        // The record is a local object, so the surface must let go of its address before this
        // method returns.
        renderer.Surface().Record(nullptr);
    });
    return record;
}

// Replays a recording on the page, so lines and text take the printer's resolution rather than the
// screen's pixels.
void CStellaroDlg::PrintCurrentView(QPrinter& printer) {
    const SurfaceRecord record = RecordCurrentView();
    QPainter painter;
    // The order keeps an empty record from opening a print job.
    if (record.empty() || !painter.begin(&printer)) {
        ShowMessageBox(L"The chart could not be printed.", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QRect page = painter.viewport();
    // The smaller ratio fits the whole chart and keeps its proportions. A page of 4800 x 6800 and
    // a sky of 240 x 268 give min(20, 25.4) = 20, with no margin at the sides and 720 above and
    // below.
    const double scale = std::min(page.width() / static_cast<double>(m_nClientWidth),
                                  page.height() / static_cast<double>(m_nClientHeight));
    // The shift comes before the scaling because the margins are in printer pixels; the clip after
    // it is in chart pixels.
    painter.translate(page.x() + (page.width() - scale * m_nClientWidth) / 2,
                      page.y() + (page.height() - scale * m_nClientHeight) / 2);
    painter.scale(scale, scale);
    painter.setClipRect(QRect(0, 0, m_nClientWidth, m_nClientHeight));
    PaintChart(painter, record, ChartScheme::Paper);
    painter.end();
}

void CStellaroDlg::OnPrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print Chart"));
    if (dialog.exec() == QDialog::Accepted) {
        PrintCurrentView(printer);
    }
}

// The keys are listed by hand: the text has to follow the KEYS table in keyPressEvent and the
// order of VIEW_COMMANDS.
void CStellaroDlg::OnAbout() {
    const std::wstring text = L"Stellaro " STELLARO_VERSION
                              L"\n"
                              L"A planetarium for small touch screens.\n\n"
                              L"Licence: GPL-2.0-or-later.\n\n"
                              L"Data: the Bright Star Catalogue, 5th revised edition "
                              L"(Hoffleit and Warren, Yale University Observatory), as "
                              L"packaged by Debian's xplanet (GPL-2+); constellation "
                              L"figures, names and boundaries from Debian's kstars-data "
                              L"(GPL-2+); the Moon's picture from kstars-data (GPL-2+).\n\n"
                              L"Keys: + and - or the mouse wheel zoom; the arrow keys pan; "
                              L"1 to 5 choose Equatorial, Polar - North, Polar - South, Sky, "
                              L"Horizon; N switches night vision. On a touch screen, drag "
                              L"with one finger, pinch with two to zoom, and tap to name a star.";
    ShowMessageBox(text.c_str(), L"About Stellaro", MB_OK);
}

// m_wheel turns the angles into signed whole steps; -2 sends two zoom-out commands, and 0 sends
// none.
void CStellaroDlg::wheelEvent(QWheelEvent* pEvent) {
    const int nSteps = m_wheel.Add(pEvent->angleDelta().y());
    for (int i = 0; i < (nSteps < 0 ? -nSteps : nSteps); ++i) {
        OnCommand(nSteps > 0 ? ID_ZOOM_IN : ID_ZOOM_OUT);
    }
    pEvent->accept();
}

// Sorts a touch into pinch or drag by the number of fingers still down. Two start a pinch, and the
// first distance serves as its base without zooming. Once a pinch has begun, a single remaining
// finger is ignored until the touch ends, so lifting one finger does not make the chart jump.
// Accepting the event keeps Qt from sending mouse events for the same touch.
bool CStellaroDlg::OnTouch(QTouchEvent* pEvent) {
    QList<QPointF> down;
    for (const QEventPoint& point : pEvent->points()) {
        // Qt lists a finger that has just been lifted as well; it must not count as down.
        if (point.state() != QEventPoint::Released) {
            down.push_back(point.globalPosition());
        }
    }
    const bool bEnd = pEvent->type() == QEvent::TouchEnd || pEvent->type() == QEvent::TouchCancel;
    if (!bEnd && down.size() >= 2) {
        const QPointF d = down[1] - down[0];
        const double dDistance = std::hypot(d.x(), d.y());
        if (!m_pinch.Active()) {
            m_pinch.Begin(dDistance);
            // A gesture with two fingers cannot end as a tap, even if it was short and still.
            m_bTapPossible = false;
            if (m_bDragging) {  // a second finger ends the drag
                m_bDragging = false;
                PrepareCurrentView();
                repaint();
            }
        } else {
            const int nSteps = m_pinch.Update(dDistance);
            for (int i = 0; i < (nSteps < 0 ? -nSteps : nSteps); ++i) {
                OnCommand(nSteps > 0 ? ID_ZOOM_IN : ID_ZOOM_OUT);
            }
        }
    } else if (!bEnd && down.size() == 1 && !m_pinch.Active()) {
        // One finger drags like the stylus.
        const QPoint p = SkyPoint(mapFromGlobal(down[0]));
        if (!m_bDragging) {
            // The drag starts from this point, so the first DragTo measures from where the finger
            // landed.
            m_ptLast = p;
            m_bDragging = true;
            BeginPress(mapFromGlobal(down[0]));
            // Remembered because no finger is down any more when the touch ends, and EndPress
            // still needs the last position.
            m_ptTouch = down[0];
        } else {
            MovePress(mapFromGlobal(down[0]));
            m_ptTouch = down[0];
            DragTo(p);
        }
    } else if (bEnd) {
        const bool bWasPinch = m_pinch.Active();
        m_pinch.End();
        if (m_bDragging) {
            m_bDragging = false;
            PrepareCurrentView();
            if (!bWasPinch) {
                EndPress(mapFromGlobal(m_ptTouch));
            }
            repaint();
        }
    }
    pEvent->accept();
    return true;
}

// Runs a window modally. Acceptance redraws the view, since the window may have changed what is
// shown; another result repaints the image as it is.
void CStellaroDlg::RunSideWindow(QDialog& window) {
    if (window.exec() == QDialog::Accepted) {
        PrepareCurrentView();
    }
    repaint();
}

void CStellaroDlg::OnScale() {
    CScaleDlg dialog(m_settings, m_nClientWidth, this);
    RunSideWindow(dialog);
}

// Runs the basic set-up with the engine's reports switched off, so that none reaches this window
// while the dialog is open. A cancelled dialog restores the target without asking for a new cycle;
// an accepted one asks for the cycle too.
void CStellaroDlg::RunSetUp(const std::function<int()>& runModal) {
    if (m_pScheduleThread != nullptr) {
        m_pScheduleThread->PostThreadMessage(WM_SCHED_TARGET, 0);  // silence the engine
    }
    // The modal dialog keeps the event loop going, so a running timer would still fire.
    m_heartbeat.stop();  // and the indicator with it
    if (runModal() == QDialog::Accepted) {
        PrepareCurrentView();
        repaint();
        if (m_pScheduleThread == nullptr) {
            return;
        }
        // Queued before the new target: the cycle restarts first and its
        // report reaches the restored target.
        m_pScheduleThread->PostThreadMessage(WM_SCHED_REFRESH);
    }
    if (m_pScheduleThread != nullptr) {
        m_pScheduleThread->PostThreadMessage(WM_SCHED_TARGET,
                                             WindowToParam(static_cast<WindowHandle>(&m_target)));
    }
    // Started again if still needed: the dialog may have changed the settings on which that
    // depends.
    KeepHeartbeat(false);
}

// Separates three outcomes: cancelled does nothing, accepted with new paths reloads the
// catalogues, accepted with the same paths merely redraws.
void CStellaroDlg::RunFiles(const std::function<int(bool* pbChanged)>& runModal) {
    bool bChanged = false;
    if (runModal(&bChanged) != QDialog::Accepted) {
        return;
    }
    if (bChanged) {
        ReloadCatalogues();
        return;
    }
    PrepareCurrentView();
    repaint();
}

// Does not reload by itself: the tables must stay until the engine has stopped. OnScheduleStopped
// finishes the work and tells a reload from an exit by m_bExitOnThreadStop.
void CStellaroDlg::ReloadCatalogues() {
    if (m_pScheduleThread != nullptr) {
        // The stop report saves, reads the new catalogues and starts a new engine.
        m_pScheduleThread->PostThreadMessage(WM_SCHED_QUIT);
        // Setting this after posting is in time, because the stop report is handled by this
        // thread's event loop, which runs again after this method returns.
        m_bExitOnThreadStop = 0;
    }
}

void CStellaroDlg::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(pEvent);
        return;
    }
    // The drag is measured in sky pixels, the tap in window pixels, so both forms of the point are
    // kept.
    m_ptLast = SkyPoint(pEvent->position());
    m_bDragging = true;
    BeginPress(pEvent->position());
}

void CStellaroDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    if (!m_bDragging || (pEvent->buttons() & Qt::LeftButton) == 0) {
        return;  // the stylus reports moves only while it is down
    }
    MovePress(pEvent->position());
    DragTo(SkyPoint(pEvent->position()));
}

// Pans by the distance since the last point, in sky pixels. The last point is a rounded absolute
// position, so slow movement is not lost: at scale 3, three moves of one window pixel add up to
// one sky pixel.
void CStellaroDlg::DragTo(const QPoint& skyPoint) {
    ReadClientSize();
    const int dx = skyPoint.x() - m_ptLast.x();
    const int dy = skyPoint.y() - m_ptLast.y();
    m_ptLast = skyPoint;
    if (m_pViews != nullptr) {
        m_pViews->Pan(m_nView, dx, dy, m_nTick, m_nClientWidth, m_nClientHeight);
    }
    repaint();
}

void CStellaroDlg::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bDragging) {
        QDialog::mouseReleaseEvent(pEvent);
        return;
    }
    m_bDragging = false;
    // Drawn before EndPress, so that a tap is looked up in the full picture.
    PrepareCurrentView();  // the full image replaces the reduced one
    EndPress(pEvent->position());
    repaint();
}

// Opens a possible tap. MovePress can rule it out and EndPress decides; mouse and touch both go
// through these three.
void CStellaroDlg::BeginPress(const QPointF& windowPoint) {
    m_ptPress = windowPoint;
    m_pressClock.start();
    m_bTapPossible = true;
}

// Rules out the tap once the pointer has left a circle around the press. Returning into the circle
// does not bring it back. The radius grows with the sky's scale, so it covers the same part of the
// chart in a large window, and squares are compared to spare the root.
void CStellaroDlg::MovePress(const QPointF& windowPoint) {
    const QPointF d = windowPoint - m_ptPress;
    const double dSlop = TAP_SLOP_PIXELS * SkyScale();
    if (d.x() * d.x() + d.y() * d.y() > dSlop * dSlop) {
        m_bTapPossible = false;  // a drag, not a tap
    }
}

void CStellaroDlg::EndPress(const QPointF& windowPoint) {
    // The release point is tested as well, since no move may have been reported for it.
    MovePress(windowPoint);
    if (m_bTapPossible && m_pressClock.isValid() && m_pressClock.elapsed() <= TAP_MILLISECONDS) {
        OnTap(SkyPoint(windowPoint));
    }
    // Cleared so that a release without a new press cannot count as a second tap.
    m_bTapPossible = false;
}

// Asks the current renderer what lies within TOUCH_RADIUS of the point and fills m_identified,
// which paintEvent shows while it is not empty. A star has to be found in its table again by
// StarOfPass; if that fails, the tap counts as a miss.
void CStellaroDlg::OnTap(const QPoint& skyPoint) {
    const std::optional<SkyHit> hit =
        m_pViews != nullptr
            ? m_pViews->Identify(m_nView, SurfacePoint{skyPoint.x(), skyPoint.y()}, TOUCH_RADIUS)
            : std::nullopt;
    m_identified.clear();
    StarRecord star{};
    // Described for the picture the tap was on.
    if (hit && hit->kind == SkyHit::BODY) {
        m_identified = DescribeBody(hit->nIndex, hit->place, hit->moonPhaseAngle, hit->observer);
    } else if (hit && SkyViewOf(m_nView) &&
               StarOfPass(m_objects.Tables(), *SkyViewOf(m_nView), hit->nIndex, &star)) {
        m_identified = DescribeStar(star, hit->observer, m_objects.Tables().namedObjects.get(),
                                    m_objects.Tables().constellations.get());
    }
    const bool bFound = !m_identified.empty();
    if (!bFound) {
        m_identified.emplace_back(L"Nothing here");
    }
    // Starting a running timer begins its time anew, so an earlier panel's timeout cannot remove
    // this one.
    m_panelTimer.start(bFound ? PANEL_MILLISECONDS : PANEL_NOTHING_MILLISECONDS);
    repaint();
}

// Called with the painter already moved and scaled to the sky, so positions and the 10 pixel font
// are in sky pixels and grow with the window.
void CStellaroDlg::DrawIdentifyPanel(QPainter& painter) const {
    if (m_identified.empty()) {
        return;
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int nWidth = 0;
    for (const std::wstring& line : m_identified) {
        nWidth = std::max(nWidth, metrics.horizontalAdvance(QString::fromStdWString(line)));
    }
    const int nLine = metrics.height();
    const int nHigh = nLine * static_cast<int>(m_identified.size()) + 6;
    // The box sits 4 pixels from the left edge and 12 above the bottom. With three lines of 12
    // pixels it is 42 high and starts at 268 - 42 - 12 = 214. Its width stops 4 pixels short of
    // the right edge, whatever the text needs.
    const QRect panel(4, m_nClientHeight - nHigh - 12, std::min(nWidth + 10, m_nClientWidth - 8),
                      nHigh);
    painter.setPen(QColor(128, 128, 160));
    painter.setBrush(QColor(0, 0, 40, 230));
    painter.drawRect(panel);
    painter.setPen(QColor(230, 230, 230));
    int y = panel.top() + 3;
    for (const std::wstring& line : m_identified) {
        painter.drawText(QRect(panel.left() + 5, y, panel.width() - 8, nLine),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdWString(line));
        y += nLine;
    }
}

// Qt delivers the second press of a quick pair here instead of to mousePressEvent; without this
// the second tap would have no beginning.
void CStellaroDlg::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    // A double tap does nothing more than its two taps.
    mousePressEvent(pEvent);
}

// The client size is the sky's fixed size, not that of the window. Buffers and renderers therefore
// keep one size, and enlarging is left to paintEvent.
void CStellaroDlg::ReadClientSize() {
    m_nClientWidth = m_nSkyWidth;
    m_nClientHeight = m_nSkyHeight;
}

// Redraws the current renderer's image without showing it; callers follow with repaint().
void CStellaroDlg::PrepareCurrentView() {
    ReadClientSize();
    if (m_pViews != nullptr) {
        m_pViews->Draw(m_nView, m_nTick, m_nClientWidth, m_nClientHeight);
    }
}

// The buffers are fitted to the star tables just read, so the two calls belong together in this
// order. Called while no engine runs: at start-up and after its stop report.
void CStellaroDlg::CreateCatalogues() {
    m_objects.Tables().Read(m_settings);
    m_objects.Buffers().FitToTables(m_objects.Tables().northStars.get(),
                                    m_objects.Tables().southStars.get());
}

void CStellaroDlg::ReleaseCatalogues() {
    m_objects.Tables().Release();
}

// The thread receives the address of m_scheduleStart, which is a member so that it outlives this
// call.
bool CStellaroDlg::StartScheduleThread() {
    m_scheduleStart.nCyclePeriodMs = m_objects.CyclePeriodMs();
    m_pScheduleThread =
        CPlatformThread::Start(&ScheduleThreadProc, &m_scheduleStart, THREAD_NICE_SCHEDULE);
    return m_pScheduleThread != nullptr;
}

void CStellaroDlg::StartScheduleThreadOrDie() {
    if (!StartScheduleThread()) {
        ShowMessageBox(L"Error creating Schedule thread.", nullptr, MB_OK | MB_ICONSTOP);
        ExitProcessNow(1);
    }
}

// Takes the engine's posted messages out of Qt's event stream by their event type and sends
// touches to OnTouch. What remains goes to QDialog, which calls the handlers for mouse, keys and
// painting.
bool CStellaroDlg::event(QEvent* pEvent) {
    CMessageEvent::SeePostedEvents();
    if (pEvent->type() == MessageEventType()) {
        const Message& msg = static_cast<CMessageEvent*>(pEvent)->Msg();
        m_target.Taken(msg.code);  // before the handling: a newer one queues again
        OnMessage(msg);
        return true;
    }
    switch (pEvent->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return OnTouch(static_cast<QTouchEvent*>(pEvent));
        default:
            return QDialog::event(pEvent);
    }
}

// Acts on the reports on the window's own thread, so drawing needs no lock against the input
// handlers. Unless real time is on, the planet, sky and horizon reports leave the picture alone.
void CStellaroDlg::OnMessage(const Message& msg) {
    if (m_bEnded) {
        return;  // the window has ended; late reports change nothing
    }
    switch (msg.code) {
        case WM_SCHED_FIRST_CYCLE:
            // m_bDataReady is still 0 only for the very first report, so a restart after a
            // catalogue change prints nothing.
            if (m_bTraceStartup && m_bDataReady == 0) {
                std::fprintf(stderr, "stellaro: first cycle %.1f ms after process start\n",
                             MillisecondsSinceProcessStart());
            }
            // The picture is ready before the flag removes the start-up text and permits the
            // heartbeat.
            PrepareCurrentView();
            m_bDataReady = 1;
            repaint();
            break;
        case WM_SCHED_REFRESH:
            PrepareCurrentView();
            repaint();
            break;
        case WM_SCHED_PLANETS_READY:
            // The remainder brings the step back to 0 after ACTIVITY_STEPS - 1. Of the views, the
            // sphere charts are redrawn here; Sky and Horizon wait for their own reports.
            m_nTick = (m_nTick + 1) % ACTIVITY_STEPS;
            if (m_settings.m_bRealTime == 1 && SkyViewOf(m_nView) &&
                IsSphereChart(*SkyViewOf(m_nView))) {
                PrepareCurrentView();
                repaint();
            }
            break;
        case WM_SCHED_UNCHANGED:
            // The sky as it was: only the activity indicator moves.
            StepActivity();
            break;
        case WM_SCHED_SKY_READY:
        case WM_SCHED_HORIZON_READY:
            if (m_settings.m_bRealTime == 1 &&
                SkyViewOf(m_nView) ==
                    (msg.code == WM_SCHED_SKY_READY ? SkyView::Sky : SkyView::Horizon)) {
                ReadClientSize();
                if (m_pViews != nullptr) {
                    m_pViews->Draw(m_nView, m_nTick, m_nClientWidth, m_nClientHeight);
                }
                repaint();
            }
            break;
        case WM_SCHED_QUIT:
            // This may end the window; KeepHeartbeat below then finds m_bEnded set and leaves the
            // timer stopped.
            OnScheduleStopped();
            break;
        default:
            break;
    }
    // A cycle's report has stepped the indicator: the heartbeat's next step
    // is a whole period later.
    KeepHeartbeat(msg.code == WM_SCHED_PLANETS_READY || msg.code == WM_SCHED_UNCHANGED);
}

void CStellaroDlg::StepActivity() {
    m_nTick = (m_nTick + 1) % ACTIVITY_STEPS;
    if (m_settings.m_bRealTime == 1 && m_pViews != nullptr &&
        m_pViews->StepActivity(m_nView, m_nTick)) {
        // Repaints just the indicator's rows at the foot of the sky, converted to window pixels,
        // which keeps a step cheap in a large window.
        const int k = SkyScale();
        const QPoint origin = SkyOrigin();
        repaint(origin.x(), origin.y() + k * (m_nClientHeight - ACTIVITY_ROWS), k * m_nClientWidth,
                k * ACTIVITY_ROWS);
    }
}

// Without a receiver the engine cycles once a minute, when the clock's
// minute turns; in real time the indicator still steps once a cycle period
// in between, driven by this timer, so the engine need not wake to move it.
void CStellaroDlg::KeepHeartbeat(bool bRestart) {
    // Decides afresh from the current state, so it can be called after whatever might have changed
    // it. A timer already running at the right period is left alone unless bRestart is set;
    // otherwise unrelated messages would keep putting off the next step.
    const bool bNeeded = !m_bEnded && m_bDataReady == 1 && m_pScheduleThread != nullptr &&
                         m_settings.m_bRealTime == 1 &&
                         EngineWaitsForTheMinute(m_objects.CyclePeriodMs(), m_settings);
    if (!bNeeded) {
        m_heartbeat.stop();
    } else if (bRestart || !m_heartbeat.isActive() ||
               m_heartbeat.interval() != m_objects.CyclePeriodMs()) {
        m_heartbeat.start(m_objects.CyclePeriodMs());
    }
}

void CStellaroDlg::OnHeartbeat() {
    // Checked first: real time may have been switched off since the timer was started, and then no
    // step is due.
    KeepHeartbeat(false);
    if (m_heartbeat.isActive()) {
        StepActivity();
    }
}

// The schedule thread's stop report: its last act is done, so nothing it
// used can be touched by it any more.
void CStellaroDlg::OnScheduleStopped() {
    // The report comes from the thread itself, so it may still be returning; Join waits for that
    // before the object is deleted.
    if (m_pScheduleThread != nullptr) {
        m_pScheduleThread->Join();
        delete m_pScheduleThread;
        m_pScheduleThread = nullptr;
    }
    // Saved before the release below, because the layer switches are stored from the tables.
    CRegistryStore store(StoredObjectsOf(m_objects.Sky(), m_pViews.get()));
    store.SaveAll(m_nView);
    // A reload gives the new tables the choices made on the old ones.
    const CatalogueChoices choices =
        m_bExitOnThreadStop == 1 ? CatalogueChoices{} : m_objects.Tables().TakeChoices();
    ReleaseCatalogues();
    if (m_bExitOnThreadStop == 1) {
        EndDialog(QDialog::Accepted);
        return;
    }
    // A catalogue change: read the new catalogues, give them the choices
    // made on the old ones, and start a new engine.
    CreateCatalogues();
    m_objects.Tables().RestoreChoices(choices);
    // Back to the default, so the next stop report ends the program again.
    m_bExitOnThreadStop = 1;
    StartScheduleThreadOrDie();
}

// Asks for confirmation and then posts the requests to stop. The window stays open and working
// until the engine's report arrives in OnScheduleStopped, which saves and closes it.
void CStellaroDlg::OnOK() {
    if (ShowMessageBox(L"OK to Exit Stellaro?", L"Exit", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return;
    }
    // The requests below are posted after an early end as well; OnMessage drops the late report
    // because m_bEnded is set, and the destructor waits for the thread.
    if (m_bExitRequested == 1 || m_pScheduleThread == nullptr) {
        // Confirmed again before the engine reported its stop, or no engine:
        // end now, without saving.
        EndDialog(QDialog::Accepted);
    }
    if (m_objects.GpsThread().IsStarted()) {
        m_objects.GpsThread().Post(WM_GPS_EXIT);
    }
    if (m_pScheduleThread != nullptr) {
        m_pScheduleThread->PostThreadMessage(WM_SCHED_QUIT);
    }
    m_bExitRequested = 1;
}

// Closes at once, without a question and without SaveAll; the destructor stops the threads.
void CStellaroDlg::OnCancel() {
    EndDialog(QDialog::Rejected);
}

// The flag comes first, so reports still in the queue are ignored from here on. done() is called
// on the base class because accept() and reject() are overridden here and lead back to OnOK and
// OnCancel.
void CStellaroDlg::EndDialog(int nResult) {
    m_bEnded = true;
    m_heartbeat.stop();
    QDialog::done(nResult);
}

// Stops both threads before the catalogues go, since a running engine may still be reading them.
// Join makes this wait until the engine has finished its work.
void CStellaroDlg::StopThreadsAndRelease() {
    m_objects.GpsThread().Exit();
    if (m_pScheduleThread != nullptr) {
        m_pScheduleThread->PostThreadMessage(WM_SCHED_QUIT);
        m_pScheduleThread->Join();
        delete m_pScheduleThread;
        m_pScheduleThread = nullptr;
    }
    ReleaseCatalogues();
}

void CStellaroDlg::closeEvent(QCloseEvent* pEvent) {
    // The title bar's close button is the window's OK command.
    pEvent->ignore();
    OnOK();
}

// Return, Enter and Escape are caught before QDialog can apply its own meaning to them. Other keys
// are looked up in the table, where the equals key also zooms in because many keyboards have plus
// above it.
void CStellaroDlg::keyPressEvent(QKeyEvent* pEvent) {
    // The chart's keys, each the command of a button or menu item.
    static const struct {
        int nKey;
        int nCommand;
    } KEYS[] = {
        {Qt::Key_Plus, ID_ZOOM_IN},    {Qt::Key_Equal, ID_ZOOM_IN},   {Qt::Key_Minus, ID_ZOOM_OUT},
        {Qt::Key_Left, ID_PAN_LEFT},   {Qt::Key_Right, ID_PAN_RIGHT}, {Qt::Key_Up, ID_PAN_UP},
        {Qt::Key_Down, ID_PAN_DOWN},   {Qt::Key_1, VIEW_COMMANDS[0]}, {Qt::Key_2, VIEW_COMMANDS[1]},
        {Qt::Key_3, VIEW_COMMANDS[2]}, {Qt::Key_4, VIEW_COMMANDS[3]}, {Qt::Key_5, VIEW_COMMANDS[4]},
        {Qt::Key_N, ID_VIEW_NIGHT},
    };
    switch (pEvent->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnOK();
            return;
        case Qt::Key_Escape:
            OnCancel();
            return;
        default:
            break;
    }
    for (const auto& key : KEYS) {
        if (pEvent->key() == key.nKey) {
            OnCommand(key.nCommand);
            return;
        }
    }
    QDialog::keyPressEvent(pEvent);
}

// QDialog calls this for its own ways of dismissing a dialog; they get the same treatment as
// Escape.
void CStellaroDlg::reject() {
    OnCancel();
}

// Keeps QDialog's own acceptance from closing the window before the engine has stopped and the
// settings are saved.
void CStellaroDlg::accept() {
    OnOK();
}

const QImage& CStellaroDlg::CurrentViewImage() const {
    // Before its first Draw a renderer's image is the start-up picture.
    const CSurface* pSurface = m_pViews != nullptr ? m_pViews->Surface(m_nView) : nullptr;
    return pSurface != nullptr ? SurfaceImage(*pSurface) : m_startupImage;
}

// The largest whole factor at which the sky fits above the menu bar. A sky of 240 x 268 in a space
// of 800 x 600 gives min(3, 2) = 2. The floor of 1 also protects the divisions by this value in
// SkyPoint and paintEvent.
int CStellaroDlg::SkyScale() const {
    const int k = std::min(width() / m_nSkyWidth, (height() - MENU_BAR_HEIGHT) / m_nSkyHeight);
    return k < 1 ? 1 : k;
}

// Centres the enlarged sky: in the 800 x 600 example the origin is (800 - 480) / 2 = 160 and (600
// - 536) / 2 = 32.
QPoint CStellaroDlg::SkyOrigin() const {
    const int k = SkyScale();
    return {(width() - k * m_nSkyWidth) / 2, (height() - MENU_BAR_HEIGHT - k * m_nSkyHeight) / 2};
}

// The inverse of the transformation in paintEvent. floor matters left of and above the sky: with
// origin 160 and scale 2, x = 159 gives -0.5 and so -1, outside, where a plain cast would give 0,
// inside.
QPoint CStellaroDlg::SkyPoint(const QPointF& windowPoint) const {
    const QPointF p = (windowPoint - QPointF(SkyOrigin())) / SkyScale();
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

// Moves the bar and asks for a repaint; the sky's image keeps its size, as scale and origin are
// worked out again when painting.
void CStellaroDlg::resizeEvent(QResizeEvent* pEvent) {
    QDialog::resizeEvent(pEvent);
    if (m_pMenuBar != nullptr) {
        m_pMenuBar->setGeometry(0, height() - MENU_BAR_HEIGHT, width(), MENU_BAR_HEIGHT);
    }
    update();
}

void CStellaroDlg::paintEvent(QPaintEvent* pEvent) {
    ++m_nPaintCount;
    QPainter painter(this);
    // The margins exist only in a window larger than the sky and its bar; at the smallest size the
    // image covers the area.
    if (width() != m_nSkyWidth || height() != m_nSkyHeight + MENU_BAR_HEIGHT) {
        painter.fillRect(0, 0, width(), height() - MENU_BAR_HEIGHT, Qt::black);
    }
    // The sky's own pixels, each drawn as a k x k block; only those of the
    // part asked for (the activity indicator's rows, most seconds).
    const int k = SkyScale();
    const QPoint origin = SkyOrigin();
    painter.translate(origin);
    painter.scale(k, k);
    const QRect asked = pEvent->rect().translated(-origin);
    // Converts the requested window rectangle to sky pixels, both edges included, so partly
    // touched blocks are drawn whole: at k = 2, window columns 3 to 10 need sky columns 1 to 5.
    // The intersection removes what lies in the margins.
    const QRect part = QRect(QPoint(asked.left() / k, asked.top() / k),
                             QPoint(asked.right() / k, asked.bottom() / k)) &
                       QRect(0, 0, m_nClientWidth, m_nClientHeight);
    if (SkyViewOf(m_nView)) {
        painter.drawImage(part.topLeft(), CurrentViewImage(), part);
    } else {
        painter.fillRect(part, Qt::black);
    }
    DrawIdentifyPanel(painter);
    if (m_bDataReady == 0) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(PixelsForPoints(8));
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setPen(STARTUP_TEXT_COLOUR);
        // The rectangles merely fix the top left corner; TextDontClip lets the text run past their
        // 20 pixels.
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
        painter.drawText(QRect(130, 34, 20, 10), flags,
                         ToQString(LoadResourceString(IDS_REVISION)));
        painter.drawText(QRect(130, 44, 20, 10), flags,
                         ToQString(LoadResourceString(IDS_REVISION_DATE)));
    }
}
