// sndPlaySoundW, PlaySoundW, the wave-out volume and MessageBeep.

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "PlatformHost.h"
#include "mmsystem.h"
#include "sound/AudioOutput.h"
#include "sound/WaveParse.h"
#include "winsync.h"
#include "wintime.h"
#include "winuser.h"
#include "wstr.h"

namespace {

// When the wave started last ends, on the layer's clock.
std::mutex g_waveMutex;
// Guarded by g_waveMutex; 0 when no wave is to be waited for.
unsigned long long g_waveEndMs = 0;
// Starts at the same value as the output's own volume, so waveOutGetVolume is right before any
// volume is set. Each half is 0x8000, which MixerLevel turns into 64 of 128.
std::atomic<uint32_t> g_volume{0x80008000u};

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters: 22 56
// 00 00 in hex gives 22050.
uint32_t LittleEndian32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

namespace platform::audio {

// Walks the chunks until the first data chunk and stops there. The format must come before it,
// because the length is worked out from the format's byte rate.
bool ParseWaveFile(const std::string& hostPath, ParsedWave& wave, bool withSamples) {
    wave = ParsedWave{};
    std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // The file was opened at its end, so the position is its size. A failed tellg gives -1, which
    // turns into a huge unsigned number and is refused below.
    const uint64_t fileBytes = uint64_t(std::streamoff(in.tellg()));
    if (fileBytes > kMaxWaveFileBytes) return false;
    in.seekg(0);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return false;
    }
    uint64_t position = 12;
    unsigned char header[8];
    while (position + 8 <= fileBytes && in.read(reinterpret_cast<char*>(header), 8)) {
        position += 8;
        const uint64_t size = LittleEndian32(header + 4);
        // The loop condition keeps position within the file, so the subtraction cannot wrap. A
        // chunk claiming 1000 bytes at position 44 of a 544-byte file counts as 500.
        const uint64_t present = size < fileBytes - position ? size : fileBytes - position;
        if (std::memcmp(header, "fmt ", 4) == 0 && wave.format.empty()) {
            // At least 16 bytes are needed because the byte rate is read at offset 8. A cut-off
            // format chunk is refused, unlike cut-off samples.
            if (size < 16 || size > 64 || present < size) return false;
            wave.format.resize(size_t(size));
            if (!in.read(reinterpret_cast<char*>(wave.format.data()), std::streamsize(size))) return false;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (wave.format.empty()) return false;
            const uint32_t byteRate = LittleEndian32(wave.format.data() + 8);
            if (byteRate == 0) return false;
            if (withSamples) {
                wave.samples.resize(size_t(present));
                if (!in.read(reinterpret_cast<char*>(wave.samples.data()), std::streamsize(present))) return false;
            }
            const unsigned long long ms = present * 1000ull / byteRate;
            // 22050 bytes at 44100 bytes a second give 500 ms. A sound shorter than 1 ms counts as
            // 1, since callers take 0 to mean failure; an empty data chunk does give 0 and is
            // refused.
            wave.durationMs = ms > 0 ? ms : (present > 0 ? 1 : 0);
            return wave.durationMs > 0;
        } else {
            in.seekg(std::streamoff(present), std::ios::cur);
        }
        // Chunks are padded to an even length.
        position += present + (size & 1);
        // An absolute seek puts the stream back in step with position, including the padding byte:
        // a 5-byte chunk moves on by 6.
        in.seekg(std::streamoff(position));
    }
    return false;
}

std::vector<uint8_t> CleanWaveImage(const ParsedWave& wave) {
    // RIFF header, the format chunk and the data chunk, written into a buffer sized up front.
    std::vector<uint8_t> image(12 + 8 + wave.format.size() + 8 + wave.samples.size());
    uint8_t* out = image.data();
    auto put = [&out](const void* bytes, size_t count) {
        // An empty vector may hand over a null pointer, which memcpy does not allow even for no
        // bytes.
        if (count != 0) std::memcpy(out, bytes, count);
        out += count;
    };
    auto put32 = [&put](uint32_t v) {
        const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        put(bytes, 4);
    };
    put("RIFF", 4);
    // The RIFF size leaves out its own tag and size field. A 16-byte format and 1000 sample bytes
    // make an image of 1044 bytes and a size of 1036.
    put32(uint32_t(image.size() - 8));
    put("WAVEfmt ", 8);
    put32(uint32_t(wave.format.size()));
    put(wave.format.data(), wave.format.size());
    put("data", 4);
    put32(uint32_t(wave.samples.size()));
    put(wave.samples.data(), wave.samples.size());
    return image;
}

}  // namespace platform::audio

namespace platform {

unsigned long long WaveFileDurationMs(const std::string& hostPath) {
    audio::ParsedWave wave;
    return audio::ParseWaveFile(hostPath, wave, false) ? wave.durationMs : 0;
}

}  // namespace platform

// A null sound stops the playing wave. Otherwise the file is started and its event recorded, and
// without SND_ASYNC the call returns after the wave's length.
BOOL sndPlaySoundW(LPCWSTR sound, UINT flags) {
    if (sound == nullptr) {
        platform::audio::StopWave();
        std::lock_guard<std::mutex> lock(g_waveMutex);
        g_waveEndMs = 0;
        return TRUE;
    }
    if ((flags & SND_MEMORY) != 0) return FALSE;
    std::string host;
    if (!platform::ResolveDevicePath(sound, host)) return FALSE;
    unsigned long long duration = 0;
    unsigned long long start = 0;
    {
        // Held from the check to the new end time, so two SND_NOSTOP callers cannot both find the
        // channel free.
        std::lock_guard<std::mutex> lock(g_waveMutex);
        start = platform::MonotonicMilliseconds();
        if ((flags & SND_NOSTOP) != 0 && start < g_waveEndMs) return FALSE;
        // The length comes from the file, so the sound is timed and recorded even where no audio
        // device opens.
        duration = platform::audio::PlayWaveFile(host);
        if (duration == 0) return FALSE;
        g_waveEndMs = start + duration;
    }
    platform::SoundEvent event;
    event.kind = platform::SoundKind::Wave;
    event.devicePath = Utf16ToUtf8(sound);
    event.startMs = start;
    event.durationMs = duration;
    platform::audio::Record(event);
    // Sleeps after the lock is released, so another thread can stop or replace the wave in the
    // meantime; this call still waits out the full length.
    if ((flags & SND_ASYNC) == 0) Sleep(DWORD(duration));
    return TRUE;
}

// Passes on the flags listed and drops the rest. The module plays no part, so the sound is taken
// as a device path.
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags) {
    return sndPlaySoundW(sound, UINT(flags & (SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_LOOP | SND_NOSTOP)));
}

MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume) {
    if (volume == nullptr) return MMSYSERR_INVALPARAM;
    *volume = g_volume.load();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
    // Kept here as well as in the output, so reading the volume back needs no lock on the output.
    g_volume.store(volume);
    platform::audio::ApplyVolume(volume);
    return MMSYSERR_NOERROR;
}

BOOL MessageBeep(UINT type) {
    platform::audio::PlayBeep();
    platform::SoundEvent event;
    event.kind = platform::SoundKind::Beep;
    event.startMs = platform::MonotonicMilliseconds();
    // Matches the 150 ms beep that EnsureOpen builds; the two must change together. The same beep
    // sounds for each type.
    event.durationMs = 150;
    platform::audio::Record(event);
    return TRUE;
}
