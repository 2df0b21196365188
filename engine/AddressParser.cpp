/*
 * Splits a Chinese address into county, town, road, section, lane and alley. ParseAddress works on
 * text without spaces and punctuation, as CleanAddressText produces it. It tries several pairs of
 * area endings against the map's table, keeps the match that uses the most text, and reads the
 * rest from left to right, each part starting behind the one before. County and town come out as a
 * row and column of the table, the other parts as text. Nothing is remembered between calls.
 */
#include "engine/AddressParser.h"

#include "engine/AdminAreaTable.h"
#include "wstr.h"

namespace {

constexpr WCHAR kCity = u'市';
constexpr WCHAR kDistrict = u'區';
constexpr WCHAR kCounty = u'縣';
constexpr WCHAR kTownship = u'鄉';
constexpr WCHAR kUrbanTownship = u'鎮';
// Fills the second place of pairs with a single ending. When the text holds no x, the search
// returns its start and MatchAdminPair reports no town.
constexpr WCHAR kNoSecondTerminator = u'x';
constexpr WCHAR kRoad = u'路';
constexpr WCHAR kStreet = u'街';
constexpr WCHAR kAvenue = u'道';
constexpr WCHAR kSection = u'段';
constexpr WCHAR kLane = u'巷';
constexpr WCHAR kAlley = u'弄';

// 台 is the everyday form of 臺; both are written in real addresses (台北市, 臺北市), and a map
// table holds only one of them.
constexpr WCHAR kTaiEveryday = u'台';
constexpr WCHAR kTaiFormal = u'臺';

WCHAR FoldTai(WCHAR c) { return c == kTaiEveryday ? kTaiFormal : c; }

bool HasTai(const WCHAR* name) {
    for (; *name != 0; ++name) {
        if (*name == kTaiEveryday || *name == kTaiFormal) {
            return true;
        }
    }
    return false;
}

bool SameAdminName(const WCHAR* a, const WCHAR* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (FoldTai(*a) != FoldTai(*b)) {
            return false;
        }
    }
    // True only when both names ended together, so 台北 does not match 臺北市.
    return *a == *b;
}

// Exact first; only when that fails does 台 stand for 臺 and the other way round.
int FindRow(const AdminAreaTable& areas, const WCHAR* name) {
    int row = areas.FindRow(name);
    // The test row < 0 skips this scan after an exact hit and also ends it at the first match.
    // Names without 台 or 臺 skip it too, since folding could not change their result.
    for (int r = 0; row < 0 && HasTai(name) && r < areas.RowCount(); ++r) {
        if (SameAdminName(areas.RowName(r), name)) {
            row = r;
        }
    }
    return row;
}

int FindColumn(const AdminAreaTable& areas, int row, const WCHAR* name) {
    int column = areas.FindColumn(row, name);
    for (int c = 0; column < 0 && HasTai(name) && c < areas.ColumnCount(row); ++c) {
        if (SameAdminName(areas.ColumnName(row, c), name)) {
            column = c;
        }
    }
    return column;
}

void FindColumnAnywhere(const AdminAreaTable& areas, const WCHAR* name, int* row, int* column) {
    areas.FindColumnAnywhere(name, row, column);
    // Rows are tried in order, so a town name present in several counties goes to the first of
    // them.
    for (int r = 0; *row < 0 && HasTai(name) && r < areas.RowCount(); ++r) {
        const int c = FindColumn(areas, r, name);
        if (c >= 0) {
            *row = r;
            *column = c;
        }
    }
}

// Copies text[from..to] (both included) into a part of 32 characters; false when it is longer
// than 31.
bool CopyPart(const WCHAR* text, int from, int to, WCHAR* part) {
    const int length = to - from + 1;
    // On failure the part keeps its former content.
    if (length <= 0 || length >= kAddressPartLength) {
        return false;
    }
    for (int i = 0; i < length; ++i) {
        part[i] = text[from + i];
    }
    part[length] = 0;
    return true;
}

}  // namespace

// Works in place, one character for one, so the length stays the same and no place words are
// added: 12 does not become 十二.
void DigitsToChineseNumerals(WCHAR* text) {
    for (; *text != 0; ++text) {
        for (const ChineseNumeral& n : kChineseNumerals) {
            if (*text == n.digit) {
                *text = n.numeral;
                break;
            }
        }
    }
}

void ChineseNumeralsToDigits(WCHAR* text) {
    for (; *text != 0; ++text) {
        for (const ChineseNumeral& n : kChineseNumerals) {
            if (*text == n.numeral) {
                *text = n.digit;
                break;
            }
        }
    }
}

// Returns start, not -1, when the character is missing. A hit at start therefore looks like a
// miss, and callers accept only a result greater than start, which also rules out a part with
// nothing before its ending.
int FindCharFrom(const WCHAR* text, int start, WCHAR c) {
    const int length = static_cast<int>(WStrLen(text));
    for (int i = start < 0 ? 0 : start; i < length; ++i) {
        if (text[i] == c) {
            return i;
        }
    }
    return start;
}

