// MessageBoxW: a modal dialog built in memory with the text, an optional icon and a row of
// buttons, laid out in pixels when it starts.

#include <algorithm>
#include <string>
#include <vector>

#include "controls/Controls.h"
#include "dlg/DialogManager.h"
#include "dlg/DialogSeams.h"
#include "wstr.h"

namespace {

// Shows a message box as a modal dialog whose controls are made at run time. MessageBoxW packs its
// arguments into a BoxRequest on its own stack and first asks for a scripted answer; without one
// it runs an empty template through RunDialog with BoxProc as the procedure. BoxProc keeps the
// pointer to the request in DWL_USER, lets Layout create the controls and size the window, and
// reads the same request again for commands and for painting the caption. Layout and the command
// check both take their buttons from ButtonsFor, so they agree on the ids. The call is recorded
// once its result is known, scripted or not.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 56;
constexpr int kButtonHeight = 22;
constexpr int kIconSize = 32;
constexpr int kCaptionHeight = 20;
// Control ids for the text and the icon. They lie apart from the button ids, so a command from
// either one matches no entry of ButtonsFor and ends nothing.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

// The id serves twice: as the control id of the button and as the value MessageBoxW returns when
// it is pressed.
struct ButtonSpec {
    int id;
    const WCHAR* label;
};

// Lives on the stack of MessageBoxW for the whole modal run; the box holds a pointer to it, not a
// copy.
struct BoxRequest {
    std::u16string text;
    std::u16string caption;
    // Keeps a null caption apart from an empty one in the recorded call. For drawing, both mean
    // that there is no caption band.
    bool hasCaption = false;
    UINT type = 0;
};

// The order is that on the screen from left to right, and also the index that the default-button
// bits of the type select. A type not listed gets the single OK button.
std::vector<ButtonSpec> ButtonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"確定"}, {IDCANCEL, u"取消"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"中止"}, {IDRETRY, u"重試"}, {IDIGNORE, u"略過"}};
    case MB_YESNOCANCEL: return {{IDYES, u"是"}, {IDNO, u"否"}, {IDCANCEL, u"取消"}};
    case MB_YESNO: return {{IDYES, u"是"}, {IDNO, u"否"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"重試"}, {IDCANCEL, u"取消"}};
    default: return {{IDOK, u"確定"}};
    }
}

