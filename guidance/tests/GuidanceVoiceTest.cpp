/*
 * Runs the guidance voice against a recording output and checks which wave files start, or which
 * texts reach the speech engine. The fixture sets up a temporary device folder and registry
 * settings; VoiceLang then selects beeps (0), speech (1) or recorded prompts (2). Calls on the
 * voice queue waves in the player, the player starts them on the output, and Played returns their
 * paths in order once the queue is empty. The speech test reads its texts through the speaker's
 * hook instead.
 */
#include "guidance/GuidanceVoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformSound.h"
#include "PlatformTestRoot.h"
#include "guidance/PromptPlayer.h"
#include "guidance/TtsSpeaker.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

// Every start succeeds at once; what started is kept.
class RecordingOutput : public PromptOutput {
public:
    BOOL StartWave(const WCHAR* path) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started.push_back(Utf16ToUtf8(path));
        return TRUE;
    }
    // Pauses return at once, so the queue drains without real waiting time.
    void Pause(DWORD) override {}
    std::vector<std::string> Started() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_started;
    }
    std::mutex m_mutex;
    std::vector<std::string> m_started;
};

class GuidanceVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Settings written by one test, such as PlaySound 0, would otherwise carry over into the
        // next.
        platform::ClearRegistry();
        // The two paths feed different modes: beeps are found under InstallPath in its Beep
        // folder, recorded prompts directly in VerbalPath.
        WriteRegString(m_registry, kRootKeyPath, u"InstallPath", u"\\Voice");
        WriteRegString(m_registry, kOptionKeyPath, u"VerbalPath", u"\\Voice\\Verbal");
        // Every file either set names, as empty files: only existence is asked.
        for (const char* folder : {"Voice/Beep", "Voice/Verbal"}) m_root.MakeFolder(folder);
        for (const char* name : {"Beep/Beep4.wav", "Beep/Beep2.wav", "Beep/Beep1.wav", "Verbal/NV_TURN_L_500.WAV",
                                 "Verbal/NV_TURN_L_100.WAV", "Verbal/NV_AND.wav", "Verbal/NV_TURN_L_300.WAV",
                                 "Verbal/GPSON.wav"}) {
            std::ofstream(m_root.HostPath(std::string("Voice/") + name)) << "x";
        }
        // Gives links predictable names, so link 7 must turn up as Road7 in a spoken sentence.
        m_voice.SetRoadNamer([](int32_t link, WCHAR* name, size_t capacity) {
            WFormat(name, capacity, u"Road%d", link);
        });
    }
    void SetVoiceLang(DWORD value) { WriteRegDword(m_registry, kOptionKeyPath, u"VoiceLang", value); }
    // Waits for the queue to empty before copying the list; comparing earlier could miss prompts
    // still to be started.
    std::vector<std::string> Played() {
        while (m_player.QueuedCount() > 0) std::this_thread::yield();
        return m_output.Started();
    }

    // Member order matters: the player keeps a pointer to the output and the voice is built on the
    // player, so each is declared after what it uses and destroyed before it.
    platform::ScopedDeviceRoot m_root;
    RegistryKey m_registry;
    RecordingOutput m_output;
    PromptPlayer m_player{&m_output};
    GuidanceVoice m_voice{m_player};
};

TEST_F(GuidanceVoiceTest, WaveModesPlayTheStagePromptAndTheJoinedAfterNext) {
    SetVoiceLang(2);
    // Code 83 plays the 500 wave by itself, but as a joined prompt it becomes the near 100 wave
    // after NV_AND. Of the six calls three play something, giving four waves.
    m_voice.PlayGuidancePrompt(83);
    m_voice.PlayThenPrompt(83);  // the after-next one: "and", then its near prompt
    m_voice.PlayThenPrompt(138);  // leaving the underground lane has no prompt: no lone "and"
    m_voice.Speak(112, u"GPS is now functioning");
    m_voice.PlayGuidancePrompt(254);
    m_voice.Speak(113, u"Navigation system start");  // no such file: silent
    EXPECT_EQ(Played(), (std::vector<std::string>{"\\Voice\\Verbal\\NV_TURN_L_500.WAV", "\\Voice\\Verbal\\NV_AND.wav",
                                                  "\\Voice\\Verbal\\NV_TURN_L_100.WAV", "\\Voice\\Verbal\\GPSON.wav"}));
}

TEST_F(GuidanceVoiceTest, BeepModeUsesTheInstallFoldersBeeps) {
    SetVoiceLang(0);
    m_voice.PlayGuidancePrompt(82);
    m_voice.PlayThenPrompt(81);
    // A null text is accepted here, since beeps are chosen by code and not by wording.
    m_voice.Speak(112, nullptr);
    m_voice.Speak(124, u"in two kilometers, will pass by x");  // the toll station has no beep
    EXPECT_EQ(Played(), (std::vector<std::string>{"\\Voice\\Beep\\Beep4.wav", "\\Voice\\Beep\\Beep2.wav",
                                                  "\\Voice\\Beep\\Beep4.wav", "\\Voice\\Beep\\Beep1.wav"}));
}

