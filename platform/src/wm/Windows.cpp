// Window classes and windows: creation, destruction, data slots, relations, geometry, z-order,
// activation, focus, capture and the default window procedure.

#include <algorithm>
#include <cstring>

#include "winuser.h"
#include "wingdi.h"
#include "wstr.h"
#include "wintime.h"
#include "winsync.h"
#include "PlatformHost.h"

#include "screen/Screen.h"
#include "gdi/GdiSurface.h"
#include "wm/RectList.h"
#include "wm/WmState.h"

namespace platform::wm {

namespace {

// Builds the key of the class map by folding each character, so class names match without regard
// to case. A null name gives an empty key.
std::u16string FoldClassName(LPCWSTR name) {
    std::u16string folded;
    for (const WCHAR* p = name; p && *p; ++p) folded.push_back(WCharFold(*p));
    return folded;
}

// Finds a class by atom or by name; the caller holds the state mutex. An atom is searched for
// among the classes already in the map, so a built-in class can be found by atom only after a
// lookup by name has registered it. A null name finds nothing.
std::shared_ptr<WindowClass> FindClassLocked(WmState& s, LPCWSTR name) {
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        for (auto& [key, c] : s.classes)
            if (c->atom == atom) return c;
        return nullptr;
    }
    const std::u16string key = FoldClassName(name);
    auto it = s.classes.find(key);
    if (it != s.classes.end()) return it->second;
    // A built-in class is registered on its first use.
    const WNDCLASSW* builtIn = FindBuiltInClass(key);
    if (!builtIn) return nullptr;
    auto c = std::make_shared<WindowClass>();
    c->info = *builtIn;
    c->name = builtIn->lpszClassName;
    // The copied info still points at the source's name. It is redirected to the string this class
    // owns, so the pointer lives as long as the class object.
    c->info.lpszClassName = c->name.c_str();
    c->atom = s.nextAtom++;
    s.classes[key] = c;
    return c;
}

// Returns the live z-order list that holds the window, front being the topmost: the parent's
// children, or the top-level list. The result is null when the parent handle is no longer known.
// The pointer is good only while the mutex is held and the parent exists.
std::vector<HWND>* SiblingsOf(WmState& s, const Window& w) {
    if (w.parent) {
        Window* p = Find(s, w.parent);
        return p ? &p->children : nullptr;
    }
    return &s.topLevel;
}

bool IsTopmost(WmState& s, HWND h) {
    Window* w = Find(s, h);
    return w && (w->exStyle & WS_EX_TOPMOST);
}

// Puts `h` at the top of its band (topmost windows stay above the others) and its owned windows
// above it, as the device keeps an owner below what it owns.
void BringToTopLocked(WmState& s, HWND h) {
    Window* w = Find(s, h);
    if (!w) return;
    std::vector<HWND>* siblings = SiblingsOf(s, *w);
    if (!siblings) return;
    // The window leaves the list before the insertion point is sought, because erasing invalidates
    // iterators. With topmost windows T1 and T2 in [T1, T2, A, B], raising B skips both and gives
    // [T1, T2, B, A]. Child windows go straight to the front, whatever their siblings' styles.
    siblings->erase(std::remove(siblings->begin(), siblings->end(), h), siblings->end());
    auto at = siblings->begin();
    if (!(w->exStyle & WS_EX_TOPMOST) && !w->parent)
        while (at != siblings->end() && IsTopmost(s, *at)) ++at;
    siblings->insert(at, h);
    if (w->parent) return;
    // The owned windows are collected before any is raised, since each recursive call reorders the
    // list this loop walks.
    std::vector<HWND> owned;
    for (HWND other : s.topLevel) {
        Window* o = Find(s, other);
        if (o && o->owner == h) owned.push_back(other);
    }
    // Going backwards keeps their relative order: if P lies above Q, Q is raised first and P then
    // lands above it again.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) BringToTopLocked(s, *it);
}

void PlaceAtBottomLocked(WmState& s, HWND h) {
    Window* w = Find(s, h);
    if (!w) return;
    std::vector<HWND>* siblings = SiblingsOf(s, *w);
    if (!siblings) return;
    siblings->erase(std::remove(siblings->begin(), siblings->end(), h), siblings->end());
    siblings->push_back(h);
}

// Finds the list through the window's current parent, so it must run before the parent field
// changes and before the window is erased from the map.
void UnlinkLocked(WmState& s, Window& w) {
    std::vector<HWND>* siblings = SiblingsOf(s, w);
    if (siblings) siblings->erase(std::remove(siblings->begin(), siblings->end(), w.handle), siblings->end());
}

// Climbs the parent links from h. A window is not its own descendant, a null or unknown h gives
// false, and ownership does not count.
bool IsDescendantLocked(WmState& s, HWND ancestor, HWND h) {
    for (Window* w = Find(s, h); w && w->parent; w = Find(s, w->parent))
        if (w->parent == ancestor) return true;
    return false;
}

// Who takes the activation from a window that goes away: its owner, else the topmost visible
// top-level window.
HWND SuccessorLocked(WmState& s, HWND leaving, HWND owner) {
    // A visible owner wins even when other windows lie above it. Otherwise the list is walked from
    // the top, skipping the leaving window and those already being destroyed; null means that
    // nothing can take over.
    Window* o = owner ? Find(s, owner) : nullptr;
    if (o && IsVisibleLocked(s, *o)) return owner;
    for (HWND other : s.topLevel) {
        Window* t = Find(s, other);
        if (t && other != leaving && !t->destroying && IsVisibleLocked(s, *t)) return other;
    }
    return nullptr;
}

// Clears the low bit, so 0x105 names the window 0x104. A plain handle passes unchanged because
// handles advance in steps of four.
HWND StripOwnedBit(HWND h) {
    return reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(h) & ~static_cast<ULONG_PTR>(1));
}

}  // namespace

