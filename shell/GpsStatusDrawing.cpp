/*
 * Turns a receiver fix into the drawings of two status pages on a device context supplied by the
 * caller. Small functions derive texts, frame numbers, points and bar sizes from the fix, while
 * DrawGpsPosition and DrawSatellites fetch the layout for the screen shape and put those results
 * in place. The fix is only read, and the one value carried from paint to paint is the caller's
 * blink flag. A fix status of 0 means that there is no record: the position page then shows just
 * its icon and the satellites page nothing.
 */
#include "shell/GpsStatusDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "wintime.h"
#include "wstr.h"

namespace {

// Rows are picked by the numeric value of ScreenShape, so their order must follow that
// enumeration. Within a row the RECTs come as date, time, latitude, longitude, speed, course and
// altitude, then the icon's corner.
constexpr GpsPositionLayout kPositionLayouts[] = {
    // portrait
    {{115, 141, 235, 155}, {115, 155, 235, 170}, {7, 141, 110, 155}, {7, 156, 110, 170},
     {5, 193, 80, 210}, {85, 193, 160, 210}, {165, 193, 240, 210}, {204, 144}},
    // landscape
    {{244, 19, 320, 35}, {244, 33, 300, 51}, {55, 122, 150, 140}, {150, 122, 300, 140},
     {244, 68, 320, 90}, {244, 103, 292, 120}, {274, 121, 320, 140}, {295, 90}},
    // square
    {{4, 19, 320, 35}, {4, 33, 300, 51}, {55, 122, 150, 140}, {150, 122, 300, 140},
     {4, 65, 320, 90}, {34, 85, 292, 103}, {34, 100, 320, 120}, {218, 94}},
};

// Same row order as above: portrait, landscape, square. The last pair is the centre of the sky
// plot.
constexpr GpsSatelliteLayout kSatelliteLayouts[] = {
    {{160, 2, 235, 15}, {160, 15, 235, 30}, {46, 144, 160, 165}, {15, 18, 100, 35}, {124, 78}},
    {{2, 125, 69, 140}, {2, 110, 57, 125}, {240, 119, 320, 132}, {5, 18, 100, 35}, {121, 73}},
    {{70, 2, 149, 15}, {70, 15, 149, 30}, {196, 118, 240, 132}, {5, 18, 100, 35}, {74, 75}},
};

constexpr COLORREF kUsedColour = RGB(0, 0, 166);
constexpr COLORREF kUnusedColour = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The bar area has room for twelve: one row of twelve in portrait, two rows of six in the other
// shapes.
constexpr int kMaxSatellites = 12;
constexpr LONG kSkyBottom = 140;

// A value past the last known shape falls back to the first row, so the tables are not read beyond
// their end.
size_t ShapeIndex(ScreenShape shape) {
    return shape <= kScreenSquare ? static_cast<size_t>(shape) : 0;
}

// An ASCII text widened in the system's code page.
void Widen(const char* ascii, WCHAR* text, int capacity) {
    // The length -1 includes the terminator in the conversion. A text that does not fit makes the
    // call fail, and the result is then empty rather than cut short.
    const int length = MultiByteToWideChar(0, 0, ascii, -1, text, capacity);
    if (length <= 0 && capacity > 0) text[0] = 0;
    if (capacity > 0) text[capacity - 1] = 0;
}

void DrawLine(HDC dc, const WCHAR* text, const RECT& rect, UINT format = DT_SINGLELINE) {
    // DrawTextW takes a RECT it may change, so it gets a copy and the layout tables stay constant.
    RECT box = rect;
    DrawTextW(dc, text, -1, &box, format);
}

void DrawDateAndTime(HDC dc, const GpsFix& fix, const RECT& dateRect, const RECT& timeRect, UINT format) {
    // Converted once for both texts, so date and time come from the same moment.
    const SYSTEMTIME local = FixLocalTime(fix);
    WCHAR text[32];
    FormatFixDate(local, text, 32);
    DrawLine(dc, text, dateRect, format);
    FormatFixTime(local, text, 32);
    DrawLine(dc, text, timeRect, format);
}

void FillRectColour(HDC dc, const RECT& rect, COLORREF colour) {
    OwnedBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.Get());
}

}  // namespace

// The reference points into a constant table and stays valid for the whole run.
const GpsPositionLayout& PositionLayout(ScreenShape shape) {
    return kPositionLayouts[ShapeIndex(shape)];
}

