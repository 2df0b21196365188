// Which host devices stand for COM ports, and the driver lists the system reads.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <glob.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "PlatformHost.h"
#include "PlatformSerial.h"
#include "winreg.h"
#include "wstr.h"

// Works out which host device answers to each COM number and writes the result into the registry.
// InitSerialPorts reads the saved number-to-path values, lays environment mappings over them,
// gives newly found devices the lowest free number and saves that choice, so a device keeps its
// number across starts. It then drops the two driver lists and rebuilds them from the merged
// ports, on-board UARTs under Drivers\BuiltIn and the others under Drivers\Active. The mapping
// must be complete before the lists are rebuilt, since they are derived from it.
extern char** environ;

namespace platform {
namespace {

struct HostPort {
    // From 1 to 255; both sources of numbers are checked against that range before a port is
    // built.
    unsigned number;
    std::string path;
    bool builtIn;  // an on-board UART rather than a pluggable or mapped device
};

// Numeric order, so ttyUSB10 follows ttyUSB9.
std::vector<std::string> Glob(const char* pattern) {
    std::vector<std::string> paths;
    glob_t found{};
    if (glob(pattern, 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) paths.emplace_back(found.gl_pathv[i]);
    }
    globfree(&found);
    auto suffix = [](const std::string& p) {
        size_t i = p.size();
        while (i > 0 && p[i - 1] >= '0' && p[i - 1] <= '9') --i;
        // A path without trailing digits leaves atol an empty string and sorts as 0.
        return std::atol(p.c_str() + i);
    };
    std::sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) {
        return suffix(a) < suffix(b);
    });
    return paths;
}

// /dev/ttyS* exist whether or not a UART is there; the kernel reports type 0 for none.
bool HasUart(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    std::ifstream type("/sys/class/tty/" + name + "/type");
    int value = 0;
    // A missing or unreadable type file fails the extraction and counts as no UART.
    return (type >> value) && value != 0;
}

// The form in which ReadMapping finds the number again: 5 gives "COM5:".
std::u16string PortValueName(unsigned number) {
    return u"COM" + Utf8ToUtf16(std::to_string(number)) + u":";
}

// "/dev/pts/5" -> "pts_5": a name for labels and keys.
std::string DeviceLabel(const std::string& path) {
    std::string label = path.rfind("/dev/", 0) == 0 ? path.substr(5) : path;
    std::replace(label.begin(), label.end(), '/', '_');
    std::replace(label.begin(), label.end(), '-', '_');
    return label;
}

void SetString(HKEY key, const char16_t* name, const std::u16string& value) {
    // The size is in bytes and includes the terminator: "COM" is stored as 8 bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

void SetDword(HKEY key, const char16_t* name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void DeleteSubkeys(const char16_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    // Names are collected before the first deletion, because removing a subkey during the
    // enumeration would shift the indexes and skip some.
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[64] = {};
        DWORD length = 64;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name);
    }
    for (const auto& name : names) RegDeleteKeyW(key, name.c_str());
    RegCloseKey(key);
}

// Opens the key under HKEY_LOCAL_MACHINE or creates it when absent; null on failure. The caller
// closes it.
HKEY CreateKey(const std::u16string& path) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, &disposition) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

// The numbers given by the layer's key: number -> host path.
std::map<unsigned, std::string> ReadMapping(HKEY key) {
    std::map<unsigned, std::string> mapping;
    for (DWORD i = 0;; ++i) {
        WCHAR name[64] = {};
        DWORD nameLength = 64;
        WCHAR path[MAX_PATH] = {};
        // One WCHAR of the zeroed buffer is held back, so the path ends in a zero even if the
        // stored data has no terminator.
        DWORD size = sizeof(path) - sizeof(WCHAR);
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(path), &size) !=
            ERROR_SUCCESS) {
            break;
        }
        if (type != REG_SZ || !WStrIPrefix(name, u"COM")) continue;
        long number = WStrToLong(name + 3);
        if (number >= 1 && number <= 255) mapping[static_cast<unsigned>(number)] = Utf16ToUtf8(path);
    }
    return mapping;
}

}  // namespace

