#pragma once
// A device root for runs of the whole program: the install directory with the user-interface
// libraries and the style profile the build made, a small generated map, My Documents, a
// storage card and the install registry; and the program started in this process, headless.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "PlatformHost.h"
#include "PlatformTestRoot.h"
#include "resources/ProgramResources.h"
#include "shell/MainFrame.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/q37-mapgen/TaiwanMapGenerator.h"
#include "winres.h"

namespace testsupport {

inline constexpr const char* kInstallDir = "Program Files/TarvomaQ37";

inline std::vector<char> ReadBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& hostPath, const std::string& text) {
    std::ofstream out(hostPath, std::ios::binary);
    out << text;
}

// The generated map, made once per test program (a few thousand links).
inline const std::vector<uint8_t>& SmallMapImage() {
    static std::vector<uint8_t> image = [] {
        mapgen::GenerateOptions options;
        options.seed = 7;
        options.counties = {u"臺北市"};
        options.targetLinks = 1500;
        options.mapId = u"TWTEST-E2E";
        mapwriter::MapModel model;
        std::string error;
        if (!mapgen::GenerateTaiwanMap(options, model, nullptr, &error)) {
            return std::vector<uint8_t>{};
        }
        return mapwriter::BuildMapImage(model);
    }();
    return image;
}

struct RootOptions {
    bool profile = true;
    bool map = true;
    bool resourceLibraries = true;
    // A host file installed as the portrait library instead of the built one.
    std::string portraitLibrary{};
    std::string extraRegistry{};   // appended to the install registry
    // "new" writes the first-run defaults over the registry; "Run" keeps it as seeded.
    const char* installMode = "new";
};

inline std::string InstallRegistry(const std::string& extra, const char* installMode) {
    return std::string("Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37]\n"
                       "\"InstallPath\"=\"\\\\Program Files\\\\TarvomaQ37\"\n"
                       "\"InstallMode\"=\"") +
           installMode +
           "\"\n\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Multilingual\\ChineseTW]\n"
           "\"CodePage\"=dword:000003b6\n"
           "\"DLLNAME_P\"=\"Q37TC_P.dll\"\n"
           "\"DLLNAME_L\"=\"Q37TC_L.dll\"\n"
           "\"DLLNAME_S\"=\"Q37TC_S.dll\"\n\n" +
           extra;
}

// Fills the scoped root and loads its registry.
inline bool PrepareRoot(const platform::ScopedDeviceRoot& root, const RootOptions& options) {
    namespace fs = std::filesystem;
    root.MakeFolder(kInstallDir);
    root.MakeFolder("My Documents");
    root.MakeFolder("Storage Card");
    const fs::path built = TARVOMA_RESOURCE_DIR;
    std::error_code ec;
    if (options.resourceLibraries) {
        for (const char* name : {"Q37TC_P.dll", "Q37TC_L.dll", "Q37TC_S.dll"}) {
            const fs::path source = std::string(name) == "Q37TC_P.dll" && !options.portraitLibrary.empty()
                                        ? fs::path(options.portraitLibrary)
                                        : built / name;
            fs::copy_file(source, root.HostPath(std::string(kInstallDir) + "/" + name), ec);
            if (ec) return false;
        }
    }
    if (options.profile) {
        fs::copy_file(built / "standard.mb4", root.HostPath(std::string(kInstallDir) + "/standard.mb4"), ec);
        if (ec) return false;
    }
    if (options.map) {
        const std::vector<uint8_t>& image = SmallMapImage();
        if (image.empty()) return false;
        std::ofstream out(root.HostPath(std::string(kInstallDir) + "/Demo.Q37"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    WriteText(root.HostPath(platform::kRegistryFileName), InstallRegistry(options.extraRegistry, options.installMode));
    return platform::ReloadRegistry();
}

// The program's host setup, as main() does it, for a headless screen.
inline void StartHeadless(int width = 240, int height = 320) {
    std::size_t size = 0;
    const unsigned char* image = resources::ProgramResourceImage(size);
    platform::SetProgramResources(image, size);
    platform::StartDisplay(platform::DisplayBackend::Headless, width, height, 1);
}

// A main window of the default procedure, for tests that build the application object over
// it without the main frame.
inline HWND CreatePlainMainWindow(const WCHAR* className, int top, int width, int height) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, className, u"", WS_VISIBLE, 0, top, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

inline void StopHeadless() {
    platform::ResetWindowManager();
    platform::ResetDialogSeams();
    platform::ResetShellSeams();
    platform::StopDisplay();
}

// The whole program started headless on the fake clock, through start-up; true when it runs.
inline bool StartProgramOnFakeClock(MainFrame& frame) {
    platform::UseFakeClock(true, 1000);
    StartHeadless();
    if (frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW) == 0) return false;
    platform::PumpMessagesFor(300);
    return frame.Running() != nullptr;
}

inline void StopProgramOnFakeClock(MainFrame& frame) {
    if (IsWindow(frame.m_hWnd)) DestroyWindow(frame.m_hWnd);
    StopHeadless();
    platform::UseFakeClock(false);
}

}  // namespace testsupport
