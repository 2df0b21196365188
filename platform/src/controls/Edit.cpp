// EDIT: single and multi-line text fields with selection, a length limit, read-only mode and
// the clipboard. Every WM_SETTEXT reports EN_CHANGE, also for an empty or unchanged text.

#include <algorithm>

#include "controls/Controls.h"

#include "wstr.h"

namespace platform::controls {

namespace {

// The limit of a field nobody limited (and of EM_LIMITTEXT 0).
constexpr size_t kDefaultLimit = 30000;
// The ceiling for EM_LIMITTEXT, and the limit that a wParam of 0 sets.
constexpr size_t kLargestLimit = 0x7FFFFFFE;

// All that one edit field remembers between messages. Lines are not stored: LinesOf works them out
// from the text whenever they are needed, so a text change leaves no line table to update. Both
// selection ends are indexes into text and must stay within its size, so code that replaces the
// text has to set them again.
struct EditState {
    HFONT font = nullptr;
    std::u16string text;
    // The two ends may stand in either order, because selecting backwards puts the caret before
    // the anchor. Code that needs a range goes through SelMin and SelMax; equal ends mean that
    // nothing is selected.
    size_t selStart = 0;   // anchor
    size_t selEnd = 0;     // caret
    // Checked when ReplaceSelection inserts. Lowering it does not shorten text already there, and
    // WM_SETTEXT stores its text without looking at it.
    size_t limit = kDefaultLimit;
    bool modified = false;
    bool focused = false;
    size_t firstLine = 0;  // multi-line: the line at the top
    int scrollX = 0;       // single line: pixels scrolled to the left
};

bool Multiline(HWND window) { return (StyleOf(window) & ES_MULTILINE) != 0; }
bool ReadOnly(HWND window) { return (StyleOf(window) & ES_READONLY) != 0; }

size_t SelMin(const EditState& s) { return std::min(s.selStart, s.selEnd); }
size_t SelMax(const EditState& s) { return std::max(s.selStart, s.selEnd); }

// A stretch of the text without its line break, so start + length is the position just before the
// break or at the end of the text.
struct Line {
    size_t start;
    size_t length;
};

// Splits at "\r\n", a lone "\r" or a lone "\n". The loop also visits the position past the last
// character, so the result has at least one line, even for an empty text; callers rely on that
// when they use lines.size() - 1 or index the result. "ab\r\n" gives {0, 2} and an empty line {4,
// 0}.
std::vector<Line> LinesOf(const std::u16string& text) {
    std::vector<Line> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n' || text[i] == u'\r') {
            lines.push_back(Line{start, i - start});
            // Steps over the "\n" of a pair, which would otherwise end a second, empty line.
            if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

size_t LineOfChar(const std::vector<Line>& lines, size_t position) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (position <= lines[i].start + lines[i].length) return i;
    }
    return lines.empty() ? 0 : lines.size() - 1;
}

// Called after the text has been altered, since the parent may read the field while it handles
// either notification. WM_SETTEXT sends the same pair itself because it has to leave modified
// false.
void Changed(HWND window, EditState& state) {
    state.modified = true;
    InvalidateRect(window, nullptr, TRUE);
    NotifyParent(window, EN_UPDATE);
    NotifyParent(window, EN_CHANGE);
}

// What typing or pasting may put in: line breaks only in multi-line fields, digits only in
// number fields, the letter case the style asks for.
std::u16string Filtered(HWND window, const std::u16string& input) {
    const DWORD style = StyleOf(window);
    std::u16string out;
    for (WCHAR c : input) {
        // Ends the input at the first break instead of skipping it, so "ab\r\ncd" put into a
        // single-line field gives "ab".
        if (!(style & ES_MULTILINE) && (c == u'\r' || c == u'\n')) break;
        // Drops just the offending characters: "1a2" becomes "12".
        if ((style & ES_NUMBER) && !(c >= u'0' && c <= u'9')) continue;
        // This and the next line convert the letters a to z and A to Z; other letters pass
        // unchanged.
        if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - u'a' + u'A');
        if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
        out.push_back(c);
    }
    return out;
}

