// mb4preview PROFILE.mb4 OUTPUT_PREFIX [ZOOM]: draws a made-up town with the styles of a profile,
// so that a person can judge its colours, widths and names before a map is at hand. For each
// table it writes OUTPUT_PREFIX-tableN.png: three 240 x 320 panels side by side, three levels out
// from the table's default level, the default level and three levels in; the 3D tables are
// drawn tilted as the 3D view shows them.
// ZOOM (default 1) enlarges every pixel for viewing on a desktop. The drawing follows the plan view's order: areas from the last class up, every casing, then
// every fill, then names with their halo.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformHost.h"
#include "display/PerspectiveProjection.h"
#include "display/PointBuffer.h"
#include "display/StyleProfile.h"
#include "windows.h"
#include "wstr.h"

namespace {

// Loads a profile through StyleProfile and paints it with GDI calls into one bitmap the size of a
// panel. For each table with levels, main picks three levels and calls DrawPanel, which turns the
// town from metres into pixels and paints background, areas, grid, roads, names and caption in
// that order. main copies the pixels into a wide RGB image before the next panel overwrites them,
// then enlarges the image and writes it. In tilted panels, shapes are clipped or widened in flat
// screen pixels and projected last.
constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr int kPanels = 3;

// roadClass indexes both the roads and the roadFonts of a level. The points are metres in the town
// and pixels in DrawPanel's own copy. A null name means the road is never labelled.
struct Road {
    int roadClass;
    std::vector<POINT> points;
    const char16_t* name;
};

struct Area {
    int areaClass;
    std::vector<POINT> points;
    const char16_t* name;
};

// The town, in metres east and south of its north-west corner. A map lists its features layer by
// layer, so the lists are ordered by class like a display list.
struct Town {
    std::vector<Area> areas;
    std::vector<Road> roads;
};

// The classes must rise through both lists, because DrawPanel walks them backwards to put the
// lowest class on top. The shapes run far past the centre so that they leave the screen at close
// levels. The east edge is 2700 m from the centre point, so a flat panel wider than 5400 m shows
// bare background there.
Town MakeTown() {
    Town town;
    town.areas = {
        {0, {{-3000, 1500}, {600, 1150}, {3000, 1260}, {3000, 1420}, {600, 1310}, {-3000, 1660}}, u"淡水河"},
        {5, {{860, 420}, {980, 420}, {980, 520}, {860, 520}}, u"仁愛醫院"},
        {6, {{120, 620}, {270, 620}, {270, 720}, {120, 720}}, u"和平國小"},
        {13, {{420, 120}, {720, 120}, {720, 370}, {420, 370}}, u"中央公園"},
        {16, {{-3000, -3000}, {3000, -3000}, {3000, 1300}, {-3000, 1300}}, nullptr},
    };
    std::vector<Road>& roads = town.roads;
    roads.push_back({0, {{1100, -3000}, {1080, 0}, {1000, 800}, {1150, 1800}, {1400, 3000}}, u"國道1號"});
    roads.push_back({2, {{-3000, 2200}, {0, 1900}, {3000, 1000}}, u"台1線"});
    roads.push_back({3, {{-3000, 1200}, {-200, 900}, {800, 800}}, u"縣道110"});
    // One street of each grid carries the name, picked by its coordinate. That value must be one
    // the loop reaches, or the name silently disappears: -2800 + 8 * 400 gives the 400 tested
    // here, and 5 + 4 * 35 gives the 145 tested for the lanes below.
    for (int y = -2800; y <= 1200; y += 400) roads.push_back({5, {{-3000, y}, {3000, y}}, y == 400 ? u"中山路" : nullptr});
    for (int x = -2800; x <= 2800; x += 400) roads.push_back({5, {{x, -3000}, {x, 1300}}, x == 400 ? u"中正路" : nullptr});
    for (int y = -2900; y <= 1200; y += 100) roads.push_back({6, {{-3000, y}, {3000, y}}, y == 100 ? u"民生街" : nullptr});
    for (int x = -2900; x <= 2900; x += 100) roads.push_back({6, {{x, -3000}, {x, 1300}}, nullptr});
    for (int x = 5; x < 400; x += 35) roads.push_back({7, {{x, 0}, {x, 400}}, x == 145 ? u"文化巷" : nullptr});
    for (int y = 18; y < 400; y += 35) roads.push_back({8, {{0, y}, {100, y}}, nullptr});
    roads.push_back({9, {{1060, 1150}, {980, 1000}, {1010, 820}}, nullptr});
    roads.push_back({10, {{-3000, 2600}, {3000, 2450}}, nullptr});
    roads.push_back({12, {{-3000, -200}, {3000, -200}}, nullptr});
    return town;
}

// Metres to the pixels of a level: the screen width spans `scale` metres; the town's point
// (300, 300) is at the centre of the screen.
std::vector<POINT> ToScreen(const std::vector<POINT>& metres, DWORD scale) {
    std::vector<POINT> pixels;
    for (const POINT& p : metres) {
        // Both axes use kWidth, so a metre is equally long across and down. At a scale of 1200, a
        // point at x = 900 lands at 120 + 600 * 240 / 1200 = 240, just past the right edge. The
        // scale must not be 0, which DrawPanel ensures.
        pixels.push_back(POINT{static_cast<LONG>(kWidth / 2 + (static_cast<long long>(p.x) - 300) * kWidth / scale),
                               static_cast<LONG>(kHeight / 2 + (static_cast<long long>(p.y) - 300) * kWidth / scale)});
    }
    return pixels;
}

HPEN MakePen(BYTE width, COLORREF colour) {
    // No line is wanted for width 0, but GDI would make a one-pixel pen of it, so callers get null
    // and skip the stroke. Any other pen belongs to the caller, who must delete it.
    if (width == 0) return nullptr;
    // GDI draws dashes only with pens one pixel wide, so the marker value must not be passed on as
    // a width.
    if (width == kStyleDashedPen) return CreatePen(PS_DASH, 1, colour);
    return CreatePen(PS_SOLID, width, colour);
}

HFONT MakeFont(const FontStyle& font) {
    LOGFONTW logFont = {};
    // A negative height asks GDI for the height of the characters rather than of the whole line
    // cell. Points become pixels at 96 to the inch, rounded towards zero: 8 points give 768 / 72 =
    // 10 pixels.
    logFont.lfHeight = -(font.points * 96) / 72;
    logFont.lfWeight = FontWeight(font);
    logFont.lfCharSet = 255;
    WStrCopy(logFont.lfFaceName, LF_FACESIZE, u"Noto Sans CJK TC");
    return CreateFontIndirectW(&logFont);
}

// Centres the name on a screen point that is already projected if the panel is tilted. Null names,
// fonts of 0 points and points off the panel draw nothing, so callers need not test for them. The
// background mode must be transparent by now.
void DrawName(HDC dc, const FontStyle& font, const char16_t* name, POINT at) {
    if (name == nullptr || font.points == 0) return;
    if (at.x < 0 || at.x >= kWidth || at.y < 0 || at.y >= kHeight) return;
    HFONT made = MakeFont(font);
    HGDIOBJ old = SelectObject(dc, made);
    // The box only sets the centre: DT_NOCLIP lets a name longer than 120 pixels run out on both
    // sides. DT_VCENTER works only together with DT_SINGLELINE.
    RECT box{at.x - 60, at.y - 10, at.x + 60, at.y + 10};
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
    if (FontHasHalo(font)) {
        SetTextColor(dc, font.haloColour);
        // The halo is the same text drawn four times, one pixel off in each direction. It has to
        // come before the text, which then covers its middle.
        const POINT offsets[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const POINT& o : offsets) {
            RECT moved{box.left + o.x, box.top + o.y, box.right + o.x, box.bottom + o.y};
            DrawTextW(dc, name, -1, &moved, format);
        }
    }
    SetTextColor(dc, font.textColour);
    DrawTextW(dc, name, -1, &box, format);
    // A font cannot be deleted properly while it is selected, so the old one goes back first. The
    // pens and brushes below follow the same order.
    SelectObject(dc, old);
    DeleteObject(made);
}

// Where a road's name goes: the point of the road nearest a spot of the screen (each name its
// own spot, so that names do not pile up in the middle).
POINT NameAnchor(const std::vector<POINT>& points, POINT spot) {
    POINT best = points.front();
    double bestDistance = 1e30;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double ax = points[i].x, ay = points[i].y;
        const double dx = points[i + 1].x - ax, dy = points[i + 1].y - ay;
        const double length = dx * dx + dy * dy;
        // length is the squared length, so t is the share of the segment at which the spot's
        // perpendicular meets it. For a segment from (0, 0) to (100, 0) and the spot (120, 40), t
        // is 1.2 and is cut to 1, giving the end point (100, 0). A segment of no length uses its
        // start instead of dividing by 0.
        double t = length == 0 ? 0 : ((spot.x - ax) * dx + (spot.y - ay) * dy) / length;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const double x = ax + t * dx, y = ay + t * dy;
        const double d = (x - spot.x) * (x - spot.x) + (y - spot.y) * (y - spot.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
        }
    }
    return best;
}

