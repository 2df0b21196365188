#include "sound/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <mutex>
#include <utility>

#include "sound/WaveParse.h"

namespace platform::audio {
namespace {

constexpr int kWaveChannel = 0;
constexpr int kSpeechChannel = 1;
constexpr int kBeepChannel = 2;

struct Output {
    std::mutex mutex;
    bool tried = false;
    bool open = false;
    Mix_Chunk* wave = nullptr;
    Mix_Chunk* speech = nullptr;
    std::vector<int16_t> speechSamples;  // what the speech chunk points into
    Mix_Chunk* beep = nullptr;
    std::vector<int16_t> beepSamples;
    uint32_t volume = 0x80008000u;
    std::function<void(const SoundEvent&)> recorder;
    std::mutex recorderMutex;

    // The output is closed at exit, so that SDL's buffers are given back.
    ~Output() { Close(); }
    void Close();
};

// SDL keeps per-thread storage (its error text) for any thread that calls it; the player's and
// the speech kit's threads are not SDL's, so each call gives it back before returning.
struct SdlCall {
    SdlCall() = default;
    SdlCall(const SdlCall&) = delete;
    SdlCall& operator=(const SdlCall&) = delete;
    ~SdlCall() { SDL_TLSCleanup(); }
};

Output& State() {
    static Output output;
    return output;
}

// The mixer's level (0..128) for a wave-out volume: the louder of the two halves.
int MixerLevel(uint32_t volume) {
    const uint32_t left = volume & 0xFFFFu;
    const uint32_t right = volume >> 16;
    return int((left > right ? left : right) * MIX_MAX_VOLUME / 0xFFFFu);
}

// With the output's lock held.
bool EnsureOpen(Output& s) {
    if (s.tried) return s.open;
    s.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 1, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(3);
    // The simple beep: 150 ms of 880 Hz, faded in and out so that it does not click.
    const int count = kSampleRate * 150 / 1000;
    s.beepSamples.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double envelope = std::fmin(1.0, std::fmin(i, count - i) / 200.0);
        s.beepSamples[size_t(i)] = int16_t(12000.0 * envelope * std::sin(2.0 * 3.14159265358979 * 880.0 * i / kSampleRate));
    }
    s.beep = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.beepSamples.data()), Uint32(count * 2));
    Mix_Volume(-1, MixerLevel(s.volume));
    s.open = true;
    return true;
}

void FreeChannel(int channel, Mix_Chunk*& chunk) {
    if (chunk == nullptr) return;
    Mix_HaltChannel(channel);
    Mix_FreeChunk(chunk);
    chunk = nullptr;
}

// With the output's lock held (or at exit).
void Output::Close() {
    if (open) {
        FreeChannel(kWaveChannel, wave);
        FreeChannel(kSpeechChannel, speech);
        FreeChannel(kBeepChannel, beep);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    open = false;
    tried = false;
}

}  // namespace

unsigned long long PlayWaveFile(const std::string& hostPath) {
    const SdlCall sdl;
    ParsedWave wave;
    if (!ParseWaveFile(hostPath, wave, true)) return 0;
    // SDL reads an image whose sizes are true, never the file's own claims.
    const std::vector<uint8_t> image = CleanWaveImage(wave);
    Output& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (EnsureOpen(s)) {
        FreeChannel(kWaveChannel, s.wave);
        s.wave = Mix_LoadWAV_RW(SDL_RWFromConstMem(image.data(), int(image.size())), 1);
        if (s.wave != nullptr) Mix_PlayChannel(kWaveChannel, s.wave, 0);
    }
    return wave.durationMs;
}

void StopWave() {
    const SdlCall sdl;
    Output& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.open) FreeChannel(kWaveChannel, s.wave);
}

unsigned long long PlaySpeech(std::vector<int16_t> samples) {
    const SdlCall sdl;
    const unsigned long long duration = samples.size() * 1000ull / kSampleRate;
    Output& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (EnsureOpen(s) && !samples.empty()) {
        FreeChannel(kSpeechChannel, s.speech);
        s.speechSamples = std::move(samples);
        s.speech = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.speechSamples.data()),
                                     Uint32(s.speechSamples.size() * 2));
        if (s.speech != nullptr) Mix_PlayChannel(kSpeechChannel, s.speech, 0);
    }
    return duration;
}

void StopSpeech() {
    const SdlCall sdl;
    Output& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.open) FreeChannel(kSpeechChannel, s.speech);
}

void PlayBeep() {
    const SdlCall sdl;
    Output& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (EnsureOpen(s) && s.beep != nullptr) Mix_PlayChannel(kBeepChannel, s.beep, 0);
}

void ApplyVolume(uint32_t volume) {
    const SdlCall sdl;
    Output& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.volume = volume;
    if (s.open) Mix_Volume(-1, MixerLevel(volume));
}

void Record(const SoundEvent& event) {
    Output& s = State();
    std::function<void(const SoundEvent&)> recorder;
    {
        std::lock_guard<std::mutex> lock(s.recorderMutex);
        recorder = s.recorder;
    }
    if (recorder) recorder(event);
}

}  // namespace platform::audio

namespace platform {

void SetSoundRecorder(std::function<void(const SoundEvent&)> recorder) {
    audio::Output& s = audio::State();
    std::lock_guard<std::mutex> lock(s.recorderMutex);
    s.recorder = std::move(recorder);
}

void CloseAudioOutput() {
    audio::Output& s = audio::State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.Close();
}

}  // namespace platform
