#include "engine/schedulethread.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <optional>
#include <utility>
#include <vector>

#include "base/skyconstants.h"
#include "base/timebase.h"
#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/starfile.h"
#include "engine/enginemessages.h"
#include "engine/yieldcounter.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/solarsystem.h"
#include "ephemeris/sun.h"
#include "gps/gpsreceiver.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "projection/skyprojection.h"
#include "projection/viewtable.h"
#include "settings/skysettings.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int STEP_TIME = 0;
constexpr int STEP_SUN = 1;  // steps 1 to 11: the solar system's stages
constexpr int STEP_NEPTUNE = STEP_SUN + STAGE_COUNT - 1;
constexpr int STEP_CONSTELLATIONS = 12;
static_assert(STEP_CONSTELLATIONS == STEP_NEPTUNE + 1);
constexpr int STEP_SKY_PASS = 13;
constexpr int STEP_HORIZON_PASS = 14;
constexpr int STEP_END_OF_CYCLE = 15;

// Step 0: the moment (and with the GPS on, the place) of this cycle.
// Returns the clock's reading, which paces the engine when no receiver does
// (none with the receiver on).
UtcDateTime UpdateTime(const SkyObjects& sky, bool bReceiver) {
    CSkySettings& settings = sky.settings;
    if (bReceiver) {
        // One reading of the receiver, stored as one change: a picture never
        // has one report's place with another's moment.
        const GpsReading reading = sky.gps.Reading();
        // "00/00/00": the receiver has not sent a date yet; the time stays.
        const bool bMoment = std::wcsncmp(reading.date, L"00/00/00", 8) != 0;
        // The receiver's place as numbers; without one (no fix, blank or
        // garbage position texts) the place stays as it was.
        const std::optional<GpsPlace> place = reading.bFix ? reading.place : std::nullopt;
        if (place) {
            settings.SetPlaceAndMoment(place->latitude, place->longitude,
                                       bMoment ? reading.time : nullptr,
                                       bMoment ? reading.date : nullptr);
        } else if (bMoment) {
            settings.SetDateTime(reading.time, reading.date);
        }
        return UtcDateTime{};  // the receiver paces the engine, not the clock
    }
    const UtcDateTime now = PlatformClock().Now();
    if (settings.m_bRealTime == 1) {
        // Travelling in time, the moment shown; else the clock's own.
        const UtcDateTime shown =
            settings.m_travel.IsOn()
                ? UtcOfSecondsWithFraction(settings.m_travel.Shown(SecondsWithFraction(now)))
                : now;
        settings.SetDateTimeToTheMinute(shown.day, shown.month, shown.year, shown.hour,
                                        shown.minute);
        return shown;
    }
    // Fixed time: the stored moment and position stay.
    return now;
}

using ProjectFn = void (CSkyProjection::*)(const StarRecord&);

// Every record of one table's walk, terminator included; nothing for a
// table that could not be read.
template <class Fn>
void ForEachStar(const CStarFile* pTable, Fn fn) {
    if (pTable == nullptr) {
        return;
    }
    StarRecord star;
    int nCursor = pTable->GetFirstStar(&star);
    if (nCursor < 0) {
        return;
    }
    do {
        fn(star);
    } while (pTable->GetNextStar(&nCursor, &star));
}

// A faint star as the passes take it: a record of its constellation (none
// when the file knows none).
StarRecord RecordOf(const FaintStar& star) {
    StarRecord record{};
    std::memcpy(record.abbreviation, star.constellation, sizeof(record.abbreviation));
    record.ra = star.ra;
    record.dec = star.dec;
    record.magnitude = star.Magnitude();
    return record;
}

// The faint stars a pass takes after the tables' walk: the tiles it reads,
// each down to the grey level of the threshold (its stars come brightest
// first). None without the table.
struct FaintPass {
    const CFaintStarFile* pStars = nullptr;
    std::vector<int> tiles;
    std::int32_t nThreshold = 0;
    double decLow = -4;  // the stars taken: decLow <= declination < decHigh
    double decHigh = 4;

