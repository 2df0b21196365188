/*
 * Checks the helpers for 16-bit text: comparing and searching, bounded copying, formatting,
 * reading numbers, and converting to and from UTF-8 and code pages. Each test feeds literals to
 * the helpers and compares both the text and the returned count, and the tests share no state. The
 * formatter cases go through Format, which hands its variable arguments to WFormatV.
 */
#include <gtest/gtest.h>

#include <string>

#include "wstr.h"

namespace {

// The result is copied into the string on return, before the local buffer goes away. It has room
// for 127 characters and a terminator.
std::u16string Format(const WCHAR* format, ...) {
    WCHAR buffer[128];
    va_list args;
    va_start(args, format);
    WFormatV(buffer, 128, format, args);
    va_end(args);
    return buffer;
}

TEST(CoreText, CompareAndSearchFoldOnlyAsciiLetters) {
    EXPECT_EQ(WStrICmp(u"Taipei", u"TAIPEI"), 0);
    EXPECT_NE(WStrICmp(u"Ä", u"ä"), 0);  // only ASCII letters fold
    EXPECT_LT(WStrICmp(u"abc", u"ABD"), 0);
    EXPECT_EQ(WStrIPrefix(u"ZhongShan Rd", u"zhongs"), 1);
    EXPECT_EQ(WStrIPrefix(u"Zh", u"zhongs"), 0);
    EXPECT_EQ(WStrIStr(u"中山北路|ZhongShan", u"shan") - u"中山北路|ZhongShan", 0 + 10);
    EXPECT_EQ(WStrStr(u"abc", u"d"), nullptr);
    EXPECT_EQ(WStrNICmp(u"abcX", u"ABCy", 3), 0);
}

TEST(CoreText, BoundedCopyAndCatAlwaysTerminate) {
    WCHAR small[4];
    // The room counts the terminator, so three of the four characters fit, and the result is the
    // number copied.
    EXPECT_EQ(WStrCopy(small, 4, u"忠孝東路"), 3u);
    EXPECT_EQ(std::u16string(small), u"忠孝東");
    WCHAR buffer[6] = u"ab";
    // Returns the length of the whole text, not the number added: 2 + 3 = 5.
    EXPECT_EQ(WStrCat(buffer, 6, u"cdefgh"), 5u);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    WCHAR unterminated[3] = {u'x', u'y', u'z'};
    // With no terminator within the room, the last place is given up for one, leaving "xy".
    EXPECT_EQ(WStrCat(unterminated, 3, u"q"), 2u);
    EXPECT_EQ(unterminated[2], 0);
}

TEST(CoreText, FormatterFollowsC) {
    struct Case {
        std::u16string got;
        std::u16string want;
    };
    // An exact half rounds to even, so 2.5 under %.0f gives 2. A precision on %s cuts the text,
    // while a width just pads it.
    const Case cases[] = {
        {Format(u"%s\\%s.fldb", u"\\Program Files", u"TW2007"), u"\\Program Files\\TW2007.fldb"},
        {Format(u"%d|%5d|%-4d|%04d", -12, 42, 7, 9), u"-12|   42|7   |0009"},
        {Format(u"%u %x %X %lu", 4000000000u, 255u, 255u, 123ul), u"4000000000 ff FF 123"},
        {Format(u"%2.1f %5.9f %.0f", 3.14159, 1.5, 2.5), u"3.1 1.500000000 2"},
        {Format(u"%c%c %hs %%", u'台', u'北', "ascii"), u"台北 ascii %"},
        {Format(u"%.3s|%6s|%-6s|", u"臺北市大安區", u"ab", u"cd"), u"臺北市|    ab|cd    |"},
        {Format(u"%*d", 4, 5), u"   5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CoreText, FormatterTruncatesAndReports) {
    WCHAR buffer[5];
    // A cut result reports -1 instead of a length, but the buffer still holds four characters and
    // a terminator.
    EXPECT_EQ(WFormat(buffer, 5, u"%s", u"abcdefgh"), -1);
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(WFormat(buffer, 5, u"%d", 12), 2);
}

TEST(CoreText, NumbersFromText) {
    const WCHAR* end = nullptr;
    EXPECT_EQ(WStrToLong(u"  216巷", &end), 216);
    EXPECT_EQ(*end, u'巷');
    EXPECT_EQ(WStrToLong(u"巷"), 0);
    // An E with no digits after it is not part of the number.
    EXPECT_DOUBLE_EQ(WStrToDouble(u"121.5E"), 121.5);
}

TEST(CoreText, Utf8RoundTripAndInvalidInput) {
    const std::string text = "臺北市 𠀋 a";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    // Each byte of the cut sequence gives its own U+FFFD, while the overlong pair below gives one
    // in all.
    EXPECT_EQ(Utf8ToUtf16("\xE4\xB8"), u"\uFFFD\uFFFD");   // cut sequence
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");         // overlong
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // lone surrogate
}

TEST(CoreText, CodePage950And1252) {
    const char big5[] = "\xA5\x78\xA5\x5F";  // 台北 in Big5
    WCHAR wide[8] = {};
    ASSERT_EQ(MultiByteToWideChar(950, 0, big5, -1, wide, 8), 3);
    EXPECT_EQ(std::u16string(wide), u"台北");
    // CP_ACP acts as 950 here: two characters and a terminator. Under 1252 the four bytes would
    // count as four characters, giving 5.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, big5, -1, nullptr, 0), 3);
    char back[8] = {};
    ASSERT_EQ(WideCharToMultiByte(950, 0, u"台北", -1, back, 8, nullptr, nullptr), 5);
    EXPECT_STREQ(back, big5);
    // With an explicit length no terminator is converted or counted.
    ASSERT_EQ(MultiByteToWideChar(1252, 0, "\xE9", 1, wide, 8), 1);
    EXPECT_EQ(wide[0], u'é');
    BOOL usedDefault = FALSE;
    ASSERT_EQ(WideCharToMultiByte(1252, 0, u"a台", 2, back, 8, "?", &usedDefault), 2);
    EXPECT_EQ(std::string(back, 2), "a?");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(MultiByteToWideChar(950, 0, big5, -1, wide, 2), 0);  // too small: nothing written
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
