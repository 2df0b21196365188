/*
 * Runs the Windows file calls against a temporary device root and checks the results both through
 * the same calls and directly on the host's files. Device paths start with a backslash and are
 * matched to host names without regard to letter case. Several tests note the number of open
 * handles or mapped views first and expect the same number at the end, so a handle left open
 * anywhere in between fails them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "PlatformHost.h"
#include "PlatformTestRoot.h"
#include "winfile.h"
#include "wstr.h"

namespace {

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next call looks at it. Binary mode keeps them unchanged.
void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(CoreFiles, PathsResolveWithoutCaseAndNeverLeaveTheRoot) {
    platform::ScopedDeviceRoot root;
    root.MakeFolder("Program Files/TarvomaQ37");
    WriteHostFile(root.HostPath("Program Files/TarvomaQ37/Taiwan.Q37"), "x");
    std::string host;
    // Parts of the path that exist come back in the host's own spelling. In the next case new and
    // x.txt do not exist, so they keep the spelling given and the call still succeeds.
    ASSERT_TRUE(platform::ResolveDevicePath(u"\\program files\\TARVOMAQ37\\taiwan.q37", host));
    EXPECT_EQ(host, root.HostPath("Program Files/TarvomaQ37/Taiwan.Q37"));
    ASSERT_TRUE(platform::ResolveDevicePath(u"\\Program Files\\new\\x.txt", host));
    EXPECT_EQ(host, root.HostPath("Program Files/new/x.txt"));
    // The second path goes into a, back to the root and then one level above it, so counting the
    // steps matters, not just a leading dot-dot. CreateFileW must refuse each one as the resolver
    // does.
    for (const WCHAR* bad : {u"\\..\\etc\\passwd", u"\\a\\..\\..\\x", u"..", u"\\My Documents\\..\\.."}) {
        SCOPED_TRACE(Utf16ToUtf8(bad));
        EXPECT_FALSE(platform::ResolveDevicePath(bad, host));
        EXPECT_EQ(CreateFileW(bad, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    }
}

TEST(CoreFiles, CreateReadWriteSeekAndTruncate) {
    platform::ScopedDeviceRoot root;
    // The baseline for the two handle counts below; the file and every case in the table must give
    // their handles back.
    size_t before = platform::OpenHandleCount();
    HANDLE file = CreateFileW(u"\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Win32 handles are multiples of 4, which leaves the two low bits free.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(file) % 4, 0u);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);
    // Four back from the end of 10 bytes is 6. SetEndOfFile cuts the file at that position,
    // leaving 012345, so a read from offset 2 gets the four bytes 2345 though 16 were asked for.
    EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6u);
    ASSERT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 6u);
    SetFilePointer(file, 2, nullptr, FILE_BEGIN);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));  // short read at the end
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(std::string(buffer, done), "2345");
    // Reading at the end of the file succeeds with 0 bytes; that is how a caller sees the end.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(platform::OpenHandleCount(), before);

    struct Case {
        const WCHAR* path;
        DWORD disposition;
        bool opens;
        DWORD error;
    };
    // A missing file and a missing folder give different errors. OPEN_ALWAYS opens the existing
    // file and still reports ERROR_ALREADY_EXISTS, so a caller can tell it was not created.
    const Case cases[] = {
        {u"\\DATA.BIN", OPEN_EXISTING, true, ERROR_SUCCESS},
        {u"\\missing.bin", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {u"\\nofolder\\x.bin", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
        {u"\\data.bin", CREATE_NEW, false, ERROR_FILE_EXISTS},
        {u"\\data.bin", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.path));
        HANDLE h = CreateFileW(c.path, GENERIC_READ, FILE_SHARE_READ, nullptr, c.disposition, 0, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        // Checked for successful opens too: the first row needs the call to set ERROR_SUCCESS, and
        // the cases after it must not see an error left by the one before.
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    EXPECT_EQ(platform::OpenHandleCount(), before);
}

TEST(CoreFiles, FindListsMatchesWithoutDotsOrDirectoryLinks) {
    platform::ScopedDeviceRoot root;
    root.MakeFolder("maps/sub");
    WriteHostFile(root.HostPath("maps/Taipei.Q37"), "a");
    WriteHostFile(root.HostPath("maps/kaohsiung.q37"), "b");
    WriteHostFile(root.HostPath("maps/readme"), "c");
    // A link to a folder outside the root. It must be missing from the *.* listing below, or a
    // search could lead out of the device root.
    std::filesystem::create_directory_symlink("/", root.HostPath("maps/outside"));

    // Gathers the names in a set, so the order in which the search returns them does not matter. A
    // search with no match gives an empty set.
    auto list = [](const WCHAR* pattern) {
        std::set<std::string> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(pattern, &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            names.insert(Utf16ToUtf8(data.cFileName));
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return names;
    };
    EXPECT_EQ(list(u"\\maps\\*.q37"), (std::set<std::string>{"Taipei.Q37", "kaohsiung.q37"}));
    // As in Windows, *.* matches names without a dot as well, so readme and the folder sub are
    // listed.
    EXPECT_EQ(list(u"\\MAPS\\*.*"), (std::set<std::string>{"Taipei.Q37", "kaohsiung.q37", "readme", "sub"}));
    EXPECT_TRUE(list(u"\\maps\\*.mb4").empty());
    EXPECT_EQ(list(u"\\maps\\T?ipei.*"), (std::set<std::string>{"Taipei.Q37"}));
}

TEST(CoreFiles, StorageCardsAndSpecialFolder) {
    platform::ScopedDeviceRoot root;
    root.MakeFolder("Storage Card");
    platform::SetStorageCards({"Storage Card", "SD Card"});  // the second does not exist
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFlashCard(&data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"Storage Card");
    // The second card is configured but has no folder, so the search ends after the first.
    EXPECT_FALSE(FindNextFlashCard(find, &data));
    FindClose(find);
    platform::SetStorageCards({"Storage Card"});
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE));
    EXPECT_EQ(std::u16string(path), u"\\My Documents");
}

TEST(CoreFiles, CopyWhileSourceIsOpenAndDelete) {
    platform::ScopedDeviceRoot root;
    // FILE_SHARE_READ lets the copy open the file while this handle is still writing. The five
    // bytes must reach the copy before the handle is closed.
    HANDLE log = CreateFileW(u"\\~GTRACKMP.BIN", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    DWORD done;
    WriteFile(log, "track", 5, &done, nullptr);
    ASSERT_TRUE(CopyFileW(u"\\~gtrackmp.bin", u"\\saved.tr7", FALSE));
    CloseHandle(log);
    EXPECT_NE(GetFileAttributesW(u"\\SAVED.TR7"), INVALID_FILE_ATTRIBUTES);
    // The last argument, TRUE, means fail if the destination exists, and it was made just above.
    EXPECT_FALSE(CopyFileW(u"\\~gtrackmp.bin", u"\\saved.tr7", TRUE));
    // A copy onto itself, or one that fails, leaves the destination as it was, with no
    // half-written copy beside it.
    root.MakeFolder("folder");
    // Differs from the source only in letter case, so both paths name one file. Opening the
    // destination for writing first would empty the source.
    EXPECT_TRUE(CopyFileW(u"\\saved.tr7", u"\\SAVED.tr7", FALSE));
    EXPECT_FALSE(CopyFileW(u"\\folder", u"\\saved.tr7", FALSE));
    std::ifstream saved(root.HostPath("saved.tr7"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "track");
    WIN32_FIND_DATAW found;
    // Looks for a leftover temporary copy from the failed call above.
    EXPECT_EQ(FindFirstFileW(u"\\*.~copy", &found), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(DeleteFileW(u"\\saved.tr7"));
    EXPECT_EQ(GetFileAttributesW(u"\\saved.tr7"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(DeleteFileW(u"\\saved.tr7"));
}

TEST(CoreFiles, MoveReplacesAFileOnlyWhenAskedTo) {
    platform::ScopedDeviceRoot root;
    WriteHostFile(root.HostPath("route.new"), "new");
    WriteHostFile(root.HostPath("Route"), "old");
    // Reads through the host's path, past the device layer, so the name has to be spelled as it is
    // on disk.
    auto contents = [&](const char* name) {
        std::ifstream in(root.HostPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The file on disk is Route, so finding the clash takes a match without letter case.
    EXPECT_FALSE(MoveFileW(u"\\route.new", u"\\route"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(MoveFileExW(u"\\route.new", u"\\route", 0));
    EXPECT_FALSE(MoveFileExW(u"\\route.new", u"\\route", 0x2));  // no other way of moving is offered
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(contents("Route"), "old");

    // The name is found without regard to case, and the file takes the old one's place.
    ASSERT_TRUE(MoveFileExW(u"\\route.new", u"\\ROUTE", MOVEFILE_REPLACE_EXISTING));
    // Reading it under the old spelling also shows that the replaced file kept its name Route and
    // did not become ROUTE.
    EXPECT_EQ(contents("Route"), "new");
    EXPECT_EQ(GetFileAttributesW(u"\\route.new"), INVALID_FILE_ATTRIBUTES);

    // A missing source fails; a folder is neither replaced nor moved over a file.
    EXPECT_FALSE(MoveFileExW(u"\\route.new", u"\\route", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    root.MakeFolder("folder");
    WriteHostFile(root.HostPath("file"), "file");
    EXPECT_FALSE(MoveFileExW(u"\\file", u"\\folder", MOVEFILE_REPLACE_EXISTING));
    // Both directions are tried, and the check after them shows that the file survived the refused
    // moves.
    EXPECT_FALSE(MoveFileExW(u"\\folder", u"\\file", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(contents("file"), "file");
    // Without a destination it is a plain move.
    EXPECT_TRUE(MoveFileExW(u"\\file", u"\\moved", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(contents("moved"), "file");
}

TEST(CoreFiles, MappingOfAFileStaysPutAndReleasesEverything) {
    platform::ScopedDeviceRoot root;
    // 100003 bytes, so END starts at offset 100000. Reading it through the view shows that the
    // mapping reaches the end of the file.
    WriteHostFile(root.HostPath("map.q37"), std::string(100000, 'm') + "END");
    WriteHostFile(root.HostPath("empty.q37"), "");
    size_t handles = platform::OpenHandleCount();
    size_t views = platform::MappedViewCount();

    HANDLE file = CreateFileForMappingW(u"\\map.q37", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_RANDOM_ACCESS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Sizes of 0 and 0 mean the whole file, and the 0 length given to MapViewOfFile does the same
    // for the view.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view + 100000, 3), "END");
    // The mapped file can still be opened for reading (a probe while the map is open).
    HANDLE probe = CreateFileW(u"\\map.q37", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(probe, INVALID_HANDLE_VALUE);
    CloseHandle(probe);
    // Both handles are closed while the view is still in use; the view itself has to keep the
    // memory in place.
    CloseHandle(mapping);
    CloseHandle(file);
    EXPECT_EQ(view[0], 'm');  // the view outlives its handles until unmapped
    EXPECT_TRUE(UnmapViewOfFile(view));
    // The address is no longer a view, so a second unmap must fail.
    EXPECT_FALSE(UnmapViewOfFile(view));

    HANDLE emptyFile = CreateFileForMappingW(u"\\empty.q37", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             0, nullptr);
    // A mapping cannot have length 0, so an empty file gives no mapping. The caller gets null
    // here, not INVALID_HANDLE_VALUE.
    EXPECT_EQ(CreateFileMappingW(emptyFile, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    CloseHandle(emptyFile);
    EXPECT_EQ(platform::OpenHandleCount(), handles);
    EXPECT_EQ(platform::MappedViewCount(), views);
}

TEST(CoreFiles, NamedSharedMemoryIsOneBlockPerName) {
    // INVALID_HANDLE_VALUE asks for shared memory with no file behind it; the two numbers are the
    // high and low halves of the size, here 12 bytes.
    HANDLE first = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 12, u"CoreFilesTestMem");
    ASSERT_NE(first, nullptr);
    // The last error tells the creator from a later opener: ERROR_SUCCESS here,
    // ERROR_ALREADY_EXISTS for the second call, which still returns a usable handle.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    auto* a = static_cast<unsigned char*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(a[i], 0);
    a[3] = 7;
    HANDLE second = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 12, u"CoreFilesTestMem");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    auto* b = static_cast<unsigned char*>(MapViewOfFile(second, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    // Written through a and read through b, so both views show the same block.
    EXPECT_EQ(b[3], 7);
    // Both the views and the handles hold the block, so all four have to go before the name can
    // stand for a new one.
    UnmapViewOfFile(a);
    UnmapViewOfFile(b);
    CloseHandle(first);
    CloseHandle(second);
    HANDLE fresh = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 12, u"CoreFilesTestMem");
    auto* c = static_cast<unsigned char*>(MapViewOfFile(fresh, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    EXPECT_EQ(c[3], 0);  // all holders gone: a new, zero-filled block
    UnmapViewOfFile(c);
    CloseHandle(fresh);
    // A size no host can give fails the call.
    const size_t handles = platform::OpenHandleCount();
    // Both halves of the size at their maximum make 2^64 - 1 bytes. The failed call must not leave
    // a handle behind, which the count below checks.
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                 u"CoreFilesTestHuge"),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(platform::OpenHandleCount(), handles);
}

}  // namespace
