#pragma once
// Reading a WAV file for playback: its format chunk and the sample bytes really there. A file
// whose header claims more than it holds plays what it holds, so no declared size is trusted.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

// Prompts are short; a file past this size is refused rather than read into memory.
inline constexpr uint64_t kMaxWaveFileBytes = 64ull << 20;

struct ParsedWave {
    std::vector<uint8_t> format;   // the "fmt " chunk's body, 16..64 bytes
    std::vector<uint8_t> samples;  // the "data" chunk's bytes present in the file
    unsigned long long durationMs = 0;
};

// False when the file is no WAV with a format and a data chunk, or too large. With
// `withSamples` false only the length is worked out.
bool ParseWaveFile(const std::string& hostPath, ParsedWave& wave, bool withSamples);
// A RIFF image of just the format and the samples, its sizes true to its contents.
std::vector<uint8_t> CleanWaveImage(const ParsedWave& wave);

}  // namespace platform::audio
