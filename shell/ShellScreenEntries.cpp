// The entries of the shell's own screens (map selection, options, quick menus, about, legend and
// map information): each builds its dialog over what the caller hands it and runs it.

#include "shell/ScreenEntries.h"

#include "shell/InfoDialogs.h"
#include "shell/OptionsSheet.h"
#include "shell/QuickMenuDialog.h"
#include "shell/ResourceLibrary.h"
#include "shell/SelectMapPathDialog.h"
#include "wstr.h"

int RunQuickMenuWindow(HWND owner, PlacesContext& context, int /*simulationRunning*/) {
    QuickMenuDialog menu;
    return static_cast<int>(menu.Show(owner, context));
}

int RunQuickSubMenu(HWND owner, PlacesContext& context) {
    QuickSubMenuDialog menu;
    return static_cast<int>(menu.Show(owner, context));
}

int RunOptionsSheet(HWND owner, MapDatabase* map) {
    OptionsSheet sheet;
    return static_cast<int>(sheet.Run(GetExeInstance(), owner, map));
}

void RunMapSelectionDialog(HWND owner, WCHAR* path, int capacity) {
    if (path == nullptr || capacity <= 0) return;
    path[0] = 0;
    SelectMapPathDialog select;
    select.Show(owner);
    WStrCopy(path, static_cast<size_t>(capacity), select.ChosenPath());
}

int RunAboutDialog(HWND owner) {
    AboutDialog about;
    return static_cast<int>(about.Show(owner));
}

int RunLegendDialog(HWND owner, ViewState* view, MapDatabase* map) {
    MapLegendDialog legend(map, view);
    return static_cast<int>(legend.Show(owner));
}

int RunMapInformationDialog(HWND owner, const WCHAR* mapPath, MapDatabase* map) {
    MapInfoDialog info;
    return static_cast<int>(info.Show(owner, mapPath, map));
}
