// Keyboard and stylus input: the key state, low-level keyboard hooks, hot keys, keybd_event,
// accelerator tables, and the stylus and text that the display backends inject.

#include <algorithm>
#include <array>
#include <map>

#include "winuser.h"
#include "wstr.h"
#include "wintime.h"
#include "PlatformDisplay.h"

#include "wm/WmState.h"

namespace platform::wm {

namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC procedure;
};

// Input state shared by all threads, guarded by its own mutex rather than the window manager's.
// The functions here release one of the two locks before taking the other, so no lock order
// between them arises; keep it that way.
struct InputState {
    std::mutex mutex;
    std::array<bool, 256> keyDown{};       // as the events happen (GetAsyncKeyState, hot keys)
    std::array<bool, 256> keyDownSync{};   // as the key messages are retrieved (GetKeyState)
    std::vector<Hook> hooks;   // the most recent first: it sees an event first
    ULONG_PTR nextHook = 0x20000;
    std::map<HACCEL, std::vector<ACCEL>> accelerators;
    ULONG_PTR nextAccelerator = 0x30000;
    POINT cursor{};
};

InputState& Input() {
    // Never freed, so threads still running at exit do not meet a destroyed mutex.
    static InputState* state = new InputState;
    return *state;
}

// Takes the input lock, so it must not be called with that lock held. The mask keeps any key value
// inside the 256 entries.
bool KeyIsDown(int key, bool sync) {
    auto& in = Input();
    std::lock_guard<std::mutex> lock(in.mutex);
    return (sync ? in.keyDownSync : in.keyDown)[static_cast<size_t>(key & 0xFF)];
}

// Gives the held keys as MOD_ bits, the form in which hot keys are registered; sync chooses
// between the two key tables.
UINT HeldModifiers(bool sync) {
    UINT held = 0;
    if (KeyIsDown(VK_MENU, sync)) held |= MOD_ALT;
    if (KeyIsDown(VK_CONTROL, sync)) held |= MOD_CONTROL;
    if (KeyIsDown(VK_SHIFT, sync)) held |= MOD_SHIFT;
    return held;
}

// The caller holds the input lock and chooses which of the two tables to change.
void SetKey(std::array<bool, 256>& keys, BYTE key, bool down) {
    keys[key] = down;
    // The left and right variants count as the plain modifier as well.
    if (key == VK_LSHIFT || key == VK_RSHIFT) keys[VK_SHIFT] = down;
    if (key == VK_LCONTROL || key == VK_RCONTROL) keys[VK_CONTROL] = down;
}

// Runs the hook chain from `from` on; the result of the first hook, or 0 without hooks.
LRESULT RunHooksFrom(size_t from, int code, WPARAM wParam, LPARAM lParam) {
    Hook hook{};
    {
        auto& in = Input();
        std::lock_guard<std::mutex> lock(in.mutex);
        if (from >= in.hooks.size()) return 0;
        // Copied so that the procedure runs without the lock: it will often call CallNextHookEx,
        // which takes the same lock and would deadlock.
        hook = in.hooks[from];
    }
    return hook.procedure(code, wParam, lParam);
}

// Focus comes first, then the active window. Each is looked up again because the stored handle may
// belong to a window that is gone; with neither, the key has no receiver.
HWND KeyTarget() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.focus && Find(s, s.focus)) return s.focus;
    if (s.active && Find(s, s.active)) return s.active;
    return nullptr;
}

