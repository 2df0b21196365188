#pragma once
// The entry points through which the main window's commands open the shell's screens: each
// builds its dialog over the application object's parts, runs it and gives back what it chose.

#include <cstddef>

#include "windows.h"

class MainFrame;
class NaviApp;

// About box (commands 20001, 40001).
void ShowAboutBox(HWND owner);
// Map legend (42017) over the view state and the map; nothing without a map.
void ShowMapLegend(HWND owner, NaviApp& app);
// Map information (42026) for the map Init "MainMapFile" names; nothing without a map.
void ShowMapInformation(HWND owner, NaviApp& app);
// Map selection (40004): 1 with the chosen map's path in `path`, 0 when none was chosen.
int ChooseMapPath(HWND owner, WCHAR* path, size_t capacity);
// The Options sheet (42002) over the map; returns when it closes.
void ShowOptionsSheet(HWND owner, NaviApp& app);
// The quick menu (command 1261) and its places sub-menu: the code the driver chose, 0 for none.
INT_PTR ShowQuickMenu(HWND owner, NaviApp& app);
INT_PTR ShowQuickSubMenu(HWND owner, NaviApp& app);

// The whole of command 40004 over the main window: the map selection with the window's layout
// around it; a chosen map replaces the open one ("MainMapFile" names it, the run mode of Init
// "InitRunMode" is entered with the map's default view), and a chosen map that does not open
// ends the program.
void RunMapSelection(MainFrame& frame);
// Command 42002 over the main window: the Options sheet with the layout around it; a changed
// "SystemLang" loads the resource library again and remakes the menu bar; the application
// object reloads its settings and redraws.
void RunOptionsSheet(MainFrame& frame);
