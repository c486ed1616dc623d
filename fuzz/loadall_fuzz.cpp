// Any hive as the user's settings: LoadAll takes what it can, every view
// then draws what was loaded, one pans and zooms from it, and SaveAll writes it
// back. The seven keys are added when the hive lacks them (a missing key
// ends the program as not installed, which is not what is fuzzed here).

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/settingsfile.h"
#include "catalogue/catalogues.h"
#include "fuzzsupport.h"
#include "platform/hive.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "settings/skysettings.h"
#include "views/skyviews.h"

namespace {

const char* const KEYS[] = {
    "Software\\Orvane\\Stellaro",          "Software\\Orvane\\Stellaro\\Equatorial",
    "Software\\Orvane\\Stellaro\\North",   "Software\\Orvane\\Stellaro\\South",
    "Software\\Orvane\\Stellaro\\Horizon", "Software\\Orvane\\Stellaro\\Sky",
    "Software\\Orvane\\Stellaro\\Files"};

// The program's objects, made once: a toolkit application on the offscreen
// platform, the bundled catalogues and the five renderers.
struct CProgram {
    // Every input saves the settings twice: into a scratch folder on a
    // memory file system where there is one.
    CProgram() : folder("stellaro-fuzz") {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "fuzz_loadall";
        static char* argv[] = {name, nullptr};
        pApplication = new QGuiApplication(argc, argv);
        SetInstallFolder(STELLARO_STAGED_INSTALLATION);
        FUZZ_CHECK(SetDefaultCataloguePaths(settings));
        catalogues.Read(settings);
        pViews = std::make_unique<CSkyViews>(
            ViewSources{settings, gps, catalogues, bodies, buffers, nullptr}, false);
    }
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;
    StoredObjects Stored() { return {settings, catalogues, bodies, buffers, pViews.get()}; }

    QGuiApplication* pApplication;
    CSkySettings settings;
    CGpsReceiver gps;
    Catalogues catalogues;
    CSolarSystem bodies;
    CSkyBuffers buffers;
    std::unique_ptr<CSkyViews> pViews;
    CScratchFolder folder;
    CSilentSink sink;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nBytes) {
    static CProgram program;
    CHive hive;
    std::string error;
    if (!hive.Parse(std::string(reinterpret_cast<const char*>(pData), nBytes), &error)) {
        return 0;  // the hive parser's own target covers refusals
    }
    for (const char* pKey : KEYS) {
        hive.EnsureKey(pKey);
    }
    const std::string path = program.folder.Path() + "/user.reg";
    FUZZ_CHECK(SaveHiveFile(path, hive, &error));
    RegConfigure(path, program.folder.Path() + "/machine.reg", program.folder.Path() + "/none.reg");

    int nView = 0;
    {
        SettingsFile store(program.Stored());
        store.LoadAll(&nView);
    }
    // Every view draws what was loaded; one of them, chosen by the input,
    // then pans and zooms from there. The draws set the pace: moving all
    // five halves the runs a second.
    for (int view = 0; view < 5; ++view) {
        program.pViews->Draw(view, 1, 240, 268);
    }
    const int moved = static_cast<int>(nBytes % 5);
    program.pViews->Pan(moved, 37, -52, 2, 240, 268);
    program.pViews->Zoom(moved, 1, 3, 240, 268);
    program.pViews->Zoom(moved, -1, 4, 240, 268);
    program.pViews->Draw(moved, 5, 240, 268);
    SettingsFile store(program.Stored());
    FUZZ_CHECK(store.SaveAll(nView));
    return 0;
}