// Takes one key change through the hooks, the key table, the hot keys and finally the target
// window's queue. Each stage may end the journey, and both locks are free whenever a hook runs or
// a message is posted.
void KeyEvent(BYTE key, bool up, bool injected) {
    const DWORD tick = GetTickCount();
    KBDLLHOOKSTRUCT event{key, 0, static_cast<DWORD>((up ? LLKHF_UP : 0) | (injected ? LLKHF_INJECTED : 0)), tick, 0};
    // A nonzero result swallows the event before the key table changes, so GetAsyncKeyState never
    // shows it. The event lives on this stack, so a hook may use the pointer only during the call.
    if (RunHooksFrom(0, HC_ACTION, up ? WM_KEYUP : WM_KEYDOWN, reinterpret_cast<LPARAM>(&event)) != 0) return;

    bool wasDown = false;
    {
        auto& in = Input();
        std::lock_guard<std::mutex> lock(in.mutex);
        // Read before the update, since it later tells a repeat from a first press.
        wasDown = in.keyDown[key];
        SetKey(in.keyDown, key, !up);
    }

    // Read after the update, so a modifier that has just gone down already counts as held.
    const UINT held = HeldModifiers(false);
    HotKey hot{};
    bool isHot = false;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        for (const HotKey& k : s.hotKeys) {
            // Only the modifiers asked for are tested, and extra ones do not matter: a hot key on
            // Ctrl+A also fires for Ctrl+Shift+A. The first match in order of registration wins.
            const UINT needed = k.modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT);
            if (k.key == key && (held & needed) == needed) {
                // Copied because the list may change once the lock is released, and the message is
                // posted after that.
                hot = k;
                isHot = true;
                break;
            }
        }
    }
    if (isHot) {
        // The hot key takes the event; the key-up only reaches it when it asked for MOD_KEYUP.
        const UINT modifiers = hot.modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
        // The modifiers go in the low word and the key in the high word: Ctrl+A, with MOD_CONTROL
        // 2 and key 0x41, gives 0x00410002.
        if (!up) PostToWindowQueue(hot.window, WM_HOTKEY, static_cast<WPARAM>(hot.id), MAKELPARAM(modifiers, key), false);
        else if (hot.modifiers & MOD_KEYUP)
            PostToWindowQueue(hot.window, WM_HOTKEY, static_cast<WPARAM>(hot.id), MAKELPARAM(modifiers | MOD_KEYUP, key), false);
        // Reached for an unwanted key-up as well, so the focused window does not see half of a hot
        // key press.
        return;
    }

    HWND target = KeyTarget();
    if (!target) return;
    // Alt itself is excluded, so pressing it posts WM_KEYDOWN, while another key pressed under it
    // posts WM_SYSKEYDOWN.
    const bool alt = (held & MOD_ALT) && key != VK_MENU;
    UINT message = up ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
    // lParam: repeat count 1; bit 29 Alt; bit 30 the key was down before; bit 31 released.
    LPARAM lParam = 1;
    if (alt) lParam |= 1L << 29;
    // A release counts as previously down in any case. A first press gives 0x00000001, a repeat
    // 0x40000001 and a release 0xC0000001 in the low 32 bits.
    if (up || wasDown) lParam |= 1L << 30;
    if (up) lParam |= static_cast<LPARAM>(1UL << 31);
    PostToWindowQueue(target, message, key, lParam, false);
}

// Takes screen coordinates. The cursor and button state are updated first and stay updated even
// when no window receives the message.
void StylusEvent(UINT message, int x, int y) {
    auto& s = State();
    HWND target = nullptr;
    POINT local{x, y};
    {
        auto& in = Input();
        std::lock_guard<std::mutex> lock(in.mutex);
        in.cursor = POINT{x, y};
        if (message == WM_LBUTTONDOWN) in.keyDown[VK_LBUTTON] = true;
        if (message == WM_LBUTTONUP) in.keyDown[VK_LBUTTON] = false;
    }
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // A window holding the capture gets the event wherever the stylus is, without a hit test,
        // so a drag can leave its area.
        if (s.capture && Find(s, s.capture)) {
            target = s.capture;
        } else {
            bool disabled = false;
            target = WindowAtLocked(s, POINT{x, y}, &disabled);
            // A disabled window absorbs the event; it is not passed on to another window.
            if (disabled) target = nullptr;
        }
        Window* w = target ? Find(s, target) : nullptr;
        if (!w) return;
        const RECT client = ClientScreenRect(s, *w);
        // Can be negative under capture: with the client area at (10, 30), the screen point (15,
        // 25) becomes (5, -5). The SHORT casts below keep the sign within 16 bits, so -5 travels
        // as 0xFFFB.
        local = POINT{x - client.left, y - client.top};
    }
    // A move carries MK_LBUTTON too, so windows see it as a drag; only the release reports no
    // button.
    const WPARAM buttons = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    PostToWindowQueue(target, message, buttons,
                      MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(local.x)), static_cast<WORD>(static_cast<SHORT>(local.y))),
                      false);
}

}  // namespace

