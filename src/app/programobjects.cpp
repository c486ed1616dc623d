// The program-wide objects, built in this order before the application
// object's start routine runs and destroyed in the reverse order after it
// returns (one translation unit, so the language guarantees both orders).

#include "app/stellaroapp.h"
#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "settings/skysettings.h"

CSkySettings g_settings;  // 1: defaults, the moment of start
CGpsReceiver g_gps;       // 2: idle, no port, "00:00:00" and "00/00/00"
CStellaroApp theApp;      // 3
// 4-8: the five projection buffers (Equatorial 9200, Polar - North 4430,
//      Polar - South 4670, Sky 6000, Horizon 6000 points) come here.
// 9-15: the seven planets, Mercury to Neptune; 16: the Moon; 17: the Sun.

CPlatformThread* g_pGpsThread = nullptr;
