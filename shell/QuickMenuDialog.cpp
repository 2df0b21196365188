/*
 * Turns a tap on a picture button into a command code. Show runs the dialog; the base class loads
 * the pictures when the window is made, passes drawing and commands on to the derived menu, and
 * frees the pictures when the window goes. In the quick menu the current page and the control
 * select a code, which turns the page, is dropped, or ends the dialog and becomes Show's result.
 * The sub-menu has a single page and maps its controls to codes directly.
 */
#include "shell/QuickMenuDialog.h"

#include "gps/GpsManager.h"
#include "places/MyPoiStore.h"
#include "settings/RegistryAccess.h"
#include "shell/LibraryDialog.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

// Positions whose pictures have more than the normal and pressed frames.
constexpr int kMarkPositionSlot = 3;   // code 6: inactive without a fix
constexpr int kMapStyleSlot = 5;       // code 8: alternate in the night style
constexpr int kSoundSlot = 7;          // code 10: alternate while the sound is off

// Controls 1216 to 1219 give slots 0 to 3. The sub-menu's home button, 1220, lies just outside and
// gives -1, so that menu tests for it separately.
int SlotOf(int control) {
    return control >= kQuickSlotFirst && control < kQuickSlotFirst + kQuickSlotsPerPage ? control - kQuickSlotFirst : -1;
}

}  // namespace

char PublishedGpsStatus(GpsManager* gps) {
    GpsSampleSlot slot{};
    // A missing manager or a slot that cannot be copied counts as having no fix, so callers need
    // only compare with 'A'.
    if (gps == nullptr || !gps->CopySlot(&slot)) return 'V';
    return slot.sample.status;
}

// Without a bitmap the width is 0, which becomes a frame width of 0 in the callers and a blit that
// copies nothing.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

void DrawPictureFrame(const DRAWITEMSTRUCT& item, HBITMAP strip, int frameWidth, int frame) {
    // Dialog units round a button to a pixel more than its picture now and then: that edge
    // takes the dialog's white.
    FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The white is already down, so a missing picture leaves a blank button.
    if (strip == nullptr) return;
    HDC memory = CreateCompatibleDC(item.hDC);
    HGDIOBJ previous = SelectObject(memory, strip);
    // Frames lie side by side: with frames 60 pixels wide, frame 2 is copied from x = 120.
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, frameWidth, BitmapSize(strip).cy, memory, frame * frameWidth, 0,
           SRCCOPY);
    // The strip stays the dialog's own. Putting the DC's first bitmap back releases it, so that it
    // can be selected again or deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

// ---- Both menus --------------------------------------------------------------------------------

LRESULT PictureMenuDialog::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // Must come before OnShown, since ShowPage reaches the controls through m_dialog.
            m_dialog = window;
            InitDoneDialog(window);
            LoadPictures();
            OnShown();
            return TRUE;
        case WM_PAINT:
            PaintWhite(window);
            return TRUE;
        case WM_NOTIFY:
            return 0;
        case WM_DRAWITEM:
            if (lParam != 0) Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return TRUE;
        case WM_DESTROY:
            // The dialog object may be shown again; the next WM_INITDIALOG loads the pictures
            // afresh.
            FreePictures();
            return 0;
        default:
            return FALSE;
    }
}

// ---- The quick menu ---------------------------------------------------------------------------

INT_PTR QuickMenuDialog::Show(HWND parent, const PlacesContext& context) {
    // The object keeps the page it was left on, so every run goes back to the first.
    m_page = 0;
    m_context = context;
    return RunLibraryDialog(*this, kQuickMenuTemplate, parent);
}

BYTE QuickMenuDialog::CodeOf(int page, int control) {
    if (control == kQuickClose || control == IDOK) return kQuickCodeClose;
    if (control == kQuickNextPage) return kQuickCodeNextPage;
    const int slot = SlotOf(control);
    if (slot < 0 || page < 0 || page >= kQuickPageCount) return 0;
    // On page 1, control 1218 is slot 2 and gives code 22.
    return kQuickCodes[page][slot];
}

int QuickMenuDialog::SlotFrame(int position, bool selected) {
    const int pressed = selected ? 1 : 0;
    // Tested regardless of the press: without a fix the button shows frame 2 even while held down,
    // in step with Act, which ignores the tap.
    if (position == kMarkPositionSlot && PublishedGpsStatus(m_context.gps) != 'A') return 2;
    // The alternate frames sit two further on, 2 normal and 3 pressed. The setting is read at each
    // draw, so a redraw is enough to show a change.
    if (position == kMapStyleSlot && ReadRegDword(m_registry, kInitKeyPath, u"MapViewStyle") != 0) return 2 + pressed;
    if (position == kSoundSlot && ReadRegDword(m_registry, kInitKeyPath, u"PlaySound") == 0) return 2 + pressed;
    return pressed;
}

void QuickMenuDialog::ShowPage() {
    WCHAR number[16] = {};
    WFormat(number, 16, u"%d/%d", m_page + 1, kQuickPageCount);
    SetDlgItemTextW(m_dialog, kQuickPageNumber, number);
    for (int slot = 0; slot < kQuickSlotsPerPage; ++slot) {
        // No erase is asked for, as DrawPictureFrame fills the button's whole rectangle itself.
        InvalidateRect(GetDlgItem(m_dialog, kQuickSlotFirst + slot), nullptr, FALSE);
    }
}

