#pragma once
// Serial ports, opened by their program names "COM1:" to "COM9:" or by
// their device paths.
//
// A name resolves to a device path through the user's hive, key
// "Software\Orvane\Stellaro\Ports", values "COM1:" to "COM9:" (the
// installation's template fills them: COM1: /dev/ttyS0, COM2: /dev/ttyUSB0,
// COM3: /dev/ttyACM0, ...); without the key or value the same defaults
// apply. A port is opened exclusively: a device another program holds is a
// failed opening. Reads wait at most SERIAL_READ_TIMEOUT_MS for data and
// return what has arrived, so a silent receiver never blocks its reader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using PortHandle = int;
constexpr PortHandle INVALID_PORT = -1;
constexpr int SERIAL_READ_TIMEOUT_MS = 100;

// A port's serial settings as the system keeps them (opaque).
struct SerialSettings {
    alignas(8) unsigned char storage[128];
};

// The device path of a program name such as "COM2:"; empty for a name
// outside COM1: to COM9:.
std::string SerialDevicePath(const wchar_t* name);

// The text of a value of the user's Ports key (UTF-8), empty when there is
// none: a device path for "COM1:" to "COM9:", the daemon's address for "gpsd".
std::string PortsValue(const wchar_t* name);

// Opens the device of a program name for reading and writing, exclusively.
bool OpenSerialPort(const wchar_t* name, PortHandle* phPort);

// A port setting that names a device itself: a path under /dev/ with no
// ".." in it ("/dev/ttyUSB0", "/dev/serial/by-id/usb-...").
bool IsDevicePortName(const wchar_t* port);

// Opens a device path for reading and writing, exclusively. When it cannot,
// *pReason says why in the system's words ("Permission denied"), or that
// another program holds the device.
bool OpenSerialDevice(const std::string& path, PortHandle* phPort, std::string* pReason);

// The links of a folder of stable device names (the system's
// /dev/serial/by-id), each with the device it leads to, in name order.
struct SerialAlias {
    std::string link;    // the link's path
    std::string device;  // the device's path
};
std::vector<SerialAlias> SerialAliases(const std::string& folder = "/dev/serial/by-id");

// Reads the port's settings; false when the device has none (not a terminal).
bool GetSerialSettings(PortHandle hPort, SerialSettings* pSettings);

// Writes the settings back with only the baud rate changed, and the input
// made raw (no echo, no line editing) so bytes arrive as the receiver sent
// them. Any rate is accepted: the standard ones directly, others (54000)
// through Linux's arbitrary-rate interface. False when the system refused.
bool SetSerialSettings(PortHandle hPort, const SerialSettings& settings, int nBaud);

// Reads at most nBytes: the bytes that arrive within the time-out (0 when
// none), or -1 when the read failed (after waiting the time-out, so a
// vanished device is not polled in a tight loop).
int ReadSerial(PortHandle hPort, void* pBuffer, std::size_t nBytes);

// Closes an open port; does nothing for INVALID_PORT.
void ClosePort(PortHandle hPort);
