#pragma once
// The texts of the recorded-voice prompt set: each file's Traditional Chinese sentence and the
// same in pinyin with tone numbers, which eSpeak NG's Mandarin pinyin voice reads.

#include <string>
#include <vector>

struct PromptText {
    std::string fileName;
    std::string chinese;
    std::string pinyin;
};

// Every manoeuvre file of both unit sets ("NV_" metres, "MI_" feet and miles), the joining
// word and the event files.
std::vector<PromptText> VoicePromptTexts();
