/*
 * Turns a port name into an open handle. OpenSerialPort parses the number, has
 * SerialPortDevicePath find the host tty, lets SerialDevice::Open claim it and enters the device
 * in the handle table. The environment is asked before the registry, so a single run can override
 * the stored mapping. The failure flag kept here is what SerialDevice::Setup consults.
 */
#include "serial/SerialPort.h"

#include <atomic>
#include <cstdlib>

#include "PlatformSerial.h"
#include "serial/SerialDevice.h"
#include "winreg.h"
#include "wstr.h"

namespace platform {
namespace {

std::atomic<bool> g_setupCommFails{false};

// "COMn:" with n in 1..255, letter case ignored. The colon is required, as on the device: a
// file called "COM1" is a file.
bool ParsePortName(const WCHAR* name, unsigned& number) {
    if (!name || !WStrIPrefix(name, u"COM")) return false;
    const WCHAR* p = name + 3;
    unsigned value = 0;
    int digits = 0;
    // Four digits at most keep the value from overflowing. "COM0001:" is port 1, while a fifth
    // digit stops the loop and fails the colon test.
    while (*p >= u'0' && *p <= u'9' && digits < 4) {
        value = value * 10 + static_cast<unsigned>(*p - u'0');
        ++p;
        ++digits;
    }
    if (digits == 0 || value < 1 || value > 255) return false;
    if (p[0] != u':' || p[1] != 0) return false;
    number = value;
    return true;
}

}  // namespace

void SetSetupCommFails(bool fail) {
    g_setupCommFails = fail;
}

bool SetupCommFails() {
    return g_setupCommFails;
}

std::string SerialPortDevicePath(unsigned portNumber) {
    std::string variable = "TARVOMA_COM" + std::to_string(portNumber);
    if (const char* fromEnvironment = std::getenv(variable.c_str())) {
        // An empty variable counts as unset and falls through to the registry.
        if (fromEnvironment[0]) return fromEnvironment;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialPortsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::u16string valueName = u"COM" + Utf8ToUtf16(std::to_string(portNumber)) + u":";
    WCHAR path[MAX_PATH] = {};
    // One character is held back, so the zeroed buffer stays terminated even if the stored string
    // has no final zero.
    DWORD size = sizeof(path) - sizeof(WCHAR);
    DWORD type = 0;
    LONG result = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return {};
    return Utf16ToUtf8(path);
}

bool IsSerialPortName(const WCHAR* name) {
    unsigned number = 0;
    return ParsePortName(name, number);
}

HANDLE OpenSerialPort(const WCHAR* name, DWORD access) {
    unsigned number = 0;
    if (!ParsePortName(name, number)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string hostPath = SerialPortDevicePath(number);
    if (hostPath.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto device = SerialDevice::Open(hostPath, access);
    if (!device) return INVALID_HANDLE_VALUE;
    HANDLE handle = InsertHandle(device);
    SetLastError(ERROR_SUCCESS);
    return handle ? handle : INVALID_HANDLE_VALUE;
}

}  // namespace platform
