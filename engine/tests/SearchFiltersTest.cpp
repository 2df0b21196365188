/*
 * Checks the search filters as plain functions, without opening a map: matching a record's county
 * and town to a request, placing a house number in a road's two ranges, reading a number from text
 * and folding text to upper case. Inputs and expected results mostly sit in tables, and the tests
 * share no state.
 */
#include "engine/SearchFilters.h"

#include <gtest/gtest.h>

TEST(SearchFiltersTest, AreaFilter) {
    struct Case {
        const char* name;
        int32_t mapKind, requestCounty, requestTown;
        uint16_t county, town;
        int expected;
    };
    // A request value of -1 leaves that level open. On map kind 0, a record with county 0 is read
    // differently: town 7 satisfies a request for county 7, and town 0 satisfies even county 5
    // with town 2.
    const Case kCases[] = {
        {"same county and town", 1, 3, 2, 3, 2, 1},
        {"any county, any town", 1, -1, -1, 9, 9, 1},
        {"any county, town given keeps that town anywhere", 1, -1, 7, 4, 7, 1},
        {"any county, other town", 1, -1, 7, 4, 6, 0},
        {"county given, any town", 1, 3, -1, 3, 11, 1},
        {"other county", 1, 3, -1, 4, 0, 0},
        {"same county, other town", 1, 3, 2, 3, 1, 0},
        {"county 0 town 7 kept for county 7 on kind 0", 0, 7, -1, 0, 7, 1},
        {"county 0 town 7 refused for county 7 on kind 1", 1, 7, -1, 0, 7, 0},
        {"county 0 town 0 kept for any county on kind 0", 0, 5, 2, 0, 0, 1},
        {"county 0 town 3 refused for county 7 on kind 0", 0, 7, -1, 0, 3, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PassesAreaFilter(MapKind{c.mapKind}, c.requestCounty, c.requestTown, c.county, c.town), c.expected);
    }
}

TEST(SearchFiltersTest, HouseNumberRanges) {
    struct Case {
        const char* name;
        int16_t numbers[4];
        std::vector<int32_t> matching;
        std::vector<int32_t> refused;
    };
    // The numbers are side A from and to, then side B from and to, with 0 for an end not given.
    // With A 1..9 and B 4..20, 12 passes through B, while 11 is odd but past 9 and 2 is even but
    // below 4.
    const Case kCases[] = {
        {"A 1..9, B 2..10 matches 1 to 10", {1, 9, 2, 10}, {1, 2, 5, 9, 10}, {11, 12}},
        {"A 1..9, B 4..20", {1, 9, 4, 20}, {1, 9, 4, 20, 12}, {2, 11, 22}},
        {"A from 1 alone: every odd number", {1, 0, 0, 0}, {1, 3, 999}, {2, 4}},
        {"A 1..9, B from 2 alone", {1, 9, 2, 0}, {1, 9, 2, 400}, {11}},
        {"reversed range", {9, 1, 0, 0}, {1, 5, 9}, {11, 2}},
        {"side A empty: B's parity", {0, 0, 2, 10}, {2, 6, 10}, {3, 12}},
        {"side A empty, B to alone", {0, 0, 0, 10}, {2, 10}, {12, 3}},
        {"only A to given", {0, 9, 0, 0}, {1, 9}, {11, 2}},
        {"all zero matches nothing", {0, 0, 0, 0}, {}, {1, 2, 100}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (int32_t h : c.matching) {
            EXPECT_EQ(HouseNumberInRange(h, c.numbers), 1) << h;
        }
        for (int32_t h : c.refused) {
            EXPECT_EQ(HouseNumberInRange(h, c.numbers), 0) << h;
        }
    }
}

TEST(SearchFiltersTest, HouseNumberText) {
    struct Case {
        const char16_t* text;
        int16_t expected;
    };
    // Reading stops at the first character that is not a digit. A value past 32767 gives 0 rather
    // than wrapping in int16_t.
    const Case kCases[] = {
        {u"", 0}, {u"216", 216}, {u"12號", 12}, {u"32767", 32767}, {u"32768", 0}, {u"999999", 0}, {u"-5", 0},
        {u"號", 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(HouseNumberFromText(c.text), c.expected);
    }
}

TEST(SearchFiltersTest, FoldTouchesOnlyAsciiLetters) {
    WCHAR folded[16];
    EXPECT_EQ(FoldSearchText(u"abZ9中ä|x", folded, 15), 8);
    EXPECT_EQ(std::u16string(folded), u"ABZ9中ä|X");
    // The buffer still holds the previous result, so a missing terminator after the third
    // character would show as extra text after ABC.
    EXPECT_EQ(FoldSearchText(u"abcdef", folded, 3), 3);
    EXPECT_EQ(std::u16string(folded), u"ABC");
}
