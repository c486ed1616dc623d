#include "app/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>

#include "app/commands.h"
#include "app/findcommand.h"
#include "app/scaledlg.h"
#include "app/settingsfile.h"
#include "catalogue/catalogues.h"
#include "engine/schedulethread.h"
#include "gps/gpsmessages.h"
#include "gps/gpsthread.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/qt/chartexport.h"
#include "platform/qt/nightvision.h"
#include "platform/qt/screenfit.h"
#include "platform/qt/surfaceimage.h"
#include "platform/resourcestrings.h"
#include "platform/startuptrace.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "projection/viewtable.h"
#include "settings/skysettings.h"
#include "views/skyviews.h"
#include "windows/constellationdlg.h"
#include "windows/filesdlg.h"
#include "windows/finddlg.h"
#include "windows/objectformats.h"
#include "windows/planetdlg.h"
#include "windows/risesetdlg.h"
#include "windows/setupdlg.h"
#include "windows/sidewindow.h"
#include "windows/starsdlg.h"
#include "windows/sunmoondlg.h"

namespace {

// The found object's ring, or the arrow toward it.
const QColor FOUND_COLOUR(255, 200, 0);

const QColor MENU_BAR_COLOUR(0, 0, 128);

// A strip of the menu bar's colours and its row of buttons to come.
QWidget* BarStrip(QWidget* pParent, QHBoxLayout** ppLayout) {
    auto* pBar = new QWidget(pParent);
    pBar->setAutoFillBackground(true);
    QPalette palette = pBar->palette();
    palette.setColor(QPalette::Window, MENU_BAR_COLOUR);
    palette.setColor(QPalette::Button, MENU_BAR_COLOUR);
    palette.setColor(QPalette::ButtonText, Qt::white);
    pBar->setPalette(palette);
    *ppLayout = new QHBoxLayout(pBar);
    (*ppLayout)->setContentsMargins(2, 1, 2, 1);
    (*ppLayout)->setSpacing(2);
    return pBar;
}
const QColor STARTUP_TEXT_COLOUR(208, 208, 208);
// A separator in a menu's list of commands.
constexpr auto SEPARATOR = static_cast<Command>(-1);
constexpr auto TIME_MENU = static_cast<Command>(-2);  // View's submenu of the time commands

// A point size at 96 dots per inch, so text has the same pixel size everywhere.
int PixelsForPoints(int nPoints) {
    return (nPoints * 96 + 36) / 72;
}

}  // namespace

// The chart: the sky's pixels over the window above the menu bar. It takes
// the pointer, the wheel and touch, and hands them to its window.
class SkyChart : public QWidget {
  public:
    SkyChart(MainWindow& window, QWidget* pParent) : QWidget(pParent), m_window(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_AcceptTouchEvents);  // one finger drags, two pinch
        setFocusPolicy(Qt::StrongFocus);         // the keys reach the window
    }

  protected:
    void paintEvent(QPaintEvent* pEvent) override {
        QPainter painter(this);
        m_window.PaintSky(painter, pEvent->rect());
    }
    void mousePressEvent(QMouseEvent* pEvent) override { m_window.MousePress(pEvent); }
    void mouseMoveEvent(QMouseEvent* pEvent) override { m_window.MouseMove(pEvent); }
    void mouseReleaseEvent(QMouseEvent* pEvent) override { m_window.MouseRelease(pEvent); }
    // A double tap does nothing more than its two taps.
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override { m_window.MousePress(pEvent); }
    void wheelEvent(QWheelEvent* pEvent) override { m_window.Wheel(pEvent); }
    void resizeEvent(QResizeEvent* pEvent) override {
        QWidget::resizeEvent(pEvent);
        m_window.ChartResized();
    }
    bool event(QEvent* pEvent) override {
        switch (pEvent->type()) {
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
                return m_window.OnTouch(static_cast<QTouchEvent*>(pEvent));
            default:
                return QWidget::event(pEvent);
        }
    }

  private:
    MainWindow& m_window;
};

