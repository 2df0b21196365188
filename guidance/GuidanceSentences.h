#pragma once
// What guidance says for an instruction: the stage of an instruction code with its prompt and
// sentence, the after-next phrase, the where-am-I sentence of a manoeuvre code, the distance in
// words and the event sentences.

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

enum class GuidanceStage : BYTE { Near = 0, Middle = 1, Far = 2 };

struct GuidanceStageInfo {
    GuidanceStage stage;
    int prompt;              // manoeuvre prompt 0..103
    const WCHAR* sentence;   // one "%s" for the next road's name
};

// The stage, prompt and sentence of an instruction code; false for codes that say nothing.
bool LookUpGuidanceStage(BYTE instructionCode, GuidanceStageInfo& info);
// The near-stage prompt of the code's manoeuvre family, -1 for codes that say nothing.
int NearStagePrompt(BYTE instructionCode);
// The "Then ..." sentence of a near-stage code, or null.
const WCHAR* ThenPhrase(BYTE nearCode);
// The where-am-I pattern of a manoeuvre code: "%s" for the distance words, then "%s" for the
// road; null for codes that say nothing.
const WCHAR* ManeuverSentencePattern(BYTE maneuverCode);
// The sentence of an event prompt 112..124 ("%s" for the facility name in 123 and 124), or null.
const WCHAR* EventSentence(int prompt);

// A distance in words: 305 "3百零5公尺", 2500 "2.5公里", 123456 "1百2十3公里".
void DistanceWords(int32_t metres, WCHAR* text, size_t capacity);
// "零".."九" for '0'..'9', a space for anything else.
const WCHAR* ChineseDigitWord(WCHAR c);
// Appends each decimal digit of a whole number as its Chinese word.
void AppendChineseDigits(long value, WCHAR* text, size_t capacity);
