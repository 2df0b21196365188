#pragma once
// The one audio output that waves, beeps and speech share: SDL_mixer on 22050 Hz mono 16-bit,
// opened on first use. Each source has a channel of its own, so a wave and speech may overlap as
// they do on the device.

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformSound.h"

namespace platform::audio {

inline constexpr int kSampleRate = 22050;

// Starts the WAV file at the host path on the wave channel, stopping what plays there; the
// wave's length in milliseconds, 0 when the file is no playable WAV.
unsigned long long PlayWaveFile(const std::string& hostPath);
void StopWave();
// Plays 16-bit mono samples at kSampleRate on the speech channel (after what plays there ends,
// the caller waits); returns their length in milliseconds.
unsigned long long PlaySpeech(std::vector<int16_t> samples);
void StopSpeech();
void PlayBeep();
// The level applied to every channel.
void ApplyVolume(uint32_t volume);

void Record(const SoundEvent& event);

}  // namespace platform::audio