// The state is created on first use and is not deleted, so the pointer captured by the clock
// listener stays valid. Initialisation of a function-local static is thread-safe, so concurrent
// first callers get the same object.
WmState& State() {
    static WmState* state = [] {
        auto* created = new WmState;
        // Timers wait on the layer's clock: a fake clock that moves must wake every loop. The
        // generation lets a loop that read the clock just before the move see that it moved.
        created->clockListener = AddClockListener([created] {
            created->clockGeneration.fetch_add(1);
            std::lock_guard<std::mutex> lock(created->mutex);
            WakeAll(*created);
        });
        return created;
    }();
    return *state;
}

// Removes a thread's windows without sending them any messages; the caller holds the mutex.
// Handles are gathered first because erasing while walking the map would invalidate the iterator.
// Unlinking is a separate pass, so parents can still be found when their child lists are edited.
void ForgetWindowsOfThreadLocked(WmState& s, std::thread::id thread) {
    std::vector<HWND> gone;
    for (auto& [h, w] : s.windows)
        if (w->thread == thread) gone.push_back(h);
    for (HWND h : gone)
        if (Window* w = Find(s, h)) UnlinkLocked(s, *w);
    for (HWND h : gone) {
        s.windows.erase(h);
        DropTimersLocked(s, h);
        if (s.focus == h) s.focus = nullptr;
        if (s.active == h) s.active = nullptr;
        if (s.capture == h) s.capture = nullptr;
    }
    // Hot keys without a window are kept; the others go once their window can no longer be found.
    s.hotKeys.erase(std::remove_if(s.hotKeys.begin(), s.hotKeys.end(), [&s](const HotKey& k) { return k.window && !Find(s, k.window); }),
                    s.hotKeys.end());
}

// Returns a borrowed pointer, or null for an unknown handle. Use it only under the mutex and look
// the handle up again after the lock has been released, since a message handler may have destroyed
// the window meanwhile.
Window* Find(WmState& s, HWND window) {
    auto it = s.windows.find(window);
    return it == s.windows.end() ? nullptr : it->second.get();
}

// The client area is the window less its border on both sides, in coordinates that start at 0,0. A
// bordered window {10,20,110,70} has a client area of 98 by 48. The clamp keeps a window smaller
// than its borders from getting a negative size.
RECT ClientRectOf(const Window& w) {
    const int border = BorderOf(w);
    const int width = std::max<LONG>(0, w.rect.right - w.rect.left - 2 * border);
    const int height = std::max<LONG>(0, w.rect.bottom - w.rect.top - 2 * border);
    return RECT{0, 0, width, height};
}

// The border is one pixel whether one or both of the style bits are set.
int BorderOf(const Window& w) { return (w.style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0; }

// A child's rect is relative to its parent's client area, so this function and ClientScreenRect
// call each other up the parent chain. If a bordered parent starts at 100,50, a child {5,5,25,15}
// lies at {106,56,126,66}. Top-level rects are already in screen coordinates.
RECT ScreenRect(WmState& s, const Window& w) {
    if (!w.parent) return w.rect;
    Window* p = Find(s, w.parent);
    if (!p) return w.rect;
    const RECT client = ClientScreenRect(s, *p);
    return Offset(w.rect, client.left, client.top);
}

// Takes the size from ClientRectOf and the position from the outer rectangle, moved inwards by the
// border.
RECT ClientScreenRect(WmState& s, const Window& w) {
    const RECT outer = ScreenRect(s, w);
    const int border = BorderOf(w);
    const RECT client = ClientRectOf(w);
    return Offset(client, outer.left + border, outer.top + border);
}

// A window is visible only if it and each ancestor carry WS_VISIBLE, so a child keeps its own bit
// while a hidden parent hides it. An owner is not consulted.
bool IsVisibleLocked(WmState& s, const Window& w) {
    for (const Window* p = &w; p; p = p->parent ? Find(s, p->parent) : nullptr)
        if (!(p->style & WS_VISIBLE)) return false;
    return true;
}

// Walks the parents as IsVisibleLocked does: one disabled ancestor disables everything beneath it.
bool IsEnabledLocked(WmState& s, const Window& w) {
    for (const Window* p = &w; p; p = p->parent ? Find(s, p->parent) : nullptr)
        if (p->style & WS_DISABLED) return false;
    return true;
}

// Climbs parents, not owners, so an owned dialog is its own top-level window. The result is null
// if a parent handle in the chain is unknown.
Window* TopLevelOf(WmState& s, Window* w) {
    while (w && w->parent) w = Find(s, w->parent);
    return w;
}

// Messages from the window code go out through here. Callers must have released the state mutex,
// because a handler usually calls back into functions that lock it and std::mutex is not
// recursive.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(window, message, wParam, lParam);
}