// Puts `input` in place of the selection, cut to the limit; false when nothing changed.
bool ReplaceSelection(HWND window, EditState& state, const std::u16string& input) {
    const size_t from = SelMin(state);
    const size_t to = SelMax(state);
    // What remains once the selection is gone, so replacing text frees room under the limit. With
    // limit 10, 9 characters and 2 of them selected, 7 are kept and an input of 5 is cut to 3.
    const size_t kept = state.text.size() - (to - from);
    std::u16string insert = input;
    if (kept + insert.size() > state.limit) {
        // The test keeps the subtraction from wrapping round when the text is already longer than
        // the limit; nothing is inserted then, but the selection is still removed.
        insert.resize(state.limit > kept ? state.limit - kept : 0);
        NotifyParent(window, EN_MAXTEXT);
    }
    if (insert.empty() && from == to) return false;
    state.text.replace(from, to - from, insert);
    // Leaves the caret behind the inserted text with nothing selected, which also keeps both ends
    // within the new size.
    state.selStart = state.selEnd = from + insert.size();
    return true;
}

std::u16string SelectedText(const EditState& state) {
    return state.text.substr(SelMin(state), SelMax(state) - SelMin(state));
}

void Copy(const EditState& state) {
    // With nothing selected the clipboard keeps its contents, as the return comes before
    // EmptyClipboard.
    if (SelMin(state) == SelMax(state)) return;
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    std::u16string text = SelectedText(state);
    SetClipboardData(CF_UNICODETEXT, text.data());
    CloseClipboard();
}

// The text is taken out and the clipboard closed before the field changes, so it is no longer held
// open while the parent handles the notifications. The text then passes the same filter and limit
// as typed characters.
void Paste(HWND window, EditState& state) {
    if (ReadOnly(window) || !OpenClipboard(nullptr)) return;
    std::u16string text;
    if (const auto* data = static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT))) text = data;
    CloseClipboard();
    if (ReplaceSelection(window, state, Filtered(window, text))) Changed(window, state);
}

// Deletes the selection by replacing it with an empty string. Without a selection ReplaceSelection
// returns false and the parent hears nothing. Backspace and Delete use this by first selecting the
// character they remove.
void Clear(HWND window, EditState& state) {
    if (ReadOnly(window)) return;
    if (ReplaceSelection(window, state, std::u16string())) Changed(window, state);
}

// With extend the anchor stays and the selection grows or shrinks towards the new position;
// otherwise both ends meet there. Positions past the end are cut to the text size, so VK_RIGHT can
// pass selEnd + 1 without a check.
void MoveCaret(HWND window, EditState& state, size_t position, bool extend) {
    state.selEnd = std::min(position, state.text.size());
    if (!extend) state.selStart = state.selEnd;
    InvalidateRect(window, nullptr, TRUE);
}

int LineHeight(HWND window, const EditState& state) {
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectControlFont(dc, state.font);
    const int height = TextHeight(dc);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    // Callers divide by this, so it must not be 0.
    return std::max(1, height);
}

// The stars match the text in number, so positions and counts taken from the real text also fit
// the shown one. Measuring and drawing both have to use this string, or clicks and the caret would
// miss the characters on screen.
std::u16string Shown(HWND window, const std::u16string& text) {
    return (StyleOf(window) & ES_PASSWORD) ? std::u16string(text.size(), u'*') : text;
}

