/*
 * Plays queued prompt files in order on a worker thread that exists only while there is work. Play
 * turns a prompt number into a path and Enqueue stores it and calls StartThread, which launches
 * Run unless it is already going. Run copies the head entry, starts its sound with the lock
 * released, then removes it. The queue, its count and the running, stopping and clear markers are
 * shared between threads and touched only under m_mutex.
 */
#include "guidance/PromptPlayer.h"

#include <system_error>

#include "guidance/PromptFiles.h"
#include "mmsystem.h"
#include "settings/RegistryAccess.h"
#include "winfile.h"
#include "wintime.h"
#include "wstr.h"

namespace {

class PlatformPromptOutput : public PromptOutput {
public:
    // SND_ASYNC returns as soon as the sound starts, and SND_NOSTOP makes the call fail while
    // another is playing; Run's retries rely on that failure to keep prompts from cutting each
    // other off.
    BOOL StartWave(const WCHAR* path) override { return sndPlaySoundW(path, SND_ASYNC | SND_NOSTOP); }
    void Pause(DWORD milliseconds) override { Sleep(milliseconds); }
};

PromptOutput& PlatformOutput() {
    static PlatformPromptOutput output;
    return output;
}

}  // namespace

PromptOutput::~PromptOutput() = default;

PromptPlayer::PromptPlayer(PromptOutput* output) : m_output(output != nullptr ? output : &PlatformOutput()) {}

PromptPlayer::~PromptPlayer() {
    // The thread is moved out under the lock but joined after it is released, because Run needs
    // the same mutex to see m_stopping and end.
    std::thread finishing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        finishing = std::move(m_thread);
    }
    if (finishing.joinable()) finishing.join();
}

int PromptPlayer::Enqueue(const WCHAR* path) {
    if (path == nullptr || WStrNLen(path, kEntryChars) >= kEntryChars) return 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count < kQueueEntries) {
            WStrCopy(m_queue[m_count].data(), kEntryChars, path);
            ++m_count;
        }
    }
    // Called even when the queue was full and the path dropped; the lock must be released first,
    // as StartThread takes it again.
    return StartThread();
}

int PromptPlayer::StartThread() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running || m_stopping || m_count == 0) return 0;
    // A thread that decided to end has left the lock for good; collect it before the next.
    if (m_thread.joinable()) m_thread.join();
    m_running = true;
    try {
        m_thread = std::thread(&PromptPlayer::Run, this);
    } catch (const std::system_error&) {
        m_running = false;
        return 0;
    }
    return 1;
}

void PromptPlayer::ClearQueue() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_count = 0;
    ++m_clears;
    for (auto& entry : m_queue) entry.fill(0);
}

int PromptPlayer::QueuedCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

void PromptPlayer::Run() {
    std::array<WCHAR, kEntryChars> path{};
    unsigned clears = 0;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Deciding to end under the lock: a path queued after this starts a new thread.
            if (m_count == 0 || m_stopping) {
                m_running = false;
                return;
            }
            // The entry stays queued while its sound is being started, so it still counts towards
            // the five.
            path = m_queue[0];
            clears = m_clears;
        }
        // A busy output is tried 20 times, 500 ms apart; after about 10 seconds the path is given
        // up and removed like a played one.
        for (int tries = 0; tries < kStartTries; ++tries) {
            if (m_output->StartWave(path.data())) break;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping) break;
            }
            m_output->Pause(kRetryPauseMs);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // After a ClearQueue the path played is no longer queued: nothing to remove.
        if (m_count > 0 && clears == m_clears) {
            for (int i = 0; i + 1 < kQueueEntries; ++i) m_queue[size_t(i)] = m_queue[size_t(i) + 1];
            m_queue[kQueueEntries - 1].fill(0);
            --m_count;
        }
    }
}

int PromptPlayer::Play(int prompt) {
    if (ReadRegDword(m_registry, kInitKeyPath, u"PlaySound") == 0) return 0;
    if (ReadRegDword(m_registry, kOptionKeyPath, u"VoiceLang") == kVoiceSpeech) return 0;
    WCHAR path[kEntryChars] = {};
    if (!PromptFilePath(m_registry, prompt, path, kEntryChars)) return 0;
    // A missing file is turned away here, before it can take a queue entry.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 0;
    return Enqueue(path);
}
