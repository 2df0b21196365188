#include "guidance/PromptPlayer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "wstr.h"

namespace {

// Plays on a clock of its own: a wave lasts `waveMs`, each pause moves the clock on. Starts
// fail while a wave lasts, like SND_NOSTOP. The first call can be held until released.
class FakeOutput : public PromptOutput {
public:
    BOOL StartWave(const WCHAR* path) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_holdFirst || m_released; });
        ++m_startCalls;
        if (m_failAll || m_now < m_busyUntil) return FALSE;
        m_started.push_back({Utf16ToUtf8(path), m_now});
        m_busyUntil = m_now + m_waveMs;
        return TRUE;
    }
    void Pause(DWORD milliseconds) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += milliseconds;
        ++m_pauses;
    }
    void Hold() { m_holdFirst = true; }
    // Until the player's thread is inside its first start.
    void WaitEntered() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_entered > 0; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    struct Start {
        std::string path;
        unsigned long long at;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Start> m_started;
    unsigned long long m_now = 0;
    unsigned long long m_busyUntil = 0;
    unsigned long long m_waveMs = 1200;
    int m_startCalls = 0;
    int m_entered = 0;
    int m_pauses = 0;
    bool m_failAll = false;
    bool m_holdFirst = false;
    bool m_released = false;
};

void WaitIdle(PromptPlayer& player) {
    // The thread ends by itself once the queue is empty; the destructor joins it.
    while (player.QueuedCount() > 0) std::this_thread::yield();
}

TEST(PromptPlayerTest, SixQueuedPlayFiveInOrderWithoutOverlap) {
    FakeOutput output;
    output.Hold();
    std::vector<FakeOutput::Start> started;
    {
        PromptPlayer player(&output);
        EXPECT_EQ(player.Enqueue(u"\\p0.wav"), 1);
        for (int i = 1; i < 6; ++i) {
            WCHAR path[16];
            WFormat(path, 16, u"\\p%d.wav", i);
            EXPECT_EQ(player.Enqueue(path), 0);  // the thread runs already
        }
        EXPECT_EQ(player.QueuedCount(), 5);
        output.Release();
        WaitIdle(player);
    }
    ASSERT_EQ(output.m_started.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(output.m_started[i].path, "\\p" + std::to_string(i) + ".wav");
        if (i > 0) {
            EXPECT_GE(output.m_started[i].at, output.m_started[i - 1].at + output.m_waveMs);
        }
    }
}

TEST(PromptPlayerTest, AStartThatKeepsFailingIsSkippedAfterTwentyTries) {
    FakeOutput output;
    output.m_failAll = true;
    {
        PromptPlayer player(&output);
        player.Enqueue(u"\\a.wav");
        WaitIdle(player);
    }
    EXPECT_EQ(output.m_startCalls, 20);
    // The queue emptied without the count passing below zero: the next path plays.
    output.m_failAll = false;
    PromptPlayer player(&output);
    EXPECT_EQ(player.Enqueue(u"\\b.wav"), 1);
    WaitIdle(player);
    EXPECT_EQ(player.QueuedCount(), 0);
    EXPECT_EQ(output.m_started.size(), 1u);
}

TEST(PromptPlayerTest, TooLongPathsAreRefusedAndClearEmptiesTheQueue) {
    FakeOutput output;
    output.Hold();
    PromptPlayer player(&output);
    const std::u16string longPath(64, u'a');
    EXPECT_EQ(player.Enqueue(longPath.c_str()), 0);
    EXPECT_EQ(player.QueuedCount(), 0);
    player.Enqueue(u"\\a.wav");
    player.Enqueue(u"\\b.wav");
    output.WaitEntered();
    player.ClearQueue();
    EXPECT_EQ(player.QueuedCount(), 0);
    player.Enqueue(u"\\c.wav");
    output.Release();
    WaitIdle(player);
    // The wave the thread was on when the queue was cleared still starts; the refill is kept.
    ASSERT_EQ(output.m_started.size(), 2u);
    EXPECT_EQ(output.m_started[0].path, "\\a.wav");
    EXPECT_EQ(output.m_started[1].path, "\\c.wav");
}

TEST(PromptPlayerTest, DestroyingAPlayerWithAFullQueueStopsItsThread) {
    for (int round = 0; round < 20; ++round) {
        FakeOutput output;
        output.m_failAll = round % 2 == 0;
        PromptPlayer player(&output);
        for (int i = 0; i < 6; ++i) player.Enqueue(u"\\x.wav");
    }
}

}  // namespace
