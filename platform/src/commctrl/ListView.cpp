// The list view ("SysListView32"): report view (rows and columns, an optional header, owner-drawn
// fixed rows) and icon view (a grid of large icons with their labels). Items hold their texts
// or ask the parent for them (LVN_GETDISPINFOW); an owner-data list holds only a count and the
// item states and asks for the rows it paints, nothing else. The stylus selects, activates,
// toggles check boxes, clicks column headers, scrolls with the scroll bar and, held still,
// reports a tap-and-hold (GN_CONTEXTMENU).

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "commctrl/CommonControls.h"
#include "controls/Controls.h"
#include "wstr.h"

namespace platform::commctrl {

namespace {

using platform::controls::FillWithColor;
using platform::controls::FrameWithColor;

// Runs the list view window: its items, columns, scrolling, input and painting. ListViewProc finds
// the state of the window, handles the window messages and hands the rest to HandleListMessage.
// Positions are not stored: MakeLayout works them out at each use, and painting and hit testing
// share the rectangles derived from it. Selection, focus and check changes by stylus, keys or
// LVM_SETITEMSTATE go through SetState, which repaints and notifies the parent. The parent may
// change or destroy the list while it answers, which is why Valid and Alive are asked again after
// calls that reach it.
constexpr UINT_PTR kHoldTimer = 0x4C56;
// The shell's tap-and-hold notification (GN_CONTEXTMENU with its NMRGINFO record).
constexpr UINT kContextMenuCode = 1000;
// The header must stay first: SendNotify passes the address of `hdr`, and the receiver reads the
// whole record from that address.
struct HoldNotice {
    NMHDR hdr;
    POINT ptAction;
    DWORD dwItemSpec;
};
// Size in code units, terminator included, of the buffer offered to the parent for one text.
constexpr int kTextCapacity = 260;
constexpr int kCheckBox = 12;      // the check box square
constexpr int kCheckColumn = 16;   // room the check box takes at the left of a row
constexpr int kIconCellMinWidth = 72;
constexpr int kTextPad = 2;

// With `callback` set the text is not stored here, and TextOf asks the parent for it at each use.
struct SubText {
    std::u16string text;
    bool callback = false;
};

struct Item {
    std::vector<SubText> texts;   // [0] the label, [n] sub-item n
    int image = 0;
    LPARAM param = 0;
    UINT state = 0;
    int indent = 0;
    // Given out from nextSerial, which starts at 1, so Sort can use 0 for "no item".
    unsigned serial = 0;   // identifies the item across sorting
};

struct Column {
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    std::u16string text;
    // Which text of an item the column shows; it need not equal the position of the column.
    int subItem = 0;
};

// What the stylus went down on. It decides what later moves and the release mean, and None makes
// the window ignore both.
enum class Press { None, Item, Header, Scroll, Thumb };

// The whole state of one list window. An ordinary list uses `items`; an owner-data list leaves
// that empty and uses ownerDataCount and ownerDataStates. Count, StateOf, PutState and ParamOf
// hide the difference, and apart from Count they expect an index that Valid has accepted.
struct ListView {
    std::vector<Item> items;
    std::vector<Column> columns;
    bool ownerData = false;
    int ownerDataCount = 0;
    std::map<int, UINT> ownerDataStates;   // owner data: the states that are not 0
    DWORD exStyle = 0;
    LRESULT version = 0;
    std::array<HIMAGELIST, 3> imageLists{};
    HFONT font = nullptr;
    // Reset to 0 only by DeleteAll, so the parent's answer is kept until the list is emptied.
    int rowHeight = 0;   // owner-drawn rows: 0 until the parent has been asked
    int top = 0;         // first line shown (a row, or a row of icons)
    // The selection mark: an item index, or -1 for none. Insertion, deletion and sorting adjust it
    // so that it stays with its item.
    int mark = -1;
    unsigned nextSerial = 1;

    Press press = Press::None;
    POINT downPoint{};
    int downItem = -1;
    // The selection before this press changed it; StylusUp uses it to activate an item that was
    // tapped while already selected.
    bool downWasSelected = false;
    // Set once the hold has been reported, so that the release is not taken for a click as well.
    bool held = false;
    bool moved = false;
    int downColumn = -1;
    // The value of `top` when the thumb was grabbed. Each drag step is measured from here, so
    // rounding does not add up.
    int thumbStart = 0;

