#pragma once
// The user-interface resource library: chosen by the user-interface code page and the screen
// shape, loaded at window creation, swapped when the shape or the language changes, and the
// loaders through which the program takes its texts from it.

#include "windows.h"

// The screen's shape, from its width and height.
enum ScreenShape : BYTE {
    kScreenPortrait = 0,
    kScreenLandscape = 1,   // wider than high
    kScreenSquare = 2,
};

ScreenShape ScreenShapeOf(int width, int height);
// 'P', 'L' or 'S': the letter of the library names "DLLNAME_P", "DLLNAME_L", "DLLNAME_S".
WCHAR ScreenShapeLetter(ScreenShape shape);
// The shape of the screen as it is now (SM_CXSCREEN by SM_CYSCREEN).
ScreenShape CurrentScreenShape();

// The library for the shape and the current code page (Option "SystemLang", or the system's
// ANSI code page when that is 0), or the first registered language's library for the shape;
// its handle or 0. Remembers the shape and the code page as the last attempt's; does not
// replace the loaded library.
HINSTANCE LoadResourceLibrary(ScreenShape shape);
// Loads the library for the current shape unless one is loaded for that shape already. 1 when
// a loaded library was replaced; 0 for the first load, no change, or a failure (which keeps
// the library loaded before).
int ReloadResourceLibrary();
void FreeResourceLibrary();
// After a change of the user-interface language: the library for the current shape and the new
// code page is loaded first and only then replaces the loaded one; on a failure the loaded one
// stays. 1 when it was replaced.
int SwitchResourceLibrary();
// 1 when the screen now has another shape than the last attempt's.
int ScreenShapeChanged();
ScreenShape GetScreenShape();
UINT GetUiCodePage();
HINSTANCE GetResourceInstance();

// Looks through the Multilingual subkeys in order for the first one whose "CodePage" is
// `codePage` (-1: any) and reads its "DLLNAME_<letter>" into the buffer (size in bytes); 1
// when such a subkey exists.
int FindResourceLibraryName(int codePage, WCHAR letter, WCHAR* buffer, DWORD bufferBytes);

// String `id` of the library: the length copied, or 0 and an empty text when the library
// lacks it or none is loaded.
int LoadResString(UINT id, WCHAR* buffer, int capacity);

// Menu `id` of the library as a new menu the caller destroys; NULL when the library lacks it or
// none is loaded.
HMENU LoadResMenu(UINT id);

// Bitmap `id` of the library as a new bitmap the caller deletes; NULL when the library lacks
// it or none is loaded.
HBITMAP LoadResBitmap(UINT id);

// The seven tooltip texts of the menu bar's buttons (entry 0, the leading separator's, is
// null): the library's when it exports "GetCmdBarToolTip", else a built-in table.
const WCHAR* const* GetCmdBarToolTips();
inline constexpr int kCmdBarToolTipCount = 7;

// The program's own module (its icon, accelerators and pictures need no library).
HINSTANCE GetExeInstance();
// Bitmap `id` of the program's own resources; NULL when missing.
HBITMAP LoadExeBitmap(UINT id);
