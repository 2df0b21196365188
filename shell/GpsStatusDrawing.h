#pragma once
// What the GPS status sheet's position and satellites pages draw from a copy of the receiver's
// fix, laid out for each screen shape, and the texts they show.

#include "gps/GpsFix.h"
#include "shell/ResourceLibrary.h"
#include "wingdi.h"

inline constexpr int kStatusIconSize = 23;   // the status-icon strip's frames are square

struct GpsPositionLayout {
    RECT date, time, latitude, longitude, speed, course, altitude;
    POINT statusIcon;
};
struct GpsSatelliteLayout {
    RECT date, time, pdop, fixMode;
    POINT skyCentre;
};
const GpsPositionLayout& PositionLayout(ScreenShape shape);
const GpsSatelliteLayout& SatelliteLayout(ScreenShape shape);

// The fix's UTC time as local time (the device's local time when it cannot be converted).
SYSTEMTIME FixLocalTime(const GpsFix& fix);
void FormatFixDate(const SYSTEMTIME& time, WCHAR* text, int capacity);
void FormatFixTime(const SYSTEMTIME& time, WCHAR* text, int capacity);
// "N  25°02'06.5\" ": hemisphere, whole degrees, whole minutes and the seconds.
void FormatDms(char hemisphere, double degrees, double minutes, double seconds, WCHAR* text, int capacity);
void FormatSpeed(const GpsFix& fix, WCHAR* text, int capacity);
void FormatCourse(const GpsFix& fix, WCHAR* text, int capacity);
void FormatAltitude(const GpsFix& fix, WCHAR* text, int capacity);
void FormatPdop(const GpsFix& fix, WCHAR* text, int capacity);
// "No Fix", "2D POS", "3D POS" or empty.
const WCHAR* FixModeText(char fixMode);

// The status icon's frame: 0 without receiver mode or without a fix record, 2 for a valid fix,
// else 1.
int StatusIconFrame(const GpsFix& fix, bool receiverMode);
// Where a satellite sits in the sky plot, its y held to the plot's bottom (140).
POINT SkyPoint(ScreenShape shape, BYTE elevation, WORD azimuth);
// The bar of the satellite drawn k-th (0 first): slot and bar edges and the bar's full height.
struct SatelliteSlot {
    LONG left, right, barRight, labelTop, barBottom, fullHeight;
};
SatelliteSlot SatelliteBarSlot(ScreenShape shape, int k);
// The bar's height for a signal-to-noise ratio: up to `fullHeight` at 43 dB and more.
LONG SignalBarHeight(BYTE snr, LONG fullHeight);

// The position page's content below its title: status icon, the blinking dot on the world map
// (the blink flag flips at every paint), date, time, position, speed, course and altitude.
void DrawGpsPosition(HDC dc, const GpsFix& fix, ScreenShape shape, HBITMAP statusIcons, bool receiverMode,
                     BYTE& blink);
// The satellites page's content: date, time, PDOP, fix mode, the sky plot and the signal bars of
// the first twelve satellites in view.
void DrawSatellites(HDC dc, const GpsFix& fix, ScreenShape shape);
