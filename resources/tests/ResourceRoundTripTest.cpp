// Scripts compiled by windres and read back through the platform's modules and parsers.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformGdi.h"
#include "PlatformTestRoot.h"
#include "res/ResourceData.h"
#include "wingdi.h"
#include "winuser.h"
#include "resources/ProgramResources.h"
#include "winres.h"
#include "wstr.h"

namespace {

using platform::res::AcceleratorData;
using platform::res::DialogTemplateData;
using platform::res::DibView;
using platform::res::GroupIconEntry;
using platform::res::MenuTemplateData;

// These window-style bits lie in the upper half of a 32-bit style. The lower half belongs to the
// control's class, so the dialog test checks the two halves apart.
constexpr DWORD kWsChild = 0x40000000;
constexpr DWORD kWsVisible = 0x10000000;
constexpr DWORD kWsTabStop = 0x00010000;
constexpr DWORD kWsGroup = 0x00020000;
constexpr DWORD kWsVScroll = 0x00200000;

// Reads the whole file untranslated. A file that cannot be opened gives an empty vector, because a
// failed stream is at its end at once; callers that need the contents check the size first.
std::vector<BYTE> ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns a view into the module's own resource data, not a copy, so it must not be used after the
// module is freed. A missing resource gives an empty span, which the tests then see as a failed
// parse or a failed emptiness check.
std::span<const BYTE> ResourceOf(HMODULE module, WORD id, LPCWSTR type) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return std::span<const BYTE>(data, SizeofResource(module, found));
}

// An export as its real function type (FARPROC is only the generic form).
template <class Fn>
Fn ExportAs(HMODULE module, LPCWSTR name) {
    // The step through void (*)() is the neutral function type that compilers accept in such casts
    // without a mismatch warning. A missing export stays null through both casts, so callers can
    // compare the result with nullptr.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddressW(module, name)));
}

// A device root whose install directory holds the test library, loaded for each test.
class ResourceLibraryTest : public ::testing::Test {
protected:
    // The library must be in the root before it is loaded. It is copied as ResTest.dll but asked
    // for as restest.DLL and without a folder, so every test here also depends on the search of
    // the install directory and on names matching without regard to case. A failed assertion here
    // keeps the test body from running.
    void SetUp() override {
        m_root.MakeFolder("Program Files/TarvomaQ37");
        std::filesystem::copy_file(TARVOMA_TEST_RES_LIBRARY, m_root.HostPath("Program Files/TarvomaQ37/ResTest.dll"));
        m_module = LoadLibraryW(u"restest.DLL");
        ASSERT_NE(m_module, nullptr);
    }
    // Runs even when SetUp failed, hence the null check. A test that frees the module itself must
    // set m_module to null, or the handle would be freed a second time here.
    void TearDown() override {
        if (m_module != nullptr) FreeLibrary(m_module);
    }

    // Still alive while TearDown runs, because members are destroyed only after it; the library is
    // therefore freed before its device root goes away.
    platform::ScopedDeviceRoot m_root;
    HMODULE m_module = nullptr;
};

// Strings are stored in blocks of 16: id 100 is slot 4 of block 7 (100 / 16 + 1), and id 117 is
// slot 5 of block 8. The return value counts characters without the terminator.
TEST_F(ResourceLibraryTest, StringsComeBackAsWrittenAndAreCutToTheBuffer) {
    WCHAR text[64];
    EXPECT_EQ(LoadStringW(m_module, 100, text, 64), 4);
    EXPECT_EQ(std::u16string(text), u"搜尋路徑");
    // Slot 5 of the eighth block: another table entry of the same file.
    EXPECT_EQ(LoadStringW(m_module, 117, text, 64), 8);
    EXPECT_EQ(std::u16string(text), u"下一個區塊的字串");

    // Three places hold two characters and the terminator, so four characters are cut to two. The
    // buffer starts full of x, so a terminator that was not written would show in the comparison.
    WCHAR small[3] = {u'x', u'x', u'x'};
    EXPECT_EQ(LoadStringW(m_module, 100, small, 3), 2);
    EXPECT_EQ(std::u16string(small), u"搜尋");

    // A missing id, in a block that exists and in one that does not: 0 and an empty text.
    for (UINT missing : {102u, 118u, 40000u}) {
        // The mark makes sure that the empty text comes from the call and was not there before.
        text[0] = u'x';
        EXPECT_EQ(LoadStringW(m_module, missing, text, 64), 0) << missing;
        EXPECT_EQ(text[0], 0) << missing;
    }

    // Capacity 0 hands out the read-only text itself.
    const WCHAR* direct = nullptr;
    // With capacity 0 the buffer argument is taken as the address of a pointer that receives the
    // text's position. Text in a string table carries a length and need not end in a null, so the
    // returned 5 has to bound the string built below.
    EXPECT_EQ(LoadStringW(m_module, 101, reinterpret_cast<LPWSTR>(&direct), 0), 5);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(std::u16string(direct, 5), u"Route");
}

