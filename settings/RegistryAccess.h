#pragma once
// The registry accessors every part of the program uses. Each call opens its own key under
// HKEY_LOCAL_MACHINE and closes it again; nothing is cached. The accessor argument is the
// caller's key object; the calls do not use it.

#include "settings/RegistryKey.h"
#include "wintypes.h"

// Key paths under HKEY_LOCAL_MACHINE.
inline constexpr const WCHAR* kRootKeyPath = u"SOFTWARE\\Apps\\Quellon TarvomaQ37";
inline constexpr const WCHAR* kInitKeyPath = u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init";
inline constexpr const WCHAR* kOptionKeyPath = u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\Option";
inline constexpr const WCHAR* kGpsKeyPath = u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\GPS";
inline constexpr const WCHAR* kMultilingualKeyPath = u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\Multilingual";
inline constexpr const WCHAR* kInstVoiceKeyPath = u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\InstVoice";

// The value, or when it is missing (or not a 4-byte value) the setting's default from the
// settings table; 0 for values the table gives no default.
DWORD ReadRegDword(RegistryKey& accessor, const WCHAR* keyPath, const WCHAR* valueName);
// Creates the key when missing.
void WriteRegDword(RegistryKey& accessor, const WCHAR* keyPath, const WCHAR* valueName, DWORD value);
// Reads into the caller's buffer (size in bytes); 1 when read. The buffer is left untouched
// when the key or the value is missing, or the text does not fit with its terminator (callers
// clear it first, so a missing value reads as empty).
int ReadRegString(RegistryKey& accessor, const WCHAR* keyPath, const WCHAR* valueName, WCHAR* buffer,
                  DWORD bufferBytes);
// Creates the key when missing; REG_SZ with the length in bytes including the terminator.
void WriteRegString(RegistryKey& accessor, const WCHAR* keyPath, const WCHAR* valueName, const WCHAR* text);
// ReadRegString on the root key.
int ReadRootRegString(RegistryKey& accessor, const WCHAR* valueName, WCHAR* buffer, DWORD bufferBytes);
