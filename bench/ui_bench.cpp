// The program as a user starts it, on the offscreen platform:
// - the whole process's processor time while the program shows the Sky view
//   in real time: the real main window, engine and catalogues, with the
//   default one-second engine cycle;
// - a zoom and a drag under an X server, to the pixels on the server;
// - "stellaro render" without its process start;
// - the staged program started with an empty configuration folder: the time
//   from process start to the first computed sky (its --trace-startup line),
//   and its resident memory two seconds after that sky.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "app/mainwindow.h"
#include "app/programobjects.h"
#include "app/rendercommand.h"
#include "engine/schedulethread.h"
#include "platform/paths.h"
#include "platform/qt/chartexport.h"
#include "platform/qt/qtbridge.h"
#include "platform/registry.h"
#include "settings/skysettings.h"
#include "views/viewfonts.h"

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void RunEventLoopFor(int nMilliseconds) {
    QEventLoop loop;
    QTimer::singleShot(nMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Settings in a new temporary folder, from the template, and the staged
// installation's catalogues; returns the user hive's path.
std::string UseFreshSettings(CSkySettings& settings) {
    char folder[] = "/tmp/stellaro-bench-XXXXXX";
    const std::string root = mkdtemp(folder);
    const std::string user = root + "/user.reg";
    RegConfigure(user, root + "/machine.reg", STELLARO_USER_TEMPLATE);
    SetInstallFolder(STELLARO_STAGED_INSTALLATION);
    SetDefaultCataloguePaths(settings);
    return user;
}

// The whole process's processor time while the real main window shows the
// Sky view in real time with the bundled catalogues loaded, over at least
// three whole minutes of the clock, so that the minute changes (the only
// moments the sky moves) are in it: the sum over the process's threads of
// their time on a processor, from /proc (in nanoseconds: the clock ticks of
// /proc/self/stat are 10 ms, too coarse for a few milliseconds a minute).
double ProcCpuSeconds() {
    double dSeconds = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long nRunNs = 0;
        if (schedstat >> nRunNs) {
            dSeconds += static_cast<double>(nRunNs) / 1e9;
        }
    }
    return dSeconds;
}

// The processor time of every thread of the X server of this process's
// display (an Xvfb or Xorg process with the display's name among its
// arguments), from /proc, as ProcCpuSeconds does for this one.
double ServerCpuSeconds() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        return 0;
    }
    double dSeconds = 0;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream comm(process.path() / "comm");
        std::string name;
        if (!(comm >> name) || (name != "Xvfb" && name != "Xorg")) {
            continue;
        }
        std::ifstream cmdline(process.path() / "cmdline");
        bool bOurs = false;
        for (std::string argument; std::getline(cmdline, argument, '\0');) {
            bOurs = bOurs || argument == display;
        }
        if (!bOurs) {
            continue;
        }
        std::error_code taskError;
        for (const auto& task :
             std::filesystem::directory_iterator(process.path() / "task", taskError)) {
            std::ifstream schedstat(task.path() / "schedstat");
            unsigned long long nRunNs = 0;
            if (schedstat >> nRunNs) {
                dSeconds += static_cast<double>(nRunNs) / 1e9;
            }
        }
    }
    return dSeconds;
}

