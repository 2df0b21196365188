/*
 * Shows a small map around a search result inside a dialog and lets the stylus zoom it, pan it or
 * pick a point on it. Attach must come first: it puts the application into preview mode and sets
 * the rectangle that the other methods measure against. A press then begins either a zoom or a
 * possible drag, moves shift the picture already drawn, and the release has the map rendered
 * again. The two menu actions work on the point of the last press, kept in m_down.
 */
#include "shell/MapPreview.h"

#include <cstdlib>

#include "aygshell.h"
#include "display/ViewState.h"
#include "places/MyPoiStore.h"
#include "places/RecentDestinationList.h"
#include "shell/NaviApp.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

// A move closer than this to the down point does not start a pan.
constexpr int kPanStartPixels = 5;
// A pan offset that changed by less than this is not drawn again.
constexpr int kPanRedrawPixels = 3;
constexpr BYTE kFavouriteCategory = 41;
constexpr BYTE kPoiFavouriteCategory = 43;
constexpr UINT kStringNewPlace = 40249;
constexpr UINT kStringDestination = 40247;
constexpr UINT kStringStart = 40248;

// The right and bottom edges lie outside, as in GDI rectangles.
bool Inside(const RECT& r, const POINT& p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Copies the part before the first bar, at most capacity - 1 characters: "Cafe|Main Street" gives
// "Cafe".
void NameUpToBar(const WCHAR* name, WCHAR* output, size_t capacity) {
    size_t length = 0;
    while (length + 1 < capacity && name[length] != 0 && name[length] != u'|') ++length;
    WStrCopyN(output, capacity, name, length);
}

}  // namespace

RECT MapPreview::DefaultRect(int screenShape) {
    switch (screenShape) {
    case 1: return RECT{240, 32, 316, 186};
    case 2: return RECT{181, 72, 239, 188};
    default: return RECT{3, 191, 236, 268};
    }
}

void MapPreview::Attach(HWND dialog, const SearchResult* place, const RECT* rect) {
    if (place == nullptr || m_app == nullptr) return;
    const RECT r = rect != nullptr ? *rect : DefaultRect(static_cast<int>(GetScreenShape()));
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    m_app->EnterPreviewMode(w, h, place->x, place->y);
    if (GetScreenShape() == kScreenLandscape && m_app->m_view) m_app->m_view->StepLevel(2);
    // The rectangles are laid out below the task bar; the dialog's own top is taken off.
    RECT window{};
    GetWindowRect(dialog, &window);
    // The right and bottom fields hold the width and height here, not coordinates. The default {3,
    // 191, 236, 268} in a dialog whose top is at 26 becomes {3, 165, 233, 77}.
    m_rect = RECT{r.left, r.top - window.top, w, h};
    m_pressed = 0;
    m_dragState = 0;
    m_panOffset = POINT{0, 0};
    RenderAndPaint(dialog);
}

// Renders into the back buffer only; the screen changes at the next Paint.
void MapPreview::Redraw() {
    if (m_app != nullptr) m_app->RenderLayers(2);
}

void MapPreview::RenderAndPaint(HWND dialog) {
    if (m_app == nullptr) return;
    m_app->RenderLayers(2);
    Paint(dialog);
}

// Takes dialog client coordinates, unlike m_down, which is relative to the rectangle.
int MapPreview::HitTest(int x, int y) const {
    return x >= m_rect.left && x < m_rect.left + Width() && y >= m_rect.top && y < m_rect.top + Height() ? 1 : 0;
}

void MapPreview::Paint(HWND dialog) {
    if (m_app == nullptr || dialog == nullptr) return;
    HDC dc = GetDC(dialog);
    RECT target{m_rect.left, m_rect.top, m_rect.left + Width(), m_rect.top + Height()};
    m_app->BlitBackBuffer(dc, target);
    ReleaseDC(dialog, dc);
}

