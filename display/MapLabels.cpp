/*
 * Draws road, area and POI names from the renderer's display lists. All three passes reserve room
 * in the renderer's shared LabelOccupancy before drawing, so a pass that runs earlier takes space
 * from later ones. Road names become either callout boxes or single characters set along the line.
 * Area and POI names share one walk and differ in the anchor function that filters an entry and
 * positions its name.
 */
#include "display/MapLabels.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "display/LabelOccupancy.h"
#include "display/MapRenderer.h"
#include "display/PlanView.h"
#include "display/StyleProfile.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "engine/ViewQuery.h"
#include "wstr.h"

namespace {

// DT_NOCLIP lets glyphs run past their rectangle, so a tight cell doesn't cut them off.
constexpr UINT kLabelFormat = DT_CENTER | DT_SINGLELINE | DT_NOCLIP;
constexpr int kNameChars = 511;

// The name up to its first "|" (its alternative names follow), at most 511 characters.
void DisplayName(const WCHAR* name, WCHAR (&out)[kNameChars + 1]) {
    // A null name is read as empty, which callers then see as a zero first character.
    GetFirstField(name != nullptr ? name : u"", u'|', out, kNameChars);
    // Guarantees a terminator even for a name that fills all 511 characters.
    out[kNameChars] = 0;
}

SIZE Extent(HDC dc, const WCHAR* text, int count) {
    // Zeroed first, so the result is defined even if the measurement fails.
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, count, &size);
    return size;
}

void DrawLabel(HDC dc, const WCHAR* text, const RECT& rect, const FontStyle& font, bool halo) {
    if (halo) {
        DrawHaloText(dc, text, rect, font.textColour, font.haloColour, kLabelFormat);
    } else {
        DrawColorText(dc, text, rect, font.textColour, kLabelFormat);
    }
}

// Excludes all four edges, unlike Inside, which accepts the left and top ones.
bool StrictlyInside(const RECT& r, const MapPoint& p) { return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom; }

