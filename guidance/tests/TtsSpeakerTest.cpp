/*
 * Drives a TtsSpeaker on SDL's dummy audio driver and checks the exact texts it hands on, the
 * single beep given without an engine, and that waiting speech makes sound before the call
 * returns. The text tests collect what the hook receives in the fixture's vector and stop the
 * speaker before comparing. The sound tests install a recorder that refers to local vectors, so
 * each speaker lives in an inner block and the recorder is cleared after it is gone.
 */
#include "guidance/TtsSpeaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformSound.h"

namespace {

class TtsSpeakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!platform::SpeechDataPresent()) GTEST_SKIP() << "no eSpeak NG data";
    }
    void Hook(TtsSpeaker& speaker) {
        // The lambda captures nothing and reaches the vector through the context pointer; the
        // fixture outlives the speaker, which is local to the test body.
        speaker.SetTextHook([](const char* text, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(text);
        }, &m_texts);
    }
    std::vector<std::string> m_texts;
};

TEST_F(TtsSpeakerTest, AnnotationPrefixesEveryTextForVoicesOneToEight) {
    TtsSpeaker speaker;
    Hook(speaker);
    speaker.SetVoice(5);
    EXPECT_EQ(speaker.SpeakAnsi("Please slow down", 0), 1);
    speaker.SetVoice(0);
    speaker.SpeakAnsi("a", 0);
    speaker.SetVoice(9);
    speaker.SpeakAnsi("b", 0);
    speaker.SetVoice(8);
    // The percent sign has to arrive unchanged, which it would not if the text were used as a
    // format string.
    speaker.SpeakAnsi("100% sure", 0);
    speaker.Stop();
    EXPECT_EQ(m_texts, (std::vector<std::string>{"`v5Please slow down", "a", "b", "`v8100% sure"}));
}

TEST_F(TtsSpeakerTest, TextsAreCutAfterTheAnnotationAndWideTextKeepsOnlyAscii) {
    TtsSpeaker speaker;
    Hook(speaker);
    speaker.SetVoice(3);
    const std::string longText(300, 'x');
    speaker.SpeakAnsi(longText.c_str(), 0);
    speaker.SpeakWide(u"in 2.5公里 Please Turn Left onto 中山路", 0);
    speaker.SpeakWide(std::u16string(300, u'y').c_str(), 0);
    speaker.Stop();
    ASSERT_EQ(m_texts.size(), 3u);
    // The cut counts the annotation: 3 characters of prefix and 124 of text make 127.
    EXPECT_EQ(m_texts[0], "`v3" + std::string(124, 'x'));
    EXPECT_EQ(m_texts[1], "`v3in 2.5 Please Turn Left onto ");
    EXPECT_EQ(m_texts[2], "`v3" + std::string(124, 'y'));
}

TEST_F(TtsSpeakerTest, WithoutAnEngineItBeepsOnceAndSaysNothing) {
    std::vector<platform::SoundKind> sounds;
    platform::SetSoundRecorder([&](const platform::SoundEvent& e) { sounds.push_back(e.kind); });
    platform::SetSpeechEngineAvailable(false);
    {
        TtsSpeaker speaker;
        EXPECT_FALSE(speaker.HasEngine());
        EXPECT_EQ(speaker.SpeakWide(u"GPS is now functioning", 0), 0);
        EXPECT_EQ(speaker.SpeakAnsi("x", 1), 0);
        speaker.Stop();
    }
    platform::SetSpeechEngineAvailable(true);
    platform::SetSoundRecorder({});
    EXPECT_EQ(sounds, std::vector<platform::SoundKind>{platform::SoundKind::Beep});
}

TEST_F(TtsSpeakerTest, WaitingSpeechIsHeardBeforeTheCallReturns) {
    std::vector<platform::SoundEvent> events;
    platform::SetSoundRecorder([&](const platform::SoundEvent& e) { events.push_back(e); });
    {
        TtsSpeaker speaker;
        EXPECT_EQ(speaker.SpeakAnsi("GPS is now functioning", 1), 1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_GT(events[0].sampleCount, 0u);
    }
    platform::SetSoundRecorder({});
}

}  // namespace
