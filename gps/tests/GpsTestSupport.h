#pragma once
// A device root with the program's install folder and GPS settings, for the GPS tests.

#include <string>

#include "PlatformTestRoot.h"
#include "winreg.h"

namespace gpstest {

inline void SetValue(const char16_t* keyPath, const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) !=
        ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

inline void SetString(const char16_t* keyPath, const char16_t* name, const std::u16string& value) {
    SetValue(keyPath, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

inline void SetGpsDword(const char16_t* name, DWORD value) {
    SetValue(u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\GPS", name, REG_DWORD, &value, sizeof value);
}

// The root with "\Program Files\TarvomaQ37" as the install path.
class InstalledRoot : public platform::ScopedDeviceRoot {
public:
    InstalledRoot() {
        MakeFolder("Program Files/TarvomaQ37");
        SetString(u"SOFTWARE\\Apps\\Quellon TarvomaQ37", u"InstallPath", u"\\Program Files\\TarvomaQ37");
    }
    std::string TrackLogPath() const { return HostPath("Program Files/TarvomaQ37/~GTRACKMP.BIN"); }
};

}  // namespace gpstest
