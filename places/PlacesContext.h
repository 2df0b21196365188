#pragma once
// What the places dialogs (and the quick menu) are handed by the application object: the parts
// they act on and a few flags going both ways. Built on the caller's stack for one dialog.

#include <cstdint>

#include "wintypes.h"

class RouteManager;
class MyPoiStore;
class RecentDestinationList;
class MapDatabase;
class GpsManager;
struct StyleTable;

struct PlacesContext {
    RouteManager* routes = nullptr;
    MyPoiStore* myPoi = nullptr;              // null for the avoid-roads dialog
    RecentDestinationList* recent = nullptr;  // null for the quick menu and the avoid-roads dialog
    MapDatabase* map = nullptr;
    GpsManager* gps = nullptr;                // the quick menu's only
    int32_t centreX = 0;                      // the view centre for Find and Route Plan; a point to show back
    int32_t centreY = 0;
    int32_t changed = 0;                      // the map is to be redrawn (Route Plan: show the centre point)
    int32_t sheetOpen = 0;                    // a sheet is open; a page handing a point back clears it
    int32_t FromMapView = 0;                  // opened from the map view
    BYTE startSimulation = 0;                 // Route Plan asks for a route simulation
    BYTE selector = 0;                        // 255 for the Find sheet
    const StyleTable* styleTable = nullptr;   // the Find sheet's only
};