// Shows the map shifted by m_panOffset without rendering its layers again, which keeps a drag
// quick. The shifted picture and its border are drawn into the back buffer itself and then copied
// in one step, so the buffer stays shifted until the next RenderLayers.
void MapPreview::PaintPanned(HWND dialog) {
    if (m_app == nullptr || m_app->m_backBuffer == nullptr) return;
    HDC dc = GetDC(dialog);
    HDC frame = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(frame, m_app->m_backBuffer);
    m_app->m_renderer.BlitPanned(frame, m_panOffset.x, m_panOffset.y);
    // The null brush makes Rectangle draw only the border; another brush would fill over the map.
    HGDIOBJ previousBrush = SelectObject(frame, GetStockObject(NULL_BRUSH));
    HGDIOBJ previousPen = SelectObject(frame, GetStockObject(BLACK_PEN));
    Rectangle(frame, 0, 0, Width(), Height());
    SelectObject(frame, previousPen);
    SelectObject(frame, previousBrush);
    BitBlt(dc, m_rect.left, m_rect.top, Width(), Height(), frame, 0, 0, SRCCOPY);
    // The back buffer has to be out of this context before the context is deleted, since a bitmap
    // can be selected into only one at a time.
    SelectObject(frame, previous);
    DeleteDC(frame);
    ReleaseDC(dialog, dc);
}

void MapPreview::OnStylusDown(HWND dialog, int x, int y, int menuAllowed) {
    // With the capture set, moves and the release still arrive when the stylus leaves the dialog.
    SetCapture(dialog);
    m_down = POINT{x - m_rect.left, y - m_rect.top};
    const int w = Width();
    const int h = Height();
    // For a preview of 233 by 77, zooming out covers x 203 to 232 and y 0 to 39, and zooming in
    // covers the same columns from y 47 to 76.
    const RECT zoomOut{w - 30, 0, w, 40};
    const RECT zoomIn{w - 30, h - 30, w, h};
    if (Inside(zoomIn, m_down) || Inside(zoomOut, m_down)) {
        m_pressed = 1;
        return;
    }
    m_pressed = 0;
    if (menuAllowed == 1 && m_dragState == 0) {
        SHRGINFO gesture{};
        gesture.cbSize = sizeof gesture;
        gesture.hwndClient = dialog;
        gesture.ptDown = POINT{x, y};
        gesture.dwFlags = SHRG_RETURNCMD;
        // The call waits to see whether the stylus is held still. If it is, the menu opens and
        // m_dragState stays 0, so later moves do not start a pan.
        if (SHRecognizeGesture(&gesture) == GN_CONTEXTMENU) {
            if (HMENU menu = LoadMenuW(GetResourceInstance(), MAKEINTRESOURCEW(kPreviewMenu))) {
                POINT at{m_down.x + m_rect.left, m_down.y + m_rect.top};
                // TrackPopupMenuEx expects screen coordinates.
                ClientToScreen(dialog, &at);
                TrackPopupMenuEx(GetSubMenu(menu, 1), TPM_LEFTALIGN, at.x, at.y, dialog, nullptr);
                DestroyMenu(menu);
            }
            return;
        }
    }
    // State 1 means pressed but not yet moved far enough; OnStylusMove raises it to 2 once a pan
    // has begun.
    m_dragState = 1;
}

void MapPreview::OnStylusUp(HWND dialog, int x, int y) {
    ReleaseCapture();
    const POINT up{x - m_rect.left, y - m_rect.top};
    const int w = Width();
    const int h = Height();
    // The zoom follows the button under the release, so sliding off both buttons cancels it.
    if (m_pressed == 1) {
        m_pressed = 0;
        int step = 0;
        if (Inside(RECT{w - 30, h - 30, w, h}, up)) step = 1;
        else if (Inside(RECT{w - 30, 0, w, 40}, up)) step = -1;
        if (step != 0 && m_app != nullptr && m_app->m_view) {
            const int before = m_app->m_view->Level();
            m_app->m_view->StepLevel(step);
            // At the end of the zoom range the level stays the same and nothing is rendered.
            if (m_app->m_view->Level() != before) RenderAndPaint(dialog);
        }
    } else if (m_dragState == 2 && m_app != nullptr) {
        // The end point comes from the last accepted offset, not from the release point, so the
        // map lands where the drag showed it. A press at (100, 40) with an offset of (30, -10)
        // ends at (70, 50).
        const POINT end{m_down.x - m_panOffset.x, m_down.y - m_panOffset.y};
        m_app->PanByDrag(m_down.x, m_down.y, end.x, end.y);
        m_panOffset = POINT{0, 0};
        RenderAndPaint(dialog);
    }
    m_dragState = 0;
}

