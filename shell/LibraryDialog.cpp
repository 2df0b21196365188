#include "shell/LibraryDialog.h"

#include "shell/ResourceLibrary.h"

bool TakeScreenSizeChange(int& width, int& height) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (screenWidth == width && screenHeight == height) return false;
    width = screenWidth;
    height = screenHeight;
    return true;
}

INT_PTR RunLibraryDialog(HWND owner, UINT templateId, WindowBase& dialog) {
    const HINSTANCE library = GetResourceInstance();
    HRSRC found = FindResourceW(library, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    if (found == nullptr) return -1;
    HGLOBAL loaded = LoadResource(library, found);
    if (loaded == nullptr) return -1;
    const auto* dialogTemplate = static_cast<LPCDLGTEMPLATEW>(LockResource(loaded));
    if (dialogTemplate == nullptr) return -1;
    return DialogBoxIndirectParamW(library, dialogTemplate, owner, dialog.GetDialogProc(),
                                   reinterpret_cast<LPARAM>(&dialog));
}
