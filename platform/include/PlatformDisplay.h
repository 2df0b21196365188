#pragma once
// The host side of the screen: which backend shows it, its size and scale, input injected as
// the device's stylus, keys and text, reading its pixels and writing it as PNG. Nothing here
// exists on the device; main() and tests call it.

#include <string>

#include "wintypes.h"

namespace platform {

enum class DisplayBackend {
    Headless,   // no window: input is injected, pixels are read back
    Sdl,        // a desktop window, scaled by an integer factor; mouse = stylus
};

// Starts (or restarts) the display at a screen of width x height (240x320, 320x240, 240x240)
// scaled by `scale` on the desktop. The SDL backend is pumped by the message loop of the thread
// that started it. Returns false when the backend cannot start (no desktop for SDL); the
// screen then stays headless.
bool StartDisplay(DisplayBackend backend, int width = 240, int height = 320, int scale = 1);
void StopDisplay();
DisplayBackend CurrentDisplayBackend();
int DisplayScale();

// A change of screen shape: the screen bitmap takes the new size (cleared) and every top-level
// window gets WM_SIZE with the new screen size and is painted again.
bool SetScreenSize(int width, int height);

// ---- Input, as the device's touch screen and keys give it ----------------------------------
// Screen coordinates. The stylus goes to the capture window, else to the window under the point
// (a disabled top-level window, such as the owner of a modal dialog, gets nothing).
void InjectStylusDown(int x, int y);
void InjectStylusMove(int x, int y);
void InjectStylusUp(int x, int y);
void InjectTap(int x, int y);   // down and up at one point
// A key event, exactly as keybd_event makes it (hooks, hot keys, then the focus window).
void InjectKey(BYTE virtualKey, bool down);
void InjectKeyPress(BYTE virtualKey);   // down and up
// Text (Chinese included) as WM_CHAR messages to the focus window, one per UTF-16 code unit.
void InjectText(const WCHAR* text);
void InjectTextUtf8(const std::string& text);

// ---- Output ---------------------------------------------------------------------------------
// The screen pixel as a colour value (0x00BBGGRR); CLR_INVALID (0xFFFFFFFF) outside the screen.
COLORREF ScreenPixel(int x, int y);
// Writes the screen as an 8-bit RGB PNG; false when the file cannot be written.
bool SaveScreenshot(const std::string& pngPath);
// The cursor SetCursor last chose: 32512 arrow, 32514 wait, 0 none.
int CurrentCursorId();

// ---- Closing --------------------------------------------------------------------------------
// A close asked for from outside the program, as the desktop window's close button asks for it
// (a signal handler's thread calls it too): every top-level window without an owner gets
// WM_CLOSE, posted by the next message loop that looks for messages (a modal loop included).
// Safe from any thread; a request made before there is such a window waits for the first one.
void RequestClose();

// ---- Pumping --------------------------------------------------------------------------------
// Reads the backend's events (SDL: mouse, keys, text, window close) and presents the screen
// when it changed. Message loops call it on their own; returns false once the desktop window
// was closed.
bool PumpDisplay();
// Dispatches everything this thread has pending (sent and posted messages, paints, due timers)
// without waiting; returns how many messages were dispatched. WM_QUIT stays queued.
int PumpMessages();
// Lets `milliseconds` pass on the layer's clock while pumping: a fake clock is advanced in
// steps of `step` with everything due dispatched after each step; a real clock is waited on.
// Returns how many messages were dispatched.
int PumpMessagesFor(DWORD milliseconds, DWORD step = 10);

// Destroys every window of this thread and forgets classes, timers, hot keys, hooks, focus and
// capture, and this thread's queue: a clean window manager for the next test.
void ResetWindowManager();

}  // namespace platform
