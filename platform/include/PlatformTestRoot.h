#pragma once
// A throw-away device root for tests: a fresh temporary directory, made the device root for the
// lifetime of the object and removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PlatformHost.h"

namespace platform {

class ScopedDeviceRoot {
public:
    ScopedDeviceRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvoma-root-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_path = made;
        SetDeviceRoot(m_path);
    }
    ~ScopedDeviceRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScopedDeviceRoot(const ScopedDeviceRoot&) = delete;
    ScopedDeviceRoot& operator=(const ScopedDeviceRoot&) = delete;

    const std::string& Path() const { return m_path; }
    // Host path of a root-relative path written with '/'.
    std::string HostPath(const std::string& relative) const { return m_path + "/" + relative; }
    // Creates a root-relative folder (and its parents).
    void MakeFolder(const std::string& relative) const {
        std::filesystem::create_directories(HostPath(relative));
    }

private:
    std::string m_path;
};

}  // namespace platform
