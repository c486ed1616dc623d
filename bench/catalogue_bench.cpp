// Reading the four bundled catalogues, as the main window does at start and
// after every catalogue change.

#include <benchmark/benchmark.h>

#include <string>

#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"

namespace {

void SetPath(wchar_t* field, const char* name) {
    const std::wstring path = Utf8ToWide(std::string(STELLARO_DATA_FOLDER) + "/" + name);
    CopyWide(field, SETTINGS_PATH_CHARS, path.c_str());
}

void BM_ConstructAllFourTables(benchmark::State& state) {
    CSkySettings settings;
    Catalogues catalogues;
    SetPath(settings.m_szNorthStarFile, "Reduced50North.ctd");
    SetPath(settings.m_szSouthStarFile, "Reduced50South.ctd");
    SetPath(settings.m_szConstellationFile, "ConData.ctd");
    SetPath(settings.m_szNamedObjectFile, "Named100.ctd");
    for (auto _ : state) {
        catalogues.Read(settings);
        benchmark::DoNotOptimize(catalogues.northStars->RecordCount() +
                                 catalogues.southStars->RecordCount());
        catalogues.Release();
    }
}
BENCHMARK(BM_ConstructAllFourTables)->Unit(benchmark::kMillisecond);

// The optional sky data read whole and checked: the deep sky alone, as the
// program's start does (/0), and with the faint stars, as a first Find
// adds (/1).
void BM_ReadSkyData(benchmark::State& state) {
    Catalogues catalogues;
    std::size_t nRead = 0;
    const bool bFaintStars = state.range(0) != 0;
    for (auto _ : state) {
        const std::vector<std::string> problems =
            catalogues.ReadSkyData(STELLARO_DATA_FOLDER, bFaintStars);
        nRead = catalogues.deepSky->Objects().size() +
                (bFaintStars ? catalogues.faintStars->Stars().size() : 0);
        benchmark::DoNotOptimize(problems.size() + nRead);
        catalogues.Release();
    }
    state.counters["objects"] = static_cast<double>(nRead);
}
BENCHMARK(BM_ReadSkyData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One walk over both star tables: what every star pass of the engine does.
void BM_WalkBothStarTables(benchmark::State& state) {
    CSkySettings settings;
    SetPath(settings.m_szNorthStarFile, "Reduced50North.ctd");
    SetPath(settings.m_szSouthStarFile, "Reduced50South.ctd");
    const CStarFile north(settings.m_szNorthStarFile);
    const CStarFile south(settings.m_szSouthStarFile);
    for (auto _ : state) {
        double sum = 0;
        for (const CStarFile* pTable : {&north, &south}) {
            StarRecord star;
            int nCursor = pTable->GetFirstStar(&star);
            do {
                sum += star.magnitude;
            } while (pTable->GetNextStar(&nCursor, &star));
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WalkBothStarTables)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
