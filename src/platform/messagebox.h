#pragma once
// Message boxes, reached from code that has no toolkit of its own.
//
// ShowMessageBox hands the request to the installed sink: the toolkit's
// boxes in the running program (platform/qt), a recorder in tests. With no
// sink installed the text goes to standard error and the first button is
// taken as the answer.

#include <string>

enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_BUTTONMASK = 0xF,
    MB_ICONSTOP = 0x10,  // an error
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,  // a warning
    MB_ICONMASK = 0xF0,
};

enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    std::wstring text;
    std::wstring caption;  // "Stellaro" when the caller names none
    unsigned flags = MB_OK;
};

class IMessageSink {
  public:
    virtual ~IMessageSink() = default;
    virtual int Show(const MessageBoxRequest& request) = 0;
};

// Shows a box and returns the button chosen (IDOK, IDCANCEL, IDYES, IDNO).
// A null caption means "Stellaro".
int ShowMessageBox(const wchar_t* text, const wchar_t* caption, unsigned flags);

// Installs the sink (nullptr restores the standard-error fallback).
void SetMessageSink(IMessageSink* pSink);

// Ends the process at once with the exit code, as a fatal failure does: no
// static destructors run, so no object is torn down under a running thread.
[[noreturn]] void ExitProcessNow(int nCode);
