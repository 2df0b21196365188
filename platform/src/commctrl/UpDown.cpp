// The up-down control ("msctls_updown32"): two arrow buttons that step a position through a
// range, optionally showing it in a buddy window. Each step asks the parent (UDN_DELTAPOS) and
// then tells it with WM_VSCROLL (WM_HSCROLL with UDS_HORZ): SB_THUMBPOSITION and the new
// position, lParam the control; releasing the stylus sends SB_ENDSCROLL. A held arrow repeats,
// faster after the times the acceleration table gives.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "commctrl/CommonControls.h"
#include "controls/Controls.h"
#include "wintime.h"

namespace platform::commctrl {

namespace {

using platform::controls::FillWithColor;
using platform::controls::FrameWithColor;

// Arrow presses and the repeat timer both end in Step, which takes over a number typed in the
// buddy, asks the parent, moves the position within the range, then updates the buddy and tells
// the parent. UpDownProc fetches the window's state for each message and passes it to the helpers
// by reference. The range may run either way, so code that bounds the position first orders its
// two ends. The buddy is read and written only with UDS_SETBUDDYINT.
constexpr UINT_PTR kRepeatTimer = 0x5544;
constexpr UINT kFirstRepeat = 500;   // ms before a held arrow starts repeating
constexpr UINT kRepeat = 100;        // ms between repeats

// State of one control. `position` stays between the two ends, whichever is greater: the starting
// 100, 0 and 0 satisfy this, and later writes clamp or wrap.
struct UpDown {
    int lower = 100;   // as the device's control starts: up moves towards `upper`
    int upper = 0;
    int position = 0;
    int base = 10;
    HWND buddy = nullptr;
    // Never empty and kept in ascending order of nSec, because CurrentIncrement lets the last
    // entry that matches win.
    std::vector<UDACCEL> accel{UDACCEL{0, 1}};
    int pressed = 0;   // +1 the up (right) arrow, -1 the down (left) arrow, 0 none
    DWORD pressStart = 0;
};

UpDown* Get(HWND window) { return platform::controls::StateOf<UpDown>(window); }
DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }
bool Horizontal(HWND window) { return (Style(window) & UDS_HORZ) != 0; }

int Clamp(const UpDown& ud, int value) {
    // std::clamp needs its low bound first, and `lower` may be the greater end: with lower 100 and
    // upper 0, a value of 120 becomes 100.
    return std::clamp(value, std::min(ud.lower, ud.upper), std::max(ud.lower, ud.upper));
}

std::u16string Format(int value, int base, bool thousands) {
    std::u16string digits;
    // Widened before negating because the lowest int has no positive int counterpart; its
    // magnitude 2147483648 still fits in unsigned.
    unsigned magnitude = static_cast<unsigned>(value < 0 ? -static_cast<long long>(value) : value);
    if (base == 16) {
        do {
            const unsigned d = magnitude % 16;
            digits.insert(digits.begin(), static_cast<char16_t>(d < 10 ? u'0' + d : u'A' + d - 10));
            magnitude /= 16;
        } while (magnitude);
        return u"0x" + digits;
    }
    int count = 0;
    // Digits come out lowest first and go in at the front. The loop runs at least once, so 0 gives
    // "0".
    do {
        // A comma goes in before the 4th, 7th and 10th digit from the right: 1234567 becomes
        // 1,234,567, while 123 gets none.
        if (thousands && count && count % 3 == 0) digits.insert(digits.begin(), u',');
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
        ++count;
    } while (magnitude);
    if (value < 0) digits.insert(digits.begin(), u'-');
    return digits;
}

// The number the buddy's text holds; false when it holds none.
bool ParseBuddy(HWND buddy, int base, int& value) {
    WCHAR text[64] = {};
    GetWindowTextW(buddy, text, 64);
    std::string ascii;
    for (const WCHAR* p = text; *p; ++p) {
        // Undoes the grouping that Format puts in, so "1,234" reads as 1234.
        if (*p == u',' ) continue;
        if (*p > 0x7F) return false;
        ascii.push_back(static_cast<char>(*p));
    }
    if (ascii.empty()) return false;
    char* end = nullptr;
    // Base 16 accepts a leading "0x", so the text Format writes for hexadecimal reads back.
    const long parsed = std::strtol(ascii.c_str(), &end, base == 16 ? 16 : 10);
    // Anything left after the number rejects the text, as in "12a"; `value` is then untouched and
    // callers keep the old position.
    if (!end || *end != 0) return false;
    value = static_cast<int>(parsed);
    return true;
}

void ShowInBuddy(HWND window, const UpDown& ud) {
    if (!ud.buddy || !(Style(window) & UDS_SETBUDDYINT)) return;
    SetWindowTextW(ud.buddy, Format(ud.position, ud.base, !(Style(window) & UDS_NOTHOUSANDS)).c_str());
}

void TellParent(HWND window, const UpDown& ud, WORD code) {
    HWND parent = GetParent(window);
    if (!parent) return;
    // The position travels in 16 bits, so 70000 arrives as 4464; UDM_GETPOS32 gives it whole.
    SendMessageW(parent, Horizontal(window) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(code, static_cast<WORD>(static_cast<short>(ud.position))), reinterpret_cast<LPARAM>(window));
}

int CurrentIncrement(const UpDown& ud) {
    // Unsigned subtraction stays right when the tick count wraps to zero during a press.
    const DWORD held = GetTickCount() - ud.pressStart;
    int increment = 1;
    // With entries {0, 1} and {2, 5}, an arrow held for 2500 ms matches both and moves by 5. If
    // none matches, the increment is 1.
    for (const UDACCEL& a : ud.accel)
        if (held >= a.nSec * 1000u) increment = static_cast<int>(a.nInc);
    return increment;
}

// One step in `direction` (+1 towards `upper`).
void Step(HWND window, UpDown& ud, int direction) {
    // The step starts from what the user sees in the buddy; text that is no number leaves the
    // stored position as the start.
    if (ud.buddy && (Style(window) & UDS_SETBUDDYINT)) {
        int typed = 0;
        if (ParseBuddy(ud.buddy, ud.base, typed)) ud.position = Clamp(ud, typed);
    }
    // Turns "towards upper" into a sign. With lower 100 and upper 0, the up arrow gives 1 * -1 * 1
    // = -1, so 50 becomes 49.
    const int towardsUpper = ud.upper >= ud.lower ? 1 : -1;
    const int delta = direction * towardsUpper * CurrentIncrement(ud);
    NMUPDOWN ask{};
    ask.iPos = ud.position;
    ask.iDelta = delta;
    // A nonzero answer cancels the step before anything changes. Otherwise the parent may have
    // altered iDelta, which is why it is read back below.
    if (SendNotify(window, UDN_DELTAPOS, &ask.hdr) != 0) return;
    // The parent can destroy the control while handling the notification, so the state is looked
    // up again before `ud` is touched.
    UpDown* still = Get(window);
    if (still != &ud) return;
    int next = ud.position + ask.iDelta;
    const int low = std::min(ud.lower, ud.upper);
    const int high = std::max(ud.lower, ud.upper);
    // Wrapping lands on the opposite end and drops the excess: in a range of 0 to 10, 9 plus 5
    // gives 0 with UDS_WRAP and 10 without.
    if (next < low || next > high) next = (Style(window) & UDS_WRAP) ? (next < low ? high : low) : Clamp(ud, next);
    ud.position = next;
    ShowInBuddy(window, ud);
    TellParent(window, ud, SB_THUMBPOSITION);
}

void AttachBuddy(HWND window, UpDown& ud, HWND buddy) {
    ud.buddy = buddy;
    const DWORD style = Style(window);
    if (buddy && (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
        HWND parent = GetParent(window);
        RECT own{};
        RECT other{};
        GetWindowRect(window, &own);
        GetWindowRect(buddy, &other);
        // GetWindowRect gives screen coordinates, while MoveWindow places a child in its parent's
        // client coordinates.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&other), 2);
        const int width = own.right - own.left;
        const int height = other.bottom - other.top;
        // The pair fills the buddy's old rectangle: a buddy 100 wide and a control 15 wide leave
        // 85 for the buddy. A buddy narrower than the control shrinks to 0.
        const int buddyWidth = std::max(0, other.right - other.left - width);
        if (style & UDS_ALIGNRIGHT) {
            MoveWindow(buddy, other.left, other.top, buddyWidth, height, TRUE);
            MoveWindow(window, other.left + buddyWidth, other.top, width, height, TRUE);
        } else {
            MoveWindow(window, other.left, other.top, width, height, TRUE);
            MoveWindow(buddy, other.left + width, other.top, buddyWidth, height, TRUE);
        }
    }
    ShowInBuddy(window, ud);
}

// +1 for the half that moves up (the top, or the right with UDS_HORZ), -1 for the other.
int HalfAt(HWND window, POINT point) {
    // Splits where Paint does, so the arrow drawn pressed is the one hit: in a control 21 high, y
    // = 9 is up and y = 10 is down.
    RECT r{};
    GetClientRect(window, &r);
    if (Horizontal(window)) return point.x >= r.right / 2 ? 1 : -1;
    return point.y < r.bottom / 2 ? 1 : -1;
}

void Paint(HWND window, const UpDown& ud) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return;
    RECT r{};
    GetClientRect(window, &r);
    const bool horizontal = Horizontal(window);
    RECT halves[2] = {r, r};   // [0] the up (right) arrow, [1] the down (left) arrow
    if (horizontal) {
        halves[0].left = halves[1].right = r.right / 2;
    } else {
        halves[0].bottom = halves[1].top = r.bottom / 2;
    }
    for (int i = 0; i < 2; ++i) {
        const bool down = ud.pressed == (i == 0 ? 1 : -1);
        FillWithColor(dc, halves[i], GetSysColor(down ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        FrameWithColor(dc, halves[i], GetSysColor(COLOR_WINDOWFRAME));
        const int cx = (halves[i].left + halves[i].right) / 2;
        const int cy = (halves[i].top + halves[i].bottom) / 2;
        const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        // Each arrow is three strips: from the tip 1, 3 and 5 pixels wide when vertical, from the
        // base 5, 3 and 1 high when horizontal.
        for (int k = 0; k < 3; ++k) {
            if (horizontal) {
                const int x = i == 0 ? cx - 1 + k : cx + 1 - k;
                FillWithColor(dc, RECT{x, cy - (2 - k), x + 1, cy + (2 - k) + 1}, ink);
            } else {
                const int y = i == 0 ? cy - 1 + k : cy + 1 - k;
                FillWithColor(dc, RECT{cx - k, y, cx + k + 1, y + 1}, ink);
            }
        }
    }
    EndPaint(window, &ps);
}

}  // namespace

LRESULT UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UpDown* ud = platform::controls::TrackState<UpDown>(window, message);
    // Answering WM_CREATE with -1 makes the creation fail, so a control without state never comes
    // to life.
    if (!ud) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        if (Style(window) & UDS_AUTOBUDDY) AttachBuddy(window, *ud, GetWindow(window, GW_HWNDPREV));
        return 0;
    case WM_PAINT: Paint(window, *ud); return 0;
    // Claims the background as erased, since Paint fills both halves; erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
        ud->pressed = HalfAt(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Must be set before Step, because CurrentIncrement measures the hold from here.
        ud->pressStart = GetTickCount();
        SetCapture(window);
        InvalidateRect(window, nullptr, FALSE);
        SetTimer(window, kRepeatTimer, kFirstRepeat, nullptr);
        // Last, because the parent may destroy the control during the step; nothing after it uses
        // the state.
        Step(window, *ud, ud->pressed);
        return 0;
    }
    case WM_TIMER:
        if (wParam != kRepeatTimer) return DefWindowProcW(window, message, wParam, lParam);
        // A timer message may still arrive after the release; it must not step.
        if (ud->pressed == 0) {
            KillTimer(window, kRepeatTimer);
        } else {
            // Setting the same timer again replaces the first delay, so steps come at about 0,
            // 500, 600 and 700 ms.
            SetTimer(window, kRepeatTimer, kRepeat, nullptr);
            Step(window, *ud, ud->pressed);
        }
        return 0;
    case WM_LBUTTONUP:
        // A release whose press began elsewhere sends no SB_ENDSCROLL.
        if (ud->pressed == 0) return 0;
        ud->pressed = 0;
        KillTimer(window, kRepeatTimer);
        if (GetCapture() == window) ReleaseCapture();
        InvalidateRect(window, nullptr, FALSE);
        TellParent(window, *ud, SB_ENDSCROLL);
        return 0;
    case UDM_SETRANGE:
        // The upper end is in the low word. The casts to short keep negative ends: 0xFFF6 is -10.
        ud->upper = static_cast<short>(LOWORD(lParam));
        ud->lower = static_cast<short>(HIWORD(lParam));
        ud->position = Clamp(*ud, ud->position);
        return 0;
    case UDM_SETRANGE32:
        // Here the lower end comes first, unlike UDM_SETRANGE.
        ud->lower = static_cast<int>(static_cast<INT_PTR>(wParam));
        ud->upper = static_cast<int>(lParam);
        ud->position = Clamp(*ud, ud->position);
        return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<short>(ud->upper), static_cast<short>(ud->lower));
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = ud->lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = ud->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int previous = ud->position;
        ud->position = Clamp(*ud, message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam));
        ShowInBuddy(window, *ud);
        // The short form returns the old position as an unsigned word, so -1 comes back as 65535
        // and the caller must cast it to short.
        return message == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(previous)) : previous;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool failed = false;
        // Asking for the position also stores what was typed. When the buddy holds no number, the
        // last position is returned and marked as failed.
        if (ud->buddy && (Style(window) & UDS_SETBUDDYINT)) {
            int typed = 0;
            if (ParseBuddy(ud->buddy, ud->base, typed)) ud->position = Clamp(*ud, typed);
            else failed = true;
        }
        if (message == UDM_GETPOS32) {
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = failed ? TRUE : FALSE;
            return ud->position;
        }
        return MAKELONG(static_cast<short>(ud->position), failed ? 1 : 0);
    }
    case UDM_SETBUDDY: {
        HWND previous = ud->buddy;
        AttachBuddy(window, *ud, reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(ud->buddy);
    case UDM_SETACCEL: {
        const auto* table = reinterpret_cast<const UDACCEL*>(lParam);
        // Refusing an empty table leaves the old one in force.
        if (!table || wParam == 0) return FALSE;
        ud->accel.assign(table, table + wParam);
        // Stable, so of two entries with the same time the caller's later one wins.
        std::stable_sort(ud->accel.begin(), ud->accel.end(),
                         [](const UDACCEL& a, const UDACCEL& b) { return a.nSec < b.nSec; });
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* out = reinterpret_cast<UDACCEL*>(lParam);
        // Copies no more than the caller has room for but returns the full count, so a first call
        // with 0 tells how much room is needed.
        const size_t n = std::min<size_t>(wParam, ud->accel.size());
        if (out) std::copy(ud->accel.begin(), ud->accel.begin() + static_cast<long>(n), out);
        return static_cast<LRESULT>(ud->accel.size());
    }
    case UDM_SETBASE: {
        // 0 signals a refused base; the old one stays.
        if (wParam != 10 && wParam != 16) return 0;
        const int previous = ud->base;
        ud->base = static_cast<int>(wParam);
        ShowInBuddy(window, *ud);
        return previous;
    }
    case UDM_GETBASE: return ud->base;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::commctrl
