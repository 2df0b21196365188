#pragma once
// The host side of the file dialogs: answers scripted for tests and a record of what the
// system asked. Nothing here exists on the device.

#include <string>
#include <vector>

#include "wintypes.h"

namespace platform {

struct FileDialogAnswer {
    bool confirmed = false;   // false: the user cancelled
    std::u16string name;      // a device path ("\My Documents\trip.tr7") or a name in the start folder
};
// Answers for the next file dialogs, in order. A scripted answer goes through the same checks
// as a name the user typed (default extension, buffer size, existing file for open). Without
// answers left the browser is shown and runs its modal loop.
void ScriptFileDialogAnswers(const std::vector<FileDialogAnswer>& answers);

struct FileDialogCall {
    bool save = false;
    HWND owner = nullptr;
    std::u16string title;
    std::vector<std::u16string> filter;   // name, patterns, name, patterns ...
    std::u16string defaultExtension;
    DWORD flags = 0;
    DWORD capacity = 0;
    BOOL result = FALSE;
    std::u16string path;                  // what was returned
};
const std::vector<FileDialogCall>& FileDialogCalls();
void ResetFileDialogSeams();

// The controls of the browser, for tests that drive it from the modal start hook
// (platform::SetModalStartHook, kind Dialog).
inline constexpr int kFileListId = 0x4101;
inline constexpr int kFileNameId = 0x4102;
inline constexpr int kFileTypeId = 0x4103;
inline constexpr int kFileFolderId = 0x4104;

}  // namespace platform