MainWindow::MainWindow(CProgramObjects& objects, bool bLandscape, QWidget* pParent)
    : QMainWindow(pParent), m_objects(objects), m_settings(objects.Settings()) {
    setWindowTitle(QStringLiteral("Stellaro"));
    setWindowIcon(LoadIconResource(IDI_STELLARO));
    const int nWidth = bLandscape ? LANDSCAPE_WIDTH : PORTRAIT_WIDTH;
    const int nHeight = bLandscape ? LANDSCAPE_HEIGHT : PORTRAIT_HEIGHT;
    // The layout's size: the window's least, and its size at the start. The
    // sky is drawn at the chart's own size in the screen's pixels, whatever
    // the window's size (resized or maximised).
    m_nSkyWidth = nWidth;
    m_nSkyHeight = nHeight;
    m_bHighResolution = nWidth > PORTRAIT_WIDTH;

    // The chart above the menu bar, which spans the window's foot.
    auto* pCentre = new QWidget(this);
    auto* pColumn = new QVBoxLayout(pCentre);
    pColumn->setContentsMargins(0, 0, 0, 0);
    pColumn->setSpacing(0);
    m_pChart = new SkyChart(*this, pCentre);
    pColumn->addWidget(m_pChart, 1);
    setCentralWidget(pCentre);
    CreateActions();
    CreateMenuBar(pCentre);
    CreateTimeBar();
    if (m_pMenuBar != nullptr) {
        m_pMenuBar->setFixedHeight(MENU_BAR_HEIGHT);
        pColumn->addWidget(m_pMenuBar);
    }
    setMinimumSize(nWidth, nHeight + MENU_BAR_HEIGHT);
    resize(nWidth, nHeight + MENU_BAR_HEIGHT);
    if (const QScreen* pScreen = screen()) {  // centred on the screen
        const QRect area = pScreen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    m_pChart->setFocus();

    m_panelTimer.setSingleShot(true);
    connect(&m_panelTimer, &QTimer::timeout, this, &MainWindow::HideIdentifyPanel);
    connect(&m_heartbeat, &QTimer::timeout, this, &MainWindow::OnHeartbeat);
    connect(&m_engineReports, &EngineRelay::firstCycle, this, &MainWindow::OnFirstCycle);
    connect(&m_engineReports, &EngineRelay::cycleRestarted, this, &MainWindow::OnCycleRestarted);
    connect(&m_engineReports, &EngineRelay::planetsReady, this, &MainWindow::OnPlanetsReady);
    connect(&m_engineReports, &EngineRelay::viewReady, this, &MainWindow::OnViewReady);
    connect(&m_engineReports, &EngineRelay::skyUnchanged, this, &MainWindow::OnSkyUnchanged);
    connect(&m_engineReports, &EngineRelay::stopped, this, &MainWindow::OnEngineStopped);
    m_startupImage = LoadBitmapResource(bLandscape ? IDB_STARTUP_LANDSCAPE : IDB_STARTUP_PORTRAIT);
}

MainWindow::~MainWindow() {
    StopThreadsAndRelease();
}

QWidget* MainWindow::Chart() const {
    return m_pChart;
}

void MainWindow::showEvent(QShowEvent* pEvent) {
    if (!m_bStarted) {
        m_bStarted = true;
        Start();
    }
    QMainWindow::showEvent(pEvent);
    CatchUpOnScreen();
}

void MainWindow::changeEvent(QEvent* pEvent) {
    QMainWindow::changeEvent(pEvent);
    if (pEvent->type() == QEvent::WindowStateChange) {
        CatchUpOnScreen();
    }
}

bool MainWindow::IsOnScreen() const {
    return isVisible() && !isMinimized();
}

// Back on the screen: the picture of now, and the indicator's beat again.
void MainWindow::CatchUpOnScreen() {
    if (!IsOnScreen() || !m_bPictureStale) {
        return;
    }
    m_bPictureStale = false;
    PrepareCurrentView();
    RepaintChart();
    KeepHeartbeat(false);
}

void MainWindow::Start() {
    // The five projection buffers take the sky's size.
    ReadClientSize();
    for (CSkyProjection* pBuffer : m_objects.Buffers().All()) {
        pBuffer->SetSize(m_nClientWidth, m_nClientHeight);
    }
    // The five renderers, of the layout (in whose units the stored pans
    // are) at the screen's density, and the settings file for the rest of
    // the start.
    m_pViews = std::make_unique<CSkyViews>(ViewSourcesOf(m_objects.Sky(), &m_objects.Fonts()),
                                           m_bHighResolution);
    m_dDensity = SkyDensity();
    m_pViews->SetDensity(m_dDensity);
    SettingsFile store(StoredObjectsOf(m_objects.Sky(), m_pViews.get()));

    // The catalogue paths, then the catalogue tables.
    store.LoadFilePaths();
    CreateCatalogues();

    // Every other stored setting, and the view index.
    store.LoadAll(&m_nView);

    // The current view's menu item, and night vision and the labels' switch
    // as stored.
    CheckViewItem(m_nView);
    ApplyNightVision();
    Action(Command::TidyLabels)->setChecked(m_settings.m_bTidyLabels != 0);
    Action(Command::DeepSky)->setChecked(m_settings.m_bDeepSky != 0);
    Action(Command::TimeBar)->setChecked(m_settings.m_bTimeBar != 0);
    ShowTimeBar();

    // The engine.
    if (!m_engine.IsRunning()) {
        StartEngineOrDie();
    }
}

// Each command's text, whether it is checked, its keys and its slot.
void MainWindow::CreateActions() {
    auto add = [this](Command command, const QString& text, bool bCheckable,
                      const QList<QKeySequence>& keys) {
        auto* pAction = new QAction(text, this);
        pAction->setCheckable(bCheckable);
        pAction->setShortcuts(keys);
        addAction(pAction);  // its keys work wherever the window has the focus
        m_actions[static_cast<int>(command)] = pAction;
        return pAction;
    };
    // A view's item is its row's menu name; the keys 1, 2, ... choose the
    // views in the table's order.
    for (int i = 0; i < VIEW_COUNT; ++i) {
        QAction* pAction = add(ViewCommand(i), QString::fromLatin1(SKY_VIEW_ROWS[i].menuName), true,
                               {QKeySequence(Qt::Key_1 + i)});
        connect(pAction, &QAction::triggered, this, [this, i] { SwitchView(i); });
    }
    struct Row {
        Command command;
        const char* text;
        bool bCheckable;
        QList<QKeySequence> keys;
        void (MainWindow::*slot)();
    };
    const Row rows[] = {
        {Command::Constellations, "Constellations", false, {}, &MainWindow::OnConstellations},
        {Command::Stars, "Stars", false, {}, &MainWindow::OnStars},
        {Command::Planets, "Planets", false, {}, &MainWindow::OnPlanets},
        {Command::SunMoon, "Sun/Moon", false, {}, &MainWindow::OnSunMoon},
        {Command::RiseSet, "Rise/Set", false, {}, &MainWindow::OnRiseSet},
        {Command::Scale, "Scale", false, {}, &MainWindow::OnScale},
        {Command::NightVision, "Night Vision", true, {Qt::Key_N}, &MainWindow::ToggleNightVision},
        {Command::Print, "Print\u2026", false, {}, &MainWindow::OnPrint},
        {Command::SetUpBasic, "Basic", false, {}, &MainWindow::OnSetUp},
        {Command::SetUpFiles, "Files", false, {}, &MainWindow::OnFiles},
        {Command::About, "About", false, {}, &MainWindow::OnAbout},
        {Command::ZoomIn, "Zoom in", false, {Qt::Key_Plus, Qt::Key_Equal}, &MainWindow::ZoomIn},
        {Command::ZoomOut, "Zoom out", false, {Qt::Key_Minus}, &MainWindow::ZoomOut},
        {Command::PanLeft, "Pan left", false, {Qt::Key_Left}, &MainWindow::PanLeft},
        {Command::PanRight, "Pan right", false, {Qt::Key_Right}, &MainWindow::PanRight},
        {Command::PanUp, "Pan up", false, {Qt::Key_Up}, &MainWindow::PanUp},
        {Command::PanDown, "Pan down", false, {Qt::Key_Down}, &MainWindow::PanDown},
        {Command::ResetView, "Reset view", false, {Qt::Key_Home}, &MainWindow::OnResetView},
        {Command::TidyLabels, "Tidy labels", true, {}, &MainWindow::ToggleTidyLabels},
        {Command::DeepSky, "Deep sky", true, {}, &MainWindow::ToggleDeepSky},
        {Command::Find,
         "Find…",
         false,
         {QKeySequence::Find, QKeySequence(Qt::Key_Slash)},
         &MainWindow::OnFind},
        {Command::TimeNow, "Now", false, {QKeySequence(Qt::Key_0)}, &MainWindow::OnTimeNow},
        {Command::TimeRunForward,
         "Run forward (faster)",
         false,
         {QKeySequence(Qt::Key_L)},
         &MainWindow::OnRunForward},
        {Command::TimeRunBack,
         "Run back (faster)",
         false,
         {QKeySequence(Qt::Key_J)},
         &MainWindow::OnRunBack},
        {Command::TimeClockRate,
         "Clock's rate",
         false,
         {QKeySequence(Qt::Key_K)},
         &MainWindow::OnClockRate},
        {Command::TimeBar, "Time bar", true, {QKeySequence(Qt::Key_T)}, &MainWindow::ToggleTimeBar},
    };
    for (const Row& row : rows) {
        connect(add(row.command, QString::fromUtf8(row.text), row.bCheckable, row.keys),
                &QAction::triggered, this, row.slot);
    }
    // The steps of the moment shown: each forward and back.
    struct StepRow {
        Command forward;
        Command back;
        const char* unit;
        TimeStep step;
        QKeySequence forwardKey;
        QKeySequence backKey;
    };
    const StepRow steps[] = {
        {Command::StepMinuteForward, Command::StepMinuteBack, "minute", TimeStep::Minute, {}, {}},
        {Command::StepHourForward, Command::StepHourBack, "hour", TimeStep::Hour,
         QKeySequence(Qt::Key_BracketRight), QKeySequence(Qt::Key_BracketLeft)},
        {Command::StepDayForward, Command::StepDayBack, "day", TimeStep::Day,
         QKeySequence(Qt::Key_BraceRight), QKeySequence(Qt::Key_BraceLeft)},
        {Command::StepSiderealDayForward,
         Command::StepSiderealDayBack,
         "sidereal day",
         TimeStep::SiderealDay,
         {},
         {}},
        {Command::StepWeekForward, Command::StepWeekBack, "week", TimeStep::Week,
         QKeySequence(Qt::CTRL | Qt::Key_BracketRight),
         QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
        {Command::StepYearForward, Command::StepYearBack, "year", TimeStep::Year, {}, {}},
    };
    for (const StepRow& row : steps) {
        for (const int nSign : {+1, -1}) {
            const QString text = (nSign > 0 ? QStringLiteral("+1 ") : QStringLiteral("−1 ")) +
                                 QString::fromLatin1(row.unit);
            const QKeySequence key = nSign > 0 ? row.forwardKey : row.backKey;
            QAction* pAction =
                add(nSign > 0 ? row.forward : row.back, text, false,
                    key.isEmpty() ? QList<QKeySequence>{} : QList<QKeySequence>{key});
            const TimeStep step = row.step;
            connect(pAction, &QAction::triggered, this,
                    [this, step, nSign] { StepTime(step, nSign); });
        }
    }
}

void MainWindow::OnConstellations() {
    CConstellationDlg window(m_objects.Tables(), SideWidth(), SideHeight(), this);
    RunSideWindow(window);
}

void MainWindow::OnStars() {
    CStarsDlg window(m_objects.Tables(), m_objects.Buffers(), SideWidth(), SideHeight(), this);
    const std::int32_t nThreshold = m_objects.Buffers().PassThreshold();
    RunSideWindow(window);
    if (m_objects.Buffers().PassThreshold() != nThreshold &&
        m_objects.Tables().FaintStarsOfPasses() != nullptr) {
        // The passes take the faint stars to the new limit; the new passes
        // draw the picture again.
        m_engine.Resize();
    }
}

// ---- time travel ----

namespace {

constexpr double SIDEREAL_DAY_SECONDS = 86164.0905;

// The seconds a step of a unit makes from a moment: a calendar year keeps
// the date (29 February to 28 February), the others are their length.
double StepSeconds(TimeStep step, int nSign, double fromSeconds) {
    switch (step) {
        case TimeStep::Minute:
            return nSign * 60.0;
        case TimeStep::Hour:
            return nSign * 3600.0;
        case TimeStep::Day:
            return nSign * 86400.0;
        case TimeStep::SiderealDay:
            return nSign * SIDEREAL_DAY_SECONDS;
        case TimeStep::Week:
            return nSign * 7 * 86400.0;
        case TimeStep::Year: {
            const UtcDateTime from = UtcOfSecondsWithFraction(fromSeconds);
            UtcDateTime to = from;
            to.year += nSign;
            if (to.month == 2 && to.day == 29) {
                to.day = 28;
            }
            return SecondsWithFraction(to) - SecondsWithFraction(from);
        }
    }
    return 0;
}

// A held moment of the settings, as seconds.
double HeldSeconds(const SkyMoment& moment) {
    UtcDateTime utc;
    std::swscanf(moment.date, L"%d/%d/%d", &utc.day, &utc.month, &utc.year);
    std::swscanf(moment.time, L"%d:%d:%d", &utc.hour, &utc.minute, &utc.second);
    return SecondsWithFraction(utc);
}

double ClockSeconds() {
    return SecondsWithFraction(PlatformClock().Now());
}

}  // namespace

void MainWindow::StepTime(TimeStep step, int nSign) {
    if (m_settings.m_bRealTime == 1) {
        const double clock = ClockSeconds();
        const double shown = m_settings.m_travel.Shown(clock);
        m_settings.m_travel.Step(StepSeconds(step, nSign, shown), clock);
    } else {
        // Fixed time: the held moment itself moves, within the time base's range.
        const double from = HeldSeconds(m_settings.Moment());
        const UtcDateTime to =
            UtcOfSecondsWithFraction(WithinTimeBase(from + StepSeconds(step, nSign, from)));
        wchar_t date[11];
        wchar_t time[9];
        std::swprintf(date, 11, L"%02d/%02d/%04d", to.day, to.month, to.year);
        std::swprintf(time, 9, L"%02d:%02d:%02d", to.hour, to.minute, to.second);
        m_settings.SetDateTime(time, date);
    }
    m_engine.Refresh();  // computed at once; its report draws the new sky
}

void MainWindow::RunTime(int nDirection) {
    const double clock = ClockSeconds();
    if (m_settings.m_bRealTime == 1) {
        m_settings.m_travel.SetRate(CTimeTravel::FasterRate(m_settings.m_travel.Rate(), nDirection),
                                    clock);
    } else {
        // From the held moment: the clock runs it from now on.
        m_settings.m_travel.Start(HeldSeconds(m_settings.Moment()),
                                  CTimeTravel::FasterRate(1, nDirection), clock);
        m_settings.m_bRealTime = 1;
    }
    m_engine.Refresh();
}

void MainWindow::OnRunForward() {
    RunTime(+1);
}

void MainWindow::OnRunBack() {
    RunTime(-1);
}

void MainWindow::OnClockRate() {
    if (m_settings.m_bRealTime == 1 && m_settings.m_travel.IsOn()) {
        m_settings.m_travel.SetRate(1, ClockSeconds());
        m_engine.Refresh();
    }
}

void MainWindow::OnTimeNow() {
    m_settings.m_travel.Stop();
    m_settings.m_bRealTime = 1;
    m_engine.Refresh();
}

void MainWindow::CreateTimeBar() {
    QHBoxLayout* pLayout = nullptr;
    m_pTimeBar = BarStrip(m_pChart, &pLayout);
    // Back fast, an hour back, now, an hour on, on fast; and fold it away.
    const std::pair<const char*, Command> buttons[] = {{"\u25c0\u25c0", Command::TimeRunBack},
                                                       {"\u22121h", Command::StepHourBack},
                                                       {"Now", Command::TimeNow},
                                                       {"+1h", Command::StepHourForward},
                                                       {"\u25b6\u25b6", Command::TimeRunForward},
                                                       {"\u00d7", Command::TimeBar}};
    for (const auto& [text, command] : buttons) {
        auto* pButton = new QToolButton(m_pTimeBar);
        pButton->setText(QString::fromUtf8(text));
        pButton->setToolTip(Action(command)->text());
        pButton->setAutoRaise(true);
        pButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        const Command c = command;
        connect(pButton, &QToolButton::clicked, this, [this, c] { Trigger(c); });
        pLayout->addWidget(pButton);
    }
    m_pTimeBar->hide();
}

void MainWindow::ShowTimeBar() {
    if (m_pTimeBar == nullptr) {
        return;
    }
    // Across the chart's foot, above the activity indicator.
    m_pTimeBar->setGeometry(0, std::max(0, m_pChart->height() - MENU_BAR_HEIGHT - ACTIVITY_ROWS),
                            m_pChart->width(), MENU_BAR_HEIGHT);
    m_pTimeBar->setVisible(m_settings.m_bTimeBar != 0);
}

void MainWindow::ToggleTimeBar() {
    m_settings.m_bTimeBar = m_settings.m_bTimeBar != 0 ? 0 : 1;
    Action(Command::TimeBar)->setChecked(m_settings.m_bTimeBar != 0);
    ShowTimeBar();
}

void MainWindow::OnFind() {
    CFindDlg window(Finder(), QString(), SideWidth(), SideHeight(), this);
    window.exec();
    if (window.Chosen() != nullptr) {
        ShowFound(*window.Chosen());
    } else {
        RepaintChart();
    }
}

const CSkyFinder& MainWindow::Finder() {
    if (m_pFinder == nullptr) {
        // The stars' designations are the faint-star file's.
        ReadFaintStars();
        m_pFinder = std::make_unique<CSkyFinder>();
        IndexSky(*m_pFinder, m_objects.Sky());
    }
    return *m_pFinder;
}

void MainWindow::ShowFound(const SkyTarget& target) {
    m_found = target;
    ReadClientSize();
    if (m_pViews != nullptr) {
        double ra = 0;
        double dec = 0;
        PlaceOf(target, m_objects.Bodies(), &ra, &dec);
        m_pViews->CentreOn(m_nView, ra, dec, m_nClientWidth, m_nClientHeight);
    }
    PrepareCurrentView();
    // What it is and where it stands, in the panel at the top.
    m_identified = FoundLines(target, m_objects.Sky());
    m_tapPoint = QPoint(m_nClientWidth / 2, m_nClientHeight / 2);
    m_panelTimer.start(PANEL_MILLISECONDS);
    RepaintChart();
}

bool MainWindow::FindByName(const std::string& name) {
    const SkyTarget* pTarget = Finder().Find(name);
    if (pTarget != nullptr) {
        ShowFound(*pTarget);
    }
    return pTarget != nullptr;
}

std::optional<QPointF> MainWindow::FoundMarkPoint(bool* pbArrow) const {
    *pbArrow = false;
    if (!m_found || m_pViews == nullptr || !SkyViewOf(m_nView)) {
        return std::nullopt;
    }
    double ra = 0;
    double dec = 0;
    PlaceOf(*m_found, m_objects.Bodies(), &ra, &dec);
    bool bBehind = false;
    const std::optional<SurfacePoint> at = m_pViews->Locate(m_nView, ra, dec, &bBehind);
    if (!at) {
        return std::nullopt;
    }
    const QPointF p(at->x + 0.5, at->y + 0.5);
    const QRectF chart(0, 0, m_nClientWidth, m_nClientHeight);
    const double margin = SkyPx(14);
    if (!bBehind && chart.adjusted(margin, margin, -margin, -margin).contains(p)) {
        return p;
    }
    // Off the chart: the arrow's tip at the edge, on the line from the
    // centre toward it (behind the viewer: the nearer way round).
    *pbArrow = true;
    const QPointF centre = chart.center();
    QPointF d = bBehind ? QPointF(p.x() >= centre.x() ? 1 : -1, 0) : p - centre;
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 0)) {
        return std::nullopt;
    }
    d /= length;
    const double reachX = d.x() != 0 ? (chart.width() / 2 - margin) / std::fabs(d.x()) : 1e9;
    const double reachY = d.y() != 0 ? (chart.height() / 2 - margin) / std::fabs(d.y()) : 1e9;
    return centre + d * std::min(reachX, reachY);
}

