// The user-interface thread's processor time while the program shows the
// Sky view in real time: the real main window, engine and catalogues, with
// the default one-second engine cycle, on the offscreen platform.

#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "app/commandids.h"
#include "app/stellarodlg.h"
#include "engine/schedulethread.h"
#include "platform/paths.h"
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

void BM_UserInterfaceSkyViewRealTime(benchmark::State& state) {
    constexpr int kSeconds = 10;
    char folder[] = "/tmp/stellaro-bench-XXXXXX";
    const std::string root = mkdtemp(folder);
    const std::string user = root + "/user.reg";
    RegConfigure(user, root + "/machine.reg", STELLARO_USER_TEMPLATE);
    SetInstallFolder(STELLARO_STAGED_INSTALLATION);
    SetDefaultCataloguePaths(g_settings);
    SetScheduleCyclePeriod(DEFAULT_CYCLE_PERIOD_MS);
    g_pFonts = new CViewFonts;
    double dUi = 0;
    double dProcess = 0;
    for (auto _ : state) {
        CStellaroDlg dlg(false);
        dlg.show();
        while (dlg.m_bDataReady == 0) {
            RunEventLoopFor(10);
        }
        dlg.OnCommand(ID_VIEW_SKY);
        g_settings.m_bRealTime = 1;
        RunEventLoopFor(1500);  // settle
        const double ui0 = ThreadCpuSeconds();
        const double process0 = ProcessCpuSeconds();
        RunEventLoopFor(kSeconds * 1000);
        dUi = ThreadCpuSeconds() - ui0;
        dProcess = ProcessCpuSeconds() - process0;
        dlg.OnCancel();
        dlg.StopThreadsAndRelease();
    }
    delete g_pFonts;
    g_pFonts = nullptr;
    std::remove(user.c_str());
    state.counters["ui_cpu_ms_per_min"] = dUi * 1000 * 60 / kSeconds;
    state.counters["process_cpu_ms_per_min"] = dProcess * 1000 * 60 / kSeconds;
}

BENCHMARK(BM_UserInterfaceSkyViewRealTime)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
