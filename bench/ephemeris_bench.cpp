// One recomputation of the nine bodies (the engine's steps 1 to 11), and
// ERFA's apparent places of the same nine bodies for the same moment.

#include <benchmark/benchmark.h>

#include "engine/schedulethread.h"
#include "ephemeris/bodies.h"
#include "ephemeris/erfaplaces.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/riseset.h"
#include "ephemeris/sun.h"
#include "settings/skysettings.h"
#include "support/testsky.h"

namespace {

void BM_NineBodiesStellaro(benchmark::State& state) {
    TestSky sky;
    sky.settings.SetDateTime(L"21:30:00", L"15/08/2007");
    for (auto _ : state) {
        ComputeSolarSystem(sky.Objects(), true);
        benchmark::DoNotOptimize(sky.bodies.Moon().m_dRA.load());
    }
}
BENCHMARK(BM_NineBodiesStellaro)->Unit(benchmark::kMicrosecond);

void BM_NineBodiesErfa(benchmark::State& state) {
    const double tt2 = 2454328.3958 - 2451545.0;  // the same moment, TT
    const int bodies[] = {erfaref::SUN, erfaref::MOON, 1, 2, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        for (const int body : bodies) {
            double ra = 0;
            double dec = 0;
            erfaref::ErfaApparent(body, 2451545.0, tt2, &ra, &dec);
            benchmark::DoNotOptimize(ra);
            benchmark::DoNotOptimize(dec);
        }
    }
}
BENCHMARK(BM_NineBodiesErfa)->Unit(benchmark::kMicrosecond);

// The same nine places with the Earth's ephemeris and the precession-nutation
// matrix worked out once for the moment, as a program that draws many bodies
// at one moment would: ERFA's fair peer.
void BM_NineBodiesErfaOnceAMoment(benchmark::State& state) {
    const double tt2 = 2454328.3958 - 2451545.0;
    const int bodies[] = {erfaref::SUN, erfaref::MOON, 1, 2, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        const erfaref::Epoch epoch(2451545.0, tt2);
        for (const int body : bodies) {
            const erfaref::Apparent a = erfaref::ApparentAt(epoch, body);
            benchmark::DoNotOptimize(a);
        }
    }
}
BENCHMARK(BM_NineBodiesErfaOnceAMoment)->Unit(benchmark::kMicrosecond);

// The Rise/Set window's table: a day's events of the nine bodies and the
// three twilights at Greenwich.
void BM_RiseSetDay(benchmark::State& state) {
    const RiseSetPlace place =
        RiseSetPlaceOf((51 + 28.9 / 60) * ERFA_DD2R, -0.2 / 60 * ERFA_DD2R, L"21/12/2026");
    for (auto _ : state) {
        const RiseSetDay day = ComputeRiseSet(place);
        benchmark::DoNotOptimize(day.bodies[BODY_SUN].rises[0].hours);
    }
}
BENCHMARK(BM_RiseSetDay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
