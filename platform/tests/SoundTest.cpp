/*
 * Checks wave playback, volume, beeps and speech by what the sound layer reports and, in one test,
 * by the samples it puts out. The fixture installs a recorder that collects each reported
 * SoundEvent under a mutex, and the tests compare kinds, paths, times and voices from a copy of
 * that list. SDL runs on its dummy driver, so no sound device is needed, and wave files are
 * generated inside a temporary device root. A change of driver needs the audio output closed
 * first, because SDL picks the driver when audio starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "PlatformHost.h"
#include "PlatformSound.h"
#include "PlatformTestRoot.h"
#include "windows.h"

namespace {

using platform::SoundEvent;
using platform::SoundKind;

// One channel at 22050 samples a second, so 300 ms give 6615 samples. The peak of 10000 is well
// within 16 bits.
std::vector<int16_t> Tone(unsigned ms, double hz = 440.0) {
    std::vector<int16_t> samples(size_t(22050) * ms / 1000);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = int16_t(10000 * std::sin(2 * 3.14159265 * hz * double(i) / 22050));
    }
    return samples;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::CloseAudioOutput();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The lock allows events to be reported from a thread other than the test's.
        platform::SetSoundRecorder([this](const SoundEvent& e) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(e);
        });
    }
    void TearDown() override {
        // Stops the playing sound first, then removes the recorder, which points into this object
        // and must not outlive it. Clock, speech switch and output are put back for the next test.
        sndPlaySoundW(nullptr, 0);
        platform::SetSoundRecorder({});
        platform::UseFakeClock(false);
        platform::SetSpeechEngineAvailable(true);
        platform::CloseAudioOutput();
    }
    void MakeWave(const std::string& name, unsigned ms) {
        const std::vector<int16_t> samples = Tone(ms);
        ASSERT_TRUE(platform::WriteWaveFile(m_root.HostPath(name), samples.data(), samples.size(), 22050));
    }
    // Returns a copy, so a test can inspect it without holding the lock.
    std::vector<SoundEvent> Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    platform::ScopedDeviceRoot m_root;
    std::mutex m_mutex;
    std::vector<SoundEvent> m_events;
};

TEST_F(SoundTest, WaveLengthComesFromItsHeaderAndData) {
    MakeWave("a.wav", 300);
    EXPECT_EQ(platform::WaveFileDurationMs(m_root.HostPath("a.wav")), 300u);
    std::ofstream(m_root.HostPath("text.wav")) << "not a wave";
    EXPECT_EQ(platform::WaveFileDurationMs(m_root.HostPath("text.wav")), 0u);
    EXPECT_EQ(platform::WaveFileDurationMs(m_root.HostPath("missing.wav")), 0u);
    // A header that claims 4 GB of samples lasts as long as the samples there are, and plays.
    MakeWave("cut.wav", 200);
    {
        std::fstream file(m_root.HostPath("cut.wav"), std::ios::binary | std::ios::in | std::ios::out);
        // Byte 40 of a plain 44-byte wave header holds the size of the sample data. It now claims
        // 0xFFFFFFF0 bytes where 4410 samples, or 8820 bytes, follow.
        file.seekp(40);
        file.write("\xF0\xFF\xFF\xFF", 4);
    }
    EXPECT_EQ(platform::WaveFileDurationMs(m_root.HostPath("cut.wav")), 200u);
    EXPECT_TRUE(sndPlaySoundW(u"\\cut.wav", SND_ASYNC));
}

TEST_F(SoundTest, NoStopFailsWhileTheLastWaveLastsOnTheLayerClock) {
    MakeWave("a.wav", 300);
    MakeWave("b.wav", 100);
    platform::UseFakeClock(true, 1000);
    EXPECT_TRUE(sndPlaySoundW(u"\\a.wav", SND_ASYNC | SND_NOSTOP));
    // The first wave lasts 300 ms: after 299 ms the second is still refused, and the one further
    // millisecond lets it through.
    EXPECT_FALSE(sndPlaySoundW(u"\\b.wav", SND_ASYNC | SND_NOSTOP));
    platform::AdvanceClock(299);
    EXPECT_FALSE(sndPlaySoundW(u"\\b.wav", SND_ASYNC | SND_NOSTOP));
    platform::AdvanceClock(1);
    EXPECT_TRUE(sndPlaySoundW(u"\\b.wav", SND_ASYNC | SND_NOSTOP));
    // Without SND_NOSTOP the playing wave gives way.
    EXPECT_TRUE(sndPlaySoundW(u"\\a.wav", SND_ASYNC));
    // A null name stops the playing wave, so the next call succeeds despite SND_NOSTOP although
    // the clock has not moved.
    EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));
    EXPECT_TRUE(PlaySoundW(u"\\b.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));

    const std::vector<SoundEvent> events = Events();
    // Only the four accepted waves are recorded; the two refused ones leave no event.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].devicePath, "\\a.wav");
    EXPECT_EQ(events[0].durationMs, 300u);
    EXPECT_EQ(events[1].devicePath, "\\b.wav");
    EXPECT_EQ(events[1].startMs - events[0].startMs, 300u);
}

TEST_F(SoundTest, FilesThatAreNoWaveDoNotPlay) {
    // The markers are right, but no format or data follows them.
    std::ofstream(m_root.HostPath("text.wav")) << "RIFF....WAVEjunk";
    EXPECT_FALSE(sndPlaySoundW(u"\\text.wav", SND_ASYNC));
    EXPECT_FALSE(sndPlaySoundW(u"\\missing.wav", SND_ASYNC));
    EXPECT_FALSE(sndPlaySoundW(u"\\..\\outside.wav", SND_ASYNC));
    EXPECT_TRUE(Events().empty());
}

TEST_F(SoundTest, VolumeAndBeep) {
    DWORD volume = 0;
    // The low word is the left channel and the high word the right; 0x4000 is a quarter of full
    // volume.
    EXPECT_EQ(waveOutSetVolume(nullptr, 0x40004000u), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x40004000u);
    EXPECT_EQ(waveOutGetVolume(nullptr, nullptr), MMSYSERR_INVALPARAM);
    waveOutSetVolume(nullptr, 0x80008000u);
    EXPECT_TRUE(MessageBeep(0xFFFFFFFFu));
    const std::vector<SoundEvent> events = Events();
    // Setting the volume reports nothing; only the beep does.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, SoundKind::Beep);
}

// The disk driver writes what the mixer plays: a wave is heard, silence around it.
TEST_F(SoundTest, DiskDriverReceivesTheWaveSamples) {
    const std::string raw = m_root.HostPath("out.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    MakeWave("a.wav", 200);
    ASSERT_TRUE(sndPlaySoundW(u"\\a.wav", SND_SYNC));
    // Gives the mixer time to hand over its last buffer. Closing the output then completes the
    // file before it is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::CloseAudioOutput();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t s = int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8);
        if (std::abs(int(s)) > 2000) ++loud;
    }
    // About 87 percent of a sine with peak 10000 lies beyond 2000, some 3800 of the 4410 samples,
    // so 1000 leaves ample room.
    EXPECT_GT(loud, 1000);
}

TEST_F(SoundTest, SpeechSpeaksWithTheAnnotatedVariantAndNeverReadsTheAnnotation) {
    if (!platform::SpeechDataPresent()) GTEST_SKIP() << "no eSpeak NG data";
    ealOpenEx(8192);
    ECIHand engine = eciNew();
    ASSERT_NE(engine, NULL_ECI_HAND);
    // Input type 1 lets the engine treat `v5 in the text as a command instead of words.
    eciSetParam(engine, eciInputType, 1);
    ASSERT_TRUE(eciAddText(engine, "`v5Please slow down 100%"));
    ASSERT_TRUE(eciSynthesize(engine));
    platform::WaitForSpeechIdle();
    ASSERT_TRUE(eciAddText(engine, "GPS is now functioning"));
    ASSERT_TRUE(eciSynthesize(engine));
    platform::WaitForSpeechIdle();
    eciDelete(engine);
    ealClose();

    const std::vector<SoundEvent> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, SoundKind::Speech);
    EXPECT_EQ(events[0].text, "`v5Please slow down 100%");
    EXPECT_EQ(events[0].voice, "en+m5");
    // 2205 samples are 100 ms at 22050 Hz, enough to show that real speech was made.
    EXPECT_GT(events[0].sampleCount, 2205u);
    // The annotation holds for its own text only; the same engine returns to the plain voice.
    EXPECT_EQ(events[1].voice, "en");
    // The second waits for the first to be heard.
    EXPECT_GE(events[1].startMs, events[0].startMs + events[0].durationMs);
}

TEST_F(SoundTest, SpeechStopDiscardsQueuedTextAndTheSwitchRefusesAnEngine) {
    if (!platform::SpeechDataPresent()) GTEST_SKIP() << "no eSpeak NG data";
    ECIHand engine = eciNew();
    ASSERT_NE(engine, NULL_ECI_HAND);
    for (const char* text : {"one two three four five six", "seven", "eight"}) {
        eciAddText(engine, text);
        eciSynthesize(engine);
    }
    eciStop(engine);
    platform::WaitForSpeechIdle();
    // The first text may already have started when the stop comes, so one event is allowed; the
    // queued ones must not appear.
    EXPECT_LE(Events().size(), 1u);
    eciDelete(engine);

    platform::SetSpeechEngineAvailable(false);
    EXPECT_EQ(eciNew(), NULL_ECI_HAND);
    EXPECT_FALSE(eciAddText(NULL_ECI_HAND, "x"));
}

}  // namespace