// Reads a template of the older form, then checks its header, its controls in script order and the
// conversion of its dialog units to pixels.
TEST_F(ResourceLibraryTest, PlainDialogKeepsEveryControlKind) {
    std::span<const BYTE> bytes = ResourceOf(m_module, 400, RT_DIALOG);
    ASSERT_FALSE(bytes.empty());
    // The dialog manager gets only the template's address; the reader finds its end.
    EXPECT_EQ(platform::res::ResourceBytesFrom(bytes.data()).size(), bytes.size());

    DialogTemplateData dialog;
    ASSERT_TRUE(platform::res::ParseDialogTemplate(bytes, dialog));
    EXPECT_FALSE(dialog.extended);
    EXPECT_EQ(dialog.title, u"測試對話");
    EXPECT_TRUE(dialog.hasFont);
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.faceName, u"Tahoma");
    EXPECT_EQ(dialog.cx, 160);
    EXPECT_EQ(dialog.cy, 200);
    EXPECT_TRUE(dialog.windowClass.IsNone());

    struct Expected {
        // Ids in this form of template have 16 bits, so the script's -1 for a static label comes
        // back as 0xFFFF and not as 0xFFFFFFFF.
        DWORD id;
        const char16_t* className;
        // The class's own styles, compared exactly. For example 0x804 on an edit control is
        // read-only (0x800) plus multiline (0x4), and 0x5 on the list view is report (0x1) plus
        // single selection (0x4).
        DWORD styleLowWord;
        DWORD extraStyle;   // bits that must be set besides WS_CHILD | WS_VISIBLE
        // Null skips the title check, for the control whose title is an ordinal and is checked
        // after the loop.
        const char16_t* title;
    };
    const Expected expected[] = {
        {1, u"BUTTON", 0x1, kWsTabStop, u"確定"},
        {2, u"BUTTON", 0x0, kWsTabStop, u"取消"},
        {1003, u"button", 0xB, kWsTabStop, u""},
        {1010, u"BUTTON", 0x3, kWsTabStop, u"語音"},
        {1011, u"BUTTON", 0x9, kWsGroup, u"公里"},
        {1012, u"BUTTON", 0x9, 0, u"英里"},
        {1013, u"BUTTON", 0x7, 0, u"單位"},
        {0xFFFF, u"STATIC", 0x0, kWsGroup, u"名稱："},
        {1020, u"Static", 0xE, 0, nullptr},
        {1030, u"EDIT", 0x80, kWsTabStop, u""},
        {1031, u"EDIT", 0x804, kWsVScroll, u""},
        {1032, u"EDIT", 0x2000, 0, u""},
        {1040, u"LISTBOX", 0x1, kWsVScroll, u""},
        {1050, u"COMBOBOX", 0x3, kWsVScroll | kWsTabStop, u""},
        {1060, u"SysListView32", 0x5, 0, u""},
        {1061, u"msctls_updown32", 0x6, 0, u""},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(dialog.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& item = dialog.items[i];
        const auto& want = expected[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(item.id, want.id);
        EXPECT_TRUE(item.ClassIs(want.className)) << Utf16ToUtf8(item.className);
        EXPECT_EQ(item.style & 0xFFFF, want.styleLowWord);
        // Only the required bits are masked in, so a control may carry further window styles
        // without failing; the low word above allows no such extras.
        EXPECT_EQ(item.style & (kWsChild | kWsVisible | want.extraStyle), kWsChild | kWsVisible | want.extraStyle);
        if (want.title != nullptr) {
            EXPECT_FALSE(item.title.isOrdinal);
            EXPECT_EQ(item.title.text, want.title);
        }
    }
    // A bitmap static names its picture by ordinal.
    EXPECT_TRUE(dialog.items[8].title.isOrdinal);
    // 141 is the bitmap whose bytes and pixels the bitmap tests below check.
    EXPECT_EQ(dialog.items[8].title.ordinal, 141);
    EXPECT_EQ(dialog.items[0].x, 4);
    EXPECT_EQ(dialog.items[2].cx, 54);
    EXPECT_EQ(dialog.items[2].cy, 43);
    // The whole class name has to match; a name that merely begins with the control's class is
    // refused.
    EXPECT_FALSE(dialog.items[0].ClassIs(u"BUTTONS"));

    // With the fixed-metrics font a 9-point face is 12 pixels high and 6 wide: dialog units
    // of 6/4 by 12/8 pixels.
    platform::UseTestFontEverywhere(true);
    // The measurement depends on the font in force, so the fixed-metrics font is switched on only
    // around this call. Left on, it would also decide the later measurement that is meant for the
    // real face.
    SIZE base = platform::res::DialogBaseUnits(dialog);
    platform::UseTestFontEverywhere(false);
    EXPECT_EQ(base.cx, 6);
    EXPECT_EQ(base.cy, 12);
    // A width of 160 units at 6/4 becomes 240 pixels, and a height of 200 units at 12/8 becomes
    // 300. By the same factors the button's x of 4 units below becomes 6 pixels.
    RECT whole = platform::res::DialogUnitsToPixels(dialog.x, dialog.y, dialog.cx, dialog.cy, base);
    EXPECT_EQ(whole.right, 240);
    EXPECT_EQ(whole.bottom, 300);
    const auto& ok = dialog.items[0];
    RECT button = platform::res::DialogUnitsToPixels(ok.x, ok.y, ok.cx, ok.cy, base);
    EXPECT_EQ(button.left, 6);
    EXPECT_EQ(button.top, 6);
    EXPECT_EQ(button.right, 66);
    EXPECT_EQ(button.bottom, 27);
    // The real face gives usable units too.
    SIZE real = platform::res::DialogBaseUnits(dialog);
    EXPECT_GT(real.cx, 0);
    EXPECT_GT(real.cy, 0);
}

// Covers what only the extended template form can hold: the font's weight, italic flag and
// character set, help ids, and control ids wider than 16 bits.
TEST_F(ResourceLibraryTest, ExtendedDialogKeepsFontWeightHelpIdsAndWideIds) {
    DialogTemplateData dialog;
    ASSERT_TRUE(platform::res::ParseDialogTemplate(ResourceOf(m_module, 401, RT_DIALOG), dialog));
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.exStyle, 0x80000000u);
    EXPECT_EQ(dialog.title, u"擴充");
    EXPECT_EQ(dialog.weight, 700);
    EXPECT_EQ(dialog.italic, 1);
    EXPECT_EQ(dialog.charset, 136);
    ASSERT_EQ(dialog.items.size(), 2u);
    EXPECT_EQ(dialog.items[0].helpId, 77u);
    EXPECT_EQ(dialog.items[0].exStyle, 0x00020000u);
    // 70000 does not fit in 16 bits; a reader that cut it to a WORD would report 4464.
    EXPECT_EQ(dialog.items[1].id, 70000u);
    EXPECT_TRUE(dialog.items[1].ClassIs(u"systabcontrol32"));
}

