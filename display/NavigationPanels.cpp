/*
 * Draws the panels that lie over the map in the navigation view, from the current fix, the
 * guidance record and the route manager. DrawNavigationPanels chooses the panels and their order;
 * each one works out its rectangles from the client area and draws straight to the given device
 * context. Tinted and blended backgrounds are taken from the composite bitmap, not from the
 * target, so the composite has to be finished first. They pass through the renderer's one canvas,
 * which is borrowed and given back within each call. Text goes through panel::HaloText, where an
 * empty string draws nothing, and the colours follow m_renderNight.
 */
#include "display/NavigationPanels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aygshell.h"
#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "display/MapArrows.h"
#include "display/MapRenderer.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "engine/ViewQuery.h"
#include "gps/GpsManager.h"
#include "guidance/GuidanceRecord.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"
#include "settings/DistanceText.h"
#include "settings/RegistryKey.h"
#include "winres.h"
#include "wstr.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = 0xF0F0F0;
// A COLORREF holds red in its lowest byte, then green, then blue, so 0xFFFF is full red and full
// green.
constexpr COLORREF kYellow = 0xFFFF;
constexpr UINT kTopLeft = DT_LEFT | DT_TOP | DT_NOPREFIX;
constexpr UINT kOneLineCentred = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// Text and halo colours by day and by night.
struct TextColours {
    COLORREF text;
    COLORREF halo;
};
TextColours PanelColours(bool day, COLORREF nightText = kLightGrey) {
    return day ? TextColours{kBlack, kLightGrey} : TextColours{nightText, kBlack};
}

