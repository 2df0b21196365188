/*
 * Finds, loads and holds the module that supplies the program's texts, menus and bitmaps. A load
 * picks a file name from the registry by code page and screen-shape letter, and falls back to the
 * first registered language. The single shared state keeps the library in use together with the
 * shape and code page of the last attempt. Reloading and switching load the new module before they
 * free the old one, so a failure leaves the resources usable. The loaders return an empty text or
 * null while there is no library.
 */
#include "shell/ResourceLibrary.h"

#include "settings/RegistryAccess.h"

namespace {

// Shape and code page are written at every load attempt, the handle only by the functions that
// install or free a library; after a failed load they can therefore describe different things.
struct ResourceLibraryState {
    HINSTANCE library = nullptr;
    ScreenShape shape = kScreenPortrait;
    UINT codePage = 0;
};

ResourceLibraryState& State() {
    // Made at the first call, so it is ready whichever function is used first.
    static ResourceLibraryState state;
    return state;
}

// Used while no library is loaded, or when a library does not export its own.
const WCHAR* const kBuiltInToolTips[kCmdBarToolTipCount] = {
    nullptr, u"搜尋...", u"我的地標...", u"旅遊電子書...", u"路徑規劃...", u"開始選單...", u"到GPS位置",
};

// Library names are at most 15 characters: read with 32 bytes into a buffer of 32.
constexpr int kLibraryNameChars = 32;
// 32 bytes are 16 WCHARs: 15 characters and the terminating zero.
constexpr DWORD kLibraryNameBytes = 32;
constexpr int kAnyCodePage = -1;

HINSTANCE LoadNamedLibrary(int codePage, WCHAR letter) {
    // Zeroed, so that a value that is not delivered leaves an empty name, which is refused before
    // LoadLibraryW.
    WCHAR name[kLibraryNameChars] = {};
    if (!FindResourceLibraryName(codePage, letter, name, kLibraryNameBytes) || name[0] == 0) return nullptr;
    return LoadLibraryW(name);
}

}  // namespace

ScreenShape ScreenShapeOf(int width, int height) {
    if (width > height) return kScreenLandscape;
    if (width == height) return kScreenSquare;
    return kScreenPortrait;
}

WCHAR ScreenShapeLetter(ScreenShape shape) {
    switch (shape) {
    case kScreenLandscape: return u'L';
    case kScreenSquare: return u'S';
    default: return u'P';
    }
}

