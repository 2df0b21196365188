#pragma once
// The dialog manager: dialogs built from templates, their "Dialog" class procedure and the
// keyboard handling of dialogs.
//
// For the next engineer adding controls: a control class is an ordinary window class with its
// own procedure, built in by name in controls/ClassTable.cpp (one line per class; names are
// matched without regard to letter case, since resource compilers upper-case them). The
// dialog manager creates every control of a template with CreateWindowExW by its class name,
// so any class in that table (or registered with RegisterClassW) works in templates with no
// change here. Controls get WM_SETFONT with the dialog font after creation; the creation data
// of a template item arrives as CREATESTRUCT.lpCreateParams.

#include <span>

#include "PlatformDialogs.h"
#include "winctl.h"

namespace platform::dlg {

LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog's base units (pixels per 4 horizontal and 8 vertical units); {0, 0} for a window
// that is not a dialog.
SIZE BaseUnitsOf(HWND dialog);
bool IsModalDialog(HWND window);
// Runs a modal dialog from template bytes (DialogBoxIndirectParamW, message boxes); the modal
// start hook sees it as `kind`.
INT_PTR RunDialog(HINSTANCE instance, std::span<const BYTE> bytes, HWND parent, DLGPROC procedure, LPARAM initParam,
                  platform::ModalKind kind);

}  // namespace platform::dlg