// Reads one menu of each form. Submenus are nested in children, and the sizes are asserted before
// indexing so that a wrong count ends the test instead of reading outside a vector.
TEST_F(ResourceLibraryTest, MenusKeepPopupsStatesAndSeparators) {
    MenuTemplateData menu;
    ASSERT_TRUE(platform::res::ParseMenuTemplate(ResourceOf(m_module, 300, RT_MENU), menu));
    EXPECT_FALSE(menu.extended);
    ASSERT_EQ(menu.items.size(), 2u);
    const auto& file = menu.items[0];
    EXPECT_TRUE(file.popup);
    EXPECT_EQ(file.text, u"檔案");
    ASSERT_EQ(file.children.size(), 5u);
    EXPECT_EQ(file.children[0].id, 200u);
    EXPECT_TRUE(file.children[1].separator);
    EXPECT_TRUE(file.children[2].checked);
    EXPECT_FALSE(file.children[2].grayed);
    EXPECT_TRUE(file.children[3].grayed);
    ASSERT_TRUE(file.children[4].popup);
    ASSERT_EQ(file.children[4].children.size(), 1u);
    // This id lies above 32767, so it also shows that ids are read as unsigned: as a signed 16-bit
    // value it would be -24198.
    EXPECT_EQ(file.children[4].children[0].id, 41338u);
    EXPECT_FALSE(menu.items[1].popup);
    EXPECT_EQ(menu.items[1].id, 203u);

    MenuTemplateData extended;
    ASSERT_TRUE(platform::res::ParseMenuTemplate(ResourceOf(m_module, 301, RT_MENU), extended));
    EXPECT_TRUE(extended.extended);
    ASSERT_EQ(extended.items.size(), 1u);
    EXPECT_EQ(extended.items[0].id, 40145u);   // popups of extended menus carry ids
    ASSERT_EQ(extended.items[0].children.size(), 3u);
    EXPECT_TRUE(extended.items[0].children[0].checked);
    EXPECT_TRUE(extended.items[0].children[1].separator);
    EXPECT_TRUE(extended.items[0].children[2].grayed);
    EXPECT_EQ(extended.items[0].children[2].id, 42011u);
}

