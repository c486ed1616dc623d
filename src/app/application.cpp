#include "app/application.h"

#include <QApplication>
#include <QPalette>

#include "app/mainwindow.h"
#include "app/programobjects.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/qt/qtbridge.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"

void Application::Run(const StartOptions& options, const MainWindowDriver& driver) {
    InstallToolkitMessageSink();

    // The program's objects, with the views' fonts.
    CProgramObjects objects;
    objects.SetCyclePeriodMs(options.nCyclePeriodMs);
    const CSkySettings& settings = objects.Settings();

    // A path that does not fit its field is refused, never cut.
    if (settings.m_szNorthStarFile[0] == L'\0' || settings.m_szSouthStarFile[0] == L'\0' ||
        settings.m_szConstellationFile[0] == L'\0' || settings.m_szNamedObjectFile[0] == L'\0') {
        const std::wstring folder = Utf8ToWide(InstallFolder());
        const std::wstring text =
            L"The installation folder's path is too long for a catalogue "
            L"path (at most 259 characters):\n" +
            folder;
        ShowMessageBox(text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }

    // The main window, as a local object (in its own scope, so that it is
    // gone before the objects it works on).
    {
        MainWindow dlg(objects, options.bLandscape);
        dlg.SetTraceStartup(options.bTraceStartup);

        // The windows' default colours: a black background with light
        // text, so that a window of the toolkit's own that takes them (a
        // warning of the file chooser) is still read.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, QColor(224, 224, 224));
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::Text, QColor(224, 224, 224));
        QApplication::setPalette(palette);

        // Run the window: the loop ends with it, and with nothing else (a
        // message box closed while no other window shows leaves it running).
        // Whatever ended it, no thread is left running before the window and
        // the objects go.
        QApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(&dlg, &MainWindow::finished, qApp, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        std::shared_ptr<void> pDriver = driver ? driver(dlg) : nullptr;
        dlg.show();
        if (dlg.Ended() == MainWindow::Ending::Running) {
            QApplication::exec();
        }
        pDriver.reset();
        dlg.StopThreadsAndRelease();
    }
}
