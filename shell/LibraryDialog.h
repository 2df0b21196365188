#pragma once
// What every full-screen dialog of the shell does the same way: run its template from the
// user-interface resource library, and make itself full-screen with the input panel down and an
// empty menu bar.

#include "shell/WindowBase.h"
#include "windows.h"

// Runs `dialog` modally from dialog template `templateId` of the resource library; what the
// dialog passed to EndDialog, or -1 when the library or the template is missing.
INT_PTR RunLibraryDialog(WindowBase& dialog, int templateId, HWND owner);

// SHInitDialog with `flags` (SHIDIF_...) and, when `emptyMenuBar`, an empty menu bar owned by
// the dialog; the bar, or null.
HWND InitFullScreenDialog(HWND dialog, DWORD flags, bool emptyMenuBar);

// The usual set: Done button, full screen, input panel down, empty menu bar; the bar, or null.
HWND InitDoneDialog(HWND dialog);

// The bottom of the part of the dialog's client area that the menu bar `bar` (may be null)
// does not cover.
LONG VisibleClientBottom(HWND dialog, HWND bar);

// Paints the whole client area white (the WM_PAINT of a dialog with a white background).
void PaintWhite(HWND window);

// Validates the window without drawing: the controls draw themselves.
void ValidateOnly(HWND window);

// For a dialog that places its controls by the screen's shape: true when the screen's size is
// no longer the one kept, which then becomes the kept one.
bool TakeScreenSizeChange(int& width, int& height);