// Checks the parsed view of the raw bytes, without GDI. Two rows of 12 bytes make the 24 bytes of
// pixel data, and pixels within a row start at offsets 0, 3 and 6.
TEST_F(ResourceLibraryTest, BitmapIsTheDibWithoutFileHeader) {
    DibView dib;
    ASSERT_TRUE(platform::res::ParseDib(ResourceOf(m_module, 141, RT_BITMAP), dib));
    EXPECT_EQ(dib.width, 3);
    EXPECT_EQ(dib.height, 2);
    EXPECT_EQ(dib.bitCount, 24);
    EXPECT_EQ(dib.stride, 12u);   // 9 bytes padded to 4
    ASSERT_EQ(dib.bits.size(), 24u);
    // Bottom-up blue-green-red: the first row is the picture's bottom (white, black, grey).
    EXPECT_EQ(dib.bits[0], 255);
    EXPECT_EQ(dib.bits[3], 0);
    EXPECT_EQ(dib.bits[6], 128);
    // Its top row: red, green, blue.
    const BYTE* top = dib.bits.data() + 12;
    // Twelve bytes is one stride, so top starts at the second stored row. Red is the third byte of
    // a pixel: top[2] belongs to the red pixel, top[4] is the green byte of the second pixel (3 +
    // 1), and top[6] is the blue byte of the third.
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[4], 255);
    EXPECT_EQ(top[6], 255);
    EXPECT_EQ(top[8], 0);
}

// Takes the same kind of resource through LoadBitmapW and a device context. GetPixel counts rows
// from the top, so bitmap 141 has red at (0, 0) although that row is stored last.
TEST_F(ResourceLibraryTest, LoadedBitmapsKeepSizeAndPixelsOfEveryDepth) {
    struct Pixel {
        int x;
        int y;
        COLORREF color;
    };
    struct Case {
        WORD id;
        int width;
        int height;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {141, 3, 2, {{0, 0, RGB(255, 0, 0)}, {2, 0, RGB(0, 0, 255)}, {0, 1, RGB(255, 255, 255)}, {2, 1, RGB(128, 128, 128)}}},
        {142, 2, 2, {{0, 0, RGB(10, 20, 30)}, {1, 0, RGB(200, 100, 50)}, {1, 1, RGB(0, 0, 0)}}},
        {143, 9, 1, {{0, 0, RGB(255, 255, 255)}, {1, 0, RGB(0, 0, 0)}, {8, 0, RGB(255, 255, 255)}}},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HBITMAP bitmap = LoadBitmapW(m_module, MAKEINTRESOURCEW(c.id));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info {};
        // GetObjectW returns 0 on failure, and info would then hold only the zeros it was
        // initialised with.
        ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        // GetPixel reads what is selected into the context. The previous object is kept so that it
        // can be put back before DeleteObject, because a bitmap still selected into a context must
        // not be deleted.
        HGDIOBJ previous = SelectObject(dc, bitmap);
        for (const Pixel& pixel : c.pixels) {
            EXPECT_EQ(GetPixel(dc, pixel.x, pixel.y), pixel.color) << pixel.x << "," << pixel.y;
        }
        SelectObject(dc, previous);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
    DeleteDC(dc);
    EXPECT_EQ(LoadBitmapW(m_module, MAKEINTRESOURCEW(999)), nullptr);
    EXPECT_EQ(LoadBitmapW(m_module, MAKEINTRESOURCEW(400)), nullptr);   // a dialog is no bitmap
}

// An icon takes two look-ups: the group lists the available sizes, and the entry's iconId names
// the RT_ICON resource that holds the pixels.
TEST_F(ResourceLibraryTest, IconGroupLeadsToItsImageAndMask) {
    std::vector<GroupIconEntry> entries;
    ASSERT_TRUE(platform::res::ParseGroupIcon(ResourceOf(m_module, 150, RT_GROUP_ICON), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].width, 16);
    DibView color;
    std::span<const BYTE> mask;
    size_t maskStride = 0;
    ASSERT_TRUE(platform::res::ParseIconImage(ResourceOf(m_module, entries[0].iconId, RT_ICON), color, mask,
                                              maskStride));
    EXPECT_EQ(color.width, 16);
    // The header inside an icon image counts colour rows and mask rows together, so the parser has
    // to halve that figure to arrive at 16.
    EXPECT_EQ(color.height, 16);
    // The mask has one bit per pixel: 16 pixels take 2 bytes, padded to 4, and 16 such rows make
    // 64 bytes.
    EXPECT_EQ(maskStride, 4u);
    ASSERT_EQ(mask.size(), 64u);
    // A set bit means transparent, and the highest bit of a byte is its leftmost pixel. The second
    // check reads row 8, whose first byte is at 8 * 4, and there the lowest bit, which is column
    // 7.
    EXPECT_EQ(mask[0] & 0x80, 0x80);   // the corner is transparent
    EXPECT_EQ(mask[8 * 4] & 0x01, 0);  // the middle is not
}

TEST_F(ResourceLibraryTest, AcceleratorsKeepKeysModifiersAndCommands) {
    std::vector<AcceleratorData> table;
    ASSERT_TRUE(platform::res::ParseAcceleratorTable(ResourceOf(m_module, 101, RT_ACCELERATOR), table));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].key, 'A');
    EXPECT_EQ(table[0].command, 20001);
    // Only the named bits are compared, since a compiled entry can carry others, such as the mark
    // on the table's last entry.
    EXPECT_EQ(table[0].flags & (platform::res::kAccelVirtKey | platform::res::kAccelControl),
              platform::res::kAccelVirtKey | platform::res::kAccelControl);
    EXPECT_EQ(table[1].flags & platform::res::kAccelShift, platform::res::kAccelShift);
    // Without the virtual-key flag the key is a character code, so the lower-case x must survive
    // as written.
    EXPECT_EQ(table[2].key, 'x');
    EXPECT_EQ(table[2].flags & platform::res::kAccelVirtKey, 0);

    HACCEL accelerators = LoadAcceleratorsW(m_module, MAKEINTRESOURCEW(101));
    ASSERT_NE(accelerators, nullptr);
    EXPECT_TRUE(DestroyAcceleratorTable(accelerators));
    EXPECT_EQ(LoadAcceleratorsW(m_module, MAKEINTRESOURCEW(102)), nullptr);
}