bool Inside(const RECT& r, const MapPoint& p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

// Road names in boxes with a pointer to the road. A haloed name's box takes the halo colour, so
// that the name stands out by night (light text, dark halo) as it does by day on white.
void DrawCallout(HDC dc, const WCHAR* text, LONG ax, LONG ay, SIZE extent, const FontStyle& font, bool halo) {
    // The box is the text plus 4 pixels wide and 1 high, ending 9 pixels above the anchor to leave
    // room for the pointer. A 40 x 12 text at (100, 100) gives left 88, top 78, right 132, bottom
    // 91.
    const RECT box{ax - 12, ay - extent.cy - 10, ax + extent.cx - 8, ay - 9};
    const COLORREF edge = RGB(143, 0, 0);
    if (halo) {
        const OwnedBrush paper(CreateSolidBrush(font.haloColour));
        FillRect(dc, &box, paper.Get());
    } else {
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // FillRect leaves out the right and bottom edges, so the last painted pixels are at right - 1
    // and bottom - 1.
    DrawRectOutline(dc, RECT{box.left, box.top, box.right - 1, box.bottom - 1}, 1, edge);
    {
        const OwnedBrush red(CreateSolidBrush(RGB(255, 0, 0)));
        const OwnedPen pen(CreatePen(PS_SOLID, 1, edge));
        const SelectedObject brushSelected(dc, red.Get());
        const SelectedObject penSelected(dc, pen.Get());
        // The base lies on the box's lower edge and the tip on the anchor. Drawn after the
        // outline, the pointer covers that part of the edge.
        const POINT pointer[3] = {{ax - 5, box.bottom}, {ax, ay}, {ax + 5, box.bottom}};
        Polygon(dc, pointer, 3);
    }
    DrawLabel(dc, text, box, font, halo);
}

}  // namespace

// Looks for a point near the middle of the line: first from the middle back to index 1, then from
// the middle forward. With 5 points the order is 2, 1, then 3 and 4. Index 0 is returned only for
// a single point.
int FindVisiblePoint(const RECT& rect, const MapPoint* points, int count) {
    if (points == nullptr || count <= 0) return -1;
    if (count == 1) return Inside(rect, points[0]) ? 0 : -1;
    const int m = count / 2;
    for (int i = m; i >= 1; --i) {
        if (Inside(rect, points[i])) return i;
    }
    for (int i = m; i < count; ++i) {
        if (Inside(rect, points[i])) return i;
    }
    return -1;
}

// Finds the stretch of a line to write along, in the line's own direction. On 0 the outputs are
// left untouched.
int FindLabelSpan(const RECT& rect, int count, const MapPoint* points, POINT* first, POINT* second) {
    if (points == nullptr || count <= 0) return 0;
    int a = -1, b = -1;
    // a and b become the first and last points strictly inside; points between them may lie
    // outside.
    for (int i = 0; i < count; ++i) {
        if (StrictlyInside(rect, points[i])) {
            if (a < 0) a = i;
            b = i;
        }
    }
    if (a < 0) return 0;
    POINT p{}, q{};
    // With one point inside, half of a neighbouring segment supplies the direction: the next one,
    // or the previous one for the last point. If just the second of (0,0) and (40,20) is inside,
    // the span is (20,10) to (40,20). A line of one point has no direction at all.
    if (a != b) {
        p = POINT{points[a].x, points[a].y};
        q = POINT{points[b].x, points[b].y};
    } else if (count == 1) {
        return 0;
    } else if (a == count - 1) {
        p = POINT{(points[a - 1].x + points[a].x) / 2, (points[a - 1].y + points[a].y) / 2};
        q = POINT{points[a].x, points[a].y};
    } else {
        p = POINT{points[a].x, points[a].y};
        q = POINT{(points[a].x + points[a + 1].x) / 2, (points[a].y + points[a + 1].y) / 2};
    }
    // Both axes must be short to reject the span, so a 3 by 40 pixel one is kept.
    if (std::abs(p.x - q.x) < 5 && std::abs(p.y - q.y) < 5) return 0;
    *first = p;
    *second = q;
    return 1;
}

// Writes the text as one flat label or as one cell per character, and returns 1 only if it was
// drawn. The font must already be selected into dc, since it is used for measuring here.
int DrawTextAlongSegment(MapRenderer& renderer, HDC dc, LONG x1, LONG y1, LONG x2, LONG y2, const WCHAR* text,
                         int halo, COLORREF textColour, COLORREF haloColour) {
    LabelOccupancy* labels = renderer.m_labels.get();
    const int n = text != nullptr ? static_cast<int>(WStrLen(text)) : 0;
    // 32 is the size of the cells array below; longer names are not drawn.
    if (n == 0 || n > 32 || labels == nullptr) return 0;
    FontStyle font{};
    font.textColour = textColour;
    font.haloColour = haloColour;
    const LONG adx = std::abs(x2 - x1);
    const LONG ady = std::abs(y2 - y1);
    // Average pixels per character on each axis. Whole-number division can make a step 0, hence
    // the guards on the divisions below.
    const LONG stepx = adx / n;
    const LONG stepy = ady / n;
    // True when the line climbs to the right on screen: the x and y differences then have opposite
    // signs. The product is widened because two LONG differences can overflow 32 bits.
    const bool rising = static_cast<long long>(x1 - x2) * (y1 - y2) < 0;
    // A level line, or a rising one with under 2 pixels of height per character, gets a single
    // rectangle centred on the first point and standing on it.
    if (y1 == y2 || (rising && stepy < 2)) {
        const SIZE extent = Extent(dc, text, n);
        const RECT rect{x1 - (extent.cx + 6) / 2, y1 - extent.cy - 2, x1 + (extent.cx + 6) / 2, y1};
        if (!labels->Place(rect)) return 0;
        DrawLabel(dc, text, rect, font, halo != 0);
        return 1;
    }
    const bool horizontal = adx > ady;
    // Characters are laid from the upper end downwards, so a rising line starts at its right end
    // and x runs left.
    LONG x = rising ? std::max(x1, x2) : std::min(x1, x2);
    LONG y = std::min(y1, y2);
    RECT cells[32];
    // All cells are tested before any is stored or drawn, so a name appears whole or not at all.
    for (int i = 0; i < n; ++i) {
        const SIZE extent = Extent(dc, text + i, 1);
        const LONG w = extent.cx;
        const LONG h = extent.cy;
        // On a rising line x is the cell's right edge, so it moves left before the cell is made;
        // otherwise it moves right afterwards. On steep lines the shift shrinks with the slope: w
        // = 8, stepx = 4 and stepy = 16 give 2 pixels.
        if (rising) x -= horizontal ? w : std::min(w, stepy > 0 ? w * stepx / stepy : w);
        cells[i] = RECT{x, y, x + w, y + h - 1};
        if (!labels->CanPlace(cells[i])) return 0;
        if (!rising) x += horizontal ? w : std::min(w, stepy > 0 ? w * stepx / stepy : 0);
        // On flatter lines y follows the slope: w = 8, stepx = 10 and stepy = 5 give 4 pixels,
        // capped at h - 1. Steep lines advance by h - 1, exactly the cell height, so neighbouring
        // cells touch without overlapping and Place below does not refuse them for each other.
        y += horizontal ? std::min(stepx > 0 ? w * stepy / stepx : 0, h - 1) : h - 1;
    }
    for (int i = 0; i < n; ++i) {
        labels->Place(cells[i]);
        const WCHAR one[2] = {text[i], 0};
        DrawLabel(dc, one, cells[i], font, halo != 0);
    }
    return 1;
}

void DrawRoadNames(MapRenderer& renderer, HDC dc) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    LabelOccupancy* labels = renderer.m_labels.get();
    if (lists == nullptr || level == nullptr || labels == nullptr) return;
    const DWORD style = renderer.Options().roadNameStyle;
    // 0 draws callouts, 1 writes along the line, and higher values draw no road names.
    if (style > 1) return;
    const RECT client = renderer.ClientRect();
    OwnedFont font;
    const SavedDc saved(dc);   // made after the font, so it deselects the font before it goes
    int fontClass = -1;
    int labelled = 0;
    WCHAR text[kNameChars + 1];
    for (int i = 0; i < lists->lineCount; ++i) {
        const FeatureDisplayEntry& entry = lists->lines[i];
        const int k = entry.record.featureClass;
        const FontStyle* roadFont = level->RoadFont(k);
        if (roadFont == nullptr || roadFont->points == 0 || entry.name == nullptr || entry.name[0] == 0) continue;
        const int count = entry.record.pointCount;
        if (count <= 0) continue;
        // The font is rebuilt only when the class changes, so runs of lines of one class share it.
        if (k != fontClass) {
            // The new font is selected before the one it replaces is deleted.
            OwnedFont made(CreatePointFont(dc, roadFont->points, FontWeight(*roadFont)));
            SelectObject(dc, made.Get());
            font = std::move(made);
            fontClass = k;
        }
        const bool halo = FontHasHalo(*roadFont);
        DisplayName(entry.name, text);
        if (style == 1) {
            POINT p{}, q{};
            // Compares the full name with its alternatives, not the shortened text, so that it
            // matches what AddName stores below.
            if (!FindLabelSpan(client, count, entry.points, &p, &q) || labels->HasName(entry.name)) continue;
            if (!DrawTextAlongSegment(renderer, dc, p.x, p.y, q.x, q.y, text, halo, roadFont->textColour,
                                      roadFont->haloColour)) {
                continue;
            }
            // The character cells were stored without a name; this entry stops another line of the
            // same name from being labelled again. It is added only after the text was really
            // drawn.
            labels->AddName(entry.name);
        } else {
            const int found = FindVisiblePoint(client, entry.points, count);
            if (found < 0 || text[0] == 0) continue;
            LONG ax = entry.points[found].x;
            LONG ay = entry.points[found].y;
            // A two-point line is labelled at its midpoint instead of at an end.
            if (count == 2 || (found == 0 && count > 1)) {
                ax = (entry.points[0].x + entry.points[1].x) / 2;
                ay = (entry.points[0].y + entry.points[1].y) / 2;
            }
            const SIZE extent = Extent(dc, text, static_cast<int>(WStrLen(text)));
            // Reserves more than the box: 5 pixels above it, and down to 5 below the anchor to
            // cover the pointer. A 40 x 12 text at (100, 100) takes 73 to 105 vertically, while
            // its box spans 78 to 91.
            const RECT taken{ax - 12, ay - extent.cy - 15, ax + extent.cx - 8, ay + 5};
            if (!labels->PlaceNamed(taken, entry.name)) continue;
            DrawCallout(dc, text, ax, ay, extent, *roadFont, halo);
        }
        // Names that found no room don't count. The limit is tested after drawing, so a limit of 0
        // still lets one name through.
        ++labelled;
        if (labelled >= level->roadLabelLimit) break;
    }
}

