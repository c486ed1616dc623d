#pragma once
// Messages to and from the GPS thread: numbers of their own, from 1064 on,
// that no schedule-thread message shares (those are 1025 to 1032).

#include "platform/messages.h"

class CPlatformThread;

// To the GPS thread (thread messages).
constexpr unsigned WM_GPS_EXIT = WM_USER + 40;        // 1064: end after the current pass
constexpr unsigned WM_GPS_STOP = WM_USER + 41;        // 1065: end after the current pass
constexpr unsigned WM_GPS_SYNC_CLOCK = WM_USER + 42;  // 1066: set the clock from the next RMC
constexpr unsigned WM_GPS_SET_WINDOW = WM_USER + 43;  // 1067: wParam: the new notify window

// From the GPS thread to its notify window (both parameters 0).
constexpr unsigned WM_GPS_OPEN_FAILED = WM_USER + 44;    // 1068: the port did not open
constexpr unsigned WM_GPS_OPENED = WM_USER + 45;         // 1069: the port is open
constexpr unsigned WM_GPS_RMC = WM_USER + 46;            // 1070: a position sentence arrived
constexpr unsigned WM_GPS_CLOCK_SET = WM_USER + 47;      // 1071: the clock was set from the GPS
constexpr unsigned WM_GPS_CLOCK_REFUSED = WM_USER + 48;  // 1072: the clock was not set (why:
                                                         // GetClockRefusalText)
constexpr unsigned WM_GPS_LOST = WM_USER + 49;     // 1073: gpsd went away; the thread then ends
constexpr unsigned WM_GPS_STATUS = WM_USER + 50;   // 1074: silent, simulating or receiving again
constexpr unsigned WM_GPS_STOPPED = WM_USER + 51;  // 1075: the thread is ending