// The 3D view's tilt, its clip rectangle and the lift of the finished image on a portrait screen.
struct Perspective {
    PerspectiveProjection projection;
    PointBuffer buffer;
    int lift = 18;
    Perspective() {
        projection.SetSize(kWidth, kHeight);
        projection.SetAngles(kPerspectiveTilt, 0, 0);
        buffer.SetClipRect(PerspectiveClipRect(kWidth, kHeight));
    }
    POINT Project(POINT p) const {
        POINT q = ProjectPoint(projection, p.x, p.y, 0);
        q.y -= lift;
        return q;
    }
};

// Fills with whatever brush and pen the caller has selected.
void FillProjected(HDC dc, const Perspective& view, const POINT* points, int count) {
    std::vector<POINT> projected;
    for (int i = 0; i < count; ++i) projected.push_back(view.Project(points[i]));
    Polygon(dc, projected.data(), count);
}

// A polyline as a filled ribbon, in chunks that share a point, as the 3D view draws roads.
void DrawRibbon(HDC dc, Perspective& view, const std::vector<POINT>& points, int halfWidth) {
    const int n = static_cast<int>(points.size());
    int start = 0;
    while (start < n) {
        if (start > 0) --start;
        // The call returns how many points it took, and the step back makes the next chunk begin
        // at the last of them, so no gap opens. With 10 points and 6 taken, the next chunk starts
        // at index 5 and takes the remaining 5. After the first chunk a call must take at least 2
        // points for the loop to advance, since one is shared.
        start += ClipAndWidenPolyline(view.buffer, points.data() + start, n - start, halfWidth);
        if (view.buffer.OutlineCount() > 0) FillProjected(dc, view, view.buffer.Outline(), view.buffer.OutlineCount());
    }
}

