/*
 * Turns a prompt number into the device path of the sound file to play, using the voice, unit and
 * folder settings in the registry. PromptFilePath picks the folder, then asks one of two name
 * lookups depending on whether the number lies below or from kFirstEventPrompt on. It joins folder
 * and name and hands out the path only if it resolves on the device. The settings are read again
 * on each call, so a change applies to the next prompt.
 */
#include "guidance/PromptFiles.h"

#include <string>

#include "PlatformHost.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

// Indexed directly by prompt number, so the order is fixed. Names lack the unit prefix: index 31
// with measure unit 0 becomes NV_TURN_L_300.WAV. The null slot, index 70, cannot be formatted, so
// it has to be the prompt that ManeuverPromptFile answers before reading the table.
constexpr const WCHAR* kManeuverNames[kManeuverPromptCount] = {
    u"FREEW_IN_500.WAV", u"FREEW_IN_300.WAV", u"FREEW_IN_100.WAV", u"FREEW_IN_L_500.WAV",
    u"FREEW_IN_L_300.WAV", u"FREEW_IN_L_100.WAV", u"FREEW_IN_R_500.WAV", u"FREEW_IN_R_300.WAV",
    u"FREEW_IN_R_100.WAV", u"FREEW_OUT_2K.WAV", u"FREEW_OUT_1K.WAV", u"FREEW_OUT_500.WAV",
    u"FASTW_IN_500.WAV", u"FASTW_IN_300.WAV", u"FASTW_IN_100.WAV", u"FASTW_IN_L_500.WAV",
    u"FASTW_IN_L_300.WAV", u"FASTW_IN_L_100.WAV", u"FASTW_IN_R_500.WAV", u"FASTW_IN_R_300.WAV",
    u"FASTW_IN_R_100.WAV", u"FASTW_OUT_2K.WAV", u"FASTW_OUT_1K.WAV", u"FASTW_OUT_500.WAV",
    u"FASTW_OUT_L_2K.WAV", u"FASTW_OUT_L_1K.WAV", u"FASTW_OUT_L_500.WAV", u"FASTW_OUT_R_2K.WAV",
    u"FASTW_OUT_R_1K.WAV", u"FASTW_OUT_R_500.WAV", u"TURN_L_500.WAV", u"TURN_L_300.WAV",
    u"TURN_L_100.WAV", u"TURN_R_500.WAV", u"TURN_R_300.WAV", u"TURN_R_100.WAV",
    u"UT_L_500.WAV", u"UT_L_300.WAV", u"UT_L_100.WAV", u"UT_R_500.WAV",
    u"UT_R_300.WAV", u"UT_R_100.WAV", u"WARN_300.WAV", u"WARN_100.WAV",
    u"LEAD_L_2K.WAV", u"LEAD_L_1K.WAV", u"LEAD_L_300.WAV", u"LEAD_L_100.WAV",
    u"LEAD_R_2K.WAV", u"LEAD_R_1K.WAV", u"LEAD_R_300.WAV", u"LEAD_R_100.WAV",
    u"RING_IN_500.WAV", u"RING_IN_300.WAV", u"RING_IN_100.WAV", u"UNDERWAY_IN_500.WAV",
    u"UNDERWAY_IN_300.WAV", u"UNDERWAY_IN_100.WAV", u"OVERHEAD_IN_500.WAV", u"OVERHEAD_IN_300.WAV",
    u"OVERHEAD_IN_100.WAV", u"BRIDGE_IN_500.WAV", u"BRIDGE_IN_300.WAV", u"BRIDGE_IN_100.WAV",
    u"ROAD_IN_500.WAV", u"ROAD_IN_300.WAV", u"ROAD_IN_100.WAV", u"RING_OUT_500.WAV",
    u"RING_OUT_300.WAV", u"RING_OUT_100.WAV", nullptr, u"IN_FAST_500.WAV",
    u"IN_FAST_300.WAV", u"IN_FAST_100.WAV", u"IN_FAST_500_L.WAV", u"IN_FAST_300_L.WAV",
    u"IN_FAST_100_L.WAV", u"IN_FAST_500_R.WAV", u"IN_FAST_300_R.WAV", u"IN_FAST_100_R.WAV",
    u"IN_SLOW_500.WAV", u"IN_SLOW_300.WAV", u"IN_SLOW_100.WAV", u"IN_SLOW_500_L.WAV",
    u"IN_SLOW_300_L.WAV", u"IN_SLOW_100_L.WAV", u"IN_SLOW_500_R.WAV", u"IN_SLOW_300_R.WAV",
    u"IN_SLOW_100_R.WAV", u"TUNNEL_IN_500.WAV", u"TUNNEL_IN_300.WAV", u"TUNNEL_IN_100.WAV",
    u"Turn_Fast_500_L.wav", u"Turn_Fast_300_L.wav", u"Turn_Fast_100_L.wav", u"Turn_Slow_500_L.wav",
    u"Turn_Slow_300_L.wav", u"Turn_Slow_100_L.wav", u"Turn_Fast_500_R.wav", u"Turn_Fast_300_R.wav",
    u"Turn_Fast_100_R.wav", u"Turn_Slow_500_R.wav", u"Turn_Slow_300_R.wav", u"Turn_Slow_100_R.wav",
};