void MainWindow::DrawFoundMark(QPainter& painter) const {
    bool bArrow = false;
    const std::optional<QPointF> at = FoundMarkPoint(&bArrow);
    if (!at) {
        return;
    }
    const QPointF p = *at;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(FOUND_COLOUR, SkyPx(2)));
    if (!bArrow) {
        // A ring around it, with four ticks pointing in.
        painter.setBrush(Qt::NoBrush);
        const double r = SkyPx(9);
        painter.drawEllipse(p, r, r);
        for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
            painter.drawLine(p + d * (r + SkyPx(2)), p + d * (r + SkyPx(6)));
        }
    } else {
        const QPointF centre(m_nClientWidth / 2.0, m_nClientHeight / 2.0);
        QPointF d = p - centre;
        d /= std::max(std::hypot(d.x(), d.y()), 1e-9);
        const QPointF side(-d.y(), d.x());
        const double s = SkyPx(9);
        const QPointF arrow[3] = {p, p - d * s + side * (s * 0.55), p - d * s - side * (s * 0.55)};
        painter.setBrush(FOUND_COLOUR);
        painter.drawPolygon(arrow, 3);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void MainWindow::OnPlanets() {
    CPlanetDlg window(m_objects.Bodies(), m_settings, SideWidth(), SideHeight(), this);
    RunSideWindow(window);
}

void MainWindow::OnSunMoon() {
    CSunMoonDlg window(m_objects.Bodies(), m_settings, SideWidth(), SideHeight(), this);
    RunSideWindow(window);
}

void MainWindow::OnRiseSet() {
    const int bLocalTime = m_settings.m_bLocalTime;
    CRiseSetDlg window(m_settings, SideWidth(), SideHeight(), this);
    RunSideWindow(window);
    if (m_settings.m_bLocalTime != bLocalTime) {
        PrepareCurrentView();  // the corner's clocks, however the window closed
        RepaintChart();
    }
}

void MainWindow::OnSetUp() {
    RunSetUp([this] {
        CSetUpDlg dialog(m_gpsRelay, m_nSkyWidth, m_nSkyHeight, this);
        return dialog.exec();
    });
}

void MainWindow::OnFiles() {
    RunFiles([this](bool* pbChanged) {
        CFilesDlg dialog(m_settings, m_nSkyWidth, m_nSkyHeight, this);
        const int nResult = dialog.exec();
        *pbChanged = dialog.PathsChanged();
        return nResult;
    });
}

void MainWindow::CreateMenuBar(QWidget* pParent) {
    const QImage toolbar = LoadBitmapResource(IDB_MENU_TOOLBAR);
    if (toolbar.width() < 32 || toolbar.height() < 16) {
        ShowMessageBox(L"Error Creating Menu Bar", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    QHBoxLayout* pLayout = nullptr;
    QWidget* pBar = BarStrip(pParent, &pLayout);

    auto addMenuButton = [this, pBar, pLayout](const QString& title,
                                               const std::vector<Command>& items) {
        auto* pButton = new QToolButton(pBar);
        pButton->setText(title);
        pButton->setPopupMode(QToolButton::InstantPopup);
        pButton->setAutoRaise(true);
        auto* pMenu = new QMenu(pButton);
        // Menus keep the style's readable colours, not the windows' black
        // (night vision's dark ones at night).
        UseToolkitPalette(pMenu);
        for (const Command command : items) {
            if (command == SEPARATOR) {
                pMenu->addSeparator();
            } else if (command == TIME_MENU) {
                QMenu* pTime = pMenu->addMenu(QStringLiteral("Time"));
                UseToolkitPalette(pTime);
                for (const Command c :
                     {Command::TimeBar, Command::TimeNow, SEPARATOR, Command::StepMinuteForward,
                      Command::StepMinuteBack, Command::StepHourForward, Command::StepHourBack,
                      Command::StepDayForward, Command::StepDayBack,
                      Command::StepSiderealDayForward, Command::StepSiderealDayBack,
                      Command::StepWeekForward, Command::StepWeekBack, Command::StepYearForward,
                      Command::StepYearBack, SEPARATOR, Command::TimeRunForward,
                      Command::TimeRunBack, Command::TimeClockRate}) {
                    if (c == SEPARATOR) {
                        pTime->addSeparator();
                    } else {
                        pTime->addAction(Action(c));
                    }
                }
            } else {
                pMenu->addAction(Action(command));
            }
        }
        pButton->setMenu(pMenu);
        pLayout->addWidget(pButton);
    };
    // The views in the table's order, then the rest.
    std::vector<Command> view(VIEW_COUNT);
    for (int i = 0; i < VIEW_COUNT; ++i) {
        view[i] = ViewCommand(i);
    }
    view.insert(view.end(), {Command::Find, TIME_MENU, Command::ResetView, Command::TidyLabels,
                             Command::DeepSky, SEPARATOR, Command::Constellations, Command::Stars,
                             Command::Planets, Command::SunMoon, Command::RiseSet, Command::Scale,
                             SEPARATOR, Command::NightVision, Command::Print});
    addMenuButton(QStringLiteral("View"), view);
    addMenuButton(QStringLiteral("SetUp"),
                  {Command::SetUpBasic, Command::SetUpFiles, SEPARATOR, Command::About});

    // Between the menus and the magnifiers: the bar's free width while it is
    // narrow (a handheld's: the magnifiers under the right thumb), a small
    // gap while it is wide, where they stay beside the menus (LayOutMenuBar).
    m_pBarGap = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    pLayout->addItem(m_pBarGap);
    const Command zoom[2] = {Command::ZoomIn, Command::ZoomOut};
    for (int i = 0; i < 2; ++i) {
        QToolButton* pButton = ImageButton(pBar, toolbar, i);
        QAction* pAction = Action(zoom[i]);
        pButton->setToolTip(pAction->text());
        const int nDirection = i == 0 ? +1 : -1;
        connect(pButton, &QToolButton::clicked, this,
                [this, nDirection] { ZoomByButton(nDirection); });
        pLayout->addWidget(pButton);
    }
    m_pBarEnd = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    pLayout->addItem(m_pBarEnd);
    m_pMenuBar = pBar;
}

void MainWindow::LayOutMenuBar() {
    if (m_pMenuBar == nullptr || m_pBarGap == nullptr || m_pBarEnd == nullptr) {
        return;
    }
    const bool bWide = m_pMenuBar->width() > WIDE_MENU_BAR;
    if (bWide == m_bWideMenuBar) {
        return;
    }
    m_bWideMenuBar = bWide;
    m_pBarGap->changeSize(bWide ? 16 : 0, 0, bWide ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                          QSizePolicy::Minimum);
    m_pBarEnd->changeSize(0, 0, bWide ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                          QSizePolicy::Minimum);
    m_pMenuBar->layout()->invalidate();
}

void MainWindow::resizeEvent(QResizeEvent* pEvent) {
    QMainWindow::resizeEvent(pEvent);
    LayOutMenuBar();
}

void MainWindow::CheckViewItem(int nView) {
    for (int i = 0; i < VIEW_COUNT; ++i) {
        Action(ViewCommand(i))->setChecked(i == nView);
    }
}

void MainWindow::Trigger(Command command) {
    Action(command)->trigger();
}

void MainWindow::SwitchView(int nView) {
    ReadClientSize();
    CheckViewItem(nView);
    m_nView = nView;
    if (m_pViews != nullptr) {
        m_pViews->Draw(m_nView, m_nTick, m_nClientWidth, m_nClientHeight);
    }
    RepaintChart();
}

// The keys zoom about the pointer while it is over the sky, the menu bar's
// buttons about the centre.
void MainWindow::ZoomByButton(int nDirection) {
    OnZoom(nDirection, std::nullopt);
}

void MainWindow::ZoomIn() {
    OnZoom(+1, PointerOnSky());
}

void MainWindow::ZoomOut() {
    OnZoom(-1, PointerOnSky());
}

void MainWindow::PanLeft() {
    OnPan(+1, 0);
}

void MainWindow::PanRight() {
    OnPan(-1, 0);
}

void MainWindow::PanUp() {
    OnPan(0, +1);
}

void MainWindow::PanDown() {
    OnPan(0, -1);
}

void MainWindow::OnZoom(int nDirection, std::optional<QPoint> anchor) {
    ReadClientSize();
    if (!anchor || !QRect(0, 0, m_nClientWidth, m_nClientHeight).contains(*anchor)) {
        anchor = QPoint(m_nClientWidth / 2, m_nClientHeight / 2);
    }
    if (m_pViews != nullptr) {
        m_pViews->ZoomAbout(m_nView, nDirection, SurfacePoint{anchor->x(), anchor->y()}, m_nTick,
                            m_nClientWidth, m_nClientHeight);
    }
    RepaintChart();  // even at a limit, where the renderer leaves its image
}

std::optional<QPoint> MainWindow::PointerOnSky() const {
    if (!m_pChart->underMouse()) {
        return std::nullopt;
    }
    return SkyPoint(m_pChart->mapFromGlobal(QPointF(QCursor::pos())));
}

void MainWindow::OnResetView() {
    m_found.reset();
    ReadClientSize();
    if (m_pViews != nullptr) {
        m_pViews->ResetView(m_nView);
        m_pViews->Draw(m_nView, m_nTick, m_nClientWidth, m_nClientHeight);
    }
    RepaintChart();
}

void MainWindow::OnPan(int nTenthsX, int nTenthsY) {
    if (m_bDragging) {
        return;  // the stylus has the chart
    }
    ReadClientSize();
    if (m_pViews != nullptr) {
        m_pViews->Pan(m_nView, nTenthsX * m_nClientWidth / 10, nTenthsY * m_nClientHeight / 10,
                      m_nTick, m_nClientWidth, m_nClientHeight);
    }
    PrepareCurrentView();  // the full picture, as at the end of a drag
    RepaintChart();
}

void MainWindow::ToggleTidyLabels() {
    m_settings.m_bTidyLabels = m_settings.m_bTidyLabels != 0 ? 0 : 1;
    Action(Command::TidyLabels)->setChecked(m_settings.m_bTidyLabels != 0);
    PrepareCurrentView();
    RepaintChart();
}

void MainWindow::ToggleDeepSky() {
    m_settings.m_bDeepSky = m_settings.m_bDeepSky != 0 ? 0 : 1;
    Action(Command::DeepSky)->setChecked(m_settings.m_bDeepSky != 0);
    PrepareCurrentView();
    RepaintChart();
}

void MainWindow::ToggleNightVision() {
    m_settings.m_bNightVision = m_settings.m_bNightVision != 0 ? 0 : 1;
    ApplyNightVision();
}

void MainWindow::ApplyNightVision() {
    const bool bOn = m_settings.m_bNightVision != 0;
    SetNightVision(bOn);
    Action(Command::NightVision)->setChecked(bOn);
    repaint();
}

SurfaceRecord MainWindow::RecordCurrentView() {
    SurfaceRecord record;
    if (m_nView < 0 || m_nView >= VIEW_COUNT || m_pViews == nullptr) {
        return record;
    }
    ReadClientSize();
    // Without the activity indicator, which means nothing on paper; then the
    // window's picture as it was.
    m_pViews->With(static_cast<SkyView>(m_nView), [&](auto& renderer) {
        renderer.Surface().Record(&record);
        renderer.Draw(NO_ACTIVITY, m_nClientWidth, m_nClientHeight);
        renderer.Surface().Record(nullptr);
        renderer.Draw(m_nTick, m_nClientWidth, m_nClientHeight);
    });
    return record;
}

void MainWindow::PrintCurrentView(QPrinter& printer) {
    const SurfaceRecord record = RecordCurrentView();
    QPainter painter;
    if (record.empty() || !painter.begin(&printer)) {
        ShowMessageBox(L"The chart could not be printed.", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QRect page = painter.viewport();
    const double scale = std::min(page.width() / static_cast<double>(m_nClientWidth),
                                  page.height() / static_cast<double>(m_nClientHeight));
    painter.translate(page.x() + (page.width() - scale * m_nClientWidth) / 2,
                      page.y() + (page.height() - scale * m_nClientHeight) / 2);
    painter.scale(scale, scale);
    painter.setClipRect(QRect(0, 0, m_nClientWidth, m_nClientHeight));
    PaintChart(painter, record, ChartScheme::Paper);
    painter.end();
}

void MainWindow::OnPrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    UseToolkitPalette(&dialog);
    dialog.setWindowTitle(QStringLiteral("Print Chart"));
    if (ExecFitting(dialog) == QDialog::Accepted) {
        PrintCurrentView(printer);
    }
}

void MainWindow::OnAbout() {
    const std::wstring text = L"Stellaro " STELLARO_VERSION
                              L"\n"
                              L"A planetarium for small touch screens.\n\n"
                              L"Licence: GPL-2.0-or-later.\n\n"
                              L"Data: the Bright Star Catalogue, 5th revised edition "
                              L"(Hoffleit and Warren, Yale University Observatory), as "
                              L"packaged by Debian's xplanet (GPL-2+); constellation "
                              L"figures, names and boundaries from Debian's kstars-data "
                              L"(GPL-2+); the Moon's picture from kstars-data (GPL-2+).\n\n"
                              L"Keys: + and - or the mouse wheel zoom, about the pointer; "
                              L"the arrow keys pan; Home returns the view to its start; "
                              L"1 to 5 choose Equatorial, Polar - North, Polar - South, Sky, "
                              L"Horizon; N switches night vision. On a touch screen, drag "
                              L"with one finger, pinch with two to zoom, and tap to name a star.";
    ShowMessageBox(text.c_str(), L"About Stellaro", MB_OK);
}

// The wheel zooms about the pointer, a pinch about the fingers' midpoint.
void MainWindow::Wheel(QWheelEvent* pEvent) {
    const int nSteps = m_wheel.Add(pEvent->angleDelta().y());
    ZoomSteps(nSteps, SkyPoint(pEvent->position()));
    pEvent->accept();
}

// The wheel's and a pinch's steps: half a level each, the scale by the
// square root of 2.
void MainWindow::ZoomSteps(int nSteps, QPoint anchor) {
    ReadClientSize();
    if (!QRect(0, 0, m_nClientWidth, m_nClientHeight).contains(anchor)) {
        anchor = QPoint(m_nClientWidth / 2, m_nClientHeight / 2);
    }
    for (int i = 0; i < (nSteps < 0 ? -nSteps : nSteps); ++i) {
        if (m_pViews != nullptr) {
            m_pViews->ZoomHalfAbout(m_nView, nSteps > 0 ? +1 : -1,
                                    SurfacePoint{anchor.x(), anchor.y()}, m_nTick, m_nClientWidth,
                                    m_nClientHeight);
        }
        RepaintChart();
    }
}

bool MainWindow::OnTouch(QTouchEvent* pEvent) {
    QList<QPointF> down;
    for (const QEventPoint& point : pEvent->points()) {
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
            m_bTapPossible = false;
            if (m_bDragging) {  // a second finger ends the drag
                m_bDragging = false;
                PrepareCurrentView();
                RepaintChart();
            }
        } else {
            const int nSteps = m_pinch.Update(dDistance);
            ZoomSteps(nSteps, SkyPoint(m_pChart->mapFromGlobal((down[0] + down[1]) / 2)));
        }
    } else if (!bEnd && down.size() == 1 && !m_pinch.Active()) {
        // One finger drags like the stylus.
        const QPoint p = SkyPoint(m_pChart->mapFromGlobal(down[0]));
        if (!m_bDragging) {
            m_ptLast = p;
            m_bDragging = true;
            BeginPress(m_pChart->mapFromGlobal(down[0]));
            m_ptTouch = down[0];
        } else {
            MovePress(m_pChart->mapFromGlobal(down[0]));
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
                EndPress(m_pChart->mapFromGlobal(m_ptTouch));
            }
            RepaintChart();
        }
    }
    pEvent->accept();
    return true;
}

void MainWindow::RunSideWindow(QDialog& window) {
    if (window.exec() == QDialog::Accepted) {
        PrepareCurrentView();
    }
    RepaintChart();
}

void MainWindow::OnScale() {
    CScaleDlg dialog(m_settings, m_nSkyWidth, this);
    RunSideWindow(dialog);
}

void MainWindow::RunSetUp(const std::function<int()>& runModal) {
    m_engine.Silence();
    m_heartbeat.stop();  // and the indicator with it
    if (runModal() == QDialog::Accepted) {
        PrepareCurrentView();
        RepaintChart();
        if (!m_engine.IsRunning()) {
            return;
        }
        // Queued before the target comes back: the cycle restarts first and
        // its report reaches the restored target.
        m_engine.Refresh();
    }
    m_engine.Resume();
    KeepHeartbeat(false);
}

void MainWindow::RunFiles(const std::function<int(bool* pbChanged)>& runModal) {
    bool bChanged = false;
    if (runModal(&bChanged) != QDialog::Accepted) {
        return;
    }
    if (bChanged) {
        ReloadCatalogues();
        return;
    }
    PrepareCurrentView();
    RepaintChart();
}

void MainWindow::ReloadCatalogues() {
    if (m_engine.IsRunning()) {
        // The stop report saves, reads the new catalogues and starts a new engine.
        m_engine.RequestStop();
        m_bReloading = true;
    }
}

void MainWindow::MousePress(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) {
        pEvent->ignore();
        return;
    }
    m_ptLast = SkyPoint(pEvent->position());
    m_bDragging = true;
    BeginPress(pEvent->position());
}

void MainWindow::MouseMove(QMouseEvent* pEvent) {
    if (!m_bDragging || (pEvent->buttons() & Qt::LeftButton) == 0) {
        return;  // the stylus reports moves only while it is down
    }
    MovePress(pEvent->position());
    DragTo(SkyPoint(pEvent->position()));
}

void MainWindow::DragTo(const QPoint& skyPoint) {
    ReadClientSize();
    const int dx = skyPoint.x() - m_ptLast.x();
    const int dy = skyPoint.y() - m_ptLast.y();
    m_ptLast = skyPoint;
    if (m_pViews != nullptr) {
        m_pViews->Pan(m_nView, dx, dy, m_nTick, m_nClientWidth, m_nClientHeight);
    }
    RepaintChart();
}

void MainWindow::MouseRelease(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bDragging) {
        pEvent->ignore();
        return;
    }
    m_bDragging = false;
    PrepareCurrentView();  // the full image replaces the reduced one
    EndPress(pEvent->position());
    RepaintChart();
}

