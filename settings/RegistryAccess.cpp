#include "settings/RegistryAccess.h"

#include "settings/SettingsTable.h"

DWORD ReadRegDword(RegistryKey&, const WCHAR* keyPath, const WCHAR* valueName) {
    RegistryKey key;
    DWORD value = 0;
    if (key.Open(HKEY_LOCAL_MACHINE, keyPath, KEY_READ) == ERROR_SUCCESS &&
        key.QueryDword(value, valueName) == ERROR_SUCCESS) {
        return value;
    }
    // A value that was never written (or was removed by hand) reads as what the first run
    // would have written: a GPS speed or a tolerance of 0 would make the program unusable.
    DWORD fallback = 0;
    return FindSettingDefault(keyPath, valueName, fallback) ? fallback : 0;
}

void WriteRegDword(RegistryKey&, const WCHAR* keyPath, const WCHAR* valueName, DWORD value) {
    RegistryKey key;
    if (key.Create(HKEY_LOCAL_MACHINE, keyPath) == ERROR_SUCCESS) key.SetDword(value, valueName);
}

int ReadRegString(RegistryKey&, const WCHAR* keyPath, const WCHAR* valueName, WCHAR* buffer, DWORD bufferBytes) {
    RegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, keyPath, KEY_READ) != ERROR_SUCCESS) return 0;
    DWORD size = bufferBytes;
    return key.QueryString(buffer, valueName, size) == ERROR_SUCCESS ? 1 : 0;
}

void WriteRegString(RegistryKey&, const WCHAR* keyPath, const WCHAR* valueName, const WCHAR* text) {
    RegistryKey key;
    if (key.Create(HKEY_LOCAL_MACHINE, keyPath) == ERROR_SUCCESS) key.SetString(text, valueName);
}

int ReadRootRegString(RegistryKey& accessor, const WCHAR* valueName, WCHAR* buffer, DWORD bufferBytes) {
    return ReadRegString(accessor, kRootKeyPath, valueName, buffer, bufferBytes);
}
