#pragma once
// The application object: builds the shared fonts and the main window, runs
// the window modally, and when it ends makes sure no thread is left running
// before anything it uses is released.

#include "app/startoptions.h"

struct PlayScript;

class CStellaroApp {
  public:
    CStellaroApp() = default;
    CStellaroApp(const CStellaroApp&) = delete;
    CStellaroApp& operator=(const CStellaroApp&) = delete;

    // The start routine. Needs a running toolkit application. With a script,
    // plays it into the main window. Returns false: the program has no
    // message loop of its own and ends with the window.
    bool InitInstance(const StartOptions& options, const PlayScript* pScript = nullptr);
};

extern CStellaroApp theApp;
