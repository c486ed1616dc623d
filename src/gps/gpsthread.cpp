/*
 * Runs the GPS receiver's reading loop on a thread of its own and gives the user-interface side
 * the means to start, stop and reap it. Start copies the port and rate into m_launch and hands
 * them to Proc, which opens the source through OpenPort on its first pass and calls Poll on later
 * ones. Requests come in through the thread's message queue, and results go out as messages to the
 * notify window. Failure texts stay in the receiver, written before the message that announces
 * them is posted.
 */
#include "gps/gpsthread.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <thread>

#include "gps/gpsdclient.h"
#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"

namespace {

// Waits between two attempts to read a source that has no data for the thread.
constexpr int GPS_PASS_PAUSE_MS = 10;

// The serial port's number from a name such as "COM2": the number after its
// first three characters; 2 when there is none.
int PortNumberOf(const wchar_t* port) {
    int nPort = 2;
    // All three characters are tested before port + 3 is formed, so a short name never leads past
    // its end. "CO" gives 2, "COM" gives 2 because nothing is left to scan, and "COM7" gives 7.
    // The letters themselves are not compared.
    if (port[0] != L'\0' && port[1] != L'\0' && port[2] != L'\0') {
        int nRead = 0;
        if (std::swscanf(port + 3, L"%d", &nRead) == 1) {
            nPort = nRead;
        }
    }
    return nPort;
}

}  // namespace

// The match is exact, case included: "GPSD" is handled as a serial port name.
bool IsGpsdPortName(const wchar_t* port) {
    return std::wcscmp(port, GPSD_PORT_NAME) == 0;
}

// Each failure path writes m_szFailure before returning false, which Proc turns into
// GPS_OPEN_FAILED. Clearing the text first keeps an earlier attempt's reason from showing after a
// success.
bool CGpsReceiver::OpenPort(const wchar_t* port, int nBaud) {
    m_szFailure.Set(L"");
    m_sourceName = port;
    ForgetSource();
    if (IsGpsdPortName(port)) {
        GpsdAddress address;
        const std::string setting = PortsValue(GPSD_PORT_NAME);
        if (!ParseGpsdAddress(setting, &address)) {
            const std::wstring text = L"The gpsd address \"" + Utf8ToWide(setting) +
                                      L"\" in the settings is not host:port.";
            m_szFailure.Set(text.c_str());
            return false;
        }
        if (m_pGpsd == nullptr) {
            m_pGpsd = new CGpsdClient;  // kept for the life of the receiver
        }
        // Kept in a member because Poll names the address again if the connection is lost later.
        m_gpsdAddress = GpsdAddressText(address);
        const std::wstring where = Utf8ToWide(m_gpsdAddress);
        switch (m_pGpsd->Open(address)) {
            case GPSD_OPENED:
                return true;
            case GPSD_REFUSED:
                m_szFailure.Set((L"gpsd is not running on " + where + L".").c_str());
                break;
            case GPSD_NO_ANSWER:
                m_szFailure.Set((L"gpsd on " + where + L" does not answer.").c_str());
                break;
            case GPSD_UNKNOWN_HOST:
                m_szFailure.Set(
                    (L"The gpsd host \"" + Utf8ToWide(address.host) + L"\" is not known.").c_str());
                break;
        }
        return false;
    }
    // A device named by its path, or a program name through the Ports key.
    std::string path;
    // Filled only for a program name, so a message about a device path does not repeat itself in
    // brackets.
    std::wstring named;
    if (IsDevicePortName(port)) {
        path = WideToUtf8(port);
    } else {
        // Sixteen characters fit the longest 32-bit number: 3 for "COM", 11 for "-2147483648", the
        // colon and the terminator.
        wchar_t name[16];
        std::swprintf(name, 16, L"COM%d:", PortNumberOf(port));
        path = SerialDevicePath(name);
        named = std::wstring(L" (") + port + L")";
    }
    // Why it failed, naming the device: "Unable to open GPS on /dev/ttyUSB0
    // (COM2): Permission denied."
    const auto fail = [&](const std::string& reason) {
        std::wstring text = L"Unable to open GPS on " +
                            (path.empty() ? std::wstring(port) : Utf8ToWide(path) + named) + L": " +
                            Utf8ToWide(reason) + L".";
        // The reason arrives as text, not as an error number, so it is compared with the system's
        // own wording for a refused permission.
        if (reason == std::strerror(EACCES)) {
            text += L" Serial devices are for the members of the dialout group.";
        }
        m_szFailure.Set(text.c_str());
        return false;
    };
    if (path.empty()) {
        return fail("no such port");
    }
    // The handle stays local until every check has passed; the failure paths after opening close
    // it, and m_hPort never receives a port that was given up.
    PortHandle hPort = INVALID_PORT;
    std::string reason;
    if (!OpenSerialDevice(path, &hPort, &reason)) {
        return fail(reason);
    }
    // Queue sizes have no counterpart on this platform.
    if (!GetSerialSettings(hPort, &m_portSettings)) {
        ::ClosePort(hPort);
        return fail("it is not a serial device");
    }
    // A refusal leaves the port at whatever rate it has.
    (void)SetSerialSettings(hPort, m_portSettings, nBaud);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char first[100];
    // Only the result counts here: the bytes are dropped and never reach the parser. Zero bytes is
    // no failure, since a receiver may be quiet at this moment.
    if (ReadSerial(hPort, first, sizeof(first)) < 0) {
        // Taken before the port is closed, because closing may change errno.
        const std::string readReason = std::strerror(errno);
        ::ClosePort(hPort);
        return fail(readReason);
    }
    m_hPort = hPort;
    return true;
}