// Checks the ways to name a resource and the ways a look-up fails: an unknown id, a known id under
// another type, a longer name, and a handle used with a module it did not come from.
TEST_F(ResourceLibraryTest, LookUpsByNameTypeAndWrongModuleFail) {
    EXPECT_EQ(FindResourceW(m_module, MAKEINTRESOURCEW(999), RT_DIALOG), nullptr);
    EXPECT_EQ(FindResourceW(m_module, MAKEINTRESOURCEW(400), RT_MENU), nullptr);
    // A name that starts with # is a decimal id written as text, so it must lead to the very same
    // handle as the numeric form.
    HRSRC byText = FindResourceW(m_module, u"#400", RT_DIALOG);
    EXPECT_EQ(byText, FindResourceW(m_module, MAKEINTRESOURCEW(400), RT_DIALOG));
    ASSERT_NE(byText, nullptr);
    // Names and types given as text match without regard to letter case.
    HRSRC logo = FindResourceW(m_module, u"logo", RT_BITMAP);
    ASSERT_NE(logo, nullptr);
    // The named bitmap has as many bytes as bitmap 141, which tells that a whole picture was found
    // and not just some entry.
    EXPECT_EQ(SizeofResource(m_module, logo), ResourceOf(m_module, 141, RT_BITMAP).size());
    EXPECT_EQ(FindResourceW(m_module, u"LOGO2", RT_BITMAP), nullptr);
    HRSRC data = FindResourceW(m_module, MAKEINTRESOURCEW(77), u"tarvomaData");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(SizeofResource(m_module, data), 4u);
    // The four bytes are the three letters and the null that ends the literal.
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(m_module, data)), "abc", 4), 0);
    // The program's module does not hold the library's resource.
    EXPECT_EQ(LoadResource(GetModuleHandleW(nullptr), byText), nullptr);
    EXPECT_EQ(SizeofResource(GetModuleHandleW(nullptr), byText), 0u);
}

