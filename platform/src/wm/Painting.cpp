// Painting: update areas, visible parts, BeginPaint / EndPaint and window DCs. Every window draws
// straight onto the one screen bitmap, clipped to where it can be seen: inside its parents'
// client areas, outside higher top-level windows, siblings above it and its own children (the
// device always clips children and siblings).

#include <mutex>
#include <set>

#include "winuser.h"
#include "wingdi.h"

#include "screen/Screen.h"
#include "gdi/GdiSurface.h"
#include "wm/RectList.h"
#include "wm/WmState.h"

namespace platform::wm {

namespace {

// DCs this file handed out, so ReleaseDC / EndPaint never release someone else's DC.
std::mutex g_dcMutex;
std::set<HDC> g_surfaceDCs;

// `origin` and `parts` are in screen coordinates. An empty list is passed on as it is, for a
// window that cannot be seen.
HDC MakeSurfaceDC(POINT origin, const std::vector<RECT>& parts) {
    HBITMAP screen = platform::display::ScreenBitmap();
    HDC dc = platform::gdi::CreateSurfaceDC(screen, origin, parts.data(), static_cast<int>(parts.size()));
    if (dc) {
        std::lock_guard<std::mutex> lock(g_dcMutex);
        g_surfaceDCs.insert(dc);
    }
    return dc;
}

bool ReleaseSurface(HDC dc) {
    {
        std::lock_guard<std::mutex> lock(g_dcMutex);
        // The erase decides who releases: a second release of the same DC, or a DC from elsewhere,
        // finds no entry and returns false.
        if (!g_surfaceDCs.erase(dc)) return false;
    }
    platform::gdi::ReleaseSurfaceDC(dc);
    platform::display::MarkScreenDirty();
    return true;
}

// `area` is in screen coordinates and is passed down unchanged, as each window clips it to itself.
// A hidden window, or one outside the area, ends the walk for its children too.
void InvalidateTreeLocked(WmState& s, Window& w, const RECT& area) {
    if (!(w.style & WS_VISIBLE) || w.destroying) return;
    const RECT outer = ScreenRect(s, w);
    RECT touched;
    if (!Intersect(outer, area, touched)) return;
    // The frame lies outside the client area, so the update rectangle cannot hold it and it has a
    // flag of its own.
    if (BorderOf(w)) {
        w.framePending = true;
        if (ThreadQueue* q = QueueOf(s, w.thread)) q->wake.notify_all();
    }
    const RECT client = ClientScreenRect(s, w);
    RECT inside;
    if (Intersect(client, area, inside)) {
        // With the client area at (100, 50), a touched part (110, 60)-(150, 90) becomes (10,
        // 10)-(50, 40).
        const RECT local = Offset(inside, -client.left, -client.top);
        InvalidateClientLocked(s, w, &local, true);
    }
    for (HWND child : w.children)
        if (Window* c = Find(s, child)) InvalidateTreeLocked(s, *c, area);
}

HWND FindPaintLocked(WmState& s, HWND h, std::thread::id thread, HWND filter) {
    Window* w = Find(s, h);
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) return nullptr;
    // Thread, filter and `redrawOff` rule out only this window. The search still goes on to its
    // children, which may belong to another thread.
    if (w->thread == thread && (w->updatePending || w->framePending) && !w->redrawOff && (!filter || filter == h))
        return h;
    for (HWND child : w->children)
        if (HWND found = FindPaintLocked(s, child, thread, filter)) return found;
    return nullptr;
}

}  // namespace

