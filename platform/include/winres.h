#pragma once
// Modules and their resources: the program's own module, resource libraries (shared objects that
// embed one compiled resource file), the built-in "Coredll.dll" and the resource look-ups.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "wintypes.h"

// Resource types (ordinals of the compiled resource format).
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

// Loads a library by file name ("x.dll": looked up in the library directories of the device
// root) or by device path; "Coredll.dll" is built in. Loading a loaded library again counts a
// reference and gives the same handle. NULL with ERROR_MOD_NOT_FOUND when it cannot be loaded.
HMODULE LoadLibraryW(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);
// NULL (ERROR_PROC_NOT_FOUND) when the module has no such export.
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
// NULL gives the program's own module; otherwise a loaded library by file name (letter case
// ignored), or NULL.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// The module's device path ("\Program Files\TarvomaQ37\TarvomaQ37.exe" for the program,
// unless set); cut to capacity - 1 units and terminated. Returns the units copied, 0 for an
// unknown module.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD capacity);

// A NULL module means the program's own. Names and types may be ordinals (MAKEINTRESOURCEW),
// "#123" or names (compared without regard to letter case).
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);
// Copies string `id` of the module's string table, cut to capacity - 1 units and terminated;
// returns the units copied. A missing id gives 0 and an empty text. With capacity 0 the buffer
// receives a pointer to the read-only text (not terminated) and the result is its length.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity);

// A bitmap resource as a 24-bit DIB section of the same size and pixels; NULL when the module
// has no such bitmap. The caller deletes it with DeleteObject.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
// An accelerator table resource as an accelerator table object; NULL when missing.
HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name);

// Power requirements, exported by "Coredll.dll" and callable directly.
enum CEDEVICE_POWER_STATE {
    PwrDeviceUnspecified = -1,
    D0 = 0,
    D1 = 1,
    D2 = 2,
    D3 = 3,
    D4 = 4,
    PwrDeviceMaximum = 5
};
#define POWER_NAME 0x00000001
#define POWER_FORCE 0x00001000
HANDLE SetPowerRequirement(LPCWSTR device, CEDEVICE_POWER_STATE state, ULONG deviceFlags, LPVOID systemState,
                           ULONG stateFlags);
DWORD ReleasePowerRequirement(HANDLE requirement);

namespace platform {

// ---- Host side: set up by main() and by tests ------------------------------------------------
// The program's own compiled resources (the image stays owned by the caller, usually linked
// into the executable). Without a call the program's module has no resources.
void SetProgramResources(const void* image, std::size_t size);
// Device folders searched by LoadLibraryW for a bare file name, in order. Default:
// "\Program Files\TarvomaQ37", then "\Windows".
void SetLibraryDirectories(const std::vector<std::u16string>& deviceFolders);
// The device path GetModuleFileNameW gives for the program.
void SetProgramModulePath(const std::u16string& devicePath);
// Libraries loaded from files that are still loaded (built-in modules not counted).
std::size_t LoadedLibraryCount();

// The exported symbols through which a resource library hands over its compiled resources:
// the first byte and one past the last.
inline constexpr const char* kResourceImageBeginSymbol = "TarvomaResourceImageBegin";
inline constexpr const char* kResourceImageEndSymbol = "TarvomaResourceImageEnd";

struct PowerRequirementCall {
    std::u16string device;
    int state = 0;
    bool release = false;   // ReleasePowerRequirement of the handle below
    HANDLE handle = nullptr;
};
const std::vector<PowerRequirementCall>& PowerRequirementCalls();
void ClearPowerRequirementCalls();
// Requirements set and not yet released.
std::size_t ActivePowerRequirementCount();
// Called after each set or release with the count of active requirements, so a display backend
// can keep the screen awake while one is active.
void SetPowerRequirementHook(std::function<void(std::size_t activeCount)> hook);

}  // namespace platform
