#include "engine/schedulethread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/skyconstants.h"
#include "engine/enginemessages.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "gps/gpsreceiver.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "settings/skysettings.h"
#include "support/testsky.h"
#include "support/testsupport.h"

namespace {

// What the probe does at one step of one cycle: post a request to the
// schedule thread's own queue (as another thread would), just before the
// step runs.
struct ProbeAction {
    int nCycle;  // 0 for the first cycle
    int nStep;
    unsigned code;
    std::uintptr_t wParam = 0;
};

struct ProbeLog {
    std::vector<int> steps;  // every step in the order run, -1 for the start
    std::vector<ProbeAction> actions;
    int nCycle = -1;
};

void RecordStep(int nStep, void* pContext) {
    auto* pLog = static_cast<ProbeLog*>(pContext);
    if (nStep == 0) {
        ++pLog->nCycle;
    }
    pLog->steps.push_back(nStep);
    for (const ProbeAction& action : pLog->actions) {
        if (action.nCycle == pLog->nCycle && action.nStep == nStep) {
            CurrentPlatformThread()->PostThreadMessage(action.code, action.wParam);
        }
    }
}

// The steps of n whole cycles, after the start.
std::vector<int> Cycles(int n) {
    std::vector<int> steps;
    for (int c = 0; c < n; ++c) {
        for (int s = 0; s <= 15; ++s) {
            steps.push_back(s);
        }
    }
    return steps;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int> StepsUpTo(int nLast) {
    std::vector<int> steps;
    for (int s = 0; s <= nLast; ++s) {
        steps.push_back(s);
    }
    return steps;
}

constexpr unsigned P = ENGINE_PLANETS_READY;
constexpr unsigned S = ENGINE_SKY_READY;
constexpr unsigned H = ENGINE_HORIZON_READY;
constexpr unsigned F = ENGINE_FIRST_CYCLE;
constexpr unsigned R = ENGINE_REFRESH;
constexpr unsigned Q = ENGINE_QUIT;

class ScheduleThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPlatformClock(&m_clock);
        m_sky.settings.m_bGps = 0;
        m_sky.settings.m_bRealTime = 0;
        m_sky.settings.SetDateTime(L"12:00:00", L"01/06/2020");
        m_sky.settings.SetLatitude(51, 28.9, L'N');
        m_sky.settings.SetLongitude(0, 0.2, L'W');
        m_sky.gps.SetTimeDate(L"00:00:00", L"00/00/00");
        m_sky.gps.SetPosition(L"", L"");
        m_sky.gps.SetFix(0);
    }
    void TearDown() override { SetPlatformClock(nullptr); }

    // Runs the engine with the probe until it stops; returns its result.
    unsigned Run(WindowHandle hTarget) {
        m_bProbe = true;
        CPlatformThread* pThread =
            CPlatformThread::Start(&ScheduleThreadProc, Start(hTarget), THREAD_NICE_SCHEDULE);
        EXPECT_NE(pThread, nullptr);
        if (pThread == nullptr) {
            return 99;
        }
        const unsigned nResult = pThread->Join();
        delete pThread;
        return nResult;
    }

    void QuitAt(int nCycle, int nStep) { m_log.actions.push_back({nCycle, nStep, Q}); }

    // Real time on a clock a minute further on at every cycle: every cycle
    // computes a new sky.
    void EveryCycleNew() {
        m_sky.settings.m_bRealTime = 1;
        SetPlatformClock(&m_steps);
    }

    std::wstring Time() const { return m_sky.settings.m_time.Value().data(); }
    std::wstring Date() const { return m_sky.settings.m_date.Value().data(); }

    // The thread's start record for a target, with the test's period and
    // (when set) its probe; it lives as long as the test.
    ScheduleStart* Start(WindowHandle hTarget) {
        m_start = std::make_unique<ScheduleStart>(ScheduleStart{m_sky.Objects(), hTarget});
        m_start->nCyclePeriodMs = m_nPeriodMs;
        if (m_bProbe) {
            m_start->probe = &RecordStep;
            m_start->pProbeContext = &m_log;
        }
        return m_start.get();
    }

    TestSky m_sky;
    int m_nPeriodMs = 0;    // every cycle at once
    bool m_bProbe = false;  // the probe records the steps
    std::unique_ptr<ScheduleStart> m_start;
    CManualClock m_clock{UtcDateTime{2026, 12, 21, 9, 5, 37, 0}};
    CMinuteStepClock m_steps;
    ProbeLog m_log;
    CRecordingTarget m_target;
};