// The level must be a valid index into the table's levels. Everything is painted over a full
// background fill, so nothing of the previous panel remains in the shared bitmap.
void DrawPanel(HDC dc, const StyleTable& table, int level, bool tilted) {
    const LevelStyle& style = table.levels[static_cast<size_t>(level)];
    Perspective view;
    HBRUSH background = CreateSolidBrush(style.background);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, background);
    DeleteObject(background);

    const Town town = MakeTown();
    // The scale is a divisor in ToScreen and in the grid step, so 0 becomes 1. The caption still
    // prints the stored value.
    const DWORD scale = style.scale == 0 ? 1 : style.scale;
    std::vector<Area> areas = town.areas;
    for (Area& area : areas) area.points = ToScreen(area.points, scale);
    std::vector<Road> roads = town.roads;
    for (Road& road : roads) road.points = ToScreen(road.points, scale);

    // Class 16, the land under everything, is painted first and the river of class 0 last. In the
    // opposite order the land would cover the other areas.
    for (auto area = areas.rbegin(); area != areas.rend(); ++area) {
        const AreaClassStyle& a = style.areas[static_cast<size_t>(area->areaClass)];
        if (StyleNibble(a.style) != kAreaStyleSolid) continue;   // patterns need the program's bitmaps
        const COLORREF colour = table.areaColours[static_cast<size_t>(area->areaClass)];
        HBRUSH brush = CreateSolidBrush(colour);
        // GDI outlines a polygon with the current pen, so a pen in the fill colour avoids an edge
        // of another colour.
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        if (tilted) {
            ClampPolygon(view.buffer, area->points.data(), static_cast<int>(area->points.size()));
            FillProjected(dc, view, view.buffer.Outline(), view.buffer.OutlineCount());
        } else {
            Polygon(dc, area->points.data(), static_cast<int>(area->points.size()));
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
    }

    if (tilted && style.gridWidth != 0) {
        // Screen grid: lines the grid spacing apart (map units, about 9 to a metre).
        const int step = static_cast<int>(static_cast<long long>(kWidth) * style.gridSpacing / 9 / scale);
        HPEN pen = CreatePen(PS_SOLID, style.gridWidth, style.gridColour);
        HGDIOBJ old = SelectObject(dc, pen);
        // The start is chosen so that one line passes through the middle column: a step of 50
        // starts at 120 % 50 = 20 and reaches 120. The inner choice of 1 only avoids a remainder
        // by 0. Straight lines stay straight in perspective, so projecting the two ends is enough.
        for (int x = kWidth / 2 % (step > 0 ? step : 1); step > 0 && x < kWidth; x += step) {
            const POINT line[] = {view.Project({x, 0}), view.Project({x, kHeight})};
            Polyline(dc, line, 2);
        }
        for (int y = 0; step > 0 && y < kHeight; y += step) {
            const POINT line[] = {view.Project({0, y}), view.Project({kWidth, y})};
            Polyline(dc, line, 2);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // All casings are finished before the first fill, so where roads cross the fills join and no
    // casing cuts through them. Within a pass the lowest class comes last and lies on top.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto road = roads.rbegin(); road != roads.rend(); ++road) {
            const RoadClassStyle& r = style.roads[static_cast<size_t>(road->roadClass)];
            const BYTE width = pass == 0 ? r.casingWidth : r.innerWidth;
            const COLORREF colour = pass == 0 ? r.casingColour : r.innerColour;
            if (tilted) {
                // Ribbons of half the pen width; a dashed pen's 255 stands for a narrow line.
                if (width == 0) continue;
                // Whole-number halves: 7 gives 3 and 1 gives 0. The dashed 255 gives 127, which is
                // over the limit and becomes 5, as does any width from 202 up.
                const int half = width / 2 > 100 ? 5 : width / 2;
                HBRUSH brush = CreateSolidBrush(colour);
                HPEN pen = CreatePen(PS_SOLID, 1, colour);
                HGDIOBJ oldBrush = SelectObject(dc, brush);
                HGDIOBJ oldPen = SelectObject(dc, pen);
                DrawRibbon(dc, view, road->points, half);
                SelectObject(dc, oldBrush);
                SelectObject(dc, oldPen);
                DeleteObject(brush);
                DeleteObject(pen);
                continue;
            }
            HPEN pen = MakePen(width, colour);
            if (pen == nullptr) continue;
            HGDIOBJ old = SelectObject(dc, pen);
            Polyline(dc, road->points.data(), static_cast<int>(road->points.size()));
            SelectObject(dc, old);
            DeleteObject(pen);
        }
    }

    // Without this, each piece of text would bring a filled box that hides the map and the halo
    // drawn just before it.
    SetBkMode(dc, TRANSPARENT);
    for (const Area& area : areas) {
        if (StyleHasLabel(style.areas[static_cast<size_t>(area.areaClass)].style)) {
            POINT centre{0, 0};
            for (const POINT& p : area.points) centre = POINT{centre.x + p.x, centre.y + p.y};
            // The count is made signed because the sums can be negative, and dividing by an
            // unsigned size would turn them into huge numbers. The result is the average of the
            // corners, taken in flat pixels and projected afterwards.
            const LONG n = static_cast<LONG>(area.points.size());
            const POINT at{centre.x / n, centre.y / n};
            DrawName(dc, style.areaFont, area.name, tilted ? view.Project(at) : at);
        }
    }
    const POINT spots[] = {{120, 40}, {60, 250}, {180, 200}, {60, 100}, {200, 120}, {120, 280}, {40, 180}, {160, 60}};
    size_t named = 0;
    for (const Road& road : roads) {
        if (road.name != nullptr && StyleHasLabel(style.roads[static_cast<size_t>(road.roadClass)].style)) {
            // The counter moves only for roads that are labelled at this level, so hidden names
            // use up no spot. The town has seven named roads and there are eight spots, so no spot
            // is used twice.
            const POINT spot = spots[named++ % (sizeof spots / sizeof spots[0])];
            const POINT at = NameAnchor(road.points, spot);
            DrawName(dc, style.roadFonts[static_cast<size_t>(road.roadClass)], road.name, tilted ? view.Project(at) : at);
        }
    }

    // The level and the width of the screen in metres, in the corner.
    WCHAR caption[48];
    WFormat(caption, 48, u"level %d: %u m", level, style.scale);
    FontStyle captionFont = style.poiFont;
    captionFont.flags = 0x11;
    captionFont.points = 8;
    captionFont.textColour = 0x000000;
    captionFont.haloColour = 0xFFFFFF;
    // The caption is drawn last and never projected, so it reads the same in tilted panels. Its
    // box runs from y = 300 to 320, the bottom of the panel.
    DrawName(dc, captionFont, caption, POINT{62, 310});
}

