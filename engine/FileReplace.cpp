#include "engine/FileReplace.h"

#include <memory>
#include <new>

#include "winfile.h"
#include "wstr.h"

int ReplaceFileContents(const WCHAR* path, const BYTE* bytes, size_t size) {
    if (path == nullptr || path[0] == 0 || size > 0xFFFFFFFFu) {
        return 0;
    }
    const size_t capacity = WStrLen(path) + 5;
    std::unique_ptr<WCHAR[]> temporary(new (std::nothrow) WCHAR[capacity]);
    if (!temporary || WFormat(temporary.get(), capacity, u"%s.new", path) < 0) {
        return 0;
    }
    HANDLE file = CreateFileW(temporary.get(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD written = 0;
    const bool complete =
        WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == static_cast<DWORD>(size);
    const bool closed = CloseHandle(file) != 0;
    if (!complete || !closed) {
        DeleteFileW(temporary.get());
        return 0;
    }
    // The device's move never replaces a file, so the old one goes first. Should the move still
    // fail, the complete new file stays beside it rather than being thrown away as well.
    DeleteFileW(path);
    return MoveFileW(temporary.get(), path) ? 1 : 0;
}
