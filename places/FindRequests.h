#pragma once
// The requests the Find pages hand to the engine, built from what the user chose and typed, and
// the small texts and numbers the result lists show. Pure functions, so each page's request can
// be checked without its window.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/SearchRequest.h"
#include "engine/SearchResult.h"

// How many results of each kind a search may give.
struct ResultLimits {
    int32_t poi;
    int32_t line;
    int32_t area;
};

// The nearby page's radii in metres (the radius combo's items).
inline constexpr std::array<int32_t, 7> kNearbyRadii = {100, 300, 500, 1000, 1500, 2000, 2500};
// The category-around search widens until it finds ten POIs; the last radius covers the island.
inline constexpr std::array<int32_t, 4> kRadiusWidening = {9600, 30000, 100000, 500000};
// A category-around search is satisfied by this many POIs.
inline constexpr int kEnoughAroundResults = 10;
// Categories from here on are the user's own (My POI), not map tables.
inline constexpr int kFirstUserCategory = 40;

// The three-kind combo (all, POIs, roads) and the two-kind combo (POIs, roads).
ResultLimits ResultKindLimits(int selection);
ResultLimits KeywordKindLimits(int selection);
// The kinds-and-tables combo: item 0 all kinds, item 1 roads, later items one POI table.
ResultLimits CategoryKindLimits(int selection);

// A house number as typed: decimal digits, 0 when empty or when it does not fit the request's
// 16-bit field (a number that wrapped would find another door).
int16_t ParseHouseNumber(const WCHAR* text);

// Characters before the next comma or space.
int KeywordLength(const WCHAR* text);
// Puts up to eight keywords of the text into the request (each cut to 49 characters); runs of
// separators give none. The number taken.
int SplitKeywords(const WCHAR* text, SearchRequest& request);

SearchRequest RoadNumberRequest(int county, int kindSelection, const WCHAR* name, int16_t houseNumber);
// City item 0 Taipei, 1 Taichung, any other Kaohsiung.
SearchRequest MajorCityRequest(int citySelection, const WCHAR* text);
SearchRequest KeywordRequest(int county, int kindSelection, const WCHAR* text);
SearchRequest RoadRequest(const WCHAR* text);
// The roads crossing a found road, in its county and town.
SearchRequest CrossingRequest(const SearchResult& road);
SearchRequest NearbyRequest(int categorySelection, int32_t poiTable, int32_t x, int32_t y, int32_t radius);
SearchRequest CategoryRequest(int county, int town, int32_t poiTable);
// `mask` selects one table and must outlive the request (kMaxSectionsPerKind flags).
SearchRequest CategoryAroundRequest(const int32_t* mask, int32_t x, int32_t y, int32_t radius);

// ",(from~to)" of one side of a road when the house number has the parity of one of its non-zero
// values, else nothing; the smaller value first when both are given.
void FormatHouseNumberRange(int houseNumber, int first, int second, WCHAR* output, size_t capacity);

// The list icon of a result: POI class (27 above 48), road class + 49, 59 for areas, -1 none.
int ResultIconIndex(int kind, int featureClass);

// A road-name row's text: the name up to its first "|" (at most 127 characters), then the
// ranges of the sides that suit the house number: side A when it has a value, side B when it
// has a from value.
void FormatRoadRowName(const SearchResult& row, int houseNumber, WCHAR* output, size_t capacity);