// Moves the GetKeyState table forward one message at a time. It therefore lags behind the real key
// state while key messages are still queued; messages of other kinds leave it alone.
void NoteKeyMessageRetrieved(const MSG& message) {
    const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
    if (!down && !up) return;
    auto& in = Input();
    std::lock_guard<std::mutex> lock(in.mutex);
    SetKey(in.keyDownSync, static_cast<BYTE>(message.wParam), down);
}

// The handle counters are not reset, so a hook or table handle kept from before cannot match one
// created later.
void ResetKeyboardState() {
    auto& in = Input();
    std::lock_guard<std::mutex> lock(in.mutex);
    in.keyDown.fill(false);
    in.keyDownSync.fill(false);
    in.hooks.clear();
    in.accelerators.clear();
}

}  // namespace platform::wm

using namespace platform::wm;

// As of the key message being handled, so a handler sees Ctrl as it was when its key was pressed.
SHORT GetKeyState(int virtualKey) { return KeyIsDown(virtualKey, true) ? static_cast<SHORT>(0x8000) : 0; }

// Only the high "is down" bit is given; the low bit is always 0. It reads the live table, which
// may be ahead of the messages handled so far.
SHORT GetAsyncKeyState(int virtualKey) { return KeyIsDown(virtualKey, false) ? static_cast<SHORT>(0x8000) : 0; }

// The scan code and extra information are ignored. The event is marked as injected, which hooks
// can see in its flags.
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo) {
    KeyEvent(virtualKey, (flags & KEYEVENTF_KEYUP) != 0, true);
}

// The position is that of the last stylus event in screen coordinates, or (0, 0) before the first
// one.
BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    auto& in = Input();
    std::lock_guard<std::mutex> lock(in.mutex);
    *point = in.cursor;
    return TRUE;
}

// ---- Hot keys ------------------------------------------------------------------------------

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A null window is accepted; any other must exist.
    if (window && !Find(s, window)) return FALSE;
    for (const HotKey& k : s.hotKeys) {
        if (k.window == window && k.id == id) return FALSE;
        // MOD_KEYUP is left out of the comparison, since it only asks for an extra message: Ctrl+A
        // with it and Ctrl+A without it are the same combination, and the second registration
        // fails.
        if (k.key == virtualKey && (k.modifiers & ~MOD_KEYUP) == (modifiers & ~MOD_KEYUP)) return FALSE;   // taken
    }
    s.hotKeys.push_back(HotKey{window, id, modifiers, virtualKey});
    return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The id is unique only within its window, so both must match.
    auto it = std::find_if(s.hotKeys.begin(), s.hotKeys.end(), [&](const HotKey& k) { return k.window == window && k.id == id; });
    if (it == s.hotKeys.end()) return FALSE;
    s.hotKeys.erase(it);
    return TRUE;
}

// ---- Hooks ---------------------------------------------------------------------------------

