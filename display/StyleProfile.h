#pragma once
// The style profile: the ".mb4" file that styles every map drawing. It holds six style tables
// (map view, 2D navigation, 3D navigation, each by day and by night); each table holds one
// LevelStyle per zoom level. The records below are the file's own layout (little-endian) and
// are kept in memory exactly as read.

#include <array>
#include <cstddef>

#include "wintypes.h"

inline constexpr int kStyleLevelCapacity = 32;     // levels per table
inline constexpr int kStyleRoadClassCount = 32;
inline constexpr int kStyleAreaClassCount = 32;
inline constexpr int kStylePoiTypeCount = 64;
inline constexpr int kStyleTableCount = 6;
inline constexpr int kStyleTitleChars = 32;
inline constexpr int kStylePatternCount = 12;      // area fill patterns 0..11

// Table indices: the even ones are day tables, the odd ones night tables.
inline constexpr int kStyleTableMapDay = 0;
inline constexpr int kStyleTableMapNight = 1;
inline constexpr int kStyleTableNav2dDay = 2;
inline constexpr int kStyleTableNav2dNight = 3;
inline constexpr int kStyleTableNav3dDay = 4;
inline constexpr int kStyleTableNav3dNight = 5;

// The first 12 bytes of every profile; no terminator in the file.
inline constexpr char kStyleProfileTag[] = "V4.2-0506061";
inline constexpr DWORD kStyleProfileTagBytes = 12;
inline constexpr DWORD kStyleProfileTitleOffset = 12;
inline constexpr DWORD kStyleProfileTitleBytes = 64;
inline constexpr DWORD kStyleProfileTablesOffset = 76;

// A pen width of this value draws a 1-pixel dashed line instead of a solid one.
inline constexpr BYTE kStyleDashedPen = 255;

// Style byte of a road class, area class or POI type: the low four bits say whether and how the
// item is shown, any of the high four bits that its name is labelled.
inline int StyleNibble(BYTE style) { return style & 0x0F; }
inline bool StyleIsVisible(BYTE style) { return (style & 0x0F) != 0; }
inline bool StyleHasLabel(BYTE style) { return style > 15; }

// Low nibble of an area class's style byte.
inline constexpr int kAreaStyleHidden = 0;
inline constexpr int kAreaStyleSolid = 1;
inline constexpr int kAreaStylePattern = 2;
// Low nibble of a POI type's style byte: the icon size class (6, 12 or 24 pixels).
inline constexpr int kPoiStyleNoIcon = 0;
inline constexpr int kPoiStyleSmall = 1;
inline constexpr int kPoiStyleMedium = 2;
inline constexpr int kPoiStyleLarge = 3;

struct RoadClassStyle {
    BYTE style;
    BYTE casingWidth;      // 0 draws nothing, kStyleDashedPen a dashed 1-pixel line
    BYTE innerWidth;
    BYTE highlight;        // non-zero: roads of this class can be flashed
    COLORREF casingColour;
    COLORREF innerColour;
};
static_assert(sizeof(RoadClassStyle) == 12);

struct AreaClassStyle {
    BYTE style;            // low nibble: 0 not drawn, 1 solid fill, 2 pattern fill
    BYTE pattern;          // pattern bitmap 0..11
    BYTE highlight;
};
static_assert(sizeof(AreaClassStyle) == 3);

struct FontStyle {
    BYTE flags;            // low nibble not 0: weight 600 (else 400); above 15: one-pixel halo
    BYTE points;           // 0: names of this kind are not drawn
    BYTE unused[2];
    COLORREF textColour;
    COLORREF haloColour;
};
static_assert(sizeof(FontStyle) == 12);

inline int FontWeight(const FontStyle& font) { return (font.flags & 0x0F) != 0 ? 600 : 400; }
inline bool FontHasHalo(const FontStyle& font) { return font.flags > 15; }