int CGpsReceiver::Poll() {
    // The client object outlives its connection, so a non-null pointer alone does not mean that
    // gpsd is the current source.
    if (m_pGpsd != nullptr && m_pGpsd->IsOpen()) {
        int nTpv = 0;
        const int n = m_pGpsd->Read(SERIAL_READ_TIMEOUT_MS, this, &nTpv);
        // Runs before the loss is checked, so reports read ahead of a lost connection still show
        // as activity.
        for (int i = 0; i < nTpv; ++i) {
            PostActivity();
        }
        if (n < 0) {
            SetFix(0);  // no source, no fix
            const std::wstring where = Utf8ToWide(m_gpsdAddress);
            const std::wstring text = n == GPSD_READ_OVERLONG
                                          ? L"gpsd on " + where +
                                                L" sent a report longer than gpsd's own limit of " +
                                                std::to_wstring(GPSD_REPORT_MAX_CHARS) +
                                                L" characters; the connection was closed."
                                          : L"gpsd on " + where + L" has gone away.";
            m_szFailure.Set(text.c_str());
            return -1;
        }
        return n;
    }
    char chunk[NMEA_READ_BYTES];
    const int n = ReadSerial(m_hPort, chunk, sizeof(chunk));
    // A failed read counts as no data: -1 is kept for the loss of gpsd, which makes Proc end.
    if (n <= 0) {
        return 0;
    }
    FeedBytes(chunk, static_cast<std::size_t>(n));
    return n;
}

CGpsThread::CGpsThread(CGpsReceiver& receiver, CSkySettings& settings)
    : m_receiver(receiver), m_settings(settings) {}

CGpsThread::~CGpsThread() {
    Stop();
}