    // each(index, star) for each star taken.
    template <class Each>
    void ForEach(Each each) const {
        if (pStars == nullptr) {
            return;
        }
        const std::vector<FaintStar>& stars = pStars->Stars();
        for (const int nTile : tiles) {
            const std::size_t nFirst = pStars->FirstOf(nTile);
            const std::size_t nEnd = nFirst + pStars->CountOf(nTile);
            for (std::size_t i = nFirst;
                 i < nEnd && CSkyProjection::BrightEnough(stars[i].Magnitude(), nThreshold); ++i) {
                if (stars[i].dec >= decLow && stars[i].dec < decHigh) {
                    each(i, stars[i]);
                }
            }
        }
    }
    // Projects them into a sphere chart's buffer with their places in the pass.
    void Project(CSkyProjection& buffer, ProjectFn project) const {
        ForEach([&buffer, project](std::size_t i, const FaintStar& star) {
            buffer.SetSource(FaintSourceOf(i));
            (buffer.*project)(RecordOf(star));
        });
    }
    static std::int32_t FaintSourceOf(std::size_t nIndex) {
        return FAINT_SOURCE_BASE + static_cast<std::int32_t>(nIndex);
    }
};

// The vector routine of a view that follows the observer.
using ProjectVectorFn = void (CSkyProjection::*)(const SkyVector&, double, std::int32_t);
constexpr ProjectVectorFn VectorPassOf(SkyView view) {
    return view == SkyView::Sky ? &CSkyProjection::ProjectSkyVector
                                : &CSkyProjection::ProjectHorizonVector;
}

// The faint stars of the passes now, in the tiles that meet a band of
// declinations (radians).
FaintPass FaintPassBetween(const Catalogues& catalogues, const CSkyBuffers& buffers, double decLow,
                           double decHigh) {
    FaintPass faint{catalogues.FaintStarsOfPasses(), {}, buffers.PassThreshold(), decLow, decHigh};
    if (faint.pStars != nullptr) {
        const CStarTiling& tiling = faint.pStars->Tiling();
        for (int t = 0; t < tiling.TileCount(); ++t) {
            double low = 0;
            double high = 0;
            double from = 0;
            double to = 0;
            tiling.Bounds(t, &low, &high, &from, &to);
            if (high > decLow && low < decHigh) {
                faint.tiles.push_back(t);
            }
        }
    }
    return faint;
}

// The faint stars of the passes now that may stand above an observer's
// horizon: the tiles that reach within a right angle of the zenith, with a
// margin for the Horizon view's strip below it.
FaintPass FaintPassAbove(const Catalogues& catalogues, const CSkyBuffers& buffers,
                         const Observer& observer) {
    constexpr double HORIZON_MARGIN = 0.01;  // radians
    FaintPass faint{catalogues.FaintStarsOfPasses(), {}, buffers.PassThreshold()};
    if (faint.pStars != nullptr) {
        faint.tiles = faint.pStars->Tiling().TilesNear(observer.siderealTime, observer.latitude,
                                                       sky::PI / 2 + HORIZON_MARGIN);
    }
    return faint;
}

// A polar view's hemisphere: its table, then the faint stars on its side
// of the equator.
void StaticPolarPass(const CStarFile* pTable, const FaintPass& faint, CSkyProjection& buffer,
                     ProjectFn project) {
    StarRecord first;
    if (pTable == nullptr || pTable->GetFirstStar(&first) == -1) {
        return;  // an empty table leaves the buffer as it was
    }
    buffer.BeginPass();
    ForEachStar(pTable, [&buffer, project](const StarRecord& s) { (buffer.*project)(s); });
    faint.Project(buffer, project);
    buffer.EndPass();
}