const GpsSatelliteLayout& SatelliteLayout(ScreenShape shape) {
    return kSatelliteLayouts[ShapeIndex(shape)];
}

SYSTEMTIME FixLocalTime(const GpsFix& fix) {
    FILETIME utc{}, local{};
    SYSTEMTIME result{};
    // The conversion fails for an impossible date, such as the month 0 of a zeroed fix, and the
    // clock's time stands in for it.
    if (!SystemTimeToFileTime(&fix.utcTime, &utc)) {
        GetLocalTime(&result);
        return result;
    }
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &result);
    return result;
}

void FormatFixDate(const SYSTEMTIME& time, WCHAR* text, int capacity) {
    // The 02 is a minimum width, so a four-digit year is written in full: 2024/03/05.
    swprintf(text, static_cast<size_t>(capacity), u"%02d/%02d/%02d", time.wYear, time.wMonth, time.wDay);
}

void FormatFixTime(const SYSTEMTIME& time, WCHAR* text, int capacity) {
    swprintf(text, static_cast<size_t>(capacity), u"%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
}

// Degrees and minutes are cut to whole numbers, as the fraction is carried by the next smaller
// unit. 'N', 25, 2 and 12.3 give "N  25°02'12.3\" ". The seconds text has room for nine
// characters; a longer one comes out empty.
void FormatDms(char hemisphere, double degrees, double minutes, double seconds, WCHAR* text, int capacity) {
    char ascii[32];
    std::snprintf(ascii, sizeof ascii, "%02.01f\" ", static_cast<double>(static_cast<float>(seconds)));
    WCHAR secondsText[10];
    Widen(ascii, secondsText, 10);
    swprintf(text, static_cast<size_t>(capacity), u"%c %3d\u00B0%02d'%s", hemisphere, static_cast<int>(degrees),
             static_cast<int>(minutes), secondsText);
}

// The fraction is cut off, not rounded: 10 knots are 18.6 and show as "18 km/hr".
void FormatSpeed(const GpsFix& fix, WCHAR* text, int capacity) {
    // The factor is 1.86 as everywhere the program shows receiver speeds.
    swprintf(text, static_cast<size_t>(capacity), u"%d km/hr", static_cast<int>(fix.speedKnots * 1.86));
}

// The two letters are the position's hemispheres, followed by the course in whole degrees: N, E
// and 87.9 give "NE 87°".
void FormatCourse(const GpsFix& fix, WCHAR* text, int capacity) {
    swprintf(text, static_cast<size_t>(capacity), u"%c%c %d\u00B0", fix.latitudeHemisphere, fix.longitudeHemisphere,
             static_cast<int>(fix.course));
}

void FormatAltitude(const GpsFix& fix, WCHAR* text, int capacity) {
    char ascii[64];
    std::snprintf(ascii, sizeof ascii, "%02.01fm", static_cast<double>(static_cast<float>(fix.altitude)));
    // The whole text must fit the caller's buffer, or Widen leaves it empty. An altitude of 52.3
    // reads "52.3m".
    Widen(ascii, text, std::min(capacity, 100));
}

void FormatPdop(const GpsFix& fix, WCHAR* text, int capacity) {
    char ascii[64];
    std::snprintf(ascii, sizeof ascii, "%02.01f ", static_cast<double>(static_cast<float>(fix.pdop)));
    Widen(ascii, text, std::min(capacity, 100));
}

// Expects the character '1', '2' or '3', not the number. The strings are literals and must not be
// freed.
const WCHAR* FixModeText(char fixMode) {
    switch (fixMode) {
        case '1': return u"No Fix";
        case '2': return u"2D POS";
        case '3': return u"3D POS";
        default: return u"";
    }
}

int StatusIconFrame(const GpsFix& fix, bool receiverMode) {
    // This test comes first, so outside receiver mode even a fix with status 'A' gives frame 0.
    if (!receiverMode || fix.status == 0) return 0;
    return fix.status == 'A' ? 2 : 1;
}

// Azimuth runs clockwise from north, so sine gives x, and cosine is subtracted because y grows
// downwards. A satellite overhead sits on the centre, one on the horizon 63 pixels away. In
// landscape, with centre 121, 73, elevation 45 and azimuth 0 give radius 31.5 and the point 121,
// 41.
POINT SkyPoint(ScreenShape shape, BYTE elevation, WORD azimuth) {
    const POINT centre = SatelliteLayout(shape).skyCentre;
    const double angle = azimuth * 0.0174532925;
    const double radius = (90 - static_cast<int>(elevation)) * 0.7;
    POINT point{static_cast<LONG>(centre.x + std::sin(angle) * radius),
                static_cast<LONG>(centre.y - std::cos(angle) * radius)};
    // Needed in portrait: elevation 0 due south gives 78 + 63 = 141, one pixel below the limit.
    point.y = std::min(point.y, kSkyBottom);
    return point;
}

// Expects k from 0 to 11. Portrait slots are 20 pixels wide, so k = 3 spans 60 to 80 with its bar
// ending at 76. Elsewhere k = 7 is column 1 of the second row.
SatelliteSlot SatelliteBarSlot(ScreenShape shape, int k) {
    if (shape == kScreenPortrait) return {20 * k, 20 * (k + 1), 20 * (k + 1) - 4, 203, 203, 36};
    const bool firstRow = k < 6;
    const int column = firstRow ? k : k - 6;
    SatelliteSlot slot{};
    if (shape == kScreenLandscape) {
        // Multiplying before dividing spreads the remainder of 124 / 6 over the slots: column 1
        // runs from 216 to 237, and the last one ends exactly at 320.
        slot.left = 196 + (124 * column) / 6;
        slot.right = 196 + (124 * (column + 1)) / 6;
        slot.barRight = slot.right - 4;
    } else {
        slot.left = 150 + 15 * column;
        slot.right = 150 + 15 * (column + 1);
        slot.barRight = slot.right - 2;
    }
    slot.labelTop = firstRow ? 42 : 99;
    slot.barBottom = firstRow ? 40 : 96;
    slot.fullHeight = firstRow ? 38 : 36;
    return slot;
}

LONG SignalBarHeight(BYTE snr, LONG fullHeight) {
    // Capped first, then scaled, with the division last to keep precision: 20 of a full height of
    // 36 gives 720 / 43 = 16 pixels.
    return std::min<LONG>(snr, 43) * fullHeight / 43;
}

void DrawGpsPosition(HDC dc, const GpsFix& fix, ScreenShape shape, HBITMAP statusIcons, bool receiverMode,
                     BYTE& blink) {
    const GpsPositionLayout& layout = PositionLayout(shape);
    if (statusIcons) {
        BitmapDc icons(dc, statusIcons);
        // The strip's top left pixel supplies the transparent colour, so that pixel must belong to
        // the background.
        const COLORREF key = GetPixel(icons.Dc(), 0, 0);
        const int frame = StatusIconFrame(fix, receiverMode);
        TransparentImage(dc, layout.statusIcon.x, layout.statusIcon.y, kStatusIconSize, kStatusIconSize, icons.Dc(),
                         kStatusIconSize * frame, 0, kStatusIconSize, kStatusIconSize, key);
    }
    // Without a record the icon is all that is drawn, and the blink flag keeps its value.
    if (fix.status == 0) return;
    if (fix.status == 'A') {
        // The world map is 240 by 120 pixels centred on 0, 0: 2/3 pixel per degree of the raw
        // dddmm.mmmm values.
        const LONG x = static_cast<LONG>(fix.longitudeHemisphere == 'E' ? 120 + fix.longitudeRaw / 150
                                                                         : 120 - fix.longitudeRaw / 150);
        // North is subtracted because y grows downwards: raw 3000 N lies 20 pixels above the
        // middle, at y = 40. Raw 12000 E lands at x = 200.
        const LONG y = static_cast<LONG>(fix.latitudeHemisphere == 'N' ? 60 - fix.latitudeRaw / 150
                                                                        : 60 + fix.latitudeRaw / 150);
        OwnedPen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        OwnedBrush brush(CreateSolidBrush(blink ? RGB(255, 0, 0) : kWhite));
        // The selections are declared after the pen and brush and so end before them; a GDI object
        // must not be deleted while it is selected.
        SelectedObject selectedPen(dc, pen.Get());
        SelectedObject selectedBrush(dc, brush.Get());
        Ellipse(dc, x - 3, y - 3, x + 3, y + 3);
    }
    // Flips for any record, valid or not, so the next valid paint takes the other colour, red or
    // white.
    blink = blink ? 0 : 1;
    DrawDateAndTime(dc, fix, layout.date, layout.time, DT_SINGLELINE);
    WCHAR text[100];
    FormatDms(fix.latitudeHemisphere, fix.latitudeDegrees, fix.latitudeMinutes, fix.latitudeSeconds, text, 100);
    DrawLine(dc, text, layout.latitude);
    FormatDms(fix.longitudeHemisphere, fix.longitudeDegrees, fix.longitudeMinutes, fix.longitudeSeconds, text, 100);
    DrawLine(dc, text, layout.longitude);
    FormatSpeed(fix, text, 100);
    DrawLine(dc, text, layout.speed);
    FormatCourse(fix, text, 100);
    DrawLine(dc, text, layout.course);
    FormatAltitude(fix, text, 100);
    DrawLine(dc, text, layout.altitude);
}

void DrawSatellites(HDC dc, const GpsFix& fix, ScreenShape shape) {
    if (fix.status == 0) return;
    const GpsSatelliteLayout& layout = SatelliteLayout(shape);
    DrawDateAndTime(dc, fix, layout.date, layout.time, DT_SINGLELINE | DT_RIGHT);
    WCHAR text[100];
    FormatPdop(fix, text, 100);
    DrawLine(dc, text, layout.pdop);
    {
        // The block limits this font to the fix mode; it is deselected before the satellite labels
        // are measured below.
        OwnedFont font(CreatePointFont(dc, 9, 600));
        SelectedObject selected(dc, font.Get());
        const COLORREF previous = SetTextColor(dc, RGB(10, 10, 10));
        DrawLine(dc, FixModeText(fix.fixMode), layout.fixMode);
        SetTextColor(dc, previous);
    }
    // Entries past the twelfth are never read, whatever count the receiver reports.
    const int count = std::min<int>(fix.satellitesInView, kMaxSatellites);
    // Counts the satellites drawn, while i counts the entries read. Entries with number 0 are
    // skipped without leaving a gap among the bars.
    int k = 0;
    for (int i = 0; i < count; ++i) {
        const GpsSatellite& satellite = fix.satellites[i];
        if (satellite.prn == 0) continue;
        WCHAR label[8];
        swprintf(label, 8, u"%2d", static_cast<int>(satellite.prn));
        SIZE extent{};
        // Padding gives a number below 10 a leading space, so two characters are measured here and
        // drawn below.
        GetTextExtentExPointW(dc, label, 2, 0, nullptr, nullptr, &extent);
        const COLORREF colour = IsSatelliteUsed(fix, satellite) ? kUsedColour : kUnusedColour;

        const POINT sky = SkyPoint(shape, satellite.elevation, satellite.azimuth);
        {
            OwnedBrush brush(CreateSolidBrush(colour));
            SelectedObject selected(dc, brush.Get());
            // The dot's size comes from the text height, so it grows with the font: a height of 12
            // gives a circle 14 pixels across.
            Ellipse(dc, sky.x - extent.cy / 2 - 1, sky.y - extent.cy / 2 - 1, sky.x + extent.cy / 2 + 1,
                    sky.y + extent.cy / 2 + 1);
        }
        const COLORREF previous = SetTextColor(dc, kWhite);
        ExtTextOutW(dc, sky.x - extent.cx / 2, sky.y - extent.cy / 2, ETO_OPAQUE, nullptr, label, 2, nullptr);
        SetTextColor(dc, previous);

        const SatelliteSlot slot = SatelliteBarSlot(shape, k);
        const RECT labelRect{slot.left, slot.labelTop, slot.left + extent.cx, slot.labelTop + extent.cy};
        DrawLine(dc, label, labelRect);
        // Without a signal the satellite keeps its dot and label but gets no bar.
        if (satellite.snr != 0) {
            const LONG height = SignalBarHeight(satellite.snr, slot.fullHeight);
            // The bar grows upwards from its fixed bottom: in portrait a ratio of 43 fills 167 to
            // 203.
            const RECT bar{slot.left + 2, slot.barBottom - height, slot.barRight, slot.barBottom};
            FillRectColour(dc, bar, colour);
            WCHAR snr[8];
            swprintf(snr, 8, u"%2d", static_cast<int>(satellite.snr));
            // The number sits in the lowest 15 pixels of the slot, whatever the bar's height.
            const RECT snrRect{bar.left, slot.barBottom - 15, bar.right, slot.barBottom};
            const COLORREF before = SetTextColor(dc, kWhite);
            DrawLine(dc, snr, snrRect, DT_SINGLELINE | DT_CENTER);
            SetTextColor(dc, before);
        }
        ++k;
    }
}
