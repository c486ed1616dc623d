#pragma once
// Every side window and dialog of the windows layer, made at a client size,
// for the tests that go over all of them.

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "testwindows.h"
#include "windows/constellationdlg.h"
#include "windows/filesdlg.h"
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
    };
    return s_windows;
}
