// Dialogs from templates: creation with dialog units in the dialog font's pixels, the modal
// loop of DialogBoxIndirectParamW, EndDialog, the "Dialog" class procedure and the keyboard.

#include "dlg/DialogManager.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformDialogs.h"
#include "controls/Controls.h"
#include "res/ResourceData.h"
#include "wingdi.h"
#include "winres.h"
#include "wm/ModalLoop.h"
#include "wstr.h"

namespace platform::dlg {

namespace {

// Templates built in memory (not from a loaded resource) are read up to this many bytes; the
// parser stops at the template's own end.
constexpr size_t kInMemoryTemplateLimit = 64 * 1024;
// Template style bit that makes CreateControls skip a control it cannot create instead of failing
// the whole dialog.
constexpr DWORD kDialogNoFailCreate = 0x0010;

// State kept beside a dialog window. The registry, the creating function and RunDialog share it
// through shared_ptr, so it can outlive the window.
struct DialogInfo {
    std::unique_ptr<platform::wm::ModalState> modal;   // modal dialogs only
    HFONT font = nullptr;
    // Set when CreateFromTemplate made a font from the template; ReleaseInfo deletes the font only
    // then.
    bool ownsFont = false;
    // Pixel size that dialog units are scaled by. It stays 0 by 0 until the template has been
    // read.
    SIZE baseUnits{0, 0};
    std::vector<HBITMAP> bitmaps;   // pictures loaded for its STATIC controls
    std::vector<HICON> icons;
};

// Maps each live dialog to its state. The entry is made on WM_CREATE and removed on WM_NCDESTROY,
// and the mutex guards the map, not the DialogInfo objects.
struct DialogRegistry {
    std::mutex mutex;
    std::map<HWND, std::shared_ptr<DialogInfo>> dialogs;
};

// The registry is allocated once and not deleted, so dialogs destroyed while static objects are
// being torn down can still reach it.
DialogRegistry& Registry() {
    static DialogRegistry* registry = new DialogRegistry;
    return *registry;
}

// Hands out a shared_ptr copy, so the state stays valid after the lock is released even if the
// dialog is destroyed meanwhile. Gives nullptr for a window that is not registered.
std::shared_ptr<DialogInfo> InfoOf(HWND dialog) {
    auto& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.dialogs.find(dialog);
    return it == r.dialogs.end() ? nullptr : it->second;
}

// What CreateWindowExW hands the "Dialog" class in WM_CREATE.
struct DialogCreation {
    DLGPROC procedure = nullptr;
    std::shared_ptr<DialogInfo> info;
};

DLGPROC ProcedureOf(HWND dialog) { return reinterpret_cast<DLGPROC>(GetWindowLongW(dialog, DWL_DLGPROC)); }

// Messages whose dialog procedure result is the message result itself (not DWL_MSGRESULT).
bool ReturnsProcedureResult(UINT message) {
    switch (message) {
    // The sender needs these values directly. The answer to WM_CTLCOLORDLG, for example, is the
    // brush that the WM_ERASEBKGND case of DefDlgProcW paints with.
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return true;
    default:
        return false;
    }
}

// Finds the first direct child that can take the focus. It tests the child's own WS_VISIBLE bit
// because the dialog is still hidden when CreateFromTemplate calls this.
HWND FirstTabStop(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return child;
    }
    return nullptr;
}

// The button that Return presses: the DM_GETDEFID answer, else IDOK.
int DefaultButtonId(HWND dialog) {
    // Sent as a message so that the dialog procedure can name its own default button before
    // DefDlgProcW searches the children.
    const LRESULT answer = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(answer) == DC_HASDEFID) return LOWORD(answer);
    return IDOK;
}

