/*
 * Writes mono 16-bit PCM samples to a WAV file: a fixed 44-byte header, then the samples, each
 * split into bytes by the same helper that fills the header fields. A failed open, write or flush
 * returns false, and a file already begun is left on disk.
 */
#include <cstdio>
#include <memory>

#include "PlatformSound.h"

namespace platform {
namespace {

void Put16(unsigned char* p, uint32_t v) { p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF; }
void Put32(unsigned char* p, uint32_t v) { Put16(p, v & 0xFFFF), Put16(p + 2, v >> 16); }

}  // namespace

bool WriteWaveFile(const std::string& hostPath, const int16_t* samples, size_t count, int sampleRate) {
    const uint32_t dataBytes = uint32_t(count * 2);
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The size counts what follows its own field: 100 samples give 200 data bytes and 236 here.
    Put32(header + 4, 36 + dataBytes);
    Put32(header + 16, 16);
    Put16(header + 20, 1);  // PCM
    Put16(header + 22, 1);  // mono
    Put32(header + 24, uint32_t(sampleRate));
    Put32(header + 28, uint32_t(sampleRate) * 2);
    Put16(header + 32, 2);
    Put16(header + 34, 16);
    header[36] = 'd', header[37] = 'a', header[38] = 't', header[39] = 'a';
    Put32(header + 40, dataBytes);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(hostPath.c_str(), "wb"), std::fclose);
    if (!file) return false;
    if (std::fwrite(header, 1, 44, file.get()) != 44) return false;
    // Samples are written little-endian whatever the host's order.
    for (size_t i = 0; i < count; ++i) {
        unsigned char bytes[2];
        Put16(bytes, uint16_t(samples[i]));
        if (std::fwrite(bytes, 1, 2, file.get()) != 2) return false;
    }
    // The flush reports errors in data still buffered, since the result of fclose in the deleter
    // is lost.
    return std::fflush(file.get()) == 0;
}

}  // namespace platform
