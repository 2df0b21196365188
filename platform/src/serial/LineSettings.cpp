/*
 * Translates between LineSettings and the kernel's termios2 record of an open tty. The functions
 * that change the tty read the current record first, alter only the bits they own and write the
 * whole record back, so MakeRaw keeps the rate and framing while WriteLineSettings keeps the raw
 * mode. No copy is held here: the tty itself is the state.
 */
#include "serial/LineSettings.h"

// termios2 comes from the kernel's headers, which clash with <termios.h>; this file therefore
// uses nothing but them and a declaration of ioctl.
#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace platform {
namespace {

bool Get(int fd, termios2& t) {
    return ioctl(fd, TCGETS2, &t) == 0;
}

bool Set(int fd, const termios2& t) {
    return ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace

bool MakeRaw(int fd) {
    termios2 t{};
    if (!Get(fd, t)) return false;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                        IXANY | IMAXBEL);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CLOCAL ignores the modem status lines, so a device that never raises carrier detect can
    // still be used.
    t.c_cflag |= CREAD | CLOCAL;
    // With a minimum of 0, a read of an empty queue could return 0 bytes, which SerialDevice::Read
    // takes for a hang-up; a minimum of 1 gives EAGAIN on its non-blocking descriptor.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return Set(fd, t);
}

bool ReadLineSettings(int fd, LineSettings& settings) {
    termios2 t{};
    if (!Get(fd, t)) return false;
    settings.baudRate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
        case CS5: settings.byteSize = 5; break;
        case CS6: settings.byteSize = 6; break;
        case CS7: settings.byteSize = 7; break;
        default: settings.byteSize = 8; break;
    }
    if (!(t.c_cflag & PARENB)) {
        settings.parity = 0;
    } else if (t.c_cflag & CMSPAR) {
        // CMSPAR fixes the parity bit at one value: with PARODD it is mark (3), without it space
        // (4).
        settings.parity = (t.c_cflag & PARODD) ? 3 : 4;
    } else {
        settings.parity = (t.c_cflag & PARODD) ? 1 : 2;
    }
    settings.stopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
    settings.checkParity = (t.c_iflag & INPCK) != 0;
    settings.ctsFlow = (t.c_cflag & CRTSCTS) != 0;
    settings.xonXoffOut = (t.c_iflag & IXON) != 0;
    settings.xonXoffIn = (t.c_iflag & IXOFF) != 0;
    return true;
}

bool WriteLineSettings(int fd, const LineSettings& settings) {
    if (settings.baudRate == 0) return false;
    termios2 t{};
    if (!Get(fd, t)) return false;
    // Rate: BOTHER takes the number itself; the input rate follows the output rate.
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER;
    t.c_ospeed = settings.baudRate;
    t.c_ispeed = settings.baudRate;
    // The old framing must be cleared first because the size codes share bits: CS6 set over a
    // leftover CS7 would read as CS8.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    switch (settings.byteSize) {
        case 5: t.c_cflag |= CS5; break;
        case 6: t.c_cflag |= CS6; break;
        case 7: t.c_cflag |= CS7; break;
        default: t.c_cflag |= CS8; break;
    }
    switch (settings.parity) {
        case 1: t.c_cflag |= PARENB | PARODD; break;
        case 2: t.c_cflag |= PARENB; break;
        case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
        case 4: t.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    if (settings.stopBits != 0) t.c_cflag |= CSTOPB;
    if (settings.ctsFlow) t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF);
    if (settings.checkParity) t.c_iflag |= INPCK;
    if (settings.xonXoffOut) t.c_iflag |= IXON;
    if (settings.xonXoffIn) t.c_iflag |= IXOFF;
    return Set(fd, t);
}

}  // namespace platform
