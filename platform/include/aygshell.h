#pragma once
// The Pocket PC shell and device calls: full-screen windows and the taskbar, full-screen
// dialogs with their Done button, the menu bar with its toolbar, tap-and-hold gestures, the
// input panel, BMP files, wake-up registrations, the OEM string, the battery and starting the
// browser.

#include "winuser.h"
#include "wingdi.h"

// ---- Full screen and the taskbar -----------------------------------------------------------------
// The simulated taskbar is this many pixels high at the top of the screen.
#define SH_TASKBAR_HEIGHT 26
#define SH_MENUBAR_HEIGHT 26

#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020
BOOL SHFullScreen(HWND window, DWORD state);

// ---- Dialogs --------------------------------------------------------------------------------------
#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020

struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
using PSHINITDLGINFO = SHINITDLGINFO*;
// Full screen (below the taskbar when it shows); the Done button sends WM_COMMAND IDOK.
BOOL SHInitDialog(PSHINITDLGINFO info);

// ---- The menu bar and its toolbar ---------------------------------------------------------------
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;      // the menu resource (or with SHCMBF_HMENU the menu itself)
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;          // out: the bar
    COLORREF clrBk;
};
using PSHMENUBARINFO = SHMENUBARINFO*;
// A bar of SH_MENUBAR_HEIGHT pixels at the bottom of the screen, owned by the parent: the
// menu's popups as buttons, then the toolbar buttons. Its first child is the toolbar. Commands,
// WM_DRAWITEM of its children and WM_INITMENUPOPUP of its menus (LOWORD(lParam) the bar item's
// id) go to the parent. FALSE when the menu cannot be loaded.
BOOL SHCreateMenuBar(PSHMENUBARINFO info);

#define SHCMBM_SETSUBMENU (WM_USER + 400)
#define SHCMBM_GETSUBMENU (WM_USER + 401)   // lParam the bar item's id
#define SHCMBM_GETMENU (WM_USER + 402)

#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTYLE_BUTTON 0x00
#define TBSTYLE_SEP 0x01
#define TBSTYLE_CHECK 0x02

struct TBBUTTON {
    int iBitmap;          // image index in the bar's bitmaps
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[2];
    DWORD_PTR dwData;
    INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_GETITEMRECT (WM_USER + 29)
#define TB_SETTOOLTIPS (WM_USER + 81)       // wParam the count, lParam an array of UTF-16 texts
#define TB_ADDBUTTONSW (WM_USER + 68)       // wParam the count, lParam the TBBUTTON array
#define TB_ADDBUTTONS TB_ADDBUTTONSW

// Adds `count` images of width x height from the bitmap strip `id` of `instance` to the bar (the
// menu bar or its toolbar); the index of the first, or -1.
int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int id, int count, int width, int height);

// ---- Tap and hold -------------------------------------------------------------------------------
#define SHRG_RETURNCMD 0x00000001
#define SHRG_NOTIFYPARENT 0x00000002
#define SHRG_LONGDELAY 0x00000008
#define GN_CONTEXTMENU 1000

struct SHRGINFO {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown;         // client coordinates of hwndClient
    DWORD dwFlags;
};
using PSHRGINFO = SHRGINFO*;

struct NMRGINFO {
    NMHDR hdr;
    POINT ptAction;
    DWORD dwItemSpec;
};
using PNMRGINFO = NMRGINFO*;

// Called on WM_LBUTTONDOWN. GN_CONTEXTMENU when the stylus stays down for 500 ms within 5
// pixels (its button-up is then swallowed); 0 otherwise, with the button-up still queued.
DWORD SHRecognizeGesture(PSHRGINFO info);

// ---- The input panel (there is none: it is always reported down) ------------------------------
#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225
#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004

struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
};
using PSIPINFO = SIPINFO*;

BOOL SHSipInfo(UINT action, UINT param, LPVOID info, UINT winIni);
BOOL SipGetInfo(SIPINFO* info);
BOOL SipShowIM(DWORD flags);

struct SHACTIVATEINFO {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
};
using PSHACTIVATEINFO = SHACTIVATEINFO*;
BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam, PSHACTIVATEINFO info);
BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam, PSHACTIVATEINFO info, DWORD flags);

// ---- Files and the system ---------------------------------------------------------------------
// A BMP file of the device (1, 4, 8, 24 or 32 bits, either row order) as a new bitmap; NULL
// when it cannot be read.
HBITMAP SHLoadDIBitmap(LPCWSTR devicePath);

#define NOTIFICATION_EVENT_NONE 0
#define NOTIFICATION_EVENT_WAKEUP 11
// Recorded only: the device would start `application` at the event.
BOOL CeRunAppAtEvent(LPCWSTR application, LONG event);

#define SPI_GETWORKAREA 48
#define SPI_GETPLATFORMTYPE 257
#define SPI_GETOEMINFO 258
// SPI_GETOEMINFO: the device's OEM text into `info`, `param` bytes; SPI_GETPLATFORMTYPE:
// "PocketPC"; SPI_GETWORKAREA: the screen below the taskbar.
BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID info, UINT winIni);

#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define AC_LINE_UNKNOWN 0xFF
#define BATTERY_FLAG_HIGH 0x01
#define BATTERY_FLAG_LOW 0x02
#define BATTERY_FLAG_CRITICAL 0x04
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_FLAG_NO_BATTERY 0x80
#define BATTERY_FLAG_UNKNOWN 0xFF
#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFF

struct SYSTEM_POWER_STATUS_EX {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    BYTE Reserved1;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
};
using PSYSTEM_POWER_STATUS_EX = SYSTEM_POWER_STATUS_EX*;
// From the host's power supplies; unknown values when there are none.
BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL update);

#define CREATE_NEW_CONSOLE 0x00000010
struct STARTUPINFOW {
    DWORD cb;
};
using LPSTARTUPINFOW = STARTUPINFOW*;
struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;
// Only the browser ("\Windows\iexplore.exe"): the command line (a URL; a file:// URL names a
// device path) is opened with the desktop's opener, started with an argument vector and
// never through a shell. The handles returned are NULL (nothing to wait on).
BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation);