TEST_F(ScheduleThreadTest, StepsAndNotificationsInOrder) {
    EveryCycleNew();
    QuitAt(1, 15);
    EXPECT_EQ(Run(&m_target), 0U);
    EXPECT_EQ(m_log.steps, Concat({-1}, Cycles(2)));
    // After Neptune, the Sky pass and the Horizon pass; the first-cycle report
    // once, at the first end of cycle; the stop report last.
    EXPECT_EQ(m_target.Codes(), (std::vector<unsigned>{P, S, H, F, P, S, H, Q}));
}

// A cycle whose moment and place are the last cycle's computes nothing: its
// step 0 says the sky is unchanged and ends the cycle. Fixed time leaves the
// moment as it is; a refresh computes it all again.
TEST_F(ScheduleThreadTest, AnUnchangedSkyIsNotComputedAgain) {
    constexpr unsigned U = ENGINE_UNCHANGED;
    m_log.actions.push_back({2, 0, ENGINE_REFRESH});
    QuitAt(4, 0);
    EXPECT_EQ(Run(&m_target), 0U);
    EXPECT_EQ(m_log.steps, Concat(Concat(Concat({-1}, Cycles(1)), {0, 0}), Concat(Cycles(1), {0})));
    EXPECT_EQ(m_target.Codes(), (std::vector<unsigned>{P, S, H, F, U, U, P, S, H, R, U, Q}));
}

TEST_F(ScheduleThreadTest, StopAtAnyStepEndsBeforeTheNextStepWithTheReportLast) {
    for (int nStep = 0; nStep <= 15; ++nStep) {
        SCOPED_TRACE("stop requested at step " + std::to_string(nStep));
        m_log = ProbeLog{};
        CRecordingTarget target;
        QuitAt(0, nStep);
        EXPECT_EQ(Run(&target), 0U);
        EXPECT_EQ(m_log.steps, Concat({-1}, StepsUpTo(nStep)));
        std::vector<unsigned> expected;
        if (nStep >= 11)
            expected.push_back(P);
        if (nStep >= 13)
            expected.push_back(S);
        if (nStep >= 14)
            expected.push_back(H);
        if (nStep >= 15)
            expected.push_back(F);
        expected.push_back(Q);
        EXPECT_EQ(target.Codes(), expected);
    }
}

TEST_F(ScheduleThreadTest, NoTargetNoNotificationsReportsHeldUntilATargetIsSet) {
    EveryCycleNew();
    // Silent for a whole cycle, then the target comes back at cycle 1 step 3.
    m_log.actions.push_back({1, 3, ENGINE_TARGET, WindowToParam(&m_target)});
    QuitAt(1, 15);
    EXPECT_EQ(Run(nullptr), 0U);
    // The first-cycle report was held and is posted when the target returns;
    // the first cycle's notifications were skipped.
    EXPECT_EQ(m_target.Codes(), (std::vector<unsigned>{F, P, S, H, Q}));
}

TEST_F(ScheduleThreadTest, SilencedThenRestoredAroundAnEndOfCycle) {
    EveryCycleNew();
    // Silenced during cycle 0, a refresh at step 14 of cycle 1 while still
    // silent, restored in cycle 3: both reports come once, first-cycle first.
    m_log.actions.push_back({0, 2, ENGINE_TARGET, 0});
    m_log.actions.push_back({1, 14, ENGINE_REFRESH});
    m_log.actions.push_back({3, 1, ENGINE_TARGET, WindowToParam(&m_target)});
    QuitAt(3, 15);
    EXPECT_EQ(Run(&m_target), 0U);
    EXPECT_EQ(m_target.Codes(), (std::vector<unsigned>{F, R, P, S, H, Q}));
}

TEST_F(ScheduleThreadTest, RefreshDuringSkyPassTakesEffectAfterIt) {
    m_log.actions.push_back({0, 13, ENGINE_REFRESH});
    QuitAt(1, 15);
    EXPECT_EQ(Run(&m_target), 0U);
    // Step 13 finishes and notifies, then the cycle restarts at step 0.
    EXPECT_EQ(m_log.steps, Concat(Concat({-1}, StepsUpTo(13)), Cycles(1)));
    // The first-cycle report comes at the end of the restarted cycle, before
    // the refresh report.
    EXPECT_EQ(m_target.Codes(), (std::vector<unsigned>{P, S, P, S, H, F, R, Q}));
}

