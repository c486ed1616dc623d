#pragma once
// Messages to and from the schedule thread. To the thread they travel through
// its own queue; from it they are posted to the target window.

#include "platform/messages.h"

// 1025 to: stop; from: has stopped (its last act).
constexpr unsigned ENGINE_QUIT = FIRST_MESSAGE_CODE + 1;
// 1026 to: wParam the new target, or none.
constexpr unsigned ENGINE_TARGET = FIRST_MESSAGE_CODE + 2;
// 1027 to: restart the cycle; from: done.
constexpr unsigned ENGINE_REFRESH = FIRST_MESSAGE_CODE + 3;
// 1028 from: the first cycle is complete.
constexpr unsigned ENGINE_FIRST_CYCLE = FIRST_MESSAGE_CODE + 4;
// 1029 from: the Sky buffer was refilled.
constexpr unsigned ENGINE_SKY_READY = FIRST_MESSAGE_CODE + 5;
// 1030 from: the Horizon buffer was refilled.
constexpr unsigned ENGINE_HORIZON_READY = FIRST_MESSAGE_CODE + 6;
// 1031 from: the planets were recomputed.
constexpr unsigned ENGINE_PLANETS_READY = FIRST_MESSAGE_CODE + 7;
// 1032 from: a cycle found the moment and place of the last one, and left
// every buffer, body and figure as that cycle left them.
constexpr unsigned ENGINE_UNCHANGED = FIRST_MESSAGE_CODE + 8;

// 1033 to: the buffers were asked for a new size (RequestSize): project
// every view again at it; reported as ENGINE_REFRESH when done.
constexpr unsigned ENGINE_RESIZE = FIRST_MESSAGE_CODE + 9;

// The codes the thread takes from its queue; codes in the range that mean
// nothing to it are taken and discarded.
constexpr unsigned ENGINE_FIRST_CODE = FIRST_MESSAGE_CODE + 1;  // 1025
constexpr unsigned ENGINE_LAST_CODE = FIRST_MESSAGE_CODE + 9;   // 1033
