// The engine: one whole cycle on the bundled catalogues, and its processor
// time while the program sits idle in real time.
//
// BM_EngineCycle runs the real schedule thread without pacing and times
// the start of one cycle (step 0) to the start of the next, on a clock that
// moves a minute at every reading, so that every cycle computes a new sky.
// BM_EngineCycleWithinAMinute does the same on a clock that stands still:
// the cycles of real time between two whole minutes, whose star passes find
// their results in the memo.
//
// BM_IdleRealTime runs the schedule thread for a stretch of wall-clock time with a given
// cycle period and reports the processor time it used, scaled to one minute
// ("cpu_ms_per_min"), and the notifications it posted per second. Period 0 is
// the engine without pacing.

#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "catalogue/catalogues.h"
#include "engine/enginemessages.h"
#include "engine/schedulethread.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/thread.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"
#include "support/testsky.h"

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
    TestSky sky;
    sky.settings.m_bRealTime = 1;
    double dCpu = 0;
    double dPostsPerSecond = 0;
    for (auto _ : state) {
        CCountingTarget target;
        ScheduleStart start{sky.Objects(), &target};
        start.nCyclePeriodMs = nPeriodMs;
        const double dStart = ProcessCpuSeconds();
        CPlatformThread* pThread =
            CPlatformThread::Start(&ScheduleThreadProc, &start, THREAD_NICE_SCHEDULE);
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        pThread->PostThreadMessage(ENGINE_QUIT);
        pThread->Join();
        delete pThread;
        dCpu = ProcessCpuSeconds() - dStart;
        dPostsPerSecond = static_cast<double>(target.Posts()) / kSeconds;
    }
    state.counters["cpu_ms_per_min"] = dCpu * 1000.0 * (60.0 / kSeconds);
    state.counters["posts_per_s"] = dPostsPerSecond;
}

// Step 0's start times, from the engine thread to the benchmark's.
struct CycleStarts {
    std::atomic<long long> nLastNs{0};
    std::atomic<long> nCycles{0};
};

void RecordCycleStart(int nStep, void* pContext) {
    if (nStep != 0) {
        return;
    }
    auto* pStarts = static_cast<CycleStarts*>(pContext);
    pStarts->nLastNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count(),
                           std::memory_order_relaxed);
    pStarts->nCycles.fetch_add(1, std::memory_order_release);
}

// nFaintTo: 0 for the bright-star files alone; 8 for every star to
// magnitude 8; 9 for every star the slider's faint end shows (8.7).
void RunEngineCycles(benchmark::State& state, CClock* pClock, int nFaintTo = 0) {
    SetInstallFolder(STELLARO_STAGED_INSTALLATION);
    TestSky sky;
    SetDefaultCataloguePaths(sky.settings);
    sky.catalogues.Read(sky.settings);
    if (nFaintTo != 0) {
        // The faint stars after the tables', to the magnitude.
        sky.catalogues.ReadFaintStars(InstallFolder() + "/Data");
        sky.buffers.FitToTables(sky.catalogues.northStars.get(), sky.catalogues.southStars.get(),
                                sky.catalogues.faintStars->Stars().size());
        sky.buffers.SetThreshold(
            nFaintTo == 8 ? static_cast<std::int32_t>(CSkyProjection::GreyLevel(8.0)) : 0);
        state.counters["faint_stars"] =
            static_cast<double>(sky.catalogues.faintStars->Stars().size());
    }
    sky.settings.m_bRealTime = 1;
    SetPlatformClock(pClock);
    CycleStarts starts;
    CCountingTarget target;
    ScheduleStart start{sky.Objects(), &target};
    start.nCyclePeriodMs = 0;
    start.probe = &RecordCycleStart;
    start.pProbeContext = &starts;
    CPlatformThread* pThread =
        CPlatformThread::Start(&ScheduleThreadProc, &start, THREAD_NICE_SCHEDULE);
    // Each iteration: from one cycle start to the next.
    // A plain spin on a core of its own: no system call that could take the
    // engine's place.
    auto nextStart = [&starts](long nAfter) {
        while (starts.nCycles.load(std::memory_order_acquire) <= nAfter) {
        }
        return starts.nLastNs.load(std::memory_order_relaxed);
    };
    long nSeen = 10;  // the first cycles warm the caches
    long long nPrevious = nextStart(nSeen);
    for (auto _ : state) {
        nSeen = starts.nCycles.load(std::memory_order_acquire);
        const long long nNow = nextStart(nSeen);
        state.SetIterationTime(static_cast<double>(nNow - nPrevious) / 1e9);
        nPrevious = nNow;
    }
    pThread->PostThreadMessage(ENGINE_QUIT);
    pThread->Join();
    delete pThread;
    SetPlatformClock(nullptr);
}

void BM_EngineCycle(benchmark::State& state) {
    CMinuteStepClock clock;
    RunEngineCycles(state, &clock, static_cast<int>(state.range(0)));
}
// /0 the bright-star files; /8 every star to magnitude 8; /9 to 8.7.
BENCHMARK(BM_EngineCycle)
    ->Arg(0)
    ->Arg(8)
    ->Arg(9)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

void BM_EngineCycleWithinAMinute(benchmark::State& state) {
    UtcDateTime moment;
    moment.year = 2007;
    moment.month = 8;
    moment.day = 15;
    moment.hour = 21;
    moment.minute = 30;
    CManualClock clock(moment);
    RunEngineCycles(state, &clock);
}
BENCHMARK(BM_EngineCycleWithinAMinute)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_IdleRealTime)
    ->Arg(1000)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
