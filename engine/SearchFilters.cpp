/*
 * Tests single records against a search's county, town and house number, and turns typed text into
 * the number and folded form that searches work with. The functions share no state. The area
 * filter tries its rules in turn and the first match passes the record. The house-number test
 * picks a side of the road by parity and leaves the range check to OnSide.
 */
#include "engine/SearchFilters.h"

#include "engine/LayerSection.h"

int PassesAreaFilter(MapKind mapKind, int32_t requestCounty, int32_t requestTown, uint16_t recordCounty,
                     uint16_t recordTown) {
    // The request's codes are signed and the record's unsigned, so -1 never equals a code.
    const int32_t county = recordCounty;
    const int32_t town = recordTown;
    if (county == requestCounty && town == requestTown) {
        return 1;
    }
    if (requestCounty == -1 && (requestTown == -1 || town == requestTown)) {
        return 1;
    }
    if (county == requestCounty && requestTown == -1) {
        return 1;
    }
    // The town column may hold the requested county here: a request for county 5 and town 3 also
    // keeps a kind 0 record coded county 0, town 5.
    if (mapKind == MapKind::kKind0 && county == 0 && (town == 0 || town == requestCounty)) {
        return 1;
    }
    return 0;
}

namespace {

bool SameParity(int32_t a, int32_t b) { return ((a ^ b) & 1) == 0; }

// One side: both values a range (smaller to larger, both included), one value a half line.
bool OnSide(int32_t h, int32_t from, int32_t to) {
    if (from != 0 && to != 0) {
        const int32_t low = from < to ? from : to;
        const int32_t high = from < to ? to : from;
        return h >= low && h <= high;
    }
    if (from != 0) {
        return h >= from;
    }
    if (to != 0) {
        return h <= to;
    }
    return false;
}

}  // namespace

int HouseNumberInRange(int32_t h, const int16_t numbers[4]) {
    const int32_t aFrom = numbers[0], aTo = numbers[1], bFrom = numbers[2], bTo = numbers[3];
    if (aFrom == 0 && aTo == 0 && bFrom == 0 && bTo == 0) {
        return 0;
    }
    if (aFrom != 0 || aTo != 0) {
        const bool allGiven = aFrom != 0 && aTo != 0 && bFrom != 0 && bTo != 0;
        // With 1, 99, 2, 0 one value is missing, so aFrom gives side A's parity: 7 is tried in
        // 1..99, while 8 goes to side B and matches because 8 >= 2.
        const int32_t reference = allGiven ? aTo : (aFrom != 0 ? aFrom : aTo);
        if (SameParity(h, reference)) {
            return OnSide(h, aFrom, aTo) ? 1 : 0;
        }
        return OnSide(h, bFrom, bTo) ? 1 : 0;
    }
    const int32_t reference = bFrom != 0 ? bFrom : bTo;
    return SameParity(h, reference) && OnSide(h, bFrom, bTo) ? 1 : 0;
}

int16_t HouseNumberFromText(const WCHAR* text) {
    int32_t value = 0;
    int digits = 0;
    for (; text != nullptr && *text >= u'0' && *text <= u'9'; ++text, ++digits) {
        value = value * 10 + (*text - u'0');
        // Tested after each digit, which also keeps value * 10 from overflowing: "40000" gives 0.
        if (value > INT16_MAX) {
            return 0;
        }
    }
    return static_cast<int16_t>(digits == 0 ? 0 : value);
}

int FoldSearchText(const WCHAR* text, WCHAR* folded, int maxChars) {
    int n = 0;
    for (; text[n] != 0 && n < maxChars; ++n) {
        folded[n] = UpperFold(text[n]);
    }
    folded[n] = 0;
    return n;
}

bool IsKeywordSeparator(WCHAR c) { return c == u' ' || c == u',' || c == u'\u3000' || c == u'\uFF0C'; }
