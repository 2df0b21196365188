/*
 * Runs the text helpers for splitting, cutting, joining and number formatting, then the
 * screen-point helpers and the conversion between millionths of a degree and degrees, minutes and
 * seconds. Most tests feed a table of inputs and expected results through one function. The text
 * tests use small fixed buffers, so behaviour at the buffer's end is checked together with the
 * text. The tests share no state and can run in any order.
 */
#include "display/TextFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/CoordinateDms.h"
#include "display/ScreenPoints.h"

namespace {

TEST(TextFieldsTest, GetFieldSplitsAtTheSeparator) {
    const struct {
        const char16_t* text;
        int n;
        size_t capacity;
        const char16_t* expected;
    } cases[] = {
        {u"a|b|c", 1, 15, u"b"},   {u"a|b|c", 0, 15, u"a"},     {u"a|b|c", 2, 15, u"c"},
        {u"a|b|c", 3, 15, u""},    {u"中山路|Zhongshan", 1, 15, u"Zhongshan"},
        {u"||x", 2, 15, u"x"},     {u"abcdef", 0, 3, u"abc"},  // cut at the capacity
    };
    for (const auto& c : cases) {
        WCHAR out[16];
        // The fill makes a write past the capacity visible as a changed #. The last place is
        // zeroed afterwards so that reading the buffer as a string ends inside it.
        std::fill(std::begin(out), std::end(out), u'#');
        out[15] = 0;
        GetField(c.text, u'|', c.n, out, c.capacity);
        // A field cut at the capacity gets no terminator: abcdef with capacity 3 leaves abc
        // followed by #, so only the first three characters are compared.
        EXPECT_EQ(std::u16string(out).substr(0, c.capacity), c.expected) << c.n;
        EXPECT_EQ(out[c.capacity], c.capacity < 15 ? u'#' : u'\0');   // nothing written past the capacity
    }
    WCHAR first[8];
    GetFirstField(u"台北市,新北市", u',', first, 7);
    EXPECT_EQ(std::u16string(first), u"台北市");
}

TEST(TextFieldsTest, CutAppendAndJoin) {
    WCHAR text[16] = u"name|alias";
    CutAtChar(text, u'|');
    EXPECT_EQ(std::u16string(text), u"name");

    // An empty text must stay empty and an existing CR LF must not be doubled. A lone LF does not
    // count as a line end, so it still gains the full pair.
    const struct {
        const char16_t* before;
        const char16_t* after;
    } crlf[] = {{u"", u""}, {u"ab", u"ab\r\n"}, {u"ab\r\n", u"ab\r\n"}, {u"ab\n", u"ab\n\r\n"}};
    for (const auto& c : crlf) {
        WCHAR buffer[8] = {};
        // Copies the characters without their terminator; the zeroed buffer supplies it.
        std::char_traits<char16_t>::copy(buffer, c.before, std::char_traits<char16_t>::length(c.before));
        AppendCrLf(buffer, 8);
        EXPECT_EQ(std::u16string(buffer), c.after);
    }
    WCHAR full[4] = u"abc";   // no room for CR LF: unchanged
    AppendCrLf(full, 4);
    EXPECT_EQ(std::u16string(full), u"abc");

    // Equal names are written once. When both do not fit, only the second is kept: 6 + 6 = 12
    // reaches 14 - 2, while 6 + 5 = 11 stays below it and the joined text takes 12 places plus the
    // terminator.
    const struct {
        const char16_t* first;
        const char16_t* second;
        size_t capacity;
        const char16_t* joined;
    } joins[] = {
        {u"台北", u"台北", 16, u"台北"},
        {u"台北", u"高雄", 16, u"台北,高雄"},
        {u"abcdef", u"ghijkl", 14, u"ghijkl"},    // 12 characters reach capacity - 2
        {u"abcdef", u"ghijk", 14, u"abcdef,ghijk"},
    };
    for (const auto& c : joins) {
        WCHAR out[16];
        // No zero is planted here, so JoinNames has to write the terminator itself.
        std::fill(std::begin(out), std::end(out), u'#');
        JoinNames(c.first, c.second, out, c.capacity);
        EXPECT_EQ(std::u16string(out), c.joined);
    }
    WCHAR untouched[4] = u"xyz";
    JoinNames(nullptr, u"a", untouched, 4);
    EXPECT_EQ(std::u16string(untouched), u"xyz");
}

TEST(TextFieldsTest, NumberTexts) {
    // The value -23 has zero whole degrees, so its sign cannot come from the whole part and must
    // be written separately.
    const struct {
        LONG value;
        const char16_t* text;
    } micro[] = {{121500000, u"121.500000"}, {-23500000, u"-23.500000"}, {121000000, u"121.000000"},
                 {500000, u"0.500000"},      {-23, u"-0.000023"},       {0, u"0.000000"}};
    for (const auto& c : micro) {
        WCHAR out[16] = {};
        FormatMicroDegrees(c.value, out, 16);
        EXPECT_EQ(std::u16string(out), c.text);
    }
    WCHAR out[8] = {};
    FormatDoubleWide(3.14159, "%2.1f", out, 7);
    EXPECT_EQ(std::u16string(out), u"3.1");
    FormatDoubleWide(123456.789, "%5.2f", out, 7);   // cut at the capacity, not beyond
    // The full text would be 123456.79. Exactly seven characters are read, so the check does not
    // depend on where a terminator stands.
    EXPECT_EQ(std::u16string(out, 7), u"123456.");

    // An empty text and a lone minus are accepted as 0, so the return value does not tell them
    // from a typed zero.
    const struct {
        const char16_t* text;
        int ok;
        double value;
    } decimals[] = {{u"-12.5", 1, -12.5}, {u"1a", 0, 0.0}, {u"+3", 1, 3.0}, {u"0.25", 1, 0.25}, {u"", 1, 0.0}, {u"-", 1, 0.0}};
    for (const auto& c : decimals) {
        // Starting from 99 proves that the value is written even on failure, where it becomes 0.
        double value = 99.0;
        EXPECT_EQ(ParseWideDecimal(&value, c.text), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(ScreenPointsTest, DistancesAndRectangles) {
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(PointDistance(0, 0, 1, 1), 1);   // truncated
    // The difference of 4000000000 does not fit a 32-bit int, so the distance is held at the
    // largest int.
    EXPECT_EQ(PointDistance(-2000000000, 0, 2000000000, 0), 2147483647);
    EXPECT_TRUE(PointsEqual(3, 4, 3, 4));
    EXPECT_FALSE(PointsEqual(3, 4, 4, 3));
    // The rectangle runs from 5 to 15 across and 15 to 25 down. Its right and bottom edges count
    // as inside, unlike with the Windows PtInRect.
    const RECT r = RectAroundPoint(10, 20, 5);
    EXPECT_TRUE(PointInRect(r, 5, 15));    // corners belong to it
    EXPECT_TRUE(PointInRect(r, 15, 25));
    EXPECT_FALSE(PointInRect(r, 16, 20));
}

TEST(CoordinateDmsTest, ConvertsBothWaysKeepingTheSign) {
    const struct {
        double micro;
        double degrees, minutes, seconds;
    } cases[] = {
        {121500000, 121, 30, 0.0},
        {121504200, 121, 30, 15.1},      // 15.12 seconds shown to the tenth
        {-23500000, -23, -30, -0.0},
        {-500000, -0.0, -30, -0.0},      // below one degree the sign stays on every part
        {25999999, 26, 0, 0.0},          // 59.9964 seconds carry into the minute and the degree
        {24016666, 24, 1, 0.0},          // 59.9976 seconds: carried into the next minute
        {0, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.micro);
        CoordinateDms dms;
        dms.xMicroDegrees = c.micro;
        // The y value mirrors x, so each row tests both signs.
        dms.yMicroDegrees = -c.micro;
        dms.FromMicroDegrees();
        EXPECT_EQ(dms.xDegrees, c.degrees);
        // -0.0 compares equal to 0.0, so only signbit can show that -500000 keeps its minus on the
        // zero degrees.
        EXPECT_EQ(std::signbit(dms.xDegrees), std::signbit(c.degrees));
        EXPECT_EQ(dms.xMinutes, c.minutes);
        EXPECT_NEAR(dms.xSeconds, c.seconds, 1e-9);
        EXPECT_LT(std::fabs(dms.xSeconds), 60.0);
        EXPECT_EQ(dms.yDegrees, -c.degrees);
        // In the row for 0, y receives -0.0 and must keep that sign.
        EXPECT_EQ(std::signbit(dms.yDegrees), c.micro > 0 || std::signbit(-c.degrees));
        dms.ToMicroDegrees();
        EXPECT_NEAR(dms.xMicroDegrees, c.micro, 14.0);   // half a tenth of a second is 14 millionths
        EXPECT_NEAR(dms.yMicroDegrees, -c.micro, 14.0);
    }
    CoordinateDms typed;   // a sign on the degrees alone still makes the whole value negative
    // The result is -(120 + 30/60) = -120.5 degrees; adding the minutes with their own sign would
    // give -119.5.
    typed.xDegrees = -120;
    typed.xMinutes = 30;
    typed.ToMicroDegrees();
    EXPECT_DOUBLE_EQ(typed.xMicroDegrees, -120500000.0);
}

}  // namespace
