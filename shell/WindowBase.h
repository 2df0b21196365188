#pragma once
// The window framework: every window, modal dialog and property page of the system is an
// object derived from WindowBase. Three shared procedures tie the platform's window to its
// object when the platform creates it (the object's address goes into the window's user data)
// and from then on hand every message of that window to the object's HandleMessage.
//
// Windows: register the class with GetWindowProc() and pass the object as the creation
// parameter of CreateWindowExW. Dialogs: DialogBoxIndirectParamW(..., GetDialogProc(), object);
// the dialog's result is what HandleMessage gave EndDialog. Pages: PROPSHEETPAGEW.pfnDlgProc =
// GetPageProc(), lParam = the page object.
//
// The object outlives its window; the binding is never cleared. Messages before the binding
// message get DefWindowProcW (windows) or 0 (dialogs and pages).

#include "windows.h"

class WindowBase {
public:
    WindowBase() = default;
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;
    virtual ~WindowBase() = default;

    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual WNDPROC GetWindowProc();
    virtual DLGPROC GetDialogProc();
    virtual DLGPROC GetPageProc();

    HWND m_hWnd = nullptr;   // 0 until the window is bound
};

LRESULT WindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DialogProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PageProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
