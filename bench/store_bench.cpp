// LoadAll and SaveAll of the registry store on a real hive: the program's
// own objects, the bundled catalogues, a user hive written by a save.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/registrystore.h"
#include "catalogue/catalogues.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "settings/skysettings.h"
#include "views/skyviews.h"

namespace {

void BM_SaveAll(benchmark::State& state) {
    for (auto _ : state) {
        CRegistryStore store;
        store.SaveAll(3);
    }
}
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMicrosecond);

void BM_LoadAll(benchmark::State& state) {
    int nView = 0;
    for (auto _ : state) {
        // Each start reads the hive from its file.
        RegConfigure(UserHivePath(), MachineHivePath(), UserHiveTemplatePath());
        CRegistryStore store;
        store.LoadAll(&nView);
    }
    benchmark::DoNotOptimize(nView);
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication application(argc, argv);
    char folder[] = "/tmp/stellaro-store-XXXXXX";
    setenv("XDG_CONFIG_HOME", mkdtemp(folder), 1);
    SetInstallFolder(STELLARO_STAGED_INSTALLATION);
    SetDefaultCataloguePaths(g_settings);
    RegUseDefaultPaths();
    CreateCatalogueTables();
    CreateSkyViews(false);
    {
        CRegistryStore store;
        store.SaveAll(0);  // the hive as a normal exit leaves it
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseSkyViews();
    ReleaseCatalogueTables();
    std::remove((std::string(folder) + "/stellaro/user.reg").c_str());
    return 0;
}
