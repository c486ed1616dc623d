// The program-wide objects, built in this order before the application
// object's start routine runs and destroyed in the reverse order after it
// returns (one translation unit, so the language guarantees both orders).

#include "app/stellaroapp.h"
#include "catalogue/starfile.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"

CSkySettings g_settings;  // 1: defaults, the moment of start
CGpsReceiver g_gps;       // 2: idle, no port, "00:00:00" and "00/00/00"
CStellaroApp theApp;      // 3
// 4-8: the five projection buffers, with their capacities.
CSkyProjection g_projEquatorial(9200);
CSkyProjection g_projPolarNorth(4430);
CSkyProjection g_projPolarSouth(4670);
// The Sky and Horizon passes repeat every cycle over both star tables and
// share what they computed for each record.
CStarMemo g_starMemo(2 * CStarFile::MAX_RECORDS);
CSkyProjection g_projSky(6000, &g_starMemo);
CSkyProjection g_projHorizon(6000, &g_starMemo);

// 9-15: the planets, Mercury to Neptune, of their orbital elements.
CPlanet g_planets[PLANET_COUNT] = {
    CPlanet(PLANET_ELEMENTS[0]), CPlanet(PLANET_ELEMENTS[1]), CPlanet(PLANET_ELEMENTS[2]),
    CPlanet(PLANET_ELEMENTS[3]), CPlanet(PLANET_ELEMENTS[4]), CPlanet(PLANET_ELEMENTS[5]),
    CPlanet(PLANET_ELEMENTS[6]),
};
CMoon g_moon;  // 16
CSun g_sun;    // 17

CPlatformThread* g_pGpsThread = nullptr;