// Reports a click to the dialog as WM_COMMAND. A disabled button swallows it, but a missing one
// does not: Escape still sends IDCANCEL, with a null handle, to a dialog that has no Cancel
// button.
void PressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button != nullptr && !IsWindowEnabled(button)) return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Frees the pictures and an owned font. The lists and the font handle are cleared, so a second
// call does nothing; that matters because both a failed creation and WM_NCDESTROY can lead here.
void ReleaseInfo(DialogInfo& info) {
    for (HBITMAP bitmap : info.bitmaps) DeleteObject(bitmap);
    for (HICON icon : info.icons) DestroyIcon(icon);
    info.bitmaps.clear();
    info.icons.clear();
    if (info.ownsFont && info.font != nullptr) DeleteObject(info.font);
    info.font = nullptr;
}

// The template's bytes: to the end of the loaded resource that holds them, or a bounded span
// for a template built in memory.
std::span<const BYTE> TemplateBytes(LPCDLGTEMPLATEW dialogTemplate) {
    // An empty span makes CreateFromTemplate fail before any window is made.
    if (dialogTemplate == nullptr) return {};
    std::span<const BYTE> bytes = platform::res::ResourceBytesFrom(dialogTemplate);
    if (!bytes.empty()) return bytes;
    return std::span<const BYTE>(reinterpret_cast<const BYTE*>(dialogTemplate), kInMemoryTemplateLimit);
}

// Creates the controls in template order and stops at the first failure unless the template
// tolerates it. Controls already made are left for the caller, which destroys the dialog and them
// with it.
bool CreateControls(HWND dialog, HINSTANCE instance, const platform::res::DialogTemplateData& data, DialogInfo& info) {
    for (const platform::res::DialogItemData& item : data.items) {
        const RECT rect = platform::res::DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, info.baseUnits);
        // An ordinal title names a resource and is not text, so the control starts with an empty
        // caption.
        const std::u16string title = item.title.isOrdinal ? std::u16string() : item.title.text;
        const void* creationData = item.creationData.empty() ? nullptr : item.creationData.data();
        HWND control = nullptr;
        // Without a class name control stays null and is handled below like a failed creation.
        if (!item.className.empty()) {
            control = CreateWindowExW(item.exStyle, item.className.c_str(), title.c_str(), item.style | WS_CHILD, rect.left,
                                      rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                      const_cast<void*>(creationData));
        }
        if (control == nullptr) {
            if (data.style & kDialogNoFailCreate) continue;
            return false;
        }
        if (info.font != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
        // A STATIC whose title is an ordinal shows that bitmap or icon of the module.
        if (item.title.isOrdinal && item.ClassIs(u"STATIC")) {
            // The style also carries unrelated bits, so the type has to be masked out before it is
            // compared.
            const DWORD type = item.style & SS_TYPEMASK;
            if (type == SS_BITMAP) {
                if (HBITMAP bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(item.title.ordinal))) {
                    // Recorded so that ReleaseInfo can free the picture once the dialog goes.
                    info.bitmaps.push_back(bitmap);
                    SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
                }
            } else if (type == SS_ICON) {
                if (HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(item.title.ordinal))) {
                    info.icons.push_back(icon);
                    SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
                }
            }
        }
    }
    return true;
}

