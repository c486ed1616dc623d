#pragma once
// The objects the engine computes from and into. The application owns them
// (app/programobjects) and lends them, as this record of references, to the
// schedule thread and to whatever computes a sky outside it; a test lends its
// own.

#include "catalogue/catalogues.h"
#include "ephemeris/bodies.h"
#include "gps/gpsreceiver.h"
#include "platform/messages.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"

struct SkyObjects {
    CSkySettings& settings;  // the moment and place; the engine writes the moment
    CGpsReceiver& gps;       // read at step 0 while the GPS is on
    Catalogues& catalogues;  // read only, and never released while the engine runs
    CSolarSystem& bodies;    // the engine alone computes them
    CSkyBuffers& buffers;    // the engine alone fills them
};

// What the schedule thread is started with: its objects and its first
// target window. It must outlive the thread.
struct ScheduleStart {
    SkyObjects sky;
    WindowHandle hTarget;
};
