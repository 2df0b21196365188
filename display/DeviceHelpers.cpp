/*
 * Wraps system calls for the input panel, the OEM text, file checks and the Bluetooth registry
 * entries. The remembered browser value is the one piece of shared state: suppressing sets it, and
 * restoring does nothing until a value has been remembered.
 */
#include "display/DeviceHelpers.h"

#include <cstdio>

#include "aygshell.h"
#include "settings/RegistryKey.h"
#include "winfile.h"
#include "wstr.h"

namespace {

constexpr const WCHAR* kAutoConnectPath = u"SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect";
constexpr const WCHAR* kBrowserValue = u"BtBrowserEnabled";
constexpr int kAutoConnectEntries = 99;
constexpr BYTE kNothingRemembered = 255;

BYTE g_rememberedBrowser = kNothingRemembered;

// "SOFTWARE\WIDCOMM\BtConfig\AutoConnect\00nn".
void EntryPath(int n, WCHAR (&path)[64]) {
    char narrow[64];
    // The number is padded to two digits, so 7 gives "0007". The text is plain ASCII, so it can be
    // widened byte by byte.
    std::snprintf(narrow, sizeof(narrow), "SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\00%02d", n);
    size_t i = 0;
    for (; narrow[i] != 0 && i + 1 < 64; ++i) path[i] = static_cast<unsigned char>(narrow[i]);
    path[i] = 0;
}

}  // namespace

namespace {

bool OemInfoBegins(const WCHAR* prefix) {
    WCHAR oem[128] = {};
    if (!SystemParametersInfoW(SPI_GETOEMINFO, sizeof(oem), oem, 0)) return false;
    // Ends the text whatever the system call filled in.
    oem[127] = 0;
    return OemInfoNamesModel(oem, prefix);
}

}  // namespace

int SetInputPanelVisible(bool show) {
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    if (!SHSipInfo(SPI_GETSIPINFO, 0, &info, 0)) return 0;
    // Only the on bit changes; the other flags go back as they were read.
    info.fdwFlags = show ? (info.fdwFlags | SIPF_ON) : (info.fdwFlags & ~static_cast<DWORD>(SIPF_ON));
    SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
    return 1;
}

bool IsIpaqHw69() { return OemInfoBegins(u"hp iPAQ hw69"); }

bool IsIpaqHw65() { return OemInfoBegins(u"hp iPAQ hw65"); }

bool FileExists(const WCHAR* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

void SuppressBtBrowser() {
    g_rememberedBrowser = kNothingRemembered;
    RegistryKey root;
    if (root.Open(HKEY_LOCAL_MACHINE, kAutoConnectPath) != 0) return;
    bool first = true;
    for (int n = 0; n < kAutoConnectEntries; ++n) {
        WCHAR path[64];
        EntryPath(n, path);
        RegistryKey entry;
        if (entry.Open(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS) != 0) continue;
        // Only the first entry that opens is asked for its value, and this has to happen before
        // the write below, or 0 would be remembered.
        if (first) {
            DWORD value = 0;
            if (entry.QueryDword(value, kBrowserValue) == 0) g_rememberedBrowser = static_cast<BYTE>(value & 0xFF);
            first = false;
        }
        entry.SetDword(0, kBrowserValue);
    }
}

void RestoreBtBrowser() {
    if (g_rememberedBrowser == kNothingRemembered) return;
    for (int n = 0; n < kAutoConnectEntries; ++n) {
        WCHAR path[64];
        EntryPath(n, path);
        RegistryKey entry;
        if (entry.Open(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS) != 0) continue;
        entry.SetDword(g_rememberedBrowser, kBrowserValue);
        return;
    }
}

BYTE RememberedBtBrowser() { return g_rememberedBrowser; }

bool OemInfoNamesModel(const WCHAR* oemInfo, const WCHAR* prefix) {
    if (oemInfo == nullptr || prefix == nullptr) return false;
    const size_t n = WStrLen(prefix);
    // The length test turns away texts shorter than the prefix. "hp iPAQ hw6915" matches the
    // 12-unit prefix "hp iPAQ hw69", while "hp iPAQ" does not.
    return WStrNLen(oemInfo, n) == n && WStrNICmp(oemInfo, prefix, n) == 0;
}
