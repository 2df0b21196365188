#pragma once
// Serial ports behind CreateFileW("COMn:").

#include "wintypes.h"

namespace platform {

// True for a device name of the form "COMn:" (letter case ignored).
bool IsSerialPortName(const WCHAR* name);
// Opens the port the name is mapped to; INVALID_HANDLE_VALUE with the last error on failure.
HANDLE OpenSerialPort(const WCHAR* name, DWORD access);

}  // namespace platform
