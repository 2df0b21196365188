#pragma once
// Splitting a free-text Taiwanese address into county, town, road, section, lane and alley, with
// the conversions between ASCII digits and Chinese numerals that road sections and lanes use
// (sections are written 四段, lanes 216巷).

#include <cstdint>

#include "wintypes.h"

class AdminAreaTable;

inline constexpr int kAddressPartLength = 32;

struct AddressParts {
    int32_t county;  // row of the county table, -1 none
    int32_t town;    // column within that row, -1 none
    WCHAR road[kAddressPartLength];
    WCHAR section[kAddressPartLength];
    WCHAR lane[kAddressPartLength];
    WCHAR alley[kAddressPartLength];
};

struct ChineseNumeral {
    WCHAR numeral;
    WCHAR digit;
};
// ○ stands for zero; 十 has no digit and is left as it is.
inline constexpr ChineseNumeral kChineseNumerals[10] = {
    {u'\u25CB', u'0'}, {u'一', u'1'}, {u'二', u'2'}, {u'三', u'3'}, {u'四', u'4'},
    {u'五', u'5'},     {u'六', u'6'}, {u'七', u'7'}, {u'八', u'8'}, {u'九', u'9'},
};

void DigitsToChineseNumerals(WCHAR* text);
void ChineseNumeralsToDigits(WCHAR* text);

// The first index at or after `start` that holds `c`, or `start` itself when there is none.
int FindCharFrom(const WCHAR* text, int start, WCHAR c);

// Copies `text` without spaces, commas and full stops (ASCII, ideographic and full-width) into
// `cleaned` (room for `capacity` characters with the terminator).
void CleanAddressText(const WCHAR* text, WCHAR* cleaned, int capacity);

// Matches a county name ending in `first` and, after it, a town name ending in `second` against
// the county and town table: the number of characters consumed (0 = no match). A name ending in
// `first` that is no county may be a town of any county.
int MatchAdminPair(const AdminAreaTable& areas, const WCHAR* text, WCHAR first, WCHAR second, int32_t* county,
                   int32_t* town);

// 1 when the cleaned text holds at least a road (ending in 路, 街 or 道) after the county and
// town; 0 otherwise. A house number (號) after the parts is not read.
int ParseAddress(const AdminAreaTable& areas, const WCHAR* cleaned, AddressParts* parts);
