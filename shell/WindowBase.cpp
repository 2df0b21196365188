/*
 * Routes window, dialog and property page messages to WindowBase objects. The creation message
 * carries the object's pointer; the thunk stores it in the window's user data and sets m_hWnd, and
 * later messages read it back and go to HandleMessage. The pointer is raw, so the object must stay
 * alive as long as its window can receive messages.
 */
#include "shell/WindowBase.h"

#include "prsht.h"

namespace {

void Bind(HWND window, WindowBase* object) {
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
    if (object != nullptr) object->m_hWnd = window;
}

WindowBase* BoundObject(HWND window) {
    return reinterpret_cast<WindowBase*>(GetWindowLongW(window, GWL_USERDATA));
}

}  // namespace

WNDPROC WindowBase::GetWindowProc() { return WindowProcThunk; }
DLGPROC WindowBase::GetDialogProc() { return DialogProcThunk; }
DLGPROC WindowBase::GetPageProc() { return PageProcThunk; }

LRESULT WindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowBase* object = nullptr;
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        object = create != nullptr ? static_cast<WindowBase*>(create->lpCreateParams) : nullptr;
        // Bound before HandleMessage runs, so the WM_CREATE handler can already use m_hWnd.
        if (object != nullptr) Bind(window, object);
    } else {
        object = BoundObject(window);
    }
    // Messages that come before WM_CREATE, such as WM_NCCREATE, find no object and get the default
    // handling.
    if (object == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return object->HandleMessage(window, message, wParam, lParam);
}

INT_PTR DialogProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowBase* object = nullptr;
    if (message == WM_INITDIALOG) {
        object = reinterpret_cast<WindowBase*>(lParam);
        if (object != nullptr) Bind(window, object);
    } else {
        object = BoundObject(window);
    }
    // 0 tells the dialog manager that the message was not handled, as for a WM_SETFONT that comes
    // before WM_INITDIALOG.
    if (object == nullptr) return 0;
    return object->HandleMessage(window, message, wParam, lParam);
}

INT_PTR PageProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowBase* object = nullptr;
    if (message == WM_INITDIALOG) {
        // The page's data travels in its PROPSHEETPAGE, not in lParam itself.
        const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        object = page != nullptr ? reinterpret_cast<WindowBase*>(page->lParam) : nullptr;
        if (object != nullptr) Bind(window, object);
    } else {
        object = BoundObject(window);
    }
    if (object == nullptr) return 0;
    return object->HandleMessage(window, message, wParam, lParam);
}