// The window idle in the Sky view in real time for nSeconds, with its
// figures as counters; the X server's share too when there is one.
void IdleSkyView(benchmark::State& state, int nSeconds) {
    CProgramObjects objects;
    CSkySettings& settings = objects.Settings();
    const std::string user = UseFreshSettings(settings);
    double dProcess = 0;
    int nMinutes = 0;
    for (auto _ : state) {
        settings.m_bRealTime = 1;
        MainWindow dlg(objects, false);
        dlg.show();
        while (!dlg.IsDataReady()) {
            RunEventLoopFor(10);
        }
        dlg.Trigger(ViewCommand(SkyView::Sky));
        RunEventLoopFor(2000);  // settle
        const int nPaints0 = dlg.PaintCount();
        const double process0 = ProcCpuSeconds();
        const double server0 = ServerCpuSeconds();
        const double clock0 = ProcessCpuSeconds();
        const double ui0 = ThreadCpuSeconds();
        const std::wstring minute0 = settings.Moment().time;
        RunEventLoopFor(nSeconds * 1000);
        // Whole minutes of the clock passed (the moment is in whole minutes).
        const std::wstring minute1 = settings.Moment().time;
        const auto minutes = [](const std::wstring& t) {
            return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2));
        };
        nMinutes = (minutes(minute1) - minutes(minute0) + 1440) % 1440;
        dProcess = ProcCpuSeconds() - process0;
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
            state.counters["server_cpu_ms_per_min"] =
                (ServerCpuSeconds() - server0) * 1000 * 60 / nSeconds;
        }
        state.counters["clock_cpu_ms_per_min"] =
            (ProcessCpuSeconds() - clock0) * 1000 * 60 / nSeconds;
        state.counters["ui_cpu_ms_per_min"] = (ThreadCpuSeconds() - ui0) * 1000 * 60 / nSeconds;
        state.counters["paints_per_min"] = (dlg.PaintCount() - nPaints0) * 60.0 / nSeconds;
        dlg.EndWithoutSaving();
        dlg.StopThreadsAndRelease();
    }
    std::remove(user.c_str());
    state.counters["process_cpu_ms_per_min"] = dProcess * 1000 * 60 / nSeconds;
    state.counters["minute_changes"] = nMinutes;
}

void BM_IdleSkyViewOverMinutes(benchmark::State& state) {
    IdleSkyView(state, static_cast<int>(state.range(0)));
}

// The same on an X server (scripts/bench runs it under xvfb-run), where
// each paint also travels to the server: the program's time and the
// server's.
void BM_IdleSkyViewOnDisplay(benchmark::State& state) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        state.SkipWithError("needs an X display: QT_QPA_PLATFORM=xcb under xvfb-run");
        return;
    }
    IdleSkyView(state, static_cast<int>(state.range(0)));
}

// The process's resident memory with the real main window shown, at its
// opening size (0) or with its chart at 3840 x 2160 (1), after every view
// has been drawn in turn and the Sky view again. Run in this order in one
// process, the second less the first is what the size costs: the window's
// backing store (its pixels, given as a counter) and the renderers'.
double ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string field; status >> field;) {
        if (field == "VmRSS:") {
            double dKiB = 0;
            status >> dKiB;
            return dKiB;
        }
    }
    return 0;
}

void BM_ResidentMemoryAtSize(benchmark::State& state) {
    const bool bLarge = state.range(0) != 0;
    CProgramObjects objects;
    const std::string user = UseFreshSettings(objects.Settings());
    double dKiB = 0;
    for (auto _ : state) {
        MainWindow dlg(objects, false);
        dlg.show();
        while (!dlg.IsDataReady()) {
            RunEventLoopFor(10);
        }
        if (bLarge) {
            dlg.resize(3840, 2160 + MainWindow::MENU_BAR_HEIGHT);
        }
        RunEventLoopFor(1000);  // the passes of the new size
        for (int v = 0; v < VIEW_COUNT; ++v) {
            dlg.Trigger(ViewCommand(v));
            RunEventLoopFor(200);
        }
        dlg.Trigger(ViewCommand(SkyView::Sky));
        RunEventLoopFor(1000);
        dKiB = ResidentKiB();
        state.counters["chart_pixels_M"] = dlg.m_nClientWidth * dlg.m_nClientHeight / 1e6;
        state.counters["backing_store_MiB"] =
            dlg.width() * static_cast<double>(dlg.height()) * 4 / (1024 * 1024);
        dlg.EndWithoutSaving();
        dlg.StopThreadsAndRelease();
    }
    std::remove(user.c_str());
    state.counters["rss_MiB"] = dKiB / 1024;
}
BENCHMARK(BM_ResidentMemoryAtSize)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_IdleSkyViewOverMinutes)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleSkyViewOverMinutes)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleSkyViewOnDisplay)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

