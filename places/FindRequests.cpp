/*
 * Turns the choices and typed text of the Find pages into search requests, and formats the names,
 * number ranges and icons of result rows. Each request builder starts from BaseRequest, which sets
 * the search type and result limits, and then overwrites only the fields its search needs. Typed
 * text goes in whole through SetText or word by word through SplitKeywords. Nothing here keeps
 * state between calls.
 */
#include "places/FindRequests.h"

#include "wstr.h"

namespace {

constexpr size_t kKeywordChars = 49;

bool IsKeywordSeparator(WCHAR c) { return c == u',' || c == u' '; }

// Every request of the pages: no masks, any table and sub-category, any county and town.
SearchRequest BaseRequest(int32_t type, ResultLimits limits) {
    SearchRequest r = MakeSearchRequest(type);
    r.maxPoiResults = limits.poi;
    r.maxLineResults = limits.line;
    r.maxAreaResults = limits.area;
    return r;
}

// The whole text becomes one keyword, spaces included. Null is taken as empty text, and the
// keyword count is 1 even then.
void SetText(SearchRequest& r, const WCHAR* text) {
    WStrCopyN(r.texts[0], kSearchTextLength, text != nullptr ? text : u"", kKeywordChars);
    r.keywordCount = 1;
}

}  // namespace

// Any selection other than 1 or 2, a negative one included, gives the mixed search, which splits
// the same total of 200 between POIs and lines.
ResultLimits ResultKindLimits(int selection) {
    if (selection == 1) return {200, 0, 0};
    if (selection == 2) return {0, 200, 0};
    return {100, 100, 0};
}

// Item 1 means lines here but POIs in ResultKindLimits, so the selections of the two combos cannot
// be exchanged.
ResultLimits KeywordKindLimits(int selection) {
    return selection == 1 ? ResultLimits{0, 200, 0} : ResultLimits{200, 0, 0};
}

ResultLimits CategoryKindLimits(int selection) {
    if (selection == 0) return {100, 100, 0};
    if (selection == 1) return {0, 200, 0};
    return {200, 0, 0};
}

// Reading stops at the first character that is not a digit, so "12-3" gives 12 and "abc" gives 0.
// The range is tested after each digit, before value can grow far: 32767 is kept and 32768 gives
// 0.
int16_t ParseHouseNumber(const WCHAR* text) {
    if (text == nullptr) return 0;
    long value = 0;
    for (const WCHAR* c = text; *c != 0; ++c) {
        if (*c < u'0' || *c > u'9') break;
        value = value * 10 + (*c - u'0');
        if (value > INT16_MAX) return 0;
    }
    return static_cast<int16_t>(value);
}

int KeywordLength(const WCHAR* text) {
    int length = 0;
    while (text[length] != 0 && !IsKeywordSeparator(text[length])) ++length;
    return length;
}

int SplitKeywords(const WCHAR* text, SearchRequest& request) {
    int count = 0;
    const WCHAR* c = text != nullptr ? text : u"";
    // Passes are counted, not keywords, which also keeps count inside the texts array. "a, b"
    // takes three passes: "a", an empty one for the space after the comma, and "b".
    for (int tries = 0; tries < kMaxSearchTexts && *c != 0; ++tries) {
        const int length = KeywordLength(c);
        if (length != 0) {
            const size_t kept = static_cast<size_t>(length) < kKeywordChars ? static_cast<size_t>(length) : kKeywordChars;
            WStrCopyN(request.texts[count], kSearchTextLength, c, kept);
            ++count;
        }
        // Moves by the full length, not the kept one, so the tail of an overlong word is dropped
        // and does not become the next keyword.
        c += length;
        // At the terminator there is no separator to pass, and a further step would leave the
        // string.
        if (*c != 0) ++c;  // the separator
    }
    request.keywordCount = count;
    return count;
}

SearchRequest RoadNumberRequest(int county, int kindSelection, const WCHAR* name, int16_t houseNumber) {
    SearchRequest r = BaseRequest(kSearchNamePrefix, ResultKindLimits(kindSelection));
    r.county = county;
    SetText(r, name);
    r.houseNumber = houseNumber;
    return r;
}

SearchRequest MajorCityRequest(int citySelection, const WCHAR* text) {
    SearchRequest r = BaseRequest(kSearchDoorNumber, {200, 0, 0});
    r.county = citySelection == 0 ? 0 : citySelection == 1 ? 1 : 2;
    SetText(r, text);
    return r;
}