namespace {

// Area and POI names share the walk: one font, a rectangle above the anchor, at most limit + 1.
template <typename Entry, typename Anchor>
void DrawPlainNames(MapRenderer& renderer, HDC dc, const Entry* entries, int count, const FontStyle& font, int limit,
                    Anchor anchor) {
    LabelOccupancy* labels = renderer.m_labels.get();
    // A font size of 0 turns this kind of name off for the level.
    if (font.points == 0 || labels == nullptr) return;
    const OwnedFont made(CreatePointFont(dc, font.points, FontWeight(font)));
    const SelectedObject selected(dc, made.Get());
    int drawn = 0;
    WCHAR text[kNameChars + 1];
    for (int i = 0; i < count; ++i) {
        LONG x = 0, y = 0, rightTrim = 0;
        // The anchor function returns false to skip an entry. Otherwise x is the middle of the
        // name, y the bottom of its rectangle, and rightTrim is 0 or 1.
        if (!anchor(entries[i], &x, &y, &rightTrim)) continue;
        DisplayName(entries[i].name, text);
        if (text[0] == 0) continue;
        const SIZE extent = Extent(dc, text, static_cast<int>(WStrLen(text)));
        // For a 40 x 12 text at (100, 50), a trim of 0 gives left 80, top 36, right 120, bottom
        // 50; a trim of 1 gives 79, 38, 120, 50.
        const RECT rect{x - extent.cx / 2 - rightTrim, y - extent.cy - (rightTrim ? 0 : 2), x + extent.cx / 2, y};
        if (!labels->Place(rect)) continue;
        DrawLabel(dc, text, rect, font, FontHasHalo(font));
        // Compares the count before raising it: with a limit of 2, the third drawn name ends the
        // walk.
        if (drawn++ >= limit) break;
    }
}

}  // namespace

