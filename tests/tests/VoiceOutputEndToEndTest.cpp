// What guidance says, from the instruction codes of a drive to the sound output, with the prompt
// sets the build generated: recorded voice, beeps and speech, in order and never two waves at
// once. The layer's clock is faked, so the prompts' seconds pass at once.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlatformHost.h"
#include "PlatformSound.h"
#include "PlatformTestRoot.h"
#include "guidance/GuidanceVoice.h"
#include "guidance/PromptPlayer.h"
#include "guidance/TtsSpeaker.h"
#include "mmsystem.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

namespace fs = std::filesystem;

// Drives GuidanceVoice directly, without a main frame. The recorder appends to m_events under
// m_mutex, and the tests read the list through Events().
class VoiceOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        const fs::path built = TARVOMA_PROMPT_DIR;
        std::error_code missing;
        if (!fs::exists(built / "Voice" / "NV_AND.wav", missing)) GTEST_SKIP() << "the prompt sets were not built";
        m_root.MakeFolder("Program Files/TarvomaQ37");
        for (const char* set : {"Voice", "Beep"}) {
            fs::copy(built / set, m_root.HostPath(std::string("Program Files/TarvomaQ37/") + set),
                     fs::copy_options::recursive);
        }
        // The registry is reached through free functions rather than owned by the fixture, so it
        // is emptied first and then given only the paths the prompts need.
        platform::ClearRegistry();
        WriteRegString(m_registry, kRootKeyPath, u"InstallPath", u"\\Program Files\\TarvomaQ37");
        WriteRegString(m_registry, kOptionKeyPath, u"VerbalPath", u"\\Program Files\\TarvomaQ37\\Voice");
        // The lambda keeps this, so TearDown has to replace it before the fixture is destroyed.
        platform::SetSoundRecorder([this](const platform::SoundEvent& e) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(e);
        });
        platform::UseFakeClock(true, 1000);
    }
    // gtest runs this after a skipped SetUp too, so each step must also work when nothing was set
    // up.
    void TearDown() override {
        platform::UseFakeClock(false);
        platform::SetSoundRecorder({});
        sndPlaySoundW(nullptr, 0);
    }
    // Lets `ms` of the layer's clock pass in steps, as the car drives on.
    void Drive(unsigned ms) {
        // Rounds up to whole steps of 50 ms: 6000 takes 120 steps, 6010 would take 121. The real
        // sleep lets other threads act on each new time.
        for (unsigned passed = 0; passed < ms; passed += 50) {
            platform::AdvanceClock(50);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // The drive: a left turn announced at its three stages with the right turn after it, then
    // the arrival.
    void SayTheDrive(GuidanceVoice& voice, DWORD voiceLang) {
        WriteRegDword(m_registry, kOptionKeyPath, u"VoiceLang", voiceLang);
        const bool speech = voiceLang == kVoiceSpeechMode;
        for (BYTE code : {BYTE(83), BYTE(82), BYTE(81)}) {
            if (speech) {
                voice.SpeakGuidanceTts(code, -1);
            } else {
                voice.PlayGuidancePrompt(code);
            }
            // The following turn is added straight after code 81, with no time passed in between,
            // so it has to wait its turn behind that prompt. This is what puts the ordering and
            // the overlap check to work.
            if (code == 81) {
                if (speech) {
                    voice.SpeakThenPhrase(84);
                } else {
                    voice.PlayThenPrompt(84);
                }
            }
            // Three stages of 6000 ms and the 8000 ms after the arrival make 26000 ms per drive.
            // The clock is set in SetUp only, so the second case of the file test goes on from
            // 27000, not from 1000.
            Drive(6000);
        }
        voice.Speak(116, u"You have arrived at your destination, voice navigation ends");
        Drive(8000);
        // Speech is awaited as well, because moving the faked clock alone does not show that the
        // last sentence was produced.
        if (speech) platform::WaitForSpeechIdle();
    }
    // Returns a copy made under the lock, so a caller can walk it while the recorder is still in
    // place.
    std::vector<platform::SoundEvent> Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    static constexpr DWORD kVoiceSpeechMode = 1;
    platform::ScopedDeviceRoot m_root;
    RegistryKey m_registry;
    std::mutex m_mutex;
    std::vector<platform::SoundEvent> m_events;
};

// With a first event at 1000 lasting 800, the next may start at 1800 but not at 1799.
void ExpectNoOverlap(const std::vector<platform::SoundEvent>& events) {
    for (size_t i = 1; i < events.size(); ++i) {
        EXPECT_GE(events[i].startMs, events[i - 1].startMs + events[i - 1].durationMs) << i;
    }
}

TEST_F(VoiceOutputTest, RecordedVoiceAndBeepsPlayTheirFilesInOrder) {
    struct Case {
        DWORD voiceLang;
        std::vector<std::string> files;
    };
    const std::string voice = "\\Program Files\\TarvomaQ37\\Voice\\";
    const std::string beep = "\\Program Files\\TarvomaQ37\\Beep\\";
    // Six files per mode: one for each of the three stages, two for the following turn (a joining
    // sound, then the turn itself) and one for the arrival. In beep mode all turns share
    // Beep4.wav, so there the number of repeats matters.
    const Case kCases[] = {
        {2, {voice + "NV_TURN_L_500.WAV", voice + "NV_TURN_L_300.WAV", voice + "NV_TURN_L_100.WAV",
             voice + "NV_AND.wav", voice + "NV_TURN_R_100.WAV", voice + "TARappr.wav"}},
        {0, {beep + "Beep4.wav", beep + "Beep4.wav", beep + "Beep4.wav", beep + "Beep2.wav", beep + "Beep4.wav",
             beep + "Beep3.wav"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.voiceLang);
        // The recorder keeps appending to the same list, so the first case's files would otherwise
        // show up in the second.
        m_events.clear();
        {
            // The player comes first because the voice is built on it, and so it is destroyed
            // last. The block ends both before the events are read.
            PromptPlayer player;
            GuidanceVoice voice(player);
            SayTheDrive(voice, c.voiceLang);
        }
        const std::vector<platform::SoundEvent> events = Events();
        std::vector<std::string> files;
        for (const auto& e : events) {
            EXPECT_EQ(e.kind, platform::SoundKind::Wave);
            EXPECT_GT(e.durationMs, 0u);
            files.push_back(e.devicePath);
        }
        // Comparing whole lists catches a missing, extra or swapped file alike.
        EXPECT_EQ(files, c.files);
        ExpectNoOverlap(events);
    }
}

TEST_F(VoiceOutputTest, SpeechSaysTheSentencesInOrder) {
    if (!platform::SpeechDataPresent()) GTEST_SKIP() << "no eSpeak NG data";
    {
        PromptPlayer player;
        GuidanceVoice voice(player);
        TtsSpeaker speaker;
        // Voice 2 is what the checks below expect to see twice: as en+f1 in the event's voice and
        // as the `v2 prefix of each text.
        speaker.SetVoice(2);
        voice.SetSpeaker(&speaker);
        SayTheDrive(voice, kVoiceSpeechMode);
    }
    const std::vector<platform::SoundEvent> events = Events();
    std::vector<std::string> texts;
    for (const auto& e : events) {
        EXPECT_EQ(e.kind, platform::SoundKind::Speech);
        EXPECT_EQ(e.voice, "en+f1");
        EXPECT_GT(e.sampleCount, 0u);
        texts.push_back(e.text);
    }
    // Five texts against six files in the other modes, because the following turn is one sentence
    // here. The match is exact, including the blank after "onto".
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "`v2in five hundred meters, please turn left onto ",
                         "`v2in three hundred meters, please turn left onto ",
                         "`v2at the intersection, please turn left onto ", "`v2Then turn right",
                         "`v2You have arrived at your destination, voice navigation ends"}));
    ExpectNoOverlap(events);
}

}  // namespace