void CleanAddressText(const WCHAR* text, WCHAR* cleaned, int capacity) {
    // The last three are the full-width space, the full-width comma and the Chinese full stop.
    static constexpr WCHAR kDropped[] = {u' ', u',', u'.', u';', u'\u3000', u'\uFF0C', u'\u3002'};
    int out = 0;
    // One place is kept for the terminator, so longer text is cut without notice. Dropped
    // characters use up no capacity.
    for (; *text != 0 && out + 1 < capacity; ++text) {
        bool dropped = false;
        for (WCHAR d : kDropped) {
            dropped = dropped || *text == d;
        }
        if (!dropped) {
            cleaned[out++] = *text;
        }
    }
    if (capacity > 0) {
        cleaned[out] = 0;
    }
}

// Returns how many characters were used from the front, or 0 without a match. For 台北市中正區 with 市
// and 區, the endings are at 2 and 5, giving 6 when both names are known. If only the county is
// known, the result is 3 and town stays -1.
int MatchAdminPair(const AdminAreaTable& areas, const WCHAR* text, WCHAR first, WCHAR second, int32_t* county,
                   int32_t* town) {
    *county = -1;
    *town = -1;
    const int firstAt = FindCharFrom(text, 0, first);
    // 0 means a missing ending or one without a name before it. firstAt + 1 is the name's length,
    // so the CopyPart below cannot fail.
    if (firstAt < 1 || firstAt + 1 > 31) {
        return 0;
    }
    WCHAR name[kAddressPartLength];
    CopyPart(text, 0, firstAt, name);
    const int row = FindRow(areas, name);
    if (row >= 0) {
        *county = row;
        const int secondAt = FindCharFrom(text, firstAt + 1, second);
        if (secondAt > firstAt + 1 && secondAt - firstAt < 32) {
            CopyPart(text, firstAt + 1, secondAt, name);
            const int column = FindColumn(areas, row, name);
            if (column >= 0) {
                *town = column;
                return secondAt + 1;
            }
        }
        return firstAt + 1;
    }
    int townRow = -1;
    int townColumn = -1;
    // The first name is no county, so it may be a town written without one; its row then supplies
    // the county.
    FindColumnAnywhere(areas, name, &townRow, &townColumn);
    if (townRow < 0) {
        return 0;
    }
    *county = townRow;
    *town = townColumn;
    return firstAt + 1;
}

// Returns 1 once a road is read, even if a later part is too long to copy. 0 means no road, though
// county and town may still be filled in.
int ParseAddress(const AdminAreaTable& areas, const WCHAR* cleaned, AddressParts* parts) {
    *parts = AddressParts{};
    parts->county = -1;
    parts->town = -1;
    const int length = static_cast<int>(WStrLen(cleaned));

    static constexpr WCHAR kPairs[8][2] = {
        {kCity, kDistrict},      {kCounty, kCity},        {kCounty, kTownship},          {kCounty, kUrbanTownship},
        {kCity, kNoSecondTerminator}, {kUrbanTownship, kNoSecondTerminator}, {kTownship, kNoSecondTerminator},
        {kDistrict, kNoSecondTerminator},
    };
    int consumed = 0;
    for (const auto& pair : kPairs) {
        int32_t county = -1;
        int32_t town = -1;
        const int n = MatchAdminPair(areas, cleaned, pair[0], pair[1], &county, &town);
        // Only a longer match replaces the earlier one, so ties go to the pair listed first. For
        // 花蓮縣吉安鄉, 縣 with 市 can use just 3 characters, and 縣 with 鄉 then takes over with 6.
        if (n > consumed) {
            consumed = n;
            parts->county = county;
            parts->town = town;
        }
    }
    if (consumed >= length) {
        return 0;
    }

    // The road ends at the last of the first 路, 街 and 道 after the county and town, so that a
    // name such as 公道五路 keeps its inner 道.
    int roadEnd = consumed;
    for (WCHAR c : {kRoad, kStreet, kAvenue}) {
        // A missing character returns consumed and so cannot move roadEnd.
        const int at = FindCharFrom(cleaned, consumed, c);
        if (at > roadEnd) {
            roadEnd = at;
        }
    }
    if (roadEnd <= consumed || !CopyPart(cleaned, consumed, roadEnd, parts->road)) {
        return 0;
    }
    // Road and section are stored with Chinese numerals, lane and alley with digits, so either way
    // of writing a number gives the same part.
    DigitsToChineseNumerals(parts->road);

    int next = roadEnd + 1;
    if (next < length) {
        const int sectionEnd = FindCharFrom(cleaned, next, kSection);
        // Without a 段, next stays where it is and the lane is searched from the same place.
        if (sectionEnd > next) {
            if (!CopyPart(cleaned, next, sectionEnd, parts->section)) {
                return 1;
            }
            DigitsToChineseNumerals(parts->section);
            next = sectionEnd + 1;
        }
    }
    // next may equal the length here; the search then returns next and the lane is skipped.
    const int laneEnd = FindCharFrom(cleaned, next, kLane);
    if (laneEnd > next) {
        if (!CopyPart(cleaned, next, laneEnd, parts->lane)) {
            return 1;
        }
        ChineseNumeralsToDigits(parts->lane);
        next = laneEnd + 1;
    }
    const int alleyEnd = FindCharFrom(cleaned, next, kAlley);
    // An alley that is too long is left out without changing the result. Text behind it, such as a
    // house number, is not read.
    if (alleyEnd > next && CopyPart(cleaned, next, alleyEnd, parts->alley)) {
        ChineseNumeralsToDigits(parts->alley);
    }
    return 1;
}
