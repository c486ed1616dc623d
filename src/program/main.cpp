// Stellaro: a planetarium for small touch screens.

#include <QApplication>
#include <QPixmapCache>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/application.h"
#include "app/findcommand.h"
#include "app/mainwindow.h"
#include "app/rendercommand.h"
#include "app/startoptions.h"
#include "platform/instancelock.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/qt/instancebell.h"
#include "platform/qt/qtbridge.h"
#include "platform/startuptrace.h"
#include "platform/widetext.h"
#include "player/inputplayer.h"

namespace {

// The toolkit aborts with a terse message when there is no display; say
// plainly what is missing and how to run without one.
bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        return true;  // the user chose a platform (offscreen, vnc, ...)
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The whole-number scale that suits the primary screen for the window the
// options ask for; 1 without a screen.
int ScaleForScreen(const StartOptions& options) {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr) {
        return 1;
    }
    const ScreenFacts facts{pScreen->physicalDotsPerInch(), pScreen->logicalDotsPerInch(),
                            pScreen->devicePixelRatio(), pScreen->availableGeometry().height()};
    // The window with its menu bar, and room for a title bar.
    const int nWindowHeight =
        (options.bLandscape ? MainWindow::LANDSCAPE_HEIGHT : MainWindow::PORTRAIT_HEIGHT) +
        MainWindow::MENU_BAR_HEIGHT + 40;
    const int nScale = AutomaticScale(facts, nWindowHeight);
    if (options.bTraceStartup) {
        std::fprintf(stderr,
                     "stellaro: screen %.0f dpi (logical %.0f, ratio %.2f), %d pixels high: "
                     "scale %d\n",
                     facts.dPhysicalDpi, facts.dLogicalDpi, facts.dPixelRatio,
                     facts.nAvailableHeight, nScale);
    }
    return nScale;
}

}  // namespace

int main(int argc, char** argv) {
    MarkProcessStart();
    if (argc > 1 && std::string(argv[1]) == "render") {
        return RunRenderCommand(argc - 1, argv + 1);
    }
    if (argc > 1 && std::string(argv[1]) == "find") {
        return RunFindCommand(argc - 1, argv + 1);
    }
    StartOptions options;
    std::string error;
    if (!ParseStartOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "stellaro: %s\n\n%s", error.c_str(), StartOptionsHelp());
        return 2;
    }
    if (options.bHelp) {
        std::fputs(StartOptionsHelp(), stdout);
        return 0;
    }
    if (options.bVersion) {
        std::puts("Stellaro " STELLARO_VERSION);
        return 0;
    }
    PlayScript script;
    if (!options.playFile.empty() && !LoadPlayScript(options.playFile, &script, &error)) {
        std::fprintf(stderr, "stellaro: %s\n", error.c_str());
        return 2;
    }
    if (!HasDisplay()) {
        std::fputs(
            "stellaro: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "Start it from a desktop session, or under a virtual display:\n"
            "    xvfb-run -a ./scripts/run\n",
            stderr);
        return 1;
    }
    if (options.dScale > 0) {
        qputenv("QT_SCALE_FACTOR", QByteArray::number(options.dScale));
    }
    PrepareToolkitEnvironment();
    std::optional<QApplication> application(std::in_place, argc, argv);
    if (options.dScale <= 0 && qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) {
        // No scale asked for: one that suits the screen. The toolkit takes a
        // scale only as it starts, so on the rare screen that wants one it
        // starts again; every other start pays nothing.
        const int nScale = ScaleForScreen(options);
        if (nScale > 1) {
            application.reset();
            qputenv("QT_SCALE_FACTOR", QByteArray::number(nScale));
            application.emplace(argc, argv);
        }
    }
    // The toolkit's style caches pixmaps under keys made from each widget's
    // palette, new for every window, and the cache's bookkeeping of those
    // keys grows with every list window opened (kilobytes each, never given
    // back). The windows draw as fast without the cache.
    QPixmapCache::setCacheLimit(0);
    QApplication::setApplicationName(QStringLiteral("Stellaro"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvane.stellaro"));
    // One program per settings file: a second start leaves the settings alone.
    // Settings in a folder that is not the user's alone are neither read nor
    // saved (the registry says so), so there is nothing to lock there.
    CInstanceLock lock;
    std::string lockError;
    std::string folderProblem;
    const bool bLockable = IsPrivateFolder(ParentFolder(UserHivePath()), &folderProblem);
    switch (bLockable ? lock.Acquire(UserHivePath(), &lockError)
                      : CInstanceLock::Result::Acquired) {
        case CInstanceLock::Result::Acquired:
            break;
        case CInstanceLock::Result::HeldByAnother:
            if (CInstanceBell::Ring(UserHivePath(), 1000)) {
                std::fprintf(stderr,
                             "stellaro: Stellaro is already running (settings %s); its window "
                             "was brought to the front\n",
                             UserHivePath().c_str());
                return 1;
            }
            std::fprintf(stderr, "stellaro: Stellaro is already running (settings %s)\n",
                         UserHivePath().c_str());
            if (options.playFile.empty()) {
                InstallToolkitMessageSink();
                ShowMessageBox(L"Stellaro is already running", L"Stellaro",
                               MB_OK | MB_ICONEXCLAMATION);
            }
            return 1;
        case CInstanceLock::Result::Failed: {
            // Without the lock a second copy could save over this one's
            // settings: say why and which file, and do not run on them.
            std::fprintf(stderr,
                         "stellaro: the lock on the settings cannot be taken (%s); Stellaro does "
                         "not run on settings another copy may be saving\n",
                         lockError.c_str());
            if (options.playFile.empty()) {
                InstallToolkitMessageSink();
                const std::wstring text =
                    L"The lock on your settings cannot be taken:\n" + Utf8ToWide(lockError) +
                    L"\n\nStellaro does not run on settings another copy may be saving.";
                ShowMessageBox(text.c_str(), L"Stellaro", MB_OK | MB_ICONSTOP);
            }
            return 1;
        }
    }
    // Another start rings: the main window (and a window open in front of it)
    // comes to the front.
    CInstanceBell bell(UserHivePath(), [] {
        for (QWidget* pWindow : QApplication::topLevelWidgets()) {
            if (dynamic_cast<MainWindow*>(pWindow) != nullptr && pWindow->isVisible()) {
                if (pWindow->isMinimized()) {
                    pWindow->showNormal();
                }
                pWindow->raise();
                pWindow->activateWindow();
            }
        }
        if (QWidget* pModal = QApplication::activeModalWidget()) {
            pModal->raise();
            pModal->activateWindow();
        }
        std::fprintf(stderr, "stellaro: another start asked for this window\n");
    });
    if (lock.Held()) {
        bell.Listen();
    }
    MainWindowDriver player;
    bool bPlayFailed = false;
    if (!options.playFile.empty()) {
        player = [&script, &bPlayFailed](MainWindow& dlg) {
            auto pPlayer = std::make_shared<CInputPlayer>(dlg, script, &bPlayFailed);
            pPlayer->Start();
            return std::shared_ptr<void>(std::move(pPlayer));
        };
    }
    Application app;
    app.Run(options, player);
    return bPlayFailed ? 3 : 0;
}