void QuickMenuDialog::Act(BYTE code) {
    switch (code) {
        case 0:
            break;
        case kQuickCodeClose:
            EndDialog(m_dialog, 0);
            break;
        case kQuickCodeNextPage:
            // From the last page (2 + 1) % 3 leads back to page 0; the dialog stays open.
            m_page = static_cast<BYTE>((m_page + 1) % kQuickPageCount);
            ShowPage();
            break;
        case kQuickCodeMarkPosition:
            // Without a fix the tap is dropped and the menu stays open.
            if (PublishedGpsStatus(m_context.gps) == 'A') EndDialog(m_dialog, code);
            break;
        default:
            // The places button's code 4 ends the menu here too: opening the sub-menu is left to
            // whoever called Show.
            EndDialog(m_dialog, code);
            break;
    }
}

void QuickMenuDialog::Draw(const DRAWITEMSTRUCT& item) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const int control = static_cast<int>(item.CtlID);
    if (control == kQuickClose || control == kQuickNextPage) {
        HBITMAP picture = control == kQuickClose ? m_close.Get() : m_next.Get();
        DrawPictureFrame(item, picture, BitmapSize(picture).cx / 2, selected ? 1 : 0);
        return;
    }
    const int slot = SlotOf(control);
    if (slot < 0) return;
    // Slot 3 of page 1 is position 4 x 1 + 3 = 7, the sound button.
    const int position = kQuickSlotsPerPage * m_page + slot;
    // The width comes from the first button's two-frame strip for every position. Strips 3, 5 and
    // 7 hold more frames, so half of their own width would span more than one.
    DrawPictureFrame(item, m_buttons[size_t(position)].Get(), BitmapSize(m_buttons[0].Get()).cx / 2,
                     SlotFrame(position, selected));
}

void QuickMenuDialog::LoadPictures() {
    // The library's pictures only: the program's own bitmaps of the same numbers are the map
    // display's.
    m_next.Reset(LoadResBitmap(kQuickNextBitmap));
    m_close.Reset(LoadResBitmap(kQuickCloseBitmap));
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i].Reset(LoadResBitmap(kQuickButtonBitmapFirst + static_cast<UINT>(i)));
    }
}

void QuickMenuDialog::FreePictures() {
    m_next.Reset();
    m_close.Reset();
    for (OwnedBitmap& picture : m_buttons) picture.Reset();
}

// ---- The places sub-menu ----------------------------------------------------------------------

INT_PTR QuickSubMenuDialog::Show(HWND parent, const PlacesContext& context) {
    m_context = context;
    return RunLibraryDialog(*this, kQuickSubMenuTemplate, parent);
}

bool QuickSubMenuDialog::HasHome() const {
    return m_context.myPoi != nullptr && m_context.myPoi->FindHome() != nullptr;
}

void QuickSubMenuDialog::Draw(const DRAWITEMSTRUCT& item) {
    const int pressed = (item.itemState & ODS_SELECTED) != 0 ? 1 : 0;
    const int control = static_cast<int>(item.CtlID);
    if (control == kQuickClose) {
        DrawPictureFrame(item, m_close.Get(), BitmapSize(m_close.Get()).cx / 2, pressed);
    } else if (control == kQuickSubHome) {
        // The home strip has three frames, hence the division by 3; without a stored home the
        // inactive frame 2 is shown, pressed or not.
        DrawPictureFrame(item, m_home.Get(), BitmapSize(m_home.Get()).cx / 3, HasHome() ? pressed : 2);
    } else if (const int slot = SlotOf(control); slot >= 0) {
        DrawPictureFrame(item, m_buttons[size_t(slot)].Get(), BitmapSize(m_buttons[0].Get()).cx / 2, pressed);
    }
}

void QuickSubMenuDialog::LoadPictures() {
    m_close.Reset(LoadResBitmap(kQuickSubCloseBitmap));
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i].Reset(LoadResBitmap(kQuickSubButtonBitmapFirst + static_cast<UINT>(i)));
    }
    m_home.Reset(LoadResBitmap(kQuickHomeBitmap));
}

void QuickSubMenuDialog::FreePictures() {
    m_close.Reset();
    for (OwnedBitmap& picture : m_buttons) picture.Reset();
    m_home.Reset();
}

void QuickSubMenuDialog::OnCommand(int control) {
    // Recent destinations, My POI, Route Plan, Find; home only when there is one.
    static constexpr BYTE kCodes[4] = {15, 14, 17, 16};
    if (const int slot = SlotOf(control); slot >= 0) {
        // These codes and 13 for home do not occur among the quick menu's, so one caller can tell
        // the results of both menus apart.
        EndDialog(m_dialog, kCodes[slot]);
    } else if (control == kQuickSubHome) {
        // Without a home the tap does nothing, as the inactive picture suggests.
        if (HasHome()) EndDialog(m_dialog, 13);
    } else if (control == kQuickClose || control == IDOK) {
        EndDialog(m_dialog, 0);
    }
}