// These are complete file names, without a unit prefix. A null means that the event has no sound
// in that mode.
struct EventFiles {
    const WCHAR* voice;
    const WCHAR* beep;
};

constexpr EventFiles kEventFiles[kLastEventPrompt - kFirstEventPrompt + 1] = {
    {u"GPSON.wav", u"Beep1.wav"},          {u"GPSSTART.wav", u"Beep1.wav"},
    {u"SafetySpeed.wav", u"Beep.wav"},     {u"POIappr.wav", u"Beep2.wav"},
    {u"TARappr.wav", u"Beep3.wav"},        {u"AwayRou1.wav", u"Beep3.wav"},
    {u"AwayRou2.wav", u"Beep4.wav"},       {u"SPC37.wav", u"Beep.wav"},
    {u"SPC37_N.wav", u"Beep.wav"},         {u"SPC37_S.wav", u"Beep.wav"},
    {u"SPC37_A.wav", u"Beep2.wav"},        {u"HW_RestArea_2K.wav", u"Beep2.wav"},
    {u"HW_Toll_2K.wav", nullptr},
};

// A device path names the root's own folders and files; an empty folder setting gives the root.
constexpr size_t kFolderChars = 260;

}  // namespace

// The result is either a literal or the caller's buffer, so use the returned pointer, not the
// buffer, and keep the buffer alive as long as the result. Beeps and the joining word do not touch
// the buffer.
const WCHAR* ManeuverPromptFile(DWORD voiceLang, DWORD measureUnit, int prompt, WCHAR* name, size_t capacity) {
    if (prompt < 0 || prompt >= kManeuverPromptCount) return nullptr;
    if (voiceLang == kVoiceBeeps) return prompt == kJoiningWordPrompt ? u"Beep2.wav" : u"Beep4.wav";
    if (prompt == kJoiningWordPrompt) return u"NV_AND.wav";
    // Units other than 0 and 1 have no recordings to name and give null.
    const WCHAR* prefix = measureUnit == 0 ? u"NV_" : measureUnit == 1 ? u"MI_" : nullptr;
    if (prefix == nullptr || name == nullptr) return nullptr;
    if (WFormat(name, capacity, u"%s%s", prefix, kManeuverNames[prompt]) < 0) return nullptr;
    return name;
}

const WCHAR* EventPromptFile(DWORD voiceLang, int index) {
    if (index < 0 || index > kLastEventPrompt - kFirstEventPrompt) return nullptr;
    return voiceLang == kVoiceBeeps ? kEventFiles[index].beep : kEventFiles[index].voice;
}

// Gives 1 with the path filled in, else 0. Some failures return before the path is written, so
// read it only after a 1. The capacity must be at least 1, because later failures store a
// terminator.
int PromptFilePath(RegistryKey& registry, int prompt, WCHAR* path, size_t capacity) {
    const DWORD voiceLang = ReadRegDword(registry, kOptionKeyPath, u"VoiceLang");
    WCHAR folder[kFolderChars] = {};
    if (voiceLang == kVoiceBeeps) {
        WCHAR install[kFolderChars] = {};
        // The registry calls take the buffer size in bytes, WFormat takes it in characters.
        ReadRootRegString(registry, u"InstallPath", install, sizeof(install));
        if (WFormat(folder, kFolderChars, u"%s\\Beep", install) < 0) return 0;
    } else {
        ReadRegString(registry, kOptionKeyPath, u"VerbalPath", folder, sizeof(folder));
    }
    // Declared at this level because name may point into it until the path is formatted. The
    // longest result, 19 characters plus a 3-character prefix and the terminator, fits in 48.
    WCHAR nameBuffer[48] = {};
    const WCHAR* name = nullptr;
    // Negative numbers take the other branch, where ManeuverPromptFile rejects them.
    if (prompt >= kFirstEventPrompt) {
        name = EventPromptFile(voiceLang, prompt - kFirstEventPrompt);
    } else {
        name = ManeuverPromptFile(voiceLang, ReadRegDword(registry, kOptionKeyPath, u"MeasureUnit"), prompt,
                                  nameBuffer, 48);
    }
    if (name == nullptr) return 0;
    // With beeps, an install folder of \App and the first event give \App\Beep\Beep1.wav.
    if (WFormat(path, capacity, u"%s\\%s", folder, name) < 0) {
        path[0] = 0;
        return 0;
    }
    // A folder setting with ".." must not reach outside the device's files.
    std::string host;
    // The resolved host path serves just as a check; the caller receives the device path.
    if (!platform::ResolveDevicePath(path, host)) {
        path[0] = 0;
        return 0;
    }
    return 1;
}
