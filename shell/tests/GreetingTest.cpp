// The greeting at start-up and the one speech wrapper's life.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "PlatformSound.h"
#include "guidance/TtsSpeaker.h"
#include "shell/GlobalSpeaker.h"
#include "shell/MainFrame.h"
#include "shell/tests/ProgramTestSupport.h"

namespace {

// Starts a whole MainFrame over a fresh device root for three option texts and records the speech
// it produces. The recorder is installed before the frame exists, messages are pumped so that
// start-up can run, and the recorded texts are compared after the frame, display and recorder are
// gone. The global speaker's life is checked along the way: present once the program has started,
// null as soon as the frame's window is destroyed.
TEST(GreetingTest, SpokenWithTheStoredVoiceOnceTheProgramHasStarted) {
    if (!platform::SpeechDataPresent()) GTEST_SKIP() << "no eSpeak NG data";
    struct Case {
        const char* options;  // Option values, .reg text
        const char* spoken;   // nullptr: nothing
    };
    // Annotation 3 puts a v3 tag before the default greeting. In the custom greeting the Chinese
    // characters are left out of the recorded speech, but the space before them stays.
    const Case kCases[] = {
        {"\"TTSAnnotation\"=dword:00000003\n", "`v3Hello Welcome to Tarvoma"},
        {"\"Greeting\"=\"Good day 你好\"\n", "Good day "},
        {"\"PlayGreetingSound\"=dword:00000000\n", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.options);
        platform::ScopedDeviceRoot root;
        const std::string extra =
            std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Option]\n") + c.options + "\n";
        ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{.extraRegistry = extra,
                                                                             .installMode = "Run"}));
        std::mutex mutex;
        std::vector<std::string> spoken;
        platform::SetSoundRecorder([&](const platform::SoundEvent& e) {
            std::lock_guard<std::mutex> lock(mutex);
            if (e.kind == platform::SoundKind::Speech) spoken.push_back(e.text);
        });
        {
            MainFrame frame;
            testsupport::StartHeadless();
            ASSERT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
            platform::PumpMessagesFor(300);
            ASSERT_NE(frame.App(), nullptr);
            ASSERT_NE(GlobalSpeaker(), nullptr);
            // Speech has to finish before the window is destroyed, or the greeting could be cut
            // off.
            platform::WaitForSpeechIdle();
            DestroyWindow(frame.m_hWnd);
            EXPECT_EQ(GlobalSpeaker(), nullptr);
        }
        testsupport::StopHeadless();
        platform::SetSoundRecorder({});
        if (c.spoken != nullptr) {
            EXPECT_EQ(spoken, std::vector<std::string>{c.spoken});
        } else {
            EXPECT_TRUE(spoken.empty());
        }
    }
}

}  // namespace
