#pragma once
// Which WAV file says a prompt: the manoeuvre prompts 0..103 and the event prompts 112..124, in
// the recorded-voice set (folder "VerbalPath") or the beep set (the install folder's "Beep").

#include <cstddef>

#include "wintypes.h"

class RegistryKey;

inline constexpr int kManeuverPromptCount = 104;
inline constexpr int kFirstEventPrompt = 112;
inline constexpr int kLastEventPrompt = 124;
// The joining word between a manoeuvre and the one after it.
inline constexpr int kJoiningWordPrompt = 70;

// "VoiceLang" values: 0 beeps, 1 text-to-speech, anything else recorded voice.
inline constexpr DWORD kVoiceBeeps = 0;
inline constexpr DWORD kVoiceSpeech = 1;

// The file name of a manoeuvre prompt, or null: recorded voice prefixes "NV_" ("MeasureUnit" 0)
// or "MI_" (1) and has no file for other units; prompt 70 is "NV_AND.wav" in both; the beep set
// has "Beep4.wav" for every prompt but 70, which is "Beep2.wav". Names are static.
const WCHAR* ManeuverPromptFile(DWORD voiceLang, DWORD measureUnit, int prompt, WCHAR* name, size_t capacity);
// The file of event prompt 112 + index (index 0..12), or null.
const WCHAR* EventPromptFile(DWORD voiceLang, int index);

// The device path of a prompt's file as the settings choose it: "<folder>\<name>". 0 when the
// prompt has no file, the path does not fit `capacity` (it is never cut) or it would leave the
// device root.
int PromptFilePath(RegistryKey& registry, int prompt, WCHAR* path, size_t capacity);
