/*
 * Checks that FormatSpokenPosition appends a position, given in millionths of a degree, to the
 * text already in the buffer.
 */
#include "shell/SpokenPosition.h"

#include <gtest/gtest.h>

#include "wstr.h"

namespace {

TEST(SpokenPositionTest, DegreesMinutesAndSecondsDigitByDigit) {
    // 121° 30' 15" east, 25° 2' 0" north.
    const int32_t x = 121000000 + 30 * 1000000 / 60 + 15 * 1000000 / 3600 + 1;
    // Two minutes divide down to 33333, just short of the full value; the added 1 keeps truncation
    // from giving 1 minute 59.
    const int32_t y = 25000000 + 2 * 1000000 / 60 + 1;
    WCHAR text[128] = u"位置";
    FormatSpokenPosition(x, y, text, 128);
    EXPECT_EQ(Utf16ToUtf8(text), "位置東經一二一度三零芬一五秒 北緯二五度二芬零秒");
}

}  // namespace