void MainWindow::BeginPress(const QPointF& chartPoint) {
    m_ptPress = chartPoint;
    m_pressClock.start();
    m_bTapPossible = true;
}

void MainWindow::MovePress(const QPointF& chartPoint) {
    const QPointF d = chartPoint - m_ptPress;
    const double dSlop = TAP_SLOP_PIXELS;
    if (d.x() * d.x() + d.y() * d.y() > dSlop * dSlop) {
        m_bTapPossible = false;  // a drag, not a tap
    }
}

void MainWindow::EndPress(const QPointF& chartPoint) {
    MovePress(chartPoint);
    if (m_bTapPossible && m_pressClock.isValid() && m_pressClock.elapsed() <= TAP_MILLISECONDS) {
        OnTap(SkyPoint(chartPoint));
    }
    m_bTapPossible = false;
}

void MainWindow::OnTap(const QPoint& skyPoint) {
    const std::optional<SkyHit> hit =
        m_pViews != nullptr ? m_pViews->Identify(m_nView, SurfacePoint{skyPoint.x(), skyPoint.y()},
                                                 SkyPx(TOUCH_RADIUS))
                            : std::nullopt;
    m_identified.clear();
    m_tapPoint = skyPoint;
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
    m_panelTimer.start(bFound ? PANEL_MILLISECONDS : PANEL_NOTHING_MILLISECONDS);
    RepaintChart();
}

