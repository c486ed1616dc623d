#pragma once
// Every side window and dialog of the windows layer, made at a client size,
// for the tests that go over all of them.

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "windows/constellationdlg.h"
#include "windows/filesdlg.h"
#include "windows/planetdlg.h"
#include "windows/risesetdlg.h"
#include "windows/setupdlg.h"
#include "windows/starsdlg.h"
#include "windows/sunmoondlg.h"

struct SideWindowMaker {
    const char* name;
    std::function<std::unique_ptr<QWidget>(int nWidth, int nHeight)> make;
};

inline const std::vector<SideWindowMaker>& EverySideWindow() {
    static const std::vector<SideWindowMaker> s_windows = {
        {"Set Up", [](int w, int h) { return std::make_unique<CSetUpDlg>(w, h, nullptr); }},
        // Its status line showing the longest thing it says of a receiver.
        {"Set Up with a GPS status",
         [](int w, int h) {
             auto pDialog = std::make_unique<CSetUpDlg>(w, h, nullptr);
             pDialog->Status()->setText(QStringLiteral("The GPS receiver on COM9 is simulating."));
             pDialog->Status()->show();
             return pDialog;
         }},
        {"Files", [](int w, int h) { return std::make_unique<CFilesDlg>(w, h, nullptr); }},
        {"Stars", [](int w, int h) { return std::make_unique<CStarsDlg>(w, h, nullptr); }},
        {"Constellations",
         [](int w, int h) { return std::make_unique<CConstellationDlg>(w, h, nullptr); }},
        {"Planets", [](int w, int h) { return std::make_unique<CPlanetDlg>(w, h, nullptr); }},
        {"Sun/Moon", [](int w, int h) { return std::make_unique<CSunMoonDlg>(w, h, nullptr); }},
        {"Rise/Set", [](int w, int h) { return std::make_unique<CRiseSetDlg>(w, h, nullptr); }},
    };
    return s_windows;
}