// The character position nearest to a point of the client area.
size_t PositionAt(HWND window, EditState& state, int x, int y) {
    const std::vector<Line> lines = LinesOf(state.text);
    size_t lineIndex = 0;
    if (Multiline(window)) {
        // A y above the client area counts as 0 and one below the text lands on the last line, so
        // dragging outside the window still gives a valid line.
        lineIndex = std::min(lines.size() - 1, state.firstLine + static_cast<size_t>(std::max(0, y) / LineHeight(window, state)));
    }
    const Line line = lines[lineIndex];
    const std::u16string shown = Shown(window, state.text.substr(line.start, line.length));
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectControlFont(dc, state.font);
    // Undoes the offset Paint draws with: 2 pixels of margin, less the scroll of a single-line
    // field.
    const int target = x - 2 + (Multiline(window) ? 0 : state.scrollX);
    size_t best = 0;
    for (size_t i = 1; i <= shown.size(); ++i) {
        const int before = TextWidth(dc, shown.data(), static_cast<int>(i - 1));
        const int after = TextWidth(dc, shown.data(), static_cast<int>(i));
        // A character counts as passed once the point reaches its middle. With characters 8 pixels
        // wide the first middle is at 4, so target 3 gives position 0 and target 4 gives position
        // 1.
        if (target >= (before + after) / 2) best = i;
    }
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return line.start + best;
}