    int Count() const { return ownerData ? ownerDataCount : static_cast<int>(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    UINT StateOf(int i) const {
        if (!ownerData) return items[static_cast<size_t>(i)].state;
        auto it = ownerDataStates.find(i);
        return it == ownerDataStates.end() ? 0 : it->second;
    }
    // Only stores the value. Repainting, notifying and the one-focus rule are the work of
    // SetState. In an owner-data list a state of 0 is erased, so the map holds just the items that
    // have some state.
    void PutState(int i, UINT state) {
        if (!ownerData) {
            items[static_cast<size_t>(i)].state = state;
        } else if (state == 0) {
            ownerDataStates.erase(i);
        } else {
            ownerDataStates[i] = state;
        }
    }
    LPARAM ParamOf(int i) const { return ownerData ? 0 : items[static_cast<size_t>(i)].param; }
};

ListView* Get(HWND window) { return platform::controls::StateOf<ListView>(window); }

// A parent may destroy the list while it answers a notification: the list's state is gone then.
bool Alive(HWND window, const ListView& lv) { return Get(window) == &lv; }

DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }
// Any view type other than LVS_ICON is treated as a report.
bool IsReport(HWND window) { return (Style(window) & LVS_TYPEMASK) != LVS_ICON; }
bool OwnerDrawn(HWND window) { return IsReport(window) && (Style(window) & LVS_OWNERDRAWFIXED); }
bool HasHeader(HWND window) { return IsReport(window) && !(Style(window) & LVS_NOCOLUMNHEADER); }

int FontHeight(HWND window, const ListView& lv) {
    HDC dc = GetDC(window);
    HGDIOBJ old = platform::controls::SelectControlFont(dc, lv.font);
    const int height = platform::controls::TextHeight(dc);
    // The old font goes back into the DC before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return height;
}

int HeaderHeight(HWND window, const ListView& lv) { return HasHeader(window) ? FontHeight(window, lv) + 4 : 0; }

void ImageSize(const ListView& lv, int which, int& cx, int& cy) {
    // Both sizes stay 0 when no image list is set; callers take that as "no images" or put in a
    // default.
    cx = cy = 0;
    if (lv.imageLists[static_cast<size_t>(which)]) ImageList_GetIconSize(lv.imageLists[static_cast<size_t>(which)], &cx, &cy);
}

// The parent is asked for the height of owner-drawn rows once, with the font height plus 2 as the
// proposal it may overwrite, and the answer is kept. Other rows are measured each time: the
// tallest of text, small image and check box.
int RowHeight(HWND window, ListView& lv) {
    if (OwnerDrawn(window)) {
        if (lv.rowHeight <= 0) {
            MEASUREITEMSTRUCT measure{};
            measure.CtlType = ODT_LISTVIEW;
            measure.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
            measure.itemHeight = static_cast<UINT>(FontHeight(window, lv) + 2);
            HWND parent = GetParent(window);
            if (parent) SendMessageW(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
            // At least 1, because the height is later used as a divisor.
            lv.rowHeight = std::max(1, static_cast<int>(measure.itemHeight));
        }
        return lv.rowHeight;
    }
    int cx = 0;
    int cy = 0;
    ImageSize(lv, LVSIL_SMALL, cx, cy);
    int height = std::max(FontHeight(window, lv) + 2, cy + 1);
    if (lv.exStyle & LVS_EX_CHECKBOXES) height = std::max(height, kCheckBox + 2);
    return height;
}

// ---- Geometry ------------------------------------------------------------------------------

struct Layout {
    RECT client{};
    int header = 0;
    int lineHeight = 1;   // a row, or a row of icon cells
    int perLine = 1;      // items on a line: 1 in report view
    int cellWidth = 0;    // icon view
    int lines = 0;        // lines the items take
    int page = 1;         // lines that fit wholly
    bool bar = false;
    RECT area{};          // where the lines are drawn
};

// Lays the lines out for the full width first, and a second time for the narrower width if they do
// not fit and a scroll bar is allowed. The choice is not taken back after the second pass, so it
// cannot swing between the two.
Layout MakeLayout(HWND window, ListView& lv) {
    Layout l;
    GetClientRect(window, &l.client);
    l.header = HeaderHeight(window, lv);
    const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    auto fit = [&](int width) {
        if (IsReport(window)) {
            l.lineHeight = RowHeight(window, lv);
            l.perLine = 1;
        } else {
            int cx = 0;
            int cy = 0;
            ImageSize(lv, LVSIL_NORMAL, cx, cy);
            // Without an image list the cells are still laid out for a 32 by 32 image; IconRect
            // uses the same default.
            if (cx == 0) cx = cy = 32;
            // With images 32 wide the least cell is max(72, 40) = 72. A width of 240 then holds
            // three cells, widened to 80 each; with a bar of 13 the width is 227 and the cells are
            // 75.
            l.perLine = std::max(1, width / std::max(kIconCellMinWidth, cx + 8));
            l.cellWidth = std::max(1, width / l.perLine);
            l.lineHeight = cy + 6 + 2 * FontHeight(window, lv) + 2;
        }
        // Rounds up, so a partly filled last line counts: 10 items at 3 to a line take 4 lines.
        l.lines = (lv.Count() + l.perLine - 1) / l.perLine;
        // Rounds down to whole lines but never below 1: 143 pixels of 18 pixel rows give 7.
        l.page = std::max(1, (l.client.bottom - l.header) / std::max(1, l.lineHeight));
    };
    fit(l.client.right);
    if (!(Style(window) & LVS_NOSCROLL) && l.lines > l.page) {
        l.bar = true;
        fit(l.client.right - scrollWidth);
    }
    l.area = RECT{0, l.header, l.client.right - (l.bar ? scrollWidth : 0), l.client.bottom};
    return l;
}

ScrollBar BarOf(const Layout& l, const ListView& lv) {
    ScrollBar bar;
    // The bar starts below the header and fills the strip that `area` leaves free at the right.
    bar.bounds = RECT{l.area.right, l.header, l.client.right, l.client.bottom};
    bar.total = l.lines;
    bar.page = l.page;
    bar.position = lv.top;
    return bar;
}

int ColumnsWidth(const ListView& lv) {
    int width = 0;
    for (const Column& c : lv.columns) width += c.cx;
    return width;
}

// The whole item: a row (as wide as the columns, or the area) or an icon cell.
RECT ItemBounds(HWND window, ListView& lv, const Layout& l, int index) {
    // Relative to the first line shown, so items scrolled off the top get a negative line and a
    // rectangle above the area. Callers clip where that matters.
    const int line = index / l.perLine - lv.top;
    if (IsReport(window)) {
        const int width = lv.columns.empty() ? l.area.right : ColumnsWidth(lv);
        const int y = l.header + line * l.lineHeight;
        return RECT{0, y, width, y + l.lineHeight};
    }
    const int x = (index % l.perLine) * l.cellWidth;
    const int y = l.header + line * l.lineHeight;
    return RECT{x, y, x + l.cellWidth, y + l.lineHeight};
}

// In report view without small images the rectangle has no width, which LabelRect takes as a sign
// that there is no icon.
RECT IconRect(HWND window, ListView& lv, const Layout& l, int index) {
    const RECT bounds = ItemBounds(window, lv, l, index);
    int cx = 0;
    int cy = 0;
    if (IsReport(window)) {
        ImageSize(lv, LVSIL_SMALL, cx, cy);
        // With check boxes and images 16 wide the icon spans 17 to 33 from the left of the row,
        // and without check boxes 1 to 17.
        const int left = bounds.left + ((lv.exStyle & LVS_EX_CHECKBOXES) ? kCheckColumn : 0) + 1;
        const int y = bounds.top + (l.lineHeight - cy) / 2;
        return RECT{left, y, left + cx, y + cy};
    }
    ImageSize(lv, LVSIL_NORMAL, cx, cy);
    if (cx == 0) cx = cy = 32;
    const int left = bounds.left + (l.cellWidth - cx) / 2;
    return RECT{left, bounds.top + 2, left + cx, bounds.top + 2 + cy};
}

RECT CheckRect(const RECT& bounds, int lineHeight) {
    // Centred in the row: a height of 18 leaves 3 pixels above the 12 pixel box.
    const int y = bounds.top + (lineHeight - kCheckBox) / 2;
    return RECT{bounds.left + 2, y, bounds.left + 2 + kCheckBox, y + kCheckBox};
}

RECT LabelRect(HWND window, ListView& lv, const Layout& l, int index) {
    const RECT bounds = ItemBounds(window, lv, l, index);
    const RECT icon = IconRect(window, lv, l, index);
    if (IsReport(window)) {
        const int firstWidth = lv.columns.empty() ? bounds.right : lv.columns[0].cx;
        const int left = icon.right > icon.left ? icon.right + 1 : icon.left;
        // The label ends with the first column. If the column is narrower than the icon, the
        // rectangle becomes empty instead of turning inside out.
        return RECT{left, bounds.top, std::max(left, firstWidth), bounds.bottom};
    }
    return RECT{bounds.left + 1, icon.bottom + 2, bounds.right - 1, bounds.bottom - 1};
}

// The item under a client point, or -1.
int ItemAt(HWND window, ListView& lv, const Layout& l, POINT point) {
    // From here on the point lies below the header and left of the scroll bar, so the divisions
    // work on values that are not negative.
    if (!PtInRect(&l.area, point)) return -1;
    const int line = (point.y - l.header) / l.lineHeight + lv.top;
    int index = line * l.perLine;
    if (!IsReport(window)) {
        const int column = point.x / l.cellWidth;
        // Rounding can leave a few pixels right of the last cell: three cells of 75 in a width of
        // 227 leave 2, where x / 75 is 3 and no item is hit.
        if (column >= l.perLine) return -1;
        index += column;
    } else if (!lv.columns.empty() && point.x >= ColumnsWidth(lv)) {
        return -1;
    }
    // The last line may be partly empty and the area may reach below the last line; such indexes
    // give -1.
    return lv.Valid(index) ? index : -1;
}

int ColumnAt(const ListView& lv, int x) {
    int left = 0;
    for (size_t c = 0; c < lv.columns.size(); ++c) {
        // The right edge belongs to the next column, and a column of width 0 is never hit.
        if (x >= left && x < left + lv.columns[c].cx) return static_cast<int>(c);
        left += lv.columns[c].cx;
    }
    return -1;
}

// Brings `top` back into range after the count or the size has changed. With 20 lines and a page
// of 7 the largest value is 13; when everything fits it is 0.
void ClampTop(HWND window, ListView& lv) {
    const Layout l = MakeLayout(window, lv);
    lv.top = std::clamp(lv.top, 0, std::max(0, l.lines - l.page));
}

// Callers may pass any value, as it is clamped here. The window is repainted only if the clamped
// position differs from the old one.
void ScrollTo(HWND window, ListView& lv, int top) {
    const int before = lv.top;
    lv.top = top;
    ClampTop(window, lv);
    if (lv.top != before) InvalidateRect(window, nullptr, TRUE);
}

void InvalidateItem(HWND window, ListView& lv, int index) {
    const Layout l = MakeLayout(window, lv);
    RECT r = ItemBounds(window, lv, l, index);
    // Extended to the right edge of the area so that the space beyond the last column is repainted
    // too.
    r.right = std::max(r.right, l.area.right);
    RECT visible{};
    if (IntersectRect(&visible, &r, &l.area)) InvalidateRect(window, &visible, TRUE);
}

// ---- What the parent supplies ------------------------------------------------------------------

// The text of an item or sub-item, asking the parent when it is a callback text.
std::u16string TextOf(HWND window, ListView& lv, int index, int subItem) {
    // An invalid index gives an empty text, so callers need not check again for the text alone.
    if (!lv.Valid(index)) return {};   // a parent's earlier answer may have removed it
    const SubText* stored = nullptr;
    if (!lv.ownerData) {
        const Item& item = lv.items[static_cast<size_t>(index)];
        if (subItem < static_cast<int>(item.texts.size())) stored = &item.texts[static_cast<size_t>(subItem)];
        // A sub-item that was never set has no entry and reads as empty; the parent is not asked.
        if (!stored) return {};
        if (!stored->callback) return stored->text;
    }
    std::array<WCHAR, kTextCapacity> buffer{};
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = kTextCapacity;
    info.item.lParam = lv.ParamOf(index);
    info.item.state = lv.StateOf(index);
    SendNotify(window, LVN_GETDISPINFOW, &info.hdr);
    std::u16string text;
    // The parent may fill the buffer or point pszText at a string of its own. The callback marker
    // is a special pointer value, not a string, and must not be read.
    if (info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKW) {
        const WCHAR* p = info.item.pszText;
        const bool inBuffer = p >= buffer.data() && p < buffer.data() + buffer.size();
        // Inside our buffer the copy stops before the last unit even if the parent left no
        // terminator; a string of the parent's own is read up to its terminator.
        for (size_t n = 0; p[n] && (!inBuffer || p + n < buffer.data() + buffer.size() - 1); ++n) text.push_back(p[n]);
    }
    // With LVIF_DI_SETITEM the parent asks the list to keep the answer, so the callback mark is
    // cleared and it is not asked again. The item is looked up anew because the list may have
    // changed meanwhile.
    if ((info.item.mask & LVIF_DI_SETITEM) && !lv.ownerData && lv.Valid(index)) {
        Item& item = lv.items[static_cast<size_t>(index)];
        if (subItem < static_cast<int>(item.texts.size())) item.texts[static_cast<size_t>(subItem)] = SubText{text, false};
    }
    return text;
}

int ImageOf(HWND window, ListView& lv, int index) {
    if (!lv.Valid(index)) return -1;
    // An owner-data list stores no images and asks every time; an ordinary item asks only while it
    // is marked I_IMAGECALLBACK.
    if (!lv.ownerData && lv.items[static_cast<size_t>(index)].image != I_IMAGECALLBACK)
        return lv.items[static_cast<size_t>(index)].image;
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = index;
    info.item.lParam = lv.ParamOf(index);
    info.item.iImage = 0;
    SendNotify(window, LVN_GETDISPINFOW, &info.hdr);
    if ((info.item.mask & LVIF_DI_SETITEM) && !lv.ownerData && lv.Valid(index))
        lv.items[static_cast<size_t>(index)].image = info.item.iImage;
    return info.item.iImage;
}

// ---- States and notifications ------------------------------------------------------------------

void NotifyChanged(HWND window, ListView& lv, int index, UINT oldState, UINT newState) {
    NMLISTVIEW change{};
    change.iItem = index;
    change.uOldState = oldState;
    change.uNewState = newState;
    change.uChanged = LVIF_STATE;
    change.lParam = lv.ParamOf(index);
    SendNotify(window, LVN_ITEMCHANGED, &change.hdr);
}

// Also accepts an index that is no longer valid, in which case the states and the parameter are
// left at 0.
void NotifyItem(HWND window, ListView& lv, UINT code, int index, POINT at) {
    NMITEMACTIVATE note{};
    note.iItem = index;
    note.ptAction = at;
    if (lv.Valid(index)) {
        note.uNewState = note.uOldState = lv.StateOf(index);
        note.lParam = lv.ParamOf(index);
    }
    SendNotify(window, code, &note.hdr);
}

// Returns a copy of the indexes in ascending order, so a caller can change states while going
// through them. The owner-data branch visits only the stored states and not the whole count.
std::vector<int> ItemsWithState(const ListView& lv, UINT flags) {
    std::vector<int> out;
    if (lv.ownerData) {
        for (const auto& [index, state] : lv.ownerDataStates)
            if (state & flags) out.push_back(index);
    } else {
        for (int i = 0; i < lv.Count(); ++i)
            if (lv.items[static_cast<size_t>(i)].state & flags) out.push_back(i);
    }
    return out;
}

// Sets the bits of `mask` in one item to those of `state`; keeps one focus, and one selection
// in a single-selection list. Every item that changed is repainted and reported.
void SetState(HWND window, ListView& lv, int index, UINT state, UINT mask) {
    if (!lv.Valid(index)) return;
    const UINT old = lv.StateOf(index);
    // Bits outside the mask survive: old 0x1003 with state 0x2000 and mask 0xF000 gives 0x2003, so
    // the check changes while selection and focus stay.
    const UINT now = (old & ~mask) | (state & mask);
    // The selection of a single-selection list and the focus belong to one item at a time:
    // the item that loses them reports both changes at once.
    UINT taken = 0;
    // Only a bit newly gained here is taken from other items; repeating a state that is already
    // set disturbs nobody.
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (Style(window) & LVS_SINGLESEL)) taken |= LVIS_SELECTED;
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) taken |= LVIS_FOCUSED;
    if (taken) {
        for (int other : ItemsWithState(lv, taken)) {
            // The indexes were collected before the first notification, and the parent may have
            // removed items since.
            if (other == index || !lv.Valid(other)) continue;
            const UINT otherOld = lv.StateOf(other);
            lv.PutState(other, otherOld & ~taken);
            InvalidateItem(window, lv, other);
            NotifyChanged(window, lv, other, otherOld, otherOld & ~taken);
            if (!Alive(window, lv)) return;
        }
        // The old mark has lost its selection. The new one is set below, once the item itself is
        // selected.
        if ((taken & LVIS_SELECTED) && lv.mark != index) lv.mark = -1;
        if (!lv.Valid(index)) return;
    }
    if (now == old) return;
    lv.PutState(index, now);
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED)) lv.mark = index;
    if (!(now & LVIS_SELECTED) && (old & LVIS_SELECTED) && lv.mark == index) {
        const std::vector<int> selected = ItemsWithState(lv, LVIS_SELECTED);
        // When the marked item loses its selection, the mark passes to the lowest item still
        // selected, or to none.
        lv.mark = selected.empty() ? -1 : selected.front();
    }
    InvalidateItem(window, lv, index);
    // Comes last because the parent may destroy the list here; a caller that goes on using `lv`
    // has to ask Alive first.
    NotifyChanged(window, lv, index, old, now);
}