// Widens byte by byte, which is right for the ASCII digits and colons printed here. The cast keeps
// bytes above 127 from turning negative. The capacity must be at least 1, as the terminator is
// always written.
void Narrow(const char* text, WCHAR* out, size_t capacity) {
    size_t i = 0;
    for (; text[i] != 0 && i + 1 < capacity; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

// The road's name up to its first "|", and whether it has a second name; 0 when the road
// cannot be read.
bool RoadName(MapDatabase& database, int32_t link, WCHAR* name, size_t capacity, SearchResult* info) {
    // Emptied before anything can fail, so a caller may test or draw the name without looking at
    // the result.
    name[0] = 0;
    if (link == -1 || !database.LineInfo(link, info)) return false;
    GetFirstField(info->name, u'|', name, capacity - 1);
    name[capacity - 1] = 0;
    return true;
}

}  // namespace

int SecondNameIndent(const WCHAR* secondName) { return secondName != nullptr && secondName[0] != 0 ? 2 : 0; }

namespace panel {

// The y of the bottom panel's upper edge. Without a window the window top counts as 0, so a view
// 320 high gives 300. The result is used as a client coordinate.
LONG StripTop(const MapRenderer& renderer) {
    const RECT client = renderer.ClientRect();
    RECT window{0, 0, 0, 0};
    if (renderer.Window() != nullptr) GetWindowRect(renderer.Window(), &window);
    return client.bottom - window.top - 20;
}

// The composite's region through the canvas, changed there by `change`, to dc at the same place.
template <typename Change>
void BlitThroughCanvas(MapRenderer& renderer, HDC dc, const RECT& region, Change change) {
    // Every early return leaves dc as it was: no composite, an empty region, or a copy into the
    // canvas that fails. A panel then lacks its background, but its text and icons are still
    // drawn.
    if (!renderer.m_composite) return;
    const BitmapDc composite(dc, renderer.m_composite.Get());
    OffscreenCanvas& canvas = renderer.m_canvas;
    const LONG w = region.right - region.left;
    const LONG h = region.bottom - region.top;
    if (composite.Dc() == nullptr || w <= 0 || h <= 0 ||
        !canvas.CopyToCanvas(composite.Dc(), region.left, region.top, w, h)) {
        return;
    }
    change(canvas);
    LONG usedW = 0, usedH = 0;
    // The bitmap is detached because GDI lets a bitmap be selected into one memory context at a
    // time, and it is needed as the source of the copy below.
    HBITMAP image = canvas.DetachCanvas(&usedW, &usedH);
    if (image != nullptr) {
        const BitmapDc tinted(dc, image);
        BitBlt(dc, region.left, region.top, usedW, usedH, tinted.Dc(), 0, 0, SRCCOPY);
    }
    // Runs even when no image came back, since the canvas is shared and the next panel needs it
    // whole. The context in the block above is gone by now, as its scope has ended.
    canvas.ReattachCanvas();
}

void BlitTinted(MapRenderer& renderer, HDC dc, const RECT& region, COLORREF colour, int divisor, int red, int green,
                int blue) {
    BlitThroughCanvas(renderer, dc, region,
                      [&](OffscreenCanvas& canvas) { canvas.TintCanvas(colour, divisor, red, green, blue); });
}

void BlitBlended(MapRenderer& renderer, HDC dc, const RECT& region, HBITMAP blend) {
    BlitThroughCanvas(renderer, dc, region, [&](OffscreenCanvas& canvas) { canvas.BlendCanvas(blend); });
}

void HaloText(HDC dc, const WCHAR* text, const RECT& rect, int points, int weight, COLORREF textColour,
              COLORREF haloColour, UINT format) {
    // Callers rely on this: they pass text that may be empty or null, such as a distance that is
    // not known, and no font is made for it.
    if (text == nullptr || text[0] == 0) return;
    const OwnedFont font(CreatePointFont(dc, points, weight));
    // Declared after the font, so it is destroyed before it; a GDI font must not be deleted while
    // it is selected.
    const SelectedObject selected(dc, font.Get());
    DrawHaloText(dc, text, rect, textColour, haloColour, format);
}

void DrawTransparent(HDC dc, HBITMAP bitmap, LONG x, LONG y, LONG w, LONG h, LONG sourceX, LONG sourceY) {
    const BitmapDc source(dc, bitmap);
    if (source.Dc() == nullptr) return;
    // The key colour is the top left pixel of the whole bitmap, not of the cell being drawn, so
    // all cells of a strip must share that background colour, and the pixel itself must belong to
    // the background.
    const COLORREF key = GetPixel(source.Dc(), 0, 0);
    TransparentImage(dc, x, y, w, h, source.Dc(), sourceX, sourceY, w, h, key);
}

void DrawMasked(HDC dc, HBITMAP bitmap, LONG x, LONG y, LONG w, LONG h, LONG imageX, LONG maskX) {
    const BitmapDc source(dc, bitmap);
    if (source.Dc() == nullptr) return;
    // The mask comes first: its white keeps the target and its black clears it. The image is then
    // added into the cleared pixels, so it has to be black outside its shape. In the other order
    // the mask would cut into the image.
    BitBlt(dc, x, y, w, h, source.Dc(), maskX, 0, SRCAND);
    BitBlt(dc, x, y, w, h, source.Dc(), imageX, 0, SRCPAINT);
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    // A missing bitmap has the size 0 x 0, which lets DrawStatusIcons skip its bar.
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace panel

namespace {

// The area caption's text: county and town of the middle line entry, else of the middle POI or
// area entry.
void AreaCaptionText(MapRenderer& renderer, WCHAR* text, size_t capacity) {
    text[0] = 0;
    const DisplayLists* lists = renderer.Lists();
    MapDatabase* database = renderer.Database();
    if (lists == nullptr || database == nullptr) return;
    int county = -1, town = -1;
    // The middle entry stands for the whole view: of 7 lines, number 3. The first list that is not
    // empty decides alone; if its entry has no county, the text stays empty and the other lists
    // are not tried.
    if (lists->lineCount > 0) {
        const FeatureRecord& r = lists->lines[lists->lineCount / 2].record;
        county = r.county, town = r.town;
    } else if (lists->poiCount > 0) {
        const PoiDisplayEntry& p = lists->pois[lists->poiCount / 2];
        county = p.county, town = p.town;
    } else if (lists->areaCount > 0) {
        const FeatureRecord& r = lists->areas[lists->areaCount / 2].record;
        county = r.county, town = r.town;
    }
    if (county < 0) return;
    JoinNames(database->CountyName(county), database->TownName(county, town), text, capacity);
}

}  // namespace

void DrawAreaCaption(MapRenderer& renderer, HDC dc, LONG y, LONG x) {
    WCHAR text[129];
    AreaCaptionText(renderer, text, 129);
    if (text[0] == 0) return;
    const RECT rect{x + 8, y, x + 200, y + 19};
    // By day the caption gets its own font of 9 points; otherwise it uses the font already
    // selected in dc, so the caller's selection matters there.
    if (renderer.m_renderNight == 1) {
        panel::HaloText(dc, text, rect, 9, 600, kBlack, kWhite, kTopLeft);
    } else {
        DrawHaloText(dc, text, rect, kWhite, kBlack, kTopLeft);
    }
}

void MapRenderer::DrawNavigationPanels(HDC dc, const GuidanceRecord* guidance, const CrossingInfo* crossing) {
    if (dc == nullptr) return;
    // The background mode set below is meant for the panels alone, hence the saved state.
    const SavedDc saved(dc);
    SetBkMode(dc, TRANSPARENT);
    const FixRecord* fix = m_sources.fix;
    DrawBottomPanel(dc, fix != nullptr ? fix->matchedRoad : 0, fix != nullptr ? fix->matchedX : 0,
                    fix != nullptr ? fix->matchedY : 0);
    DrawStatusIcons(dc);
    DrawSoundOffIcon(dc);
    const RouteManager* routes = Routes();
    if (routes != nullptr && routes->HasRoute()) {
        // With a route but no guidance record just the arrow is drawn. With destinations but no
        // route, neither branch draws anything.
        if (guidance != nullptr) {
            DrawTurnPanel(dc, *guidance);
            if (m_options.facilityRows != 0) DrawFreewayFacilities(dc, *guidance);
        }
        DrawDestinationArrow(dc);
    } else if (routes == nullptr || routes->DestinationCount() == 0) {
        // The option picks one of the two panels: when the crossing panel is wanted but there is
        // no crossing to show, the place stays empty rather than getting the no-route panel.
        if (m_options.crossingPanel != 0 && crossing != nullptr) {
            DrawCrossingInfo(dc, *crossing);
        } else if (m_options.crossingPanel == 0) {
            DrawNoRoutePanel(dc);
        }
    }
}

void MapRenderer::DrawBottomPanel(HDC dc, LONG roadId, LONG mx, LONG my) {
    const RECT client = ClientRect();
    const LONG ys = panel::StripTop(*this);
    panel::BlitTinted(*this, dc, RECT{client.left, ys, client.right, client.bottom}, 0xFF8FFF, 2, 0, 1, 0);
    MoveToEx(dc, client.left, ys, nullptr);
    LineTo(dc, client.right, ys);
    const bool day = m_renderNight == 1;
    const TextColours colours = PanelColours(day);
    WCHAR text[160] = {};
    RECT rect{client.left + 2, ys + 2, client.right, client.bottom};
    MapDatabase* database = Database();
    SearchResult road{};
    if (roadId != 0 && database != nullptr && database->LineInfo(roadId, &road)) {
        // Roads of class 0 and 1 get the nearest mileage marker in front of their name, when one
        // is found within the search distance of the matched position.
        if (road.featureClass <= 1) {
            SearchResult marker{};
            if (database->NearestMileageMarker(mx, my, 650, &marker) == 1 && marker.name[0] != 0) {
                GetFirstField(marker.name, u'|', text, 63);
                WStrCat(text, 160, u" ");
            }
        }
        // The name goes behind the marker and its space. For a marker of 3 characters, used is 4
        // and 155 remain; the limit of 159 keeps the last of the 160 zeroed elements as
        // terminator.
        const size_t used = WStrLen(text);
        GetFirstField(road.name, u'|', text + used, 159 - used);
        rect.left += SecondNameIndent(road.secondName);
    }
    // No readable road, or one without a name, so the county and town of the map's middle take its
    // place.
    if (text[0] == 0) AreaCaptionText(*this, text, 129);
    panel::HaloText(dc, text, rect, 12, 600, colours.text, colours.halo, kTopLeft);

    const RECT boxA{5, ys - 21, 79, ys};
    const RECT boxB{80, ys - 21, 145, ys};
    panel::DrawTransparent(dc, m_panelIcons.Get(), 5, ys - 18, 16, 15, 0, 0);
    panel::DrawTransparent(dc, m_panelIcons.Get(), 80, ys - 18, 15, 15, 15, 0);
    const RECT textA{boxA.left + 20, boxA.top + 2, boxA.right, boxA.bottom};
    const RECT textB{boxB.left + 20, boxB.top + 2, boxB.right, boxB.bottom};
    const FixRecord* fix = m_sources.fix;
    RegistryKey registry;
    WCHAR distance[32] = {};
    WCHAR time[16] = {};
    // Three cases: a position with a distance left shows both values; no destination shows dashes;
    // a destination whose distance is not known yet leaves both strings empty, and the boxes show
    // just their icons.
    if (fix != nullptr && fix->x != 0 && fix->y != 0 && fix->remainingDistance != 0) {
        FormatDistance(registry, fix->remainingDistance, distance, 31, true);
        FormatTimeToGo(fix->speed, fix->remainingDistance, time, 16);
    } else if (Routes() == nullptr || Routes()->DestinationCount() == 0) {
        WStrCopy(distance, 32, u"--");
        WStrCopy(time, 16, u"--");
    }
    panel::HaloText(dc, distance, textA, 11, 600, colours.text, colours.halo, kTopLeft);
    panel::HaloText(dc, time, textB, 11, 600, colours.text, colours.halo, kTopLeft);
}

void MapRenderer::FormatTimeToGo(int speed, int metres, WCHAR* text, size_t capacity) {
    // Seven tenths of the speed, never below 25 km/h, as whole metres per minute; the minutes
    // are rounded up.
    const int kmh = std::max(speed * 70 / 100, 25);
    // The lower limit on the speed makes this at least 416, so the division below never meets
    // zero. For example, speed 60 gives 42 km/h and 700 metres per minute; 1500 metres are then
    // (1500 + 699) / 700 = 3 minutes, shown as "00:03".
    const int metresPerMinute = kmh * 1000 / 60;
    const int minutes = (std::max(metres, 0) + metresPerMinute - 1) / metresPerMinute;
    char narrow[24];
    std::snprintf(narrow, sizeof(narrow), "%02d:%02d", minutes / 60, minutes % 60);
    Narrow(narrow, text, capacity);
}

void MapRenderer::DrawStatusIcons(HDC dc) {
    const RECT client = ClientRect();
    const SIZE bar = panel::BitmapSize(m_statusBar.Get());
    if (bar.cx > 0) {
        const BitmapDc source(dc, m_statusBar.Get());
        // The strip holds the day bar in its left half and the night bar in its right half, so a
        // bitmap 480 wide is drawn 240 wide, from x 0 or x 240.
        BitBlt(dc, client.left, 0, bar.cx / 2, bar.cy, source.Dc(), m_renderNight != 1 ? bar.cx / 2 : 0, 0, SRCCOPY);
    }
    const FixRecord* fix = m_sources.fix;
    // Cell 6 stays unless the GPS is switched on in the options, its port is open and there is a
    // fix record.
    int gpsCell = 6;
    if (m_options.gpsAction == 1 && m_sources.gps != nullptr && m_sources.gps->IsOpen() && fix != nullptr) {
        const char status = fix->sample.status;
        if (status == 'A') {
            // The cells for a valid fix start at 1, so 3 signal bars choose cell 4, which begins
            // at x 44 of the strip.
            gpsCell = fix->signalBars < 5 ? fix->signalBars + 1 : 6;
        } else {
            gpsCell = status == 'V' ? 6 : 1;
        }
    }
    panel::DrawTransparent(dc, m_statusIcons.Get(), client.right - 31, 3, 11, 20, gpsCell * 11, 0);
    // The structure starts zeroed, so if the query leaves it untouched, the line status 0 and flag
    // 0 lead to the default cell 11. The same cell serves a line status other than 0 and 1.
    SYSTEM_POWER_STATUS_EX power{};
    GetSystemPowerStatusEx(&power, TRUE);
    int batteryCell = 11;
    if (power.ACLineStatus == 1) {
        batteryCell = 10;
    } else if (power.ACLineStatus == 0) {
        // The flag is compared as a whole value, not bit by bit: 1 is high, 2 low, 4 critical and
        // 8 charging, the last sharing its cell with external power. A combination of bits takes
        // the default.
        switch (power.BatteryFlag) {
        case 1: batteryCell = 9; break;
        case 2: batteryCell = 8; break;
        case 4: batteryCell = 7; break;
        case 8: batteryCell = 10; break;
        default: batteryCell = 11; break;
        }
    }
    panel::DrawTransparent(dc, m_statusIcons.Get(), client.right - 13, 3, 11, 20, batteryCell * 11, 0);
    panel::DrawTransparent(dc, m_statusMark.Get(), client.right - 7, 42, 7, 17, 0, 0);
    WCHAR speed[16];
    char narrow[16];
    std::snprintf(narrow, sizeof(narrow), "%d", fix != nullptr ? static_cast<int>(fix->speed) : 0);
    Narrow(narrow, speed, 16);
    const TextColours colours = PanelColours(m_renderNight == 1, kWhite);
    panel::HaloText(dc, speed, RECT{client.right - 100, 32, client.right - 9, 59}, 20, 700, colours.text,
                    colours.halo, DT_RIGHT | DT_TOP | DT_NOPREFIX);
}

void MapRenderer::DrawSoundOffIcon(HDC dc) {
    if (m_options.playSound != 0 || !m_soundOff) return;
    const BitmapDc source(dc, m_soundOff.Get());
    BitBlt(dc, m_screenShape == 1 ? 295 : 215, 1, 24, 20, source.Dc(), 0, 0, SRCCOPY);
}

void MapRenderer::DrawTurnPanel(HDC dc, const GuidanceRecord& g) {
    const RECT client = ClientRect();
    // No next road means that the manoeuvre leads to a route point. The symbol then comes from the
    // point's name instead of the manoeuvre code, and that name is shown at the end.
    const bool toPoint = g.nextLink == -1;
    const int symbol = toPoint ? DestinationSymbolIndex(g.pointName) : ManeuverSymbolIndex(g.maneuverCode);
    if (symbol >= 0) panel::DrawTransparent(dc, m_maneuverLarge.Get(), 2, 2, 56, 56, symbol * 56, 0);
    // Drawn before the early return below, so the symbol of the manoeuvre after next appears even
    // when the rest of the panel is left out.
    const int after = ManeuverSymbolIndex(g.afterNextManeuverCode);
    if (after >= 0) panel::DrawTransparent(dc, m_maneuverSmall.Get(), 2, 90, 32, 32, after * 32, 0);
    if (toPoint && symbol <= 0) return;
    const bool day = m_renderNight == 1;
    RegistryKey registry;
    WCHAR number[32] = {};
    WCHAR unit[32] = {};
    FormatDistanceSplit(registry, static_cast<int>(g.distance), number, 31, unit);
    const COLORREF numberColour = day ? RGB(0, 100, 20) : kYellow;
    const COLORREF halo = day ? kLightGrey : kBlack;
    LONG numberWidth = 0;
    {
        const OwnedFont font(CreatePointFont(dc, 28, 900));
        const SelectedObject selected(dc, font.Get());
        SIZE extent{};
        // Measured while the number's font is selected, because the unit is placed right behind
        // it: a number 60 wide puts the unit at x 64.
        GetTextExtentPoint32W(dc, number, static_cast<int>(WStrLen(number)), &extent);
        numberWidth = extent.cx;
        DrawHaloText(dc, number, RECT{2, 50, 240, 88}, numberColour, halo, kTopLeft);
    }
    panel::HaloText(dc, unit, RECT{2 + numberWidth + 2, 72, 240, 88}, 12, 600, numberColour, halo, kTopLeft);
    const TextColours colours = PanelColours(day, kWhite);
    WCHAR name[129];
    SearchResult road{};
    // RoadName fails for link -1, so a route point always reaches the branch with its own name,
    // and so does a road that cannot be read.
    if (Database() != nullptr && RoadName(*Database(), g.nextLink, name, 129, &road)) {
        // Names of up to 7 characters get the larger font; longer ones are set smaller to fit the
        // same box.
        const int points = WStrLen(name) < 8 ? 14 : 12;
        panel::HaloText(dc, name, RECT{64 + SecondNameIndent(road.secondName), 1, client.right - 40, 23}, points, 600,
                        colours.text, colours.halo, kTopLeft);
    } else {
        panel::HaloText(dc, g.pointName, RECT{64, 1, client.right - 40, 23}, 14, 600, colours.text, colours.halo,
                        kTopLeft);
    }
}

void MapRenderer::DrawNoRoutePanel(HDC dc) {
    const RECT client = ClientRect();
    panel::DrawTransparent(dc, m_maneuverLarge.Get(), 2, 2, 56, 56, kNoRouteSymbol * 56, 0);
    WCHAR text[32] = {};
    // Without the resource library, or when the string is not found, the text stays empty and the
    // symbol appears alone.
    if (m_resources != nullptr) LoadStringW(m_resources, kStringNoDestination, text, 32);
    const TextColours colours = PanelColours(m_renderNight == 1);
    panel::HaloText(dc, text, RECT{64, 1, client.right, 23}, 16, 900, colours.text, colours.halo,
                    DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX);
}

// The result is also the cell of the icon strip, so toll station 2 starts at x 48. The toll
// station is tested first and wins for a name that contains both words.
int FacilityKind(const WCHAR* name) {
    if (WStrStr(name, u"收費站") != nullptr) return 2;   // toll station
    if (WStrStr(name, u"服務區") != nullptr) return 1;   // service area
    return name[0] != 0 ? 0 : -1;                       // interchange; no row without a name
}

void MapRenderer::DrawFreewayFacilities(HDC dc, const GuidanceRecord& g) {
    const RECT client = ClientRect();
    const int wanted = static_cast<int>(m_options.facilityRows);
    const SIZE background = panel::BitmapSize(m_facilityRow.Get());
    const LONG h = background.cy;
    const LONG hw = background.cx / 2;
    const TextColours colours = PanelColours(m_renderNight == 1);
    RegistryKey registry;
    // Rows are stacked upwards: the first usable entry is the lowest row, 40 pixels above the
    // client's bottom, and each drawn row moves the next one up by the bitmap's height.
    LONG bottom = client.bottom - 40;
    int rows = 0;
    for (const FreewayFacilityEntry& entry : g.facilities) {
        if (entry.valid == 0) continue;
        WCHAR name[64];
        const WCHAR* stored = entry.name;
        // One element longer than the field and zeroed, so the copy is terminated even when the
        // stored name fills its field.
        WCHAR bounded[kFacilityNameLength + 1] = {};
        std::copy(stored, stored + kFacilityNameLength, bounded);   // the record's name may fill its field
        GetFirstField(bounded, u'|', name, 63);
        name[63] = 0;
        const int kind = FacilityKind(name);
        // Entries that are not valid or have no name take no space and do not count towards the
        // wanted number of rows.
        if (kind >= 0) {
            const RECT row{client.right - hw, bottom - h, client.right, bottom};
            panel::BlitBlended(*this, dc, row, m_facilityRow.Get());
            panel::DrawTransparent(dc, m_facilityIcons.Get(), row.left + 2, row.top + 4, 24, 24, kind * 24, 0);
            // The lowest row has the largest text: 14 points, then 12, then 11 for all rows above.
            const int points = rows == 0 ? 14 : rows == 1 ? 12 : 11;
            // The word for interchange is cut off together with what follows it, since the icon
            // already tells the kind. The limit of 10 characters comes after it and is within the
            // buffer whatever the name's length.
            if (const WCHAR* exit = WStrStr(name, u"交流道")) name[exit - name] = 0;
            name[10] = 0;
            panel::HaloText(dc, name, RECT{row.left + 28, row.top + 2, client.right - 30, bottom}, points, 600,
                            colours.text, colours.halo, kOneLineCentred | DT_LEFT);
            WCHAR distance[32] = {};
            FormatDistanceNumber(registry, entry.distance, distance, 31);
            panel::HaloText(dc, distance, RECT{client.right - 30, row.top + 2, client.right - 2, bottom}, points, 600,
                            colours.text, colours.halo, kOneLineCentred | DT_RIGHT);
            ++rows;
            bottom -= h;
        }
        // Tested after the row is drawn, so at least one usable entry is shown;
        // DrawNavigationPanels does not call this when the option is 0.
        if (rows >= wanted) break;
    }
}

void MapRenderer::DrawDestinationArrow(HDC dc) {
    const RouteManager* routes = Routes();
    MapDatabase* database = Database();
    // A map centre of (0, 0) counts as not set, and then not even the disc is drawn.
    if (routes == nullptr || database == nullptr || (routes->MapCentreX() == 0 && routes->MapCentreY() == 0)) return;
    const MapPoint p1 = database->WorldToScreen(routes->MapCentreX(), routes->MapCentreY());
    const RoutePoint& destination = routes->Destination(0);
    const MapPoint p2 = database->WorldToScreen(destination.snap.footX, destination.snap.footY);
    // The centre of the disc, which is 24 pixels across around x 225; landscape screens have it
    // higher up.
    const LONG cy = m_screenShape == 1 ? 21 : 72;
    const bool day = m_renderNight == 1;
    const COLORREF disc = day ? RGB(200, 200, 200) : kBlack;
    const COLORREF arrow = day ? RGB(0, 0, 100) : kYellow;
    {
        const OwnedBrush brush(CreateSolidBrush(disc));
        const OwnedPen pen(CreatePen(PS_SOLID, 1, disc));
        const SelectedObject brushSelected(dc, brush.Get());
        const SelectedObject penSelected(dc, pen.Get());
        Ellipse(dc, 213, cy - 12, 237, cy + 12);
    }
    // Both points are in screen coordinates, so the arrow agrees with the map as it is turned now.
    // Working in double keeps the squares of large distances from overflowing.
    const double dx = static_cast<double>(p2.x) - p1.x;
    const double dy = static_cast<double>(p2.y) - p1.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Start and destination fall on the same pixel: there is no direction, so the disc stays empty
    // and the division below is avoided.
    if (length == 0) return;
    // Scales the direction to 6 pixels and drops the fraction. For (30, 40) the length is 50,
    // which gives 3 and 4, so the arrow runs from (222, cy - 4) to (228, cy + 4) through the
    // disc's centre.
    const LONG ux = static_cast<LONG>(6 * dx / length);
    const LONG uy = static_cast<LONG>(6 * dy / length);
    DrawSegmentArrow(dc, 225 - ux, cy - uy, 225 + ux, cy + uy, 3, arrow, arrow, 12, 6);
}

// Gives the cell of the sign strip; a road of -1 is absent. Straight on with a left road gives 5,
// with a right road 4, and left and right without straight on give 3.
int CrossingSignKind(const CrossingInfo& ci) {
    const bool s = ci.straightRoad != -1, r = ci.rightRoad != -1, l = ci.leftRoad != -1;
    if (!s) return r && l ? 3 : 0;
    if (l && !r) return 5;
    if (r && !l) return 4;
    return 0;
}

void MapRenderer::DrawCrossingInfo(HDC dc, const CrossingInfo& ci) {
    if (ci.currentRoad == -1 && ci.straightRoad == -1 && ci.rightRoad == -1 && ci.leftRoad == -1) return;
    if (ci.junctionAhead == 0 || Database() == nullptr) return;
    const int kind = CrossingSignKind(ci);
    WCHAR straight[129], right[129], left[129];
    // Just the road straight ahead is drawn with the indent for a second name, so the two side
    // roads can share one record. A failed read leaves the zeroed record, which gives no indent.
    SearchResult straightRoad{}, other{};
    RoadName(*Database(), ci.straightRoad, straight, 129, &straightRoad);
    RoadName(*Database(), ci.rightRoad, right, 129, &other);
    RoadName(*Database(), ci.leftRoad, left, 129, &other);
    // Without a single readable name the sign is not drawn either.
    if (straight[0] == 0 && right[0] == 0 && left[0] == 0) return;
    const LONG dy = m_screenShape == 1 ? 0 : 24;
    if (m_crossingSigns) {
        const BitmapDc signs(dc, m_crossingSigns.Get());
        BitBlt(dc, 107, dy + 28, 27, 23, signs.Dc(), kind * 27, 0, SRCCOPY);
    }
    const bool night = m_renderNight == 2;
    const COLORREF text = night ? kLightGrey : kBlack;
    const COLORREF halo = night ? kBlack : kLightGrey;
    panel::HaloText(dc, straight, RECT{3 + SecondNameIndent(straightRoad.secondName), dy + 4, 243, dy + 22}, 12, 600,
                    text, halo, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
    // The side names have about 100 pixels each: a name of 9 characters keeps its first 7 and gets
    // three dots. The 129 is the size of the callers' buffers, which the pointer cannot tell.
    auto shorten = [](WCHAR* name) {
        name[31] = 0;
        if (WStrLen(name) >= 7) {
            name[7] = 0;
            WStrCat(name, 129, u"...");
        }
    };
    shorten(left);
    shorten(right);
    // The left name ends at x 105 and the right one starts at x 137, so both sit close to the
    // sign, which covers 107 to 134.
    panel::HaloText(dc, left, RECT{3, dy + 29, 105, dy + 48}, 10, 600, text, halo, DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX);
    panel::HaloText(dc, right, RECT{137, dy + 29, 243, dy + 48}, 10, 600, text, halo,
                    DT_SINGLELINE | DT_LEFT | DT_NOPREFIX);
}
