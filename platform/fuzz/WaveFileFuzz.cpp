// A prompt WAV is a file of the device: any bytes must be measured and refused or played
// without a crash, and a playable one lasts as long as its data says.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "PlatformSound.h"
#include "mmsystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::UseTemporaryDeviceRoot()) return 0;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!fuzzsupport::WriteDeviceFile(u"\\prompt.wav", data, size)) return 0;
    std::string host;
    if (!platform::ResolveDevicePath(u"\\prompt.wav", host)) return 0;
    const unsigned long long duration = platform::WaveFileDurationMs(host);
    // A RIFF header alone is 12 bytes; a file of n bytes holds less than n bytes of samples.
    if (size < 12 && duration != 0) std::abort();
    if (duration != 0) {
        sndPlaySoundW(u"\\prompt.wav", SND_ASYNC);
        sndPlaySoundW(nullptr, 0);
    }
    return 0;
}
