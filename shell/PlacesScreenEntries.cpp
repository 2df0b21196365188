// The entries of the places dialogs over My POI and the recent destinations: each builds its
// dialog on the stack and runs it over what the caller hands it.

#include "shell/ScreenEntries.h"

#include "shell/MyPoiDialog.h"
#include "shell/PoiEditDialog.h"
#include "shell/RecentDestinationsDialog.h"

int RunMyPoiDialog(HWND owner, PlacesContext& context, int listMode) {
    MyPoiDialog dialog;
    return static_cast<int>(dialog.Show(owner, context, listMode));
}

int RunRecentDialog(HWND owner, PlacesContext& context, int mode) {
    RecentDestinationsDialog dialog;
    return static_cast<int>(dialog.Show(owner, context, mode));
}

int RunPlaceEditDialog(HWND owner, MapDatabase* map, MyPoiEntry& entry) {
    PoiEditDialog dialog;
    return static_cast<int>(dialog.Show(owner, map, entry));
}