void DrawAreaNames(MapRenderer& renderer, HDC dc) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    if (lists == nullptr || level == nullptr) return;
    DrawPlainNames(renderer, dc, lists->areas, lists->areaCount, level->areaFont, level->areaLabelLimit,
                   [&](const FeatureDisplayEntry& entry, LONG* x, LONG* y, LONG* trim) {
                       const AreaClassStyle* area = level->Area(entry.record.featureClass);
                       // The name goes midway between the first point and the one halfway round
                       // the outline. For a rectangle these are opposite corners, so it lands in
                       // the centre; for a concave shape it may fall outside.
                       const int count = entry.record.pointCount;
                       if (area == nullptr || !StyleHasLabel(area->style) || entry.name == nullptr || count <= 0) {
                           return false;
                       }
                       *x = (entry.points[0].x + entry.points[count / 2].x) / 2;
                       *y = (entry.points[0].y + entry.points[count / 2].y) / 2;
                       *trim = 0;
                       return true;
                   });
}

void DrawPoiNames(MapRenderer& renderer, HDC dc) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    if (lists == nullptr || level == nullptr) return;
    DrawPlainNames(renderer, dc, lists->pois, lists->poiCount, level->poiFont, level->poiLabelLimit,
                   [&](const PoiDisplayEntry& poi, LONG* x, LONG* y, LONG* trim) {
                       // The style belongs to the POI's type, while font and limit are shared by
                       // all types of the level.
                       const BYTE style = level->PoiStyle(poi.type);
                       if (!StyleHasLabel(style) || poi.name == nullptr) return false;
                       // The icon size sets how far the name is raised: a POI at y = 50 gets 45
                       // for a small icon, 42 for a medium one and 37 for a large one. Other
                       // styles leave the name on the point itself.
                       const int s = StyleNibble(style);
                       *x = poi.x;
                       // Above the icon: a large icon takes its half height of 12 pixels
                       // from the table, so its name stands clear of it too.
                       *y = poi.y - (s == kPoiStyleSmall ? 5 : s == kPoiStyleMedium ? 8 : s == kPoiStyleLarge ? 13 : 0);
                       *trim = 1;   // the POI rectangle reaches one pixel further left, without the gap below
                       return true;
                   });
}
