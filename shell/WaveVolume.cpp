/*
 * Reads and sets the wave-out volume through a null device handle, and counts default beeps in an
 * atomic, so concurrent calls lose none.
 */
#include "shell/WaveVolume.h"

#include <atomic>

#include "mmsystem.h"
#include "winuser.h"

DWORD GetWaveVolume() {
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    return volume;
}

void SetWaveVolume(DWORD volume) { waveOutSetVolume(nullptr, volume); }

namespace {
std::atomic<int> g_beeps{0};
}

void DefaultBeep() {
    ++g_beeps;
    MessageBeep(0xFFFFFFFFu);
}
int DefaultBeepCount() { return g_beeps.load(); }