// Returns how many ports got a driver entry, or 0 when the mapping key cannot be opened.
int InitSerialPorts() {
    // The lists are laid down again at every start: one save at the end, none when they came out
    // as they were.
    RegistryWriteBatch batch;
    HKEY mapKey = CreateKey(kSerialPortsKey);
    if (!mapKey) return 0;
    std::map<unsigned, std::string> mapping = ReadMapping(mapKey);

    // Environment mappings take their numbers first; they are not written to the key.
    std::map<unsigned, std::string> fromEnvironment;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text(*entry);
        if (text.rfind("TARVOMA_COM", 0) != 0) continue;
        size_t equals = text.find('=');
        if (equals == std::string::npos || equals + 1 == text.size()) continue;
        // 11 is the length of the prefix, so the text between it and the equals sign is the
        // number. Without digits it gives 0, which the range check drops.
        long number = std::atol(text.substr(11, equals - 11).c_str());
        if (number >= 1 && number <= 255) fromEnvironment[static_cast<unsigned>(number)] = text.substr(equals + 1);
    }

    std::vector<std::string> builtIn;
    std::vector<std::string> candidates;
    for (const char* pattern : {"/dev/ttyUSB*", "/dev/ttyACM*", "/dev/rfcomm*"}) {
        for (auto& path : Glob(pattern)) candidates.push_back(path);
    }
    // On-board ports join the candidates last, so on a first start the pluggable devices take the
    // lower numbers.
    for (auto& path : Glob("/dev/ttyS*")) {
        if (HasUart(path)) {
            candidates.push_back(path);
            builtIn.push_back(path);
        }
    }
    for (const auto& path : candidates) {
        bool known = std::any_of(mapping.begin(), mapping.end(), [&](auto& m) { return m.second == path; });
        if (known) continue;
        // Lowest number free in both maps: with 1 saved and 2 taken by the environment, a new
        // device gets 3 and is saved under it.
        unsigned number = 1;
        while (number <= 255 && (mapping.count(number) || fromEnvironment.count(number))) ++number;
        if (number > 255) break;
        mapping[number] = path;
        SetString(mapKey, PortValueName(number).c_str(), Utf8ToUtf16(path));
    }
    RegCloseKey(mapKey);

    std::vector<HostPort> ports;
    for (const auto& [number, path] : fromEnvironment) ports.push_back({number, path, false});
    for (const auto& [number, path] : mapping) {
        // A saved port is left out when the environment claims its number or its device is absent
        // now. Its value stays in the key, so the number is still reserved when the device
        // returns.
        if (fromEnvironment.count(number) || access(path.c_str(), F_OK) != 0) continue;
        bool onBoard = std::find(builtIn.begin(), builtIn.end(), path) != builtIn.end();
        ports.push_back({number, path, onBoard});
    }

    DeleteSubkeys(u"Drivers\\Active");
    DeleteSubkeys(u"Drivers\\BuiltIn");
    int listed = 0;
    int activeIndex = 0;
    for (const auto& port : ports) {
        std::u16string label = Utf8ToUtf16(DeviceLabel(port.path));
        HKEY key = nullptr;
        if (port.builtIn) {
            key = CreateKey(u"Drivers\\BuiltIn\\Serial" + Utf8ToUtf16(std::to_string(port.number)));
            if (!key) continue;
            SetString(key, u"Prefix", u"COM");
            SetDword(key, u"Index", port.number);
            SetString(key, u"FriendlyName", u"Serial " + label);
            SetString(key, u"Dll", u"serial.dll");
        } else {
            char number[12];   // room for any int
            // The entries are numbered by position, not by COM number: the first is "01",
            // whichever port it stands for.
            std::snprintf(number, sizeof number, "%02d", ++activeIndex);
            key = CreateKey(u"Drivers\\Active\\" + Utf8ToUtf16(number));
            if (!key) continue;
            SetString(key, u"Name", PortValueName(port.number));
            // The program shows the identifier without its last five characters as the label.
            SetString(key, u"PnpId", label + u"-0001");
            SetString(key, u"Key", u"Drivers\\USB\\" + label);
        }
        RegCloseKey(key);
        ++listed;
    }
    return listed;
}

}  // namespace platform
