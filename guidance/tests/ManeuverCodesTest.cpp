// The code table: symbol class and instruction stages of every manoeuvre code.

#include "guidance/ManeuverCodes.h"

#include <gtest/gtest.h>

namespace {

// Each row is checked against both lookups, the symbol and the instruction stages, with distances
// placed on either side of each limit.
TEST(ManeuverCodesTest, EveryCodeHasItsSymbolAndStages) {
    struct Case {
        int code;
        int symbol;
        int nearCode;  // 254: never announced
        // 3 means near, middle and far, 2 means near and far, and 0 means that nothing is spoken.
        int stages;
        // Both limits are exclusive. Codes with two stages have them equal, which leaves no room
        // for a middle stage.
        int nearBelow, middleBelow;
    };
    // Code 1 gives 81 up to 299, 82 from 300 to 499 and 83 from 500. Code 20 gives 116 below 300
    // and 117 from there on. Symbol and speech are independent: 48 is spoken without a symbol,
    // while 67 has a symbol and is silent. Codes 20 and 49 share instruction 116 but switch at 300
    // and 250. Values such as 9, 40 and 255 have neither.
    const Case kCases[] = {
        {1, 24, 81, 3, 300, 500},    {2, 25, 84, 3, 300, 500},    {3, 26, 99, 3, 300, 500},
        {4, 27, 102, 3, 300, 500},   {5, 24, 87, 3, 300, 500},    {6, 24, 90, 3, 300, 500},
        {7, 25, 93, 3, 300, 500},    {8, 25, 96, 3, 300, 500},    {16, 5, 17, 3, 300, 500},
        {17, 3, 20, 3, 300, 500},    {18, 4, 23, 3, 300, 500},    {19, 0, 26, 3, 1000, 2000},
        {20, 10, 116, 2, 300, 300},  {21, 9, 119, 2, 300, 300},   {32, 8, 49, 3, 300, 500},
        {33, 6, 52, 3, 300, 500},    {34, 7, 55, 3, 300, 500},    {35, 2, 58, 3, 1000, 2000},
        {36, 1, 61, 3, 1000, 2000},  {37, 0, 64, 3, 1000, 2000},  {38, 10, 67, 3, 1000, 2000},
        {39, 9, 70, 3, 1000, 2000},  {48, -1, 113, 2, 250, 250},  {49, 28, 116, 2, 250, 250},
        {50, 29, 119, 2, 250, 250},  {64, 11, 129, 3, 300, 500},  {65, 11, 132, 3, 300, 500},
        {66, 19, 135, 3, 300, 500},  {67, 19, 254, 0, 0, 0},      {68, 37, 141, 3, 300, 500},
        {69, 37, 254, 0, 0, 0},      {70, 20, 147, 3, 300, 500},  {71, 20, 254, 0, 0, 0},
        {72, 18, 153, 3, 300, 500},  {73, 18, 254, 0, 0, 0},      {74, 36, 159, 3, 300, 500},
        {75, 36, 254, 0, 0, 0},      {80, 35, 177, 3, 300, 500},  {81, 35, 180, 3, 300, 500},
        {82, 34, 183, 3, 300, 500},  {83, 32, 186, 3, 300, 500},  {84, 33, 189, 3, 300, 500},
        {85, 32, 192, 3, 300, 500},  {0, -1, 254, 0, 0, 0},       {9, -1, 254, 0, 0, 0},
        {40, -1, 254, 0, 0, 0},      {86, -1, 254, 0, 0, 0},      {255, -1, 254, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ManeuverSymbolIndex(c.code), c.symbol);
        // -1, for no symbol, passes this too; the line guards the upper end of the range.
        EXPECT_LT(ManeuverSymbolIndex(c.code), ManeuverSymbolCount());
        const InstructionStages stages = ManeuverInstructionStages(c.code);
        EXPECT_EQ(stages.nearCode, c.nearCode);
        EXPECT_EQ(stages.stageCount, c.stages);
        if (c.stages == 0) {
            EXPECT_EQ(StagedInstruction(c.code, 0), kInstructionNone);
            // Without stages the limits are 0, so the checks below would ask for a distance of -1.
            continue;
        }
        // The stage is chosen by the distance: near below the first limit, then middle, then far.
        EXPECT_EQ(StagedInstruction(c.code, 0), c.nearCode);
        EXPECT_EQ(StagedInstruction(c.code, c.nearBelow - 1), c.nearCode);
        EXPECT_EQ(StagedInstruction(c.code, c.nearBelow), c.nearCode + 1);
        // The instructions of one code are consecutive numbers, so the far one is two above the
        // near one, or one above it when there is no middle.
        const int last = c.stages == 3 ? c.nearCode + 2 : c.nearCode + 1;
        if (c.stages == 3) {
            EXPECT_EQ(StagedInstruction(c.code, c.middleBelow - 1), c.nearCode + 1);
        }
        EXPECT_EQ(StagedInstruction(c.code, c.middleBelow), last);
        // The far stage has no upper limit.
        EXPECT_EQ(StagedInstruction(c.code, 100000), last);
    }
    // The highest symbol in the table is 37, so the valid indices run from 0 to 37.
    EXPECT_EQ(ManeuverSymbolCount(), 38);
}

// The whole name has to match: a longer word and a mere beginning both fail, and so do empty text
// and null. Both accepted names share symbol 30, which no manoeuvre code in the table above uses.
TEST(ManeuverCodesTest, OnlyTheRoutePointNamesHaveTheDestinationSymbol) {
    EXPECT_EQ(DestinationSymbolIndex(u"Process"), 30);
    EXPECT_EQ(DestinationSymbolIndex(u"Destination"), 30);
    EXPECT_EQ(DestinationSymbolIndex(u"Destinations"), -1);
    EXPECT_EQ(DestinationSymbolIndex(u"Proc"), -1);
    EXPECT_EQ(DestinationSymbolIndex(u""), -1);
    EXPECT_EQ(DestinationSymbolIndex(nullptr), -1);
}

}  // namespace
