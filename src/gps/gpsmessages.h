#pragma once
// Messages to and from the GPS thread: numbers of their own, from 1064 on,
// that no schedule-thread message shares (those are 1025 to 1032).

#include "platform/messages.h"

class CPlatformThread;

// To the GPS thread (thread messages).
// 1064 and 1065: end after the current pass.
constexpr unsigned GPS_EXIT = FIRST_MESSAGE_CODE + 40;
constexpr unsigned GPS_STOP = FIRST_MESSAGE_CODE + 41;
// 1066: set the clock from the next RMC.
constexpr unsigned GPS_SYNC_CLOCK = FIRST_MESSAGE_CODE + 42;
// 1067: wParam: the new notify window.
constexpr unsigned GPS_SET_WINDOW = FIRST_MESSAGE_CODE + 43;

// From the GPS thread to its notify window (both parameters 0).
// 1068: the port did not open.
constexpr unsigned GPS_OPEN_FAILED = FIRST_MESSAGE_CODE + 44;
// 1069: the port is open.
constexpr unsigned GPS_OPENED = FIRST_MESSAGE_CODE + 45;
// 1070: a position sentence arrived.
constexpr unsigned GPS_RMC = FIRST_MESSAGE_CODE + 46;
// 1071: the clock was set from the GPS.
constexpr unsigned GPS_CLOCK_SET = FIRST_MESSAGE_CODE + 47;
// 1072: the clock was not set (why: GetClockRefusalText).
constexpr unsigned GPS_CLOCK_REFUSED = FIRST_MESSAGE_CODE + 48;
// 1073: gpsd went away; the thread then ends.
constexpr unsigned GPS_LOST = FIRST_MESSAGE_CODE + 49;
// 1074: silent, simulating or receiving again.
constexpr unsigned GPS_STATUS = FIRST_MESSAGE_CODE + 50;
// 1075: the thread is ending.
constexpr unsigned GPS_STOPPED = FIRST_MESSAGE_CODE + 51;
