/*
 * Turns a port name into a device path, opens that device exclusively and reads bytes from it
 * through poll. A COM name is checked for its exact form, then looked up in the registry, and the
 * built-in table steps in when the lookup yields nothing. Settings travel as an opaque copy of a
 * termios: what GetSerialSettings saved is the base that SetSerialSettings alters and applies, so
 * the get has to come first. A handle is a plain file descriptor that the caller gives back
 * through ClosePort.
 */
#include "platform/serialport.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <thread>

#include "platform/registry.h"
#include "platform/widetext.h"

// The settings are copied bytewise in both directions, so a larger termios would overrun the
// storage.
static_assert(sizeof(termios) <= sizeof(SerialSettings::storage), "termios fits");

// Linux's arbitrary-rate interface lives in its own translation unit: its
// kernel header cannot be included beside <termios.h>.
bool SetArbitraryBaud(int fd, int nBaud);

namespace {

const char* const DEFAULT_DEVICES[9] = {"/dev/ttyS0",   "/dev/ttyUSB0", "/dev/ttyACM0",
                                        "/dev/ttyUSB1", "/dev/ttyACM1", "/dev/ttyS1",
                                        "/dev/ttyUSB2", "/dev/ttyACM2", "/dev/ttyS2"};

// Gives 1 to 9, or 0 for anything but the exact form. The tests run left to right and stop at the
// first mismatch, so a short name is not read past its terminator; "COM10:" fails at name[4],
// which is '0' rather than a colon.
int PortNumber(const wchar_t* name) {
    if (name == nullptr || std::wcsncmp(name, L"COM", 3) != 0 || name[3] < L'1' || name[3] > L'9' ||
        name[4] != L':' || name[5] != L'\0') {
        return 0;
    }
    return name[3] - L'0';
}

// 0 means the rate has no constant here, as with 54000, and sends SetSerialSettings down the
// arbitrary-rate path.
speed_t StandardSpeed(int nBaud) {
    switch (nBaud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        default:
            return 0;
    }
}

}  // namespace

std::string PortsValue(const wchar_t* name) {
    HREGKEY hKey = nullptr;
    if (!RegOpenKey(REG_ROOT_CURRENT_USER, L"Software\\Orvane\\Stellaro\\Ports", &hKey)) {
        return std::string();
    }
    wchar_t value[256] = {};
    // The registry counts two bytes a character whatever the size of wchar_t: 256 * 2 - 2 = 510
    // bytes, or 255 characters. The last element stays zero and terminates a value stored without
    // a terminator.
    std::uint32_t nBytes = sizeof(value) / sizeof(value[0]) * 2 - 2;
    const bool bFound = RegQueryString(hKey, name, value, &nBytes);
    RegCloseKey(hKey);
    return bFound ? WideToUtf8(value) : std::string();
}

std::string SerialDevicePath(const wchar_t* name) {
    const int n = PortNumber(name);
    if (n == 0) {
        return std::string();
    }
    const std::string path = PortsValue(name);
    // "COM3:" gives n = 3 and so entry 2, /dev/ttyACM0.
    return path.empty() ? DEFAULT_DEVICES[n - 1] : path;
}

bool OpenSerialPort(const wchar_t* name, PortHandle* phPort) {
    *phPort = INVALID_PORT;
    const std::string path = SerialDevicePath(name);
    std::string reason;
    return !path.empty() && OpenSerialDevice(path, phPort, &reason);
}

bool IsDevicePortName(const wchar_t* port) {
    return port != nullptr && std::wcsncmp(port, L"/dev/", 5) == 0 &&
           std::wcsstr(port, L"..") == nullptr;
}

bool OpenSerialDevice(const std::string& path, PortHandle* phPort, std::string* pReason) {
    *phPort = INVALID_PORT;
    // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port
    // from becoming the controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *pReason = std::strerror(errno);
        return false;
    }
    // Without sharing: no other program may hold the device, nor open it after us.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *pReason = "another program is using it";
        close(fd);
        return false;
    }
    (void)ioctl(fd, TIOCEXCL);
    *phPort = fd;
    return true;
}

std::vector<SerialAlias> SerialAliases(const std::string& folder) {
    std::vector<SerialAlias> aliases;
    DIR* pDir = opendir(folder.c_str());
    if (pDir == nullptr) {
        return aliases;
    }
    while (const dirent* pEntry = readdir(pDir)) {
        const std::string link = folder + "/" + pEntry->d_name;
        char target[PATH_MAX];
        // Hidden entries, "." and ".." are skipped, as are links whose device no longer exists,
        // for which realpath fails.
        if (pEntry->d_name[0] == '.' || realpath(link.c_str(), target) == nullptr) {
            continue;
        }
        aliases.push_back({link, target});
    }
    closedir(pDir);
    std::sort(aliases.begin(), aliases.end(),
              [](const SerialAlias& a, const SerialAlias& b) { return a.link < b.link; });
    return aliases;
}

bool GetSerialSettings(PortHandle hPort, SerialSettings* pSettings) {
    termios tio{};
    if (hPort == INVALID_PORT || tcgetattr(hPort, &tio) != 0) {
        return false;
    }
    std::memset(pSettings->storage, 0, sizeof(pSettings->storage));
    std::memcpy(pSettings->storage, &tio, sizeof(tio));
    return true;
}

bool SetSerialSettings(PortHandle hPort, const SerialSettings& settings, int nBaud) {
    termios tio{};
    std::memcpy(&tio, settings.storage, sizeof(tio));
    // Raw input: no echo back to the receiver, no line editing; the data
    // bits, parity, stop bits and handshaking stay as the port had them.
    tio.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // With both at zero a read returns at once with whatever is there; the waiting is left to poll
    // in ReadSerial.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = StandardSpeed(nBaud);
    if (speed != 0) {
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
        return tcsetattr(hPort, TCSANOW, &tio) == 0;
    }
    // The order matters: SetArbitraryBaud reads the port's current settings back and replaces only
    // the speed, so the raw mode must already be in force, and a later tcsetattr would overwrite
    // the rate.
    if (tcsetattr(hPort, TCSANOW, &tio) != 0) {
        return false;
    }
    return nBaud > 0 && SetArbitraryBaud(hPort, nBaud);
}

int ReadSerial(PortHandle hPort, void* pBuffer, std::size_t nBytes) {
    if (hPort == INVALID_PORT) {
        return -1;
    }
    pollfd fds{hPort, POLLIN, 0};
    const int ready = poll(&fds, 1, SERIAL_READ_TIMEOUT_MS);
    if (ready < 0) {
        // A signal that interrupts the wait counts as no data, not as a failure.
        return errno == EINTR ? 0 : -1;
    }
    if (ready == 0) {
        return 0;  // nothing arrived in time
    }
    // A hang-up reported together with POLLIN passes this test, so bytes still waiting are read
    // first.
    if ((fds.revents & POLLIN) == 0) {
        // Hung up or failed (a receiver unplugged): do not poll it in a tight loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(SERIAL_READ_TIMEOUT_MS));
        return -1;
    }
    const ssize_t n = read(hPort, pBuffer, nBytes);
    if (n < 0) {
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    }
    if (n == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(SERIAL_READ_TIMEOUT_MS));
        return -1;  // end of file: the other side has gone
    }
    return static_cast<int>(n);
}

void ClosePort(PortHandle hPort) {
    if (hPort != INVALID_PORT) {
        close(hPort);
    }
}