TEST_F(ResourceLibraryTest, TruncatedResourcesAreRefusedWithoutReadingPastTheirEnd) {
    // Each prefix is copied to a buffer of its own size, so a read past it is caught by the
    // address sanitizer builds.
    struct Kind {
        WORD id;
        LPCWSTR type;
    };
    // Types can be compared with == further down because RT_ constants are small integers in
    // pointer form, not strings.
    for (const Kind& kind : {Kind{400, RT_DIALOG}, Kind{401, RT_DIALOG}, Kind{300, RT_MENU}, Kind{301, RT_MENU},
                             Kind{141, RT_BITMAP}, Kind{142, RT_BITMAP}, Kind{143, RT_BITMAP}, Kind{101, RT_ACCELERATOR}, Kind{150, RT_GROUP_ICON}}) {
        std::span<const BYTE> whole = ResourceOf(m_module, kind.id, kind.type);
        ASSERT_FALSE(whole.empty()) << kind.id;
        // Starts at the empty prefix and stops one byte short of the whole resource, so the
        // complete resource is left out.
        for (size_t length = 0; length < whole.size(); ++length) {
            std::vector<BYTE> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            std::span<const BYTE> bytes(prefix.data(), prefix.size());
            // The results are created anew for each prefix, so nothing left from an earlier parse
            // can pass for success.
            DialogTemplateData dialog;
            MenuTemplateData menu;
            DibView dib;
            std::vector<AcceleratorData> table;
            std::vector<GroupIconEntry> icons;
            bool parsed = false;
            if (kind.type == RT_DIALOG) parsed = platform::res::ParseDialogTemplate(bytes, dialog);
            if (kind.type == RT_MENU) parsed = platform::res::ParseMenuTemplate(bytes, menu) && !menu.items.empty();
            if (kind.type == RT_BITMAP) parsed = platform::res::ParseDib(bytes, dib);
            // Entries have a fixed size, so a cut between two of them can still leave a readable,
            // shorter table. Only a table with its three entries counts as parsed.
            if (kind.type == RT_ACCELERATOR) parsed = platform::res::ParseAcceleratorTable(bytes, table) && table.size() == 3;
            if (kind.type == RT_GROUP_ICON) parsed = platform::res::ParseGroupIcon(bytes, icons);
            // Every field up to the last byte is needed (a bare menu header is an empty
            // menu), so any shorter prefix must fail.
            EXPECT_FALSE(parsed) << kind.id << " length " << length;
        }
    }
}

TEST_F(ResourceLibraryTest, LoadingAgainCountsReferencesAndFreeingReleases) {
    // Taken after SetUp, so it already includes the library under test.
    size_t loaded = platform::LoadedLibraryCount();
    // The full path and the earlier bare name lead to one module: the handle is the same and the
    // count stays, but a second reference is now held.
    HMODULE again = LoadLibraryW(u"\\Program Files\\TarvomaQ37\\ResTest.dll");
    EXPECT_EQ(again, m_module);
    EXPECT_EQ(platform::LoadedLibraryCount(), loaded);
    EXPECT_EQ(GetModuleHandleW(u"RESTEST.dll"), m_module);
    WCHAR path[64];
    EXPECT_EQ(GetModuleFileNameW(m_module, path, 64), 37u);   // found by its bare name
    // The file name is spelled as SetUp asked for it, not as the file was copied. The 37
    // characters do not include the terminator.
    EXPECT_EQ(std::u16string(path), u"\\Program Files\\TarvomaQ37\\restest.DLL");
    // A buffer of 8 receives 7 characters and the terminator, and the return value is the cut
    // length.
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 8), 7u);
    EXPECT_EQ(std::u16string(path), u"\\Progra");
    EXPECT_TRUE(FreeLibrary(again));
    // The second of the two references goes here, and the library count drops by one.
    EXPECT_TRUE(FreeLibrary(m_module));
    EXPECT_EQ(platform::LoadedLibraryCount(), loaded - 1);
    // A freed module's handle stays invalid; its resources are gone.
    EXPECT_EQ(FindResourceW(m_module, MAKEINTRESOURCEW(400), RT_DIALOG), nullptr);
    EXPECT_FALSE(FreeLibrary(m_module));
    WCHAR text[8] = {u'x'};
    EXPECT_EQ(LoadStringW(m_module, 100, text, 8), 0);
    EXPECT_EQ(text[0], 0);
    // Both references are gone, so TearDown must find nothing to free.
    m_module = nullptr;
}

TEST_F(ResourceLibraryTest, MissingExportsAndLibrariesGiveNull) {
    EXPECT_EQ(GetProcAddressW(m_module, u"GetCmdBarToolTip"), nullptr);   // the test library has none
    // Symbols of the libraries it depends on are not its exports.
    EXPECT_EQ(GetProcAddressW(m_module, u"malloc"), nullptr);
    // Clears the error first, so a code left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"NoSuch.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryW(u"\\..\\etc\\passwd"), nullptr);
}