// Null means no icon, and Layout then reserves no column for one.
LPCWSTR IconFor(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// Measures the text, derives the window size from it, and only then creates the controls and
// centres the box. The font is asked from the box, so the text is measured with the font its label
// gets.
void Layout(HWND box, const BoxRequest& request) {
    const std::vector<ButtonSpec> buttons = ButtonsFor(request.type);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const bool icon = IconFor(request.type) != nullptr;
    const int top = request.hasCaption && !request.caption.empty() ? kCaptionHeight : 0;
    const int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
    // Gaps lie between buttons only: three buttons take 3 * 56 + 2 * 8 = 184 pixels, two take 120.
    const int rowWidth = static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * kMargin;
    const int widest = screenWidth - 2 * kMargin;

    HFONT font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
    HDC dc = GetDC(box);
    HGDIOBJ previous = platform::controls::SelectControlFont(dc, font);
    // The right edge is the width at which lines wrap. On a screen 240 wide with an icon, widest
    // is 224 and textLeft 48, so text wraps at 168; DT_CALCRECT then sets the rectangle to the
    // size really needed, without drawing.
    RECT textRect{0, 0, widest - textLeft - kMargin, 0};
    DrawTextW(dc, request.text.c_str(), static_cast<int>(request.text.size()), &textRect,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // The font must not stay selected in a DC that is given back.
    SelectObject(dc, previous);
    ReleaseDC(box, dc);

    // A short text beside an icon still gets the full height of the icon.
    const int textHeight = std::max(static_cast<int>(textRect.bottom), icon ? kIconSize : 0);
    // The wider of text and button row decides, up to the screen. A text of 50 pixels without icon
    // needs 8 + 50 + 8 = 66, but three buttons need 184 + 16, so the box is 200 wide.
    const int width = std::min(widest, std::max(textLeft + static_cast<int>(textRect.right) + kMargin, rowWidth + 2 * kMargin));
    const int height = std::min(screenHeight, top + kMargin + textHeight + kMargin + kButtonHeight + kMargin);

    HWND label = CreateWindowExW(0, u"STATIC", request.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textLeft,
                                 top + kMargin, width - textLeft - kMargin, textHeight, box,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), nullptr, nullptr);
    if (label != nullptr) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (icon) {
        HWND picture = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, top + kMargin, kIconSize,
                                       kIconSize, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIconId)), nullptr, nullptr);
        if (picture != nullptr) SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IconFor(request.type))), 0);
    }
    // The default-button bits, shifted down, are an index from 0. It is clamped to the last
    // button: MB_DEFBUTTON3 gives 2, which becomes 1 in a yes/no box, so one button is the default
    // whatever the type says.
    const int defaultIndex = std::min<int>(static_cast<int>((request.type & MB_DEFMASK) >> 8), static_cast<int>(buttons.size()) - 1);
    // Centres the row: with a width of 200 and a row of 184 the buttons start at 8, 72 and 136.
    int x = (width - rowWidth) / 2;
    const int y = height - kMargin - kButtonHeight;
    HWND focus = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i, x += kButtonWidth + kMargin) {
        const bool isDefault = static_cast<int>(i) == defaultIndex;
        HWND button = CreateWindowExW(0, u"BUTTON", buttons[i].label,
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, y,
                                      kButtonWidth, kButtonHeight, box,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(buttons[i].id)), nullptr, nullptr);
        if (button != nullptr) SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (isDefault) focus = button;
    }
    // The template gives no size, so the box gets its place here, after the measuring.
    // SWP_NOZORDER makes the HWND_TOP argument count for nothing.
    SetWindowPos(box, HWND_TOP, (screenWidth - width) / 2, (screenHeight - height) / 2, width, height, SWP_NOZORDER);
    if (focus != nullptr) SetFocus(focus);
}

INT_PTR BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* request = reinterpret_cast<const BoxRequest*>(lParam);
        // Stored before Layout runs, so that messages the box receives while its controls are
        // being created already find the request. Until then DWL_USER holds no request, which is
        // why the other cases test for null.
        SetWindowLongW(box, DWL_USER, lParam);
        Layout(box, *request);
        return FALSE;   // the focus is set already
    }
    case WM_COMMAND: {
        const auto* request = reinterpret_cast<const BoxRequest*>(GetWindowLongW(box, DWL_USER));
        if (request == nullptr) return FALSE;
        const int id = LOWORD(wParam);
        const std::vector<ButtonSpec> buttons = ButtonsFor(request->type);
        // Only ids that have a button in this box may end it. Escape arrives as IDCANCEL, so it
        // closes a yes/no/cancel box but does nothing in a yes/no box.
        const bool known = std::any_of(buttons.begin(), buttons.end(), [id](const ButtonSpec& b) { return b.id == id; });
        if (known) {
            EndDialog(box, id);
        } else if (id == IDCANCEL && (request->type & MB_TYPEMASK) == MB_OK) {
            // Escape closes a box that only says OK.
            EndDialog(box, IDOK);
        }
        return TRUE;
    }
    case WM_PAINT: {
        const auto* request = reinterpret_cast<const BoxRequest*>(GetWindowLongW(box, DWL_USER));
        PAINTSTRUCT paint;
        // BeginPaint is called even when there is no caption to draw, because it is what marks the
        // window as painted; without it WM_PAINT would keep coming.
        HDC dc = BeginPaint(box, &paint);
        if (dc != nullptr && request != nullptr && request->hasCaption && !request->caption.empty()) {
            RECT client{};
            GetClientRect(box, &client);
            RECT band{0, 0, client.right, kCaptionHeight};
            platform::controls::FillWithColor(dc, band, GetSysColor(COLOR_ACTIVECAPTION));
            HGDIOBJ previous = platform::controls::SelectControlFont(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
            // The band is filled at full width first, and then its left edge moves in to indent
            // the text.
            band.left += 4;
            DrawTextW(dc, request->caption.c_str(), static_cast<int>(request->caption.size()), &band,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, previous);
        }
        if (dc != nullptr) EndPaint(box, &paint);
        return TRUE;
    }
    case WM_DESTROY:
        // A parent gets WM_DESTROY before its children are destroyed, so the icon control can
        // still be found and asked for its icon here.
        if (HWND picture = GetDlgItem(box, kIconId)) {
            if (auto icon = reinterpret_cast<HICON>(SendMessageW(picture, STM_GETICON, 0, 0))) DestroyIcon(icon);
        }
        return FALSE;
    default: return FALSE;
    }
}

