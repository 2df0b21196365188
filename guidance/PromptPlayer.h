#pragma once
// Plays prompt WAV files one after another on a thread of its own, so the UI thread never waits
// for a sound. A short queue holds the paths; the thread lives only while paths are queued.

#include <array>
#include <cstdint>
#include <mutex>
#include <thread>

#include "settings/RegistryKey.h"
#include "wintypes.h"

// Where the player's sounds go; the platform's wave sound unless a test gives its own.
class PromptOutput {
public:
    virtual ~PromptOutput();
    // Starts the file unless a sound still plays: TRUE when it started.
    virtual BOOL StartWave(const WCHAR* path) = 0;
    // Waits before the next try.
    virtual void Pause(DWORD milliseconds) = 0;
};

class PromptPlayer {
public:
    static constexpr int kQueueEntries = 5;
    static constexpr size_t kEntryChars = 64;  // 63 characters and the terminator
    static constexpr int kStartTries = 20;
    static constexpr DWORD kRetryPauseMs = 500;

    // Null: the platform's sndPlaySoundW and Sleep.
    explicit PromptPlayer(PromptOutput* output = nullptr);
    PromptPlayer(const PromptPlayer&) = delete;
    PromptPlayer& operator=(const PromptPlayer&) = delete;
    // Stops the thread after the sound it is on and waits for it; queued paths are dropped.
    virtual ~PromptPlayer();

    // Queues the path (dropped when 5 are queued, refused when it does not fit an entry) and
    // then StartThread's result.
    int Enqueue(const WCHAR* path);
    // 1 when a thread was started, 0 when one runs already or it could not be started.
    int StartThread();
    void ClearQueue();
    // The prompt's file as the settings choose it, queued when it exists; nothing while
    // "PlaySound" is 0 or "VoiceLang" is 1.
    int Play(int prompt);

    int QueuedCount();

private:
    void Run();

    std::mutex m_mutex;
    std::thread m_thread;
    bool m_running = false;
    bool m_stopping = false;
    std::array<std::array<WCHAR, kEntryChars>, kQueueEntries> m_queue{};
    uint8_t m_count = 0;
    unsigned m_clears = 0;  // moved on by ClearQueue, so the thread leaves a refilled queue alone
    PromptOutput* m_output;
    RegistryKey m_registry;
};