// `rgb` holds top-down rows of red, green, blue.
bool WritePng(const std::string& path, const std::vector<BYTE>& rgb, int width, int height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so it must be set before the writing
    // calls. The jump skips destructors, so no object that needs one should be created between
    // here and the end of writing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, &rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    return std::fclose(file) == 0;
}

// Repeats each pixel zoom times both ways, without blending. With a zoom of 2 and a width of 720,
// output pixel (5, 3) copies source pixel (2, 1), which starts at byte (720 + 2) * 3 = 2166. The
// zoom must be at least 1.
std::vector<BYTE> Enlarged(const std::vector<BYTE>& rgb, int width, int height, int zoom) {
    if (zoom == 1) return rgb;
    std::vector<BYTE> out(rgb.size() * static_cast<size_t>(zoom) * static_cast<size_t>(zoom));
    const size_t outWidth = static_cast<size_t>(width) * static_cast<size_t>(zoom);
    for (size_t y = 0; y < static_cast<size_t>(height) * static_cast<size_t>(zoom); ++y) {
        for (size_t x = 0; x < outWidth; ++x) {
            const size_t from = ((y / static_cast<size_t>(zoom)) * static_cast<size_t>(width) + x / static_cast<size_t>(zoom)) * 3;
            for (size_t c = 0; c < 3; ++c) out[(y * outWidth + x) * 3 + c] = rgb[from + c];
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: mb4preview PROFILE.mb4 OUTPUT_PREFIX [ZOOM]\n");
        return 2;
    }
    // Text that is not a number reads as 0 and becomes 1, and 20 becomes 8.
    const int zoom = argc == 4 ? std::max(1, std::min(8, std::atoi(argv[3]))) : 1;
    // Made absolute so that a bare file name still has a parent folder. That folder becomes the
    // device root, which must be set before Load, and the profile is then named by a path directly
    // under it.
    const std::filesystem::path profilePath = std::filesystem::absolute(argv[1]);
    platform::SetDeviceRoot(profilePath.parent_path().string());
    const std::u16string devicePath = u"\\" + Utf8ToUtf16(profilePath.filename().string());
    auto profile = std::make_unique<StyleProfile>();
    if (profile->Load(devicePath.c_str()) == 0) {
        std::fprintf(stderr, "mb4preview: %s is not a style profile\n", argv[1]);
        return 1;
    }

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    // A positive height gives rows from the bottom up, and the copy loop below relies on that. A
    // negative one would turn the pictures upside down.
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // This memory belongs to the bitmap and is valid only until the bitmap is deleted.
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || bitmap == nullptr || bits == nullptr) {
        std::fprintf(stderr, "mb4preview: cannot make the drawing bitmap\n");
        return 1;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int t = kStyleTableMapDay; t < kStyleTableCount; ++t) {
        const StyleTable& table = *profile->GetTable(t);
        const int count = table.LevelCount();
        if (count == 0) continue;
        // Three steps out from the default level, the default level, three steps in.
        const int home = table.defaultLevel < count ? table.defaultLevel : count - 1;
        // Levels are cut to the table's range, so panels may repeat. With 10 levels, a default of
        // 8 shows 5, 8 and 9, and a default of 1 shows 0, 1 and 4.
        const int levels[kPanels] = {home >= 3 ? home - 3 : 0, home, home + 3 < count ? home + 3 : count - 1};
        std::vector<BYTE> rgb(static_cast<size_t>(kWidth) * kPanels * kHeight * 3);
        for (int panel = 0; panel < kPanels; ++panel) {
            DrawPanel(dc, table, levels[panel], t >= kStyleTableNav3dDay);
            // The section's rows are bottom-up, blue, green, red, padded to 4 bytes (240 x 3 is).
            const BYTE* pixels = static_cast<const BYTE*>(bits);
            for (int y = 0; y < kHeight; ++y) {
                const BYTE* source = pixels + static_cast<size_t>(kHeight - 1 - y) * kWidth * 3;
                // Each output row holds the three panels end to end, so panel 1 starts 240 pixels,
                // or 720 bytes, into it. The source row has no padding only because 720 divides by
                // 4, so another kWidth may need a padded row length above.
                BYTE* target = &rgb[(static_cast<size_t>(y) * kWidth * kPanels + static_cast<size_t>(panel) * kWidth) * 3];
                for (int x = 0; x < kWidth; ++x) {
                    target[x * 3] = source[x * 3 + 2];
                    target[x * 3 + 1] = source[x * 3 + 1];
                    target[x * 3 + 2] = source[x * 3];
                }
            }
        }
        const std::string out = std::string(argv[2]) + "-table" + std::to_string(t) + ".png";
        if (!WritePng(out, Enlarged(rgb, kWidth * kPanels, kHeight, zoom), kWidth * kPanels * zoom, kHeight * zoom)) {
            std::fprintf(stderr, "mb4preview: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    // The bitmap has to leave the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
