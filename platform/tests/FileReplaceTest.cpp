// Replacing a saved file whole, and finding what an interrupted save left beside it.

#include "FileReplace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PlatformTestRoot.h"
#include "winfile.h"

namespace {

class FileReplaceTest : public ::testing::Test {
protected:
    std::string Contents(const char* name) const {
        std::ifstream in(m_root.HostPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const char* name) const { return std::filesystem::exists(m_root.HostPath(name)); }
    void Put(const char* name, const std::string& bytes) const {
        std::ofstream(m_root.HostPath(name), std::ios::binary) << bytes;
    }
    // What OpenSavedFile gives for the path: the bytes and whether they came from the temporary.
    std::pair<std::string, bool> Opened(const WCHAR* path) const {
        bool temporary = false;
        HANDLE file = OpenSavedFile(path, &temporary);
        if (file == INVALID_HANDLE_VALUE) {
            return {"(none)", temporary};
        }
        char buffer[64] = {};
        DWORD read = 0;
        ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
        CloseHandle(file);
        return {std::string(buffer, read), temporary};
    }

    platform::ScopedDeviceRoot m_root;
};

TEST_F(FileReplaceTest, ReplacesWholeOrLeavesTheOldFile) {
    const std::string first = "first contents";
    ASSERT_EQ(ReplaceFileContents(u"\\saved", reinterpret_cast<const BYTE*>(first.data()), first.size()), 1);
    EXPECT_EQ(Contents("saved"), first);
    const std::string second = "second";
    ASSERT_EQ(ReplaceFileContents(u"\\saved", reinterpret_cast<const BYTE*>(second.data()), second.size()), 1);
    EXPECT_EQ(Contents("saved"), second);
    EXPECT_FALSE(Exists("saved.new"));

    // A temporary file that cannot be made, or a file that cannot be replaced, keeps the old one.
    std::filesystem::create_directory(m_root.HostPath("saved.new"));
    EXPECT_EQ(ReplaceFileContents(u"\\saved", reinterpret_cast<const BYTE*>(first.data()), first.size()), 0);
    EXPECT_EQ(Contents("saved"), second);
    std::filesystem::remove(m_root.HostPath("saved.new"));
    std::filesystem::create_directory(m_root.HostPath("folder"));
    EXPECT_EQ(ReplaceFileContents(u"\\folder", reinterpret_cast<const BYTE*>(first.data()), first.size()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_root.HostPath("folder")));
    EXPECT_FALSE(Exists("folder.new"));
    EXPECT_EQ(ReplaceFileContents(u"", reinterpret_cast<const BYTE*>(first.data()), first.size()), 0);
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(FileReplaceTest, OpensTheTemporaryFileOnlyWhenTheFileIsMissing) {
    EXPECT_EQ(Opened(u"\\saved"), std::make_pair(std::string("(none)"), false));
    Put("saved.new", "left by a save");
    EXPECT_EQ(Opened(u"\\saved"), std::make_pair(std::string("left by a save"), true));
    Put("saved", "the file");
    EXPECT_EQ(Opened(u"\\saved"), std::make_pair(std::string("the file"), false));

    // Deleting the file takes the temporary one with it, so it cannot come back in its place.
    EXPECT_TRUE(DeleteSavedFile(u"\\saved"));
    EXPECT_FALSE(Exists("saved"));
    EXPECT_FALSE(Exists("saved.new"));
    EXPECT_EQ(Opened(u"\\saved").first, "(none)");
    EXPECT_FALSE(DeleteSavedFile(u"\\saved"));
}

}  // namespace