// Sizes are pixels unless the name says otherwise.
struct LevelStyle {
    DWORD scale;                  // metres spanned by the screen width at this level
    BYTE viewQueryParameter;      // handed unchanged to the map engine with the view
    BYTE calloutCharLimit;        // 3D road-name callouts
    BYTE roadLabelLimit;
    BYTE areaLabelLimit;
    BYTE poiLabelLimit;
    BYTE poiIconLimit;
    BYTE statusScaleFlag;         // 0: no scale bar and no small compass on the status strip
    BYTE unused11;
    COLORREF background;
    BYTE routeWidth;              // 2D: 0 gives a 5-pixel line
    BYTE unused17[3];
    COLORREF routeColour;
    BYTE unused24[8];
    BYTE highlightWidth;          // area and road flashing
    BYTE unused33[3];
    COLORREF highlightColour;
    BYTE oneWayLength;            // 0: no one-way arrows
    BYTE oneWayHalfWidth;
    BYTE oneWayTailWidth;         // 0: no tail
    BYTE unused43;
    COLORREF oneWayFill;
    COLORREF oneWayOutline;       // also the tail
    BYTE routeArrowLength;        // 0: no route arrows; also sets their spacing
    BYTE routeArrowHalfWidth;
    BYTE unused54[2];
    COLORREF routeArrowFill;
    COLORREF routeArrowOutline;
    BYTE maneuverHalfWidth;       // 0: no manoeuvre arrows
    BYTE unused65[3];
    COLORREF maneuverFill;
    COLORREF maneuverEdge;
    LONG maneuverMetresAfter;     // path length after the turn
    LONG maneuverMetresBefore;    // path length before the turn
    BYTE gridWidth;               // 0: no grid
    BYTE unused85[3];
    COLORREF gridColour;
    LONG gridSpacing;             // map units
    std::array<RoadClassStyle, kStyleRoadClassCount> roads;
    std::array<AreaClassStyle, kStyleAreaClassCount> areas;
    std::array<BYTE, kStylePoiTypeCount> poiStyles;
    std::array<FontStyle, kStyleRoadClassCount> roadFonts;
    FontStyle areaFont;
    FontStyle poiFont;

    // Checked access: none for an index outside the record's arrays.
    const RoadClassStyle* Road(int roadClass) const;
    const AreaClassStyle* Area(int areaClass) const;
    const FontStyle* RoadFont(int roadClass) const;
    BYTE PoiStyle(int poiType) const;   // 0 (no icon, no name) outside 0..63
};
static_assert(sizeof(LevelStyle) == 1048);
static_assert(offsetof(LevelStyle, background) == 12);
static_assert(offsetof(LevelStyle, routeColour) == 20);
static_assert(offsetof(LevelStyle, highlightWidth) == 32);
static_assert(offsetof(LevelStyle, oneWayLength) == 40);
static_assert(offsetof(LevelStyle, routeArrowLength) == 52);
static_assert(offsetof(LevelStyle, maneuverHalfWidth) == 64);
static_assert(offsetof(LevelStyle, maneuverMetresAfter) == 76);
static_assert(offsetof(LevelStyle, gridWidth) == 84);
static_assert(offsetof(LevelStyle, gridSpacing) == 92);
static_assert(offsetof(LevelStyle, roads) == 96);
static_assert(offsetof(LevelStyle, areas) == 480);
static_assert(offsetof(LevelStyle, poiStyles) == 576);
static_assert(offsetof(LevelStyle, roadFonts) == 640);
static_assert(offsetof(LevelStyle, areaFont) == 1024);
static_assert(offsetof(LevelStyle, poiFont) == 1036);

struct StyleTable {
    BYTE defaultLevel;
    BYTE levelCount;              // at most 32; a loaded profile is held to that
    BYTE unused[2];
    std::array<COLORREF, kStyleAreaClassCount> areaColours;
    std::array<LevelStyle, kStyleLevelCapacity> levels;

    // The level count held to the capacity of the table.
    int LevelCount() const;
    // Checked access: none for a level outside 0..31.
    const LevelStyle* Level(int level) const;
    COLORREF AreaColour(int areaClass) const;   // 0 outside 0..31
};
static_assert(sizeof(StyleTable) == 33668);
static_assert(offsetof(StyleTable, levels) == 132);

inline constexpr DWORD kStyleProfileFileBytes = kStyleProfileTablesOffset + kStyleTableCount * sizeof(StyleTable);

class StyleProfile {
public:
    // Defaults: everything zero except, in every level of every table, a white background, an
    // 8-point area font and a 1-point POI font. No table has levels until a profile is loaded.
    StyleProfile();
    virtual ~StyleProfile();

    // Reads a ".mb4" file into the tables and the title: 1 on success. A file that cannot be
    // opened or does not begin with the tag gives 0 and changes nothing. A shorter file with the
    // tag fills what it holds; the rest keeps its previous contents.
    int Load(const WCHAR* path);
    // Table 0..5, none for any other index.
    StyleTable* GetTable(int index);
    const StyleTable* GetTable(int index) const;
    // The title (UTF-16, zero-terminated within its 32 characters unless all 32 are used).
    const WCHAR* Title() const { return m_title.data(); }

private:
    std::array<StyleTable, kStyleTableCount> m_tables;
    std::array<WCHAR, kStyleTitleChars + 1> m_title;   // one more for a terminator
};

// Reads only the title of a ".mb4" file into a caller's buffer: at most maxChars characters,
// stopping at the first zero and padding the rest of those maxChars with zeros. 1 or 0 (the
// file cannot be opened or has no tag), the buffer untouched on 0.
int ReadStyleProfileTitle(const WCHAR* path, WCHAR* buffer, int maxChars);
