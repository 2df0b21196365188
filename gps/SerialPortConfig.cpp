/*
 * Maps configured rates and port numbers to what the serial API takes, and puts an already opened
 * port into blocking 8-bit mode.
 */
#include "gps/SerialPortConfig.h"

#include "wincomm.h"
#include "wstr.h"

DWORD ValidateBaudRate(DWORD configured) {
    switch (configured) {
        case 110: case 300: case 600: case 1200: case 2400: case 4800: case 9600: case 14400:
        case 19200: case 38400: case 56000: case 57600: case 115200:
            return configured;
        case 12800:
            return 128000;
        case 25600:
            return 256000;
        default:
            return 4800;
    }
}

int ConfigureBlockingPort(HANDLE port, DWORD baud) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Reading the present state first supplies the fields not assigned below. If this call or
    // SetCommState fails, the port's time-outs are left untouched.
    if (!GetCommState(port, &dcb)) return 0;
    dcb.BaudRate = baud;
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.ByteSize = 8;
    dcb.StopBits = ONESTOPBIT;
    if (!SetCommState(port, &dcb)) return 0;
    COMMTIMEOUTS timeouts{0, 0, 0, 0, 0};
    return SetCommTimeouts(port, &timeouts) ? 1 : 0;
}

void FormatPortName(WCHAR* name, size_t capacity, unsigned portNumber) {
    WFormat(name, capacity, u"COM%d:", static_cast<int>(portNumber));
}
