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

// 9-15: the planets, Mercury to Neptune. Each: id, then (value at day number
// 0, rate per day) for N, i, w (degrees), a (AU), e, M (degrees).
CPlanet g_planets[PLANET_COUNT] = {
    CPlanet(PID_MERCURY, 48.3313, 3.24587e-05, 7.0047, 5e-08, 29.1241, 1.01444e-05, 0.387098, 0,
            0.205635, 5.59e-10, 168.6562, 4.0923344368),
    CPlanet(PID_VENUS, 76.6799, 2.4659e-05, 3.3946, 2.75e-08, 54.891, 1.38374e-05, 0.72333, 0,
            0.006773, -1.302e-09, 48.0052, 1.6021302244),
    CPlanet(PID_MARS, 49.5574, 2.11081e-05, 1.8497, -1.78e-08, 286.5016, 2.92961e-05, 1.523688, 0,
            0.0933405, 2.516e-09, 18.6021, 0.5240207766),
    CPlanet(PID_JUPITER, 100.4542, 2.76854e-05, 1.303, -1.557e-07, 273.8777, 1.64505e-05, 5.20256,
            0, 0.048498, 4.469e-09, 19.895, 0.0830853001),
    CPlanet(PID_SATURN, 113.6634, 2.3898e-05, 2.4886, -1.081e-07, 339.3939, 2.97661e-05, 9.55475, 0,
            0.055546, -9.499e-09, 316.967, 0.0334442282),
    CPlanet(PID_URANUS, 74.0005, 1.3978e-05, 0.7733, 1.9e-08, 96.6612, 3.0565e-05, 19.18171,
            -1.55e-08, 0.047318, 7.45e-09, 142.5905, 0.011725806),
    CPlanet(PID_NEPTUNE, 131.7806, 3.0173e-05, 1.77, -2.55e-07, 272.8461, -6.027e-06, 30.05826,
            3.313e-08, 0.008606, 2.15e-09, 260.2471, 0.005995147),
};
CMoon g_moon;  // 16
CSun g_sun;    // 17

CPlatformThread* g_pGpsThread = nullptr;
