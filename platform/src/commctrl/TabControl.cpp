// The tab control ("SysTabControl32"): a strip of tabs along the top of the control, or along
// its bottom with TCS_BOTTOM; the rest of the control is the display area its owner puts pages
// in. A tap on a tab asks the parent (TCN_SELCHANGING) and then selects it (TCN_SELCHANGE).

#include <algorithm>
#include <string>
#include <vector>

#include "commctrl/CommonControls.h"
#include "controls/Controls.h"

namespace platform::commctrl {

namespace {

using platform::controls::FillWithColor;
using platform::controls::FrameWithColor;

constexpr int kTabPad = 6;   // pixels each side of a tab's text

// The image index and the param are only stored and handed back for the owner; painting uses the
// text alone.
struct Tab {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
};

// One per window. Tabs are addressed by their position in the vector, so inserting or deleting has
// to shift the selected index too. The font handle belongs to whoever sent WM_SETFONT and is never
// deleted here.
struct TabControl {
    std::vector<Tab> tabs;
    int selected = -1;
    int focus = -1;
    HFONT font = nullptr;
};

TabControl* Get(HWND window) { return platform::controls::StateOf<TabControl>(window); }
// The style is read on each call instead of being cached, so a change of TCS_BOTTOM needs nothing
// more than a repaint.
bool AtBottom(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & TCS_BOTTOM) != 0; }

// The height follows the current font: text 14 pixels high gives a strip of 20. Painting, hit
// testing and TCM_ADJUSTRECT all measure through here, so they agree on where the display area
// begins.
int StripHeight(HWND window, const TabControl& tc) {
    HDC dc = GetDC(window);
    HGDIOBJ old = platform::controls::SelectControlFont(dc, tc.font);
    const int height = platform::controls::TextHeight(dc) + 6;
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return height;
}

// The tabs' rectangles in client coordinates.
std::vector<RECT> TabRects(HWND window, const TabControl& tc) {
    RECT client{};
    GetClientRect(window, &client);
    const int height = StripHeight(window, tc);
    const int top = AtBottom(window) ? client.bottom - height : 0;
    HDC dc = GetDC(window);
    HGDIOBJ old = platform::controls::SelectControlFont(dc, tc.font);
    std::vector<RECT> rects;
    // Tabs run left to right from x = 2 without gaps. With texts 30 and 50 pixels wide, the first
    // spans 2 to 44 (30 plus 6 on each side) and the second 44 to 106.
    int x = 2;
    for (const Tab& tab : tc.tabs) {
        const int width = platform::controls::TextWidth(dc, tab.text.c_str(), static_cast<int>(tab.text.size())) + 2 * kTabPad;
        rects.push_back(RECT{x, top, x + width, top + height});
        x += width;
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return rects;
}

// Draws from the back forwards: both areas, the dividing line, then the tabs, since the selected
// tab has to cover part of that line.
void Paint(HWND window, const TabControl& tc) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    const int height = StripHeight(window, tc);
    const bool bottom = AtBottom(window);
    const RECT strip = bottom ? RECT{0, client.bottom - height, client.right, client.bottom} : RECT{0, 0, client.right, height};
    RECT display = client;
    if (bottom) display.bottom = strip.top;
    else display.top = strip.bottom;
    FillWithColor(dc, display, GetSysColor(COLOR_WINDOW));
    FillWithColor(dc, strip, GetSysColor(COLOR_BTNFACE));
    // The line between the display area and the strip, broken under the selected tab.
    const int lineY = bottom ? strip.top : strip.bottom - 1;
    FillWithColor(dc, RECT{0, lineY, client.right, lineY + 1}, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ old = platform::controls::SelectControlFont(dc, tc.font);
    SetBkMode(dc, TRANSPARENT);
    const std::vector<RECT> rects = TabRects(window, tc);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        const bool chosen = static_cast<int>(i) == tc.selected;
        // Unselected tabs lose 2 pixels on the edge away from the display area, which makes the
        // selected one stand out. Only the drawing shrinks; hit testing keeps the full rectangle.
        if (!chosen) {
            if (bottom) r.bottom -= 2;
            else r.top += 2;
        }
        FillWithColor(dc, r, GetSysColor(chosen ? COLOR_WINDOW : COLOR_BTNFACE));
        FrameWithColor(dc, r, GetSysColor(COLOR_WINDOWFRAME));
        // Overwrites the dividing line and the tab's own frame edge, which share this row, so the
        // tab opens into the display area. The inset of one pixel keeps the frame's side lines
        // whole.
        if (chosen) FillWithColor(dc, RECT{r.left + 1, lineY, r.right - 1, lineY + 1}, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        const std::u16string& text = tc.tabs[i].text;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

// The path for a tap. Tapping the selected tab sends nothing, and a nonzero answer to
// TCN_SELCHANGING leaves the selection as it was.
void Choose(HWND window, TabControl& tc, int index) {
    if (index == tc.selected || index < 0 || index >= static_cast<int>(tc.tabs.size())) return;
    NMHDR ask{};
    if (SendNotify(window, TCN_SELCHANGING, &ask) != 0) return;
    // The parent runs its own code during the notification and may destroy this window; tc is
    // touched again only if it is still the window's state.
    if (Get(window) != &tc) return;
    // Stored before TCN_SELCHANGE goes out, because the property sheet answers that by asking for
    // TCM_GETCURSEL.
    tc.selected = tc.focus = index;
    InvalidateRect(window, nullptr, TRUE);
    NMHDR told{};
    SendNotify(window, TCN_SELCHANGE, &told);
}

void CopyTab(const Tab& tab, TCITEMW* out) {
    if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0) {
        // One place is kept for the terminator: with cchTextMax 5, "General" is copied as "Gene"
        // and a null.
        const int n = std::min(static_cast<int>(tab.text.size()), out->cchTextMax - 1);
        std::copy(tab.text.begin(), tab.text.begin() + n, out->pszText);
        out->pszText[n] = 0;
    }
    if (out->mask & TCIF_IMAGE) out->iImage = tab.image;
    if (out->mask & TCIF_PARAM) out->lParam = tab.param;
}

// Fields outside the mask keep their old values, so a caption can be changed without losing the
// param. The text is copied, so the caller's buffer need not outlive the message.
void StoreTab(const TCITEMW* in, Tab& tab) {
    if ((in->mask & TCIF_TEXT) && in->pszText) tab.text = in->pszText;
    if (in->mask & TCIF_IMAGE) tab.image = in->iImage;
    if (in->mask & TCIF_PARAM) tab.param = in->lParam;
}

}  // namespace

LRESULT TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TabControl* tc = platform::controls::TrackState<TabControl>(window, message);
    // Answering -1 to WM_CREATE makes the window's creation fail, so the creator gets a null
    // handle.
    if (!tc) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    const int count = static_cast<int>(tc->tabs.size());
    // Goes through a signed type so that an index of -1 arrives as negative and is caught by the
    // range checks.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case WM_PAINT: Paint(window, *tc); return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_STYLECHANGED:
    case WM_SIZE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_SETFONT:
        tc->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(tc->font);
    case WM_LBUTTONDOWN: {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const std::vector<RECT> rects = TabRects(window, *tc);
        for (size_t i = 0; i < rects.size(); ++i) {
            if (PtInRect(&rects[i], at)) {
                // The control may be gone when this returns, so nothing after it uses tc.
                Choose(window, *tc, static_cast<int>(i));
                break;
            }
        }
        return 0;
    }
    case TCM_GETITEMCOUNT: return count;
    case TCM_INSERTITEMW: {
        const auto* in = reinterpret_cast<const TCITEMW*>(lParam);
        if (!in || index < 0) return -1;
        Tab tab;
        StoreTab(in, tab);
        // An index past the end appends.
        const int at = std::min(index, count);
        tc->tabs.insert(tc->tabs.begin() + at, tab);
        // The first tab becomes selected without any notification. A tab put at or before the
        // selected one moves it along: with 1 selected, inserting at 0 makes it 2, still the same
        // tab.
        if (tc->selected < 0) tc->selected = tc->focus = 0;
        else if (tc->selected >= at && count > 0) ++tc->selected;
        InvalidateRect(window, nullptr, TRUE);
        return at;
    }
    case TCM_SETITEMW: {
        const auto* in = reinterpret_cast<const TCITEMW*>(lParam);
        if (!in || index < 0 || index >= count) return FALSE;
        StoreTab(in, tc->tabs[static_cast<size_t>(index)]);
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case TCM_GETITEMW: {
        auto* out = reinterpret_cast<TCITEMW*>(lParam);
        if (!out || index < 0 || index >= count) return FALSE;
        CopyTab(tc->tabs[static_cast<size_t>(index)], out);
        return TRUE;
    }
    case TCM_DELETEITEM:
        if (index < 0 || index >= count) return FALSE;
        tc->tabs.erase(tc->tabs.begin() + index);
        // count was taken before the erase, so count - 2 is now the last tab. Deleting selected
        // tab 2 of three selects 1; deleting selected tab 0 leaves 0, the former neighbour.
        if (tc->selected == index) tc->selected = tc->tabs.empty() ? -1 : std::min(index, count - 2);
        else if (tc->selected > index) --tc->selected;
        tc->focus = tc->selected;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case TCM_DELETEALLITEMS:
        tc->tabs.clear();
        tc->selected = tc->focus = -1;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL: return tc->selected;
    case TCM_GETCURFOCUS: return tc->focus;
    // Sends no notification, unlike a tap, so the property sheet can call it while handling
    // TCN_SELCHANGE without starting another change.
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
        if (index < 0 || index >= count) return -1;
        const int previous = tc->selected;
        tc->selected = tc->focus = index;
        InvalidateRect(window, nullptr, TRUE);
        return previous;
    }
    case TCM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || index < 0 || index >= count) return FALSE;
        *r = TabRects(window, *tc)[static_cast<size_t>(index)];
        return TRUE;
    }
    case TCM_ADJUSTRECT: {
        // FALSE: a window rectangle to its display area; TRUE: the other way round.
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        // Only the edge beside the strip moves. An empty rectangle sent with TRUE therefore comes
        // back exactly as high as the strip, which is how the property sheet's Layout measures it.
        const int height = StripHeight(window, *tc);
        const bool bottom = AtBottom(window);
        if (wParam) {
            if (bottom) r->bottom += height;
            else r->top -= height;
        } else {
            if (bottom) r->bottom -= height;
            else r->top += height;
        }
        return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::commctrl