// The Equatorial and polar buffers depend on no time: they are filled
// once, from both tables for the Equatorial view and from its own
// hemisphere's table for each polar view (an empty table leaves its
// buffer alone), each with the faint stars to the threshold after them.
void ProjectStaticViews(const Catalogues& catalogues, CSkyBuffers& buffers) {
    CSkyProjection& equatorial = buffers.equatorial;
    const ProjectFn pass = RowOf(SkyView::Equatorial).pass;
    const auto project = [&equatorial, pass](const StarRecord& s) { (equatorial.*pass)(s); };
    equatorial.BeginPass();
    ForEachStar(catalogues.northStars.get(), project);
    ForEachStar(catalogues.southStars.get(), project);
    FaintPassBetween(catalogues, buffers, -sky::PI, sky::PI).Project(equatorial, pass);
    equatorial.EndPass();
    // The northern table holds declinations from 0 up, the southern below 0.
    StaticPolarPass(catalogues.northStars.get(), FaintPassBetween(catalogues, buffers, 0, sky::PI),
                    buffers.polarNorth, RowOf(SkyView::PolarNorth).pass);
    StaticPolarPass(catalogues.southStars.get(), FaintPassBetween(catalogues, buffers, -sky::PI, 0),
                    buffers.polarSouth, RowOf(SkyView::PolarSouth).pass);
}

// Projects every star of the northern table, then of the southern table,
// then the faint stars (by their vectors), into the buffer of a view that
// follows the observer; tick() after each star.
template <class Tick>
void TimedPass(const SkyObjects& sky, SkyView view, const SkyFrame& frame, const FaintPass& faint,
               Tick tick) {
    CSkyProjection& buffer = sky.buffers.Of(view);
    const ProjectFn project = RowOf(view).pass;
    buffer.BeginPass(frame.moment.observer);
    auto each = [&buffer, project, &tick](const StarRecord& s) {
        (buffer.*project)(s);
        tick();
    };
    ForEachStar(sky.catalogues.northStars.get(), each);
    ForEachStar(sky.catalogues.southStars.get(), each);
    const ProjectVectorFn projectVector = VectorPassOf(view);
    CStarMemo& memo = sky.buffers.memo;
    if (faint.pStars != nullptr) {
        memo.ReserveVectors(faint.pStars->Stars().size());
    }
    faint.ForEach([&](std::size_t i, const FaintStar& star) {
        (buffer.*projectVector)(memo.VectorOf(i, star.ra, star.dec), star.Magnitude(),
                                FaintPass::FaintSourceOf(i));
        tick();
    });
    buffer.EndPass(frame);
}

// Two moments give the same sky: the same observer, place, day number and
// year, to the bit, and the same texts.
bool SameSky(const SkyMoment& a, const SkyMoment& b) {
    const auto same = [](double x, double y) {
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    };
    return same(a.observer.latitude, b.observer.latitude) &&
           same(a.observer.siderealTime, b.observer.siderealTime) &&
           same(a.longitude, b.longitude) && same(a.dayNumber, b.dayNumber) &&
           same(a.decimalYear, b.decimalYear) && std::wmemcmp(a.time, b.time, 9) == 0 &&
           std::wmemcmp(a.date, b.date, 11) == 0;
}

class CScheduleLoop {
  public:
    explicit CScheduleLoop(const ScheduleStart& start)
        : m_sky(start.sky),
          m_hTarget(start.hTarget),
          m_nCyclePeriodMs(start.nCyclePeriodMs < 0 ? 0 : start.nCyclePeriodMs),
          m_probe(start.probe),
          m_pProbeContext(start.pProbeContext),
          m_moment(m_sky.settings.Moment()) {}

    unsigned Run() {
        Probe(-1);
        ProjectStaticViews(m_sky.catalogues, m_sky.buffers);
        for (;;) {
            Message msg;
            if (PeekThreadMessage(ENGINE_FIRST_CODE, ENGINE_LAST_CODE, &msg)) {
                if (msg.code == ENGINE_QUIT) {
                    // The last act: nothing shared is touched after this post.
                    PostWindowMessage(m_hTarget, ENGINE_QUIT);
                    return 0;
                }
                TakeRequest(msg);
            }
            if (m_bPacing) {
                const auto now = SteadyClock::now();
                if (now < m_nextCycle) {
                    WaitThreadMessage(m_nextCycle, ENGINE_FIRST_CODE, ENGINE_LAST_CODE);
                    continue;
                }
                m_bPacing = false;
            }
            Probe(m_nStep);
            RunStep();
            YieldThread();
        }
    }

