/*
 * Checks the wording behind spoken guidance: distances and digits in Chinese, and the lookups that
 * turn instruction, manoeuvre and event codes into sentences and prompt numbers. Codes without an
 * entry are covered too, because callers must handle the false, -1 or null they give.
 */
#include "guidance/GuidanceSentences.h"

#include <gtest/gtest.h>

#include <string>

#include "wstr.h"

namespace {

std::string Words(int32_t metres) {
    WCHAR text[64];
    DistanceWords(metres, text, 64);
    return Utf16ToUtf8(text);
}

TEST(GuidanceSentencesTest, DistanceWords) {
    struct Case {
        int32_t metres;
        const char* words;
    };
    // Below 1000 the metres get place words, with 零 for the empty tens of 305, and 0 leaves just
    // the unit. From 1000 on, kilometres take one rounded decimal (9999 gives 10.0); from 10000
    // they are cut to whole ones (123456 gives 123).
    constexpr Case kCases[] = {
        {305, "3百零5公尺"}, {300, "3百公尺"},  {999, "9百9十9公尺"}, {40, "4十公尺"},
        {0, "公尺"},         {1000, "1.0公里"}, {2500, "2.5公里"},   {9999, "10.0公里"},
        {10000, "1十公里"},  {123456, "1百2十3公里"}, {105000, "1百零5公里"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(Words(c.metres), c.words);
    }
}

TEST(GuidanceSentencesTest, DigitWords) {
    EXPECT_EQ(Utf16ToUtf8(ChineseDigitWord(u'0')), "零");
    EXPECT_EQ(Utf16ToUtf8(ChineseDigitWord(u'9')), "九");
    EXPECT_EQ(Utf16ToUtf8(ChineseDigitWord(u'x')), " ");
    // The buffer must start as an empty string, since each call appends to what is there.
    WCHAR text[64] = {};
    AppendChineseDigits(121, text, 64);
    AppendChineseDigits(0, text, 64);
    AppendChineseDigits(9999, text, 64);
    EXPECT_EQ(Utf16ToUtf8(text), "一二一零九九九九");
}

TEST(GuidanceSentencesTest, StagesOfInstructionCodes) {
    struct Case {
        BYTE code;
        GuidanceStage stage;
        int prompt;
        const char* sentence;
    };
    // 83, 82 and 81 are the far, middle and near codes of one turn. Prompt 0 is a real prompt, so
    // it cannot stand for none.
    const Case kCases[] = {
        {83, GuidanceStage::Far, 30, "in five hundred meters, please turn left onto %s"},
        {82, GuidanceStage::Middle, 31, "in three hundred meters, please turn left onto %s"},
        {81, GuidanceStage::Near, 32, "at the intersection, please turn left onto %s"},
        {19, GuidanceStage::Far, 0, "in five hundred meters, please Enter %s"},
        {114, GuidanceStage::Middle, 42, "in three hundred meters, please be careful while driving on %s "},
        {67, GuidanceStage::Near, 47, "at the intersection, move to the left and take the %s"},
        {194, GuidanceStage::Far, 86, "in five hundred meters, please take the slow lane of %s from the right"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.code));
        GuidanceStageInfo info{};
        ASSERT_TRUE(LookUpGuidanceStage(c.code, info));
        EXPECT_EQ(info.stage, c.stage);
        EXPECT_EQ(info.prompt, c.prompt);
        EXPECT_EQ(Utf16ToUtf8(info.sentence), c.sentence);
    }
    GuidanceStageInfo info{};
    for (BYTE silent : {BYTE(0), BYTE(115), BYTE(118), BYTE(254), BYTE(255)}) EXPECT_FALSE(LookUpGuidanceStage(silent, info));
    // A far code yields the prompt of its near stage: 83 gives 32, the prompt of 81.
    EXPECT_EQ(NearStagePrompt(83), 32);
    EXPECT_EQ(NearStagePrompt(115), -1);
}

TEST(GuidanceSentencesTest, ThenPhrasesManeuverPatternsAndEvents) {
    EXPECT_EQ(Utf16ToUtf8(ThenPhrase(81)), "Then turn left");
    EXPECT_EQ(Utf16ToUtf8(ThenPhrase(116)), "Then stay to the left");
    EXPECT_EQ(ThenPhrase(83), nullptr);
    EXPECT_EQ(Utf16ToUtf8(ManeuverSentencePattern(1)), "in %s Please Turn Left onto %s");
    EXPECT_EQ(Utf16ToUtf8(ManeuverSentencePattern(38)), "in %s Please Stay to the Left and Leave %s");
    EXPECT_EQ(ManeuverSentencePattern(9), nullptr);
    // Event codes are a separate numbering: 114 is also a middle-stage instruction in the stage
    // table.
    EXPECT_EQ(Utf16ToUtf8(EventSentence(114)), "Please slow down");
    EXPECT_EQ(EventSentence(117), nullptr);
    EXPECT_EQ(EventSentence(125), nullptr);
}

}  // namespace