// Runs the procedure directly on the calling thread. The pointer is copied under the lock and
// called after its release, so the handler may use the window functions freely, even to replace
// its own procedure. A window with no procedure gets the default handling.
LRESULT CallProcedureHere(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = nullptr;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return 0;   // destroyed meanwhile: dropped
        procedure = w->procedure;
    }
    return procedure ? procedure(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

// Activation: WM_ACTIVATE to the window losing it, then to the window gaining it.
void Activate(HWND window) {
    auto& s = State();
    HWND previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return;
        // Activation belongs to top-level windows, so a child handle is replaced by the window
        // that contains it.
        w = TopLevelOf(s, w);
        window = w->handle;
        // Raising comes before the early return: activating the window that is already active
        // still brings it to the front but sends no messages.
        BringToTopLocked(s, window);
        if (s.active == window) return;
        previous = s.active;
        // The new state is stored before either message is sent, so a handler that asks for the
        // active window already sees the new one.
        s.active = window;
    }
    if (previous) CallProcedure(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    CallProcedure(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
}

}  // namespace platform::wm

using namespace platform::wm;

// ---- Classes -------------------------------------------------------------------------------

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    // An atom is refused as a name, because the code below reads it as a string.
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::u16string key = FoldClassName(windowClass->lpszClassName);
    if (s.classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->info = *windowClass;
    c->name = windowClass->lpszClassName;
    // The caller's name buffer may go away after the call, so the stored pointer is moved to the
    // class's own copy. The menu name is not copied but dropped, and GetClassInfoW therefore
    // reports it as null.
    c->info.lpszClassName = c->name.c_str();
    c->info.lpszMenuName = nullptr;
    c->atom = s.nextAtom++;
    s.classes[key] = c;
    return c->atom;
}

// Refuses while any window still uses the class, comparing class objects and not names. The entry
// is then searched for by object, because className may be an atom, which is not the map's key.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto c = FindClassLocked(s, className);
    if (!c) return FALSE;
    for (auto& [h, w] : s.windows)
        if (w->windowClass == c) return FALSE;   // still in use
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it)
        if (it->second == c) {
            s.classes.erase(it);
            break;
        }
    return TRUE;
}

// The structure is a shallow copy: its class name points into the registered class and must not be
// used once that class is gone. The lookup also registers a built-in class that has not been used
// yet.
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* windowClass) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto c = FindClassLocked(s, className);
    if (!c || !windowClass) return FALSE;
    *windowClass = c->info;
    return TRUE;
}

int GetClassNameW(HWND window, LPWSTR name, int capacity) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w || !name || capacity <= 0) return 0;
    return static_cast<int>(WStrCopy(name, static_cast<size_t>(capacity), w->windowClass->name.c_str()));
}

// ---- Creation and destruction ----------------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Creation has two phases. Under the lock the window is built and linked; then the messages
    // are sent without the lock, so WM_CREATE can already use the handle. Since each handler may
    // destroy the window, it is looked up again afterwards.
    auto& s = State();
    HWND handle = nullptr;
    const DWORD threadId = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto c = FindClassLocked(s, className);
        if (!c) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        Window* parentWindow = parent ? Find(s, parent) : nullptr;
        if (parent && !parentWindow) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A child needs a parent to give its coordinates a meaning. A window without WS_CHILD may
        // also name a parent, which then serves to find its owner.
        if ((style & WS_CHILD) && !parentWindow) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto w = std::make_shared<Window>();
        // Handles are even and never reused; the low bit stays free for SetForegroundWindow's flag.
        handle = reinterpret_cast<HWND>(s.nextHandle);
        s.nextHandle += 4;
        w->handle = handle;
        w->windowClass = c;
        w->text = windowName ? std::u16string(windowName) : std::u16string();
        w->style = style & ~WS_VISIBLE;   // shown once WM_CREATE has succeeded
        w->exStyle = exStyle;
        w->procedure = c->info.lpfnWndProc;
        w->instance = instance;
        // The extra bytes start as zero, and a negative count in the class is treated as none.
        w->extra.assign(static_cast<size_t>(std::max(0, c->info.cbWndExtra)), 0);
        w->thread = std::this_thread::get_id();
        w->threadId = threadId;
        // CW_USEDEFAULT in x sets both coordinates to 0, and in width it sets both dimensions,
        // whatever y and height say. Children then get size 0 and other windows the whole screen.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) {
            width = (style & WS_CHILD) ? 0 : platform::display::ScreenWidth();
            height = (style & WS_CHILD) ? 0 : platform::display::ScreenHeight();
        }
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        s.windows[handle] = w;
        QueueOfCurrentThread(s);
        if (style & WS_CHILD) {
            w->parent = parent;
            // For a child, the menu argument carries its control id, which GetDlgItem later
            // compares.
            w->id = reinterpret_cast<UINT_PTR>(menu);
            parentWindow->children.push_back(handle);   // later children lie below earlier ones
        } else {
            // The owner is always a top-level window: naming a button inside a dialog as parent
            // makes the dialog the owner. The window is appended first and then raised, which
            // places it below any topmost windows.
            if (parentWindow) w->owner = TopLevelOf(s, parentWindow)->handle;
            s.topLevel.push_back(handle);
            BringToTopLocked(s, handle);
        }
    }

    // The structure lists height before width and y before x. Default positions and sizes have
    // been resolved by now, so the handler sees real numbers.
    CREATESTRUCTW create{param,  instance, menu,   parent,      height,    width,
                         y,      x,        static_cast<LONG>(style), windowName, className, exStyle};
    const LRESULT created = CallProcedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    // A result of -1 from WM_CREATE cancels the creation. The window is already linked, so it goes
    // through the full DestroyWindow sequence, and the error is set afterwards so that nothing in
    // that sequence overwrites it.
    if (created == -1) {
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT client{};
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, handle);
        if (!w) return nullptr;   // destroyed inside WM_CREATE
        w->created = true;
        // The size is read after WM_CREATE because the handler may have resized the window.
        client = ClientRectOf(*w);
    }
    CallProcedure(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    CallProcedure(handle, WM_MOVE, 0, MAKELPARAM(x, y));
    if (style & WS_VISIBLE) {
        // The stored style lacks WS_VISIBLE until here, so ShowWindow sees a real change and sends
        // WM_SHOWWINDOW, invalidates the area and activates a top-level window.
        ShowWindow(handle, SW_SHOW);
    }
    return IsWindow(handle) ? handle : nullptr;
}