  private:
    void Probe(int nStep) {
        if (m_probe != nullptr) {
            m_probe(nStep, m_pProbeContext);
        }
    }

    void TakeRequest(const Message& msg) {
        switch (msg.code) {
            case ENGINE_TARGET:
                m_hTarget = ParamToWindow(msg.wParam);
                PostHeldReports();
                break;
            case ENGINE_RESIZE:
                // The sphere charts' passes at once; the others with the cycle.
                ProjectStaticViews(m_sky.catalogues, m_sky.buffers);
                [[fallthrough]];
            case ENGINE_REFRESH:
                m_nStep = STEP_TIME;
                m_bRefreshRequested = true;
                m_bPacing = false;
                break;
            default:
                break;  // other codes of the range are discarded
        }
    }

    void RunStep() {
        switch (m_nStep) {
            case STEP_TIME: {
                m_cycleStart = SteadyClock::now();
                m_bReceiverAtStart = m_sky.settings.m_bGps == 1;
                m_clockAtStart = UpdateTime(m_sky, m_bReceiverAtStart);
                m_dRateAtStart =
                    m_sky.settings.m_bRealTime == 1 ? m_sky.settings.m_travel.Rate() : 1.0;
                const SkyMoment moment = m_sky.settings.Moment();
                // The sky the last cycle computed is the sky of this moment:
                // the buffers, bodies and figures stay as they are.
                const bool bUnchanged =
                    m_bComputed && !m_bRefreshRequested && SameSky(moment, m_moment);
                m_moment = moment;
                if (bUnchanged) {
                    // Straight to the end of the cycle, in the same turn: no
                    // yield and no second wake-up for a cycle with no work.
                    Notify(ENGINE_UNCHANGED);
                    EndOfCycle();
                    m_nStep = STEP_TIME;
                    return;
                }
                break;
            }
            case STEP_CONSTELLATIONS:
                if (CConstellationFile* pFigures = m_sky.catalogues.constellations.get()) {
                    pFigures->ClassifyVisibility(m_moment.observer);
                    m_frame.figuresAbove = pFigures->AboveHorizon();
                }
                break;
            case STEP_SKY_PASS:
                // The faint stars above the horizon, for both passes of the cycle.
                m_faint = FaintPassAbove(m_sky.catalogues, m_sky.buffers, m_moment.observer);
                TimedPass(m_sky, SkyView::Sky, m_frame, m_faint, [this] { m_yield.Tick(); });
                Notify(ENGINE_SKY_READY);
                break;
            case STEP_HORIZON_PASS:
                TimedPass(m_sky, SkyView::Horizon, m_frame, m_faint, [this] { m_yield.Tick(); });
                Notify(ENGINE_HORIZON_READY);
                break;
            case STEP_END_OF_CYCLE:
                m_bComputed = true;
                EndOfCycle();
                break;
            default:
                // Steps 1 to 11: the solar system; after Neptune every planet is new.
                RunSolarSystemStep(m_sky.bodies, m_nStep, m_moment, true);
                if (m_nStep == STEP_NEPTUNE) {
                    // The cycle's frame: the sphere charts draw from it now,
                    // the Sky and Horizon views with their passes.
                    m_frame = SkyFrameOf(m_sky, m_moment);
                    PublishSphereFrame(m_sky.buffers, m_frame);
                    Notify(ENGINE_PLANETS_READY);
                }
                break;
        }
        m_nStep = m_nStep == STEP_END_OF_CYCLE ? STEP_TIME : m_nStep + 1;
    }

    // A per-step notification goes out only while a target is set.
    void Notify(unsigned code) {
        if (m_hTarget != nullptr) {
            PostWindowMessage(m_hTarget, code);
        }
    }

    // The end-of-cycle reports. While no target is set they are held, and
    // posted as soon as a target is set again.
    void EndOfCycle() {
        if (!m_bFirstReported) {
            m_bFirstReported = true;
            m_bFirstHeld = true;
        }
        if (m_bRefreshRequested) {
            m_bRefreshRequested = false;
            m_bRefreshHeld = true;
        }
        PostHeldReports();
        const int nWait = CycleWaitMilliseconds(m_nCyclePeriodMs, m_bReceiverAtStart,
                                                m_clockAtStart, m_dRateAtStart);
        if (nWait > 0) {
            m_nextCycle = m_cycleStart + std::chrono::milliseconds(nWait);
            m_bPacing = true;
        }
    }

