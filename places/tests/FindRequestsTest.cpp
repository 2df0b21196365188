/*
 * Pins down how what is typed or picked on the find pages becomes a search request, and how
 * results are turned into row text and icons. The request builders run through one table, where
 * Check compares the fields of the finished request with an Expect. The other tests take the
 * helpers one at a time: cutting and splitting text, reading house numbers, formatting ranges and
 * choosing icons. They need no map data, as the inputs are literals or SearchResult values filled
 * in place.
 */
#include "places/FindRequests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wstr.h"

namespace {

// The cases fill this by position, so the order of the members is part of the table: a member
// moved or inserted here shifts the meaning of the numbers in the rows below. The members poi,
// line and area are the result limits of those kinds.
struct Expect {
    int32_t type, county, town, poi, line, area, keywords, poiTable;
    int16_t house;
    int32_t x, y, radius;
    std::u16string text0;
};

// The subcategory of -1 and the two null layer masks are fixed here rather than in Expect because
// all the builders in the table must give them. poiTableMask is left out, since
// CategoryAroundRequest sets it; it is checked after the loop.
void Check(const SearchRequest& r, const Expect& e) {
    EXPECT_EQ(r.type, e.type);
    EXPECT_EQ(r.county, e.county);
    EXPECT_EQ(r.town, e.town);
    EXPECT_EQ(r.maxPoiResults, e.poi);
    EXPECT_EQ(r.maxLineResults, e.line);
    EXPECT_EQ(r.maxAreaResults, e.area);
    EXPECT_EQ(r.keywordCount, e.keywords);
    EXPECT_EQ(r.poiTable, e.poiTable);
    EXPECT_EQ(r.subCategory, -1);
    EXPECT_EQ(r.houseNumber, e.house);
    EXPECT_EQ(r.x, e.x);
    EXPECT_EQ(r.y, e.y);
    EXPECT_EQ(r.radius, e.radius);
    EXPECT_EQ(std::u16string(r.texts[0]), e.text0);
    EXPECT_EQ(r.lineLayerMask, nullptr);
    EXPECT_EQ(r.areaLayerMask, nullptr);
}

TEST(FindRequests, EachPageBuildsItsRequest) {
    SearchResult road{};
    WStrCopy(road.name, 128, u"中山北路");
    road.county = 3;
    road.town = 4;
    static const int32_t mask[kMaxSectionsPerKind] = {0, 0, 1};
    struct Case {
        const char* name;
        SearchRequest request;
        Expect expect;
    };
    // A search for one kind may return 200 rows; where POIs and lines are both wanted they get 100
    // each, and the road list and crossings stop at 100. Picks are translated, not copied: major
    // city 5 becomes county 2. Values that do not apply are dropped: town 5 becomes -1 when the
    // county is -1, and table 7 is used by nearby kind 4 but not by kinds 0 and 1.
    const Case cases[] = {
        {"road name, all kinds", RoadNumberRequest(2, 0, u"中山", 12), {0, 2, -1, 100, 100, 0, 1, -1, 12, 0, 0, 0, u"中山"}},
        {"road name, POIs", RoadNumberRequest(-1, 1, u"A", 0), {0, -1, -1, 200, 0, 0, 1, -1, 0, 0, 0, 0, u"A"}},
        {"road name, roads", RoadNumberRequest(-1, 2, u"A", 0), {0, -1, -1, 0, 200, 0, 1, -1, 0, 0, 0, 0, u"A"}},
        {"major city Taichung", MajorCityRequest(1, u"10"), {7, 1, -1, 200, 0, 0, 1, -1, 0, 0, 0, 0, u"10"}},
        {"major city Kaohsiung", MajorCityRequest(5, u"10"), {7, 2, -1, 200, 0, 0, 1, -1, 0, 0, 0, 0, u"10"}},
        {"keyword roads", KeywordRequest(1, 1, u"a b"), {1, 1, -1, 0, 200, 0, 2, -1, 0, 0, 0, 0, u"a"}},
        {"keyword POIs", KeywordRequest(-1, 0, u"x"), {1, -1, -1, 200, 0, 0, 1, -1, 0, 0, 0, 0, u"x"}},
        {"road list", RoadRequest(u"中"), {4, -1, -1, 0, 100, 0, 1, -1, 0, 0, 0, 0, u"中"}},
        {"crossings", CrossingRequest(road), {5, 3, 4, 100, 0, 0, 1, -1, 0, 0, 0, 0, u"中山北路"}},
        {"nearby all", NearbyRequest(0, 7, 1, 2, 300), {2, -1, -1, 100, 100, 0, 1, -1, 0, 1, 2, 300, u""}},
        {"nearby roads", NearbyRequest(1, 7, 1, 2, 300), {2, -1, -1, 0, 200, 0, 1, -1, 0, 1, 2, 300, u""}},
        {"nearby table", NearbyRequest(4, 7, 1, 2, 100), {2, -1, -1, 200, 0, 0, 1, 7, 0, 1, 2, 100, u""}},
        {"category", CategoryRequest(2, 5, 9), {3, 2, 5, 200, 0, 0, 1, 9, 0, 0, 0, 0, u""}},
        {"category all cities", CategoryRequest(-1, 5, 9), {3, -1, -1, 200, 0, 0, 1, 9, 0, 0, 0, 0, u""}},
        {"category around", CategoryAroundRequest(mask, 5, 6, 9600), {2, -1, -1, 200, 0, 0, 1, -1, 0, 5, 6, 9600, u""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Check(c.request, c.expect);
    }
    // Compares addresses, not contents: the request refers to the caller's mask instead of copying
    // it, so the mask has to outlive the request.
    EXPECT_EQ(CategoryAroundRequest(mask, 0, 0, 1).poiTableMask, mask);
    EXPECT_EQ(RoadRequest(u"x").poiTableMask, nullptr);
}

TEST(FindRequests, TypedTextIsCutTo49Characters) {
    // 80 characters are well past the limit, and both ways of filling the first text must cut them
    // to the same 49.
    std::u16string longText(80, u'a');
    EXPECT_EQ(WStrLen(RoadNumberRequest(-1, 0, longText.c_str(), 0).texts[0]), 49u);
    EXPECT_EQ(WStrLen(KeywordRequest(-1, 0, longText.c_str()).texts[0]), 49u);
}

TEST(FindRequests, KeywordsSplitAtCommasAndSpaces) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> keywords;
    };
    // Runs of commas and spaces count as one separator and give no empty keywords. Of nine words
    // the first eight are kept and "i" is dropped.
    const Case cases[] = {
        {u",, 中山 ,,路 , ", {u"中山", u"路"}},
        {u"a b c d e f g h i", {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}},
        {u" , ,", {}},
        {u"", {}},
        {u"one", {u"one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        SearchRequest r = MakeSearchRequest(kSearchKeywords);
        // Fatal on a mismatch, because the loop below uses the expected count to index the
        // request's texts.
        ASSERT_EQ(SplitKeywords(c.text.c_str(), r), static_cast<int>(c.keywords.size()));
        EXPECT_EQ(r.keywordCount, static_cast<int>(c.keywords.size()));
        for (size_t i = 0; i < c.keywords.size(); ++i) EXPECT_EQ(std::u16string(r.texts[i]), c.keywords[i]);
    }
}

TEST(FindRequests, HouseNumbersFitTheirField) {
    struct Case {
        const WCHAR* text;
        int16_t value;
    };
    // 32767 is the largest value an int16_t holds; anything above gives 0 instead of wrapping to a
    // negative number. Reading stops at the first character that is not a digit, so "7a" is 7.
    const Case cases[] = {{u"", 0}, {u"12", 12}, {u"32767", 32767}, {u"32768", 0}, {u"99999999999", 0}, {u"7a", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        EXPECT_EQ(ParseHouseNumber(c.text), c.value);
    }
}

TEST(FindRequests, RoadRowsShowTheSideThatSuitsTheNumber) {
    SearchResult row{};
    WStrCopy(row.name, 128, u"忠孝東路|Zhongxiao");
    // The four numbers are start and end of one side of the road, then start and end of the other.
    // House 12 picks 2~20 and house 7 picks 1~19, the side with numbers of its own parity.
    const int16_t bothSides[4] = {1, 19, 2, 20};
    const int16_t sideBToOnly[4] = {0, 0, 0, 20};
    const int16_t reversedA[4] = {19, 1, 0, 0};
    const int16_t fromOnlyA[4] = {5, 0, 0, 0};
    struct Case {
        const int16_t* numbers;
        int house;
        std::u16string text;
    };
    // The name is cut at the bar. A reversed pair is put in ascending order, and a side with only
    // a start is shown open-ended. When the matching side has no start, as with house 4 on a road
    // numbered only from 5 on the odd side, the name stands alone.
    const Case cases[] = {
        {bothSides, 12, u"忠孝東路,(2~20)"},
        {bothSides, 7, u"忠孝東路,(1~19)"},
        {sideBToOnly, 12, u"忠孝東路"},
        {reversedA, 3, u"忠孝東路,(1~19)"},
        {fromOnlyA, 3, u"忠孝東路,(5~)"},
        {fromOnlyA, 4, u"忠孝東路"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.house);
        std::copy(c.numbers, c.numbers + 4, row.houseNumbers);
        WCHAR text[256] = {};
        FormatRoadRowName(row, c.house, text, 256);
        EXPECT_EQ(std::u16string(text), c.text);
    }
    WCHAR text[32] = {};
    // Called directly, the range formatter prints a range that has only an end, although the row
    // above with only 20 shows none.
    FormatHouseNumberRange(4, 0, 8, text, 32);
    EXPECT_EQ(std::u16string(text), u",(~8)");
}

TEST(FindRequests, ResultIcons) {
    // 48 is the last category seen here to keep its own number as icon; 49 falls back to 27. A
    // kind beyond 2 has no icon and gives -1.
    EXPECT_EQ(ResultIconIndex(0, 48), 48);
    EXPECT_EQ(ResultIconIndex(0, 49), 27);
    EXPECT_EQ(ResultIconIndex(1, 3), 52);
    EXPECT_EQ(ResultIconIndex(2, 9), 59);
    EXPECT_EQ(ResultIconIndex(3, 0), -1);
}

}  // namespace
