#pragma once
// The objects the engine computes from and into. The application owns them
// (app/programobjects) and lends them, as this record of references, to the
// schedule thread and to whatever computes a sky outside it; a test lends its
// own.

#include "catalogue/catalogues.h"
#include "ephemeris/bodies.h"
#include "gps/gpsreceiver.h"
#include "platform/messages.h"
#include "projection/skybuffers.h"
#include "settings/skysettings.h"

struct SkyObjects {
    CSkySettings& settings;  // the moment and place; the engine writes the moment
    CGpsReceiver& gps;       // read at step 0 while the GPS is on
    Catalogues& catalogues;  // read only, and never released while the engine runs
    CSolarSystem& bodies;    // the engine alone computes them
    CSkyBuffers& buffers;    // the engine alone fills them
};

// The default of ScheduleStart::nCyclePeriodMs.
constexpr int DEFAULT_CYCLE_PERIOD_MS = 1000;

// A probe called on the schedule thread before each step runs (steps 0 to
// 15; -1 for the projections made once at the thread's start). Tests use it
// to see the step order and to post requests at a chosen step.
using ScheduleProbe = void (*)(int nStep, void* pContext);

// What the schedule thread is started with. It must outlive the thread.
struct ScheduleStart {
    SkyObjects sky;
    WindowHandle hTarget;  // the first target window
    // The shortest time from the start of one cycle to the start of the
    // next, in milliseconds; 0 starts every cycle at once. A start parameter
    // of the program; tests use 0.
    int nCyclePeriodMs = DEFAULT_CYCLE_PERIOD_MS;
    ScheduleProbe probe = nullptr;  // none by default
    void* pProbeContext = nullptr;
};