// Parses the compiled resource file cut at many places. A prefix may still yield the entries that
// fit in it, but fewer than the whole file does.
TEST(ResourceIndexTest, TruncatedOrForeignImagesKeepOnlyWholeEntries) {
    std::vector<BYTE> image = ReadHostFile(TARVOMA_TEST_RES_FILE);
    ASSERT_GT(image.size(), 64u);
    platform::res::ResourceIndex whole;
    ASSERT_TRUE(whole.Parse(image));
    size_t entries = whole.Entries().size();
    EXPECT_GE(entries, 10u);
    // A step of 7 shares no factor with the 4-byte alignment of resource files, so the cuts fall
    // at different offsets within an aligned group instead of always on its boundary.
    for (size_t length = 0; length < image.size(); length += 7) {
        std::vector<BYTE> prefix(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
        platform::res::ResourceIndex index;
        // The result is not checked, because a cut may leave some whole entries; what matters is
        // which entries are kept and where their data ends.
        index.Parse(prefix);
        EXPECT_LT(index.Entries().size(), entries) << length;
        for (const auto& entry : index.Entries()) {
            // Entries point into the parsed buffer, so the end of each can be compared with the
            // end of the prefix. The prefix has to live as long as the index is used.
            EXPECT_LE(entry.data.data() + entry.data.size(), prefix.data() + prefix.size()) << length;
        }
    }
    // Not a resource file at all: a bitmap file.
    std::vector<BYTE> foreign = ReadHostFile(std::string(TARVOMA_SOURCE_DIR) + "/resources/test/test.bmp");
    platform::res::ResourceIndex index;
    EXPECT_FALSE(index.Parse(foreign));
    EXPECT_TRUE(index.Entries().empty());
}

// Calls the power functions through their exports, then looks at the platform's record and at the
// count given to the hook.
TEST(CoredllTest, PowerRequirementsAreExportedRecordedAndReported) {
    // Drops calls recorded earlier, so that the list holds exactly this test's two at the end.
    platform::ClearPowerRequirementCalls();
    // Starts at a value this test does not expect, so a later 1 or 0 shows that the hook was
    // really called.
    size_t hookCount = 99;
    platform::SetPowerRequirementHook([&hookCount](size_t active) { hookCount = active; });
    HMODULE coredll = LoadLibraryW(u"Coredll.dll");
    ASSERT_NE(coredll, nullptr);
    EXPECT_EQ(GetModuleHandleW(u"COREDLL.DLL"), coredll);
    using SetFn = HANDLE (*)(LPCWSTR, CEDEVICE_POWER_STATE, ULONG, LPVOID, ULONG);
    using ReleaseFn = DWORD (*)(HANDLE);
    auto set = ExportAs<SetFn>(coredll, u"SetPowerRequirement");
    auto release = ExportAs<ReleaseFn>(coredll, u"ReleasePowerRequirement");
    ASSERT_NE(set, nullptr);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(GetProcAddressW(coredll, u"NoSuchExport"), nullptr);

    HANDLE backlight = set(u"BKL1:", D0, POWER_NAME, nullptr, 0);
    ASSERT_NE(backlight, nullptr);
    EXPECT_EQ(platform::ActivePowerRequirementCount(), 1u);
    EXPECT_EQ(hookCount, 1u);
    EXPECT_EQ(release(backlight), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(release(backlight), static_cast<DWORD>(ERROR_SUCCESS));   // a second release is refused
    EXPECT_EQ(hookCount, 0u);
    const auto& calls = platform::PowerRequirementCalls();
    // One request and one release: the refused second release leaves no entry.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].device, u"BKL1:");
    EXPECT_EQ(calls[0].state, D0);
    EXPECT_TRUE(calls[1].release);
    EXPECT_EQ(calls[1].handle, backlight);
    EXPECT_TRUE(FreeLibrary(coredll));
    // The hook refers to the local hookCount, so it has to be removed before this function
    // returns.
    platform::SetPowerRequirementHook(nullptr);
}

// Registers two images in turn and reads both through the null module, which stands for the
// program itself.
TEST(ProgramModuleTest, RegisteredResourcesAreTheNullModules) {
    std::vector<BYTE> image = ReadHostFile(TARVOMA_TEST_RES_FILE);
    ASSERT_FALSE(image.empty());
    // The image is passed by address and size and stays alive until the program's own image
    // replaces it below.
    platform::SetProgramResources(image.data(), image.size());
    WCHAR text[16];
    EXPECT_EQ(LoadStringW(nullptr, 100, text, 16), 4);
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 100, text, 16), 4);
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(400), RT_DIALOG), nullptr);

    // The executable's own resources as the build links them.
    size_t size = 0;
    const unsigned char* program = resources::ProgramResourceImage(size);
    platform::SetProgramResources(program, size);
    // String 100 was found in the first image, so its absence shows that registering replaces the
    // earlier resources instead of adding to them.
    EXPECT_EQ(LoadStringW(nullptr, 100, text, 16), 0);
    std::vector<AcceleratorData> table;
    ASSERT_TRUE(platform::res::ParseAcceleratorTable(ResourceOf(nullptr, 101, RT_ACCELERATOR), table));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].command, 20001);   // Ctrl+A: About
    EXPECT_EQ(table[1].command, 20000);   // Ctrl+Q: close
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(102), RT_GROUP_ICON), nullptr);
    struct Picture {
        WORD id;
        LONG width;
        LONG height;
    };
    for (const Picture& picture : {Picture{109, 112, 16}, Picture{132, 53, 20}}) {
        DibView dib;
        ASSERT_TRUE(platform::res::ParseDib(ResourceOf(nullptr, picture.id, RT_BITMAP), dib)) << picture.id;
        EXPECT_EQ(dib.width, picture.width);
        EXPECT_EQ(dib.height, picture.height);
    }
    HACCEL accelerators = LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(101));
    EXPECT_NE(accelerators, nullptr);
    DestroyAcceleratorTable(accelerators);
    HBITMAP strip = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(109));
    EXPECT_NE(strip, nullptr);
    DeleteObject(strip);
    // Takes the registration back, so later tests do not find the program's resources; the look-up
    // below confirms it.
    platform::SetProgramResources(nullptr, 0);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_ACCELERATOR), nullptr);
}

