#pragma once
// The window procedures of the menu bar and its toolbar (built-in classes).

#include "aygshell.h"

namespace platform::shell {

LRESULT MenuBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::shell