// Starts with one rectangle, narrows it to the screen and the ancestors' client areas, then cuts
// out children and whatever lies above. Area and result are in screen coordinates. Whether the
// window itself is shown is not tested here: callers ask IsVisibleLocked first.
std::vector<RECT> VisibleParts(WmState& s, const Window& w, const RECT& area) {
    RECT r;
    if (!Intersect(ScreenRect(s, w), area, r)) return {};
    const RECT screen{0, 0, platform::display::ScreenWidth(), platform::display::ScreenHeight()};
    if (!Intersect(r, screen, r)) return {};
    for (const Window* p = w.parent ? Find(s, w.parent) : nullptr; p; p = p->parent ? Find(s, p->parent) : nullptr)
        if (!Intersect(r, ClientScreenRect(s, *p), r)) return {};
    std::vector<RECT> parts{r};
    for (HWND child : w.children) {
        Window* c = Find(s, child);
        if (c && (c->style & WS_VISIBLE) && !(c->exStyle & WS_EX_TRANSPARENT)) SubtractFrom(parts, ScreenRect(s, *c));
    }
    // Climbs to the top level, since a window lying over an ancestor covers this one too. The
    // lists run from the top down: with A, B, C, only A is cut out of B. A window (0, 0)-(100,
    // 100) with (50, 0)-(100, 100) above it keeps (0, 0)-(50, 100).
    for (const Window* current = &w; current && !parts.empty();) {
        const Window* parent = current->parent ? Find(s, current->parent) : nullptr;
        const std::vector<HWND>& siblings = parent ? parent->children : s.topLevel;
        for (HWND h : siblings) {
            if (h == current->handle) break;
            Window* o = Find(s, h);
            if (o && (o->style & WS_VISIBLE) && !o->destroying && !(o->exStyle & WS_EX_TRANSPARENT))
                SubtractFrom(parts, ScreenRect(s, *o));
        }
        current = parent;
    }
    return parts;
}

void InvalidateClientLocked(WmState& s, Window& w, const RECT* clientArea, bool erase) {
    const RECT full = ClientRectOf(w);
    RECT r = clientArea ? *clientArea : full;
    if (!Intersect(r, full, r)) return;
    // The old rectangle counts only while it is pending. Joining (0, 0)-(10, 10) with (50,
    // 50)-(60, 60) gives (0, 0)-(60, 60), so the space between is repainted as well.
    w.update = w.updatePending ? Union(w.update, r) : r;
    w.updatePending = true;
    // Only switched on here: a later call without erasing does not cancel an earlier request.
    if (erase) w.erasePending = true;
    if (ThreadQueue* q = QueueOf(s, w.thread)) q->wake.notify_all();
}

void InvalidateScreenAreaLocked(WmState& s, const RECT& area) {
    for (HWND h : s.topLevel)
        if (Window* w = Find(s, h)) InvalidateTreeLocked(s, *w, area);
}

HWND WindowNeedingPaintLocked(WmState& s, std::thread::id thread, HWND filter) {
    for (HWND h : s.topLevel)
        if (HWND found = FindPaintLocked(s, h, thread, filter)) return found;
    return nullptr;
}

}  // namespace platform::wm

using namespace platform::wm;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!window) {
        // The whole screen: every window repaints.
        const RECT screen{0, 0, platform::display::ScreenWidth(), platform::display::ScreenHeight()};
        InvalidateScreenAreaLocked(s, rect ? *rect : screen);
        return TRUE;
    }
    Window* w = Find(s, window);
    if (!w) return FALSE;
    InvalidateClientLocked(s, *w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w) return FALSE;
    // The update is kept as one bounding rectangle: only a rectangle covering it validates it.
    RECT covered;
    // For an update of (10, 10)-(50, 50), the rectangle (0, 0)-(100, 100) validates it, while (10,
    // 10)-(50, 30) leaves all of it pending.
    if (!rect || (Intersect(*rect, w->update, covered) && covered.left == w->update.left &&
                  covered.top == w->update.top && covered.right == w->update.right &&
                  covered.bottom == w->update.bottom)) {
        w->updatePending = false;
        w->erasePending = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w) return FALSE;
    if (rect) *rect = w->updatePending ? w->update : RECT{0, 0, 0, 0};
    return w->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    auto& s = State();
    bool needsPaint = false;
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return FALSE;
        needsPaint = (w->updatePending || w->framePending) && !w->redrawOff && IsVisibleLocked(s, *w);
        children = w->children;
    }
    // Sent with the lock released, as SendMessageW takes it. Painting may change the window tree,
    // so the loop below uses a copy of the children; they are visited even when this window needed
    // nothing.
    if (needsPaint) SendMessageW(window, WM_PAINT, 0, 0);
    for (HWND child : children) UpdateWindow(child);
    return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (!paint) return nullptr;
    *paint = PAINTSTRUCT{};
    auto& s = State();
    RECT update{};
    bool erase = false;
    std::vector<RECT> parts;
    std::vector<RECT> frameParts;
    POINT clientOrigin{}, windowOrigin{};
    RECT outerSize{};
    platform::display::ScreenBitmap();   // created outside the lock
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return nullptr;
        const bool frame = w->framePending && BorderOf(*w) > 0;
        if (w->updatePending) update = w->update;
        erase = w->erasePending;
        // Cleared before any drawing, so an invalidation that arrives during painting sets them
        // again and brings another WM_PAINT. The old values have to be read above.
        w->updatePending = w->erasePending = w->framePending = false;
        const RECT client = ClientScreenRect(s, *w);
        const RECT outer = ScreenRect(s, *w);
        clientOrigin = POINT{client.left, client.top};
        windowOrigin = POINT{outer.left, outer.top};
        outerSize = RECT{0, 0, outer.right - outer.left, outer.bottom - outer.top};
        if (IsVisibleLocked(s, *w)) {
            // The update is in client coordinates and VisibleParts wants screen ones. It is empty
            // when only the frame was pending; the caller then gets a DC without parts and an
            // empty `rcPaint`.
            if (!IsEmpty(update)) parts = VisibleParts(s, *w, Offset(update, client.left, client.top));
            if (frame) {
                frameParts = VisibleParts(s, *w, outer);
                SubtractFrom(frameParts, client);
            }
        }
    }
    if (!frameParts.empty()) {
        // The one-pixel frame of WS_BORDER windows.
        HDC frameDC = MakeSurfaceDC(windowOrigin, frameParts);
        if (frameDC) {
            // The clip is the outer rectangle less the client area, so filling the whole window
            // colours only the frame.
            FillRect(frameDC, &outerSize, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            ReleaseSurface(frameDC);
        }
    }
    HDC dc = MakeSurfaceDC(clientOrigin, parts);
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = FALSE;
    // A nonzero answer to WM_ERASEBKGND means the background was drawn; zero leaves it to the
    // caller through `fErase`. It is sent this late because it needs the DC, and SendMessageW
    // needs the lock free.
    if (erase && dc) paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    // BeginPaint has already cleared the pending update, so only the DC is left to give back.
    ReleaseSurface(paint->hdc);
    return TRUE;
}