// The shipped user-interface libraries meet the contract the shell relies on.
TEST(UiLibraryTest, EachShapeHasTheStringsMenusAndSevenTooltips) {
    platform::ScopedDeviceRoot root;
    root.MakeFolder("Program Files/TarvomaQ37");
    for (const char* shape : {"P", "L", "S"}) {
        SCOPED_TRACE(shape);
        std::string file = std::string("Q37TC_") + shape + ".dll";
        std::filesystem::copy_file(std::string(TARVOMA_RESOURCE_LIBRARY_DIR) + "/" + file,
                                   root.HostPath("Program Files/TarvomaQ37/" + file));
        HMODULE module = LoadLibraryW(Utf8ToUtf16(file).c_str());
        ASSERT_NE(module, nullptr);
        WCHAR text[64];
        for (UINT id : {40060u, 40169u, 40173u, 40176u, 40177u, 40182u, 40200u, 40247u, 40248u, 40249u, 41284u,
                        41286u, 41316u, 41317u, 41383u}) {
            EXPECT_GT(LoadStringW(module, id, text, 64), 0) << id;
        }
        // Texts of the shared include come through in UTF-8 like the script's own.
        LoadStringW(module, 41284, text, 64);
        EXPECT_EQ(std::u16string(text), u"正在連接 GPS...");

        MenuTemplateData bar;
        ASSERT_TRUE(platform::res::ParseMenuTemplate(ResourceOf(module, 221, RT_MENU), bar));
        const platform::res::MenuItemData* view = nullptr;
        for (const auto& item : bar.items) {
            // The entry is searched by id, which popups of extended menus carry, so its place in
            // the bar does not matter.
            if (item.id == 40145) view = &item;
        }
        ASSERT_NE(view, nullptr);
        // More than three children are needed before index 3 may be read.
        ASSERT_GT(view->children.size(), 3u);
        EXPECT_TRUE(view->children[3].popup);   // the style-profile submenu
        EXPECT_EQ(view->children[0].id, 42010u);
        EXPECT_EQ(view->children[1].id, 42011u);
        MenuTemplateData hold;
        ASSERT_TRUE(platform::res::ParseMenuTemplate(ResourceOf(module, 220, RT_MENU), hold));
        ASSERT_FALSE(hold.items.empty());
        EXPECT_TRUE(hold.items[0].popup);

        using ToolTipsFn = const WCHAR* const* (*)();
        auto tooltips = ExportAs<ToolTipsFn>(module, u"GetCmdBarToolTip");
        ASSERT_NE(tooltips, nullptr);
        const WCHAR* const* table = tooltips();
        // The table has seven places: the first is null and the other six must hold text, so a
        // reader must not take the null for the table's end.
        EXPECT_EQ(table[0], nullptr);
        for (int i = 1; i < 7; ++i) EXPECT_GT(WStrLen(table[i]), 0u) << i;
        // Comes last because the tooltip table belongs to the library and may not be read once the
        // library is freed.
        EXPECT_TRUE(FreeLibrary(module));
    }
}

}  // namespace
