// The file dialogs: scripted answers through the same checks as typed names (default
// extension, buffer size, names kept inside the device root, files that must exist), and the
// browser driven by the stylus through folders and filter pairs.

#include <fstream>

#include "CommonControlsTestSupport.h"
#include "PlatformDialogs.h"
#include "PlatformFileDialogs.h"
#include "PlatformTestRoot.h"
#include "commdlg.h"

namespace {

// Label and pattern alternate, each ended by a null. The list itself ends at an empty string,
// which the literal's own terminator supplies after the last written \0. Pairs are counted from 1,
// so nFilterIndex 2 means *.NVR.
constexpr const char16_t kTrackFilter[] = u"Track files (*.tr7)\0*.tr7\0NVR files(*.NVR)\0*.NVR\0";

// Every test starts with the same small device tree, cleared seams and an OPENFILENAMEW filled in
// for saving, so a test sets just the fields it cares about.
class FileDialogTest : public CommonControlsTest {
protected:
    std::unique_ptr<platform::ScopedDeviceRoot> root;
    WCHAR path[256] = {};
    OPENFILENAMEW ofn{};

    void SetUp() override {
        CommonControlsTest::SetUp();
        root = std::make_unique<platform::ScopedDeviceRoot>();
        root->MakeFolder("My Documents/Tracks");
        // The folders must exist by now, since std::ofstream creates files but not directories.
        // c.txt matches neither filter pair, so a listing that shows it has not been filtered.
        for (const char* name : {"My Documents/a.tr7", "My Documents/b.NVR", "My Documents/c.txt",
                                 "My Documents/Tracks/d.tr7"})
            std::ofstream(root->HostPath(name)) << "x";
        platform::ResetFileDialogSeams();
        platform::ResetDialogSeams();
        ofn.lStructSize = 76;
        ofn.lpstrFilter = kTrackFilter;
        // The buffer is both input and output: the path it holds on entry matters to the next
        // call. It starts empty, and nMaxFile counts characters, not bytes.
        ofn.lpstrFile = path;
        ofn.nMaxFile = 256;
        ofn.lpstrTitle = u"Save File";
        ofn.Flags = OFN_EXPLORER;
        ofn.lpstrDefExt = u"tr7";
    }
    // The device root goes last, so its folders are still there while the base fixture tears down.
    void TearDown() override {
        platform::ResetFileDialogSeams();
        platform::ResetDialogSeams();
        CommonControlsTest::TearDown();
        root.reset();
    }
};

TEST_F(FileDialogTest, ScriptedAnswersGetTheDefaultExtensionAndAreRecorded) {
    HWND owner = Top({0, 0, 240, 320});
    ofn.hwndOwner = owner;
    // Each dialog call uses up one answer in order: a bare name, a cancel, then a full path.
    platform::ScriptFileDialogAnswers({{true, u"trip"}, {false, u""}, {true, u"\\My Documents\\Tracks\\old.NVR"}});
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\trip.tr7");
    // "\My Documents\" is 14 characters, so the name starts at index 14. "trip." takes five more,
    // which puts the extension at 19.
    EXPECT_EQ(ofn.nFileOffset, 14);
    EXPECT_EQ(ofn.nFileExtension, 19);
    EXPECT_EQ(ofn.nFilterIndex, 1u);

    // Cancelling also returns FALSE; just the zero extended error tells it from a failure.
    EXPECT_FALSE(GetSaveFileNameW(&ofn));   // cancelled
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    EXPECT_TRUE(GetSaveFileNameW(&ofn));   // an extension of its own stays
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\Tracks\\old.NVR");

    // With the second pair chosen, a bare name takes that pair's extension; the folder is
    // that of the path the buffer still holds.
    ofn.nFilterIndex = 2;
    // The pattern of the chosen pair wins over lpstrDefExt, which is still "tr7" here.
    platform::ScriptFileDialogAnswers({{true, u"export"}});
    EXPECT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\Tracks\\export.NVR");
    EXPECT_EQ(ofn.nFilterIndex, 2u);

    const auto& calls = platform::FileDialogCalls();
    // The cancelled call is recorded too, and scripting new answers does not clear the record.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(calls[0].save);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].title, u"Save File");
    EXPECT_EQ(calls[0].filter, (std::vector<std::u16string>{u"Track files (*.tr7)", u"*.tr7", u"NVR files(*.NVR)", u"*.NVR"}));
    EXPECT_EQ(calls[0].defaultExtension, u"tr7");
    EXPECT_EQ(calls[0].capacity, 256u);
    EXPECT_FALSE(calls[1].result);
}

TEST_F(FileDialogTest, NamesThatCannotBeTakenFail) {
    // The last member has a default, so just the row that needs no default extension has to name
    // it.
    struct Case {
        const char16_t* name;
        DWORD capacity;
        DWORD flags;
        bool save;
        DWORD error;
        bool noDefaultExtension = false;
    };
    const Case cases[] = {
        {u"trip", 10, OFN_EXPLORER, true, FNERR_BUFFERTOOSMALL},
        {u"\\..\\..\\etc\\passwd", 256, OFN_EXPLORER, false, FNERR_INVALIDFILENAME},
        {u"..\\secret.tr7", 256, OFN_EXPLORER, true, FNERR_INVALIDFILENAME},
        {u"missing.tr7", 256, OFN_EXPLORER | OFN_FILEMUSTEXIST, false, FNERR_INVALIDFILENAME},
        {u"\\No Such Folder\\x.tr7", 256, OFN_EXPLORER, false, FNERR_INVALIDFILENAME},
        {u"\\No Such Folder\\x.tr7", 256, OFN_EXPLORER, true, FNERR_INVALIDFILENAME},
        {u"Tracks", 256, OFN_EXPLORER, true, FNERR_INVALIDFILENAME, true},   // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        ofn.nMaxFile = c.capacity;
        ofn.Flags = c.flags;
        // With the default extension on, "Tracks" would turn into "Tracks.tr7" and no longer name
        // the existing folder.
        ofn.lpstrDefExt = c.noDefaultExtension ? nullptr : u"tr7";
        platform::ScriptFileDialogAnswers({{true, c.name}});
        const BOOL ok = c.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
        EXPECT_FALSE(ok);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        // When the buffer is too small, its first character receives the needed size instead of
        // text: 22 characters plus the terminator.
        if (c.error == FNERR_BUFFERTOOSMALL) {
            EXPECT_EQ(path[0], static_cast<WCHAR>(23));   // "\My Documents\trip.tr7" and its terminator
        }
    }
    // An existing file opens with the check on.
    ofn.nMaxFile = 256;
    // The last row of the table cleared the default extension, so it is set again here.
    ofn.lpstrDefExt = u"tr7";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
    platform::ScriptFileDialogAnswers({{true, u"a.tr7"}});
    EXPECT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\a.tr7");
}

TEST_F(FileDialogTest, TheBrowserListsFoldersAndMatchingFilesAndTakesATappedFile) {
    // The hook lambda captures nothing, so it can reach just static variables. It stores what it
    // saw here, and the test checks it after the dialog has closed.
    static std::vector<std::u16string> firstList;
    static std::vector<std::u16string> nvrList;
    static std::u16string folderShown;
    auto listed = [](HWND list) {
        std::vector<std::u16string> out;
        const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            WCHAR text[64] = {};
            LVITEMW item{};
            item.pszText = text;
            item.cchTextMax = 64;
            SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
            out.push_back(text);
        }
        return out;
    };
    static auto s_listed = listed;
    auto tap = [](HWND list, int index) {
        RECT r{};
        // LVM_GETITEMRECT reads the wanted kind of rectangle from left before it overwrites the
        // structure with the result.
        r.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The item rectangle is in client coordinates, while the tap is injected at a screen
        // position.
        ClientToScreen(list, &p);
        platform::InjectTap(p.x, p.y);
        // Pumping lets the tap take effect before the caller looks at the list again.
        platform::PumpMessages();
    };
    static auto s_tap = tap;
    // No answers are scripted, so the real browser opens and this hook plays the user.
    platform::SetModalStartHook([](HWND browser, platform::ModalKind kind) {
        EXPECT_EQ(kind, platform::ModalKind::Dialog);
        HWND list = GetDlgItem(browser, platform::kFileListId);
        firstList = s_listed(list);
        // The second filter pair shows the other files.
        SendDlgItemMessageW(browser, platform::kFileTypeId, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand to make the
        // browser refill the list.
        SendMessageW(browser, WM_COMMAND, MAKEWPARAM(platform::kFileTypeId, CBN_SELCHANGE), 0);
        nvrList = s_listed(list);
        SendDlgItemMessageW(browser, platform::kFileTypeId, CB_SETCURSEL, 0, 0);
        SendMessageW(browser, WM_COMMAND, MAKEWPARAM(platform::kFileTypeId, CBN_SELCHANGE), 0);
        s_tap(list, 1);   // into [Tracks]
        WCHAR folder[64] = {};
        GetDlgItemTextW(browser, platform::kFileFolderId, folder, 64);
        folderShown = folder;
        // Inside Tracks the list is [..] and then d.tr7, so index 1 is now the file.
        s_tap(list, 1);   // d.tr7 fills the name
        // Posted rather than sent, so the modal loop handles it after the hook has returned.
        PostMessageW(browser, WM_COMMAND, IDOK, 0);
    });
    ofn.lpstrTitle = u"Open File";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
    HWND owner = Top({0, 0, 240, 320});
    ofn.hwndOwner = owner;
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(firstList, (std::vector<std::u16string>{u"[..]", u"[Tracks]", u"a.tr7"}));
    EXPECT_EQ(nvrList, (std::vector<std::u16string>{u"[..]", u"[Tracks]", u"b.NVR"}));
    EXPECT_EQ(folderShown, u"\\My Documents\\Tracks");
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\Tracks\\d.tr7");
    // A modal dialog disables its owner while open and must enable it again on the way out.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(FileDialogTest, TheBrowserCancelsWithEscape) {
    platform::SetModalStartHook([](HWND browser, platform::ModalKind) {
        // IDCANCEL is the command that dialog keyboard handling produces for Escape.
        PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(path[0], 0);
}

}  // namespace
