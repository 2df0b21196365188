#include "shell/WaveVolume.h"

#include <atomic>

namespace {
// The stand-in device's mixer level; the sound output reads it.
std::atomic<DWORD> g_waveVolume{0x80008000u};
}  // namespace

DWORD GetWaveVolume() { return g_waveVolume.load(); }
void SetWaveVolume(DWORD volume) { g_waveVolume.store(volume); }

namespace {
std::atomic<int> g_beeps{0};
}

void DefaultBeep() { ++g_beeps; }
int DefaultBeepCount() { return g_beeps.load(); }
