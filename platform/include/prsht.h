#pragma once
// Property sheet pages as the window framework and the property sheet find them.

#include "winuser.h"

#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_USECALLBACK 0x00000080

struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND, UINT, PROPSHEETPAGEW*);

// WM_INITDIALOG of a page carries a pointer to its PROPSHEETPAGEW; the page's own data is lParam.
struct PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCWSTR pszTemplate;            // an id (MAKEINTRESOURCEW) or a name in hInstance
        const void* pResource;          // with PSP_DLGINDIRECT: the template itself
    };
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle;                   // with PSP_USETITLE
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
};
using LPPROPSHEETPAGEW = PROPSHEETPAGEW*;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;
using PROPSHEETPAGE = PROPSHEETPAGEW;