TEST_F(ScheduleThreadTest, TwoRefreshesInOneCycleGiveOneReport) {
    m_log.actions.push_back({0, 5, ENGINE_REFRESH});
    m_log.actions.push_back({0, 5, ENGINE_REFRESH});
    m_log.actions.push_back({2, 8, ENGINE_REFRESH});
    QuitAt(3, 15);
    EXPECT_EQ(Run(&m_target), 0U);
    const std::vector<unsigned> codes = m_target.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), R), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), F), 1);
    // The two requests restart the cycle twice (the second right after the
    // first restart's step 0), a third restarts it at step 8; one report.
    EXPECT_EQ(m_log.steps,
              Concat(Concat(Concat(Concat({-1}, StepsUpTo(5)), {0}), StepsUpTo(8)), Cycles(1)));
}

TEST_F(ScheduleThreadTest, UnknownCodesOfTheRangeAreDiscarded) {
    m_log.actions.push_back({0, 4, FIRST_MESSAGE_CODE + 8});
    m_log.actions.push_back({0, 4, ENGINE_FIRST_CYCLE});  // not a request
    QuitAt(0, 15);
    EXPECT_EQ(Run(&m_target), 0U);
    EXPECT_EQ(m_log.steps, Concat({-1}, Cycles(1)));
}

TEST_F(ScheduleThreadTest, RealTimeFollowsTheClockInWholeMinutes) {
    m_sky.settings.m_bRealTime = 1;
    QuitAt(0, 1);
    Run(&m_target);
    EXPECT_EQ(Time(), L"09:05:00");
    EXPECT_EQ(Date(), L"21/12/2026");
}

// Travelling in time, the engine computes the moment shown, in whole minutes.
TEST_F(ScheduleThreadTest, RealTimeTakesTheMomentShownWhileTravelling) {
    m_sky.settings.m_bRealTime = 1;
    const double clock = SecondsWithFraction(m_clock.Now());
    m_sky.settings.m_travel.Step(-(2 * 86400 + 3600), clock);  // two days and an hour back
    QuitAt(0, 1);
    Run(&m_target);
    m_sky.settings.m_travel.Stop();
    EXPECT_EQ(Time(), L"08:05:00");
    EXPECT_EQ(Date(), L"19/12/2026");
}

TEST_F(ScheduleThreadTest, FixedTimeKeepsTheMoment) {
    QuitAt(1, 0);
    Run(&m_target);
    EXPECT_EQ(Time(), L"12:00:00");
    EXPECT_EQ(Date(), L"01/06/2020");
}

struct GpsRow {
    const char* name;
    const wchar_t* time;
    const wchar_t* date;
    int nFix;
    const wchar_t* latitude;
    const wchar_t* longitude;
    const wchar_t* expectedTime;
    const wchar_t* expectedDate;
    double dLatitudeDeg;   // expected
    double dLongitudeDeg;  // expected
};

constexpr double kHomeLat = 51 + 28.9 / 60;
constexpr double kHomeLon = -0.2 / 60;

const GpsRow kGpsRows[] = {
    {"no date, no fix: nothing changes", L"10:11:12", L"00/00/00", 0, L"48 51.4000N",
     L"002 21.0500E", L"12:00:00", L"01/06/2020", kHomeLat, kHomeLon},
    {"no date but a fix: only the position", L"10:11:12", L"00/00/00", 1, L"48 51.4000N",
     L"002 21.0500E", L"12:00:00", L"01/06/2020", 48 + 51.4 / 60, 2 + 21.05 / 60},
    {"date and fix: both", L"21:30:45", L"15/08/07", 1, L"33 51.0000S", L"151 12.5000E",
     L"21:30:45", L"15/08/2007", -(33 + 51.0 / 60), 151 + 12.5 / 60},
    {"date without fix: only the time", L"21:30:45", L"15/08/07", 0, L"33 51.0000S",
     L"151 12.5000E", L"21:30:45", L"15/08/2007", kHomeLat, kHomeLon},
    {"fix with blank texts keeps the position", L"21:30:45", L"15/08/07", 1, L"           ",
     L"            ", L"21:30:45", L"15/08/2007", kHomeLat, kHomeLon},
    {"fix with one garbled text keeps both", L"21:30:45", L"15/08/07", 1, L"48 51.4000N",
     L"garbage", L"21:30:45", L"15/08/2007", kHomeLat, kHomeLon},
};

