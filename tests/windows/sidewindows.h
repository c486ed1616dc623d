#pragma once
// Every side window and dialog of the windows layer, made at a client size,
// for the tests that go over all of them.

#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/catalogues.h"
#include "platform/paths.h"
#include "platform/qt/nightvision.h"
#include "settings/skysettings.h"
#include "support/testsupport.h"
#include "testwindows.h"
#include "windows/constellationdlg.h"
#include "windows/filesdlg.h"
#include "windows/finddlg.h"
#include "windows/planetdlg.h"
#include "windows/risesetdlg.h"
#include "windows/setupdlg.h"
#include "windows/starsdlg.h"
#include "windows/sunmoondlg.h"

struct SideWindowMaker {
    const char* name;
    std::function<std::unique_ptr<QWidget>(TestWindows& objects, int nWidth, int nHeight)> make;
};

inline const std::vector<SideWindowMaker>& EverySideWindow() {
    static const std::vector<SideWindowMaker> s_windows = {
        {"Set Up", [](TestWindows& o, int w,
                      int h) { return std::make_unique<CSetUpDlg>(o.gpsRelay, w, h, nullptr); }},
        // Its status line showing the longest thing it says of a receiver.
        {"Set Up with a GPS status",
         [](TestWindows& o, int w, int h) {
             auto pDialog = std::make_unique<CSetUpDlg>(o.gpsRelay, w, h, nullptr);
             pDialog->Status()->setText(QStringLiteral("The GPS receiver on COM9 is simulating."));
             pDialog->Status()->show();
             return pDialog;
         }},
        {"Files", [](TestWindows& o, int w,
                     int h) { return std::make_unique<CFilesDlg>(o.sky.settings, w, h, nullptr); }},
        {"Stars",
         [](TestWindows& o, int w, int h) {
             return std::make_unique<CStarsDlg>(o.sky.catalogues, o.sky.buffers, w, h, nullptr);
         }},
        {"Constellations",
         [](TestWindows& o, int w, int h) {
             return std::make_unique<CConstellationDlg>(o.sky.catalogues, w, h, nullptr);
         }},
        {"Planets",
         [](TestWindows& o, int w, int h) {
             return std::make_unique<CPlanetDlg>(o.sky.bodies, o.sky.settings, w, h, nullptr);
         }},
        {"Sun/Moon",
         [](TestWindows& o, int w, int h) {
             return std::make_unique<CSunMoonDlg>(o.sky.bodies, o.sky.settings, w, h, nullptr);
         }},
        {"Rise/Set",
         [](TestWindows& o, int w, int h) {
             return std::make_unique<CRiseSetDlg>(o.sky.settings, w, h, nullptr);
         }},
        // Offering the bodies whose names start with "m".
        {"Find",
         [](TestWindows& o, int w, int h) {
             (void)o;
             static const CSkyFinder s_finder = [] {
                 CSkyFinder finder;
                 finder.AddBodies();
                 return finder;
             }();
             return std::make_unique<CFindDlg>(s_finder, QStringLiteral("m"), w, h, nullptr);
         }},
    };
    return s_windows;
}

// The toolkit's own windows the program shows: a message box (the About
// text), a menu, the file chooser and the Print dialog.
inline std::vector<std::function<std::unique_ptr<QWidget>()>> EveryToolkitWindow() {
    return {
        [] {
            auto pBox = std::make_unique<QMessageBox>();
            UseToolkitPalette(pBox.get());
            pBox->setWindowTitle(QStringLiteral("About Stellaro"));
            // As long as the About text, which outgrows a small screen.
            pBox->setText(QStringLiteral(
                "A planetarium for small touch screens.\n\nLicence: GPL-2.0-or-later.\n\n"
                "Data: the Bright Star Catalogue, 5th revised edition (Hoffleit and Warren, "
                "Yale University Observatory), as packaged by Debian's xplanet (GPL-2+); "
                "constellation figures, names and boundaries from Debian's kstars-data "
                "(GPL-2+); the Moon's picture from kstars-data (GPL-2+).\n\nKeys: + and - or "
                "the mouse wheel zoom; the arrow keys pan; 1 to 5 choose Equatorial, Polar - "
                "North, Polar - South, Sky, Horizon; N switches night vision."));
            pBox->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            return std::unique_ptr<QWidget>(std::move(pBox));
        },
        [] {
            auto pMenu = std::make_unique<QMenu>();
            UseToolkitPalette(pMenu.get());
            pMenu->addAction(QStringLiteral("Night Vision"));
            pMenu->addAction(QStringLiteral("Equatorial"));
            return std::unique_ptr<QWidget>(std::move(pMenu));
        },
        [] {
            auto pChooser = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Open"));
            PrepareFileDialog(*pChooser, {QStringLiteral("StarNorth.ctd"), QStringLiteral("ctd"),
                                          QStringLiteral("Star File (*.ctd)"), QString()});
            return std::unique_ptr<QWidget>(std::move(pChooser));
        },
        [] {
            static QPrinter s_printer;
            auto pPrint = std::make_unique<QPrintDialog>(&s_printer);
            UseToolkitPalette(pPrint.get());
            pPrint->setWindowTitle(QStringLiteral("Print Chart"));
            return std::unique_ptr<QWidget>(std::move(pPrint));
        },
    };
}

// Every window of the two lists: the side windows in both layouts (of the
// objects given, which must outlive the makers), then the toolkit's.
inline std::vector<std::function<std::unique_ptr<QWidget>()>> EveryWindow(TestWindows& objects) {
    std::vector<std::function<std::unique_ptr<QWidget>()>> windows;
    for (const SideWindowMaker& window : EverySideWindow()) {
        windows.emplace_back([&window, &objects] { return window.make(objects, 240, 268); });
        windows.emplace_back([&window, &objects] { return window.make(objects, 320, 188); });
    }
    for (const auto& make : EveryToolkitWindow()) {
        windows.push_back(make);
    }
    return windows;
}

// The objects every window shows, with the staged installation's
// catalogues read, and message boxes recorded, while it lives.
struct StagedWindowObjects {
    StagedWindowObjects() {
        SetDefaultCataloguePaths(objects.sky.settings);
        objects.sky.catalogues.Read(objects.sky.settings);
    }
    ~StagedWindowObjects() { SetInstallFolder(""); }
    StagedWindowObjects(const StagedWindowObjects&) = delete;
    StagedWindowObjects& operator=(const StagedWindowObjects&) = delete;

    bool bInstalled = (SetInstallFolder(StagedInstallation()), true);  // before the objects
    TestWindows objects;
    CRecordingSink sink;
};
