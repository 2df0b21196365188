// Modules: the program's own, the built-in "Coredll.dll" and resource libraries loaded from the
// device root, with the resource look-ups over the compiled resources each one carries.

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "PlatformHost.h"
#include "res/ResourceData.h"
#include "winres.h"
#include "wstr.h"

namespace platform {
namespace {

// Keeps the table of modules and answers the library, procedure, resource and string calls from
// it. The program and Coredll are fixed entries with constant handles; libraries are opened with
// dlopen, counted by reference and given handles from a counter. Each module carries its own
// ResourceIndex, and the look-ups go from handle to module to entry. Entries and their bytes are
// handed out as plain pointers, so they hold only while the module stays loaded. The table's lock
// covers the look-up, not the later use of such a pointer.
enum class ModuleKind { Program, Builtin, Library };

// The library handle and the reference count are used only for modules of kind Library; the
// program and Coredll leave them at null and 0.
struct Module {
    ModuleKind kind = ModuleKind::Library;
    HMODULE handle = nullptr;
    std::string hostPath;        // canonical path of a library file
    std::u16string fileName;     // the last component of the name it was loaded by
    std::u16string devicePath;   // where it was found, as the device sees it
    void* library = nullptr;     // dlopen handle
    // Successful LoadLibraryW calls not yet matched by FreeLibrary; the library is closed when it
    // reaches 0.
    int references = 0;
    res::ResourceIndex resources;
};

// Module handles are addresses that are never dereferenced; they differ from every kernel
// handle and are never reused, so a freed module's handle stays invalid.
constexpr ULONG_PTR kProgramModule = 0x00400000;
constexpr ULONG_PTR kCoredllModule = 0x7F000000;
// Libraries count up from here: the first gets 0x10000000, the second 0x10010000.
constexpr ULONG_PTR kFirstLibraryModule = 0x10000000;
constexpr ULONG_PTR kLibraryModuleStep = 0x10000;

struct ModuleTable {
    // Recursive: a library's start-up code may itself load a library.
    std::recursive_mutex mutex;
    Module program;
    Module coredll;
    // Held by pointer so that a Module keeps its address while the vector grows; ModuleResources
    // hands out pointers into it.
    std::vector<std::unique_ptr<Module>> libraries;
    ULONG_PTR nextLibrary = kFirstLibraryModule;
    // Searched in this order for names without a folder.
    std::vector<std::u16string> directories{u"\\Program Files\\TarvomaQ37", u"\\Windows"};

