// The program-wide objects, built in this order before the application
// object's start routine runs and destroyed in the reverse order after it
// returns (one translation unit, so the language guarantees both orders).

#include "app/programobjects.h"

#include "app/stellaroapp.h"
#include "catalogue/catalogues.h"
#include "ephemeris/bodies.h"
#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "gps/gpsthread.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"

CSkySettings g_settings;                    // 1: defaults, the moment of start
CGpsReceiver g_gps;                         // 2: idle, no port, "00:00:00" and "00/00/00"
CStellaroApp theApp;                        // 3
CSkyBuffers g_buffers;                      // 4: the five projection buffers and the star memo
CSolarSystem g_bodies;                      // 5: the planets, the Moon and the Sun
CGpsThread g_gpsThread(g_gps, g_settings);  // 6: none running

SkyObjects ProgramSky() {
    return {g_settings, g_gps, g_catalogues, g_bodies, g_buffers};
}
