// The map view's status strip with its scale bar and small compass, the navigation view's
// compass screen and the route list screen's header, and the preview map's marker.

#include <cmath>
#include <cstdio>

#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "display/MapArrows.h"
#include "display/MapRenderer.h"
#include "display/NavigationPanels.h"
#include "display/PlanView.h"
#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "display/TextFields.h"
#include "guidance/InstructionList.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"
#include "settings/DistanceText.h"
#include "settings/RegistryKey.h"
#include "winres.h"
#include "wstr.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// A COLORREF is laid out as 0x00BBGGRR, so 0xFFFF is full red and green without blue.
constexpr COLORREF kYellow = 0xFFFF;
constexpr COLORREF kRed = RGB(255, 0, 0);

// Rounds toward zero, so 3.7 and -3.7 become 3 and -3. Offsets on opposite sides of a centre
// therefore stay mirror images.
LONG Trunc(double value) { return static_cast<LONG>(value); }

void FillCircle(HDC dc, LONG left, LONG top, LONG right, LONG bottom, COLORREF colour) {
    // The pen has the fill's colour so that no outline shows. The selections are declared after
    // the brush and pen and so are destroyed before them, because GDI objects have to be
    // deselected before they are deleted.
    const OwnedBrush brush(CreateSolidBrush(colour));
    const OwnedPen pen(CreatePen(PS_SOLID, 1, colour));
    const SelectedObject brushSelected(dc, brush.Get());
    const SelectedObject penSelected(dc, pen.Get());
    Ellipse(dc, left, top, right, bottom);
}

// The red north half and the south half (in the current brush) of a needle turned with the map.
void DrawNorthNeedle(HDC dc, LONG cx, LONG cy, int radius, int halfWidth, int rotation) {
    // Turns the rotation into an angle counter-clockwise from the right. Rotation 0 gives 90, a
    // north tip straight up; rotation 90 gives 0, a tip to the right; rotation 270 gives -180,
    // corrected to 180, a tip to the left. Sines are subtracted from cy for the north tip because
    // screen y grows downward.
    int a = 90 - (rotation % 360);
    if (a < 0) a += 360;
    const double r = a * kDegreesToRadians;
    const double side = (a - 90) * kDegreesToRadians;
    // The two base corners lie across the needle through its centre and are shared by both halves.
    // With rotation 0 they are halfWidth to the right and left of cx.
    const POINT base1{cx + Trunc(halfWidth * std::cos(side)), cy - Trunc(halfWidth * std::sin(side))};
    const POINT base2{cx - Trunc(halfWidth * std::cos(side)), cy + Trunc(halfWidth * std::sin(side))};
    const POINT south[3] = {{cx - Trunc(radius * std::cos(r)), cy + Trunc(radius * std::sin(r))}, base1, base2};
    Polygon(dc, south, 3);
    const POINT north[3] = {{cx + Trunc(radius * std::cos(r)), cy - Trunc(radius * std::sin(r))}, base1, base2};
    // The red brush is selected only now, after the south half has been filled with the caller's
    // brush.
    const OwnedBrush red(CreateSolidBrush(RGB(200, 0, 0)));
    const SelectedObject selected(dc, red.Get());
    Polygon(dc, north, 3);
}

// Takes y before x, as DrawScaleBar does. The status bar passes size 16 and needleWidth 8, which
// gives a needle reaching 8 pixels from the centre with a base 4 pixels to each side. Without a
// view the needle points straight up.
void DrawMiniCompass(MapRenderer& renderer, HDC dc, LONG y, LONG x, int size, int needleWidth) {
    FillCircle(dc, x, y, x + size, y + size, RGB(150, 150, 150));
    const int rotation = renderer.View() != nullptr ? renderer.View()->Rotation() : 0;
    DrawNorthNeedle(dc, x + size / 2, y + size / 2, size / 2, needleWidth / 2, rotation);
}