// Creates the dialog and its controls and sends WM_INITDIALOG; nullptr when the template cannot
// be read or a control cannot be made.
HWND CreateFromTemplate(HINSTANCE instance, std::span<const BYTE> bytes, HWND parent, DLGPROC procedure,
                        LPARAM initParam, std::shared_ptr<DialogInfo> info) {
    platform::res::DialogTemplateData data;
    // The template is read before anything is allocated, so this exit has nothing to release.
    if (bytes.empty() || !platform::res::ParseDialogTemplate(bytes, data)) return nullptr;
    info->font = platform::res::CreateDialogFont(data);
    info->ownsFont = info->font != nullptr;
    info->baseUnits = platform::res::DialogBaseUnits(data);
    // With a base of 4 by 8 one dialog unit is one pixel, a usable layout when the font gives no
    // measurements.
    if (info->baseUnits.cx <= 0 || info->baseUnits.cy <= 0) info->baseUnits = SIZE{4, 8};

    const RECT client = platform::res::DialogUnitsToPixels(data.x, data.y, data.cx, data.cy, info->baseUnits);
    const bool child = (data.style & WS_CHILD) != 0;
    // The dialog is created hidden whatever the template says, and is shown at the end, after its
    // controls exist and WM_INITDIALOG has run.
    DWORD style = data.style & ~WS_VISIBLE;
    // The template gives the client size. A border adds one pixel on each side, so a client width
    // of 200 makes a window 202 wide.
    const int border = (style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0;
    int width = client.right - client.left + 2 * border;
    int height = client.bottom - client.top + 2 * border;
    int x = client.left;
    int y = client.top;
    // Centres on the screen, not on the owner: a width of 202 on a screen of 800 puts x at 299.
    if (!child && (data.style & DS_CENTER)) {
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    } else if (!child && parent != nullptr && !(data.style & DS_ABSALIGN)) {
        // Placed in the owner's client coordinates.
        POINT origin{x, y};
        ClientToScreen(parent, &origin);
        x = origin.x;
        y = origin.y;
    }
    if (!child) style |= WS_POPUP;
    // A template without a class, or with an ordinal one, uses the "Dialog" class.
    const std::u16string className =
        data.windowClass.IsNone() || data.windowClass.isOrdinal ? std::u16string(u"Dialog") : data.windowClass.text;

    // This block lives on the stack, so the window procedure must take what it needs from it
    // during WM_CREATE, before CreateWindowExW returns.
    DialogCreation creation{procedure, info};
    HWND dialog = CreateWindowExW(data.exStyle, className.c_str(), data.title.c_str(), style, x, y, width, height, parent,
                                  nullptr, instance, &creation);
    if (dialog == nullptr) {
        ReleaseInfo(*info);
        return nullptr;
    }
    // A window class named by the template may have a procedure that does not store this during
    // WM_CREATE.
    if (ProcedureOf(dialog) != procedure) SetWindowLongW(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    // Sent before the controls are made; they get the same font one by one in CreateControls.
    if (info->font != nullptr) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
    if (!CreateControls(dialog, instance, data, *info)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    // WM_INITDIALOG receives the proposed focus control. A nonzero answer accepts it, and zero
    // means the procedure has dealt with the focus itself.
    HWND focus = FirstTabStop(dialog);
    const LRESULT setFocus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG; the handle must
    // not be used after that.
    if (!IsWindow(dialog)) return nullptr;
    if (setFocus && focus != nullptr && IsWindow(focus)) SetFocus(focus);
    // EndDialog may already have been called from WM_INITDIALOG, in which case the dialog is not
    // shown at all.
    const bool ended = info->modal && info->modal->ended;
    // A modal dialog is shown even if its template lacks WS_VISIBLE, since its loop waits for the
    // user. A modeless one stays hidden until its creator shows it.
    if (!ended && (info->modal || (data.style & WS_VISIBLE))) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

// IsChild also accepts deeper descendants, so keys typed in a window nested inside a control count
// too.
bool Belongs(HWND dialog, HWND window) { return window == dialog || IsChild(dialog, window); }

}  // namespace

SIZE BaseUnitsOf(HWND dialog) {
    auto info = InfoOf(dialog);
    return info ? info->baseUnits : SIZE{0, 0};
}

// Creates the dialog, disables the owner, runs the loop until the modal state ends, then enables
// the owner and destroys the window. Returns the value given to EndDialog, or -1 when the dialog
// could not be created.
INT_PTR RunDialog(HINSTANCE instance, std::span<const BYTE> bytes, HWND parent, DLGPROC procedure, LPARAM initParam,
                  platform::ModalKind kind) {
    auto info = std::make_shared<DialogInfo>();
    // Must exist before the window does: EndDialog may be called during WM_INITDIALOG, and a null
    // modal would make it treat the dialog as modeless.
    info->modal = std::make_unique<platform::wm::ModalState>();
    // The local info keeps this pointer valid after WM_NCDESTROY has dropped the registry's
    // reference, so the loop can still read the state.
    platform::wm::ModalState* modal = info->modal.get();
    HWND dialog = CreateFromTemplate(instance, bytes, parent, procedure, initParam, info);
    if (dialog == nullptr) return -1;
    // The owner (its top-level window) takes no input while the dialog runs, and is enabled
    // again before the dialog goes so that it becomes the active window.
    HWND owner = parent;
    while (owner != nullptr && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    // Remembered so that an owner that was already disabled, by an outer modal dialog for
    // instance, is not enabled too early.
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    // Happens after creation, so WM_INITDIALOG still runs with the owner enabled.
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    if (!modal->ended) platform::NotifyModalStart(dialog, kind);
    platform::wm::ModalOptions options;
    // Gives the dialog first refusal of each message, which is how Tab, Return and Escape work
    // inside the loop.
    options.preTranslate = [dialog](MSG& message) { return IsDialogMessageW(dialog, &message) != FALSE; };
    const INT_PTR result = platform::wm::RunModalLoop(*modal, options);
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    // The dialog procedure may have destroyed the window itself, which also ends the loop.
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

// Stays true after EndDialog until the window is destroyed, because the entry is removed on
// WM_NCDESTROY.
bool IsModalDialog(HWND window) {
    auto info = InfoOf(window);
    return info && info->modal;
}

// Window procedure of the "Dialog" class. On WM_CREATE it stores the procedure and registers the
// state before passing the message on, so the dialog procedure sees WM_CREATE as well.
LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const auto* creation = create ? static_cast<const DialogCreation*>(create->lpCreateParams) : nullptr;
        if (creation != nullptr) {
            SetWindowLongW(window, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(creation->procedure));
            auto& r = Registry();
            // The lock must end with this block. DefDlgProcW below can take the same mutex through
            // InfoOf, and a std::mutex locked twice by one thread would deadlock.
            std::lock_guard<std::mutex> lock(r.mutex);
            r.dialogs[window] = creation->info;
        }
    }
    // The Done button of a full-screen dialog stands for OK.
    if (message == WM_COMMAND && LOWORD(wParam) == platform::kDoneButtonId) {
        return SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return DefDlgProcW(window, message, wParam, lParam);
}

}  // namespace platform::dlg

using namespace platform::dlg;

// Offers each message to the dialog procedure first and applies the default handling when it
// answers 0. For most messages a nonzero answer only means handled, and the real result is read
// from DWL_MSGRESULT.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (DLGPROC procedure = ProcedureOf(dialog)) {
        const INT_PTR result = procedure(dialog, message, wParam, lParam);
        // WM_NCDESTROY always goes on: the dialog's own objects go with it, whatever the answer.
        if (message != WM_NCDESTROY) {
            if (ReturnsProcedureResult(message)) {
                // WM_INITDIALOG returns even a 0, since that tells CreateFromTemplate to leave the
                // focus alone. For the others 0 means no answer, and the defaults apply.
                if (result != 0 || message == WM_INITDIALOG) return result;
            } else if (result != 0) {
                // The procedure may have destroyed the dialog, and then there is no window left to
                // read the result from.
                return IsWindow(dialog) ? GetWindowLongW(dialog, DWL_MSGRESULT) : 0;
            }
        }
    }
    switch (message) {
    case WM_INITDIALOG: return 0;
    case WM_ERASEBKGND: {
        // The dialog's procedure chooses the background through WM_CTLCOLORDLG.
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Goes through this function again, so the dialog procedure can supply a brush; if it does
        // not, DefWindowProcW answers.
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (brush == nullptr || dc == nullptr) return DefWindowProcW(dialog, message, wParam, lParam);
        RECT client{};
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return 1;
    }
    case WM_CLOSE:
        // Closing becomes a Cancel command, and the dialog procedure decides whether to end the
        // dialog. A disabled Cancel button therefore blocks it.
        PressButton(dialog, IDCANCEL);
        return 0;
    case WM_SETFONT:
        if (auto info = InfoOf(dialog)) info->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: {
        auto info = InfoOf(dialog);
        return info ? reinterpret_cast<LRESULT>(info->font) : 0;
    }
    case DM_GETDEFID:
        // The first child that calls itself the default push button wins. Its ID travels in the
        // low word, with DC_HASDEFID in the high word as proof that one was found; the 0 below
        // makes DefaultButtonId fall back to IDOK.
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            if (SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
                return MAKELRESULT(GetDlgCtrlID(child), DC_HASDEFID);
            }
        }
        return 0;
    case WM_NCDESTROY: {
        // Declared outside the locked block so that the state outlives the erased entry, and so
        // that ending the loop and freeing objects happen without the lock held.
        std::shared_ptr<DialogInfo> info;
        {
            auto& r = Registry();
            std::lock_guard<std::mutex> lock(r.mutex);
            auto it = r.dialogs.find(dialog);
            if (it != r.dialogs.end()) {
                info = it->second;
                r.dialogs.erase(it);
            }
        }
        if (info) {
            // A modal dialog destroyed without EndDialog ends its loop all the same.
            if (info->modal && !info->modal->ended) platform::wm::EndModal(*info->modal, 0);
            ReleaseInfo(*info);
        }
        return 0;
    }
    default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM initParam) {
    return RunDialog(instance, TemplateBytes(dialogTemplate), parent, procedure, initParam, platform::ModalKind::Dialog);
}

// Finds the template among the module's resources and runs it. A missing resource gives -1, the
// same result as a failed creation.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM initParam) {
    HRSRC resource = FindResourceW(instance, templateName, RT_DIALOG);
    if (resource == nullptr) return -1;
    const void* bytes = LockResource(LoadResource(instance, resource));
    if (bytes == nullptr) return -1;
    return DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(bytes), parent, procedure, initParam);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM initParam) {
    // This DialogInfo has no modal state, which is what marks the dialog as modeless for EndDialog
    // and IsModalDialog.
    return CreateFromTemplate(instance, TemplateBytes(dialogTemplate), parent, procedure, initParam, std::make_shared<DialogInfo>());
}