// Low byte first: 0x1234 is stored as 34 12.
void PutWord(std::vector<BYTE>& bytes, WORD value) {
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

// Low word first, so 0x12345678 becomes 78 56 34 12.
void PutDword(std::vector<BYTE>& bytes, DWORD value) {
    PutWord(bytes, static_cast<WORD>(value & 0xFFFF));
    PutWord(bytes, static_cast<WORD>(value >> 16));
}

// The closing zero word is written for an empty text too; in a template that single word means an
// empty string.
void PutText(std::vector<BYTE>& bytes, const std::u16string& text) {
    for (WCHAR c : text) PutWord(bytes, c);
    PutWord(bytes, 0);
}

// An empty plain template with the message box font; the box lays its controls out itself.
std::vector<BYTE> BoxTemplate(const std::u16string& title) {
    std::vector<BYTE> bytes;
    // The fields must follow in exactly this order, since a template has no field names or
    // offsets. The point size and face name at the end belong there because DS_SETFONT is set in
    // this style.
    PutDword(bytes, static_cast<DWORD>(WS_POPUP | WS_BORDER | DS_SETFONT | DS_MODALFRAME));
    PutDword(bytes, WS_EX_TOPMOST);
    PutWord(bytes, 0);                  // no items
    for (int i = 0; i < 4; ++i) PutWord(bytes, 0);   // placed when it starts
    PutWord(bytes, 0);                  // no menu
    PutWord(bytes, 0);                  // the dialog class
    PutText(bytes, title);
    PutWord(bytes, 9);                  // points
    PutText(bytes, u"Tahoma");
    return bytes;
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    BoxRequest request;
    request.text = text != nullptr ? text : u"";
    request.hasCaption = caption != nullptr;
    request.caption = caption != nullptr ? caption : u"";
    request.type = type;
    // Holds its own copies of the strings, so the record does not depend on the caller's buffers.
    platform::MessageBoxCall call{owner, request.text, request.caption, request.hasCaption, type, 0};
    int answer = 0;
    // A scripted answer is returned as it stands, without a window and without a check that the
    // box has such a button.
    if (platform::dlg::TakeMessageBoxAnswer(answer)) {
        call.result = answer;
        platform::dlg::RecordMessageBox(call);
        return answer;
    }
    const std::vector<BYTE> bytes = BoxTemplate(request.caption);
    // Passing the address of a local is possible because the dialog is modal: the request outlives
    // the box.
    const INT_PTR result = platform::dlg::RunDialog(nullptr, bytes, owner, BoxProc, reinterpret_cast<LPARAM>(&request),
                                                    platform::ModalKind::MessageBox);
    // A negative result means the dialog could not run; callers of MessageBoxW get 0 for that.
    call.result = result < 0 ? 0 : static_cast<int>(result);
    platform::dlg::RecordMessageBox(call);
    return call.result;
}
