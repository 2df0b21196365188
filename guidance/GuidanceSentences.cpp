/*
 * Turns the numeric codes of guidance into prompt numbers and text. Constant tables hold the
 * sentences, and the lookups scan or index them and return pointers to static strings, so a caller
 * owns nothing and must fill in any "%s" itself. Instruction codes, manoeuvre codes and prompt
 * numbers are three separate numberings whose values overlap, so each must go to its own lookup.
 * The distance and digit functions write into the caller's buffer instead: DistanceWords starts it
 * afresh, while AppendChineseDigits adds to what is already there. Nothing here changes shared
 * state, so the calls may come in any order.
 */
#include "guidance/GuidanceSentences.h"

#include "wstr.h"

namespace {

// One manoeuvre family: the code and prompt of each stage (code 0: no such stage) and the
// sentences of the far, middle and near stage.
struct StageRow {
    // A stage is a place in the family's sequence, not a fixed distance. The near sentence of code
    // 17 says "at the intersection", while that of code 58 says "in five hundred meters".
    BYTE farCode;
    int farPrompt;
    BYTE middleCode;
    int middlePrompt;
    BYTE nearCode;
    int nearPrompt;
    // Each sentence has one "%s" for the road name. The far one is null where farCode is 0.
    const WCHAR* farSentence;
    const WCHAR* middleSentence;
    const WCHAR* nearSentence;
};

// A code other than 0 stands in one place only, so the order of the rows does not affect a lookup.
// Within a row the middle code is the near code plus 1, and the far code, where there is one, is
// the near code plus 2. Prompts are not unique in the same way: 47 and 51 are each the near prompt
// of two rows, so a prompt cannot be turned back into a code.
constexpr StageRow kStages[] = {
    {19, 0, 18, 1, 17, 2,
     u"in five hundred meters, please Enter %s",
     u"in three hundred meters, please Enter %s",
     u"at the intersection, please Enter %s"},
    {22, 3, 21, 4, 20, 5,
     u"in five hundred meters, please enter %s from the left",
     u"in three hundred meters, please enter the %s from the left",
     u"please enter the %s from the left"},
    {25, 6, 24, 7, 23, 8,
     u"in five hundred meters, please enter %s from the right",
     u"in three hundred meters, please enter the %s from the right",
     u"please enter the %s from the right"},
    {28, 9, 27, 10, 26, 11,
     u"in two kilometers, please leave %s",
     u"in one kilometer, please leave %s",
     u"at the intersection, please leave %s"},
    {51, 12, 50, 13, 49, 14,
     u"in five hundred meters, please Enter %s",
     u"in three hundred meters, please Enter %s",
     u"at the intersection, please Enter %s"},
    {54, 15, 53, 16, 52, 17,
     u"in five hundred meters, please enter the %s from the left",
     u"in three hundred meters, please enter the %s from the left",
     u"please enter the %s from the left"},
    {57, 18, 56, 19, 55, 20,
     u"in five hundred meters, please enter the %s from the right",
     u"in three hundred meters, please enter the %s from the right",
     u"please enter the %s from the right"},
    {60, 21, 59, 22, 58, 23,
     u"in two kilometers, please leave %s",
     u"in one kilometer, please leave %s",
     u"in five hundred meters, please leave %s"},
    {63, 24, 62, 25, 61, 26,
     u"in two kilometers, please leave %s from the left",
     u"in one kilometer, please leave %s from the left",
     u"in five hundred meters, please leave %s from the left"},
    {66, 27, 65, 28, 64, 29,
     u"in two kilometers, please leave %s from the right",
     u"in one kilometer, please leave %s from the right",
     u"in five hundred meters, please leave %s from the right"},
    {69, 44, 68, 45, 67, 47,
     u"in two kilometers, please move to the left and take the %s",
     u"in one kilometer, move to the left and take the %s",
     u"at the intersection, move to the left and take the %s"},
    {72, 48, 71, 49, 70, 51,
     u"in two kilometers, please move to the right and take the %s",
     u"in one kilometer, please move to the right and take the %s",
     u"at the intersection, please move to the right and take the %s"},
    {83, 30, 82, 31, 81, 32,
     u"in five hundred meters, please turn left onto %s",
     u"in three hundred meters, please turn left onto %s",
     u"at the intersection, please turn left onto %s"},
    {86, 33, 85, 34, 84, 35,
     u"in five hundred meters, please turn right onto %s",
     u"in three hundred meters, please turn right onto %s",
     u"at the intersection, please turn right onto %s"},
    {89, 92, 88, 93, 87, 94,
     u"in five hundred meters, please turn left onto the fast lane of %s",
     u"in three hundred meters, please turn left onto the fast lane of %s",
     u"at the intersection, please turn left onto the fast lane of %s"},
    {92, 95, 91, 96, 90, 97,
     u"in five hundred meters, please turn left onto the slow lane of %s",
     u"in three hundred meters, please turn left onto the slow lane of %s",
     u"at the intersection, please turn left onto the slow lane of %s"},
    {95, 98, 94, 99, 93, 100,
     u"in five hundred meters, please turn right onto the fast lane of %s",
     u"in three hundred meters, please turn right onto the fast lane of %s",
     u"at the intersection, please turn right onto the fast lane of %s"},
    {98, 101, 97, 102, 96, 103,
     u"in five hundred meters, please turn right onto the slow lane of %s",
     u"in three hundred meters, please turn right onto the slow lane of %s",
     u"at the intersection, please turn right onto the slow lane of %s"},
    {101, 36, 100, 37, 99, 38,
     u"in five hundred meters, please make a U turn on the left of %s",
     u"in three hundred meters, please make a U turn on the left of %s",
     u"at the intersection, please make a U turn on the left of %s"},
    {104, 39, 103, 40, 102, 41,
     u"in five hundred meters, please make a U turn on the right of %s",
     u"in three hundred meters, please make a U turn on the right of %s",
     u"at the intersection, please make a U turn on the right of %s"},
    {0, -1, 114, 42, 113, 43,
     nullptr,
     u"in three hundred meters, please be careful while driving on %s ",
     u"at the intersection, please be careful while driving on %s "},
    {0, -1, 117, 46, 116, 47,
     nullptr,
     u"in three hundred meters, move to the left and take the %s",
     u"at the intersection, move to the left and take the %s"},
    {0, -1, 120, 50, 119, 51,
     nullptr,
     u"in three hundred meters, please move to the right and take the %s",
     u"at the intersection, please move to the right and take the %s"},
    {131, 52, 130, 53, 129, 54,
     u"in five hundred meters, please enter the roundabout %s",
     u"in three hundred meters, please enter the roundabout %s",
     u"at the intersection, please enter the roundabout %s"},
    {134, 67, 133, 68, 132, 69,
     u"in five hundred meters, please exit the roundabout %s",
     u"in three hundred meters, please exit the roundabout %s",
     u"at the intersection, please exit the roundabout %s"},
    {137, 55, 136, 56, 135, 57,
     u"in five hundred meters, please enter the underground lane %s ",
     u"in three hundred meters, please enter the underground lane %s ",
     u"at the intersection, please enter the underground lane %s "},
    {143, 58, 142, 59, 141, 60,
     u"in five hundred meters, please enter the elevated road %s ",
     u"in three hundred meters, please enter the elevated road %s ",
     u"at the intersection, please enter the elevated road %s "},
    {149, 61, 148, 62, 147, 63,
     u"in five hundred meters, please enter the bridge %s ",
     u"in three hundred meters, please enter the bridge %s ",
     u"at the intersection, please enter the bridge %s "},
    {155, 64, 154, 65, 153, 66,
     u"in five hundred meters, please take the ground level road %s",
     u"in three hundred meters, please take the ground level road %s",
     u"at the intersection, please take the ground level road %s"},
    {161, 89, 160, 90, 159, 91,
     u"in five hundred meters, please enter the tunnel %s",
     u"in three hundred meters, please enter the tunnel %s",
     u"at the intersection, please enter the tunnel %s"},
    {179, 71, 178, 72, 177, 73,
     u"in five hundred meters, please take the fast lane of %s",
     u"in three hundred meters, please take the fast lane of %s",
     u"at the intersection, please take the fast lane of %s"},
    {182, 74, 181, 75, 180, 76,
     u"in five hundred meters, please take the fast lane of %s from the left",
     u"in three hundred meters, please take the fast lane of %s from the left",
     u"at the intersection, please take the fast lane of %s from the left"},
    {185, 77, 184, 78, 183, 79,
     u"in five hundred meters, please take the fast lane of %s from the right",
     u"in three hundred meters, please take the fast lane of %s from the right",
     u"at the intersection, please take the fast lane of %s from the right"},
    {188, 80, 187, 81, 186, 82,
     u"in five hundred meters, please take the slow lane of %s",
     u"in three hundred meters, please take the slow lane of %s",
     u"at the intersection, please take the slow lane of %s"},
    {191, 83, 190, 84, 189, 85,
     u"in five hundred meters, please take the slow lane of %s from the left",
     u"in three hundred meters, please take the slow lane of %s from the left",
     u"at the intersection, please take the slow lane of %s from the left"},
    {194, 86, 193, 87, 192, 88,
     u"in five hundred meters, please take the slow lane of %s from the right",
     u"in three hundred meters, please take the slow lane of %s from the right",
     u"at the intersection, please take the slow lane of %s from the right"},
};

struct CodeText {
    BYTE code;
    const WCHAR* text;
};

// Keyed by near-stage codes alone, so the middle and far codes of a family find nothing. Of the
// near codes in kStages, 113 has no phrase here. The left pair 67 and 116 share one text, as do
// the right pair 70 and 119. These texts take no road name.
constexpr CodeText kThenPhrases[] = {
    {17, u"Then Enter highway"},
    {20, u"Then Enter the highway from the left"},
    {23, u"Then Enter the highway from the right"},
    {26, u"Then leave the highway"},
    {49, u"Then Enter the expressway"},
    {52, u"Then Enter the expressway from the left"},
    {55, u"Then Enter the expressway from the right"},
    {58, u"Then leave the expressway"},
    {61, u"Then leave the expressway from the left"},
    {64, u"Then leave the expressway from the right"},
    {67, u"Then stay to the left"},
    {116, u"Then stay to the left"},
    {70, u"Then stay to the right"},
    {119, u"Then stay to the right"},
    {81, u"Then turn left"},
    {84, u"Then turn right"},
    {87, u"Then turn left and take the fast lane"},
    {90, u"Then turn left and take the slow lane"},
    {93, u"Then turn right and take the fast lane"},
    {96, u"Then turn right and take the slow lane"},
    {99, u"Then make a U turn on the left"},
    {102, u"Then make a U turn on the right"},
    {129, u"Then enter the roundabout"},
    {132, u"Then exit the roundabout"},
    {135, u"Then enter the underground lane"},
    {141, u"Then enter the elevated road"},
    {147, u"Then enter the bridge"},
    {153, u"Then enter the ground level road"},
    {159, u"Then enter the tunnel"},
    {177, u"Then take the fast lane"},
    {180, u"Then take the fast lane from the left"},
    {183, u"Then take the fast lane from the right"},
    {186, u"Then take the slow lane"},
    {189, u"Then take the slow lane from the left"},
    {192, u"Then take the slow lane from the right"},
};

// Keyed by manoeuvre codes, which are not the instruction codes above: 17 here is staying left to
// enter, while instruction code 17 is the near stage of entering. Code 0 is a real entry, going
// straight. Each pattern has two "%s", and the arguments must be given in the order distance, then
// road.
constexpr CodeText kManeuverSentences[] = {
    {0, u"in %s Please Go Straight onto%s"},
    {1, u"in %s Please Turn Left onto %s"},
    {2, u"in %s Please Turn Right onto %s"},
    {3, u"in %s Please Make a U turn on the left onto %s"},
    {4, u"in %s Please Please Make a U turn on the right onto %s"},
    {5, u"in %s Please Turn Left onto The Fast lane of the%s"},
    {6, u"in %s Please Turn Left onto The Slow lane of the%s"},
    {7, u"in %s Please Turn Right onto The Fast lane of the%s"},
    {8, u"in %s Please Turn Right onto The Slow lane of the%s"},
    {16, u"in %s please enter the roundabout %s"},
    {32, u"in %s please enter the roundabout %s"},
    {17, u"in %s Please Stay to the Left and Enter %s"},
    {33, u"in %s Please Stay to the Left and Enter %s"},
    {18, u"in %s Please Stay to the Right and Enter %s"},
    {34, u"in %s Please Stay to the Right and Enter %s"},
    {19, u"in %s Please Leave %s"},
    {35, u"in %s Please Leave %s"},
    {20, u"in %s Please Stay to the Left and Leave %s"},
    {36, u"in %s Please Stay to the Left and Leave %s"},
    {38, u"in %s Please Stay to the Left and Leave %s"},
    {21, u"in %s Please Stay to the Right and Leave %s"},
    {37, u"in %s Please Stay to the Right and Leave %s"},
    {39, u"in %s Please Stay to the Right and Leave %s"},
    {49, u"in %s Stay to the Left and Take the %s"},
    {50, u"in %s Stay to the Right and Take the %s"},
    {64, u"in %s Enter Roundabout %s"},
    {65, u"in %s Leave Roundabout %s"},
    {66, u"in %s Enter the Underground Lane %s"},
    {67, u"in %s Leave the Underground Lane %s"},
    {68, u"in %s Enter the Elevated road %s"},
    {69, u"in %s Leave the Elevated road %s"},
    {70, u"in %s Enter the Bridge %s"},
    {71, u"in %s Leave the Bridge %s"},
    {72, u"in %s Enter the Ground level road %s"},
    {73, u"in %s Leave the Ground level road %s"},
    {74, u"in %s Enter the Tunnel %s"},
    {75, u"in %s Leave the Tunnel %s"},
    {80, u"in %s Take the Fast lane of the %s"},
    {81, u"in %s Stay to the Left and Take the Fast lane of the %s"},
    {82, u"in %s Stay to the Right and Take the Fast lane of the %s"},
    {83, u"in %s Take the Slow lane of the %s"},
    {84, u"in %s Stay to the Left and Take the Slow lane of the %s"},
    {85, u"in %s Stay to the Right and Take the Slow lane of the %s"},
};

// Entry i belongs to prompt 112 + i, so the order is fixed. The null entry is prompt 117, which
// has no sentence; it must stay, or prompt 118 and those after it would shift by one.
// EventSentence repeats the range 112..124 in its check, so adding an entry means changing that
// check too.
constexpr const WCHAR* kEventSentences[] = {
    u"GPS is now functioning",
    u"Navigation system start",
    u"Please slow down",
    u"Approaching a favorite place",
    u"You have arrived at your destination, voice navigation ends",
    nullptr,
    u"Re Computing route, please wait a moment",
    u"Speed camera in three hundred meters",
    u"Speed Camera for northbound traffic",
    u"Speed Camera for Southbound traffic",
    u"Speed camera in five hundred meters",
    u"in two kilometers, will pass by %s",
    u"in two kilometers, will pass by %s",
};

// Scans from the start and returns the first match, or null when the code is not in the table.
// Code 0 gets no special treatment, because the manoeuvre table uses it.
const WCHAR* Find(const CodeText* table, size_t count, BYTE code) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].code == code) return table[i].text;
    }
    return nullptr;
}

