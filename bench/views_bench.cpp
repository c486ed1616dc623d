// The sky views on the bundled 9096-star catalogue: the engine's two
// per-cycle star passes (against libnova's conversion of the same stars),
// Draw and Pan of each view at both client sizes, and the memory of the
// five buffers and five images.

#include <benchmark/benchmark.h>

#include <cwchar>

#include <libnova/transform.h>
#include <optional>

#include <QGuiApplication>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/skyconstants.h"
#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "catalogue/starfile.h"
#include "engine/schedulethread.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "platform/qt/surfaceimage.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"
#include "support/allpasses.h"
#include "support/testsky.h"
#include "views/skyviews.h"
#include "views/viewfonts.h"

namespace {

std::vector<StarRecord> g_stars;

// The benchmarks' objects, made once the toolkit runs (the fonts need it).
struct BenchObjects {
    TestSky sky;
    CViewFonts fonts;
};
std::unique_ptr<BenchObjects> g_pObjects;

TestSky& Sky() {
    return g_pObjects->sky;
}
ViewSources Sources() {
    return g_pObjects->sky.Views(&g_pObjects->fonts);
}

void LoadCatalogues() {
    auto setPath = [](wchar_t* field, const char* name) {
        const std::wstring path = Utf8ToWide(std::string(STELLARO_DATA_FOLDER) + "/" + name);
        CopyWide(field, SETTINGS_PATH_CHARS, path.c_str());
    };
    setPath(Sky().settings.m_szNorthStarFile, "Reduced50North.ctd");
    setPath(Sky().settings.m_szSouthStarFile, "Reduced50South.ctd");
    setPath(Sky().settings.m_szConstellationFile, "ConData.ctd");
    setPath(Sky().settings.m_szNamedObjectFile, "Named100.ctd");
    Sky().catalogues.Read(Sky().settings);
    Sky().catalogues.ReadSkyData(STELLARO_DATA_FOLDER);  // the deep sky drawn, as the program does
    Sky().buffers.FitToTables(Sky().catalogues.northStars.get(), Sky().catalogues.southStars.get(),
                              Sky().catalogues.faintStars->Stars().size());
    for (const CStarFile* pTable :
         {Sky().catalogues.northStars.get(), Sky().catalogues.southStars.get()}) {
        AppendTableRecords(*pTable, &g_stars);
    }
    Sky().settings.SetDateTime(L"21:30:00", L"15/08/2007");
    // Every layer on: zodiac, bodies with symbols and names, the activity indicator.
    Sky().catalogues.constellations->m_bShowZodiacSymbols = 1;
    Sky().settings.m_bRealTime = 1;
    for (CPlanet* pBody : Sky().bodies.All()) {
        pBody->m_bShowSymbol = 1;
        pBody->m_bShowName = 1;
    }
    ComputeSolarSystem(Sky().Objects(), true);
}

// Passes for a new moment each: the sidereal time a minute further on.
template <void (CSkyProjection::*Project)(const StarRecord&)>
void BM_StarPass(benchmark::State& state, CSkyProjection* pBuffer) {
    const double theta = Sky().settings.m_dSiderealTime;
    int nMinute = 0;
    for (auto _ : state) {
        Sky().settings.m_dSiderealTime =
            std::fmod(theta + ++nMinute * (sky::TWO_PI / 1436.068), sky::TWO_PI);
        pBuffer->BeginPass(Sky().settings.CurrentObserver());
        for (const StarRecord& star : g_stars) {
            (pBuffer->*Project)(star);
        }
        pBuffer->EndPass();
    }
    Sky().settings.m_dSiderealTime = theta;
    state.counters["stars"] = static_cast<double>(g_stars.size());
}

// Each pass alone, with a memo of its own: the declinations' trigonometry is
// kept from pass to pass, everything else computed for the new moment.
void BM_SkyPass(benchmark::State& state) {
    CStarMemo memo(2 * CStarFile::MAX_RECORDS);
    CSkyProjection buffer(6000, &memo);
    BM_StarPass<&CSkyProjection::ProjectSky>(state, &buffer);
}
void BM_HorizonPass(benchmark::State& state) {
    CStarMemo memo(2 * CStarFile::MAX_RECORDS);
    CSkyProjection buffer(6000, &memo);
    BM_StarPass<&CSkyProjection::ProjectHorizon>(state, &buffer);
}
// The same passes without a memo: every star's trigonometry computed anew.
void BM_SkyPassWithoutMemo(benchmark::State& state) {
    CSkyProjection buffer(6000);
    BM_StarPass<&CSkyProjection::ProjectSky>(state, &buffer);
}
void BM_HorizonPassWithoutMemo(benchmark::State& state) {
    CSkyProjection buffer(6000);
    BM_StarPass<&CSkyProjection::ProjectHorizon>(state, &buffer);
}
// A Sky pass and the Horizon pass after it, as the engine runs them for a
// new moment: with the memo they share, the Horizon pass takes the Sky
// pass's work.
void SkyThenHorizonPasses(benchmark::State& state, CStarMemo* pMemo) {
    CSkyProjection sky(6000, pMemo);
    CSkyProjection horizon(6000, pMemo);
    const double theta = Sky().settings.m_dSiderealTime;
    int nMinute = 0;
    for (auto _ : state) {
        Sky().settings.m_dSiderealTime =
            std::fmod(theta + ++nMinute * (sky::TWO_PI / 1436.068), sky::TWO_PI);
        for (CSkyProjection* pBuffer : {&sky, &horizon}) {
            pBuffer->BeginPass(Sky().settings.CurrentObserver());
            for (const StarRecord& star : g_stars) {
                if (pBuffer == &sky) {
                    sky.ProjectSky(star);
                } else {
                    horizon.ProjectHorizon(star);
                }
            }
            pBuffer->EndPass();
        }
    }
    Sky().settings.m_dSiderealTime = theta;
}
void BM_SkyThenHorizonPass(benchmark::State& state) {
    CStarMemo memo(2 * CStarFile::MAX_RECORDS);
    SkyThenHorizonPasses(state, &memo);
}
void BM_SkyThenHorizonPassWithoutMemo(benchmark::State& state) {
    SkyThenHorizonPasses(state, nullptr);
}

// The same stars to altitude and azimuth with libnova, given the same
// sidereal moment (Julian day) and observer.
void BM_LibnovaHorizontal(benchmark::State& state) {
    ln_lnlat_posn observer{-0.2 / 60, 51 + 28.9 / 60};
    const double jd = 2451543.5 + Sky().settings.m_dDayNumber;
    for (auto _ : state) {
        double sum = 0;
        for (const StarRecord& star : g_stars) {
            ln_equ_posn equatorial{star.ra * sky::DEG_PER_RAD, star.dec * sky::DEG_PER_RAD};
            ln_hrz_posn horizontal{};
            ln_get_hrz_from_equ(&equatorial, &observer, jd, &horizontal);
            sum += horizontal.alt;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["stars"] = static_cast<double>(g_stars.size());
}

// A view of the benchmark's arguments (view, wide) with its buffers sized,
// every star projected and the five renderers made.
struct BenchView {
    int nView;
    int w;
    int h;
    std::unique_ptr<CSkyViews> pViews;
};

BenchView MakeViews(const benchmark::State& state) {
    const bool bWide = state.range(1) != 0;
    BenchView v{static_cast<int>(state.range(0)), bWide ? 320 : 240, bWide ? 188 : 268, nullptr};
    for (CSkyProjection* pBuffer : Sky().buffers.All()) {
        pBuffer->SetSize(v.w, v.h);
    }
    ProjectIntoAllBuffers(Sky().Objects(), g_stars);
    v.pViews = std::make_unique<CSkyViews>(Sources(), bWide);
    return v;
}

void BM_Draw(benchmark::State& state) {
    const BenchView v = MakeViews(state);
    v.pViews->Zoom(v.nView, +1, 0, v.w, v.h);  // one level in: abbreviations are written too
    for (auto _ : state) {
        v.pViews->Draw(v.nView, 0, v.w, v.h);
    }
}

// The first Draw after a zoom, with no text drawn before: every label is
// shaped anew, as at the first zoom after the start.
void BM_ColdDraw(benchmark::State& state) {
    const BenchView v = MakeViews(state);
    for (auto _ : state) {
        state.PauseTiming();
        ClearSurfaceTextCache();
        state.ResumeTiming();
        v.pViews->Zoom(v.nView, +1, 0, v.w, v.h);
        state.PauseTiming();
        v.pViews->Zoom(v.nView, -1, 0, v.w, v.h);
        state.ResumeTiming();
    }
}

// A Draw after the minute changed: new bodies, new passes and new corner
// texts (time, sidereal time), the other labels drawn before.
void BM_DrawAfterAMinute(benchmark::State& state) {
    const BenchView v = MakeViews(state);
    v.pViews->Zoom(v.nView, +1, 0, v.w, v.h);
    int nMinute = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nMinute = (nMinute + 1) % 1440;
        wchar_t time[9];
        std::swprintf(time, 9, L"%02d:%02d:00", nMinute / 60, nMinute % 60);
        Sky().settings.SetDateTime(time, L"15/08/2007");
        ComputeSolarSystem(Sky().Objects(), true);
        ProjectIntoAllBuffers(Sky().Objects(), g_stars);
        state.ResumeTiming();
        v.pViews->Draw(v.nView, nMinute % 8, v.w, v.h);
    }
    Sky().settings.SetDateTime(L"21:30:00", L"15/08/2007");
    ComputeSolarSystem(Sky().Objects(), true);
}

void BM_Pan(benchmark::State& state) {
    const int nView = static_cast<int>(state.range(0));
    const bool bWide = state.range(1) != 0;
    const int w = bWide ? 320 : 240;
    const int h = bWide ? 188 : 268;
    CSkyViews views(Sources(), bWide);
    int sign = 1;
    for (auto _ : state) {
        views.Pan(nView, 3 * sign, 2 * sign, 0, w, h);
        sign = -sign;
    }
}

// The large pictures: a maximised window on a 1080p screen (density 1) and
// on a 4K screen at the automatic scale 2 (density 2), at the opening zoom
// with tidy labels, every view's buffers projected at the size.
struct LargeSize {
    int w;
    int h;
    double density;
};
constexpr LargeSize LARGE_SIZES[2] = {{1920, 1080, 1.0}, {3840, 2160, 2.0}};

BenchView MakeLargeViews(const benchmark::State& state) {
    const LargeSize size = LARGE_SIZES[state.range(1)];
    BenchView v{static_cast<int>(state.range(0)), size.w, size.h, nullptr};
    for (CSkyProjection* pBuffer : Sky().buffers.All()) {
        pBuffer->SetSize(v.w, v.h);
    }
    ProjectIntoAllBuffers(Sky().Objects(), g_stars);
    v.pViews = std::make_unique<CSkyViews>(Sources(), true);
    v.pViews->SetDensity(size.density);
    return v;
}

void BM_DrawLarge(benchmark::State& state) {
    const BenchView v = MakeLargeViews(state);
    v.pViews->Draw(v.nView, 0, v.w, v.h);
    for (auto _ : state) {
        v.pViews->Draw(v.nView, 0, v.w, v.h);
    }
    state.counters["pixels_M"] = v.w * v.h / 1e6;
}

void BM_PanLarge(benchmark::State& state) {
    const BenchView v = MakeLargeViews(state);
    v.pViews->Draw(v.nView, 0, v.w, v.h);
    int sign = 1;
    for (auto _ : state) {
        v.pViews->Pan(v.nView, 3 * sign, 2 * sign, 0, v.w, v.h);
        sign = -sign;
    }
}

// Every view at each of two sizes, the second argument named.
void ViewsAtTwoSizes(benchmark::internal::Benchmark* b, const char* sizeName,
                     benchmark::TimeUnit unit) {
    b->ArgNames({"view", sizeName});
    for (int size = 0; size <= 1; ++size) {
        for (int view = 0; view < 5; ++view) {
            b->Args({view, size});
        }
    }
    b->Unit(unit);
}

void LargeViews(benchmark::internal::Benchmark* b) {
    ViewsAtTwoSizes(b, "size", benchmark::kMillisecond);
}

void Views(benchmark::internal::Benchmark* b) {
    ViewsAtTwoSizes(b, "wide", benchmark::kMicrosecond);
}

void BM_Memory(benchmark::State& state) {
    std::size_t nBuffers = 0;
    for (CSkyProjection* pBuffer : Sky().buffers.All()) {
        nBuffers += pBuffer->MemoryBytes();
    }
    nBuffers += Sky().buffers.memo.MemoryBytes();
    CSkyViews views(Sources(), false);
    std::size_t nImages = 0;
    for (int v = 0; v < 5; ++v) {
        nImages += views.Surface(v)->MemoryBytes();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(nBuffers);
    }
    state.counters["buffers_KiB"] = static_cast<double>(nBuffers) / 1024;
    state.counters["images_KiB"] = static_cast<double>(nImages) / 1024;
}

BENCHMARK(BM_SkyPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HorizonPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkyPassWithoutMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HorizonPassWithoutMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkyThenHorizonPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkyThenHorizonPassWithoutMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibnovaHorizontal)->Unit(benchmark::kMicrosecond);
// A tap's search on a drawn view: every star of the buffer and the nine
// bodies against a point at the centre (the full bundled catalogue).
void BM_Identify(benchmark::State& state) {
    const int nView = static_cast<int>(state.range(0));
    for (CSkyProjection* pBuffer : Sky().buffers.All()) {
        pBuffer->SetSize(240, 268);
    }
    ProjectIntoAllBuffers(Sky().Objects(), g_stars);
    CSkyViews views(Sources(), false);
    views.Draw(nView, 0, 240, 268);
    int nFound = 0;
    for (auto _ : state) {
        const std::optional<SkyHit> hit = views.Identify(nView, {120, 134}, TOUCH_RADIUS);
        nFound += hit.has_value() ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["found"] = nFound > 0 ? 1 : 0;
}

// Draw with every star to magnitude 8 (the bright-star files and the faint
// stars, 41,679 in all), the passes as the engine makes them: the small
// screen one level in, as BM_Draw, and a 1080p window at its opening zoom.
void BM_DrawToMagnitude8(benchmark::State& state) {
    const bool bLarge = state.range(1) != 0;
    const int nView = static_cast<int>(state.range(0));
    const int w = bLarge ? 1920 : 240;
    const int h = bLarge ? 1080 : 268;
    for (CSkyProjection* pBuffer : Sky().buffers.All()) {
        pBuffer->SetSize(w, h);
    }
    Sky().buffers.SetThreshold(static_cast<std::int32_t>(CSkyProjection::GreyLevel(8.0)));
    ComputeSkyNow(Sky().Objects());
    CSkyViews views(Sources(), bLarge);
    if (!bLarge) {
        views.Zoom(nView, +1, 0, w, h);
    }
    views.Draw(nView, 0, w, h);
    for (auto _ : state) {
        views.Draw(nView, 0, w, h);
    }
    int nDrawn = 0;
    views.With(static_cast<SkyView>(nView), [&nDrawn](auto& renderer) {
        renderer.ForEachDrawnStar(
            [&nDrawn](SurfacePoint, std::int32_t, std::uint32_t) { ++nDrawn; });
    });
    state.counters["stars_drawn"] = nDrawn;
    state.counters["stars_in_pass"] =
        Sky().buffers.Of(static_cast<SkyView>(nView)).PublishedCount();
    Sky().buffers.SetThreshold(0);
}

void ViewsToMagnitude8(benchmark::internal::Benchmark* b) {
    ViewsAtTwoSizes(b, "large", benchmark::kMicrosecond);
}

BENCHMARK(BM_Draw)->Apply(Views);
BENCHMARK(BM_DrawToMagnitude8)->Apply(ViewsToMagnitude8);
BENCHMARK(BM_Identify)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pan)->Apply(Views);
BENCHMARK(BM_ColdDraw)->Apply(Views);
BENCHMARK(BM_DrawAfterAMinute)->Apply(Views);
BENCHMARK(BM_Memory)->Iterations(1);
BENCHMARK(BM_DrawLarge)->Apply(LargeViews);
BENCHMARK(BM_PanLarge)->Apply(LargeViews);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    g_pObjects = std::make_unique<BenchObjects>();
    LoadCatalogues();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_pObjects.reset();
    return 0;
}