// Tears a window down in a fixed order: owned windows, hiding, loss of capture, WM_DESTROY,
// children, WM_NCDESTROY, and last the removal from the state. The handle stays valid through both
// messages, so handlers can still read the window's data.
BOOL DestroyWindow(HWND window) {
    auto& s = State();
    std::vector<HWND> owned;
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w || w->destroying) {
            if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // The flag makes a nested call for the same window return FALSE, for instance when a
        // WM_DESTROY handler calls DestroyWindow again. It also keeps the window from being found
        // by title or chosen as successor.
        w->destroying = true;
        if (!w->parent)
            for (HWND other : s.topLevel) {
                Window* o = Find(s, other);
                if (o && o->owner == window) owned.push_back(other);
            }
    }
    // The handles were copied because every call takes the lock itself and edits the top-level
    // list.
    for (HWND h : owned) DestroyWindow(h);

    // Hide first, so what lies below is painted again.
    RECT exposed{};
    bool wasVisible = false;
    HWND lostCapture = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (w) {
            // Visibility and position are taken before the bit is cleared. The area is invalidated
            // afterwards, when the window no longer counts as visible.
            wasVisible = IsVisibleLocked(s, *w);
            exposed = ScreenRect(s, *w);
            w->style &= ~WS_VISIBLE;
            // Capture held by a descendant is lost too, as the whole subtree is going away.
            if (s.capture == window || IsDescendantLocked(s, window, s.capture)) {
                lostCapture = s.capture;
                s.capture = nullptr;
            }
        }
    }
    if (wasVisible) {
        std::lock_guard<std::mutex> lock(s.mutex);
        InvalidateScreenAreaLocked(s, exposed);
    }
    if (lostCapture) CallProcedure(lostCapture, WM_CAPTURECHANGED, 0, 0);

    CallProcedure(window, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        // The child list is read only now, so children that the WM_DESTROY handler created or
        // removed are accounted for. A parent thus hears WM_DESTROY before its children do, and
        // WM_NCDESTROY after them.
        if (w) children = w->children;
    }
    for (HWND child : children) DestroyWindow(child);
    CallProcedure(window, WM_NCDESTROY, 0, 0);

    HWND nextActive = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        // A handler or another thread may have removed the window already; the cleanup is then
        // done.
        if (!w) return TRUE;
        const HWND owner = w->owner;
        UnlinkLocked(s, *w);
        DropTimersLocked(s, window);
        s.hotKeys.erase(std::remove_if(s.hotKeys.begin(), s.hotKeys.end(),
                                       [window](const HotKey& k) { return k.window == window; }),
                        s.hotKeys.end());
        // Focus is cleared without WM_KILLFOCUS, because the window has already had its final
        // message.
        if (s.focus == window) s.focus = nullptr;
        if (s.active == window) {
            s.active = nullptr;
            // The successor is chosen under the lock but activated after its release, since
            // Activate locks the mutex and sends messages.
            nextActive = SuccessorLocked(s, window, owner);
        }
        s.windows.erase(window);
        WakeAll(s);
    }
    if (nextActive) Activate(nextActive);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return Find(s, window) != nullptr;
}

// Calls the given procedure as it is, without looking up the window, so a replacement procedure
// can pass messages on to the one it replaced.
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!procedure) return 0;
    return procedure(window, message, wParam, lParam);
}

