// Linux's arbitrary baud rates (termios2 with BOTHER), for rates such as
// 54000 that have no B constant.

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool SetArbitraryBaud(int fd, int nBaud) {
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) {
        return false;
    }
    tio.c_cflag &= ~static_cast<unsigned>(CBAUD);
    tio.c_cflag |= BOTHER;
    tio.c_ispeed = static_cast<speed_t>(nBaud);
    tio.c_ospeed = static_cast<speed_t>(nBaud);
    return ioctl(fd, TCSETS2, &tio) == 0;
}