// "h百", "t十" or "零", "u" of a number below 1000, then the unit.
void ComposeHundreds(int32_t value, const WCHAR* unit, WCHAR* text, size_t capacity) {
    // Works by appending, so `text` must already be a terminated string, and `capacity` is the
    // size of the whole buffer, not the room left. For 120 the parts are 1, 2 and 0, giving "1百2十"
    // and the unit. Hundreds are not limited to one digit: 1234 gives "12百3十4".
    const int32_t hundreds = value / 100;
    const int32_t tens = value % 100 / 10;
    const int32_t units = value % 10;
    // The largest value DistanceWords can pass is 2147483 kilometres, whose hundreds are 21474, so
    // a part with its character and terminator fits well within 16.
    WCHAR part[16];
    if (hundreds > 0) {
        WFormat(part, 16, u"%d百", hundreds);
        WStrCat(text, capacity, part);
    }
    if (tens > 0) {
        WFormat(part, 16, u"%d十", tens);
        WStrCat(text, capacity, part);
    } else if (hundreds > 0 && units > 0) {
        // The zero is spoken only as a gap between hundreds and units: 305 becomes "3百零5", while
        // 300 and 5 get none.
        WStrCat(text, capacity, u"零");
    }
    if (units > 0) {
        WFormat(part, 16, u"%d", units);
        WStrCat(text, capacity, part);
    }
    WStrCat(text, capacity, unit);
}

}  // namespace

