#pragma once
// Modal dialogs whose templates come from the user-interface resource library.

#include "shell/WindowBase.h"
#include "windows.h"

// Runs template `templateId` of the loaded resource library modally with `dialog` as its object;
// the value the dialog ended with, or -1 when the template is missing.
INT_PTR RunLibraryDialog(HWND owner, UINT templateId, WindowBase& dialog);

// For a dialog that places its controls by the screen's shape: true when the screen's size is
// no longer the one kept, which then becomes the kept one.
bool TakeScreenSizeChange(int& width, int& height);
