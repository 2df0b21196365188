/*
 * Each call opens its key under HKEY_LOCAL_MACHINE, queries one value and closes the key, so no
 * handle or cached value outlives it.
 */
#include "gps/GpsSettings.h"

#include "winreg.h"

namespace {

constexpr const WCHAR* kRootKey = u"SOFTWARE\\Apps\\Quellon TarvomaQ37";
constexpr const WCHAR* kGpsKey = u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\GPS";

}  // namespace

DWORD ReadGpsSetting(const WCHAR* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kGpsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    // A four-byte value of another type also passes the query, so the type is checked too.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
        value = 0;
    }
    RegCloseKey(key);
    return value;
}

void ReadInstallPath(WCHAR* path, size_t capacity) {
    // With 0, capacity - 1 below would wrap around.
    if (capacity == 0) return;
    for (size_t i = 0; i < capacity; ++i) path[i] = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRootKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    // The buffer size leaves the last character for the terminator.
    DWORD size = static_cast<DWORD>((capacity - 1) * sizeof(WCHAR));
    // Registry text may be stored unterminated: with capacity 260 at most 518 bytes arrive and
    // path[259] stays 0.
    RegQueryValueExW(key, u"InstallPath", nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
}