// Handles what a procedure leaves over. Text is stored and read here, so a window that handles
// WM_SETTEXT itself decides what its text is. Cases that touch the state lock it within their own
// block; those that call other window functions do so unlocked.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = State();
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (BeginPaint(window, &paint)) EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = nullptr;
        RECT client{};
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            Window* w = Find(s, window);
            if (!w) return 0;
            brush = w->windowClass->info.hbrBackground;
            client = ClientRectOf(*w);
        }
        // Returning 0 tells the sender that nothing was erased, and 1 below that the background
        // was filled.
        if (!brush) return 0;
        const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(brush);
        // A small value is a system colour index plus one.
        if (value > 0 && value <= 64) brush = platform::gdi::BrushFromSysColorIndex(static_cast<int>(value) - 1);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_SETTEXT: {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return FALSE;
        const WCHAR* text = reinterpret_cast<const WCHAR*>(lParam);
        w->text = text ? std::u16string(text) : std::u16string();
        return TRUE;
    }
    case WM_GETTEXT: {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        WCHAR* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (!w || !buffer || wParam == 0) return 0;
        return static_cast<LRESULT>(WStrCopy(buffer, wParam, w->text.c_str()));
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            HWND focus = GetFocus();
            // Focus follows activation, unless it is already on this window or inside it; a dialog
            // whose handler has put the focus on a field keeps it there.
            if (focus != window && !IsChild(window, focus)) SetFocus(window);
        }
        return 0;
    case WM_SETREDRAW: {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (w) w->redrawOff = (wParam == 0);
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(platform::gdi::BrushFromSysColorIndex(COLOR_STATIC));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
        return reinterpret_cast<LRESULT>(platform::gdi::BrushFromSysColorIndex(COLOR_WINDOW));
    default:
        return 0;
    }
}

// ---- Window data ---------------------------------------------------------------------------

LONG_PTR GetWindowLongW(HWND window, int index) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // Reports the owner when there is no parent, as GetParent does.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_ID: return static_cast<LONG_PTR>(w->id);
    // The cast through LONG keeps the 32-bit sign: with a 64-bit LONG_PTR, style 0x80000000 comes
    // back as a negative number, not as a large positive one.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_USERDATA: return w->userData;
    default: break;
    }
    // Other indexes are byte offsets into the extra bytes, and the whole value must fit. With 8
    // extra bytes and an 8-byte LONG_PTR, offset 0 works while offset 4 would end at 12 and fails.
    // Negative indexes are tested first, because the cast would turn them into huge values.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    LONG_PTR value;
    // The offset need not be aligned, so the value is copied bytewise.
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

// Returns the previous value; since that can be 0, a zero result alone does not show failure. Each
// case but GWL_STYLE returns from inside the lock; a style change leaves the block first, so that
// WM_STYLECHANGED is sent unlocked.
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value) {
    auto& s = State();
    STYLESTRUCT change{};
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        LONG_PTR previous = 0;
        switch (index) {
        case GWL_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(w->procedure);
            w->procedure = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GWL_ID:
            previous = static_cast<LONG_PTR>(w->id);
            w->id = static_cast<UINT_PTR>(value);
            return previous;
        case GWL_USERDATA:
            previous = w->userData;
            w->userData = value;
            return previous;
        case GWL_EXSTYLE:
            previous = static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
            // Only the bits are stored. Setting WS_EX_TOPMOST here does not move the window in the
            // z-order, which SetWindowPos does.
            w->exStyle = static_cast<DWORD>(value);
            return previous;
        case GWL_STYLE:
            change.styleOld = w->style;
            change.styleNew = static_cast<DWORD>(value);
            // Visibility and enabling go through ShowWindow and EnableWindow.
            w->style = (change.styleNew & ~(WS_VISIBLE | WS_DISABLED)) | (w->style & (WS_VISIBLE | WS_DISABLED));
            break;
        default:
            if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            std::memcpy(&previous, w->extra.data() + index, sizeof previous);
            std::memcpy(w->extra.data() + index, &value, sizeof value);
            return previous;
        }
    }
    // Controls pick up a new style (a tab control turned TCS_BOTTOM, a list view switched to icons).
    CallProcedure(window, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG_PTR>(static_cast<LONG>(change.styleOld));
}

// Sends a message instead of writing the field, so a control can intercept its text. An unknown
// handle fails before anything is sent.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (!IsWindow(window)) return FALSE;
    return static_cast<BOOL>(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextW(HWND window, LPWSTR text, int capacity) {
    if (!text || capacity <= 0) return 0;
    // The buffer is emptied first, so the caller has a terminated string even when the handler
    // writes nothing.
    text[0] = 0;
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND window) { return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)); }

// ---- Relations -----------------------------------------------------------------------------

HWND GetParent(HWND window) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}

