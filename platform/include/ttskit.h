#pragma once
// The text-to-speech kit: an audio layer and engine instances that speak 8-bit text on threads
// of their own. Text may start with a voice annotation "`v1".."`v8", which picks a voice variant
// and is not spoken.

#include "wintypes.h"

using ECIHand = struct EciInstance__*;
#define NULL_ECI_HAND nullptr

// Engine parameter 1: annotations in the text are honoured (1) or read as text (0).
#define eciInputType 1

// Opens the audio layer with the given buffer size; the result tells nothing.
int ealOpenEx(int bufferSize);
void ealClose();

// A new engine instance, or NULL_ECI_HAND when none can be made.
ECIHand eciNew();
ECIHand eciDelete(ECIHand instance);
int eciSetParam(ECIHand instance, int parameter, int value);
// Appends text to the instance's input; non-zero on success.
BOOL eciAddText(ECIHand instance, const char* text);
// Starts speaking the input added so far and returns at once; non-zero on success.
BOOL eciSynthesize(ECIHand instance);
// Waits until everything handed to the instance has been spoken.
BOOL eciSynchronize(ECIHand instance);
// Discards queued and playing speech.
BOOL eciStop(ECIHand instance);