void MainWindow::HideIdentifyPanel() {
    m_panelTimer.stop();
    if (!m_identified.empty()) {
        m_identified.clear();
        RepaintChart();
    }
}

namespace {

QFont IdentifyPanelFont(int nPixels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(nPixels);
    return font;
}

}  // namespace

int MainWindow::SkyPx(int n) const {
    return m_dDensity == 1 ? n : static_cast<int>(std::lround(n * m_dDensity));
}

QRect MainWindow::IdentifyPanelRect() const {
    if (m_identified.empty()) {
        return {};
    }
    const QFontMetrics metrics(IdentifyPanelFont(SkyPx(10)));
    int nWidth = 0;
    for (const std::wstring& line : m_identified) {
        nWidth = std::max(nWidth, metrics.horizontalAdvance(QString::fromStdWString(line)));
    }
    const int nHigh = metrics.height() * static_cast<int>(m_identified.size()) + SkyPx(6);
    // Away from what was tapped: the panel never covers it.
    const bool bTop = m_tapPoint.y() >= m_nClientHeight / 2;
    const int nTop = bTop ? SkyPx(14)  // below the title, above the indicator
                          : m_nClientHeight - nHigh - SkyPx(12);
    return {SkyPx(4), nTop, std::min(nWidth + SkyPx(10), m_nClientWidth - SkyPx(8)), nHigh};
}

