/*
 * Runs a modal property sheet of up to nine search pages over one places context. The page objects
 * live in a single FindPages that is created on first use and kept between sheets, so
 * ShowFindSheet lends them the context, the data sources and a preview before the sheet runs and
 * takes the borrowed context and preview pointers back when it returns. Only the pages whose data
 * or calling window allow it get a tab. The Context functions at the end are the pages' access to
 * the context and accept a null one.
 */
#include "shell/FindSheet.h"

#include <memory>
#include <new>

#include "aygshell.h"
#include "commctrl.h"
#include "engine/MapDatabase.h"
#include "shell/FindPages.h"
#include "shell/MapPreview.h"
#include "shell/NaviApp.h"
#include "shell/ResourceLibrary.h"
#include "shell/ScreenEntries.h"
#include "wstr.h"

namespace {

constexpr int kSheetVersion = 524;
constexpr int kTitleChars = 11;  // 10 and the end
constexpr int kMaxPages = 9;

std::unique_ptr<FindPages> g_pages;
// Owner of the sheet now running, null when none runs. ShowFindSheet saves and restores it, so a
// sheet opened during another one gives the outer owner back.
HWND g_owner = nullptr;
HFONT g_tabFont = nullptr;

}  // namespace

void CreateFindPages() {
    // Existing pages are kept, so repeated calls are harmless. A failed allocation leaves the
    // pointer null, which ShowFindSheet reports as -1.
    if (!g_pages) g_pages.reset(new (std::nothrow) FindPages());
}

void DestroyFindPages() {
    g_pages.reset();
    if (g_tabFont != nullptr) DeleteObject(g_tabFont);
    // Nulled so that a later sheet creates a new font instead of using the deleted handle.
    g_tabFont = nullptr;
}

FindPages* GetFindPages() { return g_pages.get(); }

// Sets only these fields, so the caller must pass a zeroed record. The record keeps pointers to
// `title` and `page`, not copies, so both must outlive the sheet.
void FillSheetPage(PROPSHEETPAGEW& record, WCHAR* title, int titleChars, HINSTANCE resources, UINT templateId,
                   UINT titleId, WindowBase& page) {
    LoadResString(titleId, title, titleChars);
    record.dwSize = sizeof record;
    record.dwFlags = PSP_USETITLE;
    record.hInstance = resources;
    record.pszTemplate = MAKEINTRESOURCEW(templateId);
    record.pszTitle = title;
    record.pfnDlgProc = page.GetPageProc();
    record.lParam = reinterpret_cast<LPARAM>(&page);
}

INT_PTR RunFullScreenSheet(HINSTANCE resources, HWND owner, const WCHAR* caption, PROPSHEETPAGEW* pages, UINT count,
                           UINT startPage) {
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = 0x2308;  // the page array, the callback, maximised
    header.hwndParent = owner;
    header.hInstance = resources;
    header.pszCaption = caption;
    header.nPages = count;
    header.nStartPage = startPage;
    header.ppsp = pages;
    header.pfnCallback = FullScreenSheetCallback;
    return PropertySheetW(&header);
}

int CALLBACK FullScreenSheetCallback(HWND sheet, UINT message, LPARAM lParam) {
    (void)lParam;
    // The version query needs a number as its answer. The set-up below waits for PSCB_INITIALIZED,
    // because only then is there a sheet window to work on.
    if (message == PSCB_GETVERSION) return kSheetVersion;
    if (message != PSCB_INITIALIZED) return 0;
    SHINITDLGINFO info{};
    info.dwMask = SHIDIM_FLAGS;
    // Sized above the menu bar, so the tab strip at the bottom stays in sight.
    info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLG;
    info.hDlg = sheet;
    SHInitDialog(&info);
    if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0))) {
        SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | TCS_BOTTOM);
        // Created once and shared by later sheets. The negative height asks for character height
        // rather than cell height: 10 points at 96 dots per inch is 10 * 96 / 72, about 13 pixels.
        if (g_tabFont == nullptr) {
            LOGFONTW description{};
            description.lfHeight = -13;  // 10 points
            WStrCopy(description.lfFaceName, LF_FACESIZE, u"Tahoma");
            g_tabFont = CreateFontIndirectW(&description);
        }
        SendMessageW(tab, WM_SETFONT, reinterpret_cast<WPARAM>(g_tabFont), TRUE);
    }
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    bar.hwndParent = sheet;
    bar.dwFlags = SHCMBF_EMPTYBAR;
    SHCreateMenuBar(&bar);
    return 0;
}


HWND FindSheetOwner() { return g_owner; }

