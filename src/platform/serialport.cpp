#include "platform/serialport.h"

#include <unistd.h>

void ClosePort(PortHandle hPort) {
    if (hPort != INVALID_PORT) {
        close(hPort);
    }
}