ScreenShape CurrentScreenShape() {
    return ScreenShapeOf(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// Returns 1 as soon as a subkey matches, even if its name value is missing; callers must still
// check the buffer for an empty text.
int FindResourceLibraryName(int codePage, WCHAR letter, WCHAR* buffer, DWORD bufferBytes) {
    RegistryKey multilingual;
    if (multilingual.Open(HKEY_LOCAL_MACHINE, kMultilingualKeyPath, KEY_READ) != ERROR_SUCCESS) return 0;
    WCHAR valueName[] = u"DLLNAME_?";
    // Index 8 is the '?' after "DLLNAME_", so 'L' makes "DLLNAME_L".
    valueName[8] = letter;
    for (DWORD index = 0;; ++index) {
        WCHAR subkey[32] = {};
        // The end of the subkeys and any other enumeration error both end the search.
        if (multilingual.EnumSubkey(index, subkey, 32) != ERROR_SUCCESS) break;
        if (subkey[0] == 0) continue;
        WCHAR path[128];
        WFormat(path, 128, u"%s\\%s", kMultilingualKeyPath, subkey);
        RegistryKey accessor;
        DWORD subkeyCodePage = ReadRegDword(accessor, path, u"CodePage");
        // The first match in enumeration order wins; with -1 that is simply the first subkey that
        // has a name.
        if (codePage == kAnyCodePage || static_cast<DWORD>(codePage) == subkeyCodePage) {
            ReadRegString(accessor, path, valueName, buffer, bufferBytes);
            return 1;
        }
    }
    return 0;
}

HINSTANCE LoadResourceLibrary(ScreenShape shape) {
    ResourceLibraryState& state = State();
    state.shape = shape;
    // Read as stored: a missing value means the system's code page, like 0, and not the
    // value the first run would have written.
    RegistryKey option;
    DWORD codePage = 0;
    if (option.Open(HKEY_LOCAL_MACHINE, kOptionKeyPath) == ERROR_SUCCESS) option.QueryDword(codePage, u"SystemLang");
    // With SystemLang 950 the code page is 950; with 0 or no value GetACP decides.
    state.codePage = codePage != 0 ? codePage : GetACP();
    WCHAR letter = ScreenShapeLetter(shape);
    if (HINSTANCE library = LoadNamedLibrary(static_cast<int>(state.codePage), letter)) return library;
    // The fallback does not touch the stored code page: GetUiCodePage still reports the one asked
    // for, not the one of the library found.
    return LoadNamedLibrary(kAnyCodePage, letter);
}

int ReloadResourceLibrary() {
    ResourceLibraryState& state = State();
    ScreenShape shape = CurrentScreenShape();
    // Only the shape is compared, so a change of language goes unnoticed here;
    // SwitchResourceLibrary serves that case.
    if (state.library != nullptr && shape == state.shape) return 0;
    HINSTANCE library = LoadResourceLibrary(shape);
    if (library == nullptr) return 0;
    HINSTANCE previous = state.library;
    state.library = library;
    // A first load installs the library but reports 0, since nothing was replaced.
    if (previous == nullptr) return 0;
    FreeLibrary(previous);
    return 1;
}

int SwitchResourceLibrary() {
    HINSTANCE library = LoadResourceLibrary(CurrentScreenShape());
    if (library == nullptr) {
        return 0;
    }
    ResourceLibraryState& state = State();
    HINSTANCE previous = state.library;
    state.library = library;
    // The same library loaded again holds a second reference: freeing the previous drops it.
    if (previous != nullptr) {
        FreeLibrary(previous);
    }
    // Also 1 when no library was loaded before.
    return 1;
}

void FreeResourceLibrary() {
    ResourceLibraryState& state = State();
    if (state.library != nullptr) FreeLibrary(state.library);
    // Cleared so that the loaders take their no-library path and a second call frees nothing.
    state.library = nullptr;
}

int ScreenShapeChanged() {
    return CurrentScreenShape() != State().shape ? 1 : 0;
}

ScreenShape GetScreenShape() {
    return State().shape;
}

UINT GetUiCodePage() {
    return State().codePage;
}

HINSTANCE GetResourceInstance() {
    return State().library;
}

int LoadResString(UINT id, WCHAR* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    HINSTANCE library = GetResourceInstance();
    if (library == nullptr) {
        // Callers can use the buffer as a text even when the load fails.
        buffer[0] = 0;
        return 0;
    }
    return LoadStringW(library, id, buffer, capacity);
}

HMENU LoadResMenu(UINT id) {
    HINSTANCE library = GetResourceInstance();
    return library != nullptr ? LoadMenuW(library, MAKEINTRESOURCEW(id)) : nullptr;
}

HBITMAP LoadResBitmap(UINT id) {
    HINSTANCE library = GetResourceInstance();
    return library != nullptr ? LoadBitmapW(library, MAKEINTRESOURCEW(id)) : nullptr;
}

// A table from the library lives in that module, so its pointers must not be used after the
// library is switched, reloaded or freed.
const WCHAR* const* GetCmdBarToolTips() {
    HINSTANCE library = GetResourceInstance();
    if (library == nullptr) return kBuiltInToolTips;
    using ToolTipsFunction = const WCHAR* const* (*)();
    auto function = reinterpret_cast<ToolTipsFunction>(
        reinterpret_cast<void (*)()>(GetProcAddressW(library, u"GetCmdBarToolTip")));
    const WCHAR* const* table = function != nullptr ? function() : nullptr;
    // Covers both a library without the export and one whose function returns null.
    return table != nullptr ? table : kBuiltInToolTips;
}

HINSTANCE GetExeInstance() {
    // GetModuleHandleW takes no reference, so this handle must not be passed to FreeLibrary.
    return GetModuleHandleW(nullptr);
}

HBITMAP LoadExeBitmap(UINT id) {
    return LoadBitmapW(GetExeInstance(), MAKEINTRESOURCEW(id));
}
