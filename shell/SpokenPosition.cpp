/*
 * Splits the position into degrees, minutes and seconds, then appends them as words; existing text
 * stays in front, so the buffer must already hold a terminated string.
 */
#include "shell/SpokenPosition.h"

#include "display/CoordinateDms.h"
#include "guidance/GuidanceSentences.h"
#include "wstr.h"

void FormatSpokenPosition(int32_t x, int32_t y, WCHAR* text, size_t capacity) {
    CoordinateDms dms;
    dms.xMicroDegrees = x;
    dms.yMicroDegrees = y;
    dms.FromMicroDegrees();
    // Whole numbers of each part, as the driver hears them.
    const struct {
        const WCHAR* before;
        double value;
    } parts[] = {
        {u"東經", dms.xDegrees}, {u"度", dms.xMinutes}, {u"芬", dms.xSeconds},
        {u"秒 北緯", dms.yDegrees}, {u"度", dms.yMinutes}, {u"芬", dms.ySeconds},
    };
    for (const auto& part : parts) {
        WStrCat(text, capacity, part.before);
        // The cast drops the fraction: 35.9 seconds is read as 35.
        AppendChineseDigits(long(part.value), text, capacity);
    }
    WStrCat(text, capacity, u"秒");
}
