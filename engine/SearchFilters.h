#pragma once
// The tests every search kind shares: the county and town filter, the house-number ranges of a
// road segment, and the letter-case fold of search texts.

#include <cstdint>

#include "engine/MapRecords.h"
#include "wintypes.h"

// A record passes when its county and town codes suit the requested ones (-1 = any). On maps of
// kind 0, records coded county 0 with town 0 (or town = the requested county) are kept for every
// county: such maps code their city-wide records so.
int PassesAreaFilter(MapKind mapKind, int32_t requestCounty, int32_t requestTown, uint16_t recordCounty,
                     uint16_t recordTown);

// Whether house number `h` lies on a segment whose sides run A from..to and B from..to (0 = not
// given). The side whose reference value has the parity of `h` is the one matched.
int HouseNumberInRange(int32_t h, const int16_t numbers[4]);

// The decimal house number at the start of `text`: 0 (none) when there is no digit or when the
// value does not fit the 16-bit field.
int16_t HouseNumberFromText(const WCHAR* text);

// Copies at most `maxChars` characters of `text` with ASCII letters upper-cased (the fold the name
// indexes are ordered by) into `folded`, which has room for maxChars + 1: the length copied.
int FoldSearchText(const WCHAR* text, WCHAR* folded, int maxChars);

// True for the characters that separate keywords (space and comma, ASCII, ideographic and
// full-width).
bool IsKeywordSeparator(WCHAR c);
