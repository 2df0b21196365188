// Choosing, loading, swapping and freeing the user-interface resource library.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlatformDisplay.h"
#include "PlatformTestRoot.h"
#include "resources/ProgramResources.h"
#include "shell/ResourceLibrary.h"
#include "settings/RegistryAccess.h"
#include "settings/SettingsTable.h"

namespace {

// One language as Install registers it. The subkey also serves as the language's name, and the
// code page is what the choice of library is matched against.
struct Language {
    const WCHAR* subkey;
    DWORD codePage;
    const char* prefix;   // the libraries are "<prefix>_P.dll", "_L" and "_S"
};

// A device root with copies of the built libraries under the names each case registers.
class ResourceLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.MakeFolder("Program Files/TarvomaQ37");
        // Screen size and code page are settings of the whole process, so each test begins from
        // portrait and 950 and TearDown puts them back.
        platform::SetScreenSize(240, 320);
        PlatformSetAnsiCodePage(950);
    }
    void TearDown() override {
        // The library is freed while m_root, destroyed only after TearDown, still holds its file.
        FreeResourceLibrary();
        platform::SetScreenSize(240, 320);
        PlatformSetAnsiCodePage(950);
    }

    // Registers the language and installs its three libraries (copies of the Chinese ones), or
    // only the shapes given.
    void Install(const Language& language, const std::string& shapes = "PLS") {
        WCHAR path[128];
        WFormat(path, 128, u"%s\\%s", kMultilingualKeyPath, language.subkey);
        WriteRegDword(m_accessor, path, u"CodePage", language.codePage);
        WriteRegString(m_accessor, path, u"LangName", language.subkey);
        // All three names are registered whatever shapes asks for; only the copying is filtered.
        // That is how a test gets a library that is registered but has no file.
        for (char shape : std::string("PLS")) {
            std::string file = std::string(language.prefix) + "_" + shape + ".dll";
            WCHAR value[] = u"DLLNAME_?";
            // Index 8 is the question mark, so the value names become DLLNAME_P, DLLNAME_L and
            // DLLNAME_S.
            value[8] = static_cast<WCHAR>(shape);
            WriteRegString(m_accessor, path, value, Utf8ToUtf16(file).c_str());
            if (shapes.find(shape) == std::string::npos) continue;
            // Overwriting is needed because the cases of one test install the same files again in
            // one device root, and copy_file would throw on an existing target.
            std::filesystem::copy_file(std::string(TARVOMA_RESOURCE_LIBRARY_DIR) + "/Q37TC_" + shape + ".dll",
                                       m_root.HostPath("Program Files/TarvomaQ37/" + file),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    // The round-trip test library (no tooltip export, no strings of the program) as the only
    // language's portrait library.
    void InstallTestLibrary(const std::string& file) {
        // Only DLLNAME_P is written, so this library can be found only while the screen is
        // portrait, as SetUp leaves it.
        WCHAR path[128];
        WFormat(path, 128, u"%s\\Test", kMultilingualKeyPath);
        WriteRegDword(m_accessor, path, u"CodePage", 950);
        WriteRegString(m_accessor, path, u"DLLNAME_P", Utf8ToUtf16(file).c_str());
        // There is no overwriting here, so a test can install a given file name only once.
        std::filesystem::copy_file(TARVOMA_TEST_RES_LIBRARY, m_root.HostPath("Program Files/TarvomaQ37/" + file));
    }
    // The file name of the loaded library, or "".
    std::string LoadedName() {
        // Finds the name by comparing module handles: it tries the nine prefix and shape
        // combinations and takes the one whose handle is the current library's. A loaded library
        // outside these names gives "?", which keeps it apart from no library at all.
        HINSTANCE library = GetResourceInstance();
        if (library == nullptr) return "";
        for (const char* prefix : {"TC", "EN", "JP"}) {
            for (const char* shape : {"P", "L", "S"}) {
                std::string file = std::string(prefix) + "_" + shape + ".dll";
                if (GetModuleHandleW(Utf8ToUtf16(file).c_str()) == library) return file;
            }
        }
        return "?";
    }

    // Declared first, so it is created before the registry accessor and destroyed after it.
    platform::ScopedDeviceRoot m_root;
    RegistryKey m_accessor;
};

constexpr Language kChinese{u"ChineseTW", 950, "TC"};
constexpr Language kEnglish{u"English", 1252, "EN"};
// Shares code page 950 with kChinese to create a tie. The files are copies of the same libraries,
// so only the JP prefix tells which language was chosen.
constexpr Language kSecondChinese{u"ChineseTW2", 950, "JP"};

TEST_F(ResourceLibraryTest, ChoiceFollowsCodePageAndScreenShape) {
    struct Case {
        const char* name;
        int width;
        int height;
        // Wider than the DWORD it is written as, because 0 is a case of its own (use the system
        // code page) and "not written" needs a value outside the range.
        long long systemLang;   // -1: not written
        UINT ansiCodePage;
        std::vector<Language> languages;
        const char* expected;
        // The code page asked for, which need not be that of the library found.
        UINT expectedCodePage;
    };
    // For 932 neither language matches, so the first subkey supplies EN_S.dll on the square screen
    // while the UI code page stays 932. With 0 the system page 1252 picks English although Chinese
    // is registered first. When both languages have 950, the first registered wins, giving
    // JP_P.dll.
    const Case cases[] = {
        {"portrait", 240, 320, 950, 950, {kEnglish, kChinese}, "TC_P.dll", 950},
        {"landscape", 320, 240, 950, 950, {kEnglish, kChinese}, "TC_L.dll", 950},
        {"square", 240, 240, 950, 950, {kEnglish, kChinese}, "TC_S.dll", 950},
        {"english", 240, 320, 1252, 950, {kChinese, kEnglish}, "EN_P.dll", 1252},
        {"system code page", 240, 320, 0, 1252, {kChinese, kEnglish}, "EN_P.dll", 1252},
        {"system code page 950", 320, 240, 0, 950, {kEnglish, kChinese}, "TC_L.dll", 950},
        {"unknown code page: first subkey", 240, 240, 932, 950, {kEnglish, kChinese}, "EN_S.dll", 932},
        {"first match wins", 240, 320, 950, 950, {kSecondChinese, kChinese}, "JP_P.dll", 950},
        {"missing setting: the system code page", 240, 320, -1, 950, {kEnglish, kChinese}, "TC_P.dll", 950},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the previous case's library would still be loaded, and the reload below
        // would count as a replacement instead of returning 0.
        FreeResourceLibrary();
        platform::ClearRegistry();
        platform::SetScreenSize(c.width, c.height);
        PlatformSetAnsiCodePage(c.ansiCodePage);
        if (c.systemLang >= 0) {
            WriteRegDword(m_accessor, kOptionKeyPath, u"SystemLang", static_cast<DWORD>(c.systemLang));
        }
        // The order of installation matters: it decides which subkey is the first one in the
        // fallback and tie cases.
        for (const Language& language : c.languages) Install(language);
        EXPECT_EQ(ReloadResourceLibrary(), 0);   // a first load replaces nothing
        EXPECT_EQ(LoadedName(), c.expected);
        EXPECT_EQ(GetUiCodePage(), c.expectedCodePage);
        // Index 3 is the shape letter, as in "TC_P.dll"; this relies on prefixes of two letters.
        EXPECT_EQ(ScreenShapeLetter(GetScreenShape()), static_cast<WCHAR>(c.expected[3]));
    }
}

// ScreenShapeChanged compares the screen with the loaded library, so it reports 1 after a rotation
// until a reload has caught up. ReloadResourceLibrary returns 1 only when it replaced a library.
TEST_F(ResourceLibraryTest, RotatingReplacesOnceAndAResizeOfTheSameShapeLoadsNothing) {
    WriteRegDword(m_accessor, kOptionKeyPath, u"SystemLang", 950);
    Install(kChinese);
    // Taken before the first load, so one loaded library means before + 1; a portrait library left
    // behind after the rotation would make it before + 2.
    size_t before = platform::LoadedLibraryCount();
    ReloadResourceLibrary();
    ASSERT_EQ(LoadedName(), "TC_P.dll");
    EXPECT_EQ(ScreenShapeChanged(), 0);

    platform::SetScreenSize(320, 240);
    EXPECT_EQ(ScreenShapeChanged(), 1);
    EXPECT_EQ(ReloadResourceLibrary(), 1);
    EXPECT_EQ(LoadedName(), "TC_L.dll");
    EXPECT_EQ(ReloadResourceLibrary(), 0);
    EXPECT_EQ(ScreenShapeChanged(), 0);
    EXPECT_EQ(platform::LoadedLibraryCount(), before + 1);   // the portrait library was freed

    platform::SetScreenSize(480, 360);   // larger, still landscape
    // Still the library loaded for 320 x 240. The same handle after the reload shows that the
    // shape counts, not the size.
    HINSTANCE landscape = GetResourceInstance();
    EXPECT_EQ(ScreenShapeChanged(), 0);
    EXPECT_EQ(ReloadResourceLibrary(), 0);
    EXPECT_EQ(GetResourceInstance(), landscape);

    platform::SetScreenSize(240, 320);
    // The reload finds the new shape by itself; ScreenShapeChanged need not be asked first.
    EXPECT_EQ(ReloadResourceLibrary(), 1);
    EXPECT_EQ(LoadedName(), "TC_P.dll");
    EXPECT_EQ(platform::LoadedLibraryCount(), before + 1);

    FreeResourceLibrary();
    EXPECT_EQ(GetResourceInstance(), nullptr);
    EXPECT_EQ(platform::LoadedLibraryCount(), before);
}

// The old library may be given up only once the new one has loaded, or the program would be left
// without strings and pictures.
TEST_F(ResourceLibraryTest, FailedReloadKeepsTheOldLibrary) {
    WriteRegDword(m_accessor, kOptionKeyPath, u"SystemLang", 950);
    Install(kChinese, "P");   // the landscape file is registered but missing
    ReloadResourceLibrary();
    HINSTANCE portrait = GetResourceInstance();
    ASSERT_NE(portrait, nullptr);

    platform::SetScreenSize(320, 240);
    // The 0 is the same result as for an unchanged shape, so it does not tell a caller that
    // loading failed.
    EXPECT_EQ(ReloadResourceLibrary(), 0);
    EXPECT_EQ(GetResourceInstance(), portrait);
    WCHAR text[64];
    EXPECT_GT(LoadResString(41286, text, 64), 0);   // still loaded and usable
}

TEST_F(ResourceLibraryTest, NothingRegisteredLoadsNothing) {
    EXPECT_EQ(ReloadResourceLibrary(), 0);
    EXPECT_EQ(GetResourceInstance(), nullptr);
    // The mark shows whether a failed call touches the buffer: the name search leaves it alone,
    // while LoadResString below empties it, so its text can be used without checking the result.
    WCHAR name[16] = {u'#'};
    // The size goes in as bytes, 32 for these 16 characters, whereas LoadResString is given a
    // count of characters.
    EXPECT_EQ(FindResourceLibraryName(-1, u'P', name, sizeof name), 0);
    EXPECT_EQ(name[0], u'#');
    WCHAR text[8] = {u'#'};
    EXPECT_EQ(LoadResString(41286, text, 8), 0);
    EXPECT_EQ(text[0], 0);
}

TEST_F(ResourceLibraryTest, StringsAndTooltipsNeverFailTheCaller) {
    // Without a library: the built-in tooltips, seven entries for the seven buttons.
    const WCHAR* const* builtIn = GetCmdBarToolTips();
    ASSERT_NE(builtIn, nullptr);
    // Entry 0 has no text, so loops over the table start at 1; WStrLen is not called on the null
    // pointer.
    EXPECT_EQ(builtIn[0], nullptr);
    EXPECT_EQ(std::u16string(builtIn[1]), u"搜尋...");
    EXPECT_EQ(std::u16string(builtIn[4]), u"路徑規劃...");
    EXPECT_EQ(std::u16string(builtIn[6]), u"到GPS位置");
    for (int i = 1; i < kCmdBarToolTipCount; ++i) EXPECT_GT(WStrLen(builtIn[i]), 0u) << i;

    // A library without the export: the built-in table again.
    InstallTestLibrary("Bare.dll");
    ReloadResourceLibrary();
    ASSERT_NE(GetResourceInstance(), nullptr);
    // Compares pointers: the very same built-in table comes back, not a copy of it.
    EXPECT_EQ(GetCmdBarToolTips(), builtIn);
    WCHAR text[64] = {u'#'};
    EXPECT_EQ(LoadResString(41284, text, 64), 0);   // the test library lacks this string
    EXPECT_EQ(text[0], 0);

    // A real library: its own table.
    FreeResourceLibrary();
    // Removes the test library's subkey, which is also registered for 950 and could be chosen
    // instead of the Chinese one.
    platform::ClearRegistry();
    Install(kChinese);
    WriteRegDword(m_accessor, kOptionKeyPath, u"SystemLang", 950);
    ReloadResourceLibrary();
    ASSERT_EQ(LoadedName(), "TC_P.dll");
    const WCHAR* const* own = GetCmdBarToolTips();
    EXPECT_NE(own, builtIn);
    EXPECT_EQ(own[0], nullptr);
    for (int i = 1; i < kCmdBarToolTipCount; ++i) EXPECT_GT(WStrLen(own[i]), 0u) << i;
    EXPECT_GT(LoadResString(41286, text, 64), 0);
    WCHAR cut[4];
    // Four places hold three characters and the terminator, so a longer string is cut and the
    // count returned is that of the characters copied.
    EXPECT_EQ(LoadResString(41286, cut, 4), 3);
}

// The device root as the build installs it: the first start writes the defaults and finds the
// Chinese library although the default language is another.
TEST_F(ResourceLibraryTest, InstalledDeviceStartsWithTheChineseLibrary) {
    std::error_code missing;
    if (!std::filesystem::exists(TARVOMA_INSTALLED_REGISTRY, missing)) GTEST_SKIP() << "no installed registry";
    std::filesystem::copy_file(TARVOMA_INSTALLED_REGISTRY, m_root.HostPath(platform::kRegistryFileName));
    for (const char* shape : {"P", "L", "S"}) {
        std::string file = std::string("Q37TC_") + shape + ".dll";
        std::filesystem::copy_file(std::string(TARVOMA_RESOURCE_LIBRARY_DIR) + "/" + file,
                                   m_root.HostPath("Program Files/TarvomaQ37/" + file));
    }
    // The registry file was copied in after the device root was set up, so it has to be read again
    // before the first-run defaults are written on top of it.
    ASSERT_TRUE(platform::ReloadRegistry());
    EXPECT_EQ(WriteFirstRunDefaults(m_accessor), 1);
    platform::SetScreenSize(320, 240);
    ReloadResourceLibrary();
    EXPECT_EQ(GetResourceInstance(), GetModuleHandleW(u"Q37TC_L.dll"));
    // Needed beside the check above: GetModuleHandleW gives null for a library that is not loaded,
    // so two nulls would compare equal there.
    EXPECT_NE(GetResourceInstance(), nullptr);
    // The default language's code page stays in force although the strings come from the Chinese
    // library, as in the 932 case of the choice test.
    EXPECT_EQ(GetUiCodePage(), 1252u);
    WCHAR text[64];
    EXPECT_GT(LoadResString(41284, text, 64), 0);
}

// The two loaders do not stand in for each other: 141 is found only in the library and 109 only in
// the program, and each returns null for the other's picture.
TEST_F(ResourceLibraryTest, BitmapsComeFromTheLibraryOrTheProgram) {
    EXPECT_EQ(LoadResBitmap(141), nullptr);   // no library
    InstallTestLibrary("Pictures.dll");
    ReloadResourceLibrary();
    HBITMAP picture = LoadResBitmap(141);
    EXPECT_NE(picture, nullptr);
    // The caller owns the bitmap it gets and has to delete it.
    DeleteObject(picture);
    EXPECT_EQ(LoadResBitmap(109), nullptr);   // a picture of the program, not of the library

    size_t size = 0;
    const unsigned char* image = resources::ProgramResourceImage(size);
    // LoadExeBitmap reads from the image set here. The setting outlives the fixture, so it is
    // taken back at the end of the test.
    platform::SetProgramResources(image, size);
    HBITMAP strip = LoadExeBitmap(109);
    ASSERT_NE(strip, nullptr);
    BITMAP info {};
    GetObjectW(strip, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 7 * 16);   // seven 16 x 16 tool-button images
    EXPECT_EQ(info.bmHeight, 16);
    DeleteObject(strip);
    EXPECT_EQ(LoadExeBitmap(141), nullptr);
    platform::SetProgramResources(nullptr, 0);
}

// These functions work from the numbers passed in, width first, so no device root or screen
// setting is needed. Equal sides make a square.
TEST(ScreenShapeTest, ShapeFromTheScreenSize) {
    EXPECT_EQ(ScreenShapeOf(240, 320), kScreenPortrait);
    EXPECT_EQ(ScreenShapeOf(320, 240), kScreenLandscape);
    EXPECT_EQ(ScreenShapeOf(240, 240), kScreenSquare);
    EXPECT_EQ(ScreenShapeLetter(kScreenPortrait), u'P');
    EXPECT_EQ(ScreenShapeLetter(kScreenLandscape), u'L');
    EXPECT_EQ(ScreenShapeLetter(kScreenSquare), u'S');
}

}  // namespace
