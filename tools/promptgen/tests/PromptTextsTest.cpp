/*
 * Checks the prompt texts against the file names that the player's own functions return, and
 * checks the wording of a few sentences. The first test compares two whole sets, so a missing file
 * and a surplus one both fail it. The second walks the same list, picks out three known files and
 * looks for digits in the Chinese text.
 */
#include "tools/promptgen/PromptTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "guidance/PromptFiles.h"
#include "wstr.h"

namespace {

TEST(PromptTextsTest, TheVoiceSetHasEveryFileThePlayerAsksFor) {
    std::set<std::string> names;
    for (const PromptText& text : VoicePromptTexts()) {
        // The set alone would hide a repeated file name, so the result of the insert is checked.
        EXPECT_TRUE(names.insert(text.fileName).second) << "twice: " << text.fileName;
        EXPECT_FALSE(text.chinese.empty()) << text.fileName;
        EXPECT_FALSE(text.pinyin.empty()) << text.fileName;
    }
    std::set<std::string> wanted;
    for (DWORD unit : {0u, 1u}) {
        for (int prompt = 0; prompt < kManeuverPromptCount; ++prompt) {
            WCHAR buffer[48];
            const WCHAR* name = ManeuverPromptFile(2, unit, prompt, buffer, 48);
            // ASSERT leaves the test here, before a null name could reach Utf16ToUtf8.
            ASSERT_NE(name, nullptr) << prompt;
            wanted.insert(Utf16ToUtf8(name));
        }
    }
    // The index counts from the first event prompt, and the last one is included.
    for (int index = 0; index <= kLastEventPrompt - kFirstEventPrompt; ++index) {
        wanted.insert(Utf16ToUtf8(EventPromptFile(2, index)));
    }
    EXPECT_EQ(names, wanted);
}

TEST(PromptTextsTest, NumbersAreSpokenAsWordsInTheirUnits) {
    for (const PromptText& text : VoicePromptTexts()) {
        if (text.fileName == "NV_TURN_L_300.WAV") {
            EXPECT_EQ(text.chinese, "前方三百公尺，請左轉");
        }
        if (text.fileName == "MI_TURN_L_500.WAV") {
            EXPECT_EQ(text.chinese, "前方五百英尺，請左轉");
        }
        if (text.fileName == "MI_LEAD_R_2K.WAV") {
            EXPECT_EQ(text.chinese, "前方兩英里，請靠右行駛");
        }
        // No digits: the pinyin voice reads numbers as their words.
        EXPECT_EQ(text.chinese.find_first_of("0123456789"), std::string::npos) << text.fileName;
    }
}

}  // namespace