// Like DialogBoxParamW, but returns the window at once, and nullptr on failure.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM initParam) {
    HRSRC resource = FindResourceW(instance, templateName, RT_DIALOG);
    if (resource == nullptr) return nullptr;
    const void* bytes = LockResource(LoadResource(instance, resource));
    if (bytes == nullptr) return nullptr;
    return CreateDialogIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(bytes), parent, procedure, initParam);
}

// Does not destroy the window. RunDialog does that for a modal dialog after its loop; a modeless
// one is merely hidden, and its creator has to call DestroyWindow. Returns FALSE for a window that
// is not a registered dialog.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    auto info = InfoOf(dialog);
    if (!info) return FALSE;
    if (info->modal) {
        // Takes effect once the message being handled returns: the loop checks after each one.
        platform::wm::EndModal(*info->modal, result);
    } else {
        ShowWindow(dialog, SW_HIDE);
    }
    return TRUE;
}

// TRUE means the key was used up and the caller must not dispatch the message. Everything except
// WM_KEYDOWN is left to the caller.
BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
    if (message == nullptr || dialog == nullptr || !Belongs(dialog, message->hwnd)) return FALSE;
    if (message->message != WM_KEYDOWN) return FALSE;
    // The control that has the key is asked first, with the message itself, so its answer can
    // depend on which key it is.
    const LRESULT code = SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
    if (code & DLGC_WANTALLKEYS) return FALSE;
    switch (message->wParam) {
    case VK_RETURN: {
        // A focused push button is the one pressed; else the default button.
        const int id = (code & DLGC_UNDEFPUSHBUTTON) ? GetDlgCtrlID(message->hwnd) : DefaultButtonId(dialog);
        PressButton(dialog, id);
        return TRUE;
    }
    case VK_ESCAPE:
        PressButton(dialog, IDCANCEL);
        return TRUE;
    case VK_TAB: {
        // A control that uses Tab for itself, such as an editor, gets the key.
        if (code & DLGC_WANTTAB) return FALSE;
        // The high bit of the key state tells that Shift is down now.
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        // With no tab stop the focus stays where it is, and the key is still used up.
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE)) SetFocus(next);
        return TRUE;
    }
    default: return FALSE;
    }
}