// Moves a window between parents, or to the top level when newParent is null. Its rect keeps its
// numbers but is now relative to the new parent, so the position on screen usually changes. Null
// is returned both on failure and when there was no parent before.
HWND SetParent(HWND child, HWND newParent) {
    auto& s = State();
    RECT before{}, after{};
    HWND previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, child);
        Window* p = newParent ? Find(s, newParent) : nullptr;
        // Placing a window inside itself or one of its descendants would close the parent chain
        // into a loop, and the walks up that chain would not end.
        if (!w || (newParent && !p) || child == newParent || IsDescendantLocked(s, child, newParent)) return nullptr;
        before = ScreenRect(s, *w);
        previous = w->parent ? w->parent : nullptr;
        // Unlinking relies on the old parent field, so it precedes the change.
        UnlinkLocked(s, *w);
        if (p) {
            w->parent = newParent;
            w->style |= WS_CHILD;
            w->owner = nullptr;
            // A moved window goes to the front of its new siblings, whereas a newly created child
            // goes to the back.
            p->children.insert(p->children.begin(), child);
        } else {
            w->parent = nullptr;
            w->style &= ~WS_CHILD;
            s.topLevel.insert(s.topLevel.begin(), child);
        }
        after = ScreenRect(s, *w);
        if (IsVisibleLocked(s, *w) || (w->style & WS_VISIBLE)) {
            // Both areas need painting: the old one shows what was covered, the new one the window
            // itself.
            InvalidateScreenAreaLocked(s, before);
            InvalidateScreenAreaLocked(s, after);
        }
    }
    return previous;
}

// Lists run from top to bottom, so GW_HWNDNEXT is the window just below, GW_HWNDPREV the one just
// above and GW_CHILD the topmost child. The ends of the list give null.
HWND GetWindow(HWND window, UINT relation) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    std::vector<HWND>* siblings = SiblingsOf(s, *w);
    if (!siblings || siblings->empty()) return nullptr;
    auto it = std::find(siblings->begin(), siblings->end(), window);
    switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

// Searches direct children only, from the top of the z-order. If several share an id, the topmost
// is returned.
HWND GetDlgItem(HWND parent, int id) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* p = Find(s, parent);
    if (!p) return nullptr;
    for (HWND child : p->children) {
        Window* c = Find(s, child);
        if (c && static_cast<int>(c->id) == id) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) { return static_cast<int>(GetWindowLongW(window, GWL_ID)); }

// A missing control gives a null handle, which SetWindowTextW rejects with FALSE.
BOOL SetDlgItemTextW(HWND parent, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(parent, id), text); }

UINT GetDlgItemTextW(HWND parent, int id, LPWSTR text, int capacity) {
    HWND item = GetDlgItem(parent, id);
    if (!item) {
        // With no such control the caller still gets an empty string.
        if (text && capacity > 0) text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, text, capacity));
}

LRESULT SendDlgItemMessageW(HWND parent, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(parent, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL IsChild(HWND parent, HWND window) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return parent && window && IsDescendantLocked(s, parent, window);
}

// A null argument matches anything. Titles are compared exactly, case included, while class names
// are folded by the lookup. When several windows match, the topmost is returned.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto c = className ? FindClassLocked(s, className) : nullptr;
    if (className && !c) return nullptr;
    for (HWND h : s.topLevel) {
        Window* w = Find(s, h);
        if (!w || w->destroying) continue;
        if (c && w->windowClass != c) continue;
        if (windowName && w->text != windowName) continue;
        return h;
    }
    return nullptr;
}

// Walks a copy of the list without the lock, because the callback may create, destroy or reorder
// windows. Windows gone by their turn are skipped, and as handles are not reused an old one cannot
// mean a different window. FALSE means that the callback stopped the walk.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    std::vector<HWND> windows;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        windows = s.topLevel;
    }
    for (HWND h : windows)
        if (IsWindow(h) && !callback(h, lParam)) return FALSE;
    return TRUE;
}

namespace {
// Lists each child directly before its own descendants: a child A holding A1, followed by B, gives
// A, A1, B.
void CollectDescendants(WmState& s, HWND parent, std::vector<HWND>& out) {
    Window* p = Find(s, parent);
    if (!p) return;
    for (HWND child : p->children) {
        out.push_back(child);
        CollectDescendants(s, child, out);
    }
}
}  // namespace

// Covers all levels below the parent, again from a copy so that the callback runs unlocked. An
// unknown parent yields an empty list and TRUE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    std::vector<HWND> windows;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        CollectDescendants(s, parent, windows);
    }
    for (HWND h : windows)
        if (IsWindow(h) && !callback(h, lParam)) return FALSE;
    return TRUE;
}

// All windows belong to one process, numbered 1; an unknown window gives 0 for both ids.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (processId) *processId = w ? 1 : 0;
    return w ? w->threadId : 0;
}

// ---- Show state, position, z-order -------------------------------------------------------------

