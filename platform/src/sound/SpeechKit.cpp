// The speech kit over eSpeak NG. Each engine instance has a thread that turns the texts handed
// to it into samples (eSpeak NG's synchronous mode, one text at a time) and plays them on the
// audio output's speech channel, waiting for each to end before the next.

#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlatformHost.h"
#include "PlatformSound.h"
#include "sound/AudioOutput.h"
#include "ttskit.h"

namespace {

// eSpeak NG keeps one global state: every call into it holds this lock.
std::mutex g_espeakMutex;
// Read and written with g_espeakMutex held. Both outcomes last: after a failure the engine is not
// tried again in this process.
int g_espeakState = 0;  // 0 untried, 1 ready, -1 no data
// Checked when an instance is made; instances that already exist carry on.
std::atomic<bool> g_available{true};

// Texts handed to some instance whose samples are not made yet.
std::mutex g_idleMutex;
std::condition_variable g_idleChanged;
// Guarded by g_idleMutex. eciSynthesize adds one for each text, and either Run or eciStop takes it
// off again.
int g_outstanding = 0;

// Some callers hold an instance's mutex here, so the order is instance first, then g_idleMutex.
// Taking an instance's mutex while holding g_idleMutex could deadlock.
void CountOutstanding(int delta) {
    std::lock_guard<std::mutex> lock(g_idleMutex);
    g_outstanding += delta;
    if (g_outstanding == 0) g_idleChanged.notify_all();
}

// eSpeak NG calls this from inside espeak_Synth, once per block of samples. The user data is the
// vector SpeakOne passed in, and blocks are appended in order. A call with null samples adds
// nothing, and returning 0 lets synthesis go on.
int CollectSamples(short* samples, int count, espeak_EVENT* events) {
    if (samples != nullptr && count > 0 && events != nullptr && events->user_data != nullptr) {
        auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
        out->insert(out->end(), samples, samples + count);
    }
    return 0;
}

// With g_espeakMutex held.
bool EnsureEspeak() {
    if (g_espeakState == 0) {
        // Without espeakINITIALIZE_DONT_EXIT, missing voice data would end the whole process
        // instead of giving an error here.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        g_espeakState = (rate > 0 && espeak_SetVoiceByName("en") == EE_OK) ? 1 : -1;
        if (g_espeakState == 1) espeak_SetSynthCallback(CollectSamples);
    }
    return g_espeakState == 1;
}

// The English voice variant of annotation "`vN" (N 1..8).
const char* VariantVoice(int n) {
    // Entry 0 is the plain voice, so N indexes the table directly and anything outside 1..8 falls
    // back to it.
    static constexpr const char* kVoices[] = {"en", "en+m1", "en+f1", "en+m3", "en+f2",
                                              "en+m5", "en+f3", "en+m7", "en+f4"};
    return (n >= 1 && n <= 8) ? kVoices[n] : kVoices[0];
}

}  // namespace

// One speaking engine. Callers gather text in input, eciSynthesize moves it to queue, and the
// thread takes it from there. The changed condition wakes the thread for new text, a stop or
// quitting, and wakes eciSynchronize when a text is finished.
struct EciInstance__ {
    std::mutex mutex;
    std::condition_variable changed;
    std::string input;              // added, not yet synthesized
    std::deque<std::string> queue;  // synthesized, waiting for the thread
    bool working = false;           // the thread is on a text
    bool quit = false;
    unsigned generation = 0;        // moved on by every stop
    // The clock time at which the current speech has been heard; 0 after a stop, so nothing waits
    // for it.
    unsigned long long speechEndMs = 0;
    int annotations = 0;
    // Must be joined before the instance is deleted, because destroying a running std::thread ends
    // the process.
    std::thread thread;

    void Run();
    void SpeakOne(const std::string& text, unsigned startedGeneration);
};

// Called without the instance's mutex, so callers can add text or stop while the samples are being
// made. startedGeneration tells afterwards whether such a stop happened.
void EciInstance__::SpeakOne(const std::string& text, unsigned startedGeneration) {
    std::string spoken = text;
    int variant = 0;
    // With annotations on, "`v3Hello" gives variant 3, voice "en+m3" and the spoken text "Hello".
    // Just one mark at the very start is handled; the recorded event keeps the text as it was
    // handed in.
    if (annotations != 0 && spoken.size() >= 3 && spoken[0] == '`' && spoken[1] == 'v' && spoken[2] >= '1' &&
        spoken[2] <= '8') {
        variant = spoken[2] - '0';
        spoken.erase(0, 3);
    }
    platform::SoundEvent event;
    event.kind = platform::SoundKind::Speech;
    event.text = text;
    event.voice = VariantVoice(variant);
    std::vector<int16_t> samples;
    {
        std::lock_guard<std::mutex> lock(g_espeakMutex);
        // The voice is set for each text because eSpeak NG's state is global and another text may
        // have left a different one. On failure the samples stay empty, and the event is still
        // recorded with length 0.
        if (EnsureEspeak() && espeak_SetVoiceByName(event.voice.c_str()) == EE_OK) {
            espeak_Synth(spoken.c_str(), spoken.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_8BIT, nullptr, &samples);
        }
    }
    std::unique_lock<std::mutex> lock(mutex);
    // The check and PlaySpeech share one hold of the mutex. A stop that came earlier has moved the
    // generation on, so the text is dropped; one that comes later finds the speech playing and
    // halts it.
    if (generation != startedGeneration) return;
    event.startMs = platform::MonotonicMilliseconds();
    event.sampleCount = samples.size();
    event.durationMs = platform::audio::PlaySpeech(std::move(samples));
    speechEndMs = event.startMs + event.durationMs;
    // The recorder is outside code, so it runs without the instance's mutex.
    lock.unlock();
    platform::audio::Record(event);
}

