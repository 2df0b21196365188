// The entries of the places dialogs over My POI: each builds its
// dialog on the stack and runs it over what the caller hands it.

#include "shell/ScreenEntries.h"

#include "shell/MyPoiDialog.h"
#include "shell/PoiEditDialog.h"

int RunMyPoiDialog(HWND owner, PlacesContext& context, int listMode) {
    MyPoiDialog dialog;
    return static_cast<int>(dialog.Show(owner, context, listMode));
}

int RunPlaceEditDialog(HWND owner, MapDatabase* map, MyPoiEntry& entry) {
    PoiEditDialog dialog;
    return static_cast<int>(dialog.Show(owner, map, entry));
}