// Covers the whole visible client area whatever the update state, and clears no pending flag. A
// null window means the whole screen with its origin at (0, 0).
HDC GetDC(HWND window) {
    auto& s = State();
    std::vector<RECT> parts;
    POINT origin{};
    platform::display::ScreenBitmap();
    if (!window) {
        parts.push_back(RECT{0, 0, platform::display::ScreenWidth(), platform::display::ScreenHeight()});
    } else {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return nullptr;
        const RECT client = ClientScreenRect(s, *w);
        origin = POINT{client.left, client.top};
        if (IsVisibleLocked(s, *w)) parts = VisibleParts(s, *w, client);
    }
    return MakeSurfaceDC(origin, parts);
}

HDC GetWindowDC(HWND window) {
    if (!window) return GetDC(nullptr);
    auto& s = State();
    std::vector<RECT> parts;
    POINT origin{};
    platform::display::ScreenBitmap();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return nullptr;
        const RECT outer = ScreenRect(s, *w);
        // In a window with a border, (0, 0) is therefore on the frame and not in the client area.
        origin = POINT{outer.left, outer.top};
        if (IsVisibleLocked(s, *w)) parts = VisibleParts(s, *w, outer);
    }
    return MakeSurfaceDC(origin, parts);
}

int ReleaseDC(HWND window, HDC dc) { return ReleaseSurface(dc) ? 1 : 0; }

// Invalidates, then validates, then paints at once, so the painting sees the outcome of the other
// two.
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
    if (flags & RDW_INVALIDATE) {
        if (flags & RDW_ALLCHILDREN) {
            auto& s = State();
            std::lock_guard<std::mutex> lock(s.mutex);
            Window* w = window ? Find(s, window) : nullptr;
            if (window && !w) return FALSE;
            RECT area{0, 0, platform::display::ScreenWidth(), platform::display::ScreenHeight()};
            // `rect` is in client coordinates and is shifted to the screen; without it the whole
            // outer rectangle is taken. The area is then matched against every top-level window's
            // tree, so other windows touching it repaint too.
            if (w) {
                const RECT client = ClientScreenRect(s, *w);
                area = rect ? Offset(*rect, client.left, client.top) : ScreenRect(s, *w);
            }
            InvalidateScreenAreaLocked(s, area);
        } else if (!InvalidateRect(window, rect, (flags & RDW_ERASE) ? TRUE : FALSE)) {
            return FALSE;
        }
    }
    if (flags & RDW_VALIDATE) ValidateRect(window, rect);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(window);
    return TRUE;
}
