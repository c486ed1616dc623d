#pragma once
// A windows test's own objects: the engine's set, the GPS thread and the
// relay the Set Up dialogs report through (which outlives the thread).

#include "gps/gpsthread.h"
#include "support/testsky.h"
#include "windows/setupdlg.h"

struct TestWindows {
    TestWindows() = default;
    ~TestWindows() { gpsThread.Stop(); }
    TestWindows(const TestWindows&) = delete;
    TestWindows& operator=(const TestWindows&) = delete;

    TestSky sky;
    CGpsThread gpsThread{sky.gps, sky.settings};
    CGpsRelay gpsRelay{sky.settings, sky.gps, gpsThread};
};
