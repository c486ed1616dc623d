#pragma once
// Messages to and from the GPS thread.
//
// 1029 and 1031 also number schedule-thread messages; they never meet,
// because each goes to its own thread queue or window.

#include "platform/messages.h"

class CPlatformThread;

// To the GPS thread (thread messages).
constexpr unsigned WM_GPS_EXIT = WM_USER + 5;         // 1029: end after the current pass
constexpr unsigned WM_GPS_STOP = WM_USER + 7;         // 1031: end after the current pass
constexpr unsigned WM_GPS_SYNC_CLOCK = WM_USER + 13;  // 1037: set the clock from the next RMC
constexpr unsigned WM_GPS_SET_WINDOW = WM_USER + 15;  // 1039: wParam: the new notify window

// From the GPS thread to its notify window (both parameters 0).
constexpr unsigned WM_GPS_OPEN_FAILED = WM_USER + 16;    // 1040: the port did not open
constexpr unsigned WM_GPS_OPENED = WM_USER + 17;         // 1041: the port is open
constexpr unsigned WM_GPS_RMC = WM_USER + 18;            // 1042: a position sentence arrived
constexpr unsigned WM_GPS_CLOCK_SET = WM_USER + 19;      // 1043: the clock was set from the GPS
constexpr unsigned WM_GPS_CLOCK_REFUSED = WM_USER + 20;  // 1044: the clock was not set (why:
                                                         // GetClockRefusalText)
constexpr unsigned WM_GPS_LOST = WM_USER + 21;    // 1045: gpsd went away; the thread then ends
constexpr unsigned WM_GPS_STATUS = WM_USER + 22;  // 1046: silent, simulating or receiving again
constexpr unsigned WM_GPS_STOPPED = WM_USER + 7;  // 1031: the thread is ending

// The running GPS thread, or nullptr when none runs. Set and read on the
// user-interface thread only.
extern CPlatformThread* g_pGpsThread;
