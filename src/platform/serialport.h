#pragma once
// The handle of an open serial port: a file descriptor, or INVALID_PORT.

using PortHandle = int;
constexpr PortHandle INVALID_PORT = -1;

// Closes an open port; does nothing for INVALID_PORT.
void ClosePort(PortHandle hPort);
