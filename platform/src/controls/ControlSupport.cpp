// Helpers the standard controls share, and the item store of list and combo boxes.

#include "controls/Controls.h"

#include "wstr.h"

namespace platform::controls {

// Gives controls what they need to draw and report: style bits, the brush and font to use, text
// measurements and notifications to the parent. The rest keeps a vector of texts with item data,
// in which the selection is a plain index that inserting and removing shift so that it stays on
// its item. HandleItemMessage turns window messages into calls on that store, and the store's -1
// results go straight back to the sender as LB_ERR.
DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (parent == nullptr) return;
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

// A control without a parent, or whose parent answers 0, gets the brush DefWindowProcW picks for
// the same message. The brush belongs to the parent or the system, so callers fill with it and do
// not delete it.
HBRUSH ParentBrush(HWND control, HDC dc, UINT ctlColorMessage) {
    HWND parent = GetParent(control);
    LRESULT brush = 0;
    if (parent != nullptr) {
        brush = SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    }
    if (brush == 0) {
        brush = DefWindowProcW(control, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    }
    return reinterpret_cast<HBRUSH>(brush);
}

// The caller selects the returned object back before it gives up the DC, so that the font is no
// longer in use there.
HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
    return SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
}

void FillWithColor(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FrameWithColor(HDC dc, const RECT& rect, COLORREF color) {
    // An empty rectangle would put the edges outside its own area, so nothing is drawn. Right and
    // bottom are exclusive: for 0, 0, 10, 5 the lower edge fills row 4 and the right edge column
    // 9.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    FillWithColor(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, color);
    FillWithColor(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
    FillWithColor(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, color);
    FillWithColor(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

int TextHeight(HDC dc) {
    TEXTMETRICW metrics{};
    return GetTextMetricsW(dc, &metrics) ? static_cast<int>(metrics.tmHeight) : 12;
}

int TextWidth(HDC dc, const WCHAR* text, int count) {
    if (count <= 0) return 0;
    SIZE size{};
    return GetTextExtentPoint32W(dc, text, count, &size) ? static_cast<int>(size.cx) : 0;
}

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// ---- ItemList ------------------------------------------------------------------------------

int ItemList::Add(const WCHAR* text, bool sorted) {
    const WCHAR* value = text != nullptr ? text : u"";
    int index = Count();
    if (sorted) {
        // Stops at the first entry greater than the new text, which relies on the list being in
        // order already. Equal entries are passed over, so adding "b" to a, b, c gives index 2,
        // behind the existing "b".
        index = 0;
        while (index < Count() && WStrICmp(At(index).text.c_str(), value) <= 0) ++index;
    }
    return Insert(index == Count() ? -1 : index, value);
}

int ItemList::Insert(int index, const WCHAR* text) {
    if (index < -1 || index > Count()) return -1;
    if (index == -1) index = Count();
    m_items.insert(m_items.begin() + index, Item{text != nullptr ? std::u16string(text) : std::u16string(), 0});
    // With selection 2, an insert at 1 or 2 pushes the selected item to 3, while an insert at 3
    // leaves it alone. A selection of -1 is below the index and stays -1.
    if (selection >= index) ++selection;
    return index;
}

int ItemList::Remove(int index) {
    if (!Valid(index)) return -1;
    m_items.erase(m_items.begin() + index);
    if (selection == index) {
        selection = -1;
    } else if (selection > index) {
        --selection;
    }
    // Keeps top on an existing item: with 5 items and top 4, removing one sets top to 3. An
    // emptied list gets 0.
    if (top >= Count()) top = Count() > 0 ? Count() - 1 : 0;
    return Count();
}

void ItemList::Clear() {
    m_items.clear();
    selection = -1;
    top = 0;
}

int ItemList::Find(int start, const WCHAR* text, bool exact) const {
    const int count = Count();
    if (count == 0 || text == nullptr) return -1;
    // A start outside the list searches the whole list from the top.
    if (start < -1 || start >= count) start = -1;
    // Running up to count makes start itself the last item tried. With 4 items and start 2 the
    // order is 3, 0, 1, 2; with start -1 it is 0, 1, 2, 3.
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        const WCHAR* item = At(index).text.c_str();
        if (exact ? WStrICmp(item, text) == 0 : WStrIPrefix(item, text) != 0) return index;
    }
    return -1;
}

int ItemList::CopyText(int index, WCHAR* buffer) const {
    if (!Valid(index)) return -1;
    const std::u16string& text = At(index).text;
    // The caller's buffer is sized by the text length message: the whole text plus a terminator.
    if (buffer != nullptr) {
        text.copy(buffer, text.size());
        buffer[text.size()] = 0;
    }
    return static_cast<int>(text.size());
}

LRESULT HandleItemMessage(ItemList& items, bool sorted, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    // A -1 from the sender survives these casts as -1, which Insert takes as append and Find as a
    // search from the top.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const auto* text = reinterpret_cast<const WCHAR*>(lParam);
    switch (message) {
    case LB_ADDSTRING: return items.Add(text, sorted);
    case LB_INSERTSTRING: return items.Insert(index, text);
    case LB_DELETESTRING: return items.Remove(index);
    case LB_RESETCONTENT: items.Clear(); return LB_OKAY;
    case LB_GETCOUNT: return items.Count();
    case LB_GETCURSEL: return items.Valid(items.selection) ? items.selection : LB_ERR;
    case LB_GETTEXT: return items.CopyText(index, reinterpret_cast<WCHAR*>(lParam));
    case LB_GETTEXTLEN: return items.Valid(index) ? static_cast<LRESULT>(items.At(index).text.size()) : LB_ERR;
    case LB_FINDSTRING: return items.Find(index, text, false);
    case LB_FINDSTRINGEXACT: return items.Find(index, text, true);
    case LB_GETITEMDATA: return items.Valid(index) ? static_cast<LRESULT>(items.At(index).data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!items.Valid(index)) return LB_ERR;
        items.At(index).data = static_cast<ULONG_PTR>(lParam);
        return LB_OKAY;
    default: handled = false; return 0;
    }
}

}  // namespace platform::controls
