/*
 * Lets the user edit GPS settings without keeping a copy of them: the handlers read and write
 * registry values, and the control states are derived from those values afterwards. Show starts
 * the dialog, HandleMessage receives its messages, and OnCommand turns a control id into a
 * registry write, a port scan, a receiver reset or a track operation. ApplyScanRule and
 * UpdateGpsModeControls read the registry, so they have to follow the write they depend on. Track
 * operations go through a GpsManager that may be null; opening or clearing a track also restarts
 * the replay.
 */
#include "shell/GpsSettingsDialog.h"

#include "commdlg.h"
#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "gps/GpsManager.h"
#include "gps/SirfReset.h"
#include "settings/RegistryAccess.h"
#include "shell/GpsPortScanDialog.h"
#include "shell/LibraryDialog.h"
#include "shell/NaviApp.h"
#include "shell/PictureWindow.h"
#include "shell/ResourceLibrary.h"
#include "shell/ScreenEntries.h"

namespace {

// The rates are added to the box in this order, and kDefaultBaudEntry counts from 0 into it: 1200,
// 2400, then 4800. Inserting a slower rate shifts that index.
constexpr DWORD kBaudRates[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
constexpr int kDefaultBaudEntry = 2;   // 4800
constexpr int kPortCount = 10;
constexpr int kPathChars = 256;

// These RECTs do not hold edges: right and bottom carry a width and a height, ready for
// MoveWindow. Passing one to a function that expects a real RECT gives a wrong area.
struct Placement {
    int id;
    RECT portrait, landscape, square;   // x, y, width, height; width 0: not moved
};
// Ids 1211, 1212 and 1213 are the owner-drawn save, open and clear buttons; their 54 by 44 size
// must stay equal to kTrackButtonWidth and kTrackButtonHeight.
constexpr Placement kPlacements[] = {
    {1115, {170, 78, 54, 44}, {140, 62, 54, 44}, {}},
    {1116, {170, 125, 54, 44}, {140, 114, 54, 44}, {}},
    {1213, {3, 192, 54, 44}, {200, 62, 54, 44}, {3, 135, 54, 44}},
    {1211, {63, 192, 54, 44}, {260, 62, 54, 44}, {63, 135, 54, 44}},
    {1212, {123, 192, 54, 44}, {200, 114, 54, 44}, {123, 135, 54, 44}},
    {1214, {183, 192, 54, 44}, {260, 114, 54, 44}, {183, 135, 54, 44}},
    {1201, {}, {80, 34, 145, 121}, {}},
};

// Embedded nulls separate each description from its pattern. The literal's own terminator follows
// the last written null, and that double null ends the list.
constexpr const WCHAR kSaveFilter[] = u"Track files (*.tr7)\0*.tr7\0NVR files(*.NVR)\0*.NVR\0";
constexpr const WCHAR kOpenFilter[] = u"Track files (*.tr7)\0*.tr7\0";

// The path upper-cased and reversed starts with the reversed extension.
bool EndsWith(const WCHAR* path, const WCHAR* reversedExtension) {
    int length = 0;
    while (path[length] != 0) ++length;
    // For "a.tr7" and "7RT." the loop compares 7, R, T and the dot, walking back from the path's
    // end.
    for (int i = 0; reversedExtension[i] != 0; ++i) {
        // A path shorter than the extension cannot match, and this test keeps the index from going
        // below 0.
        if (i >= length) return false;
        WCHAR c = path[length - 1 - i];
        // Only the path is folded to upper case, so the extension passed in must already be upper
        // case.
        if (c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - u'a' + u'A');
        if (c != reversedExtension[i]) return false;
    }
    return true;
}

// The caller's buffer must hold kPathChars characters. Cancelling and a dialog error both give
// false, and the path is then not to be used.
bool AskFileName(HWND owner, bool save, WCHAR* path) {
    // The file dialog takes the buffer's contents as the initial file name, so an uninitialised
    // buffer has to be emptied first.
    path[0] = 0;
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hInstance = GetExeInstance();
    dialog.lpstrFilter = save ? kSaveFilter : kOpenFilter;
    dialog.lpstrFile = path;
    dialog.nMaxFile = kPathChars;
    dialog.lpstrTitle = save ? u"Save File" : u"Open File";
    dialog.Flags = OFN_EXPLORER;
    // A name typed without an extension gets one: with the track filter chosen, "trip" comes back
    // as "trip.tr7", which TrackFileKind accepts.
    dialog.lpstrDefExt = u"tr7";
    return (save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)) != FALSE;
}

// Ties the wait cursor to a scope, so that every way out of it ends the wait. The destructor sets
// the arrow rather than the previous cursor, and a copy would do so too early, hence no copying.
class WaitCursor {
public:
    WaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
    ~WaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// The extensions are spelled backwards to suit EndsWith. SaveTrack accepts both kinds, OpenTrack
// only kind 1.
int TrackFileKind(const WCHAR* path) {
    if (EndsWith(path, u"7RT.")) return 1;
    if (EndsWith(path, u"RVN.")) return 2;
    return 0;
}

// Covers a bitmap that WM_DESTROY has not released; that handler clears the handle, so it is not
// deleted twice.
GpsSettingsDialog::~GpsSettingsDialog() {
    if (m_trackButtons) DeleteObject(m_trackButtons);
}

INT_PTR GpsSettingsDialog::Show(HWND owner) {
    return RunLibraryDialog(*this, kTemplate, owner);
}

// Reads the registry at each call, so a value just stored by SetGps is seen at once. The result is
// unsigned; callers testing for less than 1 cast it to int.
DWORD GpsSettingsDialog::Gps(const WCHAR* name) {
    return ReadRegDword(m_registry, kGpsKeyPath, name);
}

void GpsSettingsDialog::SetGps(const WCHAR* name, DWORD value) {
    WriteRegDword(m_registry, kGpsKeyPath, name, value);
}

// BM_SETCHECK changes this one button and leaves the rest of its group alone, which is why callers
// loop over all the radio buttons.
void GpsSettingsDialog::Check(int id, bool on) {
    SendDlgItemMessageW(m_hWnd, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void GpsSettingsDialog::Enable(int id, bool on) {
    EnableWindow(GetDlgItem(m_hWnd, id), on ? TRUE : FALSE);
}

void GpsSettingsDialog::OnInitDialog() {
    SHINITDLGINFO info{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
    SHInitDialog(&info);
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    bar.hwndParent = m_hWnd;
    bar.dwFlags = SHCMBF_EMPTYBAR;
    SHCreateMenuBar(&bar);

    HWND ports = GetDlgItem(m_hWnd, kPortCombo);
    WCHAR text[32];
    for (int port = 1; port <= kPortCount; ++port) {
        swprintf(text, 32, u"COM%d:", port);
        SendMessageW(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Seen as an int, 0 and values with the top bit set are below 1 and are replaced by COM1 in
    // the registry. The subtraction below then cannot wrap: a stored 3 selects index 2, "COM3:".
    if (static_cast<int>(Gps(u"GPS_ComIndex")) < 1) SetGps(u"GPS_ComIndex", 1);
    SendMessageW(ports, CB_SETCURSEL, static_cast<WPARAM>(Gps(u"GPS_ComIndex") - 1), 0);

    HWND bauds = GetDlgItem(m_hWnd, kBaudCombo);
    for (DWORD baud : kBaudRates) {
        swprintf(text, 32, u"%d", static_cast<int>(baud));
        SendMessageW(bauds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    swprintf(text, 32, u"%d", static_cast<int>(Gps(u"GPS_Baudrate")));
    // Searches from the top for an entry that begins with the text. A stored rate of 0 matches
    // none, so the box shows 4800 while the registry keeps its 0.
    LRESULT found = SendMessageW(bauds, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    SendMessageW(bauds, CB_SETCURSEL, static_cast<WPARAM>(found != CB_ERR ? found : kDefaultBaudEntry), 0);

    m_trackButtons = LoadResBitmap(kTrackButtonsBitmap);
    // The size for which the controls are placed here; WM_SIZE passes both fields to
    // TakeScreenSizeChange to learn whether they must be placed again.
    m_screenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_screenHeight = GetSystemMetrics(SM_CYSCREEN);
    PlaceControls();
    ApplyScanRule();
    UpdateGpsModeControls();
}

void GpsSettingsDialog::PlaceControls() {
    const ScreenShape shape = GetScreenShape();
    for (const Placement& placement : kPlacements) {
        const RECT& r = shape == kScreenLandscape ? placement.landscape
                        : shape == kScreenSquare  ? placement.square
                                                  : placement.portrait;
        // The right member is the width. Skipping a zero leaves the control where it stands, where
        // MoveWindow would shrink it to nothing.
        if (r.right == 0) continue;
        MoveWindow(GetDlgItem(m_hWnd, placement.id), r.left, r.top, r.right, r.bottom, TRUE);
    }
}

// The port index counts from 1, so 7 is COM7. At 38400 the button stays enabled there, at 57600 it
// is disabled; other ports have no limit.
void GpsSettingsDialog::ApplyScanRule() {
    Enable(kScanButton, !(Gps(u"GPS_ComIndex") == 7 && Gps(u"GPS_Baudrate") >= 57600));
}

// An unknown "GPSAction" leaves the controls as they are and repaints nothing.
void GpsSettingsDialog::UpdateGpsModeControls() {
    const DWORD action = Gps(u"GPSAction");
    constexpr int kModeButtons[] = {kGpsOff, kReceiverDefault, kReceiverFixedPort, kReceiverSeek, kReceiverMethod4,
                                    kTrackReplay};
    constexpr int kReceiverControls[] = {kResetButton, kScanButton, kBaudCombo, kPortCombo};
    switch (action) {
        case 0:
        case 2: {
            const int checked = action == 0 ? kGpsOff : kTrackReplay;
            for (int id : kModeButtons) Check(id, id == checked);
            for (int id : kReceiverControls) Enable(id, false);
            WCHAR text[96] = {};
            // For action 0 the text stays empty, which wipes a replay count shown earlier.
            if (action == 2) {
                WCHAR label[64];
                LoadResString(kStringReplayCount, label, 64);
                swprintf(text, 96, u"%s %d", label, static_cast<int>(m_gps ? m_gps->ReplayCount() : 0));
            }
            SetDlgItemTextW(m_hWnd, kStatusText, text);
            break;
        }
        case 1: {
            for (int id : kReceiverControls) Enable(id, true);
            // Zero stands for a seek method without a button, such as 2; the radio buttons then
            // keep their marks.
            int method = 0;
            switch (Gps(u"GPS_SeekMethod")) {
                case 0: method = kReceiverDefault; break;
                case 1: method = kReceiverFixedPort; break;
                case 3: method = kReceiverSeek; break;
                case 4: method = kReceiverMethod4; break;
                default: break;
            }
            if (method != 0) {
                for (int id : {kReceiverDefault, kReceiverFixedPort, kReceiverSeek, kReceiverMethod4}) {
                    Check(id, id == method);
                }
                Check(kGpsOff, false);
                Check(kTrackReplay, false);
            }
            SetDlgItemTextW(m_hWnd, kStatusText, u"");
            break;
        }
        default:
            return;
    }
    for (int id : {kSaveTrack, kOpenTrack, kClearTrack}) InvalidateRect(GetDlgItem(m_hWnd, id), nullptr, FALSE);
}

// The scan result counts from 0 and the registry from 1, so result 3 selects the fourth entry and
// stores 4; -1 changes neither.
void GpsSettingsDialog::RunPortScan() {
    DWORD baud = Gps(u"GPS_Baudrate");
    if (baud == 0) baud = 4800;
    GpsPortScanDialog scan;
    scan.Show(m_hWnd, baud);
    if (scan.Result() != -1) {
        // CB_SETCURSEL sends no CBN_SELCHANGE, so OnCommand does not store this choice and it has
        // to be written here.
        SendDlgItemMessageW(m_hWnd, kPortCombo, CB_SETCURSEL, static_cast<WPARAM>(scan.Result()), 0);
        SetGps(u"GPS_ComIndex", static_cast<DWORD>(scan.Result() + 1));
    }
    ApplyScanRule();
}

void GpsSettingsDialog::SaveTrack() {
    if (!m_gps) return;
    WCHAR path[kPathChars];
    if (!AskFileName(m_hWnd, true, path)) return;
    WaitCursor wait;
    // Any other extension has kind 0, and nothing is written.
    switch (TrackFileKind(path)) {
        case 1: m_gps->Track().CopyTo(path); break;
        case 2: m_gps->Track().ExportNvr(path); break;
        default: break;
    }
}

void GpsSettingsDialog::OpenTrack() {
    if (!m_gps) return;
    WCHAR path[kPathChars];
    // Cancelling or picking another kind of file skips the import, but the replay below still
    // restarts on the unchanged log.
    if (AskFileName(m_hWnd, false, path) && TrackFileKind(path) == 1) {
        WaitCursor wait;
        m_gps->Track().Import(path);
    }
    // The replay starts again from the beginning of the log as it now stands.
    m_gps->RestartReplay();
}

void GpsSettingsDialog::ClearTrack() {
    if (!m_gps) return;
    WCHAR question[256];
    LoadResString(kStringClearQuestion, question, 256);
    if (MessageBoxW(GetActiveWindow(), question, kClearCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The log is emptied before the restart, so the replay does not begin on the old points.
    m_gps->Track().Clear();
    m_gps->RestartReplay();
}

void GpsSettingsDialog::OnCommand(WORD id, WORD code) {
    switch (id) {
        case IDOK:
            EndDialog(m_hWnd, 1);
            break;
        case kPortCombo:
            // Only a real choice is stored: the box also notifies focus, drop-down and edits.
            if (code == CBN_SELCHANGE) {
                const LRESULT selected = SendDlgItemMessageW(m_hWnd, kPortCombo, CB_GETCURSEL, 0, 0);
                // Index 0 is COM1, hence the added 1; a box without a selection stores COM1 as
                // well.
                SetGps(u"GPS_ComIndex", selected == CB_ERR ? 1 : static_cast<DWORD>(selected + 1));
                ApplyScanRule();
            }
            break;
        case kBaudCombo:
            if (code == CBN_SELCHANGE) {
                LRESULT selected = SendDlgItemMessageW(m_hWnd, kBaudCombo, CB_GETCURSEL, 0, 0);
                if (selected == CB_ERR) selected = kDefaultBaudEntry;
                // Zeroed so that a failed CB_GETLBTEXT leaves no digits and the rate parses as 0.
                WCHAR text[32] = {};
                SendDlgItemMessageW(m_hWnd, kBaudCombo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                                    reinterpret_cast<LPARAM>(text));
                int baud = 0;
                // Builds the number digit by digit, 9, 96, 960, 9600, and stops at the first
                // character that is not a digit.
                for (int i = 0; text[i] >= u'0' && text[i] <= u'9'; ++i) baud = baud * 10 + (text[i] - u'0');
                SetGps(u"GPS_Baudrate", static_cast<DWORD>(baud));
                ApplyScanRule();
            }
            break;
        case kReceiverFixedPort:
        case kReceiverSeek:
        case kReceiverMethod4:
            SetGps(u"GPSAction", 1);
            // The numbers must match the cases in UpdateGpsModeControls, which reads back both
            // values written here.
            SetGps(u"GPS_SeekMethod", id == kReceiverFixedPort ? 1 : id == kReceiverSeek ? 3 : 4);
            UpdateGpsModeControls();
            break;
        case kGpsOff:
            SetGps(u"GPSAction", 0);
            UpdateGpsModeControls();
            break;
        case kTrackReplay:
            SetGps(u"GPSAction", 2);
            UpdateGpsModeControls();
            break;
        case kScanButton:
            RunPortScan();
            break;
        case kResetButton: {
            DWORD port = Gps(u"GPS_ComIndex");
            if (static_cast<int>(port) < 1) port = 1;
            SendSirfColdStart(port, Gps(u"GPS_Baudrate"));
            break;
        }
        case kSaveTrack:
            SaveTrack();
            break;
        case kOpenTrack:
            OpenTrack();
            break;
        case kClearTrack:
            ClearTrack();
            break;
        default:
            break;
    }
}

void GpsSettingsDialog::DrawTrackButton(const DRAWITEMSTRUCT& item) {
    // Frames follow the strip's order, clear, save, open, so the open button's picture starts at x
    // = 108.
    const int frame = item.CtlID == kSaveTrack ? 1 : item.CtlID == kOpenTrack ? 2 : 0;
    DrawStripButton(item, m_trackButtons, frame * kTrackButtonWidth, kTrackButtonWidth, kTrackButtonHeight);
}

LRESULT GpsSettingsDialog::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item && (item->CtlID == kSaveTrack || item->CtlID == kOpenTrack || item->CtlID == kClearTrack)) {
                DrawTrackButton(*item);
                return TRUE;
            }
            return FALSE;
        }
        case WM_SIZE:
            if (TakeScreenSizeChange(m_screenWidth, m_screenHeight)) PlaceControls();
            return FALSE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(m_hWnd, &paint);
            RECT client;
            GetClientRect(m_hWnd, &client);
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            WCHAR title[64];
            LoadResString(kStringTitle, title, 64);
            DrawTitleBox(dc, client, title, nullptr);
            EndPaint(m_hWnd, &paint);
            return TRUE;
        }
        case WM_DESTROY:
            if (m_trackButtons) DeleteObject(m_trackButtons);
            // Cleared so that the destructor does not delete the bitmap again.
            m_trackButtons = nullptr;
            return TRUE;
        default:
            return FALSE;
    }
}

// The dialog borrows the manager and does not own it. The result is 1 when Show returns the value
// that Done passes to EndDialog, and 0 otherwise.
int RunGpsSettingsDialog(HWND owner, NaviApp& app) {
    GpsSettingsDialog dialog(app.m_gps.get());
    return dialog.Show(owner) == 1 ? 1 : 0;
}