    void PostHeldReports() {
        if (m_hTarget == nullptr) {
            return;
        }
        if (m_bFirstHeld) {
            m_bFirstHeld = false;
            PostWindowMessage(m_hTarget, ENGINE_FIRST_CYCLE);
        }
        if (m_bRefreshHeld) {
            m_bRefreshHeld = false;
            PostWindowMessage(m_hTarget, ENGINE_REFRESH);
        }
    }

    SkyObjects m_sky;
    WindowHandle m_hTarget;
    const int m_nCyclePeriodMs;
    const ScheduleProbe m_probe;
    void* const m_pProbeContext;
    int m_nStep = STEP_TIME;
    SkyMoment m_moment;  // taken at step 0, for the whole cycle
    SkyFrame m_frame;    // made after the planets, for the whole cycle
    FaintPass m_faint;   // the faint stars of the cycle's Sky and Horizon passes
    CYieldCounter m_yield;
    double m_dRateAtStart = 1;  // the moment's rate against the clock's, at step 0
    bool m_bComputed = false;   // a whole cycle ran for m_moment
    bool m_bFirstReported = false;
    bool m_bRefreshRequested = false;
    bool m_bFirstHeld = false;
    bool m_bRefreshHeld = false;
    bool m_bPacing = false;
    SteadyClock::time_point m_cycleStart{};
    bool m_bReceiverAtStart = false;  // the receiver gave this cycle's moment
    UtcDateTime m_clockAtStart{};     // the clock's reading at step 0
    SteadyClock::time_point m_nextCycle{};
};

}  // namespace

void RunSolarSystemStep(CSolarSystem& bodies, int nStep, const SkyMoment& moment,
                        bool bMoonParallax) {
    if (nStep >= STEP_SUN && nStep <= STEP_NEPTUNE) {
        RunBodyStage(bodies, nStep - STEP_SUN, moment.dayNumber, moment.decimalYear,
                     bMoonParallax ? &moment.observer : nullptr);
    }
}

bool StarOfPass(const Catalogues& catalogues, SkyView view, int nSource, StarRecord* pStar) {
    if (nSource >= FAINT_SOURCE_BASE) {
        const CFaintStarFile* pFaint = catalogues.FaintStarsOfPasses();
        const auto nIndex = static_cast<std::size_t>(nSource - FAINT_SOURCE_BASE);
        if (pFaint == nullptr || nIndex >= pFaint->Stars().size()) {
            return false;
        }
        *pStar = RecordOf(pFaint->Stars()[nIndex]);
        return true;
    }
    const CStarFile* tables[2] = {catalogues.northStars.get(), catalogues.southStars.get()};
    const bool bTaken[2] = {RowOf(view).bNorthTable, RowOf(view).bSouthTable};
    int nPlace = 0;
    for (int t = 0; t < 2; ++t) {
        if (!bTaken[t] || tables[t] == nullptr) {
            continue;
        }
        StarRecord star;
        int nCursor = tables[t]->GetFirstStar(&star);
        if (nCursor < 0) {
            continue;
        }
        do {
            if (nPlace++ == nSource) {
                *pStar = star;
                return true;
            }
        } while (tables[t]->GetNextStar(&nCursor, &star));
    }
    return false;
}

void ComputeSolarSystem(const SkyObjects& sky, const SkyMoment& moment, bool bMoonParallax) {
    for (int nStep = STEP_SUN; nStep <= STEP_NEPTUNE; ++nStep) {
        RunSolarSystemStep(sky.bodies, nStep, moment, bMoonParallax);
    }
    PublishSphereFrame(sky.buffers, SkyFrameOf(sky, moment));
}

