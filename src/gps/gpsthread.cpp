#include "gps/gpsthread.h"

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <thread>

#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "settings/skysettings.h"

bool CGpsReceiver::OpenPort() {
    // "COM2": the number after the first three characters; 2 when there is none.
    int nPort = 2;
    wchar_t name[16];
    if (g_settings.m_szPort[0] != L'\0' && g_settings.m_szPort[1] != L'\0' &&
        g_settings.m_szPort[2] != L'\0') {
        int nRead = 0;
        if (std::swscanf(g_settings.m_szPort + 3, L"%d", &nRead) == 1) {
            nPort = nRead;
        }
    }
    std::swprintf(name, 16, L"COM%d:", nPort);
    PortHandle hPort = INVALID_PORT;
    if (!OpenSerialPort(name, &hPort)) {
        return false;
    }
    // Queue sizes have no counterpart on this platform.
    if (!GetSerialSettings(hPort, &m_portSettings)) {
        ::ClosePort(hPort);
        return false;
    }
    // A refusal leaves the port at whatever rate it has.
    (void)SetSerialSettings(hPort, m_portSettings, g_settings.m_nBaud);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char first[100];
    if (ReadSerial(hPort, first, sizeof(first)) < 0) {
        ::ClosePort(hPort);
        return false;
    }
    m_hPort = hPort;
    return true;
}

bool CGpsReceiver::ClosePort() {
    ::ClosePort(m_hPort);
    m_hPort = INVALID_PORT;
    return true;
}

int CGpsReceiver::Poll() {
    char chunk[NMEA_READ_BYTES];
    const int n = ReadSerial(m_hPort, chunk, sizeof(chunk));
    if (n <= 0) {
        return 0;
    }
    FeedBytes(chunk, static_cast<std::size_t>(n));
    return n;
}

void CGpsReceiver::SetNotifyWindow(WindowHandle hWindow) {
    m_hNotifyWindow.store(hWindow);
}

void CGpsReceiver::RequestClockSync() {
    m_bSyncClockRequest.store(1);
}

bool CGpsReceiver::SetClockFromGps() {
    wchar_t time[GPS_TIME_CHARS];
    GetTimeText(time);
    int h = 0;
    int m = 0;
    int s = 0;
    if (std::swscanf(time, L"%d:%d:%d", &h, &m, &s) != 3 || h < 0 || h > 23 || m < 0 || m > 59 ||
        s < 0 || s > 60) {
        std::fprintf(stderr, "stellaro: the GPS time \"%ls\" cannot set the clock\n", time);
        return false;
    }
    UtcDateTime now = PlatformClock().Now();  // the date stays as it is
    now.hour = h;
    now.minute = m;
    now.second = s > 59 ? 59 : s;
    now.millisecond = 0;
    if (!PlatformClock().Set(now)) {
        std::fprintf(stderr,
                     "stellaro: the system clock could not be set from the GPS "
                     "(setting the time needs the right to do so)\n");
        return false;
    }
    return true;
}

unsigned GpsThreadProc(void* pParam) {
    g_gps.SetNotifyWindow(static_cast<WindowHandle>(pParam));
    bool bOpen = false;
    bool bQuit = false;
    unsigned pending = 0;
    do {
        bool bBacklog = false;  // a full read: more is waiting, read on without a pause
        if (bOpen) {
            bBacklog = g_gps.Poll() == static_cast<int>(CGpsReceiver::NMEA_READ_BYTES);
        } else if (g_gps.OpenPort()) {
            bOpen = true;
            pending = WM_GPS_OPENED;
        } else {
            pending = WM_GPS_OPEN_FAILED;
            bQuit = true;
        }
        Message msg;
        if (PeekThreadMessage(WM_GPS_EXIT, WM_GPS_SET_WINDOW, &msg)) {
            switch (msg.code) {
                case WM_GPS_EXIT:
                case WM_GPS_STOP:
                    bQuit = true;
                    break;
                case WM_GPS_SYNC_CLOCK:
                    g_gps.RequestClockSync();
                    break;
                case WM_GPS_SET_WINDOW:
                    g_gps.SetNotifyWindow(ParamToWindow(msg.wParam));
                    break;
                default:
                    break;  // other numbers of the range are discarded
            }
        }
        // A notification waits while there is no window to take it.
        const WindowHandle hWindow = g_gps.m_hNotifyWindow.load();
        if (pending != 0 && hWindow != nullptr) {
            PostWindowMessage(hWindow, pending);
            pending = 0;
        }
        if (!bBacklog) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } while (!bQuit);
    const WindowHandle hWindow = g_gps.m_hNotifyWindow.load();
    if (hWindow != nullptr) {
        PostWindowMessage(hWindow, WM_GPS_STOPPED);
    }
    g_gps.ClosePort();
    return 1;
}

bool StartGpsThread(void* pNotifyWindow) {
    g_pGpsThread = CPlatformThread::Start(&GpsThreadProc, pNotifyWindow, THREAD_NICE_GPS,
                                          GPS_THREAD_STACK_BYTES);
    return g_pGpsThread != nullptr;
}

bool ReapEndedGpsThread() {
    if (g_pGpsThread == nullptr || g_pGpsThread->IsRunning()) {
        return false;
    }
    g_pGpsThread->Join();
    delete g_pGpsThread;
    g_pGpsThread = nullptr;
    g_settings.m_bGps = 0;
    return true;
}

void StopGpsThread() {
    if (g_pGpsThread == nullptr) {
        return;
    }
    g_pGpsThread->PostThreadMessage(WM_GPS_STOP);
    g_pGpsThread->Join();
    delete g_pGpsThread;
    g_pGpsThread = nullptr;
}