TEST_F(ScheduleThreadTest, GpsModeTable) {
    for (const GpsRow& row : kGpsRows) {
        SCOPED_TRACE(row.name);
        SetUp();
        m_log = ProbeLog{};
        m_sky.settings.m_bGps = 1;
        m_sky.settings.m_bRealTime = 1;  // the GPS comes before the system clock
        m_sky.gps.SetTimeDate(row.time, row.date);
        m_sky.gps.SetPosition(row.latitude, row.longitude);
        m_sky.gps.SetFix(row.nFix);
        QuitAt(0, 1);
        Run(&m_target);
        EXPECT_EQ(Time(), row.expectedTime);
        EXPECT_EQ(Date(), row.expectedDate);
        EXPECT_NEAR(m_sky.settings.m_dLatitude * sky::DEG_PER_RAD, row.dLatitudeDeg, 1e-9);
        EXPECT_NEAR(m_sky.settings.m_dLongitude * sky::DEG_PER_RAD, row.dLongitudeDeg, 1e-9);
    }
}

// The user interface reads the bodies while the engine rewrites them every
// cycle: every value read is whole and in range, and the sanitizer sees no race.
TEST_F(ScheduleThreadTest, BodiesReadWhileTheEngineWritesThem) {
    EveryCycleNew();
    CPlatformThread* pThread =
        CPlatformThread::Start(&ScheduleThreadProc, Start(&m_target), THREAD_NICE_SCHEDULE);
    ASSERT_NE(pThread, nullptr);
    std::set<double> moonPlaces;  // the Moon moves every cycle: one a minute
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    do {
        const CPlanet* const bodies[] = {&m_sky.bodies.Sun(), &m_sky.bodies.Moon(),
                                         &m_sky.bodies.Planets()[0], &m_sky.bodies.Planets()[6]};
        for (const CPlanet* pBody : bodies) {
            const double ra = pBody->m_dRA;
            const double dec = pBody->m_dDec;
            ASSERT_TRUE(std::isfinite(ra) && std::isfinite(dec));
            EXPECT_GE(ra, 0);
            EXPECT_LT(ra, sky::TWO_PI);
            EXPECT_LE(std::fabs(dec), sky::PI / 2);
            (void)pBody->m_dDistance.load();
            (void)m_sky.bodies.Moon().m_dPhaseAngle.load();
        }
        moonPlaces.insert(m_sky.bodies.Moon().m_dRA);
        // Twenty cycles, and reads that saw at least two of them (the engine
        // goes on cycling until then), within a minute.
    } while ((!m_target.WaitFor(ENGINE_PLANETS_READY, 20, std::chrono::milliseconds(0)) ||
              moonPlaces.size() < 2) &&
             std::chrono::steady_clock::now() < deadline);
    pThread->PostThreadMessage(ENGINE_QUIT);
    pThread->Join();
    delete pThread;
    EXPECT_GT(moonPlaces.size(), 1U);                 // the reads saw the engine rewrite the bodies
    EXPECT_GT(m_sky.bodies.Sun().m_dDistance, 0.98);  // the engine did compute the Sun
}

// With a long cycle period the thread waits between cycles, but a request
// ends the wait at once: a refresh starts a new cycle, a stop ends the thread.
TEST_F(ScheduleThreadTest, PacingWaitEndsAtOnceOnARequest) {
    m_nPeriodMs = 3600 * 1000;
    CPlatformThread* pThread =
        CPlatformThread::Start(&ScheduleThreadProc, Start(&m_target), THREAD_NICE_SCHEDULE);
    ASSERT_NE(pThread, nullptr);
    ASSERT_TRUE(m_target.WaitFor(F));
    pThread->PostThreadMessage(FIRST_MESSAGE_CODE + 100);  // outside the range: does not wake it
    pThread->PostThreadMessage(ENGINE_REFRESH);
    ASSERT_TRUE(m_target.WaitFor(R));
    pThread->PostThreadMessage(ENGINE_QUIT);
    EXPECT_EQ(pThread->Join(), 0U);
    delete pThread;
    EXPECT_EQ(m_target.Codes(), (std::vector<unsigned>{P, S, H, F, P, S, H, R, Q}));
}

