#pragma once
// The host side of sound and speech: what tests see of them and the switches they turn. Audio goes
// to SDL's output (SDL_AUDIODRIVER chooses the driver; tests use "dummy" or "disk"); whether a
// wave still plays is decided by its length on the layer's clock, so every driver behaves alike.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "wintypes.h"

namespace platform {

enum class SoundKind {
    Wave,    // a WAV file started by sndPlaySoundW / PlaySoundW
    Beep,    // MessageBeep
    Speech,  // an utterance of the speech kit, once its samples are made
};

struct SoundEvent {
    SoundKind kind = SoundKind::Wave;
    std::string devicePath;           // Wave: the path as the caller gave it (UTF-8)
    std::string text;                 // Speech: the text as added, annotation included
    std::string voice;                // Speech: the eSpeak NG voice it was spoken with
    unsigned long long startMs = 0;   // on the layer's clock
    unsigned long long durationMs = 0;
    size_t sampleCount = 0;           // Speech: samples made (0 when the voice data is missing)
};

// Called for every sound as it starts, on the thread that starts it (the speech kit's own
// thread for speech); an empty function removes the hook.
void SetSoundRecorder(std::function<void(const SoundEvent&)> recorder);

// Length in milliseconds of a WAV file at a host path; 0 when it is not a readable WAV.
unsigned long long WaveFileDurationMs(const std::string& hostPath);

// When false, creating a speech engine instance fails (as on a device without voice data).
void SetSpeechEngineAvailable(bool available);
// Whether eSpeak NG and its data can be opened on this host.
bool SpeechDataPresent();
// Waits until the speech thread has made the samples of every text handed to it so far.
void WaitForSpeechIdle();

// Closes the audio output (tests that change SDL_AUDIODRIVER between runs); reopened on demand.
void CloseAudioOutput();

}  // namespace platform

namespace platform {

// Writes 16-bit PCM mono samples as a WAV file at a host path (tools and tests make their
// prompts with it); false when the file cannot be written.
bool WriteWaveFile(const std::string& hostPath, const int16_t* samples, size_t count, int sampleRate);

}  // namespace platform
