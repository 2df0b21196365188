// Map file and style profile discovery over a device root with nested folders and storage cards.

#include "shell/MapFileFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformHost.h"
#include "PlatformTestRoot.h"
#include "shell/StyleProfileList.h"
#include "tools/mb4build/StyleSource.h"
#include "settings/RegistryAccess.h"
#include "winfile.h"
#include "wstr.h"

namespace {

// These tests run map file and style profile discovery against files made under a device root that
// each test gets anew. The fixture registers two storage cards and an install path, and the tests
// add files with Touch before they search, since both finder and profile list report what was
// there when they looked. Map results are read back in index order through Listed, so a test can
// check order as well as content. The profile tests then change the registry or the folder between
// calls to see which results follow at once and which need another Scan.
class DiscoveryTest : public ::testing::Test {
protected:
    // The root member is constructed before this runs, so the registry value and the folders land
    // in this test's own root. The install path written here is the text expected back as root 0.
    void SetUp() override {
        platform::SetStorageCards({"Storage Card", "SD2"});
        RegistryKey registry;
        WriteRegString(registry, kRootKeyPath, u"InstallPath", u"\\Program Files\\TarvomaQ37");
        root.MakeFolder("Program Files/TarvomaQ37");
        root.MakeFolder("My Documents");
        root.MakeFolder("Storage Card");
        root.MakeFolder("SD2");
    }
    // The card list is set through the platform, not held by root, so it is put back to one card
    // or SD2 would carry over into later tests.
    void TearDown() override { platform::SetStorageCards({"Storage Card"}); }
    // An ofstream creates no folders, so the parent must be made with MakeFolder first. The
    // one-byte default is enough for map files, which are found by name here; profiles need real
    // content.
    void Touch(const std::string& relative, const std::string& content = "x") const {
        std::ofstream(root.HostPath(relative), std::ios::binary) << content;
    }
    static std::vector<std::string> Listed(const MapFileFinder& finder) {
        std::vector<std::string> paths;
        for (int i = 0; i < finder.FileCount(); ++i) {
            WCHAR path[200] = {};
            finder.FilePath(i, path, 200);
            paths.push_back(Utf16ToUtf8(path));
        }
        return paths;
    }

