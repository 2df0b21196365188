#pragma once
// What the fuzz programs share: a throw-away device root made once per process, and writing
// the input bytes as a file of it, for readers that take a path.

#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "PlatformHost.h"
#include "winfile.h"

namespace fuzzsupport {

// A fresh temporary directory as the device root, made on the first call; false when it could
// not be made.
inline bool UseTemporaryDeviceRoot() {
    static const bool ready = [] {
        char pattern[] = "/tmp/tarvoma-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return made != nullptr && platform::SetDeviceRoot(made);
    }();
    return ready;
}

// Replaces the device file with the bytes; false when it could not be written whole.
inline bool WriteDeviceFile(const WCHAR* path, const uint8_t* data, size_t size) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(file);
    return ok;
}

}  // namespace fuzzsupport