INT_PTR ShowFindSheet(HINSTANCE resources, HWND owner, PlacesContext* context, NaviApp* app, BYTE startCategory) {
    CreateFindPages();
    if (!g_pages || context == nullptr) return -1;
    FindPages& pages = *g_pages;
    // Lives on this stack frame while the pages outlive the call, so the three pointers to it are
    // cleared before the normal return.
    MapPreview preview;
    preview.m_app = app;
    pages.roadNumber.m_preview = &preview;
    pages.majorCity.m_preview = &preview;
    pages.keyword.m_preview = &preview;
    // Stays 1 unless ContextPointHandedOver clears it during the sheet. The value left at the end
    // goes to LeavePreviewMode.
    context->sheetOpen = 1;
    FindPage* all[kMaxPages] = {&pages.roadNumber, &pages.majorCity, &pages.intersection, &pages.categoryAround,
                                &pages.category, &pages.nearby, &pages.cityDistrict, &pages.coordinates, &pages.keyword};
    for (FindPage* page : all) page->m_context = context;
    pages.categoryAround.m_startCategory = startCategory;
    // Seven of the nine pages have a result buffer to bind; cityDistrict and coordinates are not
    // among them. The casts give the braced list one element type, without which the loop would
    // not compile.
    for (ResultPage* page : {static_cast<ResultPage*>(&pages.roadNumber), static_cast<ResultPage*>(&pages.majorCity),
                             static_cast<ResultPage*>(&pages.intersection), static_cast<ResultPage*>(&pages.categoryAround),
                             static_cast<ResultPage*>(&pages.category), static_cast<ResultPage*>(&pages.nearby),
                             static_cast<ResultPage*>(&pages.keyword)}) {
        page->m_buffer.SetSources(ContextMyPoi(context), ContextMap(context));
    }
    pages.intersection.m_crossings.SetSources(ContextMyPoi(context), ContextMap(context));

    MapDatabase* map = ContextMap(context);
    // Checked first in the table below, so HasData is called only on a map that exists and is
    // open.
    const bool hasMap = map != nullptr && map->IsOpen();
    const int fromMapView = ContextFromMapView(context);
    struct Entry {
        FindPage* page;
        UINT templateId;
        UINT title;
        bool shown;
    };
    // The order here is the order of the tabs. Hidden pages leave no gap, because records and
    // titles are filled by `count` and not by table position.
    const Entry entries[kMaxPages] = {
        {&pages.roadNumber, 184, 40010, true},
        {&pages.majorCity, 211, 40017, hasMap && map->HasData(1) != 0},
        {&pages.intersection, 190, 40012, hasMap && map->HasData(0) != 0},
        {&pages.categoryAround, 239, 40019, true},
        {&pages.category, 191, 40013, true},
        {&pages.nearby, 196, 40014, true},
        {&pages.cityDistrict, 209, 40015, fromMapView == 1},
        {&pages.coordinates, 192, 40016, fromMapView == 1},
        {&pages.keyword, 189, 40011, true},
    };
    PROPSHEETPAGEW records[kMaxPages]{};
    WCHAR titles[kMaxPages][kTitleChars]{};
    UINT count = 0;
    UINT startPage = 0;
    for (const Entry& entry : entries) {
        if (!entry.shown) continue;
        // The start page is an index among the shown tabs. With no map open, majorCity and
        // intersection are skipped and categoryAround becomes page 1; with both shown it is page
        // 3. With kNoStartCategory the sheet opens on page 0.
        if (entry.page == &pages.categoryAround && startCategory != kNoStartCategory) startPage = count;
        FillSheetPage(records[count], titles[count], kTitleChars, resources, entry.templateId, entry.title, *entry.page);
        ++count;
    }
    HWND previousOwner = g_owner;
    g_owner = owner;
    // Copied before the sheet runs, because `app` may be destroyed when it returns. Testing this
    // handle tells that without touching the object, and the early return then leaves the
    // application, context and pages alone.
    HWND mainWindow = app != nullptr ? app->m_mainWindow : nullptr;
    const INT_PTR result = RunFullScreenSheet(resources, owner, u"Find", records, count, startPage);
    g_owner = previousOwner;
    // A close handled inside the sheet destroys the main window, the application and the pages.
    if (app != nullptr && IsWindow(mainWindow) == 0) return result;

    if (app != nullptr) app->LeavePreviewMode(context->sheetOpen);
    // The pages persist until DestroyFindPages, so they must not keep pointers to a context and a
    // preview that belong to the caller or to this call.
    for (FindPage* page : all) page->m_context = nullptr;
    pages.roadNumber.m_preview = nullptr;
    pages.majorCity.m_preview = nullptr;
    pages.keyword.m_preview = nullptr;
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_SILENT, 0);
    // The release pairs with the press above, so Escape is not left held down.
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
    return result;
}

int RunFindSheet(HWND owner, HINSTANCE instance, NaviApp& app, PlacesContext& context) {
    (void)instance;
    // Both cancelling (0) and failing to show (-1) come back as 0, so the caller cannot tell them
    // apart. The selector serves as the start category, where 255 means none.
    return ShowFindSheet(GetResourceInstance(), owner, &context, &app, context.selector) == 1 ? 1 : 0;
}

// ---- The context as the pages see it -------------------------------------------------------

MapDatabase* ContextMap(const PlacesContext* context) { return context != nullptr ? context->map : nullptr; }
RouteManager* ContextRoutes(const PlacesContext* context) { return context != nullptr ? context->routes : nullptr; }
MyPoiStore* ContextMyPoi(const PlacesContext* context) { return context != nullptr ? context->myPoi : nullptr; }
RecentDestinationList* ContextRecent(const PlacesContext* context) { return context != nullptr ? context->recent : nullptr; }
// A null context yields 0, 0, which looks the same as a real centre at that point.
POINT ContextCentre(const PlacesContext* context) {
    return context != nullptr ? POINT{context->centreX, context->centreY} : POINT{0, 0};
}
int ContextFromMapView(const PlacesContext* context) { return context != nullptr ? context->FromMapView : 0; }
// Clearing sheetOpen is what ShowFindSheet later passes on to LeavePreviewMode; the changed mark
// is dropped with it.
void ContextPointHandedOver(PlacesContext* context) {
    if (context == nullptr) return;
    context->sheetOpen = 0;
    context->changed = 0;
}
void ContextSetChanged(PlacesContext* context) {
    if (context != nullptr) context->changed = 1;
}