    platform::ScopedDeviceRoot root;
};

// Four roots come from one install directory, one documents folder and two cards, the cards in the
// order SetUp named them.
TEST_F(DiscoveryTest, RootsAreInstallDirectoryDocumentsAndEveryCard) {
    MapFileFinder finder;
    finder.AddSearchRoots();
    ASSERT_EQ(finder.RootCount(), 4);
    EXPECT_EQ(Utf16ToUtf8(finder.Root(0)->path), "\\Program Files\\TarvomaQ37");
    EXPECT_EQ(Utf16ToUtf8(finder.Root(0)->label), "安裝目錄");
    EXPECT_EQ(Utf16ToUtf8(finder.Root(1)->label), "我的文件");
    EXPECT_EQ(Utf16ToUtf8(finder.Root(2)->path), "\\Storage Card");
    EXPECT_EQ(Utf16ToUtf8(finder.Root(3)->label), "SD2");
}

// Seven files are made and three qualify: .Q37 must end the name, in either letter case, so
// a.Q37.bak, b.Q37x and a bare Q37 without a dot are left out.
TEST_F(DiscoveryTest, FindsMapFilesDepthFirstByTheirExtensionOnly) {
    root.MakeFolder("Storage Card/maps/north");
    Touch("Program Files/TarvomaQ37/Taipei.Q37");
    Touch("Storage Card/maps/north/keelung.q37");   // lower-case extension
    Touch("Storage Card/maps/a.Q37.bak");
    Touch("Storage Card/maps/b.Q37x");
    Touch("Storage Card/maps/Q37");
    Touch("Storage Card/after.Q37");
    Touch("My Documents/notes.txt");
    MapFileFinder finder;
    finder.AddSearchRoots();
    finder.SearchAll();
    std::vector<std::string> listed = Listed(finder);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], "\\Program Files\\TarvomaQ37\\Taipei.Q37");
    // The card's files: its subfolder's before, or after, its own, as the folder lists them;
    // both are there exactly once.
    EXPECT_NE(std::find(listed.begin(), listed.end(), "\\Storage Card\\maps\\north\\keelung.q37"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "\\Storage Card\\after.Q37"), listed.end());
    // Folder and file name are passed apart, and both match regardless of letter case.
    EXPECT_EQ(finder.Contains(u"\\STORAGE CARD\\maps\\north", u"KEELUNG.Q37"), 1);
    // Each nested folder search has to close its find handle, or the count stays above zero.
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(DiscoveryTest, SubfolderFilesComeWhereTheSubfolderIsListed) {
    root.MakeFolder("SD2/a");
    root.MakeFolder("SD2/c");
    Touch("SD2/a/inner1.Q37");
    Touch("SD2/c/inner2.Q37");
    Touch("SD2/b.Q37");
    Touch("SD2/d.Q37");
    // The order the folder itself gives, with each subfolder's one file in its place.
    std::vector<std::string> expected;
    // The host decides the listing order, so the expected order is taken from the folder itself
    // rather than fixed in the test.
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(u"\\SD2\\*.*", &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already delivered the first entry, so the body runs before FindNextFileW
    // is asked for another.
    do {
        const std::string name = Utf16ToUtf8(found.cFileName);
        if (name == "a") expected.push_back("\\SD2\\a\\inner1.Q37");
        else if (name == "c") expected.push_back("\\SD2\\c\\inner2.Q37");
        else expected.push_back("\\SD2\\" + name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    MapFileFinder finder;
    finder.SearchDir(u"\\SD2");
    EXPECT_EQ(Listed(finder), expected);
}

TEST_F(DiscoveryTest, TheSameFolderTwiceListsItsMapsOnce) {
    Touch("SD2/one.Q37");
    MapFileFinder finder;
    finder.SearchDir(u"\\SD2");
    finder.SearchDir(u"\\sd2");   // the same text but for letter case
    EXPECT_EQ(finder.FileCount(), 1);
    // A folder below it, searched once more on its own (a root inside another root), adds
    // nothing either: the folder text is the same.
    root.MakeFolder("SD2/inner");
    Touch("SD2/inner/two.Q37");
    // This pass meets one.Q37 again and adds only two.Q37, which makes 2; the search of inner
    // after it adds none.
    finder.SearchDir(u"\\SD2");
    finder.SearchDir(u"\\SD2\\inner");
    EXPECT_EQ(finder.FileCount(), 2);
}

TEST_F(DiscoveryTest, StopsAtThirtyOneFiles) {
    root.MakeFolder("SD2/many");
    for (int i = 0; i < 40; ++i) Touch("SD2/many/m" + std::to_string(100 + i) + ".Q37");
    MapFileFinder finder;
    finder.AddSearchRoots();
    finder.SearchAll();
    EXPECT_EQ(finder.FileCount(), MapFileFinder::kMaxFiles);
    // Reaching the limit in the middle of a folder must still close the handles of that folder and
    // those above it.
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(DiscoveryTest, ProfilesNeedAValidHeaderAndFallBackToStandard) {
    // A profile file the title reader accepts is what the profile builder writes; a stray
    // ".mb4" with other bytes is not listed.
    Touch("Program Files/TarvomaQ37/broken.mb4", "not a profile");
    StyleProfileList profiles;
    profiles.Scan();
    EXPECT_EQ(profiles.Count(), 0);
    EXPECT_EQ(profiles.IndexOf(u"broken.mb4"), -1);
    EXPECT_EQ(profiles.CurrentIndex(), -1);
}

// The compiler's result and error text are dropped here, so a caller must check that the returned
// bytes are not empty before using them.
std::vector<std::uint8_t> StandardProfileBytes() {
    std::ifstream in(std::string(TARVOMA_SOURCE_DIR) + "/tools/mb4build/standard.mb4src");
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> file;
    std::string error;
    mb4::CompileStyleSource(source, file, error);
    return file;
}

TEST_F(DiscoveryTest, FifteenProfilesAtMostAndTheCurrentOneByName) {
    const std::vector<std::uint8_t> profile = StandardProfileBytes();
    ASSERT_FALSE(profile.empty());
    const std::string bytes(profile.begin(), profile.end());
    Touch("Program Files/TarvomaQ37/standard.mb4", bytes);
    Touch("Program Files/TarvomaQ37/night.MB4", bytes);
    StyleProfileList profiles;
    profiles.Scan();
    ASSERT_EQ(profiles.Count(), 2);
    RegistryKey registry;
    // No Scan follows this write: CurrentIndex looks at the registry value when called, and
    // NIGHT.mb4 matches night.MB4 despite the case.
    WriteRegString(registry, kInitKeyPath, u"UserStyleProfile", u"NIGHT.mb4");
    EXPECT_EQ(Utf16ToUtf8(profiles.Entry(profiles.CurrentIndex())->fileName), "night.MB4");
    // A remembered name that is not in the list falls back to standard.mb4.
    WriteRegString(registry, kInitKeyPath, u"UserStyleProfile", u"gone.mb4");
    EXPECT_EQ(Utf16ToUtf8(profiles.Entry(profiles.CurrentIndex())->fileName), "standard.mb4");
    std::remove(root.HostPath("Program Files/TarvomaQ37/standard.mb4").c_str());
    // With gone.mb4 still remembered and standard.mb4 deleted there is nothing to fall back to, so
    // the index is -1 although night.MB4 is still listed.
    profiles.Scan();
    EXPECT_EQ(profiles.CurrentIndex(), -1);

    // Sixteen files, p10 to p25, join night.MB4, so 17 valid profiles compete for the list's
    // places.
    for (int i = 0; i < 16; ++i) Touch("Program Files/TarvomaQ37/p" + std::to_string(10 + i) + ".mb4", bytes);
    profiles.Scan();
    EXPECT_EQ(profiles.Count(), StyleProfileList::kMaxProfiles);
}

}  // namespace
