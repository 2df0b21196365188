/*
 * Replaces a saved file by writing "<path>.new" in full, flushing it and renaming it over the old
 * one. OpenSavedFile falls back to that temporary file when the real one is missing, and
 * DeleteSavedFile removes both, so all three must build the name with TemporaryPath.
 */
#include "FileReplace.h"

#include <memory>
#include <new>

#include "winfile.h"
#include "wstr.h"

namespace {

// "<path>.new", or none when the path is empty or too long to name.
std::unique_ptr<WCHAR[]> TemporaryPath(const WCHAR* path) {
    if (path == nullptr || path[0] == 0) {
        return nullptr;
    }
    // Room for the four characters of ".new" and the terminator.
    const size_t capacity = WStrLen(path) + 5;
    std::unique_ptr<WCHAR[]> temporary(new (std::nothrow) WCHAR[capacity]);
    if (!temporary || WFormat(temporary.get(), capacity, u"%s.new", path) < 0) {
        return nullptr;
    }
    return temporary;
}

}  // namespace

int ReplaceFileContents(const WCHAR* path, const BYTE* bytes, size_t size) {
    std::unique_ptr<WCHAR[]> temporary = TemporaryPath(path);
    // WriteFile counts in 32 bits, and a larger size would be cut by the cast below.
    if (!temporary || size > 0xFFFFFFFFu) {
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
    // On the disk before its name replaces the old file's, so no moment shows a cut file there.
    const bool flushed = complete && FlushFileBuffers(file);
    // Closes the file on failure too, so that it is no longer open when it is moved or deleted.
    const bool closed = CloseHandle(file) != 0;
    if (!flushed || !closed || !MoveFileExW(temporary.get(), path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.get());
        return 0;
    }
    return 1;
}

HANDLE OpenSavedFile(const WCHAR* path, bool* temporary) {
    if (temporary != nullptr) {
        *temporary = false;
    }
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE || GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
        return file;  // open, or there but not readable: nothing to take its place
    }
    std::unique_ptr<WCHAR[]> temporaryPath = TemporaryPath(path);
    if (!temporaryPath) {
        return INVALID_HANDLE_VALUE;
    }
    file = CreateFileW(temporaryPath.get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE && temporary != nullptr) {
        *temporary = true;
    }
    return file;
}

BOOL DeleteSavedFile(const WCHAR* path) {
    // The temporary file goes first: if only the real one were gone, OpenSavedFile would bring the
    // old contents back. The result reports the deletion of path alone.
    if (std::unique_ptr<WCHAR[]> temporary = TemporaryPath(path)) {
        DeleteFileW(temporary.get());
    }
    return DeleteFileW(path);
}
