#pragma once
// The GPS thread: owns the serial port while the GPS is on, reads and parses
// the receiver's sentences into its receiver, and reports to one notify window (the
// Set Up dialog while it is open). With the port "gpsd" it reads gpsd's
// reports instead; when gpsd goes away it posts GPS_LOST and ends.
//
// It is started at THREAD_NICE_GPS with a 128 KiB stack and its parameter
// the notify window, takes GPS_EXIT, GPS_STOP, GPS_SYNC_CLOCK and GPS_SET_WINDOW
// from its queue between reads, and posts GPS_OPEN_FAILED, GPS_OPENED,
// GPS_RMC and GPS_STOPPED. It ends after a stop request or a failed
// opening; a read that fails after opening (an unplugged receiver) yields no
// data and the thread goes on until it is stopped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/messages.h"

class CGpsReceiver;
class CPlatformThread;
class CSkySettings;

constexpr std::size_t GPS_THREAD_STACK_BYTES = std::size_t{128} * 1024;

// The port name that reads from the gpsd daemon instead of a serial port.
constexpr const wchar_t* GPSD_PORT_NAME = L"gpsd";
bool IsGpsdPortName(const wchar_t* port);

// The GPS thread of one receiver; at most one runs at a time. Used on the
// user-interface thread only.
class CGpsThread {
  public:
    // The thread reads into the receiver and takes its port and rate from
    // the settings when it starts; ReapEnded switches the settings' GPS off.
    CGpsThread(CGpsReceiver& receiver, CSkySettings& settings);
    // Stops a thread still running.
    ~CGpsThread();
    CGpsThread(const CGpsThread&) = delete;
    CGpsThread& operator=(const CGpsThread&) = delete;

    // Starts the thread for a notify window; false when it could not be started.
    bool Start(WindowHandle hNotifyWindow);
    // When the thread has ended (for instance after a failed opening with no
    // window to tell), joins and releases it and switches the settings' GPS
    // off. True when a thread was reaped.
    bool ReapEnded();
    // Asks a running thread to stop (GPS_STOP), waits for it and releases it.
    void Stop();
    // The same with GPS_EXIT, the program's end.
    void Exit();
    // A thread was started and not yet released.
    bool IsStarted() const { return m_pThread != nullptr; }
    // Posts a request to the running thread; nothing when none runs.
    void Post(unsigned code, std::uintptr_t wParam = 0);
    // The thread itself, or none: for its state and its processor time.
    CPlatformThread* Thread() const { return m_pThread.get(); }

  private:
    struct Launch {
        CGpsReceiver* pReceiver;
        std::wstring port;
        int nBaud;
        WindowHandle hNotifyWindow;
    };
    static unsigned Proc(void* pParam);
    void StopWith(unsigned code);

    CGpsReceiver& m_receiver;
    CSkySettings& m_settings;
    Launch m_launch{};
    std::unique_ptr<CPlatformThread> m_pThread;
};
