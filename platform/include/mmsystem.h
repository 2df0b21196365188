#pragma once
// Wave sounds and the wave-out volume.

#include "wintypes.h"

// sndPlaySoundW and PlaySoundW flags.
#define SND_SYNC 0x0000u
#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_MEMORY 0x0004u
#define SND_LOOP 0x0008u
#define SND_NOSTOP 0x0010u
#define SND_FILENAME 0x00020000u

using MMRESULT = UINT;
using HWAVEOUT = HANDLE;
#define MMSYSERR_NOERROR 0u
#define MMSYSERR_INVALPARAM 11u

// Plays the WAV file at the device path. SND_ASYNC returns at once, otherwise the call returns
// when the sound has ended. SND_NOSTOP fails while a sound started by these calls still plays
// (decided by the sound's length); without it a playing sound is stopped first. A null path
// stops the sound. FALSE also when the file cannot be read as a WAV.
BOOL sndPlaySoundW(LPCWSTR sound, UINT flags);
// The same for SND_FILENAME; the module is not used (no sound resources).
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);

// The volume applied to all playback: the left channel's level in the low 16 bits, the right
// one's in the high 16 bits (0xFFFF is full).
MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
