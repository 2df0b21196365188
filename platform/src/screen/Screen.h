#pragma once
// The device screen as the window manager sees it: one 24-bit bitmap the size of the screen, and
// the backend that shows it and feeds input.

#include "wintypes.h"

namespace platform::display {

int ScreenWidth();
int ScreenHeight();
// The screen bitmap, created on first use at the configured size.
HBITMAP ScreenBitmap();
// Something was drawn on the screen; the backend presents it on its next pump.
void MarkScreenDirty();
// Called by the message loop of every thread before it looks at its queue: the backend reads its
// events and presents the screen when this is the thread that started it.
void PumpFromMessageLoop();
// Longest wait in milliseconds a message loop may block so the backend stays live; -1 = no limit.
int MessageLoopWaitLimit();

// The program's main window came to the front: so does the desktop window, on the backend's
// next pump (on the thread that started it). Safe from any thread.
void RaiseDesktopWindow();

}  // namespace platform::display