// The wait after a cycle: the period with a receiver; without one, until
// just past the clock's next whole minute, never less than the period.
TEST(CycleWait, FromThePeriodAndTheClock) {
    struct Case {
        int nPeriodMs;
        bool bReceiver;
        int nSecond;
        int nMillisecond;
        int nWaitMs;
    };
    const Case cases[] = {
        {0, false, 30, 0, 0},              // no pacing
        {0, true, 30, 0, 0},               //
        {1000, true, 30, 0, 1000},         // the receiver may move the observer
        {1000, false, 30, 500, 29520},     // to the turn, and 20 ms past it
        {1000, false, 0, 0, 60020},        // a cycle just after the turn
        {1000, false, 59, 990, 1000},      // the turn is nearer than a period
        {1000, false, 60, 0, 1020},        // a leap second, as the last of the minute
        {3600000, false, 30, 0, 3600000},  // a long period holds
        {-5, false, 30, 0, 0},
    };
    for (const Case& c : cases) {
        UtcDateTime now{2026, 12, 21, 9, 5, c.nSecond, c.nMillisecond};
        EXPECT_EQ(CycleWaitMilliseconds(c.nPeriodMs, c.bReceiver, now), c.nWaitMs)
            << c.nPeriodMs << " " << c.bReceiver << " " << c.nSecond << "." << c.nMillisecond;
    }
}

// Time running at a rate: to the shown minute's turn at that rate, at least
// a frame; held, a minute; the receiver and a period of 0 as ever.
TEST(CycleWait, TravellingInTimeWakesForEachMinuteShown) {
    const struct {
        double dRate;
        int nSecond;
        int nWaitMs;
    } cases[] = {
        {10, 30, 3020},                       // 30 s of the shown minute left: 3 s at ten times
        {100, 0, 620},                        // a whole minute: 0.6 s
        {10000, 30, 20 + 3},                  // 3 ms, and the margin
        {1e6, 0, 21},                         // a minute shown in 0.06 ms: the margin alone
        {-10, 30, 3021},                      // back: to below the minute's start
        {-1000, 0, 21},      {0, 30, 60000},  // held
    };
    for (const auto& c : cases) {
        const UtcDateTime shown{2026, 12, 21, 9, 5, c.nSecond, 0};
        EXPECT_EQ(CycleWaitMilliseconds(1000, false, shown, c.dRate), c.nWaitMs) << c.dRate;
    }
    const UtcDateTime shown{2026, 12, 21, 9, 5, 30, 0};
    EXPECT_EQ(CycleWaitMilliseconds(1000, true, shown, 100), 1000);
    EXPECT_EQ(CycleWaitMilliseconds(0, false, shown, 100), 0);
}

// In real time from the clock the engine sleeps until the minute turns: one
// cycle in a stretch of several periods, and a request still wakes it at
// once. With the receiver on it cycles every period.
TEST_F(ScheduleThreadTest, WithoutAReceiverTheEngineWaitsForTheMinute) {
    constexpr int PERIOD_MS = 50;
    m_nPeriodMs = PERIOD_MS;
    m_sky.settings.m_bRealTime = 1;  // on the fixture's clock: 09:05:37, 23 s to the turn
    m_bProbe = true;
    CPlatformThread* pThread =
        CPlatformThread::Start(&ScheduleThreadProc, Start(&m_target), THREAD_NICE_SCHEDULE);
    ASSERT_NE(pThread, nullptr);
    ASSERT_TRUE(m_target.WaitFor(F));
    EXPECT_TRUE(EngineWaitsForTheMinute(PERIOD_MS, m_sky.settings));
    EXPECT_FALSE(m_target.WaitFor(ENGINE_UNCHANGED, 1, std::chrono::milliseconds(20 * PERIOD_MS)));
    pThread->PostThreadMessage(ENGINE_REFRESH);
    ASSERT_TRUE(m_target.WaitFor(R));
    m_sky.settings.m_bGps = 1;
    pThread->PostThreadMessage(ENGINE_REFRESH);
    ASSERT_TRUE(m_target.WaitFor(R, 2));
    EXPECT_FALSE(EngineWaitsForTheMinute(PERIOD_MS, m_sky.settings));
    EXPECT_TRUE(m_target.WaitFor(ENGINE_UNCHANGED, 3));
    pThread->PostThreadMessage(ENGINE_QUIT);
    EXPECT_EQ(pThread->Join(), 0U);
    delete pThread;
    m_sky.settings.m_bGps = 0;
}

}  // namespace
