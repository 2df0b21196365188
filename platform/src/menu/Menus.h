#pragma once
// Menus: the menu objects behind HMENU, the popup window that shows one, and the menu bar's use
// of them.

#include <string>
#include <vector>

#include "winctl.h"

namespace platform::menu {

LRESULT MenuPopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct MenuItem {
    UINT id = 0;
    std::u16string text;
    UINT flags = 0;          // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP, MF_MENUBREAK
    HMENU submenu = nullptr;
};

// A copy of the menu's items; false for a handle that is not a menu.
bool MenuItems(HMENU menu, std::vector<MenuItem>& items);

// Runs `menu` as a modal popup at the screen point for `owner` (WM_INITMENUPOPUP first, with
// `initLParam`); the command chosen or 0.
UINT RunPopup(HMENU menu, UINT flags, int x, int y, HWND owner, LPARAM initLParam);

}  // namespace platform::menu
