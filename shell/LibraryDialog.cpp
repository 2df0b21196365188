/*
 * Runs and fits the shell's dialogs. RunLibraryDialog builds one from the resource library and
 * hands its object to the dialog procedure; the InitFullScreenDialog family is for that dialog's
 * own set-up, and the remaining helpers serve its painting and placing of controls. No state is
 * kept here: the caller holds the bar handle and the last screen size.
 */
#include "shell/LibraryDialog.h"

#include "aygshell.h"
#include "winres.h"
#include "shell/ResourceLibrary.h"

// The object's address travels as the creation parameter, which the dialog procedure receives in
// WM_INITDIALOG. The call returns after EndDialog, so the object may live on the caller's stack.
INT_PTR RunLibraryDialog(WindowBase& dialog, int templateId, HWND owner) {
    HINSTANCE library = GetResourceInstance();
    if (library == nullptr) {
        return -1;
    }
    HRSRC found = FindResourceW(library, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    HGLOBAL loaded = found != nullptr ? LoadResource(library, found) : nullptr;
    if (loaded == nullptr) {
        return -1;
    }
    const auto* dialogTemplate = static_cast<LPCDLGTEMPLATEW>(LockResource(loaded));
    return DialogBoxIndirectParamW(library, dialogTemplate, owner, dialog.GetDialogProc(),
                                   reinterpret_cast<LPARAM>(&dialog));
}

HWND InitFullScreenDialog(HWND dialog, DWORD flags, bool emptyMenuBar) {
    SHINITDLGINFO init{};
    init.dwMask = SHIDIM_FLAGS;
    init.hDlg = dialog;
    init.dwFlags = flags;
    SHInitDialog(&init);
    if (emptyMenuBar) {
        SHMENUBARINFO bar{};
        bar.cbSize = sizeof bar;
        bar.hwndParent = dialog;
        bar.dwFlags = SHCMBF_EMPTYBAR;
        bar.hInstRes = GetExeInstance();
        if (SHCreateMenuBar(&bar)) return bar.hwndMB;
    }
    return nullptr;
}

HWND InitDoneDialog(HWND dialog) {
    return InitFullScreenDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN, true);
}

void PaintWhite(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(window, &paint);
}

// The bar's top is turned from screen into client coordinates. With a client height of 320 and a
// bar top at 294 the result is 294; a bar that starts below the client area, say at 330, leaves
// 320.
LONG VisibleClientBottom(HWND dialog, HWND bar) {
    RECT client{};
    GetClientRect(dialog, &client);
    RECT barRect{};
    if (bar == nullptr || !GetWindowRect(bar, &barRect)) return client.bottom;
    POINT barTop{barRect.left, barRect.top};
    ScreenToClient(dialog, &barTop);
    return barTop.y < client.bottom ? barTop.y : client.bottom;
}

// BeginPaint clears the update region; without the pair Windows would keep sending WM_PAINT.
void ValidateOnly(HWND window) {
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
}

bool TakeScreenSizeChange(int& width, int& height) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (screenWidth == width && screenHeight == height) return false;
    width = screenWidth;
    height = screenHeight;
    return true;
}