// Steps among the direct children that are visible, enabled tab stops, wrapping at both ends. The
// result may be the same control when it is the sole stop, and is nullptr when there are none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) stops.push_back(child);
    }
    if (stops.empty()) return nullptr;
    size_t at = 0;
    while (at < stops.size() && stops[at] != control) ++at;
    // The control is null, nested deeper or not a stop itself: start from the first one, or from
    // the last when going back.
    if (at == stops.size()) return previous ? stops.back() : stops.front();
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero: from 0
    // of 3 stops, going back gives (0 + 3 - 1) % 3 = 2.
    return previous ? stops[(at + stops.size() - 1) % stops.size()] : stops[(at + 1) % stops.size()];
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    const SIZE base = BaseUnitsOf(dialog);
    // A width of 0 comes from BaseUnitsOf when the window is not a registered dialog; rect is then
    // left unchanged.
    if (rect == nullptr || base.cx == 0) return FALSE;
    // The conversion takes a position and a size, so right and bottom go in as width and height.
    const RECT mapped = platform::res::DialogUnitsToPixels(static_cast<SHORT>(rect->left), static_cast<SHORT>(rect->top),
                                                           static_cast<SHORT>(rect->right - rect->left),
                                                           static_cast<SHORT>(rect->bottom - rect->top), base);
    *rect = mapped;
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // Measured at the first call and kept, using empty template data because no particular dialog
    // is meant.
    static const SIZE base = [] {
        SIZE units = platform::res::DialogBaseUnits(platform::res::DialogTemplateData{});
        if (units.cx <= 0 || units.cy <= 0) units = SIZE{4, 8};
        return units;
    }();
    // Width in the low word and height in the high word: 4 by 8 gives 0x00080004.
    return MAKELONG(base.cx, base.cy);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) return FALSE;
    SendMessageW(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A missing button reads as 0, the same as an unchecked one.
    return button != nullptr ? static_cast<UINT>(SendMessageW(button, BM_GETCHECK, 0, 0)) : 0;
}

