// sndPlaySoundW, PlaySoundW, the wave-out volume and MessageBeep.

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>

#include "PlatformHost.h"
#include "mmsystem.h"
#include "sound/AudioOutput.h"
#include "winsync.h"
#include "wintime.h"
#include "winuser.h"
#include "wstr.h"

namespace {

// When the wave started last ends, on the layer's clock.
std::mutex g_waveMutex;
unsigned long long g_waveEndMs = 0;
std::atomic<uint32_t> g_volume{0x80008000u};

uint32_t LittleEndian32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

namespace platform {

unsigned long long WaveFileDurationMs(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return 0;
    }
    uint32_t byteRate = 0;
    unsigned char header[8];
    while (in.read(reinterpret_cast<char*>(header), 8)) {
        const uint32_t size = LittleEndian32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            unsigned char format[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(format), 16)) return 0;
            byteRate = LittleEndian32(format + 8);
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (byteRate == 0) return 0;
            // A data size past the file's end counts only what is there.
            const std::streamoff here = in.tellg();
            in.seekg(0, std::ios::end);
            const unsigned long long present = (unsigned long long)(in.tellg() - here);
            const unsigned long long bytes = size < present ? size : present;
            const unsigned long long ms = bytes * 1000ull / byteRate;
            return ms > 0 ? ms : (bytes > 0 ? 1 : 0);
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    return 0;
}

}  // namespace platform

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
        std::lock_guard<std::mutex> lock(g_waveMutex);
        start = platform::MonotonicMilliseconds();
        if ((flags & SND_NOSTOP) != 0 && start < g_waveEndMs) return FALSE;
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
    if ((flags & SND_ASYNC) == 0) Sleep(DWORD(duration));
    return TRUE;
}

BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags) {
    return sndPlaySoundW(sound, UINT(flags & (SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_LOOP | SND_NOSTOP)));
}

MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume) {
    if (volume == nullptr) return MMSYSERR_INVALPARAM;
    *volume = g_volume.load();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
    g_volume.store(volume);
    platform::audio::ApplyVolume(volume);
    return MMSYSERR_NOERROR;
}

BOOL MessageBeep(UINT type) {
    platform::audio::PlayBeep();
    platform::SoundEvent event;
    event.kind = platform::SoundKind::Beep;
    event.startMs = platform::MonotonicMilliseconds();
    event.durationMs = 150;
    platform::audio::Record(event);
    return TRUE;
}