    // The two fixed handles are set here and not changed afterwards, so LoadLibraryW and
    // GetModuleHandleW can read them before taking the lock.
    ModuleTable() {
        program.kind = ModuleKind::Program;
        program.handle = reinterpret_cast<HMODULE>(kProgramModule);
        program.devicePath = u"\\Program Files\\TarvomaQ37\\TarvomaQ37.exe";
        coredll.kind = ModuleKind::Builtin;
        coredll.handle = reinterpret_cast<HMODULE>(kCoredllModule);
        coredll.fileName = u"Coredll.dll";
        coredll.devicePath = u"\\Windows\\coredll.dll";
    }
};

ModuleTable& Table() {
    static ModuleTable table;
    return table;
}

bool NamesEqualFolded(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Compares unit by unit after folding case, so file names match whatever their case.
        if (WCharFold(a[i]) != WCharFold(b[i])) return false;
    }
    return true;
}

std::u16string_view LastComponent(std::u16string_view path) {
    // Both kinds of slash separate folders. A name without one is returned whole, and a path
    // ending in a slash gives an empty view. The result points into the argument and lives no
    // longer than it.
    size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool IsCoredllName(std::u16string_view name) {
    // The folder is ignored, so any path that ends in this name means the built-in module and no
    // file is looked for.
    std::u16string_view last = LastComponent(name);
    return NamesEqualFolded(last, u"coredll.dll") || NamesEqualFolded(last, u"coredll");
}

bool IsRegularFile(const std::string& hostPath) {
    struct stat info {};
    // Links are followed; a folder with the right name does not count.
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CanonicalPath(const std::string& hostPath, std::string& canonical) {
    char resolved[PATH_MAX];
    // Resolves links and relative parts, so two ways to name one file give equal strings. The
    // result is left alone on failure.
    if (::realpath(hostPath.c_str(), resolved) == nullptr) return false;
    canonical = resolved;
    return true;
}

// The host file of a library name: a device path as given, or a bare name in the library
// directories in order; a name without an extension also tries ".dll".
bool LocateLibrary(ModuleTable& table, std::u16string_view name, std::string& hostPath, std::u16string& devicePath) {
    std::vector<std::u16string> candidates;
    bool hasFolder = name.find_first_of(u"\\/") != std::u16string_view::npos;
    // Looks for the dot in the last component only, so a dot in a folder name does not count as an
    // extension.
    bool hasExtension = LastComponent(name).find(u'.') != std::u16string_view::npos;
    auto addNames = [&](const std::u16string& base) {
        candidates.push_back(base);
        if (!hasExtension) candidates.push_back(base + u".dll");
    };
    if (hasFolder) {
        addNames(std::u16string(name));
    } else {
        // With folders A and B, the bare name Foo tries A\Foo, A\Foo.dll, B\Foo and B\Foo.dll, in
        // that order.
        for (const auto& folder : table.directories) addNames(folder + u"\\" + std::u16string(name));
    }
    for (const auto& candidate : candidates) {
        std::string resolved;
        // The first candidate that maps to an existing regular file wins.
        if (ResolveDevicePath(candidate.c_str(), resolved) && IsRegularFile(resolved) &&
            CanonicalPath(resolved, hostPath)) {
            // Keeps the spelling that matched, including an added extension, for
            // GetModuleFileNameW to report.
            devicePath = candidate;
            return true;
        }
    }
    return false;
}

// A symbol of the library itself, not of one it depends on (dlsym would also find those).
void* OwnSymbol(const Module& module, const char* name) {
    void* symbol = ::dlsym(module.library, name);
    if (symbol == nullptr) return nullptr;
    // dladdr names the file that contains the address, which tells the library's own symbol from
    // one of its dependencies.
    Dl_info info {};
    if (::dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    std::string owner;
    // The reported path may be spelled differently, so it is made canonical before it is compared
    // with hostPath, which already is.
    if (!CanonicalPath(info.dli_fname, owner) || owner != module.hostPath) return nullptr;
    return symbol;
}

void IndexLibraryResources(Module& module) {
    auto* begin = static_cast<const BYTE*>(OwnSymbol(module, kResourceImageBeginSymbol));
    auto* end = static_cast<const BYTE*>(OwnSymbol(module, kResourceImageEndSymbol));
    // A library that lacks either symbol simply has no resources; loading it still succeeds.
    if (begin == nullptr || end == nullptr || end < begin) return;
    // The end symbol marks the first byte after the image, so the difference is its size.
    module.resources.Parse(std::span<const BYTE>(begin, static_cast<size_t>(end - begin)));
}

// The module of a handle (NULL: the program), or nullptr. Caller holds the table's lock.
Module* FindModuleLocked(ModuleTable& table, HMODULE handle) {
    if (handle == nullptr || handle == table.program.handle) return &table.program;
    if (handle == table.coredll.handle) return &table.coredll;
    for (auto& library : table.libraries) {
        if (library->handle == handle) return library.get();
    }
    return nullptr;
}

FARPROC CoredllExport(std::string_view name) {
    // The built-in module has no symbol table: the names it offers are listed here and must match
    // exactly, including case. The pointer goes out as a generic type, and the caller must cast it
    // back to the real signature before calling.
    if (name == "SetPowerRequirement") return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&::SetPowerRequirement));
    if (name == "ReleasePowerRequirement") return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&::ReleasePowerRequirement));
    return nullptr;
}

}  // namespace

void SetProgramResources(const void* image, std::size_t size) {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    // A null or empty image takes the program's resources away.
    if (image == nullptr || size == 0) {
        table.program.resources = res::ResourceIndex{};
        return;
    }
    table.program.resources.Parse(std::span<const BYTE>(static_cast<const BYTE*>(image), size));
}

void SetProgramModulePath(const std::u16string& devicePath) {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Changes only the path that is reported for the program; nothing is opened.
    table.program.devicePath = devicePath;
}

void SetLibraryDirectories(const std::vector<std::u16string>& deviceFolders) {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Replaces the whole list. Libraries already loaded are not affected.
    table.directories = deviceFolders;
}

std::size_t LoadedLibraryCount() {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Counts distinct libraries, not references: one loaded twice counts once, and the program and
    // Coredll are left out.
    return table.libraries.size();
}

namespace res {

const ResourceIndex* ModuleResources(HMODULE module) {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    Module* found = FindModuleLocked(table, module);
    // The pointer is used after the lock is released, so the caller must keep the module loaded
    // meanwhile. For the program it remains usable, as that entry is not removed.
    return found != nullptr ? &found->resources : nullptr;
}

std::span<const BYTE> FindModuleResource(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const ResourceIndex* index = ModuleResources(module);
    if (index == nullptr) return {};
    // Find takes the type first, the reverse of this function's own arguments.
    const ResourceEntry* entry = index->Find(ResourceId::FromArgument(type), ResourceId::FromArgument(name));
    // An unknown module, a missing resource and an empty one all give an empty span.
    return entry != nullptr ? entry->data : std::span<const BYTE>{};
}

// Finds how many bytes may be read from a bare resource pointer, by searching the program and then
// each library for the entry that holds it.
std::span<const BYTE> ResourceBytesFrom(const void* pointer) {
    if (pointer == nullptr) return {};
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto from = [pointer](const Module& module) -> std::span<const BYTE> {
        const ResourceEntry* entry = module.resources.EntryHolding(pointer);
        if (entry == nullptr) return {};
        size_t offset = static_cast<size_t>(static_cast<const BYTE*>(pointer) - entry->data.data());
        // The span runs from the pointer to the end of its entry: 30 bytes into an entry of 100
        // leaves 70.
        return entry->data.subspan(offset);
    };
    if (auto bytes = from(table.program); !bytes.empty()) return bytes;
    for (const auto& library : table.libraries) {
        if (auto bytes = from(*library); !bytes.empty()) return bytes;
    }
    return {};
}

}  // namespace res
}  // namespace platform

