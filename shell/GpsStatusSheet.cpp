/*
 * Shows a property sheet with three tabs over a GpsManager: position, satellites and received
 * sentences. Run builds the pages and returns when the sheet closes, while messages reach each
 * page through HandleMessage. The two drawn pages poll on a timer, copy the published fix under
 * the manager's lock and paint from the copy, so the lock is not held while drawing. The sentence
 * page instead registers a callback and its list box with the receiver, and withdraws both when
 * its window is destroyed. RunGpsStatusSheet refuses a second sheet and turns extra decoding on
 * before the first one opens.
 */
#include "shell/GpsStatusSheet.h"

#include <algorithm>

#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "gps/GpsManager.h"
#include "settings/RegistryAccess.h"
#include "shell/GpsStatusDrawing.h"
#include "shell/LibraryDialog.h"
#include "shell/NaviApp.h"
#include "shell/PictureWindow.h"
#include "shell/ScreenEntries.h"
#include "prsht.h"

namespace {

constexpr UINT kPositionTitleBox = 41270;
constexpr UINT kSatelliteTitleBox = 41272;
constexpr UINT kNmeaTitleBox = 41278;
constexpr RECT kTitleBand{0, 0, 240, 30};
constexpr int kPageTitleChars = 10;
constexpr LRESULT kSheetVersion = 0x20C;

// The one blink flag of the position page's dot.
BYTE g_blink = 0;
// The tab control's font while a sheet shows.
HFONT g_tabFont = nullptr;

// Read again at each paint of the position page, so the icon follows a change of the setting while
// the sheet is open.
bool ReceiverMode(RegistryKey& registry) {
    return ReadRegDword(registry, kGpsKeyPath, u"GPSAction") == 1;
}

void DrawTitle(HDC dc, RECT rect, UINT stringId) {
    WCHAR title[64];
    LoadResString(stringId, title, 64);
    DrawTitleBox(dc, rect, title, nullptr);
}

// PSCB_INITIALIZED arrives once the sheet's window exists, the earliest moment at which its tab
// control can be asked for and restyled.
int SheetCallback(HWND sheet, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED) {
        SHINITDLGINFO info{SHIDIM_FLAGS, sheet, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
        SHInitDialog(&info);
        HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        if (tabs) {
            // TCS_BOTTOM is added to the existing style bits; writing it alone would drop the
            // others.
            SetWindowLongW(tabs, GWL_STYLE, GetWindowLongW(tabs, GWL_STYLE) | TCS_BOTTOM);
            // The screen's device context serves only to create the font and is not kept.
            WindowDc screen(nullptr);
            // The tab control uses the font for the sheet's life; Run deletes it afterwards.
            if (g_tabFont == nullptr) g_tabFont = CreatePointFontFace(screen.Dc(), 400, 10, u"Tahoma");
            SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(g_tabFont), 0);
        }
        SHMENUBARINFO bar{};
        bar.cbSize = sizeof bar;
        bar.hwndParent = sheet;
        bar.dwFlags = SHCMBF_EMPTYBAR;
        SHCreateMenuBar(&bar);
        return static_cast<int>(kSheetVersion);
    }
    if (message == PSCB_GETVERSION) return static_cast<int>(kSheetVersion);
    return 0;
}

}  // namespace

// Covers bitmaps that WM_DESTROY has not released; that handler clears both handles, so neither is
// deleted twice.
GpsDrawingPage::~GpsDrawingPage() {
    if (m_backBuffer) DeleteObject(m_backBuffer);
    if (m_background) DeleteObject(m_background);
}

