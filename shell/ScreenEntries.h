#pragma once
// The screens the main window's commands and the application object open, one entry each. A
// screen that is not built yet does nothing and returns 0 (nothing chosen, nothing changed);
// each screen fills its own entry.

#include "places/PlacesContext.h"
#include "windows.h"

class NaviApp;
class ViewState;
struct MyPoiEntry;
class MyBookFile;

// Places dialogs over a context (Parts of the places screens).
int RunMyPoiDialog(HWND owner, PlacesContext& context, int listMode);
int RunFindSheet(HWND owner, HINSTANCE instance, NaviApp& app, PlacesContext& context);
int RunMyBookList(HWND owner, MyBookFile& book, PlacesContext& context);
int RunRecentDialog(HWND owner, PlacesContext& context, int mode);
int RunRoutePlanSheet(HWND owner, HINSTANCE instance, NaviApp& app, PlacesContext& context, int startPage, LONG road);
class InstructionList;
// The avoid-roads dialog over a road table of its own (rows of the route's roads).
int RunAvoidRoadsDialog(HWND owner, PlacesContext& context, InstructionList& roads);
// The place edit dialog over one entry: 1 when the user kept it.
int RunPlaceEditDialog(HWND owner, MapDatabase* map, MyPoiEntry& entry);
// The route-point picker over the route manager: 1 with the chosen index (255: none).
int RunRoutePointPicker(HWND owner, RouteManager& routes, int* chosen);
int ImportPlaces(HWND owner, RouteManager& routes, MyPoiStore& myPoi, MapDatabase* map);
int ExportPlaces(HWND owner, RouteManager& routes, MyPoiStore& myPoi, MapDatabase* map);

// The quick menu and its sub-menu: the chosen code (0 for none; 4 opens the sub-menu).
int RunQuickMenuWindow(HWND owner, PlacesContext& context, int simulationRunning);
int RunQuickSubMenu(HWND owner, PlacesContext& context);

// The shell's own screens.
int RunGpsStatusSheet(HWND owner, NaviApp& app);
int RunGpsSettingsDialog(HWND owner, NaviApp& app);
int RunOptionsSheet(HWND owner, MapDatabase* map);
// The chosen map's path, or an empty text.
void RunMapSelectionDialog(HWND owner, WCHAR* path, int capacity);
int RunAboutDialog(HWND owner);
int RunLegendDialog(HWND owner, ViewState* view, MapDatabase* map);
int RunMapInformationDialog(HWND owner, const WCHAR* mapPath, MapDatabase* map);