SkyFrame SkyFrameOf(const SkyObjects& sky, const SkyMoment& moment) {
    static_assert(BODY_COUNT == SKY_FRAME_BODIES, "a frame has a place for every body");
    static_assert(CConstellationFile::MAX_ENTRIES == SKY_FRAME_FIGURES, "and every figure");
    SkyFrame frame;
    frame.moment = moment;
    const std::array<CPlanet*, BODY_COUNT>& bodies = sky.bodies.All();
    for (int i = 0; i < BODY_COUNT; ++i) {
        frame.bodies[i] = BodyPlace{bodies[i]->m_dRA, bodies[i]->m_dDec};
    }
    frame.moonPhaseAngle = bodies[BODY_MOON]->m_dPhaseAngle;
    if (sky.catalogues.constellations != nullptr) {
        frame.figuresAbove = sky.catalogues.constellations->AboveHorizon();
    }
    return frame;
}

void PublishSphereFrame(CSkyBuffers& buffers, const SkyFrame& frame) {
    for (CSkyProjection* pBuffer :
         {&buffers.equatorial, &buffers.polarNorth, &buffers.polarSouth}) {
        pBuffer->PublishFrame(frame);
    }
}

void ComputeSolarSystem(const SkyObjects& sky, bool bMoonParallax) {
    ComputeSolarSystem(sky, sky.settings.Moment(), bMoonParallax);
}

void ComputeSkyNow(const SkyObjects& sky) {
    const SkyMoment moment = sky.settings.Moment();
    ProjectStaticViews(sky.catalogues, sky.buffers);
    ComputeSolarSystem(sky, moment, true);
    if (sky.catalogues.constellations != nullptr) {
        sky.catalogues.constellations->ClassifyVisibility(moment.observer);
    }
    const SkyFrame frame = SkyFrameOf(sky, moment);
    const FaintPass faint = FaintPassAbove(sky.catalogues, sky.buffers, moment.observer);
    TimedPass(sky, SkyView::Sky, frame, faint, [] {});
    TimedPass(sky, SkyView::Horizon, frame, faint, [] {});
}

unsigned ScheduleThreadProc(void* pParam) {
    CScheduleLoop loop(*static_cast<const ScheduleStart*>(pParam));
    return loop.Run();
}

namespace {

// Time running at a rate: until the shown minute turns (forward) or falls
// below its start (back), in the clock's milliseconds, 20 ms past it; never
// less than a frame of the display, nor than the period when that is
// shorter. Held (rate 0): as long as a minute; a request wakes it.
int TravelWaitMilliseconds(int nPeriodMs, const UtcDateTime& shown, double dRate) {
    constexpr int FRAME_MS = 16;
    constexpr int TURN_MARGIN_MS = 20;
    if (dRate == 0) {
        return std::max(nPeriodMs, 60000);
    }
    const int nIntoMinute =
        std::clamp(shown.second, 0, 59) * 1000 + std::clamp(shown.millisecond, 0, 999);
    const double shownMs = dRate > 0 ? 60000 - nIntoMinute : nIntoMinute + 1;
    const int nWait = static_cast<int>(std::ceil(shownMs / std::fabs(dRate))) + TURN_MARGIN_MS;
    return std::max(std::min(nPeriodMs, FRAME_MS), nWait);
}

}  // namespace

int CycleWaitMilliseconds(int nPeriodMs, bool bReceiver, const UtcDateTime& now, double dRate) {
    if (nPeriodMs <= 0) {
        return 0;
    }
    if (bReceiver) {
        return nPeriodMs;
    }
    if (dRate != 1) {
        return TravelWaitMilliseconds(nPeriodMs, now, dRate);
    }
    // Just after the turn, so that the clock read then shows the new minute
    // even if it runs a little slow against the steady clock the engine
    // waits on.
    constexpr int TURN_MARGIN_MS = 20;
    const int nIntoMinute =
        std::clamp(now.second, 0, 59) * 1000 + std::clamp(now.millisecond, 0, 999);
    return std::max(nPeriodMs, 60000 - nIntoMinute + TURN_MARGIN_MS);
}

bool EngineWaitsForTheMinute(int nCyclePeriodMs, const CSkySettings& settings) {
    return nCyclePeriodMs > 0 && settings.m_bGps != 1;
}