// A zoom and a drag of the real main window under an X server, end to end:
// each iteration gives the window its input, lets it draw and paint, and
// reads one pixel of the window back from the server, which answers only
// after it has carried out every request before it, so the time includes
// the picture's trip to the server. Fixed time: the engine is quiet after
// its first cycle. Needs the toolkit's X platform (scripts/bench runs them
// under xvfb-run); elsewhere they report that and measure nothing.
class CDisplayWindow {
  public:
    explicit CDisplayWindow(benchmark::State& state) {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            state.SkipWithError("needs an X display: QT_QPA_PLATFORM=xcb under xvfb-run");
            return;
        }
        m_pObjects = std::make_unique<CProgramObjects>();
        m_user = UseFreshSettings(m_pObjects->Settings());
        m_pObjects->SetCyclePeriodMs(3600 * 1000);
        m_pObjects->Settings().m_bRealTime = 0;
        m_pDlg = std::make_unique<MainWindow>(*m_pObjects, false);
        m_pDlg->show();
        while (!m_pDlg->IsDataReady() || !m_pDlg->windowHandle()->isExposed()) {
            RunEventLoopFor(10);
        }
        m_pDlg->Trigger(ViewCommand(static_cast<int>(state.range(0))));
        m_pDlg->Trigger(Command::ZoomIn);
        RunEventLoopFor(200);
    }
    ~CDisplayWindow() {
        if (m_pDlg != nullptr) {
            m_pDlg->EndWithoutSaving();
            m_pDlg->StopThreadsAndRelease();
            m_pDlg.reset();
            std::remove(m_user.c_str());
        }
    }
    CDisplayWindow(const CDisplayWindow&) = delete;
    CDisplayWindow& operator=(const CDisplayWindow&) = delete;

    MainWindow* Window() { return m_pDlg.get(); }
    void RoundTrip() { (void)m_pDlg->screen()->grabWindow(m_pDlg->winId(), 0, 0, 1, 1); }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(p), QPointF(m_pDlg->Chart()->mapToGlobal(p)),
                          Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pDlg->Chart(), &event);
    }

  private:
    std::string m_user;
    std::unique_ptr<CProgramObjects> m_pObjects;
    std::unique_ptr<MainWindow> m_pDlg;
};

// The round trip alone, for comparison: one pixel read back.
void BM_DisplayRoundTrip(benchmark::State& state) {
    CDisplayWindow display(state);
    if (display.Window() == nullptr) {
        return;
    }
    for (auto _ : state) {
        display.RoundTrip();
    }
}
BENCHMARK(BM_DisplayRoundTrip)->Arg(3)->ArgName("view")->Unit(benchmark::kMicrosecond);

// Zoom in and out by turns: a whole Draw and a paint of the window each.
void BM_DisplayZoomRepaint(benchmark::State& state) {
    CDisplayWindow display(state);
    if (display.Window() == nullptr) {
        return;
    }
    bool bIn = false;
    for (auto _ : state) {
        display.Window()->Trigger(bIn ? Command::ZoomIn : Command::ZoomOut);
        bIn = !bIn;
        display.RoundTrip();
    }
}
BENCHMARK(BM_DisplayZoomRepaint)->DenseRange(0, 4)->ArgName("view")->Unit(benchmark::kMicrosecond);

// A drag: each move of the stylus by three pixels, back and forth, pans the
// reduced picture and paints the window.
void BM_DisplayDragRepaint(benchmark::State& state) {
    CDisplayWindow display(state);
    if (display.Window() == nullptr) {
        return;
    }
    QPoint p(120, 130);
    display.Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
    int nStep = 3;
    for (auto _ : state) {
        p += QPoint(nStep, nStep);
        nStep = -nStep;
        display.Mouse(QEvent::MouseMove, p, Qt::LeftButton);
        display.RoundTrip();
    }
    display.Mouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
}
BENCHMARK(BM_DisplayDragRepaint)->DenseRange(0, 4)->ArgName("view")->Unit(benchmark::kMicrosecond);