void GpsDrawingPage::OnInitDialog() {
    SHINITDLGINFO info{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
    SHInitDialog(&info);
    m_screenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_screenHeight = GetSystemMetrics(SM_CYSCREEN);
    {
        WindowDc page(m_hWnd);
        // Made from the window's device context to get the screen's colour format; a fresh memory
        // context would give a monochrome bitmap.
        m_backBuffer = CreateCompatibleBitmap(page.Dc(), m_screenWidth, m_screenHeight);
    }
    m_background = LoadResBitmap(BackgroundBitmap());
    LoadExtraPictures();
    SetTimer(m_hWnd, kPollTimer, kPollMs, nullptr);
    // An empty copy and tick 0 make the direct PollStep call below take over a fix already
    // published, so the page need not wait for the first timer.
    m_copy = GpsFix{};
    m_copyTick = 0;
    PollStep();
}

// The timer is stopped first and set again at the end, so the next wait starts after this step's
// work and polls do not pile up.
void GpsDrawingPage::PollStep() {
    KillTimer(m_hWnd, kPollTimer);
    if (m_gps != nullptr) {
        if (!m_gps->Receiver().IsOpen()) {
            // A closed receiver publishes nothing new, so the old fix is dropped and the page
            // repaints without it.
            if (m_copy.status != 0) m_copy = GpsFix{};
            InvalidateRect(m_hWnd, nullptr, FALSE);
        } else if (m_gps->LockRead()) {
            // The tick tells whether anything was published since the last copy; without news
            // there is no copy and no repaint. Testing for inequality also copes with a tick that
            // wraps round. Tick and fix are read under the same lock, so they belong together. If
            // the lock is refused, the page keeps its copy until the next poll.
            if (m_gps->LastPublicationTick() != m_copyTick) {
                m_copyTick = m_gps->LastPublicationTick();
                m_copy = m_gps->Receiver().Published();
                InvalidateRect(m_hWnd, nullptr, FALSE);
            }
            m_gps->Unlock();
        }
    }
    SetTimer(m_hWnd, kPollTimer, kPollMs, nullptr);
}

void GpsDrawingPage::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(m_hWnd, &client);
    // The title goes straight to the window; the rest is composed off screen and copied in one go,
    // which avoids flicker. Without a back buffer the title is all that appears.
    PaintTitle(dc, client);
    if (m_backBuffer) {
        BitmapDc buffer(dc, m_backBuffer);
        HDC back = buffer.Dc();
        RECT area{0, 0, client.right - client.left, client.bottom - client.top};
        FillRect(back, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const SIZE background = PictureSize(m_background, SIZE{0, 0});
        DrawPicture(back, m_background, 0, 0, background.cx, background.cy, 0, RGB(255, 255, 255), nullptr);
        // Lets the background picture show through behind the texts.
        SetBkMode(back, TRANSPARENT);
        DrawContent(back);
        // Content drawn at y = 0 in the buffer appears at kBufferTop in the window, so the layouts
        // count from below the title. The copy is clipped to the window.
        BitBlt(dc, 0, kBufferTop, m_screenWidth, m_screenHeight, back, 0, 0, SRCCOPY);
    }
    EndPaint(m_hWnd, &paint);
}

LRESULT GpsDrawingPage::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            return TRUE;
        case WM_TIMER:
            if (wParam == kPollTimer) PollStep();
            return TRUE;
        case WM_NOTIFY:
            // Stops polling as soon as the sheet is being confirmed, before the page window is
            // destroyed. FALSE lets the sheet carry on.
            if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY) KillTimer(m_hWnd, kPollTimer);
            return FALSE;
        case WM_PAINT:
            Paint();
            return TRUE;
        case WM_DESTROY:
            KillTimer(m_hWnd, kPollTimer);
            if (m_backBuffer) DeleteObject(m_backBuffer);
            if (m_background) DeleteObject(m_background);
            // The destructor tests these handles, so they must be null once the bitmaps are gone.
            m_backBuffer = m_background = nullptr;
            DeleteExtraPictures();
            return TRUE;
        default:
            return FALSE;
    }
}

void GpsPositionPage::LoadExtraPictures() {
    m_statusIcons = LoadResBitmap(232);
}

// Called from the base class's WM_DESTROY handling, as the counterpart of LoadExtraPictures. The
// cleared handle makes a second call harmless.
void GpsPositionPage::DeleteExtraPictures() {
    if (m_statusIcons) DeleteObject(m_statusIcons);
    m_statusIcons = nullptr;
}

void GpsPositionPage::PaintTitle(HDC dc, RECT& client) {
    DrawTitle(dc, client, kPositionTitleBox);
}

void GpsPositionPage::DrawContent(HDC dc) {
    // The flag goes by reference and is flipped by the drawing. With an open receiver PollStep
    // invalidates only for a new publication, so the dot blinks in step with the fixes rather than
    // with the timer.
    DrawGpsPosition(dc, m_copy, GetScreenShape(), m_statusIcons, ReceiverMode(m_registry), g_blink);
}