unsigned CGpsThread::Proc(void* pParam) {
    const Launch& start = *static_cast<const Launch*>(pParam);
    CGpsReceiver& receiver = *start.pReceiver;
    receiver.SetNotifyWindow(start.hNotifyWindow);
    bool bOpen = false;
    bool bQuit = false;
    unsigned pending = 0;
    // The body runs before bQuit is tested, so the source is opened once even if a stop request is
    // already queued.
    do {
        bool bBacklog = false;  // a full read: more is waiting, read on without a pause
        if (bOpen) {
            const int n = receiver.Poll();
            if (n < 0) {
                bQuit = true;  // gpsd went away: say so, then end as after a failed opening
                pending = GPS_LOST;
            }
            // 82 bytes read means no pause, 81 means the usual 10 ms. A gpsd read that happens to
            // return 82 merely skips one pause.
            bBacklog = n == static_cast<int>(CGpsReceiver::NMEA_READ_BYTES);
            if (n >= 0) {
                receiver.WatchSilence(std::chrono::steady_clock::now());
            }
        } else if (receiver.OpenPort(start.port.c_str(), start.nBaud)) {
            bOpen = true;
            pending = GPS_OPENED;
        } else {
            pending = GPS_OPEN_FAILED;
            bQuit = true;
        }
        Message msg;
        // One message is handled per pass, so three queued requests need three passes.
        if (PeekThreadMessage(GPS_EXIT, GPS_SET_WINDOW, &msg)) {
            switch (msg.code) {
                case GPS_EXIT:
                case GPS_STOP:
                    bQuit = true;
                    break;
                case GPS_SYNC_CLOCK:
                    receiver.RequestClockSync();
                    break;
                case GPS_SET_WINDOW:
                    receiver.SetNotifyWindow(ParamToWindow(msg.wParam));
                    break;
                default:
                    break;  // other numbers of the range are discarded
            }
        }
        // A notification waits while there is no window to take it.
        const WindowHandle hWindow = receiver.m_hNotifyWindow.load();
        // The window is loaded after the message is handled, so one set in this pass gets the
        // waiting notification at once. Only the latest is held: GPS_LOST replaces an undelivered
        // GPS_OPENED.
        if (pending != 0 && hWindow != nullptr) {
            PostWindowMessage(hWindow, pending);
            pending = 0;
        }
        if (!bBacklog) {
            std::this_thread::sleep_for(std::chrono::milliseconds(GPS_PASS_PAUSE_MS));
        }
    } while (!bQuit);
    receiver.m_bSyncClockRequest.store(0);  // a request ends with its thread
    const WindowHandle hWindow = receiver.m_hNotifyWindow.load();
    if (hWindow != nullptr) {
        PostWindowMessage(hWindow, GPS_STOPPED);
    }
    receiver.ClosePort();
    return 1;
}

bool CGpsThread::Start(WindowHandle hNotifyWindow) {
    // An ended thread also blocks a new start until ReapEnded or Stop releases it. This keeps
    // m_launch from being overwritten while Proc still refers to it.
    if (m_pThread != nullptr) {
        return false;
    }
    wchar_t port[SETTINGS_PORT_CHARS];
    m_settings.m_port.Get(port);
    // A member rather than a local, because Proc reads it after Start has returned.
    m_launch = Launch{&m_receiver, port, m_settings.m_nBaud, hNotifyWindow};
    m_pThread.reset(CPlatformThread::Start(&CGpsThread::Proc, &m_launch, THREAD_NICE_GPS,
                                           GPS_THREAD_STACK_BYTES));
    return m_pThread != nullptr;
}

bool CGpsThread::ReapEnded() {
    // Join is reached only once the thread has ended, so the caller is not held up by a running
    // one.
    if (m_pThread == nullptr || m_pThread->IsRunning()) {
        return false;
    }
    m_pThread->Join();
    m_pThread.reset();
    m_settings.m_bGps = 0;
    return true;
}

void CGpsThread::Stop() {
    StopWith(GPS_STOP);
}

void CGpsThread::Exit() {
    StopWith(GPS_EXIT);
}

// Blocks the caller until Proc has finished the open or read in progress and taken the message.
// Unlike ReapEnded, it leaves m_bGps as it is.
void CGpsThread::StopWith(unsigned code) {
    if (m_pThread == nullptr) {
        return;
    }
    m_pThread->PostThreadMessage(code);
    m_pThread->Join();
    m_pThread.reset();
}

void CGpsThread::Post(unsigned code, std::uintptr_t wParam) {
    // The pointer stays set after the thread ends by itself, so a request posted before ReapEnded
    // may find no loop left to take it.
    if (m_pThread != nullptr) {
        m_pThread->PostThreadMessage(code, wParam);
    }
}
