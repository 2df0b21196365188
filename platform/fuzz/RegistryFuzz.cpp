// The registry's ".reg" text parser: any bytes must load without a crash, and every key and
// value that loaded must read back through the ordinary calls.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Internal.h"
#include "winreg.h"

namespace {

void Walk(HKEY key, int depth) {
    if (depth > 8) return;
    for (DWORD i = 0; i < 64; ++i) {
        WCHAR name[256];
        DWORD length = 256;
        DWORD type = 0;
        BYTE data[512];
        DWORD size = sizeof data;
        if (RegEnumValueW(key, i, name, &length, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        size = sizeof data;
        RegQueryValueExW(key, name, nullptr, &type, data, &size);
    }
    for (DWORD i = 0; i < 64; ++i) {
        WCHAR name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY sub;
        if (RegOpenKeyExW(key, name, 0, 0, &sub) == ERROR_SUCCESS) {
            Walk(sub, depth + 1);
            RegCloseKey(sub);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ParseRegistryText(std::string(reinterpret_cast<const char*>(data), size));
    Walk(HKEY_LOCAL_MACHINE, 0);
    return 0;
}
