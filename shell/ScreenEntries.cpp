/*
 * Hands place import and export to the My POI exchange with the user interface's code page; export
 * returns 0 regardless.
 */
#include "shell/ScreenEntries.h"

#include "places/PoiExchange.h"
#include "shell/ResourceLibrary.h"

int ImportPlaces(HWND owner, RouteManager&, MyPoiStore& myPoi, MapDatabase* map) {
    return ImportMyPoi(owner, myPoi, map, GetUiCodePage());
}
int ExportPlaces(HWND owner, RouteManager&, MyPoiStore& myPoi, MapDatabase* map) {
    ExportMyPoi(owner, myPoi, map, GetUiCodePage());
    return 0;
}

