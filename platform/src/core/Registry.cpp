/*
 * Serves the registry functions from a tree of keys in memory and mirrors that tree to a ".reg"
 * text file when a file path is set. Loading parses the text into a fresh tree. The Reg functions
 * then turn a handle into a tree node, read or change it, and save the whole tree after a change.
 * One process-wide Registry holds the tree, the open handles and the batch state. Public functions
 * lock its mutex, while its own methods expect the lock to be held. While a write batch is alive,
 * saves are only noted, and the last batch to end writes at most once.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "PlatformHost.h"
#include "core/Internal.h"
#include "winreg.h"
#include "wstr.h"

namespace platform {
namespace {

// The data stays as raw bytes whatever the type. Text set through RegSetValueExW or read from a
// quoted string ends in two zero bytes, which count towards its size.
struct RegValue {
    std::u16string name;  // "" is the default value
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Names compare without regard to ASCII letter case and end at their first NUL, as WStrICmp
// compares them; a key's indexes are keyed by this folded form.
std::u16string NameKey(const std::u16string& name) {
    std::u16string key;
    key.reserve(name.size());
    for (char16_t c : name) {
        if (!c) break;
        key.push_back(WCharFold(c));
    }
    return key;
}

// A key keeps its values and subkeys in the order they were first written or created (what
// enumeration and the file show) and finds them by name through an index of each, so that a
// key of many values loads and answers in time proportional to its size.
struct RegKey {
    std::u16string name;
    std::vector<RegValue> values;                 // in the order they were first written
    std::vector<std::shared_ptr<RegKey>> subkeys;  // in the order they were created
    // Open handles share ownership of a key, so a deleted key stays in memory while one refers to
    // it. Resolve checks this flag to refuse such handles.
    bool deleted = false;

    // The pointer leads into the values vector, so it is good only until the next AddValue or
    // RemoveValue on this key.
    RegValue* FindValue(const std::u16string& valueName) {
        auto it = m_valueAt.find(NameKey(valueName));
        return it == m_valueAt.end() ? nullptr : &values[it->second];
    }
    // The caller must first make sure that FindValue finds nothing. The index keeps its first
    // entry for a name, so a duplicate would sit in the vector but be out of reach by name. The
    // position is taken before the push, when size() is still the index of the new element.
    void AddValue(RegValue value) {
        m_valueAt.emplace(NameKey(value.name), values.size());
        values.push_back(std::move(value));
    }
    bool RemoveValue(const std::u16string& valueName) {
        auto it = m_valueAt.find(NameKey(valueName));
        if (it == m_valueAt.end()) return false;
        const size_t at = it->second;
        m_valueAt.erase(it);
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
        // Erasing moves the later values down by one, so their stored positions must follow. With
        // a, b, c at 0, 1, 2, removing b leaves c at 1, and its entry changes from 2 to 1.
        for (size_t i = at; i < values.size(); ++i) m_valueAt[NameKey(values[i].name)] = i;
        return true;
    }

    std::shared_ptr<RegKey> FindSubkey(const std::u16string& subName) const {
        auto it = m_subkeyAt.find(NameKey(subName));
        return it == m_subkeyAt.end() ? nullptr : subkeys[it->second];
    }
    // The subkey's name must be set before this call, because the index entry is made from it. As
    // with AddValue, the name must not be present yet.
    void AddSubkey(std::shared_ptr<RegKey> sub) {
        m_subkeyAt.emplace(NameKey(sub->name), subkeys.size());
        subkeys.push_back(std::move(sub));
    }
    // The removed subkey, or null when there is none of that name.
    std::shared_ptr<RegKey> RemoveSubkey(const std::u16string& subName) {
        auto it = m_subkeyAt.find(NameKey(subName));
        if (it == m_subkeyAt.end()) return nullptr;
        const size_t at = it->second;
        m_subkeyAt.erase(it);
        // Taken before the erase, so the detached subtree survives and the caller can still mark
        // its keys as deleted.
        std::shared_ptr<RegKey> removed = subkeys[at];
        subkeys.erase(subkeys.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < subkeys.size(); ++i) m_subkeyAt[NameKey(subkeys[i]->name)] = i;
        return removed;
    }

private:
    std::unordered_map<std::u16string, size_t> m_valueAt;   // folded name -> position in values
    std::unordered_map<std::u16string, size_t> m_subkeyAt;  // folded name -> position in subkeys
};

// None of these methods lock. The mutex is not recursive, so code that holds it must not call the
// public functions, which would lock it again.
class Registry {
public:
    std::mutex mutex;
    std::shared_ptr<RegKey> root = std::make_shared<RegKey>();
    std::string filePath;
    // Handle value to key. Several handles may lead to the same key, and closing one leaves the
    // others open.
    std::unordered_map<ULONG_PTR, std::shared_ptr<RegKey>> open;
    ULONG_PTR nextHandle = 0x10000;
    int batches = 0;          // write batches alive: saves are held back while any is
    bool heldBack = false;    // a save was held back
    std::string batchStart;   // the text form when the first batch began
    size_t saves = 0;         // files written

    // HKEY_LOCAL_MACHINE is not in the open table but maps to the current root, so it goes on
    // working after the tree is replaced. Other handles give null when they are unknown, closed or
    // lead to a deleted key.
    std::shared_ptr<RegKey> Resolve(HKEY key) {
        if (key == HKEY_LOCAL_MACHINE) return root;
        auto it = open.find(reinterpret_cast<ULONG_PTR>(key));
        if (it == open.end() || it->second->deleted) return nullptr;
        return it->second;
    }

    // Walks "a\b\c" below `start`; creates missing keys when `create`.
    static std::shared_ptr<RegKey> Walk(std::shared_ptr<RegKey> start, const WCHAR* path, bool create,
                                        bool* created) {
        if (created) *created = false;
        std::u16string text = path ? std::u16string(path) : std::u16string();
        size_t begin = 0;
        std::shared_ptr<RegKey> key = start;
        // Empty parts are skipped, so "\a\\b" walks a and then b, and a null or empty path returns
        // the start key itself. After the last part begin is size + 1, which ends the loop.
        while (begin <= text.size()) {
            size_t end = text.find(u'\\', begin);
            if (end == std::u16string::npos) end = text.size();
            std::u16string part = text.substr(begin, end - begin);
            begin = end + 1;
            if (part.empty()) continue;
            auto child = key->FindSubkey(part);
            if (!child) {
                if (!create) return nullptr;
                child = std::make_shared<RegKey>();
                child->name = part;
                key->AddSubkey(child);
                // Set when at least one part was new, even if the parts before it existed already.
                if (created) *created = true;
            }
            key = child;
        }
        return key;
    }

    HKEY NewHandle(std::shared_ptr<RegKey> key) {
        ULONG_PTR value = nextHandle;
        nextHandle += 4;
        open.emplace(value, std::move(key));
        return reinterpret_cast<HKEY>(value);
    }

    bool Save();
    std::string Text() const;
    bool Write(const std::string& text);
    bool Load(const std::string& path);
    void Parse(const std::string& text);
};

// Allocated once and never destroyed, so calls that come while the process is exiting still find a
// live registry and mutex.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// ---- Text form ---------------------------------------------------------------------------

std::string EscapeText(const std::u16string& text) {
    // The file is parsed line by line, so a raw line break inside a string would cut its entry in
    // two. Quotes and backslashes are escaped because ParseQuoted gives them a meaning of their
    // own.
    std::string utf8 = Utf16ToUtf8(text);
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Writes a key before its subkeys, with the full path in each section header, so reading the text
// back restores the order of both. A key without values still gets its header, otherwise it would
// be lost on the next load.
void WriteKey(std::ostringstream& out, const RegKey& key, const std::string& path) {
    // The root itself gets a section only when values were set on it.
    if (!path.empty() || !key.values.empty()) {
        out << "\n[HKEY_LOCAL_MACHINE" << (path.empty() ? "" : "\\") << path << "]\n";
        for (const RegValue& value : key.values) {
            if (value.name.empty()) out << "@=";
            else out << "\"" << EscapeText(value.name) << "\"=";
            // A REG_DWORD whose data is not four bytes long falls through to the hex form, which
            // keeps its bytes exactly. A value of 42 is written as dword:0000002a.
            if (value.type == REG_DWORD && value.data.size() == 4) {
                DWORD v;
                std::memcpy(&v, value.data.data(), 4);
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "dword:%08x", v);
                out << buffer << "\n";
            } else if (value.type == REG_SZ) {
                std::u16string text;
                // Joins byte pairs with the low byte first, so 41 00 becomes "A". An odd last byte
                // is left out, and the terminator is not written because Parse adds it again.
                for (size_t i = 0; i + 1 < value.data.size(); i += 2) {
                    char16_t c = static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
                    if (!c) break;
                    text.push_back(c);
                }
                out << "\"" << EscapeText(text) << "\"\n";
            } else {
                char buffer[24];  // "hex(ffffffff):" for any 32-bit type
                std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
                // Only REG_BINARY goes without a type number. Type 7 with the bytes 61 00 becomes
                // hex(7):61,00, from which Parse recovers both type and data.
                out << (value.type == REG_BINARY ? std::string("hex:") : std::string(buffer));
                for (size_t i = 0; i < value.data.size(); ++i) {
                    std::snprintf(buffer, sizeof buffer, "%s%02x", i ? "," : "", value.data[i]);
                    out << buffer;
                }
                out << "\n";
            }
        }
    }
    for (const auto& sub : key.subkeys) {
        std::string name = Utf16ToUtf8(sub->name);
        WriteKey(out, *sub, path.empty() ? name : path + "\\" + name);
    }
}

std::string Registry::Text() const {
    std::ostringstream out;
    out << "Windows Registry Editor Version 5.00\n";
    WriteKey(out, *root, "");
    return out.str();
}

// True can also mean that nothing has been written yet. Inside a batch the save is only noted, so
// a later write failure shows up in the result of RegistryWriteBatch::Finish, not in the call that
// made the change.
bool Registry::Save() {
    if (filePath.empty()) return true;  // no device root: the registry lives in memory only
    if (batches > 0) {
        heldBack = true;
        return true;
    }
    return Write(Text());
}

bool Registry::Write(const std::string& text) {
    // Temporary file, flushed, then renamed over the old one: a crash leaves either the old
    // registry or the new one, never half of one.
    std::string temp = filePath + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        // A write may take fewer bytes than asked for, so the loop goes on from the count already
        // done.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when fsync
    // failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), filePath.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Counted only after the rename, so failed attempts and held-back saves do not show in
    // RegistrySaveCount.
    ++saves;
    return true;
}

bool ParseQuoted(const std::string& line, size_t& pos, std::u16string& text) {
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    std::string raw;
    while (pos < line.size() && line[pos] != '"') {
        char c = line[pos++];
        if (c == '\\' && pos < line.size()) {
            char e = line[pos++];
            raw.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e);
        } else {
            raw.push_back(c);
        }
    }
    if (pos >= line.size()) return false;
    ++pos;
    text = Utf8ToUtf16(raw);
    return true;
}

bool Registry::Load(const std::string& path) {
    // Remembered even when the file does not exist yet, so the first save creates it.
    filePath = path;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();  // no file yet: an empty registry
    Parse(text.str());
    return true;
}

void Registry::Parse(const std::string& text) {
    root = std::make_shared<RegKey>();
    // Handles into the old tree are refused from here on, and callers must open their keys again.
    for (auto& entry : open) entry.second->deleted = true;
    open.clear();
    std::istringstream in(text);
    std::string line;
    std::shared_ptr<RegKey> key;
    static const std::string kRootName = "HKEY_LOCAL_MACHINE";
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF) line.erase(0, 3);  // BOM
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // Searching from the end lets a key name contain a closing bracket itself.
            size_t close = line.rfind(']');
            std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            // Cleared before the hive check, so that values below an ignored section are skipped
            // and do not land in the key of the section before it.
            key = nullptr;
            if (name.compare(0, kRootName.size(), kRootName) != 0) continue;  // other hives: ignored
            std::string rest = name.substr(kRootName.size());
            std::u16string wide = Utf8ToUtf16(rest);
            // The rest begins with a backslash, which Walk skips as an empty part. For the bare
            // root name it is empty and Walk returns the root, so values can be set there.
            key = Walk(root, wide.c_str(), true, nullptr);
            continue;
        }
        if (!key) continue;
        size_t pos = 0;
        RegValue value;
        if (line[0] == '@') {
            pos = 1;
        } else if (!ParseQuoted(line, pos, value.name)) {
            continue;
        }
        if (pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        std::string rest = line.substr(pos);
        if (rest.compare(0, 6, "dword:") == 0) {
            DWORD v = static_cast<DWORD>(std::strtoul(rest.c_str() + 6, nullptr, 16));
            value.type = REG_DWORD;
            value.data.resize(4);
            std::memcpy(value.data.data(), &v, 4);
        } else if (!rest.empty() && rest[0] == '"') {
            size_t p = 0;
            std::u16string text;
            if (!ParseQuoted(rest, p, text)) continue;
            value.type = REG_SZ;
            // Each unit is stored low byte first, followed by the terminator: "Hi" becomes 48 00
            // 69 00 00 00.
            for (char16_t c : text) {
                value.data.push_back(static_cast<BYTE>(c & 0xFF));
                value.data.push_back(static_cast<BYTE>(c >> 8));
            }
            value.data.push_back(0);
            value.data.push_back(0);
        } else if (rest.compare(0, 3, "hex") == 0) {
            size_t colon = rest.find(':');
            if (colon == std::string::npos) continue;
            value.type = REG_BINARY;
            // Index 3 exists because a colon was found after the three letters. strtoul stops at
            // the closing parenthesis, so hex(7): gives type 7.
            if (rest[3] == '(') value.type = static_cast<DWORD>(std::strtoul(rest.c_str() + 4, nullptr, 16));
            std::string bytes = rest.substr(colon + 1);
            std::stringstream list(bytes);
            std::string item;
            while (std::getline(list, item, ',')) {
                if (item.empty()) continue;
                value.data.push_back(static_cast<BYTE>(std::strtoul(item.c_str(), nullptr, 16)));
            }
        } else {
            continue;
        }
        // A value written again keeps its place and takes the later spelling of its name.
        if (RegValue* existing = key->FindValue(value.name)) *existing = std::move(value);
        else key->AddValue(std::move(value));
    }
}

}  // namespace

bool LoadRegistryFile(const std::string& hostPath) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.Load(hostPath);
}

void ParseRegistryText(const std::string& text) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.filePath.clear();  // parsed text has no file: changes stay in memory
    registry.Parse(text);
}

// Changes that exist only in memory are lost, including those a live batch is holding back, and
// open handles stop working.
bool ReloadRegistry() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.Load(registry.filePath);
}

RegistryWriteBatch::RegistryWriteBatch() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Only the outermost batch takes the snapshot. Nested ones just raise the count, so the
    // comparison at the end covers the whole span.
    if (registry.batches++ == 0) {
        registry.heldBack = false;
        registry.batchStart = registry.filePath.empty() ? std::string() : registry.Text();
    }
}

// A destructor cannot report a failed save. Code that needs the result must call Finish itself,
// after which this call does nothing more.
RegistryWriteBatch::~RegistryWriteBatch() { Finish(); }

// Lowers the batch count once, however often it is called, and repeats the first result
// afterwards. A batch that ends while another is alive returns true without writing.
bool RegistryWriteBatch::Finish() {
    if (m_finished) return m_saved;
    m_finished = true;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    m_saved = true;
    if (--registry.batches == 0 && registry.heldBack && !registry.filePath.empty()) {
        registry.heldBack = false;
        // Writes that left the registry as it was need no save.
        std::string text = registry.Text();
        // A value changed and then set back gives the same text as at the start, so the file is
        // left alone.
        if (text != registry.batchStart) m_saved = registry.Write(text);
        registry.batchStart.clear();
    }
    return m_saved;
}

size_t RegistrySaveCount() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.saves;
}

void ClearRegistry() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.root = std::make_shared<RegKey>();
    for (auto& entry : registry.open) entry.second->deleted = true;
    registry.open.clear();
    registry.Save();
}

}  // namespace platform

using platform::RegKey;
using platform::RegValue;

// A missing key is not created here. A null or empty subKey gives a second handle to the same key,
// which must be closed separately.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, DWORD, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto start = registry.Resolve(key);
    if (!start) return ERROR_INVALID_HANDLE;
    auto found = platform::Registry::Walk(start, subKey, false, nullptr);
    if (!found) return ERROR_FILE_NOT_FOUND;
    *result = registry.NewHandle(found);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, HKEY* result,
                     LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto start = registry.Resolve(key);
    if (!start) return ERROR_INVALID_HANDLE;
    bool created = false;
    auto found = platform::Registry::Walk(start, subKey, true, &created);
    // Opening a key that exists changes nothing, so only a newly created one causes a save.
    if (created && !registry.Save()) return ERROR_CANTWRITE;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = registry.NewHandle(found);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The deleted flag is not checked, so a handle to a deleted key can still be closed.
    return registry.open.erase(reinterpret_cast<ULONG_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto node = registry.Resolve(key);
    if (!node) return ERROR_INVALID_HANDLE;
    const RegValue* value = node->FindValue(name ? name : u"");
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    DWORD needed = static_cast<DWORD>(value->data.size());
    // With a null data pointer the call only reports type and size, so a caller can ask first and
    // allocate afterwards. The size is in bytes and includes the terminator: "Hi" needs 6. If the
    // buffer is too small, the needed size is reported and no data is copied.
    if (data) {
        if (!dataSize) return ERROR_INVALID_PARAMETER;
        if (*dataSize < needed) {
            *dataSize = needed;
            return ERROR_MORE_DATA;
        }
        if (needed) std::memcpy(data, value->data.data(), needed);
    }
    if (dataSize) *dataSize = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto node = registry.Resolve(key);
    if (!node) return ERROR_INVALID_HANDLE;
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    RegValue value;
    value.name = name ? name : u"";
    value.type = type;
    if (type == REG_DWORD) {
        if (dataSize < 4) return ERROR_INVALID_PARAMETER;
        // Bytes beyond the first four are ignored, so WriteKey can use the dword form for it.
        value.data.assign(data, data + 4);
    } else if (type == REG_SZ) {
        // Keep the text up to its terminator (or the given length) and store it terminated.
        size_t units = dataSize / 2;
        // Counts in UTF-16 units, so an odd last byte is dropped. Ten bytes holding "Hi", a zero
        // unit and two more units stop at length 2 and are stored as 6 bytes.
        size_t length = 0;
        while (length < units && (data[2 * length] | data[2 * length + 1])) ++length;
        value.data.assign(data, data + 2 * length);
        value.data.push_back(0);
        value.data.push_back(0);
    } else {
        value.data.assign(data, data + dataSize);
    }
    if (RegValue* existing = node->FindValue(value.name)) {
        // Setting an equal value again does not rewrite the file. In this branch the stored
        // spelling of the name stays, even if the caller's differs in case.
        if (existing->type == value.type && existing->data == value.data) return ERROR_SUCCESS;  // nothing to write
        existing->type = value.type;
        existing->data = std::move(value.data);
        return registry.Save() ? ERROR_SUCCESS : ERROR_CANTWRITE;
    }
    node->AddValue(std::move(value));
    return registry.Save() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto node = registry.Resolve(key);
    if (!node) return ERROR_INVALID_HANDLE;
    if (!node->RemoveValue(name ? name : u"")) return ERROR_FILE_NOT_FOUND;
    return registry.Save() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// Marks the whole subtree, because handles may be open on keys far below the deleted one. Without
// the recursion they would still resolve and change keys that are no longer in the tree.
static void MarkDeleted(RegKey& key) {
    key.deleted = true;
    for (auto& sub : key.subkeys) MarkDeleted(*sub);
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto start = registry.Resolve(key);
    if (!start || !subKey || !*subKey) return ERROR_INVALID_PARAMETER;
    std::u16string path(subKey);
    size_t slash = path.rfind(u'\\');
    // For "a\b\c" the parent is a\b and the leaf is c. Without a backslash the start key is the
    // parent.
    std::shared_ptr<RegKey> parent =
        slash == std::u16string::npos ? start : platform::Registry::Walk(start, path.substr(0, slash).c_str(), false, nullptr);
    std::u16string leaf = slash == std::u16string::npos ? path : path.substr(slash + 1);
    if (!parent) return ERROR_FILE_NOT_FOUND;
    std::shared_ptr<RegKey> removed = parent->RemoveSubkey(leaf);
    if (!removed) return ERROR_FILE_NOT_FOUND;
    MarkDeleted(*removed);
    return registry.Save() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR, LPDWORD, FILETIME*) {
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto node = registry.Resolve(key);
    if (!node) return ERROR_INVALID_HANDLE;
    if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
    // The index is a position in creation order. Deleting subkey 0 moves the former subkey 1 into
    // its place, so a loop that deletes as it enumerates must not advance past it.
    if (index >= node->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const std::u16string& subName = node->subkeys[index]->name;
    // The length counts UTF-16 units, with the terminator on the way in and without it on the way
    // out. "Run" needs room for 4 and reports 3.
    if (subName.size() + 1 > *nameLength) {
        *nameLength = static_cast<DWORD>(subName.size() + 1);
        return ERROR_MORE_DATA;
    }
    WStrCopy(name, *nameLength, subName.c_str());
    *nameLength = static_cast<DWORD>(subName.size());
    return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto node = registry.Resolve(key);
    if (!node) return ERROR_INVALID_HANDLE;
    if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
    if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegValue& value = node->values[index];
    if (value.name.size() + 1 > *nameLength) return ERROR_MORE_DATA;
    // Both buffers are checked before anything is copied, so a call that fails here leaves name
    // and type untouched.
    if (data && dataSize && *dataSize < value.data.size()) {
        *dataSize = static_cast<DWORD>(value.data.size());
        return ERROR_MORE_DATA;
    }
    WStrCopy(name, *nameLength, value.name.c_str());
    *nameLength = static_cast<DWORD>(value.name.size());
    if (type) *type = value.type;
    // Data is copied only when dataSize is given too, since without it the size of the buffer is
    // unknown.
    if (data && dataSize && !value.data.empty()) std::memcpy(data, value.data.data(), value.data.size());
    if (dataSize) *dataSize = static_cast<DWORD>(value.data.size());
    return ERROR_SUCCESS;
}