// Finds the family row holding the code and reports which of its three stages matched: code 18
// gives Middle with prompt 1. On false, `info` is left as it was, so the caller must test the
// result before reading it.
bool LookUpGuidanceStage(BYTE code, GuidanceStageInfo& info) {
    // Rows without a far stage store 0 as farCode. Without this check code 0 would match the first
    // of them and return true with prompt -1 and a null sentence.
    if (code == 0) return false;
    for (const StageRow& row : kStages) {
        if (row.farCode == code) {
            info = {GuidanceStage::Far, row.farPrompt, row.farSentence};
            return true;
        }
        if (row.middleCode == code) {
            info = {GuidanceStage::Middle, row.middlePrompt, row.middleSentence};
            return true;
        }
        if (row.nearCode == code) {
            info = {GuidanceStage::Near, row.nearPrompt, row.nearSentence};
            return true;
        }
    }
    return false;
}

// Any stage of a family leads to the same answer: 19, 18 and 17 all give 2.
int NearStagePrompt(BYTE code) {
    // As in LookUpGuidanceStage, 0 marks a missing stage. Let through, it would match the row of
    // codes 114 and 113 and return 43.
    if (code == 0) return -1;
    for (const StageRow& row : kStages) {
        if (row.farCode == code || row.middleCode == code || row.nearCode == code) return row.nearPrompt;
    }
    return -1;
}

