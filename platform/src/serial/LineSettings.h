#pragma once
// Line settings of a host serial device through termios2, which takes any baud rate (the
// receivers' 14400, 56000, 128000 and 256000 included), not only the POSIX speed table.

#include "wintypes.h"

namespace platform {

struct LineSettings {
    DWORD baudRate = 4800;
    BYTE byteSize = 8;  // 5..8
    BYTE parity = 0;    // NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY
    BYTE stopBits = 0;  // ONESTOPBIT or TWOSTOPBITS (ONE5STOPBITS is taken as two)
    bool checkParity = false;
    bool ctsFlow = false;
    bool xonXoffOut = false;
    bool xonXoffIn = false;
};

// Puts the device in raw binary mode (no echo, no line editing, no character translation)
// keeping its rate and framing.
bool MakeRaw(int fd);
bool ReadLineSettings(int fd, LineSettings& settings);
bool WriteLineSettings(int fd, const LineSettings& settings);

}  // namespace platform
