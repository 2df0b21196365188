#pragma once
// The Find sheet: up to nine search pages over the places context of the window that opened
// it. Shown modally; a chosen result goes back to the main window as a point to show (posted
// before the sheet closes, so it is handled while the sheet still exists) or becomes the
// destination.

#include "commctrl.h"
#include "places/PlacesContext.h"
#include "shell/WindowBase.h"
#include "windows.h"

class NaviApp;
struct FindPages;

inline constexpr BYTE kNoStartCategory = 255;

// 1 when closed with Done, 0 cancelled, -1 when it could not be shown.
INT_PTR ShowFindSheet(HINSTANCE resources, HWND owner, PlacesContext* context, NaviApp* app, BYTE startCategory);
void CreateFindPages();
void DestroyFindPages();
// The page objects while they exist (tests read them).
FindPages* GetFindPages();
// The callback of the full-screen property sheets: a Done button, the tabs at the bottom in a
// 10-point font (freed with the Find pages) and an empty menu bar; it answers the version query.
int CALLBACK FullScreenSheetCallback(HWND sheet, UINT message, LPARAM lParam);
// One page of such a sheet: its template of the library, its tab title (text `titleId` into
// `title`), bound to `page`.
void FillSheetPage(PROPSHEETPAGEW& record, WCHAR* title, int titleChars, HINSTANCE resources, UINT templateId,
                   UINT titleId, WindowBase& page);
// Shows the pages modally as a maximised sheet with that callback; what PropertySheetW returned.
INT_PTR RunFullScreenSheet(HINSTANCE resources, HWND owner, const WCHAR* caption, PROPSHEETPAGEW* pages, UINT count,
                           UINT startPage);