// "stellaro render" without its process start: the settings and catalogues
// read, one cycle computed, the view drawn and encoded, as PNG (argument 1:
// 0) or SVG (1), for each view (argument 0: 0 Equatorial .. 4 Horizon).
void BM_RenderChart(benchmark::State& state) {
    CProgramObjects objects;
    const std::string user = UseFreshSettings(objects.Settings());
    RenderOptions options;
    options.nView = static_cast<int>(state.range(0));
    options.date = L"21/12/2026";
    options.time = L"22:00:00";
    const bool bSvg = state.range(1) == 1;
    std::size_t nBytes = 0;
    for (auto _ : state) {
        RenderedChart chart;
        std::string error;
        if (!RenderChart(objects, options, &chart, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (bSvg) {
            nBytes = ChartSvg(chart.record, chart.image.width(), chart.image.height(),
                              chart.image.width(), chart.image.height(), ChartScheme::Screen)
                         .size();
        } else {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            chart.image.save(&buffer, "PNG");
            nBytes = static_cast<std::size_t>(bytes.size());
        }
    }
    std::remove(user.c_str());
    state.counters["file_kib"] = static_cast<double>(nBytes) / 1024;
}

BENCHMARK(BM_RenderChart)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"view", "svg"})
    ->Unit(benchmark::kMillisecond);

// One start of the staged program with a fresh configuration folder, playing
// a script; onLine sees each line it prints (standard output and standard
// error together) with the program's process id.
template <class OnLine>
bool RunStagedProgram(const std::string& script, OnLine onLine) {
    char pattern[] = "/tmp/stellaro-start-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string scriptPath = folder + "/start.play";
    std::ofstream(scriptPath) << script;
    const std::string program =
        std::filesystem::path(STELLARO_STAGED_INSTALLATION).parent_path().parent_path() /
        "bin/stellaro";
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string config = "XDG_CONFIG_HOME=" + folder;
    std::vector<std::string> env = {config, "QT_QPA_PLATFORM=offscreen", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string arg0 = program;
    std::string arg1 = "--trace-startup";
    std::string arg2 = "--play";
    std::string arg3 = scriptPath;
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
    pid_t pid = 0;
    const bool bSpawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (bSpawned) {
        std::FILE* pOut = fdopen(fds[0], "r");
        char line[512];
        while (std::fgets(line, sizeof(line), pOut) != nullptr) {
            onLine(std::string(line), pid);
        }
        std::fclose(pOut);
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(fds[0]);
    }
    std::filesystem::remove_all(folder);
    return bSpawned;
}

void BM_ProcessStartToFirstSky(benchmark::State& state) {
    double dTotalMs = 0;
    int nStarts = 0;
    for (auto _ : state) {
        double dMs = -1;
        RunStagedProgram("ready\nanswer ok\nexit\n", [&dMs](const std::string& line, pid_t) {
            std::sscanf(line.c_str(), "stellaro: first cycle %lf ms", &dMs);
        });
        if (dMs < 0) {
            state.SkipWithError("the program printed no start-up time");
            break;
        }
        state.SetIterationTime(dMs / 1000.0);
        dTotalMs += dMs;
        ++nStarts;
    }
    state.counters["starts"] = nStarts;
}
BENCHMARK(BM_ProcessStartToFirstSky)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_ResidentMemoryAfterStart(benchmark::State& state) {
    double dKiB = 0;
    for (auto _ : state) {
        RunStagedProgram("ready\nwait 2500\nanswer ok\nexit\n",
                         [&dKiB](const std::string& line, pid_t pid) {
                             if (line != "first sky shown\n") {
                                 return;
                             }
                             std::this_thread::sleep_for(std::chrono::seconds(2));
                             std::ifstream status("/proc/" + std::to_string(pid) + "/status");
                             for (std::string field; status >> field;) {
                                 if (field == "VmRSS:") {
                                     status >> dKiB;
                                 }
                             }
                         });
    }
    state.counters["rss_MiB"] = dKiB / 1024;
}
BENCHMARK(BM_ResidentMemoryAfterStart)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    PrepareToolkitEnvironment();  // as the program starts its toolkit
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
