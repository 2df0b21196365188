#include "serial/SerialPort.h"

namespace platform {

bool IsSerialPortName(const WCHAR* name) {
    return false;
}

HANDLE OpenSerialPort(const WCHAR* name, DWORD access) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

}  // namespace platform
