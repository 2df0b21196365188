/*
 * Maps device paths onto a host directory chosen by SetDeviceRoot, and keeps the names of the
 * storage card folders. ResolveDevicePath walks a path one component at a time and uses FindEntry
 * to match each with a real entry regardless of ASCII case. One mutex guards the root and the card
 * list; until a root is set, RootFile gives an empty string and ResolveDevicePath fails.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

#include "PlatformHost.h"
#include "core/Internal.h"
#include "winfile.h"
#include "wstr.h"

namespace platform {
namespace {

std::mutex g_rootMutex;
std::string g_root;
std::vector<std::string> g_storageCards{"Storage Card"};

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a link whose target is missing still counts as an entry.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `directory` whose name equals `name` without regard to ASCII letter case; the
// exact name wins when both exist.
bool FindEntry(const std::string& directory, const std::string& name, std::string& found) {
    if (Exists(directory + "/" + name)) {
        found = name;
        return true;
    }
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return false;
    std::string folded = FoldName(name);
    bool ok = false;
    while (dirent* entry = ::readdir(dir)) {
        std::string candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (FoldName(candidate) == folded) {
            found = candidate;
            ok = true;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

}  // namespace

// Changes only the bytes A to Z, so multi-byte UTF-8 characters pass through unaltered.
std::string FoldName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

bool SetDeviceRoot(const std::string& hostDirectory) {
    std::string root = hostDirectory;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root.empty() || !IsDirectory(root)) return false;
    {
        std::lock_guard<std::mutex> lock(g_rootMutex);
        g_root = root;
    }
    // Runs after the lock is released, since RootFile takes the same mutex and needs the new root.
    // If loading fails, the result is false but the root stays set.
    return LoadRegistryFile(RootFile(kRegistryFileName));
}

const std::string& DeviceRoot() {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    return g_root;
}

std::string RootFile(const char* name) {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    if (g_root.empty()) return std::string();
    return g_root + "/" + name;
}

// Writes hostPath only on success. The path need not exist, so callers can name a file they are
// about to create.
bool ResolveDevicePath(const WCHAR* devicePath, std::string& hostPath) {
    std::string root;
    {
        std::lock_guard<std::mutex> lock(g_rootMutex);
        root = g_root;
    }
    if (root.empty() || !devicePath) return false;
    std::string path = Utf16ToUtf8(devicePath);
    std::string resolved = root;
    bool parentExists = true;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        start = end + 1;
        // Skips leading and doubled separators, so an empty path or a lone backslash resolves to
        // the root itself.
        if (component.empty() || component == ".") continue;
        // ".." could climb out of the root; the device had no use for it either.
        if (component == "..") return false;
        if (component.find('\0') != std::string::npos) return false;
        std::string actual = component;
        if (parentExists) {
            if (!FindEntry(resolved, component, actual)) {
                actual = component;
                // Below a missing folder nothing can be looked up, so the rest is kept as given.
                // With only "My Documents" present, \my documents\New\a.txt becomes My
                // Documents/New/a.txt under the root.
                parentExists = false;
            }
        }
        resolved += "/" + actual;
    }
    hostPath = resolved;
    return true;
}

void SetStorageCards(const std::vector<std::string>& folderNames) {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    g_storageCards = folderNames;
}

std::vector<std::string> StorageCards() {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    return g_storageCards;
}

}  // namespace platform
