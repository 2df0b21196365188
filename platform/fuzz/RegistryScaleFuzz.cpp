// Registry text at scale: the input is a template that is repeated, each '#' in it replaced by
// the number of the copy, so that a short input makes keys of many thousands of values or
// subkeys (or the same few written again and again). The load must stay quick, and every key
// must then answer as its index says: names distinct without regard to letter case, each
// enumerated value found by its name in any case with the same content, and a value deleted
// from the middle leaves the rest found.
//   First two input bytes: the number of copies (at most 8191); the rest is the template.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/Internal.h"
#include "winreg.h"
#include "wstr.h"

namespace {

constexpr size_t kMaxText = 2u << 20;  // some 50,000 values: seconds for a load that is not linear

std::u16string Folded(const WCHAR* name) {
    std::u16string folded;
    for (; *name; ++name) folded.push_back(WCharFold(*name));
    return folded;
}

std::u16string SwappedCase(const WCHAR* name) {
    std::u16string swapped;
    for (; *name; ++name) {
        WCHAR c = *name;
        if (c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - u'a' + u'A');
        else if (c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
        swapped.push_back(c);
    }
    return swapped;
}

BYTE g_data[4096];  // one buffer for every read: zeroing a fresh one each time costs more than the read

struct Value {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
};

// Every value of the key through enumeration; names too long for the buffers are skipped.
std::vector<Value> Values(HKEY key) {
    std::vector<Value> values;
    for (DWORD i = 0;; ++i) {
        WCHAR name[512];
        DWORD length = 512;
        DWORD type = 0;
        DWORD size = sizeof g_data;
        const LONG result = RegEnumValueW(key, i, name, &length, nullptr, &type, g_data, &size);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) continue;
        values.push_back({name, type, std::vector<BYTE>(g_data, g_data + size)});
    }
    return values;
}

void CheckValue(HKEY key, const std::u16string& name, const Value& expected) {
    DWORD type = 0;
    DWORD size = sizeof g_data;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, g_data, &size) != ERROR_SUCCESS) std::abort();
    if (type != expected.type || std::vector<BYTE>(g_data, g_data + size) != expected.data) std::abort();
}

void CheckKey(HKEY key, int depth) {
    const std::vector<Value> values = Values(key);
    std::set<std::u16string> names;
    for (const Value& value : values) {
        if (!names.insert(Folded(value.name.c_str())).second) std::abort();  // one value per name
        CheckValue(key, value.name, value);
        CheckValue(key, SwappedCase(value.name.c_str()), value);
    }
    if (values.size() >= 3) {
        const Value& middle = values[values.size() / 2];
        if (RegDeleteValueW(key, middle.name.c_str()) != ERROR_SUCCESS) std::abort();
        DWORD size = 0;
        if (RegQueryValueExW(key, middle.name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_FILE_NOT_FOUND) {
            std::abort();
        }
        CheckValue(key, values.back().name, values.back());
        CheckValue(key, values[values.size() / 2 + 1].name, values[values.size() / 2 + 1]);
        CheckValue(key, values.front().name, values.front());
    }
    if (depth > 16) return;
    std::set<std::u16string> subNames;
    for (DWORD i = 0;; ++i) {
        WCHAR name[512];
        DWORD length = 512;
        const LONG result = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) continue;
        if (!subNames.insert(Folded(name)).second) std::abort();  // one subkey per name
        HKEY sub;
        if (RegOpenKeyExW(key, SwappedCase(name).c_str(), 0, 0, &sub) != ERROR_SUCCESS) std::abort();
        CheckKey(sub, depth + 1);
        RegCloseKey(sub);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const unsigned copies = (data[0] | (data[1] << 8)) & 0x1FFF;
    const std::string pattern(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string text;
    for (unsigned copy = 0; copy < copies && text.size() < kMaxText; ++copy) {
        const std::string number = std::to_string(copy);
        for (char c : pattern) {
            if (c == '#') text += number;
            else text.push_back(c);
        }
    }
    platform::ParseRegistryText(text);
    CheckKey(HKEY_LOCAL_MACHINE, 0);
    return 0;
}