void DrawScaleBar(MapRenderer& renderer, HDC dc, int level, LONG y, LONG x) {
    panel::DrawMasked(dc, renderer.m_scaleBar.Get(), x, y + 7, 42, 10, 0, 42);
    if (renderer.View() == nullptr) return;
    WCHAR text[32] = {};
    RegistryKey registry;
    // The label is the distance that 40 pixels cover at this level, centred in a box 40 pixels
    // wide so that it stands over the bar. The length passed is one less than the size of the
    // zeroed buffer.
    FormatDistance(registry, static_cast<int>(renderer.View()->MetresPer40Pixels(level)), text, 31, true);
    // The value 1 stands for day here, whatever the field's name suggests; any other value swaps
    // black and white.
    const bool day = renderer.m_renderNight == 1;
    panel::HaloText(dc, text, RECT{x, y, x + 40, y + 19}, 8, 400, day ? kBlack : kWhite, day ? kWhite : kBlack,
                    DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void LoadLibraryString(const MapRenderer& renderer, UINT id, WCHAR* text, int capacity) {
    // Terminated first, so callers get an empty string when no resource library is loaded. The
    // capacity counts characters and must be at least 1.
    text[0] = 0;
    if (renderer.m_resources != nullptr) LoadStringW(renderer.m_resources, id, text, capacity);
}

struct CompassLayout {
    LONG bandTop;
    LONG roseLeft, roseTop, roseSize;   // the square the rose stands in
};

// Chooses fixed pixel positions by the renderer's screen shape; a value other than 1 or 2 takes
// the last layout. The rose centre, where the destination arrow is placed, comes out at (165,
// 160), (125, 160) and (120, 200) in the order of the cases.
CompassLayout CompassLayoutFor(int shape) {
    switch (shape) {
    case 1: return CompassLayout{61, 85, 80, 160};
    case 2: return CompassLayout{85, 45, 80, 160};
    default: return CompassLayout{85, 20, 100, 200};
    }
}

// A label of the library in the band and its value below it, in yellow, both on one side.
void DrawCompassTexts(MapRenderer& renderer, HDC dc, const CompassLayout& layout, UINT labelId, const WCHAR* value,
                      int valuePoints, UINT side) {
    const SavedDc saved(dc);
    SetBkMode(dc, TRANSPARENT);
    const LONG w = renderer.ScreenWidth();
    const LONG y0 = layout.bandTop;
    WCHAR label[64];
    LoadLibraryString(renderer, labelId, label, 64);
    {
        // The inner block ends the label font's selection before the larger value font is selected
        // for the second line.
        const OwnedFont font(CreatePointFont(dc, 8, 400));
        const SelectedObject selected(dc, font.Get());
        DrawColorText(dc, label, RECT{0, y0, w, y0 + 12}, kWhite, side | DT_SINGLELINE | DT_NOPREFIX);
    }
    const OwnedFont font(CreatePointFont(dc, valuePoints, 600));
    const SelectedObject selected(dc, font.Get());
    DrawColorText(dc, value, RECT{0, y0 + 17, w, y0 + 42}, kYellow, side | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawCompassPage(MapRenderer& renderer, HDC dc, const CompassLayout& layout) {
    const LONG w = renderer.ScreenWidth();
    const LONG h = renderer.ScreenHeight();
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const LONG y0 = layout.bandTop;
    const OwnedBrush band(CreateSolidBrush(RGB(0, 66, 85)));
    const RECT strip{0, y0, w, y0 + 12};
    FillRect(dc, &strip, band.Get());
    const SelectedObject selected(dc, band.Get());
    // Each corner panel hangs 30 pixels below the strip and narrows from 70 pixels at its top to
    // 40 at its bottom. The value line of DrawCompassTexts, from y0 + 17 to y0 + 42, falls in this
    // height, so its yellow text stands on the dark fill.
    const POINT left[5] = {{0, y0 + 42}, {40, y0 + 42}, {70, y0 + 12}, {0, y0 + 12}, {0, y0 + 42}};
    const POINT right[5] = {{w, y0 + 42}, {w - 40, y0 + 42}, {w - 70, y0 + 12}, {w, y0 + 12}, {w, y0 + 42}};
    Polygon(dc, left, 5);
    Polygon(dc, right, 5);
    const OwnedPen black(CreatePen(PS_SOLID, 1, kBlack));
    const SelectedObject pen(dc, black.Get());
    for (LONG y : {y0, y0 + 12}) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, w, y);
    }
}

void DrawCompassRose(MapRenderer& renderer, HDC dc, const CompassLayout& layout) {
    const int rotation = renderer.View() != nullptr ? renderer.View()->Rotation() : 0;
    // The heading is the direction at the top of the screen, opposite in sense to the map's
    // rotation: rotation 90 gives 270. The outer remainder turns 360 into 0, so an unrotated map
    // reads 0.
    const int heading = (360 - rotation % 360) % 360;
    if (renderer.m_compassRose && renderer.m_compassMask) {
        // The turned copies live for this frame only.
        const OwnedBitmap rose(RotateBitmap(dc, renderer.m_compassRose.Get(), heading * kDegreesToRadians, kBlack));
        const OwnedBitmap mask(RotateBitmap(dc, renderer.m_compassMask.Get(), heading * kDegreesToRadians, kWhite));
        const SIZE size = panel::BitmapSize(mask.Get());
        if (rose && mask && size.cx > 0) {
            const LONG sz = layout.roseSize;
            // Moves the turned bitmap back by half of what it exceeds the square, which keeps its
            // centre in place. With a square of 160 and a bitmap 200 wide, 200 % 160 is 40 and x
            // moves 20 to the left. This holds while the bitmap measures at least sz and less than
            // twice sz.
            const LONG x = layout.roseLeft - (size.cx % sz) / 2;
            const LONG y = layout.roseTop - (size.cy % sz) / 2;
            const BitmapDc maskDc(dc, mask.Get());
            const BitmapDc roseDc(dc, rose.Get());
            // The mask must go first: SRCAND keeps the page where the mask is white and blackens
            // it where the mask is black. SRCPAINT then ORs the rose into the blackened area, and
            // black pixels of the rose change nothing.
            BitBlt(dc, x, y, size.cx, size.cy, maskDc.Dc(), 0, 0, SRCAND);
            BitBlt(dc, x, y, size.cx, size.cy, roseDc.Dc(), 0, 0, SRCPAINT);
        }
    }
    char narrow[16];
    std::snprintf(narrow, sizeof(narrow), "%d", heading);
    WCHAR text[16] = {};
    size_t n = 0;
    // Widens the digits one by one and leaves n at their count, where the degree sign goes.
    // Heading 270 puts the sign at index 3 and the terminator at index 4, well inside the 16
    // characters.
    for (; narrow[n] != 0; ++n) text[n] = static_cast<unsigned char>(narrow[n]);
    text[n++] = u'°';
    text[n] = 0;
    DrawCompassTexts(renderer, dc, layout, kStringCompassHeading, text, 14, DT_RIGHT);
}

// Draws over the finished rose, so it has to run after DrawCompassRose. Its text is aligned left
// because the heading already occupies the right side of the band.
void DrawCompassDestination(MapRenderer& renderer, HDC dc, const CompassLayout& layout) {
    const RouteManager* routes = renderer.Routes();
    MapDatabase* database = renderer.Database();
    if (routes == nullptr || database == nullptr) return;
    const LONG cx = layout.roseLeft + layout.roseSize / 2;
    const LONG cy = layout.roseTop + layout.roseSize / 2;
    const RoutePoint& destination = routes->Destination(0);
    const MapPoint p1 = database->WorldToScreen(routes->MapCentreX(), routes->MapCentreY());
    const MapPoint p2 = database->WorldToScreen(destination.snap.footX, destination.snap.footY);
    const double dx = static_cast<double>(p2.x) - p1.x;
    const double dy = static_cast<double>(p2.y) - p1.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // When both points fall on the same pixel there is no direction and the division would be by
    // zero; the arrow is left out but the distance is still written.
    if (length > 0) {
        // The arrow's line reaches about 6 pixels to either side of the rose centre. For dx 30 and
        // dy 40 the length is 50, so ux is 3 and uy is 4 after truncation.
        const LONG ux = Trunc(6 * dx / length);
        const LONG uy = Trunc(6 * dy / length);
        DrawSegmentArrow(dc, cx - ux, cy - uy, cx + ux, cy + uy, 24, kRed, kRed, 40, 48);
    }
    const int metres = static_cast<int>(database->Distance(destination.snap.footX, destination.snap.footY,
                                                           routes->MapCentreX(), routes->MapCentreY()));
    WCHAR text[32] = {};
    RegistryKey registry;
    FormatDistance(registry, metres, text, 31, true);
    DrawCompassTexts(renderer, dc, layout, kStringCompassDistance, text, 12, DT_LEFT);
}

void DrawRouteListHeader(MapRenderer& renderer, HDC dc) {
    const RECT client = renderer.ClientRect();
    RECT window{0, 0, 0, 0};
    if (renderer.Window() != nullptr) GetWindowRect(renderer.Window(), &window);
    // The header is a strip at the bottom of the client area, 40 pixels high plus the window's top
    // position on the screen. With a client bottom of 294 and a window top of 26 it starts at 228.
    // Without a window the rectangle stays zero and the strip is 40 high.
    const LONG ht = client.bottom - window.top - 40;
    const RECT header{client.left, ht, client.right, client.bottom};
    FillRect(dc, &header, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    MoveToEx(dc, client.left, ht, nullptr);
    LineTo(dc, client.right, ht);
    if (renderer.m_maneuverMask && renderer.m_maneuverSmall) {
        const BitmapDc mask(dc, renderer.m_maneuverMask.Get());
        const BitmapDc symbols(dc, renderer.m_maneuverSmall.Get());
        BitBlt(dc, client.left + 2, ht + 2, 32, 32, mask.Dc(), 0, 0, SRCAND);
        // The symbols stand side by side in cells 32 pixels wide, so index 3 starts at x 96. They
        // share the single mask cell at 0, 0 drawn before.
        BitBlt(dc, client.left + 2, ht + 2, 32, 32, symbols.Dc(), DestinationSymbolIndex(u"Destination") * 32, 0, SRCPAINT);
    }
    const RouteManager* routes = renderer.Routes();
    WCHAR name[64] = {};
    if (routes != nullptr) WStrCopy(name, 64, routes->Destination(0).name);
    // Covers both a missing route manager and a destination without a name.
    if (name[0] == 0) LoadLibraryString(renderer, kStringNoDestination, name, 64);
    const SavedDc saved(dc);
    SetBkMode(dc, TRANSPARENT);
    const OwnedFont font(CreatePointFont(dc, 10, 600));
    const SelectedObject selected(dc, font.Get());
    const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
    // The text starts at 36 to clear the symbol, which ends at 34, and leaves 80 pixels free on
    // the right.
    RECT line{client.left + 36, ht + 4, client.right - 80, client.bottom};
    DrawTextW(dc, name, -1, &line, format);
    if (routes == nullptr || !routes->HasRoute()) return;
    WCHAR label[32] = {}, distance[32] = {}, text[72] = {};
    LoadLibraryString(renderer, kStringRouteLength, label, 32);
    RegistryKey registry;
    FormatDistance(registry, routes->TotalLength(), distance, 31, true);
    // The longest result, 31 characters of label, a space and 31 of distance, fits the
    // 72-character buffer with its terminator.
    WStrCopy(text, 72, label);
    WStrCat(text, 72, u" ");
    WStrCat(text, 72, distance);
    line.top += 17;
    DrawTextW(dc, text, -1, &line, format);
}

}  // namespace

// Paints the strip and its caption in every case, then adds the scale bar and compass only when
// the level's style asks for them and a view exists. The level argument counts only for type 3;
// other types use the view's own level.
void MapRenderer::DrawStatusBar(HDC dc, int type, int level) {
    const RECT client = ClientRect();
    const LONG ys = panel::StripTop(*this);
    panel::BlitTinted(*this, dc, RECT{client.left, ys, client.right, client.bottom}, kWhite, 2, 0, 1, 0);
    MoveToEx(dc, client.left, ys, nullptr);
    LineTo(dc, client.right, ys);
    const SavedDc saved(dc);
    SetBkMode(dc, TRANSPARENT);
    DrawAreaCaption(*this, dc, ys + 3, client.left);
    const LevelStyle* style = Level();
    if (style == nullptr || style->statusScaleFlag == 0 || View() == nullptr) return;
    // The bar's 42 pixels end 28 short of the right edge and the compass begins 20 short of it, so
    // the two do not overlap.
    DrawScaleBar(*this, dc, type == 3 ? level : View()->Level(), ys + 1, client.right - 70);
    DrawMiniCompass(*this, dc, ys + 2, client.right - 20, 16, 8);
}

void MapRenderer::DrawCompassScreen() {
    if (!m_composite) return;
    // The temporary WindowDc lasts only to the end of this declaration. What follows draws into
    // the composite bitmap, not directly to the window.
    const BitmapDc composite(WindowDc(Window()).Dc(), m_composite.Get());
    HDC dc = composite.Dc();
    if (dc == nullptr) return;
    const CompassLayout layout = CompassLayoutFor(m_screenShape);
    DrawCompassPage(*this, dc, layout);
    DrawCompassRose(*this, dc, layout);
    const RouteManager* routes = Routes();
    // A zero in either coordinate of the map centre counts as no position, and then neither the
    // arrow nor the distance is drawn.
    if (routes != nullptr && routes->HasRoute() && routes->MapCentreX() != 0 && routes->MapCentreY() != 0) {
        DrawCompassDestination(*this, dc, layout);
    }
}

void MapRenderer::DrawRouteListScreen() {
    if (!m_composite) return;
    const BitmapDc composite(WindowDc(Window()).Dc(), m_composite.Get());
    HDC dc = composite.Dc();
    if (dc == nullptr) return;
    // The background covers the old contents, so it must precede the header. The rows are painted
    // separately, one per call of DrawRouteListRow.
    FillBackground(*this, dc);
    DrawRouteListHeader(*this, dc);
}

void MapRenderer::DrawRouteListRow(HDC dc, const RECT& item, const RouteInstruction& row) {
    FillRect(dc, &item, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A stop row gets only the white background and the separator line. Other rows show name and
    // place above, and the row's own length and the running total below.
    if (row.kind != kStopRow) {
        WCHAR place[32] = {};
        MapDatabase* database = Database();
        // A negative county marks a row without a place, which leaves the place text empty.
        if (database != nullptr && row.county >= 0) {
            JoinNames(database->CountyName(row.county), database->TownName(row.county, row.town), place, 32);
        }
        WCHAR first[72] = {};
        WStrCopy(first, 72, row.name);
        WStrCat(first, 72, u" ");
        WStrCat(first, 72, place);
        WCHAR length[32] = {}, total[32] = {}, second[72] = {};
        RegistryKey registry;
        FormatDistance(registry, row.length, length, 31, false);
        FormatDistance(registry, row.cumulativeLength, total, 31, false);
        WStrCopy(second, 72, length);
        WStrCat(second, 72, u"/");
        WStrCat(second, 72, total);
        const SavedDc saved(dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kBlack);
        RECT text{item.left + 36, item.top + 4, item.right + 36, item.bottom};
        {
            const OwnedFont font(CreatePointFont(dc, 10, 700));
            const SelectedObject selected(dc, font.Get());
            DrawTextW(dc, first, -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        }
        text.top += 15;
        // The bold font's block has ended, so this line uses the font that the device context had
        // on entry.
        DrawTextW(dc, second, -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        if (row.maneuver != nullptr && m_maneuverMask && m_maneuverSmall) {
            int symbol = ManeuverSymbolIndex(row.maneuver->maneuverCode);
            // A code without a symbol takes the cell directly after the counted ones: with 20
            // symbols that is index 20, starting at x 640.
            if (symbol < 0) symbol = ManeuverSymbolCount();
            const BitmapDc mask(dc, m_maneuverMask.Get());
            const BitmapDc symbols(dc, m_maneuverSmall.Get());
            BitBlt(dc, item.left + 2, item.top + 2, 32, 32, mask.Dc(), 0, 0, SRCAND);
            BitBlt(dc, item.left + 2, item.top + 2, 32, 32, symbols.Dc(), symbol * 32, 0, SRCPAINT);
        }
    }
    const OwnedPen pen(CreatePen(PS_SOLID, 1, RGB(180, 180, 180)));
    const SelectedObject selected(dc, pen.Get());
    // The bottom edge of a RECT is exclusive, so bottom - 1 is the last pixel row inside the item.
    MoveToEx(dc, item.left, item.bottom - 1, nullptr);
    LineTo(dc, item.right, item.bottom - 1);
}

void MapRenderer::DrawMarker(HDC dc, LONG x, LONG y) {
    // The drawn part is half the bitmap's width, so a quarter of the width centres it on x. A
    // bitmap of 32 by 16 gives a marker 16 wide whose corner is at x - 8, y - 8.
    const SIZE size = panel::BitmapSize(m_previewMarker.Get());
    const LONG cw = size.cx / 2;
    panel::DrawMasked(dc, m_previewMarker.Get(), x - size.cx / 4, y - size.cy / 2, cw, size.cy, 0, cw);
}
