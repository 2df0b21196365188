/*
 * Turns the messages a control sends its parent into plain records that a test can inspect
 * afterwards. SetUp installs a handler that offers each message to the test's own handler first,
 * then answers measure and draw requests, then flattens a WM_NOTIFY into a Notice. The records are
 * static and so outlive a single test, which is why SetUp resets them. A test typically creates a
 * control with Control, drives it, and filters what arrived with NoticesOf.
 */
#pragma once
// A parent window that keeps a copy of every WM_NOTIFY the common controls send it, answers
// LVN_GETDISPINFOW with "Row n" texts and image n % 3, and records owner-draw requests.

#include <string>
#include <vector>

#include "commctrl.h"
#include "WmTestSupport.h"

// The shell's tap-and-hold notification as the list view sends it (GN_CONTEXTMENU, NMRGINFO).
constexpr UINT kGnContextMenu = 1000;
// Read straight from the notification's lParam, so field order and sizes must match what the list
// view sends.
struct HoldInfo {
    NMHDR hdr;
    POINT ptAction;
    DWORD dwItemSpec;
};

// One shape for several notification structs: the code decides what item and subItem mean. Codes
// without a branch of their own in the handler keep the defaults, such as item -1.
struct Notice {
    UINT code = 0;
    int item = -1;
    int subItem = 0;
    UINT newState = 0;
    UINT oldState = 0;
    LPARAM lParam = 0;
    UINT mask = 0;
    POINT at{};
};

class CommonControlsTest : public WmTest {
protected:
    static inline std::vector<Notice> s_notices;
    static inline std::vector<DRAWITEMSTRUCT> s_draws;
    static inline int s_measures = 0;
    static inline UINT s_rowHeight = 24;
    // Extra handling of a message to the parent before the recording (true: handled).
    static inline Handler s_parentHandler;

    void SetUp() override {
        WmTest::SetUp();
        s_notices.clear();
        s_draws.clear();
        s_measures = 0;
        s_rowHeight = 24;
        s_parentHandler = nullptr;
        s_handler = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            // When the test's handler returns true, the message is neither counted nor recorded
            // here.
            if (s_parentHandler && s_parentHandler(window, message, wParam, lParam, result)) return true;
            if (message == WM_MEASUREITEM) {
                ++s_measures;
                // Read at each request, so a changed s_rowHeight affects later measurements only.
                reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = s_rowHeight;
                result = TRUE;
                return true;
            }
            if (message == WM_DRAWITEM) {
                // Copied by value, since lParam is only good while the message is being handled.
                s_draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
                result = TRUE;
                return true;
            }
            if (message != WM_NOTIFY) return false;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            Notice n;
            n.code = header->code;
            if (header->code == LVN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
                n.item = info->item.iItem;
                n.subItem = info->item.iSubItem;
                n.lParam = info->item.lParam;
                n.mask = info->item.mask;
                if (info->item.mask & LVIF_TEXT) {
                    const std::u16string text = u"Row " + Number(info->item.iItem);
                    // Writes into the caller's buffer, cut to cchTextMax, rather than replacing
                    // the pointer.
                    WStrCopy(info->item.pszText, info->item.cchTextMax, text.c_str());
                }
                if (info->item.mask & LVIF_IMAGE) info->item.iImage = info->item.iItem % 3;
            } else if (header->code == kGnContextMenu) {
                const auto* info = reinterpret_cast<const HoldInfo*>(lParam);
                // An item of 0xFFFFFFFF becomes -1.
                n.item = static_cast<int>(info->dwItemSpec);
                n.at = info->ptAction;
            } else if (header->code == LVN_ITEMACTIVATE || header->code == NM_CLICK) {
                const auto* info = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                n.item = info->iItem;
                n.lParam = info->lParam;
                n.at = info->ptAction;
            } else if (header->code == LVN_ODCACHEHINT) {
                // For a cache hint, item and subItem hold the first and last row of the range.
                const auto* info = reinterpret_cast<const NMLVCACHEHINT*>(lParam);
                n.item = info->iFrom;
                n.subItem = info->iTo;
            } else if (header->code >= LVN_GETDISPINFOW && header->code <= LVN_FIRST) {
                const auto* info = reinterpret_cast<const NMLISTVIEW*>(lParam);
                n.item = info->iItem;
                n.subItem = info->iSubItem;
                n.newState = info->uNewState;
                n.oldState = info->uOldState;
                n.lParam = info->lParam;
            } else if (header->code == UDN_DELTAPOS) {
                // For an up-down control, item is the current position and subItem the proposed
                // change.
                const auto* info = reinterpret_cast<const NMUPDOWN*>(lParam);
                n.item = info->iPos;
                n.subItem = info->iDelta;
            }
            s_notices.push_back(n);
            return false;
        };
    }

    void TearDown() override {
        // Cleared before the base teardown, so late messages cannot reach a lambda that refers to
        // the finished test's locals.
        s_parentHandler = nullptr;
        WmTest::TearDown();
    }

    static std::u16string Number(int value) {
        std::u16string out;
        const std::string ascii = std::to_string(value);
        for (char c : ascii) out.push_back(static_cast<char16_t>(c));
        return out;
    }

    static std::vector<Notice> NoticesOf(UINT code) {
        std::vector<Notice> out;
        for (const Notice& n : s_notices)
            if (n.code == code) out.push_back(n);
        return out;
    }

    // Takes edges, not a size: {10, 20, 110, 50} gives a 100 by 30 control at (10, 20). For a
    // child window the menu argument carries the id.
    static HWND Control(HWND parent, LPCWSTR className, int id, DWORD style, RECT r) {
        return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                               nullptr);
    }
};
