/*
 * Holds the list of registry settings and the rules built on it. The same rows serve two paths:
 * the first run writes their defaults to the registry, and a later read of a missing DWORD looks
 * its default up here. The speed limits take a single row that stands for 64 values, so both paths
 * treat it apart from the others. The table is constant; the install mode in the registry alone
 * decides whether the first run still has to happen.
 */
#include "settings/SettingsTable.h"

#include <array>

#include "PlatformHost.h"
#include "settings/EncodedSettings.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

using enum SettingKey;
constexpr SettingType D = SettingType::Dword;
constexpr SettingType S = SettingType::String;

// Columns: key, value name, type, written at first run, default, longest text. Row order is the
// write order of the first run. Names are matched as text, so a renamed row no longer finds a
// value stored under the old name.
constexpr SettingDefinition kSettings[] = {
    // Written by the first run, in this order.
    {Init, u"InitRunMode", D, true, 0, 0},
    {Init, u"NavViewMode", D, true, 1, 0},
    {Init, u"MapViewStyle", D, true, 0, 0},
    {Option, u"SystemLang", D, true, 1252, 0},
    {Option, u"MeasureUnit", D, true, 0, 0},
    {Option, u"DrawTextOut", D, true, 0, 0},
    {Option, u"ZoomCtrlOutPos", D, true, 1, 0},
    {Option, u"GridLoLaFormat", D, true, 0, 0},
    {Option, u"VoiceNext2Turn", D, true, 1, 0},
    {Option, u"GPSAutoScale", D, true, 1, 0},
    {Option, u"GlueyRouting", D, true, 1, 0},
    {Option, u"GPSModifiedLength", D, true, 100, 0},
    {Option, u"ShowTWHWInfoObj", D, true, 3, 0},
    {Option, u"RampPlacard", D, true, 0, 0},
    {Option, u"SwitchDNProfileBySun", D, true, 0, 0},
    {Option, u"PlayGreetingSound", D, true, 1, 0},
    {Option, u"VoiceLang", D, true, 255, 0},
    {Init, u"PlaySound", D, true, 1, 0},
    {Option, u"EnableWaveVolumeCtrl", D, true, 0, 0},
    {Option, u"PlaySoundNaviSpeed", SettingType::SpeedLimits, true, 0, 0},
    {Option, u"TrafficeNaviApply", D, true, 0, 0},
    {Option, u"TrafficeLiveUpdate", D, true, 0, 0},
    {Option, u"TrafficeLiveUpdateTime", D, true, 10, 0},
    {Option, u"TrafficeAviodSpeed", D, true, 30, 0},
    {Option, u"PlayPOI_SpeedAlarm", D, true, 1, 0},
    {Option, u"UpdateSystemTimeByGPS", D, true, 0, 0},
    {Option, u"ShowCrossingInfo", D, true, 0, 0},
    {Gps, u"GPS_Baudrate", D, true, 57600, 0},
    {Gps, u"GPSAction", D, true, 1, 0},
    {Gps, u"GPS_SeekMethod", D, true, 1, 0},
    {Gps, u"GPS_ComIndex", D, true, 7, 0},
    {Gps, u"Sensitivity", D, true, 3, 0},
    {Option, u"FuzzyLearningEnabled", D, true, 1, 0},
    // Written by the installer or by the program as it runs.
    {Root, u"InstallPath", S, false, 0, 62},
    {Root, u"InstallMode", S, false, 0, 255},
    {Init, u"NavViewScale", D, false, 0, 0},
    {Init, u"NavViewGisX", D, false, 0, 0},
    {Init, u"NavViewGisY", D, false, 0, 0},
    {Init, u"MapViewScale", D, false, 0, 0},
    {Init, u"MapViewGisX", D, false, 0, 0},
    {Init, u"MapViewGisY", D, false, 0, 0},
    {Init, u"MainMapFile", S, false, 0, 511},
    {Init, u"UserStyleProfile", S, false, 0, 31},
    {Init, u"MyBookFileName", S, false, 0, 127},
    {Init, u"SelectMapPath", S, false, 0, 0},
    {Init, u"MyPOIViewType", D, false, 0, 0},
    {Option, u"Greeting", S, false, 0, 15},
    {Option, u"VerbalPath", S, false, 0, 0},
    {Option, u"VioceCmdHBIndex", D, false, 0, 0},
    {Option, u"TTSAnnotation", D, false, 0, 0},
    {Option, u"POILayerPrefer", D, false, 0, 0},
    {Option, u"POILayerDefine", S, false, 0, 255},
    {Option, u"GPSPositionIcon", D, false, 0, 0},
    {Option, u"DisableVoiceDistF", D, false, 0, 0},
    {Option, u"DisableVoiceDistM", D, false, 0, 0},
    {Option, u"DisableVoiceDistN", D, false, 0, 0},
    {Gps, u"TrackPlay_Status", D, false, 0, 0},
};

