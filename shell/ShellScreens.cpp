/*
 * Opens the shell's screens over the running application's parts: most functions build a dialog on
 * the stack, run it and drop it. The two that take a MainFrame wrap a screen between
 * ApplyWindowLayout(0) and ApplyWindowLayout(1) and carry its result into the registry, the map
 * and the main window; they do nothing when the frame has no running application. The dialogs
 * borrow the map and the other parts, which the application keeps.
 */
#include "shell/ShellScreens.h"

#include "settings/RegistryAccess.h"
#include "shell/ControlWrappers.h"
#include "shell/InfoDialogs.h"
#include "shell/MainFrame.h"
#include "shell/NaviApp.h"
#include "shell/OptionsSheet.h"
#include "shell/QuickMenuDialog.h"
#include "shell/ResourceLibrary.h"
#include "shell/SelectMapPathDialog.h"
#include "wstr.h"

namespace {

// "MainMapFile" holds a device path.
constexpr size_t kMapPathChars = 260;

PlacesContext QuickMenuContext(NaviApp& app) {
    PlacesContext context{};
    context.routes = &app.m_routes;
    context.myPoi = &app.m_myPoi;
    context.map = app.m_map.get();
    context.gps = app.m_gps.get();
    return context;
}

}  // namespace

void ShowAboutBox(HWND owner) {
    AboutDialog about;
    about.Show(owner);
}

void ShowMapLegend(HWND owner, NaviApp& app) {
    MapLegendDialog legend(app.m_map.get(), app.m_view.get());
    legend.Show(owner);
}

void ShowMapInformation(HWND owner, NaviApp& app) {
    WCHAR path[kMapPathChars] = {};
    ReadRegString(app.m_registry, kInitKeyPath, u"MainMapFile", path, sizeof path);
    MapInfoDialog info;
    info.Show(owner, path, app.m_map.get());
}

// Gives back 0 when nothing was chosen and for a zero capacity; the buffer is emptied first, so
// after a 0 it holds an empty string if it has room for one.
int ChooseMapPath(HWND owner, WCHAR* path, size_t capacity) {
    if (capacity > 0) path[0] = 0;
    SelectMapPathDialog select;
    select.Show(owner);
    if (select.ChosenPath()[0] == 0 || capacity == 0) return 0;
    WStrCopy(path, capacity, select.ChosenPath());
    return 1;
}

void ShowOptionsSheet(HWND owner, NaviApp& app) {
    OptionsSheet sheet;
    sheet.Run(app.m_instance, owner, app.m_map.get());
}

INT_PTR ShowQuickMenu(HWND owner, NaviApp& app) {
    QuickMenuDialog menu;
    return menu.Show(owner, QuickMenuContext(app));
}

INT_PTR ShowQuickSubMenu(HWND owner, NaviApp& app) {
    QuickSubMenuDialog menu;
    return menu.Show(owner, QuickMenuContext(app));
}

void RunMapSelection(MainFrame& frame) {
    NaviApp* app = frame.Running();
    if (app == nullptr) return;
    frame.ApplyWindowLayout(0);
    WCHAR path[SelectMapPathDialog::kPathChars] = {};
    if (ChooseMapPath(frame.m_hWnd, path, std::size(path))) {
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        WriteRegString(app->m_registry, kInitKeyPath, u"UserStyleProfile", u"");
        app->CloseMap();
        // The previous map was closed just before, so a failure leaves none to return to: the
        // window is asked to close and the final layout step is skipped.
        if (!app->OpenMap(path)) {
            SetCursor(previous);
            PostMessageW(frame.m_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        SetCursor(previous);
        // Written only after the map has opened, so a failed choice leaves the earlier map named.
        WriteRegString(app->m_registry, kInitKeyPath, u"MainMapFile", path);
        frame.SetRunMode(static_cast<int>(ReadRegDword(app->m_registry, kInitKeyPath, u"InitRunMode")), 1, 0);
    }
    frame.ApplyWindowLayout(1);
}

void RunOptionsSheet(MainFrame& frame) {
    NaviApp* app = frame.Running();
    if (app == nullptr) return;
    frame.ApplyWindowLayout(0);
    // Read before the sheet runs, because the comparison below needs the earlier value.
    const DWORD language = ReadRegDword(app->m_registry, kOptionKeyPath, u"SystemLang");
    ShowOptionsSheet(frame.m_hWnd, *app);
    if (ReadRegDword(app->m_registry, kOptionKeyPath, u"SystemLang") != language) {
        FreeResourceLibrary();
        ReloadResourceLibrary();
        // The bar is built from the resource instance, so the reload has to come first.
        frame.Bar().Create(app->m_instance, frame.m_hWnd, GetResourceInstance(), kMainMenuBar);
    }
    app->ReloadSettings();
    app->Redraw(2);
    frame.ApplyWindowLayout(1);
}
