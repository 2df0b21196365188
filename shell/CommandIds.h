#pragma once
// The main window's timer ids and the command ids that more than one part of the shell posts or
// handles (the menu bar's tool-button ids are with the menu bar).

#include "wintypes.h"

// Main-window timers.
inline constexpr UINT_PTR kTimerGpsRead = 2044;
inline constexpr UINT_PTR kTimerGpsWatch = 2045;
inline constexpr UINT_PTR kTimerTrackReplay = 2047;
inline constexpr UINT_PTR kTimerSimulation = 2049;
inline constexpr UINT_PTR kTimerAutoZoom = 2050;
inline constexpr UINT_PTR kTimerDayNight = 2051;
inline constexpr UINT_PTR kTimerGpsStart = 2052;
inline constexpr UINT_PTR kTimerVoiceKey = 2054;
inline constexpr UINT_PTR kTimerWhereAmI = 2055;
inline constexpr UINT_PTR kTimerNextDisplay = 2056;

// Commands.
inline constexpr int kCmdClearRoute = 1100;
inline constexpr int kCmdGpsStatus = 1101;
inline constexpr int kCmdVoiceCommand = 1104;
inline constexpr int kCmdNextDestination = 1108;
inline constexpr int kCmdQuickMenu = 1261;
inline constexpr int kCmdConfirmClearRoute = 1263;
inline constexpr int kCmdMapSelection = 40004;
inline constexpr int kCmdOptions = 42002;
inline constexpr int kCmdExit = 42018;
inline constexpr int kCmdNavigationView = 1102;
inline constexpr int kCmdMapView = 1103;
inline constexpr int kCmdCentreOnCar = 1105;
inline constexpr int kCmdClose = 20000;
inline constexpr int kCmdAbout = 20001;