// The code must already be the near one: 81 gives "Then turn left", but 82 and 83, the earlier
// stages of the same turn, give null.
const WCHAR* ThenPhrase(BYTE nearCode) {
    return Find(kThenPhrases, sizeof(kThenPhrases) / sizeof(kThenPhrases[0]), nearCode);
}

const WCHAR* ManeuverSentencePattern(BYTE maneuverCode) {
    return Find(kManeuverSentences, sizeof(kManeuverSentences) / sizeof(kManeuverSentences[0]), maneuverCode);
}

const WCHAR* EventSentence(int prompt) {
    // Guards the table index, which runs from 0 for prompt 112 to 12 for prompt 124. Null can also
    // come back from inside the range, for prompt 117.
    if (prompt < 112 || prompt > 124) return nullptr;
    return kEventSentences[prompt - 112];
}

void DistanceWords(int32_t metres, WCHAR* text, size_t capacity) {
    if (capacity == 0) return;
    // ComposeHundreds appends, so the buffer has to be an empty string first; whatever the caller
    // had in it is dropped. The capacity check above comes first because even this terminator
    // needs one character of room.
    text[0] = 0;
    if (metres < 0) metres = 0;
    // The form changes with the size: 999 is given in metres as "9百9十9公尺", 1000 as "1.0公里" with
    // one decimal, and 10000 as whole kilometres, "1十公里".
    if (metres <= 999) {
        ComposeHundreds(metres, u"公尺", text, capacity);
    } else if (metres <= 9999) {
        // One decimal means rounding, so the top of this range, 9999, comes out as "10.0公里".
        WFormat(text, capacity, u"%2.1f公里", metres * 0.001);
    } else {
        // Whole kilometres; past 999 km the hundreds simply grow.
        const int32_t kilometres = metres / 1000;
        // The division above drops the remainder instead of rounding, so 10999 metres is still 10
        // kilometres.
        ComposeHundreds(kilometres, u"公里", text, capacity);
    }
}

const WCHAR* ChineseDigitWord(WCHAR c) {
    static constexpr const WCHAR* kDigits[] = {u"零", u"一", u"二", u"三", u"四",
                                               u"五", u"六", u"七", u"八", u"九"};
    // The range test comes before the subtraction, so the index stays within 0..9. The result is
    // static text and is never null, which lets AppendChineseDigits pass it straight on.
    return (c >= u'0' && c <= u'9') ? kDigits[c - u'0'] : u" ";
}

// Reads the number digit by digit with no words for hundreds or tens: 305 adds "三零五", unlike the
// "3百零5" of ComposeHundreds. `text` must already be terminated. A minus sign is not a digit and
// becomes a space, so -5 adds " 五".
void AppendChineseDigits(long value, WCHAR* text, size_t capacity) {
    // Even a 64-bit long needs at most 20 characters with its sign, plus the terminator, so 24 is
    // enough.
    WCHAR digits[24];
    WFormat(digits, 24, u"%ld", value);
    for (const WCHAR* c = digits; *c != 0; ++c) WStrCat(text, capacity, ChineseDigitWord(*c));
}
