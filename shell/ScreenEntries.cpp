#include "shell/ScreenEntries.h"

#include "places/PoiExchange.h"
#include "shell/ResourceLibrary.h"

int RunRoutePlanSheet(HWND, HINSTANCE, NaviApp&, PlacesContext&, int, LONG) { return 0; }
int RunAvoidRoadsDialog(HWND, PlacesContext&, InstructionList&) { return 0; }
int RunRoutePointPicker(HWND, RouteManager&, int* chosen) {
    if (chosen != nullptr) {
        *chosen = 255;
    }
    return 0;
}
int ImportPlaces(HWND owner, RouteManager&, MyPoiStore& myPoi, MapDatabase* map) {
    return ImportMyPoi(owner, myPoi, map, GetUiCodePage());
}
int ExportPlaces(HWND owner, RouteManager&, MyPoiStore& myPoi, MapDatabase* map) {
    ExportMyPoi(owner, myPoi, map, GetUiCodePage());
    return 0;
}