void MainWindow::DrawIdentifyPanel(QPainter& painter) const {
    const QRect panel = IdentifyPanelRect();
    if (panel.isEmpty()) {
        return;
    }
    painter.setFont(IdentifyPanelFont(SkyPx(10)));
    const int nLine = QFontMetrics(painter.font()).height();
    painter.setPen(QPen(QColor(128, 128, 160), SkyPx(1) == 1 ? 0 : SkyPx(1)));
    painter.setBrush(QColor(0, 0, 40, 230));
    painter.drawRect(panel);
    painter.setPen(QColor(230, 230, 230));
    int y = panel.top() + SkyPx(3);
    for (const std::wstring& line : m_identified) {
        painter.drawText(QRect(panel.left() + SkyPx(5), y, panel.width() - SkyPx(8), nLine),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdWString(line));
        y += nLine;
    }
}

// The side windows of lists and tables (Constellations, Stars, Planets,
// Sun/Moon, Rise/Set) take the chart's place: its size in the window's units
// (the layout's until it is shown). The forms (Set Up, Files, Scale) keep
// the layout's size, which their controls are placed for.
int MainWindow::SideWidth() const {
    return m_pChart->isVisible() ? std::max(m_pChart->width(), m_nSkyWidth) : m_nSkyWidth;
}

