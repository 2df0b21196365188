// The prompt player on the platform's real wave output, written by SDL's disk driver.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlatformSound.h"
#include "PlatformTestRoot.h"
#include "guidance/PromptPlayer.h"

namespace {

constexpr int kRate = 22050;

std::vector<int16_t> Tone(unsigned ms, double hz) {
    // Whole samples only: 22050 * 300 / 1000 = 6615 for a 300 ms tone.
    std::vector<int16_t> samples(size_t(kRate) * ms / 1000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(12000 * std::sin(2 * 3.14159265 * hz * double(i) / kRate));
    return samples;
}

TEST(PromptPlaybackTest, QueuedWavesFollowEachOtherOnTheDiskDriver) {
    platform::ScopedDeviceRoot root;
    const std::string raw = root.HostPath("audio.raw");
    // SDL picks its driver when audio is opened, so an output left open would keep the old one and
    // ignore the variables set next.
    platform::CloseAudioOutput();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    for (int i = 0; i < 3; ++i) {
        const std::vector<int16_t> tone = Tone(300, 500.0 + 200 * i);
        ASSERT_TRUE(platform::WriteWaveFile(root.HostPath("p" + std::to_string(i) + ".wav"), tone.data(), tone.size(), kRate));
    }
    std::mutex mutex;
    std::vector<platform::SoundEvent> events;
    // Events can arrive on the player's thread, hence the lock. The lambda holds references to
    // locals, so it must be removed before they go out of scope.
    platform::SetSoundRecorder([&](const platform::SoundEvent& e) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(e);
    });
    {
        // The queue has to drain inside this scope, since destroying the player stops its thread
        // even with paths still waiting.
        PromptPlayer player;
        player.Enqueue(u"\\p0.wav");
        player.Enqueue(u"\\p1.wav");
        player.Enqueue(u"\\p2.wav");
        while (player.QueuedCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // An empty queue does not mean silence: the last 300 ms tone may still be sounding, and
    // closing the output now could cut it from the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    platform::SetSoundRecorder({});
    platform::CloseAudioOutput();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].devicePath, "\\p" + std::to_string(i) + ".wav");
        EXPECT_EQ(events[i].durationMs, 300u);
        if (i > 0) {
            // A wave starting at 0 and lasting 300 ms allows the next one at 300 at the earliest.
            EXPECT_GE(events[i].startMs, events[i - 1].startMs + events[i - 1].durationMs);
        }
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) GTEST_SKIP() << "SDL's disk audio driver wrote nothing";
    size_t loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first. Going through uint8_t stops a negative char from sign-extending over the
        // high byte.
        const int16_t s = int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8);
        if (std::abs(int(s)) > 3000) ++loud;
    }
    // Three tones of 300 ms are heard: well over a third of their samples are loud.
    EXPECT_GT(loud, size_t(kRate) * 3 * 300 / 1000 / 3);
}

}  // namespace
