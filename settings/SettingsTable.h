#pragma once
// Every key and value the program keeps in the registry, with its type and the default the
// first run writes; and the first-run rule itself.

#include <span>

#include "settings/RegistryKey.h"
#include "wintypes.h"

enum class SettingKey : BYTE { Root, Init, Option, Gps };

enum class SettingType : BYTE {
    Dword,
    String,
    // The 64 speed limits "PlaySoundNaviSpeed0" .. "PlaySoundNaviSpeed63" of the Option key.
    SpeedLimits,
};

struct SettingDefinition {
    SettingKey key;
    const WCHAR* name;
    SettingType type;
    bool writtenAtFirstRun;
    DWORD defaultValue;   // DWORD settings written at the first run
    DWORD maxChars;       // strings: the longest text the program keeps (0: not fixed)
};

inline constexpr int kRoadClassCount = 64;

// The settings; those the first run writes come first, in the order it writes them.
std::span<const SettingDefinition> SettingsTable();
const WCHAR* SettingKeyPath(SettingKey key);
// The default of a DWORD setting the first run writes, by key path and value name (both
// without regard to letter case); false for anything else.
bool FindSettingDefault(const WCHAR* keyPath, const WCHAR* valueName, DWORD& value);
// km/h for road classes 0 .. 63 (0 outside).
DWORD DefaultNaviSpeedLimit(int roadClass);

// When Root "InstallMode" is "new" (letter case ignored): writes "Run" there and every default
// of the table, in table order; returns 1. Otherwise writes nothing and returns 0.
int WriteFirstRunDefaults(RegistryKey& accessor);
