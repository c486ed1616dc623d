#pragma once
// The GPS thread: owns the serial port while the GPS is on, reads and parses
// the receiver's sentences into g_gps, and reports to one notify window (the
// Set Up dialog while it is open). With the port "gpsd" it reads gpsd's
// reports instead; when gpsd goes away it posts WM_GPS_LOST and ends.
//
// It is started at THREAD_NICE_GPS with a 128 KiB stack and its parameter
// the notify window, takes WM_GPS_EXIT, WM_GPS_STOP, WM_GPS_SYNC_CLOCK and WM_GPS_SET_WINDOW
// from its queue between reads, and posts WM_GPS_OPEN_FAILED, WM_GPS_OPENED,
// WM_GPS_RMC and WM_GPS_STOPPED. It ends after a stop request or a failed
// opening; a read that fails after opening (an unplugged receiver) yields no
// data and the thread goes on until it is stopped.

#include <atomic>
#include <cstddef>

constexpr std::size_t GPS_THREAD_STACK_BYTES = std::size_t{128} * 1024;

// The port name that reads from the gpsd daemon instead of a serial port.
constexpr const wchar_t* GPSD_PORT_NAME = L"gpsd";
bool IsGpsdPortName(const wchar_t* port);

// The thread entry; pParam is the notify window (a WindowHandle). Returns 1.
unsigned GpsThreadProc(void* pParam);

// Starts the GPS thread for a notify window; false when it could not be started.
bool StartGpsThread(void* pNotifyWindow);

// Called on the user-interface thread: when the GPS thread has ended (for
// instance after a failed opening with no window to tell), joins and
// releases it, clears g_pGpsThread and switches g_settings.m_bGps off.
// True when a thread was reaped.
bool ReapEndedGpsThread();

// Asks a running GPS thread to stop, waits for it and releases it.
void StopGpsThread();