int MainWindow::SideHeight() const {
    return m_pChart->isVisible() ? std::max(m_pChart->height(), m_nSkyHeight) : m_nSkyHeight;
}

double MainWindow::SkyDensity() const {
    const double d = m_pChart->devicePixelRatioF();
    return d > 0 ? d : 1;
}

void MainWindow::ReadClientSize() {
    // Until the chart is shown and laid out, the layout's own size.
    const QSize size = m_pChart->isVisible() ? m_pChart->size() : QSize(m_nSkyWidth, m_nSkyHeight);
    const double d = SkyDensity();
    m_nClientWidth = std::clamp(static_cast<int>(std::lround(size.width() * d)), 1, MAX_SKY_SIDE);
    m_nClientHeight = std::clamp(static_cast<int>(std::lround(size.height() * d)), 1, MAX_SKY_SIDE);
}

// A new size of the chart (or a screen of another density): the picture at
// once from the passes there are, scaled, and every view projected again
// at the new size, which the engine's reports then draw.
void MainWindow::ChartResized() {
    ShowTimeBar();
    if (!m_bStarted || m_pViews == nullptr) {
        return;
    }
    const int nWidth = m_nClientWidth;
    const int nHeight = m_nClientHeight;
    ReadClientSize();
    const double d = SkyDensity();
    if (d != m_dDensity) {
        m_dDensity = d;
        m_pViews->SetDensity(d);
    } else if (nWidth == m_nClientWidth && nHeight == m_nClientHeight) {
        return;
    }
    for (CSkyProjection* pBuffer : m_objects.Buffers().All()) {
        pBuffer->RequestSize(m_nClientWidth, m_nClientHeight);
    }
    m_engine.Resize();
    PrepareCurrentView();
    RepaintChart();
}

void MainWindow::PrepareCurrentView() {
    // Hidden or minimised, the window draws nothing until it is back.
    if (m_bStarted && !IsOnScreen()) {
        m_bPictureStale = true;
        return;
    }
    ReadClientSize();
    if (m_pViews != nullptr) {
        m_pViews->Draw(m_nView, m_nTick, m_nClientWidth, m_nClientHeight);
    }
}

