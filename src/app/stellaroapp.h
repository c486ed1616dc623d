#pragma once
// The application object: builds the program's objects and the main window,
// runs the window modally, and when it ends makes sure no thread is left
// running before anything it uses is released.

#include <functional>
#include <memory>

#include "app/startoptions.h"

class CStellaroDlg;

// Something that drives the main window while it runs (the script player):
// made once the window exists; what it returns is released when the window
// has closed, before the window stops its threads.
using MainWindowDriver = std::function<std::shared_ptr<void>(CStellaroDlg& dlg)>;

class CStellaroApp {
  public:
    CStellaroApp() = default;
    CStellaroApp(const CStellaroApp&) = delete;
    CStellaroApp& operator=(const CStellaroApp&) = delete;

    // The start routine. Needs a running toolkit application. With a
    // driver, runs the window under it. Returns false: the program has no
    // message loop of its own and ends with the window.
    bool InitInstance(const StartOptions& options, const MainWindowDriver& driver = {});
};