void EciInstance__::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        // The next text starts when the last one has been heard; a stop ends the wait.
        changed.wait(lock, [&] { return quit || !queue.empty(); });
        if (quit) return;
        // Taken before the wait, so that a stop arriving at any point up to playback shows as a
        // difference.
        const unsigned startedGeneration = generation;
        // The passing of time notifies nobody, so the end of speech is polled every 10 ms.
        while (!quit && generation == startedGeneration && platform::MonotonicMilliseconds() < speechEndMs) {
            changed.wait_for(lock, std::chrono::milliseconds(10));
        }
        if (quit) return;
        // After a stop the loop starts over, so text queued since then is taken up under the new
        // generation.
        if (generation != startedGeneration || queue.empty()) continue;
        std::string text = std::move(queue.front());
        queue.pop_front();
        // Set before the lock is released; otherwise eciSynchronize could find the queue empty and
        // no work going on while this text is still to be spoken.
        working = true;
        lock.unlock();
        SpeakOne(text, startedGeneration);
        // The text has left the queue, so eciStop no longer counts it and it is taken off here,
        // even when SpeakOne dropped it.
        CountOutstanding(-1);
        lock.lock();
        working = false;
        changed.notify_all();
    }
}

int ealOpenEx(int bufferSize) { return 0; }
void ealClose() {}

// eSpeak NG is started here rather than at the first text, so missing data shows at once as a null
// handle.
ECIHand eciNew() {
    if (!g_available.load()) return NULL_ECI_HAND;
    {
        std::lock_guard<std::mutex> lock(g_espeakMutex);
        if (!EnsureEspeak()) return NULL_ECI_HAND;
    }
    auto* instance = new (std::nothrow) EciInstance__;
    if (instance == nullptr) return NULL_ECI_HAND;
    instance->thread = std::thread([instance] { instance->Run(); });
    return instance;
}

ECIHand eciDelete(ECIHand instance) {
    if (instance == NULL_ECI_HAND) return NULL_ECI_HAND;
    // The stop clears the queue and the remaining speech time. Then quit is set under the lock, so
    // the thread cannot miss it between testing and sleeping, and the join makes sure it no longer
    // uses the instance when that is deleted.
    eciStop(instance);
    {
        std::lock_guard<std::mutex> lock(instance->mutex);
        instance->quit = true;
    }
    instance->changed.notify_all();
    instance->thread.join();
    delete instance;
    return NULL_ECI_HAND;
}

// Just eciInputType is kept: non-zero turns on the voice marks SpeakOne looks for. Returns the
// previous value, or -1 for a null handle or another parameter.
int eciSetParam(ECIHand instance, int parameter, int value) {
    if (instance == NULL_ECI_HAND) return -1;
    std::lock_guard<std::mutex> lock(instance->mutex);
    if (parameter != eciInputType) return -1;
    const int previous = instance->annotations;
    instance->annotations = value;
    return previous;
}

BOOL eciAddText(ECIHand instance, const char* text) {
    if (instance == NULL_ECI_HAND || text == nullptr) return FALSE;
    std::lock_guard<std::mutex> lock(instance->mutex);
    // Pieces are joined until eciSynthesize, so "`v2" followed by "Hi" becomes one text with a
    // voice mark.
    instance->input += text;
    return TRUE;
}

BOOL eciSynthesize(ECIHand instance) {
    if (instance == NULL_ECI_HAND) return FALSE;
    {
        std::lock_guard<std::mutex> lock(instance->mutex);
        if (instance->input.empty()) return TRUE;
        instance->queue.push_back(std::move(instance->input));
        // A moved-from string has no defined content, so it is cleared before more text is added.
        instance->input.clear();
        // Counted while the lock still keeps the thread from taking the text; otherwise the count
        // could go down before it went up.
        CountOutstanding(1);
    }
    instance->changed.notify_all();
    return TRUE;
}

// Waits until nothing is queued, the thread is idle and the last speech has run its length. Text
// added but not yet handed to eciSynthesize is not waited for.
BOOL eciSynchronize(ECIHand instance) {
    if (instance == NULL_ECI_HAND) return FALSE;
    std::unique_lock<std::mutex> lock(instance->mutex);
    while (!instance->queue.empty() || instance->working ||
           platform::MonotonicMilliseconds() < instance->speechEndMs) {
        instance->changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    return TRUE;
}

BOOL eciStop(ECIHand instance) {
    if (instance == NULL_ECI_HAND) return FALSE;
    {
        std::lock_guard<std::mutex> lock(instance->mutex);
        // Takes off the queued texts alone. With three handed in and one being worked on, this
        // subtracts 2 and Run subtracts the last.
        CountOutstanding(-int(instance->queue.size()));
        instance->queue.clear();
        instance->input.clear();
        ++instance->generation;
        instance->speechEndMs = 0;
    }
    instance->changed.notify_all();
    platform::audio::StopSpeech();
    return TRUE;
}

namespace platform {

void SetSpeechEngineAvailable(bool available) { g_available.store(available); }

// Starts eSpeak NG if that has not been tried yet, and the answer then stays the same.
bool SpeechDataPresent() {
    std::lock_guard<std::mutex> lock(g_espeakMutex);
    return EnsureEspeak();
}

// Returns when the samples of every text are made or dropped; the last one may still be sounding.
// eciSynchronize is the call that waits for the sound.
void WaitForSpeechIdle() {
    std::unique_lock<std::mutex> lock(g_idleMutex);
    g_idleChanged.wait(lock, [] { return g_outstanding == 0; });
}

}  // namespace platform