TEST_F(GuidanceVoiceTest, StageSuppressionSettings) {
    SetVoiceLang(2);
    struct Case {
        const WCHAR* setting;
        std::vector<std::string> played;  // of far, middle and near turn-left prompts, then the joined one
    };
    const Case kCases[] = {
        {u"DisableVoiceDistF", {"\\Voice\\Verbal\\NV_TURN_L_300.WAV", "\\Voice\\Verbal\\NV_TURN_L_100.WAV",
                                "\\Voice\\Verbal\\NV_AND.wav", "\\Voice\\Verbal\\NV_TURN_L_100.WAV"}},
        {u"DisableVoiceDistM", {"\\Voice\\Verbal\\NV_TURN_L_500.WAV", "\\Voice\\Verbal\\NV_TURN_L_100.WAV",
                                "\\Voice\\Verbal\\NV_AND.wav", "\\Voice\\Verbal\\NV_TURN_L_100.WAV"}},
        {u"DisableVoiceDistN", {"\\Voice\\Verbal\\NV_TURN_L_500.WAV", "\\Voice\\Verbal\\NV_TURN_L_300.WAV"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Utf16ToUtf8(c.setting));
        // Without this the waves of the previous case would stand in front of this one's.
        m_output.m_started.clear();
        WriteRegDword(m_registry, kOptionKeyPath, c.setting, 1);
        // With the far stage off, 83 is dropped while 82 and 81 play 300 and 100. With the near
        // stage off, 81 is dropped and so are both waves of the joined prompt.
        for (BYTE code : {83, 82, 81}) m_voice.PlayGuidancePrompt(code);
        m_voice.PlayThenPrompt(81);  // the joining word goes with the near stage
        EXPECT_EQ(Played(), c.played);
        // Switched back so that each case suppresses a single stage.
        WriteRegDword(m_registry, kOptionKeyPath, c.setting, 0);
    }
}

TEST_F(GuidanceVoiceTest, NothingIsSaidWhileSoundIsOff) {
    SetVoiceLang(2);
    // The wave files for both calls exist and the mode plays them, so only this setting can
    // explain the silence.
    WriteRegDword(m_registry, kInitKeyPath, u"PlaySound", 0);
    m_voice.PlayGuidancePrompt(83);
    m_voice.Speak(112, u"x");
    EXPECT_TRUE(Played().empty());
}

TEST_F(GuidanceVoiceTest, SpeechModeSpeaksSentencesWithTheNextRoad) {
    if (!platform::SpeechDataPresent()) GTEST_SKIP() << "no eSpeak NG data";
    SetVoiceLang(1);
    TtsSpeaker speaker;
    std::vector<std::string> texts;
    // The hook is a plain function pointer, so the lambda captures nothing and reaches the list
    // through the context pointer.
    speaker.SetTextHook([](const char* text, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }, &texts);
    m_voice.SetSpeaker(&speaker);
    m_voice.SpeakGuidanceTts(83, 7);
    // Link -1 has no road name: the sentence ends after "onto " with its trailing space.
    m_voice.SpeakGuidanceTts(82, -1);
    m_voice.SpeakThenPhrase(81);
    m_voice.SpeakThenPhrase(83);  // no phrase for a far code
    m_voice.Speak(112, u"GPS is now functioning");
    m_voice.Speak(117, nullptr);  // no sentence: nothing
    m_voice.PlayGuidancePrompt(83);  // the player plays nothing in speech mode
    // 2500 is worded as 2.5公里, but the speaker drops characters from 127 up, so the engine gets
    // "in 2.5 Please".
    m_voice.SpeakManeuverSentence(1, u"R", 2500);
    WriteRegDword(m_registry, kOptionKeyPath, u"DisableVoiceDistN", 1);
    // With the near stage off this adds no text, which is why the expected list holds "Then turn
    // left" once.
    m_voice.SpeakThenPhrase(81);
    speaker.Stop();
    // The voice belongs to the fixture and outlives the local speaker, so it must let go of the
    // pointer here.
    m_voice.SetSpeaker(nullptr);
    EXPECT_EQ(texts, (std::vector<std::string>{"in five hundred meters, please turn left onto Road7",
                                               "in three hundred meters, please turn left onto ", "Then turn left",
                                               "GPS is now functioning", "in 2.5 Please Turn Left onto R"}));
    EXPECT_TRUE(Played().empty());
}

}  // namespace