SearchRequest KeywordRequest(int county, int kindSelection, const WCHAR* text) {
    SearchRequest r = BaseRequest(kSearchKeywords, KeywordKindLimits(kindSelection));
    r.county = county;
    SplitKeywords(text, r);
    return r;
}

SearchRequest RoadRequest(const WCHAR* text) {
    SearchRequest r = BaseRequest(kSearchRoad, {0, 100, 0});
    SetText(r, text);
    return r;
}

SearchRequest CrossingRequest(const SearchResult& road) {
    SearchRequest r = BaseRequest(kSearchCrossingRoads, {100, 0, 0});
    r.county = road.county;
    r.town = road.town;
    SetText(r, road.name);
    return r;
}

SearchRequest NearbyRequest(int categorySelection, int32_t poiTable, int32_t x, int32_t y, int32_t radius) {
    SearchRequest r = BaseRequest(kSearchNearby, CategoryKindLimits(categorySelection));
    r.x = x;
    r.y = y;
    r.radius = radius;
    // Items 0 and 1 name no single table, so the caller's poiTable is ignored for them.
    r.poiTable = categorySelection < 2 ? -1 : poiTable;
    return r;
}

SearchRequest CategoryRequest(int county, int town, int32_t poiTable) {
    SearchRequest r = BaseRequest(kSearchCategory, {200, 0, 0});
    r.county = county;
    // A town index only has meaning within a county, so without a county the town is opened up as
    // well.
    r.town = county < 0 ? -1 : town;
    r.poiTable = poiTable;
    return r;
}

SearchRequest CategoryAroundRequest(const int32_t* mask, int32_t x, int32_t y, int32_t radius) {
    SearchRequest r = BaseRequest(kSearchNearby, {200, 0, 0});
    r.poiTableMask = mask;
    r.x = x;
    r.y = y;
    r.radius = radius;
    return r;
}

// One end with the right parity is enough. House 12 with 20 and 2 gives ",(2~20)", while house 7
// with the same values gives an empty string. A zero end stays blank: house 7 with 5 and 0 gives
// ",(5~)".
void FormatHouseNumberRange(int houseNumber, int first, int second, WCHAR* output, size_t capacity) {
    if (capacity == 0) return;
    output[0] = 0;
    const int parity = houseNumber % 2;
    const bool suits = (first != 0 && first % 2 == parity) || (second != 0 && second % 2 == parity);
    if (!suits) return;
    WCHAR low[12] = {};
    WCHAR high[12] = {};
    if (first != 0 && second != 0) {
        WFormat(low, 12, u"%d", first < second ? first : second);
        WFormat(high, 12, u"%d", first < second ? second : first);
    } else if (first != 0) {
        WFormat(low, 12, u"%d", first);
    } else {
        WFormat(high, 12, u"%d", second);
    }
    WFormat(output, capacity, u",(%s~%s)", low, high);
}

int ResultIconIndex(int kind, int featureClass) {
    // Road icons start at 49, so a larger POI class would show a road's icon; 27 stands in for it.
    if (kind == 0) return featureClass <= 48 ? featureClass : 27;
    if (kind == 1) return featureClass + 49;
    if (kind == 2) return 59;
    return -1;
}

// For the name "Main|x", numbers {1, 99, 100, 2} and house 12, the odd first side adds nothing and
// the second adds ",(2~100)", giving "Main,(2~100)".
void FormatRoadRowName(const SearchResult& row, int houseNumber, WCHAR* output, size_t capacity) {
    if (capacity == 0) return;
    size_t nameLength = 0;
    while (nameLength < 127 && row.name[nameLength] != 0 && row.name[nameLength] != u'|') ++nameLength;
    WStrCopyN(output, capacity, row.name, nameLength);
    WCHAR range[32] = {};
    const int16_t* n = row.houseNumbers;
    if (n[0] != 0 || n[1] != 0) {
        FormatHouseNumberRange(houseNumber, n[0], n[1], range, 32);
        WStrCat(output, capacity, range);
    }
    if (n[2] != 0) {
        // The range buffer is emptied at the start of this call, so a second side that does not
        // suit cannot repeat the first side's text.
        FormatHouseNumberRange(houseNumber, n[3], n[2], range, 32);
        WStrCat(output, capacity, range);
    }
}
