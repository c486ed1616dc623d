// The engine's processor time while the program sits idle in real time.
//
// Runs the schedule thread for a stretch of wall-clock time with a given
// cycle period and reports the processor time it used, scaled to one minute
// ("cpu_ms_per_min"), and the notifications it posted per second. Period 0 is
// the engine without pacing.

#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/schedmessages.h"
#include "engine/schedulethread.h"
#include "platform/thread.h"
#include "settings/skysettings.h"

namespace {

class CCountingTarget : public CMessageTarget {
  public:
    bool Post(const Message&) override {
        m_nPosts.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    long Posts() const { return m_nPosts.load(); }

  private:
    std::atomic<long> m_nPosts{0};
};

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_IdleRealTime(benchmark::State& state) {
    const int nPeriodMs = static_cast<int>(state.range(0));
    constexpr double kSeconds = 3.0;
    g_settings.m_bRealTime = 1;
    SetScheduleCyclePeriod(nPeriodMs);
    double dCpu = 0;
    double dPostsPerSecond = 0;
    for (auto _ : state) {
        CCountingTarget target;
        const double dStart = ProcessCpuSeconds();
        CPlatformThread* pThread =
            CPlatformThread::Start(&ScheduleThreadProc, &target, THREAD_NICE_SCHEDULE);
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        pThread->PostThreadMessage(WM_SCHED_QUIT);
        pThread->Join();
        delete pThread;
        dCpu = ProcessCpuSeconds() - dStart;
        dPostsPerSecond = static_cast<double>(target.Posts()) / kSeconds;
    }
    state.counters["cpu_ms_per_min"] = dCpu * 1000.0 * (60.0 / kSeconds);
    state.counters["posts_per_s"] = dPostsPerSecond;
    SetScheduleCyclePeriod(DEFAULT_CYCLE_PERIOD_MS);
}

BENCHMARK(BM_IdleRealTime)
    ->Arg(1000)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