using platform::Module;
using platform::ModuleKind;
using platform::ModuleTable;

HMODULE LoadLibraryW(LPCWSTR fileName) {
    if (fileName == nullptr || fileName[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string_view name(fileName);
    ModuleTable& table = platform::Table();
    // Coredll is answered without a file search and without counting a reference.
    if (platform::IsCoredllName(name)) return table.coredll.handle;

    std::lock_guard lock(table.mutex);
    std::string hostPath;
    std::u16string devicePath;
    if (!platform::LocateLibrary(table, name, hostPath, devicePath)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Compared by canonical host path, so a library asked for under another spelling or through a
    // link shares the loaded module and its handle.
    for (auto& library : table.libraries) {
        if (library->hostPath == hostPath) {
            ++library->references;
            return library->handle;
        }
    }
    // Uses the nothrow form so that lack of memory becomes an error code in place of an exception.
    auto module = std::unique_ptr<Module>(new (std::nothrow) Module);
    if (module == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Local binding: every library exports the same names, and each must find its own.
    module->library = ::dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Nothing has been added to the table yet, so a failed load leaves no trace and uses up no
    // handle.
    if (module->library == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    module->kind = ModuleKind::Library;
    module->hostPath = hostPath;
    module->fileName = std::u16string(platform::LastComponent(name));
    module->devicePath = devicePath;
    module->references = 1;
    module->handle = reinterpret_cast<HMODULE>(table.nextLibrary);
    // The counter only moves forward, also after libraries are freed.
    table.nextLibrary += platform::kLibraryModuleStep;
    // Must follow the setting of library and hostPath, since OwnSymbol needs both.
    platform::IndexLibraryResources(*module);
    // Read before the move, which leaves the local pointer empty.
    HMODULE handle = module->handle;
    table.libraries.push_back(std::move(module));
    return handle;
}

BOOL FreeLibrary(HMODULE module) {
    ModuleTable& table = platform::Table();
    std::lock_guard lock(table.mutex);
    // The program and Coredll are never unloaded; the call succeeds and changes nothing. Null is
    // not taken as the program here and ends in the invalid handle error.
    if (module == table.program.handle || module == table.coredll.handle) return TRUE;
    for (auto it = table.libraries.begin(); it != table.libraries.end(); ++it) {
        if ((*it)->handle != module) continue;
        // Only the last reference closes the library. Its procedures, resource entries and
        // resource bytes are gone from then on.
        if (--(*it)->references == 0) {
            ::dlclose((*it)->library);
            table.libraries.erase(it);
        }
        // Returns at once, because the iterator is no longer valid after the erase.
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
    // Only names are supported; an ordinal passed as a small integer must not be read as text.
    if (procName == nullptr || IS_INTRESOURCE(procName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::string name = Utf16ToUtf8(procName);
    ModuleTable& table = platform::Table();
    std::lock_guard lock(table.mutex);
    // FindModuleLocked would read null as the program, so null is turned away before it.
    Module* found = module == nullptr ? nullptr : platform::FindModuleLocked(table, module);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Stays null for the program, which offers no procedures by this route, so the answer there is
    // always not found.
    FARPROC proc = nullptr;
    if (found->kind == ModuleKind::Builtin) {
        proc = platform::CoredllExport(name);
    } else if (found->kind == ModuleKind::Library) {
        proc = reinterpret_cast<FARPROC>(platform::OwnSymbol(*found, name.c_str()));
    }
    if (proc == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    ModuleTable& table = platform::Table();
    if (moduleName == nullptr) return table.program.handle;
    std::u16string_view name(moduleName);
    if (platform::IsCoredllName(name)) return table.coredll.handle;
    // Any folder in the name is ignored; only the last component is compared.
    std::u16string_view last = platform::LastComponent(name);
    std::lock_guard lock(table.mutex);
    for (const auto& library : table.libraries) {
        // Adds no reference: the handle is good only while some earlier LoadLibraryW still holds
        // the library.
        if (platform::NamesEqualFolded(library->fileName, last)) return library->handle;
        // A name without the extension names the ".dll" too.
        if (platform::NamesEqualFolded(library->fileName, std::u16string(last) + u".dll")) return library->handle;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD capacity) {
    if (buffer == nullptr || capacity == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ModuleTable& table = platform::Table();
    std::lock_guard lock(table.mutex);
    Module* found = platform::FindModuleLocked(table, module);
    if (found == nullptr) {
        buffer[0] = 0;
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A path that does not fit is cut, and the shortened length is returned along with the error
    // code; callers detect this by the error, not by a zero result.
    size_t copied = WStrCopy(buffer, capacity, found->devicePath.c_str());
    if (copied < found->devicePath.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(copied);
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    ModuleTable& table = platform::Table();
    // The lock covers both the module look-up and the search in its index.
    std::lock_guard lock(table.mutex);
    Module* found = platform::FindModuleLocked(table, module);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const platform::res::ResourceEntry* entry = found->resources.Find(platform::res::ResourceId::FromArgument(type),
                                                                      platform::res::ResourceId::FromArgument(name));
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The resource handle is the address of the index entry itself, so no table of handles is
    // needed. It lasts as long as the module's index does.
    return reinterpret_cast<HRSRC>(const_cast<platform::res::ResourceEntry*>(entry));
}

namespace {

// The entry behind an HRSRC, checked against the module that should hold it (NULL: any).
const platform::res::ResourceEntry* EntryOf(ModuleTable& table, HMODULE module, HRSRC resource) {
    // Only a cast: the value is not read through until Owns has found it among a module's entries.
    auto* entry = reinterpret_cast<const platform::res::ResourceEntry*>(resource);
    if (entry == nullptr) return nullptr;
    if (module != nullptr) {
        Module* found = platform::FindModuleLocked(table, module);
        // An entry of another module is refused, even if it is valid there.
        return found != nullptr && found->resources.Owns(entry) ? entry : nullptr;
    }
    // Here a null module means any module, unlike in FindResourceW, where it means the program.
    if (table.program.resources.Owns(entry)) return entry;
    for (const auto& library : table.libraries) {
        if (library->resources.Owns(entry)) return entry;
    }
    return nullptr;
}

}  // namespace

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    ModuleTable& table = platform::Table();
    std::lock_guard lock(table.mutex);
    const platform::res::ResourceEntry* entry = EntryOf(table, module, resource);
    // An entry without data counts as a failure, as there is no address to return.
    if (entry == nullptr || entry->data.empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // The returned handle is the address of the bytes, which stay the module's own and must not be
    // written to. ResourceBytesFrom can later recover their length from such a pointer.
    return const_cast<BYTE*>(entry->data.data());
}

LPVOID LockResource(HGLOBAL data) {
    // LoadResource already gave the address, so there is nothing to convert and nothing to unlock.
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    ModuleTable& table = platform::Table();
    std::lock_guard lock(table.mutex);
    const platform::res::ResourceEntry* entry = EntryOf(table, module, resource);
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    // An empty resource also gives 0 but sets no error, which tells it from a missing one.
    return static_cast<DWORD>(entry->data.size());
}

BOOL FreeResource(HGLOBAL) {
    // Resources live as long as their module; there is nothing to release.
    return FALSE;
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity) {
    if (buffer == nullptr || capacity < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Holds the string as bytes, two for each UTF-16 unit. The block below keeps the lock for the
    // look-up alone.
    std::span<const BYTE> units;
    {
        ModuleTable& table = platform::Table();
        std::lock_guard lock(table.mutex);
        Module* found = platform::FindModuleLocked(table, module);
        // Reset on failure, so a missing module or string continues below as a string of length 0.
        if (found == nullptr || !platform::res::FindString(found->resources, id, units)) units = {};
    }
    int length = static_cast<int>(units.size() / 2);
    if (capacity == 0) {
        // The read-only text itself; the caller gets its address in place of a copy.
        const void* text = length > 0 ? units.data() : nullptr;
        // With capacity 0, buffer is really the address of a pointer variable; the text's address,
        // or null, is copied into it bytewise.
        std::memcpy(buffer, &text, sizeof text);
        if (length == 0) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return length;
    }
    // One place is kept for the terminator: 25 units with capacity 10 give 9, and capacity 1 gives
    // just the terminator.
    int copied = length < capacity - 1 ? length : capacity - 1;
    for (int i = 0; i < copied; ++i) {
        // Joins the low byte first, so alignment does not matter: bytes 0x41 and 0x04 become
        // 0x0441.
        buffer[i] = static_cast<WCHAR>(units[2 * i] | (units[2 * i + 1] << 8));
    }
    buffer[copied] = 0;
    // An empty string is reported like a missing one; the buffer still holds a valid empty text.
    if (length == 0) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return copied;
}