// The speed-limit value name's road class: "PlaySoundNaviSpeed" and the class in plain decimal.
bool SpeedLimitClass(const WCHAR* valueName, int& roadClass) {
    static constexpr const WCHAR* kPrefix = u"PlaySoundNaviSpeed";
    if (!WStrIPrefix(valueName, kPrefix)) return false;
    const WCHAR* digits = valueName + WStrLen(kPrefix);
    // Only the spelling the writer produces is accepted: "0" and "8" pass, while a bare prefix and
    // "08" do not.
    if (digits[0] < u'0' || digits[0] > u'9' || (digits[0] == u'0' && digits[1] != 0)) return false;
    int value = 0;
    for (const WCHAR* p = digits; *p != 0; ++p) {
        // Testing the value before each further digit keeps it from overflowing on a long name: it
        // never gets beyond 63 * 10 + 9 = 639.
        if (*p < u'0' || *p > u'9' || value >= kRoadClassCount) return false;
        value = value * 10 + (*p - u'0');
    }
    // Needed for numbers that pass the limit with their last digit, such as 64, since the loop
    // ends before testing them again.
    if (value >= kRoadClassCount) return false;
    roadClass = value;
    return true;
}

}  // namespace

std::span<const SettingDefinition> SettingsTable() {
    return kSettings;
}

const WCHAR* SettingKeyPath(SettingKey key) {
    switch (key) {
    case SettingKey::Root: return kRootKeyPath;
    case SettingKey::Init: return kInitKeyPath;
    case SettingKey::Option: return kOptionKeyPath;
    case SettingKey::Gps: return kGpsKeyPath;
    }
    // Reached only with a number outside the enum, as the switch covers its four keys.
    return kRootKeyPath;
}

DWORD DefaultNaviSpeedLimit(int roadClass) {
    if (roadClass < 0 || roadClass >= kRoadClassCount) return 0;
    // Classes not named here share 60. WriteFirstRunDefaults names 7, 8 and 11 itself, so a new
    // special case from class 2 up must be added there too, or the stored limit and this default
    // would differ.
    switch (roadClass) {
    case 0: return 105;
    case 1: return 80;
    case 7: return 50;
    case 8: return 40;
    case 11: return 50;
    default: return 60;
    }
}

bool FindSettingDefault(const WCHAR* keyPath, const WCHAR* valueName, DWORD& value) {
    if (keyPath == nullptr || valueName == nullptr) return false;
    for (const auto& setting : kSettings) {
        // Rows not written at the first run are passed over, so a lookup of NavViewScale returns
        // false rather than a default of 0.
        if (!setting.writtenAtFirstRun || WStrICmp(SettingKeyPath(setting.key), keyPath) != 0) continue;
        if (setting.type == SettingType::SpeedLimits) {
            int roadClass = 0;
            // The class is taken from the name: "PlaySoundNaviSpeed8" gives 40. A name that does
            // not parse, such as one ending in 64, goes on to the remaining rows and ends in
            // false.
            if (SpeedLimitClass(valueName, roadClass)) {
                value = DefaultNaviSpeedLimit(roadClass);
                return true;
            }
        } else if (setting.type == SettingType::Dword && WStrICmp(setting.name, valueName) == 0) {
            value = setting.defaultValue;
            return true;
        }
    }
    return false;
}

int WriteFirstRunDefaults(RegistryKey& accessor) {
    WCHAR installMode[256] = {};
    // The cleared buffer stays empty when the mode is missing, and empty does not match "new", so
    // nothing is written.
    ReadRootRegString(accessor, u"InstallMode", installMode, sizeof installMode);
    if (WStrICmp(installMode, u"new") != 0) return 0;
    // Every default in one save: a crash before it leaves "new", and the next start writes them.
    platform::RegistryWriteBatch batch;
    // This ends the first-run state: the next call finds "Run" and returns 0. Until then defaults
    // also replace values already stored.
    WriteRegString(accessor, kRootKeyPath, u"InstallMode", u"Run");
    for (const auto& setting : kSettings) {
        if (!setting.writtenAtFirstRun) continue;
        if (setting.type == SettingType::SpeedLimits) {
            // All classes first, then the three slower ones again, as the defaults were
            // always laid down.
            for (int roadClass = 0; roadClass < kRoadClassCount; ++roadClass) {
                // Classes 7, 8 and 11 get 60 here and their own limit in the next loop. The end
                // result equals DefaultNaviSpeedLimit for all 64.
                WriteNaviSpeedLimit(accessor, roadClass, roadClass < 2 ? DefaultNaviSpeedLimit(roadClass) : 60);
            }
            for (int roadClass : {7, 8, 11}) WriteNaviSpeedLimit(accessor, roadClass, DefaultNaviSpeedLimit(roadClass));
        } else {
            // Takes the row as a DWORD without looking at its type, so a String row must not be
            // marked as written at the first run.
            WriteRegDword(accessor, SettingKeyPath(setting.key), setting.name, setting.defaultValue);
        }
    }
    return 1;
}
