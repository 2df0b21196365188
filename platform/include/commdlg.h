#pragma once
// The common file dialogs of the device platform: a full-screen browser of the device's folders
// that lets the user pick a file to open or name one to save.

#include "winuser.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of NUL-terminated texts, a name shown and its patterns ("*.tr7" or "*.txt;*.poi"),
    // ended by an empty text.
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;      // 1-based pair shown first; 0 the first. Set to the pair in use.
    LPWSTR lpstrFile;        // in: an initial name (may be empty); out: the full path chosen
    DWORD nMaxFile;          // characters of lpstrFile, with the terminator
    LPWSTR lpstrFileTitle;   // out: the name without its folder (may be NULL)
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;      // NULL: "Open" or "Save As"
    DWORD Flags;
    WORD nFileOffset;        // out: where the name starts in lpstrFile
    WORD nFileExtension;     // out: where the extension starts (0: none)
    LPCWSTR lpstrDefExt;     // added (after a dot) to a name typed without an extension
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEW;
using LPOPENFILENAMEW = OPENFILENAMEW*;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_NOVALIDATE 0x00000100
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000

// CommDlgExtendedError answers.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003   // the first character of lpstrFile holds the size needed

// TRUE with the chosen path in lpstrFile; FALSE when the user cancelled or on an error
// (CommDlgExtendedError tells which; 0 for a cancel).
BOOL GetOpenFileNameW(LPOPENFILENAMEW dialog);
BOOL GetSaveFileNameW(LPOPENFILENAMEW dialog);
DWORD CommDlgExtendedError();