BOOL ShowWindow(HWND window, int command) {
    auto& s = State();
    // Every command except SW_HIDE shows the window; none of them changes its size or position
    // here.
    const bool show = command != SW_HIDE;
    bool wasVisible = false;
    bool activate = false;
    HWND successor = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        // The comparison uses the window's own bit, not its ancestors'. Without a change there is
        // no message, repaint or activation, so showing a visible window again does not raise it.
        if (wasVisible == show) return wasVisible;
    }
    // The message precedes the change, so the handler still finds the old visibility. It may also
    // destroy or move the window, which is why the window is looked up and its area computed
    // afterwards.
    CallProcedure(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return wasVisible;
        const RECT area = ScreenRect(s, *w);
        if (show) {
            w->style |= WS_VISIBLE;
            InvalidateScreenAreaLocked(s, area);
            activate = !w->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                       command != SW_SHOWMINNOACTIVE;
        } else {
            w->style &= ~WS_VISIBLE;
            InvalidateScreenAreaLocked(s, area);   // what lay below shows again
            // A hidden window must not keep the keyboard, nor may anything inside it. The focus is
            // cleared without a WM_KILLFOCUS.
            if (s.focus == window || IsDescendantLocked(s, window, s.focus)) s.focus = nullptr;
            if (s.active == window) {
                s.active = nullptr;
                successor = SuccessorLocked(s, window, w->owner);
            }
        }
    }
    // Activation waits until the lock is released. Successor is set only when hiding and activate
    // only when showing, so at most one of these calls runs.
    if (activate) Activate(window);
    if (successor) Activate(successor);
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    return w && IsVisibleLocked(s, *w);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Changes position, size and stacking in one step under the lock, then reports the result by
// messages. For a child, x and y are relative to the parent's client area. The flags switch parts
// off: SWP_NOMOVE ignores x and y, SWP_NOSIZE the dimensions and SWP_NOZORDER insertAfter.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    auto& s = State();
    bool moved = false, sized = false;
    RECT client{};
    RECT newRect{};
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        const RECT before = ScreenRect(s, *w);
        const bool visible = IsVisibleLocked(s, *w);
        newRect = w->rect;
        // Moving keeps the size: {10,10,60,40} moved to 20,5 becomes {20,5,70,35}. The new size is
        // applied afterwards, from the moved corner.
        if (!(flags & SWP_NOMOVE)) newRect = Offset(newRect, x - newRect.left, y - newRect.top);
        if (!(flags & SWP_NOSIZE)) {
            newRect.right = newRect.left + std::max(0, width);
            newRect.bottom = newRect.top + std::max(0, height);
        }
        moved = newRect.left != w->rect.left || newRect.top != w->rect.top;
        sized = (newRect.right - newRect.left) != (w->rect.right - w->rect.left) ||
                (newRect.bottom - newRect.top) != (w->rect.bottom - w->rect.top);
        w->rect = newRect;
        bool restacked = false;
        if (!(flags & SWP_NOZORDER)) {
            if (insertAfter == HWND_TOPMOST) {
                // The style bit is set before raising, because BringToTopLocked reads it to choose
                // the band.
                w->exStyle |= WS_EX_TOPMOST;
                BringToTopLocked(s, window);
            } else if (insertAfter == HWND_NOTOPMOST) {
                w->exStyle &= ~WS_EX_TOPMOST;
                BringToTopLocked(s, window);
            } else if (insertAfter == HWND_TOP) {
                BringToTopLocked(s, window);
            } else if (insertAfter == HWND_BOTTOM) {
                PlaceAtBottomLocked(s, window);
            } else if (Find(s, insertAfter) && insertAfter != window) {
                std::vector<HWND>* siblings = SiblingsOf(s, *w);
                // A window can be placed only behind one of its siblings; with any other handle
                // the order stays as it is.
                if (siblings && std::find(siblings->begin(), siblings->end(), insertAfter) != siblings->end()) {
                    siblings->erase(std::remove(siblings->begin(), siblings->end(), window), siblings->end());
                    // The position is sought again after the erase, which may have shifted it. In
                    // [A, B, C], placing A after C first leaves [B, C] and then gives [B, C, A].
                    siblings->insert(std::find(siblings->begin(), siblings->end(), insertAfter) + 1, window);
                }
            }
            // Set for every call that does not pass SWP_NOZORDER, even if the order came out the
            // same, so such a call repaints a visible window.
            restacked = true;
        }
        const UINT classStyle = w->windowClass->info.style;
        if (!(flags & SWP_NOREDRAW) && visible && (moved || sized || restacked)) {
            InvalidateScreenAreaLocked(s, before);
            InvalidateScreenAreaLocked(s, ScreenRect(s, *w));
        } else if (sized && (classStyle & (CS_HREDRAW | CS_VREDRAW)) && visible && !(flags & SWP_NOREDRAW)) {
            InvalidateClientLocked(s, *w, nullptr, true);
        }
        client = ClientRectOf(*w);
    }
    // Position is reported before size, each only if it changed, and from values copied under the
    // lock. WM_SIZE carries the client size, without borders.
    if (moved) CallProcedure(window, WM_MOVE, 0, MAKELPARAM(newRect.left, newRect.top));
    if (sized) CallProcedure(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    return TRUE;
}

BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetClientRect(HWND window, LPRECT rect) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w || !rect) return FALSE;
    *rect = ClientRectOf(*w);
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w || !rect) return FALSE;
    *rect = ScreenRect(s, *w);
    return TRUE;
}

namespace {
// Null stands for the screen, whose origin is 0,0, and this lets MapWindowPoints convert to and
// from screen coordinates. False means an unknown window.
bool ClientOrigin(HWND window, POINT& origin) {
    if (!window) {
        origin = POINT{0, 0};
        return true;
    }
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w) return false;
    const RECT client = ClientScreenRect(s, *w);
    origin = POINT{client.left, client.top};
    return true;
}
}  // namespace

