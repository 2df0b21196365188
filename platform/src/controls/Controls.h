#pragma once
// What the standard controls share: their procedures (registered as built-in classes in
// ClassTable.cpp), per-control state kept in the first extra window slot, notification of the
// parent, the control's font and the painting helpers.

#include <new>
#include <string>
#include <vector>

#include "winctl.h"
#include "wingdi.h"

namespace platform::controls {

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The drop-down list of a combo box: a top-level list box that reports to its combo box.
LRESULT ComboListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Extra window bytes of every control: one slot holding its state object.
inline constexpr int kStateSlot = 0;
inline constexpr int kControlExtraBytes = static_cast<int>(sizeof(LONG_PTR));

template <class State>
State* StateOf(HWND window) {
    return reinterpret_cast<State*>(GetWindowLongW(window, kStateSlot));
}

// Creates the state on WM_NCCREATE/WM_CREATE (whichever comes first) and deletes it on
// WM_NCDESTROY; returns the state, or nullptr once it is gone or could not be allocated.
template <class State>
State* TrackState(HWND window, UINT message) {
    State* state = StateOf<State>(window);
    if (state == nullptr && (message == WM_CREATE || message == WM_NCCREATE)) {
        state = new (std::nothrow) State();
        SetWindowLongW(window, kStateSlot, reinterpret_cast<LONG_PTR>(state));
    } else if (state != nullptr && message == WM_NCDESTROY) {
        SetWindowLongW(window, kStateSlot, 0);
        delete state;
        return nullptr;
    }
    return state;
}

DWORD StyleOf(HWND window);
// WM_COMMAND (id, code, control) to the control's parent.
void NotifyParent(HWND control, WORD code);
// The brush the parent answers to WM_CTLCOLOR<kind>, with the DC prepared for it.
HBRUSH ParentBrush(HWND control, HDC dc, UINT ctlColorMessage);
// Selects the control's font (WM_SETFONT's, else the system font); returns the previous one.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);
void FillWithColor(HDC dc, const RECT& rect, COLORREF color);
void FrameWithColor(HDC dc, const RECT& rect, COLORREF color);
int TextHeight(HDC dc);
int TextWidth(HDC dc, const WCHAR* text, int count);
void Repaint(HWND window);   // invalidates and paints now

// The font and painting messages every control answers alike: WM_SETFONT, WM_GETFONT,
// WM_ERASEBKGND (the control paints its whole area), WM_PAINT and WM_PRINTCLIENT through
// `paint(dc)`. True when the message was one of them (its result in `result`).
template <class PaintFn>
bool HandleFontAndPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font, PaintFn paint,
                        LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_SETFONT:
        font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return true;
    case WM_GETFONT: result = reinterpret_cast<LRESULT>(font); return true;
    case WM_ERASEBKGND: result = 1; return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc != nullptr) {
            paint(dc);
            EndPaint(window, &ps);
        }
        return true;
    }
    case WM_PRINTCLIENT: paint(reinterpret_cast<HDC>(wParam)); return true;
    default: return false;
    }
}

// The item store of list boxes and combo boxes: texts with their item data, the selection and
// the searches both controls answer.
class ItemList {
public:
    struct Item {
        std::u16string text;
        ULONG_PTR data = 0;
    };

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    const Item& At(int index) const { return m_items[static_cast<size_t>(index)]; }
    Item& At(int index) { return m_items[static_cast<size_t>(index)]; }
    // Appends, or with `sorted` inserts in text order (letter case ignored); the new index.
    int Add(const WCHAR* text, bool sorted);
    // -1 appends; an index past the end gives -1.
    int Insert(int index, const WCHAR* text);
    // The count left, or -1 for a bad index. The selection follows its item.
    int Remove(int index);
    void Clear();
    // The first item after `start` (-1: from the top) that begins with `text` (letter case
    // ignored), wrapping round to the items before it; -1 when none does. With `exact` the
    // whole text must match.
    int Find(int start, const WCHAR* text, bool exact) const;
    // Copies item `index` into `buffer`; its length, or -1 for a bad index.
    int CopyText(int index, WCHAR* buffer) const;

    int selection = -1;
    int top = 0;

private:
    std::vector<Item> m_items;
};

// The list box messages that only touch the store (LB_ADDSTRING, LB_GETTEXT, LB_FINDSTRING ...)
// and their combo box twins; `handled` false for any other message.
LRESULT HandleItemMessage(ItemList& items, bool sorted, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

}  // namespace platform::controls

namespace platform::controls {

// The drop-down list of `combo` closed: `index` chosen, or -1 when it was dismissed.
void ComboListClosed(HWND combo, int index);

}  // namespace platform::controls
