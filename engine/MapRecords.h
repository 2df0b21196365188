#pragma once
// Records of the ".Q37" map file up to the sections, and the small value types the engine hands
// out. Every field lies at its natural alignment in the file, so the plain structs have the
// file's layout; the asserts pin it.

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

// The header is stored with every byte XORed with this constant.
inline constexpr BYTE kMapHeaderScramble = 0xA7;
inline constexpr char kMapFileTag[12] = "NVR1002.Q37";
inline constexpr size_t kMapHeaderSize = 2048;
inline constexpr size_t kSectionDescriptorSize = 320;
inline constexpr size_t kSubCategoryNameSize = 256;
inline constexpr size_t kAdminRecordSize = 264;

// The kind of a directory entry, as stored in its descriptor.
enum class SectionKind : int32_t { kPoiTable = 0, kLineLayer = 1, kAreaLayer = 2 };

// The header's map kind. The format gives the kinds no names of their own: they differ in the
// planner's class limits and cost table, in the county filter of search and in the reach of the
// nearest-road search, and the comments say how.
enum class MapKind : int32_t {
    kKind0 = 0,  // wide nearest-road reach; county-0 records join a filtered county
    kKind1 = 1,  // cost table B
    kKind2 = 2,  // cost table B
    kKind4 = 4,
    kKind7 = 7,
};

// Why a map file was refused at open.
enum class MapOpenFailure : int32_t {
    kNone = 0,
    kMissingFile,          // cannot be opened or mapped
    kTooShort,             // shorter than the header
    kWrongTag,             // not a map file
    kDamagedDirectory,     // entry count, kinds or order of the section directory
    kDamagedCountyTable,   // the county and town block does not fit the file
    kSectionBeyondFile,    // a section's offset and length reach past the end
    kDamagedSection,       // a section's own tables do not hold together
    kDamagedPointCount,    // the header's largest point count cannot be
    kNoRoutingData,        // routing wanted, but no area layer, road graph or graph node
    kOutOfMemory,
};

// The reason in a few words, for messages and the log ("" for kNone).
inline const char* MapOpenFailureText(MapOpenFailure failure) {
    switch (failure) {
        case MapOpenFailure::kNone: return "";
        case MapOpenFailure::kMissingFile: return "the file is missing or cannot be read";
        case MapOpenFailure::kTooShort: return "the file is shorter than a map header";
        case MapOpenFailure::kWrongTag: return "the file is not a map file (wrong tag)";
        case MapOpenFailure::kDamagedDirectory: return "the section directory is damaged";
        case MapOpenFailure::kDamagedCountyTable: return "the county and town table is damaged";
        case MapOpenFailure::kSectionBeyondFile: return "a section lies beyond the end of the file";
        case MapOpenFailure::kDamagedSection: return "a section is damaged";
        case MapOpenFailure::kDamagedPointCount: return "the header's point count is damaged";
        case MapOpenFailure::kNoRoutingData: return "the map has no routing data";
        case MapOpenFailure::kOutOfMemory: return "not enough memory";
    }
    return "unknown reason";
}

struct MapPoint {
    int32_t x;
    int32_t y;
};
inline bool operator==(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }

struct MapHeader {
    char tag[12];
    BYTE unread0[148];
    WCHAR styleProfileName[32];
    int32_t sectionCount;
    int32_t roadClassCount;
    int32_t maxPointCount;
    int32_t mapKind;
    int32_t boundaryX1;
    int32_t boundaryY1;
    int32_t boundaryX2;
    int32_t boundaryY2;
    int32_t gpsSupport;
    int32_t routingSupport;
    BYTE unread1[8];
    WCHAR mapId[16];
    WCHAR title[32];
    WCHAR contents[64];
    WCHAR vendor[32];
    WCHAR furtherLine[64];
    WCHAR date[16];
    int32_t originX;
    int32_t originY;
    WCHAR originName[128];
    int32_t cityDataCounties[256];  // county rows with city data; -1 marks an unused slot
    BYTE unread2[40];
};
static_assert(sizeof(MapHeader) == kMapHeaderSize);

inline MapKind MapKindOf(const MapHeader& header) { return static_cast<MapKind>(header.mapKind); }
static_assert(offsetof(MapHeader, styleProfileName) == 160);
static_assert(offsetof(MapHeader, sectionCount) == 224);
static_assert(offsetof(MapHeader, boundaryX1) == 240);
static_assert(offsetof(MapHeader, gpsSupport) == 256);
static_assert(offsetof(MapHeader, mapId) == 272);
static_assert(offsetof(MapHeader, title) == 304);
static_assert(offsetof(MapHeader, contents) == 368);
static_assert(offsetof(MapHeader, vendor) == 496);
static_assert(offsetof(MapHeader, furtherLine) == 560);
static_assert(offsetof(MapHeader, date) == 688);
static_assert(offsetof(MapHeader, originX) == 720);
static_assert(offsetof(MapHeader, originName) == 728);
static_assert(offsetof(MapHeader, cityDataCounties) == 984);

struct SectionDescriptor {
    int32_t kind;
    WCHAR name[128];
    BYTE unread0[4];
    int32_t subCategoryCount;   // POI table
    int32_t firstFeatureId;     // line and area layer: ids of a layer are consecutive
    int32_t nameIndexEntries;   // line and area layer
    int32_t enabled;            // POI table: 0 = not drawn, not searched
    int32_t mapMatching;        // line layer takes part in map matching
    int32_t xMargin;            // widens the query window's left edge before the key search
    int32_t yMargin;
    int32_t recordCount;
    uint32_t offset;            // from the start of the file
    uint32_t length;
    int32_t maxNameBlockSize;   // decoded
    int32_t maxCompressedBlockSize;
    int32_t hasNames;
    int32_t hasAttributes;
};
static_assert(sizeof(SectionDescriptor) == kSectionDescriptorSize);
static_assert(offsetof(SectionDescriptor, subCategoryCount) == 264);
static_assert(offsetof(SectionDescriptor, recordCount) == 292);
static_assert(offsetof(SectionDescriptor, hasAttributes) == 316);
