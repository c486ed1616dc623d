#pragma once
// Messages to and from the schedule thread. To the thread they travel through
// its own queue; from it they are posted to the target window.

#include "platform/messages.h"

constexpr unsigned WM_SCHED_QUIT = WM_USER + 1;     // 1025 to: stop; from: has stopped (last act)
constexpr unsigned WM_SCHED_TARGET = WM_USER + 2;   // 1026 to: wParam the new target, or none
constexpr unsigned WM_SCHED_REFRESH = WM_USER + 3;  // 1027 to: restart the cycle; from: done
constexpr unsigned WM_SCHED_FIRST_CYCLE = WM_USER + 4;    // 1028 from: first cycle complete
constexpr unsigned WM_SCHED_SKY_READY = WM_USER + 5;      // 1029 from: Sky buffer refilled
constexpr unsigned WM_SCHED_HORIZON_READY = WM_USER + 6;  // 1030 from: Horizon buffer refilled
constexpr unsigned WM_SCHED_PLANETS_READY = WM_USER + 7;  // 1031 from: planets recomputed
// 1032 from: a cycle found the moment and place of the last one, and left
// every buffer, body and figure as that cycle left them.
constexpr unsigned WM_SCHED_UNCHANGED = WM_USER + 8;

// The codes the thread takes from its queue; codes in the range that mean
// nothing to it are taken and discarded.
constexpr unsigned WM_SCHED_FIRST_CODE = WM_USER + 1;  // 1025
constexpr unsigned WM_SCHED_LAST_CODE = WM_USER + 8;   // 1032