BOOL ClientToScreen(HWND window, LPPOINT point) {
    POINT origin;
    if (!point || !window || !ClientOrigin(window, origin)) return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    POINT origin;
    if (!point || !window || !ClientOrigin(window, origin)) return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Shifts points by the distance between the two client origins: from 100,50 to 30,20 adds 70,30 to
// each. With null points nothing is written, but the shift is still returned, packed as two 16-bit
// words.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a, b;
    if (!ClientOrigin(from, a) || !ClientOrigin(to, b)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace platform::wm {

// The deepest visible window under a screen point; disabled and transparent children pass the
// point on to what lies below them.
HWND WindowAtLocked(WmState& s, POINT point, bool* disabled) {
    if (disabled) *disabled = false;
    for (HWND h : s.topLevel) {
        Window* w = Find(s, h);
        if (!w || !(w->style & WS_VISIBLE) || w->destroying) continue;
        const RECT r = ScreenRect(s, *w);
        if (!PtInRect(&r, point)) continue;
        // The flag describes only the top-level window that was hit. Unlike a disabled child, a
        // disabled top-level window is still returned.
        if (disabled) *disabled = (w->style & WS_DISABLED) != 0;
        HWND found = h;
        // Each round goes one level deeper, taking the topmost eligible child under the point, and
        // the loop ends when no child matches. A point on the border lies outside the client area,
        // so it stays with the current window.
        for (bool descended = true; descended;) {
            descended = false;
            Window* current = Find(s, found);
            const RECT client = ClientScreenRect(s, *current);
            if (!PtInRect(&client, point)) break;
            for (HWND child : current->children) {
                Window* c = Find(s, child);
                if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || (c->exStyle & WS_EX_TRANSPARENT))
                    continue;
                const RECT cr = ScreenRect(s, *c);
                if (PtInRect(&cr, point)) {
                    found = child;
                    descended = true;
                    break;
                }
            }
        }
        return found;
    }
    return nullptr;
}

}  // namespace platform::wm

HWND WindowFromPoint(POINT point) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return WindowAtLocked(s, point, nullptr);
}

// The point is in the parent's client coordinates, like the children's rects, so they compare
// directly. Only direct children are tested, hidden and disabled ones included. A point that hits
// no child gives the parent, and one outside the client area gives null.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* p = Find(s, parent);
    if (!p) return nullptr;
    const RECT client = ClientRectOf(*p);
    if (!PtInRect(&client, point)) return nullptr;
    for (HWND child : p->children) {
        Window* c = Find(s, child);
        if (c && PtInRect(&c->rect, point)) return child;
    }
    return parent;
}

// ---- Activation, focus, capture, enable ----------------------------------------------------------

BOOL SetForegroundWindow(HWND window) {
    // The low bit must go before the handle is looked up, or the window would not be found.
    window = StripOwnedBit(window);
    if (!IsWindow(window)) return FALSE;
    Activate(window);
    platform::display::RaiseDesktopWindow();
    return TRUE;
}

// One active window is kept for the whole state, not one per thread, so GetActiveWindow returns
// the same handle.
HWND GetForegroundWindow() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.active;
}

HWND SetActiveWindow(HWND window) {
    // Read before activation, which would overwrite it.
    HWND previous = GetActiveWindow();
    if (!IsWindow(window)) return nullptr;
    Activate(window);
    return previous;
}

HWND GetActiveWindow() { return GetForegroundWindow(); }

// Null takes the focus away from every window. The new focus is stored before the messages go out,
// so GetFocus inside either handler reports the new window; the loser is told first, and each
// message names the other window. Setting the same focus again sends nothing.
HWND SetFocus(HWND window) {
    auto& s = State();
    HWND previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (window && !Find(s, window)) return nullptr;
        previous = s.focus;
        if (previous == window) return previous;
        s.focus = window;
    }
    if (previous) CallProcedure(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) CallProcedure(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.focus;
}

// The previous holder learns from WM_CAPTURECHANGED which window took over. Capturing again with
// the same window sends nothing, and an unknown handle leaves the capture alone.
HWND SetCapture(HWND window) {
    auto& s = State();
    HWND previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!Find(s, window)) return nullptr;
        previous = s.capture;
        s.capture = window;
    }
    if (previous && previous != window) CallProcedure(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture() {
    auto& s = State();
    HWND previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        previous = s.capture;
        // Cleared before the message is sent, so a handler that calls ReleaseCapture again finds
        // no holder and sends no second message.
        s.capture = nullptr;
    }
    if (previous) CallProcedure(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.capture;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND window, BOOL enable) {
    auto& s = State();
    bool wasDisabled = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(s, window);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Nothing to do if the state already matches: a disabled window with enable FALSE compares
        // true with true and returns without a WM_ENABLE.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable) w->style &= ~WS_DISABLED;
        else w->style |= WS_DISABLED;
        // A disabled window must not keep the keyboard, nor may a descendant, since
        // IsEnabledLocked counts those as disabled too.
        if (!enable && (s.focus == window || IsDescendantLocked(s, window, s.focus))) s.focus = nullptr;
    }
    CallProcedure(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    return w && IsEnabledLocked(s, *w);
}
