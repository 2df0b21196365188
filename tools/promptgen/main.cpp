// promptgen VOICE_DIR BEEP_DIR: writes the recorded-voice prompt set, spoken in Mandarin by
// eSpeak NG from the pinyin of each prompt's text, and the beep set of short tones, as 16-bit
// PCM mono WAV files at 22050 Hz.

#include <espeak-ng/speak_lib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "PlatformSound.h"
#include "tools/promptgen/PromptTexts.h"

namespace {

constexpr int kRate = 22050;

// eSpeak NG delivers speech in chunks through this callback. The vector to fill arrives as
// `user_data`, the last argument main gives to espeak_Synth, so no global buffer is needed. A call
// with null samples marks the end of the synthesis and adds nothing.
int Collect(short* samples, int count, espeak_EVENT* events) {
    if (samples != nullptr && count > 0 && events != nullptr && events->user_data != nullptr) {
        static_cast<std::vector<int16_t>*>(events->user_data)->insert(
            static_cast<std::vector<int16_t>*>(events->user_data)->end(), samples, samples + count);
    }
    // Zero tells eSpeak NG to go on; 1 would stop the synthesis.
    return 0;
}

// One tone of the beep set: frequency, length, then silence.
struct Tone {
    double hz;
    int ms;
    int pauseMs;
};

// Appends to `out`, so the tones of one file follow one another. 180 ms gives 22050 * 180 / 1000 =
// 3969 samples, of which about 110 at either end belong to the ramps.
void AddTone(std::vector<int16_t>& out, const Tone& tone) {
    const int count = kRate * tone.ms / 1000;
    for (int i = 0; i < count; ++i) {
        // 5 ms ramps at both ends keep the tone from clicking.
        const double ramp = std::fmin(1.0, std::fmin(i, count - i) / (kRate * 0.005));
        // The peak of 14000 leaves headroom below the 16-bit limit of 32767.
        out.push_back(int16_t(14000.0 * ramp * std::sin(2.0 * std::numbers::pi * tone.hz * i / kRate)));
    }
    out.insert(out.end(), size_t(kRate) * size_t(tone.pauseMs) / 1000, 0);
}

struct BeepFile {
    const char* name;
    std::vector<Tone> tones;
};

bool Write(const std::filesystem::path& path, const std::vector<int16_t>& samples) {
    if (!platform::WriteWaveFile(path.string(), samples.data(), samples.size(), kRate)) {
        std::fprintf(stderr, "promptgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: promptgen VOICE_DIR BEEP_DIR\n");
        return 2;
    }
    const std::filesystem::path voiceDir = argv[1];
    const std::filesystem::path beepDir = argv[2];
    std::error_code error;
    // The overload with an error code reports a failure there instead of throwing. The code isn't
    // read: a directory that can't be made shows up when Write fails.
    std::filesystem::create_directories(voiceDir, error);
    std::filesystem::create_directories(beepDir, error);

    const std::vector<BeepFile> beeps = {
        {"Beep.wav", {{1000, 180, 0}}},
        {"Beep1.wav", {{660, 120, 40}, {990, 160, 0}}},
        {"Beep2.wav", {{880, 90, 60}, {880, 90, 0}}},
        {"Beep3.wav", {{990, 110, 40}, {780, 110, 40}, {590, 160, 0}}},
        {"Beep4.wav", {{1320, 250, 0}}},
    };
    for (const BeepFile& beep : beeps) {
        std::vector<int16_t> samples;
        for (const Tone& tone : beep.tones) AddTone(samples, tone);
        if (!Write(beepDir / beep.name, samples)) return 1;
    }

    // DONT_EXIT makes a failed start return here instead of ending the process, so the message
    // below can be printed. Synchronous output makes espeak_Synth return after the callback has
    // had the whole sentence.
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) <= 0 ||
        espeak_SetVoiceByName("cmn-latn-pinyin") != EE_OK) {
        std::fprintf(stderr, "promptgen: eSpeak NG's cmn-latn-pinyin voice is missing (install espeak-ng-data)\n");
        return 1;
    }
    espeak_SetSynthCallback(Collect);
    espeak_SetParameter(espeakRATE, 150, 0);
    for (const PromptText& prompt : VoicePromptTexts()) {
        std::vector<int16_t> samples;
        // The size counts the terminating null. `samples` can live on the stack because the
        // synthesis is over when the call returns. An empty vector means that nothing was spoken
        // and ends the run.
        if (espeak_Synth(prompt.pinyin.c_str(), prompt.pinyin.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                         &samples) != EE_OK ||
            samples.empty()) {
            std::fprintf(stderr, "promptgen: eSpeak NG made nothing of %s\n", prompt.fileName.c_str());
            return 1;
        }
        if (!Write(voiceDir / prompt.fileName, samples)) return 1;
    }
    espeak_Terminate();
    return 0;
}
