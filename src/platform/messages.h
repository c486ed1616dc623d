#pragma once
// Posted messages: the one way the program's threads talk to each other.
//
// A message is a code and two parameters. A message posted to a thread waits in that
// thread's own queue (threadqueue.h); a message posted to a window goes to a
// CMessageTarget, which delivers it on the thread that owns the window.

#include <cstdint>

// Every message code of the program lies above this one.
constexpr unsigned FIRST_MESSAGE_CODE = 1024;

struct Message {
    unsigned code = 0;
    std::uintptr_t wParam = 0;  // first parameter
    std::intptr_t lParam = 0;   // second parameter
};

// Something that messages can be posted to from any thread: a window of the
// user interface, or a recorder in tests. Post never blocks and never runs the
// receiver's handling on the caller's thread.
class CMessageTarget {
  public:
    virtual ~CMessageTarget() = default;
    // Returns false when the message could not be queued.
    virtual bool Post(const Message& msg) = 0;
};

// The window handle that the engine and the GPS thread see. None is nullptr.
using WindowHandle = CMessageTarget*;

// Posts a message to a window. Returns false when the window is none or its
// queue refused the message.
inline bool PostWindowMessage(WindowHandle hWnd, unsigned code, std::uintptr_t wParam = 0,
                              std::intptr_t lParam = 0) {
    if (hWnd == nullptr) {
        return false;
    }
    return hWnd->Post(Message{code, wParam, lParam});
}

// A window handle carried in a message parameter, and back.
inline std::uintptr_t WindowToParam(WindowHandle hWnd) {
    return reinterpret_cast<std::uintptr_t>(hWnd);
}
inline WindowHandle ParamToWindow(std::uintptr_t param) {
    // The parameter carries a handle that WindowToParam made: a pointer.
    return reinterpret_cast<WindowHandle>(param);  // NOLINT(performance-no-int-to-ptr)
}
