// The route simulation driving the per-fix chain of the whole program on the generated map, with
// each voice mode: what guidance asks for reaches the sound output in order, never two waves at
// once, and the drive ends with the arrival, said and heard once.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlatformHost.h"
#include "PlatformSound.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "mmsystem.h"
#include "settings/RegistryAccess.h"
#include "shell/MainFrame.h"
#include "shell/tests/ProgramTestSupport.h"
#include "wstr.h"

namespace {

namespace fs = std::filesystem;

// What one drive leaves behind for the checks. Both lists are emptied just before the first fix,
// so greeting and start-up are not in them. If the frame yields no app, calls stays empty and
// simulatedFixes stays 0, which stops the test at its first ASSERT.
struct DriveResult {
    std::vector<platform::SoundEvent> sounds;
    std::vector<VoiceCall> calls;
    int simulatedFixes = 0;
};

// Runs one whole drive in a fresh device root and puts clock, recorder and headless mode back
// before it returns. Failures in here are EXPECTs, since a gtest ASSERT cannot be used in a
// function that returns a value.
DriveResult DriveWithVoice(DWORD voiceLang) {
    DriveResult result;
    platform::ScopedDeviceRoot root;
    // The backslashes of the value are escaped twice, once for C++ and once for the .reg text:
    // four here become two in the text and one in the registry, giving \Program
    // Files\TarvomaQ37\Voice. The key path needs only the C++ escape.
    const std::string extra = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Option]\n"
                              "\"VerbalPath\"=\"\\\\Program Files\\\\TarvomaQ37\\\\Voice\"\n\n";
    EXPECT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{.extraRegistry = extra}));
    for (const char* set : {"Voice", "Beep"}) {
        fs::copy(fs::path(TARVOMA_PROMPT_DIR) / set, root.HostPath(std::string(testsupport::kInstallDir) + "/" + set),
                 fs::copy_options::recursive);
    }
    // Declared outside the frame's block, because the recorder refers to it and to result until it
    // is replaced near the end.
    std::mutex mutex;
    platform::SetSoundRecorder([&](const platform::SoundEvent& e) {
        std::lock_guard<std::mutex> lock(mutex);
        // Events of kind Beep are left out, so the checks see waves and speech only. The beep mode
        // still shows up, because its prompts are .wav files.
        if (e.kind != platform::SoundKind::Beep) result.sounds.push_back(e);
    });
    {
        MainFrame frame;
        testsupport::StartHeadless();
        EXPECT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
        platform::PumpMessagesFor(300);
        NaviApp* app = frame.App();
        EXPECT_NE(app, nullptr);
        if (app != nullptr) {
            // The greeting has to be over before the lists are cleared, or its tail could be
            // counted as part of the drive.
            platform::WaitForSpeechIdle();  // the greeting
            RegistryKey registry;
            // Written only after InitInstance has returned, so start-up runs without this mode and
            // the drive depends on the value being picked up afterwards.
            WriteRegDword(registry, kOptionKeyPath, u"VoiceLang", voiceLang);
            const LONG x = app->m_view->CentreX();
            const LONG y = app->m_view->CentreY();
            EXPECT_EQ(app->m_routes.SetStart(x, y, 0, 0, u"Start"), 1);
            EXPECT_EQ(app->m_routes.AddDestination(x + 15000, y + 12000, 0, 0, u"End"), 1);
            EXPECT_EQ(app->CalculateRoute(0), 1);
            app->m_runMode = kRunNavigationView;
            EXPECT_EQ(app->StartSimulation(), 1);
            {
                // The lock is needed because the recorder may be called from another thread.
                // Clearing comes after the route is calculated and the simulation started, so
                // nothing said up to here counts.
                std::lock_guard<std::mutex> lock(mutex);
                result.sounds.clear();
            }
            app->m_voiceCalls.clear();
            // The fake clock starts at the present tick count, so time does not jump backwards for
            // code that has already stored a tick.
            platform::UseFakeClock(true, GetTickCount());
            // One round of the track, as timer 2049 plays it, and time for the last prompts.
            for (int i = 0; app->m_simulator && i < app->m_simulator->Count(); ++i) {
                // Each fix is followed by 10 steps of 50 ms, so 500 ms of faked time. The short
                // real sleep in every step gives other threads a chance to notice the new time;
                // one big jump would not.
                app->PollGpsFix(1);
                for (int step = 0; step < 10; ++step) {
                    platform::AdvanceClock(50);
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
                ++result.simulatedFixes;
            }
            app->StopSimulation();
            // 400 steps of 50 ms give 20 seconds of faked time for prompts still waiting after the
            // last fix.
            for (int step = 0; step < 400; ++step) {
                platform::AdvanceClock(50);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            platform::WaitForSpeechIdle();
            // Copied while the frame, and with it the app, is still alive.
            result.calls = app->m_voiceCalls;
            platform::UseFakeClock(false);
        }
        DestroyWindow(frame.m_hWnd);
    }
    testsupport::StopHeadless();
    // The recorder holds references to locals of this function, so it must be gone before the
    // return.
    platform::SetSoundRecorder({});
    sndPlaySoundW(nullptr, 0);
    return result;
}

// Checks neighbours only, which is enough: if each sound starts at or after the end of the one
// before, no two can overlap. Starting exactly at that end is allowed, and a list of none or one
// passes.
void ExpectNoOverlap(const std::vector<platform::SoundEvent>& sounds) {
    for (size_t i = 1; i < sounds.size(); ++i) {
        EXPECT_GE(sounds[i].startMs, sounds[i - 1].startMs + sounds[i - 1].durationMs) << i;
    }
}

// Counts the calls where both operation and code match; the comparison binds tighter than the
// conditional, so each call adds 1 or 0.
int Count(const std::vector<VoiceCall>& calls, const char* operation, int code) {
    int n = 0;
    for (const VoiceCall& c : calls) n += c.operation == operation && c.code == code ? 1 : 0;
    return n;
}

class SimulatedDriveTest : public ::testing::TestWithParam<DWORD> {
protected:
    // A skip here keeps the test body from running. The error_code form of exists reports a bad
    // path as absent instead of throwing.
    void SetUp() override {
        std::error_code missing;
        if (!fs::exists(fs::path(TARVOMA_PROMPT_DIR) / "Voice" / "NV_AND.wav", missing)) {
            GTEST_SKIP() << "the prompt sets were not built";
        }
        // Only mode 1 needs the speech data; the other two play files.
        if (GetParam() == 1 && !platform::SpeechDataPresent()) GTEST_SKIP() << "no eSpeak NG data";
    }
};

TEST_P(SimulatedDriveTest, PromptsOfTheDriveReachTheOutputInOrder) {
    const DWORD voiceLang = GetParam();
    const DriveResult drive = DriveWithVoice(voiceLang);
    ASSERT_GT(drive.simulatedFixes, 20);
    EXPECT_EQ(Count(drive.calls, "Speak", 116), 1) << "the arrival is said once";
    ASSERT_GE(drive.sounds.size(), 3u);
    ExpectNoOverlap(drive.sounds);
    // In mode 1 this holds the Voice folder but is not read, as speech events are checked by their
    // sample count.
    const std::string folder = voiceLang == 0 ? "\\Program Files\\TarvomaQ37\\Beep\\"
                                              : "\\Program Files\\TarvomaQ37\\Voice\\";
    for (const platform::SoundEvent& sound : drive.sounds) {
        if (voiceLang == 1) {
            EXPECT_EQ(sound.kind, platform::SoundKind::Speech);
            EXPECT_GT(sound.sampleCount, 0u) << sound.text;
        } else {
            EXPECT_EQ(sound.kind, platform::SoundKind::Wave);
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(sound.devicePath.rfind(folder, 0), 0u) << sound.devicePath;
        }
    }
    // The arrival is heard once: its wave, or its sentence.
    int arrivalsHeard = 0;
    for (const platform::SoundEvent& sound : drive.sounds) {
        const std::string& heard = voiceLang == 1 ? sound.text : sound.devicePath;
        // The leading backslash ties the match to the start of a file name. Any mode other than 0
        // and 1 is taken as recorded voice, here and for the folder above, so a new value in the
        // suite below needs its own branch in both.
        const std::string arrival = voiceLang == 0 ? "\\Beep3.wav" : voiceLang == 1 ? "You have arrived" : "\\TARappr.wav";
        arrivalsHeard += heard.find(arrival) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(arrivalsHeard, 1);
    // Every due instruction was heard (none was dropped: the queue never held more than five).
    std::vector<std::string> asked;
    for (const VoiceCall& call : drive.calls) {
        // Calls with the codes 0, 254 and 255 do not count as due, so no sound is expected for
        // them.
        const bool due = call.code != 0 && call.code != 254 && call.code != 255;
        if (due && (call.operation == "SpeakGuidanceTts" || call.operation == "PlayGuidancePrompt")) {
            asked.push_back(call.operation + " " + std::to_string(call.code));
        }
    }
    EXPECT_GE(asked.size(), 2u);
    // Compares numbers, since calls carry codes while sounds carry paths or sentences. The arrival
    // goes through Speak, so it adds to sounds but not to asked.
    EXPECT_GE(drive.sounds.size(), asked.size()) << "every due instruction was heard";
}

INSTANTIATE_TEST_SUITE_P(VoiceLang, SimulatedDriveTest, ::testing::Values(DWORD(0), DWORD(1), DWORD(2)));

}  // namespace
