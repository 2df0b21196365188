#pragma once
// Small holders of controls that a dialog or the main window made: a combo box, a report list
// view with its image lists, the main window's menu bar, and two edit-control subclasses (one
// that takes only digits and signs, one with a tap-and-hold Copy/Paste menu). None is a window.

#include "windows.h"

class ComboBoxWrapper {
public:
    ComboBoxWrapper() = default;
    virtual ~ComboBoxWrapper() = default;

    LRESULT AddString(const WCHAR* text);
    LRESULT SetCurSel(int index);
    LRESULT DeleteString(int index);
    LRESULT GetCount();

    HWND m_hWnd = nullptr;
};

class ListViewWrapper {
public:
    ListViewWrapper() = default;
    virtual ~ListViewWrapper();
    ListViewWrapper(const ListViewWrapper&) = delete;
    ListViewWrapper& operator=(const ListViewWrapper&) = delete;

    LRESULT SetColumnWidth(int column, int width);
    LRESULT InsertColumn(int index, int width, const WCHAR* title);
    int SetSmallImageList(HINSTANCE module, int bitmapId, int imageCount, int width, int height);
    int SetNormalImageList(HINSTANCE module, int bitmapId, int imageCount, int width, int height);
    LRESULT DeleteAllItems();
    int GetSelectionMark();
    int GetSelectedCount();
    LPARAM GetItemParam(int item);
    LPARAM GetSelectedParam();
    LRESULT GetSelectedItemText(int subItem, WCHAR* buffer, int capacity);

    HIMAGELIST m_smallImages = nullptr;
    HIMAGELIST m_normalImages = nullptr;
    HWND m_hWnd = nullptr;

private:
    HIMAGELIST MakeImageList(HINSTANCE module, int bitmapId, int imageCount, int width, int height, int which);
};

// The command ids of the menu bar's tool buttons.
inline constexpr int kCmdFind = 1006;
inline constexpr int kCmdMyPoi = 1005;
inline constexpr int kCmdMyBook = 1004;
inline constexpr int kCmdRoutePlan = 1008;
inline constexpr int kCmdStartMenu = 1011;
inline constexpr int kCmdCentreOnGps = 1007;
inline constexpr int kMenuBarGpsButton = 1003;
inline constexpr int kMainMenuBar = 221;

class MenuBar {
public:
    MenuBar() = default;
    virtual ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // The bar for menu `menuId` of the resource library, its tool buttons and the owner-drawn
    // button 1003; the bar's window, or null when none was made.
    HWND Create(HINSTANCE instance, HWND parent, HINSTANCE resources, UINT menuId);
    void Destroy();

    HWND m_bar = nullptr;
    HWND m_gpsButton = nullptr;
};

class NumericEditSubclass {
public:
    NumericEditSubclass();
    virtual ~NumericEditSubclass() = default;
    WNDPROC Attach(HWND owner, HWND edit);
    void Detach();

    HWND m_edit = nullptr;
};

class CopyPasteEditSubclass {
public:
    static constexpr UINT kPastedMessage = 4935;   // to the owner, lParam the edit control
    static constexpr UINT kCopyCommand = 10;
    static constexpr UINT kPasteCommand = 20;

    CopyPasteEditSubclass();
    virtual ~CopyPasteEditSubclass() = default;
    WNDPROC Attach(HWND owner, HWND edit);
    void Detach();

    HWND m_edit = nullptr;
};