HHOOK SetWindowsHookExW(int hookId, HOOKPROC procedure, HINSTANCE module, DWORD threadId) {
    // Low-level keyboard hooks are the only kind supported; module and threadId have no effect.
    if (hookId != WH_KEYBOARD_LL || !procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& in = Input();
    std::lock_guard<std::mutex> lock(in.mutex);
    // The handle is a plain number made to look like a pointer and must not be dereferenced:
    // 0x20000 first, then 0x20004.
    HHOOK handle = reinterpret_cast<HHOOK>(in.nextHook);
    in.nextHook += 4;
    in.hooks.insert(in.hooks.begin(), Hook{handle, procedure});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& in = Input();
    std::lock_guard<std::mutex> lock(in.mutex);
    auto it = std::find_if(in.hooks.begin(), in.hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
    if (it == in.hooks.end()) return FALSE;
    in.hooks.erase(it);
    return TRUE;
}

// Finds the caller's place in the chain anew each time, because hooks may have been added or
// removed meanwhile. With hooks C, B, A, a call from B at index 1 runs index 2, which is A; a call
// from A goes past the end and gives 0. So does a handle that has been unhooked.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    size_t next = 0;
    {
        auto& in = Input();
        std::lock_guard<std::mutex> lock(in.mutex);
        auto it = std::find_if(in.hooks.begin(), in.hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
        if (it == in.hooks.end()) return 0;
        next = static_cast<size_t>(it - in.hooks.begin()) + 1;
    }
    return RunHooksFrom(next, code, wParam, lParam);
}

// ---- Accelerators --------------------------------------------------------------------------

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& in = Input();
    std::lock_guard<std::mutex> lock(in.mutex);
    HACCEL table = reinterpret_cast<HACCEL>(in.nextAccelerator);
    in.nextAccelerator += 4;
    // The entries are copied, so the caller may free or reuse its array afterwards.
    in.accelerators[table] = std::vector<ACCEL>(entries, entries + count);
    return table;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    auto& in = Input();
    std::lock_guard<std::mutex> lock(in.mutex);
    return in.accelerators.erase(table) ? TRUE : FALSE;
}

// Returns 1 when an entry matched and its command was sent, so that the message loop can skip its
// normal handling of the message; otherwise 0.
int TranslateAcceleratorW(HWND window, HACCEL table, LPMSG message) {
    if (!window || !message) return 0;
    const UINT kind = message->message;
    const bool keyDown = kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN;
    const bool character = kind == WM_CHAR || kind == WM_SYSCHAR;
    if (!keyDown && !character) return 0;
    std::vector<ACCEL> entries;
    {
        auto& in = Input();
        std::lock_guard<std::mutex> lock(in.mutex);
        auto it = in.accelerators.find(table);
        if (it == in.accelerators.end()) return 0;
        // Works on a copy because HeldModifiers takes the same lock, and because the WM_COMMAND
        // handler may itself create or destroy tables.
        entries = it->second;
    }
    // Uses the state as of the retrieved message, so Ctrl released while its key message was still
    // queued counts as held.
    const UINT held = HeldModifiers(true);
    for (const ACCEL& a : entries) {
        const bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
        if (a.key != static_cast<WORD>(message->wParam)) continue;
        if (virtualKey) {
            if (!keyDown) continue;
            const bool wantCtrl = (a.fVirt & FCONTROL) != 0;
            const bool wantShift = (a.fVirt & FSHIFT) != 0;
            const bool wantAlt = (a.fVirt & FALT) != 0;
            // Unlike hot keys, the modifiers must match exactly: an entry for Ctrl+S does not fire
            // for Ctrl+Shift+S.
            if (wantCtrl != ((held & MOD_CONTROL) != 0) || wantShift != ((held & MOD_SHIFT) != 0) ||
                wantAlt != ((held & MOD_ALT) != 0))
                continue;
        } else {
            if (!character) continue;
            // For characters only Alt is compared, since Shift and Ctrl have already had their
            // effect on which character was produced.
            if (((a.fVirt & FALT) != 0) != ((held & MOD_ALT) != 0)) continue;
        }
        // The 1 in the high word tells the handler that the command came from an accelerator
        // rather than a menu. The command is sent, so it has been handled before this returns.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

// ---- Host-side injection -------------------------------------------------------------------

namespace platform {

void InjectStylusDown(int x, int y) { StylusEvent(WM_LBUTTONDOWN, x, y); }
void InjectStylusMove(int x, int y) { StylusEvent(WM_MOUSEMOVE, x, y); }
void InjectStylusUp(int x, int y) { StylusEvent(WM_LBUTTONUP, x, y); }

// The release is aimed separately from the press, so it goes to whichever window has the capture
// or lies at the point by then.
void InjectTap(int x, int y) {
    InjectStylusDown(x, y);
    InjectStylusUp(x, y);
}

// Takes the same path as keybd_event, so hooks and hot keys react to it as well.
void InjectKey(BYTE virtualKey, bool down) { KeyEvent(virtualKey, !down, true); }

void InjectKeyPress(BYTE virtualKey) {
    InjectKey(virtualKey, true);
    InjectKey(virtualKey, false);
}

// Bypasses hooks, hot keys and the key tables and posts the characters directly. The target is
// chosen once, so a focus change midway does not split the text. Each UTF-16 unit is one message;
// a character outside the basic plane arrives as two.
void InjectText(const WCHAR* text) {
    HWND target = KeyTarget();
    if (!target || !text) return;
    for (const WCHAR* p = text; *p; ++p) PostToWindowQueue(target, WM_CHAR, *p, 1, false);
}

void InjectTextUtf8(const std::string& text) {
    const std::u16string wide = Utf8ToUtf16(text);
    // Passed as a null-terminated string, so a zero character inside the text ends it there.
    InjectText(wide.c_str());
}

}  // namespace platform
