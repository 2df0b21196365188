/*
 * Carries the Win32 file, search and mapping calls over to POSIX. Paths become host paths through
 * ResolveDevicePath, and what is opened becomes a KernelObject that InsertHandle turns into a
 * handle; later calls get it back with LookupHandle, or with LookupHandleAs where one kind is
 * needed. A search is a list gathered when it is opened, and a mapped view shares ownership of its
 * mapping, so it outlives the handles. Named memory and the table of views each have their own
 * mutex.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformHost.h"
#include "core/Internal.h"
#include "core/KernelObject.h"
#include "serial/SerialPort.h"
#include "winfile.h"
#include "wstr.h"

namespace platform {
namespace {

// Folds many host errors into few Win32 codes. Pass errno at once, because a later system call may
// change it.
DWORD ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: return ERROR_WRITE_FAULT;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_FUNCTION;
    }
}

// Owns the descriptor and closes it when the last reference goes. A call that has looked up the
// handle holds such a reference, so the descriptor stays open until that call ends.
class FileObject : public KernelObject {
public:
    explicit FileObject(int fd) : m_fd(fd) {}
    ~FileObject() override {
        if (m_fd >= 0) ::close(m_fd);
    }
    int Descriptor() const { return m_fd; }

    // Repeats read until toRead bytes have arrived or the file ends. At the end of the file it
    // succeeds with a count of 0.
    BOOL Read(void* buffer, DWORD toRead, DWORD* read) override {
        DWORD total = 0;
        char* out = static_cast<char*>(buffer);
        while (total < toRead) {
            ssize_t n = ::read(m_fd, out + total, toRead - total);
            if (n < 0) {
                // A signal came before any data did, so the same read is tried again.
                if (errno == EINTR) continue;
                // Bytes that arrived before the failure are still reported.
                if (read) *read = total;
                SetLastError(ERROR_READ_FAULT);
                return FALSE;
            }
            if (n == 0) break;  // end of file: a short read still succeeds
            total += static_cast<DWORD>(n);
        }
        if (read) *read = total;
        return TRUE;
    }

    BOOL Write(const void* buffer, DWORD toWrite, DWORD* written) override {
        DWORD total = 0;
        const char* in = static_cast<const char*>(buffer);
        while (total < toWrite) {
            // write may take only part of the data, so each pass goes on from the bytes already
            // accepted.
            ssize_t n = ::write(m_fd, in + total, toWrite - total);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (written) *written = total;
                SetLastError(ERROR_WRITE_FAULT);
                return FALSE;
            }
            total += static_cast<DWORD>(n);
        }
        if (written) *written = total;
        return TRUE;
    }

private:
    int m_fd;
};

// Holds the complete result of a search and the index of the entry to hand out next. Changes in
// the directory after the search was opened do not show.
class FindObject : public KernelObject {
public:
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// A file mapping or a block of (named) shared memory.
class MappingObject : public KernelObject {
public:
    ~MappingObject() override {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A value below 0 marks shared memory, and MapViewOfFile picks its branch by it. Otherwise
    // this is a duplicate owned by the mapping.
    int m_fd = -1;          // file mappings
    size_t m_size = 0;
    bool m_writable = false;
    std::unique_ptr<unsigned char[]> m_memory;  // shared memory (no file)
    std::u16string m_name;
};

std::mutex g_namedMutex;
// Weak references, so a name does not keep its memory alive. Once the last handle and view are
// gone the entry has expired, and the next request for the name makes a new block.
std::map<std::u16string, std::weak_ptr<MappingObject>> g_namedMemory;

struct View {
    // Keeps the memory or the descriptor alive while the view exists, even after the mapping's
    // handle is closed.
    std::shared_ptr<MappingObject> mapping;
    void* mapped = nullptr;  // what munmap takes, for file views
    size_t mappedLength = 0;
};
std::mutex g_viewMutex;
// Several views of shared memory at the same offset have the same address, hence a multimap. Each
// MapViewOfFile adds an entry and each UnmapViewOfFile takes one away.
std::multimap<const void*, View> g_views;

void FillFindData(const std::string& name, const struct stat& st, WIN32_FIND_DATAW& data) {
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // The owner's write bit alone decides, whichever user runs the program.
    if (!(st.st_mode & S_IWUSR)) data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    unsigned long long size = S_ISDIR(st.st_mode) ? 0 : static_cast<unsigned long long>(st.st_size);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    // Seconds since 1601 in 100 ns units.
    unsigned long long ticks = (static_cast<unsigned long long>(st.st_mtime) + 11644473600ull) * 10000000ull;
    // A modification time of 0 gives 116444736000000000 ticks, split here into two 32-bit halves.
    // The same value then serves as creation and access time.
    data.ftLastWriteTime.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    data.ftLastWriteTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    data.ftCreationTime = data.ftLastWriteTime;
    data.ftLastAccessTime = data.ftLastWriteTime;
    std::u16string wide = Utf8ToUtf16(name);
    WStrCopy(data.cFileName, MAX_PATH, wide.c_str());
}

// '*' any run, '?' one code unit; ASCII letters compare without case.
bool WildcardMatch(const WCHAR* pattern, const WCHAR* name) {
    // star is the last '*' seen and resume the point in name up to which it has matched. Going
    // back to the last star is enough, so no recursion is needed.
    const WCHAR* star = nullptr;
    const WCHAR* resume = nullptr;
    while (*name) {
        if (*pattern == u'*') {
            // The star first matches nothing and grows only when a later comparison fails.
            star = pattern++;
            resume = name;
        } else if (*pattern == u'?' || (*pattern && WCharFold(*pattern) == WCharFold(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // Lets the star take one more unit and retries behind it. For "*ab" and "aab", b fails
            // against the second a, the star takes the first a, and the rest matches.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == u'*') ++pattern;
    // Stars left at the end match an empty run, so anything else remaining means the name was too
    // short.
    return *pattern == 0;
}

bool MatchesPattern(const std::u16string& pattern, const std::u16string& name) {
    // "*.*" matches every name, also names without a dot.
    if (pattern == u"*.*" || pattern == u"*") return true;
    return WildcardMatch(pattern.c_str(), name.c_str());
}

// Sets error on success as well: ERROR_ALREADY_EXISTS then tells the caller that OPEN_ALWAYS or
// CREATE_ALWAYS met an existing file. A null result means failure.
std::shared_ptr<FileObject> OpenHostFile(const std::string& host, DWORD access, DWORD disposition, DWORD& error) {
    int flags = O_CLOEXEC;
    bool read = (access & GENERIC_READ) != 0;
    bool write = (access & GENERIC_WRITE) != 0;
    if (read && write) flags |= O_RDWR;
    else if (write) flags |= O_WRONLY;
    else flags |= O_RDONLY;
    struct stat st;
    // Looked up before opening, because afterwards a file just created could not be told from one
    // that was there.
    bool exists = ::stat(host.c_str(), &st) == 0;
    // open would accept a directory for reading, so it is refused here for every disposition.
    if (exists && S_ISDIR(st.st_mode)) {
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    switch (disposition) {
    case CREATE_NEW:
        if (exists) {
            error = ERROR_FILE_EXISTS;
            return nullptr;
        }
        // O_EXCL makes open fail if the file appears after the check above, so an existing file is
        // not taken for a new one.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING:
        if (!exists) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
        if (!exists) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        flags |= O_TRUNC;
        break;
    default: error = ERROR_INVALID_PARAMETER; return nullptr;
    }
    // This covers OPEN_ALWAYS with read access alone too: it opens with O_RDWR, and so needs a
    // file the host lets it write.
    if ((flags & (O_CREAT | O_TRUNC)) && !write) {
        // Creating or truncating needs write access on the device as well.
        flags = (flags & ~O_ACCMODE) | O_RDWR;
    }
    int fd = ::open(host.c_str(), flags, 0644);
    if (fd < 0) {
        // If the file was missing beforehand, open was asked to create it, so ENOENT points to a
        // missing folder on the way.
        error = errno == ENOENT ? (exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND) : ErrorFromErrno(errno);
        return nullptr;
    }
    auto file = std::make_shared<FileObject>(fd);
    error = (exists && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS)) ? ERROR_ALREADY_EXISTS
                                                                                     : ERROR_SUCCESS;
    return file;
}

}  // namespace

// Counts views, not mappings: two views of the same block count as two.
size_t MappedViewCount() {
    std::lock_guard<std::mutex> lock(g_viewMutex);
    return g_views.size();
}

}  // namespace platform

using platform::FileObject;
using platform::FindObject;
using platform::MappingObject;

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD flags,
                   HANDLE) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Port names are sorted out first, as they name no file below the device root.
    if (platform::IsSerialPortName(path)) return platform::OpenSerialPort(path, access);
    std::string host;
    if (!platform::ResolveDevicePath(path, host)) {
        SetLastError(ERROR_BAD_PATHNAME);
        return INVALID_HANDLE_VALUE;
    }
    DWORD error = ERROR_SUCCESS;
    auto file = platform::OpenHostFile(host, access, disposition, error);
    if (!file) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = platform::InsertHandle(file);
    // Set after InsertHandle so that nothing in between can overwrite it. Callers may read
    // ERROR_ALREADY_EXISTS although the handle is valid.
    SetLastError(error);
    return handle;
}

HANDLE CreateFileForMappingW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                             DWORD disposition, DWORD flags, HANDLE templateFile) {
    return CreateFileW(path, access, share, security, disposition, flags, templateFile);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED) {
    auto object = platform::LookupHandle(file);
    // A null buffer is accepted when no bytes are asked for. The lookup takes any kernel object,
    // and its virtual Read does the work, so this call is not limited to files.
    if (!object || (!buffer && toRead > 0)) {
        if (read) *read = 0;
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->Read(buffer, toRead, read);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED) {
    auto object = platform::LookupHandle(file);
    // The same checks as in ReadFile; the count is set to 0 before failing, so the caller does not
    // read an old value.
    if (!object || (!buffer && toWrite > 0)) {
        if (written) *written = 0;
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->Write(buffer, toWrite, written);
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
    auto object = platform::LookupHandleAs<FileObject>(file);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // The low half goes through DWORD first, or a negative value would fill the high half with
    // ones. High 0 with low -2147483648 means 2147483648, and high -1 with low -1 means -1.
    // Without a high half, distance is a plain signed number.
    long long offset = distanceHigh ? ((static_cast<long long>(*distanceHigh) << 32) |
                                       static_cast<unsigned long long>(static_cast<DWORD>(distance)))
                                    : static_cast<long long>(distance);
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t position = ::lseek(object->Descriptor(), static_cast<off_t>(offset), whence);
    if (position < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<unsigned long long>(position) >> 32);
    // A position whose low half is 0xFFFFFFFF looks like INVALID_SET_FILE_POINTER, and the cleared
    // error lets the caller tell the two apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<unsigned long long>(position) & 0xFFFFFFFFu);
}

// Cuts or extends the file to the current position, so callers move there with SetFilePointer
// first. The position itself does not change.
BOOL SetEndOfFile(HANDLE file) {
    auto object = platform::LookupHandleAs<FileObject>(file);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    off_t position = ::lseek(object->Descriptor(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(object->Descriptor(), position) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    auto object = platform::LookupHandleAs<FileObject>(file);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Waits until the host has passed the data on to the storage device; ReplaceFileContents needs
    // this before it renames.
    return ::fsync(object->Descriptor()) == 0 ? TRUE : FALSE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    auto object = platform::LookupHandleAs<FileObject>(file);
    struct stat st;
    if (!object || ::fstat(object->Descriptor(), &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    unsigned long long size = static_cast<unsigned long long>(st.st_size);
    // A file of 5368709120 bytes gives 1 here and 1073741824 as the result. Without sizeHigh the
    // upper half is lost to the caller.
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// Follows links, so a link with a missing target counts as not found. OpenSavedFile uses this call
// to tell a missing file from one it cannot open.
DWORD GetFileAttributesW(LPCWSTR path) {
    std::string host;
    struct stat st;
    if (!platform::ResolveDevicePath(path, host) || ::stat(host.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

BOOL DeleteFileW(LPCWSTR path) {
    std::string host;
    struct stat st;
    // lstat looks at the link itself, so a link can be deleted even when its target is missing or
    // is a directory.
    if (!platform::ResolveDevicePath(path, host) || ::lstat(host.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(host.c_str()) != 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileW(LPCWSTR source, LPCWSTR destination, BOOL failIfExists) {
    std::string from, to;
    if (!platform::ResolveDevicePath(source, from) || !platform::ResolveDevicePath(destination, to)) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return FALSE;
    }
    struct stat st;
    // A directory can be opened for reading, so it has to be turned away here.
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Overwrites st, whose source data is no longer needed.
    if (failIfExists && ::lstat(to.c_str(), &st) == 0) {
        ::close(in);
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    // The copy is written beside the destination and renamed over it when complete: a copy
    // that fails half-way (or a file copied onto itself) leaves the old destination intact.
    const std::string temp = to + ".~copy";
    ::unlink(temp.c_str());
    // With any leftover just removed, O_EXCL makes sure that this call created the file it writes
    // to.
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        // Saved before close, which may change errno.
        DWORD error = platform::ErrorFromErrno(errno);
        ::close(in);
        SetLastError(error);
        return FALSE;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // 0 is the end of the source and means success; a negative count is a read error.
            ok = n == 0;
            break;
        }
        ssize_t done = 0;
        // Writes until the whole block is out, since one write may take only part of it.
        while (done < n) {
            ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    // Some file systems report a failed write only at close, so the rename must wait for this
    // result.
    if (::close(out) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), to.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

// Passes no flags, so an existing destination makes the move fail.
BOOL MoveFileW(LPCWSTR source, LPCWSTR destination) { return MoveFileExW(source, destination, 0); }

BOOL MoveFileExW(LPCWSTR source, LPCWSTR destination, DWORD flags) {
    // Refuses flags it does not carry out rather than ignoring them.
    if ((flags & ~MOVEFILE_REPLACE_EXISTING) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string from, to;
    if (!platform::ResolveDevicePath(source, from) || !platform::ResolveDevicePath(destination, to)) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return FALSE;
    }
    // Kept now because st is filled again for the destination below.
    const bool fileMoved = !S_ISDIR(st.st_mode);
    if (::lstat(to.c_str(), &st) == 0) {
        // Only a file replaces, and only a file: the device never moved onto a folder.
        if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 || !fileMoved || S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
    }
    // rename(2) puts the source in the destination's place in one step.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    std::string host;
    if (!platform::ResolveDevicePath(path, host)) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    if (::mkdir(host.c_str(), 0755) != 0) {
        // ErrorFromErrno would turn EEXIST into ERROR_FILE_EXISTS, while for a folder the code is
        // ERROR_ALREADY_EXISTS.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : platform::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
    std::string host;
    if (!platform::ResolveDevicePath(path, host)) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    // rmdir removes only an empty directory, so contents are not lost through this call.
    if (::rmdir(host.c_str()) != 0) {
        SetLastError(errno == ENOTEMPTY ? ERROR_DIR_NOT_EMPTY : platform::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// ---- Find -----------------------------------------------------------------------------------

static BOOL NextFound(FindObject& find, LPWIN32_FIND_DATAW data) {
    // At the end the index stays where it is, so further calls give the same error, and data is
    // left as it was.
    if (find.next >= find.entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = find.entries[find.next++];
    return TRUE;
}

// Reads the whole directory at once, stores the matching entries in a FindObject and returns the
// first. Wildcards work in the last component only, because the part before it is resolved as a
// plain path.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string full(pattern);
    size_t slash = full.find_last_of(u"\\/");
    // "\Temp\*.txt" splits into the folder "\Temp\" and the pattern "*.txt". Without a separator
    // the root is searched.
    std::u16string directory = slash == std::u16string::npos ? u"\\" : full.substr(0, slash + 1);
    std::u16string namePattern = slash == std::u16string::npos ? full : full.substr(slash + 1);
    std::string host;
    if (!platform::ResolveDevicePath(directory.c_str(), host)) {
        SetLastError(ERROR_BAD_PATHNAME);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = ::opendir(host.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!platform::MatchesPattern(namePattern, Utf8ToUtf16(name))) continue;
        std::string path = host + "/" + name;
        struct stat st;
        // The entry may have gone since readdir returned it, so it is left out and the search goes
        // on.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            // Links to files are listed as the file; links to directories are not followed.
            if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        }
        WIN32_FIND_DATAW found;
        platform::FillFindData(name, st, found);
        find->entries.push_back(found);
    }
    ::closedir(dir);
    // No match is a failure, so a handle that is returned has at least one entry and NextFound
    // below succeeds.
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    NextFound(*find, data);
    return platform::InsertHandle(find);
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
    auto find = platform::LookupHandleAs<FindObject>(handle);
    if (!find || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return NextFound(*find, data);
}

BOOL FindClose(HANDLE handle) {
    // Checks the kind first, so that a file or mapping handle passed by mistake is not closed.
    if (!platform::LookupHandleAs<FindObject>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(handle);
}

// Lists the configured card folders that exist as directories under the root, in a FindObject like
// that of FindFirstFileW, so FindNextFlashCard and FindClose work on it unchanged. Names without a
// folder are passed over.
HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW data) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    for (const std::string& card : platform::StorageCards()) {
        std::u16string device = u"\\" + Utf8ToUtf16(card);
        std::string host;
        struct stat st;
        if (!platform::ResolveDevicePath(device.c_str(), host) || ::stat(host.c_str(), &st) != 0 ||
            !S_ISDIR(st.st_mode)) {
            continue;
        }
        WIN32_FIND_DATAW found;
        size_t slash = host.find_last_of('/');
        // The name comes from the resolved path, so it has the letter case found on the host and
        // not that of the setting.
        platform::FillFindData(host.substr(slash + 1), st, found);
        found.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
        find->entries.push_back(found);
    }
    if (find->entries.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    NextFound(*find, data);
    return platform::InsertHandle(find);
}

BOOL FindNextFlashCard(HANDLE handle, LPWIN32_FIND_DATAW data) {
    return FindNextFileW(handle, data);
}

// Knows one folder and fails for the others. The buffer must hold MAX_PATH units, and the folder
// is not created.
BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int folder, BOOL) {
    if (!path || folder != CSIDL_PERSONAL) return FALSE;
    WStrCopy(path, MAX_PATH, u"\\My Documents");
    return TRUE;
}

// ---- Mappings ---------------------------------------------------------------------------------

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                          LPCWSTR name) {
    unsigned long long requested = (static_cast<unsigned long long>(sizeHigh) << 32) | sizeLow;
    // Without a file the request is for shared memory, which needs a size of its own.
    if (file == INVALID_HANDLE_VALUE) {
        if (requested == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Held from the lookup until the new entry is stored, so two callers using the same name
        // at once get the same block.
        std::lock_guard<std::mutex> lock(platform::g_namedMutex);
        if (name && *name) {
            auto it = platform::g_namedMemory.find(name);
            if (it != platform::g_namedMemory.end()) {
                // Empty when the last user has gone; the code then goes on and replaces the
                // expired entry. A live block is returned at its existing size, whatever size was
                // asked for.
                if (auto existing = it->second.lock()) {
                    HANDLE handle = platform::InsertHandle(existing);
                    SetLastError(ERROR_ALREADY_EXISTS);
                    return handle;
                }
            }
        }
        auto memory = std::make_shared<MappingObject>();
        // A size the host cannot give fails the call instead of throwing out of it.
        if (requested > SIZE_MAX / 2) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // The trailing parentheses fill the block with zeros, and nothrow turns lack of memory
        // into a null pointer.
        memory->m_memory.reset(new (std::nothrow) unsigned char[static_cast<size_t>(requested)]());
        if (!memory->m_memory) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        memory->m_size = static_cast<size_t>(requested);
        memory->m_writable = true;
        if (name && *name) {
            memory->m_name = name;
            platform::g_namedMemory[name] = memory;
        }
        HANDLE handle = platform::InsertHandle(memory);
        SetLastError(ERROR_SUCCESS);
        return handle;
    }
    auto object = platform::LookupHandleAs<FileObject>(file);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    struct stat st;
    if (::fstat(object->Descriptor(), &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A requested size of 0 means the whole file as it is now.
    size_t size = requested ? static_cast<size_t>(requested) : static_cast<size_t>(st.st_size);
    if (size == 0 || size > static_cast<size_t>(st.st_size)) {
        // An empty file cannot be mapped; growing a file through its mapping is not needed here.
        SetLastError(size == 0 ? ERROR_FILE_INVALID : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto mapping = std::make_shared<MappingObject>();
    // The mapping gets its own descriptor, so the caller may close the file handle and still map
    // views.
    mapping->m_fd = ::dup(object->Descriptor());
    if (mapping->m_fd < 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return nullptr;
    }
    mapping->m_size = size;
    // Any other protection makes the mapping read-only, and MapViewOfFile then refuses write
    // access.
    mapping->m_writable = protect == PAGE_READWRITE;
    return platform::InsertHandle(mapping);
}

LPVOID MapViewOfFile(HANDLE mappingHandle, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
    auto mapping = platform::LookupHandleAs<MappingObject>(mappingHandle);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    unsigned long long offset = (static_cast<unsigned long long>(offsetHigh) << 32) | offsetLow;
    // Compares with the space left instead of adding offset and bytes, a sum that could overflow.
    if (offset > mapping->m_size || (bytes && bytes > mapping->m_size - offset)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    size_t length = bytes ? bytes : mapping->m_size - static_cast<size_t>(offset);
    bool write = (access & FILE_MAP_WRITE) != 0;
    if (write && !mapping->m_writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    platform::View view;
    view.mapping = mapping;
    void* base;
    if (mapping->m_fd < 0) {
        // Points straight into the shared block. view.mapped stays null, which tells
        // UnmapViewOfFile that there is nothing to unmap.
        base = mapping->m_memory.get() + offset;
    } else {
        long page = ::sysconf(_SC_PAGESIZE);
        // mmap takes only offsets that are multiples of the page size. With pages of 4096, offset
        // 5000 and length 100, it maps 1004 bytes from 4096 and returns the address 904 bytes in.
        unsigned long long aligned = offset - offset % static_cast<unsigned long long>(page);
        size_t delta = static_cast<size_t>(offset - aligned);
        // A writable view is MAP_SHARED so that changes reach the file; a private one would keep
        // them to this process.
        void* mapped = ::mmap(nullptr, length + delta, write ? (PROT_READ | PROT_WRITE) : PROT_READ,
                              write ? MAP_SHARED : MAP_PRIVATE, mapping->m_fd, static_cast<off_t>(aligned));
        if (mapped == MAP_FAILED) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        view.mapped = mapped;
        view.mappedLength = length + delta;
        base = static_cast<char*>(mapped) + delta;
    }
    std::lock_guard<std::mutex> lock(platform::g_viewMutex);
    platform::g_views.emplace(base, std::move(view));
    return base;
}

// Takes exactly the address that MapViewOfFile returned; one inside the view is not found.
BOOL UnmapViewOfFile(LPCVOID base) {
    platform::View view;
    {
        std::lock_guard<std::mutex> lock(platform::g_viewMutex);
        auto it = platform::g_views.find(base);
        if (it == platform::g_views.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Moved out of the table so that unmapping, and perhaps the release of the mapping itself,
        // happens after the lock is gone.
        view = std::move(it->second);
        platform::g_views.erase(it);
    }
    if (view.mapped) ::munmap(view.mapped, view.mappedLength);
    return TRUE;
}
