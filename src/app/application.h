#pragma once
// The application object: builds the program's objects and the main window,
// runs the toolkit's loop until the window ends, and then makes sure no
// thread is left running before anything it uses is released.

#include <functional>
#include <memory>

#include "app/startoptions.h"

class MainWindow;

// Something that drives the main window while it runs (the script player):
// made once the window exists; what it returns is released when the window
// has closed, before the window stops its threads.
using MainWindowDriver = std::function<std::shared_ptr<void>(MainWindow& dlg)>;

class Application {
  public:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The start routine. Needs a toolkit application: shows the main window
    // and runs the toolkit's loop until the window ends. With a driver, runs
    // the window under it.
    void Run(const StartOptions& options, const MainWindowDriver& driver = {});
};