// State image 1 is an empty box and 2 a checked one. They sit in bits 12 to 15, so the results are
// 0x1000 and 0x2000.
UINT CheckState(bool checked) { return INDEXTOSTATEIMAGEMASK(checked ? 2 : 1); }

void Select(HWND window, ListView& lv, int index) {
    for (int other : ItemsWithState(lv, LVIS_SELECTED)) {
        // Selection and focus leave in one change, so the parent gets a single notification for
        // each item that is cleared.
        if (other != index) SetState(window, lv, other, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (!Alive(window, lv)) return;
    }
    SetState(window, lv, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void EnsureVisible(HWND window, ListView& lv, int index) {
    if (!lv.Valid(index)) return;
    const Layout l = MakeLayout(window, lv);
    const int line = index / l.perLine;
    int top = lv.top;
    if (line < top) top = line;
    if (line >= top + l.page) top = line - l.page + 1;
    ScrollTo(window, lv, top);
}

// ---- Items -------------------------------------------------------------------------------------

void StoreText(Item& item, int subItem, const WCHAR* text) {
    if (subItem < 0) return;
    // Setting sub-item 3 of an item with one text creates empty entries for 1 and 2 as well.
    if (static_cast<int>(item.texts.size()) <= subItem) item.texts.resize(static_cast<size_t>(subItem) + 1);
    SubText& slot = item.texts[static_cast<size_t>(subItem)];
    // The marker is compared as a pointer before anything is read through it; a null text is
    // stored as an empty string.
    if (text == LPSTR_TEXTCALLBACKW) {
        slot = SubText{{}, true};
    } else {
        slot = SubText{text ? std::u16string(text) : std::u16string(), false};
    }
}

LRESULT InsertItem(HWND window, ListView& lv, const LVITEMW* in) {
    if (!in || lv.ownerData || in->iSubItem != 0) return -1;
    Item item;
    item.serial = lv.nextSerial++;
    // The label entry exists from the start, so it reads as empty text even when no text was
    // given.
    item.texts.resize(1);
    if (in->mask & LVIF_TEXT) StoreText(item, 0, in->pszText);
    if (in->mask & LVIF_IMAGE) item.image = in->iImage;
    if (in->mask & LVIF_PARAM) item.param = in->lParam;
    if (in->mask & LVIF_INDENT) item.indent = in->iIndent;
    if (in->mask & LVIF_STATE) item.state = in->state & in->stateMask;
    // In a check box list an item that brings no state image starts unchecked.
    if ((lv.exStyle & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= CheckState(false);
    // An index past the end appends, and a negative one inserts at the front.
    const int index = std::clamp(in->iItem, 0, lv.Count());
    lv.items.insert(lv.items.begin() + index, item);
    // The marked item has moved down by one place, so the mark follows it.
    if (lv.mark >= index) ++lv.mark;
    if (item.state & LVIS_SELECTED) lv.mark = index;
    InvalidateRect(window, nullptr, TRUE);
    return index;
}

LRESULT SetItem(HWND window, ListView& lv, const LVITEMW* in) {
    if (!in || !lv.Valid(in->iItem) || in->iSubItem < 0) return FALSE;
    if (!lv.ownerData) {
        Item& item = lv.items[static_cast<size_t>(in->iItem)];
        if (in->mask & LVIF_TEXT) StoreText(item, in->iSubItem, in->pszText);
        // Image, parameter and indent belong to the whole item, so they are taken only from a call
        // for sub-item 0. Text may be set for any sub-item.
        if (in->iSubItem == 0) {
            if (in->mask & LVIF_IMAGE) item.image = in->iImage;
            if (in->mask & LVIF_PARAM) item.param = in->lParam;
            if (in->mask & LVIF_INDENT) item.indent = in->iIndent;
        }
    }
    // State is the one part an owner-data item can have set here; it goes through SetState so that
    // the parent is told.
    if ((in->mask & LVIF_STATE) && in->iSubItem == 0) SetState(window, lv, in->iItem, in->state, in->stateMask);
    InvalidateItem(window, lv, in->iItem);
    return TRUE;
}

int CopyOut(const std::u16string& text, WCHAR* buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    // One place is kept for the terminator: a text of 10 in a buffer of 5 copies 4 units and ends
    // at index 4.
    const int n = std::min(static_cast<int>(text.size()), capacity - 1);
    std::copy(text.begin(), text.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

LRESULT GetItem(HWND window, ListView& lv, LVITEMW* out) {
    if (!out || !lv.Valid(out->iItem) || out->iSubItem < 0) return FALSE;
    const int index = out->iItem;
    if (out->mask & LVIF_TEXT) CopyOut(TextOf(window, lv, index, out->iSubItem), out->pszText, out->cchTextMax);
    // TextOf may have asked the parent, which can delete items, so the index is checked again
    // before the fields are read.
    if (!lv.Valid(index)) return FALSE;
    if (out->mask & LVIF_IMAGE) out->iImage = ImageOf(window, lv, index);
    if (out->mask & LVIF_PARAM) out->lParam = lv.ParamOf(index);
    if (out->mask & LVIF_STATE) out->state = lv.StateOf(index) & out->stateMask;
    if (out->mask & LVIF_INDENT) out->iIndent = lv.ownerData ? 0 : lv.items[static_cast<size_t>(index)].indent;
    return TRUE;
}

// The parent is told while the item still exists, so it can use the index and the parameter to
// free what belongs to it.
void DeleteItem(HWND window, ListView& lv, int index) {
    NMLISTVIEW note{};
    note.iItem = index;
    note.lParam = lv.ParamOf(index);
    SendNotify(window, LVN_DELETEITEM, &note.hdr);
    if (!lv.Valid(index)) return;
    if (lv.ownerData) {
        std::map<int, UINT> moved;
        for (const auto& [i, state] : lv.ownerDataStates)
            if (i != index) moved[i > index ? i - 1 : i] = state;
        lv.ownerDataStates.swap(moved);
        --lv.ownerDataCount;
    } else {
        lv.items.erase(lv.items.begin() + index);
    }
    // Same shift for the mark; if the marked item itself was deleted there is no mark.
    if (lv.mark == index) lv.mark = -1;
    else if (lv.mark > index) --lv.mark;
    ClampTop(window, lv);
    InvalidateRect(window, nullptr, TRUE);
}

void DeleteAll(HWND window, ListView& lv) {
    NMLISTVIEW note{};
    note.iItem = -1;
    // A nonzero answer means that the parent does not want a message for each item. An owner-data
    // list sends neither this notification nor the single ones.
    const bool oneByOne = !lv.ownerData && SendNotify(window, LVN_DELETEALLITEMS, &note.hdr) == 0;
    if (oneByOne) {
        for (int i = 0; i < lv.Count(); ++i) {
            NMLISTVIEW each{};
            each.iItem = i;
            each.lParam = lv.ParamOf(i);
            SendNotify(window, LVN_DELETEITEM, &each.hdr);
        }
    }
    lv.items.clear();
    lv.ownerDataStates.clear();
    lv.ownerDataCount = 0;
    lv.mark = -1;
    lv.top = 0;
    lv.rowHeight = 0;   // owner-drawn rows are measured again for what comes next
    InvalidateRect(window, nullptr, TRUE);
}

void Sort(HWND window, ListView& lv, PFNLVCOMPARE compare, LPARAM sortParam) {
    const unsigned markSerial = lv.Valid(lv.mark) ? lv.items[static_cast<size_t>(lv.mark)].serial : 0;
    // The callback gets the parameters of the items, not their indexes. Items it calls equal keep
    // their order, and the states move along because they are part of the item.
    std::stable_sort(lv.items.begin(), lv.items.end(),
                     [&](const Item& a, const Item& b) { return compare(a.param, b.param, sortParam) < 0; });
    lv.mark = -1;
    for (int i = 0; i < lv.Count(); ++i)
        if (markSerial && lv.items[static_cast<size_t>(i)].serial == markSerial) lv.mark = i;
    InvalidateRect(window, nullptr, TRUE);
}

LRESULT GetNextItem(const ListView& lv, int start, UINT flags) {
    // The search begins after `start`, so -1 includes the first item and passing the last result
    // continues the search.
    for (int i = std::max(0, start + 1); i < lv.Count(); ++i) {
        const UINT state = lv.StateOf(i);
        // An item must have every state asked for; with neither flag set the next item is returned
        // whatever its state.
        if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

int StringWidth(HWND window, const ListView& lv, const std::u16string& text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = platform::controls::SelectControlFont(dc, lv.font);
    const int width = platform::controls::TextWidth(dc, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return width;
}

LRESULT SetColumnWidth(HWND window, ListView& lv, int column, int width) {
    if (column < 0 || column >= static_cast<int>(lv.columns.size())) return FALSE;
    Column& c = lv.columns[static_cast<size_t>(column)];
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        int widest = width == LVSCW_AUTOSIZE_USEHEADER ? StringWidth(window, lv, c.text) : 0;
        // Measures every item, so callback and owner-data texts are fetched from the parent for
        // each row, which can be slow in a long list.
        for (int i = 0; i < lv.Count(); ++i) widest = std::max(widest, StringWidth(window, lv, TextOf(window, lv, i, c.subItem)));
        // DrawText takes kTextPad off each side, and the same again is left as slack: a widest
        // text of 50 gives 58.
        width = widest + 4 * kTextPad;
        if (column == static_cast<int>(lv.columns.size()) - 1 && width == LVSCW_AUTOSIZE_USEHEADER) {
            RECT client{};
            GetClientRect(window, &client);
            width = std::max(width, client.right - (ColumnsWidth(lv) - c.cx));
        }
    }
    c.cx = std::max(0, width);
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

LRESULT InsertColumn(HWND window, ListView& lv, int index, const LVCOLUMNW* in) {
    if (!in || index < 0) return -1;
    Column c;
    if (in->mask & LVCF_FMT) c.fmt = in->fmt;
    if (in->mask & LVCF_WIDTH) c.cx = in->cx;
    if ((in->mask & LVCF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKW) c.text = in->pszText;
    // Without an explicit sub-item the requested index is used, before it is limited to the end of
    // the columns on the next line.
    c.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : index;
    index = std::min(index, static_cast<int>(lv.columns.size()));
    lv.columns.insert(lv.columns.begin() + index, c);
    InvalidateRect(window, nullptr, TRUE);
    return index;
}

// ---- Painting ----------------------------------------------------------------------------------

void DrawCheckBox(HDC dc, const RECT& box, bool checked) {
    FillWithColor(dc, box, GetSysColor(COLOR_WINDOW));
    FrameWithColor(dc, box, GetSysColor(COLOR_WINDOWTEXT));
    if (!checked) return;
    // A tick: down from the left, then up to the right.
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    for (int i = 0; i < 7; ++i) {
        const int x = box.left + 2 + i;
        // The tick goes down from 5 to 7 pixels below the top in three steps, then up from 6 to 3
        // in four, each dot 2 pixels high.
        const int y = i < 3 ? box.top + 5 + i : box.top + 7 - (i - 2);
        FillWithColor(dc, RECT{x, y, x + 1, y + 2}, ink);
    }
}

void DrawText(HDC dc, const std::u16string& text, RECT r, UINT format) {
    InflateRect(&r, -kTextPad, 0);
    if (r.right <= r.left) return;
    // DT_NOPREFIX shows an ampersand as it is, and text that is too long ends in an ellipsis.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintReportRow(HWND window, ListView& lv, const Layout& l, HDC dc, int index) {
    const RECT bounds = ItemBounds(window, lv, l, index);
    const UINT state = lv.StateOf(index);
    const bool selected = (state & LVIS_SELECTED) != 0;
    const bool fullRow = (lv.exStyle & LVS_EX_FULLROWSELECT) != 0;
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // With full-row selection the whole row is filled before anything is drawn on it; otherwise
    // only the label is filled, further down, and sub-items keep their normal colours.
    if (selected && fullRow) FillWithColor(dc, bounds, highlight);
    if (lv.exStyle & LVS_EX_CHECKBOXES)
        DrawCheckBox(dc, CheckRect(bounds, l.lineHeight), ((state & LVIS_STATEIMAGEMASK) >> 12) == 2);
    const RECT icon = IconRect(window, lv, l, index);
    // Without an image list the parent is not asked for an image it could not show.
    if (lv.imageLists[LVSIL_SMALL]) {
        const int image = ImageOf(window, lv, index);
        if (!Alive(window, lv)) return;
        if (image >= 0) ImageList_Draw(lv.imageLists[LVSIL_SMALL], image, dc, icon.left, icon.top, ILD_NORMAL);
    }
    const RECT label = LabelRect(window, lv, l, index);
    if (selected && !fullRow) FillWithColor(dc, label, highlight);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawText(dc, TextOf(window, lv, index, 0), label, DT_SINGLELINE | DT_VCENTER);
    if (!Alive(window, lv)) return;
    // Column 0 is the label drawn above, so the cells start at its right edge.
    int left = lv.columns.empty() ? bounds.right : lv.columns[0].cx;
    for (size_t c = 1; c < lv.columns.size(); ++c) {
        const Column& column = lv.columns[c];
        const RECT cell{left, bounds.top, left + column.cx, bounds.bottom};
        left += column.cx;
        // Each TextOf in this loop can reach the parent, so list and item are checked before every
        // cell.
        if (!Alive(window, lv) || !lv.Valid(index)) return;
        SetTextColor(dc, GetSysColor(selected && fullRow ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const UINT align = column.fmt == LVCFMT_RIGHT ? DT_RIGHT : column.fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        DrawText(dc, TextOf(window, lv, index, column.subItem), cell, DT_SINGLELINE | DT_VCENTER | align);
    }
}

void PaintOwnerRow(HWND window, ListView& lv, const Layout& l, HDC dc, int index) {
    // The parent draws the whole row. It gets the position, the selection and focus translated to
    // ODS_ flags, and the item's parameter, which is 0 in an owner-data list.
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTVIEW;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    const UINT state = lv.StateOf(index);
    draw.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
    draw.hwndItem = window;
    draw.hDC = dc;
    draw.rcItem = ItemBounds(window, lv, l, index);
    draw.itemData = static_cast<ULONG_PTR>(lv.ParamOf(index));
    HWND parent = GetParent(window);
    if (parent) SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
}

void PaintIconCell(HWND window, ListView& lv, const Layout& l, HDC dc, int index) {
    const UINT state = lv.StateOf(index);
    const bool selected = (state & LVIS_SELECTED) != 0;
    const RECT icon = IconRect(window, lv, l, index);
    if (lv.imageLists[LVSIL_NORMAL]) {
        const int image = ImageOf(window, lv, index);
        if (!Alive(window, lv)) return;
        if (image >= 0)
            ImageList_Draw(lv.imageLists[LVSIL_NORMAL], image, dc, icon.left, icon.top, selected ? ILD_SELECTED : ILD_NORMAL);
    }
    if (!Alive(window, lv) || !lv.Valid(index)) return;
    const std::u16string text = TextOf(window, lv, index, 0);
    RECT label = LabelRect(window, lv, l, index);
    if (selected) {
        RECT measure = label;
        // With DT_CALCRECT nothing is drawn; the rectangle shrinks to the wrapped text, so the
        // highlight covers the words and not the whole label.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        const int width = std::min(label.right - label.left, measure.right - measure.left + 2 * kTextPad);
        const int height = std::min(label.bottom - label.top, measure.bottom - measure.top);
        // Centres the highlight: a text 40 wide becomes 44 with its padding, and in a label of 78
        // it starts 17 from the left.
        const int left = label.left + (label.right - label.left - width) / 2;
        FillWithColor(dc, RECT{left, label.top, left + width, label.top + height}, GetSysColor(COLOR_HIGHLIGHT));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void PaintHeader(ListView& lv, const Layout& l, HDC dc) {
    // The strip covers the full client width, also beyond the last column and above the scroll
    // bar, which begins below it.
    const RECT strip{0, 0, l.client.right, l.header};
    FillWithColor(dc, strip, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int left = 0;
    for (const Column& c : lv.columns) {
        const RECT cell{left, 0, left + c.cx, l.header};
        FrameWithColor(dc, cell, GetSysColor(COLOR_BTNSHADOW));
        const UINT align = c.fmt == LVCFMT_RIGHT ? DT_RIGHT : c.fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        DrawText(dc, c.text, cell, DT_SINGLELINE | DT_VCENTER | align);
        left += c.cx;
    }
}

void Paint(HWND window, ListView& lv) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return;
    const Layout l = MakeLayout(window, lv);
    // Clamped directly, not through ScrollTo, since that would ask for another repaint from within
    // this one.
    lv.top = std::clamp(lv.top, 0, std::max(0, l.lines - l.page));
    HGDIOBJ oldFont = platform::controls::SelectControlFont(dc, lv.font);
    FillWithColor(dc, l.client, GetSysColor(COLOR_WINDOW));
    if (l.header > 0) PaintHeader(lv, l, dc);
    const int first = lv.top * l.perLine;
    // Rounds up so that a line cut off at the bottom is painted too: 143 pixels of 18 pixel rows
    // give 8, while a page is 7.
    const int shownLines = (l.area.bottom - l.area.top + l.lineHeight - 1) / l.lineHeight;
    // In an empty list this is -1, below `first`, and the loop does not run.
    const int last = std::min(lv.Count(), (lv.top + shownLines) * l.perLine) - 1;
    // Names the range in advance, so the parent can fetch the rows together before it is asked for
    // them one by one.
    if (lv.ownerData && last >= first) {
        NMLVCACHEHINT hint{};
        hint.iFrom = first;
        hint.iTo = last;
        SendNotify(window, LVN_ODCACHEHINT, &hint.hdr);
    }
    // Rows must not draw over the header or the scroll bar. The saved state is restored before the
    // bar is drawn, as the bar lies outside this clip, and that also undoes settings an
    // owner-drawing parent changed.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, l.area.left, l.area.top, l.area.right, l.area.bottom);
    const bool owner = OwnerDrawn(window);
    for (int i = first; i <= last; ++i) {
        // Painting a row may have reached the parent, so the loop ends as soon as the list or the
        // row is gone.
        if (!Alive(window, lv) || !lv.Valid(i)) break;
        if (owner) PaintOwnerRow(window, lv, l, dc, i);
        else if (IsReport(window)) PaintReportRow(window, lv, l, dc, i);
        else PaintIconCell(window, lv, l, dc, i);
    }
    RestoreDC(dc, saved);
    if (l.bar && Alive(window, lv)) BarOf(l, lv).Draw(dc);
    // These steps need only the DC and the window, so they run even if the loop ended early.
    SelectObject(dc, oldFont);
    EndPaint(window, &ps);
}

// ---- Stylus and keys ---------------------------------------------------------------------------

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

void StylusDown(HWND window, ListView& lv, POINT at) {
    if (GetFocus() != window) SetFocus(window);
    const Layout l = MakeLayout(window, lv);
    // Clears what the last press left behind, so that an interrupted one cannot affect this one.
    lv.press = Press::None;
    lv.held = false;
    lv.moved = false;
    lv.downPoint = at;
    lv.downItem = -1;
    if (l.bar) {
        const ScrollBar bar = BarOf(l, lv);
        switch (bar.HitTest(at)) {
        case ScrollBar::Part::UpArrow: ScrollTo(window, lv, lv.top - 1); break;
        case ScrollBar::Part::DownArrow: ScrollTo(window, lv, lv.top + 1); break;
        case ScrollBar::Part::PageUp: ScrollTo(window, lv, lv.top - l.page); break;
        case ScrollBar::Part::PageDown: ScrollTo(window, lv, lv.top + l.page); break;
        case ScrollBar::Part::Thumb:
            lv.press = Press::Thumb;
            lv.thumbStart = lv.top;
            SetCapture(window);
            return;
        case ScrollBar::Part::None: break;
        }
        // `bar` is a copy made before the scrolling, so this test gives the same answer as the
        // switch. The press is marked as Scroll to keep its release from counting as a click on an
        // item.
        if (bar.HitTest(at) != ScrollBar::Part::None) {
            lv.press = Press::Scroll;
            SetCapture(window);
            return;
        }
    }
    if (at.y < l.header) {
        lv.press = Press::Header;
        // Only remembered here; the click is reported in StylusUp if the stylus is lifted over the
        // same column.
        lv.downColumn = ColumnAt(lv, at.x);
        SetCapture(window);
        return;
    }
    lv.press = Press::Item;
    SetCapture(window);
    // Also started over empty space, where a hold is reported with no item.
    SetTimer(window, kHoldTimer, kHoldMilliseconds, nullptr);
    const int index = ItemAt(window, lv, l, at);
    lv.downItem = index;
    if (index < 0) return;
    // Must be read before Select below, which would make it true in every case.
    lv.downWasSelected = (lv.StateOf(index) & LVIS_SELECTED) != 0;
    if (lv.exStyle & LVS_EX_CHECKBOXES) {
        const RECT box = CheckRect(ItemBounds(window, lv, l, index), l.lineHeight);
        RECT reach = box;
        // The sensitive area is 2 pixels larger than the box on each side, which makes it easier
        // to hit.
        InflateRect(&reach, 2, 2);
        if (IsReport(window) && PtInRect(&reach, at)) {
            const bool checked = ((lv.StateOf(index) & LVIS_STATEIMAGEMASK) >> 12) == 2;
            SetState(window, lv, index, CheckState(!checked), LVIS_STATEIMAGEMASK);
        }
    }
    // Toggling the box has notified the parent, so the list and the item are checked before the
    // row is selected.
    if (Alive(window, lv) && lv.Valid(index)) Select(window, lv, index);
}

void StylusMove(HWND window, ListView& lv, POINT at) {
    if (lv.press == Press::Thumb) {
        const Layout l = MakeLayout(window, lv);
        // Always the distance from the down point applied to the starting position, so moving the
        // thumb back brings the old position back.
        ScrollTo(window, lv, BarOf(l, lv).DragPosition(lv.thumbStart, at.y - lv.downPoint.y));
        return;
    }
    // Up to 5 pixels either way still counts as holding still; at 6 the hold is given up for this
    // press.
    if (std::abs(at.x - lv.downPoint.x) > kHoldSlop || std::abs(at.y - lv.downPoint.y) > kHoldSlop) {
        lv.moved = true;
        KillTimer(window, kHoldTimer);
    }
}

void StylusUp(HWND window, ListView& lv, POINT at) {
    KillTimer(window, kHoldTimer);
    // Copied first, because the field is cleared here and the handler for the loss of capture
    // clears it too.
    const Press press = lv.press;
    lv.press = Press::None;
    if (GetCapture() == window) ReleaseCapture();
    // The hold has already been reported for this press.
    if (lv.held) return;
    const Layout l = MakeLayout(window, lv);
    if (press == Press::Header) {
        if (Style(window) & LVS_NOSORTHEADER) return;   // a header of plain labels
        if (lv.downColumn >= 0 && at.y < l.header && ColumnAt(lv, at.x) == lv.downColumn) {
            NMLISTVIEW click{};
            click.iItem = -1;
            click.iSubItem = lv.downColumn;
            SendNotify(window, LVN_COLUMNCLICK, &click.hdr);
        }
        return;
    }
    if (press != Press::Item) return;
    const int index = lv.downItem;
    // The item under the stylus must be the one it went down on; lifting it elsewhere, or starting
    // on empty space, reports nothing.
    if (index < 0 || ItemAt(window, lv, l, at) != index) return;
    NotifyItem(window, lv, NM_CLICK, index, at);
    if (!Alive(window, lv) || !lv.Valid(index)) return;
    // The first tap selects and a tap on an item already selected activates it, unless the
    // one-click style activates every time.
    if ((lv.exStyle & LVS_EX_ONECLICKACTIVATE) || lv.downWasSelected) NotifyItem(window, lv, LVN_ITEMACTIVATE, index, at);
}

void HoldElapsed(HWND window, ListView& lv) {
    // A window timer repeats until it is killed, and one report per press is enough.
    KillTimer(window, kHoldTimer);
    if (lv.press != Press::Item || lv.moved || lv.held) return;
    // Set before the parent is told, since the parent may run a menu during the notification and
    // the release must then be ignored.
    lv.held = true;
    HoldNotice info{};
    info.ptAction = lv.downPoint;
    // The parent gets screen coordinates, while the click notifications pass client coordinates.
    ClientToScreen(window, &info.ptAction);
    info.dwItemSpec = static_cast<DWORD>(lv.downItem);
    SendNotify(window, kContextMenuCode, &info.hdr);
}

void Key(HWND window, ListView& lv, UINT key) {
    if (lv.Count() == 0) return;
    const Layout l = MakeLayout(window, lv);
    // -1 when no item has the focus; Up and Down then start at the first item.
    const int focus = static_cast<int>(GetNextItem(lv, -1, LVNI_FOCUSED));
    int target = focus;
    switch (key) {
    // One line up means perLine items, so in icon view the focus stays in its column; in a report
    // that is one row.
    case VK_UP: target = focus < 0 ? 0 : focus - l.perLine; break;
    case VK_DOWN: target = focus < 0 ? 0 : focus + l.perLine; break;
    case VK_LEFT: if (!IsReport(window)) target = focus - 1; break;
    case VK_RIGHT: if (!IsReport(window)) target = focus + 1; break;
    case VK_PRIOR: target = focus - l.page * l.perLine; break;
    case VK_NEXT: target = focus + l.page * l.perLine; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = lv.Count() - 1; break;
    case VK_RETURN:
        if (focus >= 0) NotifyItem(window, lv, LVN_ITEMACTIVATE, focus, POINT{0, 0});
        return;
    default: return;
    }
    // Steps past either end stop at the first or last item, and a key that leads to the present
    // focus changes nothing.
    target = std::clamp(target, 0, lv.Count() - 1);
    if (target == focus) return;
    Select(window, lv, target);
    if (Alive(window, lv)) EnsureVisible(window, lv, target);
}

LRESULT HandleListMessage(HWND window, ListView& lv, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LVM_GETITEMCOUNT: return lv.Count();
    case LVM_SETITEMCOUNT:
        if (!lv.ownerData) return TRUE;   // room ahead of time: nothing to do
        lv.ownerDataCount = std::max(0, static_cast<int>(wParam));
        // States beyond the new count are dropped, otherwise they would reappear if the count grew
        // again.
        for (auto it = lv.ownerDataStates.begin(); it != lv.ownerDataStates.end();)
            it = it->first >= lv.ownerDataCount ? lv.ownerDataStates.erase(it) : std::next(it);
        if (lv.mark >= lv.ownerDataCount) lv.mark = -1;
        ClampTop(window, lv);
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case LVM_INSERTITEMW: return InsertItem(window, lv, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMW: return SetItem(window, lv, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMW: return GetItem(window, lv, reinterpret_cast<LVITEMW*>(lParam));
    // The item comes from wParam; of the record only the sub-item and the text are read.
    case LVM_SETITEMTEXTW: {
        auto* in = reinterpret_cast<LVITEMW*>(lParam);
        if (!in || lv.ownerData || !lv.Valid(static_cast<int>(wParam))) return FALSE;
        StoreText(lv.items[wParam], in->iSubItem, in->pszText);
        InvalidateItem(window, lv, static_cast<int>(wParam));
        return TRUE;
    }
    case LVM_GETITEMTEXTW: {
        auto* out = reinterpret_cast<LVITEMW*>(lParam);
        if (!out || !lv.Valid(static_cast<int>(wParam))) return 0;
        return CopyOut(TextOf(window, lv, static_cast<int>(wParam), out->iSubItem), out->pszText, out->cchTextMax);
    }
    case LVM_DELETEITEM:
        if (!lv.Valid(static_cast<int>(wParam))) return FALSE;
        DeleteItem(window, lv, static_cast<int>(wParam));
        return TRUE;
    case LVM_DELETEALLITEMS: DeleteAll(window, lv); return TRUE;
    case LVM_SETITEMSTATE: {
        auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        if (!in) return FALSE;
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (index == -1) {
            // Index -1 applies the change to every item. Each step may notify the parent, so Alive
            // and the count are tested on every pass.
            for (int i = 0; Alive(window, lv) && i < lv.Count(); ++i) SetState(window, lv, i, in->state, in->stateMask);
            return TRUE;
        }
        if (!lv.Valid(index)) return FALSE;
        SetState(window, lv, index, in->state, in->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return lv.Valid(static_cast<int>(wParam)) ? (lv.StateOf(static_cast<int>(wParam)) & static_cast<UINT>(lParam)) : 0;
    // Cast through the signed type so that the usual start value of -1 survives.
    case LVM_GETNEXTITEM: return GetNextItem(lv, static_cast<int>(static_cast<INT_PTR>(wParam)), LOWORD(lParam));
    case LVM_GETSELECTEDCOUNT: return static_cast<LRESULT>(ItemsWithState(lv, LVIS_SELECTED).size());
    case LVM_GETSELECTIONMARK: return lv.mark;
    case LVM_SETSELECTIONMARK: {
        const LRESULT previous = lv.mark;
        lv.mark = lv.Valid(static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
        return previous;
    }
    case LVM_ENSUREVISIBLE:
        if (!lv.Valid(static_cast<int>(wParam))) return FALSE;
        EnsureVisible(window, lv, static_cast<int>(wParam));
        return TRUE;
    case LVM_SCROLL: {
        const Layout l = MakeLayout(window, lv);
        // The distance is in pixels and is cut to whole lines: 40 with rows of 18 scrolls 2 lines.
        ScrollTo(window, lv, lv.top + static_cast<int>(lParam) / l.lineHeight);
        return TRUE;
    }
    // `top` counts lines, so in icon view it is multiplied to give the index of the first item
    // shown.
    case LVM_GETTOPINDEX: return lv.top * MakeLayout(window, lv).perLine;
    case LVM_GETCOUNTPERPAGE: {
        const Layout l = MakeLayout(window, lv);
        return l.page * l.perLine;
    }
    case LVM_REDRAWITEMS:
        for (int i = std::max(0, static_cast<int>(wParam)); i <= static_cast<int>(lParam) && lv.Valid(i); ++i)
            InvalidateItem(window, lv, i);
        return TRUE;
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !lv.Valid(static_cast<int>(wParam))) return FALSE;
        const Layout l = MakeLayout(window, lv);
        const int index = static_cast<int>(wParam);
        // On entry the left field says which rectangle is wanted; it is overwritten by the result.
        switch (r->left) {
        case LVIR_ICON: *r = IconRect(window, lv, l, index); break;
        case LVIR_LABEL: *r = LabelRect(window, lv, l, index); break;
        default: *r = ItemBounds(window, lv, l, index); break;
        }
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info) return -1;
        const Layout l = MakeLayout(window, lv);
        info->iItem = ItemAt(window, lv, l, info->pt);
        info->iSubItem = 0;
        // A hit starts out as a label hit and is then narrowed to the icon or the check box
        // column.
        info->flags = info->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
        if (info->iItem >= 0) {
            const RECT icon = IconRect(window, lv, l, info->iItem);
            if (PtInRect(&icon, info->pt)) info->flags = LVHT_ONITEMICON;
            if ((lv.exStyle & LVS_EX_CHECKBOXES) && IsReport(window) && info->pt.x < kCheckColumn)
                info->flags = LVHT_ONITEMSTATEICON;
        }
        return info->iItem;
    }
    case LVM_SORTITEMS:
        if (!lParam || lv.ownerData) return FALSE;
        // Here lParam is the comparison function and wParam the value handed through to it.
        Sort(window, lv, reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
        return TRUE;
    case LVM_SETIMAGELIST: {
        if (wParam > LVSIL_STATE) return 0;
        // The old list is returned and not destroyed; the control only borrows image lists.
        HIMAGELIST previous = lv.imageLists[wParam];
        lv.imageLists[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        lv.top = 0;
        InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case LVM_GETIMAGELIST: return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(lv.imageLists[wParam]) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD previous = lv.exStyle;
        // A mask of 0 means that all extended styles are replaced.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        lv.exStyle = (lv.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // When check boxes are switched on, items without a state image get an empty box, just as
        // InsertItem gives new ones.
        if ((lv.exStyle & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES)) {
            for (Item& item : lv.items)
                if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= CheckState(false);
        }
        InvalidateRect(window, nullptr, TRUE);
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return lv.exStyle;
    case LVM_INSERTCOLUMNW: return InsertColumn(window, lv, static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN:
        if (wParam >= lv.columns.size()) return FALSE;
        lv.columns.erase(lv.columns.begin() + static_cast<long>(wParam));
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case LVM_SETCOLUMNWIDTH:
        // Narrowed to a signed 16-bit value so that the negative autosize codes are recognised:
        // 0xFFFE becomes -2.
        return SetColumnWidth(window, lv, static_cast<int>(wParam), static_cast<short>(LOWORD(lParam)));
    case LVM_GETCOLUMNWIDTH: return wParam < lv.columns.size() ? lv.columns[wParam].cx : 0;
    case LVM_GETCOLUMNW: {
        auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
        if (!out || wParam >= lv.columns.size()) return FALSE;
        const Column& c = lv.columns[wParam];
        if (out->mask & LVCF_FMT) out->fmt = c.fmt;
        if (out->mask & LVCF_WIDTH) out->cx = c.cx;
        if (out->mask & LVCF_TEXT) CopyOut(c.text, out->pszText, out->cchTextMax);
        if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
        return TRUE;
    }
    case LVM_SETCOLUMNW: {
        auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!in || wParam >= lv.columns.size()) return FALSE;
        Column& c = lv.columns[wParam];
        if (in->mask & LVCF_FMT) c.fmt = in->fmt;
        if (in->mask & LVCF_WIDTH) c.cx = in->cx;
        if ((in->mask & LVCF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKW) c.text = in->pszText;
        if (in->mask & LVCF_SUBITEM) c.subItem = in->iSubItem;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETSTRINGWIDTHW: {
        auto* text = reinterpret_cast<const WCHAR*>(lParam);
        return text ? StringWidth(window, lv, text) : 0;
    }
    case CCM_SETVERSION: {
        const LRESULT previous = lv.version;
        lv.version = static_cast<LRESULT>(wParam);
        return previous;
    }
    case CCM_GETVERSION: return lv.version;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Fetches the state that belongs to this window. Without it WM_CREATE answers -1, which makes
    // the creation fail, and other messages get the default handling.
    ListView* lv = platform::controls::TrackState<ListView>(window, message);
    if (!lv) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        // Read once at creation; a later style change does not turn an ordinary list into an
        // owner-data one.
        lv->ownerData = (Style(window) & LVS_OWNERDATA) != 0;
        return 0;
    case WM_PAINT: Paint(window, *lv); return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
    case WM_STYLECHANGED:
        if (message == WM_STYLECHANGED && wParam == static_cast<WPARAM>(GWL_STYLE)) {
            const auto* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
            // `top` counts rows in one view and rows of icons in the other, so the old value means
            // nothing after a change of view.
            if (change && ((change->styleOld ^ change->styleNew) & LVS_TYPEMASK)) lv->top = 0;
        }
        ClampTop(window, *lv);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETREDRAW:
        DefWindowProcW(window, message, wParam, lParam);
        if (wParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        lv->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lv->font);
    case WM_LBUTTONDOWN: StylusDown(window, *lv, PointOf(lParam)); return 0;
    case WM_MOUSEMOVE:
        if (lv->press != Press::None) StylusMove(window, *lv, PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (lv->press != Press::None) StylusUp(window, *lv, PointOf(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the press with no click or hold; taking it
        // again for this window leaves the press alone.
        if (reinterpret_cast<HWND>(lParam) != window) {
            KillTimer(window, kHoldTimer);
            lv->press = Press::None;
        }
        return 0;
    case WM_TIMER:
        if (wParam == kHoldTimer) {
            HoldElapsed(window, *lv);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_KEYDOWN: Key(window, *lv, static_cast<UINT>(wParam)); return 0;
    case WM_VSCROLL: {
        const Layout l = MakeLayout(window, *lv);
        int top = lv->top;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= l.page; break;
        case SB_PAGEDOWN: top += l.page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = static_cast<short>(HIWORD(wParam)); break;
        case SB_TOP: top = 0; break;
        // Deliberately past the end, as ScrollTo clamps it to the last full page.
        case SB_BOTTOM: top = l.lines; break;
        default: return 0;
        }
        ScrollTo(window, *lv, top);
        return 0;
    }
    // Asks a dialog to leave the arrow keys to the list, where Key uses them to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return HandleListMessage(window, *lv, message, wParam, lParam);
    }
}

}  // namespace platform::commctrl