// Uses the fixed title band and ignores the client rectangle that the position page passes on.
void GpsSatellitePage::PaintTitle(HDC dc, RECT&) {
    DrawTitle(dc, kTitleBand, kSatelliteTitleBox);
}

void GpsSatellitePage::DrawContent(HDC dc) {
    DrawSatellites(dc, m_copy, GetScreenShape());
}

// The list starts at y = 31, just below the 30 pixel title band. Shapes other than landscape and
// square get the tall portrait list.
void NmeaTextPage::PlaceList() {
    HWND list = GetDlgItem(m_hWnd, kList);
    switch (GetScreenShape()) {
        case kScreenLandscape: MoveWindow(list, 1, 31, 318, 135, TRUE); break;
        case kScreenSquare: MoveWindow(list, 1, 31, 238, 135, TRUE); break;
        default: MoveWindow(list, 1, 31, 238, 207, TRUE); break;
    }
}

// Called through the receiver with the list box that WM_INITDIALOG stored as user pointer. The
// sentence is bounded by its length, so it need not end in a null.
void NmeaTextPage::AppendSentence(const char* sentence, DWORD length, void* listBox) {
    HWND list = static_cast<HWND>(listBox);
    if (list == nullptr) return;
    // Redrawing is off while the list changes. No path may return before the matching call at the
    // end, or the list would stay frozen.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    // Past the limit the whole list is emptied rather than losing its oldest line.
    if (count > kMaxLines) SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The checksum and everything after it are left off.
    DWORD shown = 0;
    while (shown < length && sentence[shown] != '*' && sentence[shown] != 0) ++shown;
    constexpr int kMaxChars = 511;
    char ascii[kMaxChars + 1];
    // With "$GPGGA,1*4F" the scan stops at the asterisk and 8 characters remain. Longer texts are
    // cut to 511, which leaves room for the terminator.
    const DWORD copied = std::min<DWORD>(shown, kMaxChars);
    std::copy(sentence, sentence + copied, ascii);
    ascii[copied] = 0;
    WCHAR text[kMaxChars + 1];
    // A failed conversion adds an empty line instead of whatever the uninitialised buffer held.
    if (MultiByteToWideChar(0, 0, ascii, -1, text, kMaxChars + 1) <= 0) text[0] = 0;
    text[kMaxChars] = 0;
    // The index -1 appends at the end and, unlike LB_ADDSTRING, does not sort.
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(count - 5), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

LRESULT NmeaTextPage::HandleMessage(HWND, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
            SHInitDialog(&info);
            m_screenWidth = GetSystemMetrics(SM_CXSCREEN);
            m_screenHeight = GetSystemMetrics(SM_CYSCREEN);
            PlaceList();
            if (m_gps != nullptr) {
                GpsReceiver& receiver = m_gps->Receiver();
                // The list is stored before the callback that needs it, and WM_DESTROY clears them
                // in the opposite order, so the callback is not registered without its list.
                receiver.m_sentenceUser = GetDlgItem(m_hWnd, kList);
                receiver.m_sentenceCallback = AppendSentence;
            }
            return TRUE;
        }
        case WM_SIZE:
            if (TakeScreenSizeChange(m_screenWidth, m_screenHeight)) PlaceList();
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(m_hWnd, &paint);
            DrawTitle(dc, kTitleBand, kNmeaTitleBox);
            EndPaint(m_hWnd, &paint);
            return TRUE;
        }
        case WM_DESTROY:
            if (m_gps != nullptr) {
                GpsReceiver& receiver = m_gps->Receiver();
                // The receiver outlives this page and must not go on sending sentences to a
                // destroyed list box.
                receiver.m_sentenceCallback = nullptr;
                receiver.m_sentenceUser = nullptr;
            }
            return TRUE;
        default:
            return FALSE;
    }
}

// Page 1, the satellites, opens when the receiver is in use and reports a record that is not yet
// valid; everything else starts on page 0. The numbers are positions in the entries array of Run.
UINT GpsStatusSheet::StartPage(const GpsFix& fix, DWORD gpsAction) {
    return gpsAction == 1 && fix.status != 0 && fix.status != 'A' ? 1 : 0;
}