void MainWindow::CreateCatalogues() {
    m_pFinder.reset();  // indexed again from the new tables when next asked
    m_bFaintStarsPending = true;
    m_objects.Tables().Read(m_settings);
    // The optional sky data: missing files are simply not drawn; bad ones are said.
    for (const std::string& problem :
         m_objects.Tables().ReadSkyData(InstallFolder() + "/Data", false)) {
        ShowMessageBox(Utf8ToWide(problem).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    // Room for the faint stars, read once the first sky is up.
    m_objects.Buffers().FitToTables(m_objects.Tables().northStars.get(),
                                    m_objects.Tables().southStars.get(),
                                    FaintStarsAtMost(InstallFolder() + "/Data/FaintStars.sky"));
}

void MainWindow::StartEngineOrDie() {
    if (!m_engine.Start(m_objects.CyclePeriodMs())) {
        ShowMessageBox(L"Error creating Schedule thread.", nullptr, MB_OK | MB_ICONSTOP);
        ExitProcessNow(1);
    }
}

// The engine's reports. Once the window has ended, late ones change nothing.
void MainWindow::OnFirstCycle() {
    if (m_ending != Ending::Running) {
        return;
    }
    if (m_bTraceStartup && !m_bDataReady) {
        std::fprintf(stderr, "stellaro: first cycle %.1f ms after process start\n",
                     MillisecondsSinceProcessStart());
    }
    PrepareCurrentView();
    m_bDataReady = true;
    RepaintChart();
    KeepHeartbeat(false);
    // The faint stars once the first sky is up: the passes take them from
    // the next.
    QTimer::singleShot(0, this, [this] { ReadFaintStars(); });
}

void MainWindow::ReadFaintStars() {
    Catalogues& tables = m_objects.Tables();
    if (m_ending != Ending::Running || tables.faintStars != nullptr) {
        return;  // read already
    }
    for (const std::string& problem : tables.ReadFaintStars(InstallFolder() + "/Data")) {
        ShowMessageBox(Utf8ToWide(problem).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    if (!tables.faintStars->Stars().empty() && m_engine.IsRunning()) {
        m_engine.Resize();  // every view projected again, with them; reported as a refresh
    } else {
        m_bFaintStarsPending = false;
    }
}

void MainWindow::OnCycleRestarted() {
    if (m_ending != Ending::Running) {
        return;
    }
    ++m_nRefreshes;
    if (m_objects.Tables().faintStars != nullptr) {
        m_bFaintStarsPending = false;  // the report of the passes with them, or a later one
    }
    PrepareCurrentView();
    RepaintChart();
    KeepHeartbeat(false);
}

void MainWindow::OnPlanetsReady() {
    if (m_ending != Ending::Running) {
        return;
    }
    m_nTick = (m_nTick + 1) % ACTIVITY_STEPS;
    if (m_settings.m_bRealTime == 1 && SkyViewOf(m_nView) && IsSphereChart(*SkyViewOf(m_nView))) {
        PrepareCurrentView();
        RepaintChart();
    }
    KeepHeartbeat(true);  // a cycle stepped the indicator: its next beat a period on
}

void MainWindow::OnViewReady(SkyView view) {
    if (m_ending != Ending::Running) {
        return;
    }
    if (m_settings.m_bRealTime == 1 && SkyViewOf(m_nView) == view) {
        PrepareCurrentView();  // off the screen, it only marks the picture stale
        RepaintChart();
    }
    KeepHeartbeat(false);
}

void MainWindow::OnSkyUnchanged() {
    if (m_ending != Ending::Running) {
        return;
    }
    StepActivity();       // the sky as it was: only the activity indicator moves
    KeepHeartbeat(true);  // a cycle stepped the indicator: its next beat a period on
}

void MainWindow::RepaintChart() {
    if (m_bStarted && !IsOnScreen()) {
        m_bPictureStale = true;
        return;
    }
    m_pChart->repaint();
}

void MainWindow::StepActivity() {
    m_nTick = (m_nTick + 1) % ACTIVITY_STEPS;
    if (!IsOnScreen()) {
        m_bPictureStale = true;
        return;
    }
    if (m_settings.m_bRealTime == 1 && m_pViews != nullptr &&
        m_pViews->StepActivity(m_nView, m_nTick)) {
        // The indicator's rows, in the chart's units.
        const int nRows = SkyPx(ACTIVITY_ROWS);
        m_pChart->repaint(QRectF(0, (m_nClientHeight - nRows) / m_dDensity,
                                 m_nClientWidth / m_dDensity, nRows / m_dDensity)
                              .toAlignedRect());
    }
}

// Without a receiver the engine cycles once a minute, when the clock's
// minute turns; in real time the indicator still steps in between, driven
// by this timer, so the engine need not wake to move it. It beats every
// second cycle period (two seconds by default): each beat wakes the program
// and sends the indicator's rows to the display, about 0.4 ms of processor
// time on an X server, so that a beat a second would cost more than the
// rest of the idle program.
void MainWindow::KeepHeartbeat(bool bRestart) {
    const bool bNeeded = m_ending == Ending::Running && m_bDataReady && m_engine.IsRunning() &&
                         m_settings.m_bRealTime == 1 && IsOnScreen() &&
                         EngineWaitsForTheMinute(m_objects.CyclePeriodMs(), m_settings);
    const int nBeatMs = HEARTBEAT_CYCLES * m_objects.CyclePeriodMs();
    if (!bNeeded) {
        m_heartbeat.stop();
    } else if (bRestart || !m_heartbeat.isActive() || m_heartbeat.interval() != nBeatMs) {
        m_heartbeat.start(nBeatMs);
    }
}

void MainWindow::OnHeartbeat() {
    KeepHeartbeat(false);
    if (m_heartbeat.isActive()) {
        StepActivity();
    }
}

// The engine's stop report: its last act is done, so nothing it used can be
// touched by it any more.
void MainWindow::OnEngineStopped() {
    if (m_ending != Ending::Running) {
        return;
    }
    m_engine.Reap();
    SettingsFile store(StoredObjectsOf(m_objects.Sky(), m_pViews.get()));
    store.SaveAll(m_nView);
    // A reload gives the new tables the choices made on the old ones.
    const CatalogueChoices choices =
        m_bReloading ? m_objects.Tables().TakeChoices() : CatalogueChoices{};
    m_objects.Tables().Release();
    if (!m_bReloading) {
        Finish(Ending::Exited);
        return;
    }
    // A catalogue change: read the new catalogues, give them the choices
    // made on the old ones, and start a new engine.
    CreateCatalogues();
    m_objects.Tables().RestoreChoices(choices);
    m_bReloading = false;
    StartEngineOrDie();
    KeepHeartbeat(false);
}

void MainWindow::RequestExit() {
    if (ShowMessageBox(L"OK to Exit Stellaro?", L"Exit", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return;
    }
    if (m_bExitRequested || !m_engine.IsRunning()) {
        // Confirmed again before the engine reported its stop, or no engine:
        // end now, without saving.
        Finish(Ending::Exited);
    }
    if (m_objects.GpsThread().IsStarted()) {
        m_objects.GpsThread().Post(GPS_EXIT);
    }
    m_engine.RequestStop();
    m_bExitRequested = true;
}

void MainWindow::EndWithoutSaving() {
    Finish(Ending::Cancelled);
}

void MainWindow::Finish(Ending ending) {
    if (m_ending != Ending::Running) {
        return;
    }
    m_ending = ending;
    m_heartbeat.stop();
    close();
    emit finished();
}

void MainWindow::StopThreadsAndRelease() {
    m_objects.GpsThread().Exit();
    m_engine.Stop();
    m_objects.Tables().Release();
}

void MainWindow::closeEvent(QCloseEvent* pEvent) {
    if (m_ending != Ending::Running) {
        pEvent->accept();
        return;
    }
    // The title bar's close button is the exit command.
    pEvent->ignore();
    RequestExit();
}

void MainWindow::keyPressEvent(QKeyEvent* pEvent) {
    switch (pEvent->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            RequestExit();
            return;
        case Qt::Key_Escape:
            // Closes what is open over the chart (menus and dialogs close
            // themselves); it never ends the program.
            HideIdentifyPanel();
            return;
        default:
            break;
    }
    // A command's key that reached the window as a plain key press (the
    // toolkit takes them as shortcuts first while the window is active).
    const QKeySequence key(pEvent->key());  // whatever the modifiers, as the keys always were
    for (QAction* pAction : m_actions) {
        if (pAction->shortcuts().contains(key)) {
            pAction->trigger();
            return;
        }
    }
    QMainWindow::keyPressEvent(pEvent);
}

const QImage& MainWindow::CurrentViewImage() const {
    // Before its first Draw a renderer's image is the start-up picture.
    const CSurface* pSurface = m_pViews != nullptr ? m_pViews->Surface(m_nView) : nullptr;
    return pSurface != nullptr ? SurfaceImage(*pSurface) : m_startupImage;
}

QPoint MainWindow::SkyPoint(const QPointF& chartPoint) const {
    const QPointF p = chartPoint * m_dDensity;
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

void MainWindow::PaintSky(QPainter& painter, const QRect& asked) {
    ++m_nPaintCount;
    const QImage& image = CurrentViewImage();
    if (!SkyViewOf(m_nView) || image.width() != m_nClientWidth ||
        image.height() != m_nClientHeight) {
        painter.fillRect(m_pChart->rect(), Qt::black);  // beside the start-up picture
    }
    // The sky's own pixels, one to one with the screen's; only those of the
    // part asked for (the activity indicator's rows, most seconds).
    const double d = m_dDensity;
    painter.scale(1 / d, 1 / d);
    const QRect part = QRectF(asked.x() * d, asked.y() * d, asked.width() * d, asked.height() * d)
                           .toAlignedRect() &
                       image.rect();
    if (SkyViewOf(m_nView)) {
        painter.drawImage(part.topLeft(), image, part);
    }
    DrawFoundMark(painter);
    DrawIdentifyPanel(painter);
    if (!m_bDataReady) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(PixelsForPoints(8));
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setPen(STARTUP_TEXT_COLOUR);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
        painter.drawText(QRect(130, 34, 20, 10), flags,
                         ToQString(LoadResourceString(IDS_REVISION)));
        painter.drawText(QRect(130, 44, 20, 10), flags,
                         ToQString(LoadResourceString(IDS_REVISION_DATE)));
    }
}
