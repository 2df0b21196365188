#pragma once
// A place search as the search screens hand it to the engine, and the three result arrays the
// engine leaves its findings in.

#include <cstdint>

#include "engine/SearchResult.h"
#include "wintypes.h"
#include "wstr.h"

inline constexpr int kMaxSearchResults = 100;  // per array
inline constexpr int kMaxSearchTexts = 8;
inline constexpr int kSearchTextLength = 128;
inline constexpr int kMaxSectionsPerKind = 64;  // length of the POI-table mask

enum SearchType : int32_t {
    kSearchNamePrefix = 0,
    kSearchKeywords = 1,
    kSearchNearby = 2,
    kSearchCategory = 3,
    kSearchRoad = 4,
    kSearchCrossingRoads = 5,
    kSearchAddress = 6,
    kSearchDoorNumber = 7,
};

struct SearchRequest {
    int32_t type;  // SearchType
    // One flag per section of the kind; a section is searched only when its flag is non-zero;
    // null searches every section.
    const int32_t* poiTableMask;
    const int32_t* lineLayerMask;
    const int32_t* areaLayerMask;
    int32_t county;  // county row to keep, -1 any; for a door-number search the city 0, 1 or 2
    int32_t town;    // town column to keep, -1 any
    int32_t maxPoiResults;  // each held to 100
    int32_t maxLineResults;
    int32_t maxAreaResults;
    int32_t keywordCount;  // texts in use by a keyword search, 1..8
    WCHAR texts[kMaxSearchTexts][kSearchTextLength];  // text 0: name, prefix or address
    int16_t houseNumber;  // 0 = none
    int32_t x;  // centre of a nearby search, map coordinates
    int32_t y;
    int32_t radius;     // metres
    int32_t poiTable;   // -1 any: category table, nearby table, keyword type byte
    int32_t subCategory;  // -1 any
};

struct SearchResults {
    int32_t poiCount;
    int32_t lineCount;
    int32_t areaCount;
    SearchResult* pois;  // kMaxSearchResults each
    SearchResult* lines;
    SearchResult* areas;
};

// A request of the given type over every section, county and town, with the largest result
// limits and `text` as its first text.
inline SearchRequest MakeSearchRequest(int32_t type, const WCHAR* text = u"") {
    SearchRequest r{};
    r.type = type;
    r.county = -1;
    r.town = -1;
    r.maxPoiResults = kMaxSearchResults;
    r.maxLineResults = kMaxSearchResults;
    r.maxAreaResults = kMaxSearchResults;
    r.keywordCount = 1;
    r.poiTable = -1;
    r.subCategory = -1;
    WStrCopy(r.texts[0], kSearchTextLength, text);
    return r;
}