// Returns -1 when a page cannot be allocated, otherwise the result of PropertySheetW. The manager
// may be null; the sheet then starts on the first page.
INT_PTR GpsStatusSheet::Run(HINSTANCE instance, HWND mainWindow, GpsManager* manager) {
    UINT startPage = 0;
    if (manager != nullptr) {
        GpsFix fix{};
        // If the lock is refused the fix stays zeroed, and StartPage answers 0.
        if (manager->LockRead()) {
            fix = manager->Receiver().Published();
            manager->Unlock();
        }
        RegistryKey registry;
        startPage = StartPage(fix, ReadRegDword(registry, kGpsKeyPath, u"GPSAction"));
    }
    // The page objects belong to this function and must live until the sheet has closed, because
    // the sheet holds plain pointers to them. A failed allocation gives null here instead of an
    // exception and is checked below.
    std::unique_ptr<GpsPositionPage> position(new (std::nothrow) GpsPositionPage(manager));
    std::unique_ptr<GpsSatellitePage> satellites(new (std::nothrow) GpsSatellitePage(manager));
    std::unique_ptr<NmeaTextPage> sentences(new (std::nothrow) NmeaTextPage(manager));
    if (!position || !satellites || !sentences) return -1;

    const HINSTANCE library = GetResourceInstance();
    // The page structures only point at these titles, so the array has to last as long as the
    // sheet.
    WCHAR titles[3][kPageTitleChars + 1] = {};
    struct PageEntry {
        UINT templateId;
        UINT titleId;
        WindowBase* page;
    };
    const PageEntry entries[3] = {{GpsPositionPage::kTemplate, GpsPositionPage::kTitle, position.get()},
                                  {GpsSatellitePage::kTemplate, GpsSatellitePage::kTitle, satellites.get()},
                                  {NmeaTextPage::kTemplate, NmeaTextPage::kTitle, sentences.get()}};
    PROPSHEETPAGEW pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        LoadResString(entries[i].titleId, titles[i], kPageTitleChars + 1);
        pages[i].dwSize = 40;
        pages[i].dwFlags = PSP_USETITLE;
        // Templates come from the resource library, while the sheet itself uses the program's own
        // instance.
        pages[i].hInstance = library;
        pages[i].pszTemplate = MAKEINTRESOURCEW(entries[i].templateId);
        pages[i].pszTitle = titles[i];
        pages[i].pfnDlgProc = entries[i].page->GetPageProc();
        // Carries the address of the object behind the page, whose page procedure is set just
        // above.
        pages[i].lParam = reinterpret_cast<LPARAM>(entries[i].page);
    }
    PROPSHEETHEADERW header{};
    header.dwSize = 40;
    header.dwFlags = 0x2308;
    header.hwndParent = mainWindow;
    header.hInstance = instance;
    header.pszCaption = kGpsStatusCaption;
    header.nPages = 3;
    header.nStartPage = startPage;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;
    const INT_PTR result = PropertySheetW(&header);
    // The sheet and its tab control are gone by now, so the font is no longer in use. Clearing the
    // handle makes the next sheet create a new one.
    if (g_tabFont) DeleteObject(g_tabFont);
    g_tabFont = nullptr;
    return result;
}

// Finds the sheet by window class and caption, so the caption must stay the one Run puts in the
// header.
HWND FindGpsStatusSheet() {
    return FindWindowW(u"Dialog", kGpsStatusCaption);
}

int RunGpsStatusSheet(HWND mainWindow, NaviApp& app) {
    // The result is 0 when a sheet is already open or there is no manager, and 1 once a sheet has
    // run.
    if (FindGpsStatusSheet() != nullptr || !app.m_gps) return 0;
    GpsReceiver& receiver = app.m_gps->Receiver();
    receiver.SetDecodeGsvGga(true);
    GpsStatusSheet::Run(app.m_instance, mainWindow, app.m_gps.get());
    // A close handled inside the sheet takes the application and its receiver with it.
    if (IsWindow(mainWindow) == 0) return 1;
    // Reached only while the main window still exists, so the receiver reference taken before Run
    // can still be used.
    receiver.SetDecodeGsvGga(false);
    return 1;
}
