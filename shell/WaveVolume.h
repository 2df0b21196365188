#pragma once
// The wave-out volume of the device (0xFFFF in each 16-bit half is the maximum), which every
// sound plays at. The program turns it up while it runs and puts the user's level back at the end.

#include "wintypes.h"

DWORD GetWaveVolume();
void SetWaveVolume(DWORD volume);
// The default beep (MessageBeep(-1) on the device); the count of beeps so far.
void DefaultBeep();
int DefaultBeepCount();