// Draws from the first visible line down to the bottom edge. Each line is laid down in the order
// highlight, whole text, selected part again in the highlight colour, caret; a later step covers
// an earlier one, so the order matters.
void Paint(HWND window, EditState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const bool readOnly = ReadOnly(window) || !IsWindowEnabled(window);
    // A read-only or disabled field asks its parent for the static colour, so it can look
    // different from one that takes input.
    HBRUSH background = ParentBrush(window, dc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &client, background);
    HGDIOBJ previousFont = SelectControlFont(dc, state.font);
    // Text drawn with an opaque background would paint over the highlight bar filled before it.
    SetBkMode(dc, TRANSPARENT);
    const int height = std::max(1, TextHeight(dc));
    const std::vector<Line> lines = LinesOf(state.text);
    const bool multiline = Multiline(window);
    // firstLine may lie past the end after the text got shorter, so it is cut to the last line
    // here.
    const size_t first = multiline ? std::min(state.firstLine, lines.size() - 1) : 0;
    const COLORREF textColor = IsWindowEnabled(window) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    // A single line is centred: height 12 in a client area of 20 starts at y 4. A font taller than
    // the field starts at 0.
    int y = multiline ? 1 : std::max(0, (static_cast<int>(client.bottom) - height) / 2);
    for (size_t i = first; i < lines.size() && y < client.bottom; ++i, y += height) {
        const std::u16string shown = Shown(window, state.text.substr(lines[i].start, lines[i].length));
        const int x = 2 - (multiline ? 0 : state.scrollX);
        // The selected part of this line, highlighted.
        const size_t from = std::clamp(SelMin(state), lines[i].start, lines[i].start + lines[i].length) - lines[i].start;
        const size_t to = std::clamp(SelMax(state), lines[i].start, lines[i].start + lines[i].length) - lines[i].start;
        if (state.focused && to > from) {
            RECT mark{x + TextWidth(dc, shown.data(), static_cast<int>(from)), y,
                      x + TextWidth(dc, shown.data(), static_cast<int>(to)), y + height};
            FillWithColor(dc, mark, GetSysColor(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, textColor);
        if (!shown.empty()) ExtTextOutW(dc, x, y, 0, nullptr, shown.data(), static_cast<UINT>(shown.size()), nullptr);
        if (state.focused && to > from) {
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            const int left = x + TextWidth(dc, shown.data(), static_cast<int>(from));
            ExtTextOutW(dc, left, y, 0, nullptr, shown.data() + from, static_cast<UINT>(to - from), nullptr);
        }
        // The caret: a thin bar before the character it stands at.
        if (state.focused && LineOfChar(lines, state.selEnd) == i) {
            const size_t at = state.selEnd - lines[i].start;
            const int cx = x + TextWidth(dc, shown.data(), static_cast<int>(at));
            FillWithColor(dc, RECT{cx, y, cx + 1, y + height}, textColor);
        }
    }
    SelectObject(dc, previousFont);
}

// Keeps the caret in view: the top line of a multi-line field, the scroll of a single line.
void ScrollToCaret(HWND window, EditState& state) {
    RECT client{};
    GetClientRect(window, &client);
    const std::vector<Line> lines = LinesOf(state.text);
    const size_t caretLine = LineOfChar(lines, state.selEnd);
    if (Multiline(window)) {
        // Counts whole lines that fit, and at least one, so that a very low field still scrolls to
        // the caret's line.
        const size_t visible = std::max<size_t>(1, static_cast<size_t>(client.bottom / LineHeight(window, state)));
        if (caretLine < state.firstLine) state.firstLine = caretLine;
        if (caretLine >= state.firstLine + visible) state.firstLine = caretLine + 1 - visible;
        return;
    }
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectControlFont(dc, state.font);
    const std::u16string shown = Shown(window, state.text);
    const int caretX = TextWidth(dc, shown.data(), static_cast<int>(state.selEnd));
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    // Leaves 2 pixels free on each side, matching the margin Paint starts at.
    const int width = std::max(1, static_cast<int>(client.right) - 4);
    // Scrolls just far enough. With width 96 and the caret at 150, scrollX becomes 54; when the
    // caret later moves to 40, the next line sets it to 40.
    if (caretX - state.scrollX > width) state.scrollX = caretX - width;
    if (caretX < state.scrollX) state.scrollX = caretX;
}

// Handles typed characters and the control codes that Ctrl combinations arrive as. Cases that may
// move the caret break out to ScrollToCaret; those that return early leave the view where it is.
LRESULT OnChar(HWND window, EditState& state, WCHAR c) {
    switch (c) {
    case 0x03: Copy(state); return 0;                  // Ctrl+C
    case 0x16: Paste(window, state); break;            // Ctrl+V
    case 0x18:                                         // Ctrl+X
        Copy(state);
        Clear(window, state);
        break;
    case 0x01:                                         // Ctrl+A
        state.selStart = 0;
        state.selEnd = state.text.size();
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case VK_BACK:
        // Checked before the selection is widened, because Clear would refuse the deletion and
        // leave the character selected.
        if (ReadOnly(window)) return 0;
        if (SelMin(state) == SelMax(state) && state.selEnd > 0) {
            // A line break "\r\n" goes as one.
            size_t back = 1;
            if (state.selEnd >= 2 && state.text[state.selEnd - 1] == u'\n' && state.text[state.selEnd - 2] == u'\r') back = 2;
            state.selStart = state.selEnd - back;
        }
        Clear(window, state);
        break;
    case u'\r':
    case u'\n':
        if (ReadOnly(window) || !Multiline(window)) return 0;
        // Enter is stored as "\r\n" whichever of the two characters arrived, and Backspace removes
        // that pair as one.
        if (ReplaceSelection(window, state, u"\r\n")) Changed(window, state);
        break;
    default:
        if (c < 0x20 || ReadOnly(window)) return 0;
        {
            const std::u16string input = Filtered(window, std::u16string(1, c));
            // A refused character must end here: an empty input would make ReplaceSelection delete
            // the selection, so a letter typed into a number field would erase the selected
            // digits.
            if (input.empty()) return 0;
            if (ReplaceSelection(window, state, input)) Changed(window, state);
        }
        break;
    }
    ScrollToCaret(window, state);
    return 0;
}

// Moves the caret or deletes forward. Shift keeps the anchor, so the same keys then select. The
// lines are taken from the text before the key acts and serve just to find the target position.
LRESULT OnKeyDown(HWND window, EditState& state, WPARAM key) {
    const bool extend = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const std::vector<Line> lines = LinesOf(state.text);
    const size_t line = LineOfChar(lines, state.selEnd);
    const size_t column = state.selEnd - lines[line].start;
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow key drops an existing selection and goes to its edge instead of
        // moving one character on. With 2 to 5 selected, Left goes to 2 and Right to 5.
        if (!extend && SelMin(state) != SelMax(state)) MoveCaret(window, state, SelMin(state), false);
        else if (state.selEnd > 0) MoveCaret(window, state, state.selEnd - 1, extend);
        break;
    case VK_RIGHT:
        if (!extend && SelMin(state) != SelMax(state)) MoveCaret(window, state, SelMax(state), false);
        else MoveCaret(window, state, state.selEnd + 1, extend);
        break;
    case VK_HOME: MoveCaret(window, state, lines[line].start, extend); break;
    case VK_END: MoveCaret(window, state, lines[line].start + lines[line].length, extend); break;
    case VK_UP:
        if (!Multiline(window) || line == 0) return 0;
        // Keeps the column where the line is long enough and otherwise goes to its end: from
        // column 8 to a line of 3 characters the caret lands at column 3. The shortened column is
        // what the next Up or Down starts from.
        MoveCaret(window, state, lines[line - 1].start + std::min(column, lines[line - 1].length), extend);
        break;
    case VK_DOWN:
        if (!Multiline(window) || line + 1 >= lines.size()) return 0;
        MoveCaret(window, state, lines[line + 1].start + std::min(column, lines[line + 1].length), extend);
        break;
    case VK_DELETE:
        if (ReadOnly(window)) return 0;
        // Selects the character after the caret for Clear to remove. At the end of the text
        // nothing gets selected and Clear does nothing.
        if (SelMin(state) == SelMax(state) && state.selEnd < state.text.size()) state.selEnd += 1;
        Clear(window, state);
        break;
    default: return 0;
    }
    ScrollToCaret(window, state);
    return 0;
}

}  // namespace

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* state = TrackState<EditState>(window, message);
    // Reached when the state could not be allocated or is already deleted. Answering -1 to
    // WM_CREATE makes the window's creation fail, so no field goes on without its state.
    if (state == nullptr) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    LRESULT common = 0;
    if (HandleFontAndPaint(window, message, wParam, lParam, state->font, [&](HDC dc) { Paint(window, *state, dc); }, common)) {
        return common;
    }
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName)) {
            // The first text is stored without notifying the parent, unlike one set with
            // WM_SETTEXT.
            state->text = create->lpszName;
        }
        return 0;
    }
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const WCHAR*>(lParam);
        state->text = text != nullptr ? std::u16string(text) : std::u16string();
        // The old positions could lie past the end of the new text, so they are reset before the
        // parent is notified and may query the field.
        state->selStart = state->selEnd = 0;
        state->firstLine = 0;
        state->scrollX = 0;
        state->modified = false;
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_UPDATE);
        NotifyParent(window, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (buffer == nullptr || wParam == 0) return 0;
        return static_cast<LRESULT>(WStrCopyN(buffer, wParam, state->text.data(), state->text.size()));
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state->text.size());
    case WM_SETFOCUS:
        state->focused = true;
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // The selection is kept and merely not drawn, since Paint shows highlight and caret for a
        // focused field; it is back when the focus returns.
        state->focused = false;
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != window) SetFocus(window);
        MoveCaret(window, *state, PositionAt(window, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), false);
        // Capture keeps mouse moves coming when the pointer leaves the field. WM_MOUSEMOVE takes
        // it as the sign of a drag and extends the selection from the anchor set here.
        SetCapture(window);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == window) {
            MoveCaret(window, *state, PositionAt(window, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_CHAR: return OnChar(window, *state, static_cast<WCHAR>(wParam));
    case WM_KEYDOWN: return OnKeyDown(window, *state, wParam);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Claims Enter for a multi-line field that wants it; without this a dialog would use the
        // key for its default button.
        if (Multiline(window) && (StyleOf(window) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_COPY: Copy(*state); return 0;
    case WM_CUT:
        Copy(*state);
        Clear(window, *state);
        return 0;
    case WM_PASTE: Paste(window, *state); return 0;
    case WM_CLEAR: Clear(window, *state); return 0;
    case EM_GETSEL: {
        const DWORD from = static_cast<DWORD>(SelMin(*state));
        const DWORD to = static_cast<DWORD>(SelMax(*state));
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = to;
        // Each half of the result has 16 bits, so larger positions are reported as 0xFFFF. The
        // DWORDs behind wParam and lParam get the full values.
        return MAKELRESULT(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
    }
    case EM_SETSEL: {
        const INT_PTR from = static_cast<INT_PTR>(wParam);
        const INT_PTR to = static_cast<INT_PTR>(lParam);
        const size_t size = state->text.size();
        if (from < 0) {
            // -1: no selection, the caret stays.
            state->selStart = state->selEnd;
        } else {
            state->selStart = std::min(static_cast<size_t>(from), size);
            // A negative end means the end of the text, so 0 and -1 select everything. The ends
            // are not sorted: 5 and 2 put the anchor at 5 and the caret at 2.
            state->selEnd = to < 0 ? size : std::min(static_cast<size_t>(to), size);
        }
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<const WCHAR*>(lParam);
        ReplaceSelection(window, *state, Filtered(window, text != nullptr ? std::u16string(text) : std::u16string()));
        // Sent whatever ReplaceSelection returned, so the parent gets EN_CHANGE even if the text
        // stayed the same. ES_READONLY is not consulted for this message.
        Changed(window, *state);
        ScrollToCaret(window, *state);
        return 0;
    }
    case EM_LIMITTEXT:
        state->limit = wParam == 0 ? kLargestLimit : std::min<size_t>(wParam, kLargestLimit);
        return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state->limit);
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(window);
        // The style bit is the sole record of read-only mode; ReadOnly reads it afresh on each
        // call, so EditState has no copy to keep in step.
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETMODIFY: return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY: state->modified = wParam != 0; return 0;
    case EM_SCROLLCARET: ScrollToCaret(window, *state); return TRUE;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(LinesOf(state->text).size());
    case EM_LINEINDEX: {
        const std::vector<Line> lines = LinesOf(state->text);
        // A negative index asks for the line the caret is on; an index past the last line gives
        // -1.
        const INT_PTR line = static_cast<INT_PTR>(wParam) < 0 ? static_cast<INT_PTR>(LineOfChar(lines, state->selEnd))
                                                             : static_cast<INT_PTR>(wParam);
        return line < static_cast<INT_PTR>(lines.size()) ? static_cast<LRESULT>(lines[static_cast<size_t>(line)].start) : -1;
    }
    case EM_LINEFROMCHAR: {
        const size_t position = static_cast<INT_PTR>(wParam) < 0 ? state->selEnd : static_cast<size_t>(wParam);
        return static_cast<LRESULT>(LineOfChar(LinesOf(state->text), position));
    }
    case EM_LINELENGTH: {
        const std::vector<Line> lines = LinesOf(state->text);
        // wParam is a character position, not a line number: in "ab\r\ncdef" position 5 gives 4,
        // the length of the second line.
        const size_t position = static_cast<INT_PTR>(wParam) < 0 ? state->selEnd : static_cast<size_t>(wParam);
        return static_cast<LRESULT>(lines[LineOfChar(lines, position)].length);
    }
    case EM_GETLINE: {
        // The buffer's first WORD holds its capacity; the line is not terminated.
        const std::vector<Line> lines = LinesOf(state->text);
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (buffer == nullptr || wParam >= lines.size()) return 0;
        // Has to be read before the copy, which overwrites that first WORD with text.
        const size_t capacity = static_cast<size_t>(*reinterpret_cast<WORD*>(buffer));
        const Line line = lines[wParam];
        const size_t count = std::min(capacity, line.length);
        state->text.copy(buffer, count, line.start);
        return static_cast<LRESULT>(count);
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::controls