// Covers first to last inclusive and skips IDs without a control. If check lies outside that
// range, every button in it ends up unchecked.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id) {
        if (HWND button = GetDlgItem(dialog, id)) {
            SendMessageW(button, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return TRUE;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits read differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295"
    // otherwise.
    const std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(dialog, id, text.c_str());
}

// Reads leading spaces, an optional minus when isSigned is set, then digits; text after the digits
// is ignored, so "12 px" gives 12. No digits, or a value above 0xFFFFFFFF, counts as a failure.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, id, text, 32);
    const WCHAR* p = text;
    while (*p == u' ') ++p;
    bool negative = false;
    if (isSigned && *p == u'-') {
        negative = true;
        ++p;
    }
    unsigned long long value = 0;
    bool any = false;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - u'0');
        any = true;
        // Checked after every digit, so value is at most 0xFFFFFFFF before the next multiplication
        // and cannot overflow its 64 bits.
        if (value > 0xFFFFFFFFull) {
            any = false;
            break;
        }
    }
    // The sole way for a caller to tell a real 0 from a failure, as both return 0.
    if (translated != nullptr) *translated = any ? TRUE : FALSE;
    if (!any) return 0;
    // Negated in 64 bits and then cut to 32: "-5" returns 0xFFFFFFFB, which the caller casts back
    // to int.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}