void MapPreview::OnStylusMove(HWND dialog, int x, int y) {
    if (m_pressed == 1 || m_dragState == 0) return;
    const POINT current{x - m_rect.left, y - m_rect.top};
    // Both thresholds compare points relative to the rectangle.
    if (m_dragState == 1 && std::abs(current.x - m_down.x) < kPanStartPixels && std::abs(current.y - m_down.y) < kPanStartPixels) return;
    const int w = Width();
    const int h = Height();
    // Beyond the right or bottom edge the pan is held at that edge: with a width of 233, an x of
    // 250 counts as 233.
    const POINT held{current.x > w ? w : current.x, current.y > h ? h : current.y};
    // The offset is the press minus the current point, so a drag to the left from 100 to 70 gives
    // 30.
    const POINT offset{m_down.x - held.x, m_down.y - held.y};
    if (m_dragState == 2 && std::abs(offset.x - m_panOffset.x) < kPanRedrawPixels &&
        std::abs(offset.y - m_panOffset.y) < kPanRedrawPixels) return;
    m_dragState = 2;
    m_current = current;
    m_panOffset = offset;
    if (offset.x != 0 && offset.y != 0) PaintPanned(dialog);
}

void MapPreview::AddFavouriteAtPoint(HWND dialog) {
    if (m_app == nullptr) return;
    // This is the press that opened the menu, already relative to the preview rectangle.
    const POINT point = m_app->ScreenToMap(m_down);
    MyPoiEntry entry{};
    entry.x = point.x;
    entry.y = point.y;
    entry.category = kFavouriteCategory;
    SearchResult object{};
    // A point with no named object under it gets the general name from the resources instead.
    if (m_app->ObjectAtPoint(m_down.x, m_down.y, &object) != 0 && object.name[0] != 0) {
        NameUpToBar(object.name, entry.name, 64);
        if (object.kind == 0) entry.category = kPoiFavouriteCategory;
    } else {
        LoadResString(kStringNewPlace, entry.name, 64);
    }
    m_app->m_recent.Add(3, entry.name, entry.x, entry.y);
    m_app->m_myPoi.Clear();
    m_app->m_myPoi.Append(&entry);
    m_app->m_myPoi.Load();
    RenderAndPaint(dialog);
}

void MapPreview::SetRouteEndAtPoint(HWND dialog, int destination) {
    if (m_app == nullptr) return;
    const POINT point = m_app->ScreenToMap(m_down);
    WCHAR name[32] = {};
    SearchResult object{};
    if (m_app->ObjectAtPoint(m_down.x, m_down.y, &object) != 0 && object.name[0] != 0) {
        NameUpToBar(object.name, name, 32);
    } else {
        LoadResString(destination != 0 ? kStringDestination : kStringStart, name, 32);
    }
    m_app->m_recent.Add(2, name, point.x, point.y);
    // A close handled in the message of a point off every road takes the application with it.
    HWND mainWindow = m_app->m_mainWindow;
    if (destination != 0) {
        m_app->m_routes.AddDestination(point.x, point.y, name);
    } else {
        m_app->m_routes.SetStart(point.x, point.y, name);
    }
    // If the main window is gone, m_app may point to a destroyed object, so the method leaves
    // without using it again.
    if (IsWindow(mainWindow) == 0) return;
    RenderAndPaint(dialog);
}
