// LoadAll and SaveAll of the registry store on a real hive: the program's
// own objects, the bundled catalogues, a user hive written by a save; and the
// hive parser on files up to the most keys and values a hive may hold.

#include <benchmark/benchmark.h>

#include <memory>

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settingsfile.h"
#include "catalogue/catalogues.h"
#include "platform/hive.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "settings/skysettings.h"
#include "support/testsky.h"
#include "views/skyviews.h"

namespace {

// The benchmarks' objects: every table read, a set of views.
struct BenchObjects {
    TestSky sky;
    std::unique_ptr<CSkyViews> pViews;
    StoredObjects Stored() { return StoredObjectsOf(sky.Objects(), pViews.get()); }
};
std::unique_ptr<BenchObjects> g_pObjects;

void BM_SaveAll(benchmark::State& state) {
    for (auto _ : state) {
        SettingsFile store(g_pObjects->Stored());
        store.SaveAll(3);
    }
}
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMicrosecond);

void BM_LoadAll(benchmark::State& state) {
    int nView = 0;
    for (auto _ : state) {
        // Each start reads the hive from its file.
        RegConfigure(UserHivePath(), MachineHivePath(), UserHiveTemplatePath());
        SettingsFile store(g_pObjects->Stored());
        store.LoadAll(&nView);
    }
    benchmark::DoNotOptimize(nView);
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMicrosecond);

// A hive of N keys of 16 values each: at N = 4096 every key and value the
// limits allow. Each key and value name is looked up among the earlier ones
// by hash, so the time grows in step with N (the fit printed as _BigO).
void BM_ParseHive(benchmark::State& state) {
    const auto nKeys = static_cast<std::size_t>(state.range(0));
    const std::size_t nValuesPerKey = HIVE_MAX_VALUES / HIVE_MAX_KEYS;
    std::string text = "Windows Registry Editor Version 5.00\n";
    for (std::size_t k = 0; k < nKeys; ++k) {
        text += "\n[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Key" + std::to_string(k) + "]\n";
        for (std::size_t v = 0; v < nValuesPerKey; ++v) {
            text += "\"Value" + std::to_string(v) + "\"=dword:0000002a\n";
        }
    }
    for (auto _ : state) {
        CHive hive;
        std::string error;
        if (!hive.Parse(text, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(hive);
    }
    state.SetComplexityN(static_cast<std::int64_t>(nKeys));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseHive)
    ->RangeMultiplier(4)
    ->Range(64, static_cast<std::int64_t>(HIVE_MAX_KEYS))
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication application(argc, argv);
    char folder[] = "/tmp/stellaro-store-XXXXXX";
    setenv("XDG_CONFIG_HOME", mkdtemp(folder), 1);
    SetInstallFolder(STELLARO_STAGED_INSTALLATION);
    g_pObjects = std::make_unique<BenchObjects>();
    TestSky& sky = g_pObjects->sky;
    SetDefaultCataloguePaths(sky.settings);
    RegUseDefaultPaths();
    sky.catalogues.Read(sky.settings);
    g_pObjects->pViews = std::make_unique<CSkyViews>(sky.Views(nullptr), false);
    {
        SettingsFile store(g_pObjects->Stored());
        store.SaveAll(0);  // the hive as a normal exit leaves it
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_pObjects.reset();
    std::remove((std::string(folder) + "/stellaro/user.reg").c_str());
    return 0;
}
